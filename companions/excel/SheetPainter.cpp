#include "companions/excel/SheetPainter.h"

#include <QPainter>
#include <algorithm>
#include <optional>

#include "companions/excel/NumberText.h"
#include "companions/excel/Palette.h"
#include "companions/excel/Sheet.h"

namespace vq::excel {

namespace {

// How far to the left an empty cell looks for a text that runs over it.
constexpr double kLongestRun = 4000;

QColor cellColor(int colorIndex) {
    uint32_t rgb = paletteColor(colorIndex);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

QString shownCellText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return shown;
}

SheetPainter::SheetPainter(const Sheet& sheet, Columns columns, const QFont& font)
    : m_sheet(sheet), m_columns(std::move(columns)), m_font(font), m_metrics(font) {}

bool SheetPainter::hasText(int row, int col) const {
    const Cell* cell = m_sheet.cell(row, col);
    return cell && !cell->text.empty();
}

std::optional<SheetPainter::TextRun> SheetPainter::runFrom(int row, int col) const {
    const Cell* cell = m_sheet.cell(row, col);
    if (!cell || cell->text.empty())
        return std::nullopt;
    TextRun run;
    run.sourceColumn = col;
    run.text = shownCellText(cell->text);
    run.number = parseNumberText(cell->text).has_value();
    double left = m_columns.left(col), width = m_columns.width(col);
    double textWidth = m_metrics.horizontalAdvance(run.text);
    if (run.number) {
        // Numbers stay in their cell, against its right edge.
        if (textWidth + 2 * kPadding > width) {
            run.text = QStringLiteral("###");
            textWidth = m_metrics.horizontalAdvance(run.text);
        }
        run.textRight = left + width - kPadding;
        run.textLeft = run.textRight - textWidth;
        run.clipRight = left + width;
        return run;
    }
    run.textLeft = left + kPadding;
    run.textRight = run.textLeft + textWidth;
    // The text runs on over empty cells until it fits or a filled cell stops it.
    double right = left + width;
    for (int c = col + 1; c <= kMaxColumns && right < run.textRight + kPadding; ++c) {
        if (hasText(row, c))
            break;
        right += m_columns.width(c);
    }
    run.clipRight = right;
    return run;
}

std::optional<SheetPainter::TextRun> SheetPainter::runOver(int row, int col) const {
    if (hasText(row, col))
        return runFrom(row, col);
    double here = m_columns.left(col);
    for (int c = col - 1; c >= 1 && here - m_columns.left(c) < kLongestRun; --c) {
        if (!hasText(row, c))
            continue;
        auto run = runFrom(row, c);
        if (run && !run->number && run->textRight > here && run->clipRight > here)
            return run;
        return std::nullopt;
    }
    return std::nullopt;
}

void SheetPainter::paintCell(QPainter& p, const QRectF& rect, int row, int col, const QColor& tint) const {
    const Cell* cell = m_sheet.cell(row, col);
    if (cell && cell->colorIndex != kNoColor)
        p.fillRect(rect, cellColor(cell->colorIndex));
    else
        p.fillRect(rect, Qt::white);
    if (tint.isValid())
        p.fillRect(rect, tint);

    std::optional<TextRun> run = runOver(row, col);
    if (run) {
        p.save();
        QRectF clip = rect.intersected(
            QRectF(QPointF(rect.left(), rect.top()), QPointF(run->clipRight, rect.bottom())));
        p.setClipRect(clip, Qt::IntersectClip);
        p.setFont(m_font);
        p.setPen(Qt::black);
        QRectF textRect(run->textLeft, rect.top(), run->textRight - run->textLeft + 1, rect.height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, run->text);
        p.restore();
    }

    // Grid: the bottom line always, the right line unless a text runs on over it.
    // The lines lie on the cell's last pixel row and column.
    p.setPen(QPen(gridColor(), 0));
    double right = rect.right() - 1, bottom = rect.bottom() - 1;
    p.drawLine(QPointF(rect.left(), bottom), QPointF(right, bottom));
    bool runsOn = run && !run->number && run->textRight + kPadding > rect.right() &&
                  run->clipRight > rect.right() + 0.5;
    if (!runsOn)
        p.drawLine(QPointF(right, rect.top()), QPointF(right, bottom));
}

} // namespace vq::excel

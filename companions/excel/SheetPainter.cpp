/*
 * Paints sheet cells one at a time and lays a whole sheet, with its charts, out on pages.
 * paintCell fills the background, asks runOver for the text that covers the cell, be it the cell's
 * own or one from further left, and draws just the part inside the cell. runFrom works out a run's
 * geometry from the text's own cell, so every cell the run covers gets the same position and the
 * pieces join up. paintSheetPages builds its own column positions and drives paintCell row by row,
 * and printSheetOn supplies it with a printer's pages.
 */
#include "companions/excel/SheetPainter.h"

#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "companions/excel/ChartView.h"
#include "companions/excel/NumberText.h"
#include "companions/excel/Palette.h"
#include "companions/excel/Sheet.h"
#include "companions/excel/Workbook.h"

namespace vq::excel {

namespace {

// How far to the left an empty cell looks for a text that runs over it.
constexpr double kLongestRun = 4000;

// The palette value is packed as 0xRRGGBB, so 0xFF8000 becomes red 255, green 128 and blue 0.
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

// A cell with only a colour counts as empty here, so a text from the left runs on over it.
bool SheetPainter::hasText(int row, int col) const {
    const Cell* cell = m_sheet.cell(row, col);
    return cell && !cell->text.empty();
}

// Works in the painter's coordinates. With the cell at left 0 and 64 wide, a text 100 wide spans 3
// to 103 and wants room up to 106: an empty neighbour 64 wide takes clipRight to 128, a filled one
// leaves it at 64.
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
            // In a column 64 wide a number of up to 58 fits. The replacement is measured again
            // because the start is counted back from the right edge.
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
        double width = m_columns.width(c);
        if (hasText(row, c) || width <= 0) // a filled cell, or the end of the grid
            break;
        right += width;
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
        // Only the nearest text to the left can reach this cell, since it stops those further
        // left, so the search ends here either way. Numbers are excluded because they keep to
        // their own cell.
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
        // The whole text is drawn from its true start and cut to this cell's share. IntersectClip
        // keeps a clip the caller has set, and the restore below stops this one from reaching the
        // next cell.
        QRectF clip = rect.intersected(
            QRectF(QPointF(rect.left(), rect.top()), QPointF(run->clipRight, rect.bottom())));
        p.setClipRect(clip, Qt::IntersectClip);
        p.setFont(m_font);
        p.setPen(Qt::black);
        QRectF textRect(run->textLeft, rect.top(), run->textRight - run->textLeft + 1, rect.height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, run->text);
        p.restore();
    }

    if (!m_grid)
        return;
    // Grid: the bottom line always, the right line unless a text runs on over it.
    // The lines lie on the cell's last pixel row and column.
    p.setPen(QPen(gridColor(), 0));
    double right = rect.right() - 1, bottom = rect.bottom() - 1;
    p.drawLine(QPointF(rect.left(), bottom), QPointF(right, bottom));
    // A text crosses the right edge only if both its end with padding and the room it was given
    // lie beyond that edge. The half pixel tolerates small rounding differences in the column
    // positions.
    bool runsOn = run && !run->number && run->textRight + kPadding > rect.right() &&
                  run->clipRight > rect.right() + 0.5;
    if (!runsOn)
        p.drawLine(QPointF(right, rect.top()), QPointF(right, bottom));
}

int columnPixels(double width, const QFont& font) {
    return columnWidthPixels(width, QFontMetricsF(font).horizontalAdvance(QLatin1Char('0')));
}

double columnWidthOfPixels(int pixels, const QFont& font) {
    // The digit's width is a double, which selects the overload declared in Sheet.h and not this
    // function again.
    return columnWidthOfPixels(pixels, QFontMetricsF(font).horizontalAdvance(QLatin1Char('0')));
}

int paintSheetPages(QPainter& p, const Sheet& sheet, const QFont& screenFont, const QSizeF& pageSize,
                    double dotsPerInch, const std::function<void()>& nextPage) {
    // A sheet that has been let go has no workbook, and the chart pictures below need one.
    if (!sheet.workbook())
        return 0;
    const Workbook& book = *sheet.workbook();
    // The printed extent: the used cells and every chart.
    int lastRow = sheet.lastRow(), lastCol = sheet.lastColumn();
    for (const Chart& c : sheet.charts()) {
        lastRow = std::max(lastRow, c.row + c.heightRows - 1);
        lastCol = std::max(lastCol, c.col + c.widthColumns - 1);
    }
    if (lastRow == 0 || lastCol == 0)
        return 0;
    lastRow = std::min(lastRow, kMaxRows);
    lastCol = std::min(lastCol, kMaxColumns);

    // Sheet pixels as on the screen; the font by pixel size, so that it scales with them.
    QFont font = screenFont;
    font.setPixelSize(QFontInfo(font).pixelSize());
    // lefts[c] is the right edge of column c and so the left edge of column c + 1; lefts[0] stays
    // 0. Columns 64 and 80 wide give 0, 64, 144, so leftOf(3) is 144.
    std::vector<double> lefts(static_cast<size_t>(lastCol) + 2, 0);
    for (int c = 1; c <= lastCol; ++c)
        lefts[static_cast<size_t>(c)] =
            lefts[static_cast<size_t>(c - 1)] + columnPixels(sheet.columnWidth(c), font);
    auto leftOf = [&](int col) {
        if (col <= lastCol + 1)
            return lefts[static_cast<size_t>(col - 1)];
        // Reached when a chart extends past the sheet's last column, where lastCol was cut to
        // kMaxColumns.
        return lefts[static_cast<size_t>(lastCol)] +
               (col - lastCol - 1) * columnPixels(kDefaultColumnWidth, font);
    };
    auto widthOf = [&](int col) { return static_cast<double>(columnPixels(sheet.columnWidth(col), font)); };
    double totalWidth = leftOf(lastCol + 1);

    // 96 sheet pixels to the inch, smaller when the sheet is wider than the page.
    double scale = std::min(dotsPerInch / 96.0, pageSize.width() / totalWidth);
    // On a page 3000 dots high at 300 dots per inch the scale is 3.125, a row takes 62.5 dots and
    // 48 rows fit. At least one row is taken, so that the loop below advances even on a tiny page.
    int rowsPerPage = std::max(1, static_cast<int>(pageSize.height() / (scale * kSheetRowPixels)));
    SheetPainter cells(sheet, SheetPainter::Columns{leftOf, widthOf}, font);
    cells.setGridLines(false);

    int pages = 0;
    // With 48 rows to a page, a chart at row 40 that is 15 rows high would end at row 54, so the
    // first page stops at row 39 and the next starts at 40. Requiring c.row > first keeps at least
    // one row on the page; a chart taller than a page is cut.
    for (int first = 1; first <= lastRow;) {
        int last = std::min(lastRow, first + rowsPerPage - 1);
        // A chart that the page's end would cut starts the next page instead.
        for (const Chart& c : sheet.charts())
            if (c.row > first && c.row <= last && c.row + c.heightRows - 1 > last &&
                c.heightRows <= rowsPerPage)
                last = std::min(last, c.row - 1);
        // Called before the second and later pages, so no blank page follows the last one.
        if (pages++ > 0)
            nextPage();
        p.save();
        p.scale(scale, scale);
        // Cells and charts keep their sheet coordinates; a page starting at row 49 is moved up by
        // 960 sheet pixels. The scale is set first, so this shift is scaled as well.
        p.translate(0, -(first - 1) * kSheetRowPixels);
        p.setFont(font);
        for (int r = first; r <= last; ++r)
            for (int c = 1; c <= lastCol; ++c)
                cells.paintCell(p, QRectF(leftOf(c), (r - 1) * kSheetRowPixels, widthOf(c), kSheetRowPixels),
                                r, c);
        // Keeps a chart that spans several pages from drawing outside this page's rows; its other
        // parts appear on the pages they belong to.
        p.setClipRect(
            QRectF(0, (first - 1) * kSheetRowPixels, totalWidth, (last - first + 1) * kSheetRowPixels));
        for (const Chart& c : sheet.charts()) {
            if (c.row > last || c.row + c.heightRows - 1 < first)
                continue;
            QRectF area(leftOf(c.col), (c.row - 1) * kSheetRowPixels,
                        leftOf(c.col + c.widthColumns) - leftOf(c.col), c.heightRows * kSheetRowPixels);
            paintChart(p, area, chartPicture(book, c));
        }
        p.restore();
        first = last + 1;
    }
    return pages;
}

bool printSheetOn(QPrinter& printer, const Sheet& sheet, const QFont& screenFont) {
    QPainter p;
    if (!p.begin(&printer))
        return false;
    QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    int pages = paintSheetPages(p, sheet, screenFont, page, printer.resolution(), [&] { printer.newPage(); });
    // p.end() is evaluated first, so the painter is finished even when no page was painted.
    return p.end() && pages > 0;
}

} // namespace vq::excel

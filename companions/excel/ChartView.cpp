/*
 * Paints one chart from values already read from the cells. setChart stores the data and asks for
 * a repaint; paintEvent then works everything out afresh from the widget's size. It first reserves
 * room for title, legend and labels, then fixes the value range, and only then draws grid, labels,
 * series and legend, because the later steps place themselves through yOf and xOf.
 */
#include "companions/excel/ChartView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "companions/excel/NumberText.h"

namespace vq::excel {

namespace {

const QColor kSeriesColors[] = {QColor(0x1F, 0x4E, 0x99), QColor(0xC0, 0x39, 0x2B), QColor(0x27, 0x8E, 0x4A),
                                QColor(0xE6, 0x7E, 0x22), QColor(0x8E, 0x44, 0xAD), QColor(0x16, 0xA0, 0x85),
                                QColor(0x7F, 0x8C, 0x8D), QColor(0xD4, 0xAC, 0x0D)};

// Colours repeat after the eighth series, so the ninth looks like the first.
QColor seriesColor(size_t i) { return kSeriesColors[i % (sizeof kSeriesColors / sizeof kSeriesColors[0])]; }

// A step of 1, 2 or 5 times a power of ten giving about five intervals.
double niceStep(double span)
{
    if (span <= 0)
        return 1;
    // The step is rounded up: a span of 14 gives raw 2.8 and power 1, so 5 is the first that is
    // large enough. The last return catches rounding in the logarithm that leaves raw just above
    // 10 * power.
    double raw = span / 5;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power)
            return m * power;
    return 10 * power;
}

} // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the background with this attribute, so paintEvent must fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName("chart");
}

void ChartView::setChart(ChartKind kind, std::string title, ChartData data)
{
    m_kind = kind;
    m_title = std::move(title);
    m_data = std::move(data);
    update();
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0x99, 0x99, 0x99));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    QFontMetrics fm = p.fontMetrics();
    QFont titleFont = p.font();
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(Qt::black);
    QRect titleRect(4, 4, width() - 8, fm.height() + 4);
    p.drawText(titleRect, Qt::AlignCenter, QString::fromStdString(m_title));
    p.setFont(font());

    int legendWidth = 0;
    // The 24 pixels cover the 12 wide swatch and the gap of 4 before the name, with some to spare.
    for (const auto& s : m_data.series)
        legendWidth = std::max(legendWidth, fm.horizontalAdvance(QString::fromStdString(s.name)) + 24);
    QRect plot(48, titleRect.bottom() + 6, width() - 48 - 12 - legendWidth, height() - titleRect.bottom() - 6 - fm.height() - 10);
    // In a very small widget only the frame and the title are drawn.
    if (plot.width() < 20 || plot.height() < 20)
        return;

    double lo = 0, hi = 0;
    bool any = false;
    for (const auto& s : m_data.series)
        for (const auto& v : s.values)
            if (v) {
                // The first value replaces the starting zeros, so a line chart of values from 40
                // to 52 need not reach down to zero.
                lo = any ? std::min(lo, *v) : *v;
                hi = any ? std::max(hi, *v) : *v;
                any = true;
            }
    // Bars grow from zero, so zero must be inside the range; without any value the range also
    // starts from zero.
    if (m_kind == ChartKind::Column || !any) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    // Equal values would make yOf divide by zero; if all are 7, the range becomes 6 to 8.
    if (hi - lo < 1e-12) {
        lo -= 1;
        hi += 1;
    }
    double step = niceStep(hi - lo);
    // Moves both ends out to multiples of the step: 3 to 17 with step 5 becomes 0 to 20.
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    auto yOf = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };

    // Value axis with grid lines.
    for (double v = lo; v <= hi + step / 2; v += step) {
        double y = yOf(v);
        p.setPen(QColor(0xE0, 0xE0, 0xE0));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        // Such sums can also miss zero by a tiny amount, which would show as a long label.
        QString label = QString::fromStdString(numberText(std::abs(v) < step / 1e6 ? 0 : v));
        p.drawText(QRectF(0, y - fm.height() / 2.0, plot.left() - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter, label);
    }
    p.setPen(Qt::black);
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());

    size_t n = m_data.categories.size();
    // Also guards the division by n below; the axes are already drawn, the legend is not.
    if (n == 0)
        return;
    double slot = static_cast<double>(plot.width()) / static_cast<double>(n);
    auto xOf = [&](size_t i) { return plot.left() + slot * (static_cast<double>(i) + 0.5); };

    // Category labels, thinned out so that they do not overlap.
    int widest = 1;
    for (const std::string& c : m_data.categories)
        widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(c).trimmed()) + 6);
    // With labels 60 wide and slots of 25 this gives 3, so every third category is labelled.
    size_t every = std::max<size_t>(1, static_cast<size_t>(std::ceil(widest / slot)));
    for (size_t i = 0; i < n; i += every)
        p.drawText(QRectF(xOf(i) - slot * every / 2, plot.bottom() + 2, slot * every, fm.height()), Qt::AlignCenter,
                   QString::fromStdString(m_data.categories[i]).trimmed());

    // The series.
    size_t count = m_data.series.size();
    for (size_t s = 0; s < count; ++s) {
        // Needs one entry per category, as resolveChart provides; the loops below index it up to n
        // without checking its size.
        const auto& values = m_data.series[s].values;
        p.setPen(QPen(seriesColor(s), 2));
        if (m_kind == ChartKind::Column) {
            // The bars of a category share 80 % of its slot: with four series and a slot of 100,
            // each is 20 wide and the first starts 40 left of the centre.
            double barWidth = slot * 0.8 / static_cast<double>(std::max<size_t>(count, 1));
            for (size_t i = 0; i < n; ++i)
                if (values[i]) {
                    double x = xOf(i) - slot * 0.4 + barWidth * static_cast<double>(s);
                    double y0 = yOf(0), y1 = yOf(*values[i]);
                    // Pixel rows count downwards, so the smaller y is the top; this lets negative
                    // values hang below the zero line.
                    p.fillRect(QRectF(x, std::min(y0, y1), barWidth, std::abs(y1 - y0)), seriesColor(s));
                }
        } else {
            QPainterPath path;
            bool drawing = false;
            for (size_t i = 0; i < n; ++i) {
                if (!values[i]) {
                    drawing = false; // a gap breaks the line
                    continue;
                }
                QPointF point(xOf(i), yOf(*values[i]));
                if (drawing)
                    path.lineTo(point);
                else
                    path.moveTo(point);
                drawing = true;
            }
            // The painter has no brush by default, so the path is drawn as a line and not filled.
            p.drawPath(path);
        }
    }

    // Legend.
    int y = plot.top();
    for (size_t s = 0; s < count; ++s) {
        QRect swatch(plot.right() + 12, y + fm.height() / 2 - 4, 12, 8);
        p.fillRect(swatch, seriesColor(s));
        p.setPen(Qt::black);
        p.drawText(QPoint(swatch.right() + 4, y + fm.ascent()), QString::fromStdString(m_data.series[s].name));
        y += fm.height() + 2;
    }
}

} // namespace vq::excel

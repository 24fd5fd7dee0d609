/*
 * Lays out a chart and draws it through a QPainter, on screen or on any other paint device.
 * chartPicture resolves a chart against its workbook into a ChartPicture, which from then on is
 * all the drawing needs. paintChart measures the texts first, gives the room that is left to the
 * plot, and passes the resulting PlotScale to drawSeries. The legend is drawn apart in its own
 * box, and both take their looks from styleOf so that swatch and series agree. ChartView holds one
 * picture and paints it again in full at every paint event.
 */
#include "companions/excel/ChartView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "companions/excel/ChartAxis.h"

namespace vq::excel {

namespace {

// Neither the solid line here nor the circle in kMarkers appears in these lists: styleOf keeps
// both for the first series of a line chart.
const Qt::PenStyle kDashes[] = {Qt::DashLine, Qt::DashDotLine, Qt::DotLine, Qt::DashDotDotLine};
enum class Marker { Circle, Square, Triangle, Diamond, Cross };
const Marker kMarkers[] = {Marker::Square, Marker::Triangle, Marker::Diamond, Marker::Cross};

// Starts again at the front when the index passes the end: with the four dashes, index 5 gives
// item 1, DashDotLine. N is deduced, so items must be a real array, not a pointer.
template <class T, size_t N> const T& cycle(const T (&items)[N], size_t i) {
    return items[i % N];
}

QColor seriesColor(size_t i) {
    return QColor(QRgb(cycle(kChartSeriesColors, i)));
}

struct SeriesStyle {
    QColor color;
    Qt::PenStyle dash = Qt::SolidLine;
    Marker marker = Marker::Circle;
    double width = 2;
};

// Must be called with the same kind, index and count for plot and legend. In a line chart series 1
// gets the first dash and the square; series 5 comes round to that pair again.
SeriesStyle styleOf(ChartKind kind, size_t s, size_t count) {
    if (kind == ChartKind::Column) {
        // Columns compare the first series (the earlier model) in grey with the others in colours.
        if (count == 1)
            return SeriesStyle{seriesColor(0)};
        // The first series is handled before the subtraction, so the unsigned s - 1 cannot wrap
        // below zero.
        return SeriesStyle{s == 0 ? QColor(0x9A, 0x9A, 0x9A) : seriesColor(s - 1)};
    }
    if (s == 0)
        return SeriesStyle{Qt::black, Qt::SolidLine, Marker::Circle, 2.4};
    return SeriesStyle{seriesColor(s - 1), cycle(kDashes, s - 1), cycle(kMarkers, s - 1), 2};
}

// Here r is roughly half the marker's size. The state is saved because the caller's pen may be
// dashed, which would break up the outline, and because the brush must not leak into later shapes.
void drawMarker(QPainter& p, QPointF at, Marker marker, const QColor& color, double r) {
    p.save();
    p.setPen(QPen(color, 1.2));
    p.setBrush(marker == Marker::Cross ? Qt::NoBrush : QBrush(color));
    switch (marker) {
    case Marker::Circle:
        p.drawEllipse(at, r, r);
        break;
    case Marker::Square:
        p.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
        break;
    case Marker::Triangle: {
        QPointF points[] = {{at.x(), at.y() - r * 1.2},
                            {at.x() - r * 1.1, at.y() + r * 0.8},
                            {at.x() + r * 1.1, at.y() + r * 0.8}};
        p.drawPolygon(points, 3);
        break;
    }
    case Marker::Diamond: {
        // Half diagonals of 1.3 r give an area of 3.38 r², close to the circle's 3.14 r², so the
        // two look about equally heavy.
        QPointF points[] = {{at.x(), at.y() - r * 1.3},
                            {at.x() + r * 1.3, at.y()},
                            {at.x(), at.y() + r * 1.3},
                            {at.x() - r * 1.3, at.y()}};
        p.drawPolygon(points, 4);
        break;
    }
    case Marker::Cross:
        p.drawLine(QPointF(at.x() - r, at.y() - r), QPointF(at.x() + r, at.y() + r));
        p.drawLine(QPointF(at.x() - r, at.y() + r), QPointF(at.x() + r, at.y() - r));
        break;
    }
    p.restore();
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Where the categories and values of a chart lie in its plot area.
struct PlotScale {
    // In painter coordinates, where y grows downwards.
    QRectF plot;
    double slot; // the width of one category
    double low;  // the value at the plot's bottom ...
    double high; // ... and at its top
    // The centre of slot i: with the plot's left at 100 and slots 40 wide, category 0 lies at 120
    // and category 2 at 200.
    double x(size_t i) const { return plot.left() + slot * (static_cast<double>(i) + 0.5); }
    // Needs high to differ from low, or it divides by zero. With low 0, high 10, bottom 300 and
    // height 200, the value 5 lies at 200. Values beyond the scale are not held back and land
    // outside the plot.
    double y(double v) const { return plot.bottom() - (v - low) / (high - low) * plot.height(); }
};

// The series: columns side by side in each category's slot, or lines with their markers, a gap
// (an empty or non-numeric value) breaking the line.
void drawSeries(QPainter& p, const PlotScale& at, const ChartPicture& chart) {
    const ChartData& data = chart.data;
    const size_t n = data.categories.size(), count = data.series.size();
    const double slot = at.slot;
    for (size_t s = 0; s < count; ++s) {
        const auto& values = data.series[s].values;
        SeriesStyle style = styleOf(chart.kind, s, count);
        if (chart.kind == ChartKind::Column) {
            // The columns share 80 % of the slot. With a slot of 50 and two series each is 20
            // wide; they start 5 and 25 into the slot and leave 5 free at either side.
            double barWidth = slot * 0.8 / static_cast<double>(std::max<size_t>(count, 1));
            for (size_t i = 0; i < n && i < values.size(); ++i)
                if (values[i] && std::isfinite(*values[i])) {
                    double x = at.x(i) - slot * 0.4 + barWidth * static_cast<double>(s);
                    // Columns grow from the value zero. A negative value puts y1 below y0, hence
                    // the minimum and the absolute height for the rectangle.
                    double y0 = at.y(0), y1 = at.y(*values[i]);
                    QRectF bar(x, std::min(y0, y1), barWidth, std::abs(y1 - y0));
                    p.fillRect(bar, style.color);
                    p.setPen(QPen(Qt::black, 0));
                    p.drawRect(bar);
                }
            continue;
        }
        QPen pen(style.color, style.width, style.dash);
        // Qt's default square cap would lengthen each dash at both ends and eat into the gaps
        // between them.
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        QPainterPath path;
        // True while the previous category had a value. The values 1, gap, 3, 4 give one segment,
        // from 3 to 4; the lone 1 shows by its marker alone.
        bool drawing = false;
        for (size_t i = 0; i < n && i < values.size(); ++i) {
            if (!values[i] || !std::isfinite(*values[i])) {
                drawing = false; // a gap breaks the line
                continue;
            }
            QPointF point(at.x(i), at.y(*values[i]));
            if (drawing)
                path.lineTo(point);
            else
                path.moveTo(point);
            drawing = true;
        }
        p.drawPath(path);
        // Markers shrink with crowded categories: a slot of 10 gives 1.8, slots below about 8.3
        // stay at 1.5 and those above about 19.4 at 3.5.
        double r = std::clamp(slot * 0.18, 1.5, 3.5);
        // A second pass, so that the markers lie on top of the finished line.
        for (size_t i = 0; i < n && i < values.size(); ++i)
            if (values[i] && std::isfinite(*values[i]))
                drawMarker(p, QPointF(at.x(i), at.y(*values[i])), style.marker, style.color, r);
    }
}

// The legend in its box: one entry per series, its swatch drawn as the series is, and its name.
void drawLegend(QPainter& p, const QRectF& box, const ChartPicture& chart, double line, double pad) {
    const size_t count = chart.data.series.size();
    p.setPen(QPen(QColor(0xAA, 0xAA, 0xAA), 0));
    p.setBrush(Qt::white);
    p.drawRect(box);
    p.setBrush(Qt::NoBrush);
    double y = box.top() + pad / 2;
    for (size_t s = 0; s < count; ++s) {
        SeriesStyle style = styleOf(chart.kind, s, count);
        // The middle of the swatch, which for a line reaches one line height to either side.
        QPointF mid(box.left() + pad + line, y + line / 2);
        if (chart.kind == ChartKind::Column) {
            p.fillRect(QRectF(mid.x() - line * 0.5, mid.y() - line * 0.3, line, line * 0.6), style.color);
        } else {
            QPen pen(style.color, style.width, style.dash);
            p.setPen(pen);
            p.drawLine(QPointF(mid.x() - line, mid.y()), QPointF(mid.x() + line, mid.y()));
            drawMarker(p, mid, style.marker, style.color, 3);
        }
        // The swatch may have left its own coloured pen behind; the name is written in black.
        p.setPen(Qt::black);
        p.drawText(QRectF(mid.x() + line + pad / 2, y, box.right() - mid.x() - line - pad, line),
                   Qt::AlignLeft | Qt::AlignVCenter, qs(chart.data.series[s].name));
        y += line + 2;
    }
}

} // namespace

ChartPicture chartPicture(const Workbook& book, const Chart& chart) {
    // Filled by position, so the order must follow the fields of ChartPicture.
    return ChartPicture{chart.kind, chart.title, chart.categoryTitle, chart.valueTitle,
                        resolveChart(book, chart)};
}

void paintChart(QPainter& p, const QRectF& area, const ChartPicture& chart) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(area);
    p.fillRect(area, Qt::white);
    p.setPen(QPen(QColor(0x99, 0x99, 0x99), 0));
    // The outline is drawn one unit inside at the right and bottom, where the clip would otherwise
    // cut it off.
    p.drawRect(area.adjusted(0, 0, -1, -1));

    const QFont base = p.font();
    // Measured for the painter's own device: a printer's resolution gives other widths than the
    // screen's.
    const QFontMetricsF fm(base, p.device());
    const double line = fm.height();
    const double pad = std::max(4.0, line * 0.35);
    const ChartData& data = chart.data;

    // Title.
    QFont titleFont = base;
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(Qt::black);
    QRectF titleRect(area.left() + pad, area.top() + pad, area.width() - 2 * pad, line * 1.2);
    p.drawText(
        titleRect, Qt::AlignCenter,
        QFontMetricsF(titleFont, p.device()).elidedText(qs(chart.title), Qt::ElideRight, titleRect.width()));
    p.setFont(base);

    // Legend at the right, one entry per series.
    double legendWidth = 0;
    for (const auto& s : data.series)
        legendWidth = std::max(legendWidth, fm.horizontalAdvance(qs(s.name)));
    legendWidth = data.series.empty() ? 0 : legendWidth + line * 2.6 + 2 * pad;

    // Value scale.
    double lo = 0, hi = 0;
    // Lets the first finite value set both ends. Otherwise the starting zeros would always be part
    // of the range.
    bool any = false;
    for (const auto& s : data.series)
        for (const auto& v : s.values)
            if (v && std::isfinite(*v)) {
                lo = any ? std::min(lo, *v) : *v;
                hi = any ? std::max(hi, *v) : *v;
                any = true;
            }
    // The flag is set for columns, which are drawn from zero, and for a chart without any number,
    // where lo and hi are both still 0.
    AxisTicks ticks = valueAxisTicks(lo, hi, chart.kind == ChartKind::Column || !any);
    double tickWidth = 0;
    for (const std::string& t : ticks.texts)
        tickWidth = std::max(tickWidth, fm.horizontalAdvance(qs(t)));

    // Category labels: how they fit decides the room under the plot.
    size_t n = data.categories.size();
    // labels and widths run parallel to the categories; the indexes in shown.shown point into all
    // three.
    std::vector<QString> labels;
    std::vector<double> widths;
    for (const std::string& c : data.categories) {
        labels.push_back(qs(c).trimmed());
        widths.push_back(fm.horizontalAdvance(labels.back()));
    }
    // From the outside in: margin, the turned value title if there is one, the tick texts, and a
    // gap before the plot.
    double left = area.left() + pad + (chart.valueTitle.empty() ? 0 : line + pad) + tickWidth + pad;
    double right = area.right() - pad - legendWidth;
    double plotWidth = right - left;
    double slot = n ? plotWidth / static_cast<double>(n) : plotWidth;
    CategoryLabels shown = layoutCategoryLabels(widths, slot, line);
    double labelRoom = line;
    if (shown.vertical) {
        double widest = 0;
        for (size_t i : shown.shown)
            widest = std::max(widest, widths[i]);
        // Turned labels get at most 35 % of the height: in an area 200 high a label 90 long is cut
        // to 70 with an ellipsis.
        labelRoom = std::min(widest, area.height() * 0.35);
    }
    double top = titleRect.bottom() + pad;
    double bottom = area.bottom() - pad - (chart.categoryTitle.empty() ? 0 : line + pad) - labelRoom - pad;
    QRectF plot(QPointF(left, top), QPointF(right, bottom));
    // Also catches a negative size, when legend and labels need more than the area has. Frame and
    // title stay, and the painter must still be restored.
    if (plot.width() < 20 || plot.height() < 20) {
        p.restore();
        return;
    }
    const PlotScale at{plot, slot, ticks.low, ticks.high};

    // Grid and value axis.
    for (size_t k = 0; k < ticks.values.size(); ++k) {
        double y = at.y(ticks.values[k]);
        p.setPen(QPen(ticks.values[k] == 0 ? QColor(0x80, 0x80, 0x80) : QColor(0xDD, 0xDD, 0xDD), 0));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(plot.left() - pad - tickWidth, y - line / 2, tickWidth, line),
                   Qt::AlignRight | Qt::AlignVCenter, qs(ticks.texts[k]));
    }
    p.setPen(QPen(QColor(0xEE, 0xEE, 0xEE), 0));
    for (size_t i : shown.shown)
        p.drawLine(QPointF(at.x(i), plot.top()), QPointF(at.x(i), plot.bottom()));
    // This pen stays in force for the tick marks, labels and axis titles below.
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(plot);

    // Category labels and tick marks.
    for (size_t i : shown.shown) {
        double x = at.x(i);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + pad / 2));
        QString text = labels[i];
        if (shown.vertical) {
            p.save();
            // After the turn the text runs up the page, so the rectangle from -labelRoom to 0
            // hangs below the axis and right alignment puts the end of the text next to it.
            p.translate(x, plot.bottom() + pad);
            p.rotate(-90);
            p.drawText(QRectF(-labelRoom, -line / 2, labelRoom, line), Qt::AlignRight | Qt::AlignVCenter,
                       fm.elidedText(text, Qt::ElideRight, labelRoom));
            p.restore();
        } else {
            // Centred under its point, but kept within the chart and clear of the legend.
            double w = widths[i] + 2;
            // std::clamp needs its upper bound not below the lower one, which the inner maximum
            // ensures for very wide labels. With plot right 200, pad 8 and a label 40 wide centred
            // on 190, it starts at 164 instead of 170.
            double x0 = std::clamp(x - w / 2, area.left() + pad / 2,
                                   std::max(area.left() + pad / 2, plot.right() + pad / 2 - w));
            p.drawText(QRectF(x0, plot.bottom() + pad, w, line), Qt::AlignCenter, text);
        }
    }

    // Axis titles.
    if (!chart.categoryTitle.empty())
        p.drawText(QRectF(plot.left(), area.bottom() - pad - line, plot.width(), line), Qt::AlignCenter,
                   fm.elidedText(qs(chart.categoryTitle), Qt::ElideRight, plot.width()));
    if (!chart.valueTitle.empty()) {
        p.save();
        p.translate(area.left() + pad, plot.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), line), Qt::AlignCenter,
                   fm.elidedText(qs(chart.valueTitle), Qt::ElideRight, plot.height()));
        p.restore();
    }

    // The margin of 6 leaves markers on the plot's edge whole, while anything far beyond the scale
    // is cut off.
    p.setClipRect(plot.adjusted(-6, -6, 6, 6));
    drawSeries(p, at, chart);
    // The legend lies outside the plot, so the clip has to be widened again first.
    p.setClipRect(area);
    if (!data.series.empty())
        drawLegend(p,
                   QRectF(plot.right() + pad, plot.top(), legendWidth - pad,
                          static_cast<double>(data.series.size()) * (line + 2) + pad),
                   chart, line, pad);
    p.restore();
}

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    // Qt then does not clear the background before painting. That holds as long as paintChart
    // fills the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName("chart");
}

void ChartView::setChart(ChartPicture chart) {
    // data() and picture() show the new chart at once; the repaint follows later from the event
    // loop.
    m_chart = std::move(chart);
    update();
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    paintChart(p, QRectF(rect()), m_chart);
}

} // namespace vq::excel

/*
 * Stores chart properties and content, and turns the content into pixels and back. Drawing, hit
 * testing and conversions all start from layout(), which first brings the cached axis ranges up to
 * date and then divides the given size into plot, axes and legend. Sharing that step is what makes
 * a click land on the curve that was drawn. Ranges are kept in drawing space, meaning log10 of the
 * value on a logarithmic axis. They stay cached until the layout is marked invalid, as relayout()
 * does.
 */
#include "platform/controls/chart/ChartEngine.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vq::chart {

// --- PropertyStore ----------------------------------------------------------------

void PropertyStore::setInt(int id, int value) {
    // Single integers have a write counter of their own besides the one shared by all kinds of
    // property.
    m_ints[id] = value;
    ++m_writes;
    ++m_intWrites;
}

int PropertyStore::getInt(int id, int fallback) const {
    auto it = m_ints.find(id);
    return it == m_ints.end() ? fallback : it->second;
}

void PropertyStore::setInts(int id, std::vector<int> values) {
    m_intArrays[id] = std::move(values);
    ++m_writes;
}

// Overwrites part of an array and fills any gap with zeros: three values written from index 2 into
// an empty array give five elements, the first two 0. A negative start or an empty range changes
// nothing, not even the write counter.
void PropertyStore::setIntRange(int id, int first, const int* values, int count) {
    if (first < 0 || count <= 0)
        return;
    std::vector<int>& a = m_intArrays[id];
    if (a.size() < static_cast<size_t>(first) + count)
        a.resize(static_cast<size_t>(first) + count, 0);
    std::copy(values, values + count, a.begin() + first);
    ++m_writes;
}

// NULL tells an array never written from one written empty. The pointer leads into the store and
// is no copy, so later writes to the id show through it.
const std::vector<int>* PropertyStore::ints(int id) const {
    auto it = m_intArrays.find(id);
    return it == m_intArrays.end() ? nullptr : &it->second;
}

void PropertyStore::setFloats(int id, std::vector<float> values) {
    m_floatArrays[id] = std::move(values);
    ++m_writes;
}

// Cells lie row after row: row 2, column 3 with a row length of 10 is element 23, and a shorter
// array grows to 24. The row length is not remembered, so callers must pass the same one for every
// cell of an array.
void PropertyStore::setFloatCell(int id, int row, int column, int rowLength, float value) {
    std::vector<float>& a = m_floatArrays[id];
    size_t at = static_cast<size_t>(row) * rowLength + column;
    if (a.size() <= at)
        a.resize(at + 1, 0.0f);
    a[at] = value;
    ++m_writes;
}

const std::vector<float>* PropertyStore::floats(int id) const {
    auto it = m_floatArrays.find(id);
    return it == m_floatArrays.end() ? nullptr : &it->second;
}

void PropertyStore::setText(int id, std::string text) {
    m_texts[id] = std::move(text);
    ++m_writes;
}

const std::string* PropertyStore::text(int id) const {
    auto it = m_texts.find(id);
    return it == m_texts.end() ? nullptr : &it->second;
}

// --- ChartContent -----------------------------------------------------------------

namespace {

// Copies cell by cell because a new column count moves the start of every row. Going from 2 x 3
// {1, 2, 3, 4, 5, 6} to 3 x 2 gives {1, 2, 4, 5, 0, 0}. The array must hold oldRows x oldCols
// cells on entry.
void resizeGrid(std::vector<float>& a, int oldRows, int oldCols, int rows, int cols) {
    std::vector<float> b(static_cast<size_t>(rows) * cols, 0.0f);
    int keepRows = std::min(oldRows, rows), keepCols = std::min(oldCols, cols);
    for (int r = 0; r < keepRows; ++r)
        for (int c = 0; c < keepCols; ++c)
            b[static_cast<size_t>(r) * cols + c] = a[static_cast<size_t>(r) * oldCols + c];
    a.swap(b);
}

} // namespace

// Negative dimensions count as 0. Both grids are rebuilt while subsets and points still hold the
// old dimensions, which are needed to find the old cells, so the two fields change last.
void ChartContent::resize(int newSubsets, int newPoints) {
    newSubsets = std::max(0, newSubsets);
    newPoints = std::max(0, newPoints);
    if (newSubsets == subsets && newPoints == points)
        return;
    resizeGrid(x, subsets, points, newSubsets, newPoints);
    resizeGrid(y, subsets, points, newSubsets, newPoints);
    subsets = newSubsets;
    points = newPoints;
}

// --- Ticks --------------------------------------------------------------------------

std::vector<double> niceTicks(double lo, double hi, int target) {
    std::vector<double> ticks;
    // Written as a negated comparison so that a NaN limit also ends here with no ticks.
    if (!(hi > lo) || target < 1)
        return ticks;
    // The raw step is rounded up to 1, 2, 5 or 10 times a power of ten. For 0 to 97 with target 5
    // it is 19.4, the power is 10 and the step becomes 20, which gives 0, 20, 40, 60 and 80.
    double raw = (hi - lo) / target;
    double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    // The small tolerances keep a tick that rounding has pushed just past either limit. The cap of
    // 100 also ends the loop when the step is too small to change t.
    double first = std::ceil(lo / step - 1e-9) * step;
    for (double t = first; t <= hi + step * 1e-9 && ticks.size() < 100; t += step)
        ticks.push_back(std::abs(t) < step * 1e-9 ? 0.0 : t);
    // Sums that should be zero were replaced by exactly 0 above, or an axis could show a label
    // such as 1e-17.
    return ticks;
}

namespace {

// Six significant digits at most, with an exponent for very large or small values: 10000000
// becomes 1e+07.
QString tickText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return QString::fromLatin1(buf);
}

QColor qColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Values at or below this are not drawn on a logarithmic axis (they sit at its bottom).
constexpr double kLogFloor = 1e-30;

// Tick values of an axis in its drawing space: round values, or whole decades on a logarithmic axis.
std::vector<double> axisTicks(bool log, double lo, double hi, int target) {
    if (!log)
        return niceTicks(lo, hi, target);
    // Decades; within less than two decades also 2 and 5 times them, then every digit.
    std::vector<double> ticks;
    // Takes the first, coarsest set that yields two ticks. For 0.2 to 0.9, the values 1.6 to 7.9,
    // whole decades give none, while 1, 2 and 5 give the ticks 2 and 5.
    for (const std::vector<double>& mantissas : {std::vector<double>{1}, std::vector<double>{1, 2, 5},
                                                 std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
        ticks.clear();
        for (double d = std::floor(lo); d <= std::ceil(hi) && ticks.size() < 100; d += 1)
            for (double m : mantissas) {
                double t = d + std::log10(m);
                if (t >= lo - 1e-9 && t <= hi + 1e-9)
                    ticks.push_back(t);
            }
        if (ticks.size() >= 2)
            return ticks;
    }
    // Too narrow even for single digits: evenly spaced ticks in log space, whose labels need not
    // be round numbers.
    return niceTicks(lo, hi, target);
}

QString axisTickText(bool log, double t) {
    return tickText(log ? std::pow(10.0, t) : t);
}

// The value axis of every subset: each axis takes the next subsetCount subsets, the last one the rest.
std::vector<int> subsetAxes(const ChartContent& c) {
    // With counts {2, 1} and five subsets the result is {0, 0, 1, 1, 1}: the last axis goes on
    // taking subsets after its own count is used up.
    std::vector<int> axes(static_cast<size_t>(c.subsets), 0);
    size_t axisCount = std::max<size_t>(1, c.axes.size());
    size_t axis = 0;
    int left = c.axes.empty() ? c.subsets : c.axes[0].subsetCount;
    for (int s = 0; s < c.subsets; ++s) {
        // A loop and not a single step, so that axes with a count of 0 or less are passed over.
        while (!c.axes.empty() && left <= 0 && axis + 1 < axisCount)
            left = c.axes[++axis].subsetCount;
        --left;
        axes[static_cast<size_t>(s)] = static_cast<int>(axis);
    }
    return axes;
}

// Projects p onto the line and clamps the position to the segment, so beyond an end the distance
// is to that end. A segment of no length is treated as a point.
double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    QPointF ab = b - a, ap = p - a;
    double len2 = ab.x() * ab.x() + ab.y() * ab.y();
    double t = len2 > 0 ? std::clamp((ap.x() * ab.x() + ap.y() * ab.y()) / len2, 0.0, 1.0) : 0.0;
    QPointF d = p - (a + t * ab);
    return std::sqrt(d.x() * d.x() + d.y() * d.y());
}

// The size is in pixels, so text follows the chart's scale and not the screen's resolution; it
// never falls below 6.
QFont chartFont(double scale, double factor = 1.0, bool bold = false) {
    QFont f;
    f.setPixelSize(std::max(6, static_cast<int>(std::lround(12 * scale * factor))));
    f.setBold(bold);
    return f;
}

} // namespace

// Repeats after the last entry. A COLORREF holds blue in its high byte and red in its low one, so
// 0xFF0000 is blue.
COLORREF defaultSubsetColor(int s) {
    static constexpr COLORREF colors[] = {0xFF0000, 0x00A000, 0x0000FF, 0x00A0A0, 0xA000A0, 0xA0A000};
    return colors[static_cast<size_t>(s) % std::size(colors)];
}

// --- ChartEngine ------------------------------------------------------------------

COLORREF ChartEngine::subsetColor(int s) const {
    // Stored colours replace the default palette as a whole: with two stored, subset 2 takes the
    // first again and not a default.
    const std::vector<COLORREF>& c = m_content.colors;
    if (!c.empty())
        return c[static_cast<size_t>(s) % c.size()];
    return defaultSubsetColor(s);
}

// A missing or empty label falls back to a number counted from 1, so index 2 reads "Subset 3".
std::string ChartEngine::subsetLabel(int s) const {
    if (s >= 0 && static_cast<size_t>(s) < m_content.labels.size() && !m_content.labels[s].empty())
        return m_content.labels[s];
    return "Subset " + std::to_string(s + 1);
}

// Discards the cached ranges and works them out at once, so a later paint does not have to.
void ChartEngine::relayout() {
    m_layoutValid = false;
    ensureRanges();
}

// Const because it only fills a cache on behalf of the const drawing and query methods. Each value
// axis gets its range from its own subsets; the X range is shared by all.
void ChartEngine::ensureRanges() const {
    if (m_layoutValid)
        return;
    const ChartContent& c = m_content;
    size_t axisCount = std::max<size_t>(1, c.axes.size());
    m_yRanges.assign(axisCount, Range{});
    m_axisOfSubset = subsetAxes(c);
    double xlo = INFINITY, xhi = -INFINITY;
    std::vector<double> ylo(axisCount, INFINITY), yhi(axisCount, -INFINITY);
    for (int s = 0; s < c.subsets; ++s) {
        size_t axis = static_cast<size_t>(m_axisOfSubset[s]);
        for (int p = 0; p < c.points; ++p) {
            double xv = c.xAt(s, p), yv = c.yAt(s, p);
            // A value that has no usable logarithm becomes NAN and drops out of the range, so one
            // zero reading does not stretch a logarithmic axis down to the floor.
            if (c.xLog)
                xv = xv > kLogFloor ? std::log10(xv) : NAN;
            if (axisLog(axis))
                yv = yv > kLogFloor ? std::log10(yv) : NAN;
            if (std::isfinite(xv)) {
                xlo = std::min(xlo, xv);
                xhi = std::max(xhi, xv);
            }
            if (std::isfinite(yv)) {
                ylo[axis] = std::min(ylo[axis], yv);
                yhi[axis] = std::max(yhi[axis], yv);
            }
        }
    }
    // Makes a range of non-zero width, since toPixel divides by it. No finite data gives 0 to 1, a
    // constant 50 gives 45 to 55 and a constant 0 gives -1 to 1.
    auto settle = [](double lo, double hi, bool pad) {
        if (!std::isfinite(lo) || !std::isfinite(hi))
            return Range{0, 1};
        if (hi - lo <= std::abs(hi) * 1e-12) {
            double d = lo == 0 ? 1 : std::abs(lo) * 0.1;
            return Range{lo - d, hi + d};
        }
        double d = pad ? (hi - lo) * 0.05 : 0;
        return Range{lo - d, hi + d};
    };
    // Only value axes get 5% of room at each end, 0 to 100 becoming -5 to 105; along X the curves
    // run the full width of the plot.
    m_xRange = settle(xlo, xhi, false);
    for (size_t a = 0; a < axisCount; ++a)
        m_yRanges[a] = settle(ylo[a], yhi[a], true);
    m_layoutValid = true;
}

// Computes every rectangle from the size alone and stores none of them, so a window and a picture
// of another size can be served in turn.
ChartEngine::Layout ChartEngine::layout(QSize size) const {
    ensureRanges();
    const ChartContent& c = m_content;
    Layout l;
    // The scale is 1 at 640 x 480 and follows the tighter dimension. Below 0.75 it stops shrinking
    // to keep the text legible, so 320 x 240 gets 0.75 and not 0.5.
    l.scale = std::max(0.75, std::min(size.width() / 640.0, size.height() / 480.0));
    double s = l.scale;
    int margin = static_cast<int>(8 * s);
    QFontMetrics text(chartFont(s));
    QFontMetrics title(chartFont(s, 1.3, true));
    int top = margin;
    if (!c.title.empty())
        top += title.height() + margin / 2;
    if (!c.subtitle.empty())
        top += text.height();
    int bottom = size.height() - margin - text.height() - margin / 2; // x tick labels
    if (!c.xLabel.empty())
        bottom -= text.height();
    // Reserves room for a long tick text whatever the actual labels are, so the left edge of the
    // plot does not move when the data change.
    int left = margin + text.horizontalAdvance(QStringLiteral("-0.000e-00")) + margin / 2;
    int right = size.width() - margin;
    if (c.legend && c.subsets > 0) {
        // At most three tenths of the width: a 640 x 480 chart gets 150 pixels, the smaller of 192
        // and 150.
        int legendWidth = std::min(size.width() * 3 / 10, static_cast<int>(150 * s));
        l.legendRowHeight = text.height() + static_cast<int>(2 * s);
        l.legend = QRect(right - legendWidth, top, legendWidth, std::max(0, bottom - top));
        // Subsets beyond the last row that fits get no legend entry, and hitTest relies on the
        // same count.
        l.legendRows = std::min(c.subsets, l.legendRowHeight > 0 ? l.legend.height() / l.legendRowHeight : 0);
        right -= legendWidth + margin;
    }
    // In a window too small for its margins the corners are held together, so the plot does not
    // turn inside out.
    l.plot = QRect(QPoint(left, top), QPoint(std::max(left, right), std::max(top, bottom)));

    size_t axisCount = std::max<size_t>(1, c.axes.size());
    double total = 0;
    // Shares are relative and need not add up to 1. Negative ones count as 0, and a total of 0 is
    // replaced to avoid dividing by it.
    for (size_t a = 0; a < axisCount; ++a)
        total += c.axes.empty() ? 1.0 : std::max(0.0, c.axes[a].share);
    if (total <= 0)
        total = 1;
    int gap = axisCount > 1 ? margin : 0;
    int available = l.plot.height() - gap * static_cast<int>(axisCount - 1);
    int y = l.plot.top();
    for (size_t a = 0; a < axisCount; ++a) {
        double share = c.axes.empty() ? 1.0 : std::max(0.0, c.axes[a].share);
        // The last axis takes whatever is left, which absorbs the pixels lost by truncation. A
        // plot 308 high with a gap of 8 and shares 1 and 2 gives heights of 100 and 199, the
        // second being measured to bottom(), which is top + height - 1.
        int h = a + 1 == axisCount ? l.plot.bottom() - y : static_cast<int>(available * share / total);
        l.axisRects.push_back(QRect(l.plot.left(), y, l.plot.width(), std::max(1, h)));
        y += h + gap;
    }
    return l;
}

// An empty axis list means one implicit axis governed by yLog; otherwise each listed axis has its
// own flag.
bool ChartEngine::axisLog(size_t axis) const {
    return m_content.axes.empty() ? m_content.yLog : axis < m_content.axes.size() && m_content.axes[axis].log;
}

double ChartEngine::toSpace(bool log, double v, double floor) const {
    if (!log)
        return v;
    // The caller passes the low end of its range as floor, so a value without a logarithm is drawn
    // on the axis edge and not at minus infinity.
    return v > kLogFloor ? std::log10(v) : floor;
}

// Needs the ranges that layout() brings up to date, and a valid axis index. Y is measured upwards
// from bottom() because pixel rows count downwards. pixelToValueUnbounded uses the same edges and
// extents, so the two have to change together.
QPointF ChartEngine::toPixel(const Layout& l, int axis, double x, double y) const {
    const QRect& r = l.axisRects[axis];
    const Range& yr = m_yRanges[axis];
    x = toSpace(m_content.xLog, x, m_xRange.lo);
    y = toSpace(axisLog(static_cast<size_t>(axis)), y, yr.lo);
    double px = r.left() + (x - m_xRange.lo) / (m_xRange.hi - m_xRange.lo) * r.width();
    double py = r.bottom() - (y - yr.lo) / (yr.hi - yr.lo) * r.height();
    return {px, py};
}

void ChartEngine::render(QPainter& p, QSize size) const {
    const ChartContent& c = m_content;
    // This call comes before any use of m_xRange, m_yRanges or m_axisOfSubset below, because it
    // refreshes them.
    Layout l = layout(size);
    double s = l.scale;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    QFont textFont = chartFont(s);
    QFontMetrics fm(textFont);
    // Must match the margin in layout(), which left the room for the title, tick texts and labels
    // placed with it here.
    int margin = static_cast<int>(8 * s);

    if (!c.title.empty()) {
        p.setFont(chartFont(s, 1.3, true));
        p.setPen(Qt::black);
        p.drawText(QRect(0, margin / 2, size.width(), QFontMetrics(p.font()).height() + margin / 2),
                   Qt::AlignHCenter | Qt::AlignVCenter, QString::fromStdString(c.title));
    }
    if (!c.subtitle.empty()) {
        p.setFont(textFont);
        p.drawText(QRect(0, l.plot.top() - fm.height(), size.width(), fm.height()), Qt::AlignHCenter,
                   QString::fromStdString(c.subtitle));
    }

    // Axes: a grey grid at round values, the frame, the tick texts.
    p.setFont(textFont);
    // Aims at one tick per 80 scaled pixels: a plot 480 wide at scale 1 asks for 6. Value axes use
    // 40, as their texts are stacked and need less room.
    std::vector<double> xTicks =
        axisTicks(c.xLog, m_xRange.lo, m_xRange.hi,
                  std::max(2, l.plot.width() / std::max(1, static_cast<int>(80 * s))));
    // Tick values live in the drawing space; toPixel takes values.
    auto xValue = [&](double t) { return c.xLog ? std::pow(10.0, t) : t; };
    QPen gridPen(QColor(0xD8, 0xD8, 0xD8), std::max(1.0, s * 0.8));
    QPen framePen(Qt::black, std::max(1.0, s));
    for (size_t a = 0; a < l.axisRects.size(); ++a) {
        const QRect& r = l.axisRects[a];
        const Range& yr = m_yRanges[a];
        bool yLog = axisLog(a);
        std::vector<double> yTicks =
            axisTicks(yLog, yr.lo, yr.hi, std::max(2, r.height() / std::max(1, static_cast<int>(40 * s))));
        auto yValue = [&](double t) { return yLog ? std::pow(10.0, t) : t; };
        double x0 = xValue(m_xRange.lo), y0 = yValue(yr.lo);
        p.setPen(gridPen);
        for (double t : yTicks) {
            double py = toPixel(l, static_cast<int>(a), x0, yValue(t)).y();
            p.drawLine(QPointF(r.left(), py), QPointF(r.right(), py));
        }
        for (double t : xTicks) {
            double px = toPixel(l, static_cast<int>(a), xValue(t), y0).x();
            p.drawLine(QPointF(px, r.top()), QPointF(px, r.bottom()));
        }
        p.setPen(framePen);
        p.drawRect(r);
        p.setPen(Qt::black);
        for (double t : yTicks) {
            double py = toPixel(l, static_cast<int>(a), x0, yValue(t)).y();
            p.drawText(QRectF(0, py - fm.height() / 2.0, r.left() - margin / 2.0, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, axisTickText(yLog, t));
        }
        if (!c.axes.empty() && a < c.axes.size() && !c.axes[a].label.empty()) {
            p.save();
            // Moves the origin to the middle of the axis and turns it, so the label reads upwards
            // and stays centred on its own axis.
            p.translate(margin / 2.0 + fm.ascent() / 2.0, r.center().y());
            p.rotate(-90);
            p.drawText(QRectF(-r.height() / 2.0, -fm.height(), r.height(), fm.height()), Qt::AlignCenter,
                       QString::fromStdString(c.axes[a].label));
            p.restore();
        }
    }
    // With several axes stacked, the X tick texts appear only under the bottom one, while the
    // vertical grid lines run through each.
    const QRect& lowest = l.axisRects.back();
    for (double t : xTicks) {
        double px = toPixel(l, static_cast<int>(l.axisRects.size() - 1), xValue(t), 1).x();
        p.drawText(QRectF(px - 60 * s, lowest.bottom() + margin / 2.0, 120 * s, fm.height()),
                   Qt::AlignHCenter, axisTickText(c.xLog, t));
    }
    if (!c.xLabel.empty())
        p.drawText(
            QRect(l.plot.left(), lowest.bottom() + margin / 2 + fm.height(), l.plot.width(), fm.height()),
            Qt::AlignHCenter, QString::fromStdString(c.xLabel));

    // Curves: plain ones first, so that heavier (highlighted) ones stay on top.
    for (int pass = 0; pass < 2; ++pass) {
        for (int sub = 0; sub < c.subsets; ++sub) {
            int type = sub < static_cast<int>(c.pointTypes.size()) ? c.pointTypes[sub] : PlainLine;
            bool heavy = type == HeavyLineWithMarkers;
            if (heavy != (pass == 1))
                continue;
            int axis = m_axisOfSubset[sub];
            p.save();
            // One extra pixel lets lines on the right and bottom frame show. The clip is lifted by
            // the restore at the end of the curve, so it does not cut the next axis's curves or
            // the legend.
            p.setClipRect(l.axisRects[axis].adjusted(0, 0, 1, 1));
            QColor colour = qColor(subsetColor(sub));
            // Plain lines are drawn hard-edged, a whole number of pixels wide: a thousand curves paint
            // in a few milliseconds; the highlighted ones are smooth.
            p.setRenderHint(QPainter::Antialiasing, heavy);
            double width = heavy ? 2.5 * s : std::max(1.0, std::round(1.2 * s));
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPolygonF line;
            line.reserve(c.points);
            for (int pt = 0; pt < c.points; ++pt)
                line << toPixel(l, axis, c.xAt(sub, pt), c.yAt(sub, pt));
            p.drawPolyline(line);
            // The pen set for the curve also outlines the markers, so they come out a little
            // larger than 6 scaled pixels.
            if (heavy) {
                double m = 3 * s;
                p.setBrush(colour);
                for (const QPointF& q : line)
                    p.drawRect(QRectF(q.x() - m, q.y() - m, 2 * m, 2 * m));
            }
            p.restore();
        }
    }

    // Legend: one row per subset, as many as fit.
    if (l.legendRows > 0) {
        p.setPen(framePen);
        p.setBrush(Qt::NoBrush);
        // The frame is shortened to the rows in use, although the legend rectangle itself reaches
        // down to the plot's bottom.
        p.drawRect(l.legend.adjusted(0, 0, 0, -(l.legend.height() - l.legendRows * l.legendRowHeight)));
        for (int sub = 0; sub < l.legendRows; ++sub) {
            int y = l.legend.top() + sub * l.legendRowHeight;
            int type = sub < static_cast<int>(c.pointTypes.size()) ? c.pointTypes[sub] : PlainLine;
            double mid = y + l.legendRowHeight / 2.0;
            p.setPen(QPen(qColor(subsetColor(sub)), (type == HeavyLineWithMarkers ? 2.5 : 1.5) * s));
            p.drawLine(QPointF(l.legend.left() + 4 * s, mid), QPointF(l.legend.left() + 22 * s, mid));
            p.setPen(Qt::black);
            QRectF textRect(l.legend.left() + 26 * s, y, l.legend.width() - 28 * s, l.legendRowHeight);
            p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(QString::fromStdString(subsetLabel(sub)), Qt::ElideRight,
                                     static_cast<int>(textRect.width())));
        }
    }
    p.restore();
}

// Tries the legend first, then the axis under the pixel. Elsewhere, as in a margin or the gap
// between two axes, the default hot spot is returned.
HotSpot ChartEngine::hitTest(QPoint pixel, QSize size) const {
    const ChartContent& c = m_content;
    Layout l = layout(size);
    HotSpot h;
    if (l.legendRows > 0 && l.legend.contains(pixel)) {
        int row = (pixel.y() - l.legend.top()) / l.legendRowHeight;
        if (row < l.legendRows) {
            h.kind = HotSpot::Subset;
            h.data0 = row;
            h.rect = QRect(l.legend.left(), l.legend.top() + row * l.legendRowHeight, l.legend.width(),
                           l.legendRowHeight);
            return h;
        }
    }
    for (size_t a = 0; a < l.axisRects.size(); ++a) {
        const QRect& r = l.axisRects[a];
        if (!r.contains(pixel))
            continue;
        // The reach grows with the chart, 4 pixels at scale 1 and 3 at the smallest scale. The
        // comparison below accepts equality, so of two curves equally near the later one wins.
        double best = 4 * l.scale;
        int bestSubset = -1;
        for (int sub = 0; sub < c.subsets; ++sub) {
            if (m_axisOfSubset[sub] != static_cast<int>(a))
                continue;
            // The second condition lets a subset of one point through once, as a segment of no
            // length; otherwise the loop visits each pair of neighbours.
            for (int pt = 0; pt + 1 < c.points || (pt == 0 && c.points == 1); ++pt) {
                QPointF p0 = toPixel(l, static_cast<int>(a), c.xAt(sub, pt), c.yAt(sub, pt));
                QPointF p1 = c.points > 1
                                 ? toPixel(l, static_cast<int>(a), c.xAt(sub, pt + 1), c.yAt(sub, pt + 1))
                                 : p0;
                double d = distanceToSegment(QPointF(pixel), p0, p1);
                if (d <= best) {
                    best = d;
                    bestSubset = sub;
                }
            }
        }
        if (bestSubset >= 0) {
            h.kind = HotSpot::Subset;
            h.data0 = bestSubset;
            // A curve has no rectangle of its own, so a 5 x 5 square centred on the click is
            // reported.
            h.rect = QRect(pixel - QPoint(2, 2), QSize(5, 5));
        } else {
            h.kind = HotSpot::PlotArea;
            h.rect = r;
        }
        return h;
    }
    return h;
}

QPicture ChartEngine::picture(QSize size) const {
    QPicture picture;
    {
        // The inner scope ends the painter before the picture is used, since a QPicture is
        // complete only when its painter has finished.
        QPainter p(&picture);
        render(p, size);
    }
    // Sets the full requested size, so the picture's frame does not depend on how far the drawing
    // reaches.
    picture.setBoundingRect(QRect(QPoint(0, 0), size));
    return picture;
}

// The strict form: an unknown axis or a pixel outside that axis's rectangle gives false and leaves
// x and y untouched.
bool ChartEngine::pixelToValue(int axis, QPoint pixel, QSize size, double& x, double& y) const {
    Layout l = layout(size);
    if (axis < 0 || axis >= static_cast<int>(l.axisRects.size()))
        return false;
    const QRect& r = l.axisRects[axis];
    if (!r.contains(pixel) || r.width() <= 0 || r.height() <= 0)
        return false;
    pixelToValueUnbounded(axis, QPointF(pixel), size, x, y);
    return true;
}

// Also answers for pixels outside the axis by continuing its scale, and moves an invalid axis
// index to the nearest valid one. With a range of 0 to 10 over 500 pixels from left 100, pixel 350
// gives 5.
void ChartEngine::pixelToValueUnbounded(int axis, QPointF pixel, QSize size, double& x, double& y) const {
    Layout l = layout(size);
    axis = std::clamp(axis, 0, static_cast<int>(l.axisRects.size()) - 1);
    const QRect& r = l.axisRects[axis];
    const Range& yr = m_yRanges[axis];
    x = m_xRange.lo + (pixel.x() - r.left()) * (m_xRange.hi - m_xRange.lo) / std::max(1, r.width());
    y = yr.lo + (r.bottom() - pixel.y()) * (yr.hi - yr.lo) / std::max(1, r.height());
    // The interpolation ran in drawing space, so a logarithmic axis still needs the power of ten
    // to return to a value.
    if (m_content.xLog)
        x = std::pow(10.0, x);
    if (axisLog(static_cast<size_t>(axis)))
        y = std::pow(10.0, y);
}

QPointF ChartEngine::valueToPixelUnbounded(int axis, double x, double y, QSize size) const {
    Layout l = layout(size);
    axis = std::clamp(axis, 0, static_cast<int>(l.axisRects.size()) - 1);
    const QRect& r = l.axisRects[axis];
    const Range& yr = m_yRanges[axis];
    // Differs from toPixel on purpose of range: a value of 0 or less maps far beyond the axis edge
    // and is not held on it, with 1e-300 merely keeping the logarithm finite.
    auto space = [](bool log, double v) { return log ? std::log10(std::max(v, 1e-300)) : v; };
    double px = r.left() + (space(m_content.xLog, x) - m_xRange.lo) * std::max(1, r.width()) /
                               (m_xRange.hi - m_xRange.lo);
    double py = r.bottom() - (space(axisLog(static_cast<size_t>(axis)), y) - yr.lo) *
                                 std::max(1, r.height()) / (yr.hi - yr.lo);
    return {px, py};
}

// The layout call also refreshes the axis assignment that is read below. An index out of range
// gives (0, 0).
QPointF ChartEngine::pointPixel(int subset, int point, QSize size) const {
    Layout l = layout(size);
    if (subset < 0 || subset >= m_content.subsets || point < 0 || point >= m_content.points)
        return {};
    return toPixel(l, m_axisOfSubset[subset], m_content.xAt(subset, point), m_content.yAt(subset, point));
}

// Measures to the points themselves, where hitTest measures to the lines between them. A distance
// equal to maxDistance still counts, and of equally near points the last one wins. When nothing is
// near enough, subset and point keep the caller's values.
bool ChartEngine::nearestPoint(QPoint pixel, QSize size, double maxDistance, int& subset, int& point) const {
    Layout l = layout(size);
    double best = maxDistance;
    bool found = false;
    for (int sub = 0; sub < m_content.subsets; ++sub)
        for (int pt = 0; pt < m_content.points; ++pt) {
            QPointF q = toPixel(l, m_axisOfSubset[sub], m_content.xAt(sub, pt), m_content.yAt(sub, pt));
            double d = std::hypot(q.x() - pixel.x(), q.y() - pixel.y());
            if (d <= best) {
                best = d;
                subset = sub;
                point = pt;
                found = true;
            }
        }
    return found;
}

} // namespace vq::chart

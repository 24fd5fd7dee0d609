#pragma once
// The chart engine behind the chart controls: a store of every property a
// caller set (read back as set), the content those properties describe
// (subsets of points with x and y, colours, point types, labels, stacked
// value axes), a QPainter renderer that draws the content at any size,
// hit-testing of a pixel and a recorded picture at a given size. Each
// control façade interprets its own property ids into the content; the
// engine knows no ids.
#include <QPicture>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/WinTypes.h"

class QPainter;

namespace vq::chart {

// Values by property id as they were set; integers, integer arrays, float arrays and texts apart.
class PropertyStore {
public:
    void setInt(int id, int value);
    bool hasInt(int id) const { return m_ints.count(id) != 0; }
    int getInt(int id, int fallback = 0) const;

    // Replaces an array.
    void setInts(int id, std::vector<int> values);
    // Writes count values from index first, growing the array as needed.
    void setIntRange(int id, int first, const int* values, int count);
    const std::vector<int>* ints(int id) const;

    void setFloats(int id, std::vector<float> values);
    // One cell of a two-dimensional float array of the given row length.
    void setFloatCell(int id, int row, int column, int rowLength, float value);
    const std::vector<float>* floats(int id) const;

    void setText(int id, std::string text);
    const std::string* text(int id) const;

    // Writes since the last reset, all kinds together and integer writes alone.
    size_t writeCount() const { return m_writes; }
    size_t intWriteCount() const { return m_intWrites; }
    void resetWriteCounts() { m_writes = m_intWrites = 0; }

private:
    std::map<int, int> m_ints;
    std::map<int, std::vector<int>> m_intArrays;
    std::map<int, std::vector<float>> m_floatArrays;
    std::map<int, std::string> m_texts;
    size_t m_writes = 0;
    size_t m_intWrites = 0;
};

// Point types: plain lines, or heavier lines with a marker at every point.
enum PointType { PlainLine = 0, HeavyLineWithMarkers = 11 };

// A value axis of the stacked plot: the next subsetCount subsets, drawn in share of the plot height.
struct ValueAxis {
    int subsetCount = 0;
    double share = 1.0;
    std::string label;
    bool log = false; // logarithmic; values of 1e-30 or less are drawn at the axis bottom
};

// What the chart shows. x and y are subset-major: point p of subset s is at s * points + p.
struct ChartContent {
    int subsets = 0;
    int points = 0;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<COLORREF> colors;    // per subset; fewer entries than subsets cycle
    std::vector<int> pointTypes;     // per subset; missing entries are plain
    std::vector<std::string> labels; // per subset; missing entries are "Subset n"
    std::string title;
    std::string subtitle;
    std::string xLabel;
    std::vector<ValueAxis> axes; // empty: one axis with every subset
    bool legend = true;
    bool xLog = false; // logarithmic x axis
    bool yLog = false; // logarithmic value axis when axes is empty

    // Changes the dimensions, keeping the values inside both and zeroing the rest.
    void resize(int newSubsets, int newPoints);
    float xAt(int subset, int point) const { return x[static_cast<size_t>(subset) * points + point]; }
    float yAt(int subset, int point) const { return y[static_cast<size_t>(subset) * points + point]; }
};

// What a pixel of the chart is: a subset (curve or legend entry), the plot area, or nothing.
struct HotSpot {
    enum Kind { None = 0, PlotArea = 3, Subset = 5 };
    QRect rect;
    int kind = None;
    int data0 = 0;
    int data1 = 0;
};

class ChartEngine {
public:
    ChartContent& content() {
        m_layoutValid = false;
        return m_content;
    }
    const ChartContent& content() const { return m_content; }
    PropertyStore& store() { return m_store; }
    const PropertyStore& store() const { return m_store; }

    // Recomputes the value ranges now; otherwise the next drawing does.
    void relayout();

    // Draws the whole chart into the rectangle (0, 0, size); text and lines scale with the size.
    void render(QPainter& painter, QSize size) const;
    HotSpot hitTest(QPoint pixel, QSize size) const;
    // The chart recorded at a size; its bounding rectangle is (0, 0, size).
    QPicture picture(QSize size) const;
    // The graph values at a pixel on a value axis; false outside the plot.
    bool pixelToValue(int axis, QPoint pixel, QSize size, double& x, double& y) const;
    // The same without the bounds check: the exact inverse of the drawn transform anywhere.
    void pixelToValueUnbounded(int axis, QPointF pixel, QSize size, double& x, double& y) const;
    // Its inverse: the pixel of graph values on a value axis, anywhere.
    QPointF valueToPixelUnbounded(int axis, double x, double y, QSize size) const;
    // Where point p of subset s is drawn.
    QPointF pointPixel(int subset, int point, QSize size) const;
    // The point nearest to a pixel within maxDistance pixels; false when none is.
    bool nearestPoint(QPoint pixel, QSize size, double maxDistance, int& subset, int& point) const;

    // COLORREF (0x00BBGGRR) of subset s as drawn.
    COLORREF subsetColor(int s) const;
    std::string subsetLabel(int s) const;

private:
    struct Range {
        double lo = 0, hi = 1;
    };
    struct Layout {
        double scale = 1;
        QRect plot;                    // the area of all value axes
        std::vector<QRect> axisRects;  // one per value axis, top to bottom
        QRect legend;
        int legendRowHeight = 0;
        int legendRows = 0; // entries that fit
    };
    void ensureRanges() const;
    Layout layout(QSize size) const;
    QPointF toPixel(const Layout& l, int axis, double x, double y) const;
    bool axisLog(size_t axis) const;
    // A value in the axis's drawing space (log10 on a logarithmic axis; tiny values clamp to the bottom).
    double toSpace(bool log, double v, double floor) const;

    ChartContent m_content;
    PropertyStore m_store;
    mutable bool m_layoutValid = false;
    mutable Range m_xRange;
    mutable std::vector<Range> m_yRanges; // per axis
    mutable std::vector<int> m_axisOfSubset; // the axis each subset is drawn on
};

// The colour (0x00BBGGRR) of subset s when the caller gave no colours: six colours in turn.
COLORREF defaultSubsetColor(int s);

// Round tick values for a range: about target steps of 1, 2 or 5 times a power of ten.
std::vector<double> niceTicks(double lo, double hi, int target);

} // namespace vq::chart

/*
 * Exposes a chart window through plain functions that take its handle. A put value goes into the
 * engine's property store, which the getters read back; those that shape the drawing are also
 * copied into the chart content, by interpret or, for x and y data, by the setters themselves. Set
 * the subset and point counts before the data, which is copied only as far as the content has
 * room. Clicks travel the other way, as a stored hot spot and a WM_COMMAND to the parent.
 */
#include "platform/controls/OrdinalChart.h"

#include <QMenu>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/controls/chart/ChartWidget.h"
#include "platform/ui/Wnd.h"

namespace vq::chart {

namespace {

constexpr const char* kClassName = "VqChart";

// The properties that choose the entries of the popup menu.
bool isMenuProperty(UINT id) {
    auto in = [id](UINT lo, UINT hi) { return id >= lo && id <= hi; };
    return in(2640, 2643) || in(2655, 2664) || id == 2671 || id == 2673 || id == 2674 || id == 2702 ||
           in(2930, 2937) || in(3164, 3170) || in(3430, 3432) || id == 3696 || id == 3925 || id == 3926 ||
           in(4058, 4060);
}

class OrdinalChartWidget : public ChartWidget {
public:
    explicit OrdinalChartWidget(QWidget* parent) : ChartWidget(parent) {}

    // Empty means that pictures take the widget's present size.
    QSize imageSize;

    QSize pictureSize() const { return imageSize.isEmpty() ? size() : imageSize; }

protected:
    void leftPressed(QPoint at, Qt::KeyboardModifiers) override {
        HotSpot h = engine().hitTest(at, size());
        QRect r = h.rect;
        // QRect::right() is the last column inside, so 1 is added for a RECT-like exclusive edge:
        // left 10 and width 20 give right() 29, stored as 30.
        int spot[7] = {r.left(), r.top(), r.right() + 1, r.bottom() + 1, h.kind, h.data0, h.data1};
        // Stored before the message goes out: SendMessage returns only after the parent has
        // handled it, and the handler can read these seven ints with vqChartGetArray.
        engine().store().setInts(kHotSpot, std::vector<int>(spot, spot + 7));
        if (WindowHost* parent = parentHost())
            ::SendMessage(parent->hwnd(), WM_COMMAND,
                          MAKEWPARAM(static_cast<WORD>(ctrlId), kClickedNotification),
                          reinterpret_cast<LPARAM>(hwnd()));
    }

    void rightPressed(QPoint at) override {
        std::vector<UINT> entries = menuEntries(hwnd());
        if (entries.empty())
            return;
        // popup() returns while the menu is still open, so the menu lives on the heap and deletes
        // itself on closing.
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (UINT id : entries)
            menu->addAction(QStringLiteral("Graph option %1").arg(id));
        menu->popup(mapToGlobal(at));
    }
};

// Every function that takes a chart handle goes through this. A null handle, a destroyed window or
// a window of another class gives null, which they answer with FALSE, 0, null or an empty list.
OrdinalChartWidget* chartOf(HWND chart) {
    if (!chart)
        return nullptr;
    WindowHost* h = WindowHost::fromHandle(chart);
    return h && !h->windowDestroyed ? dynamic_cast<OrdinalChartWidget*>(h) : nullptr;
}

const bool g_registered =
    (registerWindowClass(
         kClassName, [](DWORD, QWidget* parent) -> WindowHost* { return new OrdinalChartWidget(parent); }),
     true);

// Copies what an interpreted property now holds into the content.
void interpret(ChartEngine& e, UINT property) {
    PropertyStore& s = e.store();
    switch (property) {
    case kSubsets:
    case kPoints:
        // Either count resizes with both stored values, so the two may be put in any order.
        e.content().resize(s.getInt(kSubsets), s.getInt(kPoints));
        break;
    // An integer put of these leaves their arrays, and so the curves, as they were.
    case kSubsetColors:
        if (const std::vector<int>* c = s.ints(kSubsetColors))
            e.content().colors.assign(c->begin(), c->end());
        break;
    case kSubsetPointTypes:
        if (const std::vector<int>* t = s.ints(kSubsetPointTypes))
            e.content().pointTypes = *t;
        break;
    default:
        break;
    }
}

bool isFloatArray(UINT property) {
    return property == kXData || property == kYData;
}

} // namespace

ChartEngine* engineOf(HWND chart) {
    OrdinalChartWidget* w = chartOf(chart);
    return w ? &w->engine() : nullptr;
}

std::vector<UINT> menuEntries(HWND chart) {
    std::vector<UINT> entries;
    OrdinalChartWidget* w = chartOf(chart);
    if (!w)
        return entries;
    // Only a value of exactly 1 counts as chosen; the entries come out in ascending id order.
    for (UINT id = 2640; id <= 4060; ++id)
        if (isMenuProperty(id) && w->engine().store().getInt(static_cast<int>(id)) == 1)
            entries.push_back(id);
    return entries;
}

int paintCountOf(HWND chart) {
    OrdinalChartWidget* w = chartOf(chart);
    return w ? w->paintCount() : 0;
}

} // namespace vq::chart

using namespace vq::chart;

HWND vqChartCreate(int objectType, DWORD style, const RECT* rect, HWND parent, UINT id) {
    (void)g_registered;
    CWnd* parentWnd = CWnd::FromHandle(parent);
    // The parent must be a window known to CWnd; a null rect below stands for an empty one at 0,
    // 0.
    if (objectType != kChartObjectType || !parentWnd)
        return nullptr;
    RECT r = rect ? *rect : RECT{0, 0, 0, 0};
    auto wnd = std::make_unique<CWnd>();
    if (!wnd->CreateEx(0, kClassName, "", style | WS_CHILD | WS_VISIBLE, r, parentWnd, id))
        return nullptr;
    // Read before the move, which leaves wnd null. From then on the window's host owns the CWnd;
    // if creation fails, the unique_ptr frees it.
    HWND h = wnd->m_hWnd;
    wnd->host()->ownedWnd = std::move(wnd);
    return h;
}

BOOL vqChartDestroy(HWND chart) {
    if (!chartOf(chart))
        return FALSE;
    return CWnd::FromHandle(chart)->DestroyWindow();
}

BOOL vqChartSetInt(HWND chart, UINT property, int value) {
    OrdinalChartWidget* w = chartOf(chart);
    if (!w)
        return FALSE;
    w->engine().store().setInt(static_cast<int>(property), value);
    interpret(w->engine(), property);
    return TRUE;
}

int vqChartGetInt(HWND chart, UINT property) {
    OrdinalChartWidget* w = chartOf(chart);
    return w ? w->engine().store().getInt(static_cast<int>(property)) : 0;
}

// The property decides how values is read: floats for kXData and kYData, ints otherwise. count is
// in elements, and 0 with a null pointer is accepted and stores an empty array.
BOOL vqChartSetArray(HWND chart, UINT property, const void* values, UINT count) {
    OrdinalChartWidget* w = chartOf(chart);
    if (!w || (count && !values))
        return FALSE;
    ChartEngine& e = w->engine();
    if (isFloatArray(property)) {
        const auto* f = static_cast<const float*>(values);
        e.store().setFloats(static_cast<int>(property), std::vector<float>(f, f + count));
        ChartContent& c = e.content();
        std::vector<float>& target = property == kXData ? c.x : c.y;
        // Clearing first keeps older data from showing behind a shorter array. With room for 6
        // floats, 4 values leave the last two 0; of 8 values the content takes 6, while the store
        // keeps all.
        std::fill(target.begin(), target.end(), 0.0f);
        std::copy_n(f, std::min<size_t>(count, target.size()), target.begin());
        return TRUE;
    }
    const auto* i = static_cast<const int*>(values);
    e.store().setInts(static_cast<int>(property), std::vector<int>(i, i + count));
    interpret(e, property);
    return TRUE;
}

BOOL vqChartSetArrayPart(HWND chart, UINT property, UINT first, UINT count, const void* values) {
    OrdinalChartWidget* w = chartOf(chart);
    // Only int arrays can be put in part; single floats go through vqChartSetCell.
    if (!w || (count && !values) || isFloatArray(property))
        return FALSE;
    w->engine().store().setIntRange(static_cast<int>(property), static_cast<int>(first),
                                    static_cast<const int*>(values), static_cast<int>(count));
    // Copies the whole stored array into the content, not just the part that changed.
    interpret(w->engine(), property);
    return TRUE;
}

BOOL vqChartSetCell(HWND chart, UINT property, UINT subset, UINT point, const float* value) {
    OrdinalChartWidget* w = chartOf(chart);
    if (!w || !value || !isFloatArray(property))
        return FALSE;
    ChartEngine& e = w->engine();
    const ChartContent& now = std::as_const(e).content();
    if (subset >= static_cast<UINT>(now.subsets) || point >= static_cast<UINT>(now.points))
        return FALSE;
    e.store().setFloatCell(static_cast<int>(property), static_cast<int>(subset), static_cast<int>(point),
                           now.points, *value);
    ChartContent& c = e.content();
    (property == kXData ? c.x : c.y)[static_cast<size_t>(subset) * c.points + point] = *value;
    return TRUE;
}

// Returns the number of elements written, 0 when there is nothing. No length is passed, so the
// buffer must have room for the whole array, such as 7 ints for kHotSpot.
int vqChartGetArray(HWND chart, UINT property, void* buffer) {
    OrdinalChartWidget* w = chartOf(chart);
    if (!w || !buffer)
        return 0;
    const PropertyStore& s = w->engine().store();
    if (const std::vector<int>* a = s.ints(static_cast<int>(property))) {
        std::memcpy(buffer, a->data(), a->size() * sizeof(int));
        return static_cast<int>(a->size());
    }
    if (const std::vector<float>* f = s.floats(static_cast<int>(property))) {
        std::memcpy(buffer, f->data(), f->size() * sizeof(float));
        return static_cast<int>(f->size());
    }
    if (s.hasInt(static_cast<int>(property))) {
        // A property put as a single integer reads back as an array of one.
        int v = s.getInt(static_cast<int>(property));
        std::memcpy(buffer, &v, sizeof v);
        return 1;
    }
    return 0;
}

BOOL vqChartReinitialize(HWND chart) {
    OrdinalChartWidget* w = chartOf(chart);
    if (!w)
        return FALSE;
    w->engine().relayout();
    return TRUE;
}

BOOL vqChartSetImageSize(HWND chart, int width, int height) {
    OrdinalChartWidget* w = chartOf(chart);
    if (!w)
        return FALSE;
    // A width or height of 0 or less goes back to the widget's own size. This affects pictures,
    // not the window.
    w->imageSize = width > 0 && height > 0 ? QSize(width, height) : QSize();
    return TRUE;
}

HMETAFILE vqChartGetPicture(HWND chart) {
    OrdinalChartWidget* w = chartOf(chart);
    if (!w)
        return nullptr;
    QSize size = w->pictureSize();
    return vq::createMetaFile(w->engine().picture(size), SIZE{size.width(), size.height()});
}

BOOL vqChartSetSubsetLabel(HWND chart, UINT subset, const char* label) {
    OrdinalChartWidget* w = chartOf(chart);
    // The index is not compared with the subset count, only with a fixed bound that limits how far
    // the list can grow.
    if (!w || !label || subset > 100000)
        return FALSE;
    std::vector<std::string>& labels = w->engine().content().labels;
    // Skipped subsets get empty labels: with 2 labels, setting subset 5 makes 6, and 2 to 4 are
    // empty.
    if (labels.size() <= subset)
        labels.resize(subset + 1);
    labels[subset] = label;
    return TRUE;
}

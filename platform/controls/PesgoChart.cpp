/*
 * Lets a host drive a chart through numeric IDispatch ids and hear about the mouse through control
 * events. The widget holds one automation object, whose Invoke puts the arguments into natural
 * order and hands them to put, get or method; these work on the widget's chart engine. A put
 * changes the content but asks for no repaint itself, so a host ends a batch of puts with one of
 * the layout methods. Mouse handlers run the other way, from a pixel to a fired event. The
 * automation object may outlive its widget and then refuses further Invoke calls.
 */
#include "platform/controls/PesgoChart.h"

#include <QMouseEvent>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "platform/controls/chart/ChartWidget.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/Guid.h"
#include "platform/ole/Variant.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/Wnd.h"

namespace vq {

namespace {

using chart::ChartContent;
using chart::ChartEngine;

// Declared ahead because the object keeps a pointer to the widget; the members that use the widget
// are defined after its class is complete.
class PesgoWidget;

// The control's automation interface: property puts by id, indexed puts, four methods.
class PesgoObject final : public IDispatch {
public:
    // The pointer is borrowed: the widget holds the object, not the reverse, and calls detach()
    // when it is destroyed.
    explicit PesgoObject(PesgoWidget* w) : m_widget(w) {}
    void detach() { m_widget = nullptr; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT GetTypeInfoCount(UINT* pctinfo) override {
        if (pctinfo)
            *pctinfo = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Names are not resolved. The ids are filled with DISPID_UNKNOWN, so a caller must already
    // know the numeric ids.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID, DISPID* ids) override {
        for (UINT i = 0; i < cNames; ++i)
            ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override;

private:
    HRESULT put(DISPID id, const std::vector<VARIANT*>& indices, const VARIANT& value);
    HRESULT get(DISPID id, VARIANT* result);
    HRESULT method(DISPID id, const std::vector<VARIANT*>& args, VARIANT* result);

    // Starts at 1, the reference that the widget holds and releases in its destructor.
    std::atomic<ULONG> m_refs{1};
    // NULL once the widget is gone. Invoke tests it; put, get and method rely on that test and
    // must not be reached another way.
    PesgoWidget* m_widget;
    // Every put without an index, by id, as the caller sent it (a property get reads it back).
    std::map<DISPID, std::string> m_texts;
    std::map<DISPID, double> m_numbers;
    // The axis that later puts of the label 0x21 and the scale 0x29 apply to, so a host puts 0xC3
    // before them.
    long m_workingAxis = 0;
};

class PesgoWidget : public chart::ChartWidget {
public:
    explicit PesgoWidget(QWidget* parent) : chart::ChartWidget(parent), m_object(new PesgoObject(this)) {
        engine().content().legend = true;
    }
    // Detach comes first: if a client still holds a reference, Release does not delete the object,
    // and its pointer to this widget must already be cleared.
    ~PesgoWidget() override {
        m_object->detach();
        m_object->Release();
    }
    // No reference is added here, so a caller that keeps the pointer beyond the widget's life
    // needs an AddRef of its own.
    IDispatch* controlDispatch() override { return m_object; }

protected:
    // Looks for the nearest drawn point, not the nearest stretch of line, so a press on a curve
    // midway between two distant points fires nothing. The three arguments point at locals, which
    // stay alive until fire returns.
    void leftPressed(QPoint at, Qt::KeyboardModifiers mods) override {
        int subset = -1, point = -1;
        if (engine().nearestPoint(at, size(), 6.0, subset, point)) {
            short kind = pesgo::kPointEvent;
            LONG s = subset, p = point;
            fire(pesgo::kPointEvent, {byRef(VT_I2, &kind), byRef(VT_I4, &s), byRef(VT_I4, &p)});
        }
        (void)mods;
    }
    void leftDragged(QPoint at) override { fireMouse(pesgo::kMouseMoveEvent, at, 1); }
    void leftReleased(QPoint at) override { fireMouse(pesgo::kMouseUpEvent, at, 1); }

private:
    static VARIANT byRef(VARTYPE vt, void* p) {
        VARIANT v;
        VariantInit(&v);
        v.vt = static_cast<VARTYPE>(vt | VT_BYREF);
        v.byref = p;
        return v;
    }
    // VT_I2 is stored in iVal and anything else in lVal, so only VT_I2 and VT_I4 are suitable
    // types.
    static VARIANT value(VARTYPE vt, long n) {
        VARIANT v;
        VariantInit(&v);
        v.vt = vt;
        if (vt == VT_I2)
            v.iVal = static_cast<SHORT>(n);
        else
            v.lVal = n;
        return v;
    }
    void fireMouse(DISPID id, QPoint at, short button) {
        fire(id, {value(VT_I2, button), value(VT_I2, 0), value(VT_I4, at.x()), value(VT_I4, at.y())});
    }
    void fire(DISPID id, std::vector<VARIANT> args) {
        fireControlEvent(hwnd(), id, args);
        // For a VT_BYREF argument VariantClear only empties the VARIANT and leaves the referenced
        // variable alone.
        for (VARIANT& v : args)
            VariantClear(&v);
    }

    PesgoObject* m_object; // one reference held
};

// Converts any type that OLE can turn into a double; a value that cannot be converted, such as the
// text "abc", counts as 0.
double numberOf(const VARIANT& v) {
    VARIANT d;
    VariantInit(&d);
    if (FAILED(VariantChangeType(&d, &v, 0, VT_R8)))
        return 0;
    return d.dblVal;
}

// The conversion produces a new BSTR, which VariantClear frees after the copy to UTF-8; a failed
// conversion gives an empty text.
std::string textOf(const VARIANT& v) {
    VARIANT t;
    VariantInit(&t);
    if (FAILED(VariantChangeType(&t, &v, 0, VT_BSTR)))
        return {};
    std::string s = bstrToUtf8(t.bstrVal);
    VariantClear(&t);
    return s;
}

HRESULT PesgoObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO*, UINT*) {
    if (!m_widget)
        return RPC_E_DISCONNECTED;
    // Arguments in natural order (the caller sends them last first).
    std::vector<VARIANT*> args;
    // A missing params block counts as no arguments. The loop runs from the highest index down,
    // which turns the order {point, series} in rgvarg into {series, point}.
    UINT named = params ? params->cNamedArgs : 0;
    for (UINT i = params ? params->cArgs : 0; i-- > 0;)
        args.push_back(&params->rgvarg[i]);
    if (flags & DISPATCH_PROPERTYPUT) {
        if (args.empty() || named != 1)
            return DISP_E_BADPARAMCOUNT;
        // The put value is the named argument, rgvarg[0].
        VARIANT value = *args.back();
        // The copy is shallow and its contents still belong to the caller, so it is not cleared
        // here. What stays in args are the indices alone.
        args.pop_back();
        return put(id, args, value);
    }
    // Callers may set the method and property-get flags together. The method ids are kept out of
    // this branch so that 0x72 without arguments still runs as a method and is not looked up as a
    // stored property.
    if ((flags & DISPATCH_PROPERTYGET) && args.empty() && id != pesgo::kConvert && id != 0x71 && id != 0x72 &&
        id != 0x73)
        return get(id, result);
    if (flags & DISPATCH_METHOD)
        return method(id, args, result);
    return DISP_E_MEMBERNOTFOUND;
}

// Applies one put to the chart content. Ids without a case fall through to success, because the
// record made for an unindexed put is all they need.
HRESULT PesgoObject::put(DISPID id, const std::vector<VARIANT*>& indices, const VARIANT& value) {
    ChartEngine& e = m_widget->engine();
    // A missing index becomes -1, which the range checks of the indexed ids below refuse.
    long index = indices.empty() ? -1 : static_cast<long>(numberOf(*indices[0]));
    const double number = numberOf(value);
    if (indices.empty()) {
        if (value.vt == VT_BSTR)
            m_texts[id] = textOf(value);
        else
            m_numbers[id] = number;
    }
    ChartContent& c = e.content();
    // Grows the axis list on demand, so axis 2 put first also creates axes 0 and 1 with default
    // settings. The argument must not be negative.
    auto axis = [&](long a) -> chart::ValueAxis& {
        if (c.axes.size() <= static_cast<size_t>(a))
            c.axes.resize(static_cast<size_t>(a) + 1);
        return c.axes[static_cast<size_t>(a)];
    };
    const long n = static_cast<long>(number);
    switch (id) {
    case pesgo::kSubsets:
        // Either dimension may be put first: 3 series with 0 points hold no cells, and a following
        // put of 100 points makes 300.
        c.resize(n, c.points);
        break;
    case pesgo::kPoints:
        c.resize(c.subsets, n);
        break;
    case pesgo::kXData:
    case pesgo::kYData: {
        if (indices.size() < 2)
            return DISP_E_BADPARAMCOUNT;
        long s = index, p = static_cast<long>(numberOf(*indices[1]));
        // The dimensions must be put before the data, since a cell outside them is refused and the
        // arrays do not grow here. With 100 points per series, series 2, point 5 is cell 205.
        if (s < 0 || s >= c.subsets || p < 0 || p >= c.points)
            return DISP_E_BADINDEX;
        (id == pesgo::kXData ? c.x : c.y)[static_cast<size_t>(s) * c.points + p] =
            static_cast<float>(number);
        break;
    }
    case pesgo::kSubsetLabel:
        if (index < 0 || index > 10000)
            return DISP_E_BADINDEX;
        if (c.labels.size() <= static_cast<size_t>(index))
            c.labels.resize(static_cast<size_t>(index) + 1);
        c.labels[static_cast<size_t>(index)] = textOf(value);
        break;
    case pesgo::kSubsetColor:
        if (index < 0 || index > 10000)
            return DISP_E_BADINDEX;
        // Once one colour is stored the engine cycles through the stored list, so the gap is
        // filled with defaults: a first put for series 3 also stores the default colours of series
        // 0 to 2.
        while (c.colors.size() <= static_cast<size_t>(index))
            c.colors.push_back(chart::defaultSubsetColor(static_cast<int>(c.colors.size())));
        c.colors[static_cast<size_t>(index)] = static_cast<COLORREF>(n);
        break;
    case pesgo::kSubsetType:
        if (index < 0 || index > 10000)
            return DISP_E_BADINDEX;
        if (c.pointTypes.size() <= static_cast<size_t>(index))
            c.pointTypes.resize(static_cast<size_t>(index) + 1, chart::PlainLine);
        c.pointTypes[static_cast<size_t>(index)] = n == 1 ? chart::HeavyLineWithMarkers : chart::PlainLine;
        break;
    case pesgo::kAxisSubsets:
        if (index < 0 || index > 100)
            return DISP_E_BADINDEX;
        axis(index).subsetCount = n;
        break;
    case pesgo::kAxisShare:
        if (index < 0 || index > 100)
            return DISP_E_BADINDEX;
        axis(index).share = number;
        break;
    case pesgo::kWorkingAxis:
        m_workingAxis = std::max(0L, n);
        break;
    case pesgo::kTitle:
        c.title = textOf(value);
        break;
    case pesgo::kSubtitle:
        c.subtitle = textOf(value);
        break;
    case pesgo::kXLabel:
        c.xLabel = textOf(value);
        break;
    case pesgo::kYLabel:
        // With no axis list and working axis 0 the text is only recorded. Calling axis() there
        // would create an entry and move the chart from its single implicit axis to the list.
        if (!c.axes.empty() || m_workingAxis > 0)
            axis(m_workingAxis).label = textOf(value);
        break;
    case pesgo::kXScale:
        c.xLog = n == 2;
        break;
    case pesgo::kYScale: {
        // The stacking flag has no case of its own and is read from the recorded numbers. It is
        // tested at this moment, so 0x15D has to be put before 0x29.
        auto stackedAxes = m_numbers.find(pesgo::kStackedAxes);
        bool stacked = stackedAxes != m_numbers.end() && stackedAxes->second == 1;
        if (c.axes.empty() && m_workingAxis == 0)
            c.yLog = n == 1 && !stacked;
        else
            axis(m_workingAxis).log = n == 1 && !stacked;
        break;
    }
    default:
        break;
    }
    return S_OK;
}

// Reads back recorded unindexed puts: texts as BSTR, numbers as a double whatever their original
// type. An id never put that way gives DISP_E_MEMBERNOTFOUND.
HRESULT PesgoObject::get(DISPID id, VARIANT* result) {
    if (!result)
        return S_OK;
    VariantInit(result);
    if (auto t = m_texts.find(id); t != m_texts.end()) {
        result->vt = VT_BSTR;
        result->bstrVal = bstrFromUtf8(t->second);
        return S_OK;
    }
    if (auto n = m_numbers.find(id); n != m_numbers.end()) {
        result->vt = VT_R8;
        result->dblVal = n->second;
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT PesgoObject::method(DISPID id, const std::vector<VARIANT*>& args, VARIANT* result) {
    ChartEngine& e = m_widget->engine();
    // The caller may pass no result variable; the method still succeeds.
    auto answer = [&](BOOL ok) {
        if (result) {
            VariantInit(result);
            result->vt = VT_BOOL;
            result->boolVal = ok ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    };
    switch (id) {
    case 0x71:
    case 0x72:
    case 0x73:
        e.relayout();
        m_widget->update();
        return answer(TRUE);
    case pesgo::kConvert: {
        // The pointers are dereferenced below, so the exact by-reference types are required first;
        // a plain I4 where a pointer belongs is refused without being converted.
        if (args.size() < 5 || args[0]->vt != (VT_BYREF | VT_I4) || args[1]->vt != (VT_BYREF | VT_I4) ||
            args[2]->vt != (VT_BYREF | VT_I4) || args[3]->vt != (VT_BYREF | VT_R8) ||
            args[4]->vt != (VT_BYREF | VT_R8))
            return DISP_E_TYPEMISMATCH;
        // The flag is optional, and leaving it out means pixel to graph values. Both directions
        // use the widget's present size, so the answers hold until it is resized.
        bool toPixel = args.size() > 5 && numberOf(*args[5]) != 0;
        int axis = static_cast<int>(*args[0]->plVal);
        QSize size = m_widget->size();
        if (toPixel) {
            QPointF at = e.valueToPixelUnbounded(axis, *args[3]->pdblVal, *args[4]->pdblVal, size);
            *args[1]->plVal = static_cast<LONG>(std::lround(at.x()));
            *args[2]->plVal = static_cast<LONG>(std::lround(at.y()));
        } else {
            e.pixelToValueUnbounded(axis, QPointF(*args[1]->plVal, *args[2]->plVal), size, *args[3]->pdblVal,
                                    *args[4]->pdblVal);
        }
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// Resolves a handle to this kind of widget. A NULL handle, a destroyed window and a window of
// another class all give NULL, which the public functions below turn into NULL, an empty point or
// 0.
PesgoWidget* pesgoOf(HWND h) {
    WindowHost* host = h ? WindowHost::fromHandle(h) : nullptr;
    return host && !host->windowDestroyed ? dynamic_cast<PesgoWidget*>(host) : nullptr;
}

} // namespace

bool registerPesgoClass() {
    // The static local makes repeated calls register the class once; the comma expression supplies
    // true after the registration call.
    static const bool registered =
        (registerWindowClass(kPesgoClassId,
                             [](DWORD, QWidget* parent) -> WindowHost* { return new PesgoWidget(parent); }),
         true);
    return registered;
}

namespace {
// Runs the registration during static initialisation, before any dialog template can ask for the
// class.
const bool g_registered = registerPesgoClass();
}

chart::ChartEngine* pesgoEngine(HWND hWnd) {
    PesgoWidget* w = pesgoOf(hWnd);
    return w ? &w->engine() : nullptr;
}

// An unknown window gives (0, 0), the same answer as the engine gives for a subset or point out of
// range.
QPoint pesgoPointPixel(HWND hWnd, int subset, int point) {
    PesgoWidget* w = pesgoOf(hWnd);
    return w ? w->engine().pointPixel(subset, point, w->size()).toPoint() : QPoint();
}

int pesgoPaintCount(HWND hWnd) {
    PesgoWidget* w = pesgoOf(hWnd);
    return w ? w->paintCount() : 0;
}

} // namespace vq

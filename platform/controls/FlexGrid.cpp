/*
 * Provides a grid control as a registered window class whose properties are driven through
 * automation. Property calls arrive at an automation object, which checks their ranges and passes
 * them to the grid engine inside the widget, then has the widget update itself. In the other
 * direction, the widget reports clicks and selection changes to its parent window as WM_COMMAND
 * messages. The widget and its automation object point at each other, and the widget cuts that
 * link when it is destroyed.
 */
#include "platform/controls/FlexGrid.h"

#include "platform/controls/grid/GridWidget.h"
#include "platform/ole/DispatchMap.h"
#include "platform/ui/Wnd.h"

namespace vq {

namespace {

using grid::CellPos;
using grid::GridEngine;

class FlexGridWidget;

// The control's automation object; it outlives its window only as long as a caller holds it.
class FlexGridObject : public CCmdTarget {
public:
    // Automation has to be enabled here, or GetIDispatch would have no interface to hand out.
    explicit FlexGridObject(FlexGridWidget* w) : m_widget(w) { EnableAutomation(); }
    // From here on engine() returns null: numeric properties read 0, texts read empty and setters
    // do nothing.
    void detach() { m_widget = nullptr; }

    long GetRows();
    void SetRows(long n);
    long GetCols();
    void SetCols(long n);
    long GetFixedRows();
    void SetFixedRows(long n);
    long GetFixedCols();
    void SetFixedCols(long n);
    long GetTopRow();
    void SetTopRow(long n);
    long GetLeftCol();
    void SetLeftCol(long n);
    long GetRow();
    void SetRow(long n);
    long GetCol();
    void SetCol(long n);
    long GetRowSel();
    void SetRowSel(long n);
    long GetColSel();
    void SetColSel(long n);
    long GetColWidth(long index);
    void SetColWidth(long index, long twips);
    BSTR GetTextMatrix(long row, long col);
    void SetTextMatrix(long row, long col, LPCSTR text);

    DECLARE_DISPATCH_MAP()

private:
    GridEngine* engine();
    void changed();
    FlexGridWidget* m_widget;
};

class FlexGridWidget : public grid::GridWidget {
public:
    // The object only stores the widget pointer while being built, so passing this from the
    // initializer list is harmless.
    explicit FlexGridWidget(QWidget* parent)
        : grid::GridWidget(parent,
                           GridEngine(double(flexgrid::kTwipsPerInch) / flexgrid::kPixelsPerInch, 960, 240)),
          m_object(new FlexGridObject(this)) {
        GridEngine& g = engine();
        // Two rows and columns with one of each fixed leave a single data cell, (1, 1), where the
        // view, cursor and selection start. The engine is set directly, without the layout updates
        // that the property setters trigger.
        g.setSize(2, 2);
        g.setFixedRows(1);
        g.setFixedCols(1);
        g.setTopRow(1);
        g.setLeftCol(1);
        g.setCursor({1, 1});
        g.setSelectionEnd({1, 1});
    }
    ~FlexGridWidget() override {
        // Detaching must come before the release: a caller may still hold a reference, and the
        // surviving object would otherwise keep a pointer to a destroyed widget.
        m_object->detach();
        m_object->InternalRelease();
    }
    // FALSE means no reference is added for the caller; one who keeps the interface must add its
    // own.
    IDispatch* controlDispatch() override { return m_object->GetIDispatch(FALSE); }

protected:
    void selectionChanged() override { notify(kFlexGridSelChange); }
    void clicked() override { notify(kFlexGridClick); }

private:
    // The low word carries the control id, the high word the notification code, and lParam the
    // grid's handle. SendMessage returns only after the parent has handled it, so handlers run
    // inside the grid's own event processing. Without a parent host nothing is sent.
    void notify(WORD code) {
        if (WindowHost* parent = parentHost())
            ::SendMessage(parent->hwnd(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ctrlId), code),
                          reinterpret_cast<LPARAM>(hwnd()));
    }
    FlexGridObject* m_object; // one reference held
};

// Every property goes through this check, which is what lets the object outlive its widget.
GridEngine* FlexGridObject::engine() {
    return m_widget ? &m_widget->engine() : nullptr;
}

void FlexGridObject::changed() {
    if (m_widget)
        m_widget->layoutChanged();
}

long FlexGridObject::GetRows() {
    return engine() ? engine()->rows() : 0;
}
long FlexGridObject::GetCols() {
    return engine() ? engine()->cols() : 0;
}
long FlexGridObject::GetFixedRows() {
    return engine() ? engine()->fixedRows() : 0;
}
long FlexGridObject::GetFixedCols() {
    return engine() ? engine()->fixedCols() : 0;
}
long FlexGridObject::GetTopRow() {
    return engine() ? engine()->topRow() : 0;
}
long FlexGridObject::GetLeftCol() {
    return engine() ? engine()->leftCol() : 0;
}
long FlexGridObject::GetRow() {
    return engine() ? engine()->cursor().row : 0;
}
long FlexGridObject::GetCol() {
    return engine() ? engine()->cursor().col : 0;
}
long FlexGridObject::GetRowSel() {
    return engine() ? engine()->selectionEnd().row : 0;
}
long FlexGridObject::GetColSel() {
    return engine() ? engine()->selectionEnd().col : 0;
}

void FlexGridObject::SetRows(long n) {
    // Zero is accepted and gives a grid without rows; negative counts are ignored. The column
    // count is passed back unchanged because the engine takes both sizes together.
    if (GridEngine* g = engine(); g && n >= 0) {
        g->setSize(static_cast<int>(n), g->cols());
        changed();
    }
}

void FlexGridObject::SetCols(long n) {
    if (GridEngine* g = engine(); g && n >= 0) {
        g->setSize(g->rows(), static_cast<int>(n));
        changed();
    }
}

void FlexGridObject::SetFixedRows(long n) {
    // The upper bound is inclusive, so all rows may be fixed: with 2 rows, 0 to 2 are accepted.
    if (GridEngine* g = engine(); g && n >= 0 && n <= g->rows()) {
        g->setFixedRows(static_cast<int>(n));
        changed();
    }
}

void FlexGridObject::SetFixedCols(long n) {
    if (GridEngine* g = engine(); g && n >= 0 && n <= g->cols()) {
        g->setFixedCols(static_cast<int>(n));
        changed();
    }
}

void FlexGridObject::SetTopRow(long n) {
    // The first scrolled row can't be a fixed one: with 10 rows and 1 fixed, 1 to 9 are accepted
    // and anything else is ignored. Set Rows and FixedRows first, since the range depends on them.
    if (GridEngine* g = engine(); g && n >= g->fixedRows() && n < g->rows()) {
        g->setTopRow(static_cast<int>(n));
        changed();
    }
}

void FlexGridObject::SetLeftCol(long n) {
    if (GridEngine* g = engine(); g && n >= g->fixedCols() && n < g->cols()) {
        g->setLeftCol(static_cast<int>(n));
        changed();
    }
}

// Moving the cursor also collapses the selection onto it, so RowSel and ColSel must be set after
// Row and Col. Row 2, Col 1, RowSel 5, ColSel 3 spans rows 2 to 5 and columns 1 to 3; setting Row
// again would drop that span.
void FlexGridObject::SetRow(long n) {
    if (GridEngine* g = engine(); g && n >= 0 && n < g->rows()) {
        CellPos p{static_cast<int>(n), g->cursor().col};
        g->setCursor(p);
        g->setSelectionEnd(p);
        changed();
    }
}

// Keeps the cursor's row, and collapses the selection just as SetRow does.
void FlexGridObject::SetCol(long n) {
    if (GridEngine* g = engine(); g && n >= 0 && n < g->cols()) {
        CellPos p{g->cursor().row, static_cast<int>(n)};
        g->setCursor(p);
        g->setSelectionEnd(p);
        changed();
    }
}

// Moves only the row of the selection's far end; the cursor stays as the anchor, and the end may
// lie above it.
void FlexGridObject::SetRowSel(long n) {
    if (GridEngine* g = engine(); g && n >= 0 && n < g->rows()) {
        g->setSelectionEnd({static_cast<int>(n), g->selectionEnd().col});
        changed();
    }
}

void FlexGridObject::SetColSel(long n) {
    if (GridEngine* g = engine(); g && n >= 0 && n < g->cols()) {
        g->setSelectionEnd({g->selectionEnd().row, static_cast<int>(n)});
        changed();
    }
}

long FlexGridObject::GetColWidth(long index) {
    GridEngine* g = engine();
    // An index out of range reads as 0, the same as a column set to zero width.
    return g && index >= 0 && index < g->cols() ? g->colWidth(static_cast<int>(index)) : 0;
}

void FlexGridObject::SetColWidth(long index, long twips) {
    if (GridEngine* g = engine(); g && index >= 0 && index < g->cols() && twips >= 0) {
        g->setColWidth(static_cast<int>(index), static_cast<int>(twips));
        changed();
    }
}

BSTR FlexGridObject::GetTextMatrix(long row, long col) {
    GridEngine* g = engine();
    if (!g)
        return bstrFromUtf8("");
    // Cell texts are held as UTF-8 and converted to a BSTR for each read.
    return bstrFromUtf8(g->cells().get(static_cast<int>(row), static_cast<int>(col)));
}

void FlexGridObject::SetTextMatrix(long row, long col, LPCSTR text) {
    GridEngine* g = engine();
    // Writing outside the grid is ignored and doesn't enlarge it, so Rows and Cols must be set
    // before the cells are filled.
    if (!g || row < 0 || col < 0 || row >= g->rows() || col >= g->cols())
        return;
    g->cells().set(static_cast<int>(row), static_cast<int>(col), text ? text : "");
    // Only one cell's content changed, so the widget is told of that cell instead of a layout
    // change. m_widget can't be null here, because engine() returned a grid.
    m_widget->cellChanged(static_cast<int>(row), static_cast<int>(col));
}

// Registers the class during static initialization; later explicit calls to registerFlexGridClass
// find it done.
const bool g_registered = registerFlexGridClass();

} // namespace

// Ties each dispatch id to its getter and setter. ColWidth and TextMatrix are parameterized: their
// indexes come as VT_I4 arguments ahead of the value.
BEGIN_DISPATCH_MAP(FlexGridObject, CCmdTarget)
DISP_PROPERTY_EX_ID(FlexGridObject, "Rows", flexgrid::kRows, GetRows, SetRows, VT_I4)
DISP_PROPERTY_EX_ID(FlexGridObject, "Cols", flexgrid::kCols, GetCols, SetCols, VT_I4)
DISP_PROPERTY_EX_ID(FlexGridObject, "FixedRows", flexgrid::kFixedRows, GetFixedRows, SetFixedRows, VT_I4)
DISP_PROPERTY_EX_ID(FlexGridObject, "FixedCols", flexgrid::kFixedCols, GetFixedCols, SetFixedCols, VT_I4)
DISP_PROPERTY_EX_ID(FlexGridObject, "TopRow", flexgrid::kTopRow, GetTopRow, SetTopRow, VT_I4)
DISP_PROPERTY_EX_ID(FlexGridObject, "LeftCol", flexgrid::kLeftCol, GetLeftCol, SetLeftCol, VT_I4)
DISP_PROPERTY_EX_ID(FlexGridObject, "Row", flexgrid::kRow, GetRow, SetRow, VT_I4)
DISP_PROPERTY_EX_ID(FlexGridObject, "Col", flexgrid::kCol, GetCol, SetCol, VT_I4)
DISP_PROPERTY_EX_ID(FlexGridObject, "RowSel", flexgrid::kRowSel, GetRowSel, SetRowSel, VT_I4)
DISP_PROPERTY_EX_ID(FlexGridObject, "ColSel", flexgrid::kColSel, GetColSel, SetColSel, VT_I4)
DISP_PROPERTY_PARAM_ID(FlexGridObject, "ColWidth", flexgrid::kColWidth, GetColWidth, SetColWidth, VT_I4,
                       VTS_I4)
DISP_PROPERTY_PARAM_ID(FlexGridObject, "TextMatrix", flexgrid::kTextMatrix, GetTextMatrix, SetTextMatrix,
                       VT_BSTR, VTS_I4 VTS_I4)
END_DISPATCH_MAP()

bool registerFlexGridClass() {
    // The comma expression discards the registration's result and yields true; the static local
    // makes it run once however often the function is called.
    static const bool done = (registerWindowClass(kFlexGridClassId,
                                                  [](DWORD, QWidget* parent) -> WindowHost* {
                                                      return new FlexGridWidget(parent);
                                                  }),
                              true);
    return done;
}

grid::GridEngine* flexGridEngine(HWND hWnd) {
    WindowHost* h = WindowHost::fromHandle(hWnd);
    // Yields null for an unknown handle, a window already destroyed or another kind of control.
    // The engine belongs to the widget, so the pointer must not be kept beyond the widget's life.
    auto* w = h && !h->windowDestroyed ? dynamic_cast<FlexGridWidget*>(h) : nullptr;
    return w ? &w->engine() : nullptr;
}

} // namespace vq

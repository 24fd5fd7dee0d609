/*
 * Backs an editable grid window with a Qt widget around the grid engine, while the facade object
 * keeps the cell styles. Texts live in the engine; m_cellStyles holds one index per cell into
 * m_styles, so the engine's row and column counts, m_cols and the length of m_cellStyles must
 * change together. An edit runs from a double click or a scripted action through openEditor and
 * commitEditor to CommitCellEdit. Initialize has to run after the window is attached and before
 * sizes, styles or texts are set. Changes end in refresh, which does nothing while updates are
 * locked.
 */
#include "platform/controls/GXGridWnd.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <map>

#include "platform/controls/grid/GridWidget.h"
#include "platform/ui/ScriptedDriver.h"
#include "platform/ui/WindowHost.h"

namespace {

constexpr const char* kClassName = "GXWND";

// A COLORREF keeps red in its lowest byte: 0x0000FF gives QColor(255, 0, 0).
QColor qColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The window of the grid: the engine's widget with the façade's styles and an in-place editor.
class GXGridWidget : public vq::grid::GridWidget {
public:
    explicit GXGridWidget(QWidget* parent)
        : vq::grid::GridWidget(parent, vq::grid::GridEngine(1.0, 64, 18)) {}

    // Null while no CWnd is attached to the widget, or when the attached one is not a CGXGridWnd,
    // so callers test the result.
    CGXGridWnd* grid() const { return dynamic_cast<CGXGridWnd*>(wnd); }

    bool performScriptedAction(const vq::ScriptedAction& a) override {
        if (a.kind != vq::ScriptedAction::GridEdit)
            return vq::grid::GridWidget::performScriptedAction(a);
        CGXGridWnd* g = grid();
        if (!g || a.row < 0 || a.column < 0)
            return false;
        // As a person does it: open the editor on the cell, type, press Enter.
        if (!openEditor(a.row, a.column))
            return false;
        m_editor->setText(QString::fromStdString(a.text));
        commitEditor();
        // True says the edit was carried out, not that the text stayed: OnValidateCell may have
        // put the old one back.
        return true;
    }

protected:
    bool cellLook(int row, int col, CellLook& look) const override {
        CGXGridWnd* g = grid();
        if (!g)
            return false;
        // An absent cell answers the default style here, so painting needs no range check of its
        // own.
        CGXStyle s = g->GetStyleRowCol(static_cast<ROWCOL>(row), static_cast<ROWCOL>(col));
        look.back = qColor(s.GetInterior());
        look.text = qColor(s.GetTextColor());
        // The alignments are compared as whole values, not as bits: DT_CENTER | DT_VCENTER is 5,
        // matches neither DT_CENTER nor DT_RIGHT, and so falls back to left.
        Qt::Alignment h = s.GetHorizontalAlignment() == DT_CENTER  ? Qt::AlignHCenter
                          : s.GetHorizontalAlignment() == DT_RIGHT ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
        Qt::Alignment v = s.GetVerticalAlignment() == DT_VCENTER  ? Qt::AlignVCenter
                          : s.GetVerticalAlignment() == DT_BOTTOM ? Qt::AlignBottom
                                                                  : Qt::AlignTop;
        look.align = h | v;
        QFont f(QString::fromStdString(s.GetFont().GetFaceName()));
        f.setPointSizeF(s.GetFont().GetSize());
        look.font = f;
        return true;
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override {
        vq::grid::CellPos p;
        if (engine().cellAt(e->position().toPoint().x(), e->position().toPoint().y(), p))
            openEditor(p.row, p.col);
    }

private:
    // Shows the one editor over a cell, filled with its present text. Opening it on another cell
    // before Enter moves it there and replaces what was typed. False for a disabled cell or one
    // the engine gives no rectangle for.
    bool openEditor(int row, int col) {
        CGXGridWnd* g = grid();
        int x, y, w, h;
        if (!g || !g->GetStyleRowCol(row, col).GetEnabled() || !engine().cellRect({row, col}, x, y, w, h))
            return false;
        // Created once and reused, so returnPressed is connected a single time and Enter commits
        // once. The widget is its Qt parent and deletes it.
        if (!m_editor) {
            m_editor = new QLineEdit(this);
            m_editor->setFrame(false);
            QObject::connect(m_editor, &QLineEdit::returnPressed, m_editor, [this] { commitEditor(); });
        }
        m_editRow = row;
        m_editCol = col;
        std::string_view text = engine().cells().get(row, col);
        m_editor->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
        m_editor->setGeometry(x, y, w, h);
        m_editor->show();
        m_editor->setFocus();
        return true;
    }

    void commitEditor() {
        if (!m_editor || m_editRow < 0)
            return;
        // The position is copied and cleared before anything else happens. CommitCellEdit calls
        // the virtual OnValidateCell, and should that lead back here, the test above finds -1 and
        // the cell is not committed twice.
        int row = m_editRow, col = m_editCol;
        m_editRow = m_editCol = -1;
        std::string text = m_editor->text().toStdString();
        m_editor->hide();
        if (CGXGridWnd* g = grid())
            g->CommitCellEdit(row, col, text.c_str());
    }

    QLineEdit* m_editor = nullptr;
    // The cell under edit; -1 means that no edit is open.
    int m_editRow = -1;
    int m_editCol = -1;
};

// Null before a window is attached and for a window of another class; engine() and refresh() rely
// on that to do nothing then.
GXGridWidget* widgetOf(const CGXGridWnd* g) {
    vq::WindowHost* h = g->host();
    return h ? dynamic_cast<GXGridWidget*>(h) : nullptr;
}

const bool g_registered = CGXGridWnd::RegisterClass();

} // namespace

bool CGXGridWnd::RegisterClass() {
    // A local static, so the class is registered once however often this is called. The comma
    // expression drops the call's result and yields true.
    static const bool registered =
        (vq::registerWindowClass(
             kClassName, [](DWORD, QWidget* parent) -> vq::WindowHost* { return new GXGridWidget(parent); }),
         true);
    return registered;
}

// The font is replaced as a whole, face, size and character set together. The set marks add up:
// interior (1) laid over by text colour (2) gives m_has 3.
CGXStyle CGXStyle::merged(const CGXStyle& o) const {
    CGXStyle s = *this;
    if (o.m_has & kInterior)
        s.m_interior = o.m_interior;
    if (o.m_has & kText)
        s.m_text = o.m_text;
    if (o.m_has & kFont)
        s.m_font = o.m_font;
    if (o.m_has & kEnabled)
        s.m_enabled = o.m_enabled;
    if (o.m_has & kHAlign)
        s.m_hAlign = o.m_hAlign;
    if (o.m_has & kVAlign)
        s.m_vAlign = o.m_vAlign;
    s.m_has |= o.m_has;
    return s;
}

CGXGridWnd::CGXGridWnd() : m_styles(1) {}

CGXGridWnd::~CGXGridWnd() = default;

void CGXGridWnd::PreSubclassWindow() {
    (void)g_registered;
    CWnd::PreSubclassWindow();
}

vq::grid::GridEngine* CGXGridWnd::engine() const {
    GXGridWidget* w = widgetOf(this);
    return w ? &w->engine() : nullptr;
}

// Makes 2 x 2 cells, so GetRowCount and GetColCount answer 1. Both style vectors restart together
// because the indexes in one point into the other.
void CGXGridWnd::Initialize() {
    if (vq::grid::GridEngine* g = engine()) {
        g->setSize(2, 2);
        g->setFixedRows(0);
        g->setFixedCols(0);
        m_cols = 2;
        m_styles.assign(1, CGXStyle());
        m_cellStyles.assign(4, 0);
        refresh();
    }
}

// Row-major: with 3 columns, cell (2, 1) is at 2 * 3 + 1 = 7. There is no range check; callers
// make sure of the cell first.
size_t CGXGridWnd::styleIndex(ROWCOL r, ROWCOL c) const {
    return static_cast<size_t>(r) * static_cast<size_t>(m_cols) + c;
}

// nRows is the last row index, so 10 makes 11 rows. The limit is tested on the unsigned value
// before the cast to int, so a negative argument, having become huge, is refused too.
BOOL CGXGridWnd::SetRowCount(ROWCOL nRows) {
    vq::grid::GridEngine* g = engine();
    if (!g || nRows > 1000000)
        return FALSE;
    g->setSize(static_cast<int>(nRows) + 1, m_cols);
    // The row length stays the same, so resizing at the end keeps the remaining cells' styles in
    // place; new rows get style 0.
    m_cellStyles.resize(static_cast<size_t>(nRows + 1) * m_cols, 0);
    refresh();
    return TRUE;
}

BOOL CGXGridWnd::SetColCount(ROWCOL nCols) {
    vq::grid::GridEngine* g = engine();
    if (!g || nCols > 10000)
        return FALSE;
    int cols = static_cast<int>(nCols) + 1;
    // A new column count moves every row after the first: going from 3 to 4 columns, cell (1, 0)
    // moves from index 3 to 4. The styles are therefore copied cell by cell, and m_cols may change
    // only afterwards, since styleIndex still reads the old layout with it.
    std::vector<uint16_t> styles(static_cast<size_t>(g->rows()) * cols, 0);
    for (int r = 0; r < g->rows(); ++r)
        for (int c = 0; c < std::min(cols, m_cols); ++c)
            styles[static_cast<size_t>(r) * cols + c] = m_cellStyles[styleIndex(r, c)];
    m_cellStyles.swap(styles);
    m_cols = cols;
    g->setSize(g->rows(), cols);
    refresh();
    return TRUE;
}

ROWCOL CGXGridWnd::GetRowCount() const {
    vq::grid::GridEngine* g = engine();
    return g && g->rows() > 0 ? static_cast<ROWCOL>(g->rows() - 1) : 0;
}

ROWCOL CGXGridWnd::GetColCount() const {
    return m_cols > 0 ? static_cast<ROWCOL>(m_cols - 1) : 0;
}

BOOL CGXGridWnd::SetColWidth(ROWCOL nFrom, ROWCOL nTo, int nWidth) {
    vq::grid::GridEngine* g = engine();
    if (!g || nFrom > nTo || nTo >= static_cast<ROWCOL>(g->cols()))
        return FALSE;
    for (ROWCOL c = nFrom; c <= nTo; ++c)
        g->setColWidth(static_cast<int>(c), nWidth);
    refresh();
    return TRUE;
}

BOOL CGXGridWnd::SetRowHeight(ROWCOL nFrom, ROWCOL nTo, int nHeight) {
    vq::grid::GridEngine* g = engine();
    if (!g || nFrom > nTo || nTo >= static_cast<ROWCOL>(g->rows()))
        return FALSE;
    for (ROWCOL r = nFrom; r <= nTo; ++r)
        g->setRowHeight(static_cast<int>(r), nHeight);
    refresh();
    return TRUE;
}

int CGXGridWnd::GetColWidth(ROWCOL nCol) const {
    vq::grid::GridEngine* g = engine();
    return g ? g->colWidth(static_cast<int>(nCol)) : 0;
}

int CGXGridWnd::GetRowHeight(ROWCOL nRow) const {
    vq::grid::GridEngine* g = engine();
    return g ? g->rowHeight(static_cast<int>(nRow)) : 0;
}

// Compared as ROWCOL: an index past the int range is outside the grid, not a wrapped-around one.
bool CGXGridWnd::cellInGrid(ROWCOL nRow, ROWCOL nCol) const {
    vq::grid::GridEngine* g = engine();
    return g && nRow < static_cast<ROWCOL>(g->rows()) && nCol < static_cast<ROWCOL>(m_cols);
}

bool CGXGridWnd::rangeInGrid(const CGXRange& range) const {
    // With top and left not past bottom and right, the last corner being inside puts the whole
    // range inside.
    return range.top <= range.bottom && range.left <= range.right && cellInGrid(range.bottom, range.right);
}

// Merges the style into each cell's own rather than replacing it. For cells with styles 0, 0 and
// 2, the first and third are merged and searched for, while the second takes its index from the
// map.
BOOL CGXGridWnd::SetStyleRange(const CGXRange& range, const CGXStyle& style) {
    if (!rangeInGrid(range))
        return FALSE;
    // Cells that looked alike still do: each style they had is merged and looked up once.
    std::map<uint16_t, uint16_t> mergedStyle;
    for (ROWCOL r = range.top; r <= range.bottom; ++r)
        for (ROWCOL c = range.left; c <= range.right; ++c) {
            uint16_t& at = m_cellStyles[styleIndex(r, c)];
            auto known = mergedStyle.find(at);
            if (known != mergedStyle.end()) {
                at = known->second;
                continue;
            }
            CGXStyle s = m_styles[at].merged(style);
            // Equality covers m_has as well, so a style with white set explicitly is distinct from
            // the default one. Styles that no cell uses any more stay in the list until
            // Initialize.
            auto it = std::find(m_styles.begin(), m_styles.end(), s);
            if (it == m_styles.end()) {
                // Keeps every index within the uint16_t of m_cellStyles.
                if (m_styles.size() >= 0xFFFF)
                    return FALSE;
                m_styles.push_back(s);
                it = m_styles.end() - 1;
            }
            uint16_t index = static_cast<uint16_t>(it - m_styles.begin());
            // at refers to the cell itself, so the old index must be recorded before it is
            // overwritten.
            mergedStyle.emplace(at, index);
            at = index;
        }
    refresh();
    return TRUE;
}

// Writes directly: neither the enabled attribute nor OnValidateCell is consulted, unlike
// CommitCellEdit. A null value stores the empty text.
BOOL CGXGridWnd::SetValueRange(const CGXRange& range, LPCSTR lpszValue) {
    if (!rangeInGrid(range))
        return FALSE;
    // Not tested for null, because rangeInGrid already failed if there was no engine.
    vq::grid::GridEngine* g = engine();
    for (ROWCOL r = range.top; r <= range.bottom; ++r)
        for (ROWCOL c = range.left; c <= range.right; ++c)
            g->cells().set(static_cast<int>(r), static_cast<int>(c), lpszValue ? lpszValue : "");
    refresh();
    return TRUE;
}

CString CGXGridWnd::GetValueRowCol(ROWCOL nRow, ROWCOL nCol) const {
    if (!cellInGrid(nRow, nCol))
        return CString();
    std::string_view t = engine()->cells().get(static_cast<int>(nRow), static_cast<int>(nCol));
    // A string_view need not end in a null character, so it goes through a std::string.
    return CString(std::string(t).c_str());
}

CGXStyle CGXGridWnd::GetStyleRowCol(ROWCOL nRow, ROWCOL nCol) const {
    if (!cellInGrid(nRow, nCol))
        return CGXStyle();
    return m_styles[m_cellStyles[styleIndex(nRow, nCol)]];
}

// Returns the previous state so that a caller can restore it. Locks are not counted: a single
// FALSE unlocks and refreshes, however many TRUE calls came before.
BOOL CGXGridWnd::LockUpdate(BOOL bLock) {
    BOOL was = m_locked;
    m_locked = bLock;
    if (!bLock)
        refresh();
    return was;
}

// Lifts the lock for one refresh, then restores it.
void CGXGridWnd::Redraw() {
    BOOL locked = m_locked;
    m_locked = FALSE;
    refresh();
    m_locked = locked;
}

void CGXGridWnd::refresh() {
    if (m_locked)
        return;
    if (GXGridWidget* w = widgetOf(this))
        w->layoutChanged();
}

BOOL CGXGridWnd::OnValidateCell(ROWCOL, ROWCOL) {
    return TRUE;
}

BOOL CGXGridWnd::CommitCellEdit(ROWCOL nRow, ROWCOL nCol, LPCSTR lpszText) {
    if (!cellInGrid(nRow, nCol) || !GetStyleRowCol(nRow, nCol).GetEnabled())
        return FALSE;
    vq::grid::GridEngine* g = engine();
    // A copy, not the view the store hands out, since the next line overwrites that cell.
    std::string before(g->cells().get(static_cast<int>(nRow), static_cast<int>(nCol)));
    g->cells().set(static_cast<int>(nRow), static_cast<int>(nCol), lpszText ? lpszText : "");
    refresh();
    // The new text is already stored, so an override can read it with GetValueRowCol. A refusal
    // still ends in TRUE, which only tells that the cell could be edited.
    if (!OnValidateCell(nRow, nCol)) {
        g->cells().set(static_cast<int>(nRow), static_cast<int>(nCol), before);
        refresh();
    }
    return TRUE;
}

#include "platform/ui/ListCtrl.h"

#include <QHeaderView>

#include "platform/ui/Widgets.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNCREATE(CListView, CView)

namespace {

vq::ListViewWidget* view(const CWnd* w) { return w ? dynamic_cast<vq::ListViewWidget*>(w->widget()) : nullptr; }

// A null result covers a missing widget too, so callers that have a row may use the widget without
// testing it.
QTreeWidgetItem* row(const CWnd* w, int i)
{
    auto* v = view(w);
    return v && i >= 0 && i < v->topLevelItemCount() ? v->topLevelItem(i) : nullptr;
}

// The program's change is made with the widget's own signals held back, then
// the rows whose state changed are announced once.
template <class F>
void change(vq::ListViewWidget* v, F&& f)
{
    {
        // The selection model is an object of its own with its own signals, so blocking the view
        // alone would let selection signals through.
        QSignalBlocker block(v);
        QSignalBlocker blockSelection(v->selectionModel());
        f();
    }
    // While its selection model was silent the view was not told what to redraw, so the whole
    // viewport is repainted. The blockers have ended by now, and handlers called from
    // notifyChanges run with signals working.
    v->viewport()->update();
    v->notifyChanges();
}

Qt::Alignment alignmentOf(int fmt)
{
    // The low two bits hold the justification; other format bits are ignored here.
    switch (fmt & 3) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

int CHeaderCtrl::GetItemCount() const
{
    // Until GetHeaderCtrl has linked the header to its list, the count is -1.
    auto* v = view(m_pList);
    return v ? v->columnCount() : -1;
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

DWORD CListCtrl::GetExtendedStyle() const
{
    auto* v = view(this);
    return v ? v->extendedStyle : 0;
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    auto* v = view(this);
    if (!v)
        return 0;
    DWORD old = v->extendedStyle;
    change(v, [&] {
        v->extendedStyle = dwNewStyle;
        // This is asked after the new style is stored, so the rows are brought into line with the
        // new setting.
        bool boxes = v->checkBoxes();
        for (int i = 0; i < v->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = v->topLevelItem(i);
            // Rows that already have a box are skipped, so setting the style again keeps their
            // marks.
            if (boxes && !(item->flags() & Qt::ItemIsUserCheckable)) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(0, Qt::Unchecked);
            } else if (!boxes && (item->flags() & Qt::ItemIsUserCheckable)) {
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
                // Clearing the flag is not enough: Qt paints a box as long as the item holds check
                // state data, so that data is emptied.
                item->setData(0, Qt::CheckStateRole, QVariant());
            }
        }
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
    });
    return old;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl()
{
    // The header is a member of this control, so the pointer is valid as long as the control is
    // and must not be deleted.
    m_header.m_pList = this;
    return view(this) ? &m_header : nullptr;
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int)
{
    auto* v = view(this);
    if (!v)
        return -1;
    int n = v->columnCount();
    // Out-of-range positions are pulled in: with three columns, 10 becomes 3 and -1 becomes 0. The
    // result is the position really used.
    nCol = std::clamp(nCol, 0, n);
    QStringList labels;
    for (int i = 0; i < n; ++i)
        labels << v->headerItem()->text(i);
    // Qt adds the new column at the right end, so labels and widths are collected first and put
    // back with the new one in its place.
    std::vector<int> widths;
    for (int i = 0; i < n; ++i)
        widths.push_back(v->columnWidth(i));
    labels.insert(nCol, QString::fromUtf8(lpszColumnHeading ? lpszColumnHeading : ""));
    // A negative width, the default argument, gives 80 pixels.
    widths.insert(widths.begin() + nCol, nWidth >= 0 ? nWidth : 80);
    {
        QSignalBlocker block(v);
        v->setColumnCount(n + 1);
        v->setHeaderLabels(labels);
        // The sub-items of existing rows move one column to the right.
        for (int r = 0; r < v->topLevelItemCount(); ++r) {
            QTreeWidgetItem* item = v->topLevelItem(r);
            // Going from right to left reads each text before it is overwritten. With three old
            // columns and nCol 1, column 3 takes the text of 2, then 2 takes that of 1, and 1 is
            // emptied.
            for (int c = n; c > nCol; --c)
                item->setText(c, item->text(c - 1));
            item->setText(nCol, QString());
        }
    }
    for (int i = 0; i <= n; ++i)
        v->setColumnWidth(i, widths[static_cast<size_t>(i)]);
    v->headerItem()->setTextAlignment(nCol, alignmentOf(nFormat));
    // The format is stored as well because InsertItem reads it to align the cells of new rows.
    v->headerItem()->setData(nCol, Qt::UserRole, nFormat);
    return nCol;
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    auto* v = view(this);
    if (!v || nCol < 0 || nCol >= v->columnCount())
        return FALSE;
    QSignalBlocker block(v);
    int n = v->columnCount();
    for (int r = 0; r < v->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = v->topLevelItem(r);
        // Texts move left, so this runs from left to right. With four columns and nCol 1, column 1
        // takes the text of 2 and 2 that of 3; the last column then goes with setColumnCount.
        for (int c = nCol; c < n - 1; ++c)
            item->setText(c, item->text(c + 1));
    }
    QStringList labels;
    for (int i = 0; i < n; ++i)
        if (i != nCol)
            labels << v->headerItem()->text(i);
    v->setColumnCount(n - 1);
    v->setHeaderLabels(labels);
    return TRUE;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    auto* v = view(this);
    if (!v || nCol < 0 || nCol >= v->columnCount())
        return FALSE;
    v->setColumnWidth(nCol, cx);
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    auto* v = view(this);
    return v && nCol >= 0 && nCol < v->columnCount() ? v->columnWidth(nCol) : 0;
}

int CListCtrl::GetItemCount() const
{
    auto* v = view(this);
    return v ? v->topLevelItemCount() : 0;
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int, LPARAM lParam)
{
    auto* v = view(this);
    if (!v)
        return -1;
    // An index past the end appends, so callers should use the returned index and not the one they
    // passed.
    nItem = std::clamp(nItem, 0, v->topLevelItemCount());
    change(v, [&] {
        auto* item = new QTreeWidgetItem;
        // Text and lParam count only when their mask bits are set; otherwise the row starts with
        // empty text and zero data. The image index is not used.
        item->setText(0, QString::fromUtf8((nMask & LVIF_TEXT) && lpszItem ? lpszItem : ""));
        item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>((nMask & LVIF_PARAM) ? lParam : 0));
        if (v->checkBoxes()) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
        for (int c = 0; c < v->columnCount(); ++c)
            item->setTextAlignment(c, alignmentOf(v->headerItem()->data(c, Qt::UserRole).toInt()));
        v->insertTopLevelItem(nItem, item);
        v->rowInserted(nItem);
        // Selection belongs to the view, so the row must be in the tree before it can be selected.
        // Of nState, only the selected bit is applied here.
        if ((nMask & LVIF_STATE) && (nStateMask & LVIS_SELECTED))
            item->setSelected((nState & LVIS_SELECTED) != 0);
    });
    return nItem;
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    auto* v = view(this);
    QTreeWidgetItem* item = row(this, nItem);
    if (!item)
        return FALSE;
    change(v, [&] {
        // takeTopLevelItem only detaches the row, so deleting it is left to this code.
        delete v->takeTopLevelItem(nItem);
        v->rowRemoved(nItem);
    });
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    auto* v = view(this);
    if (!v)
        return FALSE;
    change(v, [&] {
        v->clear();
        v->clearRows();
    });
    return TRUE;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    auto* v = view(this);
    QTreeWidgetItem* item = row(this, nItem);
    // Column 0 is accepted whatever the column count; other columns must exist.
    if (!item || nSubItem < 0 || (nSubItem > 0 && nSubItem >= v->columnCount()))
        return FALSE;
    QString text = QString::fromUtf8(lpszText ? lpszText : "");
    // Unchanged text succeeds without a notice, which also stops a handler that writes the same
    // text back from calling itself for ever.
    if (item->text(nSubItem) == text)
        return TRUE;
    {
        QSignalBlocker block(v);
        item->setText(nSubItem, text);
    }
    UINT state = v->rowState(nItem);
    // Old and new state are the same value because only the text differs.
    v->notifyItemChanged(nItem, state, state, LVIF_TEXT);
    return TRUE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    QTreeWidgetItem* item = row(this, nItem);
    return item ? CString(std::string_view(item->text(nSubItem).toStdString())) : CString();
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    QTreeWidgetItem* item = row(this, nItem);
    if (!item)
        return FALSE;
    // Qt would signal itemChanged for the new data, so the signal is held back.
    QSignalBlocker block(view(this));
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(dwData)));
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    QTreeWidgetItem* item = row(this, nItem);
    return item ? static_cast<DWORD_PTR>(item->data(0, Qt::UserRole).toLongLong()) : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    auto* v = view(this);
    if (!v)
        return FALSE;
    bool single = (v->winStyle & LVS_SINGLESEL) != 0;
    auto apply = [&](int i) {
        QTreeWidgetItem* item = v->topLevelItem(i);
        // A single-selection list holds one selected row, whoever selects.
        if ((nMask & LVIS_SELECTED) && (nState & LVIS_SELECTED) && single)
            for (QTreeWidgetItem* other : v->selectedItems())
                if (other != item)
                    other->setSelected(false);
        if (nMask & LVIS_SELECTED)
            item->setSelected((nState & LVIS_SELECTED) != 0);
        if ((nMask & LVIS_FOCUSED) && (nState & LVIS_FOCUSED))
            v->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        if ((nMask & LVIS_STATEIMAGEMASK) && v->checkBoxes())
            item->setCheckState(0, ((nState & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
    };
    if (nItem == -1) {
        change(v, [&] {
            for (int i = 0; i < v->topLevelItemCount(); ++i)
                apply(i);
        });
        return TRUE;
    }
    if (!row(this, nItem))
        return FALSE;
    change(v, [&] { apply(nItem); });
    return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    auto* v = view(this);
    return v && row(this, nItem) ? v->rowState(nItem) & nMask : 0;
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck)
{
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

BOOL CListCtrl::GetCheck(int nItem) const
{
    // A bad index gives state 0 and so counts as unchecked.
    return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) == 2) ? TRUE : FALSE;
}

UINT CListCtrl::GetSelectedCount() const
{
    auto* v = view(this);
    return v ? static_cast<UINT>(v->selectedItems().size()) : 0;
}

// The position of a selected row is its index plus one.
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    int first = GetNextItem(-1, LVNI_SELECTED);
    // Adding one keeps row 0 apart from the null position, which means the end.
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    // With rows 2 and 5 selected, pos starts at 3; the first call returns 2 and sets pos to 6, the
    // second returns 5 and sets it to null. The following row is found before returning, so the
    // caller may deselect the row it gets, but deleting it would shift the rows pos refers to. pos
    // must not be null.
    int current = static_cast<int>(reinterpret_cast<uintptr_t>(pos)) - 1;
    int next = GetNextItem(current, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(next + 1));
    return current;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    auto* v = view(this);
    if (!v)
        return -1;
    // The search begins after nItem, so -1 includes row 0 and there is no wrapping.
    for (int i = nItem + 1; i < v->topLevelItemCount(); ++i) {
        UINT s = v->rowState(i);
        // LVNI_ALL is zero and has no bit to test, hence the comparison. With both other flags
        // set, a row that meets either one matches.
        if (nFlags == static_cast<int>(LVNI_ALL) || ((nFlags & LVNI_SELECTED) && (s & LVIS_SELECTED)) ||
            ((nFlags & LVNI_FOCUSED) && (s & LVIS_FOCUSED)))
            return i;
    }
    return -1;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL)
{
    QTreeWidgetItem* item = row(this, nItem);
    if (!item)
        return FALSE;
    view(this)->scrollToItem(item);
    return TRUE;
}

// --- CListView ----------------------------------------------------------------------------

CListView::~CListView() { m_listCtrl.m_hWnd = nullptr; }

BOOL CListView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = "SysListView32";
    cs.style |= LVS_REPORT | LVS_SINGLESEL;
    return CView::PreCreateWindow(cs);
}

CListCtrl& CListView::GetListCtrl() const
{
    m_listCtrl.m_hWnd = m_hWnd;
    return m_listCtrl;
}

/*
 * Gives a Win32-style list box its behaviour on top of a Qt list widget, which holds all of its
 * entries. The methods look the widget up from the window on every call, and without one they
 * report an error value, report zero or do nothing. An entry's text and check mark are the Qt
 * item's own, and its item data sits in Qt::UserRole as a 64-bit number. Methods that alter
 * entries or selection hold a Quiet while they work, which marks the change as the program's.
 * AddString only chooses a position; InsertString builds the item for both.
 */
#include "platform/ui/ListBox.h"

#include "platform/ui/Widgets.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

namespace {

vq::ListBoxWidget* box(const CWnd* w) { return dynamic_cast<vq::ListBoxWidget*>(w->widget()); }

// Changes made by the program send no notification.
struct Quiet {
    // The previous value is saved so that Quiets can nest: AddString or a handler may run inside
    // another one, and the inner end must not switch notices back on early. The widget must not be
    // null.
    explicit Quiet(vq::ListBoxWidget* b) : box(b), previous(b->programmatic) { b->programmatic = true; }
    ~Quiet() { box->programmatic = previous; }
    vq::ListBoxWidget* box;
    bool previous;
};

// Null stands for a missing widget as well as an index out of range, so callers need one test for
// both.
QListWidgetItem* itemAt(const CWnd* w, int i)
{
    auto* b = box(w);
    return b && i >= 0 && i < b->count() ? b->item(i) : nullptr;
}

} // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const
{
    auto* b = box(this);
    return b ? b->count() : LB_ERR;
}

int CListBox::AddString(LPCSTR lpszItem)
{
    auto* b = box(this);
    if (!b)
        return LB_ERR;
    int index = b->count();
    // The new text goes after the entries that compare less or equal, so equal texts keep their
    // order of arrival. With "Apple" and "pear" present, "apple" gets index 1. The scan stops at
    // the first greater entry and so counts on the list being in order already.
    if (b->sorted()) {
        index = 0;
        while (index < b->count() &&
               vq::compareNoCaseAscii(b->item(index)->text().toStdString().c_str(), lpszItem ? lpszItem : "") <= 0)
            ++index;
    }
    return InsertString(index, lpszItem);
}

int CListBox::InsertString(int nIndex, LPCSTR lpszItem)
{
    auto* b = box(this);
    if (!b)
        return LB_ERR;
    Quiet q(b);
    // A position outside the list means the end: with three entries, -1 and 7 both become 3.
    if (nIndex < 0 || nIndex > b->count())
        nIndex = b->count();
    auto* item = new QListWidgetItem(QString::fromUtf8(lpszItem ? lpszItem : ""));
    item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(0));
    if (b->checkList()) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so the flag alone would
        // show nothing.
        item->setCheckState(Qt::Unchecked);
    }
    b->insertItem(nIndex, item);
    return nIndex;
}

int CListBox::DeleteString(UINT nIndex)
{
    auto* b = box(this);
    if (!b || static_cast<int>(nIndex) >= b->count())
        return LB_ERR;
    Quiet q(b);
    // takeItem detaches the item and hands over its ownership, so it has to be deleted here.
    delete b->takeItem(static_cast<int>(nIndex));
    return b->count();
}

void CListBox::ResetContent()
{
    if (auto* b = box(this)) {
        Quiet q(b);
        b->clear();
    }
}

// On a bad index rString keeps its old content.
int CListBox::GetText(int nIndex, CString& rString) const
{
    QListWidgetItem* item = itemAt(this, nIndex);
    if (!item)
        return LB_ERR;
    rString = CString(std::string_view(item->text().toStdString()));
    return rString.GetLength();
}

int CListBox::GetTextLen(int nIndex) const
{
    CString s;
    return GetText(nIndex, s);
}

int CListBox::GetCurSel() const
{
    auto* b = box(this);
    // Qt can have a current row that is not selected, so the row counts only when both hold.
    return b && b->currentRow() >= 0 && b->currentItem() && b->currentItem()->isSelected() ? b->currentRow() : LB_ERR;
}

int CListBox::SetCurSel(int nSelect)
{
    auto* b = box(this);
    if (!b)
        return LB_ERR;
    Quiet q(b);
    if (nSelect < 0 || nSelect >= b->count()) {
        // Any index out of range clears the selection, but only -1, the request to do so, counts
        // as success.
        b->clearSelection();
        b->setCurrentRow(-1);
        return nSelect == -1 ? 0 : LB_ERR;
    }
    // ClearAndSelect leaves this row as the sole selection, even where several rows may be
    // selected.
    b->setCurrentRow(nSelect, QItemSelectionModel::ClearAndSelect);
    return nSelect;
}

int CListBox::GetSel(int nIndex) const
{
    QListWidgetItem* item = itemAt(this, nIndex);
    return item ? (item->isSelected() ? 1 : 0) : LB_ERR;
}

int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    auto* b = box(this);
    if (!b)
        return LB_ERR;
    Quiet q(b);
    // Index -1 applies the change to all entries.
    if (nIndex == -1) {
        for (int i = 0; i < b->count(); ++i)
            b->item(i)->setSelected(bSelect != FALSE);
        return 0;
    }
    QListWidgetItem* item = itemAt(this, nIndex);
    if (!item)
        return LB_ERR;
    item->setSelected(bSelect != FALSE);
    return 0;
}

int CListBox::GetSelCount() const
{
    auto* b = box(this);
    return b ? static_cast<int>(b->selectedItems().size()) : LB_ERR;
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    QListWidgetItem* item = itemAt(this, nIndex);
    return item ? static_cast<DWORD_PTR>(item->data(Qt::UserRole).toULongLong()) : static_cast<DWORD_PTR>(LB_ERR);
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    QListWidgetItem* item = itemAt(this, nIndex);
    if (!item)
        return LB_ERR;
    Quiet q(box(this));
    item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(dwItemData));
    return 0;
}

int CListBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const
{
    auto* b = box(this);
    if (!b || !lpszFind)
        return LB_ERR;
    int n = b->count();
    for (int k = 0; k < n; ++k) {
        // The search starts after nIndexStart and wraps round, testing the start entry last. With
        // four entries and a start of 1 the order is 2, 3, 0, 1; a negative start goes from the
        // top.
        int i = nIndexStart < 0 ? k : (nIndexStart + 1 + k) % n;
        if (vq::compareNoCaseAscii(b->item(i)->text().toStdString().c_str(), lpszFind) == 0)
            return i;
    }
    return LB_ERR;
}

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, rect, pParentWnd, nID);
}

void CCheckListBox::SetCheck(int nIndex, int nCheck)
{
    QListWidgetItem* item = itemAt(this, nIndex);
    if (!item)
        return;
    Quiet q(box(this));
    // Values other than 1 and 2 clear the box.
    item->setCheckState(nCheck == 1 ? Qt::Checked : nCheck == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

int CCheckListBox::GetCheck(int nIndex) const
{
    QListWidgetItem* item = itemAt(this, nIndex);
    if (!item)
        return 0;
    // A bad index also gives 0, the same answer as an unchecked entry.
    return item->checkState() == Qt::Checked ? 1 : item->checkState() == Qt::PartiallyChecked ? 2 : 0;
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled)
{
    QListWidgetItem* item = itemAt(this, nIndex);
    if (!item)
        return;
    Quiet q(box(this));
    // Only the enabled bit changes, so the entry keeps its check box and its mark.
    item->setFlags(bEnabled ? (item->flags() | Qt::ItemIsEnabled) : (item->flags() & ~Qt::ItemIsEnabled));
}

BOOL CCheckListBox::IsEnabled(int nIndex) const
{
    QListWidgetItem* item = itemAt(this, nIndex);
    return item && (item->flags() & Qt::ItemIsEnabled);
}

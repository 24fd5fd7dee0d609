/*
 * Offers list-style calls on the combo box widget behind the window. Each call fetches the widget
 * through combo() and fails or does nothing when there is none. AddString only chooses a position
 * and leaves the insertion to InsertString, while the find calls and SelectString share the search
 * in findEntry. Calls that change the list block the widget's signals, so that index shifts made
 * by Qt are not taken for a choice.
 */
#include "platform/ui/ComboBox.h"

#include "platform/ui/Widgets.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

// Null when the window has no widget yet or one of another class; callers must test it.
vq::ComboBoxWidget* combo(const CWnd* w) { return dynamic_cast<vq::ComboBoxWidget*>(w->widget()); }

// Finds from start + 1 on, wrapping round once.
int findEntry(const vq::ComboBoxWidget* c, int start, LPCSTR text, bool exact)
{
    if (!c || !text)
        return CB_ERR;
    int n = c->count();
    std::string wanted = text;
    for (int k = 0; k < n; ++k) {
        // With 4 entries and start 2 the order is 3, 0, 1, 2, so the starting entry itself is
        // tried last. An empty list never gets here, which keeps the modulo from dividing by zero.
        int i = (start + 1 + k + n) % n;
        // A negative start means from the top: the order is simply 0 to n - 1.
        if (start < 0)
            i = k;
        std::string item = c->itemText(i).toStdString();
        // The length test rejects items shorter than the wanted text. An empty wanted text is a
        // prefix of everything, so it matches the first entry tried.
        if (exact ? vq::compareNoCaseAscii(item.c_str(), text) == 0
                  : item.size() >= wanted.size() &&
                        vq::compareNoCaseAscii(item.substr(0, wanted.size()).c_str(), text) == 0)
            return i;
    }
    return CB_ERR;
}

} // namespace

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const
{
    auto* c = combo(this);
    return c ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const
{
    auto* c = combo(this);
    return c && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect)
{
    auto* c = combo(this);
    if (!c)
        return CB_ERR;
    if (nSelect < 0 || nSelect >= c->count()) {
        // An index outside the list clears the selection and still returns CB_ERR, so passing -1
        // to deselect reports CB_ERR as well.
        c->setCurrentIndex(-1);
        return CB_ERR;
    }
    c->setCurrentIndex(nSelect);
    return nSelect;
}

int CComboBox::AddString(LPCSTR lpszString)
{
    auto* c = combo(this);
    if (!c)
        return CB_ERR;
    int index = c->count();
    // The scan passes entries that compare equal, so a duplicate lands after its equals: adding
    // "B" to "a", "b", "c" gives index 2. It counts on the existing entries being in order.
    if (c->sorted()) {
        index = 0;
        while (index < c->count() && vq::compareNoCaseAscii(c->itemText(index).toStdString().c_str(),
                                                            lpszString ? lpszString : "") <= 0)
            ++index;
    }
    return InsertString(index, lpszString);
}

int CComboBox::InsertString(int nIndex, LPCSTR lpszString)
{
    auto* c = combo(this);
    if (!c)
        return CB_ERR;
    // An index out of range, negative ones included, appends.
    if (nIndex < 0 || nIndex > c->count())
        nIndex = c->count();
    // Qt selects the first entry put into an empty list, and an insertion before the current entry
    // moves its index; neither may reach the listeners. The index is read before the insertion to
    // tell whether there was a selection to keep.
    QSignalBlocker block(c);
    int current = c->currentIndex();
    c->insertItem(nIndex, QString::fromUtf8(lpszString ? lpszString : ""), QVariant::fromValue<qulonglong>(0));
    // An entry added to a list without a selection does not select itself.
    if (current < 0)
        c->setCurrentIndex(-1);
    return nIndex;
}

int CComboBox::DeleteString(UINT nIndex)
{
    auto* c = combo(this);
    if (!c || static_cast<int>(nIndex) >= c->count())
        return CB_ERR;
    // Removing an entry can move Qt's current index, which must stay silent too. The result is the
    // number of entries left.
    QSignalBlocker block(c);
    c->removeItem(static_cast<int>(nIndex));
    return c->count();
}

void CComboBox::ResetContent()
{
    if (auto* c = combo(this)) {
        QSignalBlocker block(c);
        c->clear();
    }
}

int CComboBox::GetLBText(int nIndex, CString& rString) const
{
    auto* c = combo(this);
    if (!c || nIndex < 0 || nIndex >= c->count())
        return CB_ERR;
    rString = CString(std::string_view(c->itemText(nIndex).toStdString()));
    return rString.GetLength();
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    CString s;
    return GetLBText(nIndex, s);
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    auto* c = combo(this);
    // The error value is CB_ERR widened to DWORD_PTR, so compare against the same cast.
    if (!c || nIndex < 0 || nIndex >= c->count())
        return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(c->itemData(nIndex).toULongLong());
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    auto* c = combo(this);
    if (!c || nIndex < 0 || nIndex >= c->count())
        return CB_ERR;
    c->setItemData(nIndex, QVariant::fromValue<qulonglong>(dwItemData));
    return 0;
}

int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const
{
    return findEntry(combo(this), nStartAfter, lpszString, false);
}

int CComboBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const
{
    return findEntry(combo(this), nIndexStart, lpszFind, true);
}

int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString)
{
    int i = FindString(nStartAfter, lpszString);
    // A match implies that the widget exists, so it is used here without another test.
    if (i != CB_ERR)
        combo(this)->setCurrentIndex(i);
    return i;
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    if (auto* c = combo(this)) {
        if (bShowIt)
            c->showPopup();
        else
            c->hidePopup();
    }
}

BOOL CComboBox::GetDroppedState() const
{
    auto* c = combo(this);
    return c && c->view()->isVisible();
}

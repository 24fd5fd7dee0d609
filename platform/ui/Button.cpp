/*
 * Maps button calls onto the Qt widget behind the window. The check and highlight calls find out
 * by dynamic cast whether it is a check box, a radio button or another kind of button, so a call
 * that does not suit the widget reads as unchecked or zero, or does nothing. Drawing requests come
 * in through OnChildNotify and end in the virtual DrawItem.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Widgets.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const
{
    QWidget* w = widget();
    if (auto* c = dynamic_cast<QCheckBox*>(w))
        return c->checkState() == Qt::Checked ? BST_CHECKED
               : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                          : BST_UNCHECKED;
    if (auto* r = dynamic_cast<QRadioButton*>(w))
        return r->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

// A radio button has no third state, so BST_INDETERMINATE clears it.
void CButton::SetCheck(int nCheck)
{
    QWidget* w = widget();
    if (auto* c = dynamic_cast<QCheckBox*>(w))
        c->setCheckState(nCheck == BST_CHECKED ? Qt::Checked : nCheck == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                                                             : Qt::Unchecked);
    else if (auto* r = dynamic_cast<QRadioButton*>(w))
        r->setChecked(nCheck == BST_CHECKED);
}

UINT CButton::GetState() const
{
    auto* b = dynamic_cast<QAbstractButton*>(widget());
    if (!b)
        return 0;
    // The check state is the base value and the flags are ORed onto it: a checked box with the
    // focus gives BST_CHECKED | BST_FOCUS.
    UINT s = static_cast<UINT>(GetCheck());
    if (b->isDown())
        s |= BST_PUSHED;
    if (b->hasFocus())
        s |= BST_FOCUS;
    return s;
}

void CButton::SetState(BOOL bHighlight)
{
    if (auto* b = dynamic_cast<QAbstractButton*>(widget())) {
        b->setDown(bHighlight != FALSE);
        b->update();
    }
}

UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    // Only the type bits are exchanged; other style bits in nStyle are ignored.
    ModifyStyle(BS_TYPEMASK, nStyle & BS_TYPEMASK);
    if (bRedraw)
        Invalidate();
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

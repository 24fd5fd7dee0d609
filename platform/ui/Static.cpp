/*
 * Backs static controls with the native STATIC class and hands icon handles to the widget behind
 * it; both icon calls give null while that widget is not a StaticWidget.
 */
#include "platform/ui/Static.h"

#include "platform/ui/Widgets.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

HICON CStatic::SetIcon(HICON hIcon)
{
    auto* s = dynamic_cast<vq::StaticWidget*>(widget());
    if (!s)
        return nullptr;
    HICON old = s->icon;
    s->setIcon(hIcon);
    return old;
}

HICON CStatic::GetIcon() const
{
    auto* s = dynamic_cast<vq::StaticWidget*>(widget());
    return s ? s->icon : nullptr;
}

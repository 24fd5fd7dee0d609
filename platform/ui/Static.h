#pragma once
// CStatic: static text, icons (SS_ICON) and frames.
#include "platform/ui/Wnd.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;
    using CWnd::Create;
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
    // Shows an icon (not owned) and returns the one shown before.
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};

/*
 * Shows a small text window at a point of its owner and hides it on a key, a mouse button or a
 * pointer move out of the area round that point. Create comes first, SetTip then stores place and
 * text, and Show measures the text, sizes the window and reveals it. The keyboard hook and the
 * instance pointer are static, so one hook serves the class and acts on a single tip.
 */
#include "app/DataTipCtrl.h"

#include "platform/mfc/Exception.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/WindowClass.h"

namespace {
constexpr const char* kClassName = "CQoDataTipCtrl";
}

HHOOK CQoDataTipCtrl::s_hHook = nullptr;
CQoDataTipCtrl* CQoDataTipCtrl::s_pInstance = nullptr;

BEGIN_MESSAGE_MAP(CQoDataTipCtrl, CWnd)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CQoDataTipCtrl::CQoDataTipCtrl() {
    // An exception here leaves the object unconstructed, so the destructor does not run; at this
    // point there is no hook yet to remove.
    if (!RegisterWindowClass())
        AfxThrowResourceException();
    LOGFONT lf{};
    if (CFont* gui = CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))))
        gui->GetLogFont(&lf);
    m_font.CreateFontIndirect(&lf);
    // The hook covers this thread only. Its callback is static and has no object, hence
    // s_pInstance, which the first tip fills and later ones leave alone.
    if (!s_hHook)
        s_hHook =
            SetWindowsHookEx(WH_KEYBOARD, &CQoDataTipCtrl::KeyboardHookProc, nullptr, GetCurrentThreadId());
    if (!s_pInstance)
        s_pInstance = this;
}

CQoDataTipCtrl::~CQoDataTipCtrl() {
    // Any tip's end removes the shared hook and the instance: the tips were made to live together.
    if (s_hHook) {
        UnhookWindowsHookEx(s_hHook);
        s_hHook = nullptr;
    }
    s_pInstance = nullptr;
    if (m_hWnd)
        DestroyWindow();
}

BOOL CQoDataTipCtrl::RegisterWindowClass() {
    WNDCLASS wc;
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour stands in for a brush handle when given as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_INFOBK + 1));
    wc.lpszClassName = kClassName;
    return AfxRegisterClass(&wc);
}

BOOL CQoDataTipCtrl::Create(CWnd* pOwner) {
    m_pOwner = pOwner;
    // Created hidden, without WS_VISIBLE; the size of 10 by 10 is provisional until Reposition
    // sets the real one.
    if (!CreateEx(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS, 0, 0, 10, 10,
                  pOwner ? pOwner->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    return TRUE;
}

LRESULT CQoDataTipCtrl::KeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
    // A negative code must be passed on unhandled. Keys are passed on too, so hiding the tip never
    // swallows one.
    if (s_pInstance && s_pInstance->m_bAutoHide && nCode >= 0)
        s_pInstance->Hide();
    return CallNextHookEx(s_hHook, nCode, wParam, lParam);
}

void CQoDataTipCtrl::SetPosition(CPoint point) {
    if (!m_pOwner || !m_pOwner->GetSafeHwnd())
        return;
    CRect client;
    m_pOwner->GetClientRect(&client);
    // The point is in the owner's client coordinates and must be tested before the conversion to
    // screen coordinates. A point outside keeps the former position and hover area.
    if (!client.PtInRect(point))
        return;
    m_pOwner->ClientToScreen(&point);
    m_ptPosition = point;
    m_rcHover = CRect(point.x - m_nMargin, point.y - m_nMargin, point.x + m_nMargin, point.y + m_nMargin);
}

void CQoDataTipCtrl::SetTip(CPoint point, LPCSTR lpszText) {
    SetPosition(point);
    SetText(lpszText);
}

void CQoDataTipCtrl::Show(int nShow) {
    if (!m_hWnd)
        return;
    // Only the value 1 (SW_SHOWNORMAL) shows the tip; others, SW_SHOW (5) included, hide it.
    if (nShow == 1) {
        if (m_bCapture)
            SetCapture();
        Reposition();
    } else {
        Hide();
    }
}

void CQoDataTipCtrl::Hide() {
    if (!m_hWnd)
        return;
    ShowWindow(SW_HIDE);
    // The capture is released only if this window holds it, so another window's stays untouched.
    if (m_bCapture && GetCapture() == this)
        ReleaseCapture();
}

void CQoDataTipCtrl::Reposition() {
    CClientDC dc(this);
    // Measured in the font OnPaint uses, or the text would not fit.
    CFont* old = dc.SelectObject(&m_font);
    CSize size = dc.GetTextExtent(m_strText);
    dc.SelectObject(old);
    CRect r(m_ptPosition.x, m_ptPosition.y, m_ptPosition.x + size.cx, m_ptPosition.y + size.cy);
    // With a margin of 4, a text of 60 by 12 gives a window of 76 by 20.
    r.InflateRect(2 * m_nMargin, m_nMargin);
    r.OffsetRect(m_ptOffset);
    SetWindowPos(&wndTopMost, r.left, r.top, r.Width(), r.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate();
}

void CQoDataTipCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_INFOBK));
    CFont* old = dc.SelectObject(&m_font);
    dc.SetBkColor(GetSysColor(COLOR_INFOBK));
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    dc.SetTextAlign(TA_CENTER);
    dc.TextOut(client.Width() / 2, m_nMargin / 2, m_strText);
    dc.SelectObject(old);
}

void CQoDataTipCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    CWnd::OnMouseMove(nFlags, point);
    if (!m_bAutoHide)
        return;
    // m_rcHover is kept in screen coordinates, so the point is converted before the test.
    ClientToScreen(&point);
    if (!m_rcHover.PtInRect(point))
        Hide();
}

BOOL CQoDataTipCtrl::PreTranslateMessage(MSG* pMsg) {
    if (m_bAutoHide && (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_RBUTTONDOWN ||
                        pMsg->message == WM_MBUTTONDOWN || pMsg->message == WM_CANCELMODE))
        Hide();
    return CWnd::PreTranslateMessage(pMsg);
}

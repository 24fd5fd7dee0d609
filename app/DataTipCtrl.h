#pragma once
// CQoDataTipCtrl: a small tip window that shows one text next to a point of
// its owner window (the value under a dragged chart point). A tool window
// that takes no activation and stays on top. The first tip made is the
// process's instance, and one keyboard hook serves every tip: a key hides the
// instance. Mouse presses and leaving the hover rectangle hide a tip as well.
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

class CQoDataTipCtrl : public CWnd {
public:
    CQoDataTipCtrl();
    ~CQoDataTipCtrl() override;

    using CWnd::Create;
    BOOL Create(CWnd* pOwner);
    void SetCaptureMouse(BOOL bCapture) { m_bCapture = bCapture; }
    void SetOffset(int dx, int dy) { m_ptOffset = CPoint(dx, dy); }
    void SetText(LPCSTR lpszText) { m_strText = lpszText ? lpszText : ""; }
    // A point in the owner's client coordinates; ignored outside the owner's client rectangle.
    void SetPosition(CPoint point);
    void SetTip(CPoint point, LPCSTR lpszText);
    // 1 shows the tip at its position, anything else hides it.
    void Show(int nShow);
    void Hide();

    CString GetText() const { return m_strText; }
    CPoint GetPosition() const { return m_ptPosition; }
    CRect GetHoverRect() const { return m_rcHover; }

    static LRESULT KeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam);
    static CQoDataTipCtrl* GetInstance() { return s_pInstance; }
    static HHOOK GetHook() { return s_hHook; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void Reposition();
    static BOOL RegisterWindowClass();
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pOwner = nullptr;
    CPoint m_ptPosition;
    CPoint m_ptOffset{10, 5};
    CString m_strText;
    CFont m_font; // a copy of the default GUI font
    short m_nMargin = 2;
    CRect m_rcHover;
    BOOL m_bCapture = TRUE;
    BOOL m_bAutoHide = TRUE;

    static HHOOK s_hHook;
    static CQoDataTipCtrl* s_pInstance;
};

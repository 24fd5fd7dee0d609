/*
 * Paints a push button by hand: frame, icon, caption and focus rectangle, in that order. SetIcon
 * and SetImageTextGap change what is drawn and invalidate the window if it exists, so DrawItem
 * then runs with the new values. DrawItem keeps the last item state, because the focus rectangle
 * is toggled rather than repainted.
 */
#include "app/SXButton.h"

#include <algorithm>

#include "platform/ui/Dc.h"

BEGIN_MESSAGE_MAP(CSXButton, CButton)
END_MESSAGE_MAP()

CSXButton::CSXButton() = default;

CSXButton::~CSXButton()
{
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

BOOL CSXButton::SetIcon(UINT nIconId, int nWidth, int nHeight)
{
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(nIconId), RT_GROUP_ICON);
    // The icon is loaded without LR_SHARED, so the button owns it and must destroy it. The old
    // icon is released only after the new one has loaded; a failed load leaves the button as it
    // was.
    auto icon = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(nIconId), IMAGE_ICON, nWidth, nHeight,
                                             LR_DEFAULTCOLOR));
    if (!icon)
        return FALSE;
    if (m_hIcon)
        DestroyIcon(m_hIcon);
    m_hIcon = icon;
    m_nIconWidth = nWidth;
    m_nIconHeight = nHeight;
    if (m_hWnd)
        Invalidate(TRUE);
    return TRUE;
}

int CSXButton::SetImageTextGap(int nGap)
{
    int old = m_nImageTextGap;
    m_nImageTextGap = nGap;
    if (m_hWnd)
        Invalidate(TRUE);
    return old;
}

void CSXButton::DrawItem(LPDRAWITEMSTRUCT d)
{
    CDC* pDC = CDC::FromHandle(d->hDC);
    CRect r(d->rcItem);
    UINT state = d->itemState;
    int offset = (state & ODS_SELECTED) ? 1 : 0;
    UINT frameState = (state & ODS_SELECTED) ? DFCS_PUSHED : 0;
    UINT disabled = (state & ODS_DISABLED) ? DSS_DISABLED : DSS_NORMAL;

    // A pure focus change leaves the face alone, so that the rectangle already on it can be
    // inverted away below.
    if (d->itemAction != ODA_FOCUS) {
        pDC->DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | frameState);
        CRect client;
        GetClientRect(client);
        CString caption;
        GetWindowText(caption);
        if (m_hIcon) {
            int x, y = (client.Height() - m_nIconHeight) >> 1;
            if (caption.IsEmpty())
                x = (client.Width() - m_nIconWidth) >> 1;
            else
                x = r.left + m_nImageMargin;
            pDC->DrawState(CPoint(x + offset, y + offset), CSize(m_nIconWidth, m_nIconHeight), m_hIcon,
                           DST_ICON | disabled, nullptr);
        }
        if (!caption.IsEmpty()) {
            SIZE extent{0, 0};
            GetTextExtentPoint32(pDC->m_hAttribDC, caption, caption.GetLength(), &extent);
            int x;
            // The caption is centred in the space right of the icon. With width 120, icon 16,
            // margin 4, gap 8 and text 40, the icon part takes 28, the free 52 is halved to 26,
            // and x is 54. A caption too wide for that space starts at 28, never over the icon.
            if (m_hIcon)
                x = std::max(0, client.Width() - m_nImageTextGap - m_nIconWidth - m_nImageMargin -
                                    static_cast<int>(extent.cx)) / 2 +
                    m_nImageTextGap + m_nIconWidth + m_nImageMargin;
            else
                x = (client.Width() - static_cast<int>(extent.cx)) >> 1;
            int y = ((client.Height() - static_cast<int>(extent.cy)) >> 1) - 1;
            pDC->DrawState(CPoint(x + offset, y + offset), CSize(0, 0), caption, DST_TEXT | disabled, TRUE, 0,
                           static_cast<HBRUSH>(nullptr));
        }
    }

    // The focus rectangle is drawn by inverting: drawing it again takes it away.
    if (!(state & ODS_DISABLED)) {
        bool focusChanged = ((state ^ m_nLastState) & ODS_FOCUS) != 0;
        // After a full redraw the old rectangle is gone, so a button that has the focus gets it
        // again even without a change.
        if (focusChanged || (d->itemAction != ODA_FOCUS && (state & ODS_FOCUS))) {
            int smaller = std::min(r.Width(), r.Height());
            // Small buttons get a smaller inset, so the rectangle keeps a positive size: a side of
            // 8 gives 2.
            int inset = smaller >= 16 ? 3 : smaller / 4;
            CRect focus = r;
            focus.DeflateRect(inset, inset);
            pDC->DrawFocusRect(focus);
        }
    }
    m_nLastAction = d->itemAction;
    m_nLastState = state;
}

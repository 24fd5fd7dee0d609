/*
 * Paints a push button in its own colours and lays out its caption. DrawItem runs for each
 * repaint: it fills the face, draws the frame for the current state, then the text and last the
 * focus rectangle. The text takes three steps that use no window: splitButtonText makes the lines,
 * layoutButtonText gives each a rectangle, buttonTextFormat picks the alignment. The colours are
 * members, so SetColour only stores them and asks for a repaint.
 */
#include "app/ColorButton.h"

#include "platform/ui/Dc.h"

std::vector<std::string> vq::splitButtonText(const std::string& text, DWORD style)
{
    std::vector<std::string> lines;
    if (!(style & BS_MULTILINE)) {
        lines.push_back(text);
        return lines;
    }
    // The result always has at least one line, which drawText needs for lines.back(): an empty
    // text gives one empty line. After a final line feed start equals the text's length, where
    // substr still validly returns an empty string.
    size_t start = 0;
    for (;;) {
        size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
}

std::vector<vq::ButtonTextLine> vq::layoutButtonText(const std::vector<std::string>& lines, DWORD style,
                                                     const RECT& t, int lineHeight)
{
    const int n = static_cast<int>(lines.size());
    int y;
    // BS_VCENTER is BS_TOP and BS_BOTTOM combined, so the masked value is compared, not tested for
    // a bit. Neither bit set also means centred: one line of 12 in a height of 20 starts at (20 -
    // 12) / 2 - 1 = 3, two lines at -4 / 2 - 1 = -3, above the rectangle.
    if ((style & BS_VCENTER) == BS_TOP)
        y = t.top + 2;
    else if ((style & BS_VCENTER) == BS_BOTTOM)
        y = t.bottom - n * lineHeight - 2;
    else
        y = t.top + (t.bottom - t.top - n * lineHeight) / 2 - 1; // C++ division truncates toward zero
    std::vector<ButtonTextLine> out;
    for (int i = 0; i < n; ++i)
        out.push_back({lines[static_cast<size_t>(i)],
                       RECT{t.left + 3, y + i * lineHeight, t.right - 3, y + (i + 1) * lineHeight}});
    return out;
}

UINT vq::buttonTextFormat(DWORD style)
{
    // BS_CENTER is both BS_LEFT and BS_RIGHT; the default case is a style with neither. DT_VCENTER
    // takes effect only together with DT_SINGLELINE.
    switch (style & BS_CENTER) {
    case BS_CENTER: return DT_CENTER;
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    default: return DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    }
}

CColorButton::CColorButton()
    : m_crText(GetSysColor(COLOR_BTNTEXT)), m_crFace(GetSysColor(COLOR_BTNFACE)),
      m_crDisabledFace(GetSysColor(COLOR_BTNFACE)), m_crLight(GetSysColor(COLOR_3DLIGHT)),
      m_crHighlight(GetSysColor(COLOR_BTNHIGHLIGHT)), m_crShadow(GetSysColor(COLOR_BTNSHADOW)),
      m_crDarkShadow(GetSysColor(COLOR_3DDKSHADOW))
{
}

void CColorButton::SetColour(COLORREF crText, COLORREF crFace)
{
    m_crText = crText;
    m_crFace = crFace;
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT d)
{
    CDC* pDC = CDC::FromHandle(d->hDC);
    const UINT state = d->itemState;
    CRect r(d->rcItem);
    CRect r1 = r;
    // The normal text position is one pixel up and left of the item; a pressed button draws at r
    // instead, so its caption seems to sink.
    r1.OffsetRect(-1, -1);
    CRect focus = r;
    focus.DeflateRect(4, 4);

    pDC->FillSolidRect(r, (state & ODS_DISABLED) ? m_crDisabledFace : m_crFace);

    CRect frame = r;
    if (state & ODS_SELECTED) {
        drawRing(pDC, frame, m_crDarkShadow);
        frame.DeflateRect(1, 1);
        drawRing(pDC, frame, m_crShadow);
    } else {
        // drawRing works on a copy, so frame is shrunk by hand here, whereas drawFrame shrinks it
        // itself and the second bevel lands inside the first.
        if (state & (ODS_FOCUS | ODS_DEFAULT)) {
            drawRing(pDC, frame, RGB(0, 0, 0));
            frame.DeflateRect(1, 1);
        }
        drawFrame(pDC, frame, m_crHighlight, m_crDarkShadow);
        drawFrame(pDC, frame, m_crLight, m_crShadow);
    }

    if (state & ODS_DISABLED) {
        // White first, grey over it one pixel up and left: the white left showing gives the
        // engraved look.
        drawText(pDC, r, RGB(0xFF, 0xFF, 0xFF));
        drawText(pDC, r1, RGB(0x80, 0x80, 0x80));
    } else {
        drawText(pDC, (state & ODS_SELECTED) ? r : r1, m_crText);
    }

    if (state & ODS_FOCUS)
        pDC->DrawFocusRect(focus);
}

// The four lines of a ring, each without its end point.
void CColorButton::drawRing(CDC* pDC, const RECT& r, COLORREF colour) const
{
    CRect ring(r);
    drawFrame(pDC, ring, colour, colour);
}

// Top and left lines in one colour, bottom and right in the other, then the rectangle shrinks by 1.
void CColorButton::drawFrame(CDC* pDC, CRect& r, COLORREF topLeft, COLORREF bottomRight) const
{
    CPen penTopLeft(PS_SOLID, 1, topLeft);
    CPen penBottomRight(PS_SOLID, 1, bottomRight);
    CPen* old = pDC->SelectObject(&penTopLeft);
    pDC->MoveTo(r.left, r.top);
    pDC->LineTo(r.right, r.top);
    pDC->MoveTo(r.left, r.top);
    pDC->LineTo(r.left, r.bottom);
    pDC->SelectObject(&penBottomRight);
    // LineTo omits its end point. For a rectangle from 0 to 10 these lines cover row 9 and column
    // 9 and, drawn last, own the corners (0,9) and (9,0).
    pDC->MoveTo(r.left, r.bottom - 1);
    pDC->LineTo(r.right, r.bottom - 1);
    pDC->MoveTo(r.right - 1, r.top);
    pDC->LineTo(r.right - 1, r.bottom);
    // The old pen goes back before the two local pens are destroyed, as a pen must not be deleted
    // while selected.
    pDC->SelectObject(old);
    r.DeflateRect(1, 1);
}

void CColorButton::drawText(CDC* pDC, const RECT& t, COLORREF colour)
{
    CString caption;
    GetWindowText(caption);
    const DWORD style = GetStyle();
    std::vector<std::string> lines = vq::splitButtonText(static_cast<LPCSTR>(caption), style);
    const int h = static_cast<int>(pDC->GetTextExtent(CString(lines.back().c_str())).cy);
    const UINT format = vq::buttonTextFormat(style);
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF oldColour = pDC->SetTextColor(colour);
    for (vq::ButtonTextLine& line : vq::layoutButtonText(lines, style, t, h))
        pDC->DrawText(CString(line.text.c_str()), &line.rect, format);
    pDC->SetTextColor(oldColour);
    pDC->SetBkMode(oldMode);
}

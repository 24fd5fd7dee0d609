#pragma once
// CColorButton: an owner-drawn push button in a text and a face colour of
// its own; disabled, it shows the system face with engraved text. The text
// layout is a pure function so that it can be checked without a window.
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/win32/Rect.h"

namespace vq {

// One line of a button caption and the rectangle it is drawn in.
struct ButtonTextLine {
    std::string text;
    RECT rect;
};

// The caption's lines: split at each line feed with BS_MULTILINE (a trailing one gives an empty
// last line), else one line.
std::vector<std::string> splitButtonText(const std::string& text, DWORD style);
// Where each line goes inside T for a line height h (the height of the last line's extent).
std::vector<ButtonTextLine> layoutButtonText(const std::vector<std::string>& lines, DWORD style, const RECT& t,
                                             int lineHeight);
// The DrawText format of the style's horizontal alignment.
UINT buttonTextFormat(DWORD style);

} // namespace vq

class CColorButton : public CButton {
public:
    CColorButton();

    // Stores the text and face colours and repaints the whole button when it has a window.
    void SetColour(COLORREF crText, COLORREF crFace);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    COLORREF GetTextColour() const { return m_crText; }
    COLORREF GetFaceColour() const { return m_crFace; }

private:
    void drawRing(CDC* pDC, const RECT& r, COLORREF colour) const;
    void drawFrame(CDC* pDC, CRect& r, COLORREF topLeft, COLORREF bottomRight) const;
    void drawText(CDC* pDC, const RECT& t, COLORREF colour);

    COLORREF m_crText;
    COLORREF m_crFace;
    COLORREF m_crDisabledFace; // always the system face
    COLORREF m_crLight;
    COLORREF m_crHighlight;
    COLORREF m_crShadow;
    COLORREF m_crDarkShadow;
};

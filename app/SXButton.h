#pragma once
// CSXButton: an owner-drawn push button that shows an icon and its caption.
#include "platform/ui/Button.h"

class CSXButton : public CButton {
public:
    CSXButton();
    ~CSXButton() override;

    // Loads the icon resource at the given size from the module that holds it; FALSE when none does.
    BOOL SetIcon(UINT nIconId, int nWidth, int nHeight);
    // Sets the gap between icon and caption; returns the one held before.
    int SetImageTextGap(int nGap);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    HICON m_hIcon = nullptr; // owned
    int m_nIconWidth = 0;
    int m_nIconHeight = 0;
    int m_nImageMargin = 4;
    int m_nImageTextGap = 8;
    UINT m_nLastAction = 0;
    UINT m_nLastState = 0;

    DECLARE_MESSAGE_MAP()
};

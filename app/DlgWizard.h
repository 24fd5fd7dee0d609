#pragma once
// CDlgWizard: the base of the workflow's dialogs. It places a dialog right
// below an anchor window, paints its background with a brush when one is
// set, and holds the mapping of a status range to a step button's state.
#include "platform/ui/Dialog.h"
#include "platform/ui/Dc.h"

class CColorButton;

class CDlgWizard : public CDialog {
public:
    // Faces of the step buttons (COLORREF, 0x00BBGGRR).
    static constexpr COLORREF kFaceNotReached = 0xC8C8C8;
    static constexpr COLORREF kFaceNext = 0xFF99CC;
    static constexpr COLORREF kFaceDone = 0xEEA09E;

    CDlgWizard(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CDlgWizard() override;

    void SetAnchorWnd(CWnd* pAnchor) { m_pAnchorWnd = pAnchor; }
    BOOL OnInitDialog() override;

    // From the open project's status s (unsigned): s < low disabled and grey, low <= s < high
    // enabled in the next-step face, else enabled in the done face. Nothing without a button
    // window or an open project.
    static void SetButtonState(unsigned int low, unsigned int high, CColorButton* pButton);

protected:
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    CWnd* m_pAnchorWnd = nullptr;
    CBrush* m_pBrush = nullptr; // owned; a subclass creates it
};

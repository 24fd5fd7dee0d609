#pragma once
// CMainFrame: the program's fixed-size single-document frame with its tool
// bar and status bar. Closing it asks the document, then ends the companions.
#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameWnd.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    // Caption, system menu and the document name in the title: no sizing border, no min/max boxes.
    static constexpr DWORD kFrameStyle = 0x00C88000;

    CMainFrame();
    ~CMainFrame() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};

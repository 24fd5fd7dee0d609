#pragma once
// CQoSwAxisTableFrame: the swept-axis viewer's MDI child frame. Activation
// refreshes every view of the active document; the selector and chart panes
// collapse on request while the document holds a set. The dialog bar is
// never created.
#include "platform/controls/SECWorksheetWnd.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/SplitterWnd.h"

class CQoSwAxisTableFrame : public SECWorksheetWnd {
    DECLARE_DYNCREATE(CQoSwAxisTableFrame)
public:
    CQoSwAxisTableFrame() = default;
    virtual void HideDataSelectPane();
    virtual void HideDataGraphPane();
    void ActivateFrame(int nCmdShow = -1) override;

    CSplitterWnd m_wndSplitter;
    CDialogBar m_wndDialogBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};

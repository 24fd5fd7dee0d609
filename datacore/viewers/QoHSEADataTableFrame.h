#pragma once
// CQoHSEADataTableFrame: the HSEA viewer's MDI child frame. Activation
// refreshes every view of the active document; the selector and chart panes
// collapse on request while the document holds a table.
#include "platform/controls/SECWorksheetWnd.h"
#include "platform/ui/SplitterWnd.h"

class CQoHSEADataTableFrame : public SECWorksheetWnd {
    DECLARE_DYNCREATE(CQoHSEADataTableFrame)
public:
    CQoHSEADataTableFrame() = default;
    virtual void HideDataSelectPane();
    virtual void HideDataGraphPane();
    void ActivateFrame(int nCmdShow = -1) override;

    CSplitterWnd m_wndSplitter;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};

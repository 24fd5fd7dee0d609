/*
 * Controls the frame around the splitter: activating it refreshes the views, and the selector view
 * calls the two hide methods during such a refresh to drop panes.
 */
#include "datacore/viewers/QoSwAxisTableFrame.h"

#include "datacore/viewers/QoSwAxisTableDoc.h"
#include "datacore/viewers/ViewerPanes.h"

IMPLEMENT_DYNCREATE(CQoSwAxisTableFrame, SECWorksheetWnd)

BEGIN_MESSAGE_MAP(CQoSwAxisTableFrame, SECWorksheetWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CQoSwAxisTableFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // Calls CMDIChildWnd directly, passing over SECWorksheetWnd's handler; -1 makes window
    // creation fail.
    return CMDIChildWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CQoSwAxisTableFrame::ActivateFrame(int nCmdShow) {
    SECWorksheetWnd::ActivateFrame(nCmdShow);
    vq::refreshActiveDocument(*this);
}

void CQoSwAxisTableFrame::HideDataSelectPane() {
    auto* doc = dynamic_cast<CQoSwAxisTableDoc*>(GetActiveDocument());
    // Without a set the pane keeps its width.
    if (doc && doc->GetRpmSelFunc())
        vq::collapsePaneColumn(m_wndSplitter, 0);
}

void CQoSwAxisTableFrame::HideDataGraphPane() {
    auto* doc = dynamic_cast<CQoSwAxisTableDoc*>(GetActiveDocument());
    if (doc && doc->GetRpmSelFunc())
        vq::collapsePaneColumn(m_wndSplitter, 2);
}

#include "datacore/viewers/QoHSEADataTableFrame.h"

#include "datacore/viewers/QoHSEADataTableDoc.h"
#include "datacore/viewers/ViewerPanes.h"

IMPLEMENT_DYNCREATE(CQoHSEADataTableFrame, SECWorksheetWnd)

BEGIN_MESSAGE_MAP(CQoHSEADataTableFrame, SECWorksheetWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CQoHSEADataTableFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CMDIChildWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CQoHSEADataTableFrame::ActivateFrame(int nCmdShow) {
    SECWorksheetWnd::ActivateFrame(nCmdShow);
    vq::refreshActiveDocument(*this);
}

void CQoHSEADataTableFrame::HideDataSelectPane() {
    auto* doc = dynamic_cast<CQoHSEADataTableDoc*>(GetActiveDocument());
    if (doc && doc->GetTableData())
        vq::collapsePaneColumn(m_wndSplitter, 0);
}

void CQoHSEADataTableFrame::HideDataGraphPane() {
    auto* doc = dynamic_cast<CQoHSEADataTableDoc*>(GetActiveDocument());
    if (doc && doc->GetTableData())
        vq::collapsePaneColumn(m_wndSplitter, 2);
}

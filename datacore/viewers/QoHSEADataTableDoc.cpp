#include "datacore/viewers/QoHSEADataTableDoc.h"

#include "datacore/model/QoTableData.h"
#include "datacore/viewers/ViewerText.h"

IMPLEMENT_DYNCREATE(CQoHSEADataTableDoc, CDocument)

BOOL CQoHSEADataTableDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

void CQoHSEADataTableDoc::SetTableData(CQoTableData* pData) {
    if (pData) {
        m_pTableData = pData;
        const CMElement* parent = pData->GetParent();
        CString title = pData->GetName() + " - " + (parent ? parent->GetName() : CString());
        SetTitle(vq::viewerTitle(title));
    }
    UpdateAllViews(nullptr, 0);
}

void CQoHSEADataTableDoc::PreCloseFrame(CFrameWnd* pFrame) {
    vq::clearFrameRegistration(m_pTableData, pFrame);
    CDocument::PreCloseFrame(pFrame);
}

void CQoHSEADataTableDoc::OnCloseDocument() {
    for (CFrameWnd* f : vq::framesOf(*this))
        vq::clearFrameRegistration(m_pTableData, f);
    CDocument::OnCloseDocument();
}

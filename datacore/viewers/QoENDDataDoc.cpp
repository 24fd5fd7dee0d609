#include "datacore/viewers/QoENDDataDoc.h"

#include "datacore/model/QoTableData.h"
#include "datacore/viewers/ViewerText.h"

IMPLEMENT_DYNCREATE(CQoENDDataDoc, CDocument)

BOOL CQoENDDataDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

void CQoENDDataDoc::SetData(CQoTableData* pData) {
    if (pData) {
        m_pData = pData;
        SetTitle(vq::elementTitle(*pData));
    }
    UpdateAllViews(nullptr, 0);
}

void CQoENDDataDoc::PreCloseFrame(CFrameWnd* pFrame) {
    vq::clearFrameRegistration(m_pData, pFrame);
    CDocument::PreCloseFrame(pFrame);
}

void CQoENDDataDoc::OnCloseDocument() {
    for (CFrameWnd* f : vq::framesOf(*this))
        vq::clearFrameRegistration(m_pData, f);
    CDocument::OnCloseDocument();
}

/*
 * Holds a set the document does not own, so both close paths clear the frame registrations in that
 * set before the base class runs.
 */
#include "datacore/viewers/QoRMVDataDoc.h"

#include "datacore/model/QoRpmSelFunc.h"
#include "datacore/viewers/ViewerText.h"

IMPLEMENT_DYNCREATE(CQoRMVDataDoc, CDocument)

BOOL CQoRMVDataDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

void CQoRMVDataDoc::SetData(CQoRpmSelFunc* pData) {
    if (pData) {
        m_pData = pData;
        SetTitle(vq::elementTitle(*pData));
    }
    UpdateAllViews(nullptr, 0);
}

void CQoRMVDataDoc::PreCloseFrame(CFrameWnd* pFrame) {
    vq::clearFrameRegistration(m_pData, pFrame);
    CDocument::PreCloseFrame(pFrame);
}

void CQoRMVDataDoc::OnCloseDocument() {
    // The base call destroys the frames and may delete this document.
    for (CFrameWnd* f : vq::framesOf(*this))
        vq::clearFrameRegistration(m_pData, f);
    CDocument::OnCloseDocument();
}

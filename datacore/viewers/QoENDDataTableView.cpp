#include "datacore/viewers/QoENDDataTableView.h"

#include "datacore/viewers/QoENDDataDoc.h"

IMPLEMENT_DYNCREATE(CQoENDDataTableView, CFormView)

CQoENDDataDoc* CQoENDDataTableView::GetDocument() const {
    return dynamic_cast<CQoENDDataDoc*>(m_pDocument);
}

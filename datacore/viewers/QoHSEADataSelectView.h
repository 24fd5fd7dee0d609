#pragma once
// CQoHSEADataSelectView: the HSEA viewer's selector pane, a list box in a form
// (vq::ListPaneView). Choosing an entry sets the document's frequency index.
#include "datacore/viewers/ViewerPanes.h"

class CQoHSEADataTableDoc;

class CQoHSEADataSelectView : public vq::ListPaneView {
    DECLARE_DYNCREATE(CQoHSEADataSelectView)
public:
    CQoHSEADataSelectView() = default;
    virtual CQoHSEADataTableDoc* GetDocument() const;

protected:
    afx_msg void OnSelchangeList();
    DECLARE_MESSAGE_MAP()
};

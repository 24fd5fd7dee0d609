#pragma once
// CQoSwAxisSelectView: the swept-axis viewer's selector pane, a list box in a form
// (vq::ListPaneView). Choosing an entry sets the document's selected second index.
// A refresh refills the list from the document and collapses the panes that
// its data does not use.
#include "datacore/viewers/ViewerPanes.h"

class CQoSwAxisTableDoc;

class CQoSwAxisSelectView : public vq::ListPaneView {
    DECLARE_DYNCREATE(CQoSwAxisSelectView)
public:
    CQoSwAxisSelectView() = default;
    virtual CQoSwAxisTableDoc* GetDocument() const;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    afx_msg void OnSelchangeList();
    DECLARE_MESSAGE_MAP()
};

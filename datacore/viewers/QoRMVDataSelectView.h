#pragma once
// CQoRMVDataSelectView: the RMV viewer's selector pane, a report list with one selected
// row. A click or a key release runs SelChanged; the host fills the rows.
#include "platform/ui/ListCtrl.h"

class CQoRMVDataDoc;

class CQoRMVDataSelectView : public CListView {
    DECLARE_DYNCREATE(CQoRMVDataSelectView)
public:
    CQoRMVDataSelectView() = default;
    // The view's document, or NULL for a document of another class.
    CQoRMVDataDoc* GetDocument() const;
    // Stores the first selected row as the document's index and refreshes the other views with hint 0.
    void SelChanged();
    // Selects, focuses and shows the row and refreshes the other views with it as hint.
    void HighlightItem(int nIndex);
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

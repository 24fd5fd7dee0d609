#pragma once
// CQoSwAxisSelectView: the swept-axis viewer's selector pane, a form (11402) whose list box
// (11306) fills it. Choosing an entry sets the document's selected second index.
// A refresh refills the list from the document and collapses the panes that
// its data does not use.
#include "platform/ui/ListBox.h"
#include "platform/ui/View.h"

class CQoSwAxisTableDoc;

class CQoSwAxisSelectView : public CFormView {
    DECLARE_DYNCREATE(CQoSwAxisSelectView)
public:
    enum { IDD = 11402 };
    CQoSwAxisSelectView();
    virtual CQoSwAxisTableDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    CListBox m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSelchangeList();
    DECLARE_MESSAGE_MAP()
};

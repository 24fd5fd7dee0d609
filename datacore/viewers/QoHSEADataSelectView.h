#pragma once
// CQoHSEADataSelectView: the HSEA viewer's selector pane, a form (11402) whose list box
// (11306) fills it. Choosing an entry sets the document's frequency index.
#include "platform/ui/ListBox.h"
#include "platform/ui/View.h"

class CQoHSEADataTableDoc;

class CQoHSEADataSelectView : public CFormView {
    DECLARE_DYNCREATE(CQoHSEADataSelectView)
public:
    enum { IDD = 11402 };
    CQoHSEADataSelectView();
    virtual CQoHSEADataTableDoc* GetDocument() const;
    void OnInitialUpdate() override;

    CListBox m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSelchangeList();
    DECLARE_MESSAGE_MAP()
};

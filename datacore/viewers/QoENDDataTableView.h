#pragma once
// CQoENDDataTableView: the grid pane, a form (11403) whose FlexGrid (11307) fills it. The
// grid goes back to its first data cell on the first update and on every
// resize; the host fills it.
#include "platform/controls/MSFlexGrid.h"
#include "platform/ui/View.h"

class CArchive;
class CQoENDDataDoc;

class CQoENDDataTableView : public CFormView {
    DECLARE_DYNCREATE(CQoENDDataTableView)
public:
    enum { IDD = 11403 };
    CQoENDDataTableView();
    // The view's document, or NULL for a document of another class.
    virtual CQoENDDataDoc* GetDocument() const;

    void OnInitialUpdate() override;

    CMSFlexGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

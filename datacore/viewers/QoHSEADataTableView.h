#pragma once
// CQoHSEADataTableView: the grid pane, a form (11403) whose FlexGrid (11307) fills it. The
// grid goes back to its first data cell on the first update and on every
// resize; the host fills it.
#include "platform/controls/MSFlexGrid.h"
#include "platform/ui/View.h"

class CArchive;
class CQoHSEADataTableDoc;
class CQoHSEADataTableFrame;

class CQoHSEADataTableView : public CFormView {
    DECLARE_DYNCREATE(CQoHSEADataTableView)
public:
    enum { IDD = 11403 };
    CQoHSEADataTableView();
    // The view's document, or NULL for a document of another class.
    virtual CQoHSEADataTableDoc* GetDocument() const;
    // Selects a data cell, a whole column (row < 0: the other views hear the column) or a
    // whole row (col < 0); indexes past the last data row or column mean the last.
    virtual void SelectCell(int row, int col);
    // Refreshes the other views with the column a whole-column selection names, else -1.
    void UpdateGraphView();
    // Widths of the selected columns from their longest text.
    void AdjustColumnWidth();
    virtual CQoHSEADataTableFrame* GetFrame() const { return m_pFrame; }
    virtual void SetFrame(CQoHSEADataTableFrame* pFrame) { m_pFrame = pFrame; }
    void OnInitialUpdate() override;

    CMSFlexGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CQoHSEADataTableFrame* m_pFrame = nullptr; // not owned
};

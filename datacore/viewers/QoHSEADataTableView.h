#pragma once
// CQoHSEADataTableView: the HSEA viewer's grid pane; the form, its grid and their sizing are
// vq::GridPaneView's.
#include "datacore/viewers/ViewerPanes.h"

class CQoHSEADataTableDoc;
class CQoHSEADataTableFrame;

class CQoHSEADataTableView : public vq::GridPaneView {
    DECLARE_DYNCREATE(CQoHSEADataTableView)
public:
    CQoHSEADataTableView() = default;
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

private:
    CQoHSEADataTableFrame* m_pFrame = nullptr; // not owned
};

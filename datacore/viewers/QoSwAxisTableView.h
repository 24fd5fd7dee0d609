#pragma once
// CQoSwAxisTableView: the swept-axis viewer's grid pane; the form, its grid and their sizing are
// vq::GridPaneView's.
#include "datacore/viewers/ViewerPanes.h"

class CArchive;
class CQoSwAxisTableDoc;
class CQoSwAxisTableFrame;

class CQoSwAxisTableView : public vq::GridPaneView {
    DECLARE_DYNCREATE(CQoSwAxisTableView)
public:
    CQoSwAxisTableView() = default;
    // The view's document, or NULL for a document of another class.
    virtual CQoSwAxisTableDoc* GetDocument() const;
    // Selects a data cell, a whole column (row < 0: the other views hear the column) or a
    // whole row (col < 0); indexes past the last data row or column mean the last.
    virtual void SelectCell(int row, int col);
    // Refreshes the other views with the column a whole-column selection names, else -1.
    void UpdateGraphView();
    // Widths of the selected columns from their longest text.
    void AdjustColumnWidth();
    // Every cell as "%s\t", "\r\n" after each row; the integer is not used.
    void CopyData(CArchive& ar, int nUnused);
    virtual CQoSwAxisTableFrame* GetFrame() const { return m_pFrame; }
    virtual void SetFrame(CQoSwAxisTableFrame* pFrame) { m_pFrame = pFrame; }

private:
    CQoSwAxisTableFrame* m_pFrame = nullptr; // not owned
};

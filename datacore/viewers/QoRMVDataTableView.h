#pragma once
// CQoRMVDataTableView: the RMV viewer's grid pane; the form, its grid and their sizing are
// vq::GridPaneView's.
#include "datacore/viewers/ViewerPanes.h"

class CQoRMVDataDoc;

class CQoRMVDataTableView : public vq::GridPaneView {
    DECLARE_DYNCREATE(CQoRMVDataTableView)
public:
    CQoRMVDataTableView() = default;
    // The view's document, or NULL for a document of another class.
    virtual CQoRMVDataDoc* GetDocument() const;
    // Selects a data cell, a whole column (row < 0: the other views hear the column) or a
    // whole row (col < 0); indexes past the last data row or column mean the last.
    virtual void SelectCell(int row, int col);
    // Refreshes the other views with the column a whole-column selection names, else -1.
    void UpdateGraphView();
};

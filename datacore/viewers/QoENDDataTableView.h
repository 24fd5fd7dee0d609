#pragma once
// CQoENDDataTableView: the END viewer's grid pane; the form, its grid and their sizing are
// vq::GridPaneView's.
#include "datacore/viewers/ViewerPanes.h"

class CQoENDDataDoc;

class CQoENDDataTableView : public vq::GridPaneView {
    DECLARE_DYNCREATE(CQoENDDataTableView)
public:
    CQoENDDataTableView() = default;
    // The view's document, or NULL for a document of another class.
    virtual CQoENDDataDoc* GetDocument() const;
};

#pragma once
// The host's two tree windows: the element tree of a sample data set (Delete
// removes the selected elements, labels are edited where the element allows
// it) and a plain multi-selection tree whose items can be dragged (a drop
// copies the item's text, image and children).
#include <memory>

#include "datacore/viewers/ExTreeView.h"
#include "datacore/viewers/MElementTreeView.h"
#include "platform/ui/Document.h"

class CMElement;

namespace vqhost {

// The document of the element tree: it owns the sample element tree it shows.
class HostTreeDoc : public CDocument {
    DECLARE_DYNCREATE(HostTreeDoc)
public:
    HostTreeDoc();
    ~HostTreeDoc() override;
    CMElement* root() const { return m_root.get(); }

private:
    std::unique_ptr<CMElement> m_root;
};

class HostDragDoc : public CDocument {
    DECLARE_DYNCREATE(HostDragDoc)
};

// The images of element ids 87 to 92 at their ids' indexes (no image elsewhere).
void fillElementImages(CImageList& list);

class HostElementTree : public CMElementTreeView {
    DECLARE_DYNCREATE(HostElementTree)
public:
    void OnInitialUpdate() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CMElement* elementAt(HTREEITEM hItem);
};

class HostDragTree : public CExTreeView {
    DECLARE_DYNCREATE(HostDragTree)
public:
    void OnInitialUpdate() override;
    void CopyItemProperties(HTREEITEM hNewItem, HTREEITEM hDraggedItem) override;
    BOOL IsItemCanBeDroppedOn(HTREEITEM hDraggedItem, HTREEITEM hTargetItem) override { return TRUE; }
    BOOL ItemCanBeDragged(HTREEITEM hItem) override { return hItem != nullptr; }
};

} // namespace vqhost

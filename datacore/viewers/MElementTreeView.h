#pragma once
// The element tree as a document view: one tree item per model element (text
// the element's name, image and selected image its id), with the
// multi-selection of CExTreeView. Adding and deleting elements through the
// view changes the document's modified flag; deleting also removes the
// element from its parent.
#include "datacore/viewers/ExTreeView.h"
#include "datacore/viewers/MTreeItemTable.h"

class CMElementList;

class CMElementTreeView : public CExTreeView {
    DECLARE_DYNCREATE(CMElementTreeView)
public:
    CMElementTreeView();
    ~CMElementTreeView() override;

    virtual CMElement* GetClickedElement();
    virtual void HighlightItem(CMElement* pElement);
    virtual void ExpandChildItem(CMElement* pElement);
    virtual void GetSelection(CMElementList* pList);
    virtual CMElement* GetFirstSelectedElement();
    virtual void AddElement(CMElement* pElement, BOOL bModified);
    virtual BOOL DeleteElement(CMElement* pElement);
    virtual BOOL DeleteElements(CMElementList* pList);
    CMElement* GetSelectedElement() const { return m_pSelectedElement; }

    // A view shown again for another document starts with no records and no items.
    void OnInitialUpdate() override;
    CMTreeItemTable& itemTable() { return m_itemTable; }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    CMTreeItemTable m_itemTable;
    CMElement* m_pSelectedElement = nullptr; // not owned

private:
    CMElement* elementOf(HTREEITEM hItem);
    CMElement* firstRecordElement();
};

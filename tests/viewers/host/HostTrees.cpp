/*
 * Supplies two tree views with their sample content and editing rules. HostTreeDoc builds a small
 * element tree, and HostElementTree shows it and finds the element behind an item through the base
 * class's item table when a label is edited. HostDragTree needs no document data: it inserts its
 * own plain items and copies whole branches on a drop. Both views get their pictures from
 * fillElementImages, which makes the image index equal to the element id.
 */
#include "tests/viewers/host/HostTrees.h"

#include "datacore/model/MElement.h"
#include "datacore/model/QoData.h"
#include "datacore/model/QoFunc.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeCtrl.h"
#include "tests/viewers/host/HostResources.h"

namespace vqhost {

IMPLEMENT_DYNCREATE(HostTreeDoc, CDocument)
IMPLEMENT_DYNCREATE(HostDragDoc, CDocument)
IMPLEMENT_DYNCREATE(HostElementTree, CMElementTreeView)
IMPLEMENT_DYNCREATE(HostDragTree, CExTreeView)

namespace {

// An element of the sample; every one may be renamed except the data set itself.
CMElement* child(CMElement* parent, const char* name, int id) {
    // The parent is given to the constructor and is also told of the new element by AddChild. The
    // pointer is returned so that the caller can hang further elements below it.
    auto* e = new CMElement(name, parent, id);
    e->CanEditName(TRUE);
    parent->AddChild(e);
    return e;
}

// Walks the siblings from first on and goes down into each one's children. A leaf has no child
// item, so the call for it gets a null handle and ends at once.
void expandAll(CTreeCtrl& tree, HTREEITEM first) {
    for (HTREEITEM h = first; h; h = tree.GetNextSiblingItem(h)) {
        tree.Expand(h, TVE_EXPAND);
        expandAll(tree, tree.GetChildItem(h));
    }
}

} // namespace

// A data set with subsystems, junctions and functions, one element id per kind (87-92; -1: none).
HostTreeDoc::HostTreeDoc() : m_root(std::make_unique<CQoData>("Vehicle")) {
    CMElement* body = child(m_root.get(), "Body", 87);
    child(body, "Floor", 88);
    child(body, "Roof", 88);
    child(body, "Dash", 88);
    CMElement* cavities = child(m_root.get(), "Cavities", 89);
    child(cavities, "Cabin", 90);
    child(cavities, "Trunk", 90);
    CMElement* functions = child(m_root.get(), "Functions", 91);
    child(functions, "Input power", 92);
    child(functions, "Notes", -1);
}

// Defined here because unique_ptr needs the full type of CMElement to delete it, and the header
// itself only declares the class.
HostTreeDoc::~HostTreeDoc() = default;

void fillElementImages(CImageList& list) {
    // Room for 93 images, since the highest index used is 92.
    list.Create(16, 16, ILC_COLOR32, kLastElementImage + 1, 0);
    auto load = [](UINT id) {
        return static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
    };
    HICON blank = load(kBlankImage);
    // Add appends, so the position in the list follows from the number of calls. The blank image
    // fills indexes 0 to 86, and the picture of id 87 then lands at index 87; leaving out one Add
    // would shift all later pictures.
    for (UINT i = 0; i <= kLastElementImage; ++i) {
        if (i < kFirstElementImage) {
            list.Add(blank);
            continue;
        }
        HICON icon = load(i);
        list.Add(icon); // the list keeps a copy
        DestroyIcon(icon);
    }
    // The blank icon is added 87 times, so it can be released only after the loop.
    DestroyIcon(blank);
}

// --- the element tree -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(HostElementTree, CMElementTreeView)
ON_WM_KEYDOWN()
ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
END_MESSAGE_MAP()

BOOL HostElementTree::PreCreateWindow(CREATESTRUCT& cs) {
    // The styles must be set before the window is created. Without TVS_EDITLABELS the control
    // would not start label editing, and the two label handlers would not be called.
    cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS;
    return CMElementTreeView::PreCreateWindow(cs);
}

void HostElementTree::OnInitialUpdate() {
    CMElementTreeView::OnInitialUpdate();
    if (!m_imageList.GetSafeHandle() || m_imageList.GetImageCount() == 0)
        fillElementImages(m_imageList);
    // The control only refers to the list and does not own it, so m_imageList has to live as long
    // as the tree shows it.
    GetTreeCtrl().SetImageList(&m_imageList, TVSIL_NORMAL);
    auto* doc = dynamic_cast<HostTreeDoc*>(GetDocument());
    if (!doc)
        return;
    AddElement(doc->root(), FALSE);
    // Expanding comes after AddElement because it can only reach items that are already in the
    // tree.
    expandAll(GetTreeCtrl(), GetTreeCtrl().GetRootItem());
}

// Gives null for a null handle and for an item without a record in the table, so callers have to
// test the result.
CMElement* HostElementTree::elementAt(HTREEITEM hItem) {
    CTreeCursor cursor(hItem, &tree());
    CMTreeItem* record = hItem ? m_itemTable.GetTreeItem(cursor) : nullptr;
    return record ? record->GetAssociatedElement() : nullptr;
}

// Delete takes the selection before the base handling, which clears it for such a key.
void HostElementTree::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    CMElementList selection;
    if (nChar == VK_DELETE)
        GetSelection(&selection);
    CMElementTreeView::OnKeyDown(nChar, nRepCnt, nFlags);
    // The local list still holds the elements here, although the base call may have cleared the
    // view's selection. For other keys it stays empty and nothing is deleted.
    if (nChar == VK_DELETE && selection.GetSize() > 0)
        DeleteElements(&selection);
}

void HostElementTree::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    // A nonzero result cancels the edit, so an item without an element cannot be edited either.
    CMElement* e = elementAt(info->item.hItem);
    *pResult = e && e->CanEditName() ? 0 : 1;
}

void HostElementTree::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    CMElement* e = elementAt(info->item.hItem);
    *pResult = 0;
    // The text is null when the user cancelled the edit; the result 0 then leaves the old label.
    // An empty text is not null and is passed on to SetName.
    if (!e || !info->item.pszText)
        return;
    // The element is renamed first, then the result 1 lets the control keep the typed label, so
    // both show the same name.
    e->SetName(info->item.pszText);
    *pResult = 1;
}

// --- the drag tree ------------------------------------------------------------------------

void HostDragTree::OnInitialUpdate() {
    CExTreeView::OnInitialUpdate();
    CTreeCtrl& t = GetTreeCtrl();
    // A tree that already has items is left alone, so a repeated initial update does not insert P,
    // Q and Z twice.
    if (t.GetRootItem())
        return;
    if (!m_imageList.GetSafeHandle() || m_imageList.GetImageCount() == 0)
        fillElementImages(m_imageList);
    t.SetImageList(&m_imageList, TVSIL_NORMAL);
    HTREEITEM p = t.InsertItem("P", 87, 87);
    for (const char* name : {"a", "b", "c"})
        t.InsertItem(name, 88, 88, p);
    HTREEITEM q = t.InsertItem("Q", 89, 89);
    t.InsertItem("q1", 90, 90, q);
    t.InsertItem("Z", 91, 91);
    // An item can be expanded only once it has children, so this follows the insertions.
    t.Expand(p, TVE_EXPAND);
    t.Expand(q, TVE_EXPAND);
}

// The dropped item gets the dragged one's text and image and copies of its children.
void HostDragTree::CopyItemProperties(HTREEITEM hNewItem, HTREEITEM hDraggedItem) {
    CTreeCtrl& t = GetTreeCtrl();
    t.SetItemText(hNewItem, t.GetItemText(hDraggedItem));
    int image = 0, selected = 0;
    t.GetItemImage(hDraggedItem, image, selected);
    t.SetItemImage(hNewItem, image, selected);
    // Copies depth first: for P, the new item gets copies of a, b and c in the same order, and the
    // recursive call brings over whatever lies below each of them.
    for (HTREEITEM c = t.GetChildItem(hDraggedItem); c; c = t.GetNextSiblingItem(c)) {
        t.GetItemImage(c, image, selected);
        HTREEITEM copy = t.InsertItem(t.GetItemText(c), image, selected, hNewItem);
        CopyItemProperties(copy, c);
    }
}

} // namespace vqhost

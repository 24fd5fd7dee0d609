/*
 * Keeps a multiple selection on a tree control by writing the TVIS_SELECTED bits itself, apart
 * from the control's single caret, and runs dragging of items onto items. The walks in vq do the
 * bit work over visible items, and the mouse and key handlers of the view call them, passing the
 * control only the input it should still handle. Range selection starts from an anchor that lasts
 * until a click or key drops it. A drag runs from OnBeginDrag through OnMouseMove to OnLButtonUp
 * or abandonDrag, with m_bDragging and the mouse capture as its shared state.
 */
#include "datacore/viewers/ExTreeView.h"

#include "platform/ui/Dc.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CTreeCtrlEx, CTreeCtrl)
IMPLEMENT_DYNCREATE(CExTreeView, CTreeView)

BEGIN_MESSAGE_MAP(CExTreeView, CTreeView)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
    ON_NOTIFY_REFLECT(TVN_DELETEITEM, OnDeleteItem)
END_MESSAGE_MAP()

namespace {
constexpr UINT kDragCursor = 11301, kDragShiftCursor = 11302, kNoDropCursor = 11303;

// Asks for the module that holds the cursor group first, so the cursors may live in a module other
// than the executable.
HCURSOR loadGroupCursor(UINT id)
{
    return LoadCursor(AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_GROUP_CURSOR), MAKEINTRESOURCE(id));
}

bool selected(CTreeCtrl& tree, HTREEITEM h) { return (tree.GetItemState(h, TVIS_SELECTED) & TVIS_SELECTED) != 0; }

// The mask limits the change to the selection bit, so other state such as TVIS_EXPANDED stays.
void setSelected(CTreeCtrl& tree, HTREEITEM h, bool on) { tree.SetItemState(h, on ? TVIS_SELECTED : 0, TVIS_SELECTED); }

// The high bit tells that the key is down; the low bit is only its toggle state.
bool shiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
} // namespace

// --- CTreeCursor, CTreeCtrlEx --------------------------------------------------------------

CTreeCursor CTreeCursor::InsertItem(LPCSTR text, int image, HTREEITEM insertAfter)
{
    // A default-made cursor has no tree and yields another empty cursor, which converts to a NULL
    // handle.
    if (!m_pTree)
        return {};
    TVINSERTSTRUCT is;
    is.hParent = m_hTreeItem;
    is.hInsertAfter = insertAfter;
    // Without the image flags the control ignores the two image fields, so the -1 stored there has
    // no effect.
    is.item.mask = image != -1 ? TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE : TVIF_TEXT;
    is.item.pszText = const_cast<LPSTR>(text);
    is.item.iImage = image;
    is.item.iSelectedImage = image;
    return m_pTree->InsertItem(&is);
}

CTreeCursor CTreeCtrlEx::GetRootItem() { return CTreeCursor(CTreeCtrl::GetNextItem(nullptr, TVGN_ROOT), this); }

// This is the caret item, which need not be an item whose TVIS_SELECTED bit is set, nor the only
// one.
CTreeCursor CTreeCtrlEx::GetSelectedItem() { return CTreeCursor(CTreeCtrl::GetNextItem(nullptr, TVGN_CARET), this); }

CTreeCursor CTreeCtrlEx::GetNextSiblingItem(HTREEITEM hItem)
{
    return CTreeCursor(CTreeCtrl::GetNextItem(hItem, TVGN_NEXT), this);
}

CTreeCursor CTreeCtrlEx::GetNextVisibleItem(HTREEITEM hItem)
{
    return CTreeCursor(CTreeCtrl::GetNextItem(hItem, TVGN_NEXTVISIBLE), this);
}

CTreeCursor CTreeCtrlEx::GetPrevVisibleItem(HTREEITEM hItem)
{
    return CTreeCursor(CTreeCtrl::GetNextItem(hItem, TVGN_PREVIOUSVISIBLE), this);
}

CTreeCursor CTreeCtrlEx::HitTest(CPoint pt, UINT* pFlags) { return CTreeCursor(CTreeCtrl::HitTest(pt, pFlags), this); }

CTreeCursor CTreeCtrlEx::InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
{
    return CTreeCursor(CTreeCtrl::InsertItem(lpInsertStruct), this);
}

// --- The selection walks -------------------------------------------------------------------

void vq::clearSelection(CTreeCtrl& tree)
{
    // Items inside collapsed branches are not reached and keep their bits.
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextVisibleItem(h))
        setSelected(tree, h, false);
}

// Bits before the first end met are cleared (the first visible item included);
// the second argument becomes the caret; the range up to the other end is set,
// the rest cleared.
BOOL vq::selectItems(CTreeCtrl& tree, HTREEITEM first, HTREEITEM second)
{
    // With visible items A to E, first = D and second = B, the loop clears A and stops at B. The
    // caret goes to B, then B, C and D are set and E is cleared. The order of the two ends matters
    // only for the caret. Both ends must be visible: an end that is never met leaves the range
    // open down to the last item.
    HTREEITEM h = tree.GetRootItem();
    for (; h && h != first && h != second; h = tree.GetNextVisibleItem(h))
        setSelected(tree, h, false);
    // Neither end is visible, or both are NULL: by now every visible item is cleared, and the
    // caret has not moved.
    if (!h)
        return FALSE;
    HTREEITEM other = h == first ? second : first;
    // The control changes selection bits itself when the caret moves, so the range is written
    // after this call and has the last word.
    tree.Select(second, TVGN_CARET);
    bool inRange = true;
    for (; h; h = tree.GetNextVisibleItem(h)) {
        setSelected(tree, h, inRange);
        if (h == other)
            inRange = false;
    }
    return TRUE;
}

HTREEITEM vq::firstSelectedItem(CTreeCtrl& tree)
{
    // Saves the walk when nothing is selected. A count above 0 can still end in NULL, as the walk
    // sees visible items only.
    if (tree.selectedCount() == 0)
        return nullptr;
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextVisibleItem(h))
        if (selected(tree, h))
            return h;
    return nullptr;
}

HTREEITEM vq::nextSelectedItem(CTreeCtrl& tree, HTREEITEM hItem)
{
    if (tree.selectedCount() == 0)
        return nullptr;
    // Starts behind hItem, so feeding each result back in lists the selection from top to bottom
    // until NULL.
    for (HTREEITEM h = tree.GetNextVisibleItem(hItem); h; h = tree.GetNextVisibleItem(h))
        if (selected(tree, h))
            return h;
    return nullptr;
}

HTREEITEM vq::prevSelectedItem(CTreeCtrl& tree, HTREEITEM hItem)
{
    for (HTREEITEM h = tree.GetPrevVisibleItem(hItem); h; h = tree.GetPrevVisibleItem(h))
        if (selected(tree, h))
            return h;
    return nullptr;
}

// Removing the caret from the clicked item first keeps the control from moving
// its own selection bit afterwards; the caret's bit is put back as it was.
void vq::toggleWithCaret(CTreeCtrl& tree, HTREEITEM clicked)
{
    HTREEITEM caret = tree.GetSelectedItem();
    // Both bits are read before the caret is touched, because dropping the caret can change the
    // very bit that is to be flipped.
    bool clickedBit = selected(tree, clicked);
    bool caretBit = caret && selected(tree, caret);
    if (caret == clicked)
        tree.Select(nullptr, TVGN_CARET);
    setSelected(tree, clicked, !clickedBit);
    // Skipped when the caret was the clicked item, since restoring its old bit would undo the
    // toggle.
    if (caret && caret != clicked)
        setSelected(tree, caret, caretBit);
}

HTREEITEM vq::visibleAncestor(CTreeCtrl& tree, HTREEITEM hItem)
{
    HTREEITEM shown = hItem;
    // Climbs to the top without stopping early, so the outermost collapsed ancestor wins. For C
    // inside collapsed B inside collapsed A, shown becomes B and then A, the one the visible walks
    // can reach.
    for (HTREEITEM p = hItem ? tree.GetParentItem(hItem) : nullptr; p; p = tree.GetParentItem(p))
        if (!(tree.GetItemState(p, TVIS_EXPANDED) & TVIS_EXPANDED))
            shown = p;
    return shown;
}

// --- CExTreeView ---------------------------------------------------------------------------

CExTreeView::CExTreeView()
{
    m_hArrowCursor = LoadCursor(nullptr, IDC_ARROW);
    m_hDragCursor = loadGroupCursor(kDragCursor);
    m_hDragShiftCursor = loadGroupCursor(kDragShiftCursor);
    m_hNoDropCursor = loadGroupCursor(kNoDropCursor);
}

CExTreeView::~CExTreeView()
{
    // The window belongs to the view; the handle is dropped so that the member's destructor does
    // not destroy the window as its own.
    m_treeEx.m_hWnd = nullptr;
    if (m_bDragging)
        CImageList::EndDrag();
    delete m_pDragImage;
}

BOOL CExTreeView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CHILD | WS_VISIBLE | WS_BORDER;
    return CTreeView::PreCreateWindow(cs);
}

CTreeCtrlEx& CExTreeView::tree() const
{
    // Copied afresh at each call, because the view object exists before its window does. Calls
    // made through a kept reference use the handle of the latest tree() call.
    m_treeEx.m_hWnd = m_hWnd;
    return m_treeEx;
}

BOOL CExTreeView::SelectItems(HTREEITEM hFirst, HTREEITEM hSecond) { return vq::selectItems(tree(), hFirst, hSecond); }
void CExTreeView::ClearSelection() { vq::clearSelection(tree()); }
HTREEITEM CExTreeView::GetFirstSelectedItem() { return vq::firstSelectedItem(tree()); }
HTREEITEM CExTreeView::GetNextSelectedItem(HTREEITEM hItem) { return vq::nextSelectedItem(tree(), hItem); }
HTREEITEM CExTreeView::GetPrevSelectedItem(HTREEITEM hItem) { return vq::prevSelectedItem(tree(), hItem); }

void CExTreeView::CopyItemProperties(HTREEITEM, HTREEITEM) {}
// Both questions are answered with no here, so nothing can be dragged until a derived class
// overrides them.
BOOL CExTreeView::IsItemCanBeDroppedOn(HTREEITEM, HTREEITEM) { return FALSE; }
BOOL CExTreeView::ItemCanBeDragged(HTREEITEM) { return FALSE; }

void CExTreeView::OnInitialUpdate()
{
    SetCursor(m_hArrowCursor);
    CTreeView::OnInitialUpdate();
}

void CExTreeView::OnDraw(CDC*) {}

// While the label editor is open, Enter, Esc, Delete and every key with Ctrl
// held go to the editor alone (no accelerator of the frame sees them).
BOOL CExTreeView::PreTranslateMessage(MSG* pMsg)
{
    CEdit* editor = tree().GetEditControl();
    if (editor && editor->m_hWnd && pMsg->message == WM_KEYDOWN &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_DELETE ||
         GetKeyState(VK_CONTROL) < 0)) {
        // Works on a copy, so the caller's message keeps its own window. TranslateMessage still
        // produces the character message the editor needs, and TRUE stops further handling.
        MSG toEditor = *pMsg;
        toEditor.hwnd = editor->m_hWnd;
        TranslateMessage(&toEditor);
        DispatchMessage(&toEditor);
        return TRUE;
    }
    return CTreeView::PreTranslateMessage(pMsg);
}

void CExTreeView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CTreeCtrlEx& t = tree();
    m_hClickedItem = t.HitTest(point);
    // Ctrl with Shift also lands here. The control never sees this click, as its own handling
    // would reduce the selection to one item.
    if ((nFlags & MK_CONTROL) && m_hClickedItem) {
        vq::toggleWithCaret(t, m_hClickedItem);
        m_hAnchor = nullptr;
        return;
    }
    if ((nFlags & MK_SHIFT) && !(nFlags & MK_CONTROL)) {
        // A Shift-click on no item changes nothing.
        if (!m_hClickedItem)
            return;
        // The anchor outlives the click, so later Shift-clicks extend from the same start. The
        // caret must be read here, before it may be dropped below.
        if (!m_hAnchor)
            m_hAnchor = t.GetSelectedItem();
        // The anchor's branch may have been collapsed since, and selectItems needs an end that its
        // walk can meet.
        m_hAnchor = vq::visibleAncestor(t, m_hAnchor);
        if (t.GetSelectedItem() == m_hClickedItem)
            t.Select(nullptr, TVGN_CARET);
        // With neither anchor nor caret there is no range to build, and the click goes on to the
        // control as an ordinary one.
        if (m_hAnchor) {
            SelectItems(m_hAnchor, m_hClickedItem);
            return;
        }
    } else if (!(nFlags & MK_CONTROL)) {
        // The control looks after the caret's bit only, so the bits of the other selected items
        // are cleared here.
        ClearSelection();
        m_hAnchor = nullptr;
    }
    CTreeView::OnLButtonDown(nFlags, point);
}

void CExTreeView::OnRButtonDown(UINT nFlags, CPoint point)
{
    m_hClickedItem = tree().HitTest(point);
    ClearSelection();
    m_hAnchor = nullptr;
    // On empty space both ends are NULL, which leaves nothing selected.
    SelectItems(m_hClickedItem, m_hClickedItem);
    CTreeView::OnRButtonDown(nFlags, point);
}

void CExTreeView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CTreeCtrlEx& t = tree();
    if (m_bDragging && nChar == VK_ESCAPE) {
        abandonDrag();
        return;
    }
    if ((nChar == VK_UP || nChar == VK_DOWN) && shiftHeld()) {
        // Look for the next item first: at either end nothing changes.
        HTREEITEM caret = t.GetSelectedItem();
        HTREEITEM next = nullptr;
        if (caret)
            next = nChar == VK_UP ? t.GetPrevVisibleItem(caret) : t.GetNextVisibleItem(caret);
        if (!next)
            return;
        // The first Shift step starts a new range at the caret and drops whatever was selected
        // before.
        if (!m_hAnchor) {
            m_hAnchor = caret;
            ClearSelection();
        }
        // Read before the caret moves, because that move sets the bit. Going down from B to an
        // unselected C moves the control's bit to C, and B is set again, so the range grows. Going
        // back up from C finds B already selected, so C stays cleared and the range shrinks.
        bool wasSelected = selected(t, next);
        t.Select(next, TVGN_CARET);
        if (!wasSelected)
            setSelected(t, caret, true);
        return;
    }
    // Codes below VK_SPACE include Shift, Ctrl, Tab and Enter; pressing one of these alone must
    // not lose the selection or the anchor.
    if (nChar >= VK_SPACE) {
        m_hAnchor = nullptr;
        ClearSelection();
    }
    CTreeView::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Serves both the cursor shown during the drag and the drop itself, so the two agree.
BOOL CExTreeView::canDropOn(HTREEITEM hTarget)
{
    if (!hTarget || !m_hDraggedItem)
        return FALSE;
    // The dragged item itself and its subtree are never targets: dropping there loses the data.
    for (HTREEITEM p = hTarget; p; p = tree().GetParentItem(p))
        if (p == m_hDraggedItem)
            return FALSE;
    return IsItemCanBeDroppedOn(m_hDraggedItem, hTarget);
}

void CExTreeView::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    *pResult = 0;
    HTREEITEM item = nm->itemNew.hItem;
    if (m_bDragging || !ItemCanBeDragged(item))
        return;
    CTreeCtrlEx& t = tree();
    // The capture brings the moves and the button release even from outside the window. The flag
    // is set afterwards, so a capture change caused by this call finds no drag to abandon.
    SetCapture();
    m_bDragging = TRUE;
    m_hDraggedItem = item;
    t.Select(item, TVGN_CARET);
    delete m_pDragImage;
    m_pDragImage = t.CreateDragImage(item);
    ImageList_DragEnter(m_hWnd, nm->ptDrag.x, nm->ptDrag.y);
    // Without an image the drag goes on with the cursor alone.
    if (m_pDragImage)
        ImageList_BeginDrag(*m_pDragImage, 0, 0, 0);
    SetCursor(shiftHeld() ? m_hDragShiftCursor : m_hDragCursor);
}

void CExTreeView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        ImageList_DragEnter(m_hWnd, point.x, point.y);
        ImageList_DragMove(point.x, point.y);
        HTREEITEM target = tree().HitTest(point);
        if (canDropOn(target))
            SetCursor(shiftHeld() ? m_hDragShiftCursor : m_hDragCursor);
        else
            SetCursor(m_hNoDropCursor);
    }
    CTreeView::OnMouseMove(nFlags, point);
}

// A drop inserts "Untitled" as the last child of the target and lets the hook
// fill it; Ctrl alone copies, anything else moves.
void CExTreeView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        m_bDragging = FALSE; // before the capture goes, so that losing it ends nothing more
        ReleaseCapture();
        ImageList_EndDrag();
        delete m_pDragImage;
        m_pDragImage = nullptr;
        SetCursor(m_hArrowCursor);
        CTreeCtrlEx& t = tree();
        HTREEITEM target = t.HitTest(point);
        // Asked again at the release point, which may differ from the last move.
        if (target && canDropOn(target)) {
            TVINSERTSTRUCT is;
            is.hParent = target;
            is.hInsertAfter = TVI_LAST;
            is.item.mask = TVIF_TEXT;
            is.item.pszText = const_cast<LPSTR>("Untitled");
            HTREEITEM added = t.CTreeCtrl::InsertItem(&is);
            if (added) {
                // The hook runs while both items exist. A move then deletes the dragged item with
                // its subtree, and only one new item was inserted, so children survive only if the
                // hook recreates them.
                CopyItemProperties(added, m_hDraggedItem);
                // Compares the whole flag word: Ctrl alone is 8 and copies, Ctrl with Shift is 12
                // and moves. The handle is tested again because OnDeleteItem clears it if the hook
                // deleted the item.
                if (nFlags != MK_CONTROL && m_hDraggedItem)
                    t.DeleteItem(m_hDraggedItem);
            }
        }
        m_hDraggedItem = nullptr;
    }
    CTreeView::OnLButtonUp(nFlags, point);
}

void CExTreeView::abandonDrag()
{
    if (!m_bDragging)
        return;
    // Cleared first, because ReleaseCapture leads back here through OnCaptureChanged, and that
    // second entry must return at once.
    m_bDragging = FALSE;
    // After a lost capture another window may hold it, and it must not be taken from that one.
    if (GetCapture() == this)
        ReleaseCapture();
    ImageList_EndDrag();
    delete m_pDragImage;
    m_pDragImage = nullptr;
    m_hDraggedItem = nullptr;
    SetCursor(m_hArrowCursor);
}

void CExTreeView::OnCancelMode()
{
    abandonDrag();
    CTreeView::OnCancelMode();
}

void CExTreeView::OnCaptureChanged(CWnd* pWnd)
{
    // Also reached when this class releases the capture itself; the flag is down by then and
    // nothing happens.
    abandonDrag();
    CTreeView::OnCaptureChanged(pWnd);
}

// An item that goes takes the remembered handles naming it with it.
void CExTreeView::OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    HTREEITEM gone = reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemOld.hItem;
    if (m_hAnchor == gone)
        m_hAnchor = nullptr;
    if (m_hClickedItem == gone)
        m_hClickedItem = nullptr;
    // abandonDrag clears the handle only while a drag runs. During the deletion that completes a
    // move the flag is already down, so the handle is cleared here too.
    if (m_hDraggedItem == gone) {
        abandonDrag();
        m_hDraggedItem = nullptr;
    }
    *pResult = 0;
}

/*
 * Draws and runs a tree control on a Qt scroll area and answers the Win32 tree view messages for
 * it. CTreeCtrl holds no items and reaches them by messages, which windowMessage turns into calls
 * on the widget. An item handle is an index into a table that owns the items. Changes to the
 * structure only mark the list of visible rows dirty; its next reader rebuilds it, and painting,
 * hit testing and scrolling work from it. Mouse and keys go through defaultInput to handlers that
 * notify the parent, which may delete items or the control before it answers.
 */
#include "platform/ui/TreeCtrl.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/ui/Dc.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/WindowHost.h"

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNCREATE(CTreeView, CView)

namespace vq {
namespace {

// Pixels per level of depth. A row's button or line sits in the last such column before its icon
// or label.
constexpr int kIndent = 19;
// Pixels the mouse must move on one axis, with the button held, before a press becomes a drag.
constexpr int kDragDistance = 4;

// One item. m_byId owns it; parent and children are plain links, so an item must leave its
// parent's children before its slot is reset. The widget's m_root is a Node too, but it is not in
// the table and keeps id 0.
struct Node {
    uintptr_t id = 0;
    Node* parent = nullptr;
    std::vector<Node*> children;
    size_t row = 0; // index in the parent's children
    size_t shownRow = 0; // index in the visible rows when they were last laid out
    int depth = 0;  // 1 for the top level
    std::string text;
    // Both image indexes stay -1 until an insert or a set names them in its mask.
    int image = -1;
    int selectedImage = -1;
    UINT state = 0;
    LPARAM lParam = 0;
    bool expanded() const { return (state & TVIS_EXPANDED) != 0; }
};

// The handle is the id, not the address, so a handle kept too long is looked up and found empty
// instead of being followed to freed memory. The root's id 0 gives NULL.
HTREEITEM handleOf(const Node* n) { return n ? reinterpret_cast<HTREEITEM>(n->id) : nullptr; }

// The item as notifications describe it: its handle, state and data.
TVITEM itemInfo(const Node* n)
{
    TVITEM item;
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    item.hItem = handleOf(n);
    item.state = n->state;
    item.lParam = n->lParam;
    return item;
}

class TreeWidget;

// The label editor: Enter keeps the text, Esc drops it, losing the focus keeps it.
class TreeLabelEdit : public CEdit {
public:
    explicit TreeLabelEdit(TreeWidget* tree) : m_tree(tree) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Not owned. The tree owns the editor, so this pointer holds for as long as the editor does.
    TreeWidget* m_tree;
};

// Holds the items and does the work behind the messages. Visible means here that all ancestors are
// expanded, whether or not the row is scrolled into view. A Node pointer held across notify may be
// stale afterwards, so look it up again by handle; the control itself is checked with fromHandle.
class TreeWidget : public HostedWidget<QAbstractScrollArea> {
public:
    TreeWidget(QWidget* parent, DWORD) : HostedWidget<QAbstractScrollArea>(parent == nullptr, parent)
    {
        m_byId.emplace_back(); // id 0 is no item
        m_root.state = TVIS_EXPANDED;
        setFocusPolicy(Qt::StrongFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // paintRows fills the whole background itself.
        viewport()->setAutoFillBackground(false);
        // Rows are painted relative to the scroll value, so a new value needs a full repaint.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
    }
    ~TreeWidget() override
    {
        // The editor objects are members and are destroyed after this body. Without a handle they
        // hold no window by then.
        if (m_editor)
            m_editor->m_hWnd = nullptr;
        if (m_retired)
            m_retired->m_hWnd = nullptr;
    }

    // The viewport's place inside the widget, without the scroll bar. Input and the label editor
    // use widget coordinates, rows use viewport coordinates, and this offset converts between
    // them.
    QRect clientArea() const override { return viewport()->geometry(); }

    // --- The structure --------------------------------------------------------------------

    Node* node(HTREEITEM h) const
    {
        // Zero, ids past the end and emptied slots all give NULL, so callers can pass any handle
        // through here first.
        auto id = reinterpret_cast<uintptr_t>(h);
        return id > 0 && id < m_byId.size() ? m_byId[id].get() : nullptr;
    }
    Node* parentFor(HTREEITEM h)
    {
        // NULL and TVI_ROOT both mean the top level. A stale handle gives NULL, which makes insert
        // fail.
        if (!h || h == TVI_ROOT)
            return &m_root;
        return node(h);
    }
    // Stops short of m_root, so a top-level item is visible whatever its own state is.
    bool isVisible(const Node* n) const
    {
        for (const Node* p = n->parent; p && p != &m_root; p = p->parent)
            if (!p->expanded())
                return false;
        return true;
    }

    HTREEITEM insert(const TVINSERTSTRUCT& is)
    {
        Node* parent = parentFor(is.hParent);
        if (!parent)
            return nullptr;
        // The end is the default place. TVI_LAST, TVI_ROOT and NULL keep it.
        size_t pos = parent->children.size();
        if (is.hInsertAfter == TVI_FIRST) {
            pos = 0;
        } else if (is.hInsertAfter == TVI_SORT) {
            std::string text = (is.item.mask & TVIF_TEXT) && is.item.pszText ? is.item.pszText : "";
            pos = 0;
            // Walks past equal texts, so duplicates stay in order of insertion: "c" added to "a",
            // "c", "d" goes to position 2. The comparison is by byte, so "Z" comes before "a". The
            // siblings must already be sorted for the place to be right.
            while (pos < parent->children.size() && parent->children[pos]->text <= text)
                ++pos;
        } else if (is.hInsertAfter && is.hInsertAfter != TVI_LAST && is.hInsertAfter != TVI_ROOT) {
            Node* after = node(is.hInsertAfter);
            // An item to insert after must be a child of the same parent, otherwise nothing is
            // inserted.
            if (!after || after->parent != parent)
                return nullptr;
            pos = after->row + 1;
        }
        auto owned = std::make_unique<Node>();
        Node* n = owned.get();
        // The id is the size of the table before the push, so it is the index the item gets. The
        // table does not shrink and slots are not filled again, so an id is not given out twice.
        n->id = m_byId.size();
        m_byId.push_back(std::move(owned));
        n->parent = parent;
        n->depth = parent->depth + 1;
        parent->children.insert(parent->children.begin() + static_cast<long>(pos), n);
        // The siblings from pos on have moved up by one, and their row must match their index
        // before next, nextVisible or removeNode uses it.
        renumber(parent, pos);
        TVITEM item = is.item;
        item.mask &= ~TVIF_HANDLE;
        item.stateMask &= ~TVIS_EXPANDED; // inserting never expands
        apply(n, item);
        ++m_count;
        structureChanged();
        return handleOf(n);
    }

    // Every change of a state bit goes here, so that the count of selected items stays true.
    void setState(Node* n, UINT state)
    {
        bool was = (n->state & TVIS_SELECTED) != 0, now = (state & TVIS_SELECTED) != 0;
        // Adds 1 when the bit is set, takes 1 when it is cleared and leaves the count alone when
        // it stays the same.
        m_selected += static_cast<long>(now) - static_cast<long>(was);
        n->state = state;
    }
    size_t selectedCount() const { return static_cast<size_t>(m_selected); }

    // Restores the rule that children[i]->row is i, from the first changed position on. Earlier
    // siblings are left as they are.
    static void renumber(Node* parent, size_t from)
    {
        for (size_t i = from; i < parent->children.size(); ++i)
            parent->children[i]->row = i;
    }

    // Only the fields named in the mask are taken, for a new item as well as for TVM_SETITEM. A
    // NULL text with TVIF_TEXT leaves the old text.
    void apply(Node* n, const TVITEM& item)
    {
        if ((item.mask & TVIF_TEXT) && item.pszText)
            n->text = item.pszText;
        if (item.mask & TVIF_IMAGE)
            n->image = item.iImage;
        if (item.mask & TVIF_SELECTEDIMAGE)
            n->selectedImage = item.iSelectedImage;
        if (item.mask & TVIF_PARAM)
            n->lParam = item.lParam;
        if (item.mask & TVIF_STATE) {
            UINT mask = item.stateMask;
            // The expanded bit goes through setExpanded, which also moves the caret and marks the
            // rows dirty. It is then taken out of the mask so that setState does not write it
            // again.
            if (mask & TVIS_EXPANDED) {
                setExpanded(n, (item.state & TVIS_EXPANDED) != 0);
                mask &= ~TVIS_EXPANDED;
            }
            // The state is read only now, as setExpanded may have changed it, for example by
            // making this item the caret. With state 0 and SELECTED in the mask the item loses
            // that bit and keeps the others.
            setState(n, (n->state & ~mask) | (item.state & mask));
        }
        viewport()->update();
    }

    // The item and its subtree go, children first, each announced with TVN_DELETEITEM.
    bool remove(HTREEITEM h)
    {
        if (!h || h == TVI_ROOT) {
            // Takes the last child each time, so no remaining siblings have to be renumbered.
            while (!m_root.children.empty())
                removeNode(m_root.children.back());
            return true;
        }
        Node* n = node(h);
        if (!n)
            return false;
        removeNode(n);
        return true;
    }

    void removeNode(Node* n)
    {
        // An edit of this item is cancelled while the item can still be found by its handle.
        if (m_editItem == n->id)
            endEdit(false);
        // The caret leaves a subtree that goes: to the next sibling, else the previous, else the parent.
        if (Node* caret = node(m_caret); caret && (caret == n || isAncestor(n, caret))) {
            Node* parent = n->parent;
            Node* to = n->row + 1 < parent->children.size() ? parent->children[n->row + 1]
                       : n->row > 0                         ? parent->children[n->row - 1]
                       : parent != &m_root                  ? parent
                                                            : nullptr;
            // With the caret cleared first, selectCaret finds no old caret: the parent hears of a
            // NULL old item, and the bits of the departing item are cleared further down. If no
            // other item can take over, the caret stays NULL and no TVN_SELCHANGED is sent.
            m_caret = nullptr;
            if (to)
                selectCaret(to, TVC_UNKNOWN);
        }
        while (!n->children.empty())
            removeNode(n->children.back());
        // The item is still linked and in the table while the parent hears of it, so the handler
        // can look it up and free what lParam refers to.
        NMTREEVIEW nm;
        nm.hdr = {hwnd(), ctrlId, TVN_DELETEITEM};
        nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
        nm.itemOld.hItem = handleOf(n);
        nm.itemOld.lParam = n->lParam;
        HWND self = hwnd();
        notify(nm.hdr);
        // The handler may have destroyed the control, in which case no member may be touched any
        // more.
        if (fromHandle(self) != this)
            return;
        if (m_dropHilite == handleOf(n))
            m_dropHilite = nullptr;
        if (m_pressItem == handleOf(n))
            m_pressItem = nullptr;
        Node* parent = n->parent;
        size_t row = n->row;
        parent->children.erase(parent->children.begin() + static_cast<long>(row));
        renumber(parent, row);
        // Clearing the state first takes the item out of the selected count. Resetting the slot
        // frees the node, so n must not be used after that.
        setState(n, 0);
        m_byId[n->id].reset();
        --m_count;
        // m_rows may still hold a pointer to the freed node, so it has to be marked dirty before
        // anyone reads it.
        structureChanged();
    }

    // An item does not count as its own ancestor.
    static bool isAncestor(const Node* a, const Node* n)
    {
        for (const Node* p = n->parent; p; p = p->parent)
            if (p == a)
                return true;
        return false;
    }

    // The first switch answers the codes that work without an item; the second needs a valid h.
    // NULL is the answer for no such item as well as for a bad handle.
    HTREEITEM next(HTREEITEM h, UINT code) const
    {
        Node* n = node(h);
        switch (code) {
        case TVGN_ROOT: return m_root.children.empty() ? nullptr : handleOf(m_root.children.front());
        case TVGN_CARET: return node(m_caret) ? m_caret : nullptr;
        case TVGN_DROPHILITE: return node(m_dropHilite) ? m_dropHilite : nullptr;
        case TVGN_FIRSTVISIBLE: {
            // The rows come before the scroll value: a rebuild sets the range again, which can
            // lower the value.
            const auto& rows = visibleRows();
            size_t first = static_cast<size_t>(verticalScrollBar()->value());
            return first < rows.size() ? handleOf(rows[first]) : nullptr;
        }
        case TVGN_LASTVISIBLE: {
            // Follows last children down through expanded items. The result is the last item a
            // person could scroll to, not the last one now on screen.
            const Node* last = m_root.children.empty() ? nullptr : m_root.children.back();
            while (last && last->expanded() && !last->children.empty())
                last = last->children.back();
            return handleOf(last);
        }
        case TVGN_CHILD: {
            // A NULL handle asks for the first top-level item.
            const Node* p = h ? n : &m_root;
            return p && !p->children.empty() ? handleOf(p->children.front()) : nullptr;
        }
        default: break;
        }
        if (!n)
            return nullptr;
        switch (code) {
        case TVGN_NEXT:
            return n->row + 1 < n->parent->children.size() ? handleOf(n->parent->children[n->row + 1]) : nullptr;
        case TVGN_PREVIOUS: return n->row > 0 ? handleOf(n->parent->children[n->row - 1]) : nullptr;
        case TVGN_PARENT: return n->parent != &m_root ? handleOf(n->parent) : nullptr;
        // The walk makes sense only from an item that is itself visible; a hidden one gets NULL.
        case TVGN_NEXTVISIBLE: return isVisible(n) ? handleOf(nextVisible(n)) : nullptr;
        case TVGN_PREVIOUSVISIBLE: return isVisible(n) ? handleOf(previousVisible(n)) : nullptr;
        default: return nullptr;
        }
    }

    // Amortised constant time over a walk: down into an expanded item, else on to the next sibling of it or an
    // ancestor.
    Node* nextVisible(const Node* n) const
    {
        if (n->expanded() && !n->children.empty())
            return n->children.front();
        // At the last child, climbs until an ancestor has a next sibling. With A holding A1 and
        // A2, then B, the item after A2 is B.
        for (const Node* p = n; p && p != &m_root; p = p->parent)
            if (p->row + 1 < p->parent->children.size())
                return p->parent->children[p->row + 1];
        return nullptr;
    }

    Node* previousVisible(const Node* n) const
    {
        // A first child follows directly after its parent. Otherwise the item above is the deepest
        // last open descendant of the previous sibling.
        if (n->row == 0)
            return n->parent != &m_root ? n->parent : nullptr;
        Node* p = n->parent->children[n->row - 1];
        while (p->expanded() && !p->children.empty())
            p = p->children.back();
        return p;
    }

    // --- Caret, expansion, visibility -----------------------------------------------------

    // The caret takes its selection bit along: the old caret loses it, the new one gets it (also when it is the caret).
    void selectCaret(Node* n, UINT action)
    {
        Node* old = node(m_caret);
        if (old)
            setState(old, old->state & ~TVIS_SELECTED);
        m_caret = handleOf(n);
        if (n) {
            setState(n, n->state | TVIS_SELECTED);
            ensureVisible(n);
        }
        viewport()->update();
        // Selecting the caret again is silent. The notification comes last, when m_caret and the
        // state bits are already new, so a handler that asks for the caret gets the new one; its
        // answer is ignored.
        if (old != n) {
            NMTREEVIEW nm;
            nm.hdr = {hwnd(), ctrlId, TVN_SELCHANGED};
            nm.action = action;
            nm.itemOld.hItem = handleOf(old);
            nm.itemNew.hItem = handleOf(n);
            nm.itemNew.lParam = n ? n->lParam : 0;
            notify(nm.hdr);
        }
    }

    bool select(HTREEITEM h, UINT code)
    {
        Node* n = node(h);
        // NULL is accepted and clears the caret or the drop highlight, but a handle that finds no
        // item is refused.
        if (h && !n)
            return false;
        switch (code) {
        case TVGN_CARET: selectCaret(n, TVC_UNKNOWN); return true;
        case TVGN_DROPHILITE:
            // Only the highlight moves; the caret and the selection bits stay.
            m_dropHilite = h;
            viewport()->update();
            return true;
        case TVGN_FIRSTVISIBLE:
            if (n) {
                // Opens the ancestors first, since a hidden item has no row. The scroll bar then
                // limits the value: with 30 rows and a page of 10 the last value is 20, so row 25
                // cannot come to the top.
                ensureVisible(n);
                verticalScrollBar()->setValue(rowOf(n));
            }
            return true;
        default: return false;
        }
    }

    // A collapse that hides the caret moves the caret to the collapsed item.
    bool setExpanded(Node* n, bool expand)
    {
        if (n->expanded() == expand)
            return false;
        if (expand) {
            // A collapse leaves TVIS_EXPANDEDONCE set. The selected count is untouched here, so
            // setState is not needed.
            n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        } else {
            n->state &= ~TVIS_EXPANDED;
            // The expanded bit is already off, and selectCaret opens only the ancestors of n, so n
            // stays collapsed. This can send TVN_SELCHANGED.
            if (Node* caret = node(m_caret); caret && isAncestor(n, caret))
                selectCaret(n, TVC_UNKNOWN);
        }
        structureChanged();
        return true;
    }

    // Changes an item that has children and returns whether its state changed. Only a person's
    // input notifies the parent, which can refuse it beforehand; TVM_EXPAND passes false and
    // changes the item silently.
    bool expand(HTREEITEM h, UINT code, bool byPerson)
    {
        Node* n = node(h);
        if (!n || n->children.empty())
            return false;
        bool to = code == TVE_TOGGLE ? !n->expanded() : (code & 3) == TVE_EXPAND;
        if ((code & 3) != TVE_TOGGLE && (code & 3) != TVE_EXPAND && (code & 3) != TVE_COLLAPSE)
            return false;
        if (byPerson && !expandNotify(n, TVN_ITEMEXPANDING, to))
            return false;
        bool changed = setExpanded(n, to);
        // The collapse can send TVN_SELCHANGED, and its handler may have deleted the item, hence
        // the new lookup.
        if (byPerson && node(h))
            expandNotify(n, TVN_ITEMEXPANDED, to);
        return changed;
    }

    // FALSE when the parent refuses the change (TVN_ITEMEXPANDING).
    bool expandNotify(Node* n, int code, bool expanding)
    {
        NMTREEVIEW nm;
        nm.hdr = {hwnd(), ctrlId, code};
        nm.action = expanding ? TVE_EXPAND : TVE_COLLAPSE;
        nm.itemNew = itemInfo(n);
        // Any answer but 0 counts as a refusal. For TVN_ITEMEXPANDED the caller drops the result.
        return notify(nm.hdr) == 0;
    }

    // Opens collapsed ancestors without notifying the parent, then scrolls by the least that
    // brings the row into the page.
    void ensureVisible(Node* n)
    {
        bool opened = false;
        for (Node* p = n->parent; p && p != &m_root; p = p->parent)
            if (!p->expanded()) {
                p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
                opened = true;
            }
        if (opened)
            structureChanged();
        // rowOf comes first because it rebuilds dirty rows, which can move the scroll value read
        // next. With first 5 and 10 rows shown, row 3 scrolls to 3, row 14 stays, and row 20
        // scrolls to 11.
        int row = rowOf(n), first = verticalScrollBar()->value(), shown = std::max(1, pageRows());
        updateScrollRange();
        if (row < first)
            verticalScrollBar()->setValue(row);
        else if (row >= first + shown)
            verticalScrollBar()->setValue(row - shown + 1);
    }

    // --- Layout ---------------------------------------------------------------------------

    void structureChanged()
    {
        m_rowsDirty = true;
        viewport()->update();
    }

    // The visible items from top to bottom. The reference stays the same vector, but its contents
    // change at the next rebuild, so do not keep positions in it across a change to the tree.
    const std::vector<Node*>& visibleRows() const
    {
        if (m_rowsDirty) {
            m_rows.clear();
            m_rows.reserve(m_count);
            for (Node* n = m_root.children.empty() ? nullptr : m_root.children.front(); n;
                 n = nextVisible(n)) {
                n->shownRow = m_rows.size();
                m_rows.push_back(n);
            }
            // Marked current before the scroll range is set, so that a reader called from there
            // does not start another rebuild.
            m_rowsDirty = false;
            const_cast<TreeWidget*>(this)->updateScrollRange();
        }
        return m_rows;
    }

    // A hidden item keeps the row it had when last shown: it is its row only if the row still holds it.
    int rowOf(const Node* n) const
    {
        const auto& rows = visibleRows();
        return n->shownRow < rows.size() && rows[n->shownRow] == n ? static_cast<int>(n->shownRow) : -1;
    }

    // All rows have one height, and painting, hit testing and paging all divide or multiply by it.
    // A font height of 15 gives 17 and icons of 16 give 18, so the row is 18; the minimum is 16.
    int rowHeight() const
    {
        int text = fontMetrics().height() + 2;
        int icon = m_images ? iconSize().height() + 2 : 0;
        return std::max({text, icon, 16});
    }
    QSize iconSize() const
    {
        int cx = 0, cy = 0;
        if (m_images)
            m_images->GetIconSize(cx, cy);
        return QSize(cx, cy);
    }
    int pageRows() const { return viewport()->height() / rowHeight(); }

    // Reads m_rows directly, because visibleRows calls this. The value counts rows, not pixels: 30
    // rows with room for 10 give a range of 0 to 20. A viewport lower than one row counts as a
    // page of one.
    void updateScrollRange()
    {
        int total = static_cast<int>(m_rows.size());
        verticalScrollBar()->setRange(0, std::max(0, total - std::max(1, pageRows())));
        verticalScrollBar()->setPageStep(std::max(1, pageRows()));
    }

    // A top-level item needs TVS_LINESATROOT as well as TVS_HASBUTTONS; deeper items need only the
    // latter.
    bool hasButton(const Node* n) const
    {
        return (winStyle & TVS_HASBUTTONS) && !n->children.empty() && (n->depth > 1 || (winStyle & TVS_LINESATROOT));
    }
    // Where the row's parts begin: the indent ends at the icon, the label follows it.
    int indentOf(const Node* n) const
    {
        // Either style gives top-level items a column of their own. With one of them depth 1
        // starts at 19 and depth 2 at 38; without them depth 1 starts at 0.
        int levels = n->depth - 1 + ((winStyle & (TVS_LINESATROOT | TVS_HASBUTTONS)) ? 1 : 0);
        return levels * kIndent;
    }
    int labelLeft(const Node* n) const
    {
        int x = indentOf(n);
        if (m_images)
            x += iconSize().width() + 3;
        return x;
    }
    // The 6 extra pixels are padding; drawItem uses 3 of them on the left.
    int labelWidth(const Node* n) const { return fontMetrics().horizontalAdvance(QString::fromStdString(n->text)) + 6; }

    // In viewport coordinates. A hidden item gives a null rectangle. A visible one that is
    // scrolled out still gets its place: 2 rows above the top with a height of 18, y is -36.
    QRect rowRect(const Node* n) const
    {
        int row = rowOf(n);
        if (row < 0)
            return {};
        int y = (row - verticalScrollBar()->value()) * rowHeight();
        return QRect(0, y, viewport()->width(), rowHeight());
    }

    HTREEITEM hitTest(QPoint p, UINT& flags) const
    {
        const auto& rows = visibleRows();
        flags = 0;
        QSize size = viewport()->size();
        if (p.x() < 0)
            flags |= TVHT_TOLEFT;
        if (p.x() >= size.width())
            flags |= TVHT_TORIGHT;
        if (p.y() < 0)
            flags |= TVHT_ABOVE;
        if (p.y() >= size.height())
            flags |= TVHT_BELOW;
        // Points outside the viewport can carry two flags, such as above and to the left, and hit
        // no item.
        if (flags)
            return nullptr;
        // With a height of 18 and a scroll value of 3, y 40 is in row 2 on screen, which is row 5
        // of the list.
        size_t row = static_cast<size_t>(p.y() / rowHeight() + verticalScrollBar()->value());
        if (row >= rows.size()) {
            flags = TVHT_NOWHERE;
            return nullptr;
        }
        const Node* n = rows[row];
        int indent = indentOf(n), label = labelLeft(n);
        // The button owns the whole last indent column, not just its drawn box. At an indent of
        // 38, x 19 to 37 is the button if there is one, and anything less is plain indent.
        if (p.x() < indent)
            flags = hasButton(n) && p.x() >= indent - kIndent ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
        else if (p.x() < label)
            flags = TVHT_ONITEMICON;
        else if (p.x() < label + labelWidth(n))
            flags = TVHT_ONITEMLABEL;
        else
            flags = TVHT_ONITEMRIGHT;
        return handleOf(n);
    }

    // --- Painting -------------------------------------------------------------------------

    // The item's icon and label on white, for dragging.
    QImage dragImage(const Node* n) const
    {
        int w = (m_images ? iconSize().width() + 3 : 0) + labelWidth(n), h = rowHeight();
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(QColor(255, 255, 255));
        QPainter p(&img);
        // Drawn at the origin without the highlight. The icon still follows the selection bit.
        drawItem(p, n, 0, 0, false);
        return img;
    }

    void drawItem(QPainter& p, const Node* n, int x, int y, bool highlight) const
    {
        int h = rowHeight();
        if (m_images) {
            // The selection bit picks the icon, not the highlight, so an item that is only the
            // drop target keeps its normal icon.
            int index = n->state & TVIS_SELECTED ? n->selectedImage : n->image;
            if (const QImage* img = m_images->image(index))
                p.drawImage(x, y + (h - img->height()) / 2, *img);
            // The label moves right by the list's icon width even when there is no image to draw,
            // so labels on one level line up.
            x += iconSize().width() + 3;
        }
        QRect label(x, y, labelWidth(n), h);
        // Selected items show in the highlight while the control or its editor has the focus, grey otherwise.
        bool focused = hasFocus() || (m_editor && m_editor->widget() && m_editor->widget()->hasFocus());
        if (highlight)
            p.fillRect(label, toQColor(GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE)));
        p.setFont(font());
        p.setPen(toQColor(GetSysColor(highlight && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)));
        p.drawText(label.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(n->text));
        // The dotted frame marks the caret only while the control itself has the focus, not while
        // its label editor has it.
        if (handleOf(n) == m_caret && hasFocus()) {
            p.setPen(QPen(toQColor(GetSysColor(COLOR_WINDOWTEXT)), 1, Qt::DotLine));
            p.drawRect(label.adjusted(0, 0, -1, -1));
        }
    }

    void paintRows()
    {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), toQColor(GetSysColor(COLOR_WINDOW)));
        // Fetched before the scroll value, which a rebuild may change.
        const auto& rows = visibleRows();
        int h = rowHeight(), first = verticalScrollBar()->value();
        QPen line(toQColor(GetSysColor(COLOR_GRAYTEXT)), 1, Qt::DotLine);
        // Goes on until a row starts below the viewport, so a row that is cut off at the bottom is
        // painted too.
        for (int r = first; r < static_cast<int>(rows.size()) && (r - first) * h < viewport()->height(); ++r) {
            const Node* n = rows[static_cast<size_t>(r)];
            int y = (r - first) * h, indent = indentOf(n);
            if (hasButton(n)) {
                QRect box(indent - kIndent + 5, y + h / 2 - 4, 9, 9);
                p.setPen(toQColor(GetSysColor(COLOR_GRAYTEXT)));
                p.fillRect(box, Qt::white);
                p.drawRect(box.adjusted(0, 0, -1, -1));
                p.setPen(toQColor(GetSysColor(COLOR_WINDOWTEXT)));
                p.drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
                // The second stroke turns the minus into a plus for a collapsed item.
                if (!n->expanded())
                    p.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
            } else if ((winStyle & TVS_HASLINES) && n->depth > 1) {
                p.setPen(line);
                p.drawLine(indent - kIndent / 2, y + h / 2, indent - 2, y + h / 2);
            }
            bool highlight = (n->state & TVIS_SELECTED) || handleOf(n) == m_dropHilite;
            drawItem(p, n, indent, y, highlight);
        }
    }

    bool viewportEvent(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Paint: paintRows(); return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            // Input on the inner widget is the control's input, in client coordinates.
            auto* m = static_cast<QMouseEvent*>(e);
            QMouseEvent mapped(m->type(), viewport()->mapToParent(m->position()), m->globalPosition(), m->button(),
                               m->buttons(), m->modifiers());
            return event(&mapped);
        }
        case QEvent::Resize: {
            // The base class handles the new size first; the page, and with it the scroll range,
            // depends on the viewport's height.
            bool r = QAbstractScrollArea::viewportEvent(e);
            updateScrollRange();
            return r;
        }
        default: return QAbstractScrollArea::viewportEvent(e);
        }
    }

    // --- Default handling of a person's input ---------------------------------------------

    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return routeEvent(e, [this](QEvent* ev) { return defaultInput(ev); });
        case QEvent::FocusIn:
        case QEvent::FocusOut: viewport()->update(); break;
        default: break;
        }
        return HostedWidget<QAbstractScrollArea>::event(e);
    }

    // Turns Qt input into Win32 messages and flags for defaultKey and defaultMouse. It reports the
    // event as handled even when nothing was done with it.
    bool defaultInput(QEvent* e)
    {
        if (e->type() == QEvent::KeyPress) {
            defaultKey(virtualKeyOf(static_cast<QKeyEvent*>(e)->key()));
            return true;
        }
        if (e->type() == QEvent::KeyRelease)
            return true;
        auto* m = static_cast<QMouseEvent*>(e);
        // Back from widget to viewport coordinates, undoing the mapping made in viewportEvent.
        QPoint p = m->position().toPoint() - clientArea().topLeft();
        UINT flags = 0;
        if (m->buttons() & Qt::LeftButton)
            flags |= MK_LBUTTON;
        if (m->modifiers() & Qt::ShiftModifier)
            flags |= MK_SHIFT;
        if (m->modifiers() & Qt::ControlModifier)
            flags |= MK_CONTROL;
        UINT message = 0;
        bool left = m->button() == Qt::LeftButton, right = m->button() == Qt::RightButton;
        switch (e->type()) {
        // Other buttons give 0 and do nothing, as does a double click with the right button.
        case QEvent::MouseButtonPress: message = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : 0; break;
        case QEvent::MouseButtonRelease: message = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : 0; break;
        case QEvent::MouseButtonDblClick: message = left ? WM_LBUTTONDBLCLK : 0; break;
        default: message = WM_MOUSEMOVE; break;
        }
        if (message)
            defaultMouse(message, flags, p);
        return true;
    }

    void defaultMouse(UINT message, UINT flags, QPoint p)
    {
        UINT hit = 0;
        HTREEITEM h = hitTest(p, hit);
        switch (message) {
        case WM_LBUTTONDOWN:
            setFocus(Qt::MouseFocusReason);
            // A click on the button toggles the item without selecting it, though a collapse can
            // still move the caret there.
            if (hit & TVHT_ONITEMBUTTON) {
                expand(h, TVE_TOGGLE, true);
            } else if (hit & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)) {
                selectCaret(node(h), TVC_BYMOUSE);
                // Dragging starts when the mouse moves far enough with the button held.
                m_pressItem = h;
                m_pressPos = p;
            }
            break;
        case WM_MOUSEMOVE:
            // Either axis is enough: after a press at (10, 10), moving to (13, 12) does nothing
            // and (14, 10) starts the drag.
            if (m_pressItem && (flags & MK_LBUTTON) &&
                (std::abs(p.x() - m_pressPos.x()) >= kDragDistance ||
                 std::abs(p.y() - m_pressPos.y()) >= kDragDistance)) {
                HTREEITEM item = m_pressItem;
                // Cleared before the parent is told, so one press starts at most one drag.
                m_pressItem = nullptr;
                Node* n = node(item);
                if (n && !(winStyle & TVS_DISABLEDRAGDROP)) {
                    NMTREEVIEW nm;
                    nm.hdr = {hwnd(), ctrlId, TVN_BEGINDRAG};
                    nm.action = 0;
                    nm.itemNew = itemInfo(n);
                    // The drag starts from where the button went down, not from where the mouse is
                    // now.
                    nm.ptDrag = POINT{m_pressPos.x(), m_pressPos.y()};
                    notify(nm.hdr);
                }
            } else if (!(flags & MK_LBUTTON)) {
                // A move without the button means the release was not seen here; the old press
                // must not start a drag later.
                m_pressItem = nullptr;
            }
            break;
        case WM_LBUTTONUP: {
            m_pressItem = nullptr;
            // Sent for a release anywhere, on an item or not; the parent finds the item with a hit
            // test.
            NMHDR nm{hwnd(), ctrlId, NM_CLICK};
            notify(nm);
            break;
        }
        case WM_LBUTTONDBLCLK: {
            // The item toggles before the parent hears of the double click, so the handler sees
            // the new state.
            if (hit & (TVHT_ONITEMLABEL | TVHT_ONITEMICON))
                expand(h, TVE_TOGGLE, true);
            NMHDR nm{hwnd(), ctrlId, NM_DBLCLK};
            notify(nm);
            break;
        }
        // The right button takes the focus but leaves the caret where it is; NM_RCLICK follows on
        // release.
        case WM_RBUTTONDOWN: setFocus(Qt::MouseFocusReason); break;
        case WM_RBUTTONUP: {
            NMHDR nm{hwnd(), ctrlId, NM_RCLICK};
            notify(nm);
            break;
        }
        default: break;
        }
    }

    void defaultKey(UINT vk)
    {
        Node* caret = node(m_caret);
        const auto& rows = visibleRows();
        if (rows.empty())
            return;
        auto moveTo = [&](Node* n) {
            if (n)
                selectCaret(n, TVC_BYKEYBOARD);
        };
        // Without a caret, a navigation key makes the first visible item the caret.
        bool navigation = vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME ||
                          vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT;
        if (!caret) {
            if (navigation)
                moveTo(rows.front());
            return;
        }
        // A page step is one row less than fits, so one row stays in sight: with room for 10 it
        // moves 9. It is at least 1, and the target is held between the first and the last row.
        int row = rowOf(caret), page = std::max(1, pageRows() - 1), last = static_cast<int>(rows.size()) - 1;
        switch (vk) {
        case VK_UP: moveTo(previousVisible(caret)); break;
        case VK_DOWN: moveTo(nextVisible(caret)); break;
        case VK_HOME: moveTo(rows.front()); break;
        case VK_END: moveTo(rows.back()); break;
        case VK_PRIOR: moveTo(rows[static_cast<size_t>(std::max(0, row - page))]); break;
        case VK_NEXT: moveTo(rows[static_cast<size_t>(std::min(last, row + page))]); break;
        case VK_LEFT:
            // The first press closes an open item, the next goes to its parent. Right mirrors
            // this: open first, then go to the first child.
            if (caret->expanded() && !caret->children.empty())
                expand(m_caret, TVE_COLLAPSE, true);
            else if (caret->parent != &m_root)
                moveTo(caret->parent);
            break;
        case VK_RIGHT:
            if (!caret->children.empty() && !caret->expanded())
                expand(m_caret, TVE_EXPAND, true);
            else if (!caret->children.empty())
                moveTo(caret->children.front());
            break;
        case VK_F1 + 1: // F2
            if (winStyle & TVS_EDITLABELS)
                beginEdit(m_caret);
            break;
        default: break;
        }
    }

    bool windowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // --- Label editing --------------------------------------------------------------------

    CEdit* beginEdit(HTREEITEM h)
    {
        if (m_editor)
            endEdit(true); // its parent may delete the item
        Node* n = node(h);
        if (!n)
            return nullptr;
        NMTVDISPINFO info;
        info.hdr = {hwnd(), ctrlId, TVN_BEGINLABELEDIT};
        info.item = itemInfo(n);
        info.item.mask |= TVIF_TEXT;
        // Points at the item's own text, not at a copy.
        info.item.pszText = n->text.data();
        HWND self = hwnd();
        // Any answer but 0 refuses the edit. The handler may also have destroyed the control or
        // deleted the item, so both are checked before n is used again.
        if (notify(info.hdr) != 0 || fromHandle(self) != this || !node(h))
            return nullptr;
        // Must come before rowRect, which gives nothing for a hidden item and depends on the
        // scroll value.
        ensureVisible(n);
        QRect r = rowRect(n);
        int x = labelLeft(n);
        // Leaves room to type: a label of 30 pixels gets 80 and one of 100 gets 140. The area is
        // then moved from viewport to widget coordinates, as the editor is a child of the
        // control's window.
        QRect area(x, r.top(), std::max(labelWidth(n) + 40, 80), r.height() + 2);
        area.translate(clientArea().topLeft());
        // The editor of the last edit is freed here, by which time its own message handling is
        // over.
        m_retired.reset();
        m_editor = std::make_unique<TreeLabelEdit>(this);
        if (!m_editor->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                              CRect(area.left(), area.top(), area.right(), area.bottom()), wnd, 1)) {
            m_editor.reset();
            return nullptr;
        }
        m_editItem = n->id;
        m_editor->SetWindowText(n->text.c_str());
        m_editor->widget()->raise();
        m_editor->SetFocus();
        m_editor->SetSel(0, -1);
        return m_editor.get();
    }

    // The parent hears the new text (NULL when cancelled) and keeps it by answering TRUE.
    void endEdit(bool keep)
    {
        // m_ending stops a second end while the parent handles the notification, for instance when
        // its handler deletes the edited item and removeNode calls back here.
        if (!m_editor || m_ending)
            return;
        m_ending = true;
        CString text;
        m_editor->GetWindowText(text);
        HTREEITEM h = reinterpret_cast<HTREEITEM>(m_editItem);
        NMTVDISPINFO info;
        info.hdr = {hwnd(), ctrlId, TVN_ENDLABELEDIT};
        info.item.mask = TVIF_HANDLE | TVIF_TEXT;
        info.item.hItem = h;
        // A copy that outlives the editor's window; the parent gets a pointer into it, valid only
        // during the notification.
        std::string kept = text.str();
        info.item.pszText = keep ? kept.data() : nullptr;
        info.item.cchTextMax = static_cast<int>(kept.size());
        HWND self = hwnd();
        // Read before the notification and the destruction, both of which can move the focus. The
        // tree takes the focus back only if the editor had it.
        bool hadFocus = m_editor->widget() && m_editor->widget()->hasFocus();
        LRESULT accepted = notify(info.hdr);
        if (fromHandle(self) != this)
            return;
        if (keep && accepted)
            if (Node* n = node(h))
                n->text = kept;
        // The editor may be the window whose message is running: its object goes at the next edit.
        m_retired = std::move(m_editor);
        // m_editor is already empty here, so a focus loss caused by the destruction finds no edit
        // left to end.
        m_retired->DestroyWindow();
        m_editItem = 0;
        m_ending = false;
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
        viewport()->update();
    }

    // The editor's focus went elsewhere: the text is kept once the focus change is over.
    void editorLostFocus()
    {
        HWND self = hwnd();
        QTimer::singleShot(0, this, [this, self] {
            if (fromHandle(self) == this && m_editor && m_editor->widget() && !m_editor->widget()->hasFocus())
                endEdit(true);
        });
    }

    // Returns the list used before. Icon size affects row height, so the scroll range has to be
    // worked out again.
    CImageList* setImages(CImageList* images)
    {
        CImageList* old = m_images;
        m_images = images;
        structureChanged();
        return old;
    }

private:
    Node m_root;
    std::vector<std::unique_ptr<Node>> m_byId; // by id; an item that went leaves NULL
    // Items at all levels, shown or not, without the root.
    size_t m_count = 0;
    long m_selected = 0; // items with TVIS_SELECTED, shown or not
    HTREEITEM m_caret = nullptr;
    HTREEITEM m_dropHilite = nullptr;
    // The item under a left press that may still become a drag; NULL otherwise.
    HTREEITEM m_pressItem = nullptr;
    QPoint m_pressPos;
    CImageList* m_images = nullptr; // not owned
    std::unique_ptr<TreeLabelEdit> m_editor;
    // The editor whose edit is over, kept alive because one of its methods may still be running.
    std::unique_ptr<TreeLabelEdit> m_retired;
    uintptr_t m_editItem = 0;
    bool m_ending = false;
    // A cache filled by const readers, hence mutable. Its pointers hold only while m_rowsDirty is
    // false.
    mutable std::vector<Node*> m_rows;
    mutable bool m_rowsDirty = true;
};

LRESULT TreeLabelEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        // This destroys the edit window while its own procedure runs. The object lives on in
        // m_retired, and the base class must not see the key afterwards.
        m_tree->endEdit(wParam == VK_RETURN);
        return 0;
    }
    // The base class handles the focus loss before the end of the edit is scheduled.
    LRESULT r = CEdit::WindowProc(message, wParam, lParam);
    if (message == WM_KILLFOCUS)
        m_tree->editorLostFocus();
    return r;
}

// Unpacks each tree message and stores its answer in result. Returning false means that the
// message is not one of the tree's.
bool TreeWidget::windowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case TVM_INSERTITEM:
        result = reinterpret_cast<LRESULT>(lParam ? insert(*reinterpret_cast<TVINSERTSTRUCT*>(lParam)) : nullptr);
        return true;
    case TVM_DELETEITEM: result = remove(reinterpret_cast<HTREEITEM>(lParam)); return true;
    case TVM_EXPAND:
        // A change by message is not a person's, so no expand notifications are sent.
        result = expand(reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam), false);
        return true;
    case TVM_GETNEXTITEM:
        result = reinterpret_cast<LRESULT>(next(reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam)));
        return true;
    case TVM_SELECTITEM: result = select(reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam)); return true;
    case TVM_GETITEM: {
        auto* item = reinterpret_cast<TVITEM*>(lParam);
        Node* n = item ? node(item->hItem) : nullptr;
        result = n != nullptr;
        if (!n)
            return true;
        if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            // Copies into the caller's buffer and cuts to fit with the ending zero: "Hello" with a
            // cchTextMax of 5 arrives as "Hell".
            size_t len = std::min(n->text.size(), static_cast<size_t>(item->cchTextMax - 1));
            std::memcpy(item->pszText, n->text.data(), len);
            item->pszText[len] = 0;
        }
        if (item->mask & TVIF_IMAGE)
            item->iImage = n->image;
        if (item->mask & TVIF_SELECTEDIMAGE)
            item->iSelectedImage = n->selectedImage;
        // An empty stateMask asks for all bits.
        if (item->mask & TVIF_STATE)
            item->state = n->state & (item->stateMask ? item->stateMask : ~0u);
        if (item->mask & TVIF_PARAM)
            item->lParam = n->lParam;
        if (item->mask & TVIF_CHILDREN)
            item->cChildren = n->children.empty() ? 0 : 1;
        return true;
    }
    case TVM_SETITEM: {
        auto* item = reinterpret_cast<TVITEM*>(lParam);
        Node* n = item ? node(item->hItem) : nullptr;
        if (n)
            apply(n, *item);
        result = n != nullptr;
        return true;
    }
    case TVM_GETCOUNT: result = static_cast<LRESULT>(m_count); return true;
    // The number of whole rows that fit into the viewport, not the number of items shown.
    case TVM_GETVISIBLECOUNT: result = pageRows(); return true;
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info)
            return true;
        info->hItem = hitTest(QPoint(info->pt.x, info->pt.y), info->flags);
        result = reinterpret_cast<LRESULT>(info->hItem);
        return true;
    }
    case TVM_GETITEMRECT: {
        // In: the item handle in the rectangle's first bytes (as Win32 takes it); out: the rectangle.
        auto* rect = reinterpret_cast<RECT*>(lParam);
        HTREEITEM h = nullptr;
        // Copied bytewise, as a RECT need not be aligned for a handle. It must be read before the
        // rectangle is written over it.
        std::memcpy(&h, rect, sizeof h);
        Node* n = node(h);
        QRect r = n ? rowRect(n) : QRect();
        result = !r.isNull();
        if (r.isNull())
            return true;
        // A nonzero wParam narrows the row to the label.
        if (wParam)
            r = QRect(labelLeft(n), r.top(), labelWidth(n), r.height());
        *rect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        return true;
    }
    case TVM_ENSUREVISIBLE:
        if (Node* n = node(reinterpret_cast<HTREEITEM>(lParam)))
            ensureVisible(n);
        result = TRUE;
        return true;
    case TVM_SETIMAGELIST:
        // Only the normal list is supported; other types change nothing and give 0.
        result = wParam == static_cast<WPARAM>(TVSIL_NORMAL)
                     ? reinterpret_cast<LRESULT>(setImages(reinterpret_cast<CImageList*>(lParam)))
                     : 0;
        return true;
    case TVM_GETIMAGELIST:
        result = wParam == static_cast<WPARAM>(TVSIL_NORMAL) ? reinterpret_cast<LRESULT>(m_images) : 0;
        return true;
    case TVM_EDITLABEL: result = reinterpret_cast<LRESULT>(beginEdit(reinterpret_cast<HTREEITEM>(lParam))); return true;
    case TVM_GETEDITCONTROL: result = reinterpret_cast<LRESULT>(m_editor.get()); return true;
    case TVM_ENDEDITLABELNOW:
        // wParam means cancel, so it is turned round for endEdit.
        endEdit(!wParam);
        result = TRUE;
        return true;
    case TVM_CREATEDRAGIMAGE: {
        Node* n = node(reinterpret_cast<HTREEITEM>(lParam));
        if (!n) {
            result = 0;
            return true;
        }
        QImage img = dragImage(n);
        // Nothing here keeps the list, so it belongs to whoever sent the message.
        auto* list = new CImageList;
        list->Create(img.width(), img.height(), ILC_COLOR32, 1, 0);
        list->addImage(img);
        result = reinterpret_cast<LRESULT>(list);
        return true;
    }
    default: return false;
    }
}

// Registers the window class while static objects are initialised, with one function that makes
// the widget and one that makes its CTreeCtrl. The comma gives the constant a value whatever the
// registration returns.
const bool g_treeClass =
    (registerWindowClass(
         "SysTreeView32", [](DWORD style, QWidget* parent) -> WindowHost* { return new TreeWidget(parent, style); },
         [] { return std::make_unique<CTreeCtrl>(); }),
     true);

} // namespace
} // namespace vq

// --- CTreeCtrl ----------------------------------------------------------------------------

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT is;
    is.hParent = hParent;
    is.hInsertAfter = hInsertAfter;
    is.item.mask = nMask;
    // The cast only suits the structure's type; insert reads the text and copies it into the item.
    is.item.pszText = const_cast<LPSTR>(lpszItem);
    is.item.iImage = nImage;
    is.item.iSelectedImage = nSelectedImage;
    is.item.state = nState;
    is.item.stateMask = nStateMask;
    is.item.lParam = lParam;
    return InsertItem(&is);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    // Only the text is named in the mask, so the zeros for the images are not taken and the item
    // keeps -1 for both.
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem)));
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    return reinterpret_cast<HTREEITEM>(
        const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETCOUNT)); }

BOOL CTreeCtrl::GetItem(TVITEM* pItem) const
{
    return static_cast<BOOL>(
        const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CTreeCtrl::SetItem(TVITEM* pItem)
{
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

// The mask decides which arguments count; the setters below pass zeros or NULL for the rest.
BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    TVITEM item;
    item.mask = nMask;
    item.hItem = hItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // Holds 4095 characters and the ending zero; longer texts come back cut. An unknown item gives
    // an empty string.
    std::vector<char> buffer(4096);
    TVITEM item;
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    return GetItem(&item) ? CString(buffer.data()) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCSTR lpszItem)
{
    return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TVITEM item;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = hItem;
    // On failure the caller's variables stay as they were.
    if (!GetItem(&item))
        return FALSE;
    nImage = item.iImage;
    nSelectedImage = item.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0, 0);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    TVITEM item;
    item.mask = TVIF_STATE;
    item.hItem = hItem;
    item.stateMask = nStateMask;
    // Masked again here, because a mask of 0 makes TVM_GETITEM return all bits, while this must
    // give 0.
    return GetItem(&item) ? item.state & nStateMask : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    return SetItem(hItem, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM item;
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    // 0 means either no such item or an item whose data is 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(dwData));
}

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info;
    info.pt = pt;
    HTREEITEM h = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return h;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const
{
    return reinterpret_cast<HTREEITEM>(
        const_cast<CTreeCtrl*>(this)->SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    if (!lpRect)
        return FALSE;
    // The handle travels in the caller's rectangle. If the answer is FALSE, the rectangle still
    // holds those bytes and must not be used.
    std::memcpy(lpRect, &hItem, sizeof hItem);
    return static_cast<BOOL>(
        const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETITEMRECT, bTextOnly, reinterpret_cast<LPARAM>(lpRect)));
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem)));
}

UINT CTreeCtrl::GetVisibleCount() const
{
    return static_cast<UINT>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETVISIBLECOUNT));
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // The list is not taken over: it must live as long as the control uses it, and the one
    // returned stays with its owner.
    return reinterpret_cast<CImageList*>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), reinterpret_cast<LPARAM>(pImageList)));
}

CImageList* CTreeCtrl::GetImageList(UINT nImageList) const
{
    return reinterpret_cast<CImageList*>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETIMAGELIST, nImageList));
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    // The editor belongs to the control and the pointer is good only for this edit.
    return reinterpret_cast<CEdit*>(SendMessage(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(hItem)));
}

CEdit* CTreeCtrl::GetEditControl() const
{
    return reinterpret_cast<CEdit*>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETEDITCONTROL));
}

BOOL CTreeCtrl::EndEditLabelNow(BOOL fCancelWithoutSave)
{
    return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, fCancelWithoutSave));
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem)
{
    // The caller owns the new list and has to delete it; NULL if there is no such item.
    return reinterpret_cast<CImageList*>(SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(hItem)));
}

UINT CTreeCtrl::selectedCount() const
{
    // Asks the widget directly instead of sending a message. Without a tree widget the cast gives
    // NULL and the count is 0.
    auto* t = dynamic_cast<vq::TreeWidget*>(widget());
    return t ? static_cast<UINT>(t->selectedCount()) : 0;
}

// --- CTreeView ----------------------------------------------------------------------------

CTreeView::~CTreeView() { m_treeCtrl.m_hWnd = nullptr; }

BOOL CTreeView::PreCreateWindow(CREATESTRUCT& cs)
{
    // The view's own window becomes the tree, so view and control share one window instead of
    // nesting two.
    cs.lpszClass = "SysTreeView32";
    return CView::PreCreateWindow(cs);
}

CTreeCtrl& CTreeView::GetTreeCtrl() const
{
    // The member only borrows the view's handle. It is set at each call, since the view's window
    // may have been made after the last one, and the destructor clears it so that m_treeCtrl ends
    // without a window.
    m_treeCtrl.m_hWnd = m_hWnd;
    return m_treeCtrl;
}

// The multi-selection tree view through a person's clicks and keys (the
// scripted driver, with modifiers): ranges, toggles, Shift with the arrows at
// the ends, Shift-clicks on nothing, on a hidden or deleted anchor, walks over
// visible items, dragging with the hooks (copy with Ctrl alone, refused drops
// into the dragged subtree, drops on nothing), and the keys of the label
// editor that no accelerator of the frame may take.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <map>

#include "datacore/viewers/ExTreeView.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/GdiObjects.h"
#include "tests/ui/UiTest.h"
#include "tests/viewers/host/HostResources.h"

namespace {

// Drives a multi-selection tree view inside a real frame window, with scripted clicks, keys and
// drags. open() loads the frame, which creates HookedTreeView from its runtime class, and fills a
// known tree; close() tears it down, and tests that need other hooks or a fresh tree call both
// again. The view writes its commands and label edits to a shared list. Results are mostly read
// back as short strings of the selection, the caret and the children.
constexpr UINT kTreeFrame = 700, ID_DELETE_ITEM = 40301, ID_REFRESH = 40302;

vq::ResourceTable treeFrameResources()
{
    vq::ResourceTable t{"tree frame", {{kTreeFrame, "Tree"}}};
    // VK_F1 + 4 is F5, so the entries are Delete and Ctrl+F5. The label editor test sends both
    // keys.
    t.accelerators[kTreeFrame] = {{FVIRTKEY, VK_DELETE, static_cast<WORD>(ID_DELETE_ITEM)},
                                  {FVIRTKEY | FCONTROL, VK_F1 + 4, static_cast<WORD>(ID_REFRESH)}};
    return t;
}

// The frame creates the view itself, so the test cannot hand it a list; both reach this one
// instead, and open() empties it.
std::vector<std::string>& commands()
{
    static std::vector<std::string> c;
    return c;
}

// A view with the hooks on when asked: an item may be dragged, dropped on any
// other item, and a dropped copy gets the text and the children of the dragged one.
class HookedTreeView : public CExTreeView {
    // The frame makes the view through its runtime class, so the class has to support dynamic
    // creation.
    DECLARE_DYNCREATE(HookedTreeView)
public:
    // Static so that it can be set before the view exists; both drag hooks answer with it.
    static bool hooks;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        // These styles must be in place before the window is created; without TVS_EDITLABELS no
        // label could be edited.
        cs.style |= TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS;
        return CExTreeView::PreCreateWindow(cs);
    }
    BOOL ItemCanBeDragged(HTREEITEM) override { return hooks; }
    BOOL IsItemCanBeDroppedOn(HTREEITEM, HTREEITEM) override { return hooks; }
    // Copies the text, then for each child adds an empty item below the new one and calls itself
    // to fill it. hNew must lie outside the dragged subtree, or the walk would keep meeting the
    // items it has just added.
    void CopyItemProperties(HTREEITEM hNew, HTREEITEM hDragged) override
    {
        CTreeCtrlEx& t = tree();
        t.SetItemText(hNew, t.GetItemText(hDragged));
        for (HTREEITEM c = t.GetChildItem(hDragged); c; c = t.GetNextSiblingItem(c))
            CopyItemProperties(t.CTreeCtrl::InsertItem("", hNew), c);
    }

protected:
    // Records how the edit ended and accepts the text. It is reached by reflection, so the view
    // answers for its own control.
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
    {
        auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
        commands().push_back(std::string("end edit ") + (info->item.pszText ? info->item.pszText : "(cancel)"));
        *pResult = TRUE;
    }
    void OnDeleteCommand() { commands().push_back("delete"); }
    void OnRefresh() { commands().push_back("refresh"); }
    DECLARE_MESSAGE_MAP()
};
bool HookedTreeView::hooks = false;
IMPLEMENT_DYNCREATE(HookedTreeView, CExTreeView)
BEGIN_MESSAGE_MAP(HookedTreeView, CExTreeView)
    ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
    ON_COMMAND(ID_DELETE_ITEM, OnDeleteCommand)
    ON_COMMAND(ID_REFRESH, OnRefresh)
END_MESSAGE_MAP()

class ExTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override { open(false); }
    void TearDown() override { close(); }
    void open(bool hooks)
    {
        commands().clear();
        HookedTreeView::hooks = hooks;
        CCreateContext context;
        // Tells LoadFrame which class to create as the view inside the frame.
        context.m_pNewViewClass = RUNTIME_CLASS(HookedTreeView);
        frame = new CFrameWnd; // frees itself with its window
        ASSERT_TRUE(frame->LoadFrame(kTreeFrame, WS_OVERLAPPEDWINDOW, nullptr, &context));
        frame->MoveWindow(0, 0, 320, 320);
        // Has to come before GetActiveView, as this is the step that settles which view is active.
        frame->InitialUpdateFrame(nullptr, TRUE);
        view = static_cast<HookedTreeView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        CTreeCtrlEx& t = view->tree();
        // T = P{a, b, c}, Q{q1}, Z with P and Q expanded.
        item.clear();
        for (const char* name : {"P", "Q", "Z"})
            item[name] = t.CTreeCtrl::InsertItem(name);
        for (const char* name : {"a", "b", "c"})
            item[name] = t.CTreeCtrl::InsertItem(name, item["P"]);
        item["q1"] = t.CTreeCtrl::InsertItem("q1", item["Q"]);
        t.Expand(item["P"], TVE_EXPAND);
        t.Expand(item["Q"], TVE_EXPAND);
        // Keys and the frame's accelerators depend on where the focus is, so the view gets it
        // last.
        view->SetFocus();
    }
    // Does nothing to a frame that is already gone, so a test may close and reopen before TearDown
    // closes once more.
    void close()
    {
        if (frame)
            frame->DestroyWindow();
        frame = nullptr;
        vq::test::settle();
    }
    CTreeCtrlEx& tree() { return view->tree(); }
    std::string name(HTREEITEM h) { return h ? tree().GetItemText(h).str() : "-"; }
    std::string state()
    {
        // Lists the selected items in visible order, then the caret: "{P,a}/P" means P and a are
        // selected and P is the caret.
        std::string s = "{";
        for (HTREEITEM h = tree().GetRootItem(); h; h = tree().GetNextVisibleItem(h))
            if (tree().GetItemState(h, TVIS_SELECTED) & TVIS_SELECTED)
                s += (s.size() > 1 ? "," : "") + name(h);
        return s + "}/" + name(tree().GetSelectedItem());
    }
    std::string children(HTREEITEM parent)
    {
        std::string s;
        for (HTREEITEM h = tree().GetChildItem(parent); h; h = tree().GetNextSiblingItem(h))
            s += (s.empty() ? "" : ",") + name(h);
        return s;
    }
    POINT at(const char* n)
    {
        CRect r;
        // The rectangle exists only while the item is shown, so a hidden item fails here under its
        // own name.
        EXPECT_TRUE(tree().GetItemRect(item[n], r, TRUE)) << n;
        return POINT{r.CenterPoint().x, r.CenterPoint().y};
    }
    void click(const char* n, UINT mk = 0) { act(script().clickAt(0, at(n), mk)); }
    void rightClick(const char* n) { act(script().rightClickAt(0, at(n))); }
    void key(UINT vk, UINT mk = 0) { act(script().key(vk, mk)); }
    // Hands out one shared script, emptied first, so nothing of an earlier gesture is played
    // again.
    vq::ScriptedDriver::Script& script()
    {
        m_script.actions.clear();
        return m_script;
    }
    void act(vq::ScriptedDriver::Script& s)
    {
        for (const vq::ScriptedAction& a : s.actions)
            driver.act(*view, a);
        s.actions.clear();
    }
    bool cursorIs(UINT id)
    {
        HCURSOR shown = GetCursor();
        // The wanted cursor is loaded afresh, so the pictures are compared rather than the
        // handles, and this copy is released afterwards.
        HCURSOR want = LoadCursor(AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_GROUP_CURSOR), MAKEINTRESOURCE(id));
        bool same = shown && want && shown->image == want->image;
        DestroyIcon(want);
        return same;
    }

    // Members are initialised in the order they are declared, so Qt must stand above the resources
    // that need it.
    bool qtStarted = (vq::ensureQtApplication(), true); // the host's images are drawn with Qt
    vq::ScopedResources hostResources{vq::ResourceOwner::Host, vqhost::hostResources()};
    vq::ScopedResources frameResources{vq::ResourceOwner::Host, treeFrameResources()};
    vq::test::Driver driver;
    CFrameWnd* frame = nullptr;
    HookedTreeView* view = nullptr;
    std::map<std::string, HTREEITEM> item;
    vq::ScriptedDriver::Script m_script;
};

TEST_F(ExTreeViewTest, ClicksSelectRangesTogglesAndTheRightClickedItemAlone)
{
    struct Step {
        const char* item;
        UINT mk;
        bool right;
        const char* state;
    };
    // One running sequence. The click on a sets the anchor, and both Shift-clicks measure from it:
    // a to c, then P to a, which drops b and c. Ctrl adds Q and removes a while the caret stays on
    // P. The right click clears all that and takes q1 alone.
    const Step steps[] = {
        {"a", 0, false, "{a}/a"},
        {"c", MK_SHIFT, false, "{a,b,c}/c"},
        {"P", MK_SHIFT, false, "{P,a}/P"},
        {"Q", MK_CONTROL, false, "{P,a,Q}/P"},
        {"a", MK_CONTROL, false, "{P,Q}/P"},
        {"q1", 0, true, "{q1}/q1"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.item);
        if (s.right)
            rightClick(s.item);
        else
            click(s.item, s.mk);
        EXPECT_EQ(state(), s.state);
    }
}

TEST_F(ExTreeViewTest, ShiftWithTheArrowsGrowsAndShrinksTheRangeAndStopsAtTheEnds)
{
    click("b");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        key(VK_DOWN, MK_SHIFT);
        seen.push_back(state());
    }
    for (int i = 0; i < 4; ++i) {
        key(VK_UP, MK_SHIFT);
        seen.push_back(state());
    }
    // The range runs from b in visible order, so it passes from c to Q and q1. Going back it
    // shrinks to b by the sixth key, and the seventh grows it on the other side to a.
    EXPECT_EQ(seen, (std::vector<std::string>{"{b,c}/c", "{b,c,Q}/Q", "{b,c,Q,q1}/q1", "{b,c,Q}/Q", "{b,c}/c", "{b}/b",
                                              "{a,b}/a"}));
    // At the last and the first item the selection stays.
    click("Z");
    key(VK_DOWN, MK_SHIFT);
    EXPECT_EQ(state(), "{Z}/Z");
    click("P");
    key(VK_UP, MK_SHIFT);
    EXPECT_EQ(state(), "{P}/P");
    // A key without Shift clears the selection and moves the caret as the control does.
    key(VK_DOWN, MK_SHIFT);
    // Shift had made it {P,a} with the caret on a, so a plain Down goes on to b and leaves b as
    // the whole selection.
    key(VK_DOWN);
    EXPECT_EQ(state(), "{b}/b");
}

TEST_F(ExTreeViewTest, AShiftClickOnNothingChangesNothing)
{
    click("b");
    click("c", MK_SHIFT);
    // The point lies below the last row, where no item is hit.
    act(script().clickAt(0, POINT{20, 280}, MK_SHIFT));
    EXPECT_EQ(state(), "{b,c}/c");
}

TEST_F(ExTreeViewTest, AHiddenAnchorStandsForItsVisibleAncestorAndADeletedOneIsForgotten)
{
    click("b");
    click("c", MK_SHIFT);
    // Hides the anchor b inside P, so the next range starts at P.
    tree().Expand(item["P"], TVE_COLLAPSE);
    click("Q", MK_SHIFT);
    EXPECT_EQ(state(), "{P,Q}/Q");

    // A fresh tree and view, so no anchor or selection carries over into the second half.
    close();
    open(false);
    click("b");
    click("c", MK_SHIFT);
    EXPECT_EQ(view->anchorItem(), item["b"]);
    tree().DeleteItem(item["b"]);
    EXPECT_EQ(view->anchorItem(), nullptr);
    click("Q", MK_SHIFT);
    // With the anchor gone b takes no part any more; c keeps its selection and Q joins it.
    EXPECT_EQ(state(), "{c,Q}/Q");
}

TEST_F(ExTreeViewTest, WalksSeeVisibleItemsOnly)
{
    auto walk = [&] {
        std::string s;
        for (HTREEITEM h = view->GetFirstSelectedItem(); h; h = view->GetNextSelectedItem(h))
            s += name(h);
        return s;
    };
    click("a");
    click("q1", MK_CONTROL);
    // q1 keeps its selection bit while hidden, but the walk passes over it.
    tree().Expand(item["Q"], TVE_COLLAPSE);
    EXPECT_EQ(walk(), "a");
    click("b");
    tree().Expand(item["Q"], TVE_EXPAND);
    // The plain click on b cleared a but not the hidden q1, which turns up again once Q is
    // expanded.
    EXPECT_EQ(walk(), "bq1");
    EXPECT_EQ(name(view->GetPrevSelectedItem(item["q1"])), "b");
}

TEST_F(ExTreeViewTest, APlainViewNeverStartsADrag)
{
    POINT b = at("b");
    // Far enough to start a drag if the hooks allowed one; they answer FALSE here.
    act(script().mousePress(0, b).mouseMove(0, POINT{b.x + 30, b.y + 30}).mouseMove(0, POINT{b.x + 40, b.y + 40}));
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
    act(script().mouseRelease(0, POINT{b.x + 40, b.y + 40}));
    // The gesture ends as an ordinary click on b, with Q's children untouched.
    EXPECT_EQ(state(), "{b}/b");
    EXPECT_EQ(children(item["Q"]), "q1");
}

TEST_F(ExTreeViewTest, ADropCopiesWithCtrlAloneAndMovesOtherwise)
{
    struct Case {
        UINT mk;
        bool keeps;
    };
    // Ctrl copies, but Ctrl with Shift moves, as do Shift alone and no key at all.
    const Case cases[] = {{MK_CONTROL, true}, {MK_CONTROL | MK_SHIFT, false}, {0, false}, {MK_SHIFT, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mk);
        close();
        // Every case needs its own tree, since the drop before has changed the last one.
        open(true);
        POINT from = at("b"), to = at("Q");
        auto& s = script();
        s.mousePress(0, from);
        // Four even steps towards the target; at i = 4 the whole difference is added, so the last
        // move lies exactly on it.
        for (int i = 1; i <= 4; ++i)
            s.mouseMove(0, POINT{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4}, c.mk);
        act(s);
        EXPECT_TRUE(view->isDragging());
        // The capture lets the view follow the mouse wherever it goes until the release.
        EXPECT_EQ(CWnd::GetCapture(), view);
        EXPECT_NE(CImageList::GetDragImage(nullptr, nullptr), nullptr);
        // The cursor follows Shift; the copy follows Ctrl.
        EXPECT_TRUE(cursorIs((c.mk & MK_SHIFT) ? 11302 : 11301));
        act(script().mouseRelease(0, to, c.mk));
        EXPECT_FALSE(view->isDragging());
        EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
        // The dropped item goes in after q1, at the end of Q. Whether b is still under P is what
        // tells a copy from a move.
        EXPECT_EQ(children(item["Q"]), "q1,b");
        EXPECT_EQ(children(item["P"]), c.keeps ? "a,b,c" : "a,c");
    }
}

TEST_F(ExTreeViewTest, ADropIntoTheDraggedSubtreeOrOnNothingChangesNothing)
{
    close();
    open(true);
    // Off past the drag distance first, then to the target (which may be where it started).
    auto dragTo = [&](const char* dragged, POINT to) {
        POINT from = at(dragged);
        auto& s = script();
        // When target and start are the same point the steps below cover no distance, so this move
        // of 12 pixels is what starts the drag.
        s.mousePress(0, from).mouseMove(0, POINT{from.x + 12, from.y + 2});
        for (int i = 1; i <= 4; ++i)
            s.mouseMove(0, POINT{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
        act(s);
    };
    // The hooks allow any drop, so the refusal on Q itself and on its child q1 has to come from
    // the view.
    for (const char* target : {"q1", "Q"}) {
        SCOPED_TRACE(target);
        dragTo("Q", at(target));
        EXPECT_TRUE(cursorIs(11303)); // no drop
        act(script().mouseRelease(0, at(target)));
        EXPECT_EQ(children(item["Q"]), "q1");
        EXPECT_EQ(name(tree().GetNextSiblingItem(item["P"])), "Q");
        // Still the seven items of open(), so nothing was copied or lost.
        EXPECT_EQ(tree().GetCount(), 7u);
    }
    // Below the last row, where there is no item to receive the drop.
    dragTo("b", POINT{40, 290});
    act(script().mouseRelease(0, POINT{40, 290}));
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
    EXPECT_EQ(tree().GetCount(), 7u);
    EXPECT_EQ(children(item["P"]), "a,b,c");
    // Esc ends a drag without a drop.
    dragTo("b", at("Z"));
    // Pressed while the mouse button is still down over Z, a target that would have taken the
    // drop.
    key(VK_ESCAPE);
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(tree().GetCount(), 7u);
}

TEST_F(ExTreeViewTest, TheLabelEditorKeepsItsKeysFromTheFramesAccelerators)
{
    CEdit* editor = tree().EditLabel(item["a"]);
    ASSERT_NE(editor, nullptr);
    driver.act(*editor, vq::ScriptedAction{vq::ScriptedAction::SetText, 0, "alpha"});
    // Puts the editor's caret before the first letter, so Delete takes the "a" of "alpha".
    editor->SetSel(0, 0);
    vq::ScriptedDriver::Script s;
    s.key(VK_DELETE).key(VK_F1 + 4, MK_CONTROL);
    for (const vq::ScriptedAction& a : s.actions)
        driver.act(*editor, a);
    CString text;
    editor->GetWindowText(text);
    EXPECT_EQ(text, "lpha"); // Delete reached the editor
    // Neither key came through as a command, though the frame has accelerators for both.
    EXPECT_TRUE(commands().empty());
    driver.act(*editor, vq::ScriptedAction{vq::ScriptedAction::Key, 0, "", VK_RETURN});
    EXPECT_EQ(tree().GetEditControl(), nullptr);
    EXPECT_EQ(name(item["a"]), "lpha");
    // The label edit is the one entry, and it carries the text as changed by Delete.
    EXPECT_EQ(commands(), (std::vector<std::string>{"end edit lpha"}));

    editor = tree().EditLabel(item["b"]);
    ASSERT_NE(editor, nullptr);
    driver.act(*editor, vq::ScriptedAction{vq::ScriptedAction::SetText, 0, "beta"});
    driver.act(*editor, vq::ScriptedAction{vq::ScriptedAction::Key, 0, "", VK_ESCAPE});
    EXPECT_EQ(name(item["b"]), "b");
    vq::test::settle();

    // Without the editor the frame's accelerators run.
    commands().clear();
    view->SetFocus();
    key(VK_F1 + 4, MK_CONTROL);
    key(VK_DELETE);
    // The same two keys, now in the reverse order, become commands, so the accelerators did work
    // and the editor was what held them back.
    EXPECT_EQ(commands(), (std::vector<std::string>{"refresh", "delete"}));
}

// Mid-drag with Shift held: the drag image over the target and the drag-with-Shift
// cursor (drawn into the picture at the mouse: offscreen nothing shows a cursor).
TEST_F(ExTreeViewTest, Screenshot)
{
    close();
    open(true);
    tree().SetItemText(item["b"], "ダッシュパネル b");
    tree().SetItemText(item["Q"], "フロア Q");
    POINT from = at("b"), to = at("Q");
    to.x += 6;
    auto& s = script();
    // No release yet: the picture has to be taken while the drag is going on.
    s.mousePress(0, from);
    for (int i = 1; i <= 4; ++i)
        s.mouseMove(0, POINT{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4}, MK_SHIFT);
    act(s);
    ASSERT_TRUE(view->isDragging());
    ASSERT_TRUE(cursorIs(11302));
    // Lets waiting events run, so the drag image is in place before the grab.
    vq::test::settle();
    QImage image = frame->widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    CPoint mouse(to);
    view->ClientToScreen(&mouse);
    // The mouse point is in the view's coordinates, so it goes by way of the screen into those of
    // the frame that was grabbed.
    QPoint inFrame = frame->widget()->mapFromGlobal(QPoint(mouse.x, mouse.y));
    HCURSOR cursor = GetCursor();
    QPainter p(&image);
    // Taking off the hot spot puts the cursor's active point, not its corner, on the mouse
    // position.
    p.drawImage(inFrame - QPoint(cursor->hotSpot.x, cursor->hotSpot.y), cursor->image);
    // The painter has to let go of the image before it is saved.
    p.end();
    QDir().mkpath(QString::fromStdString(vq::test::screenshotDir()));
    std::string path = vq::test::screenshotDir() + "/viewers_drag_tree.png";
    EXPECT_TRUE(image.save(QString::fromStdString(path))) << path;
    act(script().mouseRelease(0, to, MK_SHIFT));
    // Shift without Ctrl moves the item, and its new text arrives with it under Q.
    EXPECT_EQ(children(item["Q"]), "q1,ダッシュパネル b");
}

} // namespace

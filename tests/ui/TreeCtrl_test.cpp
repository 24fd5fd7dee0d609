// The tree control: its requests answered from its own structure (handles
// never reused, dead handles refused, delete all, inserting without
// expanding), the caret apart from the selection bits, hit-test zones and the
// default click, label editing, and the drag image functions of image lists.
#include <gtest/gtest.h>

#include <QWidget>
#include <map>

#include "platform/ui/Edit.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeCtrl.h"
#include "tests/ui/UiTest.h"

namespace {

// The parent of the control: it records the notifications and answers label edits.
class TreeParent : public CFrameWnd {
public:
    std::vector<std::string> notes;
    // The answer to TVN_ENDLABELEDIT: TRUE lets the control take the new text, FALSE refuses it.
    BOOL keepLabels = TRUE;
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        switch (hdr->code) {
        case TVN_DELETEITEM:
            // The item can still be asked for its text here, as the notification comes before it
            // is gone. A deletion carries its item in itemOld, a drag in itemNew.
            notes.push_back("delete " + text(reinterpret_cast<NMTREEVIEW*>(hdr)->itemOld.hItem));
            break;
        case TVN_BEGINDRAG:
            notes.push_back("begin drag " + text(reinterpret_cast<NMTREEVIEW*>(hdr)->itemNew.hItem));
            break;
        case TVN_BEGINLABELEDIT: notes.push_back("begin edit"); break;
        case TVN_ENDLABELEDIT: {
            auto* info = reinterpret_cast<NMTVDISPINFO*>(hdr);
            // A null pszText means that the edit was cancelled, so it must be tested before a
            // string is built from it.
            notes.push_back(std::string("end edit ") + (info->item.pszText ? info->item.pszText : "(cancel)"));
            *pResult = keepLabels;
            return TRUE;
        }
        case NM_RCLICK: notes.push_back("right click"); break;
        default: break;
        }
        *pResult = 0;
        return TRUE;
    }
    // Gives an empty string until SetUp has set the tree pointer.
    std::string text(HTREEITEM h) { return tree ? tree->GetItemText(h).str() : ""; }
    CTreeCtrl* tree = nullptr;
};

class TreeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = new TreeParent; // frees itself with its window
        ASSERT_TRUE(parent->Create(nullptr, "tree", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 300)));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS,
                                CRect(0, 0, 280, 260), parent, 5));
        parent->tree = &tree;
        parent->ShowWindow(SW_SHOW);
        // T = P{a, b, c}, Q{q1}, Z with P and Q expanded.
        for (const char* name : {"P", "Q", "Z"})
            item[name] = tree.InsertItem(name);
        // The parents have to be in the map already, since item["P"] on a missing key would yield
        // a null handle and put the item at the root.
        for (const char* name : {"a", "b", "c"})
            item[name] = tree.InsertItem(name, item["P"]);
        item["q1"] = tree.InsertItem("q1", item["Q"]);
        tree.Expand(item["P"], TVE_EXPAND);
        tree.Expand(item["Q"], TVE_EXPAND);
        // Starts each test with an empty list, whatever building the tree has sent.
        parent->notes.clear();
    }
    void TearDown() override
    {
        // Destroying the window also frees the parent object; settle then deletes the widgets left
        // behind, while the tree member still exists.
        parent->DestroyWindow();
        vq::test::settle();
    }
    std::string name(HTREEITEM h) { return h ? tree.GetItemText(h).str() : "-"; }
    // {selected, in visible order}/caret
    std::string state()
    {
        std::string s = "{";
        // Walks visible items, so a selected item inside a collapsed branch is missing from the
        // result. With a and b selected and the caret on b the string is "{a,b}/b".
        for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextVisibleItem(h))
            if (tree.GetItemState(h, TVIS_SELECTED) & TVIS_SELECTED)
                s += (s.size() > 1 ? "," : "") + name(h);
        return s + "}/" + name(tree.GetSelectedItem());
    }
    std::string visible()
    {
        std::string s;
        for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextVisibleItem(h))
            s += name(h);
        return s;
    }
    // Asks for the rectangle of the text alone, so a click at the point lands on the label rather
    // than on the button or the indent.
    POINT labelCentre(HTREEITEM h)
    {
        CRect r;
        EXPECT_TRUE(tree.GetItemRect(h, r, TRUE));
        return POINT{r.CenterPoint().x, r.CenterPoint().y};
    }
    vq::test::Driver driver;
    TreeParent* parent = nullptr;
    CTreeCtrl tree;
    std::map<std::string, HTREEITEM> item;
};

// Covers the relations between items, then insertion, dead handles and deleting everything. Each
// part works on the tree the one before left behind.
TEST_F(TreeCtrlTest, RequestsAnswerFromTheStructure)
{
    EXPECT_EQ(visible(), "PabcQq1Z");
    EXPECT_EQ(tree.GetCount(), 7u);
    struct Case {
        const char* from;
        UINT code;
        const char* expected;
    };
    // Sibling and visible order differ at the end of a branch: after c there is no next sibling,
    // but the next visible item is Q. The caret is null because nothing has been selected yet.
    const Case cases[] = {
        {nullptr, TVGN_ROOT, "P"},    {"P", TVGN_CHILD, "a"},           {"a", TVGN_NEXT, "b"},
        {"c", TVGN_NEXT, "-"},        {"b", TVGN_PREVIOUS, "a"},        {"q1", TVGN_PARENT, "Q"},
        {"P", TVGN_PARENT, "-"},      {"c", TVGN_NEXTVISIBLE, "Q"},     {"q1", TVGN_NEXTVISIBLE, "Z"},
        {"Z", TVGN_NEXTVISIBLE, "-"}, {"Q", TVGN_PREVIOUSVISIBLE, "c"}, {"a", TVGN_PREVIOUSVISIBLE, "P"},
        {nullptr, TVGN_CARET, "-"},   {nullptr, TVGN_LASTVISIBLE, "Z"}, {nullptr, TVGN_FIRSTVISIBLE, "P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from ? c.from : "NULL") + " " + std::to_string(c.code));
        EXPECT_EQ(name(tree.GetNextItem(c.from ? item[c.from] : nullptr, c.code)), c.expected);
    }
    // Inserting never expands; first and after a sibling place the item.
    HTREEITEM z1 = tree.InsertItem("z1", item["Z"]);
    HTREEITEM first = tree.InsertItem("first", item["P"], TVI_FIRST);
    HTREEITEM afterA = tree.InsertItem("a2", item["P"], item["a"]);
    // z1 is missing because Z stays collapsed, while the three new names under P and Z already
    // count as items.
    EXPECT_EQ(visible(), "Pfirstaa2bcQq1Z");
    EXPECT_EQ(tree.GetItemState(item["Z"], TVIS_EXPANDED), 0u);
    EXPECT_EQ(tree.InsertItem("x", item["P"], item["q1"]), nullptr); // after an item of another parent
    // Handles are never reused; a dead handle fails and changes nothing.
    ASSERT_TRUE(tree.DeleteItem(afterA));
    // Without a position the item goes to the end of its parent, hence "again" after c.
    HTREEITEM again = tree.InsertItem("again", item["P"]);
    EXPECT_NE(again, afterA);
    EXPECT_FALSE(tree.DeleteItem(afterA));
    EXPECT_FALSE(tree.SetItemText(afterA, "ghost"));
    EXPECT_FALSE(tree.SelectItem(afterA));
    // A dead parent makes the insertion fail; the item does not end up at the root instead.
    EXPECT_EQ(tree.InsertItem("orphan", afterA), nullptr);
    EXPECT_EQ(name(tree.GetNextVisibleItem(afterA)), "-");
    EXPECT_EQ(visible(), "PfirstabcagainQq1Z");
    // NULL and TVI_ROOT delete every item, each announced, children first.
    parent->notes.clear();
    EXPECT_TRUE(tree.DeleteItem(nullptr));
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetRootItem(), nullptr);
    // Seven items from SetUp plus z1, first, a2 and again make eleven; a2 was deleted earlier, so
    // ten remain to be announced.
    EXPECT_EQ(parent->notes.size(), 10u);
    // z1 coming first shows that the last root's branch is taken before those of P and Q, and that
    // a child goes before its parent.
    EXPECT_EQ(parent->notes.front(), "delete z1");
    (void)first;
    (void)z1;
}

TEST_F(TreeCtrlTest, TheCaretMovesItsBitAndLeavesTheOtherSelectionBits)
{
    // Sets the bit on a without making it the caret, so the moves below can show that the bit
    // survives them.
    tree.SetItemState(item["a"], TVIS_SELECTED, TVIS_SELECTED);
    tree.SelectItem(item["b"]);
    EXPECT_EQ(state(), "{a,b}/b");
    tree.SelectItem(item["c"]);
    // b loses its bit as the caret leaves it, while a keeps the one that was set by hand.
    EXPECT_EQ(state(), "{a,c}/c");
    // Also on the caret itself: its bit comes back.
    tree.SetItemState(item["c"], 0, TVIS_SELECTED);
    tree.SelectItem(item["c"]);
    EXPECT_EQ(state(), "{a,c}/c");
    tree.SelectItem(nullptr);
    // With no caret the bit of c goes too, and a stays selected.
    EXPECT_EQ(state(), "{a}/-");
    // Collapsing a branch with the caret moves it to the collapsed item.
    tree.SelectItem(item["q1"]);
    tree.Expand(item["Q"], TVE_COLLAPSE);
    EXPECT_EQ(state(), "{a,Q}/Q");
    // A hidden item made the caret opens its branch.
    tree.SelectItem(item["q1"]);
    EXPECT_EQ(visible(), "PabcQq1Z");
    // Deleting the caret's item: the next sibling, else the previous, else the parent.
    tree.SelectItem(item["b"]);
    tree.DeleteItem(item["b"]);
    // The three deletions each meet a different rule: b has c after it; c is last, so the caret
    // falls back to a; a is then the only child, which leaves P.
    EXPECT_EQ(name(tree.GetSelectedItem()), "c");
    tree.DeleteItem(item["c"]);
    EXPECT_EQ(name(tree.GetSelectedItem()), "a");
    tree.DeleteItem(item["a"]);
    EXPECT_EQ(name(tree.GetSelectedItem()), "P");
}

TEST_F(TreeCtrlTest, TheFocusMakesNoCaretAndTheFirstNavigationKeyDoes)
{
    tree.SetFocus();
    // Lets the pending focus events run, since a caret made by one of them would otherwise appear
    // too late for the check.
    vq::test::settle();
    EXPECT_EQ(state(), "{}/-");
    vq::ScriptedDriver::Script s;
    // With no caret to start from, Down lands on the first item instead of moving past it.
    s.key(VK_DOWN);
    driver.run(tree, s);
    EXPECT_EQ(state(), "{P}/P");
    // Down goes from P to a and End jumps to the last visible item; run has emptied the script, so
    // the same object is used again.
    s.key(VK_DOWN).key(VK_END);
    driver.run(tree, s);
    EXPECT_EQ(state(), "{Z}/Z");
    // Left on Z changes nothing, Up moves to q1, and Left there climbs to the parent because q1
    // has no children to collapse.
    s.key(VK_LEFT).key(VK_UP).key(VK_LEFT); // Z has no parent; q1 goes up to Q
    driver.run(tree, s);
    EXPECT_EQ(state(), "{Q}/Q");
    s.key(VK_LEFT); // collapses Q
    driver.run(tree, s);
    EXPECT_EQ(visible(), "PabcQZ");
}

TEST_F(TreeCtrlTest, HitTestZonesAndTheDefaultClick)
{
    CRect row, label;
    ASSERT_TRUE(tree.GetItemRect(item["b"], row, FALSE));
    ASSERT_TRUE(tree.GetItemRect(item["b"], label, TRUE));
    ASSERT_TRUE(tree.GetItemRect(item["P"], row, FALSE));
    CRect pLabel;
    tree.GetItemRect(item["P"], pLabel, TRUE);
    int y = label.CenterPoint().y, py = pLabel.CenterPoint().y;
    struct Case {
        POINT p;
        UINT flags;
        const char* item;
        const char* visible; // after a plain click there
    };
    // The order counts, since the clicks are real. The first three leave the tree open, the one on
    // P's button collapses it, and the empty spot then finds it still collapsed. The offsets are
    // taken from the label: 3 pixels to its left is b's indent, 9 is P's button.
    const Case cases[] = {
        {{label.CenterPoint().x, y}, TVHT_ONITEMLABEL, "b", "PabcQq1Z"},
        {{label.right + 30, y}, TVHT_ONITEMRIGHT, "b", "PabcQq1Z"},
        {{label.left - 3, y}, TVHT_ONITEMINDENT, "b", "PabcQq1Z"},
        {{pLabel.left - 9, py}, TVHT_ONITEMBUTTON, "P", "PQq1Z"},
        {{20, 250}, TVHT_NOWHERE, "-", "PQq1Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        UINT flags = 0;
        // Tested before the click, because that click may change which item lies under the point.
        EXPECT_EQ(name(tree.HitTest(CPoint(c.p), &flags)), c.item);
        EXPECT_EQ(flags, c.flags);
        vq::ScriptedDriver::Script s;
        s.clickAt(0, c.p);
        driver.run(tree, s);
        EXPECT_EQ(visible(), c.visible);
        // A click on the label is where selection is checked; the other zones are compared by
        // visibility alone.
        if (c.flags == TVHT_ONITEMLABEL) {
            EXPECT_EQ(state(), "{b}/b");
        }
    }
    // The button collapsed P, which held the caret b: the caret went to P; its bit stays with it.
    EXPECT_EQ(state(), "{P}/P");
    // A right click asks the parent at the button's release.
    vq::ScriptedDriver::Script s;
    s.rightClickAt(0, labelCentre(item["Z"]));
    driver.run(tree, s);
    EXPECT_EQ(parent->notes.back(), "right click");
}

TEST_F(TreeCtrlTest, ADragStartsPastTheDragDistanceWithTheButtonHeld)
{
    POINT b = labelCentre(item["b"]);
    vq::ScriptedDriver::Script s;
    // The first move of 2 pixels is too short for a drag; the later ones go further with the
    // button still down.
    s.mousePress(0, b).mouseMove(0, POINT{b.x + 2, b.y}).mouseMove(0, POINT{b.x + 6, b.y + 3});
    s.mouseMove(0, POINT{b.x + 20, b.y + 20}).mouseRelease(0, POINT{b.x + 20, b.y + 20});
    driver.run(tree, s);
    // Exactly one note, so the moves after the start do not announce the drag again.
    EXPECT_EQ(parent->notes, (std::vector<std::string>{"begin drag b"}));
}

TEST_F(TreeCtrlTest, LabelEditingEndsWithEnterOrEscape)
{
    parent->notes.clear();
    // EditLabel returns the control's own editor, the same one GetEditControl gives until the edit
    // ends.
    CEdit* edit = tree.EditLabel(item["a"]);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(tree.GetEditControl(), edit);
    vq::ScriptedDriver::Script s;
    s.setText(0, "alpha").key(VK_RETURN);
    driver.run(*edit, s);
    // Enter closes the editor at once, without waiting for settle.
    EXPECT_EQ(tree.GetEditControl(), nullptr);
    EXPECT_EQ(name(item["a"]), "alpha");

    parent->keepLabels = FALSE;
    edit = tree.EditLabel(item["b"]);
    ASSERT_NE(edit, nullptr);
    // Text is typed first, so that Esc has a change to throw away.
    driver.act(*edit, vq::ScriptedAction{vq::ScriptedAction::SetText, 0, "beta"});
    driver.act(*edit, vq::ScriptedAction{vq::ScriptedAction::Key, 0, "", VK_ESCAPE});
    EXPECT_EQ(tree.GetEditControl(), nullptr);
    EXPECT_EQ(name(item["b"]), "b");
    // Both ways of ending notify the parent; the cancelled edit arrives with null text instead of
    // "beta".
    EXPECT_EQ(parent->notes,
              (std::vector<std::string>{"begin edit", "end edit alpha", "begin edit", "end edit (cancel)"}));
    vq::test::settle();
}

TEST_F(TreeCtrlTest, TheDragImageShowsOnlyBetweenBeginAndEnd)
{
    // CreateDragImage leaves the list to the caller, so the unique_ptr frees it.
    std::unique_ptr<CImageList> image(tree.CreateDragImage(item["b"]));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImageCount(), 1);
    // Before BeginDrag, DragEnter does nothing.
    EXPECT_FALSE(CImageList::DragEnter(&tree, CPoint(10, 10)));
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
    // Image 0 with the hot spot at (2, 3), which GetDragImage hands back below.
    ASSERT_TRUE(ImageList_BeginDrag(*image, 0, 2, 3));
    EXPECT_TRUE(ImageList_DragEnter(tree.m_hWnd, 40, 50));
    EXPECT_TRUE(ImageList_DragEnter(tree.m_hWnd, 60, 70)); // again: only moves
    EXPECT_TRUE(ImageList_DragMove(80, 90));
    POINT at, hot;
    // The position is that of the last move, 80 by 90, and the pointer is the list passed to
    // BeginDrag.
    EXPECT_EQ(CImageList::GetDragImage(&at, &hot), image.get());
    EXPECT_EQ(at.x, 80);
    EXPECT_EQ(hot.y, 3);
    // The drag image appears as a visible QLabel among the tree widget's children, so counting
    // those shows whether it is up.
    auto overlays = [&] {
        int shown = 0;
        for (QObject* o : tree.widget()->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible() && w->inherits("QLabel"))
                ++shown;
        return shown;
    };
    // Entering twice must still leave one overlay.
    EXPECT_EQ(overlays(), 1);
    ImageList_DragLeave(tree.m_hWnd);
    // Leaving takes the picture away, but the drag itself lasts until EndDrag.
    EXPECT_EQ(overlays(), 0);
    ImageList_EndDrag();
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
    EXPECT_FALSE(ImageList_DragMove(1, 1));
}

} // namespace

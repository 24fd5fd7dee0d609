// Element trees: items bound to model elements in the document view and in
// the child control. Adding and updating (names, images by element id, the
// modified flag), elements whose parent has no item, deleting (the first
// element is protected; the view removes the element from the model, the
// control does not; a descendant listed before its ancestor), ResetItems
// after sorting, an emptied table, a control bound from a template, and a
// parent item that went.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWidget>
#include <map>

#include "datacore/model/MElement.h"
#include "datacore/viewers/MElementTreeView.h"
#include "datacore/viewers/MTreeCtrl.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Document.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ImageList.h"
#include "tests/ui/UiTest.h"
#include "tests/viewers/host/HostResources.h"

namespace {

// The fixture opens a frame that holds a view and a child control, each with a table of records
// tying tree items to model elements. The tests add a small model through one of the two and
// compare strings: the records in table order, the visible items with depth and image, and the
// children left in the model. The global g_destroyed counts element destructors, which tells a
// deletion in the model from one in the tree alone. Models are locals of the test bodies, so they
// die before TearDown destroys the frame, while a table may still hold records of them.
int g_destroyed = 0;

class CountedElement : public CMElement {
public:
    CountedElement(const char* name, CMElement* parent, int id) : CMElement(name, parent, id)
    {
        // Passing the parent to the base constructor does not enter the child in the parent's
        // list. Without this call the tree views would not find it and deleting the root would not
        // reach it.
        if (parent)
            parent->AddChild(this);
    }
    ~CountedElement() override { ++g_destroyed; }
};

// R{A{A1, A2}, B} with ids 87, 88, -1, 89, 90.
struct Model {
    Model()
    {
        // Parents come before children, since each constructor stores the new element in its
        // parent.
        R = new CountedElement("R", nullptr, 87);
        A = new CountedElement("A", R, 88);
        A1 = new CountedElement("A1", A, -1);
        A2 = new CountedElement("A2", A, 89);
        B = new CountedElement("B", R, 90);
    }
    // Deleting the root destroys the descendants too, so the other pointers must not be deleted on
    // their own. Once the view has deleted A, the pointers A, A1 and A2 dangle while R and B stay
    // usable.
    ~Model() { delete R; }
    CMElement *R, *A, *A1, *A2, *B;
};

std::string names(CMTreeItemTable& table)
{
    std::string s;
    for (UINT i = 0; i < table.GetNumberOfTreeItem(); ++i) {
        // A record without an element shows as "?" instead of being dereferenced.
        CMElement* e = table.GetTreeItem(i)->GetAssociatedElement();
        s += (s.empty() ? "" : ",") + (e ? e->GetName().str() : std::string("?"));
    }
    return s;
}

std::string childNames(const CMElement* e)
{
    std::string s;
    for (int i = 0; i < e->GetChildCount(); ++i)
        s += (s.empty() ? "" : ",") + e->GetChild(i)->GetName().str();
    return s;
}

// The items of the control in visible order with their images, the children indented.
std::string items(CTreeCtrl& tree)
{
    std::string s;
    // The walk follows visible items, so children of a collapsed item are missing from the result.
    // Call expandAll first when the whole tree matters.
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextItem(h, TVGN_NEXTVISIBLE)) {
        int image = 0, selected = 0;
        tree.GetItemImage(h, image, selected);
        // One dot for each ancestor: A2 lies below A and R and gives "..A2:89".
        for (HTREEITEM p = tree.GetParentItem(h); p; p = tree.GetParentItem(p))
            s += ".";
        s += tree.GetItemText(h).str() + ":" + std::to_string(image) + " ";
    }
    return s;
}

void expandAll(CTreeCtrl& tree)
{
    // Expanding an item before asking for the next visible one brings its children into the walk,
    // so one pass opens all levels.
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextItem(h, TVGN_NEXTVISIBLE))
        tree.Expand(h, TVE_EXPAND);
}

class MElementTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vq::ensureQtApplication();
        // The counter is global and would otherwise carry over from the test before.
        g_destroyed = 0;
        doc = new CDocument; // goes with its last view
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CMElementTreeView);
        context.m_pCurrentDoc = doc;
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "elements", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 300), nullptr, nullptr, 0,
                                  &context));
        frame->InitialUpdateFrame(doc, TRUE);
        view = static_cast<CMElementTreeView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        // The control is a sibling of the view in the same frame but has its own table, so adding
        // to one leaves the other empty.
        ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 100, 100), frame, 9));
    }
    void TearDown() override
    {
        // Destroying the frame takes the windows of the view and the control with it, so nothing
        // may use them after this.
        frame->DestroyWindow();
        vq::test::settle();
    }

    vq::test::Driver driver;
    CDocument* doc = nullptr;
    CFrameWnd* frame = nullptr;
    CMElementTreeView* view = nullptr;
    CMTreeCtrl control;
};

TEST_F(MElementTreeViewTest, AddingBindsOneItemPerElementAndUpdatesItOnTheSecondAdd)
{
    Model m;
    // FALSE leaves the document's modified flag alone; the add with TRUE further down sets it.
    view->AddElement(m.R, FALSE);
    CTreeCtrl& tree = view->GetTreeCtrl();
    expandAll(tree);
    EXPECT_EQ(names(view->itemTable()), "R,A,A1,A2,B");
    EXPECT_EQ(items(tree), "R:87 .A:88 ..A1:-1 ..A2:89 .B:90 ");
    EXPECT_FALSE(doc->IsModified());
    m.A->SetName("A*");
    // A already has a record, so the second add only renews the text of its item: the count stays
    // 5 and the children keep their places.
    view->AddElement(m.A, TRUE);
    EXPECT_EQ(view->itemTable().GetNumberOfTreeItem(), 5u);
    EXPECT_EQ(items(tree), "R:87 .A*:88 ..A1:-1 ..A2:89 .B:90 ");
    EXPECT_TRUE(doc->IsModified());
    // Indexes follow the order of adding, parent before children: R 0, A 1, A1 2, A2 3, B 4.
    EXPECT_EQ(view->itemTable().GetIndexOfItem(m.A2), 3);
    EXPECT_EQ(view->itemTable().GetIndexOfItem(nullptr), -1);
}

TEST_F(MElementTreeViewTest, AnElementWhoseParentHasNoItemGoesToTheTopLevel)
{
    CMElement y("Y", nullptr, 87);
    auto* x = new CMElement("X", &y, 88);
    y.AddChild(x);
    // Y has no item yet, so X lands at the top level. Adding Y afterwards does not move X below
    // it.
    control.AddElement(x);
    control.AddElement(&y);
    EXPECT_EQ(items(control), "X:88 Y:87 ");
    // The control's root element gets no item; its children are the top level.
    CMTreeCtrl second;
    ASSERT_TRUE(second.Create(WS_CHILD, CRect(0, 0, 50, 50), frame, 10));
    second.AddRootElement(&y);
    EXPECT_EQ(items(second), "X:88 ");
    // The protection goes by the order of adding, not by the model: X is a child of Y, yet it is
    // the first with a record here.
    EXPECT_FALSE(second.DeleteElement(x)); // the first element added
}

TEST_F(MElementTreeViewTest, DeletingProtectsTheFirstElementAndOnlyTheViewChangesTheModel)
{
    Model m;
    view->AddElement(m.R, FALSE);
    EXPECT_FALSE(view->DeleteElement(m.R));
    EXPECT_EQ(names(view->itemTable()), "R,A,A1,A2,B");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(view->DeleteElement(m.A));
    EXPECT_EQ(names(view->itemTable()), "R,B");
    EXPECT_EQ(childNames(m.R), "B");
    // A and its children A1 and A2 make three.
    EXPECT_EQ(g_destroyed, 3);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->GetSelectedElement(), m.R); // nothing selected: the first element

    Model other;
    control.AddElement(other.R);
    EXPECT_FALSE(control.DeleteElement(other.R));
    EXPECT_TRUE(control.DeleteElement(other.A));
    EXPECT_EQ(names(control.itemTable()), "R,B");
    // The control dropped the records of A, A1 and A2, but the model still has A and the count
    // stays at the 3 of the view's deletion.
    EXPECT_EQ(childNames(other.R), "A,B");
    EXPECT_EQ(g_destroyed, 3);
}

TEST_F(MElementTreeViewTest, DeletingADescendantListedBeforeItsAncestorReadsNoFreedElement)
{
    Model m;
    view->AddElement(m.R, FALSE);
    CMElementList list;
    // The refused list below shows that the deletions run from the end of the list. Here A goes
    // first and frees A1 and A2 with it, so the entries still to come, A again and A1, point to
    // freed memory and must not be read.
    list.Add(m.A1);
    list.Add(m.A);
    list.Add(m.A); // twice
    EXPECT_TRUE(view->DeleteElements(&list));
    EXPECT_EQ(childNames(m.R), "B");
    EXPECT_EQ(names(view->itemTable()), "R,B");
    EXPECT_EQ(g_destroyed, 3);
    // The first refusal ends the deletions.
    CMElementList refused;
    refused.Add(m.R);
    refused.Add(m.B);
    EXPECT_FALSE(view->DeleteElements(&refused));
    // B is gone although it stands after R: it was deleted first, then R was refused and the
    // result became FALSE.
    EXPECT_EQ(childNames(m.R), "");
}

TEST_F(MElementTreeViewTest, ResetItemsPutsTheChildrensRecordsInChildOrderAndLeavesTheControl)
{
    CMElement r("R", nullptr, 87);
    for (const char* n : {"b", "c", "a"})
        r.AddChild(new CMElement(n, &r, 88));
    view->AddElement(&r, FALSE);
    r.SortByName();
    // Sorting the model changes neither table nor tree. This call brings the records into the new
    // child order a, b, c, while the tree items stay in the order of adding: b, c, a.
    view->itemTable().ResetItems(&r);
    EXPECT_EQ(names(view->itemTable()), "R,a,b,c");
    expandAll(view->GetTreeCtrl());
    EXPECT_EQ(items(view->GetTreeCtrl()), "R:87 .b:88 .c:88 .a:88 ");
    // Record 1 is now "a", although its item is the last in the tree, so a record index must not
    // be taken for an item position.
    EXPECT_EQ(view->itemTable().GetIndexOfItem(r.GetChild(0)), 1);
}

TEST_F(MElementTreeViewTest, AnEmptiedTableAndABoundControlStillWork)
{
    Model m;
    view->AddElement(m.R, FALSE);
    // After this call the table holds no records, whatever the name suggests. The tree items stay,
    // which the lookup of the last item below relies on.
    view->itemTable().SortItemByName();
    EXPECT_EQ(view->itemTable().GetNumberOfTreeItem(), 0u);
    EXPECT_EQ(view->itemTable().GetTreeItem(m.A), nullptr);
    // An empty table refuses nothing; a missing root record stands for the top level.
    EXPECT_TRUE(view->DeleteElement(m.B));
    CMElement top("Top", nullptr, 91);
    view->itemTable().AddItem(&top);
    EXPECT_EQ(view->itemTable().GetNumberOfTreeItem(), 1u);
    // The old item of R is still the root item, so Top is found as its next sibling.
    HTREEITEM last = view->GetTreeCtrl().GetNextItem(view->GetTreeCtrl().GetRootItem(), TVGN_NEXT);
    EXPECT_EQ(view->GetTreeCtrl().GetItemText(last), "Top");
    EXPECT_EQ(view->GetTreeCtrl().GetParentItem(last), nullptr);

    // A control bound to a window made elsewhere (as from a dialog template) never saw WM_CREATE.
    auto* made = new CTreeCtrl;
    ASSERT_TRUE(made->Create(WS_CHILD | WS_VISIBLE, CRect(0, 100, 100, 200), frame, 11));
    // Detach parts the window from its wrapper, so deleting the wrapper leaves the window alive
    // for the second control to take over.
    HWND h = made->Detach();
    delete made;
    CMTreeCtrl bound;
    ASSERT_TRUE(bound.SubclassWindow(h));
    bound.AddRootElement(m.R);
    // B is missing because the view deleted it from the model above. A1 and A2 have records but no
    // line here, as A is still collapsed.
    EXPECT_EQ(items(bound), "A:88 ");
    EXPECT_EQ(names(bound.itemTable()), "A,A1,A2");
    // The window belongs to the frame and outlives this local control, so the binding has to end
    // first.
    bound.UnsubclassWindow();
}

TEST_F(MElementTreeViewTest, AChildOfAnElementWhoseItemWentGetsNoRecordAndDeletesNothing)
{
    Model m;
    control.AddRootElement(m.R);
    CMTreeItem* a = control.itemTable().GetTreeItem(m.A);
    ASSERT_NE(a, nullptr);
    // A2's item goes with A's, directly through the control.
    control.DeleteItem(a->GetTreeItem());
    CMElement late("late", m.A, 92);
    m.A->AddChild(&late);
    control.itemTable().AddItem(&late);
    EXPECT_EQ(control.itemTable().GetTreeItem(&late), nullptr);
    // The four are A, A1, A2 and B; the root has no record and late was turned down.
    EXPECT_EQ(control.itemTable().GetNumberOfTreeItem(), 4u);
    EXPECT_TRUE(control.DeleteElement(&late));
    EXPECT_EQ(items(control), "B:90 ");
    // late lives on the stack. It has to leave A's child list, undeleted, before the model's
    // destructor frees A's children.
    m.A->DeleteChild(&late, FALSE);
}

TEST_F(MElementTreeViewTest, AViewShownAgainStartsWithoutTheOldRecordsAndItems)
{
    {
        Model m;
        view->AddElement(m.R, FALSE);
    } // the elements are gone, as with the document that held them
    // The records still point to the freed elements, so the reset has to drop them without reading
    // names or ids.
    view->SendMessage(WM_INITIALUPDATE);
    EXPECT_EQ(view->itemTable().GetNumberOfTreeItem(), 0u);
    EXPECT_EQ(view->GetTreeCtrl().GetCount(), 0u);
    Model fresh;
    view->AddElement(fresh.R, FALSE);
    EXPECT_EQ(names(view->itemTable()), "R,A,A1,A2,B");
}

TEST_F(MElementTreeViewTest, TheHostsClickEntryOfTheControlRangesFromTheOldCaret)
{
    Model m;
    control.AddRootElement(m.R);
    expandAll(control);
    // Gives the centre of the item's text in client coordinates, so the item must be visible;
    // hence expandAll above.
    auto at = [&](CMElement* e) {
        CRect r;
        control.GetItemRect(control.itemTable().GetTreeItem(e)->GetTreeItem(), r, TRUE);
        return r.CenterPoint();
    };
    auto selection = [&] {
        CMElementList list;
        control.GetSelection(&list);
        std::string s;
        for (int i = 0; i < list.GetSize(); ++i)
            s += list[i]->GetName().str();
        return s;
    };
    control.HighlightItem(m.A1); // the caret
    control.SelChanged(0, at(m.B));
    EXPECT_EQ(selection(), "B"); // the plain branch clears, sets the bit and leaves the caret
    EXPECT_EQ(control.GetSelectedElement(), m.B);
    // The range runs from the caret, still on A1, to A2, and B drops out. Had the plain click
    // moved the caret to B, the result would be A2 and B.
    control.SelChanged(MK_SHIFT, at(m.A2));
    EXPECT_EQ(selection(), "A1A2");
    // Control adds B and keeps the rest.
    control.SelChanged(MK_CONTROL, at(m.B));
    EXPECT_EQ(selection(), "A1A2B");
    control.SelChanged(MK_SHIFT, CPoint(5, 95)); // nothing there: nothing changes
    EXPECT_EQ(selection(), "A1A2B");
    EXPECT_EQ(control.GetFirstSelectedElement(), m.A1);
}

// What the engineer sees: elements with their images by id, a multi-selection
// with its caret, and the label editor open on another element.
TEST_F(MElementTreeViewTest, Screenshot)
{
    vq::ScopedResources host{vq::ResourceOwner::Host, vqhost::hostResources()};
    CImageList images;
    // The element ids used below go up to 92, and an id serves directly as image index, so 93
    // images are needed.
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 93, 0));
    QImage blank(16, 16, QImage::Format_ARGB32);
    // Transparent fillers take the indexes below the first element image, so that each bitmap
    // added next lands at the index equal to its id.
    blank.fill(Qt::transparent);
    for (UINT id = 0; id < vqhost::kFirstElementImage; ++id)
        images.addImage(blank);
    for (UINT id = vqhost::kFirstElementImage; id <= vqhost::kLastElementImage; ++id) {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(id));
        // Magenta pixels of the bitmap become transparent.
        images.Add(&bitmap, RGB(255, 0, 255));
    }
    view->ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS);
    CTreeCtrl& tree = view->GetTreeCtrl();
    tree.SetImageList(&images, TVSIL_NORMAL);
    control.ShowWindow(SW_HIDE);
    frame->MoveWindow(0, 0, 320, 260);
    frame->ShowWindow(SW_SHOW);

    CMElement model("車体モデル", nullptr, 87);
    const char* groups[] = {"ルーフ", "フロア", "ダッシュ"};
    for (int g = 0; g < 3; ++g) {
        auto* group = new CMElement(groups[g], &model, 88 + g);
        model.AddChild(group);
        for (int i = 1; i <= 3; ++i) {
            // The plates are numbered through the groups: g = 1, i = 2 gives "Plate 5". The image
            // alternates 92, 91, 92 within a group.
            auto* plate = new CMElement(CString(("Plate " + std::to_string(g * 3 + i)).c_str()), group, 91 + (i % 2));
            group->AddChild(plate);
        }
    }
    view->AddElement(&model, FALSE);
    expandAll(tree);
    vq::ScriptedDriver::Script s;
    auto at = [&](int g, int i) {
        CMElement* e = model.GetChild(g)->GetChild(i);
        CRect r;
        tree.GetItemRect(view->itemTable().GetTreeItem(e)->GetTreeItem(), r, TRUE);
        return POINT{r.CenterPoint().x, r.CenterPoint().y};
    };
    // Selects Plate 1, extends to Plate 3 with Shift, then adds Plate 5 with Control. The caret
    // stays on Plate 3, which the check below relies on.
    s.clickAt(0, at(0, 0)).clickAt(0, at(0, 2), MK_SHIFT).clickAt(0, at(1, 1), MK_CONTROL);
    for (const vq::ScriptedAction& a : s.actions)
        driver.act(*view, a);
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "Plate 3");
    CEdit* editor = tree.EditLabel(view->itemTable().GetTreeItem(model.GetChild(2))->GetTreeItem());
    ASSERT_NE(editor, nullptr);
    driver.act(*editor, vq::ScriptedAction{vq::ScriptedAction::SetText, 0, "ダッシュパネル"});
    vq::test::settle();
    // The picture is taken while the label editor is open; TRUE in EndEditLabelNow later cancels
    // the edit, so the typed text is not kept.
    QImage image = frame->widget()->grab().toImage();
    QDir().mkpath(QString::fromStdString(vq::test::screenshotDir()));
    std::string path = vq::test::screenshotDir() + "/viewers_element_tree.png";
    EXPECT_TRUE(image.save(QString::fromStdString(path))) << path;
    tree.EndEditLabelNow(TRUE);
    // The image list and the model are locals that die before TearDown destroys the view, so the
    // tree gives up the images, records and items here.
    tree.SetImageList(nullptr, TVSIL_NORMAL);
    view->itemTable().clearRecords();
    tree.DeleteAllItems();
}

} // namespace

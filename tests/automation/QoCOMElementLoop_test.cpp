// Loop tests of the element clients: a tree of the data core's own elements
// is served through its own dispatch interfaces, read and edited through the
// client wrappers, and compared with a second, identical tree on which the
// same operations are done directly.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datacore/automation/QoCOM_Data.h"
#include "datacore/automation/QoCOM_MElement.h"
#include "datacore/automation/QoCOM_SubsystemTable.h"
#include "datacore/automation/QoCOM_VecFunc.h"
#include "datacore/model/MElement.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "platform/ole/OleException.h"
#include "tests/automation/RecordingServer.h"

using clienttest::wrap;

namespace {

// car#0 { body#1 { roof#11 floor#12 door#13 } cabin#2 { roof#21 seat#22 { cushion#221 } } trunk#3 }
std::unique_ptr<CMElement> buildTree() {
    // The caller owns the root. The children are raw pointers handed to the tree through AddChild.
    // Two elements named roof, with ids 11 and 21, make a name search return more than one hit.
    auto root = std::make_unique<CMElement>("car", nullptr, 0);
    // Returns the child so that the new element can serve as the parent of the next level.
    auto add = [](CMElement* parent, CMElement* child) {
        parent->AddChild(child);
        return child;
    };
    CMElement* body = add(root.get(), new CMElement("body", root.get(), 1));
    add(body, new CMElement("roof", body, 11));
    add(body, new CMElement("floor", body, 12));
    // The one element of another class, so the class names in the dumps differ somewhere and the
    // search by class has a single target two levels below the root.
    add(body, new CQoFunc("door", 3, body, 13));
    CMElement* cabin = add(root.get(), new CMElement("cabin", root.get(), 2));
    add(cabin, new CMElement("roof", cabin, 21));
    CMElement* seat = add(cabin, new CMElement("seat", cabin, 22));
    add(seat, new CMElement("cushion", seat, 221));
    add(root.get(), new CMElement("trunk", root.get(), 3));
    return root;
}

// The same text form of a tree, read directly or through the wrappers.
std::string dump(CMElement* e) {
    // A leaf such as door gives "door#13:CQoFunc{}". Each child is followed by a space, so order,
    // nesting and class all take part in the comparison.
    std::string text = e->GetName().str() + "#" + std::to_string(e->GetID()) + ":" +
                       e->GetRuntimeClass()->m_lpszClassName + "{";
    for (int i = 0; i < e->GetChildCount(); ++i)
        text += dump(e->GetChild(i)) + " ";
    return text + "}";
}

// Must build exactly the same text as the overload for the element itself, or every comparison
// fails. Each child gets a wrapper of its own that goes at the end of its pass, so a dump leaves
// no references behind for TearDown to find.
std::string dump(const CQoCOM_MElement& e) {
    std::string text =
        e.GetName().str() + "#" + std::to_string(e.GetID()) + ":" + e.GetClassNameA().str() + "{";
    for (int i = 0; i < e.GetChildCount(); ++i) {
        CQoCOM_MElement child;
        EXPECT_TRUE(e.GetChild(i, &child));
        text += dump(child) + " ";
    }
    return text + "}";
}

// Flat form of a search result: name and id of each hit in list order, without its children.
std::string dump(CMElementList& list) {
    std::string text;
    for (int i = 0; i < list.GetSize(); ++i)
        text += list[i]->GetName().str() + "#" + std::to_string(list[i]->GetID()) + " ";
    return text;
}

// Each item read twice: by the list's item members and through the item itself.
std::string dump(const CQoCOM_MElementList& list) {
    std::string text;
    for (int i = 0; i < list.GetSize(); ++i) {
        CQoCOM_MElement item;
        EXPECT_TRUE(list.GetItem(i, &item));
        EXPECT_EQ(item.GetName(), list.GetItemName(i));
        EXPECT_EQ(item.GetID(), list.GetItemID(i));
        text += list.GetItemName(i).str() + "#" + std::to_string(list.GetItemID(i)) + " ";
    }
    return text;
}

// A null pointer becomes "none", the same word the wrapper overload gives for a failed search, so
// that two misses compare equal.
std::string nameOf(CMElement* e) {
    return e ? e->GetName().str() + "#" + std::to_string(e->GetID()) : "none";
}

// The flag decides, not the wrapper, because a wrapper reused after a failed search may still hold
// an earlier hit.
std::string nameOf(BOOL found, const CQoCOM_MElement& e) {
    return found ? e.GetName().str() + "#" + std::to_string(e.GetID()) : "none";
}

// gtest builds a new fixture for each test, so edits in one test never reach another. The two
// trees share no elements, which is why results are compared as text and not as pointers.
class ElementLoop : public ::testing::Test {
protected:
    void SetUp() override { remote = wrap<CQoCOM_MElement>(served->GetIDispatch(FALSE)); }
    void TearDown() override {
        // Fixture members are destroyed only after TearDown, so remote has to be emptied here or
        // its own reference would still be counted below.
        remote = CQoCOM_MElement();
        EXPECT_EQ(served->m_dwRef, 1) << "every wrapper let its reference go";
    }
    // The served element at a path of child indexes.
    CQoCOM_MElement remoteAt(std::initializer_list<int> path) {
        // Walks down one GetChild at a time: {1, 1, 0} goes from car to cabin, seat and cushion.
        // An empty path gives the root. Indexes follow the current order of the children, so the
        // same path can mean another element after a removal or a sort.
        CQoCOM_MElement e = remote;
        for (int i : path) {
            CQoCOM_MElement child;
            EXPECT_TRUE(e.GetChild(i, &child));
            e = child;
        }
        return e;
    }
    // Counterpart of remoteAt on the real pointers. Every index on the path must exist, since the
    // result of one step is used for the next without a null test.
    static CMElement* directAt(CMElement* e, std::initializer_list<int> path) {
        for (int i : path)
            e = e->GetChild(i);
        return e;
    }

    std::unique_ptr<CMElement> direct = buildTree();
    std::unique_ptr<CMElement> served = buildTree();
    // Declared after served, so it is destroyed first and never outlives the tree it refers to.
    CQoCOM_MElement remote;
};

} // namespace

TEST_F(ElementLoop, TheRemoteTreeReadsAsTheTreeItself) {
    EXPECT_EQ(dump(remote), dump(direct.get()));
    CQoCOM_MElement parent;
    EXPECT_FALSE(remote.GetParent(&parent)) << "a root has no parent";
    CQoCOM_MElement cushion = remoteAt({1, 1, 0});
    ASSERT_TRUE(cushion.GetParent(&parent));
    EXPECT_EQ(parent.GetName(), "seat");
    CQoCOM_MElement none;
    // The root has three children, so index 3 is the first one past the end. It is answered with
    // FALSE, not with an exception.
    EXPECT_FALSE(remote.GetChild(remote.GetChildCount(), &none));
}

// The expected results come from the direct tree instead of being written out. Name and id of a
// case are searched separately and need not mean the same element: "ROOF" is paired with 221, the
// cushion.
TEST_F(ElementLoop, FindsByNameAndIdAtChosenDepthsAsTheTreeDoes) {
    struct Case {
        const char* name;
        int id;
        int depth;
        BOOL exact;
    };
    const Case cases[] = {
        {"roof", 21, -1, TRUE}, {"roof", 21, 1, TRUE}, {"roof", 11, 2, TRUE},
        {"ROOF", 221, 3, TRUE}, {"oo", 13, -1, FALSE}, {"cushion", 221, 2, TRUE},
        {"car", 0, 0, TRUE},    {"seat", 3, 1, FALSE}, {"none", 99, -1, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " depth " + std::to_string(c.depth));
        CQoCOM_MElement one;
        // nameOf takes the wrapper by reference and reads it only in its body, so it sees the
        // search result whatever order the arguments are evaluated in.
        EXPECT_EQ(nameOf(remote.FindOneName(c.name, &one, c.depth, c.exact), one),
                  nameOf(direct->FindOne(CString(c.name), c.depth, c.exact)));
        EXPECT_EQ(nameOf(remote.FindOneID(c.id, &one, c.depth), one), nameOf(direct->FindOne(c.id, c.depth)));

        CMElementList directList;
        direct->Find(CString(c.name), directList, c.depth, c.exact);
        CQoCOM_MElementList remoteList;
        EXPECT_EQ(remote.FindName(c.name, &remoteList, c.depth, c.exact), directList.GetSize());
        EXPECT_EQ(dump(remoteList), dump(directList));
        CMElementList byId;
        direct->Find(c.id, byId, c.depth);
        // remoteList still holds the hits of the name search. Matching byId therefore also
        // requires that a second search replaces the old contents and does not append to them.
        EXPECT_EQ(remote.FindID(c.id, &remoteList, c.depth), byId.GetSize());
        EXPECT_EQ(dump(remoteList), dump(byId));
    }
}

TEST_F(ElementLoop, AResultListKnowsItsItemsParentsAndGoesWithoutTakingThem) {
    {
        // The inner block ends the life of the list and the parent wrapper before the tree is
        // dumped again. The hits come in tree order: roof#11 under body, then roof#21 under cabin,
        // so item 1 has cabin as its parent.
        CQoCOM_MElementList found;
        ASSERT_EQ(remote.FindName("roof", &found), 2);
        CQoCOM_MElement parent;
        ASSERT_TRUE(found.GetItemParent(1, &parent));
        EXPECT_EQ(parent.GetName(), "cabin");
        EXPECT_EQ(found.GetItemName(0), "roof");
    }
    EXPECT_EQ(dump(remote), dump(direct.get())) << "releasing the list left the elements in the tree";
}

TEST_F(ElementLoop, FindsByClassThroughTheSameDispatchLayer) {
    CQoCOM_MElement found;
    // Calls the member by its name and gets a bare interface pointer, which attachObject puts into
    // the wrapper.
    IDispatch* hit =
        vq::callByName(remote, &CDispatch::CallMethodDispatch, "FindOneClass", {vq::argString("CQoFunc")});
    ASSERT_TRUE(vq::attachObject(hit, &found));
    EXPECT_EQ(nameOf(TRUE, found), nameOf(direct->FindOne(RUNTIME_CLASS(CQoFunc))));
    // The door is a grandchild of the root, so a search limited to depth 1 stops before it.
    hit = vq::callByName(remote, &CDispatch::CallMethodDispatch, "FindOneClass",
                         {vq::argString("CQoFunc"), vq::argInt(1)});
    EXPECT_EQ(hit, nullptr) << "not within one level";
}

// Each step works on the tree the previous one left, so the index paths are valid only in this
// order.
TEST_F(ElementLoop, EditsThroughTheWrappersEqualTheSameEditsDoneDirectly) {
    // Rename and renumber.
    remoteAt({0, 0}).SetName("sunroof");
    directAt(direct.get(), {0, 0})->SetName("sunroof");
    remoteAt({2}).SetID(30);
    directAt(direct.get(), {2})->SetID(30);
    EXPECT_EQ(dump(remote), dump(direct.get()));

    // Remove by index with deletion, and by element without it (the element is then added elsewhere).
    EXPECT_EQ(remoteAt({0}).Remove(1, TRUE), directAt(direct.get(), {0})->DeleteChild(1, TRUE));
    // The seat stays reachable through this wrapper, and through directSeat on the other side,
    // while it has no parent. That works only because the removal passes FALSE: with TRUE the
    // element would be deleted before it is added to the trunk.
    CQoCOM_MElement seat = remoteAt({1, 1});
    CMElement* directSeat = directAt(direct.get(), {1, 1});
    EXPECT_EQ(remoteAt({1}).Remove(&seat, FALSE),
              directAt(direct.get(), {1})->DeleteChild(directSeat, FALSE));
    remoteAt({2}).Add(&seat);
    directAt(direct.get(), {2})->AddChild(directSeat);
    EXPECT_EQ(dump(remote), dump(direct.get()));
    EXPECT_EQ(remoteAt({1}).Remove(9, TRUE), FALSE);

    // Move a child, sort, duplicate under a parent and keep the copy there.
    CQoCOM_MElement door = remoteAt({0, 1});
    // Removing the floor moved the door to index 1 of body. After the move it is the root's fourth
    // child, so the direct check below finds it at {3}.
    EXPECT_EQ(remote.MoveChild(&door), direct->MoveChild(directAt(direct.get(), {0, 1})));
    EXPECT_FALSE(remote.MoveChild(&door)) << "already a child";
    EXPECT_FALSE(direct->MoveChild(directAt(direct.get(), {3})));
    remote.SortByName();
    direct->SortByName();
    EXPECT_EQ(dump(remote), dump(direct.get()));
    remote.SortByID();
    direct->SortByID();
    EXPECT_EQ(dump(remote), dump(direct.get()));

    // Sorting by id left the root's children as body#1, cabin#2, door#13 and trunk#30, so {0} is
    // body and {1} is cabin.
    CQoCOM_MElement cabin = remoteAt({1}), copy;
    ASSERT_TRUE(remoteAt({0}).Duplicate(&copy, &cabin));
    // The parent given to Duplicate is not relied on for insertion: Add puts the copy among
    // cabin's children, just as AddChild does on the direct side.
    cabin.Add(&copy);
    CMElement* directCabin = directAt(direct.get(), {1});
    directCabin->AddChild(directAt(direct.get(), {0})->Duplicate(directCabin));
    CQoCOM_MElement copyParent;
    ASSERT_TRUE(copy.GetParent(&copyParent));
    EXPECT_EQ(copyParent.GetName(), "cabin");
    EXPECT_EQ(dump(remote), dump(direct.get()));

    remoteAt({1}).RemoveAll(TRUE);
    directAt(direct.get(), {1})->RemoveAll(TRUE);
    EXPECT_EQ(dump(remote), dump(direct.get()));
}

TEST_F(ElementLoop, ObjectArgumentsOfTheWrongClassAreRefusedByTheServer) {
    CQoSubsystemTable table;
    // Wrapping does not check the class, so the mismatch shows up only when the server examines
    // the argument of Add.
    auto notAnElement = wrap<CQoCOM_MElement>(table.GetIDispatch(FALSE));
    try {
        remote.Add(&notAnElement);
        FAIL();
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, 5);
        // MFC exceptions are caught by pointer, and the handler must free them with Delete.
        e->Delete();
    }
    // Drops the wrapper's reference before the table's count is checked. The dump that follows
    // shows that the refused Add changed nothing.
    notAnElement = CQoCOM_MElement();
    EXPECT_EQ(table.m_dwRef, 1);
    EXPECT_EQ(dump(remote), dump(direct.get()));
}

TEST(SubsystemTableLoop, EditsThroughTheWrapperEqualTheSameEditsDoneDirectly) {
    CQoSubsystemTable direct, served;
    {
        auto remote = wrap<CQoCOM_SubsystemTable>(served.GetIDispatch(FALSE));
        // The name floor is added twice, so both sides must also agree on how a duplicate is
        // treated and on what Delete by name removes.
        for (const char* name : {"roof", "floor", "dash", "door", "floor"}) {
            remote.Add(name);
            direct.Add(name);
        }
        remote.SetItem(2, "dashboard");
        direct[2] = "dashboard";
        remote.Delete("floor");
        direct.Delete("floor");
        remote.Swap(0, 2);
        direct.Swap(0, 2);
        // With a number Delete works by position, with a string by name. The position depends on
        // the edits above, so both sides must run them in the same order.
        remote.Delete(1);
        direct.Delete(1);
        remote.Add("cabin");
        direct.Add("cabin");
        remote.Sort();
        direct.Sort();
        ASSERT_EQ(remote.GetCount(), direct.GetCount());
        for (int i = 0; i < direct.GetCount(); ++i) {
            EXPECT_EQ(remote.GetItem(i), direct[i]);
            EXPECT_EQ(remote.GetIndex(direct[i]), direct.GetIndex(direct[i]));
        }
        EXPECT_EQ(remote.GetIndex("absent"), direct.GetIndex("absent"));
        try {
            // The count is one past the last valid index.
            remote.GetItem(remote.GetCount());
            FAIL();
        } catch (COleDispatchException* e) {
            EXPECT_EQ(e->m_wCode, 3) << "the server's index error reaches the caller";
            e->Delete();
        }
        remote.DeleteAll();
        EXPECT_EQ(served.GetCount(), 0);
    }
    EXPECT_EQ(served.m_dwRef, 1);
}

TEST_F(ElementLoop, FunctionMembersAskedOfAPlainElementLeaveTheClientsDefaults) {
    CQoCOM_MElement trunk = remoteAt({2});
    CQoCOM_VecFunc asFunction;
    // The trunk is a plain CMElement behind a function wrapper. Members it does not have give 0,
    // 0.0 or an empty string, and SetValue passes without an exception.
    asFunction.SetDispatch(trunk.GetDispatch());
    EXPECT_EQ(asFunction.GetValue(0, 0), 0.0);
    EXPECT_EQ(asFunction.GetDataCount(), 0);
    EXPECT_EQ(asFunction.GetSubsystem(0), "");
    asFunction.SetValue(0, 0, 1.0);
    CQoCOM_Data asData;
    asData.SetDispatch(trunk.GetDispatch());
    // Holds the served root on purpose, so that after the failed call it can be seen that the out
    // argument was left alone.
    CQoCOM_SubsystemTable table = wrap<CQoCOM_SubsystemTable>(served->GetIDispatch(FALSE));
    EXPECT_FALSE(asData.GetSubsystemTable(&table));
    EXPECT_EQ(table.GetCount(), 0) << "out still holds what it held (an element, which has no Count)";
    EXPECT_EQ(asFunction.GetName(), "trunk") << "the element's own members still answer";
    EXPECT_EQ(dump(remote), dump(direct.get()));
}

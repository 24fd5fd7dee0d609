/*
 * Calls the automation members of the element tree, element list, name list and subsystem table by
 * name and compares the answers with the C++ objects behind them. The fixture builds one small
 * tree and its lists afresh for each test, and the Remote wrappers act on those same objects, so a
 * change made on one side can be checked on the other. Refused calls are run from tables together
 * with a snapshot of the state that must not change. Ownership is followed through m_dwRef and a
 * count of live elements. A final test without the fixture fixes the dispatch ids of the members.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "datacore/model/MElement.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoStringList.h"
#include "datacore/model/QoSubsystemTable.h"
#include "tests/automation/ServerTesting.h"

using namespace servertest;

namespace {

// An element that counts the live instances of its class.
class CountedElement : public CMElement {
public:
    // Only elements made through this constructor are counted; the fixture's root is a plain
    // CMElement and is not among them.
    CountedElement(const char* name, CMElement* pParent, int nID) : CMElement(name, pParent, nID) {
        ++s_alive;
    }
    ~CountedElement() override { --s_alive; }
    static int s_alive;
};
// Shared by all tests in the process, so a test notes the value first and compares differences,
// not absolute numbers.
int CountedElement::s_alive = 0;

// Two separate links are made: the constructor stores the parent pointer and AddChild enters the
// element into the parent's child list. Without the second step the element would know its parent
// but the tree would neither find nor own it.
CMElement* addChild(CMElement* parent, const char* name, int id) {
    auto* child = new CountedElement(name, parent, id);
    parent->AddChild(child);
    return child;
}

// root(0): a(1), b(2) [ba(21), bb(22) [bba(221)]], c(3); a list of a and b;
// a name list and a subsystem table of two names each.
class ElementServer : public ::testing::Test {
protected:
    // Parents are created before their children, because each constructor takes the pointer of a
    // finished parent. The list receives a and b as plain references; they stay owned by the tree.
    ElementServer() {
        a = addChild(&root, "a", 1);
        b = addChild(&root, "b", 2);
        c = addChild(&root, "c", 3);
        ba = addChild(b, "ba", 21);
        bb = addChild(b, "bb", 22);
        bba = addChild(bb, "bba", 221);
        list.Add(a);
        list.Add(b);
        names.Add("first");
        names.Add("second");
        table.Add("s1");
        table.Add("s2");
    }

    // What the tables of error cases must leave unchanged.
    std::string state() const {
        // For the fresh fixture the text starts with "a,b,c,|2ab": the direct children of root,
        // then the size and entries of the list. The name list adds its count and cursor, the
        // table its count and first name. Ids and deeper elements are not part of it.
        std::string s;
        for (int i = 0; i < root.GetChildCount(); ++i)
            s += std::string(root.GetChild(i)->GetName()) + ",";
        s += "|" + std::to_string(list.GetSize());
        // An empty slot is written as "-", so a slot that lost its element differs from one that
        // was removed.
        for (int i = 0; i < list.GetSize(); ++i)
            s += list[i] ? std::string(list[i]->GetName()) : "-";
        s += "|" + std::to_string(names.GetCount()) + "@" + std::to_string(names.GetCurPos());
        // At(0) is read without a check, so the table needs at least one name whenever the state
        // is taken.
        s += "|" + std::to_string(table.GetCount()) + std::string(table.At(0));
        return s;
    }

    // Declared first, so the strings are installed before the objects below are built and go away
    // after them.
    vq::ScopedResources host{vq::ResourceOwner::Host, hostStrings()};
    CMElement root{"root", nullptr, 0};
    // Owned by the tree under root, not by the fixture. A test that detaches one without deleting
    // it has to delete it itself.
    CMElement *a, *b, *c, *ba, *bb, *bba;
    CMElementList list;
    CQoStringList names;
    CQoSubsystemTable table;
    // The wrappers come after the objects they point to and so are destroyed before them. They add
    // no reference: the counts checked below are 1 for root even while this wrapper exists.
    Remote element{&root};
    Remote remoteList{&list};
    Remote remoteNames{&names};
    Remote remoteTable{&table};
};

// Each row gives a label, the object, the member, the kind of call and its arguments, then the
// expected error code and the position of the refused argument, counted from 1. For example, "swap
// past the end" passes 0 and 2 to a list of two, whose last index is 1, so the second argument is
// refused with code 3.
TEST_F(ElementServer, RefusedArgumentsRaiseTheirCodeAtTheirPositionAndChangeNothing) {
    const WORD M = DISPATCH_METHOD, G = DISPATCH_PROPERTYGET, P = DISPATCH_PROPERTYPUT;
    // Arguments are judged from left to right: "unknown class first" passes two bad arguments and
    // expects position 1. In an indexed put the index is the first argument and the new value the
    // second, so a bad value is reported at 2. The limits are exact too: inserting at 3 fails with
    // two entries, while inserting at 2 is a valid append.
    expectRefused(
        {
            {"depth not an integer", element, "FindOneName", M, {str("a"), str("1")}, 5, 2},
            {"exact not a flag", element, "FindOneName", M, {str("a"), missing(), i4(1)}, 5, 3},
            {"depth a double", element, "FindOneID", M, {i4(1), r8(1)}, 5, 2},
            {"NULL list", element, "FindName", M, {str("a"), disp((IDispatch*)nullptr)}, 4, 2},
            {"a table for a list", element, "FindName", M, {str("a"), disp(&table)}, 5, 2},
            {"find depth", element, "FindName", M, {str("a"), disp(&list), str("x")}, 5, 3},
            {"find exact", element, "FindName", M, {str("a"), disp(&list), missing(), r8(1)}, 5, 4},
            {"id into NULL list", element, "FindID", M, {i4(1), disp((IDispatch*)nullptr)}, 4, 2},
            {"id into an element", element, "FindID", M, {i4(1), disp(&root)}, 5, 2},
            {"id depth", element, "FindID", M, {i4(1), disp(&list), str("x")}, 5, 3},
            {"new list depth", element, "FindName2", M, {str("a"), str("x")}, 5, 2},
            {"new list exact", element, "FindName2", M, {str("a"), missing(), i4(0)}, 5, 3},
            {"new id list depth", element, "FindID2", M, {i4(1), r8(0)}, 5, 2},
            {"remove a text", element, "Remove", M, {str("a")}, 5, 1},
            {"remove a table", element, "Remove", M, {disp(&table)}, 5, 1},
            {"remove with a text flag", element, "Remove", M, {vint(0), str("yes")}, 5, 2},
            {"remove nothing", element, "Remove", M, {missing()}, 5, 1},
            {"add a table", element, "Add", M, {disp(&table)}, 5, 1},
            {"add NULL", element, "Add", M, {disp((IDispatch*)nullptr)}, 5, 1},
            {"remove all with a text", element, "RemoveAll", M, {str("x")}, 5, 1},
            {"duplicate under a table", element, "Duplicate", M, {disp(&table)}, 5, 1},
            {"move a list", element, "MoveChild", M, {disp(&list)}, 5, 1},
            {"unknown class", element, "FindOneClass", M, {str("CNoSuchClass")}, 2, 1},
            {"class depth", element, "FindOneClass", M, {str("CMElement"), str("x")}, 5, 2},
            {"unknown class first",
             element,
             "FindClass",
             M,
             {str("CNoSuchClass"), disp((IDispatch*)nullptr)},
             2,
             1},
            {"class names are exact", element, "FindClass", M, {str("cmelement"), disp(&list)}, 2, 1},
            {"class into NULL", element, "FindClass", M, {str("CMElement"), disp((IDispatch*)nullptr)}, 4, 2},
            {"class into an element", element, "FindClass", M, {str("CMElement"), disp(&root)}, 5, 2},
            {"class into list depth", element, "FindClass", M, {str("CMElement"), disp(&list), r8(2)}, 5, 3},
            {"new class list", element, "FindClass2", M, {str("CNoSuchClass")}, 2, 1},
            {"new class list depth", element, "FindClass2", M, {str("CMElement"), str("x")}, 5, 2},
            {"parent of unknown class", element, "FindParentClass", M, {str("CNoSuchClass")}, 2, 1},

            {"negative size", remoteList, "Size", P, {i4(-1)}, 2, 1},
            {"a size that would exhaust the memory", remoteList, "Size", P, {i4(0x7FFFFFFF)}, 2, 1},
            {"add NULL to a list", remoteList, "Add", M, {disp((IDispatch*)nullptr)}, 4, 1},
            {"add a table to a list", remoteList, "Add", M, {disp(&table)}, 2, 1},
            {"insert past the end", remoteList, "Insert", M, {i4(3), disp(c)}, 3, 1},
            {"insert before the start", remoteList, "Insert", M, {i4(-1), disp(c)}, 3, 1},
            {"insert NULL", remoteList, "Insert", M, {i4(0), disp((IDispatch*)nullptr)}, 4, 2},
            {"insert a table", remoteList, "Insert", M, {i4(0), disp(&table)}, 2, 2},
            {"append NULL", remoteList, "Append", M, {disp((IDispatch*)nullptr)}, 4, 1},
            {"append an element", remoteList, "Append", M, {disp(&root)}, 2, 1},
            {"remove at the size", remoteList, "Remove", M, {i4(2)}, 3, 1},
            {"remove with a text flag", remoteList, "Remove", M, {i4(0), str("x")}, 5, 2},
            {"remove all with a number", remoteList, "RemoveAll", M, {r8(1)}, 5, 1},
            {"swap past the end", remoteList, "Swap", M, {i4(0), i4(2)}, 3, 2},
            {"swap negative", remoteList, "Swap", M, {i4(-1), i4(0)}, 3, 1},
            {"item at the size", remoteList, "Item", G, {i4(2)}, 3, 1},
            {"put item at the size", remoteList, "Item", P, {i4(2), disp(c)}, 3, 1},
            {"put NULL item", remoteList, "Item", P, {i4(0), disp((IDispatch*)nullptr)}, 4, 2},
            {"put a table item", remoteList, "Item", P, {i4(0), disp(&table)}, 2, 2},
            {"item id at the size", remoteList, "ItemID", G, {i4(2)}, 3, 1},
            {"put item id negative", remoteList, "ItemID", P, {i4(-1), i4(5)}, 3, 1},
            {"rename past the end", remoteList, "ItemName", P, {i4(2), str("x")}, 3, 1},
            {"parent of item -1", remoteList, "ItemParent", G, {i4(-1)}, 3, 1},

            {"cursor past the count", remoteNames, "Pos", P, {i4(3)}, 3, 1},
            {"cursor negative", remoteNames, "Pos", P, {i4(-1)}, 3, 1},
            {"delete at the count", remoteNames, "DeleteAt", M, {i4(2)}, 3, 1},
            {"string at the count", remoteNames, "At", G, {i4(2)}, 3, 1},
            {"replace at the count", remoteNames, "At", P, {i4(2), str("x")}, 3, 1},

            {"name at the count", remoteTable, "Item", G, {i4(2)}, 3, 1},
            {"replace name -1", remoteTable, "Item", P, {i4(-1), str("x")}, 3, 1},
            {"delete name at the count", remoteTable, "DeleteAt", M, {i4(2)}, 3, 1},
            {"swap names past the end", remoteTable, "Swap", M, {i4(0), i4(2)}, 3, 2},
        },
        [this] { return state(); });
}

TEST_F(ElementServer, ListItemsOfAnEmptySlotAreRefusedAsNoElement) {
    // Index 2 now passes the range check, so it is the empty slot itself that the calls below
    // meet.
    list.SetSize(3); // slot 2 holds no element
    EXPECT_EQ(remoteList.get("ItemID", {i4(2)}).text, errorText(2, 1));
    EXPECT_EQ(remoteList.get("ItemName", {i4(2)}).text, errorText(2, 1));
    // Unlike the id and the name, the parent of an empty slot is no error: the call succeeds with
    // a null object.
    Outcome parent = remoteList.get("ItemParent", {i4(2)});
    EXPECT_TRUE(parent.ok());
    EXPECT_EQ(parent.result.vt, VT_DISPATCH);
    EXPECT_EQ(parent.dispatch(), nullptr);
}

// Omitting an argument, or passing it as missing, must give the same result as the default. The
// positions matter: a missing depth still lets the third argument switch off the exact match.
TEST_F(ElementServer, MissingOptionalArgumentsTakeTheirDefaults) {
    // Depth -1 and an exact match by default, whatever the letter case.
    EXPECT_EQ(element.method("FindOneName", {str("BBA")}).target(), bba);
    EXPECT_EQ(element.method("FindOneName", {str("bba"), missing(), missing()}).target(), bba);
    // Depth counts levels below the start: b is at 1, bb at 2 and bba at 3, so a search limited to
    // 2 does not reach bba.
    EXPECT_EQ(element.method("FindOneName", {str("bba"), vint(2)}).dispatch(), nullptr);
    // Without exact matching bba would fit as well, but a parent is visited before its children,
    // so bb is found first.
    EXPECT_EQ(element.method("FindOneName", {str("bb"), missing(), boolean(false)}).target(), bb);
    EXPECT_EQ(element.method("FindOneID", {i4(221)}).target(), bba);
    // Depth 1 covers a, b and c only, and the element with id 221 is two levels further down.
    EXPECT_EQ(element.method("FindOneID", {i4(221), vint(1)}).dispatch(), nullptr);

    // Remove deletes by default; a list's Remove does not.
    int alive = CountedElement::s_alive;
    // Index 2 is c, which has no children, so exactly one element dies.
    EXPECT_TRUE(element.method("Remove", {vint(2)}).boolean());
    EXPECT_EQ(CountedElement::s_alive, alive - 1);
    // Drops a from the list alone; the element stays in the tree and the live count does not move.
    EXPECT_TRUE(remoteList.method("Remove", {i4(0)}).ok());
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_EQ(CountedElement::s_alive, alive - 1);
    EXPECT_TRUE(remoteList.method("RemoveAll").ok());
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(CountedElement::s_alive, alive - 1);
}

// The type of the argument chooses the meaning: a number is a position among the children, never
// an id, and an object is looked up as a child.
TEST_F(ElementServer, RemoveTakesANumberAsAnIndexAndAnObjectAsAChild) {
    // Child 1 is b; an element whose id is 1 (a) stays.
    EXPECT_TRUE(element.method("Remove", {vint(1), boolean(false)}).boolean());
    EXPECT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(root.GetChild(0), a);
    EXPECT_EQ(root.GetChild(1), c);
    // bb has left the tree together with b, because removal detaches the whole subtree.
    EXPECT_TRUE(root.FindOne(22) == nullptr);
    // An index out of range answers false here, whereas the list's Remove raises an error for it.
    EXPECT_FALSE(element.method("Remove", {i4(7)}).boolean()); // no such index

    int alive = CountedElement::s_alive;
    // The false flag asks for removal without deletion, so c is still alive for the next call and
    // the test becomes responsible for it.
    EXPECT_TRUE(element.method("Remove", {disp(c), boolean(false)}).boolean());
    EXPECT_EQ(CountedElement::s_alive, alive);
    EXPECT_EQ(root.GetChildCount(), 1);
    // The delete flag is at its default here, yet c survives, because nothing is removed or
    // deleted when the object is not a child.
    EXPECT_FALSE(element.method("Remove", {disp(c)}).boolean()); // no longer a child
    delete b;                                                    // detached with its subtree
    delete c;
}

// Removing with deletion gives up the tree's reference and does not destroy at once. As long as a
// client holds another, the element and its subtree stay alive.
TEST_F(ElementServer, AnElementThatAClientHoldsOutlivesItsRemoval) {
    Outcome held = element.get("Child", {i4(1)}); // b, with the client's reference
    ASSERT_EQ(held.target(), b);
    int alive = CountedElement::s_alive;
    // b has two references at this point, the tree's and the client's. The call takes away the
    // first, so the live count must not change yet.
    EXPECT_TRUE(element.method("Remove", {vint(1)}).boolean());
    EXPECT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(CountedElement::s_alive, alive); // still usable by the client
    EXPECT_EQ(Remote(held.dispatch()).get("Name").str(), "b");
    // Release returns the remaining count, so 0 shows that the client held the last reference.
    // Only now do b and its three descendants go.
    EXPECT_EQ(held.takeDispatch()->Release(), 0u);
    EXPECT_EQ(CountedElement::s_alive, alive - 4); // b with ba, bb and bba

    // The same rule for RemoveAll: a leaves the tree with the others but still answers its id to
    // the client that holds it.
    Outcome heldToo = element.get("Child", {i4(0)});
    EXPECT_TRUE(element.method("RemoveAll").ok());
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_EQ(Remote(heldToo.dispatch()).get("ID").i4(), 1);
}

// The members whose names end in 2 create the list they return. The list has a single reference,
// the client's, and only points to the elements, so destroying it must not touch them.
TEST_F(ElementServer, AResultListIsTheClientsAndItsReleaseLeavesTheElements) {
    int alive = CountedElement::s_alive;
    struct Case {
        const char* member;
        std::vector<VARIANT> args;
        std::vector<CMElement*> found;
    };
    // The rows cover depth and exactness. An inexact "b" finds b, ba, bb and bba in tree order,
    // but with depth 1 only b. The class search at depth 1 starts with root itself and then takes
    // its three children. A search without hits still returns a list, with size 0, and not a null
    // object.
    const Case cases[] = {
        {"FindName2", {str("b")}, {b}},
        {"FindName2", {str("b"), missing(), boolean(false)}, {b, ba, bb, bba}},
        {"FindName2", {str("b"), vint(1), boolean(false)}, {b}},
        {"FindID2", {i4(22)}, {bb}},
        {"FindClass2", {str("CMElement"), vint(1)}, {&root, a, b, c}},
        {"FindName2", {str("zzz")}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.member);
        Outcome out = element.method(k.member, k.args);
        auto* found = dynamic_cast<CMElementList*>(out.target());
        // Asserted and not just expected, since the lines below dereference the list and index it.
        ASSERT_NE(found, nullptr);
        ASSERT_EQ(found->GetSize(), static_cast<int>(k.found.size()));
        for (int i = 0; i < found->GetSize(); ++i)
            EXPECT_EQ((*found)[i], k.found[static_cast<size_t>(i)]);
        EXPECT_EQ(found->m_dwRef, 1); // the client's only
        // Zero means nobody else kept the list, so it is destroyed here; the live count after it
        // shows that its elements were not.
        EXPECT_EQ(out.takeDispatch()->Release(), 0u);
        EXPECT_EQ(CountedElement::s_alive, alive);
    }
}

// Results go behind what the list already holds, and the answer is the total size, not the number
// of hits. One entry plus four inexact matches of "b" gives 5, the search for id 3 makes 6, and
// the class search at depth 0 adds only root for 7.
TEST_F(ElementServer, FindIntoAGivenListAppendsAndAnswersItsSize) {
    CMElementList out;
    out.Add(c);
    EXPECT_EQ(element.method("FindName", {str("b"), disp(&out), missing(), boolean(false)}).i4(), 5);
    EXPECT_EQ(out[1], b);
    // Finds c a second time: entries already in the list are not skipped, so c is now at index 0
    // and index 5.
    EXPECT_EQ(element.method("FindID", {i4(3), disp(&out), vint(1)}).i4(), 6);
    EXPECT_EQ(out[5], c);
    EXPECT_EQ(element.method("FindClass", {str("CMElement"), disp(&out), vint(0)}).i4(), 7);
    EXPECT_EQ(out[6], &root);
}

TEST_F(ElementServer, ClassesAreFoundByTheirExactRuntimeName) {
    // Given bb as its parent and added there, so it sits at level 3 and the tree takes it over.
    auto* func = new CQoFunc("f", 2, bb, 50);
    bb->AddChild(func);
    EXPECT_EQ(element.method("FindOneClass", {str("CQoFunc")}).target(), func);
    EXPECT_EQ(element.method("FindOneClass", {str("CQoFuncElement")}).target(), func); // a base class
    // Depth 1 ends at the children of root, so the function two levels deeper is not reached.
    EXPECT_EQ(element.method("FindOneClass", {str("CQoFunc"), vint(1)}).dispatch(), nullptr);
    // The search tests its starting element first, and root already is a CMElement.
    EXPECT_EQ(element.method("FindOneClass", {str("CMElement")}).target(), &root);
    Remote remoteFunc(func);
    // The upward search starts at the parent instead: it answers bb for CMElement and nothing for
    // CQoFunc, although the function itself is one.
    EXPECT_EQ(remoteFunc.method("FindParentClass", {str("CMElement")}).target(), bb);
    EXPECT_EQ(remoteFunc.method("FindParentClass", {str("CQoFunc")}).dispatch(), nullptr);
    EXPECT_EQ(remoteFunc.get("ClassName").str(), "CQoFunc");
    EXPECT_EQ(element.get("ClassName").str(), "CMElement");
}

// Each object result carries one reference that the caller must release. Finding nothing is still
// a success, with a VT_DISPATCH result whose pointer is null.
TEST_F(ElementServer, ObjectsGoOutWithAReferenceForTheCaller) {
    Remote remoteBba(bba);
    struct Case {
        Outcome out;
        CMElement* expected;
    };
    // All outcomes stay alive together in this array, so their references add up and can be
    // counted in one go.
    Case cases[] = {
        {element.get("Child", {i4(1)}), b},
        {element.get("Child", {i4(3)}), nullptr}, // index equal to the count: no object, no error
        {element.get("Parent"), nullptr},         // a root has none
        {remoteBba.get("Parent"), bb},
        {remoteBba.method("GetRoot"), &root},
        {remoteBba.method("FindParentName", {str("B"), str("ignored")}), b},
        {remoteBba.method("FindParentID", {i4(0)}), &root},
        {remoteBba.method("FindParentID", {i4(221)}), nullptr}, // not itself
        {remoteList.get("Item", {i4(1)}), b},
        {remoteList.get("ItemParent", {i4(1)}), &root},
    };
    // Counts how often each element was handed out. b appears three times, so its count must be 4,
    // its own reference plus three; root also reaches 4 and bb 2.
    std::map<CMElement*, LONG> handedOut;
    for (Case& k : cases) {
        EXPECT_TRUE(k.out.ok());
        EXPECT_EQ(k.out.result.vt, VT_DISPATCH);
        EXPECT_EQ(k.out.target(), k.expected);
        if (k.expected)
            ++handedOut[k.expected];
    }
    for (auto [e, n] : handedOut)
        EXPECT_EQ(e->m_dwRef, 1 + n) << e->GetName();
    // Clearing a variant releases the reference in it, after which each element must be back at
    // its single original one.
    for (Case& k : cases)
        VariantClear(&k.out.result);
    for (CMElement* e : {&root, b, bb})
        EXPECT_EQ(e->m_dwRef, 1);
}

// Values are written by remote call, checked on the C++ object and then read back remotely, so a
// setter and getter that agree with each other but miss the object would be noticed. CanRemove
// corresponds to CanDelete on the C++ side.
TEST_F(ElementServer, PropertiesReadAndWriteTheElementAndTheList) {
    EXPECT_TRUE(element.put("Name", {str("top")}).ok());
    EXPECT_TRUE(element.put("ID", {i4(9)}).ok());
    EXPECT_TRUE(element.put("CanEditName", {boolean(true)}).ok());
    EXPECT_TRUE(element.put("CanRemove", {boolean(true)}).ok());
    EXPECT_EQ(root.GetName(), CString("top"));
    EXPECT_EQ(root.GetID(), 9);
    EXPECT_TRUE(root.CanEditName());
    EXPECT_TRUE(root.CanDelete());
    EXPECT_EQ(element.get("Name").str(), "top");
    EXPECT_EQ(element.get("ID").i4(), 9);
    EXPECT_TRUE(element.get("CanEditName").boolean());
    EXPECT_TRUE(element.get("CanRemove").boolean());
    EXPECT_EQ(element.get("ChildCount").i4(), 3);

    // The index comes first and the value second. ItemID and ItemName write through the slot to
    // the element, so the tree's own a and b change.
    EXPECT_TRUE(remoteList.put("ItemID", {i4(0), i4(100)}).ok());
    EXPECT_TRUE(remoteList.put("ItemName", {i4(1), str("renamed")}).ok());
    EXPECT_EQ(a->GetID(), 100);
    EXPECT_EQ(b->GetName(), CString("renamed"));
    EXPECT_EQ(remoteList.get("ItemName", {i4(1)}).str(), "renamed");
    EXPECT_EQ(remoteList.get("ItemID", {i4(0)}).i4(), 100);
    // The slot refers to another element; the one it held stays in the tree.
    EXPECT_TRUE(remoteList.put("Item", {i4(0), disp(c)}).ok());
    EXPECT_EQ(list[0], c);
    EXPECT_EQ(root.GetChild(0), a);
    // Growing from 2 to 4 fills the new slots with no element; reading slot 3 succeeds with a null
    // object.
    EXPECT_TRUE(remoteList.put("Size", {i4(4)}).ok());
    EXPECT_EQ(remoteList.get("Size").i4(), 4);
    EXPECT_EQ(remoteList.get("Item", {i4(3)}).dispatch(), nullptr);
}

// Starting from a, b the list becomes a, b, c, then bba, a, b, c, and after the swap c, a, b, bba.
// Appending it to itself must double these four and stop; a loop bounded by the growing size would
// never end.
TEST_F(ElementServer, ListEditsInsertAppendSwap) {
    EXPECT_TRUE(remoteList.method("Insert", {i4(2), disp(c)}).ok()); // at the size: appends
    EXPECT_TRUE(remoteList.method("Insert", {i4(0), disp(bba)}).ok());
    EXPECT_TRUE(remoteList.method("Swap", {i4(0), i4(3)}).ok());
    EXPECT_TRUE(remoteList.method("Append", {disp(&list)}).ok()); // with itself
    std::vector<CMElement*> expected{c, a, b, bba, c, a, b, bba};
    // Asserted first because the loop below reads eight entries by index.
    ASSERT_EQ(list.GetSize(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(list[i], expected[static_cast<size_t>(i)]);
    EXPECT_TRUE(remoteList.method("Add", {disp(ba)}).ok());
    EXPECT_EQ(list[8], ba);
}

// Follows one tree through several edits, so each step depends on the ones before it: bba moves to
// a early on, and the copies of b made later therefore have two children.
TEST_F(ElementServer, TreeEditsAddMoveSortDuplicate) {
    CMElement* loose = new CountedElement("loose", nullptr, 7);
    element.method("Add", {disp(loose)});
    EXPECT_EQ(root.GetChild(3), loose);
    EXPECT_EQ(loose->GetParent(), nullptr); // adding sets no parent

    // A move does what Add does not: it takes bba out of its old parent and sets the new one.
    EXPECT_TRUE(Remote(a).method("MoveChild", {disp(bba)}).boolean());
    EXPECT_EQ(bba->GetParent(), a);
    EXPECT_EQ(bb->GetChildCount(), 0);
    // a now contains bba, so moving a under bba would close a circle. The call answers false and
    // changes nothing.
    EXPECT_FALSE(Remote(bba).method("MoveChild", {disp(a)}).boolean()); // below itself

    // With b renamed the order by name is a, c, loose, z, which puts b last. By id it is 1, 2, 3,
    // 7, with a first and loose last.
    b->SetName("z");
    element.method("SortByName");
    EXPECT_EQ(root.GetChild(3), b);
    element.method("SortByID");
    EXPECT_EQ(root.GetChild(0), a);
    EXPECT_EQ(root.GetChild(3), loose);

    // The copy names a as its parent, but a does not list it as a child until AddChild is called
    // at the end.
    Outcome copy = Remote(b).method("Duplicate", {disp(a)});
    auto* duplicate = dynamic_cast<CMElement*>(copy.target());
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->GetParent(), a);
    EXPECT_EQ(duplicate->GetName(), CString("z"));
    EXPECT_EQ(duplicate->GetChildCount(), 2);
    // With no usable parent given, the copy takes the parent of its source, which for b is root.
    Outcome plain = Remote(b).method("Duplicate", {str("not an object")}); // counts as no parent
    auto* second = dynamic_cast<CMElement*>(plain.target());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetParent(), &root);
    // The copies are the client's and belong to no tree: whoever adds one owns it.
    a->AddChild(duplicate);
    root.AddChild(second);
}

// These members can be read but not set. The refusal concerns the member and not an argument, so
// the expected position is -1.
TEST_F(ElementServer, MembersRefuseTheDirectionTheyDoNotHave) {
    const WORD P = DISPATCH_PROPERTYPUT, noSet = vq::kSetNotSupportedCode;
    expectRefused(
        {
            {"Parent", element, "Parent", P, {disp(&root)}, noSet, -1},
            {"ChildCount", element, "ChildCount", P, {i4(1)}, noSet, -1},
            {"ClassName", element, "ClassName", P, {str("x")}, noSet, -1},
            {"Child", element, "Child", P, {i4(0), disp(a)}, noSet, -1},
            {"ItemParent", remoteList, "ItemParent", P, {i4(0), disp(&root)}, noSet, -1},
            {"name list Count", remoteNames, "Count", P, {i4(1)}, noSet, -1},
            {"table Count", remoteTable, "Count", P, {i4(1)}, noSet, -1},
        },
        [this] { return state(); });
    // Methods are no properties to set.
    EXPECT_EQ(element.put("GetRoot", {disp(&root)}).hr, DISP_E_MEMBERNOTFOUND);
}

// The cursor runs from 0 to the count, where the count means the end. SeekTo and GetString both
// work from the cursor onwards, so the order of the calls below matters.
TEST_F(ElementServer, NameListCursorAndStrings) {
    EXPECT_EQ(remoteNames.get("Count").i4(), 2);
    EXPECT_TRUE(remoteNames.put("Pos", {i4(2)}).ok()); // the count itself is allowed
    EXPECT_EQ(remoteNames.get("Pos").i4(), 2);
    remoteNames.method("SeekToBegin");
    // A part of the name is enough: "cond" is found in "second", and the cursor stops on that
    // entry at index 1.
    EXPECT_TRUE(remoteNames.method("SeekTo", {str("cond")}).boolean());
    EXPECT_EQ(names.GetCurPos(), 1u);
    EXPECT_FALSE(remoteNames.method("SeekTo", {str("first")}).boolean()); // behind the cursor

    // Taken before the test allocates its own string, so the comparison at the end covers that
    // string and each one the server puts in its place.
    long liveBefore = vq::liveBstrCount();
    BSTR text = vq::bstrFromUtf8("held by the caller"); // replaced and freed by the server
    // Passes the address of the caller's string, so the server can replace it: it must free the
    // old one and store a new one that the caller then owns.
    VARIANT ref = of(VT_BYREF | VT_BSTR);
    ref.pbstrVal = &text;
    names.SeekToBegin();
    EXPECT_TRUE(remoteNames.method("GetString", {ref}).boolean());
    EXPECT_EQ(vq::bstrToUtf8(text), "first");
    EXPECT_TRUE(remoteNames.method("GetString", {ref}).boolean());
    EXPECT_EQ(vq::bstrToUtf8(text), "second");
    // At the end the call answers false and leaves the string alone, so the caller still has
    // exactly one to free.
    EXPECT_FALSE(remoteNames.method("GetString", {ref}).boolean());
    EXPECT_EQ(vq::bstrToUtf8(text), "second"); // untouched at the end
    SysFreeString(text);
    EXPECT_EQ(vq::liveBstrCount(), liveBefore);

    // The names go from first, second, third to zero, second, third, then to zero, third, and
    // after DeleteAt only third remains.
    remoteNames.method("Add", {str("third")});
    remoteNames.put("At", {i4(0), str("zero")});
    remoteNames.method("Delete", {str("second")});
    EXPECT_EQ(remoteNames.get("At", {i4(0)}).str(), "zero");
    EXPECT_EQ(remoteNames.get("At", {i4(1)}).str(), "third");
    remoteNames.method("DeleteAt", {i4(0)});
    EXPECT_EQ(names.GetCount(), 1u);
    remoteNames.method("DeleteAll");
    EXPECT_EQ(names.GetCount(), 0u);
}

// The table holds s1, s2, b, a after the two additions and s0, s2, b, a after the put, which is
// why "a" is at index 3. An unknown name gives -1 and no error.
TEST_F(ElementServer, SubsystemTableNames) {
    remoteTable.method("Add", {str("b")});
    remoteTable.method("Add", {str("a")});
    remoteTable.put("Item", {i4(0), str("s0")});
    EXPECT_EQ(remoteTable.method("Index", {str("a")}).i4(), 3);
    EXPECT_EQ(remoteTable.method("Index", {str("none")}).i4(), -1);
    // Exchanges both ends to a, s2, b, s0, so the table is out of order before Sort and the sorted
    // result means something.
    remoteTable.method("Swap", {i4(0), i4(3)});
    EXPECT_EQ(remoteTable.get("Item", {i4(0)}).str(), "a");
    remoteTable.method("Sort");
    std::vector<std::string> sorted;
    for (int i = 0; i < table.GetCount(); ++i)
        sorted.push_back(remoteTable.get("Item", {i4(i)}).str());
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "s0", "s2"}));
    // Removes b by name and then a by position, leaving s0 and s2.
    remoteTable.method("Delete", {str("b")});
    remoteTable.method("DeleteAt", {i4(0)});
    EXPECT_EQ(remoteTable.get("Count").i4(), 2);
    remoteTable.method("DeleteAll");
    EXPECT_EQ(table.GetCount(), 0);
}

// Members are numbered by their place in the map and the map's depth in the chain.
TEST(ElementServerMaps, DispatchIdsFollowTheMapOrder) {
    struct Case {
        CCmdTarget* object;
        std::vector<const char*> names;
    };
    CMElement element;
    CMElementList list;
    CQoStringList names;
    CQoSubsystemTable table;
    const Case cases[] = {
        {&element, {"Name",           "ID",           "Parent",         "ChildCount", "ClassName",
                    "FindOneName",    "FindOneID",    "FindName",       "FindID",     "FindName2",
                    "FindID2",        "Remove",       "SortByID",       "SortByName", "Add",
                    "RemoveAll",      "Child",        "Duplicate",      "MoveChild",  "CanEditName",
                    "CanRemove",      "FindOneClass", "FindClass",      "FindClass2", "GetRoot",
                    "FindParentName", "FindParentID", "FindParentClass"}},
        {&list,
         {"Size", "Add", "Insert", "Append", "Remove", "RemoveAll", "Swap", "Item", "ItemID", "ItemName",
          "ItemParent"}},
        {&names,
         {"Pos", "Count", "Add", "Delete", "DeleteAt", "DeleteAll", "SeekToBegin", "SeekTo", "GetString",
          "At"}},
        {&table, {"Count", "Item", "Add", "Delete", "DeleteAt", "DeleteAll", "Index", "Swap", "Sort"}},
    };
    for (const Case& k : cases) {
        Remote remote(k.object);
        // Ids start at 1, so "Name" is 1 and "FindParentClass" is 28. No depth is added to them,
        // since these members are in the map of the object's own class.
        for (size_t i = 0; i < k.names.size(); ++i)
            EXPECT_EQ(remote.id(k.names[i]), static_cast<DISPID>(i + 1)) << k.names[i];
    }
}

} // namespace

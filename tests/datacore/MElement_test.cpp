/*
 * Checks CMElement, a named tree node, through its searches, unique names, sorting, moves, copies
 * and archive form. Most tests build a small tree whose root sits on the stack and whose children
 * come from addChild, then compare names, pointers or raw bytes. The two element classes defined
 * here go through the same archive code: one adds a field of its own, the other throws while
 * storing. The message ID, the main window sender and the string table are shared beyond a single
 * element, so tests that use them depend on the order of setup and reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "datacore/model/MElement.h"
#include "platform/mfc/MainWindow.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Resource.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/MessageBoxRecorder.h"

using namespace vqtest;

// An application element: schema 1, so no version byte at any level.
class CTestAppElement : public CMElement {
    DECLARE_SERIAL(CTestAppElement)
public:
    // Loading creates the object from its runtime class before any data is read, which needs a
    // constructor without arguments.
    CTestAppElement() = default;
    void Serialize(CArchive& ar) override
    {
        // The own field goes before the base data in both directions. The byte test below expects
        // it there, ahead of the name, and a load in another order would misread everything behind
        // it.
        if (ar.IsStoring())
            ar << extra;
        else
            ar >> extra;
        CMElement::Serialize(ar);
    }
    int extra = 0;
};
IMPLEMENT_SERIAL(CTestAppElement, CMElement, VERSIONABLE_SCHEMA | 1)

// An element whose storing fails, as a full disk would make it.
class CFailingElement : public CMElement {
    DECLARE_SERIAL(CFailingElement)
public:
    void Serialize(CArchive& ar) override
    {
        // Thrown before the base class writes anything, and only when storing, so the error arises
        // while the parent is in the middle of storing its children.
        if (ar.IsStoring())
            AfxThrowArchiveException(CArchiveException::generic);
        CMElement::Serialize(ar);
    }
};
IMPLEMENT_SERIAL(CFailingElement, CMElement, VERSIONABLE_SCHEMA | 101)

namespace {

CMElement* addChild(CMElement* parent, const char* name, int id)
{
    // The constructor gets the parent and AddChild then enters the node in the parent's list.
    // These are two separate links: the duplicate test shows a node with a parent whose list does
    // not hold it.
    auto* child = new CMElement(name, parent, id);
    parent->AddChild(child);
    return child;
}

// Keeps the order of the list, so a comparison checks the order in which elements were found as
// well as which ones.
std::vector<CString> namesOf(const CMElementList& list)
{
    std::vector<CString> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i]->GetName());
    return out;
}

// A tree: root(1) { Plate(2) { late(3) }, PLATE(2) }
struct Tree {
    // Members are initialised in the order they are declared: root must come before its children
    // and plate before late. That order also puts Plate ahead of PLATE in the root's list.
    CMElement root{"root", nullptr, 1};
    CMElement* plate = addChild(&root, "Plate", 2);
    CMElement* late = addChild(plate, "late", 3);
    CMElement* upper = addChild(&root, "PLATE", 2);
};

using BoxRecorder = vqtest::MessageBoxRecorder;

vq::ScopedResources& hostStrings()
{
    // Registered at the first call and kept until the program ends. The %1 is filled with an
    // element name, as in "store failed: Door".
    static vq::ScopedResources r(vq::ResourceOwner::Host,
                                 {"test host", {{11614, "load failed: %1"}, {11615, "store failed: %1"}}});
    return r;
}

} // namespace

TEST(MElement, FindTestsItselfFirstThenDescendsToTheDepth)
{
    Tree t;
    struct Case {
        // Depth 0 tests the root alone, whose ID is 1, so a search for 2 finds nothing. Depth 1
        // adds its direct children, and -1 sets no limit.
        int depth;
        std::vector<CString> found;
    } cases[] = {{0, {}}, {1, {"Plate", "PLATE"}}, {-1, {"Plate", "PLATE"}}, {2, {"Plate", "PLATE"}}};
    for (const Case& c : cases) {
        CMElementList out;
        t.root.Find(2, out, c.depth);
        EXPECT_EQ(namesOf(out), c.found) << "depth " << c.depth;
    }
    CMElementList all;
    t.root.Find(RUNTIME_CLASS(CMElement), all, -1);
    EXPECT_EQ(namesOf(all), (std::vector<CString>{"root", "Plate", "late", "PLATE"})); // pre-order

    CMElementList byName;
    t.root.Find(CString("plate"), byName, -1, TRUE); // exact ignores ASCII case
    EXPECT_EQ(namesOf(byName), (std::vector<CString>{"Plate", "PLATE"}));
    // "late" is part of "Plate" and equals the grandchild's name, while "PLATE" has those letters
    // only in upper case and is passed over.
    CMElementList sub;
    t.root.Find(CString("late"), sub, -1, FALSE); // substring, case-sensitive
    EXPECT_EQ(namesOf(sub), (std::vector<CString>{"Plate", "late"}));
    // Depth 0 looks at Plate alone, and the substring test respects case, so "LATE" is not found
    // in it.
    EXPECT_EQ(t.plate->FindOne(CString("LATE"), 0, FALSE), nullptr);

    // Without a depth the search goes all the way down. The node with ID 3 is two levels below the
    // root, so a depth of 1 stops just short of it.
    EXPECT_EQ(t.root.FindOne(3), t.late);
    EXPECT_EQ(t.root.FindOne(3, 1), nullptr);
    EXPECT_EQ(t.root.FindOne(1, 0), &t.root);
    EXPECT_EQ(t.root.FindOneChild(1), nullptr); // never itself
    EXPECT_EQ(t.root.FindOneChild("plate"), t.plate);
    EXPECT_EQ(t.late->FindParent(1), &t.root);
    EXPECT_EQ(t.late->FindParent(3), nullptr); // never itself
    EXPECT_EQ(t.root.FindParent(RUNTIME_CLASS(CMElement)), nullptr);
    EXPECT_EQ(t.late->GetRoot(), &t.root);
    // Counts every descendant but not the root: Plate, late and PLATE make 3.
    int n = 0;
    t.root.GetAllChildCount(n);
    EXPECT_EQ(n, 3);
}

TEST(MElement, InquireNameCountsUpPastTakenNames)
{
    // The element's own name counts as taken, and case is ignored, so "A" collides with "a" and
    // gets the first suffix, ~1.
    CMElement root("a", nullptr, 0);
    CString name = "A";
    root.InquireName(name);
    EXPECT_EQ(name, "A~1");
    addChild(&root, "A~1", 0);
    // The name is both input and result, so it has to be set again before each call or the next
    // search would start from "A~1".
    name = "A";
    root.GetUniqueName(name);
    EXPECT_EQ(name, "A~2");
    addChild(root.GetChild(0), "B", 0); // a grandchild does not count
    name = "B";
    root.InquireName(name);
    EXPECT_EQ(name, "B");
}

TEST(MElement, SortsChildrenByIdThenNameAndByName)
{
    CMElement root;
    addChild(&root, "b", 2);
    addChild(&root, "a", 2);
    addChild(&root, "Z", 1);
    // Z has the lowest ID, 1, and comes first. The other two share ID 2, so their names decide and
    // a precedes b.
    root.SortByID();
    EXPECT_EQ(root.GetChild(0)->GetName(), "Z");
    EXPECT_EQ(root.GetChild(1)->GetName(), "a");
    root.SortByName();
    EXPECT_EQ(root.GetChild(0)->GetName(), "Z"); // upper case before lower case
    EXPECT_EQ(root.GetChild(2)->GetName(), "b");
}

TEST(MElement, MovesChildrenButNeverIntoAnOwnDescendant)
{
    Tree t;
    CMElement orphan("orphan");
    // MoveChild is called on the new parent. An element that has no parent yet is refused, as is
    // one already in the list.
    EXPECT_FALSE(t.root.MoveChild(&orphan));
    EXPECT_FALSE(t.root.MoveChild(t.plate)); // already its child
    EXPECT_FALSE(t.late->MoveChild(t.plate)); // would make a cycle
    // A refused move leaves the old links as they were.
    EXPECT_EQ(t.plate->GetParent(), &t.root);

    // A move changes three things together: the child's parent, the old parent's list and the new
    // parent's list.
    EXPECT_TRUE(t.upper->MoveChild(t.late));
    EXPECT_EQ(t.late->GetParent(), t.upper);
    EXPECT_EQ(t.plate->GetChildCount(), 0);
    EXPECT_EQ(t.upper->GetChild(0), t.late);
    // Looks through the whole subtree, since late is now a grandchild of the root.
    EXPECT_TRUE(t.root.DoesChildExist(t.late));
    EXPECT_FALSE(t.plate->DoesChildExist(t.late));

    EXPECT_FALSE(t.root.DeleteChild(5));
    EXPECT_FALSE(t.root.DeleteChild(&orphan));
    EXPECT_EQ(t.root.GetChild(-1), nullptr);
}

TEST(MElement, DuplicateCopiesTheSubtreeAndJoinsNoList)
{
    Tree t;
    t.plate->CanEditName(TRUE);
    // With no parent given, the copy takes the parent of its source but is not added to that
    // parent's list. The test therefore has to delete it.
    CMElement* copy = t.plate->Duplicate(nullptr);
    EXPECT_EQ(copy->GetParent(), &t.root);
    EXPECT_EQ(t.root.GetChildCount(), 2);
    EXPECT_EQ(copy->GetName(), "Plate");
    EXPECT_EQ(copy->GetID(), 2);
    EXPECT_TRUE(copy->CanEditName());
    EXPECT_FALSE(copy->CanDelete());
    ASSERT_EQ(copy->GetChildCount(), 1);
    EXPECT_NE(copy->GetChild(0), t.late);
    EXPECT_EQ(copy->GetChild(0)->GetName(), "late");
    EXPECT_EQ(copy->GetChild(0)->GetParent(), copy);
    delete copy;

    CTestAppElement app;
    app.extra = 5;
    CMElement other;
    // Called on the derived class, the copy keeps the runtime class and the field that only the
    // derived class knows. A given parent replaces the source's own.
    auto* appCopy = app.Duplicate(&other);
    EXPECT_EQ(appCopy->GetRuntimeClass(), RUNTIME_CLASS(CTestAppElement));
    EXPECT_EQ(static_cast<CTestAppElement*>(appCopy)->extra, 5);
    EXPECT_EQ(appCopy->GetParent(), &other);
    delete appCopy;
}

TEST(MElement, StoresOneVersionBytePerDataCoreLevelAndNoneForApplicationElements)
{
    CMElement root("R", nullptr, 7);
    auto* app = new CTestAppElement;
    app->SetName("A");
    app->extra = 9;
    // Both links are set by hand here, because addChild makes plain CMElement nodes only.
    app->SetParent(&root);
    root.AddChild(app);
    auto* second = new CTestAppElement;
    second->SetParent(&root);
    root.AddChild(second);

    // Numbers are little-endian. A new class is FFFF, its schema, the name length and the name. An
    // element then has its name, ID, child count and two flags, followed by its children. The
    // archive numbers classes and objects together: CMElement is 1, the root 2, CTestAppElement 3
    // and the first child 4. The second child therefore names its class as 0380, which is 3 with
    // the top bit set.
    Bytes bytes = store([&](CArchive& ar) { ar.WriteObject(&root); });
    Bytes expected = cat({hex("FFFF 6500 0900"), ascii("CMElement"), // new class, schema 101
                          hex("65"),                                  // version byte
                          hex("01"), ascii("R"), hex("07000000 02000000 00000000 00000000"),
                          hex("FFFF 0100 0F00"), ascii("CTestAppElement"), // schema 1: no byte
                          hex("09000000"),                                  // the application's field
                          hex("01"), ascii("A"), hex("FFFFFFFF 00000000 00000000 00000000"),
                          hex("0380"),                                      // class index 3
                          hex("00000000"), hex("00"), hex("FFFFFFFF 00000000 00000000 00000000")});
    EXPECT_EQ(bytes, expected);

    CMElement* back = nullptr;
    load(bytes, [&](CArchive& ar) { back = static_cast<CMElement*>(ar.ReadObject(RUNTIME_CLASS(CMElement))); });
    ASSERT_EQ(back->GetChildCount(), 2);
    EXPECT_EQ(back->GetID(), 7);
    auto* a = static_cast<CTestAppElement*>(back->GetChild(0));
    EXPECT_EQ(a->GetRuntimeClass(), RUNTIME_CLASS(CTestAppElement));
    EXPECT_EQ(a->extra, 9);
    EXPECT_EQ(a->GetName(), "A");
    // No parent is stored in the bytes above, so the load has to set this link itself.
    EXPECT_EQ(a->GetParent(), back);
    EXPECT_EQ(back->GetChild(1)->GetRuntimeClass(), RUNTIME_CLASS(CTestAppElement));
    delete back;

    // The same element stored by a schema-1 writer (no byte) still loads.
    Bytes legacy = cat({hex("FFFF 0100 0900"), ascii("CMElement"), hex("01"), ascii("R"),
                        hex("07000000 00000000 01000000 00000000")});
    // The class record says schema 1, so the name follows at once with no 65 before it. The third
    // number, 1, comes back as the flag for editing the name.
    load(legacy, [&](CArchive& ar) { back = static_cast<CMElement*>(ar.ReadObject(RUNTIME_CLASS(CMElement))); });
    EXPECT_EQ(back->GetName(), "R");
    EXPECT_TRUE(back->CanEditName());
    delete back;
}

TEST(MElement, ReportsEachChildToTheMainWindowWhenAsked)
{
    CMElement root;
    for (int i = 0; i < 3; ++i)
        addChild(&root, "c", i);
    std::vector<WPARAM> seen;
    // The sender refers to the local vector, so the previous one must be put back before the test
    // returns.
    vq::MessageSender previous = vq::setMainWindowSender([&](UINT msg, WPARAM w, LPARAM) {
        EXPECT_EQ(msg, 0x0401u);
        seen.push_back(w);
        return 0;
    });
    CMElement::SetSerializeMessageID(0x0401);
    Bytes bytes = store([&](CArchive& ar) { ar.WriteObject(&root); });
    // The high word is the number of children, 3, and the low word counts them from 0.
    EXPECT_EQ(seen, (std::vector<WPARAM>{0x30000, 0x30001, 0x30002}));
    // The message ID belongs to the class and not to one element. After the reset the load reports
    // nothing.
    CMElement::ResetSerializeMessageID();
    seen.clear();
    CMElement* back = nullptr;
    load(bytes, [&](CArchive& ar) { back = static_cast<CMElement*>(ar.ReadObject(RUNTIME_CLASS(CMElement))); });
    EXPECT_TRUE(seen.empty());
    delete back;
    vq::setMainWindowSender(previous);
}

TEST(MElement, ArchiveErrorsReachTheCallerWithOneMessage)
{
    // The texts must be registered before the failure, since the message is built from them.
    hostStrings();
    BoxRecorder boxes;
    CMElement root("Body");
    CMElement* door = addChild(&root, "Door", 0);
    door->AddChild(new CFailingElement);
    // No real cause has this value, so a store that throws nothing fails the comparison below.
    int cause = -1;
    try {
        store([&](CArchive& ar) { ar.WriteObject(&root); });
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::generic);
    // The message names Door, the parent of the element that failed. Body passes the same
    // exception on without a second message.
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"store failed: Door"}));

    // A truncated grandchild: one message for the whole load.
    Tree t;
    Bytes bytes = store([&](CArchive& ar) { ar.WriteObject(&t.root); });
    // PLATE is stored last and ends in its five letters and 16 bytes of numbers, so cutting 20
    // bytes makes the load run out inside that name.
    bytes.erase(bytes.end() - 20, bytes.end());
    boxes.texts.clear();
    EXPECT_EQ(archiveErrorOf(bytes, [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CMElement)); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(boxes.texts.size(), 1u);

    // A child given twice (a back-reference) would be owned twice.
    Bytes twice = cat({hex("FFFF 6500 0900"), ascii("CMElement"), hex("65 00 FFFFFFFF 02000000 00000000 00000000"),
                       hex("0180 65 00 FFFFFFFF 00000000 00000000 00000000"), hex("0200")});
    // The archive numbers the class 1, the root 2 and the first child 3. The root announces two
    // children, but the second is only the index 2, an object that has been read already, so the
    // load stops with badIndex.
    EXPECT_EQ(archiveErrorOf(twice, [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CMElement)); }),
              CArchiveException::badIndex);
}

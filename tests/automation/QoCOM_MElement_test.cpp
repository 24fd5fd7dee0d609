// The element, list and subsystem-table clients against a recording server:
// the call each operation sends, what it does with the objects that come
// back, and the empty-wrapper and missing-member rules.
#include <gtest/gtest.h>

#include "datacore/automation/QoCOM_MElement.h"
#include "datacore/automation/QoCOM_SubsystemTable.h"
#include "tests/automation/ClientCalls.h"

using namespace clienttest;

namespace {

using Element = CQoCOM_MElement;
using List = CQoCOM_MElementList;
using Table = CQoCOM_SubsystemTable;

// One row per call: label, operation, member name, call kind, argument text, and VT_DISPATCH where
// an object comes back. The member can differ from the method: FindName sends FindName2, and
// Delete by index sends DeleteAt. Out-wrappers do not appear in the text, because they are filled
// from the result: FindOneName("a", &f, 2, FALSE) sends only "BSTR a, INT 2, BOOL 0". A TRUE goes
// out as -1, the VARIANT form of true.
const std::vector<CallCase>& elementCalls() {
    static const std::vector<CallCase> cases = {
        {"GetName", on<Element>([](auto& e, auto&) { e.GetName(); }), "Name", kGet, ""},
        {"SetName", on<Element>([](auto& e, auto&) { e.SetName("plate"); }), "Name", kPut, "BSTR plate"},
        {"GetID", on<Element>([](auto& e, auto&) { e.GetID(); }), "ID", kGet, ""},
        {"SetID", on<Element>([](auto& e, auto&) { e.SetID(7); }), "ID", kPut, "I4 7"},
        {"GetParent", on<Element>([](auto& e, auto&) {
             Element p;
             e.GetParent(&p);
         }),
         "Parent", kGet, "", VT_DISPATCH},
        {"GetChildCount", on<Element>([](auto& e, auto&) { e.GetChildCount(); }), "ChildCount", kGet, ""},
        {"GetChild", on<Element>([](auto& e, auto&) {
             Element c;
             e.GetChild(3, &c);
         }),
         "Child", kGet, "I4 3", VT_DISPATCH},
        {"GetClassNameA", on<Element>([](auto& e, auto&) { e.GetClassNameA(); }), "ClassName", kGet, ""},
        {"FindOneName", on<Element>([](auto& e, auto&) {
             Element f;
             e.FindOneName("a", &f, 2, FALSE);
         }),
         "FindOneName", kMethod, "BSTR a, INT 2, BOOL 0", VT_DISPATCH},
        {"FindOneID", on<Element>([](auto& e, auto&) {
             Element f;
             e.FindOneID(5, &f, 1);
         }),
         "FindOneID", kMethod, "I4 5, INT 1", VT_DISPATCH},
        {"FindName", on<Element>([](auto& e, auto&) {
             List l;
             e.FindName("a", &l, -1, TRUE);
         }),
         "FindName2", kMethod, "BSTR a, INT -1, BOOL -1", VT_DISPATCH},
        {"FindID", on<Element>([](auto& e, auto&) {
             List l;
             e.FindID(5, &l, 0);
         }),
         "FindID2", kMethod, "I4 5, INT 0", VT_DISPATCH},
        {"Remove by index", on<Element>([](auto& e, auto&) { e.Remove(2, TRUE); }), "Remove", kMethod,
         "INT 2, BOOL -1"},
        {"Remove by element", on<Element>([](auto& e, auto& o) {
             // This overload sends the same member name as removal by index; the server can tell
             // them apart by the type of the first argument, DISPATCH here and INT there.
             Element c = wrap<Element>(&o);
             e.Remove(&c, FALSE);
         }),
         "Remove", kMethod, "DISPATCH other, BOOL 0"},
        {"RemoveAll", on<Element>([](auto& e, auto&) { e.RemoveAll(FALSE); }), "RemoveAll", kMethod,
         "BOOL 0"},
        {"SortByID", on<Element>([](auto& e, auto&) { e.SortByID(); }), "SortByID", kMethod, ""},
        {"SortByName", on<Element>([](auto& e, auto&) { e.SortByName(); }), "SortByName", kMethod, ""},
        {"Add", on<Element>([](auto& e, auto& o) {
             Element c = wrap<Element>(&o);
             e.Add(&c);
         }),
         "Add", kMethod, "DISPATCH other"},
        {"Duplicate under a parent", on<Element>([](auto& e, auto& o) {
             Element parent = wrap<Element>(&o), copy;
             e.Duplicate(&copy, &parent);
         }),
         "Duplicate", kMethod, "DISPATCH other", VT_DISPATCH},
        {"Duplicate without a parent sends no argument", on<Element>([](auto& e, auto&) {
             // A null parent means the argument is left out altogether, not sent as a null
             // DISPATCH. An empty parent wrapper is a different case and raises, as a later test
             // shows.
             Element copy;
             e.Duplicate(&copy, nullptr);
         }),
         "Duplicate", kMethod, "", VT_DISPATCH},
        {"MoveChild", on<Element>([](auto& e, auto& o) {
             Element c = wrap<Element>(&o);
             e.MoveChild(&c);
         }),
         "MoveChild", kMethod, "DISPATCH other"},
        // The list returned by the find operations.
        {"List GetSize", on<List>([](auto& l, auto&) { l.GetSize(); }), "Size", kGet, ""},
        {"List GetItem", on<List>([](auto& l, auto&) {
             Element i;
             l.GetItem(1, &i);
         }),
         "Item", kGet, "I4 1", VT_DISPATCH},
        {"List GetItemID", on<List>([](auto& l, auto&) { l.GetItemID(1); }), "ItemID", kGet, "I4 1"},
        {"List GetItemName", on<List>([](auto& l, auto&) { l.GetItemName(1); }), "ItemName", kGet, "I4 1"},
        {"List GetItemParent", on<List>([](auto& l, auto&) {
             Element p;
             l.GetItemParent(4, &p);
         }),
         "ItemParent", kGet, "I4 4", VT_DISPATCH},
        // The subsystem table.
        {"Table GetCount", on<Table>([](auto& t, auto&) { t.GetCount(); }), "Count", kGet, ""},
        {"Table GetItem", on<Table>([](auto& t, auto&) { t.GetItem(1); }), "Item", kGet, "I4 1"},
        {"Table SetItem", on<Table>([](auto& t, auto&) { t.SetItem(1, "roof"); }), "Item", kPut,
         "I4 1, BSTR roof"},
        {"Table Add", on<Table>([](auto& t, auto&) { t.Add("roof"); }), "Add", kMethod, "BSTR roof"},
        {"Table Delete by name", on<Table>([](auto& t, auto&) { t.Delete("roof"); }), "Delete", kMethod,
         "BSTR roof"},
        {"Table Delete by index", on<Table>([](auto& t, auto&) { t.Delete(2); }), "DeleteAt", kMethod,
         "I4 2"},
        {"Table DeleteAll", on<Table>([](auto& t, auto&) { t.DeleteAll(); }), "DeleteAll", kMethod, ""},
        {"Table GetIndex", on<Table>([](auto& t, auto&) { t.GetIndex("roof"); }), "Index", kMethod,
         "BSTR roof"},
        {"Table Swap", on<Table>([](auto& t, auto&) { t.Swap(1, 2); }), "Swap", kMethod, "I4 1, I4 2"},
        {"Table Sort", on<Table>([](auto& t, auto&) { t.Sort(); }), "Sort", kMethod, ""},
    };
    return cases;
}

} // namespace

TEST(QoCOMElementCalls, EachOperationSendsItsMemberWithTypedArguments) {
    expectCalls(elementCalls());
}

TEST(QoCOMElementCalls, EmptyWrappersRefuseBeforeSending) {
    expectNullDispatch(elementCalls());
}

TEST(QoCOMElementCalls, MembersTheServerLacksAreSilent) {
    expectSilentWhenLacking(elementCalls());
}

TEST(QoCOMElementCalls, AnEmptyOrMissingArgumentWrapperRefusesAndSendsNothing) {
    RecordingServer target("target");
    Element e = wrap<Element>(&target);
    Table t;
    // Neither holds an object: empty serves as the bad argument, copy as a valid place for
    // Duplicate to put its result.
    Element empty, copy;
    // Each entry pairs a label with its call, because the calls are all expected to end in the
    // same way and the label tells them apart in a failure report.
    const std::vector<std::pair<const char*, std::function<void()>>> refusing = {
        {"Add(empty)", [&] { e.Add(&empty); }},
        {"Add(NULL)", [&] { e.Add(nullptr); }},
        {"Remove(empty)", [&] { e.Remove(&empty, TRUE); }},
        {"Remove(NULL)", [&] { e.Remove(static_cast<Element*>(nullptr), TRUE); }},
        {"MoveChild(empty)", [&] { e.MoveChild(&empty); }},
        {"Duplicate(empty parent)", [&] { e.Duplicate(&copy, &empty); }},
    };
    for (const auto& [what, run] : refusing) {
        SCOPED_TRACE(what);
        expectNullDispatchRaised(run);
    }
    EXPECT_TRUE(target.calls.empty());
    // MoveChild treats a null pointer differently from an empty wrapper: the pointer gives FALSE
    // with no exception, the wrapper raises as listed above.
    EXPECT_FALSE(e.MoveChild(nullptr));
    EXPECT_FALSE(empty.MoveChild(nullptr)) << "no child: FALSE before the wrapper is even asked";
    EXPECT_TRUE(target.calls.empty());
}

namespace {
// An element whose members answer with the objects of the test.
class ReturnedObjects : public ::testing::Test {
protected:
    // These two answers serve as marks of identity: a wrapper that reads Size 3 holds found, and
    // one that reads the name "previous" holds previous.
    void SetUp() override {
        found.answer("Size", testvar(3));
        previous.answer("Name", str("previous"));
    }
    static VARIANT testvar(LONG n) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = n;
        return v;
    }
    static VARIANT str(const char* s) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        // The string passes to the server that is given this answer, which frees it.
        v.bstrVal = vq::bstrFromUtf8(s);
        return v;
    }
    // The target's script holds references to the others, so it goes first.
    RecordingServer found{"found"}, previous{"previous"}, target{"target"};
};
} // namespace

TEST_F(ReturnedObjects, AnObjectReplacesTheOutWrappersAndNoObjectLeavesIt) {
    {
        // The wrappers live in an inner block so that the counts after it are taken when their
        // references have been released.
        Element e = wrap<Element>(&target);
        Element out = wrap<Element>(&previous);
        // The answer is a VT_DISPATCH with a null pointer: a successful call that returns no
        // object.
        target.answerObject("Child", nullptr);
        EXPECT_FALSE(e.GetChild(9, &out));
        EXPECT_EQ(out.GetName(), "previous") << "no object: out keeps what it held";
        // The script adds its own reference, so found is at 2 before the call, and the copy handed
        // to out makes it 3. Meanwhile previous goes from 2, the test and out, back to 1.
        target.answerObject("Child", &found);
        EXPECT_TRUE(e.GetChild(0, &out));
        EXPECT_EQ(previous.refs, 1u) << "attaching released the previous object";
        EXPECT_EQ(found.refs, 3u) << "the server's script, the test and out";
    }
    EXPECT_EQ(found.refs, 2u) << "every wrapper let its reference go";
    EXPECT_EQ(previous.refs, 1u);
}

TEST_F(ReturnedObjects, FindNameGivesTheListSizeOrZeroWhenNoListCameBack) {
    RecordingServer emptyList("empty list"); // outlives the wrappers that hold it
    Element e = wrap<Element>(&target);
    List list;
    target.answerObject("FindName2", &found);
    EXPECT_EQ(e.FindName("plate", &list), 3);
    EXPECT_EQ(list.GetSize(), 3);

    emptyList.answer("Size", testvar(0));
    target.answerObject("FindID2", &emptyList);
    EXPECT_EQ(e.FindID(4, &list), 0);
    // FindID returned 0, which could also mean that no list came back. Changing the size
    // afterwards settles it: only a wrapper attached to emptyList can now read 6.
    emptyList.answer("Size", testvar(6));
    EXPECT_EQ(list.GetSize(), 6) << "the empty list that came back is attached";

    target.answerObject("FindName2", nullptr);
    EXPECT_EQ(e.FindName("none", &list), 0);
    EXPECT_EQ(list.GetSize(), 6) << "no list: out unchanged";
    EXPECT_EQ(e.FindName("none", nullptr), 0);
    target.answerObject("FindName2", &found);
    EXPECT_EQ(e.FindName("plate", nullptr), 3) << "without an out-list the size still comes back";
    // Overwriting the answers releases the objects they hold. For FindID2 this is needed:
    // emptyList is a local and is destroyed before the fixture's target, whose destructor would
    // otherwise release an object that is gone. For FindName2 it brings found back to the test's
    // own reference.
    target.answer("FindName2", VARIANT{});
    target.answer("FindID2", VARIANT{});
    EXPECT_EQ(found.refs, 1u);
}

TEST_F(ReturnedObjects, ServerExceptionsReachTheCallerUnchanged) {
    Element e = wrap<Element>(&target);
    Element out = wrap<Element>(&previous);
    // The text names index 1 although the call below asks for 99, so a match proves that the
    // wording comes from the server and was not made up by the client.
    target.raise("Child", 3, "index 1 out of range");
    try {
        e.GetChild(99, &out);
        FAIL();
    } catch (COleDispatchException* ex) {
        EXPECT_EQ(ex->m_wCode, 3);
        EXPECT_EQ(ex->m_strDescription, "index 1 out of range");
        // MFC exceptions are caught by pointer and belong to the handler, which must delete them.
        ex->Delete();
    }
    // The exception came before any attaching, so out is as it was.
    EXPECT_EQ(out.GetName(), "previous");
}

TEST_F(ReturnedObjects, CopiesHoldTheirOwnReference) {
    // Created on the heap so that it can be destroyed while the copy is still in use.
    auto* first = new Element(wrap<Element>(&previous));
    Element copy(*first);
    // The test, first and copy hold one reference each.
    EXPECT_EQ(previous.refs, 3u);
    delete first;
    EXPECT_EQ(copy.GetName(), "previous") << "the copy outlives the first wrapper";
    Element assigned = wrap<Element>(&found);
    // Assignment gives up found, from 2 to 1, and adds a reference to previous, from 2 after the
    // delete to 3.
    assigned = copy;
    EXPECT_EQ(found.refs, 1u);
    EXPECT_EQ(previous.refs, 3u);
    EXPECT_EQ(assigned.GetName(), "previous");
}

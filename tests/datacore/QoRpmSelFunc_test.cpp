/*
 * Checks CQoRpmSelFunc, a set that files table data under rpm values, allows the same rpm or the
 * same table more than once, and owns the tables it holds. Lookups by rpm, by table and by index
 * are tried first, then removal, then the stored form. Ownership is the main concern: a table
 * listed under several rpms must be deleted once, when its last entry goes, and must still be one
 * object after loading. Counters outside the tables record each deletion.
 */
#include <gtest/gtest.h>

#include <memory>

#include "datacore/model/QoFunc.h"
#include "datacore/model/QoRpmSelFunc.h"
#include "tests/datacore/FuncTestSupport.h"
#include "tests/support/ArchiveBytes.h"

using namespace vqtest;

TEST(QoRpmSelFunc, EntriesKeepInsertionOrderAndTheFirstMatchWins)
{
    int destroyed = 0;
    CQoRpmSelFunc set("rpm");
    auto* a = new CountedFunc(&destroyed);
    auto* b = new CountedFunc(&destroyed);
    auto* c = new CountedFunc(&destroyed);
    // AddRpmData returns the new entry's index, or -1 for a null table, which is not added. The
    // set becomes the parent and owner of what it accepts.
    EXPECT_EQ(set.AddRpmData(1000, a), 0);
    EXPECT_EQ(set.AddRpmData(2000, b), 1);
    EXPECT_EQ(set.AddRpmData(2000, c), 2);
    EXPECT_EQ(set.AddRpmData(3000, nullptr), -1);
    EXPECT_EQ(set.GetRpmCount(), 3);
    EXPECT_EQ(a->GetParent(), &set);
    EXPECT_EQ(set.GetChildCount(), 0); // entries, not children

    EXPECT_EQ(set.GetRpmIndex(2000.0), 1);
    EXPECT_EQ(set.GetRpmData(2000.0), b);
    EXPECT_EQ(set.GetRpmIndex(c), 2);
    // This literal is the next double above 2000.0, so even the smallest possible difference
    // counts as no match.
    EXPECT_EQ(set.GetRpmIndex(2000.0000000000002), -1); // exact comparison
    EXPECT_EQ(set.GetRpmData(-1), nullptr);
    EXPECT_EQ(set.GetRpmData(3), nullptr);
    EXPECT_EQ(set.GetRpmData(0), a);
    // The non-const overload returns a reference into the entry, so this changes the rpm of entry
    // 0 from 1000 to 1500 in place.
    set.GetRpm(0) = 1500;
    EXPECT_EQ(static_cast<const CQoRpmSelFunc&>(set).GetRpm(0), 1500.0);

    // Lookup stops at the first match but removal does not: both entries at 2000 go, and b and c
    // are deleted with them.
    set.RemoveRpmData(2000.0);
    EXPECT_EQ(set.GetRpmCount(), 1);
    EXPECT_EQ(destroyed, 2);
    set.RemoveRpmData(a);
    EXPECT_EQ(set.GetRpmCount(), 0);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(set.GetRpmIndex(1500.0), -1);
}

TEST(QoRpmSelFunc, ATableHeldTwiceIsDeletedOnce)
{
    // Each action gets the set and the table it holds under 1000 and 2000. The first two actions
    // also delete the set, so a second deletion of the table would show up in the counter.
    struct Case {
        const char* what;
        void (*act)(CQoRpmSelFunc*, CQoTableData*);
        int destroyedAfterAct;
    } cases[] = {
        {"destroying the set", [](CQoRpmSelFunc* s, CQoTableData*) { delete s; }, 1},
        {"removing by table", [](CQoRpmSelFunc* s, CQoTableData* t) { s->RemoveRpmData(t); delete s; }, 1},
        {"removing one rpm", [](CQoRpmSelFunc* s, CQoTableData*) { s->RemoveRpmData(1000.0); }, 0},
    };
    for (const Case& c : cases) {
        int destroyed = 0;
        auto* set = new CQoRpmSelFunc;
        auto* t = new CountedFunc(&destroyed);
        set->AddRpmData(1000, t);
        set->AddRpmData(2000, t);
        c.act(set, t);
        EXPECT_EQ(destroyed, c.destroyedAfterAct) << c.what;
        // A count of 0 also marks the one case whose action leaves the set alive. In the other
        // cases the set is already deleted and must not be touched here.
        if (c.destroyedAfterAct == 0) {
            // Still held under 2000; it goes with the set, once.
            EXPECT_EQ(set->GetRpmData(2000.0), t);
            delete set;
            EXPECT_EQ(destroyed, 1);
        }
    }
}

TEST(QoRpmSelFunc, StoredFormRoundTripKeepsSharedTablesShared)
{
    auto set = std::make_unique<CQoRpmSelFunc>("rpm", nullptr, 4);
    auto* f = new CQoFunc("F", 2);
    f->DataValue(1) = 0.5;
    auto* d = new CQoDlfFunc("D", "Plate", 1);
    set->AddRpmData(1000, f);
    set->AddRpmData(2000, d);
    // The same table as under 1000. The archive writes an object in full once and refers back to
    // it afterwards, which is how the loaded set can share one table between entries 0 and 2.
    set->AddRpmData(3000, f);
    Bytes bytes = store([&](CArchive& ar) { ar.WriteObject(set.get()); });

    CObject* ob = nullptr;
    // Read through the base class CMElement, as the class stored in the archive decides what is
    // created; the cast below then confirms the type.
    load(bytes, [&](CArchive& ar) { ob = ar.ReadObject(RUNTIME_CLASS(CMElement)); });
    std::unique_ptr<CQoRpmSelFunc> back(dynamic_cast<CQoRpmSelFunc*>(ob));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), "rpm");
    EXPECT_EQ(back->GetID(), 4);
    ASSERT_EQ(back->GetRpmCount(), 3);
    EXPECT_EQ(back->GetRpm(2), 3000.0);
    auto* f2 = dynamic_cast<CQoFunc*>(back->GetRpmData(0));
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(f2->DataValue(1), 0.5);
    EXPECT_EQ(back->GetRpmData(2), f2);
    // The parent pointer is set again by loading, so it refers to the loaded set and not to the
    // stored one.
    EXPECT_EQ(f2->GetParent(), back.get());
    ASSERT_NE(dynamic_cast<CQoDlfFunc*>(back->GetRpmData(1)), nullptr);
    EXPECT_EQ(static_cast<CQoDlfFunc*>(back->GetRpmData(1))->GetSubsystem(), "Plate");

    // Loading into a set that holds entries replaces them and frees their tables.
    int destroyed = 0;
    CQoRpmSelFunc target;
    target.AddRpmData(5, new CountedFunc(&destroyed));
    // Serialize is called directly, so these bytes hold the body without a class reference and can
    // be loaded into an existing set.
    Bytes body = store([&](CArchive& ar) { set->Serialize(ar); });
    // A direct load reads version bytes only under an object schema, as ReadObject sets it.
    load(body, [&](CArchive& ar) {
        ar.SetObjectSchema(101);
        target.Serialize(ar);
    });
    // The table under rpm 5 is freed by the load itself, since the target is still alive here.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(target.GetRpmCount(), 3);
}

// The data viewer documents: titles, refreshes, and the swept-axis document's
// two views of an rpm set, with and without a set, in any locale.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "datacore/model/QoFunc.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoRpmSelFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "datacore/model/QoVecFunc.h"
#include "datacore/viewers/QoENDDataDoc.h"
#include "datacore/viewers/QoHSEADataTableDoc.h"
#include "datacore/viewers/QoRMVDataDoc.h"
#include "datacore/viewers/QoSwAxisTableDoc.h"
#include "platform/ui/View.h"

namespace {

// The tests hand functions and rpm sets to the viewer documents and read back titles, counts,
// indexes and cell values, with no window involved. The swept-axis document shows one rpm set from
// two sides, chosen by SetViewType: type 1 has the bands as first index and the rpm entries as
// second, type 0 the reverse. Any set must be given with SetRpmSelFunc before the counts mean
// anything; without one they are 0. Index 10 of the 21 bands here is 1000, a value several checks
// use.
constexpr double kBands[] = {100,  125,  160,  200,  250,  315,  400,  500,  630,  800,  1000,
                             1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};

// A vector function "F" over subsystems s1, s2 and the first `bands` bands, all values 0.
CQoVecFunc* vectorFunc(int bands = 21) {
    auto* names = new CQoSubsystemTable;
    names->Add("s1");
    names->Add("s2");
    auto* f = new CQoVecFunc("F", names, static_cast<UINT>(bands));
    // The function holds its own reference to the table by now, so the creator's one is dropped
    // and the table lives as long as its users.
    names->InternalRelease();
    // The frequencies come from kBands, so bands must not exceed 21.
    for (int i = 0; i < bands; ++i)
        f->DataIndex(static_cast<UINT>(i)) = kBands[i];
    for (int i = 0; i < bands; ++i)
        for (UINT s = 0; s < 2; ++s)
            f->DataValue(static_cast<UINT>(i), s) = 0.0;
    return f;
}

// A view that records the refreshes it gets.
class SpyView : public CView {
public:
    // Sender and hint of each refresh, in order of arrival.
    std::vector<std::pair<CView*, LPARAM>> updates;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject*) override { updates.emplace_back(pSender, lHint); }
};

} // namespace

TEST(ViewerDocuments, TitlesNameTheElementAndItsParentAndStopAt80Characters) {
    CMElement body("Body");
    CQoFunc plate("Plate", 3, &body);
    CQoFunc alone("Plate", 3);
    CQoRpmSelFunc sweep("Sweep");
    CQoRpmSelFunc sweepWithParent("Sweep", &body);
    CQoFunc hundred(CString(std::string(100, 'n').c_str()), 3);
    std::string ninety;
    // Each of these characters takes three bytes in UTF-8, so 90 of them are 270 bytes. The
    // expected title keeps 80 whole characters and adds "~", which shows that the limit counts
    // characters and not bytes.
    for (int i = 0; i < 90; ++i)
        ninety += "音";
    CQoFunc wide(CString(ninety.c_str()), 3);
    std::string eighty;
    for (int i = 0; i < 80; ++i)
        eighty += "音";

    CQoENDDataDoc end;
    CQoHSEADataTableDoc hsea;
    CQoRMVDataDoc rmv;
    CQoSwAxisTableDoc swaxis;
    // Several cases share a document, so each setter runs just before its check and replaces the
    // title of the case before. The HSEA title keeps its separator without a parent, "Plate - ",
    // where the END title is the bare name.
    struct Case {
        const char* what;
        std::function<void()> set;
        CDocument& doc;
        std::string title;
    } cases[] = {
        {"END with parent", [&] { end.SetData(&plate); }, end, "Plate - Body"},
        {"END alone", [&] { end.SetData(&alone); }, end, "Plate"},
        {"HSEA with parent", [&] { hsea.SetTableData(&plate); }, hsea, "Plate - Body"},
        {"HSEA alone", [&] { hsea.SetTableData(&alone); }, hsea, "Plate - "},
        {"RMV", [&] { rmv.SetData(&sweep); }, rmv, "Sweep"},
        {"SwAxis ignores the parent", [&] { swaxis.SetRpmSelFunc(&sweepWithParent, 0); }, swaxis, "Sweep"},
        {"100 characters", [&] { end.SetData(&hundred); }, end, std::string(80, 'n') + "~"},
        {"90 wide characters", [&] { end.SetData(&wide); }, end, eighty + "~"},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(c.doc.GetTitle().str(), c.title) << c.what;
    }
}

TEST(ViewerDocuments, SetDataWithNullKeepsTheDataAndStillRefreshes) {
    CQoFunc table("T", 3);
    CQoENDDataDoc doc;
    doc.m_bAutoDelete = FALSE; // the last view going would delete it
    SpyView spy;
    doc.AddView(&spy);
    doc.SetData(&table);
    // Null leaves data and title as they were, but the views are still told, so the spy sees two
    // updates for the two calls.
    doc.SetData(nullptr);
    EXPECT_EQ(doc.GetData(), &table);
    EXPECT_EQ(doc.GetTitle(), "T");
    EXPECT_EQ(spy.updates, (std::vector<std::pair<CView*, LPARAM>>{{nullptr, 0}, {nullptr, 0}}));
    // The spy is declared after the document and dies first, so it has to leave the view list
    // here.
    doc.RemoveView(&spy);
}

TEST(SwAxisDocument, CountsIndexesAndTextsFollowTheViewType) {
    CQoRpmSelFunc set("Sweep");
    for (double rpm : {1000.0, 2000.0, 3000.0})
        set.AddRpmData(rpm, vectorFunc());
    CQoSwAxisTableDoc doc;
    doc.SetRpmSelFunc(&set, 0);

    doc.SetViewType(1);
    // Type 1: 21 bands by 3 rpm entries, with the two subsystems as subsets.
    EXPECT_EQ(doc.Get1stIndexCount(), 21);
    EXPECT_EQ(doc.Get2ndIndexCount(), 3);
    EXPECT_EQ(doc.GetSubsetCount(), 2);
    EXPECT_EQ(doc.GetSubsetName(1), "s2");
    EXPECT_EQ(doc.Get2ndIndexAsString(2), "3000");
    EXPECT_EQ(doc.Get1stIndex(10), 1000.0);
    // The graph title is the name of the function, "F", not that of the set, "Sweep".
    EXPECT_EQ(doc.GetGraphTitle(), "F");

    // The two counts swap: 3 rpm entries first, 21 bands second.
    doc.SetViewType(0);
    doc.SetCurSel1stIndex(0);
    EXPECT_EQ(doc.Get1stIndexCount(), 3);
    EXPECT_EQ(doc.Get2ndIndexCount(), 21);
    EXPECT_EQ(doc.Get2ndIndex(0), 100.0);
    EXPECT_EQ(doc.Get2ndIndex(10), 1000.0) << "the band texts are plain decimals";
    EXPECT_EQ(doc.Get1stIndexAsString(1), "2000");

    // A type other than 0 and 1 has no axes, so counts are 0 and texts empty. The data type is
    // still 4, because it comes from the set and not from the view type.
    doc.SetViewType(2);
    EXPECT_EQ(doc.Get1stIndexCount(), 0);
    EXPECT_EQ(doc.Get2ndIndexCount(), 0);
    EXPECT_EQ(doc.GetSubsetName(0), "");
    EXPECT_EQ(doc.GetValueAsString(0, 0, 3), "");
    EXPECT_EQ(doc.GetTableDataType(), 4);
}

TEST(SwAxisDocument, TheTableDataTypeIsEntryZerosOrMinusOne) {
    CQoSwAxisTableDoc none;
    // No set and a set without entries both give -1; vectors gave 4 in the test above, matrices
    // give 1 below.
    EXPECT_EQ(none.GetTableDataType(), -1);
    CQoRpmSelFunc empty("E");
    CQoSwAxisTableDoc emptyDoc;
    emptyDoc.SetRpmSelFunc(&empty, 0);
    EXPECT_EQ(emptyDoc.GetTableDataType(), -1);
    CQoRpmSelFunc matrices("M");
    auto* names = new CQoSubsystemTable;
    names->Add("a");
    // One table names both rows and columns; the test's own reference is dropped right after.
    matrices.AddRpmData(1000, new CQoMatFunc("m", names, names, 2));
    names->InternalRelease();
    CQoSwAxisTableDoc matrixDoc;
    matrixDoc.SetRpmSelFunc(&matrices, 0);
    EXPECT_EQ(matrixDoc.GetTableDataType(), 1);
}

// Without a set every operation answers nothing instead of reaching for one; indexes out of
// range give 0 and empty texts.
TEST(SwAxisDocument, WithoutASetOrOutOfRangeEverythingIsEmpty) {
    CQoSwAxisTableDoc doc;
    for (int type : {0, 1}) {
        doc.SetViewType(type);
        EXPECT_EQ(doc.Get1stIndexCount(), 0);
        EXPECT_EQ(doc.Get2ndIndexCount(), 0);
        EXPECT_EQ(doc.GetSubsetCount(), 0);
        EXPECT_EQ(doc.Get1stIndex(0), 0.0);
        EXPECT_EQ(doc.Get2ndIndex(3), 0.0);
        EXPECT_EQ(doc.GetValue(0, 0), 0.0);
        EXPECT_EQ(doc.GetValue(0, 0, 0), 0.0);
        EXPECT_EQ(doc.GetGraphTitle(), "");
        // The index text is the number 0 written out, not an empty text as for the title.
        EXPECT_EQ(doc.Get1stIndexAsString(2), "0");
    }
    CQoRpmSelFunc set("S");
    set.AddRpmData(1000, vectorFunc());
    doc.SetRpmSelFunc(&set, 0);
    doc.SetViewType(1);
    // In type 1 the second index is the rpm entry, and the set has entry 0 alone.
    EXPECT_EQ(doc.Get2ndIndex(5), 0.0) << "rpm entry 5 does not exist";
    EXPECT_EQ(doc.Get2ndIndex(-1), 0.0);
    EXPECT_EQ(doc.GetValue(7, 0), 0.0);
}

TEST(SwAxisDocument, NumbersReadAndWriteInTheCLocaleWhateverTheUsersLocale) {
    CQoRpmSelFunc set("Sweep");
    for (double rpm : {1000.0, 2000.0, 3000.0})
        set.AddRpmData(rpm, vectorFunc());
    CQoVecFunc* extra = vectorFunc();
    extra->DataValue(0, 0) = 0.25;
    // Entries keep the order of adding: 1500.5 comes after 3000 and gets index 3, not a place
    // between 1000 and 2000.
    set.AddRpmData(1500.5, extra);
    CQoSwAxisTableDoc doc;
    doc.SetRpmSelFunc(&set, 0);
    doc.SetViewType(1);
    // setlocale returns a pointer to text that a later call may overwrite, so the name is copied
    // before the change.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    // German writes a decimal comma. Code that follows the user's locale would print "1500,5" and
    // stop reading "1500.5" at the point.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    EXPECT_EQ(doc.Get2ndIndexAsString(3), "1500.5");
    // The first argument picks the rpm entry and the second the band, here entry 3, band 0. The
    // last one gives the digits after the point.
    EXPECT_EQ(doc.GetValueAsString(3, 0, 3), "2.500e-01");
    EXPECT_EQ(doc.GetValue(3, 0), 0.25);
    // The locale holds for the whole process, so the tests that follow need the old one back.
    std::setlocale(LC_ALL, saved.c_str());
}

// The three-index value reads the cell of table 0, for matrices as for vectors.
TEST(SwAxisDocument, TheThreeIndexValueReadsTableZero) {
    auto* names = new CQoSubsystemTable;
    names->Add("a");
    names->Add("b");
    auto* m = new CQoMatFunc("M", names, names, 3);
    names->InternalRelease();
    for (UINT f = 0; f < 3; ++f)
        for (UINT r = 0; r < 2; ++r)
            for (UINT c = 0; c < 2; ++c)
                m->DataValue(f, r, c) = 100.0 * f + 10.0 * r + c + 1;
    CQoRpmSelFunc matrices("M");
    matrices.AddRpmData(1000, m);
    CQoRpmSelFunc vectors("V");
    CQoVecFunc* v = vectorFunc(3);
    v->DataValue(1, 1) = 0.25;
    vectors.AddRpmData(1000, v);
    struct Case {
        CQoRpmSelFunc* set;
        double expected;
    } cases[] = {{&matrices, 12.0}, {&vectors, 0.25}};
    for (const Case& c : cases) {
        CQoSwAxisTableDoc doc;
        doc.SetRpmSelFunc(c.set, 0);
        doc.SetViewType(0);
        // The same call reads row 1, column 1 of the matrix and band 1, subsystem 1 of the vector.
        EXPECT_EQ(doc.GetValue(0, 1, 1), c.expected) << c.set->GetName().str();
    }
}

TEST(SwAxisDocument, OnlyAnOwningDocumentDeletesItsSet) {
    // Static, because a local class cannot use automatic variables of the function around it.
    static int destroyed = 0;
    struct CountedSet : CQoRpmSelFunc {
        using CQoRpmSelFunc::CQoRpmSelFunc;
        ~CountedSet() override { ++destroyed; }
    };
    auto* kept = new CountedSet("kept");
    auto* owned = new CountedSet("owned");
    {
        CQoSwAxisTableDoc a, b;
        a.SetRpmSelFunc(kept, 0);
        // The 1 hands the set over to the document, which deletes it at the end of this block;
        // with 0 the caller keeps it and deletes it below.
        b.SetRpmSelFunc(owned, 1);
    }
    EXPECT_EQ(destroyed, 1);
    delete kept;
}

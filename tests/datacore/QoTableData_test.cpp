#include <gtest/gtest.h>

#include <cmath>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "datacore/model/QoFunc.h"
#include "datacore/model/QoRpmSelFunc.h"
#include "tests/datacore/FuncTestSupport.h"
#include "tests/datacore/HostStrings.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageQueue.h"

using namespace vqtest;

TEST(TableText, StrictNumbersRefuseNamesInfinityNanAndHex)
{
    struct Case {
        const char* field;
        bool number;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},          {" -2e-3 ", true, -2e-3},  {"1e-01", true, 0.1},
        {".5", true, 0.5},           {"5.", true, 5.0},         {"+3", true, 3.0},
        {"3.3333333333333331e-01", true, 3.3333333333333331e-01},
        {"Infill", false, 0},        {"Nancy", false, 0},       {"inf", false, 0},
        {"-INF", false, 0},          {"nan", false, 0},         {"0x1F", false, 0},
        {"", false, 0},              {"  ", false, 0},          {"1e", false, 0},
        {"12abc", false, 0},         {"1 2", false, 0},         {"-", false, 0},
        {".", false, 0},             {"Frequency [Hz]", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects this start value, so a reader that reports success without writing v
        // fails the value check.
        double v = -99.0;
        EXPECT_EQ(vq::readNumberStrict(c.field, v), c.number) << c.field;
        if (c.number) {
            EXPECT_EQ(v, c.value) << c.field;
        }
    }
}

TEST(TableText, NumberPrefixOfACellTextIsReadInTheCLocaleWhateverTheUsersLocale)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12", 12},  {" 2.5dB", 2.5}, {"abc", 0},  {"-0.5", -0.5}, {"1e3", 1000}, {"inf", 0},
        {"nan", 0},  {"0x10", 0},     {"1,5", 1},  {"", 0},        {"1e", 1},     {"-.5e-1x", -0.05},
        {"+", 0},    {"\t 7", 7},
    };
    std::string saved = setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        if (!setlocale(LC_ALL, locale))
            continue;
        for (const Case& c : cases) {
            bool overflow = true;
            EXPECT_EQ(vq::readNumberPrefix(c.text, &overflow), c.value) << c.text << " in " << locale;
            EXPECT_FALSE(overflow) << c.text;
        }
    }
    setlocale(LC_ALL, saved.c_str());
    bool overflow = false;
    EXPECT_EQ(vq::readNumberPrefix("-1e999 dB", &overflow), -HUGE_VAL);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(vq::readNumberPrefix(nullptr), 0.0);
}

TEST(TableText, FieldsSplitAtTabsKeepEmptyOnesAndAreCutTo255Bytes)
{
    std::string longField(300, 'x');
    // Four tabs give five fields: "a", an empty one, "b", the 300 characters cut to 255, and an
    // empty one after the closing tab.
    std::vector<CString> fields = vq::splitTabFields(CString(("a\t\tb\t" + longField + "\t").c_str()));
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], "a");
    EXPECT_EQ(fields[1], "");
    EXPECT_EQ(fields[2], "b");
    EXPECT_EQ(fields[3].GetLength(), 255);
    EXPECT_EQ(fields[4], "");
}

TEST(TableText, ValueFieldUsesTheHostFormatAndFallsBackToAnExactOne)
{
    // One third with 17 digits looks different under each usable format below, so the text shows
    // whether the host format or the fallback was taken.
    const double v = 1.0 / 3.0;
    {
        HostStrings host;
        EXPECT_EQ(std::string(vq::valueField(v)), "\t0.33333333333333331");
    }
    struct Case {
        const char* format; // as the host gives it
        const char* expected;
    } cases[] = {
        {"\t%.3e", "\t3.333e-01"},
        {"\t%s", "\t0.33333333333333331"},      // not a floating conversion
        {"\t%g\t%g", "\t0.33333333333333331"},  // two conversions
        {"", "\t0.33333333333333331"},          // missing
        {"\t%5.2f%%", "\t 0.33%"},
    };
    for (const Case& c : cases) {
        vq::ScopedResources host(vq::ResourceOwner::Host, {"format host", {{11616, c.format}}});
        // Without this check another table's format would be tested under this case's name. The
        // skip leaves the whole test, so later formats are not tried either.
        if (vq::loadResourceString(11616) != c.format)
            GTEST_SKIP() << "a host table registered earlier gives string 11616";
        EXPECT_EQ(std::string(vq::valueField(v)), c.expected) << c.format;
    }
}

TEST(TableData, UndoRestoresChangesInReverseAndRecordsOnlyRealChanges)
{
    CQoFunc f("S", 5);
    // An empty undo list answers 0xFFFFFFFF; a step that was undone answers 0, as the loop below
    // expects.
    EXPECT_EQ(f.UndoData(), 0xFFFFFFFFu);
    f.ChangeDataValue(0, 1, 0, 0.0, TRUE); // already 0
    f.ChangeDataValue(0, 1, 0, std::nan(""), TRUE);
    f.ChangeDataValue(0, 9, 0, 1.0, TRUE); // no such band
    EXPECT_EQ(f.GetUndoBufferSize(), 0);

    // Band 1 is written twice (0 to 1, then 1 to 2), so the list needs one entry per change, not
    // one per cell.
    f.ChangeDataValue(7, 1, 7, 1.0, TRUE);
    f.ChangeDataValue(0, 1, 0, 2.0, TRUE);
    f.ChangeDataValue(0, 3, 0, 3.0, TRUE);
    f.ChangeDataValue(0, 4, 0, 4.0, FALSE); // not recorded
    ASSERT_EQ(f.GetUndoBufferSize(), 3);
    const tagQOUNDODATA* first = f.GetUndoData(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->i, 0u); // i and k of a scalar function are recorded as 0
    EXPECT_EQ(first->j, 1u);
    EXPECT_EQ(first->k, 0u);
    // The entry keeps the value from before the change, 0, not the 1 that was written.
    EXPECT_EQ(first->value, 0.0);
    EXPECT_EQ(f.GetUndoData(-1), nullptr);
    EXPECT_EQ(f.GetUndoData(3), nullptr);

    // Undo starts at the newest entry: band 3 goes back to 0 while band 1 still holds 2, then band
    // 1 goes to 1 and at last to 0.
    struct Step {
        double v1, v3;
    } steps[] = {{2.0, 0.0}, {1.0, 0.0}, {0.0, 0.0}};
    for (const Step& s : steps) {
        EXPECT_EQ(f.UndoData(), 0u);
        EXPECT_EQ(f.DataValue(1), s.v1);
        EXPECT_EQ(f.DataValue(3), s.v3);
    }
    EXPECT_EQ(f.GetUndoBufferSize(), 0);
    // A change made without recording outlives the undo of all the others.
    EXPECT_EQ(f.DataValue(4), 4.0);
}

// A frame window of the layer (it deletes itself when destroyed).
CFrameWnd* openFrame()
{
    auto* f = new CFrameWnd;
    f->Create(nullptr, "viewer");
    return f;
}

TEST(TableData, DestroyingATableOrRpmSetClosesItsViewerFrameFirst)
{
    std::vector<CFrameWnd*> closed;
    int destroyedAtClose = -1;
    int destroyed = 0;
    vq::FrameCloser previous = vq::setFrameCloser([&](CFrameWnd* p) {
        closed.push_back(p);
        destroyedAtClose = destroyed;
    });
    CFrameWnd* fa = openFrame();
    CFrameWnd* fb = openFrame();

    delete new CQoFunc("no frame", 2);
    EXPECT_TRUE(closed.empty());

    auto* f = new CQoDlfFunc("D", "S", 2);
    f->SetThisFrameWnd(fa);
    EXPECT_EQ(f->GetThisFrameWnd(), fa);
    delete f;
    EXPECT_EQ(closed, std::vector<CFrameWnd*>{fa});

    auto* set = new CQoRpmSelFunc("rpm");
    set->AddRpmData(1000, new CountedFunc(&destroyed));
    set->SetThisFrameWnd(fb);
    delete set;
    EXPECT_EQ(closed, (std::vector<CFrameWnd*>{fa, fb}));
    EXPECT_EQ(destroyedAtClose, 0); // the window went before the tables
    EXPECT_EQ(destroyed, 1);
    vq::setFrameCloser(previous);
    fa->DestroyWindow();
    fb->DestroyWindow();
    vq::processPendingMessages();
}

// The frame that data names may be gone before the data: it is not messaged then; and
// without a test closer a live frame really closes, before the delete returns.
TEST(TableData, OnlyALiveFrameIsClosedAndItIsGoneWhenTheDataIs)
{
    std::vector<CFrameWnd*> closed;
    vq::FrameCloser previous = vq::setFrameCloser([&](CFrameWnd* p) { closed.push_back(p); });
    CFrameWnd* gone = openFrame();
    auto* f = new CQoFunc("F", 2);
    f->SetThisFrameWnd(gone);
    gone->DestroyWindow();
    vq::processPendingMessages();
    delete f;
    EXPECT_TRUE(closed.empty());
    vq::setFrameCloser(previous);

    CFrameWnd* live = openFrame();
    HWND h = live->m_hWnd;
    auto* g = new CQoFunc("G", 2);
    g->SetThisFrameWnd(live);
    delete g;
    EXPECT_FALSE(::IsWindow(h));
    vq::processPendingMessages();
}

TEST(TableData, FlagAndTypeCodes)
{
    struct Case {
        CQoTableData* table;
        int type;
    } cases[] = {{new CQoTableData, 0}, {new CQoFuncElement, 0}, {new CQoFunc, 3}, {new CQoDlfFunc, 3},
                 {new CQoPowerFunc, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.table->GetTableDataType(), c.type) << c.table->GetRuntimeClass()->m_lpszClassName;
        // Passing TRUE to CanChangeCalues leaves CanChangeValues() FALSE for each of these types;
        // the two names differ by one letter.
        c.table->CanChangeCalues(TRUE);
        EXPECT_FALSE(c.table->CanChangeValues());
        EXPECT_EQ(c.table->GetTableIndexCount(), c.table->GetTableFreqCount());
        delete c.table;
    }
}

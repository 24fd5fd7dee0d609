/*
 * Exercises vector functions, which hold one value per frequency band and subsystem, addressed as
 * DataValue(band, subsystem). The subsystem names live in a reference-counted table that several
 * functions can share: a function takes its own reference, and the test that made the table then
 * drops the creator's. A plain vector is stored without its table and comes back with a count but
 * no names, while the unfixed and cavity functions bring their table along. Between these, the
 * tests pin the clipboard and text forms, where names and cell positions decide which values are
 * changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "datacore/model/QoVecFunc.h"
#include "tests/datacore/FuncTestSupport.h"
#include "tests/datacore/HostStrings.h"
#include "tests/datacore/VecMatTestSupport.h"

using namespace vqtest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A vector over its own table of the given names, bands at 100, 200, ... Hz.
struct Vec {
    // A bare pointer that holds no reference: it is good only while f keeps this table, and giving
    // f another one can leave it dangling.
    CQoSubsystemTable* table;
    std::unique_ptr<CQoVecFunc> f;
    // The names go in before the function is built, so that it starts with the final subsystem
    // count.
    Vec(std::initializer_list<const char*> names, UINT nFreq, const char* name = "v")
        : table(new CQoSubsystemTable)
    {
        for (const char* n : names)
            table->Add(n);
        f = std::make_unique<CQoVecFunc>(name, table, nFreq);
        release(table); // the function holds the only reference now
        for (UINT i = 0; i < nFreq; ++i)
            f->DataIndex(i) = 100.0 * (i + 1);
    }
};

// Compares the bytes because == takes 0.0 and -0.0 as equal and a NaN as different from itself.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

// ---------------------------------------------------------------- stored form

TEST(VecFuncStore, OnlySubsystemsWithANonzeroValueAreStoredAndNaNCountsAsZero)
{
    Vec v({"s0", "s1", "s2"}, 2);
    v.f->DataValue(1, 1) = 5.0;  // s1 = (0, 5)
    v.f->DataValue(0, 2) = kNaN; // s2 = (NaN, 0)
    Bytes sparse = storeObject(*v.f);

    Bytes expected = hex("65"          // version byte of the vector level
                         "03 00 00 00" // subsystem count
                         "01 00 00 00" // subsystem 1
                         "00 00 00 00 00 00 00 00  00 00 00 00 00 00 14 40" // 0.0, 5.0
                         "FF FF FF FF");                                    // end mark
    // The archive's object header comes before these bytes, so only the end of the stored form is
    // compared.
    EXPECT_EQ(tail(sparse, expected.size()), expected);

    // All zero: version byte, count and end mark only, nine bytes.
    v.f->SetAllValues(0.0);
    Bytes zero = storeObject(*v.f);
    EXPECT_EQ(tail(zero, 9), hex("65 03 00 00 00 FF FF FF FF"));
    // The one stored subsystem cost a 4-byte index and two 8-byte doubles, 20 bytes in all.
    EXPECT_EQ(zero.size() + 20, sparse.size());

    v.f->DataValue(1, 1) = 5.0;
    v.f->DataValue(0, 2) = kNaN;
    auto back = loadObject<CQoVecFunc>(storeObject(*v.f));
    ASSERT_EQ(back->GetSubsystemCount(), 3u);
    ASSERT_EQ(back->GetDataCount(), 2u);
    EXPECT_EQ(back->DataIndex(1), 200.0);
    EXPECT_EQ(back->DataValue(1, 1), 5.0);
    EXPECT_EQ(back->DataValue(0, 2), 0.0); // not stored, so back as 0
    // The subsystem count is part of the stored form but the names are not, so a plain vector read
    // on its own has 3 subsystems and no table.
    EXPECT_EQ(back->GetSubsystemTable(), nullptr);
}

TEST(VecFuncStore, AStoredIndexOutsideTheCountOrAnOversizedCountIsAnArchiveError)
{
    Vec v({"a", "b"}, 1);
    v.f->DataValue(0, 1) = 2.0;
    Bytes bytes = storeObject(*v.f); // ... count, index 1, one double, end mark
    // Counted from the end, the mark takes 4 bytes and the single double 8, so the index starts at
    // 16 and the count at 20. The negative index is -2 because -1, four FF bytes, would be read as
    // the end mark.
    struct Case {
        size_t fromEnd; // where the replacement starts, counted from the end
        const char* with;
    } cases[] = {
        {16, "02 00 00 00"}, // index at the count
        {16, "FE FF FF FF"}, // negative index
        {20, "00 00 00 40"}, // a count of 2^30 subsystems
    };
    for (const Case& c : cases) {
        Bytes bad = bytes;
        Bytes with = hex(c.with);
        std::copy(with.begin(), with.end(), bad.end() - static_cast<std::ptrdiff_t>(c.fromEnd));
        // The read is expected to throw, so the delete matters only when it returns after all and
        // hands over an object.
        EXPECT_EQ(archiveErrorOf(bad, [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CQoVecFunc)); }),
                  CArchiveException::badIndex)
            << c.with;
    }
}

// A plain vector copied outside its data set has no table but keeps its count:
// nothing that shows names may reach for the missing table.
TEST(VecFuncStore, ACopyWithoutTableShowsNoNamesAndStaysUsable)
{
    HostStrings host;
    Vec v({"a", "b"}, 2, "V");
    v.f->DataValue(0, 1) = 3.0;
    std::unique_ptr<CQoVecFunc> copy(static_cast<CQoVecFunc*>(v.f->Duplicate()));
    ASSERT_EQ(copy->GetSubsystemTable(), nullptr);
    ASSERT_EQ(copy->GetSubsystemCount(), 2u);

    EXPECT_EQ(copy->GetSubsystem(1), "");
    EXPECT_EQ(copy->GetIndex("a"), -1);
    // Row 0 is the header and column 0 the frequency, so cell (0, 2) is the name of subsystem 1
    // and cell (1, 2) its value in band 0.
    EXPECT_EQ(copy->GetTableCellData(0, 2, 0, 0), "");
    EXPECT_EQ(copy->GetTableCellData(1, 2, 0, 0), "3e+00");
    CQoSubsystemTable out;
    copy->GetSelection(1, 1, 0, &out);
    // The selected subsystem still yields an entry, with an empty name, so the size of the
    // selection is not lost.
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out.At(0), "");
    EXPECT_EQ(copyText(*copy, TRUE), "V\t\t\r\n100\t0\t3e+00\r\n200\t0\t0\r\n");

    TextFile text;
    ASSERT_TRUE(copy->Export(text.file()));
    // Only subsystem 1 has a nonzero value, so one line is written: an empty name field, then its
    // values for the two bands. The empty line closes the block.
    EXPECT_EQ(text.contents(), "[V]\t-1\n\t3\t0\n\n");
    ASSERT_TRUE(copy->Import(text.file())); // no names to match: nothing changes
    EXPECT_EQ(copy->DataValue(0, 1), 3.0);
}

// ---------------------------------------------------------------- the shared table

TEST(VecFuncTable, FunctionsSharingATableFreeItOnceWhoeverGoesFirst)
{
    int destroyed = 0;
    auto* shared = new CountedTable(&destroyed, {"a", "b"});
    auto f1 = std::make_unique<CQoVecFunc>("f1", shared, 1);
    auto f2 = std::make_unique<CQoVecFunc>("f2", shared, 1);
    release(shared);

    // Replacing f1's table lets go of f1's reference only: f2 still reads it.
    auto* other = new CountedTable(&destroyed, {"x", "y"});
    f1->SetSubsystemTable(other);
    release(other);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(f2->GetSubsystem(1), "b");
    EXPECT_EQ(f1->GetSubsystem(1), "y");

    f2->SetSubsystemTable(other);
    EXPECT_EQ(destroyed, 1); // the last holder of the first table let go
    // Both functions hold the second table by now, so it has to outlive f1 and go with f2.
    f1.reset();
    EXPECT_EQ(destroyed, 1);
    f2.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST(VecFuncTable, ANewTableKeepsTheValuesOnlyWhenItsCountIsTheSame)
{
    struct Case {
        const char* what;
        std::initializer_list<const char*> names;
        UINT count;
        double kept; // value (0, 1) afterwards
    } cases[] = {
        {"same count", {"p", "q"}, 2, 7.0},
        {"other count", {"p", "q", "r"}, 3, 0.0},
        {"no table", {}, 0, 0.0},
    };
    for (const Case& c : cases) {
        Vec v({"a", "b"}, 2);
        v.f->DataValue(0, 1) = 7.0;
        CQoSubsystemTable* t = nullptr;
        if (c.names.size()) {
            t = new CQoSubsystemTable;
            for (const char* n : c.names)
                t->Add(n);
        }
        // The function takes its own reference, so the creator's is dropped just below. In the
        // last case t is NULL, which takes the table away and brings the count to 0.
        v.f->SetSubsystemTable(t);
        if (t)
            release(t);
        EXPECT_EQ(v.f->GetSubsystemCount(), c.count) << c.what;
        // Value (0, 1) exists only when there are at least two subsystems.
        if (c.count > 1) {
            EXPECT_EQ(v.f->DataValue(0, 1), c.kept) << c.what;
        }
        // One column for the frequency and one per subsystem, so without a table a single column
        // remains.
        EXPECT_EQ(v.f->GetTableColCount(0), c.count + 1) << c.what;
    }

    // The table already held: nothing changes, nothing is freed.
    Vec v({"a", "b"}, 1);
    v.f->DataValue(0, 0) = 1.0;
    // This function is the only holder, so letting go of the old reference before taking the new
    // one would free the very table it is to keep.
    v.f->SetSubsystemTable(v.f->GetSubsystemTable());
    EXPECT_EQ(v.f->GetSubsystem(0), "a");
    EXPECT_EQ(v.f->DataValue(0, 0), 1.0);
}

TEST(VecFuncTable, RenamingOverFunctionsThatShareATableChangesEachNameOnce)
{
    auto* shared = new CQoSubsystemTable;
    for (const char* n : {"A", "B", "BA"})
        shared->Add(n);
    CQoVecFunc f1("A energy", shared, 1), f2("A power", shared, 1);
    release(shared);

    // The result tells whether the table changed, not the element name. The second call gives
    // FALSE and yet turns "A power" into "AA power", and the same holds for "energy" below. That
    // call must also leave "AA" and "BAA" alone, where a plain replace would make them longer
    // again.
    EXPECT_TRUE(f1.ReplaceName("A", "AA"));
    EXPECT_FALSE(f2.ReplaceName("A", "AA")); // the table was renamed already
    EXPECT_EQ(shared->At(0), "AA");
    EXPECT_EQ(shared->At(1), "B");
    EXPECT_EQ(shared->At(2), "BAA");
    EXPECT_EQ(f1.GetName(), "AA energy");
    EXPECT_EQ(f2.GetName(), "AA power");
    EXPECT_FALSE(f1.ReplaceName("energy", "flow")); // element name only
    EXPECT_EQ(f1.GetName(), "AA flow");
}

TEST(VecFuncTable, ReplaceNameOnceLeavesOccurrencesInsideTheNewText)
{
    // An occurrence that already lies within the new text is left alone, so a repeated call does
    // no harm: "AA" stays for A to AA, while in "A-A" each A stands by itself and both are
    // replaced. In "XAB" the AB is part of a finished XAB. An empty old text matches nothing.
    struct Case {
        const char* name;
        const char* oldText;
        const char* newText;
        const char* result;
    } cases[] = {
        {"A", "A", "AA", "AA"},
        {"AA", "A", "AA", "AA"},
        {"A-A", "A", "AA", "AA-AA"},
        {"XAB", "AB", "XAB", "XAB"},
        {"Panel", "Panel", "Plate", "Plate"},
        {"Floor", "o", "", "Flr"},
        {"abc", "", "x", "abc"},
    };
    for (const Case& c : cases) {
        CString name(c.name);
        vq::replaceNameOnce(name, c.oldText, c.newText);
        EXPECT_EQ(std::string(name), c.result) << c.name << " " << c.oldText << " " << c.newText;
    }
}

// ---------------------------------------------------------------- clipboard

TEST(VecFuncClipboard, AHeaderCopyPastesBackBitForBitWithOneUndoStepPerValue)
{
    Vec v({"Floor", "Roof"}, 3, "E");
    // A tenth and a third have no exact binary form, and the others reach far up and down in
    // magnitude, so a text with too few digits would change some bits. The 0.0 is there for the
    // undo count below.
    const double values[3][2] = {{0.1, 1.0 / 3.0}, {-2.5e10, 1e-300}, {0.0, 6.02214076e23}};
    for (UINT f = 0; f < 3; ++f)
        for (UINT s = 0; s < 2; ++s)
            v.f->DataValue(f, s) = values[f][s];

    std::string text = copyText(*v.f, TRUE);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "E\tFloor\tRoof\r\n");
    size_t lines = 0;
    // Steps over each line end found; the header and three bands make four.
    for (size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2)
        ++lines;
    EXPECT_EQ(lines, 4u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    Vec target({"Floor", "Roof"}, 3, "E");
    target.f->DataValue(2, 0) = 0.0;
    // A start value other than 0 shows that undo brings back the old value and does not merely
    // clear the cell.
    target.f->DataValue(1, 1) = 4.0;
    pasteText(*target.f, text);
    for (UINT f = 0; f < 3; ++f)
        for (UINT s = 0; s < 2; ++s)
            EXPECT_TRUE(sameBits(target.f->DataValue(f, s), values[f][s])) << f << "," << s;
    EXPECT_EQ(target.f->GetUndoBufferSize(), 5); // six cells, (2, 0) held its value already
    // Undoes until the list is empty, which is when UndoData answers 0xFFFFFFFF.
    while (target.f->UndoData() != 0xFFFFFFFF) {
    }
    EXPECT_EQ(target.f->DataValue(1, 1), 4.0);
    EXPECT_EQ(target.f->DataValue(0, 1), 0.0);
}

TEST(VecFuncClipboard, ASelectionCopiesItsBlockAndBareLinesFillSuccessiveSubsystems)
{
    Vec v({"a", "b", "c"}, 4);
    CRect sel(3, 2, 2, 1); // columns 2..3 and rows 1..2, given the wrong way round
    v.f->DataValue(0, 1) = 1.5;
    v.f->DataValue(1, 2) = 2.5;
    // Columns 2 and 3 are subsystems 1 and 2, and rows 1 and 2 are bands 0 and 1, as the frequency
    // column and the header row come first. Without the header option neither names nor
    // frequencies are copied.
    EXPECT_EQ(copyText(*v.f, FALSE, &sel), "1.5e+00\t0\r\n0\t2.5e+00\r\n");

    Vec t({"a", "b", "c"}, 4);
    // The point gives the column, then the row: column 2 is subsystem 1 and row 3 is band 2. So 7
    // and 8 land in band 2, and the second line starts again at subsystem 1 in band 3.
    pasteText(*t.f, "7\t8\r\n9\r\n", CPoint(2, 3));
    EXPECT_EQ(t.f->DataValue(2, 1), 7.0);
    EXPECT_EQ(t.f->DataValue(2, 2), 8.0);
    EXPECT_EQ(t.f->DataValue(3, 1), 9.0);
}

// ---------------------------------------------------------------- text form

TEST(VecFuncText, ExportWritesNonzeroSubsystemsAndImportReadsThemBack)
{
    HostStrings host;
    Vec v({"Floor", "Roof", "Door"}, 2, "Energy");
    v.f->SetID(7);
    v.f->DataValue(0, 0) = 0.1;
    v.f->DataValue(1, 0) = 2.0;
    v.f->DataValue(0, 2) = kNaN; // NaN alone counts as zero: not written
    TextFile text;
    ASSERT_TRUE(v.f->Export(text.file()));
    std::string written = text.contents();
    // Roof is all zero and Door has only a NaN, so Floor is the one line left. Its 0.1 is written
    // with 17 digits so that it reads back exactly.
    EXPECT_EQ(written, "[Energy]\t7\nFloor\t0.10000000000000001\t2\n\n");

    for (const char* lineEnd : {"\n", "\r\n"}) {
        std::string t = written;
        // For "\n" the second character is the terminator, so the loop does not run at all. For
        // "\r\n" the step of 2 passes the inserted pair; a smaller one would find the same line
        // feed again and never end.
        for (size_t p = 0; lineEnd[1] && (p = t.find('\n', p)) != std::string::npos; p += 2)
            t.replace(p, 1, "\r\n");
        // Built with another name, so that the name and ID checked below can only come from the
        // header line.
        Vec back({"Floor", "Roof", "Door"}, 2);
        back.f->DataValue(1, 1) = 4.0; // no line names Roof: it keeps its value
        text.set(t);
        ASSERT_TRUE(back.f->Import(text.file()));
        EXPECT_EQ(back.f->GetName(), "Energy");
        EXPECT_EQ(back.f->GetID(), 7);
        EXPECT_EQ(back.f->DataValue(0, 0), 0.1);
        EXPECT_EQ(back.f->DataValue(1, 0), 2.0);
        EXPECT_EQ(back.f->DataValue(1, 1), 4.0);
    }

    v.f->DataValue(1, 2) = 3.0; // NaN beside a nonzero value is written as it is
    ASSERT_TRUE(v.f->Export(text.file()));
    EXPECT_NE(text.contents().find("Door\tnan\t3\n"), std::string::npos);
}

TEST(VecFuncText, ImportPinsUnknownRepeatedShortAndLongLines)
{
    struct Case {
        const char* what;
        const char* body; // lines after the header
        // Import gives TRUE once it meets the empty line that ends the block. If the file ends
        // first it gives FALSE, but the values read up to then stay in place.
        BOOL result;
        // The fields after a name are its bands in order, so "a\t5" sets a0 to 5 and leaves a1 at
        // 2.
        double a0, a1, b0; // values afterwards, from a = (1, 2), b = (3, 4)
    } cases[] = {
        {"unknown name skipped", "Zed\t9\t9\n\n", TRUE, 1, 2, 3},
        {"later line wins", "a\t5\t6\na\t7\t8\n\n", TRUE, 7, 8, 3},
        {"fewer fields keep the rest", "a\t5\n\n", TRUE, 5, 2, 3},
        {"extra fields ignored", "b\t5\t6\t7\t8\n\n", TRUE, 1, 2, 5},
        {"end of file keeps what was read", "b\t5\t6\n", FALSE, 1, 2, 5},
        {"a line without a name matches none", "\t5\t6\n\n", TRUE, 1, 2, 3},
    };
    for (const Case& c : cases) {
        Vec v({"a", "b"}, 2);
        v.f->DataValue(0, 0) = 1;
        v.f->DataValue(1, 0) = 2;
        v.f->DataValue(0, 1) = 3;
        v.f->DataValue(1, 1) = 4;
        TextFile text;
        text.set(std::string("[v]\t1\n") + c.body);
        EXPECT_EQ(v.f->Import(text.file()), c.result) << c.what;
        EXPECT_EQ(v.f->DataValue(0, 0), c.a0) << c.what;
        EXPECT_EQ(v.f->DataValue(1, 0), c.a1) << c.what;
        EXPECT_EQ(v.f->DataValue(0, 1), c.b0) << c.what;
    }
}

// ---------------------------------------------------------------- unfixed and cavity functions

TEST(UnfixVecFunc, StandsAloneInAFileWithItsTableAndCavityNames)
{
    auto* t = new CQoSubsystemTable;
    t->Add("Floor");
    t->Add("Roof");
    CQoCavity2Func f("SPL", "Cabin", "Trunk", t, 2);
    release(t);
    f.DataValue(0, 1) = 1.25;
    f.DataValue(1, 0) = -3.0;

    auto back = loadObject<CQoCavity2Func>(storeObject(f));
    ASSERT_NE(back->GetSubsystemTable(), nullptr);
    EXPECT_EQ(back->GetSubsystem(1), "Roof");
    EXPECT_EQ(back->Cavity(0), "Cabin");
    EXPECT_EQ(back->Cavity(1), "Trunk");
    EXPECT_EQ(back->DataValue(0, 1), 1.25);
    // Besides a 0, band 1 holds only the -3, so its total is -3.
    EXPECT_EQ(back->GetTotal(1u), -3.0);
    EXPECT_EQ(back->GetSubsystemTable()->m_dwRef, 1); // the function's own reference only

    // Filled with 9 so that the zeros expected below must have been written by the call.
    double totals[3] = {9, 9, 9};
    back->GetTotal(totals, 3); // not the band count: all 0
    EXPECT_EQ(totals[0], 0.0);
    EXPECT_EQ(totals[2], 0.0);
    back->GetTotal(totals, 2);
    EXPECT_EQ(totals[0], 1.25);
    EXPECT_EQ(totals[1], -3.0);

    // Shares the table of back, so both functions hold a reference to it while this one is stored.
    CQoCavityFunc one("p", "Cabin", back->GetSubsystemTable(), 2);
    auto oneBack = loadObject<CQoCavityFunc>(storeObject(one));
    EXPECT_EQ(oneBack->Cavity(), "Cabin");
    EXPECT_EQ(oneBack->GetSubsystem(0), "Floor");
}

TEST(UnfixVecFunc, TwoFunctionsStoredWithOneTableShareItAgainAfterLoading)
{
    auto* t = new CQoSubsystemTable;
    t->Add("a");
    CMElement root("root");
    auto* u1 = new CQoUnfixVecFunc("u1", t, 1, &root);
    auto* u2 = new CQoUnfixVecFunc("u2", t, 1, &root);
    release(t);
    root.AddChild(u1);
    root.AddChild(u2);

    // Both functions go through one archive, which writes an object once and refers back to it
    // after that. Stored in separate archives, each would come back with a table of its own.
    auto back = loadObject<CMElement>(storeObject(root));
    auto* b1 = static_cast<CQoUnfixVecFunc*>(back->GetChild(0));
    auto* b2 = static_cast<CQoUnfixVecFunc*>(back->GetChild(1));
    ASSERT_EQ(b1->GetSubsystemTable(), b2->GetSubsystemTable());
    // One reference for each function; loading leaves none over, or the table would never be
    // freed.
    EXPECT_EQ(b1->GetSubsystemTable()->m_dwRef, 2);
}

/*
 * Pins the behaviour of the matrix function classes CQoMatFunc and CQoUnfixMatFunc: binary
 * storage, ownership of the name tables, merging, clipboard text with undo, and text import and
 * export. Values are addressed as (band, row, column), while constructors and stored or exported
 * entries put the column before the row. The tests mostly start from a small matrix built by the
 * helpers, pass it through one form and compare exact bytes, text or values. Name tables are
 * reference counted and may sit in the row and the column slot at once, so several tests read the
 * count directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "datacore/model/QoMatFunc.h"
#include "tests/datacore/FuncTestSupport.h"
#include "tests/datacore/HostStrings.h"
#include "tests/datacore/VecMatTestSupport.h"

using namespace vqtest;

namespace {

// Returns a table whose creation reference belongs to the caller. Each caller hands the table to a
// matrix, which takes its own references, and then calls release() so that the matrix alone keeps
// it alive.
CQoSubsystemTable* newTable(std::initializer_list<const char*> names)
{
    auto* t = new CQoSubsystemTable;
    for (const char* n : names)
        t->Add(n);
    return t;
}

// The 2 by 2 matrix "J" (id 3) over one shared table A, B with 2 bands and
// only (row 0, column 1) non-zero: 1.5 at the first band.
std::unique_ptr<CQoUnfixMatFunc> matrixJ()
{
    CQoSubsystemTable* t = newTable({"A", "B"});
    auto m = std::make_unique<CQoUnfixMatFunc>("J", t, t, 2, nullptr, 3);
    // The matrix already holds one reference for its row slot and one for its column slot, so
    // dropping the creator's reference leaves the count at 2.
    release(t);
    m->DataIndex(0) = 100;
    m->DataIndex(1) = 200;
    m->DataValue(0, 0, 1) = 1.5;
    return m;
}

} // namespace

// ---------------------------------------------------------------- stored form

TEST(MatFuncStore, PairsAreStoredColumnOuterWithTheSharedTableOnce)
{
    auto m = matrixJ();
    m->DataValue(1, 1, 0) = -2.0; // (row 1, column 0) comes before (row 0, column 1)
    Bytes bytes = storeObject(*m);
    // Each entry is column, row, then one double per band. Pairs that are zero in both bands, here
    // (0, 0) and (1, 1), are left out, and a pair with one non-zero band is written with its zeros
    // too. Numbers are little-endian, so -2.0 ends in 00 C0.
    Bytes matrixPart = hex("65"                      // version byte of the matrix level
                           "02 00 00 00 02 00 00 00" // row count, column count
                           "00 00 00 00 01 00 00 00" // column 0, row 1
                           "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 C0" // 0.0, -2.0
                           "01 00 00 00 00 00 00 00"                          // column 1, row 0
                           "00 00 00 00 00 00 F8 3F  00 00 00 00 00 00 00 00" // 1.5, 0.0
                           "FF FF FF FF FF FF FF FF");                        // end mark
    Bytes tablePart =
        cat({hex("65"            // version byte of the unfixed level
                 "01 00 00 00"   // rows and columns share one table
                 "FF FF"         // new class tag
                 "01 00 11 00"), // schema 1, name length 17
             ascii("CQoSubsystemTable"), hex("02 00 00 00 01 41 01 42")}); // two names, "A", "B"
    Bytes expected = cat({matrixPart, tablePart});
    // Only the tail is compared, because the object's class reference and the data of its base
    // levels come first.
    EXPECT_EQ(tail(bytes, expected.size()), expected);

    auto back = loadObject<CQoUnfixMatFunc>(bytes);
    ASSERT_TRUE(back);
    CQoSubsystemTable* t = back->GetRowSubsystemTable();
    ASSERT_EQ(t, back->GetColSubsystemTable());
    EXPECT_EQ(back->GetColSubsystem(1), "B");
    EXPECT_EQ(back->DataValue(0, 0, 1), 1.5);
    EXPECT_EQ(back->DataValue(1, 1, 0), -2.0);
    // One reference per slot; destroying the matrix gives both back, once each.
    EXPECT_EQ(t->m_dwRef, 2);
    // An extra reference keeps the table readable after the matrix is gone: 2 + 1 = 3, and the
    // matrix gives back two, which leaves 1. Without it the next check would read a freed table.
    t->InternalAddRef();
    back.reset();
    EXPECT_EQ(t->m_dwRef, 1);
    release(t);
}

// The seventeen bytes are one version byte, two 4-byte counts and the 8-byte end mark. The counts
// are stored even when no entry follows, so the size survives the round trip.
TEST(MatFuncStore, AnAllZeroMatrixStoresSeventeenBytes)
{
    auto m = matrixJ();
    m->SetAllValues(0.0);
    // The plain class stores no name tables, unlike the unfixed one, so the matrix part is the
    // last thing in its bytes.
    CQoMatFunc plain("J", m->GetColSubsystemTable(), m->GetRowSubsystemTable(), 2);
    EXPECT_EQ(tail(storeObject(plain), 17), hex("65 02 00 00 00 02 00 00 00 FF FF FF FF FF FF FF FF"));
    plain.DataValue(1, 1, 1) = 1.0;
    auto back = loadObject<CQoMatFunc>(storeObject(plain));
    EXPECT_EQ(back->GetRowSubsystemTable(), nullptr); // the names come from the owner
    EXPECT_EQ(back->GetRowSubsystemCount(), 2u);
    EXPECT_EQ(back->DataValue(1, 1, 1), 1.0);
    // Cell row 0 and cell column 0 are the name headers. With no table attached they give empty
    // text instead of failing.
    EXPECT_EQ(back->GetTableCellData(0, 1, 0, 0), "");
    EXPECT_EQ(back->GetTableCellData(2, 0, 0, 0), "");
}

TEST(MatFuncStore, BadEntriesAreArchiveErrors)
{
    // Serves only as the source of the two-name table for the plain matrix below; its own values
    // play no part.
    auto m = matrixJ();
    CQoMatFunc plain("J", m->GetColSubsystemTable(), m->GetRowSubsystemTable(), 1);
    plain.DataValue(0, 0, 1) = 1.0;
    Bytes bytes = storeObject(plain); // ... counts, column 1, row 0, one double, -1, -1
    // The offsets follow from the layout with one band. Counted back from the end, the end mark
    // starts at 8, the double at 16, the column and row at 24 and the two counts at 32. A second
    // band would shift the last two by 8. With counts of 2 the valid indices are 0 and 1, so 2 is
    // the first bad one, and an end mark needs -1 in both places.
    struct Case {
        const char* what;
        size_t fromEnd; // where the replacement starts, counted from the end
        const char* with;
    } cases[] = {
        {"one -1 only", 24, "FF FF FF FF 00 00 00 00"},
        {"column past the count", 24, "02 00 00 00 00 00 00 00"},
        {"row past the count", 24, "00 00 00 00 02 00 00 00"},
        {"2^30 by 2^30 subsystems", 32, "00 00 00 40 00 00 00 40"},
        {"2^30 rows without columns", 32, "00 00 00 40 00 00 00 00"}, // the row pointers count too
    };
    for (const Case& c : cases) {
        // Every case patches a fresh copy, so damage from one case can't cause the error expected
        // of the next.
        Bytes bad = bytes;
        Bytes with = hex(c.with);
        std::copy(with.begin(), with.end(), bad.end() - static_cast<std::ptrdiff_t>(c.fromEnd));
        // A load that fails throws before delete runs; the delete only matters if a bad entry were
        // accepted.
        EXPECT_EQ(archiveErrorOf(bad, [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CQoMatFunc)); }),
                  CArchiveException::badIndex)
            << c.what;
    }
}

// A table that grew after the matrix was made is stored with its new count:
// it is not laid over values of the old size.
TEST(MatFuncStore, StoredTablesOfAnotherCountClearTheValuesToTheirSize)
{
    auto m = matrixJ();
    // Rows and columns share this table, so one Add raises both name counts to 3 while the matrix
    // still holds 2 by 2 values.
    m->GetRowSubsystemTable()->Add("C");
    auto back = loadObject<CQoUnfixMatFunc>(storeObject(*m));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetRowSubsystemCount(), 3u);
    EXPECT_EQ(back->GetColSubsystemCount(), 3u);
    EXPECT_EQ(back->DataValue(1, 2, 2), 0.0);
    // The 1.5 stored at this place is dropped with the rest: values of a 2 by 2 matrix are not
    // carried into the 3 by 3 one.
    EXPECT_EQ(back->DataValue(0, 0, 1), 0.0);
    EXPECT_EQ(back->GetTableCellData(3, 3, 1, 0), "0");
}

// ---------------------------------------------------------------- tables and names

TEST(MatFuncTable, SettingTablesSharesThemAndResizesOnlyOnAnotherCount)
{
    // Counts destroyed tables, which shows when the last reference to one of them goes.
    int destroyed = 0;
    auto* rows = new CountedTable(&destroyed, {"r0", "r1"});
    auto* cols = new CountedTable(&destroyed, {"c0", "c1", "c2"});
    CQoMatFunc m("m", cols, rows, 1);
    CQoMatFunc sibling("s", cols, rows, 1);
    release(rows);
    release(cols);
    m.DataValue(0, 1, 2) = 4.0;

    auto* sameCount = new CountedTable(&destroyed, {"x0", "x1"});
    // Two names replace two names, so the values stay and only the table pointer changes.
    m.SetRowSubsystemTable(sameCount);
    release(sameCount);
    EXPECT_EQ(m.DataValue(0, 1, 2), 4.0);
    EXPECT_EQ(destroyed, 0); // the sibling still holds the first row table
    EXPECT_EQ(sibling.GetRowSubsystem(1), "r1");

    m.SetColSubsystemTable(m.GetRowSubsystemTable()); // two columns now: values cleared
    EXPECT_EQ(m.GetColSubsystemCount(), 2u);
    EXPECT_EQ(m.DataValue(0, 1, 1), 0.0);
    // One reference each for the row and the column slot of m; the sibling kept its old tables and
    // adds none.
    EXPECT_EQ(m.GetRowSubsystemTable()->m_dwRef, 2);

    CQoSubsystemTable out;
    // Cell coordinates include the header line, so cell row 2 is matrix row 1 ("r1") and cell
    // column 1 is matrix column 0 ("c0"). The column name is added first.
    sibling.GetSelection(2, 1, 0, &out); // row 2, column 1
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out.At(0), "c0");
    EXPECT_EQ(out.At(1), "r1");
}

TEST(MatFuncTable, ReplaceNameTreatsATableUsedTwiceOnce)
{
    auto m = matrixJ();
    EXPECT_TRUE(m->ReplaceName("A", "AA"));
    EXPECT_EQ(m->GetRowSubsystem(0), "AA");
    EXPECT_EQ(m->GetColSubsystem(1), "B");
    // No subsystem is called "J", so the result is FALSE, yet the matrix's own name is still
    // changed. The result can't be used to tell whether anything was renamed.
    EXPECT_FALSE(m->ReplaceName("J", "K"));
    EXPECT_EQ(m->GetName(), "K");
}

// Band 4 of the source goes to band 4 of the target; the other five bands of the target must keep
// their zeros even though the source holds 2.0 there.
TEST(MatFuncTable, MergeMatrixCopiesOneBandOnly)
{
    CQoSubsystemTable* t = newTable({"a", "b"});
    CQoMatFunc a("a", t, t, 6), b("b", t, t, 6);
    release(t);
    b.SetAllValues(2.0);
    a.MergeMatrix(&b, 4);
    for (UINT f = 0; f < 6; ++f)
        EXPECT_EQ(a.DataValue(f, 1, 0), f == 4 ? 2.0 : 0.0) << f;
}

// ---------------------------------------------------------------- clipboard

TEST(MatFuncClipboard, WithoutSelectionEveryBandIsABlockAndPasteFillsOneBand)
{
    CQoSubsystemTable* t = newTable({"A", "B"});
    CQoMatFunc m("m", t, t, 3);
    release(t);
    for (UINT f = 0; f < 3; ++f)
        m.DataIndex(f) = 100.0 * (f + 1);
    m.DataValue(1, 0, 1) = 0.25;
    EXPECT_EQ(copyText(m, TRUE), "100\tA\tB\r\nA\t0\t0\r\nB\t0\t0\r\n"
                                 "\r\n"
                                 "200\tA\tB\r\nA\t0\t2.5e-01\r\nB\t0\t0\r\n"
                                 "\r\n"
                                 "300\tA\tB\r\nA\t0\t0\r\nB\t0\t0\r\n");
    // A selection is in cell coordinates with both ends included, so left = right = 2 and top =
    // bottom = 1 is one cell: column 1, row 0 of the matrix. The last argument of copyText picks
    // the band.
    CRect sel(2, 1, 2, 1);
    EXPECT_EQ(copyText(m, FALSE, &sel, 1), "2.5e-01\r\n");

    CQoMatFunc target("m", m.GetColSubsystemTable(), m.GetRowSubsystemTable(), 3);
    // The target band comes from the paste call and not from the text, which was taken from band
    // 1.
    pasteText(target, copyText(m, TRUE, &sel, 1), CPoint(2, 1), 2); // into band 2
    EXPECT_EQ(target.DataValue(2, 0, 1), 0.25);
    ASSERT_EQ(target.GetUndoBufferSize(), 1);
    // An undo record carries the band it belongs to, and UndoData() returns that band after
    // restoring the old 0.0.
    EXPECT_EQ(target.GetUndoData(0)->i, 2u);
    EXPECT_EQ(target.UndoData(), 2u);
    EXPECT_EQ(target.DataValue(2, 0, 1), 0.0);
}

// ---------------------------------------------------------------- text form

TEST(MatFuncText, TheExportOfJIsExactAndReadsBackWithEitherLineEnd)
{
    HostStrings host;
    auto m = matrixJ();
    TextFile text;
    ASSERT_TRUE(m->Export(text.file()));
    const std::string written = text.contents();
    // The header is the bracketed name, a tab and the ID. Then each non-zero pair has a line with
    // column name, row name and one value per band, and an empty line ends the matrix.
    EXPECT_EQ(written, "[J]\t3\nB\tA\t1.5\t0\n\n");

    for (const std::string& form : {written, std::string("[J]\t3\r\nB\tA\t1.5\t0\r\n\r\n")}) {
        auto copy = matrixJ();
        // Values and name are wiped first, so the checks below can pass only if Import supplies
        // them.
        copy->SetAllValues(0.0);
        copy->SetName("x");
        text.set(form);
        ASSERT_TRUE(copy->Import(text.file()));
        EXPECT_EQ(copy->GetName(), "J");
        EXPECT_EQ(copy->DataValue(0, 0, 1), 1.5);
        EXPECT_EQ(copy->DataValue(1, 0, 1), 0.0);
    }

    // Import takes the header before it reads the entries. A header without brackets changes
    // neither name nor ID, but a file that breaks off later returns FALSE with the new name and ID
    // already in place.
    struct Case {
        const char* text;
        BOOL result;
        const char* name;
        int id;
    } headers[] = {
        {"[Panel A]\t-3\n\n", TRUE, "Panel A", 3},
        {"Panel A\t5\n\n", FALSE, "J", 3},
        {"[K]\t9\nB\tA\t1\n", FALSE, "K", 9}, // the file ends before the empty line
    };
    for (const Case& c : headers) {
        auto copy = matrixJ();
        text.set(c.text);
        EXPECT_EQ(copy->Import(text.file()), c.result) << c.text;
        EXPECT_EQ(copy->GetName(), c.name) << c.text;
        EXPECT_EQ(copy->GetID(), c.id) << c.text;
    }
}

// Lines that name no valid column and row pair are skipped without making Import fail.
TEST(MatFuncText, ImportMatchesTheColumnNameFirstThenTheRowName)
{
    CQoSubsystemTable* rows = newTable({"r0", "r1"});
    CQoSubsystemTable* cols = newTable({"c0", "c1"});
    CQoMatFunc m("m", cols, rows, 2);
    release(rows);
    release(cols);
    TextFile text;
    text.set("[m]\t1\n"
             "r0\tr1\t9\t9\n" // a row name where the column name belongs
             "c1\tr0\t5\n"    // fewer fields: band 1 keeps its value
             "c0\n"           // no row name
             "c0\tr1\t1\t2\t3\n"
             "\n");
    // Set before the import, so that a line with too few values can be seen to leave the later
    // band alone.
    m.DataValue(1, 0, 1) = 7.0;
    ASSERT_TRUE(m.Import(text.file()));
    EXPECT_EQ(m.DataValue(0, 0, 1), 5.0);
    EXPECT_EQ(m.DataValue(1, 0, 1), 7.0);
    EXPECT_EQ(m.DataValue(0, 1, 0), 1.0);
    // The line for c0 and r1 has three values for two bands; 1 and 2 are stored and the 3 is
    // ignored.
    EXPECT_EQ(m.DataValue(1, 1, 0), 2.0);
    EXPECT_EQ(m.DataValue(0, 1, 1), 0.0);
}

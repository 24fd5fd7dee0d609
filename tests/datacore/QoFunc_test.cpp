/*
 * Checks CQoFunc, a list of frequencies with one value each, and the derived classes that add a
 * subsystem name. The same values are sent through table cells, the clipboard, a text file and the
 * binary archive, and are compared with what went in, often bit for bit. A fixture supplies three
 * bands whose values lose accuracy if digits are dropped, and a zeroed partner to read them back
 * into. The archive tests build their bytes by hand, so they fix the stored layout itself and not
 * just that storing and loading agree.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "datacore/model/QoFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "platform/gfx/GfxUtil.h"
#include "tests/datacore/FuncTestSupport.h"
#include "tests/datacore/HostStrings.h"
#include "tests/support/ArchiveBytes.h"

using namespace vqtest;

namespace {

// Compares the bytes, so 0.0 and -0.0 differ and a NaN equals itself, unlike with ==.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Lines of a text, each with its line end.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // When no further line end is found, start is left at the first character not yet taken.
    // "1\r\n2" gives "1\r\n" here, and the unfinished "2" is added below.
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl + 1 - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// HostStrings is a base class, so it is constructed before the member f and destroyed after it.
struct FuncFixture : ::testing::Test, HostStrings {
    // 100, 125 and 160 Hz with values that need all 17 digits.
    CQoFunc f{"S", 3, nullptr, 7};
    void SetUp() override
    {
        const double freq[] = {100.0, 125.0, 160.0};
        const double values[] = {0.1, 1.0 / 3.0, 2.5e-7};
        for (UINT i = 0; i < 3; ++i) {
            f.DataIndex(i) = freq[i];
            f.DataValue(i) = values[i];
        }
    }
    // A function with the same frequencies and all values 0.
    CQoFunc* zeroedCopy() const
    {
        // The caller owns the result. The id is not copied, so an import that yields id 7 must
        // have read it from the text.
        auto* g = new CQoFunc(f.GetName(), 3);
        for (UINT i = 0; i < 3; ++i)
            g->DataIndex(i) = f.DataIndex(i);
        return g;
    }
    void expectSameValues(const CQoFunc& g) const
    {
        for (UINT i = 0; i < 3; ++i)
            EXPECT_TRUE(sameBits(g.DataValue(i), f.DataValue(i))) << i;
    }
};

} // namespace

TEST_F(FuncFixture, TableHasAFrequencyRowPerBandAndOneValueColumn)
{
    // 21 bands and the header row make the 22 rows expected below.
    CQoFunc g("Level", 21);
    g.DataValue(1) = std::nan("");
    g.DataValue(2) = 0.5;
    EXPECT_EQ(g.GetTableRowCount(0), 22u);
    EXPECT_EQ(g.GetTableColCount(0), 2u);
    EXPECT_EQ(g.GetTableFreqCount(), 1u);
    EXPECT_EQ(g.GetTableIndexCount(), 1u);
    // Row 0 holds the headers and row n shows band n - 1, so 0.5 in band 2 appears in row 3. Both
    // an unset value and NaN show as "0". Cells beyond row 21 or column 1 give an empty string.
    struct Case {
        UINT row, col;
        const char* text;
    } cases[] = {{0, 0, "Level"}, {0, 1, "Spectrum"}, {1, 1, "0"}, {2, 1, "0"}, {3, 1, "5.000e-01"},
                 {0, 2, ""},      {22, 1, ""},        {3, 2, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(std::string(g.GetTableCellData(c.row, c.col, 0, 3)), c.text) << c.row << "," << c.col;
    EXPECT_EQ(f.GetTableCellData(2, 0, 0, 0), CGfxUtil::GetManipulatedFrequencyString(125.0));

    // A damping loss factor shows zero and NaN through the number formatter.
    CQoDlfFunc d("D", "Plate", 2);
    d.DataValue(1) = std::nan("");
    // Row 1 is band 0, which was not set; unlike the plain function's "0", it is formatted like
    // other numbers.
    EXPECT_EQ(d.GetTableCellData(1, 1, 0, 3), CGfxUtil::SciFormat(0.0, 3));
    EXPECT_EQ(d.GetTableCellData(2, 1, 0, 3), CGfxUtil::SciFormat(std::nan(""), 3));

    CQoSubsystemTable selection;
    g.GetSelection(3, 1, 0, &selection);
    ASSERT_EQ(selection.GetCount(), 1);
    EXPECT_EQ(selection[0], "Level");
}

TEST(QoFuncElement, DataIndexFindsABandWithinFloatEpsilon)
{
    CQoFunc f("S", 3);
    f.DataIndex(0) = 500.0;
    f.DataIndex(1) = 1000.0;
    f.DataIndex(2) = 1000.0; // the first match wins
    // The float epsilon is about 1.19e-7, so a distance of 1e-7 still matches while the 0.001 on
    // the next line does not.
    EXPECT_EQ(f.GetDataIndex(1000.0 + 1e-7), 1);
    EXPECT_EQ(f.GetDataIndex(1000.001), -1);
    EXPECT_EQ(f.GetDataIndex(500.0), 0);
    // A function without bands has nothing to match.
    EXPECT_EQ(CQoFunc().GetDataIndex(0.0), -1);
}

TEST_F(FuncFixture, ClipboardCopyWithHeaderPastesBackBitForBit)
{
    std::string text = copyText(f, TRUE);
    std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Frequency [Hz]\tS\r\n");
    EXPECT_EQ(lines[1], std::string(CGfxUtil::GetManipulatedFrequencyString(100.0)) + "\t1e-01\r\n");
    for (const std::string& line : lines)
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");

    std::unique_ptr<CQoFunc> g(zeroedCopy());
    pasteText(*g, text);
    expectSameValues(*g);
    // The paste records one undo step for each value it changed.
    EXPECT_EQ(g->GetUndoBufferSize(), 3);
    // UndoData takes back a step per call and returns 0xFFFFFFFF once none is left, so the empty
    // loop runs the buffer dry.
    while (g->UndoData() != 0xFFFFFFFF) {
    }
    for (UINT i = 0; i < 3; ++i)
        EXPECT_EQ(g->DataValue(i), 0.0);

    // Without header: the value column only, and it pastes back the same.
    std::string bare = copyText(f, FALSE);
    EXPECT_EQ(linesOf(bare).size(), 3u);
    std::unique_ptr<CQoFunc> h(zeroedCopy());
    pasteText(*h, bare);
    expectSameValues(*h);
}

TEST_F(FuncFixture, ClipboardCopyOfASelectionTakesItsRowsOnly)
{
    // The arguments are left, top, right, bottom. Rows 3 to 2 are put in order and both ends
    // count, so rows 2 and 3, that is bands 1 and 2, are copied.
    CRect sel(1, 3, 0, 2); // not normalised; columns are ignored
    std::vector<std::string> lines = linesOf(copyText(f, FALSE, &sel));
    ASSERT_EQ(lines.size(), 2u);
    // A digit count of 0 does not round to whole numbers: it gives the form the clipboard uses,
    // which the test above pastes back bit for bit.
    EXPECT_EQ(lines[0], std::string(CGfxUtil::SciFormat(1.0 / 3.0, 0)) + "\r\n");
    CRect beyond(0, 2, 1, 1000000); // rows past the table are not written
    EXPECT_EQ(linesOf(copyText(f, FALSE, &beyond)).size(), 2u);
}

TEST(QoFuncPaste, BareValueLinesFillFromTheStartRow)
{
    CQoFunc f("S", 8);
    // The point is column 1, row 5. Row 5 is band 4, so the three lines fill bands 4, 5 and 6 with
    // 1, 2 and 3, and the other bands stay 0.
    pasteText(f, "1\r\n2\r\n3\r\n", CPoint(1, 5));
    for (UINT i = 0; i < 8; ++i)
        EXPECT_EQ(f.DataValue(i), (i >= 4 && i <= 6) ? i - 3.0 : 0.0) << i;
    EXPECT_EQ(f.GetUndoBufferSize(), 3);
}

TEST(QoFuncPaste, HeaderDetectionIsStrict)
{
    // Under a header the first field of a line is the frequency and is not pasted: "100\t0.5" puts
    // 0.5 into band 0. Without a header the first field is the value itself. Taking "Nancy" or
    // "0x10" for a number would turn the header into data and shift the lines that follow.
    struct Case {
        const char* text;
        double v0, v1;
    } cases[] = {
        // Names that glibc's "%f" would read as infinity or NaN still make a header.
        {"Nancy\tInfill\r\n100\t0.5\r\n125\t0.25\r\n", 0.5, 0.25},
        {"0x10\tNaN\r\n100\t0.5\r\n", 0.5, 0.0},
        // A data line with an empty trailing field is data.
        {"0.5\t\r\n0.25\t\r\n", 0.5, 0.25},
        // An empty first line pastes nothing.
        {"\r\n0.5\r\n", 0.0, 0.0},
        // A field that is not a number is skipped.
        {"x\tPanel\r\n100\tn/a\t0.5\r\n", 0.5, 0.0},
    };
    for (const Case& c : cases) {
        CQoFunc f("S", 2);
        pasteText(f, c.text);
        EXPECT_EQ(f.DataValue(0), c.v0) << c.text;
        EXPECT_EQ(f.DataValue(1), c.v1) << c.text;
    }
}

TEST(QoFuncPaste, StopsAtTheTablesLastRow)
{
    CQoFunc f("S", 2);
    // Row 2 is band 1, the last one, so the first line fits and the other three have no row to go
    // to.
    pasteText(f, "1\r\n2\r\n3\r\n4\r\n", CPoint(1, 2));
    EXPECT_EQ(f.DataValue(0), 0.0);
    EXPECT_EQ(f.DataValue(1), 1.0);
    pasteText(f, "9\r\n", CPoint(1, 3)); // a start below the table changes nothing
    pasteText(f, "9\r\n", CPoint(2, 1)); // nor one right of the value column
    EXPECT_EQ(f.DataValue(0), 0.0);
    EXPECT_EQ(f.DataValue(1), 1.0);
    // The one step comes from the first paste; the two that changed nothing recorded none.
    EXPECT_EQ(f.GetUndoBufferSize(), 1);
}

TEST_F(FuncFixture, TextExportWritesTheValuesAndImportReadsThemBack)
{
    TextFile file;
    ASSERT_TRUE(f.Export(file.file()));
    std::string text = file.contents();
    // The frequencies are not part of the text, so the function that imports it must already have
    // its bands. Seventeen significant digits are enough to restore a double exactly.
    EXPECT_EQ(text, "[S]\t7\nS" + vq::formatC("\t%.17g\t%.17g\t%.17g", 0.1, 1.0 / 3.0, 2.5e-7) + "\n");

    std::unique_ptr<CQoFunc> g(zeroedCopy());
    // A different name shows that the import sets the name from the header line.
    g->SetName("other");
    ASSERT_TRUE(g->Import(file.file()));
    EXPECT_EQ(g->GetName(), "S");
    EXPECT_EQ(g->GetID(), 7);
    expectSameValues(*g);

    // The same text with "\r\n" line ends reads the same.
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::unique_ptr<CQoFunc> h(zeroedCopy());
    file.set(crlf);
    ASSERT_TRUE(h->Import(file.file()));
    expectSameValues(*h);
}

TEST(QoFuncText, HeaderLineGivesNameAndAPositiveId)
{
    // The line must start with a bracket, and the name runs to the last closing one, since names
    // may hold brackets themselves: "[Panel [B]]" gives "Panel [B]". A missing or negative id
    // keeps the old id, 5. When the line is refused, name and id both stay as they were.
    struct Case {
        const char* text;
        BOOL ok;
        const char* name;
        int id;
    } cases[] = {
        {"[Panel A]\t-3\nx\t1\n", TRUE, "Panel A", 5},
        {"[Panel [B]]\t12\nx\t1\n", TRUE, "Panel [B]", 12},
        {"[Roof]\n" "x\t1\n", TRUE, "Roof", 5},
        {"Panel A\t3\nx\t1\n", FALSE, "old", 5},
        {"[Panel A\t3\nx\t1\n", FALSE, "old", 5},
        {"]Panel[\t3\nx\t1\n", FALSE, "old", 5},
        {"\nx\t1\n", FALSE, "old", 5},
        {"", FALSE, "old", 5},
    };
    for (const Case& c : cases) {
        CQoFunc f("old", 1, nullptr, 5);
        TextFile file;
        file.set(c.text);
        EXPECT_EQ(f.Import(file.file()), c.ok) << c.text;
        EXPECT_EQ(std::string(f.GetName()), c.name) << c.text;
        EXPECT_EQ(f.GetID(), c.id) << c.text;
    }
}

TEST(QoFuncText, DataLineWithFewerOrMoreFieldsThanBands)
{
    HostStrings host;
    struct Case {
        const char* text;
        BOOL ok;
        double v[3];
    } cases[] = {
        {"[S]\t1\nS\t1\t2\n", TRUE, {1, 2, 9}},          // the last band keeps its value
        {"[S]\t1\nS\t1\t2\t3\t4\t5\n", TRUE, {1, 2, 3}}, // extra fields are ignored
        {"[S]\t1\nS\n", TRUE, {9, 9, 9}},
        {"[S]\t1\n\n", FALSE, {9, 9, 9}},                // an empty data line
        {"[S]\t1\n", FALSE, {9, 9, 9}},                  // no data line
    };
    for (const Case& c : cases) {
        CQoFunc f("S", 3);
        // The value 9 marks the bands the import did not write. A data line with just its leading
        // name is accepted and changes nothing, while an empty one makes the import fail.
        f.SetAllValues(9.0);
        TextFile file;
        file.set(c.text);
        EXPECT_EQ(f.Import(file.file()), c.ok) << c.text;
        for (UINT i = 0; i < 3; ++i)
            EXPECT_EQ(f.DataValue(i), c.v[i]) << c.text << " band " << i;
    }
}

TEST(QoFuncText, SubsystemFunctionsWriteTheirSubsystemFirst)
{
    HostStrings host;
    CQoDlfFunc d("TDLF[Plate]", "Plate", 2, nullptr, 4);
    d.DataValue(0) = 0.01;
    d.DataValue(1) = 0.02;
    CQoPowerFunc p("Input", "Cavity", 2, nullptr, 6);
    p.DataValue(0) = 1e-3;
    p.DataValue(1) = 2e-3;
    // The data line starts with the subsystem, where a plain function writes its own name. The
    // targets start with other names and are deleted at the end of each round.
    struct Case {
        CQoFunc* from;
        CQoFunc* into;
        std::string text;
    } cases[] = {
        {&d, new CQoDlfFunc("x", "y", 2), "[TDLF[Plate]]\t4\nPlate" + vq::formatC("\t%.17g\t%.17g", 0.01, 0.02) + "\n"},
        {&p, new CQoPowerFunc("x", "y", 2), "[Input]\t6\nCavity" + vq::formatC("\t%.17g\t%.17g", 1e-3, 2e-3) + "\n"},
    };
    for (const Case& c : cases) {
        TextFile file;
        ASSERT_TRUE(c.from->Export(file.file()));
        EXPECT_EQ(file.contents(), c.text);
        ASSERT_TRUE(c.into->Import(file.file()));
        EXPECT_EQ(c.into->GetName(), c.from->GetName());
        EXPECT_EQ(c.into->DataValue(0), c.from->DataValue(0));
        EXPECT_EQ(c.into->DataValue(1), c.from->DataValue(1));
        delete c.into;
    }
}

TEST(QoFuncText, FileErrorsEndTheExportWithFalse)
{
    // mkstemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char path[] = "/tmp/qofunc_readonly_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Just the empty file is needed; it is opened again below for reading, which makes the writes
    // of the export fail.
    close(fd);
    CQoFunc f("S", 2);
    {
        CStdioFile readOnly(path, CFile::modeRead | CFile::typeText);
        EXPECT_FALSE(f.Export(readOnly));
    }
    std::remove(path);
}

// The subsystem moves across with the data, while the target keeps its name, its id and its band
// count.
TEST(QoFunc, AssignmentCopiesFrequenciesAndValuesOfCommonBandsOnly)
{
    CQoDlfFunc a("A", "Plate", 3, nullptr, 1);
    CQoDlfFunc b("B", "Roof", 2, nullptr, 2);
    b.DataIndex(0) = 100.0;
    b.DataIndex(1) = 125.0;
    b.DataValue(0) = 1.0;
    b.DataValue(1) = 2.0;
    a.DataValue(2) = 7.0;
    a = b; // a shorter source: the third band stays
    EXPECT_EQ(a.GetName(), "A");
    EXPECT_EQ(a.GetID(), 1);
    EXPECT_EQ(a.GetSubsystem(), "Roof");
    EXPECT_EQ(a.GetDataCount(), 3u);
    EXPECT_EQ(a.DataIndex(1), 125.0);
    EXPECT_EQ(a.DataValue(1), 2.0);
    EXPECT_EQ(a.DataValue(2), 7.0);
}

// The name changes in both calls on d, but the result is TRUE only when the subsystem changed as
// well, so FALSE does not mean that nothing was replaced.
TEST(QoFunc, ReplaceNameReportsOnlyASubsystemChange)
{
    CQoDlfFunc d("TDLF Plate", "Plate", 1);
    EXPECT_TRUE(d.ReplaceName("Plate", "Roof"));
    EXPECT_EQ(d.GetName(), "TDLF Roof");
    EXPECT_EQ(d.GetSubsystem(), "Roof");
    EXPECT_FALSE(d.ReplaceName("TDLF", "IDLF"));
    EXPECT_EQ(d.GetName(), "IDLF Roof");
    CQoPowerFunc p("P", "A", 1);
    EXPECT_TRUE(p.ReplaceName("A", "AA"));
    EXPECT_EQ(p.GetSubsystem(), "AA");
}

// ---------------------------------------------------------------- stored forms

namespace {

// The element, table, frequency and function parts of S (id 7, no children,
// flags 0) with two bands 100 and 125 Hz holding 0.5 and -1.0; version bytes
// and the parameter list only in the new form.
Bytes funcBody(bool withVersions, const Bytes& parameterList)
{
    // 0x65 is version 101. The element, table, frequency and function parts each write their own
    // version byte, so it appears four times in the new form and not at all in the legacy one.
    Bytes v = withVersions ? hex("65") : Bytes{};
    // Numbers are little-endian and the name has its length in front. The values carry no count of
    // their own: the frequency count 2 covers both the frequencies and the values.
    return cat({v, hex("01"), ascii("S"),                            // version, name "S"
                hex("07000000 00000000 00000000 00000000"),          // id 7, no children, flags 0
                v, hex("00000000"), withVersions ? parameterList : Bytes{}, // can-change flag, parameters
                v, hex("02000000"),                                  // frequency count 2
                hex("0000000000005940 0000000000405F40"),            // 100.0, 125.0
                v, hex("000000000000E03F 000000000000F0BF")});       // 0.5, -1.0
}

} // namespace

TEST(QoFuncStoredForm, NewAndLegacyFormsLoadToTheSameValues)
{
    // 0xFFFF announces a class not yet seen in the archive, followed by its schema and the length
    // of its name, 0x0E = 14. The id 356 is 0x164 and is stored as 64 01 00 00; 1020 is 0x3FC,
    // stored as FC 03 00 00.
    const Bytes params = cat({hex("00 01000000"),                     // reserved byte, one item
                              hex("FFFF 0000 0E00"), ascii("CQoStdUIntData"),
                              hex("64010000 FC030000")});             // id 356, value 1020
    // The two forms differ in the class header as well: schema 0x65 tells the load to expect
    // version bytes and the parameter list, and schema 1 tells it that there are none.
    const Bytes newForm = cat({hex("FFFF 6500 0700"), ascii("CQoFunc"), funcBody(true, params)});
    const Bytes legacy = cat({hex("FFFF 0100 0700"), ascii("CQoFunc"), funcBody(false, {})});

    CQoFunc f("S", 2, nullptr, 7);
    f.DataIndex(0) = 100.0;
    f.DataIndex(1) = 125.0;
    f.DataValue(0) = 0.5;
    f.DataValue(1) = -1.0;
    f.GetQoStdDataList()->Add(new CQoStdUIntData(356, 1020));
    // Storing produces the new form; the legacy bytes are used for loading alone.
    EXPECT_EQ(store([&](CArchive& ar) { ar.WriteObject(&f); }), newForm);

    struct Case {
        const char* what;
        const Bytes* bytes;
        int params;
    } cases[] = {{"new form", &newForm, 1}, {"legacy form", &legacy, 0}};
    for (const Case& c : cases) {
        CObject* ob = nullptr;
        // The object is asked for by its base class, so the class name in the bytes decides what
        // gets built, and the cast below checks it.
        load(*c.bytes, [&](CArchive& ar) { ob = ar.ReadObject(RUNTIME_CLASS(CMElement)); });
        auto* g = dynamic_cast<CQoFunc*>(ob);
        ASSERT_NE(g, nullptr) << c.what;
        EXPECT_EQ(g->GetName(), "S") << c.what;
        EXPECT_EQ(g->GetID(), 7) << c.what;
        ASSERT_EQ(g->GetDataCount(), 2u) << c.what;
        EXPECT_EQ(g->DataIndex(1), 125.0) << c.what;
        EXPECT_EQ(g->DataValue(0), 0.5) << c.what;
        EXPECT_EQ(g->DataValue(1), -1.0) << c.what;
        EXPECT_EQ(g->GetTableDataType(), 3) << c.what;
        ASSERT_EQ(g->GetQoStdDataList()->GetSize(), c.params) << c.what;
        if (c.params) {
            unsigned v = 0;
            g->GetQoStdDataList()->GetData(356)->GetValue(v);
            EXPECT_EQ(v, 1020u);
        }
        delete g;
    }
    f.GetQoStdDataList()->DeleteAll();
}

TEST(QoFuncStoredForm, ALegacyLoadLeavesTheParameterListAlone)
{
    // The function starts without bands, so the load must take the count from the bytes and make
    // room before band 1 can be read below.
    CQoFunc f("x", 0);
    f.GetQoStdDataList()->Add(new CQoStdIntData(1, 5));
    // A direct Serialize has no object schema: the legacy path, no version bytes.
    load(funcBody(false, {}), [&](CArchive& ar) { f.Serialize(ar); });
    EXPECT_EQ(f.GetName(), "S");
    EXPECT_EQ(f.DataValue(1), -1.0);
    EXPECT_EQ(f.GetQoStdDataList()->GetSize(), 1);
}

// The schema belongs to each object, not to the whole archive. The parent has version 101 and its
// children schema 1, and the parent's remaining parts follow the children with version bytes
// again. A reader that stayed at the children's schema would take the 65 after them for part of
// the next field.
TEST(QoFuncStoredForm, LegacyChildrenInsideANewFormParent)
{
    // One child class in the legacy form, named once and then referred to by its class index.
    auto dlfBody = [](const char* name, int id, const char* freq, const char* value, const char* subsystem) {
        // The id is written as one low byte with three zero bytes after it, so 2 becomes 02000000;
        // this holds for ids up to 255.
        return cat({hex("01"), ascii(name), hex(vq::formatC("%02X000000", id)),  // name, id
                    hex("00000000 00000000 00000000"),                           // no children, flags
                    hex("00000000"),                                             // can-change flag
                    hex("01000000"), hex(freq), hex(value),                      // one band
                    hex("02"), ascii(subsystem)});                               // subsystem
    };
    // Classes and objects share one running index, which is why the second child refers to index
    // 3. A class reference sets the top bit, so 0x8003 is stored as 03 80. Reordering these
    // entries would change that number.
    const Bytes bytes = cat({
        hex("FFFF 6500 0700"), ascii("CQoFunc"),                 // index 1 class, 2 parent
        hex("65 01"), ascii("P"), hex("01000000 02000000 00000000 00000000"),
        hex("FFFF 0100 0A00"), ascii("CQoDlfFunc"),              // index 3 class (schema 1), 4 child
        dlfBody("A", 2, "0000000000005940", "000000000000E03F", "S1"),
        hex("0380"),                                             // class index 3, object 5
        dlfBody("B", 3, "0000000000405F40", "000000000000F0BF", "S2"),
        hex("65 00000000 00 00000000"),                          // parent table: flag, empty list
        hex("65 00000000"),                                      // no bands
        hex("65"),                                               // no values
    });
    CObject* ob = nullptr;
    load(bytes, [&](CArchive& ar) { ob = ar.ReadObject(RUNTIME_CLASS(CMElement)); });
    std::unique_ptr<CQoFunc> parent(dynamic_cast<CQoFunc*>(ob));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetName(), "P");
    EXPECT_EQ(parent->GetDataCount(), 0u);
    ASSERT_EQ(parent->GetChildCount(), 2);
    struct Expect {
        const char* name;
        int id;
        double freq, value;
        const char* subsystem;
    } expect[] = {{"A", 2, 100.0, 0.5, "S1"}, {"B", 3, 125.0, -1.0, "S2"}};
    for (int i = 0; i < 2; ++i) {
        auto* child = dynamic_cast<CQoDlfFunc*>(parent->GetChild(i));
        ASSERT_NE(child, nullptr) << i;
        // The child's bytes name no parent, so the load itself has to set this link.
        EXPECT_EQ(child->GetParent(), parent.get());
        EXPECT_EQ(std::string(child->GetName()), expect[i].name);
        EXPECT_EQ(child->GetID(), expect[i].id);
        ASSERT_EQ(child->GetDataCount(), 1u);
        EXPECT_EQ(child->DataIndex(0), expect[i].freq);
        EXPECT_EQ(child->DataValue(0), expect[i].value);
        EXPECT_EQ(std::string(child->GetSubsystem()), expect[i].subsystem);
    }
}

TEST(QoFuncStoredForm, DuplicateKeepsClassFrequenciesValuesAndSubsystem)
{
    CQoPowerFunc p("Input", "Cavity", 21, nullptr, 9);
    setThirdOctaveBands(p);
    for (UINT i = 0; i < 21; ++i)
        p.DataValue(i) = i * 0.125;
    std::unique_ptr<CMElement> copy(p.Duplicate());
    // The copy is held by its base class; the cast shows that Duplicate built the derived class,
    // without which the subsystem would be lost.
    auto* q = dynamic_cast<CQoPowerFunc*>(copy.get());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->GetSubsystem(), "Cavity");
    EXPECT_EQ(q->GetID(), 9);
    ASSERT_EQ(q->GetDataCount(), 21u);
    for (UINT i = 0; i < 21; ++i) {
        EXPECT_EQ(q->DataIndex(i), p.DataIndex(i));
        EXPECT_EQ(q->DataValue(i), p.DataValue(i));
    }
}

TEST(QoFuncStoredForm, ATruncatedArchiveFailsWithoutAHugeAllocation)
{
    // A band count of 0x7FFFFFFF with two bands' worth of data behind it.
    Bytes bytes = cat({hex("FFFF 6500 0700"), ascii("CQoFunc"), hex("65 00 00000000 00000000 00000000 00000000"),
                       hex("65 00000000 00 00000000"), hex("65 FFFFFF7F"),
                       hex("0000000000005940 0000000000405F40")});
    // 0x7FFFFFFF frequencies of 8 bytes would take about 16 GiB, while 16 bytes of data remain.
    // The load has to run into the end of the data and report that, not fail on reserving memory
    // for the claimed count. The delete runs only if the read returns instead of throwing.
    EXPECT_EQ(archiveErrorOf(bytes, [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CMElement)); }),
              CArchiveException::endOfFile);
}

/*
 * Checks two things: the robust fit that replaces a loss factor spectrum by a power law, and
 * CQoClfFunc, which holds a value per band for each of two directions. Direction 0 runs from the
 * first named subsystem to the second and direction 1 runs back. The fit tests build a spectrum
 * with a known law, spoil one band, run DoRobustEstimation and take everything back through the
 * undo buffer. The others send one small function through the table, the clipboard, the text form
 * and the archive, and expect the same doubles at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "datacore/model/QoClfFunc.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "datacore/model/RobustFit.h"
#include "platform/gfx/GfxUtil.h"
#include "tests/datacore/FuncTestSupport.h"
#include "tests/datacore/HostStrings.h"
#include "tests/support/ArchiveBytes.h"

using namespace vqtest;

namespace {

// In logarithms this is a straight line, ln a + b ln f, so the slope of the fitted line is b.
double law(double a, double b, double f) { return a * std::pow(f, b); }

// Bands and values of a power law a f^b, with one band multiplied.
void setLaw(CQoDlfFunc& d, double a, double b, int outlier = -1, double factor = 1.0)
{
    setThirdOctaveBands(d);
    // The frequencies must be in place first, as each value is computed from its own band. An
    // outlier of -1 matches no band.
    for (UINT i = 0; i < d.GetDataCount(); ++i)
        d.DataValue(i) = law(a, b, d.DataIndex(i)) * (static_cast<int>(i) == outlier ? factor : 1.0);
}

void undoAll(CQoTableData& t)
{
    // Each call takes back a step, and 0xFFFFFFFF says that nothing is left.
    while (t.UndoData() != 0xFFFFFFFF) {
    }
}

} // namespace

// ---------------------------------------------------------------- the fit

TEST(RobustFit, AnExactPowerLawComesBackWithinRounding)
{
    CQoDlfFunc d("D", "Plate", 21);
    setLaw(d, 0.001, 1.5);
    std::vector<double> before(d.GetDataPointer(), d.GetDataPointer() + 21);
    d.DoRobustEstimation();
    for (UINT i = 0; i < 21; ++i)
        EXPECT_NEAR(d.DataValue(i), before[i], 1e-12 * before[i]) << i;
    EXPECT_LE(d.GetUndoBufferSize(), 21);
    undoAll(d);
    // Undo puts the stored old values back, so here the comparison is exact.
    for (UINT i = 0; i < 21; ++i)
        EXPECT_EQ(d.DataValue(i), before[i]);
}

TEST(RobustFit, AnOutlierBarelyMovesTheLineAndIsReplacedByIt)
{
    // Outliers in the middle and at both ends are tried. An outlier at an end has the longest
    // lever on the slope.
    struct Case {
        UINT bands; // 21 takes the odd median, 20 the even one
        int outlier;
    } cases[] = {{21, 10}, {20, 10}, {20, 0}, {21, 20}};
    for (const Case& c : cases) {
        CQoDlfFunc d("D", "Plate", c.bands);
        setLaw(d, 0.001, 1.5, c.outlier, 100.0);
        std::vector<double> measured(d.GetDataPointer(), d.GetDataPointer() + c.bands);

        std::vector<double> x, y;
        for (UINT i = 0; i < c.bands; ++i) {
            x.push_back(std::log(d.DataIndex(i)));
            y.push_back(std::log(d.DataValue(i)));
        }
        // The line is also fitted directly, on logarithms, to check the slope itself. Minimising
        // absolute and not squared deviations keeps a single band that is 100 times too high from
        // tilting the line.
        vq::LadLine line = vq::fitLineLeastAbsoluteDeviation(x.data(), y.data(), c.bands);
        EXPECT_NEAR(line.slope, 1.5, 1e-3) << c.bands << " bands, outlier " << c.outlier;

        d.DoRobustEstimation();
        double expected = law(0.001, 1.5, d.DataIndex(c.outlier));
        EXPECT_NEAR(d.DataValue(c.outlier), expected, 0.005 * expected);
        if (c.bands == 21 && c.outlier == 10) {
            // Band 10 is 1000 Hz, and 0.001 * 1000^1.5 = 31.6228, where the spoiled value was
            // 3162.28. The fixed number checks the result without the help of law.
            EXPECT_NEAR(d.DataValue(10), 31.6228, 0.005 * 31.6228);
        }
        // The outlier at least must have been changed, and a band is recorded at most once.
        EXPECT_GE(d.GetUndoBufferSize(), 1);
        EXPECT_LE(d.GetUndoBufferSize(), static_cast<int>(c.bands));
        undoAll(d);
        for (UINT i = 0; i < c.bands; ++i)
            EXPECT_EQ(d.DataValue(i), measured[i]) << i;
    }
}

TEST(RobustFit, ValuesWithoutALogarithmChangeNothing)
{
    struct Case {
        const char* what;
        UINT bands;
        int bad;
        double badValue;
        bool badFrequency;
    } cases[] = {
        {"a value of 0", 21, 4, 0.0, false},
        {"a negative value", 21, 4, -1e-3, false},
        {"a frequency of 0", 21, 0, 0.0, true},
        {"one band only", 1, -1, 0.0, false},
        {"no bands", 0, -1, 0.0, false},
    };
    for (const Case& c : cases) {
        CQoDlfFunc d("D", "Plate", c.bands);
        // Where there are enough bands, band 7 is an outlier that a fit would replace, so a fit
        // that ran in spite of the bad value would show.
        setLaw(d, 0.001, 1.5, 7, 100.0);
        if (c.bad >= 0) {
            if (c.badFrequency)
                d.DataIndex(c.bad) = c.badValue;
            else
                d.DataValue(c.bad) = c.badValue;
        }
        std::vector<double> before(d.GetDataPointer(), d.GetDataPointer() + c.bands);
        d.DoRobustEstimation();
        // One bad band stops the whole fit and is not just left out. A single band gives no line
        // either.
        EXPECT_EQ(d.GetUndoBufferSize(), 0) << c.what;
        for (UINT i = 0; i < c.bands; ++i)
            EXPECT_EQ(d.DataValue(i), before[i]) << c.what;
    }
}

TEST(RobustFit, ACouplingLossFactorFitsBothDirections)
{
    CQoClfFunc c("CLF", "Floor", "Cavity", 21);
    setThirdOctaveBands(c);
    for (UINT i = 0; i < 21; ++i) {
        // The two directions have different laws and different outliers, one 100 times too high at
        // band 10 and one 100 times too low at band 3. A fit that mixed them would miss both.
        c.DataValue(i, 0) = law(0.001, 1.5, c.DataIndex(i)) * (i == 10 ? 100.0 : 1.0);
        c.DataValue(i, 1) = law(0.01, -0.5, c.DataIndex(i)) * (i == 3 ? 0.01 : 1.0);
    }
    // The values of a direction lie together in memory, 21 in a row from its own pointer.
    std::vector<double> measured[2] = {{c.GetDataPointer(0), c.GetDataPointer(0) + 21},
                                       {c.GetDataPointer(1), c.GetDataPointer(1) + 21}};
    c.DoRobustEstimation();
    EXPECT_NEAR(c.DataValue(10, 0), 31.6228, 0.005 * 31.6228);
    double back = law(0.01, -0.5, c.DataIndex(3));
    EXPECT_NEAR(c.DataValue(3, 1), back, 0.005 * back);
    EXPECT_LE(c.GetUndoBufferSize(), 42);
    bool sawDirection1 = false;
    // The k of an undo record is the direction, so a 1 proves that the second spectrum was changed
    // and recorded too.
    for (int r = 0; r < c.GetUndoBufferSize(); ++r)
        sawDirection1 |= c.GetUndoData(r)->k == 1;
    EXPECT_TRUE(sawDirection1);
    undoAll(c);
    for (UINT d = 0; d < 2; ++d)
        for (UINT i = 0; i < 21; ++i)
            EXPECT_EQ(c.DataValue(i, d), measured[d][i]);
}

// ---------------------------------------------------------------- the pair function

namespace {

// Base classes are constructed before members, so the host's string table is registered by the
// time the function c is made.
struct ClfFixture : ::testing::Test, HostStrings {
    CQoClfFunc c{"J", "Floor", "Cavity", 2, nullptr, 3};
    void SetUp() override
    {
        c.DataIndex(0) = 100.0;
        c.DataIndex(1) = 125.0;
        // 1/3 and 7/9 have no finite decimal form, so a text form with too few digits would not
        // give the same double back.
        c.DataValue(0, 0) = 0.1;
        c.DataValue(1, 0) = 1.0 / 3.0;
        c.DataValue(0, 1) = 2e-3;
        c.DataValue(1, 1) = 7.0 / 9.0;
    }
    // Has the bands of c but none of its values, so whatever matches later has come through the
    // round trip.
    std::unique_ptr<CQoClfFunc> zeroedCopy() const
    {
        auto g = std::make_unique<CQoClfFunc>("J", "", "", 2);
        g->DataIndex(0) = 100.0;
        g->DataIndex(1) = 125.0;
        return g;
    }
    void expectSameValues(const CQoClfFunc& g) const
    {
        for (UINT d = 0; d < 2; ++d)
            for (UINT i = 0; i < 2; ++i)
                EXPECT_EQ(g.DataValue(i, d), c.DataValue(i, d)) << i << "," << d;
    }
};

} // namespace

TEST_F(ClfFixture, TableHasAColumnPerDirection)
{
    EXPECT_EQ(c.GetTableDataType(), 5);
    // A heading row and two bands make 3 rows, and the frequency and two directions make 3
    // columns.
    EXPECT_EQ(c.GetTableRowCount(0), 3u);
    EXPECT_EQ(c.GetTableColCount(0), 3u);
    EXPECT_EQ(c.GetTableFreqCount(), 0u);
    // Row 2, column 2 is band 1 in direction 1 and so shows 7/9. Cells outside the table give an
    // empty text.
    struct Case {
        UINT row, col;
        std::string text;
    } cases[] = {
        {0, 0, "J"},
        {0, 1, "[Floor] -> [Cavity]"},
        {0, 2, "[Cavity] -> [Floor]"},
        {1, 0, std::string(CGfxUtil::GetManipulatedFrequencyString(100.0))},
        {2, 2, std::string(CGfxUtil::SciFormat(7.0 / 9.0, 2))},
        {0, 3, ""},
        {3, 1, ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(std::string(c.GetTableCellData(k.row, k.col, 0, 2)), k.text) << k.row << "," << k.col;
    c.DataValue(0, 0) = 0.0; // zero goes to the formatter too
    EXPECT_EQ(c.GetTableCellData(1, 1, 0, 2), CGfxUtil::SciFormat(0.0, 2));

    CQoSubsystemTable sel;
    // A single cell stands for a pair, so both subsystem names are returned.
    c.GetSelection(2, 2, 0, &sel);
    ASSERT_EQ(sel.GetCount(), 2);
    EXPECT_EQ(sel[0], "Floor");
    EXPECT_EQ(sel[1], "Cavity");
}

TEST_F(ClfFixture, NamesAndIndexes)
{
    // Only 0 and 1 are valid, and the call with 2 changes nothing.
    c.SetSubsystem(2, "Roof");
    EXPECT_EQ(c.GetSubsystem(0), "Floor");
    EXPECT_EQ(c.GetSubsystem(1), "Cavity");
    EXPECT_EQ(c.GetIndex("Cavity"), 1);
    EXPECT_EQ(c.GetIndex("cavity"), -1);
    // With both names equal, the first index wins.
    c.SetSubsystem(1, "Floor");
    EXPECT_EQ(c.GetIndex("Floor"), 0);

    // Replaces the name wherever it occurs, here in both places, and returns TRUE.
    EXPECT_TRUE(c.ReplaceName("Floor", "Roof"));
    EXPECT_EQ(c.GetSubsystem(0), "Roof");
    EXPECT_EQ(c.GetSubsystem(1), "Roof");
    // The function's own name is replaced as well, but the result tells only about the subsystems
    // and stays FALSE.
    EXPECT_FALSE(c.ReplaceName("J", "K"));
    EXPECT_EQ(c.GetName(), "K");
}

TEST_F(ClfFixture, AssignmentTakesTheOthersBandCount)
{
    CQoClfFunc big("Big", "A", "B", 21);
    setThirdOctaveBands(big);
    for (UINT i = 0; i < 21; ++i) {
        big.DataValue(i, 0) = i;
        big.DataValue(i, 1) = -1.0 * i;
    }
    CQoClfFunc small("Small", "x", "y", 3, nullptr, 8);
    // Takes over the bands, the values and the subsystem names, and grows from 3 bands to 21. The
    // name and the ID stay those of the target.
    small = big;
    EXPECT_EQ(small.GetName(), "Small");
    EXPECT_EQ(small.GetID(), 8);
    EXPECT_EQ(small.GetSubsystem(0), "A");
    EXPECT_EQ(small.GetSubsystem(1), "B");
    ASSERT_EQ(small.GetDataCount(), 21u);
    EXPECT_EQ(small.DataIndex(20), big.DataIndex(20));
    EXPECT_EQ(small.DataValue(20, 0), 20.0);
    EXPECT_EQ(small.DataValue(20, 1), -20.0);
    const CQoClfFunc& same = small; // assigned to itself, by another name
    small = same;
    EXPECT_EQ(small.GetDataCount(), 21u);
}

TEST_F(ClfFixture, ClipboardRoundTripFillsBothDirections)
{
    std::string text = copyText(c, TRUE);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "Frequency [Hz]\tCLF[Floor->Cavity]\tCLF[Cavity->Floor]");
    std::unique_ptr<CQoClfFunc> g = zeroedCopy();
    pasteText(*g, text);
    expectSameValues(*g);
    // Two bands in two directions make 4 changed values, each with its own undo record.
    EXPECT_EQ(g->GetUndoBufferSize(), 4);

    // Selects column 2 over rows 1 and 2. The frequency column is copied along with it, although
    // it lies outside the selection.
    CRect column2(2, 1, 2, 2);
    std::string second = copyText(c, TRUE, &column2);
    EXPECT_EQ(second.substr(0, second.find("\r\n")), "Frequency [Hz]\tCLF[Cavity->Floor]");
    std::unique_ptr<CQoClfFunc> h = zeroedCopy();
    // The point is column 2, row 1, so the values land in direction 1 from band 0 on and direction
    // 0 stays at zero.
    pasteText(*h, second, CPoint(2, 1));
    EXPECT_EQ(h->DataValue(1, 1), c.DataValue(1, 1));
    EXPECT_EQ(h->DataValue(1, 0), 0.0);
}

TEST_F(ClfFixture, TextFormRoundTrip)
{
    TextFile file;
    ASSERT_TRUE(c.Export(file.file()));
    // Each direction has a line of its own with its source first. 17 digits are enough to read
    // back the same double.
    EXPECT_EQ(file.contents(), "[J]\t3\n"
                               "Floor\tCavity" + vq::formatC("\t%.17g\t%.17g", 0.1, 1.0 / 3.0) + "\n"
                               "Cavity\tFloor" + vq::formatC("\t%.17g\t%.17g", 2e-3, 7.0 / 9.0) + "\n");
    std::unique_ptr<CQoClfFunc> g = zeroedCopy();
    ASSERT_TRUE(g->Import(file.file()));
    expectSameValues(*g);
    EXPECT_EQ(g->GetSubsystem(0), "Floor");
    EXPECT_EQ(g->GetSubsystem(1), "Cavity");

    file.set("[J]\t3\nFloor\tCavity\t1\t2\n");
    std::unique_ptr<CQoClfFunc> h = zeroedCopy();
    EXPECT_FALSE(h->Import(file.file())); // the second direction is missing
    // Import writes while it reads, so the first direction keeps its new values although the call
    // fails.
    EXPECT_EQ(h->DataValue(1, 0), 2.0);
}

TEST_F(ClfFixture, StoredFormInterleavesTheDirections)
{
    // In memory each direction is a block, but the stored form goes band by band: 0.1 and 2e-3 for
    // band 0, then 1/3 and 7/9 for band 1.
    Bytes bytes = store([&](CArchive& ar) { ar.WriteObject(&c); });
    // Behind the frequency element: version, the two names, then per band both directions.
    double v[] = {0.1, 2e-3, 1.0 / 3.0, 7.0 / 9.0};
    Bytes tail = cat({hex("65 05"), ascii("Floor"), hex("06"), ascii("Cavity"),
                      Bytes(reinterpret_cast<BYTE*>(v), reinterpret_cast<BYTE*>(v) + sizeof v)});
    // Stops a shorter result here, because the start of the tail would otherwise lie before the
    // first byte.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(tail.size()), bytes.end()), tail);

    CObject* ob = nullptr;
    // Read through the base class: the stored class record decides what is created, and the cast
    // below gives null if it is no CQoClfFunc.
    load(bytes, [&](CArchive& ar) { ob = ar.ReadObject(RUNTIME_CLASS(CQoTableData)); });
    std::unique_ptr<CQoClfFunc> g(dynamic_cast<CQoClfFunc*>(ob));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetDataCount(), 2u);
    EXPECT_EQ(g->DataIndex(1), 125.0);
    expectSameValues(*g);
}

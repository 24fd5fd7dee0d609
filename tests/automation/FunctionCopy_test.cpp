/*
 * Checks that a function object can copy bands, values and subsystem names from another object
 * through IDispatch alone. Sources are real functions, an element that is no function, or a
 * hand-written automation object with chosen faults. copyFrom hands over a counted reference, the
 * target reads the source's members, and the tests then look at the target directly in C++. Stack
 * objects start with a reference count of 1, so a source back at 1 shows that the copy released
 * what it was given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacore/model/QoClfFunc.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoVecFunc.h"
#include "platform/ole/DispatchMap.h"
#include "platform/ole/OleException.h"

namespace {

// A remote spectrum written by hand: it answers a count of its choice and
// raises from "Value" at one band.
class CFaultySpectrum : public CCmdTarget {
public:
    CFaultySpectrum() { EnableAutomation(); }
    // One number answers the band count and all three subsystem counts through the map below, so a
    // 4 would claim 4 bands and 4 x 4 subsystems.
    LONG m_count = 3;
    LONG m_failAt = -1;
    // Raised before the failure check, so a failing read counts too; 0 proves that the copy gave
    // up before asking for a value.
    int m_valueCalls = 0;

protected:
    LONG GetCount() { return m_count; }
    double GetFrequency(LONG band) { return 1000.0 + band; }
    double GetValue(LONG band) {
        ++m_valueCalls;
        if (band == m_failAt)
            AfxThrowOleDispatchException(3, "gone");
        return band * 2.0;
    }
    DECLARE_DISPATCH_MAP()
};

// clang-format off
BEGIN_DISPATCH_MAP(CFaultySpectrum, CCmdTarget)
    DISP_PROPERTY_EX(CFaultySpectrum, "DataCount", GetCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CFaultySpectrum, "DataIndex", GetFrequency, SetNotSupported, VT_R8, VTS_I4)
    DISP_PROPERTY_PARAM(CFaultySpectrum, "Value", GetValue, SetNotSupported, VT_R8, VTS_I4)
    DISP_PROPERTY_EX(CFaultySpectrum, "SubsystemCount", GetCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CFaultySpectrum, "RowSubsystemCount", GetCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CFaultySpectrum, "ColSubsystemCount", GetCount, SetNotSupported, VT_I4)
END_DISPATCH_MAP()
// clang-format on

CQoSubsystemTable* newTable(std::initializer_list<const char*> names) {
    // The new table carries one reference that belongs to the caller, who drops it with
    // InternalRelease once a function holds its own.
    auto* table = new CQoSubsystemTable;
    for (const char* n : names)
        table->Add(n);
    return table;
}

std::vector<std::string> namesOf(const CQoSubsystemTable* table) {
    std::vector<std::string> out;
    // A null table gives an empty list, so a comparison fails instead of crashing.
    for (int i = 0; table && i < table->GetCount(); ++i)
        out.emplace_back(table->At(i));
    return out;
}

std::vector<double> frequencies(const CQoFuncElement& f) {
    std::vector<double> out;
    for (UINT i = 0; i < f.GetDataCount(); ++i)
        out.push_back(f.DataIndex(i));
    return out;
}

// The source's reference goes to the copy, which releases it once.
template <class F> BOOL copyFrom(F& target, CCmdTarget& source) {
    // GetIDispatch(TRUE) adds a reference, which takes a stack source from 1 to 2 until the copy
    // gives it back.
    return target.CopyDataFromIDispatch(source.GetIDispatch(TRUE));
}

TEST(FunctionCopy, AVectorFunctionTakesBandsValuesAndNamesAndReleasesItsSource) {
    CQoSubsystemTable* names = newTable({"front", "rear"});
    CQoVecFunc source("source", names, 3);
    names->InternalRelease();
    for (UINT i = 0; i < 3; ++i) {
        source.DataIndex(i) = 100.0 * (i + 1);
        // Band, subsystem and a fraction make up the value, so no two cells agree: band 2,
        // subsystem 1 gives 20 + 1 + 0.25 = 21.25.
        for (UINT s = 0; s < 2; ++s)
            source.DataValue(i, s) = 10.0 * i + s + 0.25;
    }
    CQoVecFunc copy; // no bands, no table
    ASSERT_TRUE(copyFrom(copy, source));
    EXPECT_EQ(source.m_dwRef, 1);
    EXPECT_EQ(frequencies(copy), (std::vector<double>{100, 200, 300}));
    ASSERT_EQ(copy.GetSubsystemCount(), 2u);
    for (UINT i = 0; i < 3; ++i)
        for (UINT s = 0; s < 2; ++s)
            EXPECT_EQ(copy.DataValue(i, s), source.DataValue(i, s));
    EXPECT_EQ(namesOf(copy.GetSubsystemTable()), (std::vector<std::string>{"front", "rear"}));
    EXPECT_NE(copy.GetSubsystemTable(), source.GetSubsystemTable()); // names copied, not the table

    // A function of the same size keeps its table and storage; the names are refilled.
    CQoSubsystemTable* own = newTable({"a", "b"});
    CQoCavityFunc cavity("cavity", "room", own, 3);
    own->InternalRelease();
    ASSERT_TRUE(copyFrom(cavity, source));
    // own is still valid after the release above because cavity holds the table; comparing
    // pointers shows that it was refilled and not replaced.
    EXPECT_EQ(cavity.GetSubsystemTable(), own);
    EXPECT_EQ(namesOf(own), (std::vector<std::string>{"front", "rear"}));
    EXPECT_EQ(cavity.DataValue(2, 1), 21.25);
    EXPECT_EQ(cavity.Cavity(), CString("room")); // the function's own names stay
}

TEST(FunctionCopy, SpectraCouplingsAndMatricesMatchTheirSource) {
    CQoDlfFunc spectrum("dlf", "plate", 4);
    CQoClfFunc coupling("clf", "a", "b", 2);
    CQoSubsystemTable* rows = newTable({"r0", "r1"});
    CQoSubsystemTable* columns = newTable({"c0", "c1", "c2"});
    // The constructor takes columns before rows, so this is 2 rows by 3 columns; the unequal sizes
    // let the checks below catch a swap.
    CQoMatFunc matrix("mat", columns, rows, 2);
    rows->InternalRelease();
    columns->InternalRelease();
    for (UINT i = 0; i < 4; ++i) {
        spectrum.DataIndex(i) = 50.0 * (i + 1);
        spectrum.DataValue(i) = 0.01 * (i + 1);
    }
    for (UINT i = 0; i < 2; ++i) {
        coupling.DataIndex(i) = matrix.DataIndex(i) = 500.0 + i;
        coupling.DataValue(i, 0) = 1.0 + i;
        coupling.DataValue(i, 1) = -1.0 - i;
        // The digits spell band, row and column: band 1, row 1, column 2 holds 112, so a misplaced
        // cell shows up as a wrong number.
        for (UINT r = 0; r < 2; ++r)
            for (UINT c = 0; c < 3; ++c)
                matrix.DataValue(i, r, c) = 100.0 * i + 10.0 * r + c;
    }

    CQoPowerFunc power("power", "cavity", 1); // another size: the storage is made anew
    ASSERT_TRUE(copyFrom(power, spectrum));
    EXPECT_EQ(frequencies(power), frequencies(spectrum));
    for (UINT i = 0; i < 4; ++i)
        EXPECT_EQ(power.DataValue(i), spectrum.DataValue(i));
    EXPECT_EQ(power.GetSubsystem(), CString("cavity"));

    CQoClfFunc clf("copy", "x", "y", 5);
    ASSERT_TRUE(copyFrom(clf, coupling));
    EXPECT_EQ(frequencies(clf), (std::vector<double>{500, 501}));
    EXPECT_EQ(clf.DataValue(1, 0), 2.0);
    EXPECT_EQ(clf.DataValue(1, 1), -2.0);
    EXPECT_EQ(clf.GetSubsystem(0), CString("x"));

    CQoMatFunc mat;
    ASSERT_TRUE(copyFrom(mat, matrix));
    ASSERT_EQ(mat.GetRowSubsystemCount(), 2u);
    ASSERT_EQ(mat.GetColSubsystemCount(), 3u);
    for (UINT i = 0; i < 2; ++i)
        for (UINT r = 0; r < 2; ++r)
            for (UINT c = 0; c < 3; ++c)
                EXPECT_EQ(mat.DataValue(i, r, c), matrix.DataValue(i, r, c));
    EXPECT_EQ(namesOf(mat.GetRowSubsystemTable()), (std::vector<std::string>{"r0", "r1"}));
    EXPECT_EQ(namesOf(mat.GetColSubsystemTable()), (std::vector<std::string>{"c0", "c1", "c2"}));

    for (CCmdTarget* source : std::initializer_list<CCmdTarget*>{&spectrum, &coupling, &matrix})
        EXPECT_EQ(source->m_dwRef, 1);
}

TEST(FunctionCopy, SourcesThatFailOrLackMembers) {
    CQoFunc target("target", 2);
    target.DataIndex(0) = 7;
    target.DataValue(1) = 8;

    // No source: nothing happens.
    EXPECT_FALSE(target.CopyDataFromIDispatch(nullptr));
    EXPECT_EQ(target.GetDataCount(), 2u);

    // A source that says it holds a negative count, or more than a function may hold.
    for (LONG count : {-1, 0x7FFFFFFF}) {
        CFaultySpectrum bad;
        bad.m_count = count;
        EXPECT_FALSE(copyFrom(target, bad));
        EXPECT_EQ(bad.m_dwRef, 1);
        EXPECT_EQ(bad.m_valueCalls, 0);
        EXPECT_EQ(target.GetDataCount(), 2u);
        EXPECT_EQ(target.DataValue(1), 8.0);
    }
    CFaultySpectrum huge;
    // The product is 4,900,000,000, above the 32-bit limit of 4,294,967,295; worked out in 32 bits
    // it would wrap to 605,032,704 and look smaller than it is.
    huge.m_count = 70000; // 70000 x 70000 subsystems
    CQoVecFunc vec;
    EXPECT_FALSE(copyFrom(vec, huge));
    EXPECT_EQ(huge.m_valueCalls, 0);

    // A call that raises ends the copy: what came before stays.
    CFaultySpectrum faulty;
    // Band 0 is copied whole, with value 0 * 2.0; band 1 gives its frequency and then raises. The
    // target already has three bands by then, so a FALSE result can leave a resized, partly filled
    // function.
    faulty.m_failAt = 1;
    EXPECT_FALSE(copyFrom(target, faulty));
    EXPECT_EQ(faulty.m_dwRef, 1);
    ASSERT_EQ(target.GetDataCount(), 3u);
    EXPECT_EQ(target.DataIndex(0), 1000.0);
    EXPECT_EQ(target.DataValue(0), 0.0);
    EXPECT_EQ(target.DataIndex(1), 1001.0); // read before the failing value

    // A source without the members reads as no bands, and the copy succeeds.
    CMElement element("not a function");
    EXPECT_TRUE(copyFrom(target, element));
    EXPECT_EQ(target.GetDataCount(), 0u);
    EXPECT_EQ(element.m_dwRef, 1);
}

} // namespace

/*
 * Drives the function classes and the data set through their automation interface and compares the
 * answers with the same objects read directly in C++. One fixture builds a small, known set of
 * objects and a Remote around each; a test gets, puts or calls a member by name through the Remote
 * and checks the object behind it. The refusal tests pass a table of bad calls with the expected
 * error code and argument position, plus a text of the fixture's state. Subsystem tables are
 * shared by reference count, so a test gives up its own reference after handing a table over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacore/model/QoClfFunc.h"
#include "datacore/model/QoData.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoRpmSelFunc.h"
#include "datacore/model/QoVecFunc.h"
#include "platform/gfx/FreqInfo.h"
#include "platform/ole/SafeArray.h"
#include "tests/automation/ServerTesting.h"

using namespace servertest;

namespace {

// The caller owns the table's first reference. A function that is given the table takes its own,
// after which the caller must call InternalRelease once.
CQoSubsystemTable* newTable(std::initializer_list<const char*> names) {
    auto* table = new CQoSubsystemTable;
    for (const char* n : names)
        table->Add(n);
    return table;
}

// A data set whose connection map has a->b in every band and c->a in band 1.
class CConnectedData : public CQoData {
public:
    // The map is one flat array ordered by source, then target, then band: (from *
    // m_nConnectionCount + to) * bands + band. With three names and three bands, a->b takes
    // entries 3 to 5 and c->a in band 1 is entry 19. The map must already be sized for the names
    // when this runs, because the writes go straight into it.
    BOOL UpdateConnectionInfo() override {
        for (UINT band = 0; band < GetFreqCount(); ++band)
            m_connections[(size_t(0) * m_nConnectionCount + 1) * GetFreqCount() + band] = 0x11;
        m_connections[(size_t(2) * m_nConnectionCount + 0) * GetFreqCount() + 1] = 0x10;
        return TRUE;
    }
};

// A data set that lost its subsystem table (as one loaded without a table).
class CTablelessData : public CQoData {
public:
    // With no table to copy names into, even a good argument is refused, which the refusal test
    // relies on.
    CTablelessData() { m_table.reset(); }
};

// Three bands at 100, 200 and 400 Hz everywhere; a spectrum, a vector of three
// subsystems, a matrix of two rows by three columns, a coupling loss factor,
// a two-cavity function and a data set over octave bands 125 to 500 Hz.
class FunctionServer : public ::testing::Test {
protected:
    // Runs after the members below are built, so the functions already hold their tables and only
    // need values that the tests can predict.
    FunctionServer() {
        for (UINT i = 0; i < 3; ++i) {
            double f = 100.0 * (1 << i);
            for (CQoFuncElement* e : std::initializer_list<CQoFuncElement*>{&func, &vec, &clf, &cavity2})
                e->DataIndex(i) = f;
            func.DataValue(i) = i + 1;
            // Direction 0 counts from 10 and direction 1 from 20, so band 2 reads 12 one way and
            // 22 the other.
            clf.DataValue(i, 0) = 10 + i;
            clf.DataValue(i, 1) = 20 + i;
            // Tens give the band and units the subsystem: band 2, subsystem 1 holds 21.
            for (UINT s = 0; s < 3; ++s)
                vec.DataValue(i, s) = 10.0 * i + s;
        }
        // The matrix has two bands, at 100 and 200 Hz, so band index 2 is already out of range for
        // it.
        for (UINT i = 0; i < 2; ++i)
            mat.DataIndex(i) = 100.0 * (i + 1);
        // This cell lies in the last band, row and column, where a wrong stride or a swap of row
        // and column would miss it.
        mat.DataValue(1, 1, 2) = 7.5;
        // Octave steps from 125 to 500 give 125, 250 and 500 Hz, hence the band count of 3 that
        // the tests expect.
        data.SetFreqInfo(vq::octaveDomain, 125, 500);
        // A local that ends with the constructor, while the tests go on reading its names from the
        // data set.
        CQoSubsystemTable names;
        for (const char* n : {"a", "b", "c"})
            names.Add(n);
        data.SetSubsystemTable(&names);
        // vec and cavity2 share this table, so the raw pointer stays valid as long as one of them
        // keeps it.
        table->InternalRelease(); // the functions hold it now
        rows->InternalRelease();
        columns->InternalRelease();
    }

    // Joins sampled values, names and counts into one text, which expectRefused receives as a
    // callback. Only what is sampled can show a change: from the matrix, for example, the single
    // cell (1, 1, 2). A new refusal case that could alter something else needs that added here.
    std::string state() const {
        std::string s;
        for (UINT i = 0; i < 3; ++i)
            s += std::to_string(func.DataValue(i)) + std::to_string(vec.DataValue(i, 2)) +
                 std::to_string(clf.DataValue(i, 1)) + ",";
        s += std::to_string(mat.DataValue(1, 1, 2)) + std::string(clf.GetSubsystem(0)) +
             std::string(cavity2.Cavity(1)) + std::to_string(vec.GetSubsystemTable()->GetCount()) +
             std::to_string(data.GetSubsystemCount());
        return s;
    }

    // Stands first so that the host strings are in place before the functions are built and go
    // away after them.
    vq::ScopedResources host{vq::ResourceOwner::Host, hostStrings()};
    // Members are initialised in the order of their declaration, so the tables have to come before
    // the functions that take them.
    CQoSubsystemTable* table = newTable({"s0", "s1", "s2"});
    CQoSubsystemTable* rows = newTable({"r0", "r1"});
    CQoSubsystemTable* columns = newTable({"c0", "c1", "c2"});
    CQoFunc func{"func", 3};
    CQoVecFunc vec{"vec", table, 3};
    CQoMatFunc mat{"mat", columns, rows, 2};
    CQoClfFunc clf{"clf", "s1", "s2", 3};
    CQoCavity2Func cavity2{"cav2", "A", "B", table, 3};
    CConnectedData data;
    CQoSubsystemTable other; // an argument table
    // The wrappers follow the objects they point to, so they are destroyed before them.
    Remote remoteFunc{&func};
    Remote remoteVec{&vec};
    Remote remoteMat{&mat};
    Remote remoteClf{&clf};
    Remote remoteCavity2{&cavity2};
    Remote remoteData{&data};
};

// A row reads: label, object, member, direction, arguments, expected code, expected argument
// position. Positions count from 1 in the caller's order, with the new value of a put last, so a
// matrix put with {0, 0, 3, 1.0} fails at 3, the column. Position 0 marks a refusal that no
// argument caused, as with the data set that has no table.
TEST_F(FunctionServer, RefusedArgumentsRaiseTheirCodeAtTheirPositionAndChangeNothing) {
    const WORD M = DISPATCH_METHOD, G = DISPATCH_PROPERTYGET, P = DISPATCH_PROPERTYPUT;
    CTablelessData tableless;
    Remote remoteTableless(&tableless);
    // Code 3 goes with a number out of range, 4 with a NULL object, 5 with a wrong type and 10
    // with the missing table. Types are not converted here: the text "0" and the double 0 are
    // refused as counts, while a 16-bit -1 passes the type check and fails on its range. missing()
    // leaves out the index, yet the faulty precision after it is still reported at position 4.
    // Upper limits are tried one past the end, such as band 3 of a three-band function.
    expectRefused(
        {
            {"value at the band count", remoteFunc, "Value", G, {i4(3)}, 3, 1},
            {"value put at -1", remoteFunc, "Value", P, {i4(-1), r8(1)}, 3, 1},
            {"frequency at the band count", remoteFunc, "DataIndex", G, {i4(3)}, 3, 1},
            {"frequency put at -1", remoteFunc, "DataIndex", P, {i4(-1), r8(1)}, 3, 1},
            {"all values an integer", remoteFunc, "SetAllValues", M, {i4(5)}, 5, 1},
            {"row count of -1", remoteFunc, "TableRowCount", G, {i4(-1)}, 3, 1},
            {"row count of a text", remoteFunc, "TableRowCount", G, {str("0")}, 5, 1},
            {"column count of a double", remoteFunc, "TableColCount", G, {r8(0)}, 5, 1},
            {"column count of -1", remoteFunc, "TableColCount", G, {i2(-1)}, 3, 1},
            {"index text of -1", remoteFunc, "TableIndexText", G, {i4(-1)}, 3, 1},
            {"cell of row -1", remoteFunc, "TableCellText", G, {i4(-1), i4(0)}, 3, 1},
            {"cell of column -1", remoteFunc, "TableCellText", G, {i4(0), i4(-1)}, 3, 2},
            {"cell of a text index", remoteFunc, "TableCellText", G, {i4(0), i4(0), str("x")}, 5, 3},
            {"cell of index -1", remoteFunc, "TableCellText", G, {i4(0), i4(0), i4(-1)}, 3, 3},
            {"cell of a double precision",
             remoteFunc,
             "TableCellText",
             G,
             {i4(0), i4(0), missing(), r8(2)},
             5,
             4},
            {"cell of precision -2", remoteFunc, "TableCellText", G, {i4(0), i4(0), missing(), i4(-2)}, 3, 4},
            {"colour of row -1", remoteFunc, "TableCellColor", G, {i4(-1), i4(0)}, 3, 1},
            {"colour of column -1", remoteFunc, "TableCellColor", G, {i4(0), i4(-1)}, 3, 2},
            {"colour of a text index", remoteFunc, "TableCellColor", G, {i4(0), i4(0), str("x")}, 5, 3},

            {"NULL subsystem table", remoteVec, "SubsystemTable", P, {disp((IDispatch*)nullptr)}, 4, 1},
            {"a function for a table", remoteVec, "SubsystemTable", P, {disp(&func)}, 5, 1},
            {"vector band past the end", remoteVec, "Value", G, {i4(3), i4(0)}, 3, 1},
            {"vector subsystem past the end", remoteVec, "Value", G, {i4(0), i4(3)}, 3, 2},
            {"vector put subsystem -1", remoteVec, "Value", P, {i4(0), i4(-1), r8(1)}, 3, 2},
            {"subsystem at the count", remoteVec, "Subsystem", G, {i4(3)}, 3, 1},
            {"NULL row table", remoteMat, "RowSubsystemTable", P, {disp((IDispatch*)nullptr)}, 4, 1},
            {"a data set for a row table", remoteMat, "RowSubsystemTable", P, {disp(&data)}, 5, 1},
            {"NULL column table", remoteMat, "ColSubsystemTable", P, {disp((IDispatch*)nullptr)}, 4, 1},
            {"a function for a column table", remoteMat, "ColSubsystemTable", P, {disp(&vec)}, 5, 1},
            {"matrix band", remoteMat, "Value", G, {i4(2), i4(0), i4(0)}, 3, 1},
            {"matrix row", remoteMat, "Value", G, {i4(0), i4(2), i4(0)}, 3, 2},
            {"matrix column", remoteMat, "Value", P, {i4(0), i4(0), i4(3), r8(1)}, 3, 3},
            {"row name at the count", remoteMat, "RowSubsystem", G, {i4(2)}, 3, 1},
            {"column name at the count", remoteMat, "ColSubsystem", G, {i4(3)}, 3, 1},
            {"clf band", remoteClf, "Value", G, {i4(3), i4(0)}, 3, 1},
            {"clf direction", remoteClf, "Value", G, {i4(0), i4(2)}, 3, 2},
            {"clf put direction -1", remoteClf, "Value", P, {i4(0), i4(-1), r8(1)}, 3, 2},
            {"clf subsystem 2", remoteClf, "Subsystem", G, {i4(2)}, 3, 1},
            {"clf rename -1", remoteClf, "Subsystem", P, {i4(-1), str("x")}, 3, 1},
            {"cavity 2", remoteCavity2, "Cavity", G, {i4(2)}, 3, 1},
            {"rename cavity -1", remoteCavity2, "Cavity", P, {i4(-1), str("x")}, 3, 1},

            {"NULL names for the data", remoteData, "SubsystemTable", P, {disp((IDispatch*)nullptr)}, 4, 1},
            {"a function for names", remoteData, "SubsystemTable", P, {disp(&func)}, 5, 1},
            {"no table to copy into", remoteTableless, "SubsystemTable", P, {disp(&other)}, 10, 0},
            {"connections into NULL",
             remoteData,
             "GetConnections",
             M,
             {str("a"), i4(0), i2(0xFF), disp((IDispatch*)nullptr)},
             4,
             4},
            {"connections into a function",
             remoteData,
             "GetConnections",
             M,
             {str("a"), i4(0), i2(0xFF), disp(&func)},
             5,
             4},
            {"connection info of NULL",
             remoteData,
             "CreateConnectionInfo",
             M,
             {disp((IDispatch*)nullptr)},
             4,
             1},
            {"connection info of a function", remoteData, "CreateConnectionInfo", M, {disp(&vec)}, 5, 1},
            {"band at the count", remoteData, "Freq", G, {i4(3)}, 3, 1},
            {"subsystem name at the count", remoteData, "Subsystem", G, {i4(3)}, 3, 1},
        },
        [this] { return state(); });
}

// These refusals come from the member and not from an argument, so the expected position is -1. A
// member that gains the direction it lacks has to leave this list.
TEST_F(FunctionServer, MembersRefuseTheDirectionTheyDoNotHave) {
    const WORD G = DISPATCH_PROPERTYGET, P = DISPATCH_PROPERTYPUT;
    const WORD noGet = vq::kGetNotSupportedCode, noSet = vq::kSetNotSupportedCode;
    expectRefused(
        {
            {"write-only table", remoteVec, "SubsystemTable", G, {}, noGet, -1},
            {"write-only row table", remoteMat, "RowSubsystemTable", G, {}, noGet, -1},
            {"write-only column table", remoteMat, "ColSubsystemTable", G, {}, noGet, -1},
            {"DataCount", remoteFunc, "DataCount", P, {i4(1)}, noSet, -1},
            {"TableIndexCount", remoteFunc, "TableIndexCount", P, {i4(1)}, noSet, -1},
            {"TableCellText", remoteFunc, "TableCellText", P, {i4(1), i4(1), str("x")}, noSet, -1},
            {"SubsystemCount", remoteVec, "SubsystemCount", P, {i4(1)}, noSet, -1},
            {"vector Subsystem", remoteVec, "Subsystem", P, {i4(0), str("x")}, noSet, -1},
            {"RowSubsystem", remoteMat, "RowSubsystem", P, {i4(0), str("x")}, noSet, -1},
            {"FreqCount", remoteData, "FreqCount", P, {i4(1)}, noSet, -1},
            {"Freq", remoteData, "Freq", P, {i4(0), r8(1)}, noSet, -1},
            {"DateCreated", remoteData, "DateCreated", P, {r8(1)}, noSet, -1},
        },
        [this] { return state(); });
}

// Most expected values come from direct calls on the same object, so the test covers how arguments
// and results cross the interface, not what the table says.
TEST_F(FunctionServer, TableViewAnswersFromTheTablesOwnFunctions) {
    // The raw type is checked as well, because iVal only has meaning when the result really is a
    // VT_I2.
    EXPECT_EQ(remoteFunc.get("TableDataType").result.vt, VT_I2);
    EXPECT_EQ(remoteFunc.get("TableDataType").result.iVal, vq::scalarTableData);
    EXPECT_EQ(remoteFunc.get("TableIndexCount").i4(), static_cast<LONG>(func.GetTableIndexCount()));
    // Missing indexes are table 0; values past the table are the table's to answer.
    EXPECT_EQ(remoteFunc.get("TableRowCount").i4(), static_cast<LONG>(func.GetTableRowCount(0)));
    // Index 1 differs from the default 0, so an index lost on the way would ask for the wrong
    // table.
    EXPECT_EQ(remoteMat.get("TableColCount", {i4(1)}).i4(), static_cast<LONG>(mat.GetTableColCount(1)));
    EXPECT_EQ(remoteMat.get("TableIndexText", {i4(1)}).str(), std::string(mat.GetTableIndexText(1)));
    EXPECT_EQ(remoteFunc.get("TableCellText", {i4(2), i4(1)}).str(),
              std::string(func.GetTableCellData(2, 1, 0, 0)));
    // Here the optional index 0 and precision 3 are both given, while the call above leaves them
    // out and matches a direct call with 0 and 0.
    EXPECT_EQ(remoteVec.get("TableCellText", {i4(3), i4(3), vint(0), vint(3)}).str(),
              std::string(vec.GetTableCellData(3, 3, 0, 3)));
    // Negative positions are refused at the interface, but 99 is passed through, so the table
    // functions must cope with positions past their end.
    EXPECT_EQ(remoteFunc.get("TableCellText", {i4(99), i4(99), i4(99)}).str(),
              std::string(func.GetTableCellData(99, 99, 99, 0)));
    EXPECT_EQ(remoteMat.get("TableCellColor", {i4(1), i4(1)}).i4(),
              static_cast<LONG>(mat.GetTableCellColor(1, 1, 0)));
    EXPECT_TRUE(remoteFunc.put("TableDataType", {i2(7)}).ok());
    EXPECT_EQ(func.GetTableDataType(), 7);
}

TEST_F(FunctionServer, FrequencyAxisAndSpectrumValues) {
    EXPECT_EQ(remoteFunc.get("DataCount").i4(), 3);
    EXPECT_EQ(remoteFunc.get("DataIndex", {i4(2)}).r8(), 400.0);
    EXPECT_EQ(remoteFunc.method("FindDataIndex", {r8(200.0)}).i4(), 1);
    // The search does not settle for the nearest band: 250 lies between 200 and 400 and gives -1.
    EXPECT_EQ(remoteFunc.method("FindDataIndex", {r8(250.0)}).i4(), -1);
    EXPECT_TRUE(remoteFunc.put("DataIndex", {i4(0), r8(50.0)}).ok());
    EXPECT_TRUE(remoteFunc.put("Value", {i4(1), r8(-4.5)}).ok());
    EXPECT_EQ(func.DataIndex(0), 50.0);
    EXPECT_EQ(remoteFunc.get("Value", {i4(1)}).r8(), -4.5);

    EXPECT_TRUE(remoteFunc.method("SetAllValues", {r8(2.5)}).ok());
    EXPECT_EQ(func.DataValue(2), 2.5);
    // A float is accepted as well as a double, whereas an integer is refused with code 5. 1.5 has
    // an exact float form, so the result can be compared for equality.
    EXPECT_TRUE(remoteFunc.method("SetAllValues", {testvar::r4(1.5f)}).ok());
    EXPECT_EQ(func.DataValue(0), 1.5);
    EXPECT_TRUE(remoteFunc.method("SetAllValues").ok()); // 0.0 by default
    EXPECT_EQ(func.DataValue(1), 0.0);
    // The default call above left zeros, so Empty needs a non-zero value to clear.
    func.DataValue(1) = 9;
    EXPECT_TRUE(remoteFunc.method("Empty").ok());
    EXPECT_EQ(func.DataValue(1), 0.0);

    CQoDlfFunc dlf("dlf", "plate", 1);
    CQoPowerFunc power("power", "cavity", 1);
    // Subsystem comes from the derived class's own map and Value from its base's, so one object is
    // reached through both levels.
    for (CQoFunc* f : std::initializer_list<CQoFunc*>{&dlf, &power}) {
        Remote remote(f);
        EXPECT_EQ(remote.get("Subsystem").str(), f == &dlf ? "plate" : "cavity");
        EXPECT_TRUE(remote.put("Subsystem", {str("renamed")}).ok());
        EXPECT_EQ(remote.get("Subsystem").str(), "renamed");
        EXPECT_TRUE(remote.put("Value", {i4(0), r8(3)}).ok()); // the spectrum's members
        EXPECT_EQ(f->DataValue(0), 3.0);
    }
}

TEST_F(FunctionServer, VectorMatrixAndCouplingMembers) {
    EXPECT_EQ(remoteVec.get("SubsystemCount").i4(), 3);
    EXPECT_EQ(remoteVec.get("Value", {i4(2), i4(1)}).r8(), 21.0);
    EXPECT_TRUE(remoteVec.put("Value", {i4(2), i4(1), r8(-1)}).ok());
    EXPECT_EQ(vec.DataValue(2, 1), -1.0);
    EXPECT_EQ(remoteVec.get("Subsystem", {i4(2)}).str(), "s2");
    EXPECT_EQ(remoteVec.method("GetSubsystemIndex", {str("s1")}).i4(), 1);

    // The function holds the given table with a reference of its own.
    CQoSubsystemTable* two = newTable({"x", "y"});
    EXPECT_TRUE(remoteVec.put("SubsystemTable", {disp(two)}).ok());
    EXPECT_EQ(vec.GetSubsystemTable(), two);
    // One reference is left from newTable and one was taken by vec. cavity2 was built with the
    // earlier table and still holds it, so table can be used again further down.
    EXPECT_EQ(two->m_dwRef, 2);
    EXPECT_EQ(vec.GetSubsystemCount(), 2u);
    two->InternalRelease();

    EXPECT_EQ(remoteMat.get("RowSubsystemCount").i4(), 2);
    EXPECT_EQ(remoteMat.get("ColSubsystemCount").i4(), 3);
    EXPECT_EQ(remoteMat.get("Value", {i4(1), i4(1), i4(2)}).r8(), 7.5);
    EXPECT_TRUE(remoteMat.put("Value", {i4(0), i4(1), i4(0), r8(2)}).ok());
    EXPECT_EQ(mat.DataValue(0, 1, 0), 2.0);
    EXPECT_EQ(remoteMat.get("RowSubsystem", {i4(1)}).str(), "r1");
    EXPECT_EQ(remoteMat.get("ColSubsystem", {i4(2)}).str(), "c2");
    EXPECT_EQ(remoteMat.method("GetRowSubsystemIndex", {str("r1")}).i4(), 1);
    // r1 names a row, so a search among the columns finds nothing and gives -1.
    EXPECT_EQ(remoteMat.method("GetColSubsystemIndex", {str("r1")}).i4(), -1);
    // One table can serve as rows and columns at once; mat holds it for both, so the test's own
    // reference can go afterwards.
    CQoSubsystemTable* one = newTable({"only"});
    EXPECT_TRUE(remoteMat.put("RowSubsystemTable", {disp(one)}).ok());
    EXPECT_TRUE(remoteMat.put("ColSubsystemTable", {disp(one)}).ok());
    EXPECT_EQ(mat.GetRowSubsystemTable(), one);
    EXPECT_EQ(mat.GetColSubsystemTable(), one);
    one->InternalRelease();

    EXPECT_EQ(remoteClf.get("Subsystem", {i4(1)}).str(), "s2");
    // Renaming subsystem 0 leaves the other alone, which is why s2 is still found at index 1
    // below.
    EXPECT_TRUE(remoteClf.put("Subsystem", {i4(0), str("p")}).ok());
    EXPECT_EQ(clf.GetSubsystem(0), CString("p"));
    EXPECT_EQ(remoteClf.get("Value", {i4(2), i4(0)}).r8(), 12.0);
    EXPECT_EQ(remoteClf.get("Value", {i4(2), i4(1)}).r8(), 22.0);
    EXPECT_TRUE(remoteClf.put("Value", {i4(0), i4(1), r8(0.5)}).ok());
    EXPECT_EQ(clf.DataValue(0, 1), 0.5);
    EXPECT_EQ(remoteClf.method("GetSubsystemIndex", {str("s2")}).i4(), 1);

    EXPECT_EQ(remoteCavity2.get("Cavity", {i4(1)}).str(), "B");
    EXPECT_TRUE(remoteCavity2.put("Cavity", {i4(0), str("front")}).ok());
    EXPECT_EQ(cavity2.Cavity(0), CString("front"));
    // The fixture gives cavity2 frequencies but no values, so its cells still hold 0.
    EXPECT_EQ(remoteCavity2.get("Value", {i4(1), i4(2)}).r8(), 0.0); // the vector members
    CQoCavityFunc cavity("cav", "room", table, 1);
    Remote remoteCavity(&cavity);
    EXPECT_EQ(remoteCavity.get("Cavity").str(), "room");
    EXPECT_TRUE(remoteCavity.put("Cavity", {str("hall")}).ok());
    EXPECT_EQ(cavity.Cavity(), CString("hall"));

    // Classes without a map of their own answer with their base's members.
    CQoUnfixMatFunc unfix("u", table, table, 1);
    EXPECT_EQ(Remote(&unfix).get("ColSubsystemCount").i4(), 3);
    CQoRpmSelFunc rpm;
    EXPECT_EQ(Remote(&rpm).get("ClassName").str(), "CQoRpmSelFunc");
}

TEST_F(FunctionServer, DataSetDomainSubsystemsAndConnections) {
    EXPECT_EQ(remoteData.get("SerialNumber").i4(), static_cast<LONG>(data.GetSerialNumber()));
    Outcome created = remoteData.get("DateCreated");
    // An automation date is a count of days held in a double, so it is turned back into calendar
    // fields before it is compared with the CTime.
    ASSERT_EQ(created.result.vt, VT_DATE);
    COleDateTime when(created.result.date);
    CTime t = data.GetCreationTime();
    EXPECT_EQ(when.GetYear(), t.GetYear());
    EXPECT_EQ(when.GetDay(), t.GetDay());
    EXPECT_EQ(when.GetSecond(), t.GetSecond());
    EXPECT_EQ(remoteData.get("FreqDomainType").result.iVal, vq::octaveDomain);
    EXPECT_EQ(remoteData.get("StartFreq").r8(), 125.0);
    EXPECT_EQ(remoteData.get("EndFreq").r8(), 500.0);
    EXPECT_EQ(remoteData.get("FreqCount").i4(), 3);
    EXPECT_EQ(remoteData.get("Freq", {i4(2)}).r8(), data.GetFreq(2));
    EXPECT_EQ(remoteData.get("SubsystemCount").i4(), 3);
    EXPECT_EQ(remoteData.get("Subsystem", {i4(1)}).str(), "b");

    {
        // Handing out the table adds a reference, so the count is read while the result is still
        // alive: one for the data set and one for the caller.
        Outcome names = remoteData.get("SubsystemTable");
        EXPECT_EQ(names.target(), data.GetSubsystemTable());
        EXPECT_EQ(data.GetSubsystemTable()->m_dwRef, 2); // the caller's reference
    }
    // A put copies the names into the data set's own table.
    CQoSubsystemTable* own = data.GetSubsystemTable();
    other.Add("p");
    other.Add("q");
    EXPECT_TRUE(remoteData.put("SubsystemTable", {disp(&other)}).ok());
    EXPECT_EQ(data.GetSubsystemTable(), own);
    EXPECT_EQ(data.GetSubsystem(1), CString("q"));

    // Connections have a name list of their own: the data set's subsystems are p and q by now, yet
    // a, b and c are looked up here. CreateConnectionInfo has to precede UpdateConnectionInfo,
    // which writes into the map.
    CQoSubsystemTable* connected = newTable({"a", "b", "c"});
    EXPECT_TRUE(remoteData.method("CreateConnectionInfo", {disp(connected)}).boolean());
    connected->InternalRelease(); // the data set holds it
    EXPECT_TRUE(remoteData.method("UpdateConnectionInfo").boolean());
    // a to b in band 0 is entry (0 * 3 + 1) * 3 + 0 = 3, which holds 0x11; nothing was written for
    // b to c, so that pair gives 0.
    Outcome type = remoteData.method("ConnectionType", {str("a"), str("b"), i4(0)});
    EXPECT_EQ(type.result.vt, VT_I2);
    EXPECT_EQ(type.result.iVal, 0x11);
    EXPECT_EQ(remoteData.method("ConnectionType", {str("b"), str("c"), i4(0)}).result.iVal, 0);

    CQoSubsystemTable out;
    // Connections are found from either end: b through a->b, and c through c->a, which exists only
    // in band 1.
    remoteData.method("GetConnections", {str("a"), i4(1), i2(0xFF), disp(&out)});
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out.At(1), CString("c"));

    // No match comes back as VT_EMPTY and not as an array without elements, so a caller has to
    // test the type before reading parray.
    Outcome none = remoteData.method("GetConnections2", {str("b"), i4(1), i2(0x10)});
    EXPECT_TRUE(none.ok());
    EXPECT_EQ(none.result.vt, VT_EMPTY);
    Outcome two = remoteData.method("GetConnections2", {str("a"), i4(1), i2(0xFF)});
    ASSERT_EQ(two.result.vt, VT_ARRAY | VT_BSTR);
    // Starting at -1 makes the bound checks fail if a call leaves these untouched.
    LONG lower = -1, upper = -1;
    SafeArrayGetLBound(two.result.parray, 1, &lower);
    SafeArrayGetUBound(two.result.parray, 1, &upper);
    EXPECT_EQ(SafeArrayGetDim(two.result.parray), 1u);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1);
    std::vector<std::string> names;
    for (LONG i = lower; i <= upper; ++i) {
        BSTR s = nullptr;
        // SafeArrayGetElement hands back a copy of the string that the caller owns, hence the
        // SysFreeString below.
        SafeArrayGetElement(two.result.parray, &i, &s);
        names.push_back(vq::bstrToUtf8(s));
        SysFreeString(s);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"b", "c"}));

    // Third-octave steps from 100 to 200 Hz give 100, 125, 160 and 200, so four bands.
    EXPECT_TRUE(remoteData.method("SetFreqInfo", {i2(vq::thirdOctaveDomain), r8(100), r8(200)}).ok());
    EXPECT_EQ(data.GetFreqDomainType(), vq::thirdOctaveDomain);
    EXPECT_EQ(remoteData.get("FreqCount").i4(), 4);
}

// Members are numbered by their place in their map and the map's depth.
TEST_F(FunctionServer, DispatchIdsFollowTheMapOrderAndDepth) {
    CQoDlfFunc dlf;
    CQoCavityFunc cavity;
    struct Case {
        const Remote remote;
        std::vector<const char*> own;
    };
    const Case cases[] = {
        {Remote(&func), {"Value"}},
        {Remote(&vec), {"SubsystemTable", "SubsystemCount", "Value", "Subsystem", "GetSubsystemIndex"}},
        {Remote(&mat),
         {"RowSubsystemTable", "ColSubsystemTable", "RowSubsystemCount", "ColSubsystemCount", "Value",
          "RowSubsystem", "ColSubsystem", "GetRowSubsystemIndex", "GetColSubsystemIndex"}},
        {Remote(&clf), {"Subsystem", "Value", "GetSubsystemIndex"}},
        {Remote(&dlf), {"Subsystem"}},
        {Remote(&cavity), {"Cavity"}},
        {Remote(&data),
         {"SerialNumber", "DateCreated", "FreqDomainType", "StartFreq", "EndFreq", "FreqCount",
          "SubsystemTable", "SubsystemCount", "SetFreqInfo", "ConnectionType", "GetConnections",
          "GetConnections2", "CreateConnectionInfo", "UpdateConnectionInfo", "Freq", "Subsystem"}},
    };
    // Own members have depth 0, so the id is the bare place: GetConnections2, twelfth in the data
    // set's map, has id 12.
    for (const Case& k : cases)
        for (size_t i = 0; i < k.own.size(); ++i)
            EXPECT_EQ(k.remote.id(k.own[i]), static_cast<DISPID>(i + 1)) << k.own[i];
    // Inherited maps in the order they are reached from CQoFunc, at depths 1 and 2: DataIndex
    // becomes 0x10005 and TableCellColor 0x20007.
    const std::vector<const char*> funcElement{"DataCount", "FindDataIndex", "SetAllValues", "Empty",
                                               "DataIndex"};
    const std::vector<const char*> tableData{"TableDataType", "TableIndexCount", "TableRowCount",
                                             "TableColCount", "TableIndexText",  "TableCellText",
                                             "TableCellColor"};
    for (size_t i = 0; i < funcElement.size(); ++i)
        EXPECT_EQ(remoteFunc.id(funcElement[i]), static_cast<DISPID>((1 << 16) | (i + 1))) << funcElement[i];
    for (size_t i = 0; i < tableData.size(); ++i)
        EXPECT_EQ(remoteFunc.id(tableData[i]), static_cast<DISPID>((2 << 16) | (i + 1))) << tableData[i];
    EXPECT_EQ(remoteFunc.id("Name"), static_cast<DISPID>((3 << 16) | 1));
    // The same Value has id 1 on a plain function but 0x10001 here, since the derived class adds a
    // map of its own; an id cannot be carried from one class to another.
    EXPECT_EQ(Remote(&dlf).id("Value"), static_cast<DISPID>((1 << 16) | 1));
    // Third place at depth 1 makes 0x10003.
    EXPECT_EQ(Remote(&cavity).id("Value"), static_cast<DISPID>((1 << 16) | 3)); // the vector's, one map down
}

} // namespace

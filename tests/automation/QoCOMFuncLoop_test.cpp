// Loop tests of the data-set and function clients: an SEA data set with one
// function of each kind is served through its own dispatch interfaces, read
// and edited through the client wrappers, and compared with an identical data
// set on which the same operations are done directly.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "datacore/automation/QoCOM_ClfFunc.h"
#include "datacore/automation/QoCOM_Data.h"
#include "datacore/automation/QoCOM_Func.h"
#include "datacore/automation/QoCOM_MatFunc.h"
#include "datacore/automation/QoCOM_VecFunc.h"
#include "datacore/model/QoClfFunc.h"
#include "datacore/model/QoData.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "datacore/model/QoVecFunc.h"
#include "platform/gfx/FreqInfo.h"
#include "platform/mfc/List.h"
#include "platform/ole/OleException.h"
#include "tests/automation/RecordingServer.h"

using clienttest::wrap;

namespace {

// The position of a name is its subsystem index: roof 0, floor 1, dash 2, door 3. The connection
// flags below rely on this order, and kCount must equal the number of names.
const char* const kSubsystems[] = {"roof", "floor", "dash", "door"};
constexpr int kCount = 4;

// A data set whose connection map is known: roof and floor joined both ways in
// every band (flag 0x01), roof to dash one way in band 1 only (flag 0x11).
class CConnectedData : public CQoData {
public:
    using CQoData::CQoData;
    // Writes straight into the connection array, so the array must already be sized, with room for
    // at least three subsystems. The connection test therefore calls CreateConnectionInfo first.
    BOOL UpdateConnectionInfo() override {
        UINT bands = ConnectionBands();
        auto flag = [&](int i, int j, UINT band) -> BYTE& {
            // The bands of one pair lie next to each other, pairs run by column, then by row. With
            // four subsystems and five bands, roof to dash in band 1 is (0 * 4 + 2) * 5 + 1 = 11,
            // and floor to roof starts at (1 * 4 + 0) * 5 = 20.
            return m_connections[(size_t(i) * m_nConnectionCount + j) * bands + band];
        };
        for (UINT band = 0; band < bands; ++band)
            flag(0, 1, band) = flag(1, 0, band) = 0x01;
        // With a single band there is no band 1, and the write would land in the next pair: (0 * 4
        // + 2) * 1 + 1 = 3 is the cell of roof to door.
        if (bands > 1)
            flag(0, 2, 1) = 0x11;
        return TRUE;
    }
};

// A value that tells band, subsystem and kind apart.
double valueOf(UINT band, UINT a, UINT b, int kind) {
    // All steps are powers of two, so the sums are exact and the tests can compare with ==. Band
    // 2, a = 3, b = 1, kind 5 gives 5 + 0.5 + 0.1875 + 0.001953125 = 5.689453125. Within one
    // function the values stay distinct while a is below 4 and b below 32.
    return kind + band * 0.25 + a * 0.0625 + b * 0.001953125;
}

// octave bands 125 to 2000 Hz; one function of each kind, all filled.
std::unique_ptr<CConnectedData> buildData() {
    auto data = std::make_unique<CConnectedData>("model", nullptr, 1, vq::octaveDomain, 125, 2000);
    // The names go in before the functions are built on this table, because the loops below write
    // a value for each of the kCount subsystems.
    for (const char* name : kSubsystems)
        data->GetSubsystemTable()->Add(name);
    CQoSubsystemTable* table = data->GetSubsystemTable();
    UINT n = data->GetFreqCount();
    // The order fixes the kind number used in the values: spl gets 1, modal density 4, eta 5.
    // AddChild then hands each function to the data set.
    CQoFuncElement* funcs[] = {
        new CQoFunc("spl", n, data.get(), 10),
        new CQoDlfFunc("dlf roof", "roof", n, data.get(), 11),
        new CQoPowerFunc("power floor", "floor", n, data.get(), 12),
        new CQoVecFunc("modal density", table, n, data.get(), 13),
        new CQoMatFunc("eta", table, table, n, data.get(), 14),
        new CQoClfFunc("clf roof-floor", "roof", "floor", n, data.get(), 15),
        new CQoCavityFunc("cavity spl", "cabin", table, n, data.get(), 16),
        new CQoCavity2Func("cavity pair", "cabin", "trunk", table, n, data.get(), 17),
    };
    int kind = 0;
    for (CQoFuncElement* f : funcs) {
        data->AddChild(f);
        // The index of a band is its frequency, so a lookup by frequency can be tested as well as
        // one by position.
        for (UINT band = 0; band < n; ++band)
            f->DataIndex(band) = data->GetFreq(band);
        ++kind;
        // The casts also match derived classes, so the dlf and cavity functions are filled by the
        // branch of their base class.
        if (auto* func = dynamic_cast<CQoFunc*>(f))
            for (UINT band = 0; band < n; ++band)
                func->DataValue(band) = valueOf(band, 0, 0, kind);
        if (auto* vec = dynamic_cast<CQoVecFunc*>(f))
            for (UINT band = 0; band < n; ++band)
                for (UINT s = 0; s < kCount; ++s)
                    vec->DataValue(band, s) = valueOf(band, s, 0, kind);
        if (auto* mat = dynamic_cast<CQoMatFunc*>(f))
            for (UINT band = 0; band < n; ++band)
                for (UINT r = 0; r < kCount; ++r)
                    for (UINT c = 0; c < kCount; ++c)
                        mat->DataValue(band, r, c) = valueOf(band, r, c, kind);
        // The second index is the direction of the coupling, 0 or 1, not a subsystem of the table.
        if (auto* clf = dynamic_cast<CQoClfFunc*>(f))
            for (UINT band = 0; band < n; ++band)
                for (UINT d = 0; d < 2; ++d)
                    clf->DataValue(band, d) = valueOf(band, d, 0, kind);
    }
    return data;
}

// Two separately built data sets with equal contents, new for each test. Edits go to served
// through remote and to direct by plain calls, and then both are read and compared.
class FunctionLoop : public ::testing::Test {
protected:
    void SetUp() override { remote = wrap<CQoCOM_Data>(served->GetIDispatch(FALSE)); }
    void TearDown() override {
        // The member would outlive TearDown, so its reference is dropped by hand before the count
        // is checked.
        remote = CQoCOM_Data();
        EXPECT_EQ(served->m_dwRef, 1) << "every wrapper let its reference go";
    }
    // The served child of that name in a wrapper of type W, and the direct one of class T.
    template <class W> W remoteChild(const char* name) {
        // Searches the direct children only and puts the interface it finds into a wrapper of type
        // W. Nothing checks that W suits the function, so the caller must choose the type that
        // fits the name.
        CQoCOM_MElement found;
        EXPECT_TRUE(remote.FindOneName(name, &found, 1));
        W child;
        child.SetDispatch(found.GetDispatch());
        return child;
    }
    template <class T> T* directChild(const char* name) {
        // Null if the name is not found or the child is not a T. The tests use the result without
        // a check, so name and type must agree with buildData.
        return dynamic_cast<T*>(direct->FindOne(CString(name), 1));
    }
    // The real served object, needed where a test hands out its interface or reads its reference
    // count.
    CQoFuncElement* servedChild(const char* name) {
        return dynamic_cast<CQoFuncElement*>(served->FindOne(CString(name), 1));
    }

    std::unique_ptr<CConnectedData> direct = buildData();
    std::unique_ptr<CConnectedData> served = buildData();
    CQoCOM_Data remote;
};

// The frequencies of a function read through its wrapper and directly.
void expectSameBands(const CQoCOM_FuncElement& remote, const CQoFuncElement& direct) {
    // A failed ASSERT leaves only this helper. The calling expectSameValues goes on with its own
    // checks.
    ASSERT_EQ(remote.GetDataCount(), static_cast<int>(direct.GetDataCount()));
    for (UINT band = 0; band < direct.GetDataCount(); ++band) {
        EXPECT_EQ(remote.GetDataIndex(static_cast<int>(band)), direct.DataIndex(band));
        // The reverse lookup, from frequency to band position, must give the same answer on both
        // sides.
        EXPECT_EQ(remote.FindDataIndex(direct.DataIndex(band)), direct.GetDataIndex(direct.DataIndex(band)));
    }
}

// The overloads are chosen by the static types of both arguments, so a derived wrapper or function
// is compared as its base.
void expectSameValues(const CQoCOM_VecFunc& remote, const CQoVecFunc& direct) {
    expectSameBands(remote, direct);
    ASSERT_EQ(remote.GetSubsystemCount(), static_cast<int>(direct.GetSubsystemCount()));
    for (UINT s = 0; s < direct.GetSubsystemCount(); ++s) {
        EXPECT_EQ(remote.GetSubsystem(static_cast<int>(s)), direct.GetSubsystem(s));
        EXPECT_EQ(remote.GetSubsystemIndex(direct.GetSubsystem(s)), direct.GetIndex(direct.GetSubsystem(s)));
        for (UINT band = 0; band < direct.GetDataCount(); ++band)
            EXPECT_EQ(remote.GetValue(static_cast<int>(band), static_cast<int>(s)),
                      direct.DataValue(band, s));
    }
}

void expectSameValues(const CQoCOM_MatFunc& remote, const CQoMatFunc& direct) {
    expectSameBands(remote, direct);
    ASSERT_EQ(remote.GetRowSubsystemCount(), static_cast<int>(direct.GetRowSubsystemCount()));
    ASSERT_EQ(remote.GetColSubsystemCount(), static_cast<int>(direct.GetColSubsystemCount()));
    for (UINT r = 0; r < direct.GetRowSubsystemCount(); ++r) {
        EXPECT_EQ(remote.GetRowSubsystem(static_cast<int>(r)), direct.GetRowSubsystem(r));
        // Reads column names with the row index, which needs at least as many columns as rows.
        // Here both sides of the matrix use the same table.
        EXPECT_EQ(remote.GetColSubsystem(static_cast<int>(r)), direct.GetColSubsystem(r));
        // Expects the position itself, so the names in the table must be unique.
        EXPECT_EQ(remote.GetRowSubsystemIndex(direct.GetRowSubsystem(r)), static_cast<int>(r));
        EXPECT_EQ(remote.GetColSubsystemIndex(direct.GetColSubsystem(r)), static_cast<int>(r));
        for (UINT c = 0; c < direct.GetColSubsystemCount(); ++c)
            for (UINT band = 0; band < direct.GetDataCount(); ++band)
                EXPECT_EQ(remote.GetValue(static_cast<int>(band), static_cast<int>(r), static_cast<int>(c)),
                          direct.DataValue(band, r, c));
    }
}

void expectSameValues(const CQoCOM_ClfFunc& remote, const CQoClfFunc& direct) {
    expectSameBands(remote, direct);
    for (int which = 0; which < 2; ++which) {
        EXPECT_EQ(remote.GetSubsystem(which), direct.GetSubsystem(static_cast<UINT>(which)));
        // Looks up each of the two names and compares the answers, so the check still holds after
        // one end has been renamed.
        EXPECT_EQ(remote.GetSubsystemIndex(direct.GetSubsystem(static_cast<UINT>(which))),
                  direct.GetIndex(direct.GetSubsystem(static_cast<UINT>(which))));
        for (UINT band = 0; band < direct.GetDataCount(); ++band)
            EXPECT_EQ(remote.GetValue(static_cast<int>(band), which),
                      direct.DataValue(band, static_cast<UINT>(which)));
    }
}

void expectSameValues(const CQoCOM_Func& remote, const CQoFunc& direct) {
    expectSameBands(remote, direct);
    for (UINT band = 0; band < direct.GetDataCount(); ++band)
        EXPECT_EQ(remote.GetValue(static_cast<int>(band)), direct.DataValue(band));
}

// Every table of the function's table interface, cell by cell.
void expectSameTables(const CQoCOM_TableData& remote, CQoTableData& direct) {
    // Row and column counts are asked again for each table index, since tables of one function may
    // differ in size. A mismatch ends the helper before cells outside one side are read.
    EXPECT_EQ(remote.GetTableDataType(), direct.GetTableDataType());
    ASSERT_EQ(remote.GetTableIndexCount(), static_cast<int>(direct.GetTableIndexCount()));
    for (UINT t = 0; t < direct.GetTableIndexCount(); ++t) {
        int index = static_cast<int>(t);
        EXPECT_EQ(remote.GetTableIndexText(index), direct.GetTableIndexText(t));
        ASSERT_EQ(remote.GetTableRowCount(index), static_cast<int>(direct.GetTableRowCount(t)));
        ASSERT_EQ(remote.GetTableColCount(index), static_cast<int>(direct.GetTableColCount(t)));
        for (UINT row = 0; row < direct.GetTableRowCount(t); ++row)
            for (UINT col = 0; col < direct.GetTableColCount(t); ++col) {
                int r = static_cast<int>(row), c = static_cast<int>(col);
                EXPECT_EQ(remote.GetTableCellText(r, c, index, 3), direct.GetTableCellData(row, col, t, 3));
                EXPECT_EQ(remote.GetTableCellColor(r, c, index), direct.GetTableCellColor(row, col, t));
            }
    }
}

} // namespace

TEST_F(FunctionLoop, TheDataSetReadsAsTheDataSetItself) {
    // Compared with the served object itself: serial number and creation time belong to the single
    // object, and direct is a different one.
    EXPECT_EQ(remote.GetSerialNumber(), served->GetSerialNumber());
    EXPECT_EQ(remote.GetTimeCreated(), served->GetCreationTime().GetTime());
    ASSERT_EQ(remote.GetFreqCount(), static_cast<int>(direct->GetFreqCount()));
    for (UINT band = 0; band < direct->GetFreqCount(); ++band)
        EXPECT_EQ(remote.GetFreq(static_cast<int>(band)), direct->GetFreq(band));
    int type = -9;
    // The data set was built for 125 to 2000 Hz, so limits left at 0 by the call would show up
    // below.
    double start = 0, end = 0;
    remote.GetFreqInfo(type, start, end);
    EXPECT_EQ(type, direct->GetFreqDomainType());
    EXPECT_EQ(start, direct->GetStartFreq());
    EXPECT_EQ(end, direct->GetEndFreq());

    ASSERT_EQ(remote.GetSubsystemCount(), kCount);
    CQoCOM_SubsystemTable table;
    ASSERT_TRUE(remote.GetSubsystemTable(&table));
    ASSERT_EQ(table.GetCount(), kCount);
    for (int s = 0; s < kCount; ++s) {
        EXPECT_EQ(remote.GetSubsystem(s), kSubsystems[s]);
        EXPECT_EQ(table.GetItem(s), kSubsystems[s]);
    }
}

TEST_F(FunctionLoop, TheFrequencyDomainAndTheSubsystemsAreSetAsDirectly) {
    // Replaces the octave bands by third octaves over another range, so the number of bands
    // changes too and is compared before the single frequencies.
    remote.SetFreqInfo(vq::thirdOctaveDomain, 100, 1000);
    direct->SetFreqInfo(vq::thirdOctaveDomain, 100, 1000);
    ASSERT_EQ(remote.GetFreqCount(), static_cast<int>(direct->GetFreqCount()));
    for (UINT band = 0; band < direct->GetFreqCount(); ++band)
        EXPECT_EQ(remote.GetFreq(static_cast<int>(band)), direct->GetFreq(band));

    CQoSubsystemTable names;
    names.Add("engine");
    names.Add("cabin");
    {
        // The block releases this wrapper before the count of names is checked. A count of 1 then
        // means the data set kept no reference to a table that lives on the stack.
        auto source = wrap<CQoCOM_SubsystemTable>(names.GetIDispatch(FALSE));
        remote.SetSubsystemTable(&source);
    }
    direct->SetSubsystemTable(&names);
    ASSERT_EQ(remote.GetSubsystemCount(), static_cast<int>(direct->GetSubsystemCount()));
    for (UINT s = 0; s < direct->GetSubsystemCount(); ++s)
        EXPECT_EQ(remote.GetSubsystem(static_cast<int>(s)), direct->GetSubsystem(s));
    EXPECT_EQ(names.m_dwRef, 1);
}

TEST_F(FunctionLoop, ConnectionsReadAsTheDataSetAnswersThem) {
    {
        CQoCOM_SubsystemTable table;
        ASSERT_TRUE(remote.GetSubsystemTable(&table));
        // Sizes the connection map on both sides. It has to run before UpdateConnectionInfo, which
        // fills in the flags.
        EXPECT_EQ(remote.CreateConnectionInfo(&table),
                  direct->CreateConnectionInfo(direct->GetSubsystemTable()));
    }
    EXPECT_EQ(remote.UpdateConnectionInfo(), direct->UpdateConnectionInfo());
    for (UINT band = 0; band < direct->GetFreqCount(); ++band)
        for (const char* a : kSubsystems) {
            for (const char* b : kSubsystems)
                EXPECT_EQ(remote.GetConnectionType(a, b, static_cast<int>(band)),
                          direct->IsConnected(a, b, band));
            // 0xFF lets both kinds of connection through, the other two are the flag values the
            // test data set writes. Each type is asked for every subsystem, so ones without any
            // connection are covered too.
            for (BYTE type : {BYTE(0xFF), BYTE(0x01), BYTE(0x11)}) {
                SCOPED_TRACE(std::string(a) + " band " + std::to_string(band) + " type " +
                             std::to_string(type));
                CQoSubsystemTable expected, got;
                direct->GetConnections(a, &expected, band, type);
                // The result is written into a local table passed by reference. Both tables are
                // new in each pass, so nothing is carried over from the previous type.
                remote.GetConnections(a, static_cast<int>(band), type, got);
                ASSERT_EQ(got.GetCount(), expected.GetCount());
                for (int i = 0; i < expected.GetCount(); ++i)
                    EXPECT_EQ(got[i], expected[i]);
            }
        }
    // The same query with a string list as target. In band 1 the roof has flag 0x01 to the floor
    // and 0x11 to the dash, and none to the door.
    CStringList list;
    remote.GetConnections("roof", 1, 0xFF, list);
    EXPECT_EQ(list.GetCount(), 2) << "floor and dash in band 1";
}

TEST_F(FunctionLoop, FunctionValuesReadPerBandAndSubsystemAsTheFunctionsThemselves) {
    expectSameValues(remoteChild<CQoCOM_Func>("spl"), *directChild<CQoFunc>("spl"));
    // Compared as a plain function, because the values are what the base class holds. The names
    // that only the derived wrappers offer are checked separately below.
    expectSameValues(remoteChild<CQoCOM_DlfFunc>("dlf roof"), *directChild<CQoFunc>("dlf roof"));
    expectSameValues(remoteChild<CQoCOM_VecFunc>("modal density"), *directChild<CQoVecFunc>("modal density"));
    expectSameValues(remoteChild<CQoCOM_CavityFunc>("cavity spl"), *directChild<CQoVecFunc>("cavity spl"));
    expectSameValues(remoteChild<CQoCOM_MatFunc>("eta"), *directChild<CQoMatFunc>("eta"));
    expectSameValues(remoteChild<CQoCOM_ClfFunc>("clf roof-floor"),
                     *directChild<CQoClfFunc>("clf roof-floor"));
    EXPECT_EQ(remoteChild<CQoCOM_DlfFunc>("dlf roof").GetSubsystem(), "roof");
    EXPECT_EQ(remoteChild<CQoCOM_PowerFunc>("power floor").GetSubsystem(), "floor");
    EXPECT_EQ(remoteChild<CQoCOM_CavityFunc>("cavity spl").GetCavity(), "cabin");
    EXPECT_EQ(remoteChild<CQoCOM_Cavity2Func>("cavity pair").GetCavity(1), "trunk");
}

TEST_F(FunctionLoop, TheTableInterfaceReadsAsTheTablesThemselves) {
    for (const char* name : {"spl", "dlf roof", "modal density", "eta", "clf roof-floor", "cavity pair"}) {
        SCOPED_TRACE(name);
        // One wrapper type serves all these functions, since the table members are asked of each
        // by the same interface.
        expectSameTables(remoteChild<CQoCOM_TableData>(name), *directChild<CQoTableData>(name));
    }
}

TEST_F(FunctionLoop, EditsThroughTheWrappersEqualTheSameEditsDoneDirectly) {
    auto vec = remoteChild<CQoCOM_VecFunc>("modal density");
    // Band 2 of the door held 4 + 0.5 + 0.1875 = 4.6875. The new values here are exact in binary,
    // so the == comparison stays valid.
    vec.SetValue(2, 3, 0.75);
    directChild<CQoVecFunc>("modal density")->DataValue(2, 3) = 0.75;
    // Moves the first band from 125 to 120 Hz. The comparison then also looks up 120 and must find
    // the same position on both sides.
    vec.SetDataIndex(0, 120);
    directChild<CQoVecFunc>("modal density")->DataIndex(0) = 120;
    expectSameValues(vec, *directChild<CQoVecFunc>("modal density"));

    auto mat = remoteChild<CQoCOM_MatFunc>("eta");
    mat.SetValue(4, 1, 2, -1.5);
    directChild<CQoMatFunc>("eta")->DataValue(4, 1, 2) = -1.5;
    expectSameValues(mat, *directChild<CQoMatFunc>("eta"));

    auto clf = remoteChild<CQoCOM_ClfFunc>("clf roof-floor");
    clf.SetValue(1, 1, 0.125);
    // Renames the second end of the coupling. The values stay attached to the direction, and the
    // lookup by name must now answer for dash.
    clf.SetSubsystem(1, "dash");
    auto* directClf = directChild<CQoClfFunc>("clf roof-floor");
    directClf->DataValue(1, 1) = 0.125;
    directClf->SetSubsystem(1, "dash");
    expectSameValues(clf, *directClf);

    auto spl = remoteChild<CQoCOM_Func>("spl");
    spl.SetValue(3, 94);
    directChild<CQoFunc>("spl")->DataValue(3) = 94;
    expectSameValues(spl, *directChild<CQoFunc>("spl"));
    // Setting all values and then emptying are compared after each step, because a check at the
    // end alone would no longer see the values.
    spl.SetAllValues(2.5);
    directChild<CQoFunc>("spl")->SetAllValues(2.5);
    expectSameValues(spl, *directChild<CQoFunc>("spl"));
    spl.Empty();
    directChild<CQoFunc>("spl")->Empty();
    expectSameValues(spl, *directChild<CQoFunc>("spl"));

    auto dlf = remoteChild<CQoCOM_DlfFunc>("dlf roof");
    dlf.SetSubsystem("door");
    EXPECT_EQ(dlf.GetSubsystem(), "door");
    auto pair = remoteChild<CQoCOM_Cavity2Func>("cavity pair");
    // Only the first cavity is changed; reading the second one shows that the index reaches the
    // server.
    pair.SetCavity(0, "engine bay");
    EXPECT_EQ(pair.GetCavity(0), "engine bay");
    EXPECT_EQ(pair.GetCavity(1), "trunk");
    auto data = remoteChild<CQoCOM_TableData>("cavity pair");
    // The type is taken from another function instead of being written as a number, then read back
    // through the same wrapper.
    data.SetTableDataType(directChild<CQoTableData>("spl")->GetTableDataType());
    EXPECT_EQ(data.GetTableDataType(), directChild<CQoTableData>("spl")->GetTableDataType());
}

TEST_F(FunctionLoop, AFunctionCopiesItselfFromItsRemoteTwin) {
    // GetIDispatch(TRUE) adds a reference that CopyDataFromIDispatch has to release. The count is
    // read before that call, so a missing or a double release shows as a difference.
    auto copyOf = [](CQoFuncElement* source, auto& target) {
        ULONG before = static_cast<ULONG>(source->m_dwRef);
        EXPECT_TRUE(target.CopyDataFromIDispatch(source->GetIDispatch(TRUE)));
        EXPECT_EQ(static_cast<ULONG>(source->m_dwRef), before) << "the source was released once";
    };
    // The targets start without bands, and the vector and matrix also without subsystems, so
    // sizes, names and frequencies must all come from the source.
    CQoSubsystemTable emptyTable;
    CQoVecFunc vec("copy", &emptyTable, 0);
    copyOf(servedChild("modal density"), vec);
    expectSameValues(remoteChild<CQoCOM_VecFunc>("modal density"), vec);

    CQoMatFunc mat("copy", &emptyTable, &emptyTable, 0);
    copyOf(servedChild("eta"), mat);
    expectSameValues(remoteChild<CQoCOM_MatFunc>("eta"), mat);

    // The coupling function keeps its own names a and b, so expectSameValues would fail on them.
    // Only the values are compared here.
    CQoClfFunc clf("copy", "a", "b", 0);
    copyOf(servedChild("clf roof-floor"), clf);
    for (UINT band = 0; band < clf.GetDataCount(); ++band)
        for (UINT d = 0; d < 2; ++d)
            EXPECT_EQ(clf.DataValue(band, d), directChild<CQoClfFunc>("clf roof-floor")->DataValue(band, d));
    EXPECT_EQ(clf.GetSubsystem(0), "a") << "the function's own names stay";

    CQoFunc spl("copy", 0);
    copyOf(servedChild("spl"), spl);
    expectSameValues(remoteChild<CQoCOM_Func>("spl"), spl);
}

TEST_F(FunctionLoop, TheServersRefusalsReachTheClient) {
    auto vec = remoteChild<CQoCOM_VecFunc>("modal density");
    struct Case {
        const char* what;
        std::function<void()> call;
        WORD code;
    };
    // Declared before the cases because their lambdas refer to it. It is an element, so its
    // interface is valid but of the wrong class for a table argument.
    CMElement notATable;
    // The index cases use the first value past the valid range, such as 4 for four subsystems and
    // 2 for two directions. The refusal is expected as code 3 for an index and 5 for an object of
    // the wrong class.
    const Case cases[] = {
        {"band past the count", [&] { vec.GetValue(vec.GetDataCount(), 0); }, 3},
        {"subsystem past the count", [&] { vec.GetValue(0, kCount); }, 3},
        {"clf direction 2", [&] { remoteChild<CQoCOM_ClfFunc>("clf roof-floor").GetValue(0, 2); }, 3},
        {"table of the wrong class",
         [&] {
             // The wrapper is local to the lambda, so it is destroyed while the exception passes
             // through. The reference count checked at the end depends on this.
             auto element = wrap<CQoCOM_SubsystemTable>(notATable.GetIDispatch(FALSE));
             remote.SetSubsystemTable(&element);
         },
         5},
        {"second cavity of one", [&] { remoteChild<CQoCOM_Cavity2Func>("cavity pair").GetCavity(2); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "the server must refuse";
        } catch (COleDispatchException* e) {
            EXPECT_EQ(e->m_wCode, c.code);
            e->Delete();
        }
    }
    EXPECT_EQ(notATable.m_dwRef, 1);
}

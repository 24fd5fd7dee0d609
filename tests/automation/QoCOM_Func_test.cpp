// The data-set, table and function clients against a recording server: the
// call each operation sends, how answers are read (connection lists, dates,
// widened and narrowed numbers), and the empty-wrapper and missing-member rules.
#include <gtest/gtest.h>

#include "datacore/automation/QoCOM_ClfFunc.h"
#include "datacore/automation/QoCOM_Data.h"
#include "datacore/automation/QoCOM_Func.h"
#include "datacore/automation/QoCOM_MatFunc.h"
#include "datacore/automation/QoCOM_VecFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "platform/mfc/List.h"
#include "platform/mfc/Time.h"
#include "platform/ole/SafeArray.h"
#include "tests/automation/ClientCalls.h"

using namespace clienttest;

namespace {

using Data = CQoCOM_Data;
using TableData = CQoCOM_TableData;
using FuncElement = CQoCOM_FuncElement;
using Func = CQoCOM_Func;
using Vec = CQoCOM_VecFunc;
using Mat = CQoCOM_MatFunc;
using Clf = CQoCOM_ClfFunc;

// A row holds a label, the operation, the member name the server must see, the call kind, the
// arguments as text and, where an object comes back, VT_DISPATCH. The text is what
// RecordingServer::show builds, argument 0 first, so a put ends with its value: SetDataIndex(2,
// 250) becomes "I4 2, R8 250". The type words count too: TableCellText takes I4 for its first two
// arguments and INT for the last two. Three tests share the table.
const std::vector<CallCase>& functionCalls() {
    static const std::vector<CallCase> cases = {
        {"Data GetSerialNumber", on<Data>([](auto& d, auto&) { d.GetSerialNumber(); }), "SerialNumber", kGet,
         ""},
        {"Data GetTimeCreated", on<Data>([](auto& d, auto&) { d.GetTimeCreated(); }), "DateCreated", kGet,
         ""},
        {"Data GetFreqCount", on<Data>([](auto& d, auto&) { d.GetFreqCount(); }), "FreqCount", kGet, ""},
        {"Data GetFreq", on<Data>([](auto& d, auto&) { d.GetFreq(2); }), "Freq", kGet, "I4 2"},
        {"Data SetFreqInfo", on<Data>([](auto& d, auto&) { d.SetFreqInfo(3, 100, 2000); }), "SetFreqInfo",
         kMethod, "I2 3, R8 100, R8 2000"},
        {"Data GetSubsystemCount", on<Data>([](auto& d, auto&) { d.GetSubsystemCount(); }), "SubsystemCount",
         kGet, ""},
        {"Data GetSubsystem", on<Data>([](auto& d, auto&) { d.GetSubsystem(1); }), "Subsystem", kGet, "I4 1"},
        {"Data GetSubsystemTable", on<Data>([](auto& d, auto&) {
             // An empty wrapper to be filled from the result. It is not an argument of the call,
             // which is why the row expects an empty argument text.
             CQoCOM_SubsystemTable t;
             d.GetSubsystemTable(&t);
         }),
         "SubsystemTable", kGet, "", VT_DISPATCH},
        {"Data SetSubsystemTable", on<Data>([](auto& d, auto& o) {
             // Here the table does travel: wrap gives t a reference to the second server, which
             // shows up as "other" in the expected text.
             auto t = wrap<CQoCOM_SubsystemTable>(&o);
             d.SetSubsystemTable(&t);
         }),
         "SubsystemTable", kPut, "DISPATCH other"},
        {"Data GetConnectionType", on<Data>([](auto& d, auto&) { d.GetConnectionType("a", "b", 4); }),
         "ConnectionType", kMethod, "BSTR a, BSTR b, I4 4"},
        {"Data GetConnections", on<Data>([](auto& d, auto&) {
             // The list is filled on the client side and is not sent. The 0xFF goes out as a
             // short, hence I2 255 after the two arguments before it.
             CStringList names;
             d.GetConnections("a", 4, 0xFF, names);
         }),
         "GetConnections2", kMethod, "BSTR a, I4 4, I2 255"},
        {"Data CreateConnectionInfo", on<Data>([](auto& d, auto& o) {
             auto t = wrap<CQoCOM_SubsystemTable>(&o);
             d.CreateConnectionInfo(&t);
         }),
         "CreateConnectionInfo", kMethod, "DISPATCH other"},
        {"Data UpdateConnectionInfo", on<Data>([](auto& d, auto&) { d.UpdateConnectionInfo(); }),
         "UpdateConnectionInfo", kMethod, ""},
        {"GetTableDataType", on<TableData>([](auto& t, auto&) { t.GetTableDataType(); }), "TableDataType",
         kGet, ""},
        {"SetTableDataType", on<TableData>([](auto& t, auto&) { t.SetTableDataType(4); }), "TableDataType",
         kPut, "I2 4"},
        {"GetTableIndexCount", on<TableData>([](auto& t, auto&) { t.GetTableIndexCount(); }),
         "TableIndexCount", kGet, ""},
        {"GetTableIndexText", on<TableData>([](auto& t, auto&) { t.GetTableIndexText(1); }), "TableIndexText",
         kGet, "I4 1"},
        {"GetTableRowCount", on<TableData>([](auto& t, auto&) { t.GetTableRowCount(1); }), "TableRowCount",
         kGet, "I4 1"},
        {"GetTableColCount", on<TableData>([](auto& t, auto&) { t.GetTableColCount(2); }), "TableColCount",
         kGet, "I4 2"},
        {"GetTableCellText", on<TableData>([](auto& t, auto&) { t.GetTableCellText(1, 2, 3, 4); }),
         "TableCellText", kGet, "I4 1, I4 2, INT 3, INT 4"},
        {"GetTableCellColor", on<TableData>([](auto& t, auto&) { t.GetTableCellColor(1, 2, 3); }),
         "TableCellColor", kGet, "I4 1, I4 2, INT 3"},
        {"GetDataCount", on<FuncElement>([](auto& f, auto&) { f.GetDataCount(); }), "DataCount", kGet, ""},
        {"GetDataIndex", on<FuncElement>([](auto& f, auto&) { f.GetDataIndex(2); }), "DataIndex", kGet,
         "I4 2"},
        {"SetDataIndex", on<FuncElement>([](auto& f, auto&) { f.SetDataIndex(2, 250); }), "DataIndex", kPut,
         "I4 2, R8 250"},
        {"FindDataIndex", on<FuncElement>([](auto& f, auto&) { f.FindDataIndex(250); }), "FindDataIndex",
         kMethod, "R8 250"},
        {"SetAllValues", on<FuncElement>([](auto& f, auto&) { f.SetAllValues(1.5); }), "SetAllValues",
         kMethod, "R8 1.5"},
        {"Empty", on<FuncElement>([](auto& f, auto&) { f.Empty(); }), "Empty", kMethod, ""},
        {"Func GetValue", on<Func>([](auto& f, auto&) { f.GetValue(2); }), "Value", kGet, "I4 2"},
        {"Func SetValue", on<Func>([](auto& f, auto&) { f.SetValue(2, 0.5); }), "Value", kPut,
         "I4 2, R8 0.5"},
        {"Dlf GetSubsystem", on<CQoCOM_DlfFunc>([](auto& f, auto&) { f.GetSubsystem(); }), "Subsystem", kGet,
         ""},
        {"Dlf SetSubsystem", on<CQoCOM_DlfFunc>([](auto& f, auto&) { f.SetSubsystem("roof"); }), "Subsystem",
         kPut, "BSTR roof"},
        {"Power GetSubsystem", on<CQoCOM_PowerFunc>([](auto& f, auto&) { f.GetSubsystem(); }), "Subsystem",
         kGet, ""},
        {"Power SetSubsystem", on<CQoCOM_PowerFunc>([](auto& f, auto&) { f.SetSubsystem("roof"); }),
         "Subsystem", kPut, "BSTR roof"},
        {"Vec GetSubsystemCount", on<Vec>([](auto& f, auto&) { f.GetSubsystemCount(); }), "SubsystemCount",
         kGet, ""},
        {"Vec GetSubsystem", on<Vec>([](auto& f, auto&) { f.GetSubsystem(1); }), "Subsystem", kGet, "I4 1"},
        {"Vec GetSubsystemIndex", on<Vec>([](auto& f, auto&) { f.GetSubsystemIndex("roof"); }),
         "GetSubsystemIndex", kMethod, "BSTR roof"},
        {"Vec GetValue", on<Vec>([](auto& f, auto&) { f.GetValue(1, 2); }), "Value", kGet, "I4 1, I4 2"},
        {"Vec SetValue", on<Vec>([](auto& f, auto&) { f.SetValue(1, 2, 0.5); }), "Value", kPut,
         "I4 1, I4 2, R8 0.5"},
        {"Mat GetRowSubsystemCount", on<Mat>([](auto& f, auto&) { f.GetRowSubsystemCount(); }),
         "RowSubsystemCount", kGet, ""},
        {"Mat GetColSubsystemCount", on<Mat>([](auto& f, auto&) { f.GetColSubsystemCount(); }),
         "ColSubsystemCount", kGet, ""},
        {"Mat GetRowSubsystem", on<Mat>([](auto& f, auto&) { f.GetRowSubsystem(1); }), "RowSubsystem", kGet,
         "I4 1"},
        {"Mat GetColSubsystem", on<Mat>([](auto& f, auto&) { f.GetColSubsystem(2); }), "ColSubsystem", kGet,
         "I4 2"},
        {"Mat GetRowSubsystemIndex", on<Mat>([](auto& f, auto&) { f.GetRowSubsystemIndex("a"); }),
         "GetRowSubsystemIndex", kMethod, "BSTR a"},
        {"Mat GetColSubsystemIndex", on<Mat>([](auto& f, auto&) { f.GetColSubsystemIndex("b"); }),
         "GetColSubsystemIndex", kMethod, "BSTR b"},
        {"Mat GetValue", on<Mat>([](auto& f, auto&) { f.GetValue(1, 2, 3); }), "Value", kGet,
         "I4 1, I4 2, I4 3"},
        {"Mat SetValue", on<Mat>([](auto& f, auto&) { f.SetValue(1, 2, 3, 0.5); }), "Value", kPut,
         "I4 1, I4 2, I4 3, R8 0.5"},
        {"Clf GetSubsystem", on<Clf>([](auto& f, auto&) { f.GetSubsystem(1); }), "Subsystem", kGet, "I4 1"},
        {"Clf SetSubsystem", on<Clf>([](auto& f, auto&) { f.SetSubsystem(0, "roof"); }), "Subsystem", kPut,
         "I4 0, BSTR roof"},
        {"Clf GetSubsystemIndex", on<Clf>([](auto& f, auto&) { f.GetSubsystemIndex("roof"); }),
         "GetSubsystemIndex", kMethod, "BSTR roof"},
        {"Clf GetValue asks for the second direction", on<Clf>([](auto& f, auto&) { f.GetValue(2, 1); }),
         "Value", kGet, "I4 2, I4 1"},
        {"Clf SetValue", on<Clf>([](auto& f, auto&) { f.SetValue(2, 0, 0.5); }), "Value", kPut,
         "I4 2, I4 0, R8 0.5"},
        {"Cavity GetCavity", on<CQoCOM_CavityFunc>([](auto& f, auto&) { f.GetCavity(); }), "Cavity", kGet,
         ""},
        {"Cavity SetCavity", on<CQoCOM_CavityFunc>([](auto& f, auto&) { f.SetCavity("cabin"); }), "Cavity",
         kPut, "BSTR cabin"},
        {"Cavity2 GetCavity", on<CQoCOM_Cavity2Func>([](auto& f, auto&) { f.GetCavity(1); }), "Cavity", kGet,
         "I4 1"},
        {"Cavity2 SetCavity", on<CQoCOM_Cavity2Func>([](auto& f, auto&) { f.SetCavity(1, "trunk"); }),
         "Cavity", kPut, "I4 1, BSTR trunk"},
    };
    return cases;
}

// Makes a VARIANT of the given type with no value yet. The caller must fill the field that belongs
// to vt before scripting it, because the server copies and clears its answers according to that
// type.
VARIANT answerOf(VARTYPE vt) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}

// A one-dimensional string array with the given lower bound.
VARIANT names(std::initializer_list<const char*> texts, LONG lower = 0) {
    // The array belongs to the returned VARIANT. Once passed to RecordingServer::answer it is the
    // server's, which frees it when the answer is replaced or the server goes away.
    VARIANT v = answerOf(VT_ARRAY | VT_BSTR);
    v.parray = SafeArrayCreateVector(VT_BSTR, lower, static_cast<ULONG>(texts.size()));
    // Element indexes start at the lower bound, not at 0: three texts with lower 1 go to indexes
    // 1, 2 and 3. Index 0 would then fall outside the array.
    LONG i = lower;
    for (const char* text : texts) {
        BSTR s = vq::bstrFromUtf8(text);
        // SafeArrayPutElement stores a copy of the string, so s is still ours and has to be freed
        // here. Leaving it would upset the live-string count checked by the connections test.
        SafeArrayPutElement(v.parray, &i, s);
        SysFreeString(s);
        ++i;
    }
    return v;
}

std::vector<std::string> contents(const CStringList& list) {
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos).str());
    return out;
}

} // namespace

TEST(QoCOMFunctionCalls, EachOperationSendsItsMemberWithTypedArguments) {
    expectCalls(functionCalls());
}

TEST(QoCOMFunctionCalls, EmptyWrappersRefuseBeforeSending) {
    expectNullDispatch(functionCalls());
}

TEST(QoCOMFunctionCalls, MembersTheServerLacksAreSilent) {
    expectSilentWhenLacking(functionCalls());
}

TEST(QoCOMFunctionCalls, AnEmptyTableArgumentRefuses) {
    RecordingServer target("target");
    Data data = wrap<Data>(&target);
    CQoCOM_SubsystemTable empty;
    // The operations that send a table, written as functions of the argument so that the loop can
    // give each both an empty wrapper and a null pointer. The lambdas refer to data and must not
    // outlive it.
    const std::vector<std::function<void(CQoCOM_SubsystemTable*)>> sendingTable = {
        [&](CQoCOM_SubsystemTable* t) { data.SetSubsystemTable(t); },
        [&](CQoCOM_SubsystemTable* t) { data.CreateConnectionInfo(t); },
    };
    for (const auto& send : sendingTable) {
        expectNullDispatchRaised([&] { send(&empty); });
        expectNullDispatchRaised([&] { send(nullptr); });
    }
    // The argument is checked before anything goes out; a call made first and refused afterwards
    // would show up here.
    EXPECT_TRUE(target.calls.empty());
}

TEST(QoCOMDataAnswers, NumbersAreWidenedAndNarrowedAsTheirOperationsSay) {
    RecordingServer server;
    Data data = wrap<Data>(&server);
    // 257 is 0x0101, so its low byte is 1. A client that returned the whole short would give 257
    // here.
    VARIANT v = answerOf(VT_I2);
    v.iVal = 257;
    server.answer("ConnectionType", v);
    EXPECT_EQ(data.GetConnectionType("a", "b", 0), 1) << "the low byte of the short";
    // v still has type VT_I2. Reusing it after answer works because a plain number owns no memory;
    // a string or array would now belong to the server.
    v.iVal = -1;
    server.answer("FreqDomainType", v);
    v = answerOf(VT_R8);
    v.dblVal = 20;
    server.answer("StartFreq", v);
    v.dblVal = 8000;
    server.answer("EndFreq", v);
    // Starts at 0 so that the -1 below can only come from the answer. The check also shows that
    // the short is widened with its sign, not to 65535.
    int type = 0;
    double start = 0, end = 0;
    data.GetFreqInfo(type, start, end);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(start, 20);
    EXPECT_EQ(end, 8000);
    // Call 0 is ConnectionType, so GetFreqInfo made exactly three reads, in the order type, start,
    // end.
    ASSERT_EQ(server.calls.size(), 4u);
    EXPECT_EQ(server.calls[1].member, "FreqDomainType");
    EXPECT_EQ(server.calls[2].member, "StartFreq");
    EXPECT_EQ(server.calls[3].member, "EndFreq");

    v = answerOf(VT_I4);
    v.lVal = -2; // a serial number and a colour with the top bit set
    server.answer("SerialNumber", v);
    server.answer("TableCellColor", v);
    // The same 32 bits read as unsigned: -2 becomes 4294967294, or 0xFFFFFFFE.
    EXPECT_EQ(data.GetSerialNumber(), 0xFFFFFFFEu);
    EXPECT_EQ(wrap<TableData>(&server).GetTableCellColor(0, 0, 0), 0xFFFFFFFEu);

    // The server tests its lacking names before its known ids, so this takes effect although the
    // member was called above and still has an answer.
    server.lack("FreqDomainType");
    // A value other than 0 beforehand shows that the operation writes 0 and does not just leave
    // the argument alone.
    type = 9;
    data.GetFreqInfo(type, start, end);
    EXPECT_EQ(type, 0) << "a member the server lacks reads as 0";
}

TEST(QoCOMDataAnswers, TheCreationDateBecomesLocalTime) {
    RecordingServer server;
    Data data = wrap<Data>(&server);
    VARIANT v = answerOf(VT_DATE);
    // The answer is an OLE date, a count of days without a time zone. The expected value takes the
    // same fields as local time, so the comparison does not depend on the machine's zone.
    v.date = COleDateTime(2021, 3, 14, 15, 9, 26);
    server.answer("DateCreated", v);
    EXPECT_EQ(data.GetTimeCreated(), CTime(2021, 3, 14, 15, 9, 26).GetTime());
    // Day 1 of OLE dates, since day 0 is 1899-12-30: a valid date for COM that still has to give
    // 0.
    v.date = COleDateTime(1899, 12, 31, 0, 0, 0);
    server.answer("DateCreated", v);
    EXPECT_EQ(data.GetTimeCreated(), 0) << "no moment before 1900";
    server.lack("DateCreated");
    EXPECT_EQ(data.GetTimeCreated(), 0);
}

TEST(QoCOMDataAnswers, ConnectionsAreAppendedInTheServersOrder) {
    // Taken before the inner block and compared after it, because the last scripted strings are
    // freed when the server is destroyed at the block's end.
    long liveBefore = vq::liveBstrCount();
    {
        RecordingServer server;
        Data data = wrap<Data>(&server);
        CStringList list;
        list.AddTail("kept");
        data.GetConnections("roof", 0, 0xFF, list); // VT_EMPTY: no connection
        EXPECT_EQ(contents(list), (std::vector<std::string>{"kept"}));

        // The lower bound of 1 makes sure that the client takes the bounds from the array:
        // counting from 0 would miss "door" or read outside.
        server.answer("GetConnections2", names({"floor", "dash", "door"}, 1));
        data.GetConnections("roof", 0, 0xFF, list);
        EXPECT_EQ(contents(list), (std::vector<std::string>{"kept", "floor", "dash", "door"}));

        // The overload for a subsystem table gets the same scripted answer, since the server hands
        // out copies. One entry plus three gives 4, with "door" at index 3.
        CQoSubsystemTable table;
        table.Add("first");
        data.GetConnections("roof", 0, 0xFF, table);
        ASSERT_EQ(table.GetCount(), 4);
        EXPECT_EQ(table[0], "first");
        EXPECT_EQ(table[3], "door");

        // Anything but a one-dimensional string array appends nothing.
        VARIANT square = answerOf(VT_ARRAY | VT_BSTR);
        // Each pair is element count and lower bound, so this is 2 by 1: the element type is right
        // and only the number of dimensions is wrong.
        SAFEARRAYBOUND bounds[2] = {{2, 0}, {1, 0}};
        square.parray = SafeArrayCreate(VT_BSTR, 2, bounds);
        server.answer("GetConnections2", square);
        // One bare string, not an array. It must not be taken for a list with one name.
        VARIANT text = answerOf(VT_BSTR);
        text.bstrVal = vq::bstrFromUtf8("floor");
        CStringList none;
        data.GetConnections("roof", 0, 0xFF, none);
        server.answer("GetConnections2", text);
        data.GetConnections("roof", 0, 0xFF, none);
        EXPECT_TRUE(none.IsEmpty());
    }
    EXPECT_EQ(vq::liveBstrCount(), liveBefore) << "the answers' strings are freed";
}

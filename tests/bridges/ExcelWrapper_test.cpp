// CExcelWrapper against a recording server: every operation calls the Excel
// members by dispatch id, with the argument types the client promises
// (sheet indexes as VT_I2 or VT_I4, the colour index as VT_I2, SaveChanges
// as VT_BOOL 1, left-out arguments as DISP_E_PARAMNOTFOUND), and calls
// nothing when a driver or a coordinate is missing.
#include "bridges/ExcelWrapper.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ole/Bstr.h"
#include "platform/ole/Variant.h"

namespace {

// Checks the exact automation calls of CExcelWrapper with no spreadsheet behind it.
// RecordedWrapper puts Recorder objects where the client keeps its application, workbook, sheet
// and cells, and each Invoke on a recorder adds one line, built by describe(), to a shared
// CallLog. Objects that a recorder answers are new recorders on the same log, so a chain of calls
// through several objects ends up as one list in order. The log also holds the version and count
// that recorders answer with, so a test sets them before it calls the client.
struct CallLog {
    std::vector<std::string> calls;
    std::string version = "11.0";
    LONG count = 2;
};

// "C5 get BSTR:A1 BSTR:B2": member id, kind and the arguments in declaration order.
std::string describe(DISPID dispid, WORD flags, const DISPPARAMS& dp)
{
    char id[16];
    std::snprintf(id, sizeof id, "%X", static_cast<unsigned>(dispid));
    std::string text = id;
    // The put flag is tested first, then the method flag; a call with neither is written as a get.
    text += (flags & DISPATCH_PROPERTYPUT) ? " put" : (flags & DISPATCH_METHOD) ? " method" : " get";
    for (UINT i = 0; i < dp.cArgs; ++i) {
        // Positional arguments come last to first; a put's value (rgvarg[0]) goes last.
        bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
        // With three arguments, i = 0, 1, 2 reads slots 2, 1, 0. Writing a text to row 3, column 2
        // is thus logged as I4:3 I4:2 and then the BSTR.
        UINT slot = put ? (i + 1 < dp.cArgs ? dp.cArgs - 1 - i : 0) : dp.cArgs - 1 - i;
        const VARIANT& v = dp.rgvarg[slot];
        switch (v.vt) {
        case VT_BSTR: text += " BSTR:" + vq::bstrToUtf8(v.bstrVal); break;
        case VT_I2: text += " I2:" + std::to_string(v.iVal); break;
        case VT_I4: text += " I4:" + std::to_string(v.lVal); break;
        // The raw number is logged and not true or false, so that a 1 sent as VT_BOOL can be told
        // from VARIANT_TRUE, which is -1.
        case VT_BOOL: text += " BOOL:" + std::to_string(v.boolVal); break;
        case VT_DISPATCH: text += " dispatch"; break;
        case VT_ERROR: text += v.scode == DISP_E_PARAMNOTFOUND ? " missing" : " error"; break;
        // An unexpected type is logged by its number, so it shows up in the comparison and is not
        // lost.
        default: text += " vt" + std::to_string(v.vt);
        }
    }
    return text;
}

// A server object that records every call into a shared log and answers
// objects with further recorders, counts with the log's count, texts with "Sheet".
class Recorder final : public IDispatch {
public:
    explicit Recorder(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++m_refs); }
    ULONG Release() override
    {
        long n = --m_refs;
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }
    HRESULT GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // No name is ever resolved, so a client that looked members up by name would get an error here
    // and never reach Invoke with an id.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }

    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        // Logged before the result pointer is looked at, so calls whose caller wants no result are
        // recorded as well.
        m_log->calls.push_back(describe(dispid, flags, *dp));
        if (!result)
            return S_OK;
        VariantInit(result);
        if (flags & DISPATCH_PROPERTYPUT)
            return S_OK;
        switch (dispid) {
        case 0x76: // Count
            result->vt = VT_I4;
            result->lVal = m_log->count;
            break;
        case 0x188: // Version
            result->vt = VT_BSTR;
            result->bstrVal = vq::bstrFromUtf8(m_log->version);
            break;
        // These members share one answer. That is why the table below expects FindSheet("Sheet")
        // to stop at position 1, the first name it reads.
        case 0x6E: // Name
        case 0x121: // FullName
        case 0x8B: // Caption
        case 0x6:  // Value
            result->vt = VT_BSTR;
            result->bstrVal = vq::bstrFromUtf8("Sheet");
            break;
        case 0x103: case 0x227: case 0x75: case 0xFC: case 0x403:
            break; // methods answering an empty VARIANT
        default:
            // Any other id answers an object, also where a real server might answer something
            // else. The new recorder's first reference passes to the caller with the VARIANT.
            result->vt = VT_DISPATCH;
            result->pdispVal = new Recorder(m_log);
        }
        return S_OK;
    }

private:
    // Private, so a recorder cannot live on the stack or be deleted from outside; it goes away
    // only in Release().
    ~Recorder() = default;
    std::shared_ptr<CallLog> m_log;
    // Starts at 1 for whoever creates the recorder. AttachDispatch takes that reference over
    // without adding one, so a single Release by the client frees the object.
    long m_refs = 1;
};

// A wrapper whose drivers hold recorders, as after Create and OpenWorkbook.
class RecordedWrapper : public CExcelWrapper {
public:
    // Each driver gets a recorder of its own, but all write to the same log. Without a workbook
    // only the application is held, as between Create and OpenWorkbook.
    explicit RecordedWrapper(std::shared_ptr<CallLog> log, bool withWorkbook = true)
    {
        m_application.AttachDispatch(new Recorder(log));
        if (withWorkbook) {
            m_workbook.AttachDispatch(new Recorder(log));
            m_worksheet.AttachDispatch(new Recorder(log));
            m_cells.AttachDispatch(new Recorder(log));
        }
    }
};

using Calls = std::vector<std::string>;

// Lengthens the last call of head, which must not be empty. The macro case adds 29 left-out
// arguments to the one it passes, so 30 follow the macro's name.
Calls missingTimes(int n, Calls head)
{
    std::string& last = head.back();
    for (int i = 0; i < n; ++i)
        last += " missing";
    return head;
}

} // namespace

TEST(ExcelWrapper, OperationsCallTheirMembersWithTheArgumentTypesPromised)
{
    struct Case {
        const char* what;
        // Gets a wrapper whose drivers are all attached. Some cases also check the return value
        // inside the function.
        std::function<void(CExcelWrapper&)> run;
        // The whole traffic in order, so an extra call fails a case as surely as a missing one.
        // Blocks are sent as two cell names: rows 3 to 53 and columns 2 to 27 become B3 and AA53,
        // and end coordinates of 0, 0 repeat the start cell. Copying sheet 3 behind itself puts
        // the copy at 4, which is the index then used to rename it. Deleting a sheet switches
        // property 157 off just before the call and on again after it.
        Calls expected;
    } cases[] = {
        {"write a cell", [](CExcelWrapper& x) { x.SetCellText(3, 2, "  100"); }, {"AA put I4:3 I4:2 BSTR:  100"}},
        {"read a cell", [](CExcelWrapper& x) { EXPECT_EQ(x.GetCellText(3, 2), "Sheet"); }, {"AA get I4:3 I4:2", "6 get"}},
        {"colour a block", [](CExcelWrapper& x) { x.SetRangeColor(3, 2, 53, 27, 2); },
         {"C5 get BSTR:B3 BSTR:AA53", "81 get", "61 put I2:2"}},
        {"one cell as a range", [](CExcelWrapper& x) { x.GetRange(3, 2, 0, 0); }, {"C5 get BSTR:B3 BSTR:B3"}},
        {"copy a block", [](CExcelWrapper& x) { x.CopyRange(2, 1, 100, 100); },
         {"C5 get BSTR:A2 BSTR:CV100", "227 method missing"}},
        {"paste", [](CExcelWrapper& x) { x.PasteAt(5, 30); },
         {"C5 get BSTR:AD5 BSTR:AD5", "403 method I4:-4104 I4:-4142 missing missing"}},
        {"delete rows", [](CExcelWrapper& x) { x.DeleteRows(3, 5); },
         {"C5 get BSTR:A3 BSTR:A5", "F7 get", "75 method I4:-4121"}},
        {"copy and insert rows", [](CExcelWrapper& x) { x.CopyInsertRows(17, 66, 67); },
         {"C5 get BSTR:A17 BSTR:A66", "F7 get", "227 method missing", "C5 get BSTR:A67 BSTR:A67", "F7 get",
          "FC method I4:-4121"}},
        {"delete shapes", [](CExcelWrapper& x) { x.DeleteAllShapes(); },
         {"561 get", "6C9 method", "93 get", "75 method"}},
        {"run a macro", [](CExcelWrapper& x) { x.RunMacro("VQLT2.xla", "SplPlot", 2); },
         missingTimes(29, {"103 method BSTR:'VQLT2.xla'!SplPlot I4:2"})},
        {"close without saving", [](CExcelWrapper& x) { x.CloseWorkbook(FALSE, "/p.xls"); },
         {"115 method BOOL:0 missing missing"}},
        {"close saving", [](CExcelWrapper& x) { x.CloseWorkbook(TRUE, nullptr); }, {"115 method BOOL:1 missing missing"}},
        {"close saving under a name", [](CExcelWrapper& x) { x.CloseWorkbook(TRUE, "/p.xls"); },
         {"115 method BOOL:1 BSTR:/p.xls missing"}},
        {"select a sheet", [](CExcelWrapper& x) { EXPECT_TRUE(x.SelectSheet(2)); },
         {"1EE get", "76 get", "1EE get", "AA get I2:2", "EE get"}},
        {"find a sheet", [](CExcelWrapper& x) { EXPECT_EQ(x.FindSheet("Sheet"), 1); },
         {"1EE get", "76 get", "1EE get", "AA get I2:1", "6E get"}},
        {"add a sheet", [](CExcelWrapper& x) { x.AddSheet("VQLT_DATA", 1); },
         {"1EE get", "1EE get", "AA get I4:1", "B5 method missing dispatch I4:1 missing", "6E put BSTR:VQLT_DATA",
          "EE get"}},
        {"copy a sheet", [](CExcelWrapper& x) { x.CopySheet("Leak_OUTPUT", 3, 3); },
         {"1EE get", "AA get I4:3", "1EE get", "AA get I4:3", "227 method missing dispatch", "1EE get",
          "AA get I4:4", "6E put BSTR:Leak_OUTPUT"}},
        {"delete a sheet", [](CExcelWrapper& x) { x.DeleteSheet(4); },
         {"1EE get", "AA get I2:4", "157 put BOOL:0", "75 method", "157 put BOOL:-1"}},
        {"save in place", [](CExcelWrapper& x) { x.SaveWorkbook(nullptr, 43); }, {"11B method"}},
    };
    for (const Case& c : cases) {
        // A new log for each case keeps its list free of calls made by the cases before it.
        auto log = std::make_shared<CallLog>();
        RecordedWrapper wrapper(log);
        c.run(wrapper);
        EXPECT_EQ(log->calls, c.expected) << c.what;
        wrapper.ReleaseAll(); // no Quit in the log of the next case
    }
}

TEST(ExcelWrapper, SaveAsMapsTheOldFormatByTheMajorVersion)
{
    struct Case {
        const char* version;
        long format;
        // Format 43 is sent unchanged to version 11 and as 56 from version 12 on. Other formats
        // pass through whatever the version: 51 stays 51 for 12.0, and 56 stays 56 for 9.0.
        long sent;
    } cases[] = {{"11.0", 43, 43}, {"12.0", 43, 56}, {"14.0", 43, 56}, {"12.0", 51, 51}, {"9.0", 56, 56}};
    for (const Case& c : cases) {
        auto log = std::make_shared<CallLog>();
        log->version = c.version;
        RecordedWrapper wrapper(log);
        EXPECT_TRUE(wrapper.SaveWorkbook("/w.xls", c.format));
        // The version is asked before each save under a name. SaveAs then gets eleven arguments:
        // the name, the format, four left out, a 1 in seventh place and four more left out.
        Calls expected = {"188 get", "11C method BSTR:/w.xls I4:" + std::to_string(c.sent) +
                                         " missing missing missing missing I4:1 missing missing missing missing"};
        EXPECT_EQ(log->calls, expected) << c.version << " " << c.format;
        wrapper.ReleaseAll();
    }
}

TEST(ExcelWrapper, NothingIsCalledWithoutAWorkbookOrWithCoordinatesBelowOne)
{
    auto log = std::make_shared<CallLog>();
    {
        // The inner scope makes the wrapper's destructor run before the log is checked again
        // below.
        RecordedWrapper wrapper(log, /*withWorkbook=*/false);
        EXPECT_EQ(wrapper.GetSheetCount(), -1);
        EXPECT_EQ(wrapper.FindSheet("VQLT_INPUT"), -1);
        EXPECT_FALSE(wrapper.SelectSheet(1));
        EXPECT_FALSE(wrapper.ActivateSheet("VQLT_INPUT"));
        EXPECT_EQ(wrapper.GetCellText(1, 1), "");
        EXPECT_FALSE(wrapper.SetCellText(1, 1, "x"));
        EXPECT_FALSE(wrapper.SetRangeColor(1, 1, 2, 2, 2));
        EXPECT_FALSE(wrapper.CopyRange(1, 1, 2, 2));
        EXPECT_FALSE(wrapper.PasteAt(1, 1));
        EXPECT_FALSE(wrapper.DeleteRows(1, 2));
        EXPECT_FALSE(wrapper.CopyInsertRows(1, 2, 3));
        EXPECT_FALSE(wrapper.SaveWorkbook(nullptr, 43));
        EXPECT_FALSE(wrapper.CloseWorkbook(FALSE, nullptr));
        // The application is attached here, but a macro is still refused as long as no workbook is
        // held.
        EXPECT_FALSE(wrapper.RunMacro("VQLT2.xla", "SplPlot", 0));
        EXPECT_EQ(log->calls, Calls{});
    }
    EXPECT_EQ(log->calls, Calls{"12E method"}); // the destructor quits what it still holds

    // The second wrapper shares this log, so the destructor's call has to be removed first.
    log->calls.clear();
    RecordedWrapper wrapper(log);
    EXPECT_EQ(wrapper.GetCellText(0, 1), "");
    EXPECT_EQ(wrapper.GetCellText(1, 0), "");
    EXPECT_FALSE(wrapper.SetCellText(0, 1, "x"));
    // An end row of 0 beside an end column of 2 is refused. Only the GetRange case above, with
    // both ends 0, is read as a single cell.
    EXPECT_FALSE(wrapper.SetRangeColor(1, 1, 0, 2, 2));
    EXPECT_FALSE(wrapper.CopyInsertRows(1, 2, 0));
    EXPECT_FALSE(wrapper.SelectSheet(0));
    EXPECT_FALSE(wrapper.SelectSheet(3)); // count + 1
    // Both calls come from SelectSheet(3), which has to ask for the count, 2, before it can
    // refuse. Index 0 is turned down without asking.
    EXPECT_EQ(log->calls, (Calls{"1EE get", "76 get"}));
    wrapper.ReleaseAll();
}

TEST(ExcelWrapper, CellNamesHaveOneOrTwoLetters)
{
    // Building a cell name needs no server, so a wrapper that was never created will do.
    CExcelWrapper wrapper;
    // The columns sit at the turns of the letters: 26 is Z and 27 AA, 52 is AZ and 53 BA.
    // Multiples of 26 are the delicate ones, since their remainder is 0 and yet they end in Z.
    // Column 100 is 3 * 26 + 22, so CV, and 702 is 26 * 26 + 26, ZZ, the last name with two
    // letters.
    struct Case {
        int row, col;
        const char* name;
    } cases[] = {{5, 1, "A5"}, {5, 26, "Z5"}, {5, 27, "AA5"}, {5, 52, "AZ5"}, {5, 53, "BA5"}, {100, 100, "CV100"},
                 {1, 702, "ZZ1"}};
    for (const Case& c : cases)
        EXPECT_EQ(wrapper.GetCellName(c.row, c.col), c.name);
}

TEST(ExcelWrapper, AWrapperNeverCreatedDoesNothing)
{
    CExcelWrapper wrapper;
    EXPECT_FALSE(wrapper.QuitAndTerminate());
    EXPECT_FALSE(wrapper.Quit());
    EXPECT_FALSE(wrapper.SetVisible(TRUE));
    // Without an application OpenWorkbook returns FALSE and raises nothing.
    EXPECT_FALSE(wrapper.OpenWorkbook("/nowhere.xls"));
    EXPECT_FALSE(wrapper.TryOpenWorkbook("/nowhere.xls"));
}

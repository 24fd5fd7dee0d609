// The automation objects of the stand-in beyond what the client's round trip
// shows: objects of a deleted sheet or a closed workbook raise an error that
// says so, sheets are found by index or name, names stay unique, and an ended
// instance answers nothing and keeps nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "bridges/ExcelWrapper.h"
#include "companions/excel/Workbook.h"
#include "platform/win32/Process.h"
#include "tests/companions/excel/TempFolder.h"

namespace {

// Automation marks an omitted optional argument by an error variant holding DISP_E_PARAMNOTFOUND;
// an empty variant would count as a value given.
COleVariant missing() { return COleVariant(static_cast<LONG>(DISP_E_PARAMNOTFOUND), VT_ERROR); }

// The description of the automation error a call raises ("" when it raises none).
std::string errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (COleDispatchException* e) {
        // The text is copied out before Delete, which frees the exception and its description.
        std::string text = e->m_strDescription.str();
        e->Delete();
        return text;
    }
    return {};
}

// Starts an instance through automation for each test and opens a fresh copy of the result
// workbook in it, so tests may delete sheets or save without touching the original. The process id
// is kept because one test ends the instance by force.
class Objects : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.file("book.xls");
        std::filesystem::copy_file(std::string(VQ_BIN_DIR) + "/VQLT2_Result.xls", path);
        ASSERT_TRUE(app.CreateDispatch("Excel.Application"));
        Workbooks books(app.GetWorkbooks());
        COleVariant m = missing();
        book.AttachDispatch(books.Open(path.c_str(), m, m, m, m, m, m, m, m, m, m, m, m));
        sheets.AttachDispatch(book.GetWorksheets());
        app.SetCaption("objects under test"); // a title no other instance has
        // The id is found through the window title, which is why the caption is made unique for a
        // moment; setting it to empty afterwards brings the default back.
        GetWindowThreadProcessId(FindWindowA(nullptr, "objects under test"), &pid);
        app.SetCaption("");
    }
    void TearDown() override
    {
        // Once a test has killed the instance, Quit would call a server that is gone and throw out
        // of the teardown.
        if (vq::isProcessRunning(pid))
            app.Quit();
    }

    // Declared first and so destroyed last, after the automation clients below have let go of
    // their objects.
    vqtest::TempFolder folder;
    std::string path;
    _Application app;
    _Workbook book;
    Worksheets sheets;
    DWORD pid = 0;
};

} // namespace

TEST_F(Objects, SheetsAreFoundByIndexOfEitherWidthOrByName)
{
    // Sheet numbers start at 1 and may come as a 16-bit or a 32-bit integer. The book has three
    // sheets, so 4 and 0 are the nearest numbers outside it.
    _Worksheet byShort(sheets.GetItem(COleVariant(static_cast<short>(2), VT_I2)));
    _Worksheet byLong(sheets.GetItem(COleVariant(static_cast<LONG>(2), VT_I4)));
    _Worksheet byName(sheets.GetItem(COleVariant("Leak_INPUT")));
    EXPECT_EQ(byShort.GetName(), "Leak_INPUT");
    EXPECT_EQ(byLong.GetName(), "Leak_INPUT");
    EXPECT_EQ(byName.GetName(), "Leak_INPUT");
    EXPECT_NE(errorOf([&] { sheets.GetItem(COleVariant(static_cast<LONG>(4), VT_I4)); }), "");
    EXPECT_NE(errorOf([&] { sheets.GetItem(COleVariant(static_cast<LONG>(0), VT_I4)); }), "");
}

TEST_F(Objects, NamesStayUniqueAndTheNewSheetComesRightAfterItsAnchor)
{
    COleVariant first;
    // The variant is filled by hand and so takes over the reference GetItem returned; its
    // destructor releases it.
    first.vt = VT_DISPATCH;
    first.pdispVal = sheets.GetItem(COleVariant(static_cast<LONG>(1), VT_I4));
    COleVariant m = missing();
    // The arguments are before, after, count and type. Only "after" names a sheet, so the new one
    // must land at position 2.
    _Worksheet added(sheets.Add(m, first, COleVariant(static_cast<LONG>(1), VT_I4), m));
    // Names are compared without regard to case: "leak_input" clashes with "Leak_INPUT".
    EXPECT_NE(errorOf([&] { added.SetName("leak_input"); }).find("already exists"), std::string::npos);
    added.SetName("VQLT_DATA");
    _Worksheet second(sheets.GetItem(COleVariant(static_cast<LONG>(2), VT_I4)));
    EXPECT_EQ(second.GetName(), "VQLT_DATA");
    _Worksheet active(book.GetActiveSheet());
    EXPECT_EQ(active.GetName(), "VQLT_DATA"); // an added sheet becomes the active one
}

TEST_F(Objects, ObjectsOfADeletedSheetOrAClosedWorkbookSaySo)
{
    _Worksheet leak(sheets.GetItem(COleVariant("Leak_INPUT")));
    Range cells(leak.GetCells());
    leak.Delete();
    EXPECT_NE(errorOf([&] { leak.GetName(); }).find("no longer exists"), std::string::npos);
    // The cell range was fetched before the deletion and must notice the loss too, although it is
    // a separate object.
    EXPECT_NE(errorOf([&] { cells.GetItem(COleVariant(1L), COleVariant(1L)); }).find("no longer exists"),
              std::string::npos);
    EXPECT_EQ(sheets.GetCount(), 2);

    COleVariant no;
    no.vt = VT_BOOL;
    // FALSE in the first argument of Close means discarding changes, so the deletion of the sheet
    // must not reach the file.
    no.boolVal = 0;
    COleVariant m = missing();
    book.Close(no, m, m);
    EXPECT_NE(errorOf([&] { book.GetFullName(); }).find("has been closed"), std::string::npos);
    EXPECT_NE(errorOf([&] { sheets.GetCount(); }).find("has been closed"), std::string::npos);
    EXPECT_EQ(vq::excel::Workbook::open(path)->sheetCount(), 3); // closed without saving
}

TEST_F(Objects, AnEndedInstanceAnswersNothingAndSavesNothing)
{
    _Worksheet input(sheets.GetItem(COleVariant("VQLT_INPUT")));
    Range cells(input.GetCells());
    cells.SetItem(COleVariant(10L), COleVariant(2L), COleVariant("unsaved"));
    ASSERT_NE(pid, 0u);
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    // The process is ended from outside and gets no chance to save or to say goodbye to its
    // clients.
    ASSERT_TRUE(TerminateProcess(process, 1));
    CloseHandle(process);
    HRESULT status = S_OK;
    try {
        // A dead server cannot describe its error, so a plain COleException with a status code
        // arrives here. errorOf would not catch it, since it handles dispatch exceptions only.
        input.GetName();
    } catch (COleException* e) {
        status = e->m_sc;
        e->Delete();
    }
    EXPECT_EQ(status, RPC_S_SERVER_UNAVAILABLE);
    // Cell B10 is still empty on disk, so the entry went down with the process.
    EXPECT_EQ(vq::excel::Workbook::open(path)->findSheet("VQLT_INPUT")->text(10, 2), "");
}

// CExcelWrapper driving the spreadsheet stand-in "Excel.Application" as the
// workflow does: the workbook round trip through the client (read back by the
// stand-in and by an independent reader), FullName echoes, re-opening an open
// workbook, Quit without saving, files changed on disk, finding the process.
#include "bridges/ExcelWrapper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "companions/excel/Workbook.h"
#include "platform/win32/Process.h"
#include "tests/companions/excel/TempFolder.h"

namespace {

const std::string kBin = VQ_BIN_DIR;

// Each test gets its own fixture object, hence its own folder and workbook, so an edit or a save
// in one test cannot reach another. The wrappers are locals of the test bodies and are destroyed
// before the folder member.
class StandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::make_unique<vqtest::TempFolder>();
        // The folder and file names carry a space, square brackets and non-ASCII letters, so every
        // open, FullName echo and save in these tests also has to pass such a path through
        // unchanged.
        std::filesystem::create_directory(folder->file("プロジェクト [1]"));
        path = folder->file("プロジェクト [1]/[VQLT]VQLT2_Result.xls");
        std::filesystem::copy_file(kBin + "/VQLT2_Result.xls", path);
    }

    // Starts the stand-in hidden and opens the project workbook, as the Excel accessor does.
    void start(CExcelWrapper& x)
    {
        ASSERT_TRUE(x.Create(FALSE));
        ASSERT_TRUE(x.OpenWorkbook(path.c_str()));
    }

    // Writes what the results writer puts into "VQLT_DATA" for one step: 21 bands, two cases.
    static void writeResults(CExcelWrapper& x)
    {
        x.SetCellText(1, 1, "21");
        for (int k = 0; k < 2; ++k) {
            // Each case takes a block of 24 rows: a header row and 21 band rows, with two rows
            // left over. Case 0 has its header in row 5 and bands in rows 6 to 26; case 1 has its
            // header in row 29 and bands in rows 30 to 50. The round trip reads back (6, 11), (29,
            // 10) and (50, 13), so changing the step or the band count moves those cells.
            int r = 5 + k * 24;
            x.SetCellText(r, 10, k == 0 ? "P1 -> cabin" : "P2 -> trunk");
            x.SetCellText(r, 12, "Exp");
            x.SetCellText(r, 13, "VQN0");
            for (int b = 0; b < 21; ++b) {
                x.SetCellText(r + 1 + b, 11, b == 0 ? "  100" : "  125");
                x.SetCellText(r + 1 + b, 12, "-3.5");
                x.SetCellText(r + 1 + b, 13, "1e-05");
            }
        }
    }

    std::unique_ptr<vqtest::TempFolder> folder;
    std::string path;
};

// Returns what the command wrote to standard output. The exit status is dropped, so callers add
// 2>&1 and judge by the text: an empty answer from the import check means that python found the
// module and had nothing to complain about.
std::string runCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

} // namespace

TEST_F(StandIn, AWorkbookRoundTripsThroughTheClient)
{
    {
        CExcelWrapper x;
        start(x);
        EXPECT_EQ(x.GetFullName(), path.c_str());
        EXPECT_EQ(x.GetSheetCount(), 3);
        EXPECT_EQ(x.FindSheet("Leak_INPUT"), 2);
        EXPECT_EQ(x.FindSheet("leak_input"), -1);

        // Sheets are inserted behind the given 1-based position and become current, which is why
        // writeResults can follow without a selection. Inserting behind sheet 1 each time puts the
        // newest directly after VQLT_INPUT: first VQLT_DATA, then VQLT_GRAPH in front of it, and
        // later VQLT_OUTPUT in front of both.
        x.AddSheet("VQLT_DATA", 1);
        writeResults(x);
        x.AddSheet("VQLT_GRAPH", 1);
        x.SetCellText(5, 2, "Step0");
        // The add-in has to be open before its macro can be run by workbook name. Opening it must
        // not take the place of the project workbook, since the sheet calls below go on working
        // there.
        ASSERT_TRUE(x.TryOpenWorkbook((kBin + "/VQLT2.xla").c_str()));
        ASSERT_TRUE(x.RunMacro("VQLT2.xla", "SplPlot", 0));

        // A copy of the graph sheet without its shapes.
        int graph = x.FindSheet("VQLT_GRAPH");
        // Copied after the macro has drawn, so the copy has charts to lose. It lands right behind
        // its source, at graph + 1, and only that sheet is cleared; the file is later expected to
        // hold two charts on VQLT_GRAPH and none on GRAPH_COPY.
        x.CopySheet("GRAPH_COPY", graph, graph);
        ASSERT_TRUE(x.SelectSheet(graph + 1));
        ASSERT_TRUE(x.DeleteAllShapes());

        // The leak block duplicated below itself, filled, and the spare copy deleted.
        ASSERT_TRUE(x.ActivateSheet("Leak_INPUT"));
        // Rows 17 to 66 are 50 rows, so their copy inserted at 67 fills rows 67 to 116 and pushes
        // down what was there. The part names are typed after this copy, so each block keeps its
        // own. The next copy, made from the second block, starts at 117.
        ASSERT_TRUE(x.CopyInsertRows(17, 66, 67));
        x.SetCellText(17, 3, "PART-A");
        x.SetCellText(67, 3, "PART-B");
        ASSERT_TRUE(x.CopyInsertRows(67, 116, 117));
        ASSERT_TRUE(x.DeleteRows(117, 167));
        // The arguments are first row, first column, last row, last column and colour index: rows
        // 3 to 5, columns 2 to 4. The checks look at the middle cell, (4, 3) or C4.
        ASSERT_TRUE(x.SetRangeColor(3, 2, 5, 4, 2));

        // The input sheet's block pasted into the output sheet.
        ASSERT_TRUE(x.ActivateSheet("VQLT_INPUT"));
        x.SetCellText(10, 2, "3");
        // The block starts at A2 and is pasted at row 5, column 30, a shift of 3 rows and 29
        // columns: the "3" typed at (10, 2) arrives at (13, 31). The copied range has to survive
        // the adding of a sheet between copy and paste.
        ASSERT_TRUE(x.CopyRange(2, 1, 100, 100));
        x.AddSheet("VQLT_OUTPUT", 1);
        ASSERT_TRUE(x.PasteAt(5, 30));

        x.AddSheet("SCRATCH", 1);
        x.DeleteSheet(x.FindSheet("SCRATCH"));
        // With no file name the workbook is saved under its own path, the file that everything
        // below reads. This must come before QuitAndTerminate, as quitting does not save.
        ASSERT_TRUE(x.SaveWorkbook(nullptr, 43));
        ASSERT_TRUE(x.QuitAndTerminate());
    }

    // Read again through a new instance.
    CExcelWrapper again;
    start(again);
    const char* order[] = {"VQLT_INPUT", "VQLT_OUTPUT", "VQLT_GRAPH", "GRAPH_COPY", "VQLT_DATA", "Leak_INPUT", "Jct_INPUT"};
    ASSERT_EQ(again.GetSheetCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(again.FindSheet(order[i]), i + 1) << order[i];
    ASSERT_TRUE(again.SelectSheet(again.FindSheet("VQLT_DATA")));
    // The client gets the text back with its leading blanks, although the python reader below
    // finds the number 100 in the same cell (K6).
    EXPECT_EQ(again.GetCellText(6, 11), "  100");
    EXPECT_EQ(again.GetCellText(29, 10), "P2 -> trunk");
    EXPECT_EQ(again.GetCellText(50, 13), "1e-05");
    ASSERT_TRUE(again.SelectSheet(again.FindSheet("Leak_INPUT")));
    EXPECT_EQ(again.GetCellText(17, 3), "PART-A");
    EXPECT_EQ(again.GetCellText(67, 3), "PART-B");
    EXPECT_EQ(again.GetCellText(67, 2), "板金ワークシート名");
    EXPECT_EQ(again.GetCellText(117, 2), ""); // the spare block is gone
    EXPECT_EQ(again.GetCellText(116, 2), again.GetCellText(66, 2));
    ASSERT_TRUE(again.SelectSheet(again.FindSheet("VQLT_OUTPUT")));
    EXPECT_EQ(again.GetCellText(13, 31), "3");                    // B10 of the input at AD5 + (8, 1)
    EXPECT_EQ(again.GetCellText(23, 31), "入力パワー名");          // B20
    EXPECT_TRUE(again.QuitAndTerminate());

    // Reads the saved file directly, without the client or a running instance, for things checked
    // here on the model: charts and cell colours.
    auto book = vq::excel::Workbook::open(path);
    EXPECT_EQ(book->findSheet("VQLT_GRAPH")->charts().size(), 2u);
    EXPECT_TRUE(book->findSheet("GRAPH_COPY")->charts().empty());
    EXPECT_EQ(book->findSheet("Leak_INPUT")->colorIndex(4, 3), 2);

    // An independent reader sees the same sheets, cells and charts.
    if (!std::filesystem::exists("/usr/bin/python3") || runCommand("/usr/bin/python3 -c 'import openpyxl' 2>&1") != "")
        GTEST_SKIP() << "python3-openpyxl is not installed";
    std::string script = folder->file("read.py");
    // The script hands openpyxl an open file rather than a name, because openpyxl refuses a name
    // ending in .xls whatever the content is.
    vqtest::writeTextFile(script, R"(import sys, openpyxl
book = openpyxl.load_workbook(open(sys.argv[1], 'rb'))
for ws in book.worksheets:
    print(ws.title, ws.sheet_state, len(ws._charts))
data = book['VQLT_DATA']
print(data['A1'].value, repr(data['K6'].value), data['J29'].value, data['L6'].value)
leak = book['Leak_INPUT']
print(leak['C67'].value, leak['B67'].value, leak['C4'].fill.fgColor.rgb)
graph = book['VQLT_GRAPH']
for chart in graph._charts:
    print(''.join(r.t for p in chart.title.tx.rich.p for r in (p.r or [])), len(chart.series))
)");
    // The single quotes keep the shell from splitting the path at its space or expanding its
    // brackets. With 2>&1 a python traceback ends up in the compared text and so in the failure
    // message.
    std::string out = runCommand("/usr/bin/python3 '" + script + "' '" + path + "' 2>&1");
    // The first lines give title, visibility and chart count. The hidden _vq_meta sheet shows up
    // here but not in the client's count of 7. The last two lines are the chart titles, one per
    // case, each with two series.
    EXPECT_EQ(out, "VQLT_INPUT visible 0\n"
                   "VQLT_OUTPUT visible 0\n"
                   "VQLT_GRAPH visible 2\n"
                   "GRAPH_COPY visible 0\n"
                   "VQLT_DATA visible 0\n"
                   "Leak_INPUT visible 0\n"
                   "Jct_INPUT visible 0\n"
                   "_vq_meta hidden 0\n"
                   "21 100 P2 -> trunk -3.5\n"
                   "PART-B 板金ワークシート名 FFFFFFFF\n"
                   "P1 -> cabin 2\n"
                   "P2 -> trunk 2\n");
}

TEST_F(StandIn, OpeningTheOpenWorkbookAgainKeepsWhatWasTyped)
{
    CExcelWrapper x;
    start(x);
    x.SetCellText(10, 2, "typed");
    EXPECT_TRUE(x.TryOpenWorkbook(path.c_str()));
    // The cell is empty on disk, so "typed" can only survive if neither open call reloads the
    // file.
    ASSERT_TRUE(x.OpenWorkbook(path.c_str()));
    EXPECT_EQ(x.GetFullName(), path.c_str());
    EXPECT_EQ(x.GetCellText(10, 2), "typed");
    EXPECT_TRUE(x.QuitAndTerminate());
}

TEST_F(StandIn, TheWorkbookTestAndReleaseLeaveExcelRunning)
{
    CExcelWrapper x;
    ASSERT_TRUE(x.Create(FALSE));
    EXPECT_FALSE(x.IsWorkbookOpen()); // GetFullName would have nothing to ask
    ASSERT_TRUE(x.OpenWorkbook(path.c_str()));
    EXPECT_TRUE(x.IsWorkbookOpen());
    EXPECT_TRUE(x.CloseWorkbook(FALSE, nullptr));
    // IsWorkbookOpen tells whether the wrapper still holds its workbook objects, not whether the
    // server has the workbook open; it turns false only with ReleaseWorkbook. Without a workbook
    // the sheet count is -1 rather than 0.
    EXPECT_TRUE(x.IsWorkbookOpen()); // the close keeps the drivers
    x.ReleaseWorkbook();
    EXPECT_FALSE(x.IsWorkbookOpen());
    EXPECT_EQ(x.GetSheetCount(), -1);
    EXPECT_TRUE(x.SetVisible(FALSE)); // Excel itself is still held
    ASSERT_TRUE(x.OpenWorkbook(path.c_str()));
    EXPECT_EQ(x.GetFullName(), path.c_str());
    EXPECT_TRUE(x.QuitAndTerminate());
}

TEST_F(StandIn, QuitClosesWithoutSavingAndTheNextCreateStartsAnew)
{
    CExcelWrapper x;
    start(x);
    // The process id is taken before Quit, while there is still an instance to ask; afterwards it
    // serves to show that the process has ended and that the next start got another one.
    DWORD first = x.GetExcelProcessId();
    x.SetCellText(10, 2, "never saved");
    EXPECT_TRUE(x.Quit());
    EXPECT_FALSE(vq::isProcessRunning(first));
    start(x);
    EXPECT_NE(x.GetExcelProcessId(), first);
    EXPECT_EQ(x.GetCellText(10, 2), "");
    EXPECT_TRUE(x.QuitAndTerminate());
}

TEST_F(StandIn, AFileChangedOnDiskIsReadAgainWhenNothingIsUnsaved)
{
    CExcelWrapper x;
    start(x);
    EXPECT_EQ(x.GetCellText(10, 2), "");

    // Changes the file behind the client's back, using the workbook model directly instead of the
    // running instance.
    auto edit = [&](const char* text) {
        auto book = vq::excel::Workbook::open(path);
        book->findSheet("VQLT_INPUT")->setText(10, 2, text);
        book->save();
    };
    edit("3.5"); // another program saved the file
    EXPECT_EQ(x.GetCellText(10, 2), "3.5");

    // From here a reload would throw away the "100", so the instance keeps its own state and the
    // "4" on disk stays unseen. The first edit has to come before this line, while nothing is
    // unsaved.
    x.SetCellText(10, 3, "100"); // now something is unsaved
    edit("4");
    EXPECT_EQ(x.GetCellText(10, 2), "3.5");
    EXPECT_EQ(x.GetCellText(10, 3), "100");
    EXPECT_TRUE(x.QuitAndTerminate());
}

TEST_F(StandIn, AFileThatCannotBeReadRaisesAnErrorAndLosesNothing)
{
    std::string garbage = folder->file("broken.xls");
    vqtest::writeTextFile(garbage, "not a workbook");
    CExcelWrapper x;
    start(x);
    x.SetCellText(10, 2, "kept");
    EXPECT_FALSE(x.TryOpenWorkbook(garbage.c_str()));
    // Stays empty if OpenWorkbook raises nothing, and the search for the file name below then
    // fails the test. TryOpenWorkbook reports the same file by its return value alone.
    std::string description;
    try {
        x.OpenWorkbook(garbage.c_str());
    } catch (COleDispatchException* e) {
        description = e->m_strDescription.str();
        // The framework throws its exceptions by pointer, and the catcher has to delete them.
        e->Delete();
    }
    EXPECT_NE(description.find(garbage), std::string::npos) << description;
    EXPECT_EQ(x.GetFullName(), path.c_str()); // the failed open changed nothing
    EXPECT_EQ(x.GetCellText(10, 2), "kept");
    EXPECT_TRUE(x.QuitAndTerminate());
}

TEST_F(StandIn, SheetSelectionOutOfRangeLeavesTheCurrentSheet)
{
    CExcelWrapper x;
    start(x);
    // The workbook has three sheets, numbered from 1, so 0 and 4 are the nearest positions
    // outside. Names are matched with case, so "jct_input" does not find Jct_INPUT.
    ASSERT_TRUE(x.SelectSheet(3));
    EXPECT_FALSE(x.SelectSheet(0));
    EXPECT_FALSE(x.SelectSheet(4));
    EXPECT_FALSE(x.ActivateSheet("jct_input"));
    EXPECT_EQ(x.GetCellText(14, 2), "諸元変更名(説明)"); // still Jct_INPUT
    EXPECT_TRUE(x.QuitAndTerminate());
}

TEST_F(StandIn, TheProcessIsFoundByItsCaptionAndEndedByQuitAndTerminate)
{
    CExcelWrapper x;
    ASSERT_TRUE(x.Create(FALSE)); // hidden, with no workbook: FindMainWindow adds one
    HWND window = x.FindMainWindow();
    ASSERT_NE(window, nullptr);
    DWORD pid = x.GetExcelProcessId();
    ASSERT_NE(pid, 0u);
    EXPECT_TRUE(vq::isProcessRunning(pid));
    EXPECT_EQ(vq::windowCaption(window), "Excel"); // the caption is given back
    EXPECT_TRUE(x.QuitAndTerminate());
    EXPECT_FALSE(vq::isProcessRunning(pid));
    EXPECT_FALSE(x.QuitAndTerminate()); // released: nothing left to end
}

TEST_F(StandIn, TheClientReadsAWorkbookOfAnotherProgramAsTheEngineerTypedIt) {
    if (!std::filesystem::exists("/usr/bin/python3") ||
        runCommand("/usr/bin/python3 -c 'import openpyxl' 2>&1") != "")
        GTEST_SKIP() << "python3-openpyxl is not installed";
    std::string theirs = folder->file("theirs.xlsx");
    // The script is expected to print nothing; an error message would appear as a difference from
    // the empty text.
    ASSERT_EQ(runCommand("/usr/bin/python3 '" VQ_SOURCE_DIR
                         "/tests/companions/excel/other_program_workbook.py' '" +
                         theirs + "' 2>&1"),
              "");
    CExcelWrapper x;
    ASSERT_TRUE(x.Create(FALSE));
    ASSERT_TRUE(x.OpenWorkbook(theirs.c_str()));
    ASSERT_TRUE(x.SelectSheet(x.FindSheet("VQLT_INPUT")));
    // The cells are compared as exact text: blanks at either end, a cell of blanks only and a line
    // break inside a cell must come through untrimmed, and an empty cell gives an empty string.
    struct Case {
        int row, col;
        const char* text;
    } cases[] = {
        {1, 1, "0.5"},        {3, 1, "45322"},
        {1, 2, "   "},        {2, 2, "  lead and trail  "},
        {3, 2, "two\nlines"}, {4, 2, "rich  bold end"},
        {5, 2, "100"},        {1, 3, "TRUE"},
        {3, 3, ""},           {4, 3, "6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(x.GetCellText(c.row, c.col), c.text) << c.row << "," << c.col;
    ASSERT_TRUE(x.QuitAndTerminate());
}

// The application model: open workbooks, the active workbook the macros act
// on, closing without prompts, the clipboard-free shape selection, and Run.
#include "companions/excel/Application.h"

#include <gtest/gtest.h>

#include "companions/excel/ExcelError.h"
#include "tests/companions/excel/TempFolder.h"

using namespace vq::excel;
using vqtest::TempFolder;

namespace {

std::string addIn() { return std::string(VQ_BIN_DIR) + "/VQLT2.xla"; }

// A project workbook with one case block of 21 bands, saved under name.
std::string projectFile(const TempFolder& folder, const std::string& name)
{
    // The block has its headers but no band values, which is enough for SplPlot to draw one chart.
    // The book is saved and dropped, so the application under test has to read it from disk.
    Workbook book(name);
    auto data = book.insertSheet(0, "VQLT_DATA");
    book.insertSheet(1, "VQLT_GRAPH");
    data->setText(1, 1, "21");
    data->setText(5, 10, "case -> target");
    data->setText(5, 12, "Exp");
    data->setText(5, 13, "VQN0");
    book.saveAs(folder.file(name));
    return folder.file(name);
}

} // namespace

TEST(Application, OpeningAnOpenFileReturnsThatWorkbookUnderAnySpelling)
{
    TempFolder folder;
    Application app;
    std::string path = projectFile(folder, "[VQLT]VQLT2_Result.xls");
    auto book = app.openWorkbook(path);
    // The unsaved text serves as a marker: if either later open read the file again, it would be
    // gone.
    book->sheetAt(0)->setText(2, 2, "typed");
    EXPECT_EQ(app.openWorkbook(path), book);
    EXPECT_EQ(app.openWorkbook(folder.path() + "/./[VQLT]VQLT2_Result.xls"), book);
    EXPECT_EQ(book->fullName(), path); // the first spelling stays
    EXPECT_EQ(book->sheetAt(0)->text(2, 2), "typed"); // unsaved input is not thrown away
    EXPECT_EQ(app.workbookCount(), 1);
}

TEST(Application, AddInsNeverBecomeActiveSoMacrosDrawOnTheProject)
{
    TempFolder folder;
    Application app;
    auto project = app.openWorkbook(projectFile(folder, "project.xls"));
    auto addin = app.openWorkbook(addIn());
    EXPECT_EQ(app.activeWorkbook(), project.get());
    // Even activating a sheet of the add-in explicitly leaves the project as the active workbook.
    app.activateSheet(*addin->sheetAt(0));
    EXPECT_EQ(app.activeWorkbook(), project.get());
    // The reference names the add-in as the place of the macro, but the chart goes to the active
    // workbook. The add-in stays unchanged, so it has nothing to save on closing.
    app.run("'VQLT2.xla'!SplPlot", 0);
    EXPECT_EQ(project->findSheet("VQLT_GRAPH")->charts().size(), 1u);
    EXPECT_TRUE(addin->sheetAt(0)->charts().empty());
    EXPECT_FALSE(addin->isDirty());
}

TEST(Application, RunRefusesMacrosItCannotFind)
{
    TempFolder folder;
    Application app;
    app.openWorkbook(projectFile(folder, "project.xls"));
    EXPECT_THROW(app.run("'VQLT2.xla'!SplPlot", 0), ExcelError); // the add-in is not open
    app.openWorkbook(addIn());
    // Three ways to fail: an open add-in without that macro, an open workbook that is not the
    // macro's home, and a workbook that is not open.
    for (const char* reference : {"'VQLT2.xla'!NoSuchMacro", "'project.xls'!SplPlot", "'Other.xla'!VqPlot"})
        EXPECT_THROW(app.run(reference, 1), ExcelError) << reference;
    EXPECT_NO_THROW(app.run("VQLT2.xla!vqplot", 1)); // quotes and letter case do not matter
    // A bare macro name is accepted as well, without saying which workbook holds it.
    EXPECT_NO_THROW(app.run("SplPlot", 0));
}

TEST(Application, ClosingDoesNotSaveUnlessToldAndNeverAsks)
{
    TempFolder folder;
    Application app;
    std::string path = projectFile(folder, "project.xls");
    auto book = app.openWorkbook(path);
    // Holding the sheet keeps the object alive past the closing, so the test can see that its link
    // to the workbook is cut to null and not left dangling.
    std::shared_ptr<Sheet> sheet = book->sheetAt(0);
    sheet->setText(1, 1, "changed");
    app.closeWorkbook(*book, false);
    EXPECT_EQ(sheet->workbook(), nullptr);
    EXPECT_FALSE(app.isOpen(*book));
    EXPECT_EQ(app.activeWorkbook(), nullptr);
    // The closed book is no longer known, so this reads the file again and finds the old 21: the
    // change was dropped.
    EXPECT_EQ(app.openWorkbook(path)->sheetAt(0)->text(1, 1), "21");

    auto again = app.openWorkbook(path);
    again->sheetAt(0)->setText(1, 1, "saved");
    app.closeWorkbook(*again, true);
    // This book has never had a file. closeAll must drop it without asking for a name, or an
    // unattended run would stop there.
    app.addWorkbook()->sheetAt(0)->setText(1, 1, "never saved");
    app.closeAll();
    EXPECT_EQ(app.workbookCount(), 0);
    // Read past the application, straight from disk, to prove that closing with true wrote the
    // file.
    EXPECT_EQ(Workbook::open(path)->sheetAt(0)->text(1, 1), "saved");
}

TEST(Application, SelectionDeleteRemovesOnlyTheShapesSelected)
{
    Application app;
    auto book = app.addWorkbook();
    std::shared_ptr<Sheet> sheet = book->sheetAt(0);
    EXPECT_EQ(app.deleteSelection(), 0u); // nothing selected
    sheet->addChart(Chart{});
    sheet->addChart(Chart{});
    // The selection is the set of shapes present at this moment, not "whatever is on the sheet" at
    // deletion: two of the three charts go and the late one stays.
    app.selectAllShapes(sheet);
    sheet->addChart(Chart{}); // drawn after the selection was made
    EXPECT_EQ(app.deleteSelection(), 2u);
    EXPECT_EQ(sheet->charts().size(), 1u);
    EXPECT_EQ(book->name(), "Book1");
    // Default names count upwards within one application.
    EXPECT_EQ(app.addWorkbook()->name(), "Book2");
}

TEST(Application, CaptionFallsBackToTheDefaultWhenEmpty)
{
    Application app;
    app.setCaption("{8C1F0E5B-0000-0000-0000-000000000000}");
    EXPECT_EQ(app.caption(), "{8C1F0E5B-0000-0000-0000-000000000000}");
    app.setCaption("");
    EXPECT_EQ(app.caption(), Application::defaultCaption());
}

// The template workbook and the add-in that the build installs beside the
// program carry every sheet and caption that the workflow reads or assumes.
#include <gtest/gtest.h>

#include "companions/excel/Workbook.h"

using namespace vq::excel;

namespace {

// VQ_BIN_DIR is set by the build. A missing file makes open throw, which fails the calling test.
std::unique_ptr<Workbook> installed(const char* name) { return Workbook::open(std::string(VQ_BIN_DIR) + "/" + name); }

// Rows first..last of column col are all filled.
void expectColumnFilled(const Sheet& sheet, int col, int first, int last)
{
    // The checks do not stop at the first blank, so one run reports all the gaps.
    for (int row = first; row <= last; ++row)
        EXPECT_FALSE(sheet.text(row, col).empty()) << sheet.name() << " " << cellName(row, col);
}

} // namespace

TEST(WorkbookFiles, TheTemplateHasTheInputSheetFirstWithItsCaptionRow)
{
    auto book = installed("VQLT2_Result.xls");
    ASSERT_GE(book->sheetCount(), 3);
    EXPECT_EQ(book->sheetAt(0)->name(), "VQLT_INPUT");
    EXPECT_EQ(book->activeSheet()->name(), "VQLT_INPUT");
    const Sheet& input = *book->findSheet("VQLT_INPUT");
    EXPECT_EQ(input.text(20, 2), "入力パワー名");
    // The caption may not occur above row 20, or a search from the top of column B would stop too
    // early.
    for (int row = 1; row < 20; ++row)
        EXPECT_NE(input.text(row, 2), "入力パワー名") << row;
    // The first element is spelled as std::pair to give the list its type; the others follow from
    // it.
    for (auto [row, col] : {std::pair{10, 2}, {10, 3}, {10, 4}, {20, 3}, {21, 3}, {23, 3}})
        EXPECT_TRUE(input.text(row, col).empty()) << cellName(row, col); // the engineer's cells start empty
    for (const char* name : {"VQLT_DATA", "VQLT_GRAPH", "VQLT_OUTPUT", "Leak_OUTPUT"})
        EXPECT_EQ(book->findSheet(name), nullptr) << name; // made by the steps
}

TEST(WorkbookFiles, TheLeakInputSheetHasOneFullBlockAndItsDefaults)
{
    auto book = installed("VQLT2_Result.xls");
    auto leak = book->findSheet("Leak_INPUT");
    ASSERT_NE(leak, nullptr);
    EXPECT_EQ(leak->text(17, 2), "板金ワークシート名");
    expectColumnFilled(*leak, 2, 17, 66); // the walks stop at the first empty caption
    // The empty cell in row 67 ends the block: rows 17 to 66, fifty captions.
    EXPECT_TRUE(leak->text(67, 2).empty());
    // A second copy of the first caption would look like the start of another block.
    for (int row = 18; row <= 66; ++row)
        EXPECT_NE(leak->text(row, 2), "板金ワークシート名") << row;
    // Cells hold text, so the defaults are compared with their exact spelling.
    EXPECT_EQ(leak->text(13, 2), "0.8");
    EXPECT_EQ(leak->text(13, 3), "1.2");
    EXPECT_EQ(leak->text(13, 4), "0.5");
    EXPECT_FALSE(leak->text(16, 3).empty());
    // These cells beside captions are for the user to fill in, so the template must ship them
    // blank.
    for (int row : {17, 19, 20, 21, 46})
        EXPECT_TRUE(leak->text(row, 3).empty()) << row;
}

TEST(WorkbookFiles, TheJunctionSheetListsThreeKindsAndCaptionsWithoutGaps)
{
    auto book = installed("VQLT2_Result.xls");
    auto jct = book->findSheet("Jct_INPUT");
    ASSERT_NE(jct, nullptr);
    expectColumnFilled(*jct, 2, 14, 41);
    // Column 52 is AZ. Its list has three entries, and the empty row 6 checked next is where a
    // walk down the column ends.
    expectColumnFilled(*jct, 52, 3, 5);
    EXPECT_TRUE(jct->text(6, 52).empty());
    EXPECT_NE(jct->text(3, 52), jct->text(4, 52));
    // Columns 3 and 5 lie beside the captions; column 100 (CV) is far to the right and must start
    // empty too.
    for (auto [row, col] : {std::pair{14, 3}, {16, 3}, {16, 5}, {17, 3}, {2, 100}, {3, 100}})
        EXPECT_TRUE(jct->text(row, col).empty()) << cellName(row, col);
}

TEST(WorkbookFiles, TheAddInNamesItsTwoMacros)
{
    auto addIn = installed("VQLT2.xla");
    // The answer comes from the .xla extension of the file name.
    EXPECT_TRUE(addIn->isAddIn());
    auto macros = addIn->findSheet("Macros");
    ASSERT_NE(macros, nullptr);
    // The macro names stand in column A, one per row from row 1, so their order matters here.
    EXPECT_EQ(macros->text(1, 1), "SplPlot");
    EXPECT_EQ(macros->text(2, 1), "VqPlot");
}

/*
 * Works on books held in memory, without files, to fix the rules for sheets: how names are
 * checked, made up and shortened, which sheet is active after insertions and deletions, and what
 * marks a book as changed. Sheets are handed out as shared pointers, so a holder can outlive the
 * sheet's place in the book.
 */
#include "companions/excel/Workbook.h"

#include <gtest/gtest.h>

#include "companions/excel/ExcelError.h"

using namespace vq::excel;

TEST(Workbook, SheetNamesAreUniqueRegardlessOfCaseAndValid)
{
    Workbook book("Book1");
    auto first = book.insertSheet(0, "VQLT_INPUT");
    // Without a name the book makes one up.
    auto second = book.insertSheet(1);
    EXPECT_EQ(second->name(), "Sheet1");
    EXPECT_THROW(book.renameSheet(*second, "vqlt_input"), ExcelError);
    // The long name has 32 characters, one over the limit of 31; _vq_meta is refused although its
    // characters are ordinary.
    for (const char* bad : {"", "a:b", "a/b", "[x]", "'quoted", "1234567890123456789012345678901x", "_vq_meta"})
        EXPECT_THROW(book.renameSheet(*second, bad), ExcelError) << bad;
    // Sixteen characters but 48 bytes in UTF-8: the limit has to count characters, as a byte count
    // would refuse this name.
    EXPECT_NO_THROW(book.renameSheet(*second, "ｼｰﾄ名は三十一文字まで数えます"));
    EXPECT_EQ(book.findSheet("VQLT_INPUT"), first);
    EXPECT_EQ(book.findSheet("vqlt_input"), nullptr); // lookups are exact
}

TEST(Workbook, CopiesAreNamedAfterTheirSourceAndInsertedWhereAsked)
{
    Workbook book("Book1");
    auto a = book.insertSheet(0, "Leak_INPUT");
    a->setText(1, 1, "x");
    auto copy = book.copySheet(*a, 1);
    auto again = book.copySheet(*a, 2);
    EXPECT_EQ(copy->name(), "Leak_INPUT (2)");
    // "(2)" is already taken, so the number goes up to the next free one.
    EXPECT_EQ(again->name(), "Leak_INPUT (3)");
    EXPECT_EQ(copy->text(1, 1), "x");
    auto longOne = book.insertSheet(3, "abcdefghijklmnopqrstuvwxyz01234");
    // The source name fills all 31 characters. The suffix " (2)" needs 4, so 27 of them are kept.
    EXPECT_EQ(book.copySheet(*longOne, 4)->name(), "abcdefghijklmnopqrstuvwxyz0 (2)");
}

TEST(Workbook, DeletedSheetsAreGoneForTheirHoldersAndTheLastOneStays)
{
    Workbook book("Book1");
    auto a = book.insertSheet(0, "A");
    auto b = book.insertSheet(1, "B");
    book.activateSheet(*b);
    book.deleteSheet(*b);
    // The pointer keeps the object alive, but it no longer belongs to a book.
    EXPECT_EQ(b->workbook(), nullptr);
    EXPECT_EQ(book.activeSheet(), a.get());
    // A book must keep at least one sheet.
    EXPECT_THROW(book.deleteSheet(*a), ExcelError);
}

TEST(Workbook, InsertingBeforeTheActiveSheetKeepsItActive)
{
    Workbook book("Book1");
    auto a = book.insertSheet(0, "A");
    auto b = book.insertSheet(1, "B");
    book.activateSheet(*b);
    book.insertSheet(0, "C");
    // B moved from position 1 to 2, so the active sheet has to follow the sheet and not the
    // number.
    EXPECT_EQ(book.activeSheet(), b.get());
}

TEST(Workbook, ChangesMarkItDirtyAndTheExtensionMarksAddIns)
{
    // Upper case on purpose: the extension is compared without regard to case.
    Workbook book("VQLT2.XLA");
    EXPECT_TRUE(book.isAddIn());
    EXPECT_FALSE(Workbook("VQLT2_Result.xls").isAddIn());
    auto a = book.insertSheet(0, "A");
    // Inserting the sheet was a change too; without this the check below would prove nothing about
    // setText.
    book.markClean();
    a->setText(1, 1, "x");
    EXPECT_TRUE(book.isDirty());
    EXPECT_THROW(book.save(), ExcelError); // no file yet
}

TEST(Workbook, ChartsFollowARenamedSheet)
{
    Workbook book("Book1");
    auto data = book.insertSheet(0, "Sheet1");
    auto graph = book.insertSheet(1, "Graph");
    Chart chart;
    chart.categories = SheetRef{"Sheet1", CellRect{1, 1, 3, 1}};
    chart.series = {{"Exp", SheetRef{"Sheet1", CellRect{1, 2, 3, 2}}}, {"Other", SheetRef{"Graph", CellRect{1, 1, 1, 1}}}};
    graph->addChart(chart);
    book.renameSheet(*data, "VQLT_DATA");
    const Chart& moved = graph->charts()[0];
    // Charts refer to sheets by name, so a rename must rewrite the references on other sheets as
    // well, and leave those to "Graph" alone.
    EXPECT_EQ(moved.categories->sheet, "VQLT_DATA");
    EXPECT_EQ(moved.series[0].values.sheet, "VQLT_DATA");
    EXPECT_EQ(moved.series[1].values.sheet, "Graph");
}

/*
 * Exercises the sheet model without a window: sparse cells, colours and formulas, row deletion and
 * insertion, block copies and charts. Rows and columns count from 1, and a cell is stored only
 * while something is in it, so many checks compare cellCount with what should be left. Helpers
 * fill column A with row names and read it back as one string, which makes a shifted row visible
 * at once. Rows and charts have to move together, and copies must stay independent of their
 * source.
 */
#include "companions/excel/Sheet.h"

#include <functional>

#include <gtest/gtest.h>

#include "companions/excel/ExcelError.h"

using namespace vq::excel;

namespace {

// Column A of rows 1..n holds "r1".."rn"; row 2 is coloured.
void fillRows(Sheet& sheet, int n)
{
    for (int r = 1; r <= n; ++r)
        sheet.setText(r, 1, "r" + std::to_string(r));
    // The fill covers A2 to C2, so B2 and C2 are stored cells with a colour and no text.
    sheet.setColorIndex(CellRect{2, 1, 2, 3}, 6);
}

std::string columnA(const Sheet& sheet)
{
    // A row with no text in column A shows as "-", so inserted blank rows can be seen in the
    // result.
    std::string out;
    for (int r = 1; r <= sheet.lastRow(); ++r)
        out += (sheet.text(r, 1).empty() ? "-" : sheet.text(r, 1)) + " ";
    return out;
}

} // namespace

TEST(Sheet, SparseCellsReachTheFarCornerWithoutCost)
{
    Sheet sheet("S");
    sheet.setText(1000, 702, "far");
    sheet.setText(kMaxRows, kMaxColumns, "corner");
    EXPECT_EQ(sheet.text(1000, 702), "far");
    EXPECT_EQ(sheet.cellCount(), 2u);
    EXPECT_THROW(sheet.setText(0, 1, "x"), ExcelError);
    // The last column was accepted above; one more is refused, as are row 0 and a text one
    // character too long.
    EXPECT_THROW(sheet.setText(1, kMaxColumns + 1, "x"), ExcelError);
    EXPECT_THROW(sheet.setText(1, 1, std::string(kMaxCellTextLength + 1, 'x')), ExcelError);
}

TEST(Sheet, EmptyingATextKeepsTheColour)
{
    Sheet sheet("S");
    sheet.setText(2, 2, "x");
    sheet.setColorIndex(CellRect{2, 2, 2, 2}, 2);
    sheet.setText(2, 2, "");
    EXPECT_EQ(sheet.colorIndex(2, 2), 2);
    // With its text gone, the colour was all that kept this cell stored; taking it away drops the
    // cell and the count returns to 0.
    sheet.setColorIndex(CellRect{2, 2, 2, 2}, kColorIndexNone);
    EXPECT_EQ(sheet.cellCount(), 0u);
    EXPECT_THROW(sheet.setColorIndex(CellRect{1, 1, 1, 1}, 57), ExcelError);
}

TEST(Sheet, ColouringKeepsWhatAFileGaveACellAndTypingReplacesItsFormula) {
    Sheet sheet("S");
    // The values are text, colour, number format, formula and a flag that typing sets back to
    // false below, even for a text of digits.
    sheet.putCell(1, 1, Cell{"6", kNoColor, "0.00", "2*3", false});
    sheet.putCell(1, 2, Cell{"100", kNoColor, "", "", true});
    sheet.setColorIndex(CellRect{1, 1, 1, 2}, 3);
    EXPECT_EQ(*sheet.cell(1, 1), (Cell{"6", 3, "0.00", "2*3", false}));
    EXPECT_EQ(*sheet.cell(1, 2), (Cell{"100", 3, "", "", true}));
    // Typed in: the text replaces the formula and is stored by the usual rule; format and colour stay.
    sheet.setText(1, 1, "7");
    sheet.setText(1, 2, "101");
    EXPECT_EQ(*sheet.cell(1, 1), (Cell{"7", 3, "0.00", "", false}));
    EXPECT_EQ(*sheet.cell(1, 2), (Cell{"101", 3, "", "", false}));
}

// A write into the row written just before, after each way that row can go away, move or be replaced,
// lands in the sheet's row of that number (and nowhere else).
TEST(Sheet, AWriteAfterRowsWentAwayOrMovedLandsInItsRow)
{
    struct Case {
        const char* what;
        std::function<void(Sheet&)> change;
        const char* movedTo; // where row 3's "r3" is afterwards
    };
    const Case cases[] = {
        {"emptied by a text", [](Sheet& s) { s.setText(3, 1, ""); }, "- "},
        {"emptied by a whole cell", [](Sheet& s) { s.putCell(3, 1, Cell{}); }, "- "},
        {"cleared", [](Sheet& s) { s.clear(CellRect{3, 1, 3, 5}); }, "- "},
        {"texts cleared", [](Sheet& s) { s.clearTexts(CellRect{3, 1, 3, 5}); }, "- "},
        {"deleted", [](Sheet& s) { s.deleteRows(3, 3); }, "r4 "},
        {"pushed down", [](Sheet& s) { s.insertRows(2, 1); }, "r2 "},
        {"replaced by a copy",
         [](Sheet& s) {
             Sheet other("O");
             other.setText(3, 1, "o3");
             s.copyContentFrom(other);
         },
         "o3 "},
        {"taken from another sheet",
         [](Sheet& s) {
             Sheet other("O");
             other.setText(3, 1, "o3");
             // The write to the source afterwards must not show up here; the visit below would
             // report it at row 3, column 4.
             s.takeContentFrom(other);
             other.setText(3, 4, "left behind");
         },
         "o3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet sheet("S");
        fillRows(sheet, 5);
        // Makes row 3 the row written last, which is the state each change has to cope with.
        sheet.setText(3, 1, "r3");
        c.change(sheet);
        sheet.setText(3, 2, "new");
        // Looks at what row 3 holds after the change: deleting row 3 brings up "r4", while
        // inserting one row at 2 pushes "r2" down into it.
        EXPECT_EQ((sheet.text(3, 1).empty() ? "-" : sheet.text(3, 1)) + " ", c.movedTo);
        EXPECT_EQ(sheet.text(3, 2), "new");
        size_t visited = 0;
        sheet.forEachCell([&](int row, int col, const Cell& cell) {
            ++visited;
            // Allowed are column A, the textless coloured cells and the new text at B3; a text
            // anywhere else was written into the wrong row.
            EXPECT_TRUE(col == 1 || cell.text.empty() || (row == 3 && col == 2)) << row << ", " << col;
        });
        // The count must agree with the cells actually stored, whichever way rows were dropped or
        // replaced.
        EXPECT_EQ(visited, sheet.cellCount());
    }
}

TEST(Sheet, DeletingRowsMovesTheRestUp)
{
    Sheet sheet("S");
    fillRows(sheet, 6);
    // Both arguments are row numbers and the last is included: rows 2 and 3 go, and r4 moves up to
    // row 2 without inheriting the old colour.
    sheet.deleteRows(2, 3);
    EXPECT_EQ(columnA(sheet), "r1 r4 r5 r6 ");
    EXPECT_EQ(sheet.colorIndex(2, 1), kNoColor);
}

TEST(Sheet, InsertingCopiedRowsPutsThemAboveTheTargetWithColours)
{
    Sheet sheet("S");
    fillRows(sheet, 4);
    CellBlock rows = sheet.copyRows(1, 2);
    // The two copied rows become rows 4 and 5 and r4 moves to 6; the fill of C2 therefore
    // reappears at C5.
    sheet.insertRows(4, rows);
    EXPECT_EQ(columnA(sheet), "r1 r2 r3 r1 r2 r4 ");
    EXPECT_EQ(sheet.colorIndex(5, 3), 6);
    // Given a number in place of a block, the second argument is a count: two blank rows before
    // row 2.
    sheet.insertRows(2, 2);
    EXPECT_EQ(columnA(sheet), "r1 - - r2 r3 r1 r2 r4 ");
}

TEST(Sheet, PastingAllReplacesTheTargetBlockIncludingItsBlanks)
{
    Sheet sheet("S");
    sheet.setText(1, 1, "a");
    sheet.setText(2, 2, "b");
    sheet.setColorIndex(CellRect{1, 2, 1, 2}, 3);
    CellBlock block = sheet.copyBlock(CellRect{1, 1, 2, 2});
    sheet.setText(10, 10, "old");
    sheet.setText(11, 10, "old");
    // The block's top left lands at row 10, column 10, so B2 goes to row 11, column 11, and the
    // coloured blank B1 to row 10, column 11.
    sheet.paste(block, 10, 10);
    EXPECT_EQ(sheet.text(10, 10), "a");
    EXPECT_EQ(sheet.text(11, 10), "");  // the block's blank landed here
    EXPECT_EQ(sheet.text(11, 11), "b");
    EXPECT_EQ(sheet.colorIndex(10, 11), 3);
}

TEST(Sheet, ChartsMoveWithTheirRowsAndCopiesGetTheirOwnIds)
{
    Sheet sheet("S");
    Chart below;
    below.row = 10;
    Chart inside;
    inside.row = 3;
    uint64_t belowId = sheet.addChart(below);
    sheet.addChart(inside);
    // Rows 2 to 4 are three rows, so the chart at 10 moves to 7.
    sheet.deleteRows(2, 4);
    EXPECT_EQ(sheet.charts()[0].row, 7);
    EXPECT_EQ(sheet.charts()[1].row, 2); // anchored in deleted rows: now at the row after them
    // Five rows inserted above everything: 7 + 5 = 12.
    sheet.insertRows(1, 5);
    EXPECT_EQ(sheet.charts()[0].row, 12);

    Sheet copy("T");
    copy.copyContentFrom(sheet);
    ASSERT_EQ(copy.charts().size(), 2u);
    EXPECT_NE(copy.charts()[0].id, belowId);
    // Ids differ between the sheets, so this removes the original's chart by the id it was given
    // when added.
    EXPECT_TRUE(sheet.removeChart(belowId));
    EXPECT_EQ(sheet.charts().size(), 1u);
}

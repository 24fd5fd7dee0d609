/*
 * Checks the conversion between cell addresses as text and as row and column numbers, both counted
 * from 1. Single cells, rectangles and references with a sheet name are taken in both directions,
 * and malformed text must give an empty result, not a wrong address.
 */
#include "companions/excel/CellAddress.h"

#include <gtest/gtest.h>

using namespace vq::excel;

// Column letters count in base 26 without a zero: ZZ is 26 x 26 + 26 = 702, and 703 needs a third
// letter.
TEST(CellAddress, NamesAndParsesColumnsBothWays)
{
    struct Case {
        int row;
        int col;
        const char* name;
    } cases[] = {
        {5, 1, "A5"},   {5, 26, "Z5"},   {5, 27, "AA5"},     {5, 52, "AZ5"},          {5, 53, "BA5"},
        {1, 702, "ZZ1"}, {1, 703, "AAA1"}, {100, 100, "CV100"}, {1048576, 16384, "XFD1048576"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellName(c.row, c.col), c.name);
        auto parsed = parseCellName(c.name);
        ASSERT_TRUE(parsed) << c.name;
        EXPECT_EQ(parsed->row1, c.row) << c.name;
        EXPECT_EQ(parsed->col1, c.col) << c.name;
    }
}

TEST(CellAddress, RefusesNamesOutsideTheSheetOrMalformed)
{
    // XFE and row 1048577 lie one past the last cell, XFD1048576.
    for (const char* bad : {"", "A", "5", "A0", "1A", "XFE1", "A1048577", "A1B", "A 1", "ABCDE1", "A99999999999"})
        EXPECT_FALSE(parseCellName(bad)) << bad;
    EXPECT_TRUE(parseCellName("$b$3"));
}

TEST(CellAddress, RangesAreNormalisedWhicheverCornerComesFirst)
{
    auto rect = parseRectName("D7:B3");
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, (CellRect{3, 2, 7, 4}));
    EXPECT_EQ(rectName(*rect), "B3:D7");
    EXPECT_EQ(rectName(CellRect{3, 2, 3, 2}), "B3");
    EXPECT_FALSE(parseRectName("B3:"));
}

TEST(CellAddress, SheetReferencesRoundTripWithQuotes)
{
    SheetRef ref{"It's data", CellRect{6, 11, 26, 11}};
    // An apostrophe inside the sheet name is doubled between the quotes, and parsing must halve it
    // again.
    EXPECT_EQ(sheetRefText(ref), "'It''s data'!K6:K26");
    EXPECT_EQ(parseSheetRef(sheetRefText(ref)), ref);
    auto bare = parseSheetRef("=VQLT_DATA!$K$6:$K$26");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->sheet, "VQLT_DATA");
    EXPECT_EQ(bare->rect, (CellRect{6, 11, 26, 11}));
    for (const char* bad : {"K6:K26", "'open!K6", "''!A1", "'x'A1"})
        EXPECT_FALSE(parseSheetRef(bad)) << bad;
}

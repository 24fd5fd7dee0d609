#include "companions/excel/TabSeparated.h"

#include <gtest/gtest.h>

#include "companions/excel/ExcelError.h"
#include "companions/excel/Sheet.h"

using namespace vq::excel;

using Rows = std::vector<std::vector<std::string>>;

TEST(TabSeparated, ClipboardTextsOfOtherProgramsAreReadCellByCell) {
    struct Case {
        const char* text;
        Rows rows;
    };
    const Case cases[] = {
        {"a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
        {"a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}}, // line ends of another system
        {"a\tb\nc\td", {{"a", "b"}, {"c", "d"}}},       // no break after the last row
        {"\t1.5\t\n", {{"", "1.5", ""}}},               // empty cells at either end
        {"x\n\ny\n", {{"x"}, {""}, {"y"}}},             // an empty row in between
        {"\"two\nlines\"\t\"tab\there\"\n", {{"two\nlines", "tab\there"}}},
        {"\"say \"\"hi\"\"\"\tb\n", {{"say \"hi\"", "b"}}}, // doubled quotes inside quotes
        {"5\" pipe\t\"open\n", {{"5\" pipe", "\"open"}}},   // quotes that open no quoted cell
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseTabSeparated(c.text), c.rows) << c.text;
}

TEST(TabSeparated, ACopiedBlockReadsBackAsTheSameCells) {
    Sheet sheet("S");
    sheet.setText(2, 2, "P1 -> cabin");
    sheet.setText(2, 3, "two\nlines");
    sheet.setText(3, 2, "\"quoted\"");
    sheet.setText(3, 4, "-3.5");
    std::string text = tabSeparatedText(sheet, CellRect{2, 2, 3, 4});
    EXPECT_EQ(text, "P1 -> cabin\t\"two\nlines\"\t\n\"\"\"quoted\"\"\"\t\t-3.5\n");
    EXPECT_EQ(parseTabSeparated(text), (Rows{{"P1 -> cabin", "two\nlines", ""}, {"\"quoted\"", "", "-3.5"}}));
}

TEST(TabSeparated, APasteWritesEveryCellOrNothing) {
    Sheet sheet("S");
    sheet.setText(21, 4, "old");
    sheet.setColorIndex(CellRect{21, 3, 21, 4}, 19);
    CellRect pasted = pasteTabSeparated(sheet, 20, 3, "P1\tP2\ncabin\t\n");
    EXPECT_EQ(pasted, (CellRect{20, 3, 21, 4}));
    EXPECT_EQ(sheet.text(20, 3), "P1");
    EXPECT_EQ(sheet.text(20, 4), "P2");
    EXPECT_EQ(sheet.text(21, 3), "cabin");
    EXPECT_EQ(sheet.text(21, 4), "");       // the empty field empties its cell ...
    EXPECT_EQ(sheet.colorIndex(21, 4), 19); // ... and keeps its colour

    EXPECT_THROW(pasteTabSeparated(sheet, kMaxRows, 1, "a\nb\n"), ExcelError);
    EXPECT_THROW(pasteTabSeparated(sheet, 1, 1, "a\t" + std::string(kMaxCellTextLength + 1, 'x')),
                 ExcelError);
    EXPECT_EQ(sheet.text(1, 1), ""); // nothing of a refused block was written
    EXPECT_EQ(sheet.text(kMaxRows, 1), "");
}

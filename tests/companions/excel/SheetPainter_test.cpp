/*
 * Asks a painter which cell's text covers a given cell, and where that text is aligned and
 * clipped, without drawing anything. Each check fills a sheet, builds a painter from it with fixed
 * column geometry and a default font, then calls runOver for one cell. The result is empty when no
 * text covers the cell; otherwise it names the source column and carries the text to show with its
 * edges. The Qt application has to exist first, because measuring text needs its fonts.
 */
#include "companions/excel/SheetPainter.h"

#include <QFont>
#include <gtest/gtest.h>

#include "companions/excel/Sheet.h"
#include "tests/companions/excel/QtApplication.h"

using namespace vq::excel;

namespace {

// Columns 50 pixels wide: column c spans ((c - 1) * 50, c * 50).
SheetPainter::Columns evenColumns() {
    // Columns count from 1, so column 1 starts at 0 and column 3 at 100.
    return {[](int col) { return (col - 1) * 50.0; }, [](int) { return 50.0; }};
}

// The cases need a width within limits: starting in column 2 at 50, the caption must reach past
// 200 to cover column 5, yet end before column 40 starts at 1950.
const char* const kCaption = "黄色のｾﾙを入力してから、VQLT2 のﾒｯｾｰｼﾞに [OK] で答えてください。";

} // namespace

TEST(SheetPainter, ATextRunsOnOverEmptyCellsAndStopsAtAFilledOne) {
    vqtest::qtApplication();
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> texts; // column, text in row 4
        int colouredColumn;                             // an empty cell with a fill, 0 for none
        int column;                                     // the cell asked about
        int source;                                     // whose text covers it, 0 for none
    };
    const Case cases[] = {
        {"the caption's own cell", {{2, kCaption}}, 0, 2, 2},
        {"an empty neighbour", {{2, kCaption}}, 0, 3, 2},
        {"a farther empty neighbour", {{2, kCaption}}, 0, 5, 2},
        {"beyond the caption's end", {{2, kCaption}}, 0, 40, 0},
        {"a filled neighbour keeps its own text", {{2, kCaption}, {4, "x"}}, 0, 4, 4},
        {"behind the filled neighbour", {{2, kCaption}, {4, "x"}}, 0, 5, 0},
        {"a fill without text does not stop it", {{2, kCaption}}, 3, 3, 2},
        {"a short text stays in its cell", {{2, "ab"}}, 0, 3, 0},
        {"a number never runs on", {{2, "12345678901234567890"}}, 0, 3, 0},
        {"no leap over a filled cell", {{1, kCaption}, {2, "y"}}, 0, 3, 0},
    };
    for (const Case& c : cases) {
        Sheet sheet("S");
        for (const auto& [col, text] : c.texts)
            sheet.setText(4, col, text);
        // Column 0 does not exist, so 0 can stand for "no fill" here and for "no text" in the
        // expected source.
        if (c.colouredColumn)
            sheet.setColorIndex(CellRect{4, c.colouredColumn, 4, c.colouredColumn}, 19);
        SheetPainter painter(sheet, evenColumns(), QFont());
        auto run = painter.runOver(4, c.column);
        EXPECT_EQ(run ? run->sourceColumn : 0, c.source) << c.what;
    }
}

TEST(SheetPainter, NumbersAlignRightAndShowHashesWhereTheyDoNotFit) {
    vqtest::qtApplication();
    Sheet sheet("S");
    sheet.setText(1, 2, "-3.5");
    // Twenty digits do not fit into 50 pixels. A number may not spill over or be cut, since the
    // digits left would read as another value, so hashes replace it.
    sheet.setText(1, 3, "12345678901234567890");
    sheet.setText(1, 4, "P1 -> cabin");
    // Column 5 stays empty, so this text may run on from 150 through column 5, but no further than
    // 250, where the "x" of column 6 begins.
    sheet.setText(1, 6, "x");
    SheetPainter painter(sheet, evenColumns(), QFont());
    auto number = painter.runOver(1, 2);
    ASSERT_TRUE(number);
    EXPECT_TRUE(number->number);
    // Column 2 spans 50 to 100; a number is set against the right edge, less the padding.
    EXPECT_DOUBLE_EQ(number->textRight, 100 - SheetPainter::kPadding);
    auto wide = painter.runOver(1, 3);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->text, "###");
    auto text = painter.runOver(1, 4);
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->number);
    EXPECT_DOUBLE_EQ(text->textLeft, 150 + SheetPainter::kPadding);
    EXPECT_LE(text->clipRight, 250); // stopped by F at the latest
}

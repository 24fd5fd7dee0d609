// The fill script of unattended runs: groups of "Sheet!A1 = text" lines.
#include "companions/excel/FillScript.h"

#include <gtest/gtest.h>

#include "companions/excel/ExcelError.h"
#include "companions/excel/Sheet.h"

using namespace vq::excel;

TEST(FillScript, GroupsOfCellsWithTheirTextsAsTyped) {
    auto groups =
        parseFillScript("# unattended\r\nVQLT_INPUT!B10 = 0.8\nVQLT_INPUT!C20 =engine\n---\n---\n"
                        "Leak_INPUT!AP16 =  two blanks\nLeak_INPUT!B2 = a\\nb\nWith!Bang!A1 = x = y\n"
                        "VQLT_INPUT!A1 =\n");
    // Two separators in a row yield no empty group: the stretch between the "---" lines holds
    // nothing and is dropped, so two groups come back instead of three.
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].size(), 2u);
    EXPECT_EQ(groups[0][0].sheet, "VQLT_INPUT");
    EXPECT_EQ(groups[0][0].row, 10);
    EXPECT_EQ(groups[0][0].col, 2);
    EXPECT_EQ(groups[0][0].text, "0.8");
    EXPECT_EQ(groups[0][1].text, "engine"); // no blank after "=": nothing of the text is lost
    ASSERT_EQ(groups[1].size(), 4u);
    // Just one blank after "=" belongs to the syntax; the second is part of the text.
    EXPECT_EQ(groups[1][0].text, " two blanks");
    // AP counts in base 26 from A = 1: 1 * 26 + 16 = 42.
    EXPECT_EQ(groups[1][0].col, 42);
    EXPECT_EQ(groups[1][1].text, "a\nb");
    // The sheet name ends at the last "!" before the cell, while the text starts after the first
    // "=", so both may contain the separator themselves.
    EXPECT_EQ(groups[1][2].sheet, "With!Bang");
    EXPECT_EQ(groups[1][2].text, "x = y");
    EXPECT_EQ(groups[1][3].text, "");
}

TEST(FillScript, MistakesNameTheirLine) {
    // The last case shows that the blank before "=" is required, although the one after it may be
    // missing.
    const char* cases[] = {"VQLT_INPUT B10 = x", "VQLT_INPUT!ZZZZ1 = x", "VQLT_INPUT!B10=x"};
    for (const char* line : cases) {
        try {
            parseFillScript(std::string("# first\n") + line + "\n");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const ExcelError& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(parseFillScript("S!A1 = " + std::string(kMaxCellTextLength + 1, 'x')), ExcelError);
    EXPECT_EQ(parseFillScript("S!A1 = " + std::string(kMaxCellTextLength, 'x')).size(), 1u);
}

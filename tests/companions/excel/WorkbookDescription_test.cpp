/*
 * Feeds short text descriptions to workbookFromDescription and checks the column widths of the
 * sheet it builds, then the exact error message for each width line that cannot be used.
 */
#include "companions/excel/WorkbookDescription.h"

#include <gtest/gtest.h>

#include "companions/excel/ExcelError.h"
#include "companions/excel/Workbook.h"

using namespace vq::excel;

TEST(WorkbookDescription, ColumnWidthsAreGivenForOneColumnOrARange) {
    auto book = workbookFromDescription("sheet S\n"
                                        "B width 24\n"
                                        "E:C width 14.5\n"
                                        "B2 = caption\n",
                                        "Book1");
    const Sheet& sheet = *book->findSheet("S");
    // The range E:C runs backwards and still covers columns 3 to 5. The map holds just the columns
    // given a width; column 1 has none and reports the default.
    EXPECT_EQ(sheet.columnWidths(), (std::map<int, double>{{2, 24}, {3, 14.5}, {4, 14.5}, {5, 14.5}}));
    EXPECT_EQ(sheet.columnWidth(1), kDefaultColumnWidth);
    EXPECT_EQ(sheet.text(2, 2), "caption");
}

TEST(WorkbookDescription, AMistakenWidthNamesItsLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"B2 width 10", "\"B2\" is not a column or a range of columns"},
        {"B width wide", "\"wide\" is not a column width"},
        {"B width 300", "\"300\" is not a column width"},
        {"B width -1", "\"-1\" is not a column width"},
    };
    for (const Case& c : cases) {
        try {
            workbookFromDescription(std::string("sheet S\n") + c.line + "\n", "Book1");
            ADD_FAILURE() << c.line;
        } catch (const ExcelError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Workbook description, line 2: ") + c.message)
                << c.line;
        }
    }
}

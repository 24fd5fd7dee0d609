/*
 * Checks the two directions between doubles and cell text: parsing takes a plain decimal number
 * with blanks around it and refuses anything else, while formatting gives short text. A separate
 * formatter for stored numbers rounds to sixteen digits, and the locale must not change either
 * direction.
 */
#include "companions/excel/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace vq::excel;

TEST(NumberText, ParsesOnlyPlainDecimalNumbers)
{
    // For refused texts the value is only a filler and is not compared.
    struct Case {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"  100", true, 100}, {"-3.5", true, -3.5},  {"+2", true, 2},     {"1e-05", true, 1e-5},
        {".5", true, 0.5},    {"5.", true, 5},       {"1E+3 ", true, 1000}, {"0", true, 0},
        {"", false, 0},       {" ", false, 0},       {"-", false, 0},     {"1e", false, 0},
        {"0x10", false, 0},   {"inf", false, 0},     {"nan", false, 0},   {"1,5", false, 0},
        {"12abc", false, 0},  {"1e999", false, 0},   {"- 1", false, 0},   {"Step0", false, 0},
    };
    for (const Case& c : cases) {
        auto parsed = parseNumberText(c.text);
        EXPECT_EQ(parsed.has_value(), c.number) << '"' << c.text << '"';
        // Both conditions are needed: a wrongly refused text leaves nothing to dereference, and a
        // wrongly accepted one has no expected value.
        if (parsed && c.number) {
            EXPECT_DOUBLE_EQ(*parsed, c.value) << c.text;
        }
    }
}

TEST(NumberText, ShortestTextsDoNotDependOnTheLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, since the next setlocale call may overwrite the string behind the pointer.
    std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // a decimal comma, where installed
    EXPECT_EQ(numberText(0.1), "0.1");
    EXPECT_EQ(numberText(100), "100");
    EXPECT_EQ(numberText(1e-5), "1e-05");
    EXPECT_EQ(numberText(-0.0), "0");
    EXPECT_EQ(parseNumberText("2.25").value_or(0), 2.25);
    // The locale belongs to the whole process, so later tests would inherit it.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(NumberText, StoredNumbersLoseWhatSixteenDigitsCannotHold)
{
    EXPECT_EQ(storedNumberText(0.1), "0.1");
    EXPECT_EQ(storedNumberText(0.1 + 0.2), "0.3"); // 0.30000000000000004 needs 17 digits
    EXPECT_EQ(storedNumberText(1.0 / 3), "0.3333333333333333");
}

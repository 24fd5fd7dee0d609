#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/GfxCalc.h"

TEST(GfxCalc, MovingAverage) {
    struct Case {
        const char* what;
        std::vector<double> in;
        int window;
        std::vector<double> out;
    };
    const Case cases[] = {
        // Ends average the values that exist; every mean uses the original values.
        {"ramp with a jump", {1, 2, 3, 4, 10}, 3, {1.5, 2, 3, 17.0 / 3, 7}},
        {"spike spreads evenly", {0, 0, 3, 0, 0}, 3, {0, 1, 1, 1, 0}},
        {"flat row stays exact", {0.1, 0.1, 0.1, 0.1}, 3, {0.1, 0.1, 0.1, 0.1}},
        {"straight line stays exact", {0.1, 0.2, 0.3, 0.4}, 3, {0.15000000000000002, 0.2, 0.3, 0.35}},
        {"window 1 keeps the row", {3, 1, 2}, 1, {3, 1, 2}},
        {"one value", {5}, 3, {5}},
        {"window wider than the row", {1, 2, 6}, 7, {3, 3, 3}},
        {"even window reaches back further", {0, 4, 8, 12}, 4, {2, 4, 6, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> row = c.in;
        EXPECT_TRUE(CGfxCalc::MovingAverage(row.data(), static_cast<int>(row.size()), c.window));
        ASSERT_EQ(row.size(), c.out.size());
        for (size_t i = 0; i < row.size(); ++i)
            EXPECT_DOUBLE_EQ(row[i], c.out[i]) << i;
    }
}

TEST(GfxCalc, MovingAverageOfAFlatRowIsBitExact) {
    // Callers compare the result with the old row exactly: a flat row must not
    // come back one unit in the last place away.
    for (double v : {0.1, 1.0 / 3, 7.3e-4, 123456.789}) {
        std::vector<double> row(21, v);
        ASSERT_TRUE(CGfxCalc::MovingAverage(row.data(), 21, 3));
        for (double x : row)
            EXPECT_EQ(x, v);
    }
}

TEST(GfxCalc, MovingAverageRefusesBadArguments) {
    std::vector<double> row = {1, 2, 3};
    EXPECT_FALSE(CGfxCalc::MovingAverage(nullptr, 3, 3));
    EXPECT_FALSE(CGfxCalc::MovingAverage(row.data(), 0, 3));
    EXPECT_FALSE(CGfxCalc::MovingAverage(row.data(), -1, 3));
    EXPECT_FALSE(CGfxCalc::MovingAverage(row.data(), 3, 0));
    EXPECT_EQ(row, (std::vector<double>{1, 2, 3}));
    // A huge window is the whole row, not an overflow.
    EXPECT_TRUE(CGfxCalc::MovingAverage(row.data(), 3, 0x7FFFFFFF));
    EXPECT_EQ(row, (std::vector<double>{2, 2, 2}));
}

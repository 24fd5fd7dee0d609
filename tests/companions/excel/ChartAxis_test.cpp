#include "companions/excel/ChartAxis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vq::excel;

namespace {

struct TickCase {
    double low, high;
    bool includeZero;
    std::vector<std::string> texts;
};

class ValueAxis : public ::testing::TestWithParam<TickCase> {};

} // namespace

TEST_P(ValueAxis, TicksAreStartPlusKStepsWrittenShort) {
    const TickCase& c = GetParam();
    AxisTicks ticks = valueAxisTicks(c.low, c.high, c.includeZero);
    EXPECT_EQ(ticks.texts, c.texts);
    ASSERT_EQ(ticks.values.size(), ticks.texts.size());
    EXPECT_LE(ticks.low, std::min(c.low, c.includeZero ? 0.0 : c.low));
    EXPECT_GE(ticks.high, std::max(c.high, c.includeZero ? 0.0 : c.high));
    // The step is 1, 2 or 5 times a power of ten, and every tick lies on it.
    double mantissa = ticks.step / std::pow(10.0, std::floor(std::log10(ticks.step) + 1e-9));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                std::abs(mantissa - 5) < 1e-9)
        << ticks.step;
    for (size_t k = 0; k < ticks.values.size(); ++k)
        EXPECT_NEAR(ticks.values[k], ticks.low + static_cast<double>(k) * ticks.step, ticks.step * 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ValueAxis,
    ::testing::Values(TickCase{0, 0.6, false, {"0", "0.2", "0.4", "0.6"}},
                      TickCase{-12.5, 47, false, {"-20", "0", "20", "40", "60"}},
                      TickCase{1e-5, 3e-5, false, {"1e-5", "1.5e-5", "2e-5", "2.5e-5", "3e-5"}},
                      // One value only: a tenth of it either side, or one unit around zero.
                      TickCase{5, 5, false, {"4.4", "4.6", "4.8", "5", "5.2", "5.4", "5.6"}},
                      TickCase{0, 0, false, {"-1", "-0.5", "0", "0.5", "1"}},
                      TickCase{0.12, 0.12, true, {"0", "0.05", "0.1", "0.15"}},
                      TickCase{-3, 2.2e7, false, {"-5e6", "0", "5e6", "1e7", "1.5e7", "2e7", "2.5e7"}}));

TEST(ValueAxis, NoTickTextCarriesTheRunningSumsError) {
    // Summing 0.1 six times gives 0.6000000000000001; the ticks are computed as k * step.
    for (const std::string& text : valueAxisTicks(0, 0.6).texts)
        EXPECT_LE(text.size(), 3u) << text;
    EXPECT_EQ(tickText(0.1 + 0.2, 0.1), "0.3");
    EXPECT_EQ(tickText(-0.0, 1), "0");
}

TEST(ValueAxis, ExtremeAndNearlyEqualValuesStillGiveAFewFiniteTicks) {
    for (auto [low, high] : {std::pair{-1e308, 1e308}, {1e17, 1e17 + 64}, {-1e-300, 1e-300}}) {
        AxisTicks ticks = valueAxisTicks(low, high);
        EXPECT_GE(ticks.values.size(), 2u) << low;
        EXPECT_LE(ticks.values.size(), 12u) << low;
        for (double v : ticks.values)
            EXPECT_TRUE(std::isfinite(v)) << low;
    }
}

namespace {

// Label widths of the 21 third-octave bands at 7 pixels a character.
std::vector<double> bandLabelWidths() {
    std::vector<double> widths;
    for (const char* band :
         {"100",  "125",  "160",  "200",  "250",  "315",  "400",  "500",  "630",  "800",  "1000",
          "1250", "1600", "2000", "2500", "3150", "4000", "5000", "6300", "8000", "10000"})
        widths.push_back(7.0 * static_cast<double>(std::string(band).size()));
    return widths;
}

// No two labels drawn side by side overlap.
void expectNoOverlap(const CategoryLabels& labels, const std::vector<double>& widths, double slot,
                     double height) {
    for (size_t k = 1; k < labels.shown.size(); ++k) {
        size_t a = labels.shown[k - 1], b = labels.shown[k];
        double room = static_cast<double>(b - a) * slot;
        double need = labels.vertical ? height : (widths[a] + widths[b]) / 2;
        EXPECT_GE(room, need) << a << " and " << b;
    }
}

} // namespace

TEST(CategoryAxis, TwentyOneBandsKeepTheirFirstAndLastLabelAtEveryWidth) {
    std::vector<double> widths = bandLabelWidths();
    struct Case {
        double slot;
        bool vertical;
        std::vector<size_t> shown;
    };
    const Case cases[] = {
        {45, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        // 41 pixels for "10000" and its gap: every fourth band, evenly from 100 to 10000 Hz.
        {15, false, {0, 4, 8, 12, 16, 20}},
        // Too narrow for side by side: turned (14 pixels and the gap each), every fourth band.
        {8, true, {0, 4, 8, 12, 16, 20}},
        {25, false, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
    };
    for (const Case& c : cases) {
        CategoryLabels labels = layoutCategoryLabels(widths, c.slot, 14);
        EXPECT_EQ(labels.vertical, c.vertical) << c.slot;
        EXPECT_EQ(labels.shown, c.shown) << c.slot;
        expectNoOverlap(labels, widths, c.slot, 14);
    }
}

TEST(CategoryAxis, ACountWithoutAnEvenDivisionStillEndsOnTheLastLabel) {
    std::vector<double> widths(24, 30); // 23 gaps: no divisor near the step needed
    CategoryLabels labels = layoutCategoryLabels(widths, 12, 14);
    ASSERT_FALSE(labels.shown.empty());
    EXPECT_EQ(labels.shown.front(), 0u);
    EXPECT_EQ(labels.shown.back(), 23u);
    expectNoOverlap(labels, widths, 12, 14);
    EXPECT_EQ(layoutCategoryLabels({40}, 10, 14).shown, std::vector<size_t>{0});
    EXPECT_TRUE(layoutCategoryLabels({}, 10, 14).shown.empty());
}

#pragma once
// The numbers a chart shows, read from the cells its categories and series
// refer to: what a window draws and what a test checks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "companions/excel/Sheet.h"

namespace vq::excel {

class Workbook;

// The colours (0xRRGGBB) that a chart's series take in turn, the same in the window, on paper and in a
// saved file. They differ in lightness too, for print in grey.
constexpr uint32_t kChartSeriesColors[] = {0x1F4E99, 0xC0392B, 0x278E4A, 0xE67E22,
                                           0x8E44AD, 0x16A085, 0x7F8C8D, 0xD4AC0D};

struct ChartData {
    std::vector<std::string> categories;
    struct Series {
        std::string name;
        std::vector<std::optional<double>> values; // one per category; empty or non-numeric cells are gaps
    };
    std::vector<Series> series;
};

// Categories and series of a chart of the workbook; a reference to a sheet
// that is gone reads as no values.
ChartData resolveChart(const Workbook& book, const Chart& chart);

} // namespace vq::excel

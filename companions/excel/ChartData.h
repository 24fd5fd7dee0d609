#pragma once
// The numbers a chart shows, read from the cells its categories and series
// refer to: what a window draws and what a test checks.
#include <optional>
#include <string>
#include <vector>

#include "companions/excel/Sheet.h"

namespace vq::excel {

class Workbook;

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

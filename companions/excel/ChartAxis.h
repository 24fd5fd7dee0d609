#pragma once
// The scales of a chart, apart from any drawing: the ticks of a value axis
// ("nice numbers": a step of 1, 2 or 5 times a power of ten, each tick
// start + k * step, its text with the fewest digits that tell the ticks
// apart) and which category labels fit under a category axis.
#include <cstddef>
#include <string>
#include <vector>

namespace vq::excel {

struct AxisTicks {
    double low = 0;  // the axis runs from the first tick ...
    double high = 1; // ... to the last
    double step = 1;
    std::vector<double> values;
    std::vector<std::string> texts;
};

// Ticks covering low .. high with about five intervals. A range of one value
// only is widened around it; includeZero stretches it to 0 (column charts).
AxisTicks valueAxisTicks(double low, double high, bool includeZero = false);

// The text of a tick value rounded to the step's digits ("0.6", "-20", "2.5e-5").
std::string tickText(double value, double step);

struct CategoryLabels {
    bool vertical = false;     // turned by 90 degrees
    std::vector<size_t> shown; // indexes of the labels drawn, in order
};

// Which of n category labels to draw, slot apart (centre to centre), given
// each label's width and the line height (the room a turned label needs):
// every label when they fit side by side; else every k-th label, always
// with the first and the last, k dividing the gaps evenly where it can; on a
// very narrow axis the labels are turned and thinned the same way.
CategoryLabels layoutCategoryLabels(const std::vector<double>& widths, double slot, double lineHeight,
                                    double gap = 6);

} // namespace vq::excel

#include "companions/excel/ChartAxis.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vq::excel {

namespace {

// Decimal exponent of a positive number, tolerant of the last bit.
int exponentOf(double value) {
    return static_cast<int>(std::floor(std::log10(value) + 1e-9));
}

double niceStep(double span) {
    double raw = span / 5;
    double power = std::pow(10.0, exponentOf(raw));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power * (1 + 1e-9))
            return m * power;
    return 10 * power;
}

// Fixed-point text with the given decimals, trailing zeros and a bare point dropped.
std::string fixedText(double value, int decimals) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

} // namespace

std::string tickText(double value, double step) {
    if (value == 0 || !(step > 0))
        return "0";
    // Steps from 0.0001 to 100000 give plain numbers; finer or coarser ones powers of ten,
    // with a mantissa of as many digits as the step needs.
    int stepExponent = exponentOf(step);
    if (stepExponent >= -4 && stepExponent <= 5)
        return fixedText(value, std::max(0, -stepExponent));
    int exponent = exponentOf(std::abs(value));
    double mantissa = value / std::pow(10.0, exponent);
    std::string text = fixedText(mantissa, std::max(0, exponent - stepExponent));
    if (text == "10" || text == "-10") { // rounding carried into the next power
        text = text.front() == '-' ? "-1" : "1";
        ++exponent;
    }
    return text + "e" + std::to_string(exponent);
}

AxisTicks valueAxisTicks(double low, double high, bool includeZero) {
    if (!std::isfinite(low) || !std::isfinite(high)) {
        low = 0;
        high = 1;
    }
    if (low > high)
        std::swap(low, high);
    // Far enough from the largest double that spans and steps stay finite.
    low = std::clamp(low, -1e300, 1e300);
    high = std::clamp(high, -1e300, 1e300);
    if (includeZero) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    if (high - low <= 1e-12 * std::max(std::abs(low), std::abs(high)) || high == low) {
        // One value only: a tenth of it on either side (one unit around zero).
        double around = low == 0 ? 1 : std::abs(low) * 0.1;
        low -= around;
        high += around;
        if (includeZero) {
            low = std::min(low, 0.0);
            high = std::max(high, 0.0);
        }
    }
    AxisTicks ticks;
    ticks.step = niceStep(high - low);
    double first = std::floor(low / ticks.step + 1e-9);
    double last = std::ceil(high / ticks.step - 1e-9);
    auto count = static_cast<long long>(std::llround(last - first));
    for (long long i = 0; i <= std::clamp(count, 0LL, 100LL); ++i) {
        double value = (first + static_cast<double>(i)) * ticks.step;
        if (std::abs(value) < ticks.step * 1e-9)
            value = 0;
        ticks.values.push_back(value);
        ticks.texts.push_back(tickText(value, ticks.step));
    }
    // The ends cover the data also where k * step falls a last bit short of it.
    ticks.low = std::min(ticks.values.front(), low);
    ticks.high = std::max(ticks.values.back(), high);
    return ticks;
}

namespace {

// Every k-th index with the last added; a regular label too close to the last one gives way to it.
std::vector<size_t> everyKth(const std::vector<double>& widths, size_t k, double slot, double gap) {
    size_t n = widths.size();
    std::vector<size_t> shown;
    for (size_t i = 0; i < n; i += k)
        shown.push_back(i);
    if (shown.back() != n - 1) {
        while (shown.size() > 1) {
            size_t previous = shown.back();
            double room = static_cast<double>(n - 1 - previous) * slot;
            if (room >= (widths[previous] + widths[n - 1]) / 2 + gap)
                break;
            shown.pop_back();
        }
        shown.push_back(n - 1);
    }
    return shown;
}

// The smallest k whose labels k slots apart do not overlap; then a divisor of the gaps
// not much larger, so that the labels lie evenly from the first to the last.
std::vector<size_t> thinned(const std::vector<double>& widths, double need, double slot, double gap) {
    size_t n = widths.size();
    size_t k = std::max<size_t>(1, static_cast<size_t>(std::ceil(need / std::max(slot, 1e-9) - 1e-9)));
    if (k >= n - 1)
        return n > 1 ? std::vector<size_t>{0, n - 1} : std::vector<size_t>{0};
    for (size_t even = k; even <= 2 * k && even < n - 1; ++even)
        if ((n - 1) % even == 0)
            return everyKth(widths, even, slot, gap);
    return everyKth(widths, k, slot, gap);
}

} // namespace

CategoryLabels layoutCategoryLabels(const std::vector<double>& widths, double slot, double lineHeight,
                                    double gap) {
    CategoryLabels labels;
    size_t n = widths.size();
    if (n == 0)
        return labels;
    double widest = *std::max_element(widths.begin(), widths.end());
    size_t k = static_cast<size_t>(std::ceil((widest + gap) / std::max(slot, 1e-9) - 1e-9));
    if (k <= 1) {
        for (size_t i = 0; i < n; ++i)
            labels.shown.push_back(i);
        return labels;
    }
    // Side by side while at least every fourth label can be drawn; turned beyond that.
    if (k <= 4) {
        labels.shown = thinned(widths, widest + gap, slot, gap);
        return labels;
    }
    labels.vertical = true;
    std::vector<double> heights(n, lineHeight);
    labels.shown = thinned(heights, lineHeight + gap, slot, gap);
    return labels;
}

} // namespace vq::excel

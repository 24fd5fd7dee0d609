#pragma once
// The robust power-law fit of loss factors over frequency: a straight line
// y = a + b x fitted by least absolute deviation in log-log coordinates, which
// outlying bands barely move.
#include <functional>

#include "platform/win32/WinTypes.h"

namespace vq {

struct LadLine {
    double intercept;
    double slope;
    double meanAbsDeviation;
};

// Least-absolute-deviation line through n points (x[i], y[i]): a least-squares
// start, then bracketing and bisection of the slope on the sign of the summed
// relative residuals. Points that are not finite make every result NaN.
LadLine fitLineLeastAbsoluteDeviation(const double* x, const double* y, size_t n);

// Fits value = A * frequency^b to n bands and hands each band's fitted value to
// setValue (i, value); bands whose fitted value is not finite are not handed
// over. A frequency or value of 0 or below makes the whole fit NaN, so nothing
// is handed over; so does a function of fewer than two distinct frequencies.
void fitPowerLaw(const double* freq, const double* values, UINT n,
                 const std::function<void(UINT i, double value)>& setValue);

} // namespace vq

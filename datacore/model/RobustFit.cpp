#include "datacore/model/RobustFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr double kResidualEpsilon = 1.0e-7;

// NaN sorts above every number, so the selection stays well defined.
bool lessWithNanLast(double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

// The k-th smallest (0-based) of work; reorders work.
double select(std::vector<double>& work, size_t k)
{
    std::nth_element(work.begin(), work.begin() + static_cast<long>(k), work.end(), lessWithNanLast);
    return work[k];
}

// The working array of the sign function; running out of memory ends the
// process with the fit library's own message.
std::vector<double> allocateWork(size_t n)
{
    try {
        return std::vector<double>(n);
    } catch (const std::bad_alloc&) {
        std::fputs("Numerical Recipes run-time error...\n", stderr);
        std::fputs("allocation failure in dvector()\n", stderr);
        std::fputs("...now exiting to system...\n", stderr);
        std::exit(1);
    }
}

struct SignFunction {
    const double* x;
    const double* y;
    size_t n;
    std::vector<double> work;
    double aa = 0.0;    // intercept of the last evaluation
    double abdev = 0.0; // absolute deviation total of the last evaluation

    // For slope s: the intercept is the median of y - s x, and the result the
    // sum of +-x over the points whose relative residual exceeds the epsilon.
    double operator()(double s)
    {
        for (size_t j = 0; j < n; ++j)
            work[j] = y[j] - s * x[j];
        if (n % 2 == 1) {
            aa = select(work, (n - 1) / 2);
        } else {
            double lower = select(work, n / 2 - 1);
            double upper = select(work, n / 2);
            aa = 0.5 * (lower + upper);
        }
        double sum = 0.0;
        abdev = 0.0;
        for (size_t j = 0; j < n; ++j) {
            double d = y[j] - (s * x[j] + aa);
            abdev += std::fabs(d);
            if (y[j] != 0.0)
                d /= std::fabs(y[j]);
            if (std::fabs(d) > kResidualEpsilon)
                sum += d >= 0.0 ? x[j] : -x[j];
        }
        return sum;
    }
};

struct LeastSquares {
    double aa;
    double bb;
    double sigb;
};

LeastSquares leastSquares(const double* x, const double* y, size_t n)
{
    double sx = 0.0, sy = 0.0, sxy = 0.0, sxx = 0.0;
    for (size_t j = 0; j < n; ++j) {
        sx += x[j];
        sy += y[j];
        sxy += x[j] * y[j];
        sxx += x[j] * x[j];
    }
    double dn = static_cast<double>(n);
    double del = dn * sxx - sx * sx;
    double aa = (sxx * sy - sx * sxy) / del;
    double bb = (dn * sxy - sx * sy) / del;
    double chisq = 0.0;
    for (size_t j = 0; j < n; ++j) {
        double r = y[j] - (aa + bb * x[j]);
        chisq += r * r;
    }
    return {aa, bb, std::sqrt(chisq / del)};
}

} // namespace

vq::LadLine vq::fitLineLeastAbsoluteDeviation(const double* x, const double* y, size_t n)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    if (n == 0)
        return {nan, nan, nan};
    for (size_t j = 0; j < n; ++j)
        if (!std::isfinite(x[j]) || !std::isfinite(y[j]))
            return {nan, nan, nan};

    const double dn = static_cast<double>(n);
    LeastSquares start = leastSquares(x, y, n);
    double bb = start.bb;
    SignFunction f{x, y, n, allocateWork(n)};

    double b1 = bb;
    double f1 = f(b1);
    double b2 = bb + (f1 >= 0.0 ? std::fabs(3.0 * start.sigb) : -std::fabs(3.0 * start.sigb));
    double f2 = f(b2);
    if (b2 == b1)
        return {f.aa, bb, f.abdev / dn};

    // Bracket the root of the sign function...
    while (f1 * f2 > 0.0) {
        bb = b2 + 1.6 * (b2 - b1);
        b1 = b2;
        f1 = f2;
        b2 = bb;
        f2 = f(b2);
    }
    // ...and bisect down to a hundredth of the least-squares slope error.
    const double tolerance = 0.01 * start.sigb;
    while (std::fabs(b2 - b1) > tolerance) {
        bb = b1 + 0.5 * (b2 - b1);
        if (bb == b1 || bb == b2)
            break;
        double fm = f(bb);
        if (fm * f1 >= 0.0) {
            f1 = fm;
            b1 = bb;
        } else {
            f2 = fm;
            b2 = bb;
        }
    }
    return {f.aa, bb, f.abdev / dn};
}

void vq::fitPowerLaw(const double* freq, const double* values, UINT n,
                     const std::function<void(UINT i, double value)>& setValue)
{
    if (n == 0)
        return;
    std::vector<double> x(n), y(n);
    for (UINT i = 0; i < n; ++i) {
        x[i] = std::log(freq[i]);
        y[i] = std::log(values[i]);
    }
    LadLine line = fitLineLeastAbsoluteDeviation(x.data(), y.data(), n);
    for (UINT i = 0; i < n; ++i) {
        double fitted = std::exp(line.intercept + line.slope * x[i]);
        if (std::isfinite(fitted))
            setValue(i, fitted);
    }
}

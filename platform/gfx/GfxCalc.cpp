/*
 * Smooths a row of values in place with a centred moving average.
 */
#include "platform/gfx/GfxCalc.h"

#include <algorithm>
#include <cmath>
#include <vector>

BOOL CGfxCalc::MovingAverage(double* pData, int nCount, int nWindow) {
    if (pData == nullptr || nCount < 1 || nWindow < 1)
        return FALSE;
    // The loop overwrites pData, and later windows still need the old values.
    const std::vector<double> original(pData, pData + nCount);
    // Window 4 gives 2 before and 1 after, window 3 gives 1 and 1.
    const int before = nWindow / 2;
    const int after = (nWindow - 1) / 2;
    for (int i = 0; i < nCount; ++i) {
        const int from = std::max(0, i - before);
        // Compared by subtraction because i + after could overflow for a huge window.
        const int to = after >= nCount - 1 - i ? nCount - 1 : i + after;
        // Summing differences from the centre value keeps a flat window exact.
        const double base = std::isfinite(original[i]) ? original[i] : 0.0;
        double sum = 0.0;
        for (int j = from; j <= to; ++j)
            sum += original[j] - base;
        pData[i] = base + sum / (to - from + 1);
    }
    return TRUE;
}

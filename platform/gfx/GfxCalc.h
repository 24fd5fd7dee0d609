#pragma once
// Numerical helpers for per-band rows of values.
#include "platform/win32/WinTypes.h"

class CGfxCalc {
public:
    // Replaces each of the nCount values by the mean of the values in a window
    // of nWindow centred on it (an even window reaches one further back than
    // forward). Near the ends the window shrinks to the values that exist, so
    // with window 3 the first value becomes the mean of the first two. Every
    // mean is taken over the values as they were before the call; a window of
    // equal values gives exactly that value. Returns FALSE and changes nothing
    // for a NULL array, a count below 1 or a window below 1.
    static BOOL MovingAverage(double* pData, int nCount, int nWindow);
};

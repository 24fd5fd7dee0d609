#pragma once
// The solver's frequency bands: the 21 one-third octaves from 100 Hz to
// 10 kHz with their nominal centres, the band list every model, data set and
// result shares.
#include <array>

namespace vq::solver {

constexpr int kBandCount = 21;
constexpr double kFirstBand = 100.0;
constexpr double kLastBand = 10000.0;

// One value per band.
using Spectrum = std::array<double, kBandCount>;

inline const Spectrum& bandCentres() {
    static const Spectrum centres = {100,  125,  160,  200,  250,  315,  400,  500,  630,  800,  1000,
                                     1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};
    return centres;
}

inline Spectrum filledSpectrum(double value) {
    Spectrum s;
    s.fill(value);
    return s;
}

} // namespace vq::solver

/*
 * Computes wave speeds, modal densities, transmission, trim effects and levels as plain functions
 * of their arguments, with no shared state. The plate functions build on each other: longitudinal
 * speed gives the coincidence frequency, which gives the radiation efficiency. For trim,
 * summarizeSide() must come first, since the insertion loss, absorption and damping functions work
 * on its sums and not on the layers.
 */
#include "companions/solver/Acoustics.h"

#include <algorithm>
#include <cmath>

namespace vq::solver {

namespace {

// Energies below this count as this: a subsystem that no power reaches still has a finite level.
constexpr double kEnergyFloor = 1e-30;
// The stiffness of a decoupling layer is that of the air in it; a barrier laid straight on the panel still
// has some.
constexpr double kMinDecouplerMm = 2.0;

} // namespace

// Density must be positive and Poisson's ratio below 1. With E = 2.1e11, density 7800 and ratio
// 0.3 the result is about 5440 m/s.
double longitudinalSpeed(const Subsystem& plate) {
    return std::sqrt(plate.youngsModulus / (plate.density * (1.0 - plate.poisson * plate.poisson)));
}

// Falls as the plate gets thicker: at 5440 m/s a thickness of 1 mm gives about 11.9 kHz, 2 mm half
// of that.
double coincidenceFrequency(const Subsystem& plate) {
    return kSoundSpeed * kSoundSpeed * std::sqrt(12.0) /
           (2.0 * kPi * longitudinalSpeed(plate) * plate.thickness);
}

double radiationEfficiency(const Subsystem& plate, double f) {
    double fc = coincidenceFrequency(plate);
    double x = f / fc;
    // Only the area is known, so the perimeter is that of a square plate.
    double perimeter = 4.0 * std::sqrt(plate.area);
    double edge = perimeter * kSoundSpeed / (kPi * kPi * plate.area * fc) * std::sqrt(x);
    double x4 = x * x * x * x;
    // The second term is 1/2 at coincidence and tends to 1 above it.
    return edge + x4 / (1.0 + x4);
}

double plateModalDensity(const Subsystem& plate) {
    return std::sqrt(3.0) * plate.area / (longitudinalSpeed(plate) * plate.thickness);
}

double cavityModalDensity(double volume, double f) {
    return 4.0 * kPi * f * f * volume / (kSoundSpeed * kSoundSpeed * kSoundSpeed);
}

double massLawTransmission(double surfaceDensity, double f) {
    // For 10 kg/m² at 1000 Hz, a is about 75.7 and the loss about 32.6 dB.
    double a = kPi * f * surfaceDensity / (kAirDensity * kSoundSpeed);
    // 10^(5/10): field incidence lets about 5 dB more through than normal incidence.
    return 1.0 / (1.0 + a * a / std::pow(10.0, 0.5));
}

double leakTransmission(double width, double depth, double flowResistance, double f) {
    // A closed slit passes nothing; the test also keeps the division by the squared width valid.
    if (width <= 0)
        return 0.0;
    double z0 = kAirDensity * kSoundSpeed;
    double viscous = 12.0 * kAirViscosity * std::max(depth, 0.0) / (width * width);
    double r = (std::max(flowResistance, 0.0) + viscous) / z0;
    double x = 2.0 * kPi * f / kSoundSpeed * std::max(depth, 0.0);
    return 4.0 / ((2.0 + r) * (2.0 + r) + x * x);
}

// Layers must be listed from the panel outwards. Porous 20 mm, a barrier of 2 mm at 1500 kg/m³ and
// porous 10 mm give porousMm 30, decouplerMm 20, outerPorousMm 10 and barrierMass 3.
SideTrim summarizeSide(const std::vector<TrimLayer>& layers, bool front) {
    SideTrim side;
    bool barrierSeen = false;
    for (const TrimLayer& layer : layers) {
        if (layer.front != front)
            continue;
        double mm = std::max(layer.thicknessMm, 0.0);
        switch (layer.kind) {
        case LayerKind::Porous:
            side.porousMm += mm;
            side.outerPorousMm += mm;
            if (!barrierSeen)
                side.decouplerMm += mm;
            break;
        case LayerKind::Barrier:
            side.barrierMass += std::max(layer.density, 0.0) * mm * 1e-3;
            side.outerPorousMm = 0; // what lies under a barrier does not face the cavity
            barrierSeen = true;
            break;
        case LayerKind::Damping:
            side.dampingMass += std::max(layer.density, 0.0) * mm * 1e-3;
            break;
        }
    }
    return side;
}

double trimInsertionLoss(const SideTrim& side, double panelSurfaceDensity, double gapMm, double f) {
    double il = 0;
    if (side.porousMm > 0) {
        double fd = f * side.porousMm * 1e-3 / 16.0;
        il += 10.0 * std::log10(1.0 + std::pow(fd, 1.5));
    }
    if (side.barrierMass > 0) {
        // Mass-spring resonance of the barrier on the air stiffness of its decoupler.
        double d = std::max(side.decouplerMm, kMinDecouplerMm) * 1e-3;
        double stiffness = kAirDensity * kSoundSpeed * kSoundSpeed / d;
        // A panel density of 0 drops the panel's term, as if the panel could not move.
        double inverseMass =
            1.0 / side.barrierMass + (panelSurfaceDensity > 0 ? 1.0 / panelSurfaceDensity : 0.0);
        double f0 = std::sqrt(stiffness * inverseMass) / (2.0 * kPi);
        double r = f / f0;
        il += 10.0 * std::log10(1.0 + r * r * r * r);
    }
    // A gap of 10 mm scales the loss by 1.2; from 50 mm on the factor stays at 2.
    return il * (1.0 + 0.02 * std::clamp(gapMm, 0.0, 50.0));
}

// 25 mm at 1000 Hz absorb 1 - 1/e, about 0.63.
double trimAbsorption(const SideTrim& side, double f) {
    return 1.0 - std::exp(-f * side.outerPorousMm * 1e-3 / 25.0);
}

// Damping as heavy as the panel adds 0.125; the limit is 0.25.
double addedDamping(const SideTrim& side, double panelSurfaceDensity) {
    if (side.dampingMass <= 0)
        return 0.0;
    return 0.25 * side.dampingMass / (side.dampingMass + std::max(panelSurfaceDensity, 0.0));
}

// The volume must be positive; only the energy has a floor.
double cavityLevel(double energy, double volume) {
    double e = std::max(energy, kEnergyFloor);
    double p2 = kAirDensity * kSoundSpeed * kSoundSpeed * e / volume;
    return 10.0 * std::log10(p2 / (kPressureReference * kPressureReference));
}

double plateLevel(double energy, double mass) {
    double e = std::max(energy, kEnergyFloor);
    return 10.0 * std::log10(e / mass / (kVelocityReference * kVelocityReference));
}

} // namespace vq::solver

#pragma once
// The closed-form acoustics the solver's loss factors are built from. SI
// units throughout; f in Hz. Every formula is smooth in its arguments, so
// that the workflow's fits over leak widths and junction factors converge.
#include <vector>

#include "companions/solver/SeaModel.h"

namespace vq::solver {

constexpr double kAirDensity = 1.21;        // kg/m³
constexpr double kSoundSpeed = 343.0;       // m/s
constexpr double kAirViscosity = 1.81e-5;   // Pa·s
constexpr double kPressureReference = 2e-5; // Pa
constexpr double kVelocityReference = 1e-9; // m/s
constexpr double kPi = 3.14159265358979323846;

// Quasi-longitudinal wave speed of a plate, m/s.
double longitudinalSpeed(const Subsystem& plate);
// Frequency at which the plate's bending waves travel at the speed of sound.
double coincidenceFrequency(const Subsystem& plate);
// Radiation efficiency: edge and corner radiation below coincidence, rising to 1 above it.
double radiationEfficiency(const Subsystem& plate, double f);
// Modes per Hz of a flat plate (independent of frequency) and of a cavity.
double plateModalDensity(const Subsystem& plate);
double cavityModalDensity(double volume, double f);

// Field-incidence mass-law transmission coefficient of a limp wall of that
// surface density: 20·log10(π f m''/(ρ0 c0)) − 5 dB where the wall is heavy, at most 1.
double massLawTransmission(double surfaceDensity, double f);
// Transmission coefficient of a slit leak: its viscous and flow resistance
// against the air's impedance, and the mass of the air in its depth. At most
// 1; rises with the width at every frequency.
double leakTransmission(double width, double depth, double flowResistance, double f);

// What a trim stack on one side of a panel does, for a panel of the given surface density.
struct SideTrim {
    double porousMm = 0;      // all porous layers
    double outerPorousMm = 0; // porous layers outside the last barrier (they face the cavity)
    double decouplerMm = 0;   // porous layers between the panel and the first barrier
    double barrierMass = 0;   // kg/m² of all barrier layers
    double dampingMass = 0;   // kg/m² of damping layers
};
SideTrim summarizeSide(const std::vector<TrimLayer>& layers, bool front);
// Insertion loss in dB (never negative) of a side's trim on a panel; the gap in mm widens the decoupling
// slightly.
double trimInsertionLoss(const SideTrim& side, double panelSurfaceDensity, double gapMm, double f);
// Absorption coefficient of the side's trim as the cavity sees it.
double trimAbsorption(const SideTrim& side, double f);
// Damping loss factor that the side's damping layers add to the panel.
double addedDamping(const SideTrim& side, double panelSurfaceDensity);

// Sound pressure level (dB re 20 µPa) of a cavity and velocity level (dB re 1e-9 m/s) of a plate.
// Energies are held away from zero, so that a level is always finite.
double cavityLevel(double energy, double volume);
double plateLevel(double energy, double mass);

} // namespace vq::solver

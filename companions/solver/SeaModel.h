#pragma once
// The physical description of one solver model as plain values, and the
// loss factors derived from it. A model project takes this snapshot of its
// subsystems, junctions and trims whenever it updates its ASEA data; the
// derived loss factors are what a solve works from.
//
// Subsystems are plates (bending panels, with a cavity on each side or the
// free field where a side names none) and acoustic cavities. Couplings:
// - plate -> cavity by radiation, reduced by the insertion loss of the trim
//   on that side; cavity -> plate by reciprocity through the modal densities;
// - cavity <-> cavity through every plate they share (mass-law transmission
//   reduced by the trims of both sides) and through every leak in it;
// - cavity <-> cavity through openings;
// - plate <-> plate along line junctions (bending-wave transmission).
// Trims also absorb sound in the cavity they face, and damping layers add
// to the damping of their panel.
#include <string>
#include <vector>

#include "companions/solver/Bands.h"

namespace vq::solver {

enum class SubsystemKind { Plate = 1, Cavity = 2 };
enum class LayerKind { Porous, Barrier, Damping };

struct Subsystem {
    std::string name;
    SubsystemKind kind = SubsystemKind::Cavity;
    bool input = false; // where the measured excitations of the vehicle enter
    // Plate: a flat panel of area (m²), thickness (m), density (kg/m³),
    // Young's modulus (Pa), Poisson ratio and own damping loss factor; the
    // cavities on its surface side and its other side ("" for the free field).
    double area = 0;
    double thickness = 0;
    double density = 0;
    double youngsModulus = 0;
    double poisson = 0.3;
    double dlf = 0;
    std::string surfaceCavity;
    std::string otherCavity;
    // Cavity: volume (m³), wall surface (m²) and the mean absorption coefficient of its walls.
    double volume = 0;
    double surface = 0;
    double absorption = 0;

    bool isPlate() const { return kind == SubsystemKind::Plate; }
    double surfaceDensity() const { return density * thickness; }
    double mass() const { return density * thickness * area; }
};

struct LineJunction {
    std::string first;
    std::string second;
    double length = 0; // m
};

// An open aperture between two cavities (a passage, not a panel): all sound reaching it passes.
struct Opening {
    std::string first;
    std::string second;
    double area = 0; // m²
};

struct TrimLayer {
    std::string partNo;
    std::string partName;
    std::string materialNo;
    std::string materialName;
    LayerKind kind = LayerKind::Porous;
    double density = 0;     // kg/m³
    double thicknessMm = 0; // mm
    bool front = true;      // faces the plate's surface cavity; else its other cavity
};

struct LeakParams {
    std::string name;
    double depth = 0;          // m
    double width = 0;          // m
    double length = 0;         // m
    double flowResistance = 0; // Pa·s/m
    // Widths per band (m) from an imported pre/post project; empty: the width in every band.
    std::vector<double> bandWidths;

    double widthInBand(int band) const {
        return bandWidths.size() == static_cast<size_t>(kBandCount) ? bandWidths[static_cast<size_t>(band)]
                                                                    : width;
    }
};

// The trim of one plate: its layers in order from the panel outwards on
// each side, the gap texts of the pre/post worksheet, and its leaks.
struct PlateTrim {
    std::vector<TrimLayer> layers;
    std::string worksheetGap;
    std::string gap;
    std::vector<LeakParams> leaks;

    // The gap in mm: the plate's own when it is a number, else the worksheet's, else 0.
    double gapMm() const;
};

struct SeaModel {
    std::vector<Subsystem> subsystems;
    std::vector<LineJunction> lineJunctions;
    std::vector<Opening> openings;
    std::vector<PlateTrim> trims; // one per subsystem (empty for cavities)

    // Index of the subsystem of that name (exact), or -1.
    int indexOf(const std::string& name) const;
};

// The loss factors of one pair of coupled subsystems, a < b.
struct PairCoupling {
    int a = 0;
    int b = 0;
    Spectrum ab{}; // from a to b
    Spectrum ba{}; // from b to a
};

struct CouplingSet {
    std::vector<Spectrum> internal; // damping loss factor of each subsystem
    std::vector<PairCoupling> pairs;
};

// The internal and coupling loss factors of the model in every band.
// Throws std::invalid_argument for a model that cannot be solved (a plate
// side naming a subsystem that is no cavity, a non-positive dimension).
CouplingSet deriveCouplings(const SeaModel& model);

// Checks what deriveCouplings needs; the text of the first mistake, or empty.
std::string validateModel(const SeaModel& model);

// Insertion loss (dB) of the trim that covers plate p on the side facing cavity c; 0 where c is on neither
// side.
Spectrum sideInsertionLoss(const SeaModel& model, int plate, int cavity);

} // namespace vq::solver

#pragma once
// Truth models of the sample vehicle and the measurements made from them,
// for the closed-loop runs: the workflow is handed these numbers as an
// engineer would type them, and must find the truth again.
//
// Leak mode: every leak gets its own width per band, w_true = w_sample ·
// 2^(1.3·sin(0.3·b + i)) (i the leak's position in the input sheet, b the
// band). A band's level differences are computed with every leak at its
// band-b width, through the same client road as the leak study: model
// project 0 with the widths set, a sealed "FULLMASK" copy and one copy per
// leak in which only that leak stays open, 1 W in the leak's cavity, SPL in
// its surface cavity, leak copy minus "FULLMASK". The same at half and twice
// the truth width tells how well the band can be identified.
//
// Normal mode: a damping truth. The base is model project 0 with the total
// damping of 車室前部 ×1.6 in every band; the modified vehicle is a copy of
// model project 0 made before that change with the model pre/post project
// imported. Measured = modified minus base, for the input sheet's cases and
// for the junction sheet's 1 W columns.
#include <cstdint>
#include <string>
#include <vector>

class CVQLT2App;

namespace vq::e2e {

constexpr int kBands = 21;
// The band labels as the input sheet's drop-down lists give them.
extern const char* const kBandLabels[kBands];

// w_true / w_sample of leak i in band b.
double truthWidthFactor(int leak, int band);

struct LeakTruth {
    std::string part, leak, cavity, surfaceCavity;
    double sampleWidth = 0;
    std::vector<double> width;                        // w_true per band [m]
    std::vector<double> delta, deltaHalf, deltaTwice; // level difference at w_true, w_true/2, 2·w_true [dB]
    std::vector<double> deltaSample;                  // at the sample's width, as the initial model has it
    // The smaller rise of the level difference from w_true/2 to w_true and from w_true to 2·w_true.
    double rise(int band) const;
    // "leak[part]" as the input sheet's description row holds it.
    std::string description() const { return leak + "[" + part + "]"; }
};

// The leak truth of a solver project (leak mode) and its base pre/post project, computed with the
// application object's clients; the solver ends afterwards. Throws std::runtime_error on a failure.
std::vector<LeakTruth> computeLeakTruth(CVQLT2App& app, const std::string& solverPath,
                                        const std::string& prePostPath);

struct MeasuredCase {
    std::string name;   // row 20 of the input sheet (normal mode: the input power's file name)
    std::string target; // row 21
    std::vector<double> values;
};

struct NormalTruth {
    std::vector<MeasuredCase> cases;   // the input sheet's cases
    std::vector<MeasuredCase> columns; // the junction sheet's columns: 1 W excitation subsystem -> target
    std::vector<std::vector<double>> initial; // per case, the modified vehicle against the untouched model
    double baseDamping[kBands] = {};   // total damping of 車室前部 in model project 0, before the change
};

constexpr double kDampingTruthFactor = 1.6;
constexpr const char* kDampedCavity = "車室前部";

// The normal-mode truth of a solver project, its model pre/post project and the input-power files
// (engine, road, exterior .txt beside the project).
NormalTruth computeNormalTruth(CVQLT2App& app, const std::string& solverPath,
                               const std::string& modelPrePostPath, const std::string& inputPowerFolder);

// Uniform noise in ±amplitude from a fixed seed, added to every value.
void addNoise(std::vector<MeasuredCase>& cases, double amplitude, uint32_t seed);

// The leak truth as measured cases: description, cavity, surface cavity and the truth level difference.
std::vector<MeasuredCase> leakCases(const std::vector<LeakTruth>& truth);

struct RunningOption {
    double threshold = 1.0;
    std::string start = "200", end = "5000";
};

// The fill script group typed into "VQLT_INPUT": the running option, then per case its name and
// target (when withNames) and its value per band.
std::string inputSheetFill(const RunningOption& option, const std::vector<MeasuredCase>& cases,
                           bool withNames);
// The change kinds of the junction sheet's list: the damping correction alone, and the cavity coupling
// correction followed by the damping correction.
constexpr const char* kDampingKind = "TDLF補正";
constexpr const char* kCouplingKind = "ｷｬﾋﾞﾃｨ結合補正+TDLF補正";

// The fill script group typed into "Jct_INPUT": limits, change name, kind, β and the columns.
std::string junctionSheetFill(const std::string& changeName, const std::string& kind,
                              const std::vector<MeasuredCase>& columns);
// The junction sheet of every correction pass, each with its own change name ("dash", "dash2", ...):
// the damping correction, then the coupling correction, with groups separated by "---" lines.
std::string junctionPassesFill(const std::vector<MeasuredCase>& columns, int passes);
// The measured table as tab-separated text to paste at B20 of "VQLT_INPUT": names, targets, the
// caption row, then one row per band with its label and a value per case.
std::string measuredTableText(const std::vector<MeasuredCase>& cases);

} // namespace vq::e2e

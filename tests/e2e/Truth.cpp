/*
 * Solves a vehicle whose leak widths or cabin damping are known and turns the resulting level
 * differences into the text typed or pasted into the input sheets. The leak run writes widths into
 * model project 0, solves a sealed copy and one copy per leak, and subtracts the two levels. The
 * normal run copies model project 0 first, imports the modification into the copy, and later
 * raises the damping of model project 0 itself. Both runs change model project 0 in place and end
 * the solver when done, so the order of reading, copying and changing decides the result. The text
 * functions at the end touch no solver and only format the cases handed to them.
 */
#include "tests/e2e/Truth.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <stdexcept>

#include "app/VQLT2App.h"
#include "bridges/QoCOM_TrimDB.h"
#include "bridges/VQNModelProject.h"
#include "bridges/VQNSEAData.h"
#include "bridges/VQNUserData.h"
#include "bridges/VQNWrapper.h"
#include "datacore/automation/QoCOM_Func.h"
#include "datacore/model/QoSubsystemTable.h"
#include "workflow/VQLT2InitialModel.h"
#include "workflow/VQLT2Project.h"

namespace vq::e2e {

// The index here is the band number b used throughout: band 3 is 200 Hz and band 17 is 5000 Hz.
const char* const kBandLabels[kBands] = {"100",  "125",  "160",  "200",  "250",  "315",  "400",
                                         "500",  "630",  "800",  "1000", "1250", "1600", "2000",
                                         "2500", "3150", "4000", "5000", "6300", "8000", "10000"};

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("truth: " + what);
}

// The same string registers the power and later selects it for a solve, so both sides must build
// it here.
std::string oneWattName(const std::string& cavity) {
    return "1W [" + cavity + "]";
}

// The leak of that name on the first plate between the two cavities that has it, as the study finds it.
bool findLeak(CVQNWrapper& vqn, int model, const tagVQNRBLeak& record, CQoCOM_Leak& leak) {
    CVQNModelProject project;
    CVQNASEAData asea;
    CQoCOM_TrimDB trimDB;
    if (!vqn.FindModelProject(model, &project) || !project.GetASEAData(&asea) ||
        !asea.GetTrimDatabase(&trimDB))
        return false;
    CQoSubsystemTable plates;
    project.GetPlatesConnectingWithCavity2(record.m_strCavity, record.m_strSurfaceCavity, &plates);
    for (int p = 0; p < plates.GetCount(); ++p) {
        CQoCOM_Trims trims;
        // A plate without trims ends the whole search with false; the plates after it are not
        // looked at.
        if (!trimDB.GetTrims(plates[p], &trims))
            return false;
        if (trims.GetLeakFromName(record.m_strLeakName, &leak))
            return true;
    }
    return false;
}

// The other three parameters are read back and passed on, so the width alone changes. Nothing is
// stored after SetParams: the code relies on the local leak object referring to the record inside
// model project 0. The new width counts for a solve once the caller has updated the SEA data.
void setLeakWidth(CVQNWrapper& vqn, const tagVQNRBLeak& record, double width) {
    CQoCOM_Leak leak;
    if (!findLeak(vqn, 0, record, leak))
        fail(std::string("no leak ") + static_cast<LPCSTR>(record.m_strLeakName));
    leak.SetParams(leak.GetDepth(), width, leak.GetLength(), leak.GetFlowResistance());
}

std::vector<double> splOf(CVQLT2InitialModel& builder, int model, const std::string& power,
                          const std::string& target) {
    CQoArray<double> values;
    values.SetSize(kBands);
    if (!builder.SolveAndGetSpl(model, power.c_str(), target.c_str(), values))
        fail("no level of " + target + " under " + power);
    std::vector<double> v(kBands);
    for (int b = 0; b < kBands; ++b)
        v[static_cast<size_t>(b)] = values[b];
    return v;
}

// The level difference of every leak in every band with the leaks of model project 0 at these widths.
std::vector<std::vector<double>> leakDeltas(CVQNWrapper& vqn, CVQLT2InitialModel& builder,
                                            const CQoArray<tagVQNRBLeak>& records,
                                            const std::vector<LeakTruth>& truth,
                                            const std::vector<double>& widths) {
    for (int i = 0; i < records.GetSize(); ++i)
        setLeakWidth(vqn, records[i], widths[static_cast<size_t>(i)]);
    // Both updates come after the last width and before the first copy, so the copies start from
    // data that match the new widths.
    vqn.UpdateASEAData(0, FALSE);
    vqn.UpdateHSEAData(0, FALSE, FALSE);
    if (!builder.CopyModelWithLeaks(records, "FULLMASK"))
        fail("no FULLMASK copy");
    // A new copy is taken to be the last project. With n projects beforehand the sealed copy gets
    // index n and a leak copy n + 1.
    const int fullMask = vqn.GetModelProjectCount() - 1;
    std::vector<std::vector<double>> deltas;
    for (int i = 0; i < records.GetSize(); ++i) {
        const LeakTruth& t = truth[static_cast<size_t>(i)];
        if (!builder.CopyModelWithLeaks(records, t.leak.c_str()))
            fail("no copy for " + t.leak);
        const int copy = vqn.GetModelProjectCount() - 1;
        const std::string power = oneWattName(t.cavity);
        // The sealed copy is solved again for each leak, because the power and the target
        // subsystem depend on the leak's cavities.
        std::vector<double> base = splOf(builder, fullMask, power, t.surfaceCavity);
        std::vector<double> open = splOf(builder, copy, power, t.surfaceCavity);
        for (int b = 0; b < kBands; ++b)
            open[static_cast<size_t>(b)] -= base[static_cast<size_t>(b)];
        deltas.push_back(open);
        // Removing the leak copy at once leaves the sealed copy last again, so fullMask stays
        // valid and the next copy gets the same index as this one.
        vqn.RemoveModelProject(copy);
    }
    vqn.RemoveModelProject(fullMask);
    return deltas;
}

} // namespace

// The factor stays between 2^-1.3, about 0.41, and 2^1.3, about 2.46. Leak 0 has factor 1 in band
// 0 and about 2.46 in band 5, where the sine of 1.5 is nearly 1. The 21 bands cover about one full
// wave, and the leak index shifts it by one radian, so reordering the leaks changes the truth.
double truthWidthFactor(int leak, int band) {
    return std::pow(2.0, 1.3 * std::sin(0.3 * band + leak));
}

double LeakTruth::rise(int band) const {
    const auto b = static_cast<size_t>(band);
    return std::min(delta[b] - deltaHalf[b], deltaTwice[b] - delta[b]);
}

std::vector<LeakTruth> computeLeakTruth(CVQLT2App& app, const std::string& solverPath,
                                        const std::string& prePostPath) {
    CVQLT2Project project;
    CQoArray<tagVQNRBLeak> records;
    // An empty list counts as a failure too, since there would be nothing to measure.
    if (!project.LoadLeakList(prePostPath.c_str(), records) || records.GetSize() == 0)
        fail("no leaks in " + prePostPath);
    app.TerminateVQNRB();

    CVQNWrapper& vqn = *app.GetVQNWrapper(solverPath.c_str(), 0, FALSE);
    CVQLT2InitialModel builder(&project);
    std::vector<LeakTruth> truth;
    std::set<std::string> cavities;
    for (int i = 0; i < records.GetSize(); ++i) {
        LeakTruth t;
        t.part = records[i].m_strPartName;
        t.leak = records[i].m_strLeakName;
        t.cavity = records[i].m_strCavity;
        t.surfaceCavity = records[i].m_strSurfaceCavity;
        CQoCOM_Leak leak;
        if (!findLeak(vqn, 0, records[i], leak))
            fail("no leak " + t.leak + " in " + solverPath);
        // This must be read before leakDeltas first runs, because that overwrites the widths in
        // model project 0. All truth widths are multiples of this value.
        t.sampleWidth = leak.GetWidth();
        for (int b = 0; b < kBands; ++b)
            t.width.push_back(t.sampleWidth * truthWidthFactor(i, b));
        // Several leaks may share a cavity. The insert reports true for the first of them alone,
        // so the cavity's 1 W power is added once.
        if (cavities.insert(t.cavity).second) {
            CVQNUserData data;
            if (!vqn.Add1WInputPowerData(oneWattName(t.cavity).c_str(), t.cavity.c_str(), &data))
                fail("no 1 W input power in " + t.cavity);
        }
        truth.push_back(std::move(t));
    }
    // The sample's own widths, as the initial model has them.
    std::vector<double> widths;
    for (const LeakTruth& t : truth)
        widths.push_back(t.sampleWidth);
    std::vector<std::vector<double>> sample = leakDeltas(vqn, builder, records, truth, widths);
    for (size_t i = 0; i < truth.size(); ++i)
        truth[i].deltaSample = sample[i];
    // Band by band, every leak at its truth width of the band (and at half and twice that).
    for (auto [scale, member] : {std::pair{1.0, &LeakTruth::delta}, std::pair{0.5, &LeakTruth::deltaHalf},
                                 std::pair{2.0, &LeakTruth::deltaTwice}}) {
        // The member pointer selects which of the three vectors this scale fills. Sizing it to
        // kBands first makes the indexed writes below valid.
        for (LeakTruth& t : truth)
            (t.*member).assign(kBands, 0.0);
        for (int b = 0; b < kBands; ++b) {
            const auto band = static_cast<size_t>(b);
            for (size_t i = 0; i < truth.size(); ++i)
                widths[i] = scale * truth[i].width[band];
            std::vector<std::vector<double>> deltas = leakDeltas(vqn, builder, records, truth, widths);
            // The solve yields all bands, but the widths belong to band b, so one value per leak
            // is kept and the rest dropped. That makes 3 x 21 = 63 calls of leakDeltas, plus the
            // one at the sample's widths.
            for (size_t i = 0; i < truth.size(); ++i)
                (truth[i].*member)[band] = deltas[i][band];
        }
    }
    // Model project 0 still carries the widths of the last pass, twice the truth widths of the top
    // band, so this solver session must not be used further.
    app.TerminateVQN();
    return truth;
}

NormalTruth computeNormalTruth(CVQLT2App& app, const std::string& solverPath,
                               const std::string& modelPrePostPath, const std::string& inputPowerFolder) {
    CVQNWrapper& vqn = *app.GetVQNWrapper(solverPath.c_str(), 0, FALSE);
    CVQLT2Project project;
    CVQLT2InitialModel builder(&project);
    NormalTruth truth;

    // The cases of the input sheet: each input power in a cabin half, as measured on the vehicle.
    const std::pair<const char*, const char*> cases[] = {
        {"engine", "車室前部"}, {"road", "車室後部"}, {"exterior", "車室前部"}};
    std::vector<std::string> powers;
    for (const auto& [file, target] : cases) {
        CString name = vqn.ImportInputPowerFile((inputPowerFolder + "/" + file + ".txt").c_str(), 0, 0);
        if (name.IsEmpty())
            fail(std::string("no input power ") + file);
        // The powers list runs parallel to truth.cases: the solver is asked by the name the import
        // returned, while the case shows the file name.
        powers.emplace_back(static_cast<LPCSTR>(name));
        truth.cases.push_back({std::string(file) + ".txt", target, {}});
    }
    const std::pair<const char*, const char*> columns[] = {{"車室前部", "車室前部"},
                                                           {"車室前部", "車室後部"},
                                                           {"エンジンルーム", "車室前部"},
                                                           {"車外", "車室前部"}};
    for (const auto& [source, target] : columns) {
        CVQNUserData data;
        if (!vqn.Add1WInputPowerData(oneWattName(source).c_str(), source, &data))
            fail(std::string("no 1 W input power in ") + source);
        truth.columns.push_back({source, target, {}});
    }

    // The modified vehicle: a copy of the untouched model with the model pre/post project.
    if (!vqn.CopyModelProject(0, "Truth Modified", TRUE, FALSE))
        fail("no copy of model project 0");
    // The copy has to exist before the damping below is raised, or it would carry the raised
    // damping as well. No project is added or removed afterwards, so this index stays valid to the
    // end.
    const int modified = vqn.GetModelProjectCount() - 1;
    if (!vqn.ImportVQNRBFromFile(modified, modelPrePostPath.c_str(), nullptr))
        fail("no import of " + modelPrePostPath);
    vqn.UpdateASEAData(modified, FALSE);
    vqn.UpdateHSEAData(modified, TRUE, FALSE);

    // Both projects are solved afresh on each call. The same power and target therefore give the
    // initial model's values before the damping is applied to model project 0, and the measured
    // values after it.
    auto difference = [&](const std::string& power, const std::string& target) {
        std::vector<double> mod = splOf(builder, modified, power, target);
        std::vector<double> base = splOf(builder, 0, power, target);
        for (int b = 0; b < kBands; ++b)
            mod[static_cast<size_t>(b)] -= base[static_cast<size_t>(b)];
        return mod;
    };
    // What the initial VQ model computes: the modified vehicle against the untouched model.
    for (size_t k = 0; k < truth.cases.size(); ++k)
        truth.initial.push_back(difference(powers[k], truth.cases[k].target));

    // The base vehicle: model project 0 with the front cabin's total damping raised.
    CVQNModelProject reference;
    CVQNHSEAData hsea;
    if (!vqn.FindModelProject(0, &reference) || !reference.GetHSEAData(&hsea))
        fail("no HSEA data of model project 0");
    CVQNUserData user;
    if (!reference.AddUserDefinedTDLFData("Truth TDLF", &user))
        fail("no user damping data");
    CQoCOM_DlfFunc damping;
    user.AddTDlfFunc(kDampedCavity, &damping);
    for (int b = 0; b < kBands; ++b) {
        // The original damping is read before the user data are applied, so the factor acts on it
        // once: 0.05 becomes 0.08.
        truth.baseDamping[b] = hsea.GetTDlf(kDampedCavity, b);
        damping.SetValue(b, kDampingTruthFactor * truth.baseDamping[b]);
    }
    if (!reference.ApplyUserDefinedData("Truth TDLF", 0))
        fail("user damping not applied");

    // Model project 0 is now the more strongly damped base. Subtracting its lower level raises the
    // difference, by about 10·lg 1.6 = 2.04 dB where the damped cabin is itself excited.
    for (size_t k = 0; k < truth.cases.size(); ++k)
        truth.cases[k].values = difference(powers[k], truth.cases[k].target);
    for (MeasuredCase& c : truth.columns)
        c.values = difference(oneWattName(c.name), c.target);
    app.TerminateVQN();
    return truth;
}

void addNoise(std::vector<MeasuredCase>& cases, double amplitude, uint32_t seed) {
    // The generator's raw output is fixed by the standard; the distributions are not.
    std::mt19937 generator(seed);
    // Raw output 0 maps to -amplitude and 4294967295 to +amplitude. Numbers are drawn case by case
    // and band by band, so a value's noise depends on its position, and inserting a case shifts
    // the noise of those behind it.
    for (MeasuredCase& c : cases)
        for (double& v : c.values)
            v += amplitude * (2.0 * (static_cast<double>(generator()) / 4294967295.0) - 1.0);
}

std::vector<MeasuredCase> leakCases(const std::vector<LeakTruth>& truth) {
    std::vector<MeasuredCase> cases;
    // The name is the leak's cavity, so two leaks between the same cavities look alike here and
    // only their position tells them apart. The values are copies, and noise added later leaves
    // the truth as it was.
    for (const LeakTruth& t : truth)
        cases.push_back({t.cavity, t.surfaceCavity, t.delta});
    return cases;
}

namespace {

// Four decimals are kept, so a value read back can be off by up to 0.00005, which comparisons with
// the truth must allow for.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// Columns count from 1, and there is no zero digit, hence the c - 1. Column 3 gives C; column 28
// gives B, then (28 - 1) / 26 = 1 gives A in front, so AB. Column 0 gives an empty name.
std::string columnName(int column) {
    std::string name;
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    return name;
}

// One assignment per line, such as VQLT_INPUT!C23 = 1.2346. The text is inserted as it is, so it
// must not contain a line break.
std::string cell(const char* sheet, int row, int column, const std::string& text) {
    return std::string(sheet) + "!" + columnName(column) + std::to_string(row) + " = " + text + "\n";
}

} // namespace

std::string inputSheetFill(const RunningOption& option, const std::vector<MeasuredCase>& cases,
                           bool withNames) {
    const char* sheet = "VQLT_INPUT";
    std::string text = cell(sheet, 10, 2, number(option.threshold)) + cell(sheet, 10, 3, option.start) +
                       cell(sheet, 10, 4, option.end);
    for (size_t k = 0; k < cases.size(); ++k) {
        // Cases start at column C, and their bands fill rows 23 to 43. Without names, rows 20 and
        // 21 are left as the sheet has them.
        const int column = 3 + static_cast<int>(k);
        if (withNames)
            text += cell(sheet, 20, column, cases[k].name) + cell(sheet, 21, column, cases[k].target);
        for (int b = 0; b < kBands; ++b)
            text += cell(sheet, 23 + b, column, number(cases[k].values[static_cast<size_t>(b)]));
    }
    return text;
}

// The limits go to F9 and F10 and β to E16. Band values fill rows 21 to 41 here, two rows higher
// than on the input sheet.
std::string junctionSheetFill(const std::string& changeName, const std::string& kind,
                              const std::vector<MeasuredCase>& columns) {
    const char* sheet = "Jct_INPUT";
    std::string text = cell(sheet, 9, 6, "0.5") + cell(sheet, 10, 6, "2") + cell(sheet, 14, 3, changeName) +
                       cell(sheet, 16, 3, kind) + cell(sheet, 16, 5, "1");
    for (size_t k = 0; k < columns.size(); ++k) {
        const int column = 3 + static_cast<int>(k);
        text += cell(sheet, 17, column, columns[k].name) + cell(sheet, 18, column, columns[k].target);
        for (int b = 0; b < kBands; ++b)
            text += cell(sheet, 21 + b, column, number(columns[k].values[static_cast<size_t>(b)]));
    }
    return text;
}

std::string junctionPassesFill(const std::vector<MeasuredCase>& columns, int passes) {
    std::string text;
    // Two passes give four groups: dash with damping, dash with coupling, then the same pair as
    // dash2. A separator stands between groups but not before the first, and the measured columns
    // repeat unchanged.
    for (int pass = 1; pass <= passes; ++pass) {
        const std::string name = pass == 1 ? "dash" : "dash" + std::to_string(pass);
        text += (pass == 1 ? "" : "---\n") + junctionSheetFill(name, kDampingKind, columns) + "---\n" +
                junctionSheetFill(name, kCouplingKind, columns);
    }
    return text;
}

std::string measuredTableText(const std::vector<MeasuredCase>& cases) {
    std::string names = "入力パワー名", targets = "ﾀｰｹﾞｯﾄｻﾌﾞｼｽﾃﾑ";
    for (const MeasuredCase& c : cases) {
        names += "\t" + c.name;
        targets += "\t" + c.target;
    }
    // Pasted at B20, the three heading lines take rows 20 to 22, so band 0 lands in row 23 and the
    // first case in column C, the cells that inputSheetFill addresses.
    std::string text = names + "\n" + targets + "\n" + "周波数 [Hz] / ΔSPL [dB]\n";
    for (int b = 0; b < kBands; ++b) {
        text += kBandLabels[b];
        for (const MeasuredCase& c : cases)
            text += "\t" + number(c.values[static_cast<size_t>(b)]);
        text += "\n";
    }
    return text;
}

} // namespace vq::e2e

// The workflow on the sample vehicle as an engineer runs it, closed on a known
// truth: measurements made from a truth model with the solver stand-in are
// typed into the input sheets by the spreadsheet's fill script, every step is
// pressed in the main window, every dialog and message answered through the
// driver, and the run is checked against the truth. Each run leaves its
// report, screenshots, document and workbook in build/e2e/<mode>/.
//
// The run: the start-up road into step 1 (button 1000), the input sheet
// (1001), the initial VQ model (1002), the correction hub (1003: leak mode the
// leak study with its fit and the editor accepted, normal mode the damping and
// then the coupling correction), the trim removal with one layer (1004), the
// VQ model (1005), the evaluation (1006); then continue (1007) for a second
// pass of 1003, 1005 and 1006. Exit through button 1008, and the saved
// document opened again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "app/ColorButton.h"
#include "app/DlgLeakSpl.h"
#include "app/DlgVQFlowchart.h"
#include "app/DlgWizard.h"
#include "bridges/ExcelWrapper.h"
#include "companions/solver/ModelProject.h"
#include "companions/solver/Project.h"
#include "companions/solver/SeaData.h"
#include "companions/solver/SolverCounters.h"
#include "companions/vqnrb/PrePostProject.h"
#include "platform/ole/ClassRegistry.h"
#include "tests/app/AppFixture.h"
#include "tests/e2e/Command.h"
#include "tests/e2e/NewProject.h"
#include "tests/e2e/Truth.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Util.h"

namespace {

using vq::e2e::runCommand;
using vq::test::AppFixture;
namespace fs = std::filesystem;
using namespace vq::e2e;

constexpr double kNoise = 0.3;             // dB, uniform
constexpr double kLeakTolerance = 0.5;     // dB, the study's default
constexpr double kJunctionTolerance = 0.5; // dB
constexpr int kPasses = 2;                 // correction passes of the run

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The first and last band of the evaluation range 200 to 5000 Hz.
constexpr int kEvalStart = 3, kEvalEnd = 17;

// The accuracy value of one case as the evaluation rates it: the mean relative deviation over the
// evaluation range, bands whose measured magnitude is below the threshold counting 0.
double accuracyOf(const std::vector<double>& computed, const std::vector<double>& measured,
                  double threshold) {
    double sum = 0;
    for (int b = kEvalStart; b <= kEvalEnd; ++b) {
        const double m = measured[static_cast<size_t>(b)];
        if (std::fabs(m) >= threshold)
            sum += std::fabs(computed[static_cast<size_t>(b)] / (m == 0 ? 1.0 : m) - 1.0);
    }
    return sum / (kEvalEnd - kEvalStart + 1);
}

// The accuracy a fit to within tol dB in every counted band cannot exceed.
double accuracyBound(const std::vector<double>& measured, double threshold, double tol) {
    double sum = 0;
    for (int b = kEvalStart; b <= kEvalEnd; ++b) {
        const double m = std::fabs(measured[static_cast<size_t>(b)]);
        if (m >= threshold)
            sum += tol / m;
    }
    return sum / (kEvalEnd - kEvalStart + 1);
}

QWidget* excelWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "excelWindow" && w->isVisible())
            return w;
    return nullptr;
}

struct RunCase {
    bool leakMode;
    bool noise;
};

std::string modeName(const RunCase& c) {
    return std::string(c.leakMode ? "leak" : "normal") + (c.noise ? "_noise" : "");
}

class WorkflowEndToEnd : public AppFixture, public ::testing::WithParamInterface<RunCase> {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        out = fs::path(VQ_E2E_DIR) / modeName(GetParam());
        fs::remove_all(out);
        fs::create_directories(out);
        src = folder / "src";
        truthFolder = folder / "truth";
        for (const fs::path& f : {src, truthFolder})
            fs::create_directories(f);
        for (const char* name : {"vehicle.vqn", "vehicle_leak.vqn", "base.vqnrb", "vqmodel.vqnrb",
                                 "leak.vqnrb", "engine.txt", "road.txt", "exterior.txt"}) {
            fs::copy_file(fs::path(VQ_SOURCE_DIR) / "samples" / name, src / name);
            fs::copy_file(fs::path(VQ_SOURCE_DIR) / "samples" / name, truthFolder / name);
        }
        docFolder = folder / "project";
        fs::create_directories(docFolder);
        doc = docFolder / "car.vqlt";
    }
    void TearDown() override {
        writeReport(); // also when the run stopped early
        ::unsetenv("VQ_EXCEL_FILL_SCRIPT");
        AppFixture::TearDown();
    }

    // The truth and the fill script of the run, made before the program starts.
    void makeMeasurements() {
        ASSERT_TRUE(AfxOleInit());
        const bool noisy = GetParam().noise;
        std::string script;
        if (GetParam().leakMode) {
            leakTruth = computeLeakTruth(app, (truthFolder / "vehicle_leak.vqn").string(),
                                         (truthFolder / "leak.vqnrb").string());
            measured = leakCases(leakTruth);
            if (noisy)
                addNoise(measured, kNoise, 1);
            script = inputSheetFill(option, measured, false);
        } else {
            normalTruth = computeNormalTruth(app, (truthFolder / "vehicle.vqn").string(),
                                             (truthFolder / "vqmodel.vqnrb").string(), truthFolder.string());
            measured = normalTruth.cases;
            columns = normalTruth.columns;
            if (noisy) {
                addNoise(measured, kNoise, 2);
                addNoise(columns, kNoise, 3);
            }
            script = inputSheetFill(option, measured, true) + "---\n" + junctionPassesFill(columns, kPasses);
        }
        app.TerminateServers();
        ASSERT_TRUE(vq::runningCompanionProcesses().empty());
        writeText(out / "fill.txt", script);
        ::setenv("VQ_EXCEL_FILL_SCRIPT", (out / "fill.txt").c_str(), 1);
    }

    // Step 1 from the start-up dialog: a new project on the sample's files.
    void startNewProject() {
        const bool leak = GetParam().leakMode;
        expectNewProject(driver, src, doc, leak);
        // Normal mode runs with the diagnostic switch: the junction correction writes its dump sheets.
        if (!leak)
            setArgs({"/LF"});
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(view(), nullptr);
        shoot("main_step1000.png");
    }

    // A window's picture in the run's folder.
    void save(QWidget* w, const std::string& name) {
        EXPECT_TRUE(w->grab().toImage().save(QString::fromStdString((out / name).string()))) << name;
    }

    void shoot(const std::string& name) {
        vq::test::settle();
        if (CMainFrame* f = frame())
            save(f->widget(), name);
    }

    void press(int id) {
        EXPECT_TRUE(driver.act(*view(), vq::ScriptedAction{vq::ScriptedAction::Click, id})) << id;
    }

    void shootExcel(const std::string& name) {
        QWidget* w = excelWindow();
        ASSERT_NE(w, nullptr) << name;
        save(w, name);
    }

    // Button 1001: the input sheet, typed in by the fill script when the program shows it.
    void inputSheet() {
        if (!GetParam().leakMode) {
            driver.expectDialog(IDD_DLG_GET_IP_FILE).click(IDC_BUTTON_1001);
            driver.expectFileDialog({(src / "engine.txt").string(), (src / "road.txt").string(),
                                     (src / "exterior.txt").string()});
        }
        driver.expectBox(IDS_INPUT_SHEET_PROMPT, IDOK, [this] { shootExcel("excel_VQLT_INPUT.png"); });
        driver.expectBox(IDS_INPUT_SHEET_DONE, IDOK);
        press(IDC_BUTTON_1001);
        ASSERT_EQ(project()->GetStatus(), 1010u);
        shoot("main_step1010.png");
        const CVQLT2InputData& input = *project()->GetInputData();
        EXPECT_DOUBLE_EQ(input.m_dThreshold, option.threshold);
        EXPECT_EQ(std::string(input.GetFreqStart()), option.start);
        EXPECT_EQ(std::string(input.GetFreqEnd()), option.end);
        ASSERT_EQ(input.m_deltaSpl.size(), measured.size());
        for (size_t k = 0; k < measured.size(); ++k) {
            EXPECT_EQ(std::string(vq::listEntry(input.m_listTarget, static_cast<int>(k))),
                      measured[k].target);
            for (int b = 0; b < kBands; ++b)
                EXPECT_NEAR(input.m_deltaSpl[k][static_cast<size_t>(b)],
                            measured[k].values[static_cast<size_t>(b)],
                            5.1e-5); // typed with four decimals
        }
        report << "step 1010: " << input.m_deltaSpl.size() << " cases read from the input sheet\n";
    }

    // Button 1002: the initial VQ model computes what the truth road gives on the sample's own model.
    void initialModel() {
        if (!GetParam().leakMode)
            driver.expectDialog(IDD_DLG_SELECT_WORKSHEET).check(IDC_CHECK_1040).click(IDOK);
        driver.expectBox(IDS_STEP2_DONE, IDOK);
        press(IDC_BUTTON_1002);
        ASSERT_EQ(project()->GetStatus(), 1020u);
        shoot("main_step1020.png");
        if (excelWindow())
            shootExcel("excel_VQLT_GRAPH.png");
        const CVQLT2AseaModel* model = project()->GetAseaModelGroup()->GetModel(0);
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->m_deltaSpl.size(), measured.size());
        report << "step 1020: initial model, accuracy per case as the evaluation will rate it\n";
        for (size_t k = 0; k < measured.size(); ++k) {
            const std::vector<double>& expected =
                GetParam().leakMode ? leakTruth[k].deltaSample : normalTruth.initial[k];
            for (int b = 0; b < kBands; ++b)
                EXPECT_NEAR(model->m_deltaSpl[k][static_cast<size_t>(b)], expected[static_cast<size_t>(b)],
                            1e-6)
                    << "case " << k << " band " << kBandLabels[b];
            initialAccuracy.push_back(
                accuracyOf(model->m_deltaSpl[k], project()->GetInputData()->m_deltaSpl[k], option.threshold));
            report << "  " << measured[k].name << " -> " << measured[k].target << ": "
                   << initialAccuracy.back() << "\n";
        }
    }

    // What "Leak_OUTPUT" of the saved workbook holds per leak: the fitted width and level difference per
    // band.
    struct FittedLeak {
        std::string part, leak;
        std::vector<double> width, delta;
    };
    std::vector<FittedLeak> readLeakOutput() {
        CExcelWrapper* excel = app.GetExcelWrapper((docFolder / "[VQLT]VQLT2_Result.xls").c_str(), 0, FALSE);
        std::vector<FittedLeak> fitted;
        if (!vq::selectSheetByName(excel, "Leak_OUTPUT"))
            return fitted;
        for (int block = 4; !excel->GetCellText(block, 3).IsEmpty(); block += 50)
            for (int c = 3; !excel->GetCellText(block + 2, c).IsEmpty(); ++c) {
                FittedLeak f{
                    excel->GetCellText(block, 3).str(), excel->GetCellText(block + 2, c).str(), {}, {}};
                for (int b = 0; b < kBands; ++b) {
                    f.width.push_back(std::atof(excel->GetCellText(block + 7 + b, c)));
                    f.delta.push_back(std::atof(excel->GetCellText(block + 29 + b, c)));
                }
                fitted.push_back(std::move(f));
            }
        app.TerminateExcel();
        return fitted;
    }

    // The hub's question and the next correction pass, before the hub itself opens.
    void expectNextPass(bool first) {
        if (first)
            driver.expectBox(IDS_NEED_BASE_MODEL, IDOK);
        driver.expectBox(IDS_STEP3_NEXT, IDYES);
        if (!first) // the pass starts from the newest step model
            driver.expectDialog(IDD_DLG_SELECT_STEP_NO)
                .setText(IDC_COMBO_1016, std::to_string(project()->GetAseaModelGroup()->GetCount() - 1))
                .click(IDOK);
        driver.expectBox(IDS_STEP3_NOTE, IDOK);
    }

    // Button 1003, leak mode: the leak study with its automatic fit, the editor accepted unchanged; the
    // fitted level differences and widths against the truth.
    void leakStudy(bool first, bool asserted) {
        expectNextPass(first);
        driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL)
            .click(IDC_BUTTON_1004)
            .call([this](CWnd&) {
                CDlgVQFlowchart* chart = CDlgVQFlowchart::GetInstance();
                ASSERT_NE(chart, nullptr);
                save(chart->widget(), "flowchart.png");
            })
            .click(IDC_BUTTON_1001)
            .click(IDOK);
        for (UINT id : {IDS_LEAK_CLEAR_LEAKS, IDS_LEAK_LEAKS_READ, IDS_LEAK_CLEAR_MODEL, IDS_LEAK_MODEL_READ})
            driver.expectBox(id, IDOK);
        driver.expectBox(IDS_LEAK_RUN_STUDY, IDOK, [this] {
            shootExcel("excel_Leak_INPUT_pass" + std::to_string(currentPass) + ".png");
        });
        driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH)
            .call([this](CWnd& d) {
                save(d.widget(), "leak_widths_pass" + std::to_string(currentPass) + ".png");
            })
            .click(IDC_SHOW_SPL)
            .call([this](CWnd&) {
                CDlgLeakSpl* spl = CDlgLeakSpl::GetInstance();
                ASSERT_NE(spl, nullptr);
                vq::test::settle();
                save(spl->widget(), "leak_spl_pass" + std::to_string(currentPass) + ".png");
            })
            .click(IDOK);
        driver.expectBox(IDS_LEAK_STUDY_DONE, IDOK);
        driver.expectBox(IDS_STEP3_DONE, IDOK);
        vq::solver::resetSolverCounters();
        press(IDC_BUTTON_1003);
        ASSERT_EQ(project()->GetStatus(), 1030u);
        shoot("main_step1030_pass" + std::to_string(currentPass) + ".png");
        report << "step 1030: leak study, " << vq::solver::solverCounters().solves << " solves, "
               << vq::solver::solverCounters().saves << " saves\n";
        checkLeakFit(asserted);
    }

    void checkLeakFit(bool asserted) {
        const double noise = GetParam().noise ? kNoise : 0.0, tol = kLeakTolerance;
        std::vector<FittedLeak> fitted = readLeakOutput();
        ASSERT_EQ(fitted.size(), leakTruth.size());
        report << "leak\tband\tw_true\tw_fit\tratio\tmeasured\tfitted\tS\tassertion\n";
        for (const FittedLeak& f : fitted) {
            size_t i = 0;
            while (i < leakTruth.size() && (leakTruth[i].leak != f.leak || leakTruth[i].part != f.part))
                ++i;
            ASSERT_LT(i, leakTruth.size()) << f.leak;
            const LeakTruth& t = leakTruth[i];
            for (int b = kEvalStart; b <= kEvalEnd; ++b) {
                const auto u = static_cast<size_t>(b);
                const double m = measured[i].values[u], ratio = f.width[u] / t.width[u], S = t.rise(b);
                std::string assertion = "reported";
                if (asserted) {
                    EXPECT_LE(std::fabs(f.delta[u] - m), tol + 1e-4) << f.leak << " " << kBandLabels[b];
                }
                double bound = 0;
                if (S >= 2) {
                    bound = noise > 0 ? 1.32 : 1.25;
                } else if (S >= 0.5) {
                    bound = std::pow(2.0, (tol + noise) / S);
                }
                if (bound > 0 && asserted) {
                    EXPECT_LE(std::max(ratio, 1 / ratio), bound)
                        << f.leak << " " << kBandLabels[b] << " S " << S;
                    assertion = "within x" + std::to_string(bound).substr(0, 4);
                }
                char line[256];
                std::snprintf(line, sizeof line, "%s\t%s\t%.5f\t%.5f\t%.3f\t%.3f\t%.3f\t%.2f\t%s\n",
                              t.description().c_str(), kBandLabels[b], t.width[u], f.width[u], ratio, m,
                              f.delta[u], S, assertion.c_str());
                report << line;
            }
        }
    }

    // The rows of a dump sheet of the junction correction (the program runs with "/LF") in their own
    // order (captions may repeat).
    std::vector<std::pair<std::string, std::vector<double>>> readDumpRows(const char* title) {
        std::vector<std::pair<std::string, std::vector<double>>> rows;
        CExcelWrapper* excel = app.GetExcelWrapper((docFolder / "[VQLT]VQLT2_Result.xls").c_str(), 0, FALSE);
        if (vq::selectSheetByName(excel, title))
            for (int r = 4; !excel->GetCellText(r, 1).IsEmpty(); ++r) {
                rows.emplace_back(excel->GetCellText(r, 1).str(), std::vector<double>());
                for (int b = 0; b < kBands; ++b)
                    rows.back().second.push_back(std::atof(excel->GetCellText(r, b + 2)));
            }
        return rows;
    }
    // A dump's rows by caption; of a repeated caption the last row.
    std::map<std::string, std::vector<double>> readDump(const char* title) {
        std::map<std::string, std::vector<double>> rows;
        for (auto& [caption, values] : readDumpRows(title))
            rows[caption] = std::move(values);
        return rows;
    }

    // One junction correction from the hub: the questions, the modified pre/post project, the sheet typed
    // in by the fill script, the recalculation with the final model.
    void expectJunctionRun() {
        driver.expectBox(IDS_JCT_MODEL_INFO, IDOK);
        driver.expectBox(IDS_JCT_VQNRB_FILE, IDOK);
        driver.expectFileDialog({(docFolder / "[VQLT]vqmodel.vqnrb").string()});
        driver.expectBox(IDS_JCT_FILL_SHEET, IDOK, [this] {
            shootExcel("excel_Jct_INPUT_pass" + std::to_string(currentPass) + ".png");
        });
        driver.expectBox(IDS_JCT_RUN, IDOK);
        driver.expectBox(IDS_JCT_RECALCULATE, IDYES);
        driver.expectBox(IDS_JCT_DONE, IDOK);
    }

    // Button 1003, normal mode: the damping correction, then the coupling correction, in one hub.
    void junctionCorrection(bool first) {
        expectNextPass(first);
        std::map<std::string, std::vector<double>> damping, modified;
        std::vector<std::pair<std::string, std::vector<double>>> stage;
        driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL)
            .click(IDC_BUTTON_1002)
            .call([&](CWnd&) {
                damping = readDump("tdlf");
                modified = readDump("ModTDLF");
                stage = readDumpRows("CalSplDiff3");
            })
            .click(IDC_BUTTON_1002)
            .click(IDOK);
        expectJunctionRun();
        expectJunctionRun();
        driver.expectBox(IDS_STEP3_DONE, IDOK);
        press(IDC_BUTTON_1003);
        ASSERT_EQ(project()->GetStatus(), 1030u);
        shoot("main_step1030_pass" + std::to_string(currentPass) + ".png");
        checkDampingCorrection(damping, modified, stage, first);
        checkCouplingCorrection();
    }

    // The coupling correction's factor of a cavity pair in band b: 10^(0.1·β·mean) over the measured
    // columns the pair's first cavity excites (β = 1), clamped to the sheet's limits 0.5 and 2.
    double expectedPairFactor(const std::string& first, int b) const {
        double sum = 0;
        int count = 0;
        for (const MeasuredCase& c : columns)
            if (c.name == first) {
                sum += std::round(c.values[static_cast<size_t>(b)] * 1e4) / 1e4; // as typed
                ++count;
            }
        const double f = std::pow(10.0, 0.1 * (count ? sum / count : 0.0));
        return std::clamp(f, 0.5, 2.0);
    }

    // The final cavity-pair factors, as dumped and as the step's solver project holds them in model 0
    // and in its final copy, against the formula on the measured values.
    void checkCouplingCorrection() {
        auto finalFactors = readDumpRows("FinalAJ");
        ASSERT_FALSE(finalFactors.empty());
        report << "coupling correction, final factor of the pairs from:\tband\texpected\tdumped\n";
        for (const auto& [first, factors] : finalFactors)
            for (int b = 0; b < kBands; ++b) {
                const double expected = expectedPairFactor(first, b);
                EXPECT_NEAR(factors[static_cast<size_t>(b)], expected, 1e-5 * expected)
                    << first << " " << kBandLabels[b];
                report << "  " << first << "\t" << kBandLabels[b] << "\t" << expected << "\t"
                       << factors[static_cast<size_t>(b)] << "\n";
            }
        const CVQLT2AseaModel* step =
            project()->GetAseaModelGroup()->GetModel(project()->GetAseaModelGroup()->GetCount() - 1);
        vq::solver::Project* saved = nullptr;
        try {
            saved = vq::solver::Project::open(step->GetVQNPath().str());
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        // The step's project as saved holds model 0 with the factors; a copy, when it kept one, too.
        const int last = saved->modelCount() - 1;
        report << "step solver project " << GetFileName(step->GetVQNPath(), TRUE).str() << ": "
               << saved->modelCount() << " model project(s) checked for the factors\n";
        std::vector<int> models = {0};
        if (last > 0)
            models.push_back(last);
        for (int m : models) {
            int pairs = 0;
            for (const vq::solver::ClfMagFunc* mag : saved->model(m)->asea()->magnifications()) {
                const std::string first = mag->first().str();
                if (first != kDampedCavity)
                    continue;
                ++pairs;
                const vq::solver::Spectrum f = mag->factors();
                for (int b = 0; b < kBands; ++b)
                    EXPECT_NEAR(f[static_cast<size_t>(b)], expectedPairFactor(first, b), 1e-9)
                        << "model " << m << " " << first << " -> " << mag->second().str() << " "
                        << kBandLabels[b];
            }
            EXPECT_EQ(pairs, static_cast<int>(finalFactors.size())) << "model " << m;
        }
        saved->InternalRelease();
    }

    void checkDampingCorrection(const std::map<std::string, std::vector<double>>& damping,
                                const std::map<std::string, std::vector<double>>& modified,
                                const std::vector<std::pair<std::string, std::vector<double>>>& stage,
                                bool asserted) {
        const double tol = kJunctionTolerance + (GetParam().noise ? kNoise : 0.0);
        ASSERT_EQ(stage.size(), columns.size());
        report << "damping correction: column\tband\tmeasured\tstage\n";
        for (size_t k = 0; k < columns.size(); ++k) {
            EXPECT_EQ(stage[k].first, columns[k].name);
            for (int b = kEvalStart; b <= kEvalEnd; ++b) {
                const auto u = static_cast<size_t>(b);
                if (asserted) {
                    EXPECT_NEAR(stage[k].second[u], columns[k].values[u], tol)
                        << columns[k].name << " -> " << columns[k].target << " " << kBandLabels[b];
                }
                report << "  " << columns[k].name << " -> " << columns[k].target << "\t" << kBandLabels[b]
                       << "\t" << columns[k].values[u] << "\t" << stage[k].second[u] << "\n";
            }
        }
        ASSERT_TRUE(damping.count(kDampedCavity));
        ASSERT_TRUE(modified.count(kDampedCavity)) << "the front cabin is a changed cavity";
        // Within 10 %; with noise also within the factor that 0.3 dB of level stands for.
        const double spread = 1.1 * (GetParam().noise ? std::pow(10.0, kNoise / 10) : 1.0);
        report << "total damping of " << kDampedCavity << ": band\ttruth/model\tcorrected/model\n";
        for (int b = kEvalStart; b <= kEvalEnd; ++b) {
            const auto u = static_cast<size_t>(b);
            const double ratio = modified.at(kDampedCavity)[u] / damping.at(kDampedCavity)[u];
            if (asserted) {
                EXPECT_GE(ratio, kDampingTruthFactor / spread) << kBandLabels[b];
                EXPECT_LE(ratio, kDampingTruthFactor * spread) << kBandLabels[b];
            }
            report << "  " << kBandLabels[b] << "\t" << kDampingTruthFactor << "\t" << ratio << "\n";
        }
        const char* rear = "車室後部";
        if (modified.count(rear)) {
            for (int b = kEvalStart; b <= kEvalEnd; ++b)
                EXPECT_NEAR(modified.at(rear)[static_cast<size_t>(b)],
                            damping.at(rear)[static_cast<size_t>(b)],
                            1e-6 * damping.at(rear)[static_cast<size_t>(b)])
                    << rear << " keeps its own damping, " << kBandLabels[b];
        }
    }

    // Button 1004: the trim removal with the first layer of the first worksheet ticked.
    void trimRemoval() {
        driver.expectDialog(IDD_DLG_SELECT_REMOVE_TRIM).checkRow(IDC_LIST_1010, 0).click(IDOK);
        driver.expectBox(IDS_TRIM_DONE, IDOK);
        press(IDC_BUTTON_1004);
        ASSERT_EQ(project()->GetStatus(), 1040u);
        shoot("main_step1040_pass" + std::to_string(currentPass) + ".png");
    }

    // Button 1005: the VQ model of the pass, every worksheet ticked.
    void vqModel() {
        if (GetParam().leakMode) {
            driver.expectDialog(IDD_DLG_SELECT_WORKSHEET).check(IDC_CHECK_1040).click(IDOK);
        } else {
            driver.expectFileDialog({(docFolder / "[VQLT]vqmodel.vqnrb").string()});
            driver.expectDialog(IDD_DLG_SELECT_WORKSHEET2)
                .check(IDC_CHECK_1040)
                .check(IDC_CHECK_1041)
                .click(IDOK);
        }
        driver.expectBox(IDS_STEP4_DONE, IDOK);
        press(IDC_BUTTON_1005);
        ASSERT_EQ(project()->GetStatus(), 1050u);
        shoot("main_step1050_pass" + std::to_string(currentPass) + ".png");
    }

    // Button 1006: the newest model's accuracy against the bound the fit's tolerance implies (asserted
    // when the pass's fit is expected to hold, reported otherwise).
    void evaluation(double tol, bool asserted, bool improvementAsserted) {
        driver.expectBox(IDS_STEP5_DONE, IDOK);
        press(IDC_BUTTON_1006);
        ASSERT_EQ(project()->GetStatus(), 1060u);
        shoot("main_step1060_pass" + std::to_string(currentPass) + ".png");
        if (excelWindow())
            shootExcel("excel_VQLT_OUTPUT_pass" + std::to_string(currentPass) + ".png");
        CVQLT2AseaModelGroup* group = project()->GetAseaModelGroup();
        const CVQLT2AseaModel* first = group->GetModel(0);
        const CVQLT2AseaModel* newest = group->GetModel(group->GetCount() - 1);
        ASSERT_EQ(newest->m_arrEvaluation.GetSize(), static_cast<int>(measured.size()));
        ASSERT_EQ(first->m_arrEvaluation.GetSize(), static_cast<int>(measured.size()));
        report << "step 1060 (model " << group->GetCount() - 1
               << "): case\tinitial\tnewest\tbound\tindex\tthe pass before\n";
        std::vector<double> reached;
        for (size_t k = 0; k < measured.size(); ++k) {
            const int i = static_cast<int>(k);
            const double bound =
                accuracyBound(project()->GetInputData()->m_deltaSpl[k], option.threshold, tol);
            const double a0 = first->m_arrEvaluation[i], a = newest->m_arrEvaluation[i];
            EXPECT_NEAR(a0, initialAccuracy[k], 1e-9) << measured[k].name;
            if (asserted) {
                EXPECT_LE(a, bound + 1e-9) << measured[k].name << " -> " << measured[k].target;
            }
            if (improvementAsserted && a0 > bound) {
                EXPECT_LT(a / a0, 1.0) << measured[k].name << " -> " << measured[k].target;
            }
            // A later pass keeps what the one before reached.
            if (k < passAccuracy.size()) {
                EXPECT_LE(a, passAccuracy[k] + 1e-9) << measured[k].name << " -> " << measured[k].target;
            }
            report << "  " << measured[k].name << " -> " << measured[k].target << "\t" << a0 << "\t" << a
                   << "\t" << bound << "\t" << (a0 == 0 ? 1.0 : a / a0) << "\t";
            if (k < passAccuracy.size())
                report << passAccuracy[k];
            report << "\n";
            reached.push_back(a);
        }
        passAccuracy = reached;
    }

    // Button 1007: one more pass from step 3.
    void continueImproving() {
        driver.expectBox(IDS_CONTINUE, IDOK);
        press(IDC_BUTTON_1007);
        ASSERT_EQ(project()->GetStatus(), 1070u);
    }

    // Button 1008: the document is saved already, so no prompt; every companion ends.
    void exitThroughMainWindow() {
        ASSERT_NE(view(), nullptr);
        EXPECT_TRUE(driver.act(*view(), vq::ScriptedAction{vq::ScriptedAction::Click, int(IDC_BUTTON_1008)}));
        vq::test::settle();
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        EXPECT_TRUE(vq::runningCompanionProcesses().empty());
        report << "exit: companions running afterwards: " << vq::runningCompanionProcesses().size() << "\n";
    }

    void writeReport() { writeText(out / "report.txt", report.str()); }

    void reportTruth() {
        report << "mode " << modeName(GetParam()) << ", threshold " << option.threshold << " dB, evaluation "
               << option.start << " to " << option.end << " Hz\n";
        if (GetParam().leakMode) {
            report
                << "leak\tband\tw_true [m]\tmeasured [dB]\tat the sample width [dB]\tS [dB]\tidentifiable\n";
            for (size_t i = 0; i < leakTruth.size(); ++i)
                for (int b = 0; b < kBands; ++b) {
                    const double s = leakTruth[i].rise(b);
                    char line[256];
                    std::snprintf(line, sizeof line, "%s\t%s\t%.5f\t%.3f\t%.3f\t%.3f\t%s\n",
                                  leakTruth[i].description().c_str(), kBandLabels[b],
                                  leakTruth[i].width[static_cast<size_t>(b)],
                                  measured[i].values[static_cast<size_t>(b)],
                                  leakTruth[i].deltaSample[static_cast<size_t>(b)], s,
                                  s >= 2     ? "yes (x1.25)"
                                  : s >= 0.5 ? "partly"
                                             : "no");
                    report << line;
                }
        } else {
            report << "case\ttarget\tmeasured per band [dB]\n";
            for (const auto* list : {&measured, &columns})
                for (const MeasuredCase& c : *list) {
                    report << c.name << "\t" << c.target;
                    for (double v : c.values)
                        report << "\t" << v;
                    report << "\n";
                }
            report << "case\ttarget\tthe untouched model per band [dB]\n";
            for (size_t k = 0; k < measured.size(); ++k) {
                report << measured[k].name << "\t" << measured[k].target;
                for (double v : normalTruth.initial[k])
                    report << "\t" << v;
                report << "\n";
            }
        }
    }

    RunningOption option;
    fs::path out, src, truthFolder, docFolder, doc;
    std::vector<LeakTruth> leakTruth;
    NormalTruth normalTruth;
    std::vector<MeasuredCase> measured, columns;
    std::vector<double> initialAccuracy;
    std::vector<double> passAccuracy; // the newest model's accuracy per case after the pass before
    int currentPass = 0; // the correction pass under way, for the screenshots' names
    std::ostringstream report;
};

TEST_P(WorkflowEndToEnd, RunsThroughTheMainWindowAndReopens) {
    ASSERT_NO_FATAL_FAILURE(makeMeasurements());
    reportTruth();
    const bool leak = GetParam().leakMode;

    // Step 1: the working copies, the leak flag, the records of the pre/post projects.
    ASSERT_NO_FATAL_FAILURE(startNewProject());
    ASSERT_NE(project(), nullptr);
    EXPECT_EQ(project()->GetStatus(), 1000u);
    EXPECT_EQ(project()->GetLeakMode(), leak ? 1 : 0);
    EXPECT_EQ(view()->m_btnStep[0].GetFaceColour(), CDlgWizard::kFaceDone);
    EXPECT_EQ(view()->m_btnStep[1].GetFaceColour(), CDlgWizard::kFaceNext);
    if (leak) {
        // The input sheet's cases are the leak records, in the order the truth numbered them.
        ASSERT_EQ(project()->m_arrLeak.GetSize(), static_cast<int>(leakTruth.size()));
        for (size_t i = 0; i < leakTruth.size(); ++i) {
            const tagVQNRBLeak& r = project()->m_arrLeak[static_cast<int>(i)];
            EXPECT_EQ(std::string(r.m_strLeakName), leakTruth[i].leak);
            EXPECT_EQ(std::string(r.m_strCavity), leakTruth[i].cavity);
            EXPECT_EQ(std::string(r.m_strSurfaceCavity), leakTruth[i].surfaceCavity);
        }
    } else {
        EXPECT_GT(project()->m_arrModelWorksheet.GetSize(), 0);
    }
    report << "step 1000: status " << project()->GetStatus() << "\n";

    ASSERT_NO_FATAL_FAILURE(inputSheet());
    ASSERT_NO_FATAL_FAILURE(initialModel());
    const double tol = (leak ? kLeakTolerance : kJunctionTolerance) + (GetParam().noise ? kNoise : 0.0);
    // Two passes in both modes. Leak mode's second pass starts from a model whose leaks carry the first
    // fit's widths per band, which its study starts from and keeps. Normal mode's coupling correction
    // changes the model after the damping correction: its evaluation asserts the improvement and reports
    // the bound. The coupling mode's cavity-pair factors come from the measured rise alone while the
    // sample's truth is a damping change, so the final model keeps factors of about 1.7 on the front
    // cabin's junctions and the cases that pass through them stay above the bound. In the second pass the
    // model's level differences already exceed the measured ones, so the damping correction, which only
    // adds damping, keeps the damping, and the coupling correction sets the same factors again: both modes
    // come back to what the first pass reached, which the evaluation asserts.
    for (int pass = 1; pass <= kPasses; ++pass) {
        report << "-- correction pass " << pass << "\n";
        currentPass = pass;
        const bool asserted = leak;
        if (leak) {
            ASSERT_NO_FATAL_FAILURE(leakStudy(pass == 1, asserted));
        } else {
            ASSERT_NO_FATAL_FAILURE(junctionCorrection(pass == 1));
        }
        ASSERT_NO_FATAL_FAILURE(trimRemoval());
        ASSERT_NO_FATAL_FAILURE(vqModel());
        ASSERT_NO_FATAL_FAILURE(evaluation(tol, asserted, asserted || !leak));
        if (pass < kPasses) {
            ASSERT_NO_FATAL_FAILURE(continueImproving());
        }
    }

    // What the run leaves, to be found again in the saved document.
    const unsigned finalStatus = project()->GetStatus();
    std::vector<CVQLT2Matrix> deltas;
    std::vector<std::vector<double>> accuracies;
    for (int i = 0; i < project()->GetAseaModelGroup()->GetCount(); ++i) {
        const CVQLT2AseaModel* m = project()->GetAseaModelGroup()->GetModel(i);
        deltas.push_back(m->m_deltaSpl);
        accuracies.emplace_back(m->m_arrEvaluation.GetData(),
                                m->m_arrEvaluation.GetData() + m->m_arrEvaluation.GetSize());
    }
    ASSERT_NO_FATAL_FAILURE(exitThroughMainWindow());

    // The saved document opens again at the status the run left.
    fs::copy_file(doc, out / "car.vqlt", fs::copy_options::overwrite_existing);
    const fs::path book = docFolder / "[VQLT]VQLT2_Result.xls";
    fs::copy_file(book, out / "VQLT2_Result.xls", fs::copy_options::overwrite_existing);
    // Opening shows the paths read-only first.
    driver.expectDialog(IDD_DLG_PROJECT).click(IDOK);
    CVQLT2Doc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(doc.c_str()));
    ASSERT_NE(reopened.GetProject(), nullptr);
    EXPECT_EQ(reopened.GetProject()->GetStatus(), finalStatus);
    EXPECT_EQ(finalStatus, 1060u);
    EXPECT_EQ(reopened.GetProject()->GetLeakMode(), leak ? 1 : 0);
    CVQLT2AseaModelGroup* stored = reopened.GetProject()->GetAseaModelGroup();
    ASSERT_EQ(stored->GetCount(), static_cast<int>(deltas.size()));
    for (int i = 0; i < stored->GetCount(); ++i) {
        const CVQLT2AseaModel* m = stored->GetModel(i);
        EXPECT_EQ(m->m_deltaSpl, deltas[static_cast<size_t>(i)]) << "step model " << i;
        EXPECT_EQ(std::vector<double>(m->m_arrEvaluation.GetData(),
                                      m->m_arrEvaluation.GetData() + m->m_arrEvaluation.GetSize()),
                  accuracies[static_cast<size_t>(i)])
            << "step model " << i;
    }
    report << "reopened: status " << reopened.GetProject()->GetStatus() << ", " << stored->GetCount()
           << " step models\n";

    // Every companion file the run left loads with its own reader.
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(docFolder)) {
        const std::string path = e.path().string(), ext = e.path().extension().string();
        try {
            if (ext == ".vqn") {
                vq::solver::Project::open(path)->InternalRelease();
                ++files;
            } else if (ext == ".vqnrb") {
                vq::vqnrb::loadProject(path);
                ++files;
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << path << ": " << error.what();
        }
    }
    EXPECT_GT(files, 5);
    report << "companion files read back: " << files << "\n";

    // The workbook is whole: another program reads it.
    const std::string script = "import openpyxl,sys; wb=openpyxl.load_workbook(open(sys.argv[1],'rb'));"
                               "print(' '.join(wb.sheetnames))";
    auto [sheets, status] = runCommand("/usr/bin/python3 -c \"" + script + "\" '" + book.string() + "'");
    EXPECT_EQ(status, 0);
    for (const char* sheet :
         {"VQLT_INPUT", "VQLT_DATA", "VQLT_GRAPH", "VQLT_OUTPUT", leak ? "Leak_OUTPUT" : "Jct_INPUT"})
        EXPECT_NE((" " + sheets).find(std::string(" ") + sheet), std::string::npos)
            << sheet << " in " << sheets;
    report << "workbook sheets: " << sheets;
}

INSTANTIATE_TEST_SUITE_P(SampleVehicle, WorkflowEndToEnd,
                         ::testing::Values(RunCase{true, false}, RunCase{true, true}, RunCase{false, false},
                                           RunCase{false, true}),
                         [](const auto& info) { return modeName(info.param); });

// The sample measurements under samples/ are those of the truth models.
class SampleMeasurements : public AppFixture {};

TEST_F(SampleMeasurements, AreTheTruthOfTheSampleVehicle) {
    const fs::path truthFolder = folder / "truth";
    fs::create_directories(truthFolder);
    for (const char* name : {"vehicle.vqn", "vehicle_leak.vqn", "leak.vqnrb", "vqmodel.vqnrb", "engine.txt",
                             "road.txt", "exterior.txt"})
        fs::copy_file(fs::path(VQ_SOURCE_DIR) / "samples" / name, truthFolder / name);
    ASSERT_TRUE(AfxOleInit());
    std::vector<LeakTruth> leak = computeLeakTruth(app, (truthFolder / "vehicle_leak.vqn").string(),
                                                   (truthFolder / "leak.vqnrb").string());
    NormalTruth normal = computeNormalTruth(app, (truthFolder / "vehicle.vqn").string(),
                                            (truthFolder / "vqmodel.vqnrb").string(), truthFolder.string());
    EXPECT_EQ(measuredTableText(leakCases(leak)),
              readFile(fs::path(VQ_SOURCE_DIR) / "samples/measured_leak.txt"));
    EXPECT_EQ(measuredTableText(normal.cases),
              readFile(fs::path(VQ_SOURCE_DIR) / "samples/measured_normal.txt"));

    // A wider leak is heard more in every band; the truth widths stay within the curve's bounds.
    ASSERT_EQ(leak.size(), 6u);
    for (const LeakTruth& t : leak)
        for (int b = 0; b < kBands; ++b) {
            const auto i = static_cast<size_t>(b);
            EXPECT_LT(t.deltaHalf[i], t.delta[i]) << t.leak << " " << kBandLabels[b];
            EXPECT_LT(t.delta[i], t.deltaTwice[i]) << t.leak << " " << kBandLabels[b];
            EXPECT_GE(t.width[i], 0.4 * t.sampleWidth);
            EXPECT_LE(t.width[i], 2.5 * t.sampleWidth);
        }
    // More damping in the base's front cabin: with the cabin excited itself, the modified vehicle is
    // louder in every band, by about 10·lg 1.6 dB.
    ASSERT_EQ(normal.columns.size(), 4u);
    for (double v : normal.columns[0].values) {
        EXPECT_GT(v, 1.5);
        EXPECT_LT(v, 3.0);
    }
}

} // namespace

// The workflow on the sample vehicle as an engineer runs it, closed on a known
// truth: measurements made from a truth model with the solver stand-in are
// typed into the input sheets by the spreadsheet's fill script, every step is
// pressed in the main window, every dialog and message answered through the
// driver, and the run is checked against the truth. Each run leaves its
// report, screenshots, document and workbook in build/e2e/<mode>/.
//
// The run presses the steps the program has: the start-up road into step 1
// (button 1000), then the exit through button 1008 and the saved document
// opened again.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/ColorButton.h"
#include "app/DlgWizard.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/ui/FrameworkIds.h"
#include "tests/app/AppFixture.h"
#include "tests/e2e/Command.h"
#include "tests/e2e/Truth.h"

namespace {

using vq::e2e::runCommand;
using vq::test::AppFixture;
namespace fs = std::filesystem;
using namespace vq::e2e;

constexpr double kNoise = 0.3; // dB, uniform

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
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
            script = inputSheetFill(option, measured, true) + "---\n" +
                     junctionSheetFill("dash", kDampingKind, columns) + "---\n" +
                     junctionSheetFill("dash", kCouplingKind, columns);
        }
        app.TerminateServers();
        ASSERT_TRUE(vq::runningCompanionProcesses().empty());
        writeText(out / "fill.txt", script);
        ::setenv("VQ_EXCEL_FILL_SCRIPT", (out / "fill.txt").c_str(), 1);
    }

    // Step 1 from the start-up dialog: a new project on the sample's files.
    void startNewProject() {
        const bool leak = GetParam().leakMode;
        driver.expectDialog(IDD_DLG_PROJECT_FILE).click(ID_FILE_NEW);
        auto& dialog = driver.expectDialog(IDD_DLG_PROJECT);
        if (leak)
            dialog.click(IDC_BUTTON_1004);
        dialog.click(IDC_BUTTON_1000).click(IDC_BUTTON_1001);
        if (!leak)
            dialog.click(IDC_BUTTON_1002);
        dialog.click(IDOK);
        driver.expectFileDialog({(src / (leak ? "vehicle_leak.vqn" : "vehicle.vqn")).string()});
        driver.expectFileDialog({(src / (leak ? "leak.vqnrb" : "base.vqnrb")).string()});
        if (!leak)
            driver.expectFileDialog({(src / "vqmodel.vqnrb").string()});
        driver.expectFileDialog({doc.string()});
        driver.expectBox(IDS_STEP1_DONE, IDOK);
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(view(), nullptr);
        shoot("main_step1000.png");
    }

    void shoot(const std::string& name) {
        vq::test::settle();
        if (CMainFrame* f = frame()) {
            EXPECT_TRUE(f->widget()->grab().toImage().save(QString::fromStdString((out / name).string())));
        }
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
    EXPECT_EQ(reopened.GetProject()->GetStatus(), 1000u);
    EXPECT_EQ(reopened.GetProject()->GetLeakMode(), leak ? 1 : 0);

    // The workbook is whole: another program reads it.
    const std::string script = "import openpyxl,sys; wb=openpyxl.load_workbook(open(sys.argv[1],'rb'));"
                               "print(' '.join(wb.sheetnames))";
    auto [sheets, status] = runCommand("/usr/bin/python3 -c \"" + script + "\" '" + book.string() + "'");
    EXPECT_EQ(status, 0);
    EXPECT_NE(sheets.find("VQLT_INPUT"), std::string::npos) << sheets;
    report << "workbook sheets: " << sheets;
    writeReport();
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

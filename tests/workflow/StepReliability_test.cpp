// The workflow steps with a companion that ends in the middle of them: the
// solver, the pre/post tool or the spreadsheet stand-in is ended (as
// TerminateProcess from outside would) after each number of its automation
// calls in turn (for the long leak study: its first ten calls and a dozen
// spread over the rest). The step fails or completes without a crash or a hang, every
// message it shows says something, the document on disk and the project's
// status are as before, every file in the document folder is unchanged or
// whole (its own reader reads it) with no temporary file left, and the step
// run again undisturbed gives the undisturbed numbers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "app/ResourceIds.h"
#include "companions/excel/Workbook.h"
#include "companions/excel/WorkbookReader.h"
#include "companions/solver/Project.h"
#include "companions/solver/ProjectFile.h"
#include "companions/vqnrb/PrePostProject.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2InitialModel.h"
#include "workflow/VQLT2JunctionCorrect.h"
#include "workflow/VQLT2LeakParameterStudy.h"
#include "workflow/VQLT2ProjectManager.h"
#include "workflow/VQLT2RemoveTrim.h"
#include "workflow/VQLT2VQEvaluation.h"
#include "workflow/VQLT2VQModel.h"

using namespace vqtest;

namespace {

using Snapshot = std::map<fs::path, std::string>;

Snapshot snapshotOf(const fs::path& folder) {
    Snapshot files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[e.path()] = readFile(e.path());
    return files;
}

void restore(const fs::path& folder, const Snapshot& files) {
    for (const auto& e : fs::directory_iterator(folder))
        fs::remove_all(e.path());
    for (const auto& [path, bytes] : files) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
}

// Why the file's own reader refuses it; empty when it reads it whole.
std::string unreadable(const fs::path& file) {
    const std::string ext = file.extension().string();
    try {
        if (ext == ".vqn") {
            vq::solver::Project p;
            vq::solver::readProjectText(readFile(file), p);
        } else if (ext == ".vqnrb") {
            vq::vqnrb::parseProject(readFile(file));
        } else if (ext == ".vqlt") {
            CFile f(file.c_str(), CFile::modeRead);
            CArchive ar(&f, CArchive::load);
            CString version;
            ar >> version;
            std::unique_ptr<CObject> project(ar.ReadObject(RUNTIME_CLASS(CVQLT2Project)));
            if (!project)
                return "no project";
        } else if (ext == ".xls" || ext == ".xlsx") {
            vq::excel::Workbook book(file.filename().string());
            vq::excel::readWorkbookFile(file.string(), book);
        } else {
            return "a file the step does not write";
        }
    } catch (const std::exception& e) {
        return e.what();
    } catch (CException* e) {
        e->Delete();
        return "refused by its reader";
    }
    return {};
}

std::string numbersText(const std::vector<std::vector<double>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        for (double v : row) {
            char cell[40];
            std::snprintf(cell, sizeof cell, "%.17g ", v);
            text += cell;
        }
        text += "\n";
    }
    return text;
}

class StepReliability;

struct SweepCase {
    const char* name;
    const char* image; // the companion that is ended
    void (StepReliability::*prepare)();
    bool (StepReliability::*run)();
    std::string (StepReliability::*result)(); // the step's numbers or output, as text
    bool renews = false; // the step replaces the project and saves the document before its work
};

void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << c.name;
}

class StepReliability : public StepFixture, public ::testing::WithParamInterface<SweepCase> {
public:
    // A new project on the folder as the case prepared it.
    void freshProject() {
        app.TerminateServers();
        vq::test::settle();
        restore(docs, prepared);
        delete doc->m_pProject;
        doc->m_pProject = new CVQLT2Project;
        project()->SetExcelInputPath("/elsewhere/VQLT2_Result.xls");
        project()->SetDocumentPath((docs / "vehicle.vqlt").c_str());
        setList(project()->m_listFreq, kBands);
        setList(project()->m_listCavity, kCavities);
        project()->SetStatus(CVQLT2ProjectManager::kStatusInputSheet);
        (this->*GetParam().prepare)();
        ASSERT_TRUE(doc->DoFileSave());
    }

    // Step 0 of normal mode on the sample vehicle: every model worksheet ticked, two cases.
    void normalModel() {
        useSamples("vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb");
        ASSERT_TRUE(project()->LoadWorksheetLists());
        for (int i = 0; i < project()->m_arrModelWorksheet.GetSize(); ++i)
            project()->m_arrModelWorksheet[i].m_nCheck = 1;
        project()->m_listInputPower.AddTail((docs / "engine.txt").c_str());
        for (const char* t : {"車室前部", "車室後部"}) {
            input()->m_listInputPower.AddTail("engine.txt");
            input()->m_listTarget.AddTail(t);
            input()->m_deltaSpl.push_back(std::vector<double>(21, 3.0));
        }
        addStepZero();
        app.TerminateServers();
    }
    // Step 0 of leak mode: two leak cases.
    void leakModel() {
        useTwoLeakCases();
        addStepZero();
    }
    bool runStepZero() { return CVQLT2InitialModel(project()).CreateNormalModel(0); }
    bool runLeakStepZero() { return CVQLT2InitialModel(project()).CreateStepModel(0); }
    std::string stepZeroNumbers() { return numbersText(group()->GetModel(0)->m_deltaSpl); }

    // Two built step models and the result sheet, ready for the evaluation.
    void evaluation() {
        input()->m_strFreqStart = "100";
        input()->m_strFreqEnd = " 1000";
        setList(input()->m_listInputPower, {"engine.txt"});
        setList(input()->m_listTarget, {"車室前部"});
        input()->m_deltaSpl = {std::vector<double>(21, 2.0)};
        group()->AddModel()->m_deltaSpl = {std::vector<double>(21, 4.0)};
        group()->AddModel()->m_deltaSpl = {std::vector<double>(21, 3.0)};
        CExcelWrapper* excel = sheet();
        if (excel->FindSheet("VQLT_DATA") < 0)
            excel->AddSheet("VQLT_DATA", 1);
        ASSERT_TRUE(excel->SaveWorkbook(nullptr, 0));
        app.TerminateServers();
    }
    bool runEvaluation() { return CVQLT2VQEvaluation(project()).Run(); }
    std::string evaluationNumbers() {
        std::vector<std::vector<double>> rows;
        for (int m = 0; m < group()->GetCount(); ++m) {
            const CQoArray<double>& e = group()->GetModel(m)->m_arrEvaluation;
            rows.emplace_back(e.GetData(), e.GetData() + e.GetSize());
        }
        return numbersText(rows);
    }

    // The trim record of the base pre/post project built, two layers of its first worksheet ticked.
    void trimRemoval() {
        useSamples("vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb");
        addStepZero();
        CVQLT2RemoveTrimGroup* trims = project()->GetRemoveTrimGroup();
        trims->SetPrePostPath(project()->GetBasePrePostPath(TRUE));
        ASSERT_TRUE(trims->Build());
        int ticked = 0;
        for (int w = 0; w < trims->GetChildCount() && ticked < 2; ++w)
            for (int side = 0; side < 2 && ticked < 2; ++side)
                for (int k = 0; k < trims->GetTrim(w)->m_arrRemove[side].GetSize() && ticked < 2;
                     ++k, ++ticked)
                    trims->GetTrim(w)->m_arrRemove[side][k] = 1;
        ASSERT_EQ(ticked, 2) << "the sample's base project has layers";
        app.TerminateServers();
    }
    bool runTrimRemoval() {
        return CVQLT2ProjectManager().RemoveTrimLayers(project()->GetBasePrePostPath(TRUE));
    }
    std::string trimOutput() { return readFile(docs / "[VQLT]base_VQ.vqnrb"); }

    // The leak study on the sample's six leaks, measured 1.5 dB below what their widths give.
    void leakStudy() {
        useSamples("vehicle_leak.vqn", "leak.vqnrb", nullptr);
        addStepZero();
        addStepZero();
        input()->m_strFreqStart = "500";
        input()->m_strFreqEnd = "800";
        CQoArray<tagVQNRBLeak> records;
        ASSERT_TRUE(project()->LoadLeakList(project()->GetBasePrePostPath(TRUE), records));
        for (int i = 0; i < records.GetSize(); ++i)
            input()->m_listDescription.AddTail(records[i].m_strLeakName + "[" + records[i].m_strPartName +
                                               "]");
        if (measured.empty()) {
            CVQLT2LeakParameterStudy probe(project());
            probe.m_arrLeak.Copy(records);
            app.GetVQNWrapper(project()->GetSolverProjectPath(TRUE), 0, FALSE);
            CVQLT2Matrix widths;
            ASSERT_TRUE(probe.CalculateSpl(-1, measured, widths));
            for (auto& row : measured)
                for (double& v : row)
                    v -= 1.5;
        }
        input()->m_deltaSpl = measured;
        app.TerminateServers();
    }
    bool runLeakStudy() {
        // The width editor comes after the fit; a run that ended before it leaves it expected.
        if (driver.pendingExpectations() == 0)
            driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH).click(IDOK);
        study = std::make_unique<CVQLT2LeakParameterStudy>(project());
        return study->Execute();
    }
    std::string leakStudyOutput() {
        return numbersText(study->m_tblAutoSpl) + readFile(project()->GetBasePrePostPath(TRUE).str());
    }

    // Step 0 on the sample vehicle with two measured columns, ready for the junction correction.
    void junction() {
        useSamples("vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb");
        addStepZero();
        const std::pair<const char*, const char*> cases[] = {{"1W [車室前部-].txt", "車室後部"},
                                                             {"車室後部", "車室前部"}};
        for (const auto& [power, target] : cases) {
            input()->m_listInputPower.AddTail(power);
            input()->m_listTarget.AddTail(target);
        }
        input()->m_deltaSpl = {std::vector<double>(21, 3.0), std::vector<double>(21, -1.0)};
    }
    bool runJunction() {
        if (driver.pendingExpectations() == 0)
            driver.expectFileDialog({(docs / "[VQLT]vqmodel.vqnrb").string()});
        return CVQLT2JunctionCorrect(project()).Execute();
    }
    std::string junctionOutput() {
        return readFile(docs / "[VQLT]vehicle.vqn") + readFile(docs / "[VQLT]vehicleドア変更.vqn");
    }

    // Step 1 of a correction pass with its own copies and the VQ model's pre/post project beside them.
    void vqModel() {
        useCorrectionStep();
        app.TerminateServers();
    }
    // The VQ model's project chosen, a base and a model worksheet ticked: re-imported, saved and built.
    bool runVQModel() {
        driver.expectFileDialog({(docs / "s1_VQ.vqnrb").string()});
        driver.expectDialog(IDD_DLG_SELECT_WORKSHEET2)
            .checkRow(IDC_LIST_1010, 0)
            .checkRow(IDC_LIST_1011, 0)
            .click(IDOK);
        return CVQLT2VQModel(project()).Convert();
    }
    std::string vqModelOutput() {
        return numbersText(group()->GetModel(1)->m_deltaSpl) + readFile(docs / "s1.vqn");
    }

    // Step 1 on a new project: the sample's files chosen where they are, the template workbook.
    void projectFiles() {
        const fs::path src = config.root() / "src";
        if (!fs::exists(src)) {
            fs::create_directories(src);
            for (const char* f : {"vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb"})
                fs::copy_file(kSamples / f, src / f);
        }
        fs::remove(workbook()); // the step makes its own copy
        project()->SetSolverProjectPath((src / "vehicle.vqn").c_str());
        project()->SetBasePrePostPath((src / "base.vqnrb").c_str());
        project()->SetModelPrePostPath((src / "vqmodel.vqnrb").c_str());
        project()->SetExcelInputPath((GetModuleDirectory() + "VQLT2_Result.xls").str().c_str());
        project()->SetLeakMode(0);
    }
    bool runProjectFiles() { return CVQLT2ProjectManager().CreateProject(); }
    // The stored document and the file rows of the input sheet as saved.
    std::string projectFilesOutput() {
        app.TerminateServers();
        std::string out = readFile(docs / "vehicle.vqlt");
        for (int row = 48; row <= 50; ++row)
            out += "\n" + cell(row, 3) + "\t" + cell(row, 6);
        app.TerminateServers();
        return out;
    }

protected:
    // Answers as the engineer: OK, No to recalculating every change, and the change typed into the
    // sheet when the step asks for it.
    int answer(const MessageBoxRequest& r) {
        if (r.promptId == IDS_JCT_RECALCULATE)
            return IDNO;
        if (r.promptId == IDS_JCT_FILL_SHEET) {
            CExcelWrapper* excel = app.GetExcelWrapper(nullptr, 0, FALSE);
            if (excel->SelectSheet(excel->FindSheet("Jct_INPUT"))) {
                excel->SetCellText(14, 3, "ドア変更");
                excel->SetCellText(16, 3, excel->GetCellText(3, 52));
            }
        }
        return IDOK;
    }

    // Runs the step; a call on a vanished companion may raise the framework's exception, which the
    // command dispatch would report with its text: kept among the messages.
    bool runStep(std::vector<std::string>& messages) {
        try {
            return (this->*GetParam().run)();
        } catch (CUserException* e) {
            told = true; // the message came before it, in a box
            e->Delete();
        } catch (CException* e) {
            char text[512] = "";
            e->GetErrorMessage(text, sizeof text);
            messages.push_back(text);
            e->Delete();
        }
        return false;
    }

    Snapshot prepared; // the folder before the case prepared it
    bool told = false; // a user exception ended the step
    CVQLT2Matrix measured;
    std::unique_ptr<CVQLT2LeakParameterStudy> study;
};

TEST_P(StepReliability, ACompanionEndingAfterAnyOfItsCallsBreaksNothingAndTheStepRunsAgain) {
    const SweepCase& c = GetParam();
    prepared = snapshotOf(docs);
    freshProject();
    const Snapshot before = snapshotOf(docs);
    const std::string document = readFile(docs / "vehicle.vqlt");
    ASSERT_FALSE(document.empty());
    std::vector<std::string> messages;
    MessageBoxRecorder boxes; // what a disturbed run showed is looked at
    vq::MessageBoxHook recording = vq::setMessageBoxHook([&](const MessageBoxRequest& r) {
        boxes.requests.push_back(r);
        boxes.texts.push_back(r.text);
        return answer(r);
    });
    const unsigned long long answered = vq::automationCallsAnsweredBy(c.image);
    ASSERT_TRUE(runStep(messages)) << "undisturbed";
    // Every call while few, else the first ones and some spread over the rest; fewer under the
    // sanitizers, where a study takes long.
#if defined(__SANITIZE_ADDRESS__)
    constexpr unsigned long long kSpread = 4;
#else
    constexpr unsigned long long kSpread = 12;
#endif
    const unsigned long long all = vq::automationCallsAnsweredBy(c.image) - answered;
    const unsigned stride = all <= 1000 ? 1u : static_cast<unsigned>(all / kSpread);
    ASSERT_TRUE(messages.empty());
    const std::string undisturbed = (this->*c.result)();
    ASSERT_FALSE(undisturbed.empty());
    // A step that saves the document changes it and the status only when it succeeds.
    const std::string finished = readFile(docs / "vehicle.vqlt");
    const unsigned status = project()->GetStatus();

    unsigned calls = 0, runs = 0;
    for (;; calls += calls < 10 ? 1 : stride, ++runs) {
        ASSERT_LT(runs, 2000u) << "the step never ends without the seam";
        freshProject();
        boxes.requests.clear();
        boxes.texts.clear();
        const unsigned ended = vq::processesEndedBySeams();
        vq::endNextProcessAfterCalls(c.image, calls);
        told = false;
        const bool done = runStep(messages);
        vq::endNextProcessAfterCalls(c.image, std::nullopt);
        const bool endedNow = vq::processesEndedBySeams() > ended;
        const std::string output = done ? (this->*c.result)() : std::string();
        app.TerminateServers();
        vq::test::settle();

        if (!c.renews) {
            EXPECT_TRUE(readFile(docs / "vehicle.vqlt") == (done ? finished : document))
                << "the document is neither the old one nor the step's, after " << calls << " calls";
            EXPECT_EQ(project()->GetStatus(), done ? status : CVQLT2ProjectManager::kStatusInputSheet)
                << calls;
        } else {
            EXPECT_EQ(unreadable(docs / "vehicle.vqlt"), "") << calls;
            EXPECT_EQ(project()->GetStatus(), done ? status : CVQLT2ProjectManager::kStatusNew) << calls;
        }
        if (told) {
            EXPECT_FALSE(boxes.requests.empty()) << "a step ended silently after " << calls << " calls";
        }
        for (const MessageBoxRequest& r : boxes.requests) {
            if (r.text.empty())
                ADD_FAILURE() << "a box that says nothing (id " << r.promptId << ") after " << calls
                              << " calls";
        }
        for (const std::string& m : messages)
            EXPECT_FALSE(m.empty()) << "an exception that says nothing, after " << calls << " calls";
        messages.clear();
        for (const auto& [path, bytes] : snapshotOf(docs)) {
            auto was = before.find(path);
            if ((was != before.end() && was->second == bytes) || path.extension() == ".vqlt")
                continue;
            EXPECT_EQ(unreadable(path), "") << path << " after " << calls << " calls";
        }
        if (!endedNow) {
            EXPECT_TRUE(done);
            EXPECT_EQ(output, undisturbed);
            break; // the step needs fewer calls than this
        }
        if (done) {
            EXPECT_EQ(output, undisturbed) << "completed although ended after " << calls << " calls";
        }
        // Started again, the companion gives the undisturbed numbers.
        freshProject();
        ASSERT_TRUE(runStep(messages)) << "again after " << calls << " calls";
        EXPECT_EQ((this->*c.result)(), undisturbed) << "again after " << calls << " calls";
    }
    vq::setMessageBoxHook(std::move(recording));
    EXPECT_GT(calls, 0u);
    RecordProperty("calls_swept", static_cast<int>(calls));
    std::printf("[ %s ] %s ended at %u numbers of calls from 0 to %u\n", c.name, c.image, runs, calls);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepReliability,
    ::testing::Values(
        SweepCase{"ProjectFilesSpreadsheet", "excel-stand-in", &StepReliability::projectFiles,
                  &StepReliability::runProjectFiles, &StepReliability::projectFilesOutput, true},
        SweepCase{"ProjectFilesPrePost", "prepost-stand-in", &StepReliability::projectFiles,
                  &StepReliability::runProjectFiles, &StepReliability::projectFilesOutput, true},
        SweepCase{"ProjectFilesSolver", "VQN.EXE", &StepReliability::projectFiles,
                  &StepReliability::runProjectFiles, &StepReliability::projectFilesOutput, true},
        SweepCase{"InitialModelSolver", "VQN.EXE", &StepReliability::normalModel,
                  &StepReliability::runStepZero, &StepReliability::stepZeroNumbers},
        SweepCase{"InitialModelSpreadsheet", "excel-stand-in", &StepReliability::normalModel,
                  &StepReliability::runStepZero, &StepReliability::stepZeroNumbers},
        SweepCase{"LeakInitialModelSolver", "VQN.EXE", &StepReliability::leakModel,
                  &StepReliability::runLeakStepZero, &StepReliability::stepZeroNumbers},
        SweepCase{"EvaluationSpreadsheet", "excel-stand-in", &StepReliability::evaluation,
                  &StepReliability::runEvaluation, &StepReliability::evaluationNumbers},
        SweepCase{"TrimRemovalPrePost", "prepost-stand-in", &StepReliability::trimRemoval,
                  &StepReliability::runTrimRemoval, &StepReliability::trimOutput},
        SweepCase{"VQModelSolver", "VQN.EXE", &StepReliability::vqModel, &StepReliability::runVQModel,
                  &StepReliability::vqModelOutput},
        SweepCase{"JunctionCorrectionSolver", "VQN.EXE", &StepReliability::junction,
                  &StepReliability::runJunction, &StepReliability::junctionOutput},
        SweepCase{"JunctionCorrectionSpreadsheet", "excel-stand-in", &StepReliability::junction,
                  &StepReliability::runJunction, &StepReliability::junctionOutput},
        SweepCase{"LeakStudySolver", "VQN.EXE", &StepReliability::leakStudy, &StepReliability::runLeakStudy,
                  &StepReliability::leakStudyOutput},
        SweepCase{"LeakStudyPrePost", "prepost-stand-in", &StepReliability::leakStudy,
                  &StepReliability::runLeakStudy, &StepReliability::leakStudyOutput},
        SweepCase{"LeakStudySpreadsheet", "excel-stand-in", &StepReliability::leakStudy,
                  &StepReliability::runLeakStudy, &StepReliability::leakStudyOutput}),
    [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

} // namespace

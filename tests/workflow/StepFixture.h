#pragma once
// What the step-model tests share: a document whose project has its working
// copies of the sample vehicle and of the built template workbook in a
// temporary document folder, the band and cavity lists, and the stand-ins
// reached through a test's own application object with the scripted driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/win32/Process.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TempConfig.h"
#include "tests/ui/UiTest.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"

namespace vqtest {

namespace fs = std::filesystem;

inline const fs::path kSamples = fs::path(VQ_SOURCE_DIR) / "samples";
inline const std::vector<std::string> kBands = {
    "  100", "  125", "  160", "  200", "  250", "  315", "  400", "  500", "  630", "  800", " 1000",
    " 1250", " 1600", " 2000", " 2500", " 3150", " 4000", " 5000", " 6300", " 8000", "10000"};
inline const std::vector<std::string> kCavities = {"エンジンルーム", "車室前部", "車室後部", "トランク",
                                                   "車外"};

inline void setList(CStringList& list, const std::vector<std::string>& entries) {
    list.RemoveAll();
    for (const std::string& e : entries)
        list.AddTail(e.c_str());
}

inline std::vector<std::string> entries(const CStringList& list) {
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos).str());
    return out;
}

// Whether a companion process of that name runs.
inline bool companionRunning(const std::string& process) {
    const std::vector<std::string> running = vq::runningCompanionProcesses();
    return std::find(running.begin(), running.end(), process) != running.end();
}

class StepFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxOleInit());
        docs = config.root() / "docs";
        fs::create_directories(docs);
        doc = new CVQLT2Doc;
        doc->m_pProject = new CVQLT2Project;
        fs::copy_file((GetModuleDirectory() + "VQLT2_Result.xls").str(), docs / "[VQLT]VQLT2_Result.xls");
        project()->SetExcelInputPath("/elsewhere/VQLT2_Result.xls");
        doc->SetPathName((docs / "vehicle.vqlt").c_str(), FALSE);
        project()->SetDocumentPath((docs / "vehicle.vqlt").c_str());
        setList(project()->m_listFreq, kBands);
        setList(project()->m_listCavity, kCavities);
    }
    void TearDown() override {
        app.TerminateServers();
        delete doc;
        vq::test::settle();
        vq::resetProcessTable();
    }

    CVQLT2Project* project() const { return doc->m_pProject; }
    CVQLT2InputData* input() const { return project()->GetInputData(); }
    CVQLT2AseaModelGroup* group() const { return project()->GetAseaModelGroup(); }
    fs::path workbook() const { return docs / "[VQLT]VQLT2_Result.xls"; }

    // The solver and pre/post samples as the project's working copies.
    void useSamples(const char* solver, const char* base, const char* model) {
        for (const char* f : {solver, base, model})
            if (f && *f)
                fs::copy_file(kSamples / f, docs / (std::string("[VQLT]") + f),
                              fs::copy_options::overwrite_existing);
        for (const char* f : {"engine.txt", "road.txt", "exterior.txt"})
            fs::copy_file(kSamples / f, docs / f, fs::copy_options::overwrite_existing);
        project()->SetSolverProjectPath((std::string("/elsewhere/") + solver).c_str());
        project()->SetBasePrePostPath((std::string("/elsewhere/") + base).c_str());
        project()->SetModelPrePostPath(model && *model ? (std::string("/elsewhere/") + model).c_str() : "");
        project()->SetLeakMode(model && *model ? 0 : 1);
    }
    // The leak sample with two leak cases into the front cabin, Dash from the engine room and Door from
    // outside, measured 1 and 2 dB in every band.
    void useTwoLeakCases() {
        useSamples("vehicle_leak.vqn", "leak.vqnrb", nullptr);
        project()->m_arrLeak.Add(tagVQNRBLeak{"Dash", "ダッシュグロメット", "エンジンルーム", "車室前部"});
        project()->m_arrLeak.Add(tagVQNRBLeak{"Door", "フロントドアシール", "車外", "車室前部"});
        setList(input()->m_listDescription, {"ダッシュグロメット[Dash]", "フロントドアシール[Door]"});
        setList(input()->m_listInputPower, {"エンジンルーム", "車外"});
        setList(input()->m_listTarget, {"車室前部", "車室前部"});
        input()->m_deltaSpl = {std::vector<double>(21, 1.0), std::vector<double>(21, 2.0)};
    }
    // Step model 0 as the runner makes it: the working copies, the project's records.
    CVQLT2AseaModel* addStepZero() {
        CVQLT2AseaModel* m = group()->AddModel();
        m->SetVQNPath(project()->GetSolverProjectPath(TRUE));
        m->SetVQNRBPath(project()->GetBasePrePostPath(TRUE));
        m->SetVQModelPath(project()->GetModelPrePostPath(TRUE));
        m->m_arrBaseWorksheet.Copy(project()->m_arrBaseWorksheet);
        m->m_arrModelWorksheet.Copy(project()->m_arrModelWorksheet);
        m->m_arrLeak.Copy(project()->m_arrLeak);
        return m;
    }
    // Step 0 of normal mode with one engine case, and step 1 as a correction pass left it: its own
    // copies "s1.vqn" and "s1.vqnrb" and the VQ model "s1_VQ.vqnrb", no records yet; the workbook with
    // its result sheets, saved. Copies and sheets already there stay.
    void useCorrectionStep() {
        useSamples("vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb");
        ASSERT_TRUE(project()->LoadWorksheetLists());
        project()->m_listInputPower.AddTail((docs / "engine.txt").c_str());
        input()->m_listInputPower.AddTail("engine.txt");
        input()->m_listTarget.AddTail("車室前部");
        input()->m_deltaSpl = {std::vector<double>(21, 3.0)};
        addStepZero();
        CVQLT2AseaModel* last = group()->AddModel();
        if (!fs::exists(docs / "s1.vqn")) {
            fs::copy_file(kSamples / "vehicle.vqn", docs / "s1.vqn");
            fs::copy_file(kSamples / "base.vqnrb", docs / "s1.vqnrb");
            fs::copy_file(kSamples / "vqmodel.vqnrb", docs / "s1_VQ.vqnrb");
        }
        last->SetVQNPath((docs / "s1.vqn").c_str());
        last->SetVQNRBPath((docs / "s1.vqnrb").c_str());
        CExcelWrapper* excel = sheet();
        for (const char* name : {"VQLT_DATA", "VQLT_GRAPH"})
            if (excel->FindSheet(name) < 0)
                excel->AddSheet(name, 1);
        ASSERT_TRUE(excel->SaveWorkbook(nullptr, 0));
    }
    // The running Excel client on the workbook with the named sheet current.
    CExcelWrapper* sheet(const char* name = "VQLT_INPUT") {
        CExcelWrapper* excel = app.GetExcelWrapper(workbook().c_str(), 0, FALSE);
        EXPECT_TRUE(excel->SelectSheet(excel->FindSheet(name))) << name;
        return excel;
    }
    std::string cell(int row, int column, const char* name = "VQLT_INPUT") {
        return sheet(name)->GetCellText(row, column).str();
    }
    // The workbook as saved, read by a fresh Excel.
    std::string savedCell(int row, int column, const char* name = "VQLT_INPUT") {
        app.TerminateExcel();
        return cell(row, column, name);
    }
    // A valid running option and a measured table of the cases (name, target), value 10 + k + b/10.
    void fillSheet(const std::vector<std::pair<std::string, std::string>>& cases) {
        CExcelWrapper* excel = sheet();
        excel->SetCellText(10, 2, "1");
        excel->SetCellText(10, 3, "200");
        excel->SetCellText(10, 4, "2000");
        for (size_t k = 0; k < cases.size(); ++k) {
            int c = 3 + static_cast<int>(k);
            excel->SetCellText(20, c, cases[k].first.c_str());
            excel->SetCellText(21, c, cases[k].second.c_str());
            for (int b = 0; b < 21; ++b) {
                CString v;
                v.Format("%g", 10.0 + static_cast<double>(k) + b / 10.0);
                excel->SetCellText(23 + b, c, v);
            }
        }
    }

    vq::test::TempConfig config;
    vq::test::Driver driver;
    CVQLT2App app;
    CVQLT2Doc* doc = nullptr;
    fs::path docs;
};

} // namespace vqtest

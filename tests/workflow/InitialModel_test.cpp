// The initial VQ model builder on the solver and Excel stand-ins with the
// sample vehicle: the normal build (one "VQ" copy, cached solves, the step's
// own file untouched, a failed save or an unknown target failing the build
// with the solver ended), the leak build (a sealed "FULLMASK" reference and
// one file per leak case), the result sheets, the input-power file lookup,
// and the next step model of a correction pass.
#include <gtest/gtest.h>

#include <cmath>

#include "app/ResourceIds.h"
#include "bridges/QoCOM_TrimDB.h"
#include "bridges/VQNModelProject.h"
#include "bridges/VQNSEAData.h"
#include "bridges/VQNWrapper.h"
#include "companions/solver/SolverCounters.h"
#include "platform/ui/UiDriver.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2InitialModel.h"

using namespace vqtest;

namespace {

class InitialModel : public StepFixture {
protected:
    // Normal mode on vehicle.vqn with every model worksheet ticked and two cases of one input power.
    CVQLT2AseaModel* normalProject(const std::vector<std::string>& targets = {"車室前部", "車室後部"}) {
        useSamples("vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb");
        EXPECT_TRUE(project()->LoadWorksheetLists());
        for (int i = 0; i < project()->m_arrModelWorksheet.GetSize(); ++i)
            project()->m_arrModelWorksheet[i].m_nCheck = 1;
        // The project keeps the full path while the cases below carry only "engine.txt", so the
        // build has to find the file by its name.
        project()->m_listInputPower.AddTail((docs / "engine.txt").c_str());
        // The three input lists run in parallel: index i of the input powers, the targets and the
        // level rows describes one case, so each pass adds to all three. Each row holds 21 values,
        // one per band.
        for (const std::string& t : targets) {
            input()->m_listInputPower.AddTail("engine.txt");
            input()->m_listTarget.AddTail(t.c_str());
            input()->m_deltaSpl.push_back(std::vector<double>(21, 3.0));
        }
        return addStepZero();
    }
    // Opens the file in the solver and returns its model project names in index order. The file
    // stays open afterwards, and leaksOn() depends on that.
    std::vector<std::string> modelNames(const fs::path& solverFile) {
        CVQNWrapper* vqn = app.GetVQNWrapper(solverFile.c_str(), 0, FALSE);
        std::vector<std::string> names;
        for (int i = 0; i < vqn->GetModelProjectCount(); ++i) {
            CVQNModelProject m;
            EXPECT_TRUE(vqn->FindModelProject(i, &m));
            names.push_back(m.GetName().str());
        }
        return names;
    }
    // The names of the leaks on a plate of a model project of the open solver project.
    std::vector<std::string> leaksOn(int model, const char* plate) {
        CVQNModelProject m;
        CVQNASEAData asea;
        CQoCOM_TrimDB db;
        CQoCOM_Trims trims;
        std::vector<std::string> names;
        // The null path asks for the project that is already open, so a modelNames() call has to
        // come first. A failed lookup returns "?" and not an empty list, because an empty list is
        // the expected answer for a sealed plate.
        if (!app.GetVQNWrapper(nullptr, 0, FALSE)->FindModelProject(model, &m) || !m.GetASEAData(&asea) ||
            !asea.GetTrimDatabase(&db) || !db.GetTrims(plate, &trims))
            return {"?"};
        for (int i = 0; i < trims.GetLeakCount(); ++i) {
            CQoCOM_Leak leak;
            trims.GetLeak(i, &leak);
            names.push_back(leak.GetName().str());
        }
        return names;
    }
};

TEST_F(InitialModel, TheNormalBuildSavesAVQCopyUnderTheStepSuffixSolvesEachInputPowerOnceAndEndsTheSolver) {
    CVQLT2AseaModel* model = normalProject();
    // Read before the build, so that the comparison at the end shows whether the build touched
    // this file.
    const std::string own = readFile(docs / "[VQLT]vehicle.vqn");
    // Reset after the setup, so the counts below cover the build alone.
    vq::solver::resetSolverCounters();
    ASSERT_TRUE(CVQLT2InitialModel(project()).CreateNormalModel(0));

    const vq::solver::SolverCounters counts = vq::solver::solverCounters();
    // Two cases on two model projects would be four solves. Both cases use the same input power,
    // so one solve per model project is enough: 2.
    EXPECT_EQ(counts.solves, 2u) << "engine on the reference and on the copy; the second case hits the cache";
    EXPECT_EQ(counts.modelCopies, 1u);
    EXPECT_EQ(counts.saveAs, 1u);
    EXPECT_EQ(counts.saves, 0u);
    EXPECT_FALSE(companionRunning("VQN.EXE"));
    EXPECT_EQ(vq::waitCursorCount(), 0);
    EXPECT_EQ(readFile(docs / "[VQLT]vehicle.vqn"), own) << "the step's own file is never saved";

    // One row per case and one value per band, the same shape as the measured table.
    ASSERT_EQ(model->m_deltaSpl.size(), 2u);
    bool anyNonZero = false;
    for (const auto& row : model->m_deltaSpl) {
        ASSERT_EQ(row.size(), 21u);
        for (double v : row) {
            EXPECT_TRUE(std::isfinite(v));
            anyNonZero = anyNonZero || v != 0.0;
        }
    }
    EXPECT_TRUE(anyNonZero) << "the VQ model's thicker trims change the levels";

    CExcelWrapper* excel = sheet("VQLT_DATA");
    // Sheet positions count from 1, and the input sheet keeps position 1, so the graph and data
    // sheets follow it at 2 and 3.
    EXPECT_EQ(excel->FindSheet("VQLT_GRAPH"), 2);
    EXPECT_EQ(excel->FindSheet("VQLT_DATA"), 3);
    EXPECT_EQ(cell(1, 1, "VQLT_DATA"), "21");
    EXPECT_EQ(cell(5, 10, "VQLT_DATA"), "engine -> 車室前部");
    // A case block takes the band count plus 3 rows. With 21 bands that is 24, so the second block
    // starts at row 5 + 24 = 29.
    EXPECT_EQ(cell(29, 10, "VQLT_DATA"), "engine -> 車室後部");
    EXPECT_EQ(cell(5, 12, "VQLT_DATA"), "Exp");
    // Column 12 holds the measured values and step s goes to column 13 + s, so step 0 lands in 13.
    EXPECT_EQ(cell(5, 13, "VQLT_DATA"), "VQN0");
    EXPECT_EQ(cell(6, 11, "VQLT_DATA"), "  100");
    EXPECT_EQ(cell(6, 12, "VQLT_DATA"), "3");
    CString first;
    first.Format("%g", model->m_deltaSpl[0][0]);
    EXPECT_EQ(cell(6, 13, "VQLT_DATA"), first.str());
    EXPECT_EQ(cell(5, 2, "VQLT_GRAPH"), "Step0");
    EXPECT_EQ(savedCell(5, 13, "VQLT_DATA"), "VQN0") << "the workbook is saved";

    // The original model project stays at index 0 and the copy is appended behind it.
    EXPECT_EQ(modelNames(docs / "[VQLT]vehicle_VQ_Step0.vqn"),
              (std::vector<std::string>{"Base Model", "VQ"}));
}

// The model side is pointed at the base project's own file and worksheets, so the import writes
// into the copy what it already holds. Reference and copy then solve to the same levels.
TEST_F(InitialModel, AnImportThatChangesNothingGivesZeroInEveryBand) {
    CVQLT2AseaModel* model = normalProject({"車室前部"});
    model->SetVQModelPath(project()->GetBasePrePostPath(TRUE));
    model->m_arrModelWorksheet.Copy(project()->m_arrBaseWorksheet);
    for (int i = 0; i < model->m_arrModelWorksheet.GetSize(); ++i)
        model->m_arrModelWorksheet[i].m_nCheck = 1;
    ASSERT_TRUE(CVQLT2InitialModel(project()).CreateNormalModel(0));
    // An exact comparison is right here: equal levels subtract to exactly 0, so no tolerance is
    // needed.
    for (double v : model->m_deltaSpl[0])
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(cell(6, 13, "VQLT_DATA"), "0");
}

TEST_F(InitialModel, AFailedSaveOrAnUnknownTargetFailsTheBuildAndStillEndsTheSolver) {
    normalProject();
    // A folder where the file should go: the save cannot replace it.
    fs::create_directory(docs / "[VQLT]vehicle_VQ_Step0.vqn");
    EXPECT_FALSE(CVQLT2InitialModel(project()).CreateNormalModel(0));
    EXPECT_FALSE(companionRunning("VQN.EXE"));
    EXPECT_EQ(vq::waitCursorCount(), 0);
    // Without this the save would fail again, hiding whether the unknown target alone fails the
    // build, and the check that no file exists could not hold.
    fs::remove(docs / "[VQLT]vehicle_VQ_Step0.vqn");

    // The first case is still valid. One bad target is enough to fail the whole build, and no
    // solver file is left behind.
    setList(input()->m_listTarget, {"車室前部", "どこにもない"});
    EXPECT_FALSE(CVQLT2InitialModel(project()).CreateNormalModel(0));
    EXPECT_FALSE(companionRunning("VQN.EXE"));
    EXPECT_FALSE(fs::exists(docs / "[VQLT]vehicle_VQ_Step0.vqn"));
}

// "engine" must skip "road_engine.txt", which comes first and contains the name, and take
// "engine.txt", whose file name matches. The match works with or without the extension. Only when
// no file name matches does a containing entry count, as for "road".
TEST_F(InitialModel, AnInputPowerFileIsFoundByItsFileNameBeforeAnyEntryThatMerelyContainsTheName) {
    setList(project()->m_listInputPower, {"/m/ip/road_engine.txt", "/m/ip/engine.txt", "/m/engine/x.txt"});
    CVQLT2InitialModel builder(project());
    EXPECT_EQ(builder.FindInputPowerFile("engine").str(), "/m/ip/engine.txt");
    EXPECT_EQ(builder.FindInputPowerFile("engine.txt").str(), "/m/ip/engine.txt");
    EXPECT_EQ(builder.FindInputPowerFile("road").str(), "/m/ip/road_engine.txt")
        << "else the first containing it";
    // No match gives an empty string, so a caller has to test for it before using the path.
    EXPECT_EQ(builder.FindInputPowerFile("exterior").str(), "");
}

TEST_F(InitialModel, CheckedIndicesAndLeakNamesInFileNames) {
    CQoArray<tagVQNRBWorksheet> records;
    for (int f : {0, 1, 0, 1})
        records.Add(tagVQNRBWorksheet{"", "", f});
    CQoArray<int> indices;
    // The entry already present shows that the function appends and does not clear. Flags 0, 1, 0,
    // 1 add the indices 1 and 3, giving 9, 1, 3; a caller that wants only the checked ones must
    // pass an empty array.
    indices.Add(9);
    CVQLT2InitialModel::GetCheckedWorksheetIndices(records, indices);
    ASSERT_EQ(indices.GetSize(), 3);
    EXPECT_EQ(indices[1], 1);
    EXPECT_EQ(indices[2], 3);
    EXPECT_EQ(vq::fileNamePart("Door L/R").str(), "Door L_R");
    // The slash and the tab each become an underscore, while the dots stay. Japanese text passes
    // through unchanged, as the next check shows.
    EXPECT_EQ(vq::fileNamePart("../x\ty").str(), ".._x_y");
    EXPECT_EQ(vq::fileNamePart("ドア").str(), "ドア");
}

TEST_F(InitialModel, TheLeakBuildSealsTheReferenceAndSavesOneFilePerLeakCaseWithOnlyThatLeakOpen) {
    useTwoLeakCases();
    CVQLT2AseaModel* model = addStepZero();
    ASSERT_TRUE(CVQLT2InitialModel(project()).CreateStepModel(0));
    EXPECT_FALSE(companionRunning("VQN.EXE"));
    // In leak mode the plain step name is not used for a file; each file name carries its leak's
    // name as well.
    EXPECT_FALSE(fs::exists(docs / "[VQLT]vehicle_leak_VQ_Step0.vqn"));

    ASSERT_EQ(model->m_deltaSpl.size(), 2u);
    // Checked row by row, unlike in the normal build, because each case opens a leak of its own
    // and one working case must not hide a dead one.
    for (const auto& row : model->m_deltaSpl) {
        bool anyNonZero = false;
        for (double v : row)
            anyNonZero = anyNonZero || v != 0.0;
        EXPECT_TRUE(anyNonZero) << "an open leak raises the level against the sealed reference";
    }
    const fs::path dash = docs / "[VQLT]vehicle_leak_VQ_Step0_ダッシュグロメット.vqn";
    // This call also opens the file that the leaksOn() checks below look into. The three model
    // projects are the original at 0, the sealed reference at 1 and the opened leak at 2.
    EXPECT_EQ(modelNames(dash).size(), 3u);
    EXPECT_EQ(modelNames(dash)[1], "FULLMASK");
    EXPECT_EQ(leaksOn(1, "ダッシュパネル"), std::vector<std::string>{}) << "the reference is sealed";
    EXPECT_EQ(leaksOn(1, "フロントドア"), std::vector<std::string>{});
    EXPECT_EQ(leaksOn(2, "ダッシュパネル"), std::vector<std::string>{"ダッシュグロメット"});
    EXPECT_EQ(leaksOn(2, "フロントドア"), std::vector<std::string>{});
    EXPECT_EQ(leaksOn(0, "ダッシュパネル").size(), 2u) << "model project 0 keeps its leaks";
    const fs::path door = docs / "[VQLT]vehicle_leak_VQ_Step0_フロントドアシール.vqn";
    EXPECT_EQ(modelNames(door),
              (std::vector<std::string>{modelNames(dash)[0], "FULLMASK", "フロントドアシール"}));
    EXPECT_EQ(leaksOn(2, "フロントドア"), std::vector<std::string>{"フロントドアシール"});

    // In leak mode the label starts with the description, followed by the input power and target
    // in brackets.
    EXPECT_EQ(cell(5, 10, "VQLT_DATA"), "ダッシュグロメット[Dash][エンジンルーム -> 車室前部]");
}

TEST_F(InitialModel, ALeakNameWithASlashKeepsItsNameInTheModelAndBecomesSafeInTheFileName) {
    useSamples("vehicle_leak.vqn", "leak.vqnrb", nullptr);
    std::string text = readFile(docs / "[VQLT]vehicle_leak.vqn");
    // Searching from the start each time still ends, because the replacement does not contain the
    // text being looked for.
    for (size_t at; (at = text.find("フロントドアシール")) != std::string::npos;)
        text.replace(at, std::string("フロントドアシール").size(), "Door L/R");
    // Binary mode writes the bytes without newline translation. The temporary stream closes at the
    // end of this statement, so the file is complete before the build opens it.
    std::ofstream(docs / "[VQLT]vehicle_leak.vqn", std::ios::binary) << text;
    project()->m_arrLeak.Add(tagVQNRBLeak{"Door", "Door L/R", "車外", "車室前部"});
    // The text before the bracket is the leak's name, so it has to equal the name in the leak
    // record above and in the solver file.
    setList(input()->m_listDescription, {"Door L/R[Door]"});
    setList(input()->m_listInputPower, {"車外"});
    setList(input()->m_listTarget, {"車室前部"});
    input()->m_deltaSpl = {std::vector<double>(21, 1.0)};
    addStepZero();
    ASSERT_TRUE(CVQLT2InitialModel(project()).CreateStepModel(0));
    // Left in the file name, the slash would be read as a folder separator. Only the file name is
    // changed; the model project and the leak keep the real name.
    const fs::path file = docs / "[VQLT]vehicle_leak_VQ_Step0_Door L_R.vqn";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(modelNames(file)[2], "Door L/R");
    EXPECT_EQ(leaksOn(2, "フロントドア"), std::vector<std::string>{"Door L/R"});
}

// Fills in results by hand for two cases, three bands and four steps, so that writing the sheets
// is tested without a solver run.
class ResultSheets : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        setList(project()->m_listFreq, {"  100", "  125", "  160"});
        setList(input()->m_listInputPower, {"a.txt", "b"});
        setList(input()->m_listTarget, {"T1", "T2"});
        input()->m_deltaSpl = {{1, 2, 3}, {4, 5, 6}};
        // The first value is 0.5 + s, so a cell shows which step it came from: 0.5 for step 0 and
        // 2.5 for step 2.
        for (int s = 0; s < 4; ++s)
            group()->AddModel()->m_deltaSpl = {{0.5 + s, 1, 2}, {3, 4, 5.25}};
    }
};

TEST_F(ResultSheets, StepZeroRecreatesTheSheetsAndLaterStepsAddOnlyTheirColumnAndChart) {
    CVQLT2InitialModel builder(project());
    ASSERT_TRUE(builder.WriteResultsToExcel(0));
    EXPECT_EQ(cell(1, 1, "VQLT_DATA"), "3");
    EXPECT_EQ(cell(5, 10, "VQLT_DATA"), "a -> T1");
    // With 3 bands a block takes 6 rows, so the second case starts at 5 + 6 = 11 and its last band
    // is in row 11 + 3 = 14.
    EXPECT_EQ(cell(11, 10, "VQLT_DATA"), "b -> T2");
    EXPECT_EQ(cell(14, 11, "VQLT_DATA"), "  160");
    EXPECT_EQ(cell(14, 12, "VQLT_DATA"), "6");
    EXPECT_EQ(cell(6, 13, "VQLT_DATA"), "0.5");
    EXPECT_EQ(cell(14, 13, "VQLT_DATA"), "5.25");
    // Step 1 is left out on purpose: step 2 must go to column 13 + 2 = 15 and leave column 14
    // empty, not move up to the next free column.
    ASSERT_TRUE(builder.WriteResultsToExcel(2));
    EXPECT_EQ(cell(5, 15, "VQLT_DATA"), "VQN2");
    EXPECT_EQ(cell(6, 15, "VQLT_DATA"), "2.5");
    EXPECT_EQ(cell(11, 15, "VQLT_DATA"), "VQN2");
    EXPECT_EQ(cell(5, 14, "VQLT_DATA"), "") << "only the step's own column";
    EXPECT_EQ(cell(6, 13, "VQLT_DATA"), "0.5") << "step 0's column stays";
    // Each step has 20 rows on the graph sheet, so step 2 is titled in row 5 + 2 * 20 = 45.
    EXPECT_EQ(cell(45, 2, "VQLT_GRAPH"), "Step2");
    EXPECT_EQ(cell(5, 2, "VQLT_GRAPH"), "Step0");

    // A result sheet deleted by hand: nothing is written anywhere, nothing saved.
    CExcelWrapper* excel = sheet();
    // Only step 0 creates the sheets, so a later step that misses one has to fail. The deletion is
    // saved first, so the comparison below starts from a file without the sheet.
    excel->DeleteSheet(excel->FindSheet("VQLT_DATA"));
    ASSERT_TRUE(excel->SaveWorkbook(nullptr, 0));
    const std::string before = readFile(workbook());
    EXPECT_FALSE(builder.WriteResultsToExcel(3));
    EXPECT_EQ(readFile(workbook()), before);
    // Column 13 + 3 = 16 is where step 3 would have written. With no sheet named, the cell is read
    // from the input sheet.
    EXPECT_EQ(cell(5, 16), "") << "not written into the input sheet either";
}

// Prepares steps 0 and 1 with files from different samples, so comparing contents tells which step
// a copy was made from.
class NextStep : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        useSamples("vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb");
        for (int s = 0; s < 2; ++s) {
            CVQLT2AseaModel* m = group()->AddModel();
            fs::path solver = docs / ("s" + std::to_string(s) + ".vqn");
            fs::path prePost = docs / ("s" + std::to_string(s) + ".vqnrb");
            fs::copy_file(kSamples / (s == 0 ? "vehicle.vqn" : "vehicle_leak.vqn"), solver);
            fs::copy_file(kSamples / (s == 0 ? "base.vqnrb" : "leak.vqnrb"), prePost);
            m->SetVQNPath(solver.c_str());
            m->SetVQNRBPath(prePost.c_str());
        }
    }
    fs::path folder() const { return docs / "VQ精度向上_Step2"; }
};

TEST_F(NextStep, TheChosenStepsFilesAreCopiedIntoTheNewWorkFolderAndOpenedForTheEngineer) {
    // The answer is queued before the call, because AddNextStep() does not return until the dialog
    // is closed.
    driver.expectDialog(IDD_DLG_SELECT_STEP_NO).setText(IDC_COMBO_1016, "1").click(IDOK);
    ASSERT_TRUE(group()->AddNextStep());
    driver.verifyAllMet();
    ASSERT_EQ(group()->GetCount(), 3);
    // The new number is the count of existing step models, here 2. The file names are built from
    // the project's own files, not from the chosen step's "s1".
    const fs::path solver = folder() / "[VQLT]vehicle_VQ_Step2.vqn",
                   prePost = folder() / "[VQLT]base_VQ_Step2.vqnrb";
    EXPECT_EQ(group()->GetModel(2)->GetVQNPath().str(), solver.string());
    EXPECT_EQ(group()->GetModel(2)->GetVQNRBPath().str(), prePost.string());
    EXPECT_EQ(readFile(solver), readFile(docs / "s1.vqn"));
    EXPECT_EQ(readFile(prePost), readFile(docs / "s1.vqnrb"));
    // Only the files are taken over; the new step has no results until its model is built.
    EXPECT_TRUE(group()->GetModel(2)->m_deltaSpl.empty());
    // The null path asks for the program as it is already running, so its file name shows which
    // project was opened for the engineer.
    EXPECT_EQ(app.GetVQNRBWrapper(nullptr, 0, TRUE)->GetFilePathName().str(), prePost.string());
    // The workbook is saved too: rows 54 and 55 name the solver and the pre/post file, with the
    // file name in column 3 and the full path in column 6.
    EXPECT_EQ(savedCell(54, 3), "[VQLT]vehicle_VQ_Step2.vqn");
    EXPECT_EQ(savedCell(54, 6), solver.string());
    EXPECT_EQ(savedCell(55, 3), "[VQLT]base_VQ_Step2.vqnrb");
}

TEST_F(NextStep, AStepNumberThatNamesNoStepModelOrACancelCreatesNothing) {
    // Only steps 0 and 1 exist, so 5 names none. Both refusals must come before the folder is
    // made, or an abandoned step would leave one behind.
    driver.expectDialog(IDD_DLG_SELECT_STEP_NO).setText(IDC_COMBO_1016, "5").click(IDOK);
    EXPECT_FALSE(group()->AddNextStep());
    driver.expectDialog(IDD_DLG_SELECT_STEP_NO).click(IDCANCEL);
    EXPECT_FALSE(group()->AddNextStep());
    driver.verifyAllMet();
    EXPECT_EQ(group()->GetCount(), 2);
    EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(NextStep, WithOneStepModelTheCopyComesFromStepZeroWithoutAsking) {
    // Leaves step 0 alone, so there is nothing to choose. No dialog answer is queued for the call
    // below.
    group()->DeleteChild(1);
    ASSERT_TRUE(group()->AddNextStep());
    EXPECT_EQ(readFile(docs / "VQ精度向上_Step1" / "[VQLT]vehicle_VQ_Step1.vqn"), readFile(docs / "s0.vqn"));
}

// Redoing step 2 starts the numbering again: the next pass writes over the
// files of the earlier chain's pass 1, a hand-corrected pre/post project too.
TEST_F(NextStep, AfterARedoneStepTwoTheNextPassOverwritesTheEarlierChainsPassOne) {
    group()->DeleteChild(1);
    ASSERT_TRUE(group()->AddNextStep());
    const fs::path corrected = docs / "VQ精度向上_Step1" / "[VQLT]base_VQ_Step1.vqnrb";
    std::ofstream(corrected) << "corrected by hand\n";
    // AddNextStep() left this project open in the pre/post program, so the program is ended before
    // the next pass replaces the file.
    app.TerminateVQNRB();
    // Removes the step model but not its files. The count falls back to 1, so the next pass gets
    // number 1 and the same paths again.
    group()->DeleteChild(1);
    ASSERT_TRUE(group()->AddNextStep());
    EXPECT_EQ(readFile(corrected), readFile(docs / "s0.vqnrb"));
}

} // namespace

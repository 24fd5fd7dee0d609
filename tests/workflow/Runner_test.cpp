// The project-file step of the step runner against the three stand-ins and
// the sample vehicle: the project dialog, the working copies, the input
// sheet's file rows and the lists read from the companions; the faults of a
// redo (stale companion documents, files of one name, a missing file, a
// cancelled first save); the loaders' cavity lookups and the continue step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/VQLT2App.h"
#include "bridges/VQNRBWorksheet.h"
#include "bridges/VQNWrapper.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/win32/Process.h"
#include "tests/automation/RecordingServer.h"
#include "tests/support/FlakyFactory.h"
#include "tests/support/TempConfig.h"
#include "tests/ui/UiTest.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2ProjectManager.h"
#include "workflow/VQLT2Util.h"

namespace fs = std::filesystem;

namespace {

using vqtest::entries;
using vqtest::kBands;
using vqtest::kCavities;
using vqtest::kSamples;
using vqtest::readFile;

// Returns bare names, not paths, and does not go into subfolders. The directory iterator gives no
// fixed order, so the names are sorted by byte: "[VQLT]VQLT2_Result.xls" comes before
// "[VQLT]base.vqnrb" because capitals sort before small letters, and "vehicle.vqlt" comes after
// both because "[" sorts before "v". Expected lists have to be written in that order.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Keeps the files an engineer would choose (src) apart from the document's folder (docs), so
// whatever appears in docs was put there by the step under test or by the test itself. A test
// starts with an empty docs and a project without paths; choose() fills these in where the dialog
// is not part of the test.
class Step1 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxOleInit());
        src = config.root() / "src";
        docs = config.root() / "docs";
        fs::create_directories(src);
        fs::create_directories(docs);
        // The tests edit and delete these files, so they work on copies and leave the shared
        // samples as they are.
        for (const char* f : {"vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb"})
            fs::copy_file(kSamples / f, src / f);
        doc = new CVQLT2Doc;
        doc->m_pProject = new CVQLT2Project;
    }
    void TearDown() override {
        // The companions are ended while the document and the application still exist; the process
        // table is reset last, after what is pending has settled, so that the next test does not
        // inherit this one's processes.
        app.TerminateServers();
        delete doc;
        vq::test::settle();
        vq::resetProcessTable();
    }

    // Reads the pointer afresh on each call because CreateProject puts another project into the
    // document; a pointer kept across that call no longer refers to the current one.
    CVQLT2Project* project() const { return doc->m_pProject; }
    // The name is appended without a separator, so the module directory has to end with one.
    std::string workbook() const { return (GetModuleDirectory() + "VQLT2_Result.xls").str(); }
    // The paths as the project dialog's OK stores them, and the document's path.
    void choose(bool leak) {
        project()->SetSolverProjectPath((src / "vehicle.vqn").c_str());
        project()->SetBasePrePostPath((src / "base.vqnrb").c_str());
        // The empty model path and leak mode 1 go together: a leak project has no model pre/post
        // file, and row 50 of the input sheet then says so.
        project()->SetModelPrePostPath(leak ? "" : (src / "vqmodel.vqnrb").c_str());
        project()->SetExcelInputPath(workbook().c_str());
        project()->SetLeakMode(leak ? 1 : 0);
        setDocumentPath(docs / "vehicle.vqlt");
    }
    // The document and its project each hold the path, and both are set so that they agree. FALSE
    // keeps the path out of the recent file list.
    void setDocumentPath(const fs::path& p) {
        doc->SetPathName(p.c_str(), FALSE);
        project()->SetDocumentPath(p.c_str());
    }
    // The workbook working copy as saved, read afresh by Excel.
    std::string cell(int row, int column) {
        // Ending Excel first makes the next wrapper open the file from disk; a value that was set
        // in the running Excel but not saved would therefore not be seen here.
        app.TerminateExcel();
        CExcelWrapper* excel = app.GetExcelWrapper((docs / "[VQLT]VQLT2_Result.xls").c_str(), 0, FALSE);
        excel->SelectSheet(excel->FindSheet("VQLT_INPUT"));
        return excel->GetCellText(row, column).str();
    }
    std::unique_ptr<CVQLT2Project> storedProject() {
        CFile file((docs / "vehicle.vqlt").c_str(), CFile::modeRead);
        // Declared after the file so that it is destroyed before it; the archive still uses the
        // file when it closes.
        CArchive ar(&file, CArchive::load);
        CString version;
        // The version string stands in front of the project in the stream and has to be taken out
        // first, or ReadObject would start at the wrong place.
        ar >> version;
        return std::unique_ptr<CVQLT2Project>(
            static_cast<CVQLT2Project*>(ar.ReadObject(RUNTIME_CLASS(CVQLT2Project))));
    }

    // Members are destroyed in reverse order, so the application goes before the driver that
    // answers its dialogs and before the temporary folder that holds its files.
    vq::test::TempConfig config;
    vq::test::Driver driver;
    CVQLT2App app;
    CVQLT2Doc* doc = nullptr;
    fs::path src, docs;
};

const std::vector<std::string> kPlates = {
    "ダッシュパネル", "グロメットカバー", "フロントフロア",   "リアフロア",     "フロントドア",
    "リアドア",       "ルーフ",           "パーセルシェルフ", "トランクリッド", "エンジンフード"};

TEST_F(Step1, ANewDocumentGetsItsFilesThroughTheDialogAndItsFirstSave) {
    doc->SetPathName("", FALSE);
    // The three buttons each open a file dialog, and the answers below are given in the order of
    // the clicks: solver, base, model.
    driver.expectDialog(241).click(1000).click(1001).click(1002).click(IDOK);
    driver.expectFileDialog({(src / "vehicle.vqn").string()});
    driver.expectFileDialog({(src / "base.vqnrb").string()});
    driver.expectFileDialog({(src / "vqmodel.vqnrb").string()});
    driver.expectFileDialog({(docs / "vehicle.vqlt").string()}); // the first save asks for the path
    CVQLT2ProjectManager runner;
    ASSERT_TRUE(runner.EditProject());
    driver.verifyAllMet();

    EXPECT_EQ(project()->GetStatus(), 1000u);
    EXPECT_EQ(project()->GetDocumentPath().str(), (docs / "vehicle.vqlt").string());
    // Five files: four working copies with the prefix and the document itself, which keeps its own
    // name.
    EXPECT_EQ(filesIn(docs),
              (std::vector<std::string>{"[VQLT]VQLT2_Result.xls", "[VQLT]base.vqnrb", "[VQLT]vehicle.vqn",
                                        "[VQLT]vqmodel.vqnrb", "vehicle.vqlt"}));
    for (const char* f : {"vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb"})
        EXPECT_EQ(readFile(docs / (std::string("[VQLT]") + f)), readFile(src / f)) << f;

    // The lists as the sample files give them, in the solver's order.
    std::vector<std::string> all = kCavities;
    // The subsystem list is the five cavities followed by the ten plates, 15 entries, so a plate's
    // position there is its position in the plate list plus 5.
    all.insert(all.end(), kPlates.begin(), kPlates.end());
    EXPECT_EQ(entries(project()->m_listSubsystem), all);
    EXPECT_EQ(entries(project()->m_listCavity), kCavities);
    EXPECT_EQ(entries(project()->m_listPlate), kPlates);
    // The input lists are a part of the full ones: two of the five cavities and two of the ten
    // plates.
    EXPECT_EQ(entries(project()->m_listInputCavity), (std::vector<std::string>{"エンジンルーム", "車外"}));
    EXPECT_EQ(entries(project()->m_listInputPlate),
              (std::vector<std::string>{"フロントフロア", "リアフロア"}));
    EXPECT_EQ(entries(project()->m_listFreq), kBands);
    const std::vector<std::pair<std::string, std::string>> sheets = {{"P-DASH", "ダッシュインシュレータ"},
                                                                     {"P-FLOOR", "フロアカーペット"},
                                                                     {"P-DOOR", "ドアシール"},
                                                                     {"P-PARCEL", "パーセルシェルフ"},
                                                                     {"P-HOOD", "フードサイレンサ"}};
    for (auto* records : {&project()->m_arrBaseWorksheet, &project()->m_arrModelWorksheet}) {
        // Fatal, since the loop below indexes five records.
        ASSERT_EQ(records->GetSize(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ((*records)[i].m_strPartNo.str(), sheets[i].first);
            EXPECT_EQ((*records)[i].m_strPartName.str(), sheets[i].second);
            // No worksheet is ticked after this step; ticking is left to later ones.
            EXPECT_EQ((*records)[i].m_nCheck, 0);
        }
    }
    EXPECT_EQ(project()->m_arrLeak.GetSize(), 0);

    // The saved document holds the step's result.
    auto stored = storedProject();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetStatus(), 1000u);
    EXPECT_EQ(entries(stored->m_listFreq), kBands);

    // The file rows of the input sheet, saved in the workbook's working copy.
    EXPECT_EQ(cell(48, 3), "[VQLT]vehicle.vqn");
    // Column 6 holds the full path of the working copy in docs, not of the file chosen in src.
    EXPECT_EQ(cell(48, 6), (docs / "[VQLT]vehicle.vqn").string());
    EXPECT_EQ(cell(49, 3), "[VQLT]base.vqnrb");
    EXPECT_EQ(cell(49, 6), (docs / "[VQLT]base.vqnrb").string());
    EXPECT_EQ(cell(50, 3), "[VQLT]vqmodel.vqnrb");
    EXPECT_EQ(cell(50, 6), (docs / "[VQLT]vqmodel.vqnrb").string());
}

TEST_F(Step1, LeakModeCopiesThreeFilesAndReadsTheLeaks) {
    choose(true);
    CVQLT2ProjectManager runner;
    // Kept for the comparison alone; it is not read after CreateProject has replaced the project.
    CVQLT2Project* old = project();
    ASSERT_TRUE(runner.CreateProject());
    EXPECT_NE(project(), old);
    EXPECT_EQ(runner.GetProject(), project());
    EXPECT_EQ(project()->GetStatus(), 1000u);
    // The new project has to take over the mode and the document path from the one it replaces,
    // otherwise the step would go on as a normal one.
    EXPECT_EQ(project()->GetLeakMode(), 1);
    EXPECT_EQ(project()->GetDocumentPath().str(), (docs / "vehicle.vqlt").string());
    EXPECT_EQ(filesIn(docs), (std::vector<std::string>{"[VQLT]VQLT2_Result.xls", "[VQLT]base.vqnrb",
                                                       "[VQLT]vehicle.vqn", "vehicle.vqlt"}));
    // One record for each leak, not for each part: the door seal has two leaks and so appears
    // twice. The surface cavity is the cabin side in all four, the other cavity is what lies
    // behind the leak.
    struct Leak {
        std::string part, leak, cavity, surface;
    };
    const std::vector<Leak> leaks = {
        {"ダッシュインシュレータ", "ダッシュグロメット", "エンジンルーム", "車室前部"},
        {"ドアシール", "フロントドアシール", "車外", "車室前部"},
        {"ドアシール", "リアドアシール", "車外", "車室後部"},
        {"パーセルシェルフ", "パーセル穴", "トランク", "車室後部"}};
    ASSERT_EQ(project()->m_arrLeak.GetSize(), static_cast<int>(leaks.size()));
    for (size_t i = 0; i < leaks.size(); ++i) {
        const tagVQNRBLeak& r = project()->m_arrLeak[static_cast<int>(i)];
        EXPECT_EQ(r.m_strPartName.str(), leaks[i].part) << i;
        EXPECT_EQ(r.m_strLeakName.str(), leaks[i].leak) << i;
        EXPECT_EQ(r.m_strCavity.str(), leaks[i].cavity) << i;
        EXPECT_EQ(r.m_strSurfaceCavity.str(), leaks[i].surface) << i;
    }
    EXPECT_EQ(project()->m_arrModelWorksheet.GetSize(), 0);
    EXPECT_EQ(project()->m_arrBaseWorksheet.GetSize(), 5);
    // Without a model file, both the name and the path cell of row 50 get the word LEAK.
    EXPECT_EQ(cell(50, 3), "LEAK");
    EXPECT_EQ(cell(50, 6), "LEAK");
}

TEST_F(Step1, KeptSettingsComeBackWithTheRelocatedPath) {
    choose(false);
    // The solver project has moved beside the document.
    fs::copy_file(src / "vehicle.vqn", docs / "vehicle.vqn");
    // Nothing exists at this path, but a file of the same name lies in docs, so the setting comes
    // back as docs/vehicle.vqn. The model file still exists in src and comes back unchanged.
    project()->SetSolverProjectPath("/gone/vehicle.vqn");
    CVQLT2ProjectManager runner;
    runner.SaveProjectSettings();
    // These values differ from the kept ones, so the checks would fail if the restore skipped one
    // of them.
    project()->SetSolverProjectPath("/elsewhere/a.vqn");
    project()->SetModelPrePostPath("");
    project()->SetLeakMode(1);
    runner.RestoreProjectSettings();
    // FALSE asks for the path as chosen; TRUE would give the working copy's.
    EXPECT_EQ(project()->GetSolverProjectPath(FALSE).str(), (docs / "vehicle.vqn").string());
    EXPECT_EQ(project()->GetModelPrePostPath(FALSE).str(), (src / "vqmodel.vqnrb").string());
    EXPECT_EQ(project()->GetExcelInputPath(FALSE).str(), workbook());
    EXPECT_EQ(project()->GetLeakMode(), 0);
}

TEST_F(Step1, AMissingFileStopsTheCopiesThere) {
    choose(false);
    // The base file is second in the copy order, so exactly one copy is made before the step
    // stops.
    fs::remove(src / "base.vqnrb");
    CVQLT2ProjectManager runner;
    EXPECT_FALSE(runner.CreateProject());
    EXPECT_EQ(project()->GetStatus(), 0u);
    // The document is there because it is saved before the copying; the model file and the
    // workbook come after the missing one and are not reached. The status stays 0.
    EXPECT_EQ(filesIn(docs), (std::vector<std::string>{"[VQLT]vehicle.vqn", "vehicle.vqlt"}));
}

TEST_F(Step1, FilesOfOneNameAreRefusedBeforeAnyCopy) {
    choose(false);
    fs::create_directories(src / "a");
    fs::create_directories(src / "b");
    fs::copy_file(kSamples / "base.vqnrb", src / "a" / "car.vqnrb");
    fs::copy_file(kSamples / "vqmodel.vqnrb", src / "b" / "car.vqnrb");
    // The sources differ in folder alone, so both copies would be called "[VQLT]car.vqnrb" and the
    // second would replace the first.
    project()->SetBasePrePostPath((src / "a" / "car.vqnrb").c_str());
    project()->SetModelPrePostPath((src / "b" / "car.vqnrb").c_str());
    CVQLT2ProjectManager runner;
    // Calls the copy step directly, without the save that CreateProject does first, so docs has to
    // stay completely empty.
    EXPECT_FALSE(runner.CopyProjectFiles());
    EXPECT_EQ(filesIn(docs), std::vector<std::string>{});
}

TEST_F(Step1, ARedoReadsTheEditedSourceEvenWhileTheSolverHoldsUnsavedChanges) {
    choose(false);
    {
        CVQLT2ProjectManager runner;
        ASSERT_TRUE(runner.CreateProject());
    }
    // The solver's working copy now has changes of its own, not saved.
    CVQNWrapper* solver = app.GetVQNWrapper(nullptr, 0, FALSE);
    ASSERT_TRUE(solver->CopyModelProject(0, "unsaved", FALSE, FALSE));
    // The engineer adds a cavity to the source.
    std::string text = readFile(src / "vehicle.vqn");
    std::string anchor = "cavity\t車外";
    size_t at = text.find(anchor);
    ASSERT_NE(at, std::string::npos);
    // Inserted in front of the last cavity, the new one becomes the fifth, index 4 counted from
    // zero, and the old last one moves to 5.
    text.insert(at, "cavity\t追加室\t0.3\t3\t0.1\t0\n");
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the redo reads it. Binary mode keeps the bytes equal for the comparison below.
    std::ofstream(src / "vehicle.vqn", std::ios::binary) << text;

    CVQLT2ProjectManager runner;
    ASSERT_TRUE(runner.CreateProject());
    // Index 4 shows that the lists were read from the new copy and not from the project the solver
    // still had open.
    EXPECT_EQ(FindInStringList(project()->m_listCavity, "追加室"), 4);
    EXPECT_EQ(readFile(docs / "[VQLT]vehicle.vqn"), text);
}

TEST_F(Step1, WithoutAPathAfterTheFirstSaveNothingIsCopied) {
    choose(false);
    doc->SetPathName("", FALSE);
    project()->SetDocumentPath("");
    fs::path here = config.root() / "here";
    fs::create_directories(here);
    fs::path previous = fs::current_path();
    // With an empty document path a copy could end up under a relative name in the current
    // directory, so an empty folder is made current to catch it.
    fs::current_path(here);
    driver.expectFileDialogCancel();
    CVQLT2ProjectManager runner;
    BOOL result = runner.PrepareProjectFiles();
    // Put back before the first check, because the current directory belongs to the whole process
    // and later tests share it.
    fs::current_path(previous);
    EXPECT_FALSE(result);
    EXPECT_EQ(filesIn(here), std::vector<std::string>{});
    EXPECT_EQ(filesIn(docs), std::vector<std::string>{});
}

TEST_F(Step1, ContinuingSetsItsStatusAndSaves) {
    choose(false);
    // Continuing is tried from 1060 and must leave 1070 both in memory and in the stored document.
    project()->SetStatus(1060);
    driver.expectBox(5059, IDOK);
    CVQLT2ProjectManager runner;
    EXPECT_TRUE(runner.ContinueImprovement());
    EXPECT_EQ(project()->GetStatus(), 1070u);
    auto stored = storedProject();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetStatus(), 1070u);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Step1, AFailedSaveOfTheRunnerMarksTheDocument) {
    choose(false);
    project()->SetStatus(1060);
    // The folder "missing" is never created, so the document cannot be written. This has to follow
    // choose(), which sets the path too.
    setDocumentPath(config.root() / "missing" / "vehicle.vqlt");
    driver.expectBox(5059, IDOK);
    driver.expectBox(AFX_IDP_FAILED_TO_SAVE_DOC, IDOK);
    CVQLT2ProjectManager runner;
    EXPECT_FALSE(runner.ContinueImprovement());
    // The failed save leaves the document marked as modified, so the unsaved state is not lost
    // unnoticed, and the path stays as it was.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(project()->GetDocumentPath().str(), (config.root() / "missing" / "vehicle.vqlt").string());
}

TEST_F(Step1, TheCavityLookupsTakeTheFirstSubsystemThenLaterOnesOfTheName) {
    fs::path file = src / "cavities.vqnrb";
    // In W1 the name SH occurs twice: the first row gives the surface cavity A, and the other
    // cavity C stands in the second row alone. W2 has a single SH row, so its leak gets A as the
    // surface and an empty other cavity.
    std::ofstream(file, std::ios::binary) << "vqnrb\t1\n"
                                             "worksheet\tW1\tone\t\n"
                                             "subsystem\tSH\tA\t0\tA\n"
                                             "subsystem\tSH\tB\t0\tB\tC\n"
                                             "leak\tL1\tSH\t0.01\t0.01\t0.01\t0.0001\t0\t穴\t0\n"
                                             "worksheet\tW2\ttwo\t\n"
                                             "subsystem\tSH\tA\t0\tA\n"
                                             "leak\tL2\tSH\t0.01\t0.01\t0.01\t0.0001\t0\t穴\t0\n";
    CQoArray<tagVQNRBLeak> records;
    // Loading appends to the caller's array and does not clear it: one record kept plus two leaks
    // read makes three.
    records.Add({"kept", "kept", "", ""});
    ASSERT_TRUE(project()->LoadLeakList(file.c_str(), records));
    ASSERT_EQ(records.GetSize(), 3);
    EXPECT_EQ(records[0].m_strLeakName, "kept");
    EXPECT_EQ(records[1].m_strPartName, "one");
    EXPECT_EQ(records[1].m_strLeakName, "L1");
    EXPECT_EQ(records[1].m_strCavity, "C");
    EXPECT_EQ(records[1].m_strSurfaceCavity, "A");
    EXPECT_EQ(records[2].m_strCavity, "");
    EXPECT_EQ(records[2].m_strSurfaceCavity, "A");

    CVQNRBWorksheet worksheet;
    ASSERT_TRUE(app.GetVQNRBWrapper(file.c_str(), 0, FALSE)->FindWorksheet(0, &worksheet));
    EXPECT_EQ(project()->GetOtherCavity(worksheet, "SH"), "C");
    EXPECT_EQ(project()->GetSurfaceCavity(worksheet, "SH"), "A");
    // Names are compared with case, and a name that is not found gives an empty string, not an
    // error.
    EXPECT_EQ(project()->GetOtherCavity(worksheet, "sh"), "");
    EXPECT_EQ(project()->GetSurfaceCavity(worksheet, "none"), "");
}

} // namespace

namespace {

// The string is allocated here and belongs to the returned VARIANT, so its final holder has to
// release it with VariantClear.
VARIANT textValue(const char* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = vq::bstrFromUtf8(text);
    return v;
}

VARIANT intValue(int n) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

// A leak that cannot be read fails the leak list; the client shows why.
TEST(LeakList, AnUnreadableLeakFailsTheLoad) {
    // Needs no sample files: the tool, the project and the worksheet are scripted objects, each
    // handing out the next, which lets one property fail on demand.
    vq::test::TempConfig config;
    // The servers outlive the application, whose client holds references to them.
    clienttest::RecordingServer worksheet("worksheet"), project("project"), tool("tool");
    tool.answerObject("ProjectFile", &project);
    project.answer("FilePathName", textValue("/p/[VQLT]leak.vqnrb"));
    project.answer("WorksheetCount", intValue(1));
    project.answer("WorksheetPartName", textValue("P"));
    project.answerObject("GetWorksheet", &worksheet);
    worksheet.answer("LeakCount", intValue(2));
    worksheet.raise("LeakName", 0, "leak unreadable");
    // Hands out the scripted tool for this program name, so it has to exist before the load makes
    // the application's client ask for one.
    vqtest::FlakyFactory factory(0, &tool, "VQNRB2.Application");
    CVQLT2App app;
    vq::test::Driver driver;
    driver.expectBoxText("leak unreadable", IDOK);

    CVQLT2Project leakProject;
    CQoArray<tagVQNRBLeak> records;
    EXPECT_FALSE(leakProject.LoadLeakList("/p/[VQLT]leak.vqnrb", records));
    // The worksheet reports two leaks but the name cannot be read, and no half-filled record may
    // remain in the list.
    EXPECT_EQ(records.GetSize(), 0);
    driver.verifyAllMet();
}

} // namespace

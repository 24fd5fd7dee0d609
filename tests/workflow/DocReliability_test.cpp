// The project document under failing saves and long runs: the step runner's
// save on a full disk or into a folder that refuses files tells the engineer
// which file, keeps the old one and the project in memory, leaves no temporary
// file, and the next save succeeds; a hundred open, change, save and close
// cycles with the companions started and shut down leave the process and
// window tables as they were and the last change on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "app/MainFrame.h"
#include "app/ResourceIds.h"
#include "app/VQLT2View.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/ui/DocTemplate.h"
#include "platform/win32/FileWrite.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/workflow/GoldenProjects.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2ProjectManager.h"

using namespace vqtest;

namespace {

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The status stored in a .vqlt file, read by a document of its own.
unsigned storedStatus(const fs::path& file) {
    CFile f;
    if (!f.Open(file.c_str(), CFile::modeRead))
        return ~0u;
    CArchive ar(&f, CArchive::load);
    CVQLT2Doc doc;
    doc.Serialize(ar);
    ar.Close();
    return doc.GetProject() ? doc.GetProject()->GetStatus() : ~0u;
}

class RunnerSave : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        project()->SetStatus(CVQLT2ProjectManager::kStatusEvaluation);
        ASSERT_TRUE(doc->DoFileSave());
        saved = readFile(document());
        files = filesIn(docs);
    }
    fs::path document() const { return docs / "vehicle.vqlt"; }
    // The framework's message names the document.
    void expectSaveMessage() {
        driver.expectBoxText("ドキュメント " + document().string() + " を保存できませんでした。", IDOK);
    }
    // The message came, and the old file and the folder are as they were.
    void expectRefusedAndKept(const char* how) {
        driver.verifyAllMet();
        EXPECT_TRUE(readFile(document()) == saved) << how;
        EXPECT_EQ(filesIn(docs), files) << how << ": a temporary file is left";
        EXPECT_TRUE(doc->IsModified()) << how << ": closing would not ask";
        EXPECT_EQ(project()->GetStatus(), CVQLT2ProjectManager::kStatusContinue) << how << ": kept in memory";
    }

    std::string saved;
    std::vector<fs::path> files;
};

TEST_F(RunnerSave, AFullDiskNamesTheDocumentKeepsTheOldFileAndTheNextSaveSucceeds) {
    for (size_t n : {size_t(0), size_t(7), saved.size() / 2, saved.size() - 1}) {
        project()->SetStatus(CVQLT2ProjectManager::kStatusEvaluation);
        doc->SetModifiedFlag(FALSE);
        MessageBoxRecorder boxes; // the question before the save
        expectSaveMessage();
        vq::failWritesAfter(n);
        const BOOL done = CVQLT2ProjectManager().ContinueImprovement();
        vq::failWritesAfter(std::nullopt);
        EXPECT_FALSE(done) << "a failed save reported as done, after " << n << " bytes";
        expectRefusedAndKept("full disk");
    }
    MessageBoxRecorder boxes;
    ASSERT_TRUE(CVQLT2ProjectManager().ContinueImprovement());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(storedStatus(document()), CVQLT2ProjectManager::kStatusContinue);
    EXPECT_EQ(filesIn(docs), files);
}

TEST_F(RunnerSave, AFolderThatRefusesFilesNamesTheDocumentAndTheNextSaveSucceeds) {
    // Without the rights, as a read-only folder refuses them (the tests may run with rights that
    // ignore a folder's mode): the document's path taken by a folder refuses the file just the same.
    fs::remove(document());
    fs::create_directory(document());
    saved.clear();
    {
        MessageBoxRecorder boxes;
        expectSaveMessage();
        EXPECT_FALSE(CVQLT2ProjectManager().ContinueImprovement());
        driver.verifyAllMet();
        EXPECT_TRUE(fs::is_directory(document()));
        EXPECT_TRUE(doc->IsModified());
    }
    fs::remove(document());
    MessageBoxRecorder boxes;
    ASSERT_TRUE(CVQLT2ProjectManager().ContinueImprovement());
    EXPECT_EQ(storedStatus(document()), CVQLT2ProjectManager::kStatusContinue);
}

class DocumentCycles : public ::testing::Test {
protected:
    void SetUp() override {
        app.initNames();
        app.AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVQLT2Doc),
                                                  RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CVQLT2View)));
        folder = config.root() / "docs";
        fs::create_directories(folder);
    }
    void TearDown() override {
        if (CWnd* main = AfxGetMainWnd())
            main->DestroyWindow();
        vq::test::settle();
        vq::clearQuit();
        vq::resetProcessTable();
    }

    vq::test::TempConfig config;
    vq::test::Driver driver;
    CVQLT2App app;
    fs::path folder;
};

TEST_F(DocumentCycles, AHundredOpenChangeSaveCloseCyclesLeaveTheTablesAsTheyWere) {
    const fs::path file = folder / "vehicle.vqlt";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(golden::kFilledProject.data()),
                  static_cast<std::streamsize>(golden::kFilledProject.size()));
    }
    fs::copy_file(kSamples / "vehicle.vqn", folder / "[VQLT]vehicle.vqn");
    fs::copy_file((GetModuleDirectory() + "VQLT2_Result.xls").str(), folder / "[VQLT]VQLT2_Result.xls");
    const vq::ProcessTableSize before = vq::processTableSize();
    for (int cycle = 0; cycle < 100; ++cycle) {
        driver.expectDialog(241).click(IDOK);
        auto* doc = dynamic_cast<CVQLT2Doc*>(app.OpenDocumentFile(file.c_str()));
        ASSERT_NE(doc, nullptr) << cycle;
        // The change: one more input power; the companions started on the working copies.
        CString power;
        power.Format("/ip/engine_%d.txt", cycle);
        doc->GetProject()->m_listInputPower.AddTail(power);
        app.GetVQNWrapper((folder / "[VQLT]vehicle.vqn").c_str(), 0, FALSE);
        app.GetExcelWrapper((folder / "[VQLT]VQLT2_Result.xls").c_str(), 0, FALSE);
        ASSERT_TRUE(doc->DoFileSave()) << cycle;
        app.TerminateServers();
        doc->OnCloseDocument();
        vq::test::settle();
        EXPECT_EQ(app.m_pDoc, nullptr) << cycle;
        EXPECT_EQ(vq::processTableSize(), before) << "after cycle " << cycle;
    }
    driver.verifyAllMet();
    driver.expectDialog(241).click(IDOK);
    auto* doc = dynamic_cast<CVQLT2Doc*>(app.OpenDocumentFile(file.c_str()));
    ASSERT_NE(doc, nullptr);
    const CStringList& powers = doc->GetProject()->m_listInputPower;
    ASSERT_GE(powers.GetCount(), 100);
    EXPECT_EQ(powers.GetTail(), "/ip/engine_99.txt");
}

} // namespace

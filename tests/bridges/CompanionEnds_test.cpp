// A companion that ends in the middle of what its client asks: the solver
// stand-in is ended (as from outside) after each number of automation calls
// of a leak-study pass in turn, the spreadsheet stand-in after each call of
// writing results and saving, the pre/post tool after each call of changing
// the worksheets' gaps and saving. Nothing crashes or hangs, the files on disk are
// as they were or whole, and a restarted solver gives the undisturbed numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bridges/ExcelWrapper.h"
#include "bridges/VQNRBWrapper.h"
#include "companions/excel/Workbook.h"
#include "companions/vqnrb/PrePostProject.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MessageBox.h"
#include "platform/win32/Process.h"
#include "tests/companions/excel/TempFolder.h"
#include "tests/support/LeakStudyLoop.h"

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The solver started hidden on the project, ready for the loop; its process id.
DWORD startSolver(CVQNWrapper& vqn, const std::string& project) {
    EXPECT_TRUE(vqn.Create());
    vqn.SetVisible(FALSE);
    EXPECT_TRUE(vqn.OpenProjectFile(project.c_str()));
    EXPECT_TRUE(vqtest::prepareLeakStudy(vqn));
    DWORD pid = 0;
    GetWindowThreadProcessId(FindWindowA("VQNMainFrame", nullptr), &pid);
    return pid;
}

// Runs what a client asks of a companion; a call on a vanished companion may also raise the framework's
// exception (which the application's command dispatch reports with its text): its text is kept then, and
// the answer is the fallback.
template <class Asking, class Answer>
Answer asked(Asking asking, Answer fallback, std::vector<std::string>& messages) {
    try {
        return asking();
    } catch (CException* e) {
        char text[512] = "";
        e->GetErrorMessage(text, sizeof text);
        messages.push_back(text);
        e->Delete();
        return fallback;
    }
}

// What every sweep shares: the messages shown or raised (each must say something), and the process and
// window tables, which are as before at the end.
class CompanionEnds : public ::testing::Test {
protected:
    void SetUp() override {
        previous = vq::setMessageBoxHook([this](const MessageBoxRequest& r) {
            messages.push_back(r.text);
            return IDOK;
        });
        before = vq::processTableSize();
    }
    void TearDown() override {
        EXPECT_EQ(vq::processTableSize(), before);
        vq::setMessageBoxHook(previous);
    }
    // After a run ended at call n: every message said something.
    void expectMessagesSaySomething(unsigned n) {
        for (const std::string& m : messages)
            EXPECT_FALSE(m.empty()) << "a message or exception that says nothing, after " << n << " calls";
        messages.clear();
    }

    vqtest::TempFolder folder;
    std::vector<std::string> messages;
    vq::MessageBoxHook previous;
    vq::ProcessTableSize before;
};

} // namespace

TEST_F(CompanionEnds, TheSolverEndingAfterAnyCallOfALeakStudyPassBreaksNothing) {
    std::string project = folder.file("vehicle_leak.vqn");
    std::filesystem::copy_file(std::string(VQ_SOURCE_DIR) + "/samples/vehicle_leak.vqn", project);
    const std::string original = fileText(project);
    double undisturbed = 0;
    {
        CVQNWrapper vqn;
        startSolver(vqn, project);
        undisturbed = vqtest::leakStudyPass(vqn, 0.004);
        vqn.Terminate(0);
    }
    ASSERT_GT(undisturbed, 0);
    ASSERT_TRUE(messages.empty());

    unsigned calls = 0;
    for (;; ++calls) {
        ASSERT_LT(calls, 1000u) << "the pass never ends without the seam";
        CVQNWrapper vqn;
        DWORD pid = startSolver(vqn, project);
        ASSERT_NE(pid, 0u);
        vq::endProcessAfterCalls(pid, calls);
        double level = asked([&] { return vqtest::leakStudyPass(vqn, 0.004); }, -1.0, messages);
        bool ended = !vq::isProcessRunning(pid);
        vq::endProcessAfterCalls(pid, std::nullopt);
        vqn.Terminate(0); // letting go of a vanished solver is harmless
        EXPECT_EQ(fileText(project), original) << calls;
        expectMessagesSaySomething(calls);
        if (!ended) {
            EXPECT_EQ(level, undisturbed);
            break; // the pass needs fewer calls than this
        }
        EXPECT_TRUE(level < 0 || level == undisturbed) << calls;
        // Started again, the solver gives the undisturbed numbers.
        CVQNWrapper again;
        startSolver(again, project);
        EXPECT_EQ(vqtest::leakStudyPass(again, 0.004), undisturbed) << "after ending at call " << calls;
        again.Terminate(0);
    }
    EXPECT_GT(calls, 10u);
    RecordProperty("calls_of_a_pass", static_cast<int>(calls));
}

namespace {

// What the results writer does to the project workbook, then a save: the result sheet added, its cells
// written.
bool writeAndSave(CExcelWrapper& x) {
    x.AddSheet("VQLT_DATA", 1);
    for (int row = 1; row <= 21; ++row)
        x.SetCellText(row, 2, std::to_string(100 * row).c_str());
    return x.SaveWorkbook(nullptr, 43) != FALSE;
}

} // namespace

TEST_F(CompanionEnds, TheSpreadsheetEndingAfterAnyCallOfASaveLeavesTheWorkbookOldOrWhole) {
    std::string path = folder.file("[VQLT]VQLT2_Result.xls");
    std::filesystem::copy_file(std::string(VQ_BIN_DIR) + "/VQLT2_Result.xls", path);
    const std::string original = fileText(path);
    unsigned calls = 0;
    for (;; ++calls) {
        ASSERT_LT(calls, 1000u);
        std::filesystem::copy_file(std::string(VQ_BIN_DIR) + "/VQLT2_Result.xls", path,
                                   std::filesystem::copy_options::overwrite_existing);
        bool ended = false;
        {
            CExcelWrapper x;
            ASSERT_TRUE(x.Create(FALSE));
            ASSERT_TRUE(x.OpenWorkbook(path.c_str()));
            DWORD pid = x.GetExcelProcessId();
            ASSERT_NE(pid, 0u);
            vq::endProcessAfterCalls(pid, calls);
            bool saved = asked([&] { return writeAndSave(x); }, false, messages);
            ended = !vq::isProcessRunning(pid);
            vq::endProcessAfterCalls(pid, std::nullopt);
            EXPECT_TRUE(saved || ended) << calls;
            EXPECT_TRUE(asked([&] { return x.QuitAndTerminate() != FALSE; }, false, messages))
                << "letting go of a vanished instance, after " << calls << " calls";
        }
        expectMessagesSaySomething(calls);
        // On disk: the workbook as it was, or the whole new one.
        std::string now = fileText(path);
        if (now != original) {
            auto book = vq::excel::Workbook::open(path);
            auto data = book->findSheet("VQLT_DATA");
            ASSERT_NE(data, nullptr) << calls;
            EXPECT_EQ(data->text(21, 2), "2100") << calls;
        }
        EXPECT_EQ(folder.entryCount(), 1u) << "no temporary file, after " << calls << " calls";
        if (!ended)
            break;
    }
    EXPECT_GT(calls, 10u);
    RecordProperty("calls_of_a_save", static_cast<int>(calls));
}

TEST_F(CompanionEnds, ThePrePostToolEndingAfterAnyCallOfASaveLeavesTheProjectOldOrWhole) {
    std::string path = folder.file("base.vqnrb");
    const std::string original = fileText(std::string(VQ_SOURCE_DIR) + "/samples/base.vqnrb");
    unsigned calls = 0;
    for (;; ++calls) {
        ASSERT_LT(calls, 1000u);
        std::filesystem::copy_file(std::string(VQ_SOURCE_DIR) + "/samples/base.vqnrb", path,
                                   std::filesystem::copy_options::overwrite_existing);
        CVQNRBWrapper tool;
        ASSERT_TRUE(tool.Create());
        ASSERT_TRUE(tool.OpenProjectFile(path.c_str()));
        DWORD pid = static_cast<DWORD>(tool.GetProcessID());
        vq::endProcessAfterCalls(pid, calls);
        // The junction step's change: every worksheet's gap, then a save.
        bool saved = asked(
            [&] {
                for (int i = 0; i < tool.GetWorksheetCount(); ++i)
                    tool.SetWorksheetGap(i, "12");
                return tool.Save() != FALSE;
            },
            false, messages);
        bool ended = !vq::isProcessRunning(pid);
        vq::endProcessAfterCalls(pid, std::nullopt);
        EXPECT_TRUE(saved || ended) << calls;
        tool.Close(); // harmless on a vanished tool
        expectMessagesSaySomething(calls);
        // On disk: the project as it was, or the whole new one.
        std::string now = fileText(path);
        if (now != original) {
            vq::vqnrb::Project project = vq::vqnrb::loadProject(path);
            for (const vq::vqnrb::Worksheet& ws : project.worksheets)
                EXPECT_EQ(ws.gap, "12") << calls;
        }
        EXPECT_EQ(folder.entryCount(), 1u) << "no temporary file, after " << calls << " calls";
        if (!ended)
            break;
    }
    EXPECT_GT(calls, 2u);
    RecordProperty("calls_of_a_save", static_cast<int>(calls));
}

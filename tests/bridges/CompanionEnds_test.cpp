// A companion that ends in the middle of what its client asks: the solver
// stand-in is ended (as from outside) after each number of automation calls
// of a leak-study pass in turn. Every pass ends without a crash or a hang,
// the project on disk stays as it was, and once the solver starts again the
// same pass gives the same numbers as an undisturbed one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

// The pass, where a call on the vanished solver may also raise the framework's exception (which the
// application's command dispatch reports with its text): -1 then, and the text is kept.
double passOrException(CVQNWrapper& vqn, std::vector<std::string>& messages) {
    try {
        return vqtest::leakStudyPass(vqn, 0.004);
    } catch (CException* e) {
        char text[512] = "";
        e->GetErrorMessage(text, sizeof text);
        messages.push_back(text);
        e->Delete();
        return -1;
    }
}

} // namespace

TEST(CompanionEnds, TheSolverEndingAfterAnyCallOfALeakStudyPassBreaksNothing) {
    vqtest::TempFolder folder;
    std::string project = folder.file("vehicle_leak.vqn");
    std::filesystem::copy_file(std::string(VQ_SOURCE_DIR) + "/samples/vehicle_leak.vqn", project);
    const std::string original = fileText(project);
    std::vector<std::string> boxes;
    vq::MessageBoxHook previous = vq::setMessageBoxHook([&](const MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    vq::ProcessTableSize before = vq::processTableSize();
    double undisturbed = 0;
    {
        CVQNWrapper vqn;
        startSolver(vqn, project);
        undisturbed = vqtest::leakStudyPass(vqn, 0.004);
        vqn.Terminate(0);
    }
    ASSERT_GT(undisturbed, 0);
    ASSERT_TRUE(boxes.empty());

    unsigned calls = 0;
    for (;; ++calls) {
        ASSERT_LT(calls, 1000u) << "the pass never ends without the seam";
        CVQNWrapper vqn;
        DWORD pid = startSolver(vqn, project);
        ASSERT_NE(pid, 0u);
        vq::endProcessAfterCalls(pid, calls);
        double level = passOrException(vqn, boxes);
        bool ended = !vq::isProcessRunning(pid);
        vq::endProcessAfterCalls(pid, std::nullopt);
        vqn.Terminate(0); // letting go of a vanished solver is harmless
        EXPECT_EQ(fileText(project), original) << calls;
        for (const std::string& box : boxes)
            EXPECT_FALSE(box.empty())
                << "a message or exception that says nothing, after " << calls << " calls";
        boxes.clear();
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
    EXPECT_EQ(vq::processTableSize(), before);
    vq::setMessageBoxHook(previous);
}

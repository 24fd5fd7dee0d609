// Long runs against the solver stand-in: a thousand passes of the leak study's
// loop on the sample vehicle, then the solver's shutdown. Run under the address
// sanitizer by ./test, which reports any leak; the process and window tables
// are back to their size before the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/mfc/MessageBox.h"
#include "platform/win32/Process.h"
#include "tests/companions/excel/TempFolder.h"
#include "tests/support/LeakStudyLoop.h"

TEST(LongRun, AThousandLeakStudyPassesLeaveNothingBehind) {
    vqtest::TempFolder folder;
    std::string project = folder.file("vehicle_leak.vqn");
    std::filesystem::copy_file(std::string(VQ_SOURCE_DIR) + "/samples/vehicle_leak.vqn", project);
    vq::MessageBoxHook previous = vq::setMessageBoxHook([](const MessageBoxRequest& r) {
        ADD_FAILURE() << "message box: " << r.text;
        return IDOK;
    });
    vq::ProcessTableSize before = vq::processTableSize();
    {
        CVQNWrapper vqn;
        ASSERT_TRUE(vqn.Create());
        vqn.SetVisible(FALSE);
        ASSERT_TRUE(vqn.OpenProjectFile(project.c_str()));
        ASSERT_TRUE(vqtest::prepareLeakStudy(vqn));
        double first = vqtest::leakStudyPass(vqn, 0.004);
        ASSERT_GT(first, 0);
        for (int pass = 1; pass < 1000; ++pass) {
            double width = 0.002 + 0.000004 * pass;
            double level = vqtest::leakStudyPass(vqn, width);
            ASSERT_GT(level, 0) << "pass " << pass;
        }
        EXPECT_EQ(vqtest::leakStudyPass(vqn, 0.004), first) << "the same width gives the same level";
        EXPECT_EQ(vqn.GetModelProjectCount(), 1);
        vqn.Terminate(0);
    }
    EXPECT_EQ(vq::processTableSize(), before);
    vq::setMessageBoxHook(previous);
}

// Leak names from a crafted pre/post project (and the solver project that
// holds the same leaks) that become part of the leak cases' file names: path
// separators, "..", and what a Windows share refuses are mapped to '_' and the
// file stays in the document folder; a name too long for a file name and two
// names that map to one file are refused, before the solver starts, with a
// message naming the leaks.
#include <gtest/gtest.h>

#include "app/ResourceIds.h"
#include "platform/mfc/Resource.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2InitialModel.h"

using namespace vqtest;

namespace {

struct LeakNameCase {
    const char* name;
    std::string dash, door; // the two sample leaks renamed
    std::string file;       // the door case's file in the document folder; "" when refused
    UINT refusal;           // the message when refused
};

class LeakNames : public StepFixture, public ::testing::WithParamInterface<LeakNameCase> {
protected:
    static void rename(const fs::path& file, const std::string& from, const std::string& to) {
        std::string text = readFile(file);
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
        std::ofstream(file, std::ios::binary) << text;
    }
};

TEST_P(LeakNames, BecomeSafeFileNamesInTheDocumentFolderOrAreRefusedByName) {
    const LeakNameCase& c = GetParam();
    useSamples("vehicle_leak.vqn", "leak.vqnrb", nullptr);
    for (const char* file : {"[VQLT]vehicle_leak.vqn", "[VQLT]leak.vqnrb"}) {
        rename(docs / file, "ダッシュグロメット", c.dash);
        rename(docs / file, "フロントドアシール", c.door);
    }
    ASSERT_TRUE(project()->LoadWorksheetLists()) << "the crafted pre/post project reads";
    bool read = false;
    for (int i = 0; i < project()->m_arrLeak.GetSize(); ++i)
        read = read || project()->m_arrLeak[i].m_strLeakName.str() == c.door;
    EXPECT_TRUE(read) << "the crafted leak is among the records";
    app.TerminateServers();
    setList(input()->m_listDescription, {c.dash + "[Dash]", c.door + "[Door]"});
    setList(input()->m_listInputPower, {"エンジンルーム", "車外"});
    setList(input()->m_listTarget, {"車室前部", "車室前部"});
    input()->m_deltaSpl = {std::vector<double>(21, 1.0), std::vector<double>(21, 2.0)};
    addStepZero();
    const size_t outside = std::distance(fs::directory_iterator(config.root()), fs::directory_iterator());

    MessageBoxRecorder boxes;
    const BOOL built = CVQLT2InitialModel(project()).CreateStepModel(0);
    EXPECT_EQ(std::distance(fs::directory_iterator(config.root()), fs::directory_iterator()), outside)
        << "nothing beside the document folder";
    for (const auto& e : fs::recursive_directory_iterator(docs))
        EXPECT_EQ(e.path().parent_path(), docs) << e.path() << " in a folder of its own";
    if (c.file.empty()) {
        EXPECT_FALSE(built);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find(c.door), std::string::npos) << "the message names the leak";
        EXPECT_TRUE(vq::runningCompanionProcesses().empty()) << "refused before the solver starts";
        for (const auto& e : fs::directory_iterator(docs))
            EXPECT_EQ(e.path().filename().string().find("_VQ_Step0"), std::string::npos) << e.path();
        const std::string format = vq::loadResourceString(c.refusal);
        CString expected;
        if (c.refusal == IDS_LEAK_FILE_NAME_TOO_LONG)
            expected.Format(format.c_str(), c.door.c_str());
        else
            expected.Format(format.c_str(), c.dash.c_str(), c.door.c_str(),
                            "[VQLT]vehicle_leak_VQ_Step0_Door L_R.vqn");
        EXPECT_EQ(boxes.texts[0], expected.str());
        return;
    }
    ASSERT_TRUE(built);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(fs::is_regular_file(docs / c.file)) << c.file;
}

INSTANTIATE_TEST_SUITE_P(
    Crafted, LeakNames,
    ::testing::Values(LeakNameCase{"UpTwoFolders", "グロメット", "../../outside",
                                   "[VQLT]vehicle_leak_VQ_Step0_.._.._outside.vqn", 0},
                      LeakNameCase{"WindowsReserved", "グロメット", "Door L:R*?\"<>|",
                                   "[VQLT]vehicle_leak_VQ_Step0_Door L_R______.vqn", 0},
                      LeakNameCase{"TooLong", "グロメット", std::string(240, 'x'), "",
                                   IDS_LEAK_FILE_NAME_TOO_LONG},
                      LeakNameCase{"TwoOnOneFile", "Door L/R", "Door L:R", "", IDS_LEAK_FILE_NAME_SHARED}),
    [](const ::testing::TestParamInfo<LeakNameCase>& info) { return std::string(info.param.name); });

} // namespace

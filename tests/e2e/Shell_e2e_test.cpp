// The start-up road end to end: a new project through the start-up dialog,
// the project-path dialog and step 1 against the stand-ins and the sample
// vehicle; the sample-project tool and its result opened again; the
// executable on a file it cannot open.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "app/ColorButton.h"
#include "app/DlgWizard.h"
#include "tests/app/AppFixture.h"
#include "tests/e2e/Command.h"
#include "tests/e2e/NewProject.h"

namespace {

using vq::e2e::expectNewProject;
using vq::e2e::runCommand;
using vq::test::AppFixture;
namespace fs = std::filesystem;

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

class ShellEndToEnd : public AppFixture {};

TEST_F(ShellEndToEnd, ANewProjectRunsStepOneIntoTheDocumentFolder) {
    const fs::path src = folder / "src";
    fs::create_directories(src);
    for (const char* name : {"vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb"})
        fs::copy_file(fs::path(VQ_SOURCE_DIR) / "samples" / name, src / name);
    const fs::path docFolder = folder / "project";
    fs::create_directories(docFolder);
    const fs::path doc = docFolder / "car.vqlt";

    expectNewProject(driver, src, doc, false);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(project(), nullptr);
    EXPECT_EQ(project()->GetStatus(), 1000u);

    // The document and the four working copies, the companions' copies byte for byte.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(docFolder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"[VQLT]VQLT2_Result.xls", "[VQLT]base.vqnrb",
                                               "[VQLT]vehicle.vqn", "[VQLT]vqmodel.vqnrb", "car.vqlt"}));
    for (const char* name : {"vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb"})
        EXPECT_EQ(readFile(docFolder / (std::string("[VQLT]") + name)), readFile(src / name)) << name;

    // Rows 48 to 50 of the input sheet, read by another program.
    const fs::path book = docFolder / "[VQLT]VQLT2_Result.xls";
    const std::string script =
        "import openpyxl,sys; ws=openpyxl.load_workbook(open(sys.argv[1],'rb'))['VQLT_INPUT'];"
        "[print(ws.cell(r,3).value, ws.cell(r,6).value, sep='|') for r in (48,49,50)]";
    auto [rows, status] = runCommand("/usr/bin/python3 -c \"" + script + "\" " + quoted(book));
    EXPECT_EQ(status, 0);
    const std::string dir = docFolder.string() + "/";
    EXPECT_EQ(rows, "[VQLT]vehicle.vqn|" + dir + "[VQLT]vehicle.vqn\n" + "[VQLT]base.vqnrb|" + dir +
                        "[VQLT]base.vqnrb\n" + "[VQLT]vqmodel.vqnrb|" + dir + "[VQLT]vqmodel.vqnrb\n");

    // The three companions stay up on the working copies: asking for them opens nothing.
    EXPECT_EQ(vq::runningCompanionProcesses().size(), 3u);
    const std::vector<std::string> before = driver.events();
    const auto shown = std::count(before.begin(), before.end(), "show 2011");
    app.GetVQNWrapper((dir + "[VQLT]vehicle.vqn").c_str(), 0, FALSE);
    app.GetVQNRBWrapper((dir + "[VQLT]vqmodel.vqnrb").c_str(), 0, FALSE); // the last one it loaded
    app.GetExcelWrapper(book.c_str(), 0, FALSE);
    std::vector<std::string> after = driver.events();
    EXPECT_EQ(std::count(after.begin(), after.end(), "show 2011"), shown);

    // The main window: step 1 done, the input sheet next, the worksheet list filled.
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->m_btnStep[0].GetFaceColour(), CDlgWizard::kFaceDone);
    EXPECT_EQ(view()->m_btnStep[1].GetFaceColour(), CDlgWizard::kFaceNext);
    EXPECT_FALSE(view()->m_btnStep[2].IsWindowEnabled());
    EXPECT_GT(view()->m_listWorksheet.GetItemCount(), 0);
    EXPECT_EQ(view()->m_listWorksheet.GetItemCount(), project()->m_arrBaseWorksheet.GetSize());
}

TEST_F(ShellEndToEnd, TheSampleToolMakesAProjectThatOpensAtStepOne) {
    const fs::path sampleFolder = folder / "sample";
    fs::create_directories(sampleFolder / "src");
    for (const char* name : {"vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb"})
        fs::copy_file(fs::path(VQ_SOURCE_DIR) / "samples" / name, sampleFolder / "src" / name);
    auto [out, status] = runCommand(std::string(VQ_BIN_DIR) + "/vq_make_sample_project " +
                                    quoted(sampleFolder) + " 2>/dev/null");
    ASSERT_EQ(status, 0) << out;
    const fs::path made = sampleFolder / "vehicle.vqlt";
    EXPECT_EQ(out, made.string() + "\n");
    ASSERT_TRUE(fs::is_regular_file(made));

    CVQLT2View* v = openThroughCommandLine(made);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(project()->GetStatus(), 1000u);
    EXPECT_GT(v->m_listWorksheet.GetItemCount(), 0);
    EXPECT_EQ(v->m_btnStep[1].GetFaceColour(), CDlgWizard::kFaceNext);
    EXPECT_TRUE(
        vq::runningCompanionProcesses().empty()); // the tool ended its companions; opening starts none
}

TEST(ShellExecutable, AFileThatCannotBeOpenedIsReportedAndTheProgramEnds) {
    vq::test::TempConfig config;
    auto [out, status] =
        runCommand("QT_QPA_PLATFORM=offscreen " + std::string(VQ_BIN_DIR) + "/vqlt2 /missing/x.vqlt 2>&1");
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("/missing/x.vqlt"), std::string::npos) << out;
}

} // namespace

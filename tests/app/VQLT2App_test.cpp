// The application object: the accessors of the companions and Excel, their
// start-up failures, the version check, the terminators, the command line
// and the start-up roads.
#include "app/VQLT2App.h"

#include <cstdlib>

#include "app/DlgMsgImport.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/Resource.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/ui/UiDriver.h"
#include "tests/app/AppFixture.h"
#include "tests/automation/RecordingServer.h"
#include "tests/ole/VariantTesting.h"
#include "tests/support/FlakyFactory.h"

namespace {

using clienttest::RecordingServer;
using vq::test::AppFixture;
using vqtest::FlakyFactory;
namespace fs = std::filesystem;

// Keeps the order of the calls and drops their arguments. Comparing the whole vector also catches
// an additional call, which a search for one expected name would miss.
std::vector<std::string> membersCalled(const RecordingServer& s) {
    std::vector<std::string> out;
    for (const RecordingServer::Call& c : s.calls)
        out.push_back(c.member);
    return out;
}

long countOf(const std::vector<std::string>& v, const std::string& x) {
    return std::count(v.begin(), v.end(), x);
}

// Runs an accessor that must end the command; FALSE when it returned instead.
template <class F> bool endsWithUserException(F call) {
    try {
        // MFC throws its exceptions as pointers, and the catcher has to release them with Delete.
        // Another type of exception is not caught here and fails the test.
        call();
    } catch (CUserException* e) {
        e->Delete();
        return true;
    }
    return false;
}

// Sets an environment variable for one test.
class ScopedEnv {
public:
    // The old value is copied before setenv runs, since the pointer from getenv may no longer be
    // valid once the environment changes. A null value removes the variable for the time of the
    // test.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Puts back exactly what was there: a variable that did not exist before is removed again, not
    // left behind as an empty one.
    ~ScopedEnv() {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    // Tells a variable that was set to an empty text from one that was not set; m_old is empty in
    // both cases.
    bool m_had = false;
};

using AppTest = AppFixture;

TEST_F(AppTest, TheSameProjectPathOpensOnceAndVisibilityIsSetOnEveryCall) {
    const std::string path = sample("vehicle.vqn", "[VQLT]vehicle.vqn").string();
    CVQNWrapper* first = app.GetVQNWrapper(path.c_str(), 0, TRUE);
    EXPECT_TRUE(first->IsVisible());
    // The second call passes FALSE for visibility and gets the same wrapper back, so the wrapper
    // held since the first call changes its state as well.
    CVQNWrapper* second = app.GetVQNWrapper(path.c_str(), 0, FALSE);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(second->IsVisible());
    EXPECT_EQ(second->GetFilePathName(), path.c_str());
    // Each open runs under the loading window: one window, closed again, for the two calls.
    std::vector<std::string> events = driver.events();
    EXPECT_EQ(countOf(events, "show 2011"), 1);
    EXPECT_EQ(countOf(events, "hide 2011"), 1);
    EXPECT_EQ(CDlgMsgImport::instance(), nullptr);
    // Another text for the same file opens it again: paths are compared as texts.
    const std::string other = (folder / "." / "[VQLT]vehicle.vqn").string();
    app.GetVQNWrapper(other.c_str(), 0, FALSE);
    EXPECT_EQ(countOf(driver.events(), "show 2011"), 2);
}

TEST_F(AppTest, TheFastPathCallsOnlyVisibilityAndThePathRead) {
    const std::string path = "/p/[VQLT]vehicle.vqn";
    RecordingServer project("project");
    // The recorded project reports this path from the start, so even the first call finds its file
    // already open. That is why no loading window turns up in the events of either call.
    project.answer("FilePathName", testvar::str(path.c_str()));
    RecordingServer solver("solver");
    solver.answerObject("ProjectFile", &project);
    FlakyFactory factory(0, &solver);
    app.GetVQNWrapper(path.c_str(), 0, TRUE);
    // Drops what the first call recorded while the solver was being started, so the lists compared
    // below belong to the second call alone.
    solver.calls.clear();
    project.calls.clear();
    app.GetVQNWrapper(path.c_str(), 0, FALSE);
    EXPECT_EQ(membersCalled(solver), (std::vector<std::string>{"SetVisible"}));
    EXPECT_EQ(membersCalled(project), (std::vector<std::string>{"FilePathName"}));
    EXPECT_TRUE(driver.events().empty());
    app.TerminateServers(); // before the recording servers go
}

TEST_F(AppTest, AnotherWorkbookClosesTheOpenOneWithoutSavingThenOpensIt) {
    // Two copies of one sample under different names: the contents are alike, so the checks rely
    // on the full name and on the text typed into the cell.
    fs::path p1 = sample("VQLT2_Result.xls", "one.xls");
    fs::path p2 = sample("VQLT2_Result.xls", "two.xls");
    const std::string before = readFile(p1);
    CExcelWrapper* excel = app.GetExcelWrapper(p1.c_str(), 0, FALSE);
    EXPECT_EQ(excel->GetFullName(), p1.c_str());
    // A marker that exists only in memory. If it is still there after the next call, the workbook
    // was not opened again; if it is gone at the end, the close threw the change away.
    excel->SetCellText(1, 1, "unsaved");
    EXPECT_EQ(app.GetExcelWrapper(p1.c_str(), 0, FALSE), excel); // the open one: no reopen
    EXPECT_EQ(excel->GetCellText(1, 1), "unsaved");
    EXPECT_EQ(app.GetExcelWrapper(p2.c_str(), 0, FALSE), excel);
    EXPECT_EQ(excel->GetFullName(), p2.c_str());
    // The bytes on disk are compared as well, which shows that the change of workbook saved
    // nothing into the first file.
    EXPECT_EQ(readFile(p1), before);
    app.GetExcelWrapper(p1.c_str(), 0, FALSE);
    EXPECT_NE(excel->GetCellText(1, 1), "unsaved");
}

TEST_F(AppTest, AWorkbookAStepClosedIsOpenedAgain) {
    fs::path book = sample("VQLT2_Result.xls");
    CExcelWrapper* excel = app.GetExcelWrapper(book.c_str(), 0, FALSE);
    excel->CloseWorkbook(FALSE, nullptr); // the client keeps the drivers of the closed workbook
    // The wrapper is the same object as before, so comparing pointers cannot show the new open.
    // The full name and the second "show 2011" event do.
    EXPECT_EQ(app.GetExcelWrapper(book.c_str(), 0, FALSE), excel);
    EXPECT_EQ(excel->GetFullName(), book.c_str());
    std::vector<std::string> events = driver.events();
    EXPECT_EQ(countOf(events, "show 2011"), 2);
}

TEST_F(AppTest, ASolverThatCannotStartIsTriedTenTimesThenReportedOnce) {
    FlakyFactory factory(100, nullptr);
    // One box is scripted for all the attempts, so the failure is reported once at the end and not
    // after each try.
    driver.expectBox(IDS_VQN_START_FAILED, IDOK);
    EXPECT_TRUE(endsWithUserException([&] { app.GetVQNWrapper(nullptr, 0, FALSE); }));
    EXPECT_EQ(factory.attempts, 10);
    // The fixture's clock has moved 50000 ms over ten attempts, which is 5000 ms for each of them.
    // Nine pauses of that length, with none after the last failure, would give 45000.
    EXPECT_EQ(clock.monotonicMs(), 50000u);
}

TEST_F(AppTest, APrePostToolThatIsNotRegisteredIsTriedOnce) {
    // The third argument registers the failing factory for the pre/post tool. It is set up to fail
    // just like the solver's in the test above, but this tool gets a single attempt.
    FlakyFactory factory(100, nullptr, "VQNRB2.Application");
    driver.expectBox(IDS_VQNRB_START_FAILED, IDOK);
    EXPECT_TRUE(endsWithUserException([&] { app.GetVQNRBWrapper("/p/base.vqnrb", 0, TRUE); }));
    EXPECT_EQ(factory.attempts, 1);
}

TEST_F(AppTest, AFileThatWillNotOpenIsReportedWithItsPathAndTheLoadingWindowCloses) {
    // Each case wraps its accessor in a function with one common signature, so the three kinds of
    // file share the checks in the loop.
    struct Case {
        const char* what;
        UINT message;
        std::function<void(CVQLT2App&, const char*)> open;
    };
    const Case cases[] = {
        {"solver", IDS_VQN_OPEN_FAILED, [](CVQLT2App& a, const char* p) { a.GetVQNWrapper(p, 0, FALSE); }},
        {"pre/post", IDS_VQNRB_OPEN_FAILED,
         [](CVQLT2App& a, const char* p) { a.GetVQNRBWrapper(p, 0, FALSE); }},
        {"Excel", IDS_EXCEL_OPEN_FAILED, [](CVQLT2App& a, const char* p) { a.GetExcelWrapper(p, 0, FALSE); }},
    };
    const std::string missing = (folder / "missing.file").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built from the same resource string the program uses. The test thus fixes which message
        // appears and that the full path is filled in, and stays valid when the wording changes.
        CString text;
        text.Format(vq::loadResourceString(c.message).c_str(), missing.c_str());
        driver.expectBoxText(text.str(), IDOK);
        EXPECT_TRUE(endsWithUserException([&] { c.open(app, missing.c_str()); }));
        // The accessor leaves by an exception. The closed loading window and a wait cursor count
        // of 0 show that both are undone on that way out too.
        EXPECT_EQ(CDlgMsgImport::instance(), nullptr);
        EXPECT_EQ(vq::waitCursorCount(), 0);
    }
    // After the failed open Excel holds no workbook, and the next open works.
    fs::path good = sample("VQLT2_Result.xls");
    EXPECT_EQ(app.GetExcelWrapper(good.c_str(), 0, FALSE)->GetFullName(), good.c_str());
}

TEST_F(AppTest, TheVersionCheckComparesBuildsOnlyAndWarnsPrePostFirst) {
    struct Case {
        const char* prePost;
        const char* solver;
        std::vector<std::string> warnings;
    };
    auto warning = [](const char* product, const char* version, const char* minimum) {
        CString text;
        text.Format(vq::loadResourceString(IDS_OLD_VERSION).c_str(), product, version, minimum);
        return text.str();
    };
    // The build numbers decide, with limits of 1440 and 6990. Version 2.1.7 with build 1500 passes
    // although it is older than 2.1.8, and 2.2.0 with build 1439 is warned about although it is
    // newer. Solver build 6990 lies exactly on the limit and passes.
    const Case cases[] = {
        {"2.1.7 build(1500)", "2.3.5 build(6990)", {}},
        {"2.2.0 build(1439)",
         "2.3.5 build(6990)",
         {warning("VQNRB II", "2.2.0 build(1439)", "2.1.8 build(1440)")}},
        {"2.1.8 build(1)",
         "9.9.9 build(6989)",
         {warning("VQNRB II", "2.1.8 build(1)", "2.1.8 build(1440)"),
          warning("VQN III", "9.9.9 build(6989)", "2.3.5 build(6990)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prePost);
        // The two variables supply the versions for this pass, so they have to be set before
        // CheckServerVersions. They go out of scope with the loop body, and the next case starts
        // from the original environment.
        ScopedEnv prePost("VQ_PREPOST_VERSION", c.prePost);
        ScopedEnv solver("VQ_SOLVER_VERSION", c.solver);
        // The boxes are queued in the order of the vector, which puts the pre/post tool's warning
        // in front of the solver's.
        for (const std::string& w : c.warnings)
            driver.expectBoxText(w, IDOK);
        // A single warning is enough for FALSE, as the second case shows, where the solver's build
        // is good.
        EXPECT_EQ(app.CheckServerVersions(), c.warnings.empty() ? TRUE : FALSE);
        EXPECT_EQ(vq::waitCursorCount(), 0);
        // Both companions were started hidden and ended again.
        EXPECT_TRUE(vq::runningCompanionProcesses().empty());
        driver.verifyAllMet();
    }
}

TEST_F(AppTest, WithoutThePrePostToolTheVersionCheckStopsBeforeTheSolver) {
    FlakyFactory prePost(100, nullptr, "VQNRB2.Application");
    RecordingServer solver("solver");
    // A solver that could start is provided on purpose. Zero attempts then mean that the check
    // never asked for it, not that it asked and failed.
    FlakyFactory solverFactory(0, &solver);
    driver.expectBox(IDS_VQNRB_START_FAILED, IDOK);
    EXPECT_TRUE(endsWithUserException([&] { app.CheckServerVersions(); }));
    EXPECT_EQ(solverFactory.attempts, 0);
    EXPECT_EQ(vq::waitCursorCount(), 0);
}

TEST_F(AppTest, TerminatorsOfCompanionsThatNeverStartedDoNothing) {
    app.TerminateVQN();
    app.TerminateVQNRB();
    app.TerminateExcel();
    app.TerminateServers();
    EXPECT_TRUE(vq::runningCompanionProcesses().empty());
    // No event at all: ending a companion that was never started shows no window and no message
    // either.
    EXPECT_TRUE(driver.events().empty());
}

TEST_F(AppTest, TerminateServersEndsExcelThenTheSolverThenThePrePostTool) {
    // Started in the opposite order to the expected end, so that an end in starting order could
    // not pass by chance.
    app.GetVQNRBWrapper(nullptr, 0, FALSE);
    app.GetVQNWrapper(nullptr, 0, FALSE);
    app.GetExcelWrapper(nullptr, 0, FALSE);
    EXPECT_EQ(vq::runningCompanionProcesses().size(), 3u);
    std::vector<std::string> ended;
    // The order of the ends, as the processes leave the table.
    auto watch = [&](std::vector<std::string> before) {
        // The parameter is the full starting list on each call, so names that ended earlier are
        // found missing again. The second search keeps them from being added twice. Calling this
        // after each terminator is what makes the order visible.
        std::vector<std::string> now = vq::runningCompanionProcesses();
        for (const std::string& b : before)
            if (std::find(now.begin(), now.end(), b) == now.end() &&
                std::find(ended.begin(), ended.end(), b) == ended.end())
                ended.push_back(b);
    };
    std::vector<std::string> all = vq::runningCompanionProcesses();
    app.TerminateExcel();
    watch(all);
    app.TerminateVQN();
    watch(all);
    app.TerminateVQNRB();
    watch(all);
    EXPECT_EQ(ended, (std::vector<std::string>{"excel-stand-in", "VQN.EXE", "prepost-stand-in"}));
}

TEST_F(AppTest, TheRecentListLeavesOutEmptyEntriesMostRecentFirst) {
    app.SetRegistryKey("Qorvath");
    // File1 is never written, so the list begins with a gap that has to be skipped. The entries
    // are stored before LoadStdProfileSettings, which reads them.
    app.WriteProfileString("Recent File List", "File2", "/a/b.vqlt");
    app.WriteProfileString("Recent File List", "File3", "/c/d.vqlt");
    app.LoadStdProfileSettings(5);
    CStringList list;
    // An entry from outside the recent list: a count of 2 at the end shows that GetRecentFileList
    // empties the list it is given before filling it.
    list.AddTail("stale");
    app.GetRecentFileList(list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHead(), "/a/b.vqlt");
    EXPECT_EQ(list.GetTail(), "/c/d.vqlt");
}

// Command lines: which road the start-up takes, and the dump flag.
TEST_F(AppTest, TheCommandLineChoosesTheStartUpRoadAndTheDumpFlag) {
    const fs::path file = projectFile("p.vqlt", 1000);
    struct Case {
        std::vector<std::string> args;
        bool startupDialog;
        int dump;
    };
    // A file on the command line is what decides the road, and /LF alone still leads to the
    // start-up dialog. The flag counts in either position, as the last two cases show.
    const Case cases[] = {
        {{}, true, 0},
        {{"/LF"}, true, 1},
        {{file.string()}, false, 0},
        {{file.string(), "/LF"}, false, 1},
        {{"/LF", file.string()}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "none" : c.args.front());
        CVQLT2App* previous = &app;
        (void)previous;
        setArgs(c.args);
        if (c.startupDialog) {
            // The version check of the start-up dialog runs; its close box ends the program.
            driver.expectDialog(IDD_DLG_PROJECT_FILE).closeBox();
            EXPECT_FALSE(app.InitInstance());
            EXPECT_EQ(AfxGetMainWnd(), nullptr);
        } else {
            // With a file the project dialog comes up in place of the start-up dialog, and OK lets
            // the start-up go on to a main window.
            driver.expectDialog(IDD_DLG_PROJECT).click(IDOK);
            EXPECT_TRUE(app.InitInstance());
            EXPECT_NE(frame(), nullptr);
            // Nothing was started for an opened file.
            EXPECT_TRUE(vq::runningCompanionProcesses().empty());
        }
        EXPECT_EQ(app.m_bDebugDump, c.dump);
        driver.verifyAllMet();
        // The loop uses one application object for all the cases. The window is taken down and
        // ExitInstance is called, so that the next InitInstance does not meet the frame of the
        // case before.
        if (CWnd* main = AfxGetMainWnd())
            main->DestroyWindow();
        vq::test::settle();
        app.ExitInstance();
    }
}

TEST_F(AppTest, APathThatMerelyContainsLFIsTheDocumentAndSetsNoFlag) {
    // The folder's name makes the full path contain "/LF", the same characters as the switch. A
    // search for the switch anywhere in the command line would set the flag here.
    const fs::path dir = folder / "LF_x";
    fs::create_directories(dir);
    const fs::path missing = dir / "a.vqlt";
    setArgs({missing.string()});
    CString text;
    // The folder exists but the file does not. The message with the complete path proves that the
    // argument was taken as the document in one piece.
    AfxFormatString1(text, AFX_IDP_FAILED_TO_OPEN_DOC, missing.c_str());
    driver.expectBoxText(text.str(), IDOK);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.m_bDebugDump, 0);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(AppTest, ExitAfterAnOpenThatStartedNothingTouchesNoProcess) {
    ASSERT_NE(openThroughCommandLine(projectFile("p.vqlt", 1000)), nullptr);
    // Closes through the window's own message. InitInstance and ExitInstance are called by hand in
    // these tests, so the exit call follows separately below.
    frame()->SendMessage(WM_CLOSE);
    vq::test::settle();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    app.ExitInstance();
    EXPECT_TRUE(vq::runningCompanionProcesses().empty());
    EXPECT_TRUE(driver.failures().empty());
}

// A new project whose step 1 fails ends the program without a main window, and the companions that
// step 1 had started do not outlive it.
TEST_F(AppTest, ANewProjectWhoseStepOneFailsLeavesNoWindowAndNoCompanion) {
    fs::path solver = sample("vehicle.vqn");
    fs::path base = folder / "broken.vqnrb";
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the program opens it.
    std::ofstream(base) << "not a pre/post project\n";
    fs::path model = sample("vqmodel.vqnrb");
    const fs::path doc = folder / "new.vqlt";
    // Two actions for one dialog: choosing a new project leads to step 1, and after its failure
    // the start-up dialog is there again for its close box.
    driver.expectDialog(IDD_DLG_PROJECT_FILE).click(ID_FILE_NEW).closeBox();
    driver.expectDialog(IDD_DLG_PROJECT)
        .click(IDC_BUTTON_1000)
        .click(IDC_BUTTON_1001)
        .click(IDC_BUTTON_1002)
        .click(IDOK);
    // The answers come in the order of the buttons: 1000 asks for the solver file, 1001 for the
    // base and 1002 for the model. The fourth answer, after OK, is the path of the new document.
    driver.expectFileDialog({solver.string()});
    driver.expectFileDialog({base.string()});
    driver.expectFileDialog({model.string()});
    driver.expectFileDialog({doc.string()});
    CString text;
    // The message names the copy with the "[VQLT]" prefix and not the chosen file, so step 1 had
    // already copied the broken file and failed when opening that copy.
    text.Format(vq::loadResourceString(IDS_VQNRB_OPEN_FAILED).c_str(),
                (folder / "[VQLT]broken.vqnrb").c_str());
    driver.expectBoxText(text.str(), IDOK);
    BOOL started = app.InitInstance();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(app.m_pDoc, nullptr);
    // Both ways of ending are accepted. Run calls ExitInstance itself when the message loop is
    // over; after a FALSE from InitInstance the test has to do it.
    if (started)
        app.Run();
    else
        app.ExitInstance();
    EXPECT_TRUE(vq::runningCompanionProcesses().empty());
}

} // namespace

#pragma once
// What the application tests share: temporary configuration folders, the
// virtual clock, a scripted driver whose failures fail the test, one
// application object, sample files copied into a temporary folder, project
// files written straight from a project, and a clean process table after
// every test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "app/VQLT2View.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/ui/MessageQueue.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Process.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TempConfig.h"
#include "tests/ui/UiTest.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2Project.h"

namespace vq::test {

namespace fs = std::filesystem;

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        vq::resetProcessTable();
        setArgs({});
        app.initNames();
        folder = config.root() / "work";
        fs::create_directories(folder);
    }
    void TearDown() override {
        if (CWnd* main = AfxGetMainWnd())
            main->DestroyWindow();
        app.TerminateServers();
        settle();
        vq::clearQuit();
        vq::resetProcessTable();
    }

    // The program's command line: the executable, then the arguments.
    void setArgs(std::vector<std::string> args) {
        m_args = {"/opt/vqlt2/vqlt2"};
        m_args.insert(m_args.end(), args.begin(), args.end());
        m_argv.clear();
        for (std::string& a : m_args)
            m_argv.push_back(a.data());
        vq::setCommandLine(static_cast<int>(m_argv.size()), m_argv.data());
    }

    // A copy of a file of samples/ (or of the program folder for the workbook) in the test folder.
    fs::path sample(const std::string& name, const std::string& as = {}) {
        fs::path source = fs::path(VQ_SOURCE_DIR) / "samples" / name;
        if (!fs::exists(source))
            source = fs::path(VQ_BIN_DIR) / name;
        fs::path target = folder / (as.empty() ? name : as);
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
        return target;
    }

    // A .vqlt file as the document stores it: an empty version text, then the project.
    static void writeProjectFile(const fs::path& path, CVQLT2Project& project) {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << CString("");
        ar.WriteObject(&project);
        ar.Close();
        file.Close();
    }

    // A project file at a status with base worksheet records {part no, part name, check}.
    fs::path projectFile(const std::string& name, unsigned int status,
                         const std::vector<tagVQNRBWorksheet>& records = {}) {
        CVQLT2Project project;
        project.SetStatus(status);
        for (const tagVQNRBWorksheet& r : records)
            project.m_arrBaseWorksheet.Add(r);
        fs::path path = folder / name;
        writeProjectFile(path, project);
        return path;
    }

    // Opens a project file through the command line, its read-only dialog answered with OK.
    CVQLT2View* openThroughCommandLine(const fs::path& path) {
        setArgs({path.string()});
        driver.expectDialog(IDD_DLG_PROJECT).click(IDOK);
        if (!app.InitInstance())
            return nullptr;
        return view();
    }

    CMainFrame* frame() const { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }
    CVQLT2View* view() const {
        CMainFrame* f = frame();
        return f ? dynamic_cast<CVQLT2View*>(f->GetActiveView()) : nullptr;
    }
    CVQLT2Project* project() const { return app.m_pDoc ? app.m_pDoc->GetProject() : nullptr; }

    static std::string readFile(const fs::path& path) { return vqtest::readFile(path); }

    TempConfig config;
    vq::ScopedVirtualClock clock;
    Driver driver;
    CVQLT2App app;
    fs::path folder;

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};

} // namespace vq::test

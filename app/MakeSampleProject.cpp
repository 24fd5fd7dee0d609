// vq_make_sample_project FOLDER: makes FOLDER/vehicle.vqlt from the sample
// vehicle's files in FOLDER/src through the program's real start-up road
// (start-up dialog New, the project-path dialog through its browse buttons,
// Save As, step 1), answered by the scripted driver on the offscreen
// platform with temporary configuration folders. The companions are ended
// before it returns. Exit code 0 when the project reached step 1.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/ScriptedDriver.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2Project.h"

namespace fs = std::filesystem;

namespace {

// The configuration folders of the run, removed at the end.
class TemporaryConfig {
public:
    TemporaryConfig() {
        std::string pattern = (fs::temp_directory_path() / "vq-sample-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
        ::setenv("XDG_CONFIG_HOME", (m_path / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_path / "data").c_str(), 1);
    }
    ~TemporaryConfig() {
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    TemporaryConfig(const TemporaryConfig&) = delete;
    TemporaryConfig& operator=(const TemporaryConfig&) = delete;

private:
    fs::path m_path;
};

int run(const fs::path& folder, char* argv0) {
    const fs::path src = folder / "src";
    for (const char* name : {"vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb"})
        if (!fs::is_regular_file(src / name)) {
            std::fprintf(stderr, "vq_make_sample_project: %s is missing\n", (src / name).c_str());
            return 1;
        }
    const fs::path project = folder / "vehicle.vqlt";

    char* args[] = {argv0, nullptr};
    vq::setCommandLine(1, args);
    vq::ensureQtApplication();

    int failures = 0;
    CVQLT2App app;
    {
        vq::ScriptedDriver driver;
        driver.setFailureHandler([&failures](const std::string& m) {
            std::fprintf(stderr, "vq_make_sample_project: %s\n", m.c_str());
            ++failures;
        });
        driver.expectDialog(IDD_DLG_PROJECT_FILE).click(ID_FILE_NEW);
        driver.expectDialog(IDD_DLG_PROJECT)
            .click(IDC_BUTTON_1000)
            .click(IDC_BUTTON_1001)
            .click(IDC_BUTTON_1002)
            .click(IDOK);
        driver.expectFileDialog({(src / "vehicle.vqn").string()});
        driver.expectFileDialog({(src / "base.vqnrb").string()});
        driver.expectFileDialog({(src / "vqmodel.vqnrb").string()});
        driver.expectFileDialog({project.string()});
        driver.expectBox(IDS_STEP1_DONE, IDOK);

        app.initNames();
        BOOL started = app.InitInstance();
        driver.verifyAllMet();
        if (!started)
            ++failures;
    }
    CVQLT2Project* made = app.m_pDoc ? app.m_pDoc->GetProject() : nullptr;
    if (!made || made->GetStatus() != 1000)
        ++failures;
    if (CWnd* main = AfxGetMainWnd())
        main->DestroyWindow();
    app.ExitInstance(); // ends the companions
    if (failures || !fs::is_regular_file(project)) {
        std::fprintf(stderr, "vq_make_sample_project: no sample project made in %s\n", folder.c_str());
        return 1;
    }
    std::printf("%s\n", project.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: vq_make_sample_project FOLDER (with FOLDER/src holding the sample files)\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TemporaryConfig config;
    return run(fs::absolute(argv[1]).lexically_normal(), argv[0]);
}

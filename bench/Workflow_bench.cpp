// The leak-mode workflow on the sample vehicle as the end-to-end run drives
// it, headless: the start-up road into step 1, the input sheet typed in from
// the truth's measurements, the initial VQ model, the hub's leak parameter
// study with its automatic fit and the editor accepted, and the exit through
// the main window. Reports the wall time of the whole run and of the study's
// fit alone (from the engineer's OK to the study until the editor opens), the
// solver's solves, project opens (the study's reopenings among them) and
// saves during the fit, and the share of the fit spent in the solver's own
// power balances and model updates.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/MainFrame.h"
#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "app/VQLT2View.h"
#include "bench/WorkflowBench.h"
#include "companions/solver/SolverCounters.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/ScriptedDriver.h"
#include "platform/win32/Process.h"
#include "tests/e2e/NewProject.h"
#include "tests/e2e/Truth.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The fill script of the run: the truth's measurements, computed once.
std::string fillScript(CVQLT2App& app, const fs::path& folder) {
    static std::string script = [&] {
        const fs::path truth = folder / "truth";
        fs::create_directories(truth);
        for (const char* name : {"vehicle_leak.vqn", "leak.vqnrb"})
            fs::copy_file(fs::path(VQ_SOURCE_DIR) / "samples" / name, truth / name);
        std::vector<vq::e2e::LeakTruth> leaks = vq::e2e::computeLeakTruth(
            app, (truth / "vehicle_leak.vqn").string(), (truth / "leak.vqnrb").string());
        app.TerminateServers();
        return vq::e2e::inputSheetFill(vq::e2e::RunningOption(), vq::e2e::leakCases(leaks), false);
    }();
    return script;
}

struct RunFigures {
    double run = 0, fit = 0, fitSolve = 0;
    vq::solver::SolverCounters fitCounters;
    int failures = 0;
};

RunFigures leakModeRun(const fs::path& folder) {
    RunFigures figures;
    const fs::path src = folder / "src", docs = folder / "project";
    fs::create_directories(src);
    fs::create_directories(docs);
    for (const char* name : {"vehicle_leak.vqn", "leak.vqnrb"})
        fs::copy_file(fs::path(VQ_SOURCE_DIR) / "samples" / name, src / name);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);

    CVQLT2App app;
    app.initNames();
    AfxOleInit();
    { std::ofstream(folder / "fill.txt") << fillScript(app, folder); }
    ::setenv("VQ_EXCEL_FILL_SCRIPT", (folder / "fill.txt").c_str(), 1);

    vq::ScriptedDriver driver;
    driver.setFailureHandler([&figures](const std::string& m) {
        std::fprintf(stderr, "Workflow_bench: %s\n", m.c_str());
        ++figures.failures;
    });
    Clock::time_point fitStart, fitEnd;
    vq::e2e::expectNewProject(driver, src, docs / "car.vqlt", true);
    driver.expectBox(IDS_INPUT_SHEET_PROMPT, IDOK);
    driver.expectBox(IDS_INPUT_SHEET_DONE, IDOK);
    driver.expectBox(IDS_STEP2_DONE, IDOK);
    driver.expectBox(IDS_NEED_BASE_MODEL, IDOK);
    driver.expectBox(IDS_STEP3_NEXT, IDYES);
    driver.expectBox(IDS_STEP3_NOTE, IDOK);
    driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL).click(IDC_BUTTON_1001).click(IDOK);
    for (UINT id : {IDS_LEAK_CLEAR_LEAKS, IDS_LEAK_LEAKS_READ, IDS_LEAK_CLEAR_MODEL, IDS_LEAK_MODEL_READ})
        driver.expectBox(id, IDOK);
    driver.expectBox(IDS_LEAK_RUN_STUDY, IDOK, [&] {
        vq::solver::resetSolverCounters();
        fitStart = Clock::now();
    });
    driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH)
        .call([&](CWnd&) {
            fitEnd = Clock::now();
            figures.fitCounters = vq::solver::solverCounters();
        })
        .click(IDOK);
    driver.expectBox(IDS_LEAK_STUDY_DONE, IDOK);
    driver.expectBox(IDS_STEP3_DONE, IDOK);

    const Clock::time_point start = Clock::now();
    if (!app.InitInstance()) {
        ++figures.failures;
    } else {
        auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        auto* view = frame ? dynamic_cast<CVQLT2View*>(frame->GetActiveView()) : nullptr;
        if (!view) {
            ++figures.failures;
        } else {
            for (int id : {IDC_BUTTON_1001, IDC_BUTTON_1002, IDC_BUTTON_1003, IDC_BUTTON_1008})
                if (!driver.act(*view, vq::ScriptedAction{vq::ScriptedAction::Click, id}))
                    ++figures.failures;
        }
    }
    figures.run = seconds(start, Clock::now());
    figures.fit = seconds(fitStart, fitEnd);
    figures.fitSolve = figures.fitCounters.solveSeconds;
    driver.verifyAllMet();
    if (CWnd* main = AfxGetMainWnd())
        main->DestroyWindow();
    app.TerminateServers();
    ::unsetenv("VQ_EXCEL_FILL_SCRIPT");
    vq::resetProcessTable();
    return figures;
}

void BM_LeakModeWorkflow(benchmark::State& state) {
    RunFigures figures;
    for (auto _ : state) {
        state.PauseTiming();
        vqbench::Folder folder;
        state.ResumeTiming();
        figures = leakModeRun(folder.path);
    }
    if (figures.failures)
        state.SkipWithError("the run did not go as scripted");
    state.counters["run_s"] = figures.run;
    state.counters["fit_s"] = figures.fit;
    state.counters["fit_solver_s"] = figures.fitSolve;
    state.counters["fit_solver_share"] = figures.fit > 0 ? figures.fitSolve / figures.fit : 0;
    state.counters["fit_solves"] = static_cast<double>(figures.fitCounters.solves);
    state.counters["fit_opens"] = static_cast<double>(figures.fitCounters.projectOpens);
    state.counters["fit_saves"] = static_cast<double>(figures.fitCounters.saves);
    state.counters["fit_copies"] = static_cast<double>(figures.fitCounters.modelCopies);
}
BENCHMARK(BM_LeakModeWorkflow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char program[] = "Workflow_bench";
    char* args[] = {program, nullptr};
    vq::setCommandLine(1, args);
    vq::ensureQtApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

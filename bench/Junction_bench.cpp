// The junction correction at realistic size against the stand-ins: a chain
// model of n subsystems (half cavities), 30 measured columns over 10
// excitations, 8 changed cavities (trims imported on 8 panels), mode 0, no
// dumps. Each stage is timed; overhead_ratio is the wall time outside the
// solver's power balances and model updates over that solver time, and
// il_gets_per_s the rate of the IL reads of the changed-cavity search.
// quiet_ms is the longest stretch of the run in which the event loop did not
// run (the run never pumps, so that is the whole run). A second run of each
// size goes through the test suite's forwarding proxy, which counts the
// dispatch calls per member; those are printed after it, and its times carry
// the proxy's cost.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QObject>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/VQLT2App.h"
#include "bench/ChainModel.h"
#include "companions/solver/ModelProject.h"
#include "companions/solver/Project.h"
#include "companions/solver/SolverCounters.h"
#include "companions/vqnrb/PrePostProject.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/ui/QtApp.h"
#include "tests/support/FailingProxy.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2JunctionCorrect.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"
#include "bench/WorkflowBench.h"

namespace fs = std::filesystem;
using namespace vq::solver;
using namespace vq::solver::bench;
using Clock = std::chrono::steady_clock;

using vqbench::application;
using vqbench::Folder;

namespace {

// Also the length of each measured column and the band factor in the count of IL reads.
constexpr int kBands = 21;

std::string cavity(int i) {
    return "cavity " + std::to_string(i);
}

// The solver project of n subsystems and a pre/post project trimming the front of panels 0, 2, ..., 14,
// which changes the IL of their surface cavities 0, 2, ..., 14.
void writeModel(const Folder& folder, int n) {
    HeldProject project(new Project);
    auto* model = new ModelProject("Base Model", chainModel(n));
    model->finish();
    project->addModel(model);
    project->saveAs(folder.file("chain.vqn"));
    vq::vqnrb::Project p;
    p.materials = {{"M-01", "フェルト", vq::vqnrb::MaterialKind::Porous, 80}};
    p.layerParts = {{"L-1", "インシュレータ"}};
    // Every other panel, so that no two trims share a cavity: panel 0 covers cavities 0 and 1,
    // panel 2 covers 2 and 3, and panel 14 ends at 15.
    for (int panel : {0, 2, 4, 6, 8, 10, 12, 14}) {
        vq::vqnrb::Worksheet w{"W" + std::to_string(panel), "trim", "", {}, {}, {}};
        w.layers = {{"L-1", "M-01", "FRONT", "20"}};
        w.subsystems = {
            {"panel " + std::to_string(panel), cavity(panel), "0", {cavity(panel), cavity(panel + 1)}}};
        p.worksheets.push_back(w);
    }
    vq::vqnrb::saveProject(folder.file("modified.vqnrb"), p);
}

// The longest stretch between two wake-ups of the event loop, the run's start and its end included.
class QuietWatch {
public:
    QuietWatch() {
        // The application has to exist before the connection is made, since Qt has no event
        // dispatcher to return until then.
        vq::ensureQtApplication();
        m_connection = QObject::connect(QAbstractEventDispatcher::instance(),
                                        &QAbstractEventDispatcher::awake, [this] { mark(true); });
    }
    // The connected lambda holds this object's address, so the connection must end with the
    // object. Copying is deleted for the same reason: a copy would not receive the signal.
    ~QuietWatch() { QObject::disconnect(m_connection); }
    QuietWatch(const QuietWatch&) = delete;
    QuietWatch& operator=(const QuietWatch&) = delete;
    // Restarts the clock but keeps the longest stretch and the wake-up count, so both run on over
    // all iterations. The time between a stop and the next start is not counted.
    void start() {
        m_running = true;
        m_last = Clock::now();
    }
    void stop() {
        // Must come before the flag is cleared, because mark does nothing once the watch is
        // stopped. It closes the last stretch without counting a wake-up.
        mark(false);
        m_running = false;
    }
    double longestSeconds() const { return m_longest; }
    long wakeUps() const { return m_wakeUps; }

private:
    // Measures the stretch since the previous mark and starts the next one. With a start at 0 s,
    // wake-ups at 2 s and 5 s and a stop at 6 s, the stretches are 2, 3 and 1 s: the longest is 3
    // s, with two wake-ups.
    void mark(bool wakeUp) {
        if (!m_running)
            return;
        const auto now = Clock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double>(now - m_last).count());
        m_last = now;
        m_wakeUps += wakeUp ? 1 : 0;
    }
    QMetaObject::Connection m_connection;
    bool m_running = false;
    Clock::time_point m_last{};
    double m_longest = 0;
    long m_wakeUps = 0;
};

// Seconds per stage, summed over all iterations and turned into milliseconds per iteration only
// when reported.
struct Stages {
    double info = 0, prepare = 0, il = 0, correct = 0, final = 0, cleanup = 0;
};

void BM_JunctionModeZero(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool proxied = state.range(1) != 0;
    application();
    // Filled only for the counting runs. It lives until the function returns, and whether it holds
    // a value later decides if the table is printed.
    std::optional<vqtest::ProxyFactory> proxy;
    if (proxied)
        proxy.emplace("VQN.Application");
    QuietWatch quiet;
    Folder folder;
    writeModel(folder, n);
    fs::copy_file(fs::path(GetModuleDirectory().str()) / "VQLT2_Result.xls",
                  folder.file("[VQLT]VQLT2_Result.xls"));
    auto* doc = new CVQLT2Doc;
    doc->m_pProject = new CVQLT2Project;
    CVQLT2Project* project = doc->m_pProject;
    project->SetExcelInputPath("/x/VQLT2_Result.xls");
    project->SetDocumentPath(folder.file("doc.vqlt").c_str());
    // Called once before the loop, so that its cost falls into none of the stages.
    application().GetExcelWrapper(project->GetExcelInputPath(TRUE), 0, FALSE);
    // The first eight are the trimmed cavities; 20 and 21 carry no trim. The targets below,
    // cavities 25 to 44, are untrimmed too.
    const std::vector<int> excitations = {0, 2, 4, 6, 8, 10, 12, 14, 20, 21};

    Stages total;
    double solveSeconds = 0, wallSeconds = 0, ilGets = 0;
    // Follows the set-up, so that writing the model does not show in the solver's counts.
    resetSolverCounters();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration works on a fresh copy of the chain under the same name, hence the
        // overwrite from the second iteration on.
        fs::copy_file(folder.file("chain.vqn"), folder.file("step.vqn"),
                      fs::copy_options::overwrite_existing);
        CVQLT2JunctionCorrect junction(project);
        junction.m_strVQNPath = folder.file("step.vqn").c_str();
        junction.m_strVQNRBPath = folder.file("modified.vqnrb").c_str();
        junction.m_strChangeName = "_change";
        junction.m_dLowerLimit = 0.5;
        junction.m_dUpperLimit = 2.0;
        // Excitations repeat every 10 columns and targets every 20, so columns 20 to 29 name the
        // same pairs as 0 to 9 but with other measured values: column 0 holds 0.2 in every band
        // and column 20, where c % 7 is 6, holds 0.8.
        for (int c = 0; c < 30; ++c) {
            junction.m_listExcitation.AddTail(cavity(excitations[static_cast<size_t>(c % 10)]).c_str());
            junction.m_listTarget.AddTail(cavity(25 + c % 20).c_str());
            junction.m_measured.push_back(std::vector<double>(kBands, 0.5 + 0.1 * (c % 7) - 0.3));
        }
        // The solver's time keeps adding up across iterations, so each one takes the difference
        // from this reading.
        const double solveBefore = solverCounters().solveSeconds;
        state.ResumeTiming();

        auto t0 = Clock::now();
        // Adds the time since the previous lap and starts the next from the same reading, so the
        // stages adjoin without gaps.
        auto lap = [&t0](double& into) {
            auto t = Clock::now();
            into += std::chrono::duration<double>(t - t0).count();
            t0 = t;
        };
        // Kept apart because each lap moves t0 on, while the wall time needs the start of the
        // whole run.
        const auto start = t0;
        quiet.start();
        // Once a step fails, the steps chained to ok are skipped, but the laps still run and the
        // failure is reported after the last one.
        bool ok = application().GetVQNWrapper(junction.m_strVQNPath, 0, FALSE) &&
                  junction.ReadSubsystemData() && junction.ReadTDLF();
        lap(total.info);
        junction.CollectLightPlates(junction.m_listLightPlate);
        ok = ok && junction.PrepareModifiedModel();
        lap(total.prepare);
        ok = ok && junction.ReadCavityIL();
        lap(total.il);
        CQoArray<int> positions;
        junction.FindChangedCavities(positions);
        ok = ok && junction.CorrectCavityJunctions(positions) &&
             junction.SaveSolverProjectAs(junction.m_strChangeName);
        lap(total.correct);
        ok = ok && junction.BuildFinalModel();
        lap(total.final);
        ok = ok && junction.RemoveModifiedModel();
        application().TerminateVQN();
        lap(total.cleanup);
        quiet.stop();
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        // Eight is the number of trimmed panels; any other result would mean that the timed work
        // is not the intended load.
        if (!ok || positions.GetSize() != 8) {
            state.SkipWithError("the run failed or found another number of changed cavities");
            break;
        }
        solveSeconds += solverCounters().solveSeconds - solveBefore;
        // Computed from the sizes, not counted: two reads per cavity, band and subsystem, which
        // for n = 100 is 2 * 21 * 100 = 4,200 per cavity.
        ilGets += 2.0 * junction.m_listCavity.GetCount() * kBands * n;
    }
    const double iterations = static_cast<double>(state.iterations());
    for (auto [name, value] : {std::pair{"info_ms", total.info},
                               {"prepare_ms", total.prepare},
                               {"il_ms", total.il},
                               {"correct_ms", total.correct},
                               {"final_ms", total.final},
                               {"cleanup_ms", total.cleanup}})
        state.counters[name] = 1e3 * value / iterations;
    const SolverCounters& c = solverCounters();
    state.counters["solver_ms"] = 1e3 * solveSeconds / iterations;
    // A wall time of 5 s with 4 s in the solver gives 0.25. Without any solver time the ratio is
    // reported as 0 instead of dividing by zero.
    state.counters["overhead_ratio"] = solveSeconds > 0 ? (wallSeconds - solveSeconds) / solveSeconds : 0;
    state.counters["il_gets_per_s"] = total.il > 0 ? ilGets / total.il : 0;
    state.counters["solves"] = static_cast<double>(c.solves) / iterations;
    state.counters["cache_hits"] = static_cast<double>(c.cacheHits) / iterations;
    state.counters["opens"] = static_cast<double>(c.projectOpens) / iterations;
    state.counters["saves"] = static_cast<double>(c.saves) / iterations;
    state.counters["save_as"] = static_cast<double>(c.saveAs) / iterations;
    // A maximum over all iterations, so unlike its neighbours it is not divided by their number.
    state.counters["quiet_ms"] = 1e3 * quiet.longestSeconds();
    state.counters["event_wakeups"] = static_cast<double>(quiet.wakeUps()) / iterations;
    if (proxy) {
        // The count comes first in the pair so that the reverse sort below puts the most frequent
        // member on top.
        std::vector<std::pair<int, std::string>> byCount;
        double calls = 0;
        for (const auto& [member, count] : proxy->rules->calls) {
            byCount.emplace_back(count, member);
            calls += count;
        }
        std::sort(byCount.rbegin(), byCount.rend());
        state.counters["dispatch_calls"] = calls / iterations;
        std::printf("junction n=%d: solver dispatch calls per run, by member\n", n);
        for (const auto& [count, member] : byCount)
            std::printf("  %-28s %12.0f\n", member.c_str(), count / iterations);
    }
    application().TerminateServers();
    delete doc;
}
// Arguments: n, and 1 to count the dispatch calls through the proxy.
BENCHMARK(BM_JunctionModeZero)->Args({100, 0})->Unit(benchmark::kMillisecond)->Iterations(3);
// The fixed iteration count keeps the library from repeating the run to fill its minimum time, so
// the figures for this size come from a single pass.
BENCHMARK(BM_JunctionModeZero)->Args({400, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JunctionModeZero)->Args({100, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JunctionModeZero)->Args({400, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

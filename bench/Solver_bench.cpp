// The solver stand-in's hot paths: one full solve (21 bands) of models of 10,
// 100 and 1,000 subsystems, and the leak study's loop on the sample vehicle
// (copy model 0, change one leak width, update, solve, read a level).
#include <benchmark/benchmark.h>

#include <string>

#include "companions/solver/ModelProject.h"
#include "companions/solver/Project.h"
#include "companions/solver/ResultData.h"
#include "companions/solver/TrimDatabase.h"
#include "bench/ChainModel.h"

using namespace vq::solver;
using namespace vq::solver::bench;

namespace {

void BM_FullSolve(benchmark::State& state) {
    HeldProject project(new Project);
    auto* model = new ModelProject("chain", chainModel(static_cast<int>(state.range(0))));
    model->finish();
    project->addModel(model);
    project->setInputPower("1W", {{"cavity 0", filledSpectrum(1.0)}});
    for (auto _ : state) {
        model->dataChanged(); // so that every pass solves
        benchmark::DoNotOptimize(model->solve("1W"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullSolve)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LeakStudyLoop(benchmark::State& state) {
    HeldProject project(Project::open(std::string(VQ_SOURCE_DIR) + "/samples/vehicle_leak.vqn"));
    project->addOneWattPower("1W [エンジンルーム]", "エンジンルーム");
    double width = 0.004;
    Spectrum level{};
    for (auto _ : state) {
        ModelProject* copy = project->copyModel(0, "ダッシュグロメット");
        Leak* leak = copy->trimsOf("ダッシュパネル")->leakNamed("ダッシュグロメット");
        width = width > 0.008 ? 0.002 : width * 1.1;
        leak->setParams(0.005, width, 0.05, 0);
        copy->updateAsea();
        copy->updateHsea(false);
        copy->solve("1W [エンジンルーム]")->level("車室前部", level);
        benchmark::DoNotOptimize(level);
        project->removeModel(project->modelCount() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LeakStudyLoop)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

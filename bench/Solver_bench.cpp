// The solver stand-in's hot paths: one full solve (21 bands) of models of 10,
// 100 and 1,000 subsystems, and the leak study's loop on the sample vehicle
// (copy model 0, change one leak width, update, solve, read a level).
//
// At scale, on car-like models of 100, 1,000 and 10,000 subsystems: a model
// made, updated (ASEA and HSEA with insertion losses) and solved, with the
// peak resident memory of that pass; the solve alone; and as the floor the
// same couplings assembled and solved with Eigen's SparseLU per band. After
// the runs a table gives the ratios and the growth exponents between sizes.
#include <benchmark/benchmark.h>

#include <Eigen/SparseCore>
#include <Eigen/SparseLU>
#include <cmath>
#include <fstream>
#include <string>

#include "bench/CarModel.h"
#include "bench/RunTimes.h"
#include "companions/solver/Acoustics.h"
#include "companions/solver/PowerBalance.h"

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
    // The model is completed before it joins the project and before power is set on it.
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

// The project is opened once. Every pass adds one copy and removes it again, so the model count is
// the same at the start of each pass.
void BM_LeakStudyLoop(benchmark::State& state) {
    HeldProject project(Project::open(std::string(VQ_SOURCE_DIR) + "/samples/vehicle_leak.vqn"));
    project->addOneWattPower("1W [エンジンルーム]", "エンジンルーム");
    double width = 0.004;
    Spectrum level{};
    for (auto _ : state) {
        ModelProject* copy = project->copyModel(0, "ダッシュグロメット");
        // Points into the copy, so it must not be used after removeModel below.
        Leak* leak = copy->trimsOf("ダッシュパネル")->leakNamed("ダッシュグロメット");
        // Every pass gets a width other than the last one: 0.0044, 0.00484 and so on up to about
        // 0.0086, the first value above 0.008, then 0.002 again.
        width = width > 0.008 ? 0.002 : width * 1.1;
        leak->setParams(0.005, width, 0.05, 0);
        copy->updateAsea();
        // Both updates come after the new leak width and before the solve, so that the level read
        // belongs to this width.
        copy->updateHsea(false);
        copy->solve("1W [エンジンルーム]")->level("車室前部", level);
        benchmark::DoNotOptimize(level);
        // The copy is taken to be the last model, as copyModel has just added it.
        project->removeModel(project->modelCount() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LeakStudyLoop)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- at scale

// Starts a new peak of the resident set (Linux: "5" to clear_refs).
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident set since the last reset, in MB.
double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    return 0;
}

constexpr const char* kCarPower = "1W";

HeldProject carProject() {
    HeldProject project(new Project);
    project->setInputPower(kCarPower, {{"panel 0", filledSpectrum(1.0)}, {"cavity 0", filledSpectrum(0.5)}});
    return project;
}

void BM_CarUpdateAndSolve(benchmark::State& state) {
    SeaModel car = vq::bench::carModel(static_cast<int>(state.range(0)));
    HeldProject project = carProject();
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        auto* model = new ModelProject("car", car);
        project->addModel(model);
        model->finish();
        benchmark::DoNotOptimize(model->solve(kCarPower));
        peak = std::max(peak, peakMegabytes());
        project->removeModel(0);
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_CarUpdateAndSolve)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("n")->Unit(benchmark::kMillisecond);

void BM_CarSolve(benchmark::State& state) {
    HeldProject project = carProject();
    auto* model = new ModelProject("car", vq::bench::carModel(static_cast<int>(state.range(0))));
    project->addModel(model);
    model->finish();
    for (auto _ : state) {
        model->dataChanged(); // so that every pass solves
        benchmark::DoNotOptimize(model->solve(kCarPower));
    }
}
BENCHMARK(BM_CarSolve)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("n")->Unit(benchmark::kMillisecond);

// The floor: the same couplings as a sparse matrix per band, solved with SparseLU.
template <class Ordering> void carSparseLU(benchmark::State& state) {
    SeaModel car = vq::bench::carModel(static_cast<int>(state.range(0)));
    CouplingSet c = deriveCouplings(car);
    const Eigen::Index n = static_cast<Eigen::Index>(c.internal.size());
    Eigen::VectorXd p = Eigen::VectorXd::Zero(n);
    p(car.indexOf("panel 0")) = 1.0;
    p(car.indexOf("cavity 0")) = 0.5;
    double fill = 0;
    for (auto _ : state) {
        Eigen::SparseLU<Eigen::SparseMatrix<double>, Ordering> lu;
        for (int b = 0; b < kBandCount; ++b) {
            double omega = 2 * kPi * bandCentres()[static_cast<size_t>(b)];
            std::vector<Eigen::Triplet<double>> t;
            t.reserve(static_cast<size_t>(n) + 4 * c.pairs.size());
            for (Eigen::Index i = 0; i < n; ++i)
                t.emplace_back(i, i, omega * std::max(c.internal[static_cast<size_t>(i)][b], kMinLossFactor));
            for (const PairCoupling& q : c.pairs) {
                double ab = omega * q.ab[static_cast<size_t>(b)], ba = omega * q.ba[static_cast<size_t>(b)];
                t.emplace_back(q.a, q.a, ab);
                t.emplace_back(q.b, q.b, ba);
                t.emplace_back(q.b, q.a, -ab);
                t.emplace_back(q.a, q.b, -ba);
            }
            Eigen::SparseMatrix<double> a(n, n);
            a.setFromTriplets(t.begin(), t.end());
            if (b == 0)
                lu.analyzePattern(a);
            lu.factorize(a);
            Eigen::VectorXd e = lu.solve(p);
            benchmark::DoNotOptimize(e.data());
            if (b == 0)
                fill = static_cast<double>(lu.nnzL() + lu.nnzU()) / static_cast<double>(a.nonZeros());
        }
    }
    state.counters["fill"] = fill;
}
void BM_CarSparseLUFloor(benchmark::State& state) {
    carSparseLU<Eigen::COLAMDOrdering<int>>(state);
}
void BM_CarSparseLUWithAMD(benchmark::State& state) {
    carSparseLU<Eigen::AMDOrdering<int>>(state);
}
BENCHMARK(BM_CarSparseLUFloor)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("n")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarSparseLUWithAMD)->Arg(100)->Arg(1000)->ArgName("n")->Unit(benchmark::kMillisecond);

// The power balance alone, dense against sparse, around the size where the solver switches.
void BM_CarBalance(benchmark::State& state) {
    SeaModel car = vq::bench::carModel(static_cast<int>(state.range(0)));
    CouplingSet c = deriveCouplings(car);
    std::vector<Spectrum> power(c.internal.size(), filledSpectrum(0));
    power[0] = filledSpectrum(1.0);
    BalanceSolve how = state.range(1) ? BalanceSolve::Sparse : BalanceSolve::Dense;
    for (auto _ : state)
        benchmark::DoNotOptimize(solvePowerBalance(c.internal, c.pairs, power, how));
}
BENCHMARK(BM_CarBalance)
    ->ArgsProduct({{16, 32, 64, 128, 256}, {0, 1}})
    ->ArgNames({"n", "sparse"})
    ->Unit(benchmark::kMicrosecond);

class ScaleTable : public vq::bench::RunTimes {
public:
    void Finalize() override {
        RunTimes::Finalize();
        print("\n%-7s %14s %10s %12s %12s %10s %10s %10s\n", "n", "update+solve", "peak MB", "solve",
              "SparseLU", "solve/LU", "growth", "LU growth");
        std::optional<double> lastFull, lastLu;
        int lastN = 0;
        for (int n : {100, 1000, 10000}) {
            std::string size = "/n:" + std::to_string(n);
            auto full = time("BM_CarUpdateAndSolve" + size), solve = time("BM_CarSolve" + size),
                 lu = time("BM_CarSparseLUFloor" + size);
            auto peak = counter("BM_CarUpdateAndSolve" + size, "peak_MB");
            auto growth = [&](std::optional<double> now, std::optional<double> before) {
                return now && before ? std::log(*now / *before) / std::log(double(n) / lastN) : NAN;
            };
            print("%-7d %11.2f ms %10.0f %9.2f ms %9.2f ms %10.2f %10.2f %10.2f\n", n, full.value_or(NAN),
                  peak.value_or(NAN), solve.value_or(NAN), lu.value_or(NAN), solve && lu ? *solve / *lu : NAN,
                  growth(full, lastFull), growth(lu, lastLu));
            lastFull = full;
            lastLu = lu;
            lastN = n;
        }
        GetOutputStream().flush();
    }
};

} // namespace

int main(int argc, char** argv) {
    return vq::bench::runWithTable<ScaleTable>(argc, argv);
}

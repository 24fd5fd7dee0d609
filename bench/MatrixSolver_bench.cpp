// The matrix solver on dense SEA-like systems of 50, 200 and 1,000 subsystems
// by 21 one-third-octave bands, against Eigen's partial-pivoting LU on the
// same matrices. Each matrix is a non-symmetric loss-factor matrix: every
// subsystem coupled to every other one with its own coupling loss factor,
// and a diagonal of damping plus the losses out of the subsystem, so that
// each column is dominated by its diagonal, as energy balances are.
//
// CCGMSolver is measured at its default tolerance (1e-50: reached because the
// updated residual keeps falling below the rounding level of the true one)
// and at 1e-24 (a relative residual of 1e-12). Counters: seconds per band,
// and the largest relative difference from Eigen's solution. After the runs
// a table gives, for every size, the solver's time per band divided by Eigen's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "datacore/model/MatrixSolver.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoVecFunc.h"

namespace {

constexpr UINT kBands = 21;
constexpr double kPi = 3.14159265358979;

using RowMajor = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// A small deterministic generator, so that every run solves the same systems.
class Lcg {
public:
    explicit Lcg(unsigned seed) : m_state(seed) {}
    double next() // in [0, 1)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_state >> 11) / 9007199254740992.0;
    }

private:
    unsigned long long m_state;
};

struct System {
    std::unique_ptr<CQoMatFunc> matrix;
    std::unique_ptr<CQoVecFunc> power;
    std::unique_ptr<CQoVecFunc> solution;
};

// One system per size, made once: the n = 1,000 matrix alone holds 168 MB.
System& systemOf(UINT n) {
    static std::map<UINT, System> systems;
    auto [it, made] = systems.try_emplace(n);
    System& s = it->second;
    if (!made)
        return s;
    auto* table = new CQoSubsystemTable;
    for (UINT i = 0; i < n; ++i)
        table->Add(("Subsystem " + std::to_string(i)).c_str());
    s.matrix = std::make_unique<CQoMatFunc>("ETA", table, table, kBands);
    s.power = std::make_unique<CQoVecFunc>("POWER", table, kBands);
    s.solution = std::make_unique<CQoVecFunc>("ENERGY", table, kBands);
    table->InternalRelease();
    Lcg random(n);
    for (UINT f = 0; f < kBands; ++f) {
        double freq = 100.0 * std::pow(10.0, f / 10.0);
        s.matrix->DataIndex(f) = s.power->DataIndex(f) = s.solution->DataIndex(f) = freq;
        double** a = s.matrix->GetDataPointer(f);
        std::vector<double> outflow(n, 0.0);
        for (UINT j = 0; j < n; ++j)
            for (UINT k = 0; k < n; ++k)
                if (j != k) {
                    double clf = 1e-4 * (0.1 + random.next()) / n;
                    a[j][k] = -clf;
                    outflow[k] += clf;
                }
        for (UINT j = 0; j < n; ++j) {
            a[j][j] = 0.01 * (0.5 + random.next()) + outflow[j];
            s.power->DataValue(f, j) = random.next() < 0.1 ? 1.0 + random.next() : 0.0;
        }
        s.power->DataValue(f, 0) = 1.0; // every band has input power
    }
    return s;
}

// Eigen's solution of band f, divided by 2 pi f as the solver stores it.
Eigen::VectorXd eigenSolve(System& s, UINT f, UINT n) {
    Eigen::Map<const RowMajor> a(s.matrix->GetDataPointer(f)[0], n, n);
    Eigen::Map<const Eigen::VectorXd> b(s.power->GetDataPointer(f), n);
    Eigen::VectorXd y = a.partialPivLu().solve(b);
    return y / (2 * kPi * s.matrix->DataIndex(f));
}

double largestRelativeDifference(System& s, UINT n) {
    double worst = 0;
    for (UINT f = 0; f < kBands; ++f) {
        Eigen::VectorXd want = eigenSolve(s, f, n);
        Eigen::Map<const Eigen::VectorXd> got(s.solution->GetDataPointer(f), n);
        worst = std::max(worst, (got - want).norm() / want.norm());
    }
    return worst;
}

void setPerBand(benchmark::State& state) {
    state.counters["s_per_band"] = benchmark::Counter(kBands, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

void BM_CGMSolver(benchmark::State& state) {
    UINT n = static_cast<UINT>(state.range(0));
    double tolerance = state.range(1) ? 1e-24 : CCGMSolver::kDefaultTolerance;
    System& s = systemOf(n);
    CCGMSolver::m_dTolerance = tolerance;
    for (auto _ : state) {
        CCGMSolver solver(s.matrix.get(), s.power.get(), s.solution.get());
        solver.ShowProgress(FALSE, FALSE, nullptr);
        if (!solver.Solve())
            state.SkipWithError("the solve failed");
        benchmark::DoNotOptimize(s.solution->GetDataPointer(0));
    }
    CCGMSolver::m_dTolerance = CCGMSolver::kDefaultTolerance;
    setPerBand(state);
    state.counters["rel_diff"] = largestRelativeDifference(s, n);
}

void BM_EigenLU(benchmark::State& state) {
    UINT n = static_cast<UINT>(state.range(0));
    System& s = systemOf(n);
    for (auto _ : state)
        for (UINT f = 0; f < kBands; ++f) {
            Eigen::VectorXd x = eigenSolve(s, f, n);
            benchmark::DoNotOptimize(x.data());
        }
    setPerBand(state);
}

BENCHMARK(BM_CGMSolver)
    ->ArgsProduct({{50, 200, 1000}, {0, 1}})
    ->ArgNames({"n", "tol1e-24"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EigenLU)->Arg(50)->Arg(200)->Arg(1000)->ArgName("n")->Unit(benchmark::kMillisecond);

// The console output, then the solver's time per band over Eigen's, per size.
// printf formatting into a string.
template <class... Args> std::string line(const char* format, Args... args) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                m_perBand[run.benchmark_name()] = run.GetAdjustedRealTime() / kBands;
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        out << line("\n%-6s %-16s %14s %14s %8s\n", "n", "tolerance", "solver/band", "eigen/band", "ratio");
        for (int n : {50, 200, 1000}) {
            std::string size = std::to_string(n);
            auto eigen = m_perBand.find("BM_EigenLU/n:" + size);
            if (eigen == m_perBand.end())
                continue;
            for (const char* tol : {"0", "1"}) {
                auto cgm = m_perBand.find("BM_CGMSolver/n:" + size + "/tol1e-24:" + tol);
                if (cgm != m_perBand.end())
                    out << line("%-6d %-16s %11.4f ms %11.4f ms %8.2f\n", n,
                                *tol == '1' ? "1e-24" : "1e-50 (default)", cgm->second, eigen->second,
                                cgm->second / eigen->second);
            }
        }
        out.flush();
    }

private:
    std::map<std::string, double> m_perBand; // milliseconds per band, by run name
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

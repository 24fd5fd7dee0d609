// The matrix solver on dense SEA-like systems of 50, 200 and 1,000 subsystems
// by 21 one-third-octave bands, against Eigen's partial-pivoting LU on the
// same matrices. Each matrix is a non-symmetric loss-factor matrix: every
// subsystem coupled to every other one with its own coupling loss factor,
// and a diagonal of damping plus the losses out of the subsystem, so that
// each column is dominated by its diagonal, as energy balances are.
//
// Beside them, systems of SEA sparsity: a lattice in which every subsystem is
// coupled to its neighbours along three axes (about 6 couplings each), of
// 1,000 subsystems by 21 bands and of 10,000 by 2 bands (the full table of one
// band of that size holds 800 MB). References: Eigen's SparseLU (COLAMD) on
// the same entries as a column-major sparse matrix, and its dense
// PartialPivLU on a column-major copy (n = 1,000 only).
//
// CCGMSolver is measured at its default tolerance (1e-50: reached because the
// updated residual keeps falling below the rounding level of the true one)
// and at 1e-24 (a relative residual of 1e-12). Counters: seconds per band,
// and the largest relative difference from Eigen's solution. After the runs
// a table gives, for every size, the solver's time per band divided by Eigen's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <Eigen/Dense>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bench/Lcg.h"
#include "bench/RunTimes.h"
#include "datacore/model/MatrixSolver.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoVecFunc.h"

namespace {

constexpr UINT kBands = 21;
constexpr double kPi = 3.14159265358979;

using RowMajor = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

using vq::bench::Lcg;

struct System {
    UINT bands = kBands;
    std::unique_ptr<CQoMatFunc> matrix;
    std::unique_ptr<CQoVecFunc> power;
    std::unique_ptr<CQoVecFunc> solution;
};

void makeFunctions(System& s, UINT n) {
    auto* table = new CQoSubsystemTable;
    for (UINT i = 0; i < n; ++i)
        table->Add(("Subsystem " + std::to_string(i)).c_str());
    s.matrix = std::make_unique<CQoMatFunc>("ETA", table, table, s.bands);
    s.power = std::make_unique<CQoVecFunc>("POWER", table, s.bands);
    s.solution = std::make_unique<CQoVecFunc>("ENERGY", table, s.bands);
    table->InternalRelease();
}

// Made once per size and kind: the bands' frequencies, the couplings that
// couple(a, outflow) puts off the diagonal (adding each column's losses to
// outflow), a diagonal dominating each column, and input power on about one
// subsystem in ten (always on the first).
template <class Couple> System& madeOnce(std::map<UINT, System>& systems, UINT n, UINT bands, Couple couple) {
    auto [it, made] = systems.try_emplace(n);
    System& s = it->second;
    if (!made)
        return s;
    s.bands = bands;
    makeFunctions(s, n);
    Lcg random(n);
    for (UINT f = 0; f < s.bands; ++f) {
        double freq = 100.0 * std::pow(10.0, f / 10.0);
        s.matrix->DataIndex(f) = s.power->DataIndex(f) = s.solution->DataIndex(f) = freq;
        double** a = s.matrix->GetDataPointer(f);
        std::vector<double> outflow(n, 0.0);
        couple(a, outflow, random);
        for (UINT j = 0; j < n; ++j) {
            a[j][j] = 0.01 * (0.5 + random.next()) + outflow[j];
            s.power->DataValue(f, j) = random.next() < 0.1 ? 1.0 + random.next() : 0.0;
        }
        s.power->DataValue(f, 0) = 1.0; // every band has input power
    }
    return s;
}

// Every subsystem coupled to every other one; the n = 1,000 matrix alone holds 168 MB.
System& systemOf(UINT n) {
    static std::map<UINT, System> systems;
    return madeOnce(systems, n, kBands, [n](double** a, std::vector<double>& outflow, Lcg& random) {
        for (UINT j = 0; j < n; ++j)
            for (UINT k = 0; k < n; ++k)
                if (j != k) {
                    double clf = 1e-4 * (0.1 + random.next()) / n;
                    a[j][k] = -clf;
                    outflow[k] += clf;
                }
    });
}

// The neighbours of subsystem j in a lattice of n subsystems with w per row and w * w per layer.
std::vector<UINT> latticeNeighbours(UINT j, UINT n) {
    UINT w = static_cast<UINT>(std::lround(std::cbrt(static_cast<double>(n))));
    std::vector<UINT> out;
    for (UINT step : {1u, w, w * w}) {
        if (j >= step && (step != 1 || j % w != 0))
            out.push_back(j - step);
        if (j + step < n && (step != 1 || (j + 1) % w != 0))
            out.push_back(j + step);
    }
    return out;
}

// Each subsystem coupled to its lattice neighbours, in as many bands as the size allows.
System& latticeOf(UINT n) {
    static std::map<UINT, System> systems;
    return madeOnce(systems, n, n > 2000 ? 2 : kBands,
                    [n](double** a, std::vector<double>& outflow, Lcg& random) {
                        for (UINT k = 0; k < n; ++k)
                            for (UINT j : latticeNeighbours(k, n)) {
                                double clf = 1e-3 * (0.1 + random.next());
                                a[j][k] = -clf;
                                outflow[k] += clf;
                            }
                    });
}

// Band f of a system as a column-major sparse matrix.
Eigen::SparseMatrix<double> sparseBand(System& s, UINT f, UINT n) {
    std::vector<Eigen::Triplet<double>> entries;
    double** a = s.matrix->GetDataPointer(f);
    for (UINT j = 0; j < n; ++j)
        for (UINT k = 0; k < n; ++k)
            if (a[j][k] != 0)
                entries.emplace_back(j, k, a[j][k]);
    Eigen::SparseMatrix<double> m(n, n);
    m.setFromTriplets(entries.begin(), entries.end());
    return m;
}

// Eigen's solution of band f, divided by 2 pi f as the solver stores it.
Eigen::VectorXd eigenSolve(System& s, UINT f, UINT n) {
    Eigen::Map<const RowMajor> a(s.matrix->GetDataPointer(f)[0], n, n);
    Eigen::Map<const Eigen::VectorXd> b(s.power->GetDataPointer(f), n);
    Eigen::VectorXd y = a.partialPivLu().solve(b);
    return y / (2 * kPi * s.matrix->DataIndex(f));
}

Eigen::VectorXd sparseSolve(System& s, UINT f, UINT n) {
    Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> lu(sparseBand(s, f, n));
    Eigen::Map<const Eigen::VectorXd> b(s.power->GetDataPointer(f), n);
    Eigen::VectorXd y = lu.solve(b);
    return y / (2 * kPi * s.matrix->DataIndex(f));
}

double largestRelativeDifference(System& s, UINT n, bool sparse) {
    double worst = 0;
    for (UINT f = 0; f < s.bands; ++f) {
        Eigen::VectorXd want = sparse ? sparseSolve(s, f, n) : eigenSolve(s, f, n);
        Eigen::Map<const Eigen::VectorXd> got(s.solution->GetDataPointer(f), n);
        worst = std::max(worst, (got - want).norm() / want.norm());
    }
    return worst;
}

void setPerBand(benchmark::State& state, UINT bands) {
    state.counters["s_per_band"] = benchmark::Counter(bands, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
    state.counters["bands"] = bands;
}

void solveWithCGM(benchmark::State& state, System& s, UINT n, bool sparse) {
    double tolerance = state.range(1) ? 1e-24 : CCGMSolver::kDefaultTolerance;
    CCGMSolver::m_dTolerance = tolerance;
    for (auto _ : state) {
        CCGMSolver solver(s.matrix.get(), s.power.get(), s.solution.get());
        solver.ShowProgress(FALSE, FALSE, nullptr);
        if (!solver.Solve())
            state.SkipWithError("the solve failed");
        benchmark::DoNotOptimize(s.solution->GetDataPointer(0));
    }
    CCGMSolver::m_dTolerance = CCGMSolver::kDefaultTolerance;
    setPerBand(state, s.bands);
    state.counters["rel_diff"] = largestRelativeDifference(s, n, sparse);
}

void BM_CGMSolver(benchmark::State& state) {
    UINT n = static_cast<UINT>(state.range(0));
    solveWithCGM(state, systemOf(n), n, false);
}

void BM_EigenLU(benchmark::State& state) {
    UINT n = static_cast<UINT>(state.range(0));
    System& s = systemOf(n);
    for (auto _ : state)
        for (UINT f = 0; f < kBands; ++f) {
            Eigen::VectorXd x = eigenSolve(s, f, n);
            benchmark::DoNotOptimize(x.data());
        }
    setPerBand(state, kBands);
}

void BM_CGMSolverSparse(benchmark::State& state) {
    UINT n = static_cast<UINT>(state.range(0));
    solveWithCGM(state, latticeOf(n), n, true);
}

// An Eigen solve of every band of the lattice of n subsystems on matrices
// made beforehand by make(band), each solved by solve(matrix, b).
template <class Make, class Solve> void solveLatticeBands(benchmark::State& state, Make make, Solve solve) {
    UINT n = static_cast<UINT>(state.range(0));
    System& s = latticeOf(n);
    std::vector<decltype(make(s, 0u, n))> bands;
    for (UINT f = 0; f < s.bands; ++f)
        bands.push_back(make(s, f, n));
    for (auto _ : state)
        for (UINT f = 0; f < s.bands; ++f) {
            Eigen::Map<const Eigen::VectorXd> b(s.power->GetDataPointer(f), n);
            Eigen::VectorXd x = solve(bands[f], b);
            benchmark::DoNotOptimize(x.data());
        }
    setPerBand(state, s.bands);
}

// SparseLU per band: ordering, factorization and solve.
void BM_SparseLU(benchmark::State& state) {
    solveLatticeBands(state, sparseBand, [](const Eigen::SparseMatrix<double>& a, const Eigen::VectorXd& b) {
        Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> lu(a);
        return Eigen::VectorXd(lu.solve(b));
    });
}

// Dense PartialPivLU per band on column-major copies.
void BM_DenseLUOfSparse(benchmark::State& state) {
    solveLatticeBands(
        state, [](System& s, UINT f, UINT n) { return Eigen::MatrixXd(sparseBand(s, f, n)); },
        [](const Eigen::MatrixXd& a, const Eigen::VectorXd& b) {
            return Eigen::VectorXd(a.partialPivLu().solve(b));
        });
}

BENCHMARK(BM_CGMSolver)
    ->ArgsProduct({{50, 200, 1000}, {0, 1}})
    ->ArgNames({"n", "tol1e-24"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EigenLU)->Arg(50)->Arg(200)->Arg(1000)->ArgName("n")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CGMSolverSparse)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"n", "tol1e-24"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseLU)->Arg(1000)->Arg(10000)->ArgName("n")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseLUOfSparse)->Arg(1000)->ArgName("n")->Unit(benchmark::kMillisecond);

// The console output, then per size the solver's time per band over the references'.
class RatioReporter : public vq::bench::RunTimes {
public:
    void Finalize() override {
        RunTimes::Finalize();
        print("\n%-8s %-7s %-16s %14s %14s %8s\n", "matrix", "n", "tolerance", "solver/band", "ref/band",
              "ratio");
        struct Row {
            const char* matrix;
            int n;
            const char* solver;
            const char* reference;
        };
        for (Row row :
             {Row{"dense", 50, "BM_CGMSolver", "BM_EigenLU"}, Row{"dense", 200, "BM_CGMSolver", "BM_EigenLU"},
              Row{"dense", 1000, "BM_CGMSolver", "BM_EigenLU"},
              Row{"sparse", 1000, "BM_CGMSolverSparse", "BM_SparseLU"},
              Row{"sparse", 1000, "BM_CGMSolverSparse", "BM_DenseLUOfSparse"},
              Row{"sparse", 10000, "BM_CGMSolverSparse", "BM_SparseLU"}}) {
            std::string size = "/n:" + std::to_string(row.n);
            auto reference = perBand(row.reference + size);
            if (!reference)
                continue;
            for (const char* tol : {"0", "1"})
                if (auto cgm = perBand(row.solver + size + "/tol1e-24:" + tol))
                    print("%-8s %-7d %-16s %11.4f ms %11.4f ms %8.2f  (%s)\n", row.matrix, row.n,
                          *tol == '1' ? "1e-24" : "1e-50 (default)", *cgm, *reference, *cgm / *reference,
                          row.reference + 3);
        }
        GetOutputStream().flush();
    }

private:
    // Milliseconds per band of a run.
    std::optional<double> perBand(const std::string& name) const {
        auto t = time(name);
        auto bands = counter(name, "bands");
        return t && bands ? std::optional<double>(*t / *bands) : std::nullopt;
    }
};

} // namespace

int main(int argc, char** argv) {
    return vq::bench::runWithTable<RatioReporter>(argc, argv);
}

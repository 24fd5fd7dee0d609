// Copying a remote matrix function of 200 by 200 subsystems and 21 bands with
// CopyDataFromIDispatch (one late-bound "Value" call per band, row and
// column, then the names), next to the direct copy of the same values.
// Reports remote calls per second and heap allocations per copy.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AllocationCounter.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoSubsystemTable.h"

namespace {

constexpr UINT kBands = 21;
constexpr UINT kSubsystems = 200;
// The counts, a frequency per band, a value per cell and the row and column names.
constexpr double kCallsPerCopy = 3 + kBands + double(kBands) * kSubsystems * kSubsystems + 2 * kSubsystems;

// A matrix function with distinct values and one table for rows and columns.
class MatrixSource {
public:
    MatrixSource() {
        auto* names = new CQoSubsystemTable;
        for (UINT s = 0; s < kSubsystems; ++s)
            names->Add(("subsystem " + std::to_string(s)).c_str());
        func.SetRowSubsystemTable(names);
        func.SetColSubsystemTable(names);
        names->InternalRelease(); // the function holds it
        for (UINT f = 0; f < kBands; ++f) {
            func.DataIndex(f) = 100.0 * (f + 1);
            for (UINT r = 0; r < kSubsystems; ++r)
                for (UINT c = 0; c < kSubsystems; ++c)
                    func.DataValue(f, r, c) = f + r * 1e-3 + c * 1e-6;
        }
    }

    CQoMatFunc func{"eta", nullptr, nullptr, kBands};
};

void reportCopies(benchmark::State& state, double callsPerCopy, long allocations) {
    double copies = static_cast<double>(state.iterations());
    state.counters["calls/s"] = benchmark::Counter(callsPerCopy * copies, benchmark::Counter::kIsRate);
    state.counters["allocs/copy"] = static_cast<double>(allocations) / copies;
}

void BM_CopyDataFromIDispatch(benchmark::State& state) {
    MatrixSource source;
    CQoMatFunc target;
    // The first copy sizes the target; the measured ones refill it.
    if (!target.CopyDataFromIDispatch(source.func.GetIDispatch(TRUE)))
        state.SkipWithError("the first copy failed");
    long before = vq::heapAllocationCount();
    for (auto _ : state) {
        BOOL copied = target.CopyDataFromIDispatch(source.func.GetIDispatch(TRUE));
        benchmark::DoNotOptimize(copied);
    }
    reportCopies(state, kCallsPerCopy, vq::heapAllocationCount() - before);
    if (target.DataValue(kBands - 1, kSubsystems - 1, 7) !=
        source.func.DataValue(kBands - 1, kSubsystems - 1, 7))
        state.SkipWithError("the copy differs from its source");
}
BENCHMARK(BM_CopyDataFromIDispatch)->Unit(benchmark::kMillisecond);

// The same values copied in process, for scale.
void BM_DirectCopy(benchmark::State& state) {
    MatrixSource source;
    CQoMatFunc target("target", source.func.GetColSubsystemTable(), source.func.GetRowSubsystemTable(),
                      kBands);
    long before = vq::heapAllocationCount();
    for (auto _ : state) {
        target = source.func;
        benchmark::DoNotOptimize(target.DataValue(0, 0, 0));
    }
    reportCopies(state, double(kBands) * kSubsystems * kSubsystems, vq::heapAllocationCount() - before);
}
BENCHMARK(BM_DirectCopy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

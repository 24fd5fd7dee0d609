// Reading a remote vector function value by value through the client
// wrappers (one late-bound "Value" call per band and subsystem, as the
// junction correction reads its loss factors), next to reading the same
// function directly. Reports calls per second and heap allocations per call.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "datacore/automation/QoCOM_VecFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "datacore/model/QoVecFunc.h"

namespace {

constexpr UINT kBands = 21;
constexpr int kSubsystems = 200;

// A function of kBands bands and kSubsystems subsystems with distinct values.
class VecFuncFixture {
public:
    VecFuncFixture() {
        for (int s = 0; s < kSubsystems; ++s)
            table.Add(("subsystem " + std::to_string(s)).c_str());
        func = new CQoVecFunc("clf", &table, kBands);
        for (UINT f = 0; f < kBands; ++f) {
            func->DataIndex(f) = 100.0 * (f + 1);
            for (int s = 0; s < kSubsystems; ++s)
                func->DataValue(f, static_cast<UINT>(s)) = f + s * 1e-3;
        }
    }
    ~VecFuncFixture() { delete func; }
    VecFuncFixture(const VecFuncFixture&) = delete;
    VecFuncFixture& operator=(const VecFuncFixture&) = delete;

    // The sum that every full read must give.
    double expectedSum() const {
        double sum = 0;
        for (UINT f = 0; f < kBands; ++f)
            for (int s = 0; s < kSubsystems; ++s)
                sum += func->DataValue(f, static_cast<UINT>(s));
        return sum;
    }

    CQoSubsystemTable table;
    CQoVecFunc* func;
};

void BM_DirectVecFuncValue(benchmark::State& state) {
    VecFuncFixture data;
    const CQoVecFunc& func = *data.func;
    double sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (UINT f = 0; f < kBands; ++f)
            for (int s = 0; s < kSubsystems; ++s)
                sum += func.DataValue(f, static_cast<UINT>(s));
        benchmark::DoNotOptimize(sum);
    }
    state.counters["calls/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBands * kSubsystems, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DirectVecFuncValue);

void BM_RemoteVecFuncValue(benchmark::State& state) {
    VecFuncFixture data;
    CQoCOM_VecFunc remote;
    remote.SetDispatch(CDispatch(data.func->GetIDispatch(FALSE), FALSE));
    const int bands = remote.GetDataCount();
    const int subsystems = remote.GetSubsystemCount();
    double sum = 0;
    long before = vq::heapAllocationCount();
    for (auto _ : state) {
        sum = 0;
        for (int f = 0; f < bands; ++f)
            for (int s = 0; s < subsystems; ++s)
                sum += remote.GetValue(f, s);
        benchmark::DoNotOptimize(sum);
    }
    double calls = static_cast<double>(state.iterations()) * bands * subsystems;
    state.counters["calls/s"] = benchmark::Counter(calls, benchmark::Counter::kIsRate);
    state.counters["allocs/call"] =
        benchmark::Counter(calls > 0 ? static_cast<double>(vq::heapAllocationCount() - before) / calls : 0);
    if (bands != static_cast<int>(kBands) || subsystems != kSubsystems || sum != data.expectedSum())
        state.SkipWithError("the remote function did not read as the function itself");
}
BENCHMARK(BM_RemoteVecFuncValue)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

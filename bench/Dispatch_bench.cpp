// The cost of one late-bound call by name (name lookup plus invoke, two
// double arguments, a double result) on an in-process dispatch-map server,
// next to a direct virtual call doing the same work. Also counts the heap
// allocations per call: only the argument block should allocate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "bench/AllocationCounter.h"
#include "datacore/automation/Dispatch.h"
#include "platform/ole/DispatchMap.h"

namespace {

class Calculator {
public:
    virtual ~Calculator() = default;
    virtual double Combine(double a, double b) = 0;
};

class DirectCalculator : public Calculator {
public:
    double Combine(double a, double b) override { return a * 0.5 + b; }
};

class CCalculatorServer : public CCmdTarget {
public:
    CCalculatorServer() { EnableAutomation(); }

protected:
    // A few members ahead of the one called, as a real map has.
    double GetScale() { return 1.0; }
    void SetScale(double) {}
    BSTR GetName() { return nullptr; }
    double Combine(double a, double b) { return a * 0.5 + b; }
    DECLARE_DISPATCH_MAP()
};

// clang-format off
BEGIN_DISPATCH_MAP(CCalculatorServer, CCmdTarget)
    DISP_PROPERTY_EX(CCalculatorServer, "Scale", GetScale, SetScale, VT_R8)
    DISP_PROPERTY_EX(CCalculatorServer, "Name", GetName, SetNotSupported, VT_BSTR)
    DISP_FUNCTION(CCalculatorServer, "Combine", Combine, VT_R8, VTS_R8 VTS_R8)
END_DISPATCH_MAP()
// clang-format on

void BM_DirectVirtualCall(benchmark::State& state) {
    DirectCalculator impl;
    Calculator* calc = &impl;
    benchmark::DoNotOptimize(calc);
    double a = 1.0;
    double sum = 0;
    for (auto _ : state) {
        sum += calc->Combine(a, 2.0);
        benchmark::DoNotOptimize(sum);
        a += 1.0;
    }
}
BENCHMARK(BM_DirectVirtualCall);

void BM_CallByNameThroughCDispatch(benchmark::State& state) {
    CCalculatorServer server;
    CDispatch disp(server.GetIDispatch(FALSE), FALSE);
    double a = 1.0;
    double sum = 0;
    long before = vq::heapAllocationCount();
    for (auto _ : state) {
        CDispParams params(2);
        params.SetR8(0, a);
        params.SetR8(1, 2.0);
        sum += disp.CallMethodR8("Combine", &params);
        benchmark::DoNotOptimize(sum);
        a += 1.0;
    }
    state.counters["allocs/call"] = benchmark::Counter(
        static_cast<double>(vq::heapAllocationCount() - before) / static_cast<double>(state.iterations()));
    if (sum <= 0)
        state.SkipWithError("wrong result");
}
BENCHMARK(BM_CallByNameThroughCDispatch);

// The floor of a call by name: a hash lookup of the name, the two arguments
// copied as VARIANTs, and a virtual call.
void BM_CallByNameFloor(benchmark::State& state) {
    std::unordered_map<std::string, int> ids{{"scale", 1}, {"name", 2}, {"combine", 3}};
    DirectCalculator impl;
    Calculator* calc = &impl;
    benchmark::DoNotOptimize(calc);
    const char* volatile name = "combine";
    VARIANT source[2] = {};
    source[0].vt = source[1].vt = VT_R8;
    source[1].dblVal = 2.0;
    double sum = 0;
    for (auto _ : state) {
        auto it = ids.find(name);
        VARIANT args[2];
        source[0].dblVal += 1.0;
        std::memcpy(args, source, sizeof args);
        benchmark::DoNotOptimize(args);
        if (it != ids.end())
            sum += calc->Combine(args[0].dblVal, args[1].dblVal);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CallByNameFloor);

// Keeps each benchmark's time per iteration to report the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto direct = reporter.times.find("BM_DirectVirtualCall");
    auto byName = reporter.times.find("BM_CallByNameThroughCDispatch");
    if (direct != reporter.times.end() && byName != reporter.times.end() && direct->second > 0)
        std::printf("call by name / direct virtual call: %.1f\n", byName->second / direct->second);
    auto floor = reporter.times.find("BM_CallByNameFloor");
    if (floor != reporter.times.end() && byName != reporter.times.end() && floor->second > 0)
        std::printf("call by name / its floor (hash lookup, argument copies, virtual call): %.2f\n",
                    byName->second / floor->second);
    benchmark::Shutdown();
    return 0;
}

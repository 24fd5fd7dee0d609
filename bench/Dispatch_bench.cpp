// The cost of one late-bound call by name (name lookup plus invoke, two
// double arguments, a double result) on an in-process dispatch-map server,
// next to a direct virtual call doing the same work, the same call by its
// DISPID, and the floor of a call by name. Also counts the heap allocations
// per call: none, with the arguments inside the argument block.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "bench/AllocationCounter.h"
#include "bench/RunTimes.h"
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

// The same call by its DISPID, looked up once beforehand.
void BM_CallByIdThroughCDispatch(benchmark::State& state) {
    CCalculatorServer server;
    CDispatch disp(server.GetIDispatch(FALSE), FALSE);
    DISPID combine = disp.GetIDOfName("Combine");
    double a = 1.0;
    double sum = 0;
    for (auto _ : state) {
        CDispParams params(2);
        params.SetR8(0, a);
        params.SetR8(1, 2.0);
        double r = 0;
        disp.CallMethod(combine, &params, &r);
        sum += r;
        benchmark::DoNotOptimize(sum);
        a += 1.0;
    }
    if (sum <= 0)
        state.SkipWithError("wrong result");
}
BENCHMARK(BM_CallByIdThroughCDispatch);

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

// After the runs, the call by name against the direct call, its floor and the call by id.
class RatioReporter : public vq::bench::RunTimes {
public:
    void Finalize() override {
        RunTimes::Finalize();
        auto byName = time("BM_CallByNameThroughCDispatch");
        for (auto [what, other] :
             {std::pair{"direct virtual call", "BM_DirectVirtualCall"},
              std::pair{"its floor (hash lookup, argument copies, virtual call)", "BM_CallByNameFloor"},
              std::pair{"call by id", "BM_CallByIdThroughCDispatch"}})
            if (auto t = time(other); t && byName && *t > 0)
                print("call by name / %s: %.2f\n", what, *byName / *t);
        GetOutputStream().flush();
    }
};

} // namespace

int main(int argc, char** argv) {
    return vq::bench::runWithTable<RatioReporter>(argc, argv);
}

// The accessors' fast path: the companion or workbook is already open on the
// path asked for, so a call is the visibility set plus one path read. Solver
// and Excel, through the stand-ins, 10,000 calls per round.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/VQLT2App.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/win32/Module.h"

namespace fs = std::filesystem;

namespace {

// One benchmark iteration is a whole round of this many calls, so the per-call counters multiply
// it by the iteration count.
constexpr int kCalls = 10000;

// Built by the first benchmark that asks and shared by both, since the static initializer runs
// once. The application is not deleted, so a benchmark has to shut down the server it started.
CVQLT2App& application() {
    static CVQLT2App* app = [] {
        auto* a = new CVQLT2App;
        AfxOleInit();
        // Answers message boxes with IDOK and logs their text to stderr, so an unattended run does
        // not wait for a user.
        vq::setMessageBoxHook([](const MessageBoxRequest& r) {
            std::fprintf(stderr, "[message box %u] %s\n", r.promptId, r.text.c_str());
            return IDOK;
        });
        return a;
    }();
    return *app;
}

// A copy of a sample file in a temporary folder, removed afterwards.
struct SampleCopy {
    explicit SampleCopy(const fs::path& source) {
        // mkdtemp overwrites the six X's in place, which is why the pattern is a writable string.
        std::string pattern = (fs::temp_directory_path() / "vq_accessor_bench_XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        path = (fs::path(folder) / ("[VQLT]" + source.filename().string())).string();
        fs::copy_file(source, path);
    }
    ~SampleCopy() { fs::remove_all(folder); }
    std::string folder, path;
};

void BM_SolverAccessorOnTheOpenProject(benchmark::State& state) {
    SampleCopy project(fs::path(VQ_SOURCE_DIR) / "samples" / "vehicle.vqn");
    CVQLT2App& app = application();
    // This untimed call opens the project, so even the first timed call finds it open.
    app.GetVQNWrapper(project.path.c_str(), 0, FALSE);
    for (auto _ : state)
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(app.GetVQNWrapper(project.path.c_str(), 0, FALSE));
    // kIsRate with kInvert gives seconds per call: 1,000,000 calls in 2 s are 500,000 per second,
    // inverted 2e-6 s.
    state.counters["us per call"] = benchmark::Counter(
        static_cast<double>(kCalls) * state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    // Runs before the destructor of project removes the folder holding the open file.
    app.TerminateVQN();
}
BENCHMARK(BM_SolverAccessorOnTheOpenProject)->Unit(benchmark::kMillisecond);

void BM_ExcelAccessorOnTheOpenWorkbook(benchmark::State& state) {
    SampleCopy book(fs::path(vq::programFolder()) / "VQLT2_Result.xls");
    CVQLT2App& app = application();
    app.GetExcelWrapper(book.path.c_str(), 0, FALSE);
    for (auto _ : state)
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(app.GetExcelWrapper(book.path.c_str(), 0, FALSE));
    state.counters["us per call"] = benchmark::Counter(
        static_cast<double>(kCalls) * state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    app.TerminateExcel();
}
BENCHMARK(BM_ExcelAccessorOnTheOpenWorkbook)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();

// Resident memory of a long leak study: 10,000 passes of the loop (copy the
// reference model, set the leak's width, update, solve, read the level,
// remove the copy) through the solver's client, after 100 passes that warm
// the allocator up. Counters: the resident size before and after, in KiB,
// and the growth in percent (expected below 1 %).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/mfc/MessageBox.h"
#include "tests/support/LeakStudyLoop.h"

namespace {

double residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

void BM_LeakStudyResidentMemory(benchmark::State& state) {
    vq::setMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    std::string project = (std::filesystem::temp_directory_path() / "vq_longrun_vehicle_leak.vqn").string();
    std::filesystem::copy_file(std::string(VQ_SOURCE_DIR) + "/samples/vehicle_leak.vqn", project,
                               std::filesystem::copy_options::overwrite_existing);
    CVQNWrapper vqn;
    if (!vqn.Create() || !vqn.OpenProjectFile(project.c_str()) || !vqtest::prepareLeakStudy(vqn)) {
        state.SkipWithError("the solver stand-in does not start on the sample vehicle");
        return;
    }
    for (int pass = 0; pass < 100; ++pass)
        vqtest::leakStudyPass(vqn, 0.002 + 0.00001 * pass);
    double before = residentKiB(), after = before;
    for (auto _ : state) {
        for (int pass = 0; pass < 10000; ++pass)
            benchmark::DoNotOptimize(vqtest::leakStudyPass(vqn, 0.002 + 0.0000004 * pass));
        after = residentKiB();
    }
    state.counters["rss_before_KiB"] = before;
    state.counters["rss_after_KiB"] = after;
    state.counters["growth_percent"] = before > 0 ? 100.0 * (after - before) / before : 0.0;
    vqn.Terminate(0);
    std::filesystem::remove(project);
}
BENCHMARK(BM_LeakStudyResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

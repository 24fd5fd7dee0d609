// The results writer's load on the spreadsheet stand-in: the cells of a
// 21-band, 20-case "VQLT_DATA" written through the Excel client one cell at a
// time (calls per second), and the save of the workbook that holds them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bridges/ExcelWrapper.h"
#include "platform/win32/Module.h"

namespace {

constexpr int kBands = 21;
constexpr int kCases = 20;

// A working copy of the template in a fresh folder, removed afterwards.
struct WorkingCopy {
    WorkingCopy() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vq_excel_bench_XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        path = folder + "/[VQLT]VQLT2_Result.xls";
        std::filesystem::copy_file(vq::programFolder() + "/VQLT2_Result.xls", path);
    }
    ~WorkingCopy() { std::filesystem::remove_all(folder); }
    std::string folder;
    std::string path;
};

// Step 0's cells: A1, and per case its header row and three columns per band.
int writeResults(CExcelWrapper& excel) {
    int calls = 0;
    excel.SetCellText(1, 1, "21");
    ++calls;
    for (int k = 0; k < kCases; ++k) {
        int r = 5 + k * (kBands + 3);
        excel.SetCellText(r, 10, "P1W [front] -> cabin");
        excel.SetCellText(r, 12, "Exp");
        excel.SetCellText(r, 13, "VQN0");
        calls += 3;
        for (int b = 0; b < kBands; ++b) {
            excel.SetCellText(r + 1 + b, 11, "  100");
            excel.SetCellText(r + 1 + b, 12, "-3.25");
            excel.SetCellText(r + 1 + b, 13, "1.5e-05");
            calls += 3;
        }
    }
    return calls;
}

void openResults(CExcelWrapper& excel, const WorkingCopy& copy) {
    excel.Create(FALSE);
    excel.OpenWorkbook(copy.path.c_str());
    excel.AddSheet("VQLT_DATA", 1);
}

void BM_WriteResultsCellByCell(benchmark::State& state) {
    WorkingCopy copy;
    CExcelWrapper excel;
    openResults(excel, copy);
    int64_t calls = 0;
    for (auto _ : state)
        calls += writeResults(excel);
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    excel.QuitAndTerminate();
}
BENCHMARK(BM_WriteResultsCellByCell)->Unit(benchmark::kMillisecond);

void BM_SaveResults(benchmark::State& state) {
    WorkingCopy copy;
    CExcelWrapper excel;
    openResults(excel, copy);
    writeResults(excel);
    for (auto _ : state) {
        excel.SetCellText(2, 1, "changed"); // something to save each time
        excel.SaveWorkbook(nullptr, 43);
    }
    excel.QuitAndTerminate();
}
BENCHMARK(BM_SaveResults)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

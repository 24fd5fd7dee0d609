// Storing and loading a parameter list of 1,000,000 mixed typed values,
// reported in bytes per second next to a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "datacore/model/QoStdData.h"

namespace {

constexpr int kValues = 1000000;

// Filled on the first call and shared by the benchmarks afterwards. Callers fetch it before their
// timed loop, so building the million objects is not measured.
CQoStdDataList& mixedList()
{
    static CQoStdDataList list;
    if (list.GetSize() == 0) {
        CQoStdDataList& l = list;
        for (int i = 0; i < kValues; ++i) {
            // The five types take turns, 200,000 values each: i = 7 gives the int -7, i = 8 the
            // bool true.
            switch (i % 5) {
            case 0: l.Add(new CQoStdUIntData(i, static_cast<unsigned>(i))); break;
            case 1: l.Add(new CQoStdDoubleData(i, i * 0.5)); break;
            case 2: l.Add(new CQoStdIntData(i, -i)); break;
            case 3: l.Add(new CQoStdBoolData(i, i % 2 == 0)); break;
            default: l.Add(new CQoStdStringData(i, "Panel")); break;
            }
        }
    }
    return list;
}

std::vector<BYTE> storedBytes()
{
    CMemFile file(1 << 20);
    {
        // The inner scope destroys the archive, which flushes its buffer into the file, before the
        // length is read.
        CArchive ar(&file, CArchive::store);
        mixedList().Serialize(ar);
    }
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

void BM_StoreTypedValues(benchmark::State& state)
{
    CQoStdDataList& list = mixedList();
    size_t bytes = 0;
    for (auto _ : state) {
        CMemFile file(1 << 20);
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar);
        // Close writes out what the archive still buffers; without it the length would miss the
        // tail.
        ar.Close();
        bytes = file.GetLength();
        benchmark::DoNotOptimize(bytes);
    }
    // bytes holds the size from the last pass, which stands for each pass because the same list is
    // stored every time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_LoadTypedValues(benchmark::State& state)
{
    std::vector<BYTE> bytes = storedBytes();
    for (auto _ : state) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        CQoStdDataList list;
        list.Serialize(ar);
        benchmark::DoNotOptimize(list.GetSize());
        // Freeing the loaded values is kept out of the measured time; only reading and creating
        // them counts.
        state.PauseTiming();
        list.DeleteAll();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_MemcpySameBytes(benchmark::State& state)
{
    std::vector<BYTE> bytes = storedBytes();
    std::vector<BYTE> target(bytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        // This makes the compiler assume that the target is read, so it cannot drop the copy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

} // namespace

BENCHMARK(BM_StoreTypedValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTypedValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// Storing and loading a parameter list of 1,000,000 mixed typed values,
// reported in bytes per second next to a plain memcpy of the same bytes, and
// next to the per-object floors of an archive: storing, each object entered
// in a pre-sized pointer index and written by its one virtual Serialize;
// loading, one allocation per object and its Serialize. What the archive adds
// to these is its tags, class references and running index. A table of the
// ratios follows the runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#include "bench/RunTimes.h"

#include "datacore/model/QoStdData.h"

namespace {

constexpr int kValues = 1000000;

CQoStdDataList& mixedList() {
    static CQoStdDataList list;
    if (list.GetSize() == 0) {
        CQoStdDataList& l = list;
        for (int i = 0; i < kValues; ++i) {
            switch (i % 5) {
            case 0:
                l.Add(new CQoStdUIntData(i, static_cast<unsigned>(i)));
                break;
            case 1:
                l.Add(new CQoStdDoubleData(i, i * 0.5));
                break;
            case 2:
                l.Add(new CQoStdIntData(i, -i));
                break;
            case 3:
                l.Add(new CQoStdBoolData(i, i % 2 == 0));
                break;
            default:
                l.Add(new CQoStdStringData(i, "Panel"));
                break;
            }
        }
    }
    return list;
}

std::vector<BYTE> storedBytes() {
    CMemFile file(1 << 20);
    {
        CArchive ar(&file, CArchive::store);
        mixedList().Serialize(ar);
    }
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

void BM_StoreTypedValues(benchmark::State& state) {
    CQoStdDataList& list = mixedList();
    size_t bytes = 0;
    for (auto _ : state) {
        CMemFile file(1 << 20);
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar);
        ar.Close();
        bytes = file.GetLength();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_LoadTypedValues(benchmark::State& state) {
    std::vector<BYTE> bytes = storedBytes();
    for (auto _ : state) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        CQoStdDataList list;
        list.Serialize(ar);
        benchmark::DoNotOptimize(list.GetSize());
        state.PauseTiming();
        list.DeleteAll();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_MemcpySameBytes(benchmark::State& state) {
    std::vector<BYTE> bytes = storedBytes();
    std::vector<BYTE> target(bytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The store floor: every object entered in a pointer index sized for all of
// them and written by its own Serialize, without tags, classes or index growth.
void storeMembers(CMemFile& file, std::vector<const void*>* index)
{
    CQoStdDataList& list = mixedList();
    CArchive ar(&file, CArchive::store);
    for (int i = 0; i < list.GetSize(); ++i) {
        CQoStdData* d = list[i];
        if (index) {
            size_t slot = (reinterpret_cast<uintptr_t>(d) >> 4) & (index->size() - 1);
            while ((*index)[slot] && (*index)[slot] != d)
                slot = (slot + 1) & (index->size() - 1);
            (*index)[slot] = d;
        }
        d->Serialize(ar);
    }
    ar.Close();
}

void BM_StoreFloor(benchmark::State& state)
{
    for (auto _ : state) {
        CMemFile file(1 << 20);
        std::vector<const void*> index(size_t(1) << 21, nullptr);
        storeMembers(file, &index);
        benchmark::DoNotOptimize(file.GetLength());
    }
}

// The load floor: one allocation per object, of its class, read by its own
// Serialize into an array sized for all of them.
void BM_LoadFloor(benchmark::State& state)
{
    CMemFile members(1 << 20);
    storeMembers(members, nullptr);
    std::vector<BYTE> bytes(members.GetLength());
    members.SeekToBegin();
    members.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    std::vector<CQoStdData*> objects;
    objects.reserve(kValues);
    for (auto _ : state) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        for (int i = 0; i < kValues; ++i) {
            CQoStdData* d;
            switch (i % 5) {
            case 0: d = new CQoStdUIntData; break;
            case 1: d = new CQoStdDoubleData; break;
            case 2: d = new CQoStdIntData; break;
            case 3: d = new CQoStdBoolData; break;
            default: d = new CQoStdStringData; break;
            }
            d->Serialize(ar);
            objects.push_back(d);
        }
        benchmark::DoNotOptimize(objects.data());
        state.PauseTiming();
        for (CQoStdData* d : objects)
            delete d;
        objects.clear();
        state.ResumeTiming();
    }
}

class FloorTable : public vq::bench::RunTimes {
public:
    void Finalize() override {
        RunTimes::Finalize();
        print("\n%-8s %12s %12s %8s\n", "archive", "time", "floor", "ratio");
        for (auto [what, run, floor] : {std::tuple{"store", "BM_StoreTypedValues", "BM_StoreFloor"},
                                        std::tuple{"load", "BM_LoadTypedValues", "BM_LoadFloor"}}) {
            auto t = time(run), f = time(floor);
            if (t && f)
                print("%-8s %9.2f ms %9.2f ms %8.2f\n", what, *t, *f, *t / *f);
        }
        GetOutputStream().flush();
    }
};

} // namespace

BENCHMARK(BM_StoreTypedValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTypedValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return vq::bench::runWithTable<FloorTable>(argc, argv);
}

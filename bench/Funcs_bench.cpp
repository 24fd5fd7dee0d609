// The scalar and damping functions at model size: an rpm set of 1,000 damping
// loss factors of 21 bands stored, loaded and duplicated; the same functions
// exported and imported as text; a long spectrum copied to and pasted from the
// clipboard text; and the robust power-law fit. Reported in bytes (or bands)
// per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datacore/model/QoFunc.h"
#include "datacore/model/QoRpmSelFunc.h"
#include "datacore/model/RobustFit.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Resource.h"

namespace {

constexpr int kFunctions = 1000;
constexpr UINT kBands = 21;
constexpr UINT kLongSpectrum = 100000;

// The local static is built on the first call and lives until the program ends, so later calls
// cost nothing. Seventeen significant digits let a double survive the trip through text unchanged.
const vq::ScopedResources& hostStrings() {
    static vq::ScopedResources r(vq::ResourceOwner::Host, {"bench host", {{11616, "\t%.17g"}}});
    return r;
}

// Ten bands per decade starting at 100, so 21 bands end at 10000. The values follow a power law
// with exponent -0.5 and a ripple of at most 0.6 % that depends on the seed. The index would
// overflow a double past about 3,060 bands, so larger sizes need another spacing.
void fillDlf(CQoDlfFunc& d, int seed) {
    for (UINT i = 0; i < d.GetDataCount(); ++i) {
        d.DataIndex(i) = 100.0 * std::pow(10.0, i / 10.0);
        d.DataValue(i) = 1e-3 * std::pow(d.DataIndex(i), -0.5) * (1.0 + 1e-3 * ((seed + i) % 7));
    }
}

// Filled on first use and then shared by the store, load, duplicate and text benchmarks, which
// must therefore leave it unchanged. The functions get distinct speeds from 1000 to 1999.
CQoRpmSelFunc& modelSet() {
    static CQoRpmSelFunc set("rpm");
    if (set.GetRpmCount() == 0)
        for (int n = 0; n < kFunctions; ++n) {
            auto* d = new CQoDlfFunc(vq::formatC("TDLF[Panel %d]", n).c_str(),
                                     vq::formatC("Panel %d", n).c_str(), kBands);
            fillDlf(*d, n);
            set.AddRpmData(1000.0 + n, d);
        }
    return set;
}

// The bytes that a storing archive receives from write.
std::string archived(const std::function<void(CArchive&)>& write) {
    CMemFile file(1 << 20);
    {
        // The inner scope ends the archive before the length is read; bytes still in its buffer
        // would otherwise be missing from the file.
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    std::string bytes(file.GetLength(), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

std::string storedSet() {
    return archived([](CArchive& ar) { ar.WriteObject(&modelSet()); });
}

// Times write into a fresh in-memory storing archive, in bytes written per second.
void timeStoring(benchmark::State& state, const std::function<void(CArchive&)>& write) {
    size_t bytes = 0;
    for (auto _ : state) {
        CMemFile file(1 << 20);
        CArchive ar(&file, CArchive::store);
        write(ar);
        // Closing flushes the buffer, so the length below is complete and the flush is part of the
        // measured time. The size of the last pass stands for all of them, so write must produce
        // the same amount each time.
        ar.Close();
        bytes = file.GetLength();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_RpmSetStore(benchmark::State& state) {
    CQoRpmSelFunc& set = modelSet();
    timeStoring(state, [&](CArchive& ar) { ar.WriteObject(&set); });
}

void BM_RpmSetLoad(benchmark::State& state) {
    std::string bytes = storedSet();
    for (auto _ : state) {
        // The file reads directly from the string's buffer, which must outlive it. A new file and
        // archive per pass start again at the first byte.
        CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        // Destroying the loaded set is timed along with loading it.
        delete ar.ReadObject(RUNTIME_CLASS(CQoRpmSelFunc));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_RpmSetDuplicate(benchmark::State& state) {
    CQoRpmSelFunc& set = modelSet();
    // The archived size, taken once before the loop, serves as the amount of data per copy, which
    // makes the rate comparable with storing and loading. Deleting the copy is timed too.
    size_t bytes = storedSet().size();
    for (auto _ : state)
        delete set.Duplicate();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Writes the text of every function of the set, one after the other; its size.
size_t exportText(CStdioFile& file) {
    // Each pass overwrites the same text from the start, so the file does not grow and the final
    // position equals the size of one export.
    std::rewind(file.m_pStream);
    CQoRpmSelFunc& set = modelSet();
    for (int n = 0; n < set.GetRpmCount(); ++n)
        static_cast<CQoDlfFunc*>(set.GetRpmData(n))->Export(file);
    // Flushing here charges the buffered writes to this export instead of to the next rewind.
    std::fflush(file.m_pStream);
    return static_cast<size_t>(std::ftell(file.m_pStream));
}

void BM_DlfTextExport(benchmark::State& state) {
    hostStrings();
    CStdioFile file(std::tmpfile());
    size_t bytes = 0;
    for (auto _ : state)
        bytes = exportText(file);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_DlfTextImport(benchmark::State& state) {
    hostStrings();
    CStdioFile file(std::tmpfile());
    size_t bytes = exportText(file);
    std::vector<std::unique_ptr<CQoDlfFunc>> targets;
    // The targets are made outside the timing with the same band count as the exported functions.
    // They are reused in each pass, and target n reads the text of function n, so count and order
    // must match the export.
    for (int n = 0; n < kFunctions; ++n)
        targets.push_back(std::make_unique<CQoDlfFunc>("", "", kBands));
    for (auto _ : state) {
        // The export leaves the position at the end of the text, and so does each pass of imports.
        std::rewind(file.m_pStream);
        for (auto& t : targets)
            benchmark::DoNotOptimize(t->Import(file));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

CQoFunc& longSpectrum() {
    static CQoFunc f("Spectrum", kLongSpectrum);
    // The function has its full number of points from construction, so its size cannot tell
    // whether it was filled; the flag does.
    static bool filled = false;
    if (!filled) {
        for (UINT i = 0; i < kLongSpectrum; ++i) {
            f.DataIndex(i) = 1.0 + i * 0.5;
            f.DataValue(i) = 1.0 / (1.0 + i);
        }
        filled = true;
    }
    return f;
}

// Uses the same arguments as the copy benchmark, so pasting reads exactly the text whose writing
// is timed there.
std::string clipboardText() {
    return archived([](CArchive& ar) { longSpectrum().CopyToClipboard(ar, TRUE, 0, nullptr); });
}

void BM_FuncClipboardCopy(benchmark::State& state) {
    CQoFunc& f = longSpectrum();
    timeStoring(state, [&](CArchive& ar) { f.CopyToClipboard(ar, TRUE, 0, nullptr); });
}

// Every pasted value changes its cell and makes one undo record.
void BM_FuncClipboardPaste(benchmark::State& state) {
    std::string text = clipboardText();
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh target per pass keeps the undo records from piling up and ensures that the
        // pasted values differ from what the cells hold. Building and destroying it stays outside
        // the timing.
        auto target = std::make_unique<CQoFunc>("Spectrum", kLongSpectrum);
        state.ResumeTiming();
        CMemFile mem(reinterpret_cast<BYTE*>(text.data()), static_cast<UINT>(text.size()));
        CArchive ar(&mem, CArchive::load);
        CPoint at(1, 1);
        target->PasteFromClipboard(ar, 0, &at);
        benchmark::DoNotOptimize(target->GetUndoBufferSize());
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_RobustFit(benchmark::State& state) {
    const UINT n = static_cast<UINT>(state.range(0));
    CQoDlfFunc d("D", "Plate", n);
    fillDlf(d, 3);
    // One outlier in the middle for the fit to cope with: at 21 bands it is band 10, index 1000,
    // raised from about 3.2e-5 to 3.2e-3.
    d.DataValue(n / 2) *= 100.0;
    double sink = 0.0;
    // Summing the values handed to the callback, and using the sum after the loop, keeps the
    // compiler from dropping the fit.
    for (auto _ : state)
        vq::fitPowerLaw(&d.DataIndex(0), d.GetDataPointer(), n, [&](UINT, double v) { sink += v; });
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

} // namespace

BENCHMARK(BM_RpmSetStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RpmSetLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RpmSetDuplicate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DlfTextExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DlfTextImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuncClipboardCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuncClipboardPaste)->Unit(benchmark::kMillisecond);
// The argument is the number of bands fitted, and the rate counts bands, so the two sizes can be
// compared directly.
BENCHMARK(BM_RobustFit)->Arg(21)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// The SEA data set at the size of a full vehicle model: 1,000 subsystems by
// 21 one-third-octave bands, with a sparse loss-factor matrix and a CLF/DLF
// matrix (each subsystem coupled to its two neighbours), the modal density
// and wave number vectors, a damping loss factor per subsystem and a
// coupling loss factor per neighbour pair (about 2,000 children).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "datacore/model/QoClfFunc.h"
#include "datacore/model/QoData.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoVecFunc.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Resource.h"

namespace {

// Sets the size of everything the benchmarks share: the table holds indices 0 to 999, and the
// model ends up with 2,003 children, namely two matrices, two vectors, 1,000 damping functions and
// 999 coupling functions. The literal "Subsystem 0999" in the name search depends on it and has to
// change with it.
constexpr UINT kSubsystems = 1000;

// The host strings the data set and its functions read.
const vq::ScopedResources& hostStrings() {
    // A function-local static, so the strings are registered on the first call and stay until the
    // program exits. makeModel calls this before it builds anything, so this static is complete
    // before the one in model() and is destroyed after it: the strings outlive the data set.
    static vq::ScopedResources strings(vq::ResourceOwner::Host, {"bench host",
                                                                 {{11608, "CLF[%s->%s]"},
                                                                  {11610, "TDLF[%s]"},
                                                                  {11616, "\t%.17g"},
                                                                  {11805, "OCTAVE"},
                                                                  {11806, "THIRD_OCTAVE"},
                                                                  {11808, "USER_DEFINED_FREQUENCY_DOMAIN"}}});
    return strings;
}

// Pads the index to four digits, so 7 gives "Subsystem 0007". The name depends on the index alone,
// which lets the table entries and the functions' subsystem names be built separately and still
// agree.
CString subsystemName(UINT i) {
    return CString(std::string_view(vq::formatC("Subsystem %04u", i)));
}

// Copies the data set's band frequencies into a function's index. The loop runs to the function's
// own count, so f must not have more bands than data; the callers here create their functions with
// GetFreqCount().
void setBands(CQoFuncElement& f, const CQoData& data) {
    for (UINT b = 0; b < f.GetDataCount(); ++b)
        f.DataIndex(b) = data.GetFreq(b);
}

CQoMatFunc* neighbourMatrix(CQoData& data, const char* name, int id) {
    CQoSubsystemTable* t = data.GetSubsystemTable();
    auto* m = new CQoMatFunc(name, t, t, data.GetFreqCount(), &data, id);
    setBands(*m, data);
    // Writes 1,000 diagonal and 2 x 999 neighbour cells per band, 2,998 out of 1,000,000. In band
    // 0, cell (0,1) gets 0.001 and cell (1,0) gets 0.002; in band 1 both are halved. The two
    // directions differ, so swapping row and column would change the data.
    for (UINT b = 0; b < m->GetDataCount(); ++b)
        for (UINT i = 0; i < kSubsystems; ++i) {
            m->DataValue(b, i, i) = 1e-2 / (b + 1);
            // The last subsystem has no successor: at i = 999 the index i + 1 would lie outside
            // the table.
            if (i + 1 < kSubsystems) {
                m->DataValue(b, i, i + 1) = 1e-3 * (i + 1) / (b + 1);
                m->DataValue(b, i + 1, i) = 2e-3 * (i + 1) / (b + 1);
            }
        }
    data.AddChild(m);
    return m;
}

// Fills a vector whose values grow with both subsystem and band: with scale 1e-3 they run from
// 0.001 in the first cell to 21 for subsystem 999 in band 20.
void addVector(CQoData& data, const char* name, int id, double scale) {
    auto* v = new CQoVecFunc(name, data.GetSubsystemTable(), data.GetFreqCount(), &data, id);
    setBands(*v, data);
    for (UINT b = 0; b < v->GetDataCount(); ++b)
        for (UINT s = 0; s < kSubsystems; ++s)
            v->DataValue(b, s) = scale * (s + 1) * (b + 1);
    data.AddChild(v);
}

std::unique_ptr<CQoData> makeModel() {
    hostStrings();
    auto data = std::make_unique<CQoData>("Vehicle", nullptr, -1, 1, 100.0, 10000.0);
    // The table is filled before the matrices and vectors are built on it, since these write cells
    // for all 1,000 subsystems.
    for (UINT i = 0; i < kSubsystems; ++i)
        data->GetSubsystemTable()->Add(subsystemName(i));
    const UINT nBand = data->GetFreqCount();
    neighbourMatrix(*data, "Eta", 2);
    neighbourMatrix(*data, "CLF/DLF", 31);
    addVector(*data, "Modal density", 4, 1e-3);
    addVector(*data, "Wave number", 35, 0.5);
    for (UINT i = 0; i < kSubsystems; ++i) {
        CString name;
        // The cast passes a plain character pointer for %s; the temporary string it points into
        // lives until the end of the statement, so past the call.
        name.Format("TDLF[%s]", static_cast<LPCSTR>(subsystemName(i)));
        auto* dlf = new CQoDlfFunc(name, subsystemName(i), nBand, data.get(), 10);
        setBands(*dlf, *data);
        dlf->SetAllValues(0.01 + 1e-5 * i);
        data->AddChild(dlf);
    }
    // One function per pair, in the forward direction only, hence 999 of them; the bound keeps i +
    // 1 within the table.
    for (UINT i = 0; i + 1 < kSubsystems; ++i) {
        CString name;
        name.Format("CLF[%s->%s]", static_cast<LPCSTR>(subsystemName(i)),
                    static_cast<LPCSTR>(subsystemName(i + 1)));
        auto* clf = new CQoClfFunc(name, subsystemName(i), subsystemName(i + 1), nBand, data.get(), 11);
        setBands(*clf, *data);
        clf->SetAllValues(1e-3);
        data->AddChild(clf);
    }
    return data;
}

// Builds the model on first use and shares it between the benchmarks, which call this before their
// timed loops. A benchmark must leave the model unchanged for those that run after it, so
// BM_TextImport reads into a duplicate.
CQoData& model() {
    static std::unique_ptr<CQoData> data = makeModel();
    return *data;
}

std::vector<BYTE> storeBytes(CQoData& data) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&data);
        // Close flushes the archive's buffer into the file; without it the length taken below
        // could miss the last bytes.
        ar.Close();
    }
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The data set and every function child in text, one after the other.
BOOL exportAll(CQoData& data, CStdioFile& file) {
    // In the loop below, Export stands before ok in the &&, so one failed child does not keep the
    // later ones from being written. The cast holds because makeModel adds only function elements
    // as children.
    BOOL ok = data.Export(file);
    for (int i = 0; i < data.GetChildCount(); ++i)
        ok = static_cast<CQoFuncElement*>(data.GetChild(i))->Export(file) && ok;
    return ok;
}

// Reads in the order in which exportAll writes: the data set, then its children by index. The
// children must match those exported in number and order, since each one reads on from where the
// one before it stopped.
BOOL importAll(CQoData& data, CStdioFile& file) {
    BOOL ok = data.Import(file);
    for (int i = 0; i < data.GetChildCount(); ++i)
        ok = static_cast<CQoFuncElement*>(data.GetChild(i))->Import(file) && ok;
    return ok;
}

void BM_FindByNameOverAllChildren(benchmark::State& state) {
    CQoData& data = model();
    // The last child is the coupling function from Subsystem 0998 to Subsystem 0999, so a search
    // from the front has to pass all the others first.
    CString last = data.GetChild(data.GetChildCount() - 1)->GetName();
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.FindOne(last, -1, TRUE));
        CMElementList found;
        data.Find(CString("Subsystem 0999"), found, -1, FALSE);
        benchmark::DoNotOptimize(found.GetSize());
    }
    // Two searches per iteration, each counted as the 2,003 children plus the data set itself:
    // 4,008 items.
    state.SetItemsProcessed(state.iterations() * 2 * (data.GetChildCount() + 1));
}
BENCHMARK(BM_FindByNameOverAllChildren)->Unit(benchmark::kMicrosecond);

void BM_Duplicate(benchmark::State& state) {
    CQoData& data = model();
    const size_t bytes = storeBytes(data).size();
    for (auto _ : state) {
        // The copy is deleted at the end of each iteration, so the time covers both building and
        // freeing it.
        std::unique_ptr<CMElement> copy(data.Duplicate());
        benchmark::DoNotOptimize(copy.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Duplicate)->Unit(benchmark::kMillisecond);

void BM_BinaryStore(benchmark::State& state) {
    CQoData& data = model();
    size_t bytes = 0;
    for (auto _ : state)
        bytes = storeBytes(data).size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BinaryStore)->Unit(benchmark::kMillisecond);

void BM_BinaryLoad(benchmark::State& state) {
    std::vector<BYTE> bytes = storeBytes(model());
    for (auto _ : state) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        std::unique_ptr<CObject> back(ar.ReadObject(RUNTIME_CLASS(CQoData)));
        benchmark::DoNotOptimize(back.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BinaryLoad)->Unit(benchmark::kMillisecond);

void BM_TextExport(benchmark::State& state) {
    CQoData& data = model();
    CStdioFile file(std::tmpfile());
    long bytes = 0;
    for (auto _ : state) {
        // Each pass overwrites the last one from the start, so the file stays at the size of one
        // export and ftell gives that size after the flush.
        std::rewind(file.m_pStream);
        if (!exportAll(data, file))
            state.SkipWithError("export failed");
        std::fflush(file.m_pStream);
        bytes = std::ftell(file.m_pStream);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond);

void BM_TextImport(benchmark::State& state) {
    CQoData& data = model();
    CStdioFile file(std::tmpfile());
    exportAll(data, file);
    std::fflush(file.m_pStream);
    const long bytes = std::ftell(file.m_pStream);
    std::unique_ptr<CQoData> target(static_cast<CQoData*>(data.Duplicate()));
    for (auto _ : state) {
        std::rewind(file.m_pStream);
        if (!importAll(*target, file))
            state.SkipWithError("import failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
BENCHMARK(BM_TextImport)->Unit(benchmark::kMillisecond);

// Every band of the loss-factor matrix: 21 tables of 1,001 by 1,001 cells.
void BM_ClipboardCopyOfOneMatrix(benchmark::State& state) {
    CQoMatFunc* eta = model().GetEtaMatrix(FALSE);
    size_t bytes = 0;
    for (auto _ : state) {
        CSharedFile file;
        CArchive ar(&file, CArchive::store);
        eta->CopyToClipboard(ar, TRUE, 0, nullptr);
        // Closed before the length is read, so that bytes still in the archive's buffer are
        // counted.
        ar.Close();
        bytes = file.GetLength();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ClipboardCopyOfOneMatrix)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

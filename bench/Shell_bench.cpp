// The application shell's own costs: step 1's loaders against the stand-ins
// on a large generated model (wall time and dispatch calls per loader), the
// .vqlt store and load of a large project beside raw archive writes, a
// diagnostic dump table through the Excel stand-in beside direct cell writes,
// and step 1's copy of a large solver file beside a plain kernel copy.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/mfc/MessageBox.h"
#include "platform/win32/Module.h"
#include "tests/support/FailingProxy.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2RemoveTrim.h"
#include "workflow/VQLT2Util.h"
#include "bench/WorkflowBench.h"

namespace fs = std::filesystem;

using vqbench::application;
using vqbench::Folder;

namespace {

// ---- Generated companion files.

// A solver model of n subsystems: half cavities, half plates between two of them, every tenth an input.
void writeSolverModel(const std::string& path, int n) {
    // Needs n of at least 2, because the plates take their cavity numbers modulo the cavity count.
    // With n = 500 there are 250 cavities and 250 plates, and the plates close a ring: P0 joins C0
    // and C1, P249 joins C249 and C0. An odd n gives one plate more than cavities.
    std::ofstream out(path, std::ios::binary);
    out << "vqn\t1\nmodelproject\tLarge\n";
    int cavities = n / 2;
    for (int i = 0; i < cavities; ++i)
        out << "cavity\tC" << i << "\t1\t6\t0.1\t" << (i % 10 == 0 ? 1 : 0) << "\n";
    for (int i = 0; i < n - cavities; ++i)
        out << "plate\tP" << i << "\t1\t0.0008\t7850\t210000000000\t0.3\t0.01\tC" << i % cavities << "\tC"
            << (i + 1) % cavities << "\t" << (i % 10 == 0 ? 1 : 0) << "\n";
}

// A pre/post project of w worksheets of s subsystems and `leaks` leaks spread over them,
// each leak on a shell at a growing position.
void writePrePostProject(const std::string& path, int w, int s, int leaks) {
    // Leak j goes to worksheet j % w, since the inner loop starts at k and steps by w. With 20
    // worksheets and 50 leaks, worksheet 0 gets L0, L20 and L40 and worksheet 10 gets L10 and L30.
    // The shell index is taken modulo s to stay within the worksheet's subsystems: L10 sits on
    // S170 when s is 200.
    std::ofstream out(path, std::ios::binary);
    out << "vqnrb\t1\n";
    for (int k = 0; k < w; ++k) {
        out << "worksheet\tP-" << k << "\tPart " << k << "\t\n";
        for (int i = 0; i < s; ++i)
            out << "subsystem\tS" << i << "\tA" << i << "\t0\tA" << i << "\tB" << i << "\n";
        for (int j = k; j < leaks; j += w)
            out << "leak\tL" << j << "\tS" << (j * 37) % s << "\t0.01\t0.002\t0.5\t0.001\t200\thole\t0\n";
    }
}

// Both companions are served behind proxies that count every dispatch call.
struct LoaderSetup {
    // The members are constructed before this body runs, so the folder and both proxy factories
    // are in place when the application is first asked for and the files are written.
    LoaderSetup() {
        application();
        writeSolverModel(folder.file("large.vqn"), 500);
        writePrePostProject(folder.file("large.vqnrb"), 20, 200, 50);
    }
    Folder folder;
    vqtest::ProxyFactory solver{"VQN.Application", {0x5EE11001, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}}};
    vqtest::ProxyFactory prePost{"VQNRB2.Application", {0x5EE11002, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}}};
    // Sums both proxies, so runLoader can take one difference whichever companion a loader talks
    // to.
    int64_t invokes() const { return solver.rules->total() + prePost.rules->total(); }
};

// Shared by all loader benchmarks: the two files are written once, and the proxies keep one
// running count for the whole program. Callers therefore have to work with differences of
// invokes(), not with its value.
LoaderSetup& loaders() {
    static LoaderSetup setup;
    return setup;
}

// Runs one loader per round on a fresh project, so no round finds the lists of an earlier one;
// building and destroying that project is part of the time. The counter is the mean number of
// dispatch calls per load, without those of the warming call before the loop.
template <class Load> void runLoader(benchmark::State& state, Load load) {
    LoaderSetup& setup = loaders();
    CVQLT2Project warm;
    load(warm, setup); // opens the file once; later calls find it open
    int64_t calls = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        CVQLT2Project project;
        // Read after the project is built and just before the load, so that only the loader's own
        // calls are counted.
        int64_t before = setup.invokes();
        if (!load(project, setup))
            state.SkipWithError("the loader failed");
        calls += setup.invokes() - before;
        ++rounds;
    }
    state.counters["dispatch calls"] =
        benchmark::Counter(static_cast<double>(calls) / static_cast<double>(rounds));
}

// Reads the 500 subsystems of the generated solver model. The lambda gets the project from
// runLoader, so the same loader serves the warming call and the timed rounds.
void BM_LoadSubsystemLists(benchmark::State& state) {
    runLoader(state, [](CVQLT2Project& p, LoaderSetup& s) {
        return p.LoadSubsystemLists(s.folder.file("large.vqn").c_str());
    });
}
BENCHMARK(BM_LoadSubsystemLists)->Unit(benchmark::kMillisecond);

void BM_LoadFrequencyList(benchmark::State& state) {
    runLoader(state, [](CVQLT2Project& p, LoaderSetup& s) {
        return p.LoadFrequencyList(s.folder.file("large.vqn").c_str());
    });
}
BENCHMARK(BM_LoadFrequencyList)->Unit(benchmark::kMillisecond);

// Normal mode reads the worksheet records of one project.
void BM_LoadWorksheets(benchmark::State& state) {
    runLoader(state, [](CVQLT2Project& p, LoaderSetup& s) {
        return p.LoadWorksheets(s.folder.file("large.vqnrb").c_str(), p.m_arrBaseWorksheet);
    });
}
BENCHMARK(BM_LoadWorksheets)->Unit(benchmark::kMillisecond);

// Leak mode reads every leak with its two cavities.
void BM_LoadLeakList(benchmark::State& state) {
    runLoader(state, [](CVQLT2Project& p, LoaderSetup& s) {
        return p.LoadLeakList(s.folder.file("large.vqnrb").c_str(), p.m_arrLeak);
    });
}
BENCHMARK(BM_LoadLeakList)->Unit(benchmark::kMillisecond);

// ---- The .vqlt store and load.

void fillLargeProject(CVQLT2Project& p) {
    // Names run from 000 to 499. All of them go into the subsystem list, and the parity of i sends
    // 250 to the cavities and 250 to the plates.
    for (int i = 0; i < 500; ++i) {
        CString name;
        name.Format("サブシステム%03d", i);
        p.m_listSubsystem.AddTail(name);
        (i % 2 ? p.m_listPlate : p.m_listCavity).AddTail(name);
    }
    for (int b = 0; b < 21; ++b)
        p.m_listFreq.AddTail(" 1000");
    CVQLT2AseaModelGroup* group = p.GetAseaModelGroup();
    // Each model carries a 40 by 21 table of doubles, so the 30 models hold 25,200 values, or
    // 201,600 bytes of numbers, besides 40 evaluations each.
    for (int m = 0; m < 30; ++m) {
        CVQLT2AseaModel* model = group->AddModel();
        model->SetVQNPath("/p/[VQLT]vehicle_VQ_Step1.vqn");
        model->m_deltaSpl.assign(40, std::vector<double>(21, -3.25));
        for (int c = 0; c < 40; ++c)
            model->m_arrEvaluation.Add(0.5);
    }
    CVQLT2RemoveTrimGroup* trims = p.GetRemoveTrimGroup();
    for (int w = 0; w < 50; ++w) {
        CVQLT2RemoveTrim* trim = trims->AddTrim();
        trim->SetName("フロアカーペット");
        for (int l = 0; l < 30; ++l) {
            // Layers alternate between the two sides, 15 on each. The lists and arrays of a side
            // grow together, one entry per layer, so the same position in each describes the same
            // layer; an entry added to only some of them would shift the rest.
            int side = l % 2;
            trim->m_listPartNo[side].AddTail("L-CARPET");
            trim->m_listPartName[side].AddTail("フロアカーペット");
            trim->m_listMaterial[side].AddTail("フェルト");
            trim->m_arrThickness[side].Add(15.0);
            trim->m_arrRemove[side].Add(0);
            trim->m_arrIndex[side].Add(l);
        }
    }
}

std::vector<BYTE> storeProject(CVQLT2Project& p) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The version string comes before the object, and BM_LoadProject takes the two out in the
        // same order. An archive has no names to search by, so a change here needs the same change
        // there.
        ar << CString("2.0.0 build(1)");
        ar.WriteObject(&p);
        // Flushes the archive's buffer into the memory file, whose length is taken next.
        ar.Close();
    }
    std::vector<BYTE> bytes(file.GetLength());
    // Storing left the position at the end of the file; the read has to start at the beginning.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Here bytes adds up over all rounds, so it goes to SetBytesProcessed without being multiplied by
// the iteration count. The time includes the copy from the memory file into the vector that
// storeProject returns.
void BM_StoreProject(benchmark::State& state) {
    CVQLT2Project project;
    fillLargeProject(project);
    size_t bytes = 0;
    for (auto _ : state)
        bytes += storeProject(project).size();
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_StoreProject)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state) {
    CVQLT2Project project;
    fillLargeProject(project);
    // Stored once outside the loop. Each round opens a new memory file on these bytes and so reads
    // from the start again.
    std::vector<BYTE> stored = storeProject(project);
    for (auto _ : state) {
        CMemFile file(stored.data(), static_cast<UINT>(stored.size()));
        CArchive ar(&file, CArchive::load);
        CString version;
        ar >> version;
        // The loaded project is deleted at the end of the round, before the archive and the file
        // it came from, and that deletion is timed as well.
        std::unique_ptr<CObject> loaded(ar.ReadObject(RUNTIME_CLASS(CVQLT2Project)));
        benchmark::DoNotOptimize(loaded.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(stored.size() * state.iterations()));
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

// The same number of bytes written raw, as the reference for the two above.
void BM_RawArchiveWrite(benchmark::State& state) {
    CVQLT2Project project;
    fillLargeProject(project);
    // Only the length of the block matters: it is that of the stored project, so the byte rates
    // can be set side by side. Unlike storeProject, the loop below does not copy the file's
    // contents out again.
    std::vector<BYTE> block(storeProject(project).size(), 0x5A);
    for (auto _ : state) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        ar.Write(block.data(), static_cast<UINT>(block.size()));
        ar.Close();
        benchmark::DoNotOptimize(file.GetLength());
    }
    state.SetBytesProcessed(static_cast<int64_t>(block.size() * state.iterations()));
}
BENCHMARK(BM_RawArchiveWrite)->Unit(benchmark::kMillisecond);

// ---- A dump table through the Excel stand-in.

constexpr int kDumpRows = 300;
constexpr int kDumpBands = 21;
// For 300 rows and 21 bands this is 1 + 21 + 300 * 22 = 6,622 cells. Both table benchmarks use it
// for their rate, so it has to follow any change in what the direct loop writes.
constexpr int kDumpCells = 1 + kDumpBands + kDumpRows * (1 + kDumpBands); // heading, captions, rows

struct DumpSetup {
    DumpSetup() {
        CVQLT2App& app = application();
        fs::copy_file(vq::programFolder() + "/VQLT2_Result.xls", folder.file("[VQLT]VQLT2_Result.xls"));
        doc = new CVQLT2Doc;
        doc->m_pProject = new CVQLT2Project;
        doc->m_pProject->SetExcelInputPath((vq::programFolder() + "/VQLT2_Result.xls").c_str());
        doc->m_pProject->SetDocumentPath(folder.file("bench.vqlt").c_str());
        (void)app;
        // Row and column captions match the table in number, 300 and 21, as DumpTable gets all
        // three together.
        for (int r = 0; r < kDumpRows; ++r) {
            CString caption;
            caption.Format("ケース%d", r);
            rows.AddTail(caption);
        }
        for (int b = 0; b < kDumpBands; ++b)
            columns.AddTail(" 1000");
        // -12.375 has an exact binary form, and the direct writes put the same number as
        // ready-made text.
        table.assign(kDumpRows, std::vector<double>(kDumpBands, -12.375));
    }
    // The body runs before the members are destroyed, so the document is gone before the folder
    // that holds its files.
    ~DumpSetup() { delete doc; }
    Folder folder;
    CVQLT2Doc* doc;
    CStringList rows;
    CStringList columns;
    std::vector<std::vector<double>> table;
};

DumpSetup& dumps() {
    static DumpSetup setup;
    return setup;
}

// OpenDumpSheet asks for Excel hidden on every call, so every dump runs hidden.
void BM_DumpTable(benchmark::State& state) {
    DumpSetup& setup = dumps();
    for (auto _ : state)
        DumpTable(setup.table, "VQLT_DUMP", setup.rows, setup.columns);
    state.counters["puts/s"] =
        benchmark::Counter(static_cast<double>(kDumpCells) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DumpTable)->Unit(benchmark::kMillisecond);

// The same cells written directly through the Excel client, hidden (0) and visible (1).
void BM_DirectCellWrites(benchmark::State& state) {
    // The setup is not read further down; the call makes sure that the document and its workbook
    // paths exist before OpenDumpSheet runs, also when this benchmark is run alone.
    DumpSetup& setup = dumps();
    CExcelWrapper* excel = OpenDumpSheet("VQLT_DIRECT");
    excel->SetVisible(state.range(0) != 0);
    for (auto _ : state) {
        // The heading goes to row 1, the band captions to row 3 from column 2 on, and the data to
        // rows 4 to 303 with the row caption in column 1. The texts are constants, so no number
        // formatting is timed here.
        excel->SetCellText(1, 2, "VQLT_DIRECT(300 . 21):\n");
        for (int b = 0; b < kDumpBands; ++b)
            excel->SetCellText(3, b + 2, " 1000");
        for (int r = 0; r < kDumpRows; ++r) {
            excel->SetCellText(r + 4, 1, "ケース");
            for (int b = 0; b < kDumpBands; ++b)
                excel->SetCellText(r + 4, b + 2, "-12.375");
        }
    }
    // Hidden again, so that the visible run does not leave Excel on show for what follows.
    excel->SetVisible(FALSE);
    state.counters["puts/s"] =
        benchmark::Counter(static_cast<double>(kDumpCells) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    (void)setup;
}
BENCHMARK(BM_DirectCellWrites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- Step 1's copy of a large solver file.

constexpr size_t kCopyBytes = 200u << 20;

struct CopySetup {
    CopySetup() {
        std::ofstream out(folder.file("large.vqn"), std::ios::binary);
        std::string line = "plate\tP\t1\t0.0008\t7850\t210000000000\t0.3\t0.01\tC1\tC2\t0\n";
        std::string block;
        while (block.size() < (1u << 20))
            block += line;
        // Cuts the block to exactly 1 MiB, usually in the middle of a line, which does no harm as
        // the file is only copied. kCopyBytes is a multiple of it, so 200 writes give exactly the
        // 209,715,200 bytes that the copy benchmarks count on.
        block.resize(1u << 20);
        for (size_t done = 0; done < kCopyBytes; done += block.size())
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    Folder folder;
};

// The large file is written once, on first use, and both copy benchmarks read it; they write to
// different target names in the same folder.
CopySetup& copies() {
    static CopySetup setup;
    return setup;
}

void BM_CopyFileWhole(benchmark::State& state) {
    CopySetup& setup = copies();
    std::string from = setup.folder.file("large.vqn");
    std::string to = setup.folder.file("[VQLT]large.vqn");
    for (auto _ : state)
        if (!vq::copyFileWhole(from.c_str(), to.c_str()))
            state.SkipWithError("the copy failed");
    state.SetBytesProcessed(static_cast<int64_t>(kCopyBytes) * state.iterations());
}
// Measured in wall time, because a copy may spend much of its time waiting for the disk, which
// processor time would not show.
BENCHMARK(BM_CopyFileWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

// A plain kernel copy over the target, with no temporary file.
void BM_PlainKernelCopy(benchmark::State& state) {
    CopySetup& setup = copies();
    std::string from = setup.folder.file("large.vqn");
    std::string to = setup.folder.file("plain.vqn");
    for (auto _ : state) {
        int in = ::open(from.c_str(), O_RDONLY);
        // The target is emptied in each round, so every round writes the whole file anew.
        int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        off_t left = static_cast<off_t>(kCopyBytes);
        while (left > 0) {
            // One call may move fewer bytes than asked for, hence the loop. With a null offset the
            // kernel reads from the position of in and advances it, so the next call goes on where
            // this one stopped.
            ssize_t n = ::sendfile(out, in, nullptr, static_cast<size_t>(left));
            // Zero means the end of the source and a negative value an error; in both cases left
            // would no longer shrink and the loop would not end.
            if (n <= 0)
                break;
            left -= n;
        }
        ::close(out);
        ::close(in);
    }
    state.SetBytesProcessed(static_cast<int64_t>(kCopyBytes) * state.iterations());
}
BENCHMARK(BM_PlainKernelCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The accessors' fast path: the companion or workbook is already open on the path asked for, so a
// call is the visibility set plus one path read. 10,000 calls per round.

constexpr int kAccessorCalls = 10000;

void BM_SolverAccessorOnTheOpenProject(benchmark::State& state) {
    Folder folder;
    std::string path = folder.file("[VQLT]vehicle.vqn");
    fs::copy_file(std::string(VQ_SOURCE_DIR) + "/samples/vehicle.vqn", path);
    CVQLT2App& app = application();
    // This first call opens the project outside the timing; the timed calls ask for the same path
    // and find it open.
    app.GetVQNWrapper(path.c_str(), 0, FALSE);
    for (auto _ : state)
        for (int i = 0; i < kAccessorCalls; ++i)
            benchmark::DoNotOptimize(app.GetVQNWrapper(path.c_str(), 0, FALSE));
    // The inverted rate is the measured time divided by the calls, in seconds: 50 rounds make
    // 500,000 calls, and if they take one second the value is 2e-6.
    state.counters["us per call"] =
        benchmark::Counter(static_cast<double>(kAccessorCalls) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    // Ends the solver while the local folder with its project still exists, and lets the next
    // benchmark start from a closed one.
    app.TerminateVQN();
}
BENCHMARK(BM_SolverAccessorOnTheOpenProject)->Unit(benchmark::kMillisecond);

// What the fast path must not exceed by much: the two calls made straight on the client.
void BM_SolverVisibilityAndPathRead(benchmark::State& state) {
    Folder folder;
    std::string path = folder.file("[VQLT]vehicle.vqn");
    fs::copy_file(std::string(VQ_SOURCE_DIR) + "/samples/vehicle.vqn", path);
    CVQLT2App& app = application();
    // The accessor is called once, to open the project and get the client. The loop then works on
    // that pointer, so the gap to the benchmark above is what the accessor itself adds.
    CVQNWrapper* solver = app.GetVQNWrapper(path.c_str(), 0, FALSE);
    for (auto _ : state)
        for (int i = 0; i < kAccessorCalls; ++i) {
            solver->SetVisible(FALSE);
            benchmark::DoNotOptimize(solver->GetFilePathName());
        }
    state.counters["us per call"] =
        benchmark::Counter(static_cast<double>(kAccessorCalls) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    app.TerminateVQN();
}
BENCHMARK(BM_SolverVisibilityAndPathRead)->Unit(benchmark::kMillisecond);

// The Excel counterpart of the solver accessor benchmark: a private copy of the result workbook is
// opened before the loop, and each timed call asks for that same path again.
void BM_ExcelAccessorOnTheOpenWorkbook(benchmark::State& state) {
    Folder folder;
    std::string path = folder.file("[VQLT]VQLT2_Result.xls");
    fs::copy_file(vq::programFolder() + "/VQLT2_Result.xls", path);
    CVQLT2App& app = application();
    app.GetExcelWrapper(path.c_str(), 0, FALSE);
    for (auto _ : state)
        for (int i = 0; i < kAccessorCalls; ++i)
            benchmark::DoNotOptimize(app.GetExcelWrapper(path.c_str(), 0, FALSE));
    state.counters["us per call"] =
        benchmark::Counter(static_cast<double>(kAccessorCalls) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    app.TerminateExcel();
}
BENCHMARK(BM_ExcelAccessorOnTheOpenWorkbook)->Unit(benchmark::kMillisecond);

} // namespace

// Written out in place of BENCHMARK_MAIN because the servers started by the benchmarks have to be
// ended after the last run. That happens here, while the application is still usable, and not
// during the destruction of statics.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    CVQLT2App& app = application();
    app.TerminateServers();
    benchmark::Shutdown();
    return 0;
}

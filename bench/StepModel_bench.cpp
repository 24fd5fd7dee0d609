// The step models' costs against the stand-ins: the normal build of step 0 on
// a synthetic 300-subsystem project with 20 cases over 4 input powers beside
// a floor that does the same solver work directly on the solver library; the
// leak build per case (copy, pruning, updates, solve, save) at 30 leaks; and
// the workbook work of the result sheets, the evaluation and the input-sheet
// read. The solver's counters are reported beside the times: a lost cache
// hit shows as more solves.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/VQLT2App.h"
#include "bench/ChainModel.h"
#include "bridges/ExcelWrapper.h"
#include "companions/solver/ModelProject.h"
#include "companions/solver/Project.h"
#include "companions/solver/ResultData.h"
#include "companions/solver/SolverCounters.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ole/ClassRegistry.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2InitialModel.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"
#include "workflow/VQLT2VQEvaluation.h"
#include "bench/WorkflowBench.h"

namespace fs = std::filesystem;
using namespace vq::solver;
using namespace vq::solver::bench;

using vqbench::application;
using vqbench::Folder;
using vqbench::kBandLabels;
using vqbench::kBands;

namespace {

// The synthetic solver project (4 input powers inside) and an empty pre/post project.
struct SyntheticFiles {
    SyntheticFiles() {
        HeldProject project(new Project);
        auto* model = new ModelProject("Base Model", chainModel(300));
        model->finish();
        project->addModel(model);
        for (int p = 0; p < 4; ++p)
            project->setInputPower(("ip" + std::to_string(p)).c_str(),
                                   {{"cavity " + std::to_string(10 * p), filledSpectrum(1.0)}});
        project->saveAs(folder.file("synthetic.vqn"));
        std::ofstream(folder.file("empty.vqnrb")) << "vqnrb\t1\n";
    }
    Folder folder;
};

const SyntheticFiles& syntheticFiles() {
    static SyntheticFiles files;
    return files;
}

std::string caseTarget(int k) {
    return "cavity " + std::to_string(3 + 7 * k);
}

// A document whose step model 0 is the synthetic project, K cases over 4 input powers.
class StepDocument {
public:
    explicit StepDocument(int cases) {
        application();
        fs::copy_file(fs::path(GetModuleDirectory().str()) / "VQLT2_Result.xls",
                      folder.file("[VQLT]VQLT2_Result.xls"));
        fs::copy_file(syntheticFiles().folder.file("synthetic.vqn"), folder.file("[VQLT]synthetic.vqn"));
        doc = new CVQLT2Doc;
        doc->m_pProject = new CVQLT2Project;
        CVQLT2Project* p = doc->m_pProject;
        p->SetExcelInputPath("/x/VQLT2_Result.xls");
        p->SetDocumentPath(folder.file("doc.vqlt").c_str());
        for (const char* b : kBandLabels)
            p->m_listFreq.AddTail(b);
        CVQLT2InputData* input = p->GetInputData();
        input->m_strFreqStart = "100";
        input->m_strFreqEnd = "10000";
        for (int k = 0; k < cases; ++k) {
            input->m_listInputPower.AddTail(("ip" + std::to_string(k % 4)).c_str());
            input->m_listTarget.AddTail(caseTarget(k).c_str());
            input->m_deltaSpl.push_back(std::vector<double>(kBands, 1.0 + k));
        }
        CVQLT2AseaModel* m = p->GetAseaModelGroup()->AddModel();
        m->SetVQNPath(folder.file("[VQLT]synthetic.vqn").c_str());
        m->SetVQModelPath(syntheticFiles().folder.file("empty.vqnrb").c_str());
    }
    ~StepDocument() {
        application().TerminateServers();
        delete doc;
    }
    CVQLT2Project* project() const { return doc->m_pProject; }

    Folder folder;
    CVQLT2Doc* doc = nullptr;
};

void reportCounts(benchmark::State& state) {
    const SolverCounters& c = solverCounters();
    double n = static_cast<double>(state.iterations());
    state.counters["solves"] = static_cast<double>(c.solves) / n;
    state.counters["copies"] = static_cast<double>(c.modelCopies) / n;
    state.counters["saves"] = static_cast<double>(c.saves + c.saveAs) / n;
    state.counters["cache_hits"] = static_cast<double>(c.cacheHits) / n;
    state.counters["solver_ms"] = 1e3 * c.solveSeconds / n;
}

// The normal build of step 0 as step 2 runs it (without the dialog), workbook included.
void BM_CreateNormalModel(benchmark::State& state) {
    StepDocument doc(20);
    CVQLT2InitialModel builder(doc.project());
    resetSolverCounters();
    for (auto _ : state)
        if (!builder.CreateNormalModel(0))
            state.SkipWithError("the build failed");
    reportCounts(state);
}
BENCHMARK(BM_CreateNormalModel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Only the result sheets of that build, to tell the workbook's share from the solver's.
void BM_NormalModelResultSheets(benchmark::State& state) {
    StepDocument doc(20);
    CVQLT2InitialModel builder(doc.project());
    doc.project()->GetAseaModelGroup()->GetModel(0)->m_deltaSpl = doc.project()->GetInputData()->m_deltaSpl;
    for (auto _ : state)
        builder.WriteResultsToExcel(0);
}
BENCHMARK(BM_NormalModelResultSheets)->Unit(benchmark::kMillisecond);

// The floor: the same solver work straight on the solver library.
void BM_NormalModelFloor(benchmark::State& state) {
    Folder folder;
    fs::copy_file(syntheticFiles().folder.file("synthetic.vqn"), folder.file("s.vqn"));
    const std::vector<int> none;
    Spectrum level{};
    resetSolverCounters();
    for (auto _ : state) {
        HeldProject project(Project::open(folder.file("s.vqn")));
        project->copyModel(0, "VQ");
        const int m = project->modelCount() - 1;
        project->importPrePostFile(syntheticFiles().folder.file("empty.vqnrb"), m, &none);
        project->model(m)->updateAsea();
        project->model(m)->updateHsea(true);
        for (int k = 0; k < 20; ++k) {
            std::string power = "ip" + std::to_string(k % 4);
            for (int model : {0, m}) {
                ResultData* r = project->model(model)->storedResult(power.c_str());
                if (!r)
                    r = project->model(model)->solve(power.c_str());
                r->level(caseTarget(k).c_str(), level);
            }
        }
        project->saveAs(folder.file("s_VQ_Step0.vqn"));
        benchmark::DoNotOptimize(level);
    }
    reportCounts(state);
}
BENCHMARK(BM_NormalModelFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The leak build on the sample vehicle: K cases over its leaks, every case pruning over R = 30 leak
// records (the six leaks of the sample, five times over, on their cavity pairs). Time, solver time
// and bytes written per case should not grow with K.
void BM_LeakBuildPerCase(benchmark::State& state) {
    struct LeakCase {
        const char* leak;
        const char* cavity;
        const char* surface;
    };
    const LeakCase leaks[] = {{"ダッシュグロメット", "エンジンルーム", "車室前部"},
                              {"ハーネス穴", "エンジンルーム", "車室前部"},
                              {"フロントドアシール", "車外", "車室前部"},
                              {"リアドアシール", "車外", "車室後部"},
                              {"パーセル穴", "トランク", "車室後部"},
                              {"トランクシール", "車外", "トランク"}};
    const int cases = static_cast<int>(state.range(0));
    StepDocument doc(0);
    CVQLT2Project* p = doc.project();
    p->SetLeakMode(1);
    fs::copy_file(fs::path(VQ_SOURCE_DIR) / "samples" / "vehicle_leak.vqn",
                  doc.folder.file("[VQLT]leak.vqn"));
    p->GetAseaModelGroup()->GetModel(0)->SetVQNPath(doc.folder.file("[VQLT]leak.vqn").c_str());
    for (int r = 0; r < 30; ++r)
        p->m_arrLeak.Add({"part", leaks[r % 6].leak, leaks[r % 6].cavity, leaks[r % 6].surface});
    CVQLT2InputData* input = p->GetInputData();
    for (int k = 0; k < cases; ++k) {
        input->m_listDescription.AddTail((std::string(leaks[k % 6].leak) + "[part]").c_str());
        input->m_listInputPower.AddTail(leaks[k % 6].cavity);
        input->m_listTarget.AddTail(leaks[k % 6].surface);
        input->m_deltaSpl.push_back(std::vector<double>(kBands, 1.0));
    }
    CVQLT2InitialModel builder(p);
    resetSolverCounters();
    for (auto _ : state)
        if (!builder.CreateStepModel(0))
            state.SkipWithError("the build failed");
    uintmax_t bytes = 0;
    for (const auto& e : fs::directory_iterator(doc.folder.path))
        if (e.path().filename().string().find("_VQ_Step0_") != std::string::npos)
            bytes += fs::file_size(e.path());
    const double perCase = static_cast<double>(state.iterations()) * cases;
    state.counters["ms_per_case"] =
        benchmark::Counter(perCase, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["solver_ms_per_case"] = 1e3 * solverCounters().solveSeconds / perCase;
    state.counters["bytes_per_file"] = static_cast<double>(bytes) / std::min(cases, 6);
    state.counters["copies_per_case"] = static_cast<double>(solverCounters().modelCopies) / perCase;
}
BENCHMARK(BM_LeakBuildPerCase)->Arg(6)->Arg(12)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The result sheets at K = 50: step 0 recreates them, step 5 adds a column.
void BM_WriteResultsToExcel(benchmark::State& state) {
    const int step = static_cast<int>(state.range(0));
    StepDocument doc(50);
    CVQLT2AseaModelGroup* group = doc.project()->GetAseaModelGroup();
    while (group->GetCount() <= step)
        group->AddModel();
    group->GetModel(step)->m_deltaSpl = doc.project()->GetInputData()->m_deltaSpl;
    CVQLT2InitialModel builder(doc.project());
    builder.WriteResultsToExcel(0);
    for (auto _ : state)
        if (!builder.WriteResultsToExcel(step))
            state.SkipWithError("the write failed");
    state.counters["cells"] = benchmark::Counter(static_cast<double>(50 * (3 + 3 * kBands)),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WriteResultsToExcel)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// The evaluation at L = 5 with K = 50, sheets and all.
void BM_EvaluationRun(benchmark::State& state) {
    StepDocument doc(50);
    CVQLT2AseaModelGroup* group = doc.project()->GetAseaModelGroup();
    while (group->GetCount() < 6)
        group->AddModel();
    for (int i = 0; i < 6; ++i)
        group->GetModel(i)->m_deltaSpl = doc.project()->GetInputData()->m_deltaSpl;
    CVQLT2InitialModel(doc.project()).WriteResultsToExcel(0);
    for (auto _ : state)
        if (!CVQLT2VQEvaluation(doc.project()).Run())
            state.SkipWithError("the evaluation failed");
}
BENCHMARK(BM_EvaluationRun)->Unit(benchmark::kMillisecond);

// The input-sheet read of 50 cases.
void BM_ReadRunningOptionAndDeltaSpl(benchmark::State& state) {
    StepDocument doc(0);
    const std::string workbook = doc.folder.file("[VQLT]VQLT2_Result.xls");
    CExcelWrapper* excel = application().GetExcelWrapper(workbook.c_str(), 0, FALSE);
    excel->SelectSheet(excel->FindSheet("VQLT_INPUT"));
    excel->SetCellText(10, 2, "1");
    excel->SetCellText(10, 3, "100");
    excel->SetCellText(10, 4, "10000");
    for (int k = 0; k < 50; ++k) {
        excel->SetCellText(20, 3 + k, ("ip" + std::to_string(k % 4)).c_str());
        excel->SetCellText(21, 3 + k, caseTarget(k).c_str());
        for (int b = 0; b < kBands; ++b)
            excel->SetCellText(23 + b, 3 + k, std::to_string(k + b * 0.5).c_str());
    }
    CVQLT2InputData* input = doc.project()->GetInputData();
    for (auto _ : state)
        if (!input->ReadRunningOptionAndDeltaSpl(workbook.c_str()))
            state.SkipWithError("the read failed");
    state.counters["cells"] = benchmark::Counter(static_cast<double>(50 * (kBands + 2)),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadRunningOptionAndDeltaSpl)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

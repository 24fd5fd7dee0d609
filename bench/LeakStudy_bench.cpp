// The whole leak parameter study on the sample vehicle through the real
// stand-ins: the four stages answered by a scripted engineer, the automatic
// fit over the evaluation bands and OK in the editor, on fresh copies of the
// sample files per iteration (made outside the timing). Reported beside the
// wall time: the solver's own time and its share of the whole (our overhead
// against the solver's work), re-solves, solves, solver saves and workbook
// saves per study.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "bench/WorkflowBench.h"
#include "companions/solver/SolverCounters.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/ui/ScriptedDriver.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2LeakParameterStudy.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSamples = fs::path(VQ_SOURCE_DIR) / "samples";

CVQLT2App& application() {
    static CVQLT2App* app = [] {
        auto* a = new CVQLT2App;
        AfxOleInit();
        return a;
    }();
    return *app;
}

// A document on fresh copies of the sample leak vehicle with two step models, the measured level
// differences 1.5 dB below what the sample's own widths give (so the fit has work in every band).
class StudyDocument {
public:
    explicit StudyDocument(const CVQLT2Matrix* measured) {
        application();
        fs::copy_file(fs::path(GetModuleDirectory().str()) / "VQLT2_Result.xls",
                      at("[VQLT]VQLT2_Result.xls"));
        fs::copy_file(kSamples / "vehicle_leak.vqn", at("[VQLT]vehicle_leak.vqn"));
        fs::copy_file(kSamples / "leak.vqnrb", at("[VQLT]leak.vqnrb"));
        doc = new CVQLT2Doc;
        doc->m_pProject = new CVQLT2Project;
        CVQLT2Project* p = doc->m_pProject;
        p->SetExcelInputPath("/x/VQLT2_Result.xls");
        p->SetSolverProjectPath("/x/vehicle_leak.vqn");
        p->SetBasePrePostPath("/x/leak.vqnrb");
        p->SetLeakMode(1);
        p->SetDocumentPath(at("doc.vqlt").c_str());
        for (const char* b : vqbench::kBandLabels)
            p->m_listFreq.AddTail(b);
        for (int s = 0; s < 2; ++s) {
            CVQLT2AseaModel* m = p->GetAseaModelGroup()->AddModel();
            m->SetVQNPath(p->GetSolverProjectPath(TRUE));
            m->SetVQNRBPath(p->GetBasePrePostPath(TRUE));
        }
        CVQLT2InputData* input = p->GetInputData();
        input->m_strFreqStart = "200";
        input->m_strFreqEnd = "2000";
        p->LoadLeakList(p->GetBasePrePostPath(TRUE), records);
        for (int i = 0; i < records.GetSize(); ++i)
            input->m_listDescription.AddTail(records[i].m_strLeakName + "[" + records[i].m_strPartName + "]");
        if (measured)
            input->m_deltaSpl = *measured;
    }
    ~StudyDocument() {
        application().TerminateServers();
        delete doc;
    }
    std::string at(const char* name) const { return folder.file(name); }
    CVQLT2Project* project() const { return doc->m_pProject; }

    vqbench::Folder folder{"vq_leakstudy_bench"};
    CVQLT2Doc* doc = nullptr;
    CQoArray<tagVQNRBLeak> records;
};

const CVQLT2Matrix& measuredTable() {
    static CVQLT2Matrix table = [] {
        StudyDocument doc(nullptr);
        CVQLT2LeakParameterStudy probe(doc.project());
        probe.m_arrLeak.Copy(doc.records);
        application().GetVQNWrapper(doc.project()->GetSolverProjectPath(TRUE), 0, FALSE);
        CVQLT2Matrix spl, widths;
        probe.CalculateSpl(-1, spl, widths);
        for (auto& row : spl)
            for (double& v : row)
                v -= 1.5;
        return spl;
    }();
    return table;
}

void BM_LeakParameterStudy(benchmark::State& state) {
    const CVQLT2Matrix& measured = measuredTable();
    double wall = 0, solverSeconds = 0, resolves = 0, solves = 0, saves = 0, workbookSaves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            StudyDocument doc(&measured);
            vq::ScriptedDriver driver;
            driver.setFailureHandler(
                [](const std::string& m) { std::fprintf(stderr, "driver: %s\n", m.c_str()); });
            for (UINT id : {IDS_LEAK_CLEAR_LEAKS, IDS_LEAK_LEAKS_READ, IDS_LEAK_CLEAR_MODEL,
                            IDS_LEAK_MODEL_READ, IDS_LEAK_RUN_STUDY})
                driver.expectBox(id, IDOK);
            driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH).click(IDOK);
            vq::solver::resetSolverCounters();
            CVQLT2LeakParameterStudy study(doc.project());
            state.ResumeTiming();
            auto start = std::chrono::steady_clock::now();
            if (!study.Execute())
                state.SkipWithError("the study failed");
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
            const vq::solver::SolverCounters& c = vq::solver::solverCounters();
            solverSeconds += c.solveSeconds;
            solves += static_cast<double>(c.solves);
            saves += static_cast<double>(c.saves);
            resolves += study.m_nResolves;
            // Every output write saves the workbook: the initial one, one per re-solve, the editor's OK.
            workbookSaves += study.m_nResolves + 2;
        }
        state.ResumeTiming();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["wall_ms"] = 1e3 * wall / n;
    state.counters["solver_ms"] = 1e3 * solverSeconds / n;
    state.counters["solver_share"] = wall > 0 ? solverSeconds / wall : 0;
    state.counters["resolves"] = resolves / n;
    state.counters["solves"] = solves / n;
    state.counters["solver_saves"] = saves / n;
    state.counters["workbook_saves"] = workbookSaves / n;
}
BENCHMARK(BM_LeakParameterStudy)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

// The document reader's fuzz seeds of the input data and the step models:
// each seed is a whole .vqlt whose project carries that element filled as
// the steps leave it, and stores back to the same bytes after a load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/mfc/Archive.h"
#include "tests/support/ArchiveBytes.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"

namespace {

using vqtest::Bytes;

const std::string kSeeds = std::string(VQ_SOURCE_DIR) + "/fuzz/vqlt_seeds/";

std::vector<double> bands(double first) {
    std::vector<double> row;
    for (int b = 0; b < 21; ++b)
        row.push_back(first + b * 0.25);
    return row;
}

// Leak mode after step 2: two cases with Japanese descriptions and a 2 x 21 table.
void fillInputData(CVQLT2Project& p) {
    p.SetLeakMode(1);
    CVQLT2InputData* input = p.GetInputData();
    input->m_dThreshold = 0.5;
    input->m_strFreqStart = "  200";
    input->m_strFreqEnd = " 2000";
    for (const char* d : {"ダッシュグロメット[ダッシュ]", "フロントドアシール[ドア]"})
        input->m_listDescription.AddTail(d);
    for (const char* n : {"エンジンルーム", "車外"})
        input->m_listInputPower.AddTail(n);
    for (const char* t : {"車室前部", "車室前部"})
        input->m_listTarget.AddTail(t);
    input->m_deltaSpl = {bands(1.0), bands(-2.5)};
}

// A step model as step 5 leaves it: paths, records, a leak, its table and values.
void fillStepModels(CVQLT2Project& p) {
    CVQLT2AseaModel* m = p.GetAseaModelGroup()->AddModel();
    m->SetVQNPath("/d/[VQLT]vehicle.vqn");
    m->SetVQNRBPath("/d/[VQLT]base.vqnrb");
    m->SetVQModelPath("/d/[VQLT]vqmodel.vqnrb");
    m->m_arrBaseWorksheet.Add({"P-DASH", "ダッシュインシュレータ", 1});
    m->m_arrModelWorksheet.Add({"P-FLOOR", "フロアカーペット", 0});
    m->m_arrLeak.Add({"ダッシュ", "ダッシュグロメット", "エンジンルーム", "車室前部"});
    m->m_deltaSpl = {bands(0.125), bands(3.0)};
    m->m_arrEvaluation.Add(0.25);
    m->m_arrEvaluation.Add(1.5);
    p.GetAseaModelGroup()->AddModel()->SetVQNPath("/d/VQ精度向上_Step1/[VQLT]vehicle_VQ_Step1.vqn");
}

Bytes documentBytes(CVQLT2Project& p) {
    return vqtest::store([&](CArchive& ar) {
        ar << CString("");
        ar.WriteObject(&p);
    });
}

Bytes readSeed(const char* name) {
    std::ifstream in(kSeeds + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(StepSeeds, EachSeedIsTheDocumentOfItsFilledElementAndLoadsBackToTheSameBytes) {
    struct Case {
        const char* file;
        void (*fill)(CVQLT2Project&);
    } cases[] = {{"input_data.vqlt", fillInputData}, {"step_models.vqlt", fillStepModels}};
    for (const Case& c : cases) {
        CVQLT2Project project;
        c.fill(project);
        const Bytes expected = documentBytes(project);
        const Bytes seed = readSeed(c.file);
        ASSERT_EQ(seed, expected) << c.file;
        std::unique_ptr<CVQLT2Project> loaded;
        vqtest::load(seed, [&](CArchive& ar) {
            CString version;
            ar >> version;
            loaded.reset(static_cast<CVQLT2Project*>(ar.ReadObject(RUNTIME_CLASS(CVQLT2Project))));
        });
        ASSERT_TRUE(loaded) << c.file;
        EXPECT_EQ(documentBytes(*loaded), seed) << c.file;
    }
}

} // namespace

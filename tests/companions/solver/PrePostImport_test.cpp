// Pre/post worksheets imported into a model project: which plates get what,
// on which side, with which leak widths; what is refused leaves the model as
// it was; and the sample projects agree with each other.
#include <gtest/gtest.h>

#include "companions/solver/PrePostImport.h"
#include "companions/solver/ProjectFile.h"
#include "companions/solver/TrimDatabase.h"
#include "companions/vqnrb/TextRecords.h"
#include "tests/companions/solver/SolverTestSupport.h"

using namespace vq::solver;
using vq::text::FormatError;
using vqtest::Held;

namespace {

// Two cavities and a panel between them, the panel's surface cavity "A".
Held<Project> panelProject() {
    SeaModel model;
    model.subsystems = {vqtest::cavity("A", 2, 10, 0.2), vqtest::cavity("B", 2, 10, 0.2),
                        vqtest::steelPlate("panel", 1, 0.0008, "A", "B")};
    // One trim entry per subsystem, with the same index. The panel's is entry 2, and those of the
    // cavities stay empty.
    model.trims.resize(3);
    Held<Project> p(new Project);
    p->addModel(vqtest::makeModel(model));
    return p;
}

// Builds a pre/post project that fits panelProject. The numbers are texts, as worksheets hold
// them, so the import has to parse them. Surface cavity and layer side are left to the caller
// because together they decide where the layer ends up.
vq::vqnrb::Project panelSheets(const std::string& surface, const std::string& side) {
    vq::vqnrb::Project pp;
    pp.materials = {{"F", "felt", vq::vqnrb::MaterialKind::Porous, 40}};
    pp.layerParts = {{"L", "insulator"}};
    vq::vqnrb::Worksheet ws{"P", "part", "2", {{"L", "F", side, "20"}}, {{"panel", surface, "", {"A", "B"}}},
                            {}};
    // Depth 0.01, width 0.002 and length 0.5 hold for the whole leak; the rows below override the
    // width at single frequencies.
    vq::vqnrb::Leak leak{"slit", "panel", "0.01", "0.002", "0.5", "", "", "", true, {}};
    // The row for 1250 Hz has no width, to show that a blank does not turn into zero.
    leak.rows = {{"100", "", "", "", "0.004"}, {"1000", "", "", "", "0.001"}, {"1250", "", "", "", ""}};
    ws.leaks = {leak};
    // The second worksheet has no layers, subsystems or leaks, so choosing index 1 is valid but
    // must change nothing.
    pp.worksheets = {ws, vq::vqnrb::Worksheet{"Q", "other part", "", {}, {}, {}}};
    return pp;
}

} // namespace

TEST(PrePostImport, TheEditSideFacesTheWorksheetsSurfaceCavity) {
    struct Case {
        const char* surface;
        const char* side;
        bool modelFront;
    };
    // Just the exact text "FRONT" counts as the front; "front" and the empty text count as the
    // back. With surface cavity A, which is also the panel's, the side is kept. With B it is
    // turned round: "B" with "FRONT" gives the back, while "B" with "front" is a back turned to
    // the front.
    const Case cases[] = {{"A", "FRONT", true},
                          {"A", "BACK", false},
                          {"B", "FRONT", false},
                          {"B", "front", true},
                          {"A", "", false}};
    for (const Case& c : cases) {
        Held<Project> p = panelProject();
        // A null list of worksheets means all of them, unlike an empty list, which means none.
        importPrePost(panelSheets(c.surface, c.side), nullptr, *p->model(0));
        PlateTrim t = p->model(0)->trimsOf("panel")->trimWithLeaks();
        ASSERT_EQ(t.layers.size(), 1u);
        EXPECT_EQ(t.layers[0].front, c.modelFront) << c.surface << " " << c.side;
        EXPECT_EQ(t.layers[0].partName, "insulator");
        EXPECT_EQ(t.layers[0].thicknessMm, 20.0);
        EXPECT_EQ(t.worksheetGap, "2");
    }
}

TEST(PrePostImport, WidthsPerFrequencyHoldInTheirBandsAndTheWidthElsewhere) {
    Held<Project> p = panelProject();
    importPrePost(panelSheets("A", "FRONT"), nullptr, *p->model(0));
    LeakParams leak = p->model(0)->trimsOf("panel")->leakNamed("slit")->params();
    // The import spreads the rows over all 21 bands: 100 Hz is band 0, 1000 Hz band 10 and 1250 Hz
    // band 11. Band 20 has no row at all and gets the leak's own 0.002, just like the blank row.
    ASSERT_EQ(leak.bandWidths.size(), 21u);
    EXPECT_EQ(leak.bandWidths[0], 0.004);
    EXPECT_EQ(leak.bandWidths[10], 0.001);
    EXPECT_EQ(leak.bandWidths[11], 0.002) << "a row without a width keeps the leak's width";
    EXPECT_EQ(leak.bandWidths[20], 0.002);
    // A new width from the leak study holds in every band.
    p->model(0)->trimsOf("panel")->leakNamed("slit")->setParams(0.01, 0.003, 0.5, 0);
    // An empty list of band widths means that the single width holds throughout. Had the old list
    // been kept, it would go on overriding the new 0.003 in its bands.
    EXPECT_TRUE(p->model(0)->trimsOf("panel")->leakNamed("slit")->params().bandWidths.empty());
}

TEST(PrePostImport, OnlyTheChosenWorksheetsAreImported) {
    Held<Project> p = panelProject();
    // An empty list and a list naming the empty worksheet are different cases with the same
    // outcome. The first import leaves the model untouched, so the second can use it again.
    std::vector<int> none, other{1};
    importPrePost(panelSheets("A", "FRONT"), &none, *p->model(0));
    EXPECT_TRUE(p->model(0)->trimsOf("panel")->trimWithLeaks().layers.empty());
    importPrePost(panelSheets("A", "FRONT"), &other, *p->model(0));
    EXPECT_TRUE(p->model(0)->trimsOf("panel")->trimWithLeaks().layers.empty());
}

TEST(PrePostImport, WhatDoesNotAgreeWithTheModelIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        void (*spoil)(vq::vqnrb::Project&);
    };
    // Each row spoils a single field of sheets that would otherwise import, so the refusal can
    // come from that field alone. "20mm" shows that a number followed by other text is not read as
    // 20.
    const Case cases[] = {
        {"no such plate", [](vq::vqnrb::Project& pp) { pp.worksheets[0].subsystems[0].name = "nowhere"; }},
        {"a cavity", [](vq::vqnrb::Project& pp) { pp.worksheets[0].subsystems[0].name = "A"; }},
        {"surface cavity",
         [](vq::vqnrb::Project& pp) { pp.worksheets[0].subsystems[0].surfaceCavity = "C"; }},
        {"material", [](vq::vqnrb::Project& pp) { pp.worksheets[0].layers[0].materialNo = "X"; }},
        {"thickness", [](vq::vqnrb::Project& pp) { pp.worksheets[0].layers[0].thickness = "20mm"; }},
        {"negative", [](vq::vqnrb::Project& pp) { pp.worksheets[0].layers[0].thickness = "-1"; }},
        {"leak shell", [](vq::vqnrb::Project& pp) { pp.worksheets[0].leaks[0].shell = "other"; }},
        {"leak width", [](vq::vqnrb::Project& pp) { pp.worksheets[0].leaks[0].width = "wide"; }},
        {"row width", [](vq::vqnrb::Project& pp) { pp.worksheets[0].leaks[0].rows[0].width = "x"; }},
    };
    for (const Case& c : cases) {
        Held<Project> p = panelProject();
        vq::vqnrb::Project pp = panelSheets("A", "FRONT");
        c.spoil(pp);
        // The text of the whole project is compared, so any partial change shows. This matters
        // most for the leak rows, where the layers of the same worksheet are valid and must still
        // not be applied.
        std::string before = projectText(*p);
        EXPECT_THROW(importPrePost(pp, nullptr, *p->model(0)), FormatError) << c.what;
        EXPECT_EQ(projectText(*p), before) << c.what;
    }
    Held<Project> p = panelProject();
    // Index 0 is valid and 2 lies past the two worksheets. Although the good one comes first in
    // the list, it must not be imported either.
    std::vector<int> outOfRange{0, 2};
    EXPECT_THROW(importPrePost(panelSheets("A", "FRONT"), &outOfRange, *p->model(0)), FormatError);
    EXPECT_TRUE(p->model(0)->trimsOf("panel")->trimWithLeaks().layers.empty());
}

TEST(PrePostImport, TheSampleSolverProjectsHoldExactlyWhatTheirPrePostProjectsGive) {
    struct Case {
        const char* solver;
        const char* prePost;
    };
    for (const Case& c : {Case{"vehicle.vqn", "base.vqnrb"}, Case{"vehicle_leak.vqn", "leak.vqnrb"}}) {
        Held<Project> p = vqtest::sampleVehicle(c.solver);
        ModelProject* copy = p->copyModel(0, "reimported");
        // Each plate of the copy gets an empty trim first. Without this, trims copied from the
        // sample would remain and the comparison could pass even if the import left something out.
        for (const Subsystem& s : copy->subsystems())
            if (s.isPlate())
                copy->trimsOf(s.name.c_str())->setTrim(PlateTrim{});
        p->importPrePostFile(vqtest::samplePath(c.prePost), 1, nullptr);
        // finish is called when the trims are in place and before any level is asked for, so that
        // the levels come from the imported trims.
        copy->finish();
        for (const Subsystem& s : copy->subsystems()) {
            Spectrum a = vqtest::levelOf(*p->model(0), "engine", s.name.c_str());
            // Levels must agree exactly on all subsystems, which a layer on the wrong side or a
            // missing leak would upset.
            EXPECT_EQ(vqtest::levelOf(*copy, "engine", s.name.c_str()), a) << c.solver << " " << s.name;
        }
    }
    // The VQ-model pre/post project names the same parts, subsystems and leaks as the base one.
    vq::vqnrb::Project base = vq::vqnrb::loadProject(vqtest::samplePath("base.vqnrb"));
    // The variable has the same name as the namespace. This compiles because a name in front of ::
    // is looked up among namespaces and types, not variables.
    vq::vqnrb::Project vq = vq::vqnrb::loadProject(vqtest::samplePath("vqmodel.vqnrb"));
    // The counts are asserted before the loops, since the indexes of one project are used on the
    // other and a shorter list would be read past its end.
    ASSERT_EQ(base.worksheets.size(), vq.worksheets.size());
    for (size_t i = 0; i < base.worksheets.size(); ++i) {
        EXPECT_EQ(base.worksheets[i].partName, vq.worksheets[i].partName);
        ASSERT_EQ(base.worksheets[i].subsystems.size(), vq.worksheets[i].subsystems.size());
        for (size_t j = 0; j < base.worksheets[i].subsystems.size(); ++j)
            EXPECT_EQ(base.worksheets[i].subsystems[j].name, vq.worksheets[i].subsystems[j].name);
        ASSERT_EQ(base.worksheets[i].leaks.size(), vq.worksheets[i].leaks.size());
        for (size_t j = 0; j < base.worksheets[i].leaks.size(); ++j)
            EXPECT_EQ(base.worksheets[i].leaks[j].name, vq.worksheets[i].leaks[j].name);
    }
}

// The sample pre/post projects against the sample solver projects, read
// through both stand-ins' members as the application reads them: every
// worksheet's subsystems are plates of the solver model between the
// worksheet's cavities, every leak pierces one of its worksheet's
// subsystems and is already on that plate of model project 0 with the same
// width, and importing the base pre/post project into a copy of model
// project 0 gives bit for bit the insertion loss that model project 0 has.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <vector>

#include "companions/vqnrb/TextRecords.h"
#include "tests/companions/prepost/ToolCalls.h"

using vq::argI2;
using vq::argI4;
using vq::argString;
using vqtest::ToolObject;

namespace {

// Points at the sample in the source tree itself, not at a copy. The tests here open these files
// and change the solver model only in memory; nothing calls a save.
std::string samplePath(const std::string& name) {
    return std::string(VQ_SOURCE_DIR) + "/samples/" + name;
}

// Both stand-ins with one sample each open.
class Samples : public ::testing::Test {
protected:
    // gtest runs this after a failed ASSERT in a test body too, so neither companion process
    // outlives its test.
    void TearDown() override {
        vqtest::endProcessOf(tool);
        vqtest::endProcessOf(solver);
    }

    // Returns void because gtest's ASSERT macros need a void function. Both applications must
    // exist before their projects are opened, and the projects before their objects are fetched.
    // The fixture's names are read from model project 0 once, plates and cavities together.
    void openBoth(const std::string& prePost, const std::string& solverProject) {
        ASSERT_TRUE(tool.create("VQNRB2.Application"));
        ASSERT_TRUE(solver.create("VQN.Application"));
        ASSERT_TRUE(tool.callFlag("OpenProjectFile", {argString(samplePath(prePost).c_str())}));
        ASSERT_TRUE(solver.callFlag("OpenProjectFile", {argString(samplePath(solverProject).c_str())}));
        project = tool.object("ProjectFile");
        vqn = solver.object("ProjectFile");
        model0 = vqn.callObject("ModelProject", {argI4(0)});
        ToolObject list = model0.object("Subsystems");
        for (LONG i = 0; i < list.count("Count"); ++i)
            subsystems.insert(list.text("Item", {argI4(i)}));
        // With no worksheets or no subsystems the loops in the tests would run zero times and pass
        // without checking anything.
        ASSERT_GT(project.count("WorksheetCount"), 0);
        ASSERT_FALSE(subsystems.empty());
    }

    // The names in a table that a solver member returned (Count, Item).
    static std::vector<std::string> names(const ToolObject& table) {
        std::vector<std::string> out;
        for (LONG i = 0; i < table.count("Count"); ++i)
            out.push_back(table.text("Item", {argI4(i)}));
        return out;
    }

    // The set is asked first, so the solver gets a type query only for names that model project 0
    // lists. An unknown name is simply not a plate.
    bool isPlate(const std::string& name) const {
        return subsystems.count(name) && model0.callCount("GetSubsystemType", {argString(name.c_str())}) == 1;
    }

    ToolObject tool, solver, project, vqn, model0;
    std::set<std::string> subsystems;
};

struct Pair {
    const char* prePost;
    const char* solver;
    // When false, only the lookup in the solver model is skipped; the leak's shell and name are
    // still checked.
    bool leaksInModel; // model project 0 holds the pre/post project's leaks
};

const Pair kPairs[] = {{"base.vqnrb", "vehicle.vqn", true},
                       {"vqmodel.vqnrb", "vehicle.vqn", false},
                       {"leak.vqnrb", "vehicle_leak.vqn", true}};

// Named in test listings by its pre/post project.
void PrintTo(const Pair& pair, std::ostream* os) {
    *os << pair.prePost << " with " << pair.solver;
}

// The parameter is added here and not in Samples, so that the import test can use the same fixture
// without one.
class SamplePair : public Samples, public ::testing::WithParamInterface<Pair> {};

} // namespace

TEST_P(SamplePair, WorksheetsNameThePlatesAndCavitiesOfTheSolverModel) {
    openBoth(GetParam().prePost, GetParam().solver);
    std::set<std::string> partNames;
    for (LONG w = 0; w < project.count("WorksheetCount"); ++w) {
        std::string part = project.text("WorksheetPartName", {argI4(w)});
        SCOPED_TRACE(part);
        // insert() gives false in second when an earlier worksheet already had this part name.
        EXPECT_TRUE(partNames.insert(part).second) << "part names are the worksheets' keys";
        ToolObject sheet = project.callObject("GetWorksheet", {argI4(w)});
        // Collected for this worksheet alone and complete before the leaks are looked at, so a
        // leak on another worksheet's plate fails.
        std::vector<std::string> plates;
        for (LONG s = 0; s < sheet.count("SubsystemCount"); ++s) {
            std::string plate = sheet.text("SubsystemName", {argI4(s)});
            plates.push_back(plate);
            EXPECT_TRUE(isPlate(plate)) << plate;
            // Fatal, because cavity indexes 0 and 1 are read right after it.
            ASSERT_EQ(sheet.count("SubsystemCavityCount", {argI4(s)}), 2) << plate;
            std::string a = sheet.text("SubsystemCavity", {argI4(s), argI4(0)});
            std::string b = sheet.text("SubsystemCavity", {argI4(s), argI4(1)});
            std::string surface = sheet.text("SubsystemSufaceCavity", {argI4(s)});
            EXPECT_TRUE(surface == a || surface == b) << plate;
            for (const std::string& cavity : {a, b})
                EXPECT_TRUE(subsystems.count(cavity) && !isPlate(cavity)) << cavity;
            std::vector<std::string> between = names(model0.callObject(
                "GetPlatesConnectingWithCavity2", {argString(a.c_str()), argString(b.c_str())}));
            EXPECT_NE(std::find(between.begin(), between.end(), plate), between.end()) << plate;
        }
        for (LONG k = 0; k < sheet.count("LeakCount"); ++k) {
            std::string name = sheet.text("LeakName", {argI4(k)});
            std::string shell = sheet.text("LeakShell", {argI4(k)});
            EXPECT_NE(std::find(plates.begin(), plates.end(), shell), plates.end()) << name;
            EXPECT_EQ(name.find_first_of("/\\"), std::string::npos) << "leak names become file names";
            if (!GetParam().leaksInModel)
                continue;
            ToolObject leak = model0.object("ASEAData")
                                  .object("TrimDatabase")
                                  .object("Trims", {argString(shell.c_str())})
                                  .object("LeakFromName", {argString(name.c_str())});
            ASSERT_FALSE(leak.isNull()) << name << " is not on " << shell << " in model project 0";
            // The tool gives the width as text and the solver as a number, so the text is parsed
            // first. The comparison is exact, with no tolerance.
            EXPECT_EQ(leak.number("Width"), vq::text::leadingNumber(sheet.text("LeakWidth", {argI4(k)})))
                << name;
        }
    }
}

// Test names take the first four characters, giving base, vqmo and leak. They must stay distinct
// and free of the dot, which gtest does not accept in a name; a new pair needs a different start.
INSTANTIATE_TEST_SUITE_P(PrePostAndSolver, SamplePair, ::testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.prePost).substr(0, 4); });

TEST_F(Samples, ImportingTheBaseProjectGivesTheInsertionLossThatModelProjectZeroHas) {
    openBoth("base.vqnrb", "vehicle.vqn");
    struct Import {
        const char* prePost;
        bool same;
    };
    // The second project is the counter-check: its import must change at least one value, which
    // shows that the comparison can tell projects apart.
    for (const Import& import : {Import{"base.vqnrb", true}, Import{"vqmodel.vqnrb", false}}) {
        SCOPED_TRACE(import.prePost);
        // Each pass imports into a fresh copy, so model project 0 stays the reference and the
        // first import cannot colour the second.
        ASSERT_FALSE(
            vqn.callObject("CopyModelProject", {argI4(0), argString("VQ"), vq::argBool(TRUE)}).isNull());
        // The new copy is taken to be the last one: with one model project before the call, the
        // count becomes 2 and the copy has index 1.
        LONG copy = vqn.count("ModelProjectCount") - 1;
        ASSERT_TRUE(vqn.callFlag("ImportVQNRBFromFile",
                                 {argString(samplePath(import.prePost).c_str()), argI4(copy)}));
        // Both updates come after the import and before any insertion loss is read from the copy.
        vqn.call("UpdateASEAData", {argI4(copy)});
        vqn.call("UpdateHSEAData", {argI4(copy), vq::argBool(TRUE)});
        ToolObject model = vqn.callObject("ModelProject", {argI4(copy)});
        bool allSame = true;
        int compared = 0;
        for (const std::string& cavity : subsystems) {
            if (isPlate(cavity))
                continue;
            ToolObject base = model0.callObject("GetCavityILData", {argString(cavity.c_str()), argI2(1)});
            ToolObject imported = model.callObject("GetCavityILData", {argString(cavity.c_str()), argI2(1)});
            // Fatal, since the loop below uses the base's count to index both tables.
            ASSERT_EQ(base.count("SubsystemCount"), imported.count("SubsystemCount"));
            // Adds subsystems, not values: a cavity with 3 subsystems adds 3 here, while 21 x 3 =
            // 63 values are compared.
            compared += base.count("SubsystemCount");
            // Once a value differs, allSame stays false and the && skips all further reads, so the
            // counter-check ends quickly.
            for (LONG band = 0; band < 21; ++band)
                for (LONG j = 0; j < base.count("SubsystemCount"); ++j)
                    allSame = allSame && base.number("Value", {argI4(band), argI4(j)}) ==
                                             imported.number("Value", {argI4(band), argI4(j)});
        }
        // allSame starts as true, so without this an empty comparison would pass as equal.
        EXPECT_GT(compared, 0);
        EXPECT_EQ(allSame, import.same);
    }
}

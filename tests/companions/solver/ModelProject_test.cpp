// Model projects and their project: copies and removals, input powers seen
// from every model, 1 W input powers, the result cache, the corrections
// (CLF magnifications, user total damping) and the HSEA data.
#include <gtest/gtest.h>

#include <cmath>

#include "companions/solver/SeaData.h"
#include "companions/solver/TrimDatabase.h"
#include "companions/solver/UserData.h"
#include "companions/vqnrb/TextRecords.h"
#include "tests/companions/excel/TempFolder.h"
#include "tests/companions/solver/SolverTestSupport.h"

using namespace vq::solver;
using vqtest::Held;

namespace {

// The sum is signed, so rises in some bands can cancel falls in others. A nonzero result proves
// that the spectra differ, while zero does not prove them equal. Both spectra must have the same
// length, because b is read up to a's size.
double bandSumDifference(const Spectrum& a, const Spectrum& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += a[i] - b[i];
    return sum;
}

// Writes one flat value into all kBandCount bands of the subsystem's function in "UD_TDLF". This
// fills the user data only; callers follow it with applyUserData("UD_TDLF", 0) to bring the
// damping into the model.
void setTdlf(ModelProject& m, const char* subsystem, double value) {
    CQoDlfFunc* f = m.addUserData("UD_TDLF")->tdlfFunction(subsystem, true);
    for (int b = 0; b < kBandCount; ++b)
        f->DataValue(static_cast<UINT>(b)) = value;
}

} // namespace

TEST(Project, CopiesAppendWithAnyNameAndRemovalsShiftTheRest) {
    Held<Project> p = vqtest::openSample("vehicle.vqn");
    ModelProject* first = p->copyModel(0, "FULLMASK");
    EXPECT_EQ(first, p->model(1));
    p->copyModel(0, "FULLMASK");
    p->copyModel(0, "ダッシュグロメット");
    // The sample opens with one model project, so three copies make four. The repeated name
    // "FULLMASK" is accepted at indexes 1 and 2.
    ASSERT_EQ(p->modelCount(), 4);
    EXPECT_EQ(p->model(2)->GetName(), "FULLMASK");
    // With four models the valid indexes are 0 to 3. One past the end and one before the start
    // both give nullptr, and neither may append a model.
    EXPECT_EQ(p->copyModel(4, "x"), nullptr);
    EXPECT_EQ(p->copyModel(-1, "x"), nullptr);
    ModelProject* removed = p->model(1);
    // Without this reference the object could be destroyed by removeModel, and the checks on it
    // below would read freed memory. InternalRelease balances it once they are done.
    removed->InternalAddRef(); // a client still holds it
    EXPECT_TRUE(p->removeModel(1));
    // Taking out index 1 moves the models at 2 and 3 down to 1 and 2, so the last copy is now
    // found at index 2.
    EXPECT_EQ(p->model(2)->GetName(), "ダッシュグロメット");
    EXPECT_EQ(removed->project(), nullptr);
    EXPECT_EQ(removed->solve("engine"), nullptr) << "a removed model has no input powers";
    removed->InternalRelease();
    // Three models remain, at indexes 0 to 2, so index 3 is already out of range.
    EXPECT_FALSE(p->removeModel(3));
    EXPECT_TRUE(p->isModified());
}

TEST(Project, InputPowersAreChildrenOfEveryModelEvenOfCopiesMadeBefore) {
    Held<Project> p = vqtest::openSample("vehicle.vqn");
    // The copy is made before the import on purpose. If powers were merely duplicated by
    // copyModel, this model would not see "engine".
    ModelProject* early = p->copyModel(0, "VQ");
    CString name = p->importInputPowerFile(vqtest::samplePath("engine.txt"), 0);
    EXPECT_EQ(name, "engine");
    for (ModelProject* m : {p->model(0), early}) {
        // The power is called "engine" but is searched for as "ENGINE", so the lookup must ignore
        // case.
        EXPECT_NE(m->FindOne(CString("ENGINE"), 1, TRUE), nullptr);
        CMElementList found;
        m->Find(kInputPowerId, found, -1);
        // Exactly one match is required, which would also catch an import that adds the same power
        // twice to a model.
        EXPECT_EQ(found.GetSize(), 1);
        EXPECT_NE(m->solve("engine"), nullptr);
    }
    // The model project itself and its other children carry no input power name and no empty name.
    for (int i = 0; i < p->model(0)->GetChildCount(); ++i)
        EXPECT_FALSE(p->model(0)->GetChild(i)->GetName().IsEmpty());
}

// Either argument may hold a subsystem's plain name or the form "1W [name]". When at least one has
// the bracketed form, the power takes that form as its name, whichever position it came from; with
// two plain names it keeps the plain one. The bracketed name must exist as a subsystem, so "1W
// [nowhere]" gives no power.
TEST(Project, OneWattPowersFindTheirSubsystemAndCanBeAskedForAgain) {
    struct Case {
        const char* first;
        const char* second;
        const char* name; // nullptr: no power
        const char* subsystem;
    };
    const Case cases[] = {
        {"車室前部", "車室前部", "車室前部", "車室前部"},
        {"1W [車室前部]", "車室前部", "1W [車室前部]", "車室前部"},
        {"トランク", "1W [トランク]", "1W [トランク]", "トランク"},
        {"1W [車室後部]", "1W [車室後部]", "1W [車室後部]", "車室後部"},
        {"other", "name", nullptr, nullptr},
        {"1W [nowhere]", "x", nullptr, nullptr},
    };
    // One project serves all rows, so powers made by earlier rows are still there for later ones.
    // "車室前部" and "1W [車室前部]" therefore exist side by side as two powers that drive the same
    // subsystem.
    Held<Project> p = vqtest::openSample("vehicle.vqn");
    for (const Case& c : cases) {
        InputPowerData* power = p->addOneWattPower(c.first, c.second);
        if (!c.name) {
            EXPECT_EQ(power, nullptr) << c.first;
            // With no power expected there is nothing more to check, and going on would
            // dereference a null pointer.
            continue;
        }
        ASSERT_NE(power, nullptr) << c.first;
        EXPECT_EQ(power->GetName(), c.name);
        PowerTable powers = power->powers();
        // The table must hold the named subsystem alone, with 1 W in each band.
        ASSERT_EQ(powers.size(), 1u);
        EXPECT_EQ(powers[0].first, c.subsystem);
        EXPECT_EQ(powers[0].second, filledSpectrum(1.0));
        // The revision is noted before asking again. The same pointer with the same revision shows
        // that the second request neither replaced the power nor rewrote it.
        unsigned revision = power->revision();
        EXPECT_EQ(p->addOneWattPower(c.first, c.second), power) << "asked again";
        EXPECT_EQ(power->revision(), revision);
    }
}

TEST(Project, AnInputPowerThatCannotBeImportedLeavesNoElement) {
    vqtest::TempFolder folder;
    Held<Project> p = vqtest::openSample("vehicle.vqn");
    // The row is complete with its 21 band values, so the subsystem "nowhere", which the model
    // lacks, is the one thing wrong with it.
    vqtest::writeTextFile(folder.file("bad.txt"),
                          "vqn-input-power\t1\npower\tnowhere" +
                              std::string("\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1"
                                          "\t1\t1\t1\t1\t1\n"));
    // This file has no name record, so the name would have to come from the file name, and ".txt"
    // has nothing in front of its extension.
    vqtest::writeTextFile(folder.file(".txt"),
                          "vqn-input-power\t1\npower\t車外" +
                              std::string("\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1"
                                          "\t1\t1\t1\t1\t1\n"));
    // The child count is taken before the three attempts. An import that added its element first
    // and failed afterwards would leave the count higher.
    int children = p->model(0)->GetChildCount();
    for (const char* file : {"bad.txt", ".txt", "missing.txt"})
        EXPECT_THROW(p->importInputPowerFile(folder.file(file), 0), vq::text::FormatError) << file;
    EXPECT_EQ(p->model(0)->GetChildCount(), children);
    // openSample gives a project without input powers, so the list must still be empty.
    // sampleVehicle, used by the tests below, comes with powers such as "engine" and "road".
    EXPECT_TRUE(p->inputPowers().empty());
}

TEST(ResultCache, AResultIsKeptUntilTheModelChanges) {
    Held<Project> p = vqtest::sampleVehicle();
    ModelProject& m = *p->model(0);
    EXPECT_EQ(m.storedResult("engine"), nullptr);
    ResultData* r = m.solve("engine");
    // The stored result is found whatever the case of the name, and it is the very object that
    // solve returned, not a second calculation.
    EXPECT_EQ(m.storedResult("ENGINE"), r);
    // What does not change the model keeps the result.
    p->copyModel(0, "VQ");
    // Solving another model, solving another power, reading the physical model and adding a new
    // power all leave the "engine" result of this model valid.
    p->model(1)->solve("engine");
    m.solve("road");
    m.physicalModel();
    p->addOneWattPower("車室前部", "車室前部");
    EXPECT_EQ(m.storedResult("engine"), r);
    // Replacing an input power of that name with other powers makes its results stale.
    p->setInputPower("engine", {{"エンジンルーム", filledSpectrum(1.0)}});
    // Staleness is tracked for each power by itself: the result of the replaced "engine" is gone
    // while that of "road" stays.
    EXPECT_EQ(m.storedResult("engine"), nullptr);
    EXPECT_NE(m.storedResult("road"), nullptr);
}

TEST(ResultCache, EveryCorrectionGivesNewNumbersAtTheNextSolve) {
    struct Case {
        const char* what;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer. A lambda with a capture would not compile here.
        void (*change)(ModelProject&);
    };
    const Case cases[] = {
        {"leak width",
         [](ModelProject& m) {
             // Depth, length and flow resistance are passed back as read, so the doubled width is
             // the sole change.
             Leak* leak = m.trimsOf("ダッシュパネル")->leakNamed("ダッシュグロメット");
             LeakParams l = leak->params();
             leak->setParams(l.depth, l.width * 2, l.length, l.flowResistance);
             m.updateAsea();
         }},
        {"deleted leak",
         [](ModelProject& m) {
             m.trimsOf("ダッシュパネル")->deleteLeak(0);
             m.updateAsea();
         }},
        {"CLF factor",
         [](ModelProject& m) {
             m.asea()->magnification("エンジンルーム", "車室前部")->setFactors(filledSpectrum(3.0));
             m.updateAsea();
         }},
        {"user TDLF",
         [](ModelProject& m) {
             setTdlf(m, "車室前部", 0.2);
             m.applyUserData("UD_TDLF", 0);
         }},
    };
    // Each correction starts from a fresh project; otherwise the effect of one row would still be
    // present in the next one.
    for (const Case& c : cases) {
        Held<Project> p = vqtest::sampleVehicle();
        ModelProject& m = *p->model(0);
        Spectrum before = vqtest::levelOf(m, "engine", "車室前部");
        c.change(m);
        EXPECT_EQ(m.storedResult("engine"), nullptr) << c.what;
        Spectrum after = vqtest::levelOf(m, "engine", "車室前部");
        // The direction of the change does not matter here. Any nonzero sum shows that the second
        // level was computed from the corrected model and not taken from the old result.
        EXPECT_NE(bandSumDifference(after, before), 0.0) << c.what;
    }
}

TEST(Corrections, AFactorSetOneWayScalesBothWaysUntilTheOtherWayIsSet) {
    Held<Project> p = vqtest::sampleVehicle();
    ModelProject& m = *p->model(0);
    // This copy keeps the uncorrected couplings as the reference for all later comparisons, after
    // updateAsea has changed those of the model.
    CouplingSet before = m.asea()->couplings();
    int a = m.subsystemIndex("車室前部"), b = m.subsystemIndex("グロメットカバー");
    // A pair is stored once, with the lower subsystem index in a, so the search orders both
    // indexes first and works whichever is smaller. A missing pair throws, which fails the test
    // instead of comparing empty data.
    auto pair = [&](const CouplingSet& c) {
        for (const PairCoupling& x : c.pairs)
            if (x.a == std::min(a, b) && x.b == std::max(a, b))
                return x;
        throw std::runtime_error("not coupled");
    };
    // Just the direction from cabin to cover is set. As the opposite direction has no factor of
    // its own yet, 1e-20 must show up in both ab and ba.
    m.asea()->magnification("車室前部", "グロメットカバー")->setFactors(filledSpectrum(1e-20));
    m.updateAsea();
    PairCoupling cut = pair(m.asea()->couplings()), was = pair(before);
    EXPECT_DOUBLE_EQ(cut.ab[5], was.ab[5] * 1e-20);
    EXPECT_DOUBLE_EQ(cut.ba[5], was.ba[5] * 1e-20);
    // Once the opposite direction has its own factor, that factor replaces the borrowed one and is
    // not multiplied with it: ba becomes 2 times its original value, not 2e-20 times.
    m.asea()->magnification("グロメットカバー", "車室前部")->setFactors(filledSpectrum(2.0));
    m.updateAsea();
    PairCoupling both = pair(m.asea()->couplings());
    // a < b here: direction ab runs from the cavity to the cover.
    ASSERT_LT(a, b);
    EXPECT_DOUBLE_EQ(both.ab[5], was.ab[5] * 1e-20);
    EXPECT_DOUBLE_EQ(both.ba[5], was.ba[5] * 2.0);
    EXPECT_EQ(m.asea()->IsConnected("車室前部", "グロメットカバー", 0), 1)
        << "a cut junction stays a junction";
}

TEST(Corrections, AHigherUserTotalDampingLowersTheLevelAndIsWhatTheHseaDataSay) {
    Held<Project> p = vqtest::sampleVehicle();
    ModelProject& m = *p->model(0);
    int cabin = m.subsystemIndex("車室前部");
    Spectrum before = vqtest::levelOf(m, "engine", "車室前部");
    double tdlf = m.hsea()->totalDamping(cabin, 10);
    setTdlf(m, "車室前部", 2 * tdlf);
    EXPECT_FALSE(m.applyUserData("UD_TDLF", 7));
    EXPECT_FALSE(m.applyUserData("no such data", 0));
    ASSERT_TRUE(m.applyUserData("ud_tdlf", 0));
    EXPECT_NEAR(m.hsea()->totalDamping(cabin, 10), 2 * tdlf, 1e-12 * tdlf);
    Spectrum after = vqtest::levelOf(m, "engine", "車室前部");
    EXPECT_LT(after[10], before[10] - 1.0);
    // The applied damping is kept through updates; a copy has neither the sets nor their damping (the
    // client copies and applies them again when it is asked to).
    m.updateAsea();
    m.updateHsea(true);
    EXPECT_NEAR(m.hsea()->totalDamping(cabin, 10), 2 * tdlf, 1e-12 * tdlf);
    ModelProject* copy = p->copyModel(0, "VQ Model");
    EXPECT_NEAR(copy->hsea()->totalDamping(cabin, 10), tdlf, 1e-12 * tdlf);
    EXPECT_EQ(vqtest::levelOf(*copy, "engine", "車室前部"), before);
    EXPECT_EQ(m.userDataSets().size(), 1u);
    EXPECT_TRUE(copy->userDataSets().empty());
}

TEST(HseaData, InsertionLossChangesExactlyForTheCavitiesFacingAChangedTrim) {
    Held<Project> p = vqtest::sampleVehicle();
    // The copy is made before the import, so model 0 keeps the original trims and serves as the
    // base of the comparison.
    ModelProject* changed = p->copyModel(0, "VQ Model");
    // Worksheet 0 of the VQ model: a thicker dash insulator on the front cabin side.
    std::vector<int> dash{0};
    // The second argument is the index of the receiving model, here the copy, and the list limits
    // the import to worksheet 0.
    p->importPrePostFile(vqtest::samplePath("vqmodel.vqnrb"), 1, &dash);
    // The imported trims must pass through updateAsea and then updateHsea before the insertion
    // losses are read.
    changed->updateAsea();
    changed->updateHsea(true);
    for (const Subsystem& s : changed->subsystems()) {
        if (s.isPlate())
            continue;
        CQoCavityFunc* base = p->model(0)->hsea()->cavityInsertionLoss(s.name.c_str());
        CQoCavityFunc* mod = changed->hsea()->cavityInsertionLoss(s.name.c_str());
        ASSERT_TRUE(base && mod) << s.name;
        // The function is a table of bands by subsystems, with one column for each subsystem of
        // the model, plates included.
        ASSERT_EQ(base->GetSubsystemCount(), changed->subsystems().size());
        double sum = 0;
        for (UINT b = 0; b < base->GetDataCount(); ++b)
            for (UINT j = 0; j < base->GetSubsystemCount(); ++j)
                sum += mod->DataValue(b, j) - base->DataValue(b, j);
        // For the other cavities the sum has to be exactly zero. Their trims are untouched, so
        // both models must arrive at identical numbers, and no tolerance is allowed that could
        // hide a small side effect.
        if (s.name == "車室前部")
            EXPECT_GT(sum, 0.0) << s.name;
        else
            EXPECT_EQ(sum, 0.0) << s.name;
    }
}

// The solver's clients driving the solver stand-in "VQN.Application" on the
// sample vehicle as the workflow does: start and version, the project path,
// failed opens, the normal and the leak-mode builds, the junction correction's
// factors and total damping, reopening, and a terminated solver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bridges/QoCOM_TrimDB.h"
#include "bridges/VQNModelProject.h"
#include "bridges/VQNResultData.h"
#include "bridges/VQNSEAData.h"
#include "bridges/VQNUserData.h"
#include "bridges/VQNWrapper.h"
#include "companions/solver/SolverCounters.h"
#include "datacore/automation/QoCOM_Func.h"
#include "datacore/automation/QoCOM_VecFunc.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "platform/mfc/List.h"
#include "platform/mfc/MessageBox.h"
#include "platform/win32/Process.h"
#include "tests/companions/excel/TempFolder.h"

namespace {

const std::string kSamples = std::string(VQ_SOURCE_DIR) + "/samples/";
// The number of frequency bands in the sample's results, with labels from 100 to 10000. Band
// indices run from 0 to 20.
constexpr int kBands = 21;

class SolverStandIn : public ::testing::Test {
protected:
    // Works on copies, so that saving cannot change the samples. The folder name holds Japanese
    // characters, a blank and brackets, so each path given to the solver carries them too.
    void SetUp() override {
        folder = std::make_unique<vqtest::TempFolder>();
        work = folder->file("サンプル [1]");
        std::filesystem::create_directory(work);
        for (const char* f : {"vehicle.vqn", "vehicle_leak.vqn", "base.vqnrb", "vqmodel.vqnrb", "leak.vqnrb",
                              "engine.txt", "road.txt", "exterior.txt"})
            std::filesystem::copy_file(kSamples + f, work + "/" + f);
        // The hook captures this fixture, so it must not stay installed once the fixture is gone;
        // TearDown puts the previous one back.
        previousHook = vq::setMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return IDOK;
        });
    }
    void TearDown() override {
        // The solver ends before the hook is restored, so a box shown during shutdown still lands
        // in boxes. Tests that ended the solver themselves run through here as well.
        vqn.Terminate(0);
        vq::setMessageBoxHook(previousHook);
    }

    // Started hidden with a project open, as the solver accessor leaves it.
    void start(const std::string& project = "vehicle.vqn") {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test runs
        // on after the recorded failure.
        ASSERT_TRUE(vqn.Create());
        vqn.SetVisible(FALSE);
        ASSERT_TRUE(vqn.OpenProjectFile(path(project).c_str()));
    }
    std::string path(const std::string& name) const { return work + "/" + name; }

    // Model project i; the test fails when it is missing.
    CVQNModelProject model(int index) {
        CVQNModelProject m;
        EXPECT_TRUE(vqn.FindModelProject(index, &m));
        return m;
    }

    // The workflow's solve: the stored result, else a solve; then the target's level per band.
    std::vector<double> spl(int index, const char* power, const char* target) {
        // Asks for the stored result first and solves only when there is none, so a second call
        // for an unchanged model costs no solve. After a change, a model update has to drop the
        // stored result, or the old levels come back.
        CVQNModelProject m = model(index);
        CVQNResultData result;
        if (!m.GetResultData(power, &result, 0)) {
            EXPECT_TRUE(m.Solve(power, &result, 0, TRUE, FALSE, TRUE)) << power;
        }
        CQoFunc f;
        EXPECT_TRUE(result.CalcSPL(target, &f));
        std::vector<double> v;
        for (UINT b = 0; b < f.GetDataCount(); ++b)
            v.push_back(f.DataValue(b));
        return v;
    }

    // The leak build's model copy: between the cavities of every record, only leaks named keep stay.
    void copyKeepingOnly(const char* keep) {
        // The copy is added at the end, so its index is the new count minus one. The name in keep
        // serves both as the copy's name and as the leak to look for.
        ASSERT_TRUE(vqn.CopyModelProject(0, keep, TRUE, FALSE));
        int c = vqn.GetModelProjectCount() - 1;
        CVQNModelProject m = model(c);
        CVQNASEAData asea;
        CQoCOM_TrimDB trims;
        ASSERT_TRUE(m.GetASEAData(&asea));
        ASSERT_TRUE(asea.GetTrimDatabase(&trims));
        CQoSubsystemTable plates;
        for (auto [cavity, surface] :
             {std::pair("エンジンルーム", "車室前部"), std::pair("車外", "車室前部")}) {
            m.GetPlatesConnectingWithCavity2(cavity, surface, &plates);
            for (int p = 0; p < plates.GetCount(); ++p) {
                CQoCOM_Trims trim;
                ASSERT_TRUE(trims.GetTrims(plates[p], &trim)) << plates[p];
                CQoCOM_Leak kept;
                // The leak found by name supplies the name to compare with. Where a trim has no
                // such leak, keepName stays empty and its named leaks are all deleted.
                CString keepName = trim.GetLeakFromName(keep, &kept) ? kept.GetName() : CString();
                // Runs from the last leak down, because a deletion moves the later ones forward.
                // Of leaks 0, 1 and 2, deleting 2 leaves 0 and 1 where they were.
                for (int i = trim.GetLeakCount() - 1; i >= 0; --i) {
                    CQoCOM_Leak leak;
                    ASSERT_TRUE(trim.GetLeak(i, &leak));
                    if (leak.GetName() != keepName)
                        trim.DeleteLeak(i);
                }
            }
        }
        // Brings the copy's ASEA and then its HSEA data up to date with the deleted leaks before a
        // caller solves it.
        ASSERT_TRUE(vqn.UpdateASEAData(c, FALSE));
        ASSERT_TRUE(vqn.UpdateHSEAData(c, FALSE, FALSE));
    }

    // Declared before vqn and therefore destroyed after it, so the folder outlasts the client that
    // opened files in it.
    std::unique_ptr<vqtest::TempFolder> folder;
    std::string work;
    CVQNWrapper vqn;
    std::vector<std::string> boxes;
    vq::MessageBoxHook previousHook;
};

// Reads in binary mode, so that comparing two files compares their exact bytes. A file that cannot
// be opened gives an empty text, not an error.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adds up a minus b over the bands: {3, 5} against {1, 4} gives 2 + 1 = 3. A positive result means
// that a is higher in total, though single bands may be lower. b needs at least as many entries as
// a.
double sum(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += a[i] - b[i];
    return s;
}

} // namespace

TEST_F(SolverStandIn, StartsWithoutAProjectAndAnswersItsVersion) {
    ASSERT_TRUE(vqn.Create());
    EXPECT_TRUE(vqn.IsConnected());
    EXPECT_FALSE(vqn.HasProject());
    EXPECT_EQ(vqn.GetVersion(), "2.3.5 build(6990)");
    vqn.SetVisible(TRUE);
    EXPECT_TRUE(vqn.IsVisible());
    vqn.SetVisible(FALSE);
    EXPECT_FALSE(vqn.IsVisible());
    EXPECT_EQ(vqn.GetProjectFile(), nullptr);

    // Another build, to try the start-up's version warning.
    ::setenv("VQ_SOLVER_VERSION", "2.3.4 build(6989)", 1);
    // The same running solver now gives the changed text, so the version is looked up at each call
    // and not kept from the start.
    EXPECT_EQ(vqn.GetVersion(), "2.3.4 build(6989)");
    ::unsetenv("VQ_SOLVER_VERSION");
}

TEST_F(SolverStandIn, TheProjectPathIsEchoedAsItWasGivenAndAFailedOpenKeepsTheProject) {
    ASSERT_TRUE(vqn.Create());
    // The extra "/./" names the same file but is a different text, so a path that had been
    // normalised on the way would fail the comparison.
    std::string given = work + "/./vehicle.vqn";
    ASSERT_TRUE(vqn.OpenProjectFile(given.c_str()));
    EXPECT_EQ(vqn.GetFilePathName(), given.c_str());

    vqtest::writeTextFile(path("broken.vqn"), "vqn\t1\nmodelproject\tM\nplate\tbroken\n");
    // Three ways to fail: a file with a broken record, a file that does not exist, and a project
    // of the other tool. After each one the first project must still be open under its path.
    for (std::string bad : {path("broken.vqn"), path("missing.vqn"), path("base.vqnrb")}) {
        EXPECT_FALSE(vqn.OpenProjectFile(bad.c_str())) << bad;
        EXPECT_EQ(vqn.GetFilePathName(), given.c_str());
    }
    EXPECT_EQ(vqn.GetModelProjectCount(), 1);
}

TEST_F(SolverStandIn, TheProjectElementReadsSubsystemsAndBandsAsTheWorkflowDoes) {
    start();
    CVQNModelProject m = model(0);
    CStringList all, plates;
    // Type 0 lists all subsystems and type 1 only the plates. GetSubsystemType uses the same 1 for
    // a plate and gives 2 for a cavity.
    EXPECT_EQ(m.GetSubsystemList(0, all), 15);
    EXPECT_EQ(m.GetSubsystemList(1, plates), 10);
    EXPECT_EQ(m.GetSubsystemList(1, plates), 10) << "the list is emptied first";
    EXPECT_EQ(all.GetHead(), "エンジンルーム");
    EXPECT_EQ(m.GetSubsystemType("ダッシュパネル"), 1);
    EXPECT_EQ(m.GetSubsystemType("車室前部"), 2);
    // The product is 7.536, and the tolerance leaves room for rounding only.
    EXPECT_NEAR(m.GetPlateMass("ダッシュパネル"), 1.2 * 0.0008 * 7850, 1e-12);
    EXPECT_LT(m.GetPlateMass("グロメットカバー"), 0.001) << "the light plate";
    EXPECT_EQ(m.GetCavityVolume("車室前部"), 1.6);
    EXPECT_TRUE(vqn.IsInputSubsystem("エンジンルーム"));
    EXPECT_FALSE(vqn.IsInputSubsystem("トランク"));

    CVQNASEAData asea;
    ASSERT_TRUE(m.GetASEAData(&asea));
    CStringList labels;
    EXPECT_EQ(asea.GetFreqList(labels), kBands);
    // Labels are padded on the left to five characters, so "  100" lines up with "10000". A search
    // for "100" would not match.
    EXPECT_EQ(labels.GetHead(), "  100");
    EXPECT_EQ(labels.GetTail(), "10000");
    // Unlike GetSubsystemList, this call does not empty the list, so a caller that reuses one has
    // to clear it first.
    EXPECT_EQ(asea.GetFreqList(labels), kBands);
    EXPECT_EQ(labels.GetCount(), 2 * kBands) << "appended, not replaced";
    EXPECT_EQ(asea.GetConnectionType("車室前部", "エンジンルーム", 0), 1)
        << "cavities joined through the dash";
    EXPECT_EQ(asea.GetConnectionType("車室前部", "ダッシュパネル", 0), 1);
    EXPECT_EQ(asea.GetConnectionType("ダッシュパネル", "フロントフロア", 0), 1);
    EXPECT_EQ(asea.GetConnectionType("トランク", "エンジンルーム", 0), 0);

    CQoSubsystemTable between;
    EXPECT_EQ(m.GetPlatesConnectingWithCavity2("エンジンルーム", "車室前部", &between), 2);
    EXPECT_EQ(between[0], "ダッシュパネル");
    EXPECT_EQ(m.GetPlatesConnectingWithCavity2("nowhere", "車室前部", &between), 0) << "always a table";
}

TEST_F(SolverStandIn, TheNormalBuildGivesZeroForAnUnchangedCopyAndADifferenceForTheVQModel) {
    start();
    ASSERT_TRUE(vqn.CopyModelProject(0, "VQ", TRUE, FALSE));
    int m = vqn.GetModelProjectCount() - 1;
    ASSERT_EQ(m, 1);
    // The input power is not in the model yet: it is imported from its file and found by the name returned.
    CVQNModelProject reference = model(0);
    CQoCOM_MElement found;
    EXPECT_FALSE(reference.FindOneName("engine", &found, 1, TRUE));
    CString name = vqn.ImportInputPowerFile(path("engine.txt").c_str(), 0, 0);
    EXPECT_EQ(name, "engine");
    EXPECT_TRUE(reference.FindOneName(name, &found, 1, TRUE));
    EXPECT_EQ(found.GetID(), 60);
    // An unchanged copy has to give exactly the levels of its source in each band, which is why
    // the differences are compared with 0.0 without a tolerance.
    std::vector<double> same = spl(m, "engine", "車室前部"), base = spl(0, "engine", "車室前部");
    ASSERT_EQ(same.size(), static_cast<size_t>(kBands));
    for (int b = 0; b < kBands; ++b)
        EXPECT_EQ(same[static_cast<size_t>(b)] - base[static_cast<size_t>(b)], 0.0) << b;

    CQoArray<int> sheets;
    for (int i = 0; i < 5; ++i)
        sheets.Add(i);
    ASSERT_TRUE(vqn.ImportVQNRBFromFile(m, path("vqmodel.vqnrb").c_str(), &sheets));
    // The unchanged copy has already been solved, so a result is stored for it. The updates after
    // the import make the next spl call solve again with the new trims.
    ASSERT_TRUE(vqn.UpdateASEAData(m, FALSE));
    ASSERT_TRUE(vqn.UpdateHSEAData(m, TRUE, FALSE));
    std::vector<double> vq = spl(m, "engine", "車室前部");
    // The comparison begins at band 3; the three lowest bands are left unchecked.
    for (int b = 3; b < kBands; ++b)
        EXPECT_LT(vq[static_cast<size_t>(b)], base[static_cast<size_t>(b)]) << "thicker trims, band " << b;

    std::string saved = path("vehicle_VQ_Step0.vqn");
    EXPECT_TRUE(vqn.SaveAs(saved.c_str()));
    EXPECT_TRUE(std::filesystem::exists(saved));
    // The solver is ended before the files are compared, so a write to the opened project during
    // shutdown would be noticed too.
    vqn.Terminate(0);
    EXPECT_FALSE(vqn.IsConnected());
    // The step's own project was never written.
    EXPECT_EQ(fileText(path("vehicle.vqn")), fileText(kSamples + "vehicle.vqn"));
}

TEST_F(SolverStandIn, TheServerCountsItsSolvesCopiesOpensSavesAndCacheHitsWhereTheCallerSeesThem) {
    // The counters are shared by the whole process, and other tests solve as well, so they start
    // from zero here.
    vq::solver::resetSolverCounters();
    start();
    ASSERT_TRUE(vqn.CopyModelProject(0, "VQ", TRUE, FALSE));
    vqn.UpdateASEAData(1, FALSE);
    vqn.ImportInputPowerFile(path("engine.txt").c_str(), 0, 0);
    spl(1, "engine", "車室前部");
    spl(1, "engine", "車室前部"); // answered from the cache
    spl(0, "engine", "車室前部");
    EXPECT_TRUE(vqn.SaveAs(path("copy.vqn").c_str()));
    EXPECT_TRUE(vqn.Save());
    const vq::solver::SolverCounters& c = vq::solver::solverCounters();
    EXPECT_EQ(c.projectOpens, 1u);
    EXPECT_EQ(c.modelCopies, 1u);
    // Model 1 and model 0 are solved once each. The repeated call for model 1 finds its stored
    // result and counts as the one cache hit.
    EXPECT_EQ(c.solves, 2u);
    EXPECT_EQ(c.cacheHits, 1u);
    EXPECT_EQ(c.saveAs, 1u);
    EXPECT_EQ(c.saves, 1u);
    EXPECT_GT(c.solveSeconds, 0.0);
    vq::solver::resetSolverCounters();
    EXPECT_EQ(vq::solver::solverCounters().solves, 0u);
    EXPECT_EQ(vq::solver::solverCounters().solveSeconds, 0.0);
}

TEST_F(SolverStandIn, AnImportOfNoWorksheetsChangesNothingAndABadImportFails) {
    start();
    ASSERT_TRUE(vqn.CopyModelProject(0, "VQ", TRUE, FALSE));
    // An empty list and a null pointer mean different things: the empty list imports no worksheet,
    // null imports all of them.
    CQoArray<int> none;
    EXPECT_TRUE(vqn.ImportVQNRBFromFile(1, path("vqmodel.vqnrb").c_str(), &none));
    vqn.UpdateASEAData(1, FALSE);
    vqn.ImportInputPowerFile(path("road.txt").c_str(), 0, 0);
    EXPECT_EQ(sum(spl(1, "road", "車室後部"), spl(0, "road", "車室後部")), 0.0);
    CQoArray<int> tooMany;
    // The file has no worksheet 7, so the whole import is refused.
    tooMany.Add(7);
    EXPECT_FALSE(vqn.ImportVQNRBFromFile(1, path("vqmodel.vqnrb").c_str(), &tooMany));
    EXPECT_FALSE(vqn.ImportVQNRBFromFile(1, path("missing.vqnrb").c_str(), nullptr));
    EXPECT_TRUE(vqn.ImportVQNRBFromFile(1, path("vqmodel.vqnrb").c_str(), nullptr)) << "all worksheets";
}

TEST_F(SolverStandIn, AFailedInputPowerImportShowsWhyAndLeavesNoEmptyName) {
    start();
    vqtest::writeTextFile(path("bad.txt"), "vqn-input-power\t1\npower\tnowhere\t1\n");
    EXPECT_EQ(vqn.ImportInputPowerFile(path("bad.txt").c_str(), 0, 0), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("bad.txt"), std::string::npos) << boxes[0];
    // The failed import returned an empty name, and a caller may look that name up. It must not
    // match a nameless element left in the model.
    CQoCOM_MElement found;
    EXPECT_FALSE(model(0).FindOneName("", &found, 1, TRUE));
    CQoCOM_MElementList powers;
    EXPECT_EQ(model(0).FindID(60, &powers, -1), 0);
}

TEST_F(SolverStandIn, TheLeakBuildDifferenceGrowsWithTheLeakWidth) {
    start("vehicle_leak.vqn");
    // No leak carries this name, so the copy loses its leaks on the plates between these cavities.
    // It is the sealed model that each width is compared with.
    copyKeepingOnly("FULLMASK");
    int f = vqn.GetModelProjectCount() - 1;
    CVQNUserData oneWatt;
    ASSERT_TRUE(vqn.Add1WInputPowerData("1W [エンジンルーム]", "エンジンルーム", &oneWatt));
    EXPECT_EQ(oneWatt.GetName(), "1W [エンジンルーム]");
    std::vector<double> sealed = spl(f, "1W [エンジンルーム]", "車室前部");
    double before = 0;
    // The difference to the sealed model has to rise at each step from 0.002 to 0.004 to 0.008.
    // Since before starts at 0, the first width must already be louder than the sealed model.
    for (double width : {0.002, 0.004, 0.008}) {
        // The study changes the width in model 0, then copies it.
        CVQNModelProject reference = model(0);
        CVQNASEAData asea;
        CQoCOM_TrimDB trims;
        CQoCOM_Trims dash;
        CQoCOM_Leak leak;
        ASSERT_TRUE(reference.GetASEAData(&asea) && asea.GetTrimDatabase(&trims));
        ASSERT_TRUE(trims.GetTrims("ダッシュパネル", &dash) &&
                    dash.GetLeakFromName("ダッシュグロメット", &leak));
        // Replaces the width and passes the other three parameters back as they were read, since
        // SetParams takes all four together.
        leak.SetParams(leak.GetDepth(), width, leak.GetLength(), leak.GetFlowResistance());
        EXPECT_EQ(leak.GetWidth(), width);
        // Model 0 is updated before it is copied, so that the copy starts from data that include
        // the new width.
        ASSERT_TRUE(vqn.UpdateASEAData(0, FALSE));
        copyKeepingOnly("ダッシュグロメット");
        int c = vqn.GetModelProjectCount() - 1;
        ASSERT_TRUE(vqn.Add1WInputPowerData("1W [エンジンルーム]", "エンジンルーム", &oneWatt))
            << "asked again";
        double difference = sum(spl(c, "1W [エンジンルーム]", "車室前部"), sealed);
        EXPECT_GT(difference, before) << width;
        before = difference;
        // Each pass removes its own copy, the last in the list, so the sealed model keeps index f
        // and the next copy again takes the index after it.
        ASSERT_TRUE(vqn.RemoveModelProject(c));
    }
    // Reopening drops the copies made since the last save.
    CString project = vqn.GetFilePathName();
    vqn.CloseProjectFile();
    ASSERT_TRUE(vqn.OpenProjectFile(project));
    EXPECT_EQ(vqn.GetModelProjectCount(), 1);
}

TEST_F(SolverStandIn, JunctionFactorsAndUserTotalDampingGiveNewNumbersAtTheNextSolve) {
    start();
    // Copied before the factor and the damping are set on model 0; it is used at the end as the
    // modified model.
    ASSERT_TRUE(vqn.CopyModelProject(0, "VQ Model", TRUE, FALSE));
    CVQNUserData oneWatt;
    // The second argument is the power's full name here, while the leak test passes the bare
    // subsystem name. The solver accepts both forms.
    ASSERT_TRUE(vqn.Add1WInputPowerData("1W [エンジンルーム]", "1W [エンジンルーム]", &oneWatt));
    std::vector<double> first = spl(0, "1W [エンジンルーム]", "車室前部");

    // A factor on the cavity pair, then the ASEA update: the stored result is gone.
    CVQNModelProject reference = model(0);
    CVQNASEAData asea;
    ASSERT_TRUE(reference.GetASEAData(&asea));
    CQoCOM_Func factor;
    ASSERT_TRUE(asea.AddClfMagData("エンジンルーム", "車室前部", &factor));
    for (int b = 0; b < kBands; ++b)
        factor.SetValue(b, 2.0);
    EXPECT_FALSE(asea.AddClfMagData("エンジンルーム", "nowhere", &factor));
    // Setting the factors does not by itself give new levels in this sequence; after this update
    // the stored result is no longer found, so the next spl call solves.
    ASSERT_TRUE(vqn.UpdateASEAData(0, FALSE));
    CVQNResultData stale;
    EXPECT_FALSE(reference.GetResultData("1W [エンジンルーム]", &stale, 0));
    std::vector<double> second = spl(0, "1W [エンジンルーム]", "車室前部");
    EXPECT_GT(sum(second, first), 0.0) << "more coupling, louder cabin";
    CVQNResultData kept;
    EXPECT_TRUE(reference.GetResultData("1W [エンジンルーム]", &kept, 0)) << "nothing else re-solves";

    // The user total damping of the cabin, twice what the HSEA data say, applied to model 0.
    CVQNHSEAData hsea;
    ASSERT_TRUE(reference.GetHSEAData(&hsea));
    double tdlf = hsea.GetTDlf("車室前部", 10);
    EXPECT_GT(tdlf, 0.0);
    CVQNUserData user;
    ASSERT_TRUE(reference.AddUserDefinedTDLFData("UD_TDLF", &user));
    CQoCOM_DlfFunc cabin;
    user.AddTDlfFunc("車室前部", &cabin);
    // Reading and writing can share the loop because the new values take effect only when they are
    // applied below. The check afterwards finds twice the old damping, and the same hsea object
    // shows it without being fetched again.
    for (int b = 0; b < kBands; ++b)
        cabin.SetValue(b, 2 * hsea.GetTDlf("車室前部", b));
    EXPECT_TRUE(reference.ApplyUserDefinedData("UD_TDLF", 0));
    EXPECT_NEAR(hsea.GetTDlf("車室前部", 10), 2 * tdlf, 1e-9 * tdlf);
    std::vector<double> third = spl(0, "1W [エンジンルーム]", "車室前部");
    EXPECT_LT(sum(third, second), 0.0) << "more damping, quieter cabin";
    EXPECT_EQ(user.GetID(), 58);
    try {
        // An unknown cavity raises here, whereas AddClfMagData reports it by returning FALSE.
        // Callers need a different check for each.
        user.AddTDlfFunc("nowhere", nullptr);
        FAIL() << "no exception";
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, 2);
        EXPECT_EQ(e->m_strDescription, "VQN_COM:AddTDlfFunc");
        e->Delete();
    }

    // The cavity insertion losses of model 0 and the modified model, after a changed dash.
    CQoArray<int> dash;
    // Only worksheet 0 is imported into model 1, so the change stays on the dash.
    dash.Add(0);
    ASSERT_TRUE(vqn.ImportVQNRBFromFile(1, path("vqmodel.vqnrb").c_str(), &dash));
    ASSERT_TRUE(vqn.UpdateASEAData(1, FALSE));
    ASSERT_TRUE(vqn.UpdateHSEAData(1, TRUE, FALSE));
    CVQNModelProject modified = model(1);
    for (const char* cavity : {"車室前部", "トランク"}) {
        CQoCOM_VecFunc a, b;
        ASSERT_TRUE(reference.GetCavityILDataObject(cavity, &a, 1));
        ASSERT_TRUE(modified.GetCavityILDataObject(cavity, &b, 1));
        int count = a.GetSubsystemCount();
        // The object has one column for each of the model's 15 subsystems, and a value for each
        // band in each column.
        EXPECT_EQ(count, 15);
        double change = 0;
        for (int band = 0; band < kBands; ++band)
            for (int j = 0; j < count; ++j)
                change += b.GetValue(band, j) - a.GetValue(band, j);
        // Only the front cabin may show a change. For the other cavity the sum has to be exactly
        // zero, so its losses must not move when the dash does.
        EXPECT_EQ(change != 0.0, std::string(cavity) == "車室前部") << cavity;
    }
}

TEST_F(SolverStandIn, TheElementTreeFindsInputPowersAndKeepsWhatAModelCannotLose) {
    start();
    vqn.ImportInputPowerFile(path("engine.txt").c_str(), 0, 0);
    vqn.ImportInputPowerFile(path("road.txt").c_str(), 0, 0);
    CVQNModelProject m = model(0);
    CQoCOM_MElementList powers;
    ASSERT_EQ(m.FindID(60, &powers, -1), 2);
    EXPECT_EQ(powers.GetItemName(0), "engine");
    EXPECT_EQ(powers.GetItemName(1), "road");
    // Generic element edits cannot take the data sets or the input powers away from a model.
    for (int i = m.GetChildCount() - 1; i >= 0; --i)
        m.Remove(i, TRUE);
    m.RemoveAll(TRUE);
    CVQNASEAData asea;
    EXPECT_TRUE(m.GetASEAData(&asea));
    // Both powers are still found after the removals, and the solve that follows shows that the
    // model can still be used.
    EXPECT_EQ(m.FindID(60, &powers, -1), 2);
    EXPECT_EQ(spl(0, "engine", "車室前部").size(), static_cast<size_t>(kBands));
    CQoCOM_TrimDB trims;
    ASSERT_TRUE(asea.GetTrimDatabase(&trims));
    trims.RemoveAll(TRUE);
    CQoCOM_Trims dash;
    // RemoveAll on the trim database does not take away the entries of the plates, so the lookup
    // by plate name goes on working.
    EXPECT_TRUE(trims.GetTrims("ダッシュパネル", &dash)) << "every plate keeps its trim entry";
    EXPECT_FALSE(trims.GetTrims("車室前部", &dash)) << "a cavity has none";
}

TEST_F(SolverStandIn, ATerminatedSolverAnswersAsAVanishedServerAndANewOneStarts) {
    start();
    CVQNModelProject m = model(0);
    DWORD first = static_cast<DWORD>(vqn.GetModelProjectCount()); // a call that works
    EXPECT_EQ(first, 1u);
    LPDISPATCH project = vqn.GetProjectFile();
    ASSERT_NE(project, nullptr);
    // Keeps the project's dispatch beyond the end of the solver, to try a call on an object whose
    // server is gone.
    CDispatch held(project, TRUE);
    vqn.Terminate(0);
    EXPECT_FALSE(vqn.IsConnected());
    EXPECT_FALSE(vqn.HasProject());
    // Names are no longer known: a call does nothing and gives the default.
    EXPECT_EQ(m.GetName(), "");
    EXPECT_EQ(m.GetSubsystemType("車室前部"), 0);
    // Reading a property through the kept object gives 0 and raises nothing, so a caller cannot
    // tell a vanished server from an empty project by this value.
    EXPECT_EQ(held.GetPropertyI4("ModelProjectCount"), 0);
    // Another start is another process, with its own objects.
    start();
    // The model is fetched again from the new solver; objects taken from the ended one do not come
    // back to life.
    EXPECT_EQ(model(0).GetName(), "Base Model");
}

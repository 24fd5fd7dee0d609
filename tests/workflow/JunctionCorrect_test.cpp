// The junction correction: its arithmetic on the object (pair and TDLF
// factors, the final clamp, light plates, changed cavities, the final TDLF
// rows), the change section of "Jct_INPUT" against the built template, and
// whole runs on the sample vehicle read back from the saved solver files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "app/DlgEditAseaModel.h"
#include "app/ResourceIds.h"
#include "bridges/VQNWrapper.h"
#include "companions/solver/SolverCounters.h"
#include "platform/ui/WinApp.h"
#include "tests/support/FailingProxy.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2JunctionCorrect.h"

using namespace vqtest;

namespace {

CQoArray<double> array(const std::vector<double>& values) {
    CQoArray<double> a;
    for (double v : values)
        a.Add(v);
    return a;
}

// ------------------------------------------------------------------------------------------ arithmetic

class JunctionArithmetic : public ::testing::Test {
protected:
    JunctionArithmetic() : junction(nullptr) { setList(junction.m_listFreq, {"100", "125"}); }
    CVQLT2JunctionCorrect junction;
};

TEST_F(JunctionArithmetic, PairFactorIsTenToTheMeanMeasuredTimesBetaOverTen) {
    struct Case {
        std::vector<std::string> excitations;
        std::vector<double> column;
        double beta;
        double expected;
    };
    const Case cases[] = {
        {{"c", "x", "c"}, {1.5, 99, 4.5}, 1.0, std::pow(10.0, 3.0 * 1.0 * 0.1)},
        {{"c", "c"}, {2, 6}, 1.0, std::pow(10.0, 4.0 * 0.1)},
        {{"c", "c"}, {-2, -3}, 0.4, std::pow(10.0, -2.5 * 0.4 * 0.1)},
        {{"c", "c"}, {1, -1}, 1.0, 1.0},
        {{"x"}, {5}, 1.0, 1.0}, // no column of the cavity leaves its junctions as they are
    };
    for (const Case& c : cases) {
        setList(junction.m_listExcitation, c.excitations);
        EXPECT_NEAR(junction.GetCavityPairFactor(c.beta, array(c.column), "c"), c.expected,
                    1e-12 * c.expected);
    }
}

TEST_F(JunctionArithmetic, FinalFactorsAreTheClampedSmallestOfBothDirections) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    junction.m_dLowerLimit = 0.1;
    junction.m_dUpperLimit = 3.0;
    CStringList first, second;
    setList(first, {"a", "b", "c", "d", "e", "f"});
    setList(second, {"b", "a", "x", "x", "x", "x"});
    // Band 0: the pair a-b in both directions, a single 20, 0.05 and exactly the limits; band 1 the rest.
    CVQLT2JunctionCorrect::Table factors = {{2.0, 1.0},  {0.5, 1.0}, {20, 1.0},
                                            {0.05, 0.1}, {3.0, nan}, {0.1, 1}};
    CVQLT2JunctionCorrect::Table final;
    junction.BuildFinalCavityFactors(final, factors, first, second);
    ASSERT_EQ(final.size(), 6u);
    EXPECT_EQ(final[0][0], 0.5);
    EXPECT_EQ(final[1][0], 0.5);
    EXPECT_EQ(final[2][0], 3.0);
    EXPECT_EQ(final[3][0], 0.1);
    EXPECT_EQ(final[4][0], 3.0) << "exactly the upper limit stays";
    EXPECT_EQ(final[5][0], 0.1) << "exactly the lower limit stays";
    EXPECT_EQ(final[3][1], 0.1);
    EXPECT_EQ(final[4][1], 3.0) << "a factor that is no number becomes the upper limit";
    junction.m_dUpperLimit = 5.0;
    EXPECT_EQ(junction.ClampFactor(20), 5.0);
    EXPECT_EQ(junction.ClampFactor(2.5), 2.5);
}

TEST_F(JunctionArithmetic, TdlfFactorRaisesOnlyTheDampingOfACavityBelowItsMeasurement) {
    struct Case {
        std::vector<std::string> excitations;
        std::vector<double> computed, measured;
        double expected;
    };
    const Case cases[] = {
        {{"c"}, {1}, {3}, std::pow(10.0, 0.2)},             // computed - measured = -2
        {{"c"}, {4}, {3}, 1.0},                             // +1: never lowered
        {{"c"}, {3}, {3}, 1.0},                             // 0
        {{"c", "c"}, {0, -2}, {1, 1}, std::pow(10.0, 0.2)}, // -1 and -3
        {{"x"}, {0}, {5}, 1.0},                             // the cavity is no excitation
    };
    setList(junction.m_listChanged, {"c"});
    junction.m_dBeta = 7.0; // the TDLF correction does not use beta
    for (const Case& c : cases) {
        setList(junction.m_listExcitation, c.excitations);
        EXPECT_NEAR(junction.GetTDLFFactor(array(c.measured), array(c.computed), 0), c.expected, 1e-12);
    }
}

TEST_F(JunctionArithmetic, LightPlatesAreStrictlyBelowOneGram) {
    setList(junction.m_listPlate, {"p1", "p2", "p3"});
    junction.m_arrPlateMass.Add(0.000999);
    junction.m_arrPlateMass.Add(0.001);
    junction.m_arrPlateMass.Add(0.0);
    CStringList light;
    junction.CollectLightPlates(light);
    EXPECT_EQ(entries(light), (std::vector<std::string>{"p1", "p3"}));
}

TEST_F(JunctionArithmetic, ACavityChangedInAnyBandCountsEvenWhenTheBandsCancel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CVQLT2JunctionCorrect::Table difference = {{0, 0}, {0.5, 0.5}, {1, -1}, {0, nan}, {-0.0, 0}};
    CQoArray<int> positions;
    junction.SelectChangedCavities(positions, difference);
    ASSERT_EQ(positions.GetSize(), 3);
    EXPECT_EQ(positions[0], 1);
    EXPECT_EQ(positions[1], 2);
    EXPECT_EQ(positions[2], 3);
}

TEST_F(JunctionArithmetic, FinalTdlfNamesAreSortedByBytesOnceEachWithTheMeanOfTheirRows) {
    struct Case {
        std::vector<std::string> changed;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{{"y", "x", "y"}, {"x", "y"}}, Case{{"b", "B", "ａ"}, {"B", "b", "ａ"}}}) {
        setList(junction.m_listChanged, c.changed);
        junction.m_modTDLF = {{1, 10}, {2, 20}, {3, 30}};
        CVQLT2JunctionCorrect::Table final;
        CStringList names;
        junction.BuildFinalTDLF(final, names);
        EXPECT_EQ(entries(names), c.names);
        ASSERT_EQ(final.size(), c.names.size());
        if (c.changed[0] == "y") {
            EXPECT_EQ(final[0], (std::vector<double>{2, 20})); // x: row 1
            EXPECT_EQ(final[1], (std::vector<double>{2, 20})); // y: rows 0 and 2
        } else {
            EXPECT_EQ(final[0], (std::vector<double>{2, 20})); // B
            EXPECT_EQ(final[1], (std::vector<double>{1, 10})); // b
        }
    }
}

// ------------------------------------------------------------------------------------------ the sheet

const char* kSheet = "Jct_INPUT";

class JunctionSheet : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        useSamples("vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb");
        junction = std::make_unique<CVQLT2JunctionCorrect>(project());
        junction->m_strVQNPath = project()->GetSolverProjectPath(TRUE);
        setList(junction->m_listFreq, kBands);
        setList(junction->m_listSubsystem, {"車室前部", "車室後部", "ダッシュパネル"});
        excel = sheet(kSheet);
        kind0 = excel->GetCellText(3, 52).str();
    }
    void set(int row, int column, const std::string& text) {
        excel = sheet(kSheet);
        excel->SetCellText(row, column, text.c_str());
    }
    void validSheet() {
        set(9, 6, "0.5");
        set(10, 6, "2");
        set(14, 3, "ドア変更");
        set(16, 3, kind0);
        set(16, 5, "");
        for (int c : {3, 4}) {
            set(17, c, c == 3 ? "車室前部" : "車室後部");
            set(18, c, c == 3 ? "車室後部" : "車室前部");
            for (int b = 0; b < 21; ++b)
                set(21 + b, c, "1.5");
        }
    }
    std::unique_ptr<CVQLT2JunctionCorrect> junction;
    CExcelWrapper* excel = nullptr;
    std::string kind0;
};

TEST_F(JunctionSheet, RefusalsComeInTheirOrderWithTheStrictNumberRule) {
    struct Case {
        int row, column;
        std::string text;
        UINT refusal; // 0: the sheet reads
    };
    const std::string longName(300, 'a');
    const Case cases[] = {
        {9, 6, "1.0", IDS_JCT_BAD_LOWER},
        {9, 6, "abc", IDS_JCT_BAD_LOWER},
        {9, 6, "0x1p-1", IDS_JCT_BAD_LOWER},
        {9, 6, "1e999", IDS_JCT_BAD_LOWER},
        {9, 6, "nan", IDS_JCT_BAD_LOWER},
        {9, 6, "0.1", 0},
        {9, 6, " 0.5abc", 0},
        {10, 6, "1.0", 0},
        {10, 6, "0.99", IDS_JCT_BAD_UPPER},
        {10, 6, "inf", IDS_JCT_BAD_UPPER},
        {10, 6, "1e999", IDS_JCT_BAD_UPPER},
        {14, 3, "", IDS_JCT_NO_CHANGE_NAME},
        {14, 3, "a/b", IDS_JCT_NO_CHANGE_NAME},
        {14, 3, "../x", IDS_JCT_NO_CHANGE_NAME},
        {14, 3, "a\tb", IDS_JCT_NO_CHANGE_NAME},
        {14, 3, longName, IDS_JCT_NO_CHANGE_NAME},
        {16, 3, "X", IDS_JCT_NO_KIND},
        {16, 5, "0", IDS_JCT_BAD_BETA},
        {16, 5, "nan", IDS_JCT_BAD_BETA},
        {16, 5, "1e999", IDS_JCT_BAD_BETA},
        {16, 5, "-1", 0},
        {18, 4, "", IDS_JCT_NO_TARGET},
        {30, 4, "", IDS_JCT_NO_MEASURED},
        {30, 4, "1e999", IDS_JCT_NO_MEASURED},
        {30, 4, "abc", 0},
        {17, 3, "", IDS_JCT_NO_EXCITATION},
        // The input sheet's case name of a power file, as the sheet is first filled: no subsystem.
        {17, 4, "engine", IDS_JCT_UNKNOWN_SUBSYSTEM},
        {18, 4, "車室", IDS_JCT_UNKNOWN_SUBSYSTEM},
        {17, 4, "ダッシュパネル", 0},
    };
    for (const Case& c : cases) {
        validSheet();
        if (c.refusal == IDS_JCT_NO_EXCITATION)
            set(17, 4, "");
        set(c.row, c.column, c.text);
        if (c.refusal == IDS_JCT_NO_TARGET || c.refusal == IDS_JCT_NO_MEASURED)
            driver.expectBoxText(
                c.refusal == IDS_JCT_NO_TARGET
                    ? "加振ｻﾌﾞｼｽﾃﾑ\"車室後部\"のﾀｰｹﾞｯﾄｻﾌﾞｼｽﾃﾑ名が設定されていません。"
                    : "加振ｻﾌﾞｼｽﾃﾑ\"車室後部\"の実験ΔSPL[dB] (Mod-Base)が設定されていません。",
                IDOK);
        else if (c.refusal == IDS_JCT_UNKNOWN_SUBSYSTEM) {
            CString text;
            text.Format(IDS_JCT_UNKNOWN_SUBSYSTEM, c.text.c_str());
            driver.expectBoxText(text.str(), IDOK);
        } else if (c.refusal)
            driver.expectBox(c.refusal, IDOK);
        EXPECT_EQ(junction->ReadChangeParameters(), c.refusal == 0)
            << c.row << "," << c.column << " " << c.text;
        driver.verifyAllMet();
    }
    // Both limits bad: only the first refusal shows.
    validSheet();
    set(9, 6, "2");
    set(10, 6, "0.5");
    driver.expectBox(IDS_JCT_BAD_LOWER, IDOK);
    EXPECT_FALSE(junction->ReadChangeParameters());
    driver.verifyAllMet();
}

TEST_F(JunctionSheet, AValidSheetGivesEachColumnOnceWithItsNumbers) {
    validSheet();
    set(16, 5, "");
    set(21, 4, " -2.5dB");
    set(22, 4, "abc");
    ASSERT_TRUE(junction->ReadChangeParameters());
    ASSERT_TRUE(junction->ReadChangeParameters()) << "read again: the lists are rebuilt";
    EXPECT_EQ(entries(junction->m_listExcitation), (std::vector<std::string>{"車室前部", "車室後部"}));
    EXPECT_EQ(entries(junction->m_listTarget), (std::vector<std::string>{"車室後部", "車室前部"}));
    ASSERT_EQ(junction->m_measured.size(), 2u);
    EXPECT_EQ(junction->m_measured[1][0], -2.5);
    EXPECT_EQ(junction->m_measured[1][1], 0.0) << "text that is no number reads 0 dB";
    EXPECT_EQ(junction->m_measured[0][20], 1.5);
    EXPECT_EQ(junction->m_dBeta, 1.0);
    EXPECT_EQ(junction->m_nMode, 0);
    EXPECT_EQ(junction->m_dLowerLimit, 0.5);
    EXPECT_EQ(junction->m_dUpperLimit, 2.0);
    EXPECT_EQ(junction->m_strChangeName, "ドア変更");
}

// The clearing walk and the writes land on "Jct_INPUT" although every dump leaves its own sheet current.
TEST_F(JunctionSheet, ClearingAndWritesKeepToTheInputSheetWithDumpsOn) {
    app.m_bDebugDump = 1;
    for (int r : {14, 15, 16, 17, 18, 20, 21, 41})
        for (int c = 3; c <= 6; ++c)
            set(r, c, "stale");
    set(16, 4, "caption");
    set(19, 3, "row 19 caption");
    for (int r = 2; r <= 12; ++r)
        set(r, 100, "old cavity");
    input()->m_listInputPower.AddTail("1W [車室前部-F].txt");
    input()->m_listTarget.AddTail("車室後部");
    input()->m_deltaSpl.push_back(std::vector<double>(21, 0.125));
    driver.expectBox(IDS_JCT_MODEL_INFO, IDOK);
    ASSERT_TRUE(junction->GetModelInfo());
    driver.expectBox(IDS_JCT_VQNRB_FILE, IDOK);
    driver.expectFileDialog({(docs / "[VQLT]vqmodel.vqnrb").string()});
    ASSERT_TRUE(junction->GetVQNRBFileName());
    driver.verifyAllMet();

    EXPECT_EQ(cell(16, 3, kSheet), "");
    EXPECT_EQ(cell(16, 5, kSheet), "");
    EXPECT_EQ(cell(16, 4, kSheet), "caption") << "the walk of row 16 stops at its emptied kind cell";
    EXPECT_EQ(cell(19, 3, kSheet), "row 19 caption");
    EXPECT_EQ(cell(14, 3, kSheet), "");
    EXPECT_EQ(cell(20, 3, kSheet), "");
    EXPECT_EQ(cell(41, 5, kSheet), "");
    EXPECT_EQ(cell(17, 3, kSheet), "車室前部");
    EXPECT_EQ(cell(17, 4, kSheet), "");
    EXPECT_EQ(cell(18, 3, kSheet), "車室後部");
    EXPECT_EQ(cell(21, 3, kSheet), "0.125");
    EXPECT_EQ(cell(41, 3, kSheet), "0.125");
    EXPECT_EQ(cell(6, 3, kSheet), "[VQLT]vehicle.vqn");
    EXPECT_EQ(cell(15, 3, kSheet), "[VQLT]vqmodel.vqnrb");
    EXPECT_EQ(cell(2, 100, kSheet), "CV3:CV7");
    EXPECT_EQ(cell(3, 100, kSheet), "エンジンルーム");
    EXPECT_EQ(cell(8, 100, kSheet), "") << "the stale list is emptied past its new end";
    EXPECT_EQ(cell(12, 100, kSheet), "");
    for (const char* dump : {"tdlf", "Conection", "SSList"}) {
        EXPECT_NE(sheet(dump)->FindSheet(dump), -1) << dump;
        EXPECT_NE(cell(17, 3, dump), "車室前部") << dump;
        EXPECT_NE(cell(15, 3, dump), "[VQLT]vqmodel.vqnrb") << dump;
    }
    EXPECT_EQ(cell(1, 2, "tdlf"), "tdlf(15 . 21):\n") << "the TDLF table of the 15 subsystems";
}

// What the template must hold for the clearing walk: captions without a gap in column B down to the
// last band row, nothing in (14, 4) and (15, 4), the three kinds in AZ3 to AZ5 and AZ6 empty.
TEST_F(JunctionSheet, TheTemplateMeetsWhatTheClearingWalkAsks) {
    for (int r = 14; r <= 41; ++r)
        EXPECT_NE(cell(r, 2, kSheet), "") << r;
    EXPECT_EQ(cell(42, 2, kSheet), "");
    EXPECT_EQ(cell(14, 4, kSheet), "");
    EXPECT_EQ(cell(15, 4, kSheet), "");
    EXPECT_EQ(cell(20, 3, kSheet), "");
    for (int r = 3; r <= 5; ++r)
        EXPECT_NE(cell(r, 52, kSheet), "") << r;
    EXPECT_EQ(cell(6, 52, kSheet), "");
    EXPECT_EQ(junction->FindListIndex(3, 52, cell(5, 52, kSheet).c_str()), 2);
    EXPECT_EQ(junction->FindListIndex(3, 52, "no such kind"), -1);
}

// ------------------------------------------------------------------------------------------ whole runs

// The records of a saved solver project: per model project, its clfmag and userdata lines.
struct SolverFile {
    struct Model {
        std::string name;
        std::map<std::pair<std::string, std::string>, std::vector<double>> clfmag;
        std::map<std::string, std::vector<double>> tdlf;
        std::map<std::string, std::vector<double>> tdlfoverride; // the damping an applied set left in force
        std::vector<std::string> userdata;
        std::vector<std::string> layers; // the trims' layer records as written
    };
    std::vector<Model> models;

    static SolverFile read(const fs::path& path) {
        SolverFile f;
        std::istringstream in(readFile(path));
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::stringstream ls(line);
            for (std::string field; std::getline(ls, field, '\t');)
                fields.push_back(field);
            if (fields.empty())
                continue;
            auto numbers = [&](size_t from) {
                std::vector<double> v;
                for (size_t i = from; i < fields.size(); ++i)
                    v.push_back(std::strtod(fields[i].c_str(), nullptr));
                return v;
            };
            if (fields[0] == "modelproject")
                f.models.emplace_back().name = fields.size() > 1 ? fields[1] : "";
            else if (f.models.empty())
                continue;
            else if (fields[0] == "clfmag")
                f.models.back().clfmag[{fields[1], fields[2]}] = numbers(3);
            else if (fields[0] == "layer")
                f.models.back().layers.push_back(line);
            else if (fields[0] == "userdata")
                f.models.back().userdata.push_back(fields[1]);
            else if (fields[0] == "tdlf")
                f.models.back().tdlf[fields[1]] = numbers(2);
            else if (fields[0] == "tdlfoverride")
                f.models.back().tdlfoverride[fields[1]] = numbers(2);
        }
        return f;
    }
};

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class JunctionRun : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        useSamples("vehicle.vqn", "base.vqnrb", "vqmodel.vqnrb");
        addStepZero();
        // Two measured columns: each cabin half excited, the other the target.
        addCase("1W [車室前部-].txt", "車室後部", 3.0);
        addCase("車室後部", "車室前部", -1.0);
    }
    void addCase(const char* name, const char* target, double value) {
        input()->m_listInputPower.AddTail(name);
        input()->m_listTarget.AddTail(target);
        input()->m_deltaSpl.push_back(std::vector<double>(21, value));
    }
    fs::path solverPath() const { return docs / "[VQLT]vehicle.vqn"; }
    fs::path changePath() const { return docs / (std::string("[VQLT]vehicle") + changeName + ".vqn"); }
    // The boxes and the file dialog of one run up to the question after the final model.
    void expectRun(int kindRow, int recalculate) {
        driver.expectBox(IDS_NEED_BASE_MODEL, IDOK);
        driver.expectBox(IDS_JCT_MODEL_INFO, IDOK);
        driver.expectBox(IDS_JCT_VQNRB_FILE, IDOK);
        driver.expectFileDialog({(docs / "[VQLT]vqmodel.vqnrb").string()});
        driver.expectBox(IDS_JCT_FILL_SHEET, IDOK, [this, kindRow] {
            CExcelWrapper* excel = sheet(kSheet);
            excel->SetCellText(14, 3, changeName.c_str());
            excel->SetCellText(16, 3, excel->GetCellText(kindRow, 52));
        });
        driver.expectBox(IDS_JCT_RUN, IDOK);
        if (recalculate)
            driver.expectBox(IDS_JCT_RECALCULATE, recalculate);
    }
    std::string changeName = "ドア変更";
};

const std::vector<std::pair<std::string, std::string>> kPairs = {
    {"車室前部", "エンジンルーム"}, {"車室前部", "車室後部"}, {"車室前部", "車外"},
    {"車室後部", "車室前部"},       {"車室後部", "トランク"}, {"車室後部", "車外"}};

TEST_F(JunctionRun, ModeZeroWritesStageFactorsUnclampedAndTheClampedMinimumIntoTheStepsProject) {
    expectRun(3, IDNO);
    CVQLT2JunctionCorrect junction(project());
    ASSERT_TRUE(junction.Execute());
    driver.verifyAllMet();
    EXPECT_FALSE(companionRunning("VQN.EXE"));
    EXPECT_EQ(vq::waitCursorCount(), 0);

    EXPECT_EQ(entries(junction.m_listChanged), (std::vector<std::string>{"車室前部", "車室後部"}));
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t p = 0; p < junction.m_pairFactor.size(); ++p)
        pairs.emplace_back(vq::listEntry(junction.m_listPairFirst, static_cast<int>(p)).str(),
                           vq::listEntry(junction.m_listPairSecond, static_cast<int>(p)).str());
    EXPECT_EQ(pairs, kPairs);

    const SolverFile stage = SolverFile::read(changePath());
    ASSERT_EQ(stage.models.size(), 2u);
    const double front = std::pow(10.0, 3.0 * 0.1), rear = std::pow(10.0, -1.0 * 0.1);
    for (const auto& pair : kPairs) {
        const double f = pair.first == "車室前部" ? front : rear;
        for (const auto& m : stage.models) {
            ASSERT_TRUE(m.clfmag.count(pair)) << pair.first << " " << pair.second;
            EXPECT_EQ(m.clfmag.at(pair), std::vector<double>(21, f)) << pair.first << " " << pair.second;
        }
    }
    EXPECT_EQ(stage.models[0].userdata, std::vector<std::string>{"UD_TDLF"});

    const SolverFile step = SolverFile::read(solverPath());
    ASSERT_EQ(step.models.size(), 1u) << "the final copy is removed again";
    const auto& clf = step.models[0].clfmag;
    // Both directions of the cabin halves take the smaller factor; the rest is clamped to [0.5, 2].
    EXPECT_EQ(clf.at({"車室前部", "車室後部"}), std::vector<double>(21, rear));
    EXPECT_EQ(clf.at({"車室後部", "車室前部"}), std::vector<double>(21, rear));
    EXPECT_EQ(clf.at({"車室前部", "エンジンルーム"}), std::vector<double>(21, front));
    EXPECT_EQ(clf.at({"車室後部", "トランク"}), std::vector<double>(21, rear));
    // The final TDLF rows are the modified TDLF of the run, each a factor of 1 or more of the TDLF read
    // first.
    const auto& tdlf = step.models[0].tdlf;
    ASSERT_EQ(tdlf.size(), 2u);
    EXPECT_EQ(step.models[0].tdlfoverride, tdlf) << "the final rows are applied to model 0";
    for (int j = 0; j < 2; ++j) {
        const std::string name = vq::listEntry(junction.m_listChanged, j).str();
        const int row = FindInStringList(junction.m_listSubsystem, name.c_str());
        for (int b = 0; b < 21; ++b) {
            EXPECT_EQ(tdlf.at(name)[static_cast<size_t>(b)],
                      junction.m_modTDLF[static_cast<size_t>(j)][static_cast<size_t>(b)]);
            // Column j is the one excited in changed cavity j; its factor follows table 2 after the
            // junctions.
            const size_t jj = static_cast<size_t>(j), bb = static_cast<size_t>(b);
            const double d = junction.m_calSplDiff2[jj][bb] - junction.m_measured[jj][bb];
            const double factor = d < 0 ? std::pow(10.0, -d * 0.1) : 1.0;
            EXPECT_NEAR(junction.m_modTDLF[jj][bb], factor * junction.m_tdlf[static_cast<size_t>(row)][bb],
                        1e-12 * junction.m_modTDLF[jj][bb]);
        }
    }
    // The written sheet: the cleaned names, the targets and the measured values.
    EXPECT_EQ(cell(17, 3, kSheet), "車室前部");
    EXPECT_EQ(cell(18, 3, kSheet), "車室後部");
    EXPECT_EQ(cell(21, 4, kSheet), "-1");
    EXPECT_EQ(cell(2, 100, kSheet), "CV3:CV7");
    EXPECT_EQ(cell(7, 100, kSheet), "車外");
    EXPECT_EQ(cell(6, 6, kSheet), solverPath().string());
    EXPECT_EQ(cell(15, 6, kSheet), (docs / "[VQLT]vqmodel.vqnrb").string());
}

TEST_F(JunctionRun, ModeOneCutsTheLightPlateAndModeTwoCorrectsOnlyTheDamping) {
    const std::string before = readFile(solverPath());
    expectRun(4, IDNO);
    CVQLT2JunctionCorrect cut(project());
    ASSERT_TRUE(cut.Execute());
    driver.verifyAllMet();
    EXPECT_EQ(entries(cut.m_listCutCavity), std::vector<std::string>{"車室前部"});
    EXPECT_EQ(entries(cut.m_listCutPlate), std::vector<std::string>{"グロメットカバー"});
    for (const fs::path& p : {changePath(), solverPath()}) {
        const SolverFile f = SolverFile::read(p);
        EXPECT_EQ(f.models[0].clfmag.at({"車室前部", "グロメットカバー"}), std::vector<double>(21, 1e-20))
            << p;
        EXPECT_TRUE(f.models[0].userdata.empty()) << p;
    }

    changeName = "TDLF";
    writeFile(solverPath(), before); // the step's project without the cut and the factors of mode 1
    expectRun(5, IDNO);
    CVQLT2JunctionCorrect damping(project());
    ASSERT_TRUE(damping.Execute());
    driver.verifyAllMet();
    EXPECT_TRUE(damping.m_pairFactor.empty());
    const SolverFile stage = SolverFile::read(changePath());
    EXPECT_EQ(stage.models[0].userdata, std::vector<std::string>{"UD_TDLF"});
    for (const auto& m : stage.models)
        EXPECT_TRUE(m.clfmag.empty()) << "no junction is touched";
    // The factor of each changed cavity follows the uncorrected differences of its own column.
    for (int j = 0; j < 2; ++j) {
        const int column = j; // the changed cavities are the excitations of columns 0 and 1
        const std::string name = vq::listEntry(damping.m_listChanged, j).str();
        const int row = FindInStringList(damping.m_listSubsystem, name.c_str());
        const double d = damping.m_calSplDiff1[static_cast<size_t>(column)][0] -
                         damping.m_measured[static_cast<size_t>(column)][0];
        const double factor = d < 0 ? std::pow(10.0, -d * 0.1) : 1.0;
        EXPECT_NEAR(damping.m_modTDLF[static_cast<size_t>(j)][0],
                    factor * damping.m_tdlf[static_cast<size_t>(row)][0],
                    1e-12 * factor * damping.m_tdlf[static_cast<size_t>(row)][0]);
    }
}

TEST_F(JunctionRun, YesRecalculatesTheFinalModelAndOverwritesTheChangeFile) {
    expectRun(3, IDYES);
    CVQLT2JunctionCorrect junction(project());
    ASSERT_TRUE(junction.Execute());
    driver.verifyAllMet();
    ASSERT_EQ(junction.m_calSplDiffFinal.size(), 2u);
    const SolverFile change = SolverFile::read(changePath()), step = SolverFile::read(solverPath());
    ASSERT_EQ(change.models.size(), 2u);
    ASSERT_EQ(step.models.size(), 1u);
    ASSERT_FALSE(step.models[0].clfmag.empty());
    ASSERT_FALSE(step.models[0].layers.empty());
    // The change file holds the final state: the clamped factors, and the final copy with the import.
    EXPECT_EQ(change.models[0].clfmag, step.models[0].clfmag);
    EXPECT_EQ(change.models[1].clfmag, step.models[0].clfmag);
    EXPECT_EQ(change.models[0].layers, step.models[0].layers);
    EXPECT_NE(change.models[1].layers, step.models[0].layers);
    EXPECT_FALSE(companionRunning("VQN.EXE"));
}

TEST_F(JunctionRun, AFailedRunOrAFourthKindLeavesTheStepsFileAsItWas) {
    const std::string before = readFile(solverPath());
    // A case name that is no subsystem, as the sheet copies it from the input sheet, is named when the
    // engineer presses OK; the sheet is asked for again, and Cancel there ends the run before any solve.
    const std::vector<std::string> powers = entries(input()->m_listInputPower);
    input()->m_listInputPower.RemoveAll();
    input()->m_listInputPower.AddTail("Road");
    input()->m_listInputPower.AddTail("車室後部");
    driver.expectBox(IDS_NEED_BASE_MODEL, IDOK);
    driver.expectBox(IDS_JCT_MODEL_INFO, IDOK);
    driver.expectBox(IDS_JCT_VQNRB_FILE, IDOK);
    driver.expectFileDialog({(docs / "[VQLT]vqmodel.vqnrb").string()});
    driver.expectBox(IDS_JCT_FILL_SHEET, IDOK, [this] {
        CExcelWrapper* excel = sheet(kSheet);
        EXPECT_EQ(excel->GetCellText(17, 3).str(), "Road");
        excel->SetCellText(14, 3, changeName.c_str());
        excel->SetCellText(16, 3, excel->GetCellText(3, 52));
    });
    CString unknown;
    unknown.Format(IDS_JCT_UNKNOWN_SUBSYSTEM, "Road");
    driver.expectBoxText(unknown.str(), IDOK);
    driver.expectBox(IDS_JCT_FILL_SHEET, IDCANCEL);
    const unsigned solves = vq::solver::solverCounters().solves;
    CVQLT2JunctionCorrect road(project());
    EXPECT_FALSE(road.Execute());
    driver.verifyAllMet();
    EXPECT_EQ(vq::solver::solverCounters().solves, solves);
    EXPECT_EQ(readFile(solverPath()), before);
    EXPECT_FALSE(fs::exists(changePath()));
    EXPECT_EQ(vq::waitCursorCount(), 0);

    // A kind written by hand as a fourth entry passes the sheet and fails before any solver work.
    setList(input()->m_listInputPower, powers);
    app.TerminateVQN();
    sheet(kSheet)->SetCellText(6, 52, "手書きの種類");
    ProxyFactory proxy("VQN.Application");
    expectRun(6, 0);
    CVQLT2JunctionCorrect fourth(project());
    EXPECT_FALSE(fourth.Execute());
    driver.verifyAllMet();
    EXPECT_EQ(fourth.m_nMode, 3);
    EXPECT_TRUE(fourth.m_calSplDiff1.empty());
    EXPECT_GT(proxy.rules->calls["ConnectionType"], 0) << "the model was read through the proxy";
    EXPECT_EQ(proxy.rules->calls["CopyModelProject"], 0);
    EXPECT_EQ(readFile(solverPath()), before);
}

TEST_F(JunctionRun, AChangeFileThatCannotBeWrittenFailsTheRunWithTheStepsFileUntouched) {
    const std::string before = readFile(solverPath());
    fs::create_directories(changePath()); // a folder where the change file would go
    expectRun(3, 0);
    CVQLT2JunctionCorrect junction(project());
    EXPECT_FALSE(junction.Execute());
    driver.verifyAllMet();
    EXPECT_EQ(readFile(solverPath()), before);
    EXPECT_EQ(vq::waitCursorCount(), 0);
}

} // namespace

namespace {

// The second save under the change's name fails after the final model went into the step's file: the run
// fails, and the step's file keeps the corrected model 0 alone.
TEST_F(JunctionRun, AFailedSaveAfterTheFinalModelStillRemovesTheCopyFromTheStepsFile) {
    ProxyFactory proxy("VQN.Application");
    proxy.rules->fail("SaveAs", 2, ProxyRules::Failure::False);
    expectRun(3, IDYES);
    CVQLT2JunctionCorrect junction(project());
    EXPECT_FALSE(junction.Execute());
    driver.verifyAllMet();
    const SolverFile step = SolverFile::read(solverPath());
    ASSERT_EQ(step.models.size(), 1u);
    EXPECT_FALSE(step.models[0].clfmag.empty()) << "the final factors are in model 0";
    EXPECT_EQ(proxy.rules->calls["SaveAs"], 2);
    EXPECT_EQ(vq::waitCursorCount(), 0);
}

} // namespace

namespace {

// Runs broken off at later stages, through the hub: a failure before the final model leaves the step's
// file byte for byte as it was; one after the final model went into it leaves model 0 alone there. The
// message is 5067 for a refusal and the server's text for an automation error, the solver is ended
// either way, and a run after them reads the project from disk.
TEST_F(JunctionRun, RunsBrokenOffAtLaterStagesThroughTheHubLeaveTheStepsFileAsOnDisk) {
    using Failure = ProxyRules::Failure;
    struct Case {
        const char* name;
        const char* member; // its first call after `after` has been called k times fails
        const char* after;
        int k;
        Failure how;
        int recalculate;        // the answer at 5076, 0 when the run ends before it
        bool finalModelWritten; // the step's file then holds the corrected model 0 alone
    };
    const Case cases[] = {
        {"table 2's first solve fails", "Solve", "AddClfMagData", 1, Failure::Null, 0, false},
        {"a factor put of the final model raises", "Value", "CopyModelProject", 2, Failure::Raise, 0, false},
        {"the final table's first solve fails", "Solve", "ImportVQNRBFromFile", 2, Failure::Null, IDYES,
         true},
        {"the final table's first solve raises", "Solve", "ImportVQNRBFromFile", 2, Failure::Raise, IDYES,
         true},
    };
    const std::string before = readFile(solverPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(solverPath(), before);
        fs::remove(changePath());
        {
            ProxyFactory proxy("VQN.Application");
            proxy.rules->failAfter(c.member, c.after, c.k, c.how);
            driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL).click(IDC_BUTTON_1002).click(IDOK);
            expectRun(3, c.recalculate);
            if (c.how == Failure::Raise)
                driver.expectBoxText(std::string("injected failure of ") + c.member, IDOK);
            else
                driver.expectBox(IDS_JCT_FAILED, IDOK);
            CDlgEditAseaModel hub(nullptr);
            hub.DoModal();
            driver.verifyAllMet();
            EXPECT_TRUE(proxy.rules->later.empty()) << "the failure was injected";
        }
        EXPECT_FALSE(companionRunning("VQN.EXE"));
        EXPECT_EQ(vq::waitCursorCount(), 0);
        if (c.finalModelWritten) {
            const SolverFile step = SolverFile::read(solverPath());
            ASSERT_EQ(step.models.size(), 1u) << "the final copy is removed again";
            EXPECT_FALSE(step.models[0].clfmag.empty());
        } else {
            EXPECT_EQ(readFile(solverPath()), before);
        }
    }

    // The next run starts from the file as it was: its stage factors are those of the sheet alone.
    writeFile(solverPath(), before);
    driver.expectDialog(IDD_DLG_EDIT_ASEA_MODEL).click(IDC_BUTTON_1002).click(IDOK);
    expectRun(3, IDNO);
    driver.expectBox(IDS_JCT_DONE, IDOK);
    CDlgEditAseaModel hub(nullptr);
    hub.DoModal();
    driver.verifyAllMet();
    EXPECT_FALSE(companionRunning("VQN.EXE"));
    const SolverFile stage = SolverFile::read(changePath());
    ASSERT_EQ(stage.models.size(), 2u);
    for (const auto& m : stage.models) {
        EXPECT_EQ(m.clfmag.at(kPairs[0]), std::vector<double>(21, std::pow(10.0, 3.0 * 0.1)));
        EXPECT_EQ(m.clfmag.at(kPairs[3]), std::vector<double>(21, std::pow(10.0, -1.0 * 0.1)));
    }
    EXPECT_EQ(SolverFile::read(solverPath()).models.size(), 1u);
}

} // namespace

/*
 * Runs CCGMSolver on small systems, one matrix and one input power per frequency band, and checks
 * the solution, which the solver divides by 2 pi f. System builds the three functions, the
 * fixture's solve runs a solver over them, and x reads a band back. Failures show in two ways, as
 * a FALSE result and as message boxes that the fixture records in order. The tolerance is static
 * and so shared by all solvers, and making a solver may read a new one from the registry. The
 * fixture therefore resets it around each test.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "datacore/model/MatrixSolver.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoVecFunc.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/win32/Registry.h"
#include "tests/datacore/VecMatTestSupport.h"
#include "tests/support/TempConfig.h"

using namespace vqtest;

namespace {

// Some results are compared exactly, which works only while the solver divides by this same value.
// A pi with more digits would change the last bits.
constexpr double kPi = 3.14159265358979;
constexpr double kUntouched = 99.0;

// The table comes back with a reference that belongs to the caller, who gives it up with release
// once the functions have taken the table.
CQoSubsystemTable* newTable(UINT n) {
    auto* t = new CQoSubsystemTable;
    for (UINT i = 0; i < n; ++i)
        t->Add(("S" + std::to_string(i)).c_str());
    return t;
}

// A matrix, an input power and a solution over the given bands; the solution
// starts at kUntouched everywhere so that what a solve leaves alone shows.
struct System {
    std::unique_ptr<CQoMatFunc> matrix;
    std::unique_ptr<CQoVecFunc> power;
    std::unique_ptr<CQoVecFunc> solution;

    // A matrix of rows x cols, the input power of n and the solution of sn
    // subsystems; matrix and solution may have other band counts than the power.
    System(const std::vector<double>& freqs, UINT n, UINT rows, UINT cols, UINT sn, size_t matrixBands,
           size_t solutionBands) {
        CQoSubsystemTable* tn = newTable(n);
        CQoSubsystemTable* tr = newTable(rows);
        CQoSubsystemTable* tc = newTable(cols);
        CQoSubsystemTable* ts = newTable(sn);
        // The matrix takes its column table before its row table. With the two swapped, the case
        // that is not square would report 3 x 2.
        matrix = std::make_unique<CQoMatFunc>("A", tc, tr, static_cast<UINT>(matrixBands));
        power = std::make_unique<CQoVecFunc>("P", tn, static_cast<UINT>(freqs.size()));
        solution = std::make_unique<CQoVecFunc>("X", ts, static_cast<UINT>(solutionBands));
        // Released only after all three functions exist, so no table goes away before its function
        // has taken it.
        for (CQoSubsystemTable* t : {tn, tr, tc, ts})
            release(t);
        for (UINT i = 0; i < freqs.size(); ++i)
            power->DataIndex(i) = freqs[i];
        // A band that the power does not have gets a made-up frequency: index 2 would be 3000 Hz.
        for (UINT i = 0; i < matrixBands; ++i)
            matrix->DataIndex(i) = i < freqs.size() ? freqs[i] : 1000.0 * (i + 1);
        solution->SetAllValues(kUntouched);
    }
    System(const std::vector<double>& freqs, UINT n)
        : System(freqs, n, n, n, n, freqs.size(), freqs.size()) {}

    // The outer list holds rows and the inner one columns. Cells that are not listed keep their
    // values.
    void setMatrix(UINT band, const std::vector<std::vector<double>>& a) {
        for (UINT r = 0; r < a.size(); ++r)
            for (UINT c = 0; c < a[r].size(); ++c)
                matrix->DataValue(band, r, c) = a[r][c];
    }
    void setPower(UINT band, const std::vector<double>& p) {
        for (UINT s = 0; s < p.size(); ++s)
            power->DataValue(band, s) = p[s];
    }
    std::vector<double> x(UINT band) const {
        std::vector<double> v;
        for (UINT s = 0; s < solution->GetSubsystemCount(); ++s)
            v.push_back(solution->DataValue(band, s));
        return v;
    }
};

// Records every message box and answers OK; the tolerance starts at its default.
class MatrixSolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCGMSolver::m_dTolerance = CCGMSolver::kDefaultTolerance;
        // The hook points back to this fixture, so TearDown has to remove it before the object
        // goes away. Answering IDOK at once keeps a test from waiting for a user.
        m_previous = vq::setMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return IDOK;
        });
    }
    void TearDown() override {
        vq::setMessageBoxHook(std::move(m_previous));
        CCGMSolver::m_dTolerance = CCGMSolver::kDefaultTolerance;
    }
    // An empty list means that no flags are set at all and every band is solved. The flags are
    // taken by value, so the array handed to the solver lives until Solve has returned.
    static BOOL solve(System& s, std::vector<int> flags = {}) {
        CCGMSolver solver(s.matrix.get(), s.power.get(), s.solution.get());
        solver.ShowProgress(FALSE, TRUE, nullptr);
        if (!flags.empty())
            solver.SetCalcFreq(flags.data(), static_cast<UINT>(flags.size()));
        return solver.Solve();
    }

    std::vector<std::string> boxes;

private:
    vq::MessageBoxHook m_previous;
};

// Divides once by the finished product 2 pi f. Dividing by the factors one after the other could
// round differently and break the exact comparisons.
std::vector<double> scaled(std::vector<double> v, double f) {
    for (double& d : v)
        d /= 2 * kPi * f;
    return v;
}

// The iteration breaks down at once: with z = D^-1 r = (1, -1) the first
// search direction p gives (A p) . p~ = 0.
void setBreakdown(System& s, UINT band) {
    // Here A (1, -1) is (1, 1), and its product with (1, -1) is 1 - 1 = 0. The step length would
    // need a division by that zero.
    s.setMatrix(band, {{1, 0}, {0, -1}});
    s.setPower(band, {1, 1});
}

} // namespace

TEST_F(MatrixSolverTest, EachBandSolvesItsOwnMatrixAndIsDividedByTwoPiF) {
    // Band k: diag(2 (k + 1), 4) and (2, 8) give (1 / (k + 1), 2), in one iteration.
    const std::vector<double> freqs = {31.5, 100, 1000, 8000};
    System s(freqs, 2);
    for (UINT k = 0; k < freqs.size(); ++k) {
        // The matrix is diagonal, so scaling by D^-1 gives the answer straight away. Band 2 has
        // diag(6, 4), and (2, 8) becomes (1/3, 2) before the division by 2 pi 1000.
        s.setMatrix(k, {{2.0 * (k + 1), 0}, {0, 4}});
        s.setPower(k, {2, 8});
    }
    ASSERT_TRUE(solve(s));
    for (UINT k = 0; k < freqs.size(); ++k) {
        SCOPED_TRACE(freqs[k]);
        std::vector<double> want = scaled({1.0 / (k + 1), 2}, freqs[k]);
        // EXPECT_DOUBLE_EQ allows four units in the last place, as the rounding differs from band
        // to band.
        EXPECT_DOUBLE_EQ(s.x(k)[0], want[0]);
        EXPECT_DOUBLE_EQ(s.x(k)[1], want[1]);
    }
    EXPECT_EQ(s.x(2), scaled({1.0 / 3, 2}, 1000)); // diag(6, 4): the division is the last step, exactly
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MatrixSolverTest, ABandWithoutInputPowerGetsZeroAndASkippedBandIsLeftAlone) {
    System s({100, 200, 400}, 2);
    for (UINT k = 0; k < 3; ++k)
        s.setMatrix(k, {{2, 0}, {0, 4}});
    s.setPower(0, {2, 8});
    s.setPower(1, {2, 8}); // skipped by its flag
    // Band 2 has no input power.
    // More flags than bands: only the band count is taken.
    ASSERT_TRUE(solve(s, {1, 0, 1, 0, 0}));
    EXPECT_EQ(s.x(0), scaled({1, 2}, 100));
    // Being skipped and having no power are different outcomes: the skipped band still shows 99,
    // while the band without power is written with zeros and counts as solved.
    EXPECT_EQ(s.x(1), (std::vector<double>{kUntouched, kUntouched}));
    EXPECT_EQ(s.x(2), (std::vector<double>{0, 0}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MatrixSolverTest, ANonSymmetricSystemIsSolvedToRoundingError) {
    const double f = 250;
    System s({f}, 3);
    // A y = b for y = (0.32, -0.28, 0.76).
    s.setMatrix(0, {{4, 1, 0}, {2, 5, 1}, {1, 0, 3}});
    // Row by row: 4 * 0.32 - 0.28 = 1, 2 * 0.32 - 5 * 0.28 + 0.76 = 0 and 0.32 + 3 * 0.76 = 2.6.
    s.setPower(0, {1.0, 0.0, 2.6});
    ASSERT_TRUE(solve(s));
    std::vector<double> want = scaled({0.32, -0.28, 0.76}, f);
    // The bound is relative to each value, and the second one is negative, hence the fabs.
    for (UINT j = 0; j < 3; ++j)
        EXPECT_NEAR(s.x(0)[j], want[j], 1e-14 * std::fabs(want[j])) << "subsystem " << j;
}

TEST_F(MatrixSolverTest, ABreakdownAtTheLargestToleranceFailsTheBandAndStopsTheLoop) {
    System s({100, 200, 400}, 2);
    s.setMatrix(0, {{2, 0}, {0, 4}});
    s.setPower(0, {2, 8});
    setBreakdown(s, 1);
    s.setMatrix(2, {{2, 0}, {0, 4}});
    s.setPower(2, {2, 8});
    EXPECT_FALSE(solve(s));
    // The boxes come from the inside out: first the iteration with the tolerance it ended at, then
    // the loop with the frequency of the band. Band 0 keeps its result and band 2 is never
    // reached.
    EXPECT_EQ(boxes, (std::vector<std::string>{"ERROR: CCGMSolver::SolveMatrix\nTolerance=1.000000e-30",
                                               "ERROR: CMatrixSolver::FrequencyLoop at 200Hz."}));
    EXPECT_EQ(s.x(0), scaled({1, 2}, 100));
    EXPECT_EQ(s.x(2), (std::vector<double>{kUntouched, kUntouched}));
    // The static tolerance is not changed by the restarts.
    EXPECT_EQ(CCGMSolver::m_dTolerance, CCGMSolver::kDefaultTolerance);
}

TEST_F(MatrixSolverTest, BandsThatWouldGiveNoNumberFailInsteadOfStoringIt) {
    struct Case {
        const char* name;
        double f;
        std::vector<std::vector<double>> a;
        std::vector<double> p;
        const char* box;
    };
    // Each case would lead to a value that is no number: a zero diagonal makes D^-1 infinite, 0 Hz
    // makes the last division one by zero, and without power that becomes 0 / 0.
    const Case cases[] = {
        {"zero diagonal", 100, {{0, 1}, {1, 2}}, {1, 1}, "ERROR: CMatrixSolver::FrequencyLoop at 100Hz."},
        {"band at 0 Hz", 0, {{2, 0}, {0, 4}}, {2, 8}, "ERROR: CMatrixSolver::FrequencyLoop at 0Hz."},
        {"no power at 0 Hz", 0, {{2, 0}, {0, 4}}, {0, 0}, "ERROR: CMatrixSolver::FrequencyLoop at 0Hz."},
        {"power not a number",
         100,
         {{2, 0}, {0, 4}},
         {NAN, 8},
         "ERROR: CMatrixSolver::FrequencyLoop at 100Hz."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // The second band, at 500 Hz, can be solved. That it still holds 99 afterwards shows that
        // the loop ended at the first failure.
        System s({c.f, 500}, 2);
        s.setMatrix(0, c.a);
        s.setPower(0, c.p);
        s.setMatrix(1, {{2, 0}, {0, 4}});
        s.setPower(1, {2, 8});
        EXPECT_FALSE(solve(s));
        // Only the loop reports here. The box of the iteration, seen after a breakdown, does not
        // appear.
        EXPECT_EQ(boxes, (std::vector<std::string>{c.box}));
        // A failed band is left with zeros, neither the 99 it started with nor an infinite value.
        EXPECT_EQ(s.x(0), (std::vector<double>{0, 0}));
        EXPECT_EQ(s.x(1), (std::vector<double>{kUntouched, kUntouched}));
    }
}

TEST_F(MatrixSolverTest, FunctionsThatDoNotFitAreRefusedBeforeAnythingIsSolved) {
    struct Case {
        const char* name;
        UINT rows, cols, solutionSubsystems;
        size_t matrixBands, solutionBands;
        const char* box;
    };
    // The input power has 2 subsystems at 2 bands in every case, and only one of the other two
    // functions departs from that, so one box is expected. The message gives the rows before the
    // columns.
    const Case cases[] = {
        {"matrix larger", 3, 3, 2, 2, 2,
         "ERROR: CMatrixSolver::Solve: the matrix is 3 x 3 at 2 bands, but the input power has 2 subsystems "
         "at 2 bands."},
        {"matrix not square", 2, 3, 2, 2, 2,
         "ERROR: CMatrixSolver::Solve: the matrix is 2 x 3 at 2 bands, but the input power has 2 subsystems "
         "at 2 bands."},
        {"matrix with fewer bands", 2, 2, 2, 1, 2,
         "ERROR: CMatrixSolver::Solve: the matrix is 2 x 2 at 1 bands, but the input power has 2 subsystems "
         "at 2 bands."},
        {"solution smaller", 2, 2, 1, 2, 2,
         "ERROR: CMatrixSolver::Solve: the solution has 1 subsystems at 2 bands, but the input power has 2 "
         "at 2."},
        {"solution with fewer bands", 2, 2, 2, 2, 1,
         "ERROR: CMatrixSolver::Solve: the solution has 2 subsystems at 1 bands, but the input power has 2 "
         "at 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        System s({100, 200}, 2, c.rows, c.cols, c.solutionSubsystems, c.matrixBands, c.solutionBands);
        // Puts 2 on the diagonal so that nothing but the sizes can be the reason for the refusal.
        // The smaller of rows and columns keeps the index inside a matrix that is not square.
        for (UINT k = 0; k < c.matrixBands; ++k)
            for (UINT j = 0; j < std::min(c.rows, c.cols); ++j)
                s.matrix->DataValue(k, j, j) = 2;
        s.setPower(0, {2, 8});
        s.setPower(1, {2, 8});
        EXPECT_FALSE(solve(s));
        EXPECT_EQ(boxes, (std::vector<std::string>{c.box}));
        for (UINT k = 0; k < c.solutionBands; ++k)
            EXPECT_EQ(s.x(k), std::vector<double>(c.solutionSubsystems, kUntouched));
    }
}

TEST_F(MatrixSolverTest, MissingFunctionsAndAPowerChangedAfterConstructionAreRefused) {
    System s({100}, 2);
    s.setMatrix(0, {{2, 0}, {0, 4}});
    s.setPower(0, {2, 8});
    // The constructor accepts a missing function, and it is Solve that refuses. The solver is made
    // by hand because the fixture's solve passes all three.
    CCGMSolver noSolution(s.matrix.get(), s.power.get(), nullptr);
    noSolution.ShowProgress(FALSE, TRUE, nullptr);
    EXPECT_FALSE(noSolution.Solve());
    CCGMSolver noPower(s.matrix.get(), nullptr, s.solution.get());
    noPower.ShowProgress(FALSE, TRUE, nullptr);
    EXPECT_FALSE(noPower.Solve());

    CCGMSolver solver(s.matrix.get(), s.power.get(), s.solution.get());
    solver.ShowProgress(FALSE, TRUE, nullptr);
    // The solver notes its sizes when it is made, here 2 subsystems at 1 band. Giving the power a
    // table of 3 afterwards makes Solve compare the two and refuse.
    CQoSubsystemTable* three = newTable(3);
    s.power->SetSubsystemTable(three);
    release(three);
    EXPECT_FALSE(solver.Solve());
    const std::string missing =
        "ERROR: CMatrixSolver::Solve: a matrix, an input power and a solution are needed.";
    EXPECT_EQ(boxes,
              (std::vector<std::string>{missing, missing,
                                        "ERROR: CMatrixSolver::Solve: the input power has 3 subsystems "
                                        "at 1 bands, but the solver was made for 2 at 1."}));
    EXPECT_EQ(s.x(0), (std::vector<double>{kUntouched, kUntouched}));
}

// The tolerance comes from the registry store of the application's key.
class MatrixSolverToleranceTest : public MatrixSolverTest {
protected:
    // The path contains the name that the tests give to CWinApp and SetRegistryKey. If they
    // differed, the solver would look for its value in another place.
    static constexpr const char* kKey = "Software\\VqSolverTest\\MatrixSolver";
    static void deleteValue() {
        HKEY hKey = nullptr;
        // When the key does not exist there is nothing to delete, so a failed open needs no
        // handling.
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &hKey) == ERROR_SUCCESS) {
            RegDeleteValue(hKey, "FUNC_SOLVER_TOLERANCE");
            RegCloseKey(hKey);
        }
    }
    vq::test::TempConfig config;
};

TEST_F(MatrixSolverToleranceTest, AUsableTextSetsTheToleranceOfEveryLaterSolve) {
    struct Case {
        const char* name;
        bool app;
        const char* text; // NULL: no value
        double tolerance;
        const char* box; // the breakdown box of a later solve shows the tolerance it ended at
    };
    const char* fromDefault = "ERROR: CCGMSolver::SolveMatrix\nTolerance=1.000000e-30";
    // A breakdown is tried again with larger tolerances up to 1e-30, so 2.5e-40 is read as given
    // but ends there. 1e-6 is larger already and is reported as it is. Leading blanks and a tail
    // behind the number are ignored, while text that gives no positive finite number leaves the
    // default.
    const Case cases[] = {
        {"1e-6", true, "1e-6", 1e-6, "ERROR: CCGMSolver::SolveMatrix\nTolerance=1.000000e-06"},
        {"blanks and a tail", true, "  2.5e-40xyz", 2.5e-40,
         "ERROR: CCGMSolver::SolveMatrix\nTolerance=1.000000e-30"},
        {"not a number", true, "abc", CCGMSolver::kDefaultTolerance, fromDefault},
        {"zero", true, "0", CCGMSolver::kDefaultTolerance, fromDefault},
        {"negative", true, "-1e-6", CCGMSolver::kDefaultTolerance, fromDefault},
        {"infinite", true, "inf", CCGMSolver::kDefaultTolerance, fromDefault},
        {"no value", true, nullptr, CCGMSolver::kDefaultTolerance, fromDefault},
        {"no application", false, "1e-6", CCGMSolver::kDefaultTolerance, fromDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // A text that cannot be used leaves the tolerance as it was, so without this line a case
        // would inherit the value of the one before.
        CCGMSolver::m_dTolerance = CCGMSolver::kDefaultTolerance;
        if (c.text)
            ASSERT_TRUE(vq::writeRegistryString(HKEY_CURRENT_USER, kKey, "FUNC_SOLVER_TOLERANCE", c.text));
        else
            deleteValue();
        // Written values stay in the registry from case to case, which is why the case without a
        // value deletes it first. The application is made after that and before the solver.
        std::unique_ptr<CWinApp> app;
        if (c.app) {
            app = std::make_unique<CWinApp>("VqSolverTest");
            app->SetRegistryKey("VqSolverTest");
        }
        System s({100}, 2);
        setBreakdown(s, 0);
        // Making the solver is what reads the registry, so it has to happen while the application
        // exists. This solver is never run.
        CCGMSolver solver(s.matrix.get(), s.power.get(), s.solution.get());
        EXPECT_EQ(CCGMSolver::m_dTolerance, c.tolerance);
        app.reset();
        // A later solver made without the application keeps what was read.
        System t({100}, 2);
        setBreakdown(t, 0);
        EXPECT_FALSE(solve(t));
        EXPECT_EQ(CCGMSolver::m_dTolerance, c.tolerance);
        EXPECT_EQ(boxes, (std::vector<std::string>{c.box, "ERROR: CMatrixSolver::FrequencyLoop at 100Hz."}));
    }
}

TEST_F(MatrixSolverToleranceTest, TheTextIsReadInTheCLocaleAndValuesOfOtherTypesAreNoText) {
    CWinApp app("VqSolverTest");
    app.SetRegistryKey("VqSolverTest");
    System s({100}, 2);

    // The name is right but the type is not text, so the 5 is not taken as a tolerance.
    ASSERT_TRUE(vq::writeRegistryDword(HKEY_CURRENT_USER, kKey, "FUNC_SOLVER_TOLERANCE", 5));
    CCGMSolver dword(s.matrix.get(), s.power.get(), s.solution.get());
    EXPECT_EQ(CCGMSolver::m_dTolerance, CCGMSolver::kDefaultTolerance);

    // Copied into a string, because the pointer that setlocale returns may not survive the next
    // call.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    // Read with a decimal comma, "1.5e-7" would stop at the point and give 1. The solver has to
    // arrive at 1.5e-7 all the same.
    ASSERT_TRUE(vq::writeRegistryString(HKEY_CURRENT_USER, kKey, "FUNC_SOLVER_TOLERANCE", "1.5e-7"));
    CCGMSolver text(s.matrix.get(), s.power.get(), s.solution.get());
    // Put back before the check, so that nothing after it runs in the other locale.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(CCGMSolver::m_dTolerance, 1.5e-7);
}

namespace {

// A solver that tells how many steps its last band took.
class CountingSolver : public CCGMSolver {
public:
    using CCGMSolver::CCGMSolver;
    int steps() const { return m_nSteps; }
};

// A loss-factor-like matrix of n subsystems, each coupled to the ones listed
// by coupled(j, k), with the diagonal dominating its column; and b = A y for a known y.
struct KnownSystem {
    std::vector<std::vector<double>> a;
    std::vector<double> y;
    std::vector<double> b;
};

// Builds the system backwards: first the couplings, then a diagonal that makes the matrix
// solvable, then the right-hand side from a chosen solution. The caller gets a, y and b and can
// compare a solve of a and b with y.
template <class Coupled> KnownSystem knownSystem(int n, Coupled coupled) {
    KnownSystem s;
    s.a.assign(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n), 0.0));
    std::vector<double> outflow(static_cast<size_t>(n), 0.0);
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
            if (j != k && coupled(j, k)) {
                // Runs from 0.001 to 0.011 and is not symmetric: row 0, column 1 gives 0.004, but
                // row 1, column 0 gives 0.008.
                double clf = 1e-3 * (1 + (j * 7 + k * 3) % 11);
                s.a[static_cast<size_t>(j)][static_cast<size_t>(k)] = -clf;
                // Sums up by column, so the diagonal can be set only after the whole first pass.
                outflow[static_cast<size_t>(k)] += clf;
            }
    for (int j = 0; j < n; ++j) {
        // The diagonal exceeds the sum of its column's other entries by 0.01 to 0.05. Such a
        // matrix is never singular and has no zero on its diagonal.
        s.a[static_cast<size_t>(j)][static_cast<size_t>(j)] =
            0.01 * (1 + j % 5) + outflow[static_cast<size_t>(j)];
        // Values from 1 to 3, all positive, so the tests can use them in a relative bound without
        // fabs.
        s.y.push_back(1.0 + (j % 9) * 0.25);
    }
    // Needs a loop of its own, because each row uses the y of all subsystems, the later ones too.
    for (int j = 0; j < n; ++j) {
        double sum = 0;
        for (int k = 0; k < n; ++k)
            sum += s.a[static_cast<size_t>(j)][static_cast<size_t>(k)] * s.y[static_cast<size_t>(k)];
        s.b.push_back(sum);
    }
    return s;
}

} // namespace

TEST_F(MatrixSolverTest, SparseAndDenseMatricesSolveToTheKnownSolution) {
    // The products run over the non-zero entries for the first three and over full rows for the last.
    const int n = 40;
    struct Case {
        const char* name;
        KnownSystem system;
    };
    // Out of 40 entries, a row of the chain has at most 3 that are not zero. With one subsystem
    // coupled to all, row 0 is full and each other row has at most 4. The lattice also couples the
    // end of one line to the start of the next, such as 9 and 10.
    const Case cases[] = {
        {"chain", knownSystem(n, [](int j, int k) { return std::abs(j - k) == 1; })},
        {"lattice of 4 x 10",
         knownSystem(n, [](int j, int k) { return std::abs(j - k) == 1 || std::abs(j - k) == 10; })},
        {"one subsystem coupled to all",
         knownSystem(n, [](int j, int k) { return j == 0 || k == 0 || std::abs(j - k) == 1; })},
        {"every pair coupled", knownSystem(n, [](int, int) { return true; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        System s({500}, n);
        s.setMatrix(0, c.system.a);
        s.setPower(0, c.system.b);
        ASSERT_TRUE(solve(s));
        std::vector<double> want = scaled(c.system.y, 500);
        for (UINT j = 0; j < static_cast<UINT>(n); ++j)
            EXPECT_NEAR(s.x(0)[j], want[j], 1e-13 * want[j]) << "subsystem " << j;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MatrixSolverTest, TheIterationStopsOnceItsStepsNoLongerChangeTheSolution) {
    // A tolerance far below any residual that doubles can hold: only the stagnation stop ends the
    // iteration early, once the solution is exact to rounding.
    CCGMSolver::m_dTolerance = 1e-300;
    const int n = 120;
    KnownSystem known =
        knownSystem(n, [](int j, int k) { return std::abs(j - k) == 1 || std::abs(j - k) == 12; });
    System s({1000}, n);
    s.setMatrix(0, known.a);
    s.setPower(0, known.b);
    // The solver is made here and not by the fixture's solve, because its step count is read after
    // the run.
    CountingSolver solver(s.matrix.get(), s.power.get(), s.solution.get());
    solver.ShowProgress(FALSE, FALSE, nullptr);
    ASSERT_TRUE(solver.Solve());
    // In exact arithmetic such an iteration needs up to n steps, here 120. Staying below 40 shows
    // that it stopped well before that limit.
    EXPECT_LT(solver.steps(), 40);
    std::vector<double> want = scaled(known.y, 1000);
    for (UINT j = 0; j < static_cast<UINT>(n); ++j)
        EXPECT_NEAR(s.x(0)[j], want[j], 1e-13 * want[j]) << "subsystem " << j;
    EXPECT_TRUE(boxes.empty());
}

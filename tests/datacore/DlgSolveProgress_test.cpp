// The matrix solver with its progress dialog, driven by the scripted UI
// driver: what the dialog shows at each pump, Cancel, the restarts after a
// breakdown, and the owner disabled while it runs.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "datacore/model/DlgSolveProgress.h"
#include "datacore/model/MatrixSolver.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoVecFunc.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/DialogTemplate.h"
#include "tests/datacore/VecMatTestSupport.h"
#include "tests/ui/UiTest.h"

using namespace vqtest;

namespace {

constexpr UINT kOwner = 11490;
// The expected solutions are compared for exact equality, so the digits matter: another rounding
// of pi could fail the tests.
constexpr double kPi = 3.14159265358979;

// The host's template of the progress dialog, and a window to own it.
vq::ResourceTable hostResources() {
    using namespace vq::dlg;
    vq::ResourceTable t{"solver test host", {}};
    // This local hides the function vq::dlg::progress, hence the qualified call in the item list.
    // The template has no WS_VISIBLE, unlike the owner's, so the dialog appears only when it is
    // shown explicitly.
    vq::DialogTemplate progress = dialog("計算中", 0, 0, 180, 62, DS_MODALFRAME | WS_POPUP | WS_CAPTION);
    progress.items = {ltext("", CDlgSolveProgress::IDC_SOLVE_FREQUENCY, 10, 8, 160, 10),
                      vq::dlg::progress(CDlgSolveProgress::IDC_SOLVE_PROGRESS, 10, 22, 160, 10),
                      pushButton("キャンセル", IDCANCEL, 65, 40, 50, 14)};
    t.dialogs[CDlgSolveProgress::IDD] = progress;
    t.dialogs[kOwner] = dialog("Owner", 0, 0, 200, 80, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    return t;
}

// Bands of diag(2, 4) and (2, 8): one iteration, so one pump, per band.
struct Bands {
    std::unique_ptr<CQoMatFunc> matrix;
    std::unique_ptr<CQoVecFunc> power, solution;

    // The matrix's rows and columns and both vectors use one table, which is released here only
    // after the three have been built with it.
    explicit Bands(std::vector<double> freqs) {
        auto* table = new CQoSubsystemTable;
        table->Add("S0");
        table->Add("S1");
        UINT n = static_cast<UINT>(freqs.size());
        matrix = std::make_unique<CQoMatFunc>("A", table, table, n);
        power = std::make_unique<CQoVecFunc>("P", table, n);
        solution = std::make_unique<CQoVecFunc>("X", table, n);
        release(table);
        for (UINT k = 0; k < n; ++k) {
            matrix->DataIndex(k) = power->DataIndex(k) = freqs[k];
            matrix->DataValue(k, 0, 0) = 2;
            matrix->DataValue(k, 1, 1) = 4;
            power->DataValue(k, 0) = 2;
            power->DataValue(k, 1) = 8;
        }
        // A marker value: a band that still reads 99 after a solve was never touched by it.
        solution->SetAllValues(99);
    }
    // Band k breaks down at the first iteration of every attempt.
    void breakDown(UINT k) {
        // For the direction (1, 1) the product d·Ad is 1 - 1 = 0, so a conjugate gradient step has
        // nothing to divide by. A larger tolerance does not change that, and each restart fails
        // the same way.
        matrix->DataValue(k, 0, 0) = 1;
        matrix->DataValue(k, 1, 1) = -1;
        power->DataValue(k, 0) = power->DataValue(k, 1) = 1;
    }
    std::vector<double> x(UINT k) const { return {solution->DataValue(k, 0), solution->DataValue(k, 1)}; }
};

// The resources are declared before the owner, so the templates are registered before the dialog
// object exists and stay until after it is destroyed.
class DlgSolveProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tolerance is static, so a value left by one test would otherwise carry over into the
        // next.
        CCGMSolver::m_dTolerance = CCGMSolver::kDefaultTolerance;
        ASSERT_TRUE(owner.Create(kOwner));
    }
    // Also runs after the last test, which has already destroyed the owner's window itself.
    void TearDown() override {
        owner.DestroyWindow();
        vq::test::settle();
    }
    // A null parent stands for the fixture's owner. A test that wants no owner must therefore pass
    // a CWnd that has no window, not null.
    BOOL solve(Bands& b, BOOL bShow = TRUE, BOOL bCancelEnabled = TRUE, CWnd* pParent = nullptr) {
        CCGMSolver solver(b.matrix.get(), b.power.get(), b.solution.get());
        solver.ShowProgress(bShow, bCancelEnabled, pParent ? pParent : &owner);
        return solver.Solve();
    }
    // What the dialog shows: the band text, the bar and its range, the Cancel button.
    struct Shown {
        std::string text;
        int pos, lower, upper;
        bool cancelEnabled;
    };
    // If the progress bar is missing or of another class, the cast gives null and position and
    // range stay 0, so the callers' checks fail without a crash.
    static Shown shown(CWnd& w) {
        Shown s{};
        CString text;
        w.GetDlgItemText(CDlgSolveProgress::IDC_SOLVE_FREQUENCY, text);
        s.text = static_cast<LPCSTR>(text);
        auto* bar = dynamic_cast<CProgressCtrl*>(w.GetDlgItem(CDlgSolveProgress::IDC_SOLVE_PROGRESS));
        if (bar) {
            s.pos = bar->GetPos();
            bar->GetRange(s.lower, s.upper);
        }
        s.cancelEnabled = w.GetDlgItem(IDCANCEL)->IsWindowEnabled();
        return s;
    }
    // Counts whole entries only, so "pump" does not match a longer entry that contains it.
    static size_t count(const std::vector<std::string>& log, const std::string& entry) {
        return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
    }

    vq::ScopedResources resources{vq::ResourceOwner::Host, hostResources()};
    CDialog owner;
};

TEST_F(DlgSolveProgressTest, EachPumpShowsTheBandBeingSolvedWhileTheOwnerIsDisabled) {
    vq::test::Driver driver;
    const char* texts[] = {"31.5 Hz", "1000 Hz", "12500 Hz"};
    // One expectation is queued per band and they are used up in order. The bar shows band + 1
    // while the band is still being solved, so it already stands at 3 of 3 during the last one.
    for (int band = 0; band < 3; ++band)
        driver.expectPump(CDlgSolveProgress::IDD).call([&, band](CWnd& w) {
            Shown s = shown(w);
            EXPECT_EQ(s.text, texts[band]);
            EXPECT_EQ(s.pos, band + 1);
            EXPECT_EQ(s.lower, 0);
            EXPECT_EQ(s.upper, 3);
            EXPECT_TRUE(s.cancelEnabled);
            EXPECT_TRUE(w.IsWindowVisible());
            EXPECT_FALSE(owner.IsWindowEnabled());
            if (band == 2) {
                std::filesystem::create_directories(vq::test::screenshotDir());
                w.widget()->grab().toImage().save(
                    QString::fromStdString(vq::test::screenshotDir() + "/DlgSolveProgress.png"));
            }
        });
    Bands b({31.5, 1000, 12500});
    ASSERT_TRUE(solve(b));
    EXPECT_EQ(driver.pendingExpectations(), 0u);
    EXPECT_TRUE(owner.IsWindowEnabled());
    // The diagonal system gives 2/2 = 1 and 8/4 = 2; the stored solution is that divided by 2 pi
    // times the frequency, here 12500 Hz.
    EXPECT_EQ(b.x(2), (std::vector<double>{1 / (2 * kPi * 12500), 2 / (2 * kPi * 12500)}));
    // The number is the id of the progress dialog. It is shown once and hidden once for the whole
    // solve, not per band.
    EXPECT_EQ(driver.events(), (std::vector<std::string>{"show 11401", "hide 11401"}));
}

TEST_F(DlgSolveProgressTest, CancelEndsTheSolveAtThatBandAndLeavesTheLaterBands) {
    vq::test::Driver driver;
    // The first pump is let through without action so that band 0 gets solved; the second, at 200
    // Hz, presses Cancel. The solve then ends with the box expected below and returns FALSE.
    driver.expectPump(CDlgSolveProgress::IDD);
    driver.expectPump(CDlgSolveProgress::IDD).click(IDCANCEL);
    driver.expectBoxText("ERROR: CMatrixSolver::FrequencyLoop at 200Hz.", IDOK);
    Bands b({100, 200, 400});
    EXPECT_FALSE(solve(b));
    EXPECT_EQ(b.x(0), (std::vector<double>{1 / (2 * kPi * 100), 2 / (2 * kPi * 100)}));
    EXPECT_EQ(b.x(1), (std::vector<double>{0, 0})); // cleared before its first iteration
    // The solve never reached the 400 Hz band, so the marker from the constructor is still there.
    EXPECT_EQ(b.x(2), (std::vector<double>{99, 99}));
    EXPECT_TRUE(owner.IsWindowEnabled());
    // Two pumps: band 1's and the one that found the cancel.
    EXPECT_EQ(count(driver.log(), "pump"), 2u);
}

TEST_F(DlgSolveProgressTest, WithCancelDisabledNobodyCanCancel) {
    // The click on a disabled button is meant to be refused here, so the driver's complaints are
    // collected by a handler and checked below instead of failing the test.
    std::vector<std::string> failures;
    vq::ScriptedDriver driver;
    driver.setFailureHandler([&](const std::string& m) { failures.push_back(m); });
    driver.expectPump(CDlgSolveProgress::IDD)
        .call([](CWnd& w) { EXPECT_FALSE(shown(w).cancelEnabled); })
        .click(IDCANCEL);
    Bands b({100, 200});
    EXPECT_TRUE(solve(b, TRUE, FALSE));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("hidden or disabled"), std::string::npos);
}

TEST_F(DlgSolveProgressTest, ABreakdownIsTriedFourTimesBeforeTheBandFails) {
    vq::test::Driver driver;
    // 1e-50, 1e-40, just below 1e-30 (1e-50 * 1e10 * 1e10 in doubles), then 1e-30.
    driver.expectBoxText("ERROR: CCGMSolver::SolveMatrix\nTolerance=1.000000e-30", IDOK);
    // Two boxes come in this order: first the solver's, with the last tolerance it tried, then the
    // frequency loop's, naming the band.
    driver.expectBoxText("ERROR: CMatrixSolver::FrequencyLoop at 100Hz.", IDOK);
    Bands b({100});
    b.breakDown(0);
    EXPECT_FALSE(solve(b));
    const std::vector<std::string>& log = driver.log();
    auto firstBox =
        std::find_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("box", 0) == 0; });
    // Each attempt breaks down in its first iteration and so pumps once. Four pumps before the
    // first box and none after it show that the user is told only when the attempts are used up.
    EXPECT_EQ(std::count(log.begin(), firstBox, "pump"), 4);
    EXPECT_EQ(std::count(firstBox, log.end(), "pump"), 0);
}

TEST_F(DlgSolveProgressTest, WithoutProgressNoDialogIsMadeAndNothingIsPumped) {
    vq::test::Driver driver;
    Bands b({100, 200});
    EXPECT_TRUE(solve(b, FALSE));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(driver.log().empty()) << driver.log().front();
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(DlgSolveProgressTest, AnOwnerDisabledBeforeStaysDisabledAndWithoutOwnerTheDialogStaysHidden) {
    vq::test::Driver driver;
    owner.EnableWindow(FALSE); // as under a modal dialog
    Bands b({100, 200});
    EXPECT_TRUE(solve(b));
    // The solver has to restore the state it found; simply enabling the owner at the end would let
    // the user reach a window that a modal dialog had locked.
    EXPECT_FALSE(owner.IsWindowEnabled());
    owner.EnableWindow(TRUE);

    // No parent and no main window: nobody owns the dialog, and it is not shown.
    owner.DestroyWindow();
    CWnd noWindow;
    EXPECT_TRUE(solve(b, TRUE, TRUE, &noWindow));
    // The single show comes from the first solve. Both solves pump once for each of their two
    // bands, 2 * 2 = 4, so a hidden dialog still keeps the messages flowing.
    EXPECT_EQ(count(driver.log(), "show 11401"), 1u);
    EXPECT_EQ(count(driver.log(), "pump"), 4u);
}

} // namespace

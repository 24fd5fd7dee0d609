/*
 * Tests the progress window through its public calls: single instance, cancelling, time estimate
 * and shortening of the message. A scripted driver plays the user and records events, and a
 * virtual clock supplies elapsed time, so no test has to wait. Windows are reached through Show
 * and must be closed between cases, because Show returns the one that is still open.
 */
#include "app/DlgProgress.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/ResourceIds.h"
#include "platform/ui/Dialog.h"
#include "platform/win32/Clock.h"
#include "tests/ui/UiTest.h"

namespace {

class DlgProgressTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        CDlgProgress::Close();
        vq::test::settle();
    }
    static CString caption(CWnd* w)
    {
        CString s;
        w->GetWindowText(s);
        return s;
    }
    // As a fixture member it is destroyed after TearDown, so it is still there while the window is
    // closed.
    vq::test::Driver driver;
};

TEST_F(DlgProgressTest, OneWindowAtATimeAndClosingTwiceIsHarmless)
{
    CDlgProgress* first = CDlgProgress::Show();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CDlgProgress::Show(), first);
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_TRUE(caption(first).IsEmpty());
    EXPECT_FALSE(first->GetStyle() & WS_SYSMENU);
    CDlgProgress::Close();
    EXPECT_EQ(CDlgProgress::instance(), nullptr);
    CDlgProgress::Close();
    // One pair of events shows that neither the second Show nor the second Close did anything
    // visible.
    EXPECT_EQ(driver.events(), (std::vector<std::string>{"show 143", "hide 143"}));
}

// Each way of cancelling sets the flag once: the next check says so (after
// message 5008), the one after does not; the window stays open.
TEST_F(DlgProgressTest, CancelDuringAPumpIsReportedByExactlyOneCheck)
{
    // The cancel function adds its user action to a script, which is played later when the dialog
    // pumps messages.
    struct Case {
        const char* name;
        std::function<void(vq::ScriptedDriver::Script&)> cancel;
    };
    const Case cases[] = {
        {"Cancel button", [](auto& s) { s.click(IDCANCEL); }},
        {"Esc", [](auto& s) { s.focus(IDCANCEL).key(VK_ESCAPE); }},
        {"close request", [](auto& s) { s.call([](CWnd& w) { w.SendMessage(WM_CLOSE); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDlgProgress* dlg = CDlgProgress::Show();
        ASSERT_NE(dlg, nullptr);
        dlg->SetRange(0, 10, 1);
        // With no cancel requested the check must come back false, which gives the baseline for
        // the scripted one.
        EXPECT_FALSE(dlg->CheckCancel());
        // Both expectations have to be queued before CheckCancel, as the pump and the message box
        // happen inside that call.
        c.cancel(driver.expectPump(IDD_DLG_PROGRESS));
        driver.expectBox(IDS_CANCELLED, IDOK);
        EXPECT_TRUE(dlg->CheckCancel());
        EXPECT_EQ(caption(dlg), "中断中...");
        EXPECT_FALSE(dlg->CheckCancel());
        EXPECT_TRUE(dlg->IsWindowVisible());
        // Zero means that the scripted pump and the message box were both really used.
        EXPECT_EQ(driver.pendingExpectations(), 0u);
        CDlgProgress::Close();
    }
}

TEST_F(DlgProgressTest, TheEstimateRunsOnTheClockAndAPendingCancelStaysVisible)
{
    struct Case {
        int low, high, steps;
        int elapsedSeconds;
        const char* caption;
    };
    // The remaining time is elapsed time per step times the steps left, rounded up to minutes,
    // while elapsed time is rounded down. In the first row 5 of 10 steps took 100 seconds, so 100
    // seconds remain: 2 minutes left, 1 minute elapsed.
    const Case cases[] = {
        {0, 10, 5, 100, "残り約 0時間2分，経過 0時間1分"},
        // Steps faster than a second still give a remaining time.
        {0, 1000, 100, 10, "残り約 0時間2分，経過 0時間0分"},
        // Elapsed hours count within the day; 5.5 remaining minutes round up.
        {0, 2, 1, 25 * 3600 + 5 * 60 + 30, "残り約 25時間6分，経過 1時間5分"},
        {10, 20, 0, 50, ""}, // no step yet: the caption is not touched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Created before the dialog and anew for each case, so that the time of one row does not
        // count in the next.
        vq::ScopedVirtualClock clock;
        CDlgProgress* dlg = CDlgProgress::Show();
        dlg->SetRange(c.low, c.high, 1);
        clock.advanceMs(static_cast<uint64_t>(c.elapsedSeconds) * 1000);
        for (int i = 0; i < c.steps; ++i)
            dlg->StepIt();
        dlg->UpdateTimeEstimate();
        EXPECT_EQ(caption(dlg), c.caption);
        CDlgProgress::Close();
    }

    vq::ScopedVirtualClock clock;
    CDlgProgress* dlg = CDlgProgress::Show();
    dlg->SetRange(0, 10, 1);
    // The cancel is sent directly and not yet collected by CheckCancel, so the step after 30
    // seconds must not replace the caption with an estimate.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    clock.advanceMs(30000);
    dlg->StepIt();
    EXPECT_EQ(caption(dlg), "中断中...");
}

TEST_F(DlgProgressTest, TheMessageIsCutToSixtyBytesWithoutSplittingACharacter)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::string ascii70(70, 'a');
    std::string kanji21, kanji20, kanji19;
    for (int i = 0; i < 21; ++i)
        kanji21 += "漢";
    // The character takes 3 bytes in UTF-8, so 60 bytes hold exactly 20 of them and 57 bytes hold
    // 19.
    kanji20 = kanji21.substr(0, 60);
    kanji19 = kanji21.substr(0, 57);
    const Case cases[] = {
        {ascii70, ascii70.substr(0, 60)},
        {kanji21, kanji20},              // 63 bytes: twenty whole characters
        {"a" + kanji20, "a" + kanji19},  // 61 bytes: the twentieth character would be cut
        {"short", "short"},
    };
    // One window serves all rows, so each message must also fully replace the one before, even
    // when "short" follows a long text.
    CDlgProgress* dlg = CDlgProgress::Show();
    for (const Case& c : cases) {
        dlg->SetMessage(c.text.c_str(), TRUE);
        CString shown;
        dlg->GetDlgItemText(IDC_TEXT_1020, shown);
        EXPECT_EQ(shown.str(), c.shown);
    }
    dlg->SetStatus("status line", TRUE);
    CString status;
    dlg->GetDlgItemText(IDC_TEXT_1022, status);
    EXPECT_EQ(status, "status line");
}

} // namespace

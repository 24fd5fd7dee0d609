/*
 * Tests the life cycle and look of the import message window: Show gives one shared window, and
 * Close or WM_CLOSE ends it. The fixture's driver records the windows shown and hidden for
 * comparison.
 */
#include "app/DlgMsgImport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "app/ResourceIds.h"
#include "tests/ui/UiTest.h"

namespace {

class DlgMsgImportTest : public ::testing::Test {
protected:
    // Also runs after a failed ASSERT, so an open window does not carry over into the next test.
    void TearDown() override
    {
        CDlgMsgImport::Close();
        vq::test::settle();
    }
    vq::test::Driver driver;
};

TEST_F(DlgMsgImportTest, ShowsTheFileBeingOpenedCentredAndOnlyOnce)
{
    CDlgMsgImport* dlg = CDlgMsgImport::Show(nullptr);
    ASSERT_NE(dlg, nullptr);
    // A second Show must return the window already open.
    EXPECT_EQ(CDlgMsgImport::Show(nullptr), dlg);
    dlg->SetMessage("model.vqn");
    CString message, loading;
    dlg->GetDlgItemText(IDC_TEXT_1020, message);
    dlg->GetDlgItemText(IDC_TEXT_1021, loading);
    EXPECT_EQ(message, "model.vqn");
    EXPECT_EQ(loading, "読み込み中...");
    // A borderless pop-up without caption, centred on the screen when there is no main window.
    EXPECT_NE(dlg->GetStyle() & WS_CAPTION, WS_CAPTION);
    CRect r;
    dlg->GetWindowRect(r);
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(r.CenterPoint().x, screen.center().x(), 1);
    EXPECT_NEAR(r.CenterPoint().y, screen.center().y(), 1);
}

TEST_F(DlgMsgImportTest, AskedToCloseItDestroysItselfAndLaterClosesDoNothing)
{
    CDlgMsgImport* dlg = CDlgMsgImport::Show(nullptr);
    ASSERT_NE(dlg, nullptr);
    // SendMessage returns after the message is handled, so the instance must be gone at once.
    dlg->SendMessage(WM_CLOSE);
    EXPECT_EQ(CDlgMsgImport::instance(), nullptr);
    CDlgMsgImport::Close();
    CDlgMsgImport* again = CDlgMsgImport::Show(nullptr);
    ASSERT_NE(again, nullptr);
    CDlgMsgImport::Close();
    EXPECT_EQ(CDlgMsgImport::instance(), nullptr);
    // Two pairs only: the extra Close on a closed window leaves no event.
    EXPECT_EQ(driver.events(), (std::vector<std::string>{"show 2011", "hide 2011", "show 2011", "hide 2011"}));
}

} // namespace

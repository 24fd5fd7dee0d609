// The demonstration dialog: modal inside modal, a box answered by id, Esc
// against the close box, a posted message handled after its handler, a
// modeless window usable while a modal dialog runs over its owner, and a
// re-entrant pump dispatching a button command.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/mfc/Resource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/WindowHost.h"
#include "tests/ui/UiTest.h"

namespace {

constexpr UINT kOuter = 100, kInner = 101, kTool = 102, kOwner = 103;
constexpr UINT kAskPrompt = 9001;
constexpr UINT WM_DEMO_POSTED = WM_USER + 1;

// Builds the string and the four dialog templates that the fixture registers for each test. The
// button ids must agree with the message maps below: 1001 to 1005 lead to DemoDialog's handlers,
// 2001 to the tool window's. 1006 is an edit field, which gives the key tests a focus that is not
// a button.
vq::ResourceTable demoResources() {
    using namespace vq::dlg;
    vq::ResourceTable t{"demo", {{kAskPrompt, "続けますか?"}}};
    vq::DialogTemplate outer = dialog("Demo", 0, 0, 200, 100);
    outer.items = {defPushButton("OK", IDOK, 10, 80, 50, 14),  pushButton("Cancel", IDCANCEL, 70, 80, 50, 14),
                   pushButton("Inner", 1001, 10, 10, 50, 14),  pushButton("Ask", 1002, 70, 10, 50, 14),
                   pushButton("Post", 1003, 130, 10, 50, 14),  pushButton("Pump", 1004, 10, 30, 50, 14),
                   pushButton("Nested", 1005, 70, 30, 50, 14), editText(1006, 10, 50, 100, 12)};
    t.dialogs[kOuter] = outer;
    vq::DialogTemplate inner = dialog("Inner", 20, 20, 120, 60);
    inner.items = {defPushButton("OK", IDOK, 10, 40, 50, 14), pushButton("Cancel", IDCANCEL, 65, 40, 50, 14)};
    t.dialogs[kInner] = inner;
    vq::DialogTemplate tool = dialog("Tool", 0, 0, 100, 40, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    tool.items = {pushButton("Do", 2001, 10, 10, 50, 14)};
    t.dialogs[kTool] = tool;
    vq::DialogTemplate owner =
        dialog("Owner", 0, 0, 150, 60, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    owner.items = {pushButton("Open", 3001, 10, 10, 50, 14)};
    t.dialogs[kOwner] = owner;
    return t;
}

class DemoDialog : public CDialog {
public:
    explicit DemoDialog(std::vector<std::string>& log, CWnd* parent = nullptr)
        : CDialog(kOuter, parent), m_log(log) {}
    // Stays -1 until OnInner has run, so a test can tell from it that a click on a disabled button
    // did nothing.
    int innerResult = -1;
    int askAnswer = 0;

protected:
    // Esc gets here directly. The close box gets here by way of OnClose, whose base version goes
    // on to cancel, so the log then reads "close", "cancel".
    void OnCancel() override {
        m_log.push_back("cancel");
        CDialog::OnCancel();
    }
    void OnClose() {
        m_log.push_back("close");
        CDialog::OnClose();
    }
    void OnInner() {
        // Passing this as parent makes the dialog the owner, which stays disabled until the inner
        // one ends. DoModal returns only then, so the result is logged after the inner dialog is
        // gone.
        CDialog inner(kInner, this);
        innerResult = static_cast<int>(inner.DoModal());
        m_log.push_back("inner " + std::to_string(innerResult));
    }
    void OnAsk() { askAnswer = AfxMessageBox(kAskPrompt, MB_YESNO | MB_ICONQUESTION); }
    void OnPost() {
        // PostMessage only queues the message. OnPosted cannot run before this handler has
        // returned to the message loop, so "post handler end" is logged ahead of "posted 7".
        PostMessage(WM_DEMO_POSTED, 7, 0);
        m_log.push_back("post handler end");
    }
    LRESULT OnPosted(WPARAM wParam, LPARAM) {
        m_log.push_back("posted " + std::to_string(wParam));
        // Ends the modal loop with IDOK although no OK button was pressed; the test for posted
        // messages has no other way out of the dialog.
        EndDialog(IDOK);
        return 0;
    }
    // A long calculation that keeps the program's windows answering.
    void OnPump() {
        m_log.push_back("pump start");
        MSG msg;
        // Drains the queue and stops when it is empty. PM_REMOVE takes each message out; without
        // it the loop would meet the same message again and again. Handlers of this same dialog
        // can run in here while OnPump is still on the stack.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Dialog keys such as Tab, Enter and Esc are offered to the dialog first. A message
            // handled there must not be dispatched a second time.
            if (!IsDialogMessage(m_hWnd, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        m_log.push_back("pump end");
    }
    void OnNested() { m_log.push_back("nested command"); }
    DECLARE_MESSAGE_MAP()

private:
    // A reference to the caller's vector, which therefore has to outlive the dialog.
    std::vector<std::string>& m_log;
};

BEGIN_MESSAGE_MAP(DemoDialog, CDialog)
ON_WM_CLOSE()
ON_BN_CLICKED(1001, OnInner)
ON_BN_CLICKED(1002, OnAsk)
ON_BN_CLICKED(1003, OnPost)
ON_BN_CLICKED(1004, OnPump)
ON_BN_CLICKED(1005, OnNested)
ON_MESSAGE(WM_DEMO_POSTED, OnPosted)
END_MESSAGE_MAP()

class ToolWindow : public CDialog {
public:
    ToolWindow() : CDialog(kTool) {}
    int presses = 0;

protected:
    void OnDo() { ++presses; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ToolWindow, CDialog)
ON_BN_CLICKED(2001, OnDo)
END_MESSAGE_MAP()

class ModalityTest : public ::testing::Test {
protected:
    void TearDown() override { vq::test::settle(); }
    // As a fixture member it exists before the test body starts and outlives the dialogs created
    // there, which look up their templates by id.
    vq::ScopedResources resources{vq::ResourceOwner::Host, demoResources()};
    std::vector<std::string> log;
};

TEST_F(ModalityTest, ModalInsideModalAndABoxAnsweredById) {
    vq::test::Driver driver;
    // The whole script is laid down before DoModal, because that call does not return until the
    // dialog has ended. The click on 1001 opens the inner dialog, 1002 the box, and IDOK closes
    // the outer dialog last.
    driver.expectDialog(kOuter).click(1001).click(1002).click(IDOK);
    driver.expectDialog(kInner)
        .call([](CWnd& inner) {
            // The outer dialog owns the inner one and is blocked by it.
            CWnd* outer = inner.GetParent();
            // Inside a lambda a failed ASSERT leaves only the lambda, not the test. That is enough
            // to keep the lines below from using a null pointer.
            ASSERT_NE(outer, nullptr);
            EXPECT_FALSE(outer->IsWindowEnabled());
            EXPECT_FALSE(vq::isReachable(outer->GetDlgItem(IDOK)->widget()));
            EXPECT_TRUE(vq::isReachable(inner.GetDlgItem(IDOK)->widget()));
        })
        .click(IDOK);
    driver.expectBox(kAskPrompt, IDYES);
    DemoDialog dlg(log);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.innerResult, IDOK);
    EXPECT_EQ(dlg.askAnswer, IDYES);
    EXPECT_EQ(driver.events(), (std::vector<std::string>{"dialog 100", "dialog 101", "box 9001 -> 6"}));
}

TEST_F(ModalityTest, ABoxActionRunsWhileTheBoxIsUpAndBeforeItsAnswer) {
    vq::test::Driver driver;
    std::vector<std::string> seen;
    // The action runs inside the AfxMessageBox call, before it returns, so a second box can be
    // nested in the first.
    driver.expectBox(kAskPrompt, IDOK, [&] {
        seen.push_back("action");
        // A box shown from inside the action meets the expectation after this one.
        EXPECT_EQ(AfxMessageBox("inner", MB_YESNO), IDYES);
    });
    driver.expectBoxText("inner", IDYES);
    // Matches by the shown text instead of the id. It is the string behind kAskPrompt, so the
    // event still carries 9001.
    driver.expectBoxText("続けますか?", IDCANCEL, [&] { seen.push_back("by text"); });
    EXPECT_EQ(AfxMessageBox(kAskPrompt, MB_OKCANCEL), IDOK);
    EXPECT_EQ(AfxMessageBox(kAskPrompt, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(seen, (std::vector<std::string>{"action", "by text"}));
    // A box is recorded when it is answered, so the inner one comes first although it was shown
    // second. It was given as plain text and has id 0. The answers 6, 1 and 2 are IDYES, IDOK and
    // IDCANCEL.
    EXPECT_EQ(driver.events(), (std::vector<std::string>{"box 0 -> 6", "box 9001 -> 1", "box 9001 -> 2"}));
}

TEST_F(ModalityTest, EscapeCancelsAndTheCloseBoxAsksTheDialogFirst) {
    struct Case {
        const char* name;
        std::function<void(vq::ScriptedDriver::Script&)> act;
        std::vector<std::string> log;
    };
    // Both ways end in IDCANCEL, so only the log tells them apart: Esc cancels at once, while the
    // close box passes through OnClose first.
    const Case cases[] = {
        {"Esc", [](auto& s) { s.focus(1006).key(VK_ESCAPE); }, {"cancel"}},
        {"close box", [](auto& s) { s.closeBox(); }, {"close", "cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        vq::test::Driver driver;
        // expectDialog returns the script by reference, and the row's function adds its actions to
        // it before the dialog runs.
        c.act(driver.expectDialog(kOuter));
        DemoDialog dlg(log);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(ModalityTest, EnterPressesTheDefaultButtonAndTheCloseBoxIsNotThereWithoutSystemMenu) {
    vq::test::Driver driver;
    // The focus is in the edit field, so Enter has to find the default button, OK, by itself.
    driver.expectDialog(kOuter).focus(1006).setText(1006, "typed").key(VK_RETURN);
    DemoDialog dlg(log);
    EXPECT_EQ(dlg.DoModal(), IDOK);

    // A window without WS_SYSMENU has no close box for a person to press.
    std::vector<std::string> failures;
    vq::ScriptedDriver strict;
    // Collects failures as text so that the test can expect one. The script goes on after the
    // failed closeBox, and the click on Cancel is what ends the dialog.
    strict.setFailureHandler([&](const std::string& m) { failures.push_back(m); });
    strict.expectDialog(kOuter)
        .call([](CWnd& w) { w.ModifyStyle(WS_SYSMENU, 0); })
        .closeBox()
        .click(IDCANCEL);
    DemoDialog again(log);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("close box"), std::string::npos);
}

TEST_F(ModalityTest, APostedMessageRunsAfterItsHandlerReturned) {
    vq::test::Driver driver;
    // The dialog stays open after the click; the posted message ends it from the modal loop.
    driver.expectDialog(kOuter).click(1003);
    DemoDialog dlg(log);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(log, (std::vector<std::string>{"post handler end", "posted 7"}));
}

TEST_F(ModalityTest, ACommandIsDispatchedFromInsideAPump) {
    vq::test::Driver driver;
    driver.expectDialog(kOuter).click(1004).click(IDOK);
    // These actions are played by the PeekMessage loop in OnPump, not by the dialog's modal loop.
    // The click on 1005 is therefore logged between "pump start" and "pump end", and the script's
    // IDOK follows once the pump has returned.
    driver.expectPump(kOuter).click(1005);
    DemoDialog dlg(log);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(log, (std::vector<std::string>{"pump start", "nested command", "pump end"}));
}

TEST_F(ModalityTest, AModelessWindowStaysUsableWhileAModalDialogBlocksItsOwner) {
    vq::test::Driver driver;
    CDialog owner;
    ASSERT_TRUE(owner.Create(kOwner));
    ToolWindow tool;
    ASSERT_TRUE(tool.Create(kTool, nullptr)); // no owner: beside the owner, not under it
    EXPECT_TRUE(tool.IsWindowVisible());
    driver.expectDialog(kOuter)
        .call([&](CWnd&) {
            EXPECT_FALSE(owner.IsWindowEnabled());
            EXPECT_FALSE(vq::isReachable(owner.GetDlgItem(3001)->widget()));
            EXPECT_TRUE(tool.IsWindowEnabled());
            // Acts on the tool window directly while the modal dialog is up; the script itself
            // belongs to the dialog. The button's handler must have run once, which presses shows
            // afterwards.
            EXPECT_TRUE(driver.act(tool, vq::ScriptedAction{vq::ScriptedAction::Click, 2001}));
        })
        .click(IDOK);
    DemoDialog dlg(log, &owner);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(tool.presses, 1);
    EXPECT_TRUE(owner.IsWindowEnabled());
    // Modeless windows are recorded as "show" and modal ones as "dialog", in the order they
    // appeared.
    EXPECT_EQ(driver.events(), (std::vector<std::string>{"show 103", "show 102", "dialog 100"}));
    tool.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(ModalityTest, UnexpectedWindowsGetTheSafeAnswerAndLeftoversAndOpenDialogsFail) {
    // Declared outside the block because the driver still reports into it while being destroyed.
    std::vector<std::string> failures;
    {
        vq::ScriptedDriver driver;
        driver.setFailureHandler([&](const std::string& m) { failures.push_back(m); });
        driver.setWatchdogTurns(3);
        // No box was expected: Yes/No gets No.
        EXPECT_EQ(AfxMessageBox(kAskPrompt, MB_YESNO), IDNO);
        // A dialog nobody expected ends with Cancel.
        DemoDialog unexpected(log);
        EXPECT_EQ(unexpected.DoModal(), IDCANCEL);
        // A dialog whose actions leave it open is ended by the watchdog.
        driver.expectDialog(kOuter).setText(1006, "still open");
        DemoDialog open(log);
        EXPECT_EQ(open.DoModal(), IDCANCEL);
        // No box follows, so this expectation is left over. It is reported when the driver goes
        // out of scope at the end of the block, which makes it the fourth failure.
        driver.expectBox(kAskPrompt, IDYES);
    }
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_NE(failures[0].find("unexpected message box 9001"), std::string::npos);
    EXPECT_NE(failures[1].find("unexpected dialog 100"), std::string::npos);
    EXPECT_NE(failures[2].find("left open"), std::string::npos);
    EXPECT_NE(failures[3].find("did not come"), std::string::npos);
}

// Without a driver real windows run; on an offscreen screen nobody can answer
// them, so they get the answer that changes nothing instead of waiting for ever.
TEST_F(ModalityTest, WithoutADriverOffscreenWindowsDoNotWait) {
    // Both conditions must hold before any window opens, or DoModal could wait for a person.
    ASSERT_EQ(vq::uiDriver(), nullptr);
    ASSERT_TRUE(vq::isHeadless());
    DemoDialog dlg(log);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The answer is the box's default button: the first one, Yes, when no flag is given, and the
    // second, Cancel, with MB_DEFBUTTON2.
    EXPECT_EQ(AfxMessageBox(kAskPrompt, MB_YESNO), IDYES);
    EXPECT_EQ(AfxMessageBox(kAskPrompt, MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

TEST_F(ModalityTest, ActionsReachOnlyVisibleEnabledControls) {
    std::vector<std::string> failures;
    vq::ScriptedDriver driver;
    driver.setFailureHandler([&](const std::string& m) { failures.push_back(m); });
    // Three clicks fail, on a disabled, a hidden and an absent control, with one message each in
    // that order. The script carries on, and Cancel ends the dialog.
    driver.expectDialog(kOuter)
        .call([](CWnd& w) {
            w.GetDlgItem(1001)->EnableWindow(FALSE);
            w.GetDlgItem(1002)->ShowWindow(SW_HIDE);
        })
        .click(1001)
        .click(1002)
        .click(4242)
        .click(IDCANCEL);
    DemoDialog dlg(log);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.innerResult, -1);
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("hidden or disabled"), std::string::npos);
    EXPECT_NE(failures[1].find("hidden or disabled"), std::string::npos);
    EXPECT_NE(failures[2].find("no control 4242"), std::string::npos);
}

} // namespace

namespace {

// An owner window that frees itself when destroyed, as frames do.
class SelfFreeingOwner : public CDialog {
public:
    SelfFreeingOwner() : CDialog(kOwner) {}

protected:
    // The object must come from new, and its pointer is dead once the window is destroyed.
    void PostNcDestroy() override { delete this; }
};

} // namespace

TEST_F(ModalityTest, AQtDialogOverAnOwnerKeepsItDisabledAndSurvivesTheOwnerGoingAway) {
    vq::test::Driver driver;
    auto* owner = new SelfFreeingOwner;
    ASSERT_TRUE(owner->Create(kOwner));
    // Kept because the owner's pointer dangles after it frees itself, while a handle can still be
    // tested with IsWindow.
    HWND handle = owner->GetSafeHwnd();

    // Answered: the owner is disabled meanwhile and enabled again; the dialog is the caller's to read.
    auto* answered = new QDialog(owner->widget());
    // A timer of 0 ms fires only when an event loop runs, which is inside runDialogOverOwner. That
    // lets the lambda act while the dialog is open.
    QTimer::singleShot(0, answered, [&] {
        EXPECT_FALSE(::IsWindowEnabled(handle));
        answered->accept();
    });
    EXPECT_TRUE(vq::runDialogOverOwner(handle, answered));
    EXPECT_EQ(answered->result(), QDialog::Accepted);
    EXPECT_TRUE(::IsWindowEnabled(handle));
    delete answered;

    // The owner is destroyed (and frees itself) while the dialog runs: its child dialog goes with it.
    auto* orphaned = new QDialog(owner->widget());
    QTimer::singleShot(0, [&] { CWnd::FromHandle(handle)->DestroyWindow(); });
    // False reports that the dialog was not accepted. It was a child of the owner's widget and Qt
    // deleted it with its parent, so it must be neither read nor deleted here, unlike the answered
    // one.
    EXPECT_FALSE(vq::runDialogOverOwner(handle, orphaned));
    EXPECT_FALSE(::IsWindow(handle));
}

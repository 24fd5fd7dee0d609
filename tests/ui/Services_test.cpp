// The services beside the windows: file dialogs and their result buffer,
// the clipboard, the wait cursor, the keyboard hook, and owner-drawn buttons
// drawn in each of their states with the actions Win32 sends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/Resource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/WinApp.h"
#include "tests/ui/UiTest.h"

namespace {

// Checks the file dialogs, clipboard, wait cursor, keyboard hook and owner-drawn buttons against
// the behaviour of Win32. The fixture registers a small dialog and holds a scripted driver.
// Expectations are queued on the driver before the modal call or message loop that meets them, and
// its event list shows what the layer reported. StateButton and ServiceDialog record what reaches
// them, so the tests can compare calls, colours and cancel counts.
constexpr UINT kDialog = 400, kOwnerDrawn = 1001, kOther = 1002;

vq::ResourceTable serviceResources()
{
    using namespace vq::dlg;
    vq::ResourceTable t{"services test", {}};
    vq::DialogTemplate d = dialog("Services", 0, 0, 160, 60, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    d.items = {ownerDrawButton("", kOwnerDrawn, 5, 5, 50, 16), pushButton("Other", kOther, 60, 5, 50, 14),
               pushButton("Cancel", IDCANCEL, 60, 30, 50, 14)};
    t.dialogs[kDialog] = d;
    return t;
}

// Fills the button with a colour that spells its state (red: pushed, green:
// focused, blue: disabled) and rings it in black when it is the default;
// a focus change alone marks one corner pixel, so that what was drawn before stays.
class StateButton : public CButton {
public:
    // One DrawItem call as the button received it: why it was asked to draw, and the ODS_ bits at
    // that moment.
    struct Call {
        UINT action;
        UINT state;
    };
    std::vector<Call> calls;
    void DrawItem(LPDRAWITEMSTRUCT d) override
    {
        calls.push_back({d->itemAction, d->itemState});
        CDC* dc = CDC::FromHandle(d->hDC);
        CRect r(d->rcItem);
        // Returning here keeps the earlier fill, so after a pure focus change the centre still
        // shows the old colour. The "focused" case below relies on this by expecting black there.
        if (d->itemAction == ODA_FOCUS) {
            dc->SetPixel(0, 0, (d->itemState & ODS_FOCUS) ? RGB(0, 255, 0) : RGB(0, 0, 0));
            return;
        }
        // The three channels are independent, so states add up: pushed and focused together give
        // RGB(255, 255, 0).
        BYTE red = (d->itemState & ODS_SELECTED) ? 255 : 0;
        BYTE green = (d->itemState & ODS_FOCUS) ? 255 : 0;
        BYTE blue = (d->itemState & ODS_DISABLED) ? 255 : 0;
        dc->FillSolidRect(r, RGB(red, green, blue));
        if (d->itemState & ODS_DEFAULT)
            dc->Draw3dRect(r, RGB(0, 0, 0), RGB(0, 0, 0));
        else
            dc->Draw3dRect(r, RGB(255, 255, 255), RGB(255, 255, 255));
    }
};

class ServiceDialog : public CDialog {
public:
    ServiceDialog() : CDialog(kDialog) {}
    StateButton button;
    int cancels = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kOwnerDrawn, button); }
    // Counts the cancel without calling the base, so the dialog stays open and a test can send Esc
    // again.
    void OnCancel() override { ++cancels; }
};

class ServicesTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so widgets waiting for deletion go while the
    // resources and the driver still exist.
    void TearDown() override { vq::test::settle(); }
    vq::ScopedResources resources{vq::ResourceOwner::Host, serviceResources()};
    vq::test::Driver driver;
};

TEST_F(ServicesTest, FileDialogsWriteTheChosenNamesAsWin32Does)
{
    // An empty answer stands for a cancel. The paths are compared only when the result is IDOK.
    struct Case {
        const char* name;
        DWORD flags;
        std::vector<std::string> answer;
        DWORD bufferSize;
        INT_PTR result;
        std::vector<std::string> paths;
    };
    // The small buffer fails by count: "/data", "a.txt" and "b.txt" take 6 bytes each with their
    // NUL, and the closing NUL makes 19, more than the 16 on offer. The dialog then reports
    // IDCANCEL.
    const Case cases[] = {
        {"one file", 0, {"/data/a.vqn"}, 512, IDOK, {"/data/a.vqn"}},
        {"several files", OFN_ALLOWMULTISELECT, {"/data/a.txt", "/data/b.txt", "/data/c.txt"}, 51200, IDOK,
         {"/data/a.txt", "/data/b.txt", "/data/c.txt"}},
        {"one of several", OFN_ALLOWMULTISELECT, {"/data/only.txt"}, 512, IDOK, {"/data/only.txt"}},
        {"buffer too small", OFN_ALLOWMULTISELECT, {"/data/a.txt", "/data/b.txt"}, 16, IDCANCEL, {}},
        {"cancelled", 0, {}, 512, IDCANCEL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog writes into memory the caller owns, so the buffer is declared before dlg and
        // outlives it.
        std::vector<char> buffer(c.bufferSize, '\0');
        CFileDialog dlg(TRUE, nullptr, nullptr, c.flags | OFN_HIDEREADONLY, "VQN (*.vqn)|*.vqn|All (*.*)|*.*||");
        dlg.m_ofn.lpstrFile = buffer.data();
        dlg.m_ofn.nMaxFile = c.bufferSize;
        dlg.m_ofn.lpstrTitle = "開く";
        // Queued before DoModal, because that call does not return until the dialog has been
        // answered.
        if (c.answer.empty())
            driver.expectFileDialogCancel();
        else
            driver.expectFileDialog(c.answer);
        ASSERT_EQ(dlg.DoModal(), c.result);
        if (c.result != IDOK)
            continue;
        std::vector<std::string> got;
        // GetNextPathName moves pos on and sets it to null after the last path, which ends the
        // loop.
        for (POSITION pos = dlg.GetStartPosition(); pos;)
            got.push_back(dlg.GetNextPathName(pos).str());
        EXPECT_EQ(got, c.paths);
    }
    // Several files: the folder, then the names, each closed by a NUL, and one NUL more.
    std::vector<char> buffer(64, 'x');
    CFileDialog multi(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
    // Filled with 'x' beforehand, so that a byte the dialog did not write can be told from a NUL
    // it did.
    multi.m_ofn.lpstrFile = buffer.data();
    multi.m_ofn.nMaxFile = 64;
    driver.expectFileDialog({"/d/a", "/d/bb"});
    ASSERT_EQ(multi.DoModal(), IDOK);
    // The explicit lengths keep the embedded NULs in the comparison. Bytes 0 to 8 hold the folder,
    // both names and the final NUL; byte 9 must still be 'x', which shows that the writing stopped
    // there.
    EXPECT_EQ(std::string(buffer.data(), 10), std::string("/d\0a\0bb\0\0", 9) + "x");
    // "/d" and its NUL fill offsets 0 to 2, so the first name begins at 3.
    EXPECT_EQ(multi.m_ofn.nFileOffset, 3);
    // A save dialog adds the default extension to a name without one.
    CFileDialog save(FALSE, "vqlt", "project");
    driver.expectFileDialog({"/d/project"});
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), "/d/project.vqlt");
    EXPECT_EQ(save.GetFileExt(), "vqlt");
    EXPECT_EQ(save.GetFileTitle(), "project");
}

// The action of a file dialog runs while it is up: its owner is disabled, and a box shown from the action
// meets the expectation after the dialog's; the dialog then gets its answer.
TEST_F(ServicesTest, AFileDialogActionRunsWhileTheDialogIsUpWithItsOwnerDisabled)
{
    // On the heap because a frame deletes itself when its window is destroyed.
    CFrameWnd* owner = new CFrameWnd;
    ASSERT_TRUE(owner->Create(nullptr, "owner"));
    owner->ShowWindow(SW_SHOW);
    std::vector<std::string> seen;
    // The action runs inside open.DoModal(), so the message box is nested in the file dialog. The
    // expectations are queued in the order the windows appear: file dialog, box, second file
    // dialog.
    driver.expectFileDialog({"/d/a.vqn"}, [&] {
        seen.push_back(owner->IsWindowEnabled() ? "owner enabled" : "owner disabled");
        EXPECT_EQ(AfxMessageBox("inner", MB_OK), IDOK);
    });
    driver.expectBoxText("inner", IDOK);
    driver.expectFileDialogCancel([&] { seen.push_back("cancel"); });
    CFileDialog open(TRUE, nullptr, nullptr, 0, nullptr, owner);
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), "/d/a.vqn");
    CFileDialog cancelled(TRUE, nullptr, nullptr, 0, nullptr, owner);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(seen, (std::vector<std::string>{"owner disabled", "cancel"}));
    // Both dialogs, the accepted and the cancelled one, must have enabled their owner again.
    EXPECT_TRUE(owner->IsWindowEnabled());
    owner->DestroyWindow();
}

TEST_F(ServicesTest, ClipboardTextIsUtf8AndWritesAreReported)
{
    const char text[] = "帯域\t100\r\n";
    // SetClipboardData wants a moveable block. sizeof counts the closing NUL too, which CF_TEXT
    // needs to mark its end.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(GlobalLock(block), text, sizeof text);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)); // one opener at a time
    EXPECT_TRUE(EmptyClipboard());
    // On success the clipboard owns the block, so it is not freed here.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_TRUE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // The handle still belongs to the clipboard: it is locked and read before CloseClipboard, and
    // not freed.
    HANDLE h = GetClipboardData(CF_TEXT);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(h))), text);
    GlobalUnlock(static_cast<HGLOBAL>(h));
    CloseClipboard();
    // One event for the single write; opening, emptying and reading add none.
    EXPECT_EQ(driver.events(), (std::vector<std::string>{std::string("clipboard ") + text}));
}

TEST_F(ServicesTest, TheWaitCursorNestsAndReportsOneSpan)
{
    {
        CWaitCursor outer;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            CWaitCursor inner;
            // Both objects are counted, yet the cursor must stay up until the outer one ends.
            EXPECT_EQ(vq::waitCursorCount(), 2);
        }
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Two nested objects still give a single begin and end, since the inner one neither starts nor
    // closes a span.
    EXPECT_EQ(driver.events(), (std::vector<std::string>{"wait begin", "wait end"}));
}

// A hook procedure receives no user pointer, so the list it writes to sits in a static. The test
// hands it over by calling the function itself with code -1, and the vector must live as long as
// the hook is installed.
LRESULT eatEscape(int code, WPARAM wParam, LPARAM lParam)
{
    static std::vector<WPARAM>* seen = nullptr;
    if (code == -1) {
        seen = reinterpret_cast<std::vector<WPARAM>*>(lParam);
        return 0;
    }
    // Bit 31 of lParam is set when a key is released, so a press and its release leave one entry.
    if (seen && !(lParam & (1L << 31)))
        seen->push_back(wParam);
    // A nonzero result keeps the key from its window; other keys go on down the hook chain.
    return wParam == VK_ESCAPE ? 1 : CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(ServicesTest, AKeyboardHookSeesKeysFirstAndCanEatThem)
{
    std::vector<WPARAM> seen;
    eatEscape(-1, 0, reinterpret_cast<LPARAM>(&seen));
    HHOOK hook = SetWindowsHookEx(WH_KEYBOARD, eatEscape, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    ServiceDialog dlg;
    ASSERT_TRUE(dlg.Create(kDialog));
    // The focus goes to a plain button of the dialog, so that an Esc which got through would reach
    // the dialog and count as a cancel.
    driver.expectPump(kDialog).focus(kOther).key(VK_ESCAPE).key('A');
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_EQ(dlg.cancels, 0); // the hook ate Esc before the dialog saw it
    // Esc is listed although it was eaten, because the hook notes a key before deciding about it.
    EXPECT_EQ(seen, (std::vector<WPARAM>{VK_ESCAPE, 'A'}));
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    // The same key without the hook. Its cancel shows that the zero above came from the hook, not
    // from an Esc that never arrived.
    driver.expectPump(kDialog).key(VK_ESCAPE);
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_EQ(dlg.cancels, 1);
    dlg.DestroyWindow();
}

TEST_F(ServicesTest, AnOwnerDrawnButtonIsDrawnInEachStateWithTheActionsOfWin32)
{
    ServiceDialog dlg;
    ASSERT_TRUE(dlg.Create(kDialog));
    // Moves the focus away from the owner-drawn button, so the "normal" case starts without
    // ODS_FOCUS.
    dlg.GetDlgItem(kOther)->SetFocus();
    StateButton& b = dlg.button;
    // Grabbing the widget makes it paint, and that is what leads to DrawItem.
    auto shot = [&] { return b.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    auto centre = [](const QImage& img) { return vq::fromQColor(QColor(img.pixel(img.width() / 2, img.height() / 2))); };

    struct Case {
        const char* name;
        std::function<void()> change;
        UINT action;
        COLORREF centre;
        COLORREF ring;
    };
    // The cases build on one another, so their order matters. "pushed" is yellow because the focus
    // of the case before remains, and "released" falls back to green. "disabled" first gives away
    // the default and the focus, which leaves pure blue in a white ring.
    const Case cases[] = {
        {"normal", [] {}, ODA_DRAWENTIRE, RGB(0, 0, 0), RGB(255, 255, 255)},
        {"focused", [&] { b.SetFocus(); }, ODA_FOCUS, RGB(0, 0, 0), RGB(255, 255, 255)},
        {"pushed", [&] { b.SetState(TRUE); }, ODA_SELECT, RGB(255, 255, 0), RGB(255, 255, 255)},
        {"released", [&] { b.SetState(FALSE); }, ODA_SELECT, RGB(0, 255, 0), RGB(255, 255, 255)},
        {"default", [&] { dlg.SetDefID(kOwnerDrawn); }, ODA_DRAWENTIRE, RGB(0, 255, 0), RGB(0, 0, 0)},
        {"disabled", [&] { dlg.SetDefID(IDCANCEL); dlg.GetDlgItem(kOther)->SetFocus(); b.EnableWindow(FALSE); },
         ODA_DRAWENTIRE, RGB(0, 0, 255), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Drops anything recorded during the change itself, so the calls checked below come from
        // the paint that follows.
        b.calls.clear();
        QImage img = shot();
        ASSERT_FALSE(b.calls.empty());
        EXPECT_EQ(b.calls.back().action, c.action);
        EXPECT_EQ(centre(img), c.centre);
        // The rightmost pixel at half height lies on the ring, clear of the corner pixel that a
        // focus change marks.
        EXPECT_EQ(vq::fromQColor(QColor(img.pixel(img.width() - 1, img.height() / 2))), c.ring);
        // Drawn once, a second look repaints from what was drawn, without asking again.
        b.calls.clear();
        EXPECT_EQ(shot(), img);
        EXPECT_TRUE(b.calls.empty());
    }
    dlg.DestroyWindow();
}

} // namespace

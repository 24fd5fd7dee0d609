// Keys and mouse input as the window layer routes them: accelerators are
// translated after the focus window and its view had the key, GetKeyState
// answers from the event being handled, a key comes up once after its
// auto-repeated presses, and a single-selection list holds one selected row
// whoever selects.
#include <gtest/gtest.h>

#include "platform/mfc/Resource.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/View.h"
#include "tests/ui/UiTest.h"

namespace {

// The modifier-free and the Shift accelerator share one key and differ in their command, so the
// log shows which entry matched.
constexpr UINT kFrameResource = 600, ID_REFRESH = 40201, ID_SHIFT_REFRESH = 40202, kEditor = 10;

vq::ResourceTable inputResources()
{
    vq::ResourceTable t{"input test", {{kFrameResource, "Input"}}};
    // VK_F1 + 4 is 112 + 4 = 116, the F5 key, and the tests log it as 116. The table is stored
    // under the id that SetUp passes to LoadFrame, which ties it to that frame.
    t.accelerators[kFrameResource] = {{FVIRTKEY, VK_F1 + 4, static_cast<WORD>(ID_REFRESH)},
                                      {FVIRTKEY | FSHIFT, VK_F1 + 4, static_cast<WORD>(ID_SHIFT_REFRESH)}};
    return t;
}

std::vector<std::string>& log()
{
    // One list serves the whole process, so entries would leak from one test into the next if
    // SetUp did not clear it.
    static std::vector<std::string> l;
    return l;
}

// A view with an editor that keeps F5 for itself while it has the focus, and a record of its input.
class InputView : public CView {
    DECLARE_DYNCREATE(InputView)
public:
    CEdit editor;
    void OnInitialUpdate() override
    {
        editor.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), this, kEditor);
        CView::OnInitialUpdate();
    }
    // Returning TRUE ends the key's journey here, before the accelerator table sees it. The handle
    // test limits this to keys aimed at the editor; with the focus on the view itself the same key
    // falls through to CView.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1 + 4 && pMsg->hwnd == editor.m_hWnd) {
            log().push_back("editor F5");
            return TRUE;
        }
        return CView::PreTranslateMessage(pMsg);
    }

protected:
    void OnLButtonDown(UINT nFlags, CPoint)
    {
        // GetKeyState sets the top bit of a signed short for a key that is down, hence the test
        // for a negative value. The mask drops the button bits from nFlags, leaving 4 for Shift
        // and 8 for Ctrl.
        log().push_back(std::string("down shift=") + (GetKeyState(VK_SHIFT) < 0 ? "1" : "0") +
                        " ctrl=" + (GetKeyState(VK_CONTROL) < 0 ? "1" : "0") +
                        " flags=" + std::to_string(nFlags & (MK_SHIFT | MK_CONTROL)));
    }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        // Bit 0x4000 of the flags says that the key was already down before this message, which
        // marks an auto-repeat.
        log().push_back("keydown " + std::to_string(nChar) + ((nFlags & 0x4000) ? " repeat" : ""));
    }
    void OnKeyUp(UINT nChar, UINT, UINT) { log().push_back("keyup " + std::to_string(nChar)); }
    void OnRefresh() { log().push_back("refresh"); }
    void OnShiftRefresh() { log().push_back("shift refresh"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(InputView, CView)
BEGIN_MESSAGE_MAP(InputView, CView)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_COMMAND(ID_REFRESH, OnRefresh)
    ON_COMMAND(ID_SHIFT_REFRESH, OnShiftRefresh)
END_MESSAGE_MAP()

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log().clear();
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(InputView);
        frame = new CFrameWnd; // frees itself with its window
        ASSERT_TRUE(frame->LoadFrame(kFrameResource, WS_OVERLAPPEDWINDOW, nullptr, &context));
        // The initial update is what runs OnInitialUpdate and so creates the editor; tests may
        // touch view->editor only after it.
        frame->InitialUpdateFrame(nullptr, TRUE);
        view = static_cast<InputView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        vq::test::settle();
    }
    vq::ScopedResources resources{vq::ResourceOwner::Host, inputResources()};
    vq::test::Driver driver;
    CFrameWnd* frame = nullptr;
    InputView* view = nullptr;
};

TEST_F(InputTest, AnAcceleratorFiresOnlyAfterTheFocusWindowAndItsViewLetTheKeyPass)
{
    vq::ScriptedDriver::Script s;
    view->editor.SetFocus();
    s.key(VK_F1 + 4);
    driver.run(*view, s);
    EXPECT_EQ(log(), (std::vector<std::string>{"editor F5"}));

    log().clear();
    view->SetFocus();
    // The script is filled a second time after a run. The expected list holds a single plain
    // refresh, so it counts on the first run having used up its key.
    s.key(VK_F1 + 4).key(VK_F1 + 4, MK_SHIFT).key(VK_F1 + 4, MK_CONTROL);
    driver.run(*view, s);
    // The modifiers must match exactly: Ctrl+F5 is no accelerator and reaches the view as a key.
    // The release of an accelerator's key still comes, as on Win32.
    EXPECT_EQ(log(), (std::vector<std::string>{"refresh", "keyup 116", "shift refresh", "keyup 116", "keydown 116",
                                               "keyup 116"}));
}

TEST_F(InputTest, GetKeyStateAnswersFromTheMouseEventBeingHandled)
{
    vq::ScriptedDriver::Script s;
    // The point lies below the editor, which ends at y = 20, so the view gets the clicks. The
    // third click has no modifier and shows that Ctrl from the second does not stick.
    s.clickAt(0, POINT{50, 50}, MK_SHIFT).clickAt(0, POINT{50, 50}, MK_CONTROL).clickAt(0, POINT{50, 50});
    driver.run(*view, s);
    EXPECT_EQ(log(), (std::vector<std::string>{"down shift=1 ctrl=0 flags=4", "down shift=0 ctrl=1 flags=8",
                                               "down shift=0 ctrl=0 flags=0"}));
}

TEST_F(InputTest, AHeldKeyRepeatsItsPressAndComesUpOnce)
{
    view->SetFocus();
    vq::ScriptedDriver::Script s;
    // The count is of repeats after the first press: 2 gives three keydown entries, the last two
    // marked as repeats, and one keyup.
    s.keyHeld(VK_DOWN, 2);
    driver.run(*view, s);
    EXPECT_EQ(log(), (std::vector<std::string>{"keydown 40", "keydown 40 repeat", "keydown 40 repeat", "keyup 40"}));
}

TEST_F(InputTest, ASingleSelectionListKeepsOneSelectedRowWhenTheProgramSelects)
{
    // The same steps run with and without LVS_SINGLESEL, so the second pass shows that the style,
    // and not the list as such, drops the earlier selection.
    for (DWORD style : {DWORD(LVS_REPORT | LVS_SINGLESEL), DWORD(LVS_REPORT)}) {
        SCOPED_TRACE(style);
        CListCtrl list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 100, 200, 200), view, 20));
        list.InsertColumn(0, "name");
        for (const char* row : {"a", "b", "c"})
            list.InsertItem(list.GetItemCount(), row);
        list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        bool single = (style & LVS_SINGLESEL) != 0;
        EXPECT_EQ(list.GetSelectedCount(), single ? 1u : 2u);
        // Starting from -1 searches from the first row. With single selection, selecting row 2
        // cleared row 0, so the answer is 2; otherwise both stay selected and row 0 is found
        // first.
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), single ? 2 : 0);
        // The list lives on the stack of one pass, so its window is destroyed before the object
        // goes out of scope.
        list.DestroyWindow();
    }
}

TEST(ListViewTest, TheViewsWindowIsASingleSelectionReportList)
{
    // This test has no fixture, and Qt needs its application object before the first widget is
    // made.
    vq::ensureQtApplication();
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "list"));
    auto* view = new CListView;
    ASSERT_TRUE(
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, AFX_IDW_PANE_FIRST));
    CListCtrl& list = view->GetListCtrl();
    EXPECT_EQ(list.m_hWnd, view->m_hWnd);
    // The style given to Create named no list style, so the view itself must have added report
    // mode and single selection.
    EXPECT_EQ(view->GetStyle() & (LVS_TYPEMASK | LVS_SINGLESEL), LVS_REPORT | LVS_SINGLESEL);
    list.InsertColumn(0, "n");
    list.InsertItem(0, "x");
    EXPECT_EQ(list.GetItemCount(), 1);
    // The view and its list control share one handle, but the permanent map must lead to the view,
    // or messages would miss its handlers.
    EXPECT_EQ(CWnd::FromHandlePermanent(view->m_hWnd), view);
    frame->DestroyWindow();
    vq::test::settle();
}

} // namespace

// The controls keep Win32's notification rules: programmatic list-view
// changes notify, programmatic combo selections and SetCheck do not, and
// SetWindowText on an edit sends EN_CHANGE; what a person does notifies.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/mfc/Resource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/ProgressCtrl.h"
#include "tests/ui/UiTest.h"

namespace {

constexpr UINT kDialog = 200;
// The expected strings below spell these ids out in digits, "768 1003" being an edit change from
// kEdit, so renumbering a control means changing those strings too.
constexpr UINT kCheck = 1001, kCombo = 1002, kEdit = 1003, kList = 1004, kCheckList = 1005, kProgress = 1006;
constexpr UINT kNumber = 1007;

vq::ResourceTable controlResources()
{
    using namespace vq::dlg;
    vq::ResourceTable t{"controls test", {}};
    vq::DialogTemplate d = dialog("Controls", 0, 0, 260, 160);
    // The dialog's 260 x 160 and the edit's place and size reappear as pixels in the geometry
    // test, so moving either changes its expected values. LVS_SINGLESEL is what makes selecting
    // row 1 take the selection away from row 0 in the list-view test.
    d.items = {autoCheckBox("Check", kCheck, 5, 5, 60, 10),
               comboBox(kCombo, 70, 5, 80, 60),
               editText(kEdit, 160, 5, 90, 12),
               listView(kList, 5, 25, 150, 80, LVS_REPORT | LVS_SINGLESEL),
               listBox(kCheckList, 160, 25, 90, 60, LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS),
               progress(kProgress, 5, 110, 150, 10),
               editText(kNumber, 160, 110, 40, 12),
               defPushButton("OK", IDOK, 150, 140, 50, 14),
               pushButton("Cancel", IDCANCEL, 205, 140, 50, 14)};
    t.dialogs[kDialog] = d;
    return t;
}

// Records every notification it receives, as "code id" or "lvn row old>new".
class ControlsDialog : public CDialog {
public:
    ControlsDialog() : CDialog(kDialog) {}
    // Filled by OnCommand and OnNotify in order of arrival, and emptied by SetUp and take().
    std::vector<std::string> notes;
    CButton check;
    CComboBox combo;
    CEdit edit;
    CListCtrl list;
    CCheckListBox checkList;
    CProgressCtrl bar;
    int number = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, kCheck, check);
        DDX_Control(pDX, kCombo, combo);
        DDX_Control(pDX, kEdit, edit);
        DDX_Control(pDX, kList, list);
        DDX_Control(pDX, kCheckList, checkList);
        DDX_Control(pDX, kProgress, bar);
        // When saving, a text that is no number abandons the exchange, so number keeps its former
        // value and UpdateData returns FALSE.
        DDX_Text(pDX, kNumber, number);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // lParam carries the control's window and is 0 for menu and accelerator commands, so only
        // control notifications are recorded. The high word of wParam is the notification code and
        // the low word the control id.
        if (lParam && LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)
            notes.push_back(std::to_string(HIWORD(wParam)) + " " + std::to_string(LOWORD(wParam)));
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // Each WM_NOTIFY structure begins with an NMHDR, so the code can be read before the full
        // type is known. The cast to NMLISTVIEW is valid only once the code is LVN_ITEMCHANGED.
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code == LVN_ITEMCHANGED) {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
            // A row 0 that goes from no state to an empty check box gives "lvn 0 0>4096". The
            // suffix " text" marks a change of the item's text, where the old and new state may be
            // equal.
            notes.push_back("lvn " + std::to_string(nm->iItem) + " " + std::to_string(nm->uOldState) + ">" +
                            std::to_string(nm->uNewState) + (nm->uChanged & LVIF_TEXT ? " text" : ""));
        } else {
            notes.push_back("nm " + std::to_string(hdr->code) + " " + std::to_string(hdr->idFrom));
        }
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // dialog that was not created.
        ASSERT_TRUE(dlg.Create(kDialog));
        dlg.ShowWindow(SW_SHOW);
        // Creating the dialog can itself notify, for instance when the data exchange writes number
        // into its edit; each test must start from an empty record.
        dlg.notes.clear();
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        vq::test::settle();
    }
    // Swapping hands over the record and leaves it empty, so each comparison sees just what came
    // since the previous call. A call whose result is dropped serves to discard earlier
    // notifications.
    std::vector<std::string> take()
    {
        std::vector<std::string> n;
        n.swap(dlg.notes);
        return n;
    }
    // Members are built in this order and destroyed in reverse, so the dialog template is there
    // before dlg is created and until after dlg is gone.
    vq::ScopedResources resources{vq::ResourceOwner::Host, controlResources()};
    vq::test::Driver driver;
    ControlsDialog dlg;
};

const std::string kSelected = std::to_string(LVIS_SELECTED | LVIS_FOCUSED);
// A list view keeps the check box as a state image number in bits 12 to 15 of the item state:
// image 1, the empty box, is 4096 and image 2, the ticked box, is 8192.
const std::string kUnchecked = std::to_string(INDEXTOSTATEIMAGEMASK(1));
const std::string kChecked = std::to_string(INDEXTOSTATEIMAGEMASK(2));

TEST_F(ControlsTest, ProgrammaticChangesOfButtonsCombosAndEditsNotifyAsOnWin32)
{
    dlg.check.SetCheck(BST_CHECKED);
    EXPECT_EQ(dlg.check.GetCheck(), BST_CHECKED);
    dlg.combo.AddString("b");
    dlg.combo.AddString("a");
    // The entries stay in the order they were added, so "b" is 0 and "a" is 1. The value 77
    // belongs to "a" and is read back at the end, after another entry has been added.
    dlg.combo.SetItemData(1, 77);
    EXPECT_EQ(dlg.combo.GetCurSel(), CB_ERR);
    dlg.combo.SetCurSel(1);
    EXPECT_EQ(take(), std::vector<std::string>{});
    dlg.edit.SetWindowText("x");
    EXPECT_EQ(take(), std::vector<std::string>{"768 1003"}); // EN_CHANGE
    // SelectString: first entry from the start that begins with the text, letters folded.
    dlg.combo.AddString("Beta");
    // The start -1 means the search begins at the first entry. "b" at 0 is shorter than "be" and
    // so does not begin with it, which leaves "Beta" at 2.
    EXPECT_EQ(dlg.combo.SelectString(-1, "be"), 2);
    EXPECT_EQ(dlg.combo.SelectString(-1, "zz"), CB_ERR);
    // The failed search for "zz" has left the earlier selection in place.
    EXPECT_EQ(dlg.combo.GetCurSel(), 2);
    // An exact search compares whole entries but still folds letters, so "A" finds "a" and passes
    // over "Beta".
    EXPECT_EQ(dlg.combo.FindStringExact(-1, "A"), 1);
    EXPECT_EQ(dlg.combo.GetItemData(1), 77u);
    EXPECT_EQ(take(), std::vector<std::string>{});
}

TEST_F(ControlsTest, APersonsActionsNotify)
{
    dlg.combo.AddString("one");
    dlg.combo.AddString("two");
    dlg.checkList.AddString("row");
    // The chained actions are played while the loop below pumps messages, so their results can be
    // checked only after it.
    driver.expectPump(kDialog).check(kCheck).choose(kCombo, "two").setText(kEdit, "typed").checkRow(kCheckList, 0);
    MSG msg;
    // PeekMessage returns FALSE once the queue is empty, which ends the loop; GetMessage would
    // wait for more instead.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_EQ(dlg.check.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dlg.combo.GetCurSel(), 1);
    EXPECT_EQ(dlg.checkList.GetCheck(0), 1);
    std::vector<std::string> notes = take();
    // BN_CLICKED; CBN_SELENDOK then CBN_SELCHANGE; EN_CHANGE; CLBN_CHKCHANGE.
    std::vector<std::string> expected = {"0 1001", "9 1002", "1 1002", "768 1003", "40 1005"};
    // How many EN_CHANGE notifications one typed text causes is left open, so they are taken out
    // of both lists. The order of the rest is compared exactly.
    std::erase(notes, "768 1003");
    std::erase(expected, "768 1003");
    EXPECT_EQ(notes, expected);
    // The program's own check of a check-list row is silent.
    dlg.checkList.SetCheck(0, 0);
    EXPECT_EQ(take(), std::vector<std::string>{});
}

TEST_F(ControlsTest, ListViewChangesNotifyWhoeverMakesThem)
{
    // The check-box style has to be set before the rows go in, since it gives a new row the state
    // image that its first notification reports.
    dlg.list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(dlg.list.GetHeaderCtrl()->GetItemCount(), 0);
    dlg.list.InsertColumn(0, "品番", LVCFMT_LEFT, 80);
    dlg.list.InsertColumn(1, "品名", LVCFMT_LEFT, 200);
    EXPECT_EQ(dlg.list.GetHeaderCtrl()->GetItemCount(), 2);
    take();
    // A new row announces its empty check box.
    EXPECT_EQ(dlg.list.InsertItem(0, "P1"), 0);
    EXPECT_EQ(dlg.list.InsertItem(1, "P2"), 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"lvn 0 0>" + kUnchecked, "lvn 1 0>" + kUnchecked}));
    dlg.list.SetItemText(1, 1, "name");
    EXPECT_EQ(dlg.list.GetItemText(1, 1), "name");
    // Changing a text leaves the state alone, so both sides of the arrow are 4096 and only the
    // suffix tells what changed.
    EXPECT_EQ(take(), (std::vector<std::string>{"lvn 1 " + kUnchecked + ">" + kUnchecked + " text"}));
    dlg.list.SetCheck(0, TRUE);
    EXPECT_TRUE(dlg.list.GetCheck(0));
    EXPECT_EQ(take(), (std::vector<std::string>{"lvn 0 " + kUnchecked + ">" + kChecked}));
    // Selecting moves the selection: the row that loses it is told first.
    dlg.list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    take();
    driver.expectPump(kDialog).selectRow(kList, 1).checkRow(kList, 1, true).doubleClickRow(kList, 1);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    std::vector<std::string> notes = take();
    // Other "nm" records, such as those of single clicks, are dropped; rfind with position 0
    // matches only at the start of the string. The list's double click is kept.
    std::erase_if(notes, [](const std::string& n) { return n.rfind("nm ", 0) == 0 && n != "nm -3 1004"; });
    // Indexing the first two records below needs this to stop the test when there are too few.
    ASSERT_GE(notes.size(), 3u);
    // Row 0 was selected (2), focused (1) and ticked (8192), so it goes from 8195 to 8192. Row 1
    // then goes from 4096 to 4099.
    EXPECT_EQ(notes[0], "lvn 0 " + std::to_string(LVIS_SELECTED | LVIS_FOCUSED | INDEXTOSTATEIMAGEMASK(2)) + ">" + kChecked);
    EXPECT_EQ(notes[1], "lvn 1 " + kUnchecked + ">" + std::to_string(LVIS_SELECTED | LVIS_FOCUSED | INDEXTOSTATEIMAGEMASK(1)));
    EXPECT_EQ(notes.back(), "nm -3 1004"); // NM_DBLCLK
    POSITION pos = dlg.list.GetFirstSelectedItemPosition();
    // The call returns the row at pos and moves pos to the next selected one, so a null pos
    // afterwards proves that row 1 is the only selection.
    EXPECT_EQ(dlg.list.GetNextSelectedItem(pos), 1);
    EXPECT_EQ(pos, nullptr);
    dlg.list.DeleteAllItems();
    EXPECT_EQ(dlg.list.GetItemCount(), 0);
}

// Dialog units become pixels with the fixed base units of the 9-point font:
// 6 pixels per 4 units across and 12 per 8 down, on every machine.
TEST_F(ControlsTest, TemplateGeometryUsesFixedBaseUnits)
{
    CRect r;
    // The rectangle comes in screen coordinates and must be converted before it can be compared
    // with the template's position.
    dlg.edit.GetWindowRect(r);
    dlg.ScreenToClient(r);
    // Across, 160 * 6 / 4 = 240 and 90 * 6 / 4 = 135. Down, 5 * 12 / 8 = 7.5 is rounded up to 8,
    // and 12 * 12 / 8 = 18.
    EXPECT_EQ(r, CRect(240, 8, 240 + 135, 8 + 18)); // EDITTEXT at (160, 5) sized 90 x 12
    CRect client;
    dlg.GetClientRect(client);
    EXPECT_EQ(client.Size(), CSize(390, 240)); // 260 x 160
    CRect mapped(0, 0, 4, 8);
    dlg.MapDialogRect(mapped);
    EXPECT_EQ(mapped, CRect(0, 0, 6, 12));
    // A null locale only asks for the current one. "C" keeps the decimal point a point in the C
    // library's number conversions, whatever the user's language settings.
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), std::string("C"));
}

TEST_F(ControlsTest, ProgressBarKeepsA32BitRangeAndDataExchangeRefusesBadNumbers)
{
    // Both limits lie outside what 16 bits can hold, so a range cut down to 16 bits would come
    // back changed.
    dlg.bar.SetRange32(-100000, 100000);
    dlg.bar.SetPos(50000);
    dlg.bar.SetStep(25000);
    dlg.bar.StepIt();
    int lo = 0, hi = 0;
    dlg.bar.GetRange(lo, hi);
    EXPECT_EQ(lo, -100000);
    EXPECT_EQ(hi, 100000);
    // One step from 50000 by 25000, still inside the range.
    EXPECT_EQ(dlg.bar.GetPos(), 75000);

    // Blanks around the number are accepted, while "4x2" below is refused as a whole and not read
    // as 4.
    dlg.SetDlgItemText(kNumber, " 42 ");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.number, 42);
    dlg.SetDlgItemText(kNumber, "4x2");
    driver.expectBox(AFX_IDP_PARSE_INT, IDOK);
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.number, 42);
}

} // namespace

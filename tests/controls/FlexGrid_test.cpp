// The FlexGrid made from a dialog template by its class id, driven through
// CMSFlexGrid and CWnd::InvokeHelper as the grid panes drive it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/controls/FlexGrid.h"
#include "platform/controls/MSFlexGrid.h"
#include "platform/controls/grid/GridEngine.h"
#include "platform/mfc/Resource.h"
#include "platform/ole/OleException.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "tests/ui/UiTest.h"

namespace {

constexpr UINT kDialog = 300;
// The template item and DDX_Control both use this id, and OnCommand filters on it, so the three
// must stay the same.
constexpr UINT kGrid = 11307;

vq::ResourceTable gridResources() {
    using namespace vq::dlg;
    vq::ResourceTable t{"flexgrid test", {}};
    vq::DialogTemplate d = dialog("Grid", 0, 0, 300, 200, WS_POPUP | WS_CAPTION);
    d.items = {control("", kGrid, vq::kFlexGridClassId, WS_BORDER | WS_TABSTOP, 5, 5, 290, 190)};
    t.dialogs[kDialog] = d;
    return t;
}

// Hosts the grid as a dialog item and keeps the notification codes that reach the parent, in
// arrival order, so a test can check what came first and last.
class GridDialog : public CDialog {
public:
    GridDialog() : CDialog(kDialog) {}
    CMSFlexGrid grid;
    std::vector<WORD> notifications;

protected:
    // The wrapper gets its window through the data exchange that Create runs, so grid can be used
    // as soon as Create has succeeded and not before.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kGrid, grid); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // A control's WM_COMMAND carries its id in the low word and the notification code in the
        // high word.
        if (LOWORD(wParam) == kGrid)
            notifications.push_back(HIWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
};

class FlexGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dlg.Create(kDialog));
        dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        dlg.DestroyWindow();
        vq::test::settle();
    }
    // Cursor cell first, then the far corner of the selection. When both corners are equal, one
    // cell is selected.
    struct Sel {
        long row, col, rowSel, colSel;
        bool operator==(const Sel&) const = default;
        // Lets a failed comparison print the four numbers instead of raw bytes.
        friend std::ostream& operator<<(std::ostream& o, const Sel& s) {
            return o << "(" << s.row << ", " << s.col << ", " << s.rowSel << ", " << s.colSel << ")";
        }
    };
    Sel sel() { return {dlg.grid.GetRow(), dlg.grid.GetCol(), dlg.grid.GetRowSel(), dlg.grid.GetColSel()}; }

    // Declared before dlg because members are built in order and destroyed in reverse: the
    // template is registered before SetUp creates the dialog and outlives the dialog object.
    vq::ScopedResources resources{vq::ResourceOwner::Host, gridResources()};
    GridDialog dlg;
};

} // namespace

TEST_F(FlexGridTest, ANewGridHasTwoByTwoCellsWithOneFixedRowAndColumn) {
    CMSFlexGrid& g = dlg.grid;
    EXPECT_EQ(g.GetRows(), 2);
    EXPECT_EQ(g.GetCols(), 2);
    EXPECT_EQ(g.GetFixedRows(), 1);
    EXPECT_EQ(g.GetFixedCols(), 1);
    // The cursor starts on the first cell that is not fixed, and the selection is that one cell.
    EXPECT_EQ(sel(), (Sel{1, 1, 1, 1}));
    // Widths are in twips, 1440 to the inch, so 960 is 64 pixels at 96 dpi.
    EXPECT_EQ(g.GetColWidth(0), 960);
}

TEST_F(FlexGridTest, PutsInsideTheGridTakeEffectAndPutsOutsideAreIgnored) {
    CMSFlexGrid& g = dlg.grid;
    g.SetRows(10);
    g.SetCols(5);
    // The cases form one sequence, where each starts from the state the one before left. Row 3
    // gives (3, 1, 3, 1), RowSel 8 then stretches that to (3, 1, 8, 1), and the refused puts
    // repeat (3, 2, 3, 2). Reordering them changes the expected values.
    struct Case {
        const char* put;
        void (CMSFlexGrid::*setter)(long);
        long value;
        Sel expected;
    } cases[] = {
        {"Row 3 makes the cursor the selection", &CMSFlexGrid::SetRow, 3, {3, 1, 3, 1}},
        {"RowSel 8", &CMSFlexGrid::SetRowSel, 8, {3, 1, 8, 1}},
        {"ColSel 4", &CMSFlexGrid::SetColSel, 4, {3, 1, 8, 4}},
        {"Col 2 makes the cursor the selection", &CMSFlexGrid::SetCol, 2, {3, 2, 3, 2}},
        {"Row 10 is past the last row", &CMSFlexGrid::SetRow, 10, {3, 2, 3, 2}},
        {"Row -1", &CMSFlexGrid::SetRow, -1, {3, 2, 3, 2}},
        {"Col 5 is past the last column", &CMSFlexGrid::SetCol, 5, {3, 2, 3, 2}},
        {"RowSel 10", &CMSFlexGrid::SetRowSel, 10, {3, 2, 3, 2}},
        {"ColSel -2", &CMSFlexGrid::SetColSel, -2, {3, 2, 3, 2}},
        {"Row 0 is the header row, inside the grid", &CMSFlexGrid::SetRow, 0, {0, 2, 0, 2}},
    };
    for (const Case& c : cases) {
        (g.*c.setter)(c.value);
        EXPECT_EQ(sel(), c.expected) << c.put;
    }
    g.SetTopRow(0); // a fixed row cannot be the first scrolled row
    // With ten rows the last index is 9, so 12 is ignored and the top row stays at 1, just below
    // the fixed row.
    g.SetTopRow(12);
    EXPECT_EQ(g.GetTopRow(), 1);
    g.SetTopRow(7);
    g.SetLeftCol(4);
    EXPECT_EQ(g.GetTopRow(), 7);
    EXPECT_EQ(g.GetLeftCol(), 4);
    g.SetColWidth(2, 500);
    g.SetColWidth(5, 700);
    // -1 is ignored like any other index outside the grid and does not stand for all columns:
    // column 2 still reads 500 afterwards.
    g.SetColWidth(-1, 700);
    EXPECT_EQ(g.GetColWidth(2), 500);
    EXPECT_EQ(g.GetColWidth(5), 0);
    // 500 * 96 / 1440 is 33.3, which comes out as 33 whole pixels.
    EXPECT_EQ(vq::flexGridEngine(g.m_hWnd)->colWidthPixels(2), 33) << "500 twips at 96 dpi";
    g.SetTextMatrix(10, 0, "outside");
    EXPECT_EQ(g.GetTextMatrix(10, 0), "");
}

TEST_F(FlexGridTest, TextMatrixKeepsUtf8TextsAndRowsOrColsKeepTheCellsInside) {
    CMSFlexGrid& g = dlg.grid;
    g.SetRows(4);
    g.SetCols(3);
    // Mixes multi-byte texts with one too long for a short cell. The empty text comes last, so it
    // has to clear the long one written to the same cell before it.
    const char* texts[] = {"データ", "ﾃﾞｰﾀ", "2.500e-01", "a longer text than fifteen bytes", ""};
    for (const char* t : texts) {
        g.SetTextMatrix(2, 1, t);
        EXPECT_EQ(g.GetTextMatrix(2, 1), t);
    }
    g.SetTextMatrix(3, 2, "corner");
    g.SetTextMatrix(1, 1, "kept");
    // Dropping to two columns discards column 2, so the corner text must not return when the
    // column does, while (1, 1) lies inside both sizes.
    g.SetCols(2);
    g.SetCols(3);
    EXPECT_EQ(g.GetTextMatrix(3, 2), "");
    EXPECT_EQ(g.GetTextMatrix(1, 1), "kept");
}

TEST_F(FlexGridTest, APersonSelectsCellsRangesColumnsAndRowsAndTheParentHearsOfIt) {
    CMSFlexGrid& g = dlg.grid;
    g.SetRows(10);
    g.SetCols(5);
    vq::test::settle();
    vq::test::Driver driver;
    // A toRow or toCol of -1 means there is no drag. A press on column header 2 selects rows 1 to
    // 9 of that column, and one on row header 3 selects columns 1 to 4, leaving the fixed cells
    // out.
    struct Case {
        const char* what;
        int row, col, toRow, toCol;
        Sel expected;
    } cases[] = {
        {"a cell", 4, 3, -1, -1, {4, 3, 4, 3}},
        {"a drag", 2, 1, 5, 3, {2, 1, 5, 3}},
        {"column header 2", 0, 2, -1, -1, {1, 2, 9, 2}},
        {"row header 3", 3, 0, -1, -1, {3, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        dlg.notifications.clear();
        vq::ScriptedAction a{vq::ScriptedAction::GridSelect, static_cast<int>(kGrid)};
        a.row = c.row;
        a.column = c.col;
        // The point holds the end cell, not pixels: x is the column and y the row. Without a drag
        // it equals the start cell.
        a.point = POINT{c.toCol < 0 ? c.col : c.toCol, c.toRow < 0 ? c.row : c.toRow};
        ASSERT_TRUE(driver.act(dlg, a)) << c.what;
        EXPECT_EQ(sel(), c.expected) << c.what;
        ASSERT_FALSE(dlg.notifications.empty()) << c.what;
        // The selection change has to arrive before the click. Checking just the front and the
        // back leaves room for further notifications during a drag.
        EXPECT_EQ(dlg.notifications.front(), vq::kFlexGridSelChange) << c.what;
        EXPECT_EQ(dlg.notifications.back(), vq::kFlexGridClick) << c.what;
    }
}

TEST_F(FlexGridTest, TheGridTakesNoCellEdit) {
    vq::ScriptedDriver driver;
    std::vector<std::string> failures;
    // Collects the driver's complaint, because here the refusal is the expected result.
    driver.setFailureHandler([&](const std::string& m) { failures.push_back(m); });
    vq::ScriptedAction edit{vq::ScriptedAction::GridEdit, static_cast<int>(kGrid)};
    edit.row = edit.column = 1;
    edit.text = "typed";
    EXPECT_FALSE(driver.act(dlg, edit));
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(dlg.grid.GetTextMatrix(1, 1), "");
}

TEST_F(FlexGridTest, AWindowWithoutAControlRaisesNoInterface) {
    CMSFlexGrid other;
    // A null class name makes a plain window with no grid behind it, so the wrapper has a valid
    // handle but nothing to invoke.
    ASSERT_TRUE(other.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &dlg, 5));
    try {
        other.GetRows();
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, E_NOINTERFACE);
        // MFC exceptions are thrown by pointer, and the handler that ends them must release them
        // with Delete.
        e->Delete();
    }
}

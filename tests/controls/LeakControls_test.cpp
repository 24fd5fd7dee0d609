// The graph control by dispatch id and the editable grid of the leak windows,
// each in a modeless dialog made from a template: the content that property
// puts build, the pixel conversion, the events a person's presses fire, and
// grid edits through the commit and validation path.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/GXGridWnd.h"
#include "platform/controls/PesgoChart.h"
#include "platform/controls/chart/ChartEngine.h"
#include "platform/mfc/Resource.h"
#include "platform/ole/DispatchMap.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/EventSink.h"
#include "tests/ui/UiTest.h"

namespace {

constexpr UINT kDialog = 310;
constexpr UINT kChart = 1020;
constexpr UINT kGrid = 1013;
// A private message in the WM_USER range, which the grid posts to its parent during validation.
constexpr UINT kPosted = WM_USER + 100;

vq::ResourceTable controlResources() {
    using namespace vq::dlg;
    vq::ResourceTable t{"leak controls test", {}};
    vq::DialogTemplate d = dialog("Controls", 0, 0, 400, 240, WS_POPUP | WS_CAPTION);
    d.items = {control("", kChart, vq::kPesgoClassId, WS_TABSTOP, 5, 5, 250, 200),
               control("", kGrid, "GXWND", WS_BORDER, 260, 5, 135, 200)};
    t.dialogs[kDialog] = d;
    return t;
}
// At namespace scope, so the template is registered before the first test runs and stays for the
// whole program, instead of being set up per test.
const vq::ScopedResources g_resources(vq::ResourceOwner::Host, controlResources());

// Records what validation sees and lets a test choose the verdict through accept.
class RecordingGrid : public CGXGridWnd {
public:
    BOOL OnValidateCell(ROWCOL row, ROWCOL col) override {
        // Reads the text back from the grid rather than from an argument, so the record shows that
        // the new value was already stored when validation was called.
        validated.push_back(GetValueRowCol(row, col).str());
        // Posted, not sent: the parent handles it after the edit has finished, when messages are
        // next pumped. The row goes in the low word and the column in the high word.
        GetParent()->PostMessage(kPosted, 0, MAKELPARAM(static_cast<WORD>(row), static_cast<WORD>(col)));
        return accept;
    }
    std::vector<std::string> validated;
    BOOL accept = TRUE;
};

// One shape for the three chart events, so their order can be checked in a single list. A point
// event has three arguments and leaves d at 0.
struct Event {
    DISPID id;
    long a, b, c, d;
    bool operator==(const Event&) const = default;
};

class ControlDialog : public CDialog {
public:
    ControlDialog() : CDialog(kDialog) {}
    CWnd chart;
    RecordingGrid grid;
    std::vector<Event> events;
    std::vector<LPARAM> posted;

    // The arguments arrive by reference and are copied here, so the record does not depend on the
    // caller's variables after the event returns.
    void OnPoint(short* kind, LONG* series, LONG* point) { events.push_back({5, *kind, *series, *point, 0}); }
    void OnMove(short button, short shift, long x, long y) { events.push_back({-606, button, shift, x, y}); }
    void OnUp(short button, short shift, long x, long y) { events.push_back({-607, button, shift, x, y}); }
    LRESULT OnPosted(WPARAM, LPARAM lParam) {
        posted.push_back(lParam);
        return 0;
    }

protected:
    // Binds the chart alone. The grid is attached in OnInitDialog, because it also needs
    // Initialize.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kChart, chart); }
    BOOL OnInitDialog() override {
        // The base class runs first, as it performs the data exchange that attaches chart.
        CDialog::OnInitDialog();
        // The window made from the template must be attached before Initialize, which works on the
        // grid's window.
        grid.SubclassDlgItem(kGrid, this);
        grid.Initialize();
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};

// In the event map below, the VTS lists must match the handler signatures in number and type,
// since the arguments are unpacked by them: VTS_PI2 is a short pointer, VTS_PI4 a LONG pointer.
BEGIN_MESSAGE_MAP(ControlDialog, CDialog)
ON_MESSAGE(kPosted, OnPosted)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(ControlDialog, CDialog)
ON_EVENT(ControlDialog, kChart, 5, OnPoint, VTS_PI2 VTS_PI4 VTS_PI4)
ON_EVENT(ControlDialog, kChart, -606, OnMove, VTS_I2 VTS_I2 VTS_I4 VTS_I4)
ON_EVENT(ControlDialog, kChart, -607, OnUp, VTS_I2 VTS_I2 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

class LeakControls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dlg.Create(kDialog));
        dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        dlg.DestroyWindow();
        vq::test::settle();
    }
    // as_const selects the const overload of content(), so the tests look at the chart without
    // asking for write access.
    const vq::chart::ChartContent& content() { return std::as_const(*vq::pesgoEngine(dlg.chart)).content(); }
    // The value travels through a variable argument list and is read back as VT_I4, so it must be
    // passed as a 32-bit int and not as a long.
    void put(DISPID id, long v) { dlg.chart.SetProperty(id, VT_I4, static_cast<int>(v)); }
    void putText(DISPID id, const char* t) { dlg.chart.SetProperty(id, VT_BSTR, t); }
    // VTS_R4 still takes a double here, because a float is promoted to double in a variable
    // argument list. The value is narrowed to float on its way into the chart.
    void putPoint(DISPID id, long s, long p, double v) {
        static const BYTE params[] = VTS_I4 VTS_I4 VTS_R4;
        dlg.chart.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, static_cast<int>(s),
                               static_cast<int>(p), v);
    }
    // The short index is passed as int, the type it would be promoted to in a variable argument
    // list anyway.
    void putIndexed(DISPID id, short i, long v) {
        static const BYTE params[] = VTS_I2 VTS_I4;
        dlg.chart.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, static_cast<int>(i),
                               static_cast<int>(v));
    }
    // Converts in the direction toPixel names: FALSE fills gx and gy from x and y, TRUE does the
    // reverse. All four are passed by reference, so the caller's variables are both input and
    // output.
    void convert(long& x, long& y, double& gx, double& gy, BOOL toPixel) {
        static const BYTE params[] = VTS_PI4 VTS_PI4 VTS_PI4 VTS_PR8 VTS_PR8 VTS_BOOL VTS_BOOL VTS_BOOL;
        // The control writes through LONG pointers, so the long arguments go through LONG copies
        // and are copied back afterwards.
        LONG axis = 0, px = x, py = y;
        dlg.chart.InvokeHelper(vq::pesgo::kConvert, DISPATCH_METHOD, VT_EMPTY, nullptr, params, &axis, &px,
                               &py, &gx, &gy, toPixel, FALSE, FALSE);
        x = px;
        y = py;
    }
    // Two series of four points at 100..800 Hz.
    void fill(bool logY) {
        // The dimensions go first, so that the series and point indexes used below already lie
        // inside the data.
        put(vq::pesgo::kSubsets, 2);
        put(vq::pesgo::kPoints, 4);
        for (long s = 0; s < 2; ++s)
            for (long p = 0; p < 4; ++p) {
                // Doubling gives 100, 200, 400 and 800, evenly spaced on a logarithmic axis.
                putPoint(vq::pesgo::kXData, s, p, 100.0 * (1 << p));
                // The linear values include 0 and -5, which a logarithmic axis cannot show, so the
                // log variant uses positive ones. Series 1, point 2 is 10 * 2 - 5 = 15, or 1e-3 *
                // 3 * 2 = 6e-3.
                putPoint(vq::pesgo::kYData, s, p, logY ? 1e-3 * (p + 1) * (s + 1) : 10.0 * p - 5 * s);
            }
        put(vq::pesgo::kXScale, 2);
        if (logY)
            put(vq::pesgo::kYScale, 1);
    }

    vq::test::Driver driver;
    ControlDialog dlg;
};

TEST_F(LeakControls, PutsBuildTheChartsContent) {
    fill(false);
    putIndexed(vq::pesgo::kSubsetColor, 0, 0xFF8000);
    putIndexed(vq::pesgo::kSubsetType, 1, 1);
    static const BYTE label[] = VTS_I2 VTS_BSTR;
    dlg.chart.InvokeHelper(vq::pesgo::kSubsetLabel, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, label, 1,
                           "Manual");
    static const BYTE share[] = VTS_I2 VTS_R4;
    // One series on each of two axes, which is why axes has two entries below.
    putIndexed(vq::pesgo::kAxisSubsets, 0, 1);
    putIndexed(vq::pesgo::kAxisSubsets, 1, 1);
    dlg.chart.InvokeHelper(vq::pesgo::kAxisShare, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, share, 1, 0.2);
    putText(vq::pesgo::kTitle, "Leak SPL [dB]");
    putText(vq::pesgo::kXLabel, "Freq [Hz]");
    put(0x1A4, 7);
    // Replaces the 30 that fill put there. Zero must be stored as a real value and not be taken
    // for a missing one.
    putPoint(vq::pesgo::kYData, 0, 3, 0.0);

    const vq::chart::ChartContent& c = content();
    EXPECT_EQ(c.subsets, 2);
    EXPECT_EQ(c.points, 4);
    // Series 1 has its own x values; point 3 is 100 * 8.
    EXPECT_EQ(c.xAt(1, 3), 800.0f);
    EXPECT_EQ(c.yAt(1, 2), 15.0f);
    EXPECT_EQ(c.yAt(0, 3), 0.0f);
    EXPECT_EQ(c.colors[0], 0xFF8000u);
    EXPECT_EQ(vq::pesgoEngine(dlg.chart)->subsetColor(0), 0xFF8000u);
    EXPECT_EQ(c.pointTypes[1], vq::chart::HeavyLineWithMarkers);
    EXPECT_EQ(c.labels[1], "Manual");
    ASSERT_EQ(c.axes.size(), 2u);
    // The share passed through a float, so it equals 0.2f widened to double, which differs from
    // the double 0.2.
    EXPECT_DOUBLE_EQ(c.axes[1].share, static_cast<double>(0.2f));
    EXPECT_EQ(c.title, "Leak SPL [dB]");
    EXPECT_EQ(c.xLabel, "Freq [Hz]");
    EXPECT_TRUE(c.xLog);
    int stored = 0;
    dlg.chart.GetProperty(0x1A4, VT_I4, &stored);
    EXPECT_EQ(stored, 7) << "an id without a role is kept as put";
}

TEST_F(LeakControls, PixelAndGraphValuesConvertBothWaysOnLinearAndLogAxes) {
    // Linear has to come first: fill sets the y scale for the log case and leaves it alone
    // otherwise, so the reverse order would keep the log axis.
    for (bool logY : {false, true}) {
        fill(logY);
        for (long x : {40L, 120L, 300L})
            for (long y : {30L, 150L, 250L}) {
                double gx = 0, gy = 0;
                long px = x, py = y;
                convert(px, py, gx, gy, FALSE);
                // Starts from zero, so a conversion that wrote nothing could not pass by leaving
                // the old pixel in place.
                long bx = 0, by = 0;
                convert(bx, by, gx, gy, TRUE);
                EXPECT_EQ(bx, x) << logY;
                EXPECT_EQ(by, y) << logY;
            }
        // A drawn point converts back to its own values.
        QPoint at = vq::pesgoPointPixel(dlg.chart, 1, 2);
        double gx = 0, gy = 0;
        long px = at.x(), py = at.y();
        convert(px, py, gx, gy, FALSE);
        // A pixel is a whole number, so the value read back is a little off the stored one. The
        // margin is 2 percent, 8 Hz at 400.
        EXPECT_NEAR(gx, 400.0, 400.0 * 0.02) << logY;
        double y = logY ? 6e-3 : 15.0;
        // The margin is 15 * 0.05 + 0.5 = 1.25 on the linear axis and 0.0003 on the log axis.
        EXPECT_NEAR(gy, y, std::fabs(y) * 0.05 + (logY ? 0 : 0.5)) << logY;
    }
}

TEST_F(LeakControls, APressNearAPointFiresItsIndexAndMovesAndReleasesFollow) {
    fill(false);
    QPoint at = vq::pesgoPointPixel(dlg.chart, 0, 2);
    vq::ScriptedAction press{vq::ScriptedAction::ChartPress, kChart};
    // Slightly off the point on purpose: the press has to find the nearest point and not need an
    // exact hit.
    press.point = {at.x() + 2, at.y() - 1};
    ASSERT_TRUE(driver.act(dlg, press));
    ASSERT_EQ(dlg.events.size(), 1u);
    // Event id 5 with kind 5, series 0 and point 2; the last slot is unused.
    EXPECT_EQ(dlg.events[0], (Event{5, 5, 0, 2, 0}));
    vq::ScriptedAction move{vq::ScriptedAction::ChartMove, kChart};
    move.point = {at.x() + 2, at.y() - 30};
    ASSERT_TRUE(driver.act(dlg, move));
    vq::ScriptedAction release{vq::ScriptedAction::ChartRelease, kChart};
    release.point = move.point;
    ASSERT_TRUE(driver.act(dlg, release));
    ASSERT_EQ(dlg.events.size(), 3u);
    // Button 1 is reported as held during the move, and the coordinates are the pixels given to
    // the action.
    EXPECT_EQ(dlg.events[1], (Event{-606, 1, 0, at.x() + 2, at.y() - 30}));
    EXPECT_EQ(dlg.events[2], (Event{-607, 1, 0, at.x() + 2, at.y() - 30}));

    dlg.events.clear();
    press.point = {3, 3};
    ASSERT_TRUE(driver.act(dlg, press));
    EXPECT_TRUE(dlg.events.empty()) << "far from every point";
}

TEST_F(LeakControls, GridSizesStylesAndValues) {
    RecordingGrid& g = dlg.grid;
    // The counts leave out header row 0 and header column 0, so five rows have the indexes 0 to 5.
    ASSERT_TRUE(g.SetRowCount(5));
    ASSERT_TRUE(g.SetColCount(2));
    EXPECT_EQ(g.GetRowCount(), 5u);
    EXPECT_EQ(g.GetColCount(), 2u);
    g.SetColWidth(1, 2, 80);
    g.SetRowHeight(0, 0, 30);
    EXPECT_EQ(g.GetColWidth(2), 80);
    EXPECT_EQ(g.GetRowHeight(0), 30);
    CGXStyle disabled;
    disabled.SetInterior(0xCCFFCC).SetEnabled(FALSE).SetHorizontalAlignment(DT_CENTER);
    g.SetStyleRange(CGXRange(0, 0, 0, 2), disabled);
    CGXStyle right;
    right.SetHorizontalAlignment(DT_RIGHT);
    g.SetStyleRange(CGXRange(0, 2, 5, 2), right);
    // Cell (0, 2) lies in both ranges. The second style sets just the alignment, so colour and
    // disabled state survive from the first.
    EXPECT_EQ(g.GetStyleRowCol(0, 2).GetInterior(), 0xCCFFCCu) << "a later range keeps what it does not set";
    EXPECT_EQ(g.GetStyleRowCol(0, 2).GetHorizontalAlignment(), static_cast<DWORD>(DT_RIGHT));
    EXPECT_FALSE(g.GetStyleRowCol(0, 2).GetEnabled());
    // Row 3 was touched by the alignment range alone and keeps the default enabled state.
    EXPECT_TRUE(g.GetStyleRowCol(3, 2).GetEnabled());
    g.SetValueRange(CGXRange(1, 1, 2, 2), "x");
    EXPECT_EQ(g.GetValueRowCol(2, 2).str(), "x");
    EXPECT_EQ(g.GetValueRowCol(9, 9).str(), "");
    // Indexes past the int range are outside the grid too, not wrapped around to a cell in it.
    const ROWCOL huge = 0xFFFFFFFFul;
    // Narrowed to a 32-bit int this index would be -1, so the check has to happen at full width.
    // One bad corner refuses the whole range.
    EXPECT_FALSE(g.SetStyleRange(CGXRange(0, 0, huge, 1), disabled));
    EXPECT_FALSE(g.SetValueRange(CGXRange(1, 1, 1, huge), "y"));
    EXPECT_FALSE(g.SetColWidth(0, huge, 10));
    EXPECT_FALSE(g.CommitCellEdit(huge, 1, "z"));
    EXPECT_TRUE(g.GetStyleRowCol(huge, 0) == CGXStyle());
    // The low 32 bits of this row are 2, and (2, 2) holds "x". An empty result proves the index
    // was not cut down to that cell.
    EXPECT_EQ(g.GetValueRowCol(1ul << 32 | 2, 2).str(), "");
}

TEST_F(LeakControls, AnEditIsStoredBeforeItIsValidatedAndItsPostedMessageRunsBeforeTheNextAction) {
    RecordingGrid& g = dlg.grid;
    g.SetRowCount(3);
    g.SetColCount(2);
    CGXStyle disabled;
    disabled.SetEnabled(FALSE);
    g.SetStyleRange(CGXRange(0, 1, 3, 1), disabled);
    // Through the driver's action on this window, as a person types and presses Enter.
    vq::ScriptedAction edit{vq::ScriptedAction::GridEdit, kGrid, "2.5e-3", 2, 2};
    ASSERT_TRUE(driver.act(dlg, edit));
    EXPECT_EQ(g.validated, std::vector<std::string>{"2.5e-3"});
    EXPECT_EQ(g.GetValueRowCol(2, 2).str(), "2.5e-3");
    // Runs anything still queued, so the message posted during validation has surely been handled
    // before it is checked.
    vq::processPendingMessages();
    EXPECT_EQ(dlg.posted, std::vector<LPARAM>{MAKELPARAM(2, 2)});

    g.accept = FALSE;
    edit.text = "abc";
    // The action itself still succeeds when validation refuses the text; the refusal shows in the
    // cell's value.
    ASSERT_TRUE(driver.act(dlg, edit));
    EXPECT_EQ(g.GetValueRowCol(2, 2).str(), "2.5e-3") << "a refused edit puts the old text back";

    vq::ScriptedAction disabledEdit{vq::ScriptedAction::GridEdit, kGrid, "1", 2, 1};
    // The next action is expected to fail, so its report is swallowed. The handler that fails the
    // test is put back before the final verification.
    driver.setFailureHandler([](const std::string&) {});
    EXPECT_FALSE(driver.act(dlg, disabledEdit));
    EXPECT_EQ(g.GetValueRowCol(2, 1).str(), "");
    driver.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    driver.verifyAllMet();
}

} // namespace

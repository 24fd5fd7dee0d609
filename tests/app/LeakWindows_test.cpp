// The user leak-width editor and the leak SPL window over a study whose tables
// the test fills, through the scripted driver: grid edits, moving average,
// undo, chart drags with the data tip, clipboard texts, closing; and the
// screenshots of both windows.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "app/DlgLeakSpl.h"
#include "app/DlgUdLeakWidth.h"
#include "app/ResourceIds.h"
#include "platform/controls/PesgoChart.h"
#include "platform/controls/chart/ChartEngine.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowHost.h"
#include "platform/win32/GlobalMemory.h"
#include "tests/ui/UiTest.h"
#include "workflow/VQLT2LeakParameterStudy.h"
#include "workflow/VQLT2Project.h"

namespace {

using vq::test::Driver;

// One pixel of exactly this colour is enough, and the scan stops at it. A blended edge pixel
// doesn't count, so a series must be drawn somewhere in its full colour.
bool hasColour(const QImage& image, QColor colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// Reads the clipboard as byte text and closes it again. A clipboard that is already open gives a
// marker text, so the caller's comparison fails with a readable cause. A clipboard without text
// gives an empty string.
std::string clipboardText() {
    std::string text;
    if (!::OpenClipboard(nullptr))
        return "<clipboard busy>";
    // The handle stays the clipboard's property: it is locked and unlocked here but must not be
    // freed.
    if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
        auto block = static_cast<HGLOBAL>(h);
        const char* p = static_cast<const char*>(GlobalLock(block));
        // A global block can be larger than the text in it, so the length stops at the terminator,
        // or at the block's size if there is none.
        text.assign(p, strnlen(p, GlobalSize(block)));
        GlobalUnlock(block);
    }
    ::CloseClipboard();
    return text;
}

class LeakWindows : public ::testing::Test {
protected:
    // Five bands and two leaks. Each table is indexed by leak, then by band, so the tests can
    // address band 3 of the first leak as [0][3].
    void SetUp() override {
        for (const char* band : {"  500", "  630", "  800", " 1000", " 1250"})
            project.m_listFreq.AddTail(band);
        // After the first field come the leak's name, its source cavity and its target cavity, as
        // the expected clipboard text of the SPL window shows.
        study.m_arrLeak.Add(tagVQNRBLeak{"Dash", "ダッシュグロメット", "エンジンルーム", "車室前部"});
        study.m_arrLeak.Add(tagVQNRBLeak{"Door", "フロントドアシール", "車外", "車室前部"});
        study.m_tblMeasured = {{1, 2, 3, 4, 5}, {2, 2, 2, 2, 2}};
        // These levels are exact in binary, so the differences to the measured ones print without
        // rounding: 1.5 - 1 = 0.5 and 5.25 - 5 = 0.25.
        study.m_tblAutoSpl = {{1.5, 2.5, 3, 4, 5.25}, {2, 2.125, 2, 2, 2}};
        study.m_tblAutoWidth = {{1e-3, 2e-3, 3e-3, 4e-3, 10e-3}, {5e-4, 5e-4, 5e-4, 5e-4, 5e-4}};
        // The manual tables start as copies of the automatic ones, so any later difference comes
        // from the test's own actions.
        study.m_tblManualSpl = study.m_tblAutoSpl;
        study.m_tblManualWidth = study.m_tblAutoWidth;
        study.m_tblManualSplWidth = study.m_tblAutoWidth;
    }
    // The SPL window is reached through a static instance and was given the study's address. It is
    // closed here, while the fixture's members still exist, so that it doesn't carry over into the
    // next test.
    void TearDown() override {
        CDlgLeakSpl::Close();
        vq::test::settle();
    }

    // The cast to a reference throws if the scripted step is handed a window of another class,
    // instead of reading it as an editor.
    static CDlgUdLeakWidth& editor(CWnd& w) { return dynamic_cast<CDlgUdLeakWidth&>(w); }
    // Blocks until the script ends the dialog, so the expected dialog and its boxes must be queued
    // before this call.
    INT_PTR run() {
        CDlgUdLeakWidth dialog(&study, nullptr);
        return dialog.DoModal();
    }
    // A reference to the live row of the first leak: steps that run later see the current values.
    // Take a copy to keep a state for comparison.
    std::vector<double>& manual() { return study.m_tblManualWidth[0]; }

    // The study holds a pointer to the project, so the project is declared first and destroyed
    // last.
    CVQLT2Project project;
    CVQLT2LeakParameterStudy study{&project};
    Driver driver;
};

TEST_F(LeakWindows, AGridEditRereadsTheLeakAndFlagsEveryBandItChanged) {
    // Band 1 typed; band 4 changes only by the rounding of the displayed text.
    manual()[4] = 10.004e-3;
    driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH)
        .call([](CWnd& w) {
            // Grid rows count bands from 1, with the headings in row 0; column 1 is the automatic
            // and column 2 the manual width. Band index 4 is therefore row 5.
            EXPECT_EQ(editor(w).m_grid.GetValueRowCol(1, 1).str(), "  1.00e-03");
            EXPECT_EQ(editor(w).m_grid.GetValueRowCol(5, 2).str(), "  1.00e-02");
        })
        .gridEdit(IDC_LEAK_GRID, 2, 2, "2.5e-3")
        .call([this](CWnd& w) {
            // An edit of one cell reads the whole manual column back from its text. Band 4 held
            // 0.010004, is shown as 1.00e-02 and so comes back as exactly 0.01, which also sets
            // its flag.
            EXPECT_EQ(manual(), (std::vector<double>{1e-3, 2.5e-3, 3e-3, 4e-3, 1e-2}));
            EXPECT_EQ(editor(w).GetChangeFlags()[1], 1);
            EXPECT_EQ(editor(w).GetChangeFlags()[0], 0);
            EXPECT_EQ(editor(w).GetChangeFlags()[4], 1) << "rounded to the displayed digits";
            // One edit is one undo step, however many bands it changed.
            EXPECT_EQ(editor(w).GetUndoDepth(), 1);
            EXPECT_EQ(editor(w).m_grid.GetValueRowCol(2, 2).str(), "  2.50e-03");
        })
        .gridEdit(IDC_LEAK_GRID, 2, 2, "  2.50e-03")
        .call([](CWnd& w) { EXPECT_EQ(editor(w).GetUndoDepth(), 1) << "the same values change nothing"; })
        .click(IDOK);
    EXPECT_EQ(run(), IDOK);
}

// Four ways to fail: no number, a negative one, zero, and a valid number with a character left
// over. Each must leave text, table, undo stack and flags as they were.
TEST_F(LeakWindows, TextThatIsNoPositiveWidthGetsThePreviousTextBack) {
    auto& script = driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH);
    // All four edits go into one dialog. The checks run later, inside run(), so each captures its
    // text by value.
    for (const char* text : {"abc", "-1e-3", "0", "2e-3x"})
        script.gridEdit(IDC_LEAK_GRID, 3, 2, text).call([this, text](CWnd& w) {
            EXPECT_EQ(editor(w).m_grid.GetValueRowCol(3, 2).str(), "  3.00e-03") << text;
            EXPECT_EQ(manual()[2], 3e-3) << text;
            EXPECT_EQ(editor(w).GetUndoDepth(), 0) << text;
            EXPECT_EQ(editor(w).GetChangeFlags()[2], 0) << text;
        });
    script.click(IDOK);
    run();
}

TEST_F(LeakWindows, MovingAverageThenUndoRestoresTheRowBitForBit) {
    // A copy, not a reference, because the row itself changes below. It is compared without a
    // tolerance: undo has to bring back the stored values, not recompute them.
    const std::vector<double> first = manual();
    driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH)
        .click(IDC_MOVING_AVERAGE)
        .call([this](CWnd& w) {
            // Each band is averaged with its neighbours, and the two end bands with their single
            // one: (1 + 2) / 2 = 1.5 and (4 + 10) / 2 = 7. The inputs are the old values: band 1
            // is (1 + 2 + 3) / 3 = 2, not a mean that uses the new 1.5.
            const double expected[] = {1.5e-3, 2e-3, 3e-3, (3e-3 + 4e-3 + 10e-3) / 3, 7e-3};
            for (int b = 0; b < 5; ++b)
                EXPECT_NEAR(manual()[b], expected[b], 1e-15) << b;
            EXPECT_EQ(editor(w).GetChangeFlags()[0], 1);
            // (2 + 3 + 4) / 3 gives the old 3 again, so the band counts as unchanged although the
            // average ran over it.
            EXPECT_EQ(editor(w).GetChangeFlags()[2], 0) << "3e-3 stays";
        })
        .gridEdit(IDC_LEAK_GRID, 1, 2, "9e-4")
        .click(IDC_MOVING_AVERAGE)
        .call([](CWnd& w) { EXPECT_EQ(editor(w).GetUndoDepth(), 3); })
        .click(IDC_UNDO)
        .click(IDC_UNDO)
        .click(IDC_UNDO)
        .call([this, first](CWnd& w) {
            // Three undos take back average, edit and average in reverse order. The further undo
            // after this step meets an empty stack and must change nothing.
            EXPECT_EQ(manual(), first);
            EXPECT_EQ(editor(w).GetUndoDepth(), 0);
        })
        .click(IDC_UNDO)
        .call([this, first](CWnd&) { EXPECT_EQ(manual(), first); })
        .gridEdit(IDC_LEAK_GRID, 1, 2, "9e-4")
        .chooseIndex(IDC_LEAK_COMBO, 1)
        .call([](CWnd& w) {
            // The edit just before had put a step on the stack. It belongs to the first leak's row
            // and must not be applied to the second one's.
            EXPECT_EQ(editor(w).GetSelectedLeak(), 1);
            EXPECT_EQ(editor(w).GetUndoDepth(), 0) << "a leak switch empties the stack";
        })
        .click(IDOK);
    run();
}

TEST_F(LeakWindows, DraggingAPointStoresTheValueUnderThePointerAndShowsItInTheTip) {
    // Filled by the first step and read by the later ones through reference captures. They live in
    // the test body and so outlast run().
    POINT from{}, to{};
    double pending = 0;
    // The points are known only once the chart is drawn: the actions are made inside the dialog.
    auto chart = [this](CWnd& w, vq::ScriptedAction::Kind kind, const POINT& at) {
        vq::ScriptedAction a{kind, IDC_LEAK_CHART};
        a.point = at;
        EXPECT_TRUE(driver.act(w, a));
        vq::processPendingMessages();
    };
    driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH)
        .call([&](CWnd& w) {
            HWND chart = editor(w).m_chart.GetSafeHwnd();
            // Series 1 is the manual one and point 3 is the 1000 Hz band.
            QPoint p = vq::pesgoPointPixel(chart, 1, 3);
            from = {p.x(), p.y()};
            // Pixel rows grow downwards, so 40 less is further up the axis and must give a larger
            // width.
            to = {p.x(), p.y() - 40};
            const vq::chart::ChartContent& c = std::as_const(*vq::pesgoEngine(chart)).content();
            EXPECT_EQ(c.subsets, 2);
            EXPECT_EQ(c.points, 5);
            EXPECT_EQ(c.labels[1], "Manual");
            // The colour value keeps red in its lowest byte: 0x9B is the dark red looked for in
            // the screenshot below.
            EXPECT_EQ(c.colors[0], 0x9Bu);
            EXPECT_TRUE(c.xLog);
            EXPECT_TRUE(c.yLog);
            EXPECT_EQ(c.title, "Leak Width [m]");
        })
        // A press and release without a move store nothing.
        .call([&](CWnd& w) { chart(w, vq::ScriptedAction::ChartPress, from); })
        .call([&](CWnd& w) { EXPECT_EQ(editor(w).GetDraggedPoint(), 3); })
        .call([&](CWnd& w) { chart(w, vq::ScriptedAction::ChartRelease, from); })
        .call([this](CWnd& w) {
            // Undo depth, flag and value are all checked, because a plain click could otherwise
            // store the pixel's rounded position as a new width.
            EXPECT_EQ(editor(w).GetUndoDepth(), 0);
            EXPECT_EQ(editor(w).GetChangeFlags()[3], 0);
            EXPECT_EQ(manual()[3], 4e-3);
        })
        .call([&](CWnd& w) { chart(w, vq::ScriptedAction::ChartRelease, from); })
        .call([&](CWnd& w) { chart(w, vq::ScriptedAction::ChartPress, from); })
        .call([&](CWnd& w) { chart(w, vq::ScriptedAction::ChartMove, to); })
        .call([&](CWnd& w) {
            CDlgUdLeakWidth& d = editor(w);
            // Read while the button is still down; the release must later store exactly this
            // number.
            pending = d.GetPendingValue();
            EXPECT_GT(pending, 4e-3) << "up the logarithmic axis";
            double gx = 0, gy = 0;
            // The same pixel is converted independently through the chart, so the two results can
            // be compared exactly.
            d.m_chart.PixelToGraph(0, to.x, to.y, gx, gy);
            EXPECT_EQ(pending, gy);
            CString tip;
            tip.Format("%dHz - %10.2e", 1000, pending);
            EXPECT_EQ(d.m_tip.GetText(), tip);
            EXPECT_TRUE(d.m_tip.IsWindowVisible());
            // Saving an image doesn't create missing directories.
            QDir().mkpath(QString::fromStdString(vq::test::screenshotDir()));
            // The tip is a window of its own: it is laid over the dialog's picture where it stands.
            QImage shot = w.widget()->grab().toImage();
            QWidget* tipWidget = d.m_tip.widget();
            QPainter painter(&shot);
            painter.drawPixmap(w.widget()->mapFromGlobal(tipWidget->pos()), tipWidget->grab());
            // Painting has to be finished before the image is saved and searched.
            painter.end();
            shot.save(QString::fromStdString(vq::test::screenshotDir() + "/leak_width_editor.png"));
            EXPECT_TRUE(hasColour(shot, QColor(0, 0x80, 0))) << "the manual series";
            EXPECT_TRUE(hasColour(shot, QColor(0x9B, 0, 0))) << "the automatic series";
        })
        .call([&](CWnd& w) { chart(w, vq::ScriptedAction::ChartRelease, to); })
        .call([&](CWnd& w) {
            // A drag stores the full value under the pointer, unlike a grid edit, which stores the
            // digits shown.
            EXPECT_EQ(manual()[3], pending);
            EXPECT_EQ(editor(w).GetChangeFlags()[3], 1);
            EXPECT_EQ(editor(w).GetUndoDepth(), 1);
            EXPECT_FALSE(editor(w).m_tip.IsWindowVisible());
            // -1 means that no point is being dragged.
            EXPECT_EQ(editor(w).GetDraggedPoint(), -1);
        })
        .click(IDOK);
    run();
}

TEST_F(LeakWindows, TheCopyButtonsPutTheSelectedLeaksTableOnTheClipboard) {
    std::string editorText =
        "Leak\tダッシュグロメット\nFreq.[Hz]\tAuto [m]\tManual [m]\n500\t0.001\t0.001\n630\t0.002\t0.002\n"
        "800\t0.003\t0.003\n1000\t0.004\t0.004\n1250\t0.01\t0.01\n";
    std::string splText = "Leak\tダッシュグロメット\nSource Cavity\tエンジンルーム\nTarget Cavity\t車室前部\n"
                          "Freq.[Hz]\tExp. [dB]\tAuto [dB]\tManual [dB]\tAuto-Exp [dB]\tManual-Exp [dB]\n"
                          "500\t1\t1.5\t1.5\t0.5\t0.5\n630\t2\t2.5\t2.5\t0.5\t0.5\n800\t3\t3\t3\t0\t0\n"
                          "1000\t4\t4\t4\t0\t0\n1250\t5\t5.25\t5.25\t0.25\t0.25\n";
    driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH)
        .click(IDC_COPY_DATA)
        .call([&](CWnd&) { EXPECT_EQ(clipboardText(), editorText); })
        .click(IDC_SHOW_SPL)
        .call([&, this](CWnd&) {
            CDlgLeakSpl* spl = CDlgLeakSpl::GetInstance();
            // A failed assertion leaves only this lambda; the rest of the script still runs.
            ASSERT_TRUE(spl);
            EXPECT_EQ(spl->WriteClipboardText().str(), splText);
            EXPECT_EQ(spl->m_grid.GetValueRowCol(1, 4).str(), "0.50");
            EXPECT_EQ(spl->m_grid.GetValueRowCol(0, 5).str(), "Manual-Exp\n[dB]");
            EXPECT_EQ(CDlgLeakSpl::Show(&study, nullptr), spl) << "the open window is returned unchanged";
            const vq::chart::ChartContent& c =
                std::as_const(*vq::pesgoEngine(spl->m_chart.GetSafeHwnd())).content();
            // Three levels and two differences. The first axis takes three series, which leaves
            // two for the second, with a fifth of the height.
            EXPECT_EQ(c.subsets, 5);
            EXPECT_EQ(c.colors[0], 0xFF8000u);
            ASSERT_EQ(c.axes.size(), 2u);
            EXPECT_EQ(c.axes[0].subsetCount, 3);
            EXPECT_DOUBLE_EQ(c.axes[1].share, 0.2f);
            EXPECT_FALSE(c.axes[0].log);
            // Series 4 is manual minus measured, and point 2 is 800 Hz, where both are 3.
            EXPECT_EQ(c.yAt(4, 2), FLT_MIN) << "a zero difference is drawn at the smallest positive float";
            QImage shot = spl->widget()->grab().toImage();
            shot.save(QString::fromStdString(vq::test::screenshotDir() + "/leak_spl_window.png"));
            EXPECT_TRUE(hasColour(shot, QColor(0, 0x80, 0xFF))) << "the measured series, light blue";
            // Its own copy button, while the editor is modal.
            vq::ScriptedAction copy{vq::ScriptedAction::Click, IDC_COPY_DATA};
            EXPECT_TRUE(driver.act(*spl, copy));
        })
        .call([&](CWnd&) { EXPECT_EQ(clipboardText(), splText); })
        .call([&](CWnd& w) {
            // The test itself holds the clipboard open, so the editor's attempt to open it must
            // fail. SendMessage returns only after the command and its message box are done, so
            // closing comes afterwards.
            EXPECT_TRUE(::OpenClipboard(nullptr));
            editor(w).SendMessage(WM_COMMAND, IDC_COPY_DATA, 0);
            ::CloseClipboard();
        })
        .click(IDOK);
    // Two successful copies, one from each window, then the failed one, in the order the script
    // causes them.
    driver.expectBox(IDS_CLIPBOARD_WRITTEN, IDOK);
    driver.expectBox(IDS_CLIPBOARD_WRITTEN, IDOK);
    driver.expectBox(IDS_CLIPBOARD_OPEN_FAILED, IDOK);
    run();
    EXPECT_EQ(CDlgLeakSpl::GetInstance(), nullptr) << "the editor closes the SPL window";
}

TEST_F(LeakWindows, TheSplWindowIgnoresEscapeClosesByItsBoxAndKeepsItsOwnSelection) {
    // Shown without a modal loop, so the call returns at once and the actions below are sent
    // straight to the window.
    CDlgLeakSpl* spl = CDlgLeakSpl::Show(&study, nullptr);
    ASSERT_TRUE(spl);
    EXPECT_EQ(spl->GetSelectedLeak(), 0);
    EXPECT_EQ(spl->m_strSourceCavity.str(), "エンジンルーム");
    vq::ScriptedAction choose{vq::ScriptedAction::Choose, IDC_LEAK_COMBO, "フロントドアシール"};
    ASSERT_TRUE(driver.act(*spl, choose));
    EXPECT_EQ(spl->GetSelectedLeak(), 1);
    EXPECT_EQ(spl->m_strSourceCavity.str(), "車外");
    // Asking for the second leak's window again must not reset the selection to the first leak.
    EXPECT_EQ(CDlgLeakSpl::Show(&study, nullptr)->GetSelectedLeak(), 1) << "not selected again";
    vq::ScriptedAction escape{vq::ScriptedAction::Key, 0, {}, VK_ESCAPE};
    ASSERT_TRUE(driver.act(*spl, escape));
    vq::test::settle();
    EXPECT_EQ(CDlgLeakSpl::GetInstance(), spl);
    vq::ScriptedAction close{vq::ScriptedAction::CloseBox};
    ASSERT_TRUE(driver.act(*spl, close));
    vq::test::settle();
    EXPECT_EQ(CDlgLeakSpl::GetInstance(), nullptr);
}

TEST_F(LeakWindows, TheCloseBoxAsksAndEscapeDoesNot) {
    // The first press is answered with No and must leave the dialog open, otherwise there would be
    // nothing for the second press to close. The Escape run below queues no box at all.
    driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH).closeBox().closeBox();
    driver.expectBox(IDS_LEAK_CANCEL_EDIT, IDNO);
    driver.expectBox(IDS_LEAK_CANCEL_EDIT, IDYES);
    EXPECT_EQ(run(), IDCANCEL);
    driver.expectDialog(IDD_DLG_UD_LEAK_WIDTH).key(VK_ESCAPE);
    EXPECT_EQ(run(), IDCANCEL);
}

// A control that records each call by id: flags, argument types and values (last argument first, as sent).
class RecordingControl : public IDispatch {
public:
    struct Call {
        DISPID id;
        WORD flags;
        // Shallow copies: a by-reference argument still points at the caller's variable, which may
        // be gone after the call. Only its type may be checked later.
        std::vector<VARIANT> args;
    };
    HRESULT QueryInterface(REFIID, void** ppv) override {
        *ppv = this;
        return S_OK;
    }
    // The counts are constants because the widget owns the control as a member; releasing it must
    // never delete it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Names can't be looked up, so callers have to use the numeric ids.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        calls.push_back({id, flags, std::vector<VARIANT>(p->rgvarg, p->rgvarg + p->cArgs)});
        if (result) {
            // A true result for every call that asks for one, which is what InvokeMethod passes on
            // in the test.
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_TRUE;
        }
        return S_OK;
    }
    std::vector<Call> calls;
};

class RecordingWidget : public vq::HostedWidget<QWidget> {
public:
    explicit RecordingWidget(QWidget* parent) : vq::HostedWidget<QWidget>(false, parent) {}
    IDispatch* controlDispatch() override { return &control; }
    RecordingControl control;
};

TEST(Pesgo, EachMemberSendsItsIdWithTheControlsValueTypes) {
    vq::registerWindowClass("RecordingChart", [](DWORD, QWidget* parent) -> vq::WindowHost* {
        return new RecordingWidget(parent);
    });
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, "RecordingChart", "", WS_CHILD, CRect(0, 0, 100, 100), &parent, 1020));
    // Gives up the handle without destroying the window, so that the chart wrapper can take it
    // over.
    HWND h = child.Detach();
    CPesgo chart;
    ASSERT_TRUE(chart.SubclassWindow(h));
    // Refers into the widget, so it is valid only until the parent window is destroyed.
    RecordingControl& rec = dynamic_cast<RecordingWidget*>(chart.host())->control;

    // The checks below use the position of each call in this sequence; inserting one shifts every
    // later index.
    chart.PutProperty(0xC3, 1);
    chart.PutProperty(0x3, 5);
    chart.PutProperty(0xB, 2);
    chart.PutPointValue(0x81, 1, 3, 0.0);
    chart.PutPointValue(0x80, 1, 3, 630.0);
    chart.PutIndexedProperty(0xBE, 1, 2);
    chart.PutAxisShare(1, 0.2);
    EXPECT_TRUE(chart.InvokeMethod(0x71, 0, 0));
    double gx = 0, gy = 0;
    chart.PixelToGraph(0, 10, 20, gx, gy);

    ASSERT_EQ(rec.calls.size(), 9u);
    EXPECT_EQ(rec.calls[0].args[0].vt, VT_I2);
    // The id decides the type sent, not the int passed in: id 0x3 turns 5 into a boolean true,
    // while the neighbouring calls send 2-byte and 4-byte integers.
    EXPECT_EQ(rec.calls[1].args[0].vt, VT_BOOL);
    EXPECT_EQ(rec.calls[1].args[0].boolVal, VARIANT_TRUE);
    EXPECT_EQ(rec.calls[2].args[0].vt, VT_I4);
    // PutPointValue(0x81, 1, 3, 0.0) arrives reversed: args[0] is the value, args[1] the point 3
    // and args[2] the series 1.
    const RecordingControl::Call& y = rec.calls[3];
    EXPECT_EQ(y.flags, DISPATCH_PROPERTYPUT);
    ASSERT_EQ(y.args.size(), 3u);
    EXPECT_EQ(y.args[0].vt, VT_R4);
    uint32_t bits = 0;
    std::memcpy(&bits, &y.args[0].fltVal, sizeof bits);
    EXPECT_EQ(bits, 0x00800000u) << "0.0 goes as the smallest positive normal float";
    EXPECT_EQ(y.args[1].vt, VT_I4);
    EXPECT_EQ(y.args[1].lVal, 3);
    EXPECT_EQ(y.args[2].lVal, 1);
    EXPECT_EQ(rec.calls[4].args[0].fltVal, 630.0f);
    EXPECT_EQ(rec.calls[5].args[0].vt, VT_I2) << "series per axis";
    EXPECT_EQ(rec.calls[6].args[0].vt, VT_R4);
    EXPECT_EQ(rec.calls[7].flags, DISPATCH_METHOD);
    const RecordingControl::Call& convert = rec.calls[8];
    EXPECT_EQ(convert.id, 0x1F6);
    // Reversed as well: args[7] is the first parameter and args[0] the last.
    ASSERT_EQ(convert.args.size(), 8u);
    EXPECT_EQ(convert.args[7].vt, VT_BYREF | VT_I4);
    EXPECT_EQ(convert.args[3].vt, VT_BYREF | VT_R8);
    EXPECT_EQ(convert.args[0].vt, VT_BOOL);
    chart.UnsubclassWindow();
    parent.DestroyWindow();
    vq::test::settle();
}

TEST(DataTip, PositionGeometryHidingAndTheSharedHook) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 100, 100, 300, 200, nullptr, nullptr));
    owner.ShowWindow(SW_SHOW);
    {
        // The inner scope ends the tip before its owner window is destroyed.
        CQoDataTipCtrl first;
        HHOOK hook = CQoDataTipCtrl::GetHook();
        // No window exists yet: constructing the tip is enough to install the hook.
        ASSERT_TRUE(hook);
        EXPECT_EQ(CQoDataTipCtrl::GetInstance(), &first);
        ASSERT_TRUE(first.Create(&owner));
        first.SetCaptureMouse(FALSE);
        first.SetTip(CPoint(50, 40), "1000Hz -   5.40e-03");
        CPoint screen(50, 40);
        owner.ClientToScreen(&screen);
        EXPECT_EQ(first.GetPosition(), screen);
        EXPECT_EQ(first.GetHoverRect(), CRect(screen.x - 2, screen.y - 2, screen.x + 2, screen.y + 2));
        // The client area is at most 300 wide, so x = 500 is ignored and the old position stays.
        first.SetPosition(CPoint(500, 40));
        EXPECT_EQ(first.GetPosition(), screen) << "outside the owner's client area";
        first.Show(1);
        EXPECT_TRUE(first.IsWindowVisible());
        CRect r;
        first.GetWindowRect(&r);
        // The window stands off the point so as not to cover it: 6 pixels to the right and 3 down.
        EXPECT_EQ(r.left, screen.x - 4 + 10);
        EXPECT_EQ(r.top, screen.y - 2 + 5);
        // A key passes the hook and hides the tip.
        vq::callKeyboardHooks('A', 1);
        EXPECT_FALSE(first.IsWindowVisible());
        first.Show(1);
        MSG press{first.GetSafeHwnd(), WM_LBUTTONDOWN, 0, 0};
        // The message is handed over directly, without going through a message loop.
        first.PreTranslateMessage(&press);
        EXPECT_FALSE(first.IsWindowVisible()) << "a press hides it";
        {
            CQoDataTipCtrl second;
            EXPECT_EQ(CQoDataTipCtrl::GetHook(), hook) << "one hook for both";
            EXPECT_EQ(CQoDataTipCtrl::GetInstance(), &first);
        }
        // The first tip still exists here, but the second one's destructor has cleared both the
        // hook and the instance.
        EXPECT_EQ(CQoDataTipCtrl::GetHook(), nullptr) << "either tip's end removes the shared hook";
        EXPECT_EQ(CQoDataTipCtrl::GetInstance(), nullptr);
    }
    owner.DestroyWindow();
    vq::test::settle();
}

} // namespace

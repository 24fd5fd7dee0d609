// The viewers' panes in the host: grids, charts, selectors, frames and printing.
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <filesystem>
#include <functional>
#include <ostream>

#include "datacore/model/QoFunc.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "datacore/model/QoVecFunc.h"
#include "datacore/viewers/ViewerPanes.h"
#include "platform/controls/chart/ChartEngine.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dc.h"
#include "platform/ui/FrameworkIds.h"

#include "datacore/model/QoRpmSelFunc.h"
#include "datacore/model/QoTableData.h"
#include "datacore/viewers/QoENDDataDoc.h"
#include "datacore/viewers/QoHSEADataTableDoc.h"
#include "datacore/viewers/QoRMVDataDoc.h"
#include "datacore/viewers/QoSwAxisTableDoc.h"
#include "platform/controls/OrdinalChart.h"
#include "tests/viewers/ViewerTest.h"
#include "tests/viewers/host/HostResources.h"
#include "tests/viewers/host/HostTrees.h"

using namespace vqtest;

// Drives the data viewers inside a hosted MDI application and checks what their grids, charts,
// selectors and frames hold afterwards. A test opens a viewer on a sample or on data built by
// hand, fetches its panes by column (0 selector, 1 grid, 2 chart), acts on one of them, and reads
// the result from another pane, the chart engine's property store, a rendered image or a written
// file. Host panes that record the updates they receive show which pane told which. Window changes
// are followed by settle() before pixels or sizes are read.
class ViewerScreens : public ViewerHostTest {};

TEST_F(ViewerScreens, EachViewerShowsItsThreePanesWithOneColumnHighlighted) {
    // QImage::save does not create missing folders, so the folder has to exist before screenshot()
    // asserts that the save worked.
    QDir().mkpath(QString::fromStdString(vq::test::screenshotDir()));
    struct Case {
        UINT command;
        const char* file;
    } cases[] = {{vqhost::ID_SAMPLE_END, "viewers_end.png"},
                 {vqhost::ID_SAMPLE_RMV, "viewers_rmv.png"},
                 {vqhost::ID_SAMPLE_HSEA, "viewers_hsea.png"},
                 {vqhost::ID_SAMPLE_SWAXIS, "viewers_swaxis.png"}};
    for (const Case& c : cases) {
        CDocument* doc = app.openSample(c.command);
        ASSERT_NE(doc, nullptr) << c.file;
        CFrameWnd* frame = frameOf(doc);
        frame->MoveWindow(0, 0, 1100, 420);
        vq::test::settle();
        auto* grid = dynamic_cast<CView*>(vqhost::paneOf(frame, 1));
        ASSERT_NE(grid, nullptr);
        // A column selection of the grid tells the chart, which highlights that subset.
        if (dynamic_cast<vqhost::HostEndGrid*>(grid)) {
            // The END viewer is driven through its selector in column 0; the other three are
            // driven through SelectCell on the grid itself.
            paneOf<vqhost::HostEndSelect>(doc, 0)->HighlightItem(0);
        } else if (auto* g = dynamic_cast<CQoRMVDataTableView*>(grid)) {
            // Row -1 means the whole column. Columns count from the first data column, so 0 is
            // grid column 1, to the right of the row headings.
            g->SelectCell(-1, 0);
        } else if (auto* g = dynamic_cast<CQoHSEADataTableView*>(grid)) {
            g->SelectCell(-1, 2);
        } else if (auto* g = dynamic_cast<CQoSwAxisTableView*>(grid)) {
            g->SelectCell(-1, 0);
        }
        screenshot(doc, c.file);
    }
}

namespace {

using vq::chart::engineOf;

// A grid selection as its starting cell and its opposite corner, in grid coordinates where row 0
// and column 0 are the headings. The stream operator lets a failed comparison print all four
// numbers.
struct Sel {
    long row, col, rowSel, colSel;
    bool operator==(const Sel&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Sel& s) {
        return o << "(" << s.row << ", " << s.col << ", " << s.rowSel << ", " << s.colSel << ")";
    }
};

Sel selectionOf(CMSFlexGrid& g) {
    return {g.GetRow(), g.GetCol(), g.GetRowSel(), g.GetColSel()};
}

// A vector function over the named subsystems and the first `bands` bands, value = 0.01 (band + 1) (s + 1).
CQoVecFunc* vectorFunc(const char* name, std::vector<const char*> subsystems, int bands) {
    // The caller receives the function as a raw pointer and must either hand it to a set with
    // AddRpmData or hold it in a unique_ptr.
    auto* names = new CQoSubsystemTable;
    for (const char* s : subsystems)
        names->Add(s);
    auto* f = new CQoVecFunc(name, names, static_cast<UINT>(bands));
    // Gives up the creator's reference only after the function has been constructed with the
    // table; released earlier, the table could be gone before the function gets it.
    names->InternalRelease();
    for (int b = 0; b < bands; ++b) {
        // Bands are indexed 100, 200, 300 and so on. The value at band 2 of subsystem 1, for
        // example, is 0.01 * 3 * 2 = 0.06.
        f->DataIndex(static_cast<UINT>(b)) = 100.0 * (b + 1);
        for (size_t s = 0; s < subsystems.size(); ++s)
            f->DataValue(static_cast<UINT>(b), static_cast<UINT>(s)) = 0.01 * (b + 1) * (s + 1);
    }
    return f;
}

std::string archiveText(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
        // The archive buffers its output, so it lives in an inner scope: its destructor flushes to
        // the file before the length is read below.
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    std::string text(file.GetLength(), '\0');
    // Writing left the file position at the end; without the seek the read would return nothing.
    file.SeekToBegin();
    file.Read(text.data(), static_cast<UINT>(text.size()));
    return text;
}

// A pixel of the chart window that hits the kind (and subset).
QPoint chartPixel(HWND chart, int kind, int subset = 0) {
    QWidget* w = CWnd::FromHandle(chart)->widget();
    for (int y = 0; y < w->height(); y += 2)
        for (int x = 0; x < w->width(); x += 2) {
            // The engine is asked with the widget's current size, so a point is good only until
            // the chart is resized. data0 is compared for subset hits alone, where it carries the
            // subset index.
            vq::chart::HotSpot h = engineOf(chart)->hitTest({x, y}, w->size());
            if (h.kind == kind && (kind != vq::chart::HotSpot::Subset || h.data0 == subset))
                return {x, y};
        }
    ADD_FAILURE() << "no pixel of kind " << kind;
    return {};
}

// QWidget::grab renders the widget at the time of the call, so the picture shows the current
// properties even if no paint event has been processed yet.
QImage grabChart(HWND chart) {
    return CWnd::FromHandle(chart)->widget()->grab().toImage();
}

} // namespace

class ViewerGrids : public ViewerHostTest {};

TEST_F(ViewerGrids, SelectCellClampsSelectsAndHintsTheColumnAndUpdateGraphViewNamesIt) {
    auto* doc = dynamic_cast<CQoRMVDataDoc*>(app.openSample(vqhost::ID_SAMPLE_RMV));
    auto* grid = paneOf<vqhost::HostRmvGrid>(doc, 1);
    auto* chart = paneOf<vqhost::HostRmvChart>(doc, 2);
    ASSERT_TRUE(grid && chart);
    // Ten rows and five columns, less the headings, leave data rows 1 to 9 and data columns 1 to
    // 4, the limits that the expected selections below are clamped to.
    grid->m_grid.SetRows(10);
    grid->m_grid.SetCols(5);
    // Arguments are zero-based data cells and -1 means all. So (-1, 2) selects rows 1 to 9 of grid
    // column 3, (50, 50) is clamped to cell (9, 4), and (2, -1) selects row 3 from column 1 to 4.
    // SelectCell notifies the chart only when the row is -1. UpdateGraphView derives its hint from
    // the selection itself: a full-height selection gives its starting column less one, which is
    // why (-1, -1) yields 0 there but -1 from SelectCell; other selections give -1.
    struct Case {
        int row, col;
        Sel expected;
        std::vector<std::string> hints; // what the chart heard from SelectCell
        std::string graphHint;          // and from UpdateGraphView
    } cases[] = {
        {-1, 2, {1, 3, 9, 3}, {"HostRmvGrid 2"}, "HostRmvGrid 2"},
        {50, 50, {9, 4, 9, 4}, {}, "HostRmvGrid -1"},
        {2, -1, {3, 1, 3, 4}, {}, "HostRmvGrid -1"},
        {-1, -1, {1, 1, 9, 4}, {"HostRmvGrid -1"}, "HostRmvGrid 0"},
    };
    for (const Case& c : cases) {
        // Drops what opening the viewer or the previous case recorded, so that the comparison sees
        // this call alone.
        chart->updates.clear();
        grid->SelectCell(c.row, c.col);
        EXPECT_EQ(selectionOf(grid->m_grid), c.expected) << c.row << ", " << c.col;
        EXPECT_EQ(chart->updates, c.hints) << c.row << ", " << c.col;
        chart->updates.clear();
        grid->UpdateGraphView();
        EXPECT_EQ(chart->updates, std::vector<std::string>{c.graphHint}) << c.row << ", " << c.col;
    }
    // Here the starting row is the last and the end row is the first, the reverse of the 1 to 9
    // order above. The expected hint is -1, not column index 3.
    grid->m_grid.SetRow(9);
    grid->m_grid.SetRowSel(1);
    grid->m_grid.SetCol(4);
    chart->updates.clear();
    grid->UpdateGraphView();
    EXPECT_EQ(chart->updates, std::vector<std::string>{"HostRmvGrid -1"});
}

// A grid of one row (a function without bands) is left alone by resizing and selecting, and
// column widths read no row past the grid's last.
TEST_F(ViewerGrids, AGridWithoutDataCellsIsLeftAloneAndWidthsReadOnlyItsRows) {
    CQoFunc empty("Empty", 0);
    CQoHSEADataTableDoc* doc = app.openHsea(&empty);
    auto* grid = paneOf<vqhost::HostHseaGrid>(doc, 1);
    ASSERT_NE(grid, nullptr);
    // Only the heading row exists, so there is no data cell that a selection could be clamped to.
    ASSERT_EQ(grid->m_grid.GetRows(), 1);
    Sel before = selectionOf(grid->m_grid);
    // Resizing the frame runs the grid's own size handling, which must leave the selection as it
    // was.
    frameOf(doc)->MoveWindow(0, 0, 700, 300);
    vq::test::settle();
    grid->SelectCell(-1, 0);
    grid->AdjustColumnWidth();
    EXPECT_EQ(selectionOf(grid->m_grid), before);

    // Data held by the test is destroyed when the test body ends, before TearDown and with its
    // viewer still open; destroying the data closes the viewer.
    std::unique_ptr<CQoTableData> spectrum = vqhost::makeSpectrumSample();
    CQoHSEADataTableDoc* full = app.openHsea(spectrum.get());
    auto* g = paneOf<vqhost::HostHseaGrid>(full, 1);
    g->m_grid.SetRows(2); // fewer rows than the table has
    g->m_grid.SetTextMatrix(0, 1, "abc");
    g->m_grid.SetTextMatrix(1, 1, "x");
    // Makes column 1 the selected column, the one whose width is checked. At 100 units a
    // character, "abc" needs 300.
    g->m_grid.SetCol(1);
    g->AdjustColumnWidth();
    EXPECT_EQ(g->m_grid.GetColWidth(1), 300) << "the longer of the grid's two rows, \"abc\"";
}

TEST_F(ViewerGrids, ColumnWidthsCountWideCharactersTwice) {
    std::unique_ptr<CQoRpmSelFunc> set = std::make_unique<CQoRpmSelFunc>("S");
    set->AddRpmData(1000, vectorFunc("F", {"s1", "s2"}, 3));
    set->AddRpmData(2000, vectorFunc("F", {"s1", "s2"}, 3));
    CQoSwAxisTableDoc* doc = app.openSwAxis(set.get(), 0, 1);
    auto* grid = paneOf<vqhost::HostSwAxisGrid>(doc, 1);
    ASSERT_NE(grid, nullptr);
    // Two rpm entries give the grid three rows, the heading and one per entry, which is what the
    // texts below fill.
    ASSERT_EQ(doc->Get2ndIndexCount(), 2);
    CMSFlexGrid& g = grid->m_grid;
    // Column 1 is as wide as five narrow characters, 500. In column 2 the three full-width
    // characters count as six, 600, while the four half-width ones count as four. Counting the
    // half-width ones twice would give 800 instead.
    const char* texts[3][2] = {{"Title", "データ"}, {"1.5", "ﾃﾞｰﾀ"}, {"12345", "x"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            g.SetTextMatrix(r, c + 1, texts[r][c]);
    // The selection runs from column 2 back to column 1, so both widths must be adjusted although
    // the end lies left of the start.
    g.SetCol(2);
    g.SetColSel(1);
    grid->AdjustColumnWidth();
    EXPECT_EQ(g.GetColWidth(1), 500);
    EXPECT_EQ(g.GetColWidth(2), 600);
}

TEST_F(ViewerGrids, CopyDataWritesEveryCellWithATabAndEndsEveryRow) {
    std::unique_ptr<CQoRpmSelFunc> set = std::make_unique<CQoRpmSelFunc>("S");
    CQoVecFunc* low = vectorFunc("F", {"s1"}, 1);
    // Replaces the 0.01 that vectorFunc stored, so that the two rpm rows differ and their order in
    // the output can be checked.
    low->DataValue(0, 0) = 0.25;
    CQoVecFunc* high = vectorFunc("F", {"s1"}, 1);
    high->DataValue(0, 0) = 0.5;
    set->AddRpmData(1000, low);
    set->AddRpmData(2000, high);
    CQoSwAxisTableDoc* doc = app.openSwAxis(set.get(), 0, 1);
    auto* grid = paneOf<vqhost::HostSwAxisGrid>(doc, 1);
    ASSERT_NE(grid, nullptr);
    // As the host fills it: title and subsets, then one row per rpm.
    EXPECT_EQ(archiveText([&](CArchive& ar) { grid->CopyData(ar, 0); }),
              "F\ts1\t\r\n1000\t2.500e-01\t\r\n2000\t5.000e-01\t\r\n");

    // With two columns, i / 2 is the row and i % 2 the column, so cell 2 ("c") lands at row 1,
    // column 0. Row 0 and column 0 are copied like other cells.
    CMSFlexGrid& g = grid->m_grid;
    g.SetRows(2);
    g.SetCols(2);
    const char* cells[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i)
        g.SetTextMatrix(i / 2, i % 2, cells[i]);
    std::string text = archiveText([&](CArchive& ar) { grid->CopyData(ar, 0); });
    EXPECT_EQ(text, "a\tb\t\r\nc\td\t\r\n");
    // Each row is two characters, two tabs, a carriage return and a line feed, 6 bytes; two rows
    // make 12, with no terminating null in the archive.
    EXPECT_EQ(text.size(), 12u);
    // Without rows nothing is written, not even a line end.
    g.SetRows(0);
    EXPECT_EQ(archiveText([&](CArchive& ar) { grid->CopyData(ar, 0); }), "");
}

class ViewerCharts : public ViewerHostTest {};

TEST_F(ViewerCharts, HighlightSubsetColoursOneSubsetRedAndLeavesBadIndexesAlone) {
    CDocument* end = app.openSample(vqhost::ID_SAMPLE_END);
    auto* chart = paneOf<vqhost::HostEndChart>(end, 2);
    ASSERT_NE(chart, nullptr);
    HWND h = chart->GetGraphHandle();
    // Fixes the subset count at three, so that the arrays checked below have three entries and 0
    // to 2 are the valid indexes.
    vqChartSetInt(h, vq::chart::kSubsets, 3);
    vq::test::settle();
    // Taken after settle() has run the pending paints, so the one further paint counted below
    // belongs to HighlightSubset.
    int paints = vq::chart::paintCountOf(h);
    chart->HighlightSubset(1);
    vq::test::settle();
    EXPECT_EQ(vq::chart::paintCountOf(h), paints + 1) << "one repaint, at once";
    const vq::chart::PropertyStore& store = engineOf(h)->store();
    // A COLORREF holds red in its low byte, so 0x0000FF is pure red; the two subsets that are not
    // highlighted turn grey.
    EXPECT_EQ(*store.ints(vq::chart::kSubsetColors), (std::vector<int>{0x808080, 0x0000FF, 0x808080}));
    EXPECT_EQ(*store.ints(vq::chart::kSubsetPointTypes), (std::vector<int>{0, 11, 0}));
    // Comparing write counts is stricter than comparing values: it also catches a rejected index
    // that writes the old values again.
    size_t writes = store.writeCount();
    chart->HighlightSubset(3);
    chart->HighlightSubset(-1);
    EXPECT_EQ(store.writeCount(), writes) << "no subset 3 or -1";

    CQoTableData columnless("None");
    CQoHSEADataTableDoc* hsea = app.openHsea(&columnless);
    auto* hseaChart = paneOf<vqhost::HostHseaChart>(hsea, 2);
    HWND hh = hseaChart->GetGraphHandle();
    size_t hseaWrites = engineOf(hh)->store().writeCount();
    hseaChart->HighlightSubset(&columnless, 0, 0);
    hseaChart->HighlightSubset(nullptr, 0, 0);
    EXPECT_EQ(engineOf(hh)->store().writeCount(), hseaWrites) << "a table without columns, and none";
}

TEST_F(ViewerCharts, TheHighlightIsRedOnScreen) {
    std::unique_ptr<CQoRpmSelFunc> set = std::make_unique<CQoRpmSelFunc>("S");
    for (double rpm : {1000.0, 2000.0, 3000.0})
        set->AddRpmData(rpm, vectorFunc("F", {"s1", "s2"}, 5));
    CQoSwAxisTableDoc* doc = app.openSwAxis(set.get(), 0, 1);
    auto* chart = paneOf<vqhost::HostSwAxisChart>(doc, 2);
    ASSERT_NE(chart, nullptr);
    frameOf(doc)->MoveWindow(0, 0, 1000, 400);
    vq::test::settle();
    HWND h = chart->GetGraphHandle();
    // No settle() is needed between highlighting and grabbing, because the grab renders the chart
    // itself.
    chart->HighlightSubset(0);
    QImage first = grabChart(h);
    chart->HighlightSubset(1);
    QImage second = grabChart(h);
    ASSERT_EQ(first.size(), second.size());
    // Only pixels that differ between the two pictures are counted, which leaves out the axes,
    // texts and background they share. A pixel counts as red when its red exceeds both green and
    // blue by more than 60; the grey of the other curves never does.
    int red = 0, blue = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            QColor a = first.pixelColor(x, y), b = second.pixelColor(x, y);
            if (a == b)
                continue;
            red += a.red() > a.green() + 60 && a.red() > a.blue() + 60;
            blue += a.blue() > a.green() + 60 && a.blue() > a.red() + 60;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(blue, 0) << "COLORREF 0x0000FF is red";
}

TEST_F(ViewerCharts, TheMenusAreFortyTwoIntegerProperties) {
    struct Case {
        UINT sample;
        int entry3168;
    } cases[] = {{vqhost::ID_SAMPLE_HSEA, 0}, {vqhost::ID_SAMPLE_END, 1}};
    for (const Case& c : cases) {
        CDocument* doc = app.openSample(c.sample);
        CView* view = vqhost::paneOf(frameOf(doc), 2);
        HWND h = nullptr;
        if (auto* hsea = dynamic_cast<CQoHSEADataGraphView*>(view)) {
            h = hsea->GetGraphHandle();
            // Opening the sample has already written properties. Resetting the counter leaves only
            // the writes of SetGraphMenues to be counted.
            engineOf(h)->store().resetWriteCounts();
            hsea->SetGraphMenues();
        } else if (auto* end = dynamic_cast<CQoENDDataGraphView*>(view)) {
            h = end->GetGraphHandle();
            engineOf(h)->store().resetWriteCounts();
            end->SetGraphMenues();
        }
        // Stays null if the pane in column 2 is of neither type, which ends the test before the
        // handle is used.
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(engineOf(h)->store().intWriteCount(), 42u);
        EXPECT_EQ(vqChartGetInt(h, 3168), c.entry3168);
        EXPECT_EQ(vqChartGetInt(h, 2655), 1);
        EXPECT_EQ(vqChartGetInt(h, 2640), 0);
    }
}

TEST_F(ViewerCharts, AClickOnACurveTellsTheOtherPanesAndOneOnThePlotTellsItself) {
    auto* doc = dynamic_cast<CQoRMVDataDoc*>(app.openSample(vqhost::ID_SAMPLE_RMV));
    auto* chart = paneOf<vqhost::HostRmvChart>(doc, 2);
    auto* grid = paneOf<vqhost::HostRmvGrid>(doc, 1);
    ASSERT_TRUE(chart && grid);
    frameOf(doc)->MoveWindow(0, 0, 1100, 420);
    vq::test::settle();
    HWND h = chart->GetGraphHandle();
    // A click is a press and a release at the same point, sent to the chart control inside the
    // pane.
    auto click = [&](QPoint at) {
        for (auto kind : {vq::ScriptedAction::ChartPress, vq::ScriptedAction::ChartRelease}) {
            vq::ScriptedAction a{kind, static_cast<int>(vq::kChartControlId)};
            a.point = POINT{at.x(), at.y()};
            driver.act(*chart, a);
        }
    };
    // The pixel is looked up after the frame was resized and settled, since hit testing depends on
    // the chart's size.
    click(chartPixel(h, vq::chart::HotSpot::Subset, 2));
    int spot[7] = {};
    vqChartGetArray(h, vq::chart::kHotSpot, spot);
    // Element 4 of the hot spot is the kind of thing hit, 5 for a subset and 3 for the plot area
    // below; element 5 is the subset's index.
    EXPECT_EQ(spot[4], 5);
    EXPECT_EQ(spot[5], 2);
    // Subset 2 corresponds to grid column 3, selected over its full height, the same selection
    // that SelectCell(-1, 2) makes.
    EXPECT_EQ(selectionOf(grid->m_grid), (Sel{1, 3, grid->m_grid.GetRows() - 1, 3}))
        << "the grid heard subset 2";
    EXPECT_EQ((*engineOf(h)->store().ints(vq::chart::kSubsetPointTypes))[2], 11);

    chart->updates.clear();
    click(chartPixel(h, vq::chart::HotSpot::PlotArea));
    vqChartGetArray(h, vq::chart::kHotSpot, spot);
    EXPECT_EQ(spot[4], 3);
    // A dash stands where the sender's name would be. UpdateAllViews skips its sender, so the
    // clicked chart can hear its own notice only when no sender is named.
    EXPECT_EQ(chart->updates, std::vector<std::string>{"- -1"});
}

class ViewerFrames : public ViewerHostTest {};

TEST_F(ViewerFrames, TheSweptAxisSelectorCollapsesThePanesItsDataDoesNotUse) {
    auto names = [] {
        auto* n = new CQoSubsystemTable;
        n->Add("a");
        return n;
    };
    // Puts the entry under test at the lower rpm, index 0, which the test later passes to
    // SetRpmSelFunc. The set takes over the entry.
    auto withEntry = [&](CQoTableData* entry) {
        auto set = std::make_unique<CQoRpmSelFunc>("S");
        set->AddRpmData(1000, entry);
        set->AddRpmData(2000, vectorFunc("F", {"a"}, 2));
        return set;
    };
    CQoSubsystemTable* n = names();
    std::unique_ptr<CQoRpmSelFunc> matrix = withEntry(new CQoMatFunc("M", n, n, 2));
    // The matrix function was given the same table for both of its subsystem arguments; the
    // creator's single reference can go once it is constructed.
    n->InternalRelease();
    std::unique_ptr<CQoRpmSelFunc> vector = withEntry(vectorFunc("V", {"a"}, 2));
    std::unique_ptr<CQoRpmSelFunc> base = withEntry(new CQoTableData("B"));
    // A matrix entry keeps the selector and collapses the chart, a vector entry does the reverse,
    // and a plain table collapses both. Without data, or without an active view in the frame, both
    // panes keep their width.
    struct Case {
        const char* what;
        CQoRpmSelFunc* set;
        bool activeView;
        bool selectorGone, chartGone;
    } cases[] = {
        {"matrix entry", matrix.get(), true, false, true},
        {"vector entry", vector.get(), true, true, false},
        {"base entry", base.get(), true, true, true},
        {"no data", nullptr, true, false, false},
        {"no active view", vector.get(), false, false, false},
    };
    for (const Case& c : cases) {
        // A null file name makes the template create a new, empty document with its viewer.
        auto* doc = dynamic_cast<CQoSwAxisTableDoc*>(app.swAxisTemplate->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        auto* frame = dynamic_cast<CQoSwAxisTableFrame*>(frameOf(doc));
        if (!c.activeView)
            frame->SetActiveView(nullptr);
        // The view type and the data are set first; the update that follows is what makes the
        // views look at them.
        doc->SetViewType(1);
        doc->SetRpmSelFunc(c.set, 0);
        doc->UpdateAllViews(nullptr, 0);
        vq::test::settle();
        int cur, min;
        frame->m_wndSplitter.GetColumnInfo(0, cur, min);
        // A collapsed pane is recognised by a current column width of 0.
        EXPECT_EQ(cur == 0, c.selectorGone) << c.what;
        frame->m_wndSplitter.GetColumnInfo(2, cur, min);
        EXPECT_EQ(cur == 0, c.chartGone) << c.what;
        // The matrix case is the one that keeps a filled selector: it lists both rpms, so entry 1
        // reads "2000".
        if (c.set == matrix.get()) {
            auto* select = paneOf<CQoSwAxisSelectView>(doc, 0);
            ASSERT_EQ(select->m_list.GetCount(), 2);
            CString text;
            select->m_list.GetText(1, text);
            EXPECT_EQ(text, "2000");
        }
        // Closes this viewer before the next case opens its own, and before the sets it shows are
        // destroyed at the end of the test.
        frame->SendMessage(WM_CLOSE);
        vq::test::settle();
    }
}

// A viewer of the swept-axis template gets its views' first updates before any set.
TEST_F(ViewerFrames, ASweptAxisViewerWithoutASetShowsNothing) {
    auto* doc = dynamic_cast<CQoSwAxisTableDoc*>(app.swAxisTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    doc->UpdateAllViews(nullptr, 0);
    HWND h = paneOf<vqhost::HostSwAxisChart>(doc, 2)->GetGraphHandle();
    EXPECT_EQ(vqChartGetInt(h, vq::chart::kSubsets), 0);
    EXPECT_EQ(vqChartGetInt(h, vq::chart::kPoints), 0);
}

TEST_F(ViewerFrames, PrintReachesTheActiveChartPaneAndFillsThePage) {
    auto* doc = dynamic_cast<CQoRMVDataDoc*>(app.openSample(vqhost::ID_SAMPLE_RMV));
    CFrameWnd* frame = frameOf(doc);
    auto* chart = paneOf<vqhost::HostRmvChart>(doc, 2);
    auto* grid = paneOf<vqhost::HostRmvGrid>(doc, 1);
    frame->MoveWindow(0, 0, 1100, 420);
    vq::test::settle();
    HWND h = chart->GetGraphHandle();
    QImage before = grabChart(h);

    // The grid pane is active: nothing handles Print.
    AFX_CMDHANDLERINFO info{};
    // With a handler info structure, OnCmdMsg only reports whether the active route has a handler;
    // the command does not run and no dialog appears.
    EXPECT_FALSE(main->OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr, &info));

    frame->SetActiveView(chart);
    EXPECT_TRUE(main->OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr, &info));
    QDir().mkpath(QString::fromStdString(vq::test::screenshotDir()));
    std::string pdf = vq::test::screenshotDir() + "/viewers_rmv_print.pdf";
    // Removes the file of an earlier run, so that its existence afterwards proves this print wrote
    // it.
    std::filesystem::remove(pdf);
    // The answer must be scripted before the command is sent, because the dialog is modal and
    // would otherwise wait inside that call.
    driver.expectPrintDialog(pdf);
    command(ID_FILE_PRINT);
    vq::test::settle();
    ASSERT_TRUE(std::filesystem::exists(pdf));

    std::string blank = vq::test::screenshotDir() + "/blank_page.pdf";
    {
        // An empty page from the same kind of printer gives the base size of a PDF. Painter and
        // printer are destroyed at the end of the scope, painter first, which completes the file
        // before it is measured.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(blank));
        QPainter painter(&printer);
    }
    EXPECT_GT(std::filesystem::file_size(pdf), std::filesystem::file_size(blank) + 2000);
    std::filesystem::remove(blank);

    // The same page drawn on black: the chart's picture covers the drawing rectangle.
    CImageDC dc(800, 600, RGB(0, 0, 0));
    CPrintInfo page;
    page.m_rectDraw = CRect(0, 0, 800, 600);
    chart->OnPrint(&dc, &page);
    const QImage& image = dc.image();
    // Grows to the bounding rectangle of all pixels that are no longer black. It has to cover
    // 432000 of the 480000 pixels.
    QRect inked;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::black))
                inked |= QRect(x, y, 1, 1);
    EXPECT_GE(double(inked.width()) * inked.height(), 0.9 * 800 * 600);
    EXPECT_EQ(grabChart(h), before) << "the chart on screen is drawn as before";
    (void)grid;
}

TEST_F(ViewerFrames, ListSelectorsKeepOneSelectedRowAndReportOnRelease) {
    std::unique_ptr<CQoTableData> three(vectorFunc("F", {"a", "b", "c"}, 4));
    CQoENDDataDoc* end = app.openEnd(three.get());
    auto* list = paneOf<vqhost::HostEndSelect>(end, 0);
    auto* grid = paneOf<vqhost::HostEndGrid>(end, 1);
    ASSERT_TRUE(list && grid);
    ASSERT_EQ(list->GetListCtrl().GetItemCount(), 3);
    vq::test::Driver::Script script;
    // The script only builds the action; driver.act performs it on the list.
    script.selectRow(0, 0);
    driver.act(*list, script.actions[0]);
    EXPECT_EQ(grid->m_grid.GetCol(), 1);
    list->HighlightItem(2);
    // Searching from -1 finds the first selected row; searching again from row 2 finds none after
    // it. Together they show that the selection of row 0 was dropped.
    EXPECT_EQ(list->GetListCtrl().GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list->GetListCtrl().GetNextItem(2, LVNI_SELECTED), -1) << "only row 2";
    list->SelChanged();
    // List row 2 maps to grid column 3, as row 0 mapped to column 1 above.
    EXPECT_EQ(grid->m_grid.GetCol(), 3) << "SelChanged reports row 2";

    auto* rmv = dynamic_cast<CQoRMVDataDoc*>(app.openSample(vqhost::ID_SAMPLE_RMV));
    auto* rmvList = paneOf<vqhost::HostRmvSelect>(rmv, 0);
    auto* chart = paneOf<vqhost::HostRmvChart>(rmv, 2);
    vq::test::Driver::Script first;
    // Starts from row 0 so that the held Down key has rows to move to; the update this causes is
    // cleared before the key is sent.
    first.selectRow(0, 0);
    driver.act(*rmvList, first.actions[0]);
    chart->updates.clear();
    vq::test::Driver::Script held;
    held.keyHeld(VK_DOWN, 2);
    driver.act(*rmvList, held.actions[0]);
    EXPECT_EQ(chart->updates, std::vector<std::string>{"HostRmvSelect 0"}) << "once, at the release";
    EXPECT_EQ(rmv->GetIndex(), rmvList->GetListCtrl().GetNextItem(-1, LVNI_SELECTED));
    // Shows that the selection really moved; the equality above would also hold if both had stayed
    // at row 0.
    EXPECT_GT(rmv->GetIndex(), 0);
}

// Choosing a band in the HSEA selector's list box sets the document's frequency index, and the
// grid refills with that band's table.
TEST_F(ViewerFrames, TheHseaSelectorsListBoxChoosesTheBand) {
    auto* hsea = dynamic_cast<CQoHSEADataTableDoc*>(app.openSample(vqhost::ID_SAMPLE_HSEA));
    ASSERT_NE(hsea, nullptr);
    auto* select = paneOf<vqhost::HostHseaSelect>(hsea, 0);
    auto* grid = paneOf<vqhost::HostHseaGrid>(hsea, 1);
    ASSERT_TRUE(select && grid);
    // Row 2 is picked below, so the list needs at least three bands.
    ASSERT_GT(select->m_list.GetCount(), 2);
    vq::test::Driver::Script pick;
    pick.selectRow(0, 2);
    driver.act(select->m_list, pick.actions[0]);
    EXPECT_EQ(hsea->GetFrequencyIndex(), 2u);
    // The grid's corner cell carries the label of the band it shows, which proves the refill.
    EXPECT_EQ(grid->m_grid.GetTextMatrix(0, 0), "160");
}

namespace {
// Counts destructor runs, so that a table held twice by one set can be shown to be freed exactly
// once.
int g_tablesDestroyed = 0;
struct CountedVector : CQoVecFunc {
    using CQoVecFunc::CQoVecFunc;
    ~CountedVector() override { ++g_tablesDestroyed; }
};
} // namespace

// Closing a viewer clears the data's registrations of its frame, so that data destroyed
// with the viewer or later never messages it; data destroyed first closes its viewer.
TEST_F(ViewerFrames, DataAndViewersNeverMessageAFrameThatIsGone) {
    int messages = 0;
    // While this closer is installed, a request to close a frame is only counted and closes
    // nothing. It refers to the local counter, so it must be replaced before the test ends.
    vq::FrameCloser previous = vq::setFrameCloser([&](CFrameWnd*) { ++messages; });
    g_tablesDestroyed = 0;
    auto* names = new CQoSubsystemTable;
    names->Add("a");
    auto* set = new CQoRpmSelFunc("owned");
    auto* table = new CountedVector("T", names, 2);
    names->InternalRelease();
    set->AddRpmData(1000, table);
    set->AddRpmData(2000, table); // one table held twice
    // Passing 1 leaves the set to the document, which deletes it on closing; the tests that keep
    // the set in a unique_ptr pass 0 here.
    CQoSwAxisTableDoc* swaxis = app.openSwAxis(set, 1);
    CFrameWnd* frame = frameOf(swaxis);
    // A registration left behind in either the set or the table would show up as a message when
    // the two are destroyed.
    table->SetThisFrameWnd(frame); // the set and its table name one frame
    frame->SendMessage(WM_CLOSE);
    vq::test::settle();
    EXPECT_EQ(g_tablesDestroyed, 1) << "the owning document deleted the set, which freed its table once";
    EXPECT_EQ(messages, 0);

    std::unique_ptr<CQoTableData> spectrum = vqhost::makeSpectrumSample();
    CQoENDDataDoc* end = app.openEnd(spectrum.get());
    frameOf(end)->SendMessage(WM_CLOSE);
    vq::test::settle();
    // The data outlives its viewer here; if it still had the frame registered, destroying it would
    // raise the count.
    spectrum.reset();
    EXPECT_EQ(messages, 0) << "the closed viewer is no longer registered";
    // The last part needs the original closer back, because there the viewer really has to close.
    vq::setFrameCloser(previous);

    std::unique_ptr<CQoTableData> shown = vqhost::makeSpectrumSample();
    CQoENDDataDoc* open = app.openEnd(shown.get());
    // The handle is saved first, since neither the document nor the frame may be used once the
    // data is gone.
    HWND h = frameOf(open)->m_hWnd;
    shown.reset();
    // Checked before settle(): the window must be gone when the data's destructor returns, not
    // after later messages.
    EXPECT_FALSE(::IsWindow(h)) << "the viewer went with its data";
    vq::test::settle();
}

// The host's element tree: Delete removes the selected elements (taken before the key's default
// handling clears the selection).
TEST_F(ViewerFrames, DeleteInTheElementTreeRemovesTheSelectedElements) {
    auto* doc = dynamic_cast<vqhost::HostTreeDoc*>(app.treeTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    auto* view = paneOf<vqhost::HostElementTree>(doc, 0);
    // If the lookup by pane yields no element tree, the document's first view is taken instead.
    if (!view) {
        POSITION pos = doc->GetFirstViewPosition();
        view = dynamic_cast<vqhost::HostElementTree*>(doc->GetNextView(pos));
    }
    ASSERT_NE(view, nullptr);
    CMElement* body = doc->root()->GetChild(0);
    ASSERT_EQ(body->GetName(), "Body");
    ASSERT_EQ(body->GetChildCount(), 3);
    CTreeCtrl& tree = view->GetTreeCtrl();
    HTREEITEM bodyItem = tree.GetChildItem(tree.GetRootItem()); // under the data set's item
    HTREEITEM floor = tree.GetChildItem(bodyItem);
    HTREEITEM roof = tree.GetNextSiblingItem(floor);
    ASSERT_EQ(tree.GetItemText(roof), "Roof");
    // Selects from the first child of Body to its neighbour, two of the three elements, so one
    // must remain.
    view->SelectItems(floor, roof);
    vq::test::Driver::Script keys;
    keys.key(VK_DELETE);
    vq::ScriptedAction del = keys.actions[0];
    del.controlId = 0;
    view->SetFocus();
    driver.act(*view, del);
    ASSERT_EQ(body->GetChildCount(), 1);
    EXPECT_EQ(body->GetChild(0)->GetName(), "Dash");
    // The model was checked above; this checks that the tree control dropped the two items as
    // well.
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(bodyItem)), "Dash");
}

// What the demo's menu does: Copy puts the swept-axis grid on the clipboard, Print Preview opens
// and closes, and deleting a sample's data closes its viewer at once.
TEST_F(ViewerFrames, TheHostsCommandsCopyPreviewAndCloseWithTheData) {
    CDocument* swaxis = app.openSample(vqhost::ID_SAMPLE_SWAXIS);
    ASSERT_NE(swaxis, nullptr);
    command(ID_EDIT_COPY);
    std::string copied;
    if (OpenClipboard(nullptr)) {
        if (HANDLE h = GetClipboardData(CF_TEXT)) {
            // The clipboard keeps ownership of the memory, so the text is copied into the string
            // before unlocking and closing, and the handle is not freed.
            copied = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(h)));
            GlobalUnlock(static_cast<HGLOBAL>(h));
        }
        CloseClipboard();
    }
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // If the clipboard could not be read, the string is empty and the check fails.
    EXPECT_EQ(copied.rfind("Sweep 1000\tSubsystem 1\tSubsystem 2\tSubsystem 3\t\r\n1000\t", 0), 0u) << copied;

    // Print commands go to the active view, so the chart pane is activated first.
    frameOf(swaxis)->SetActiveView(paneOf<CView>(swaxis, 2));
    driver.expectPrintPreview();
    command(ID_FILE_PRINT_PREVIEW);
    vq::test::settle();

    HWND viewer = frameOf(swaxis)->m_hWnd;
    command(vqhost::ID_DELETE_SAMPLE_DATA);
    EXPECT_FALSE(::IsWindow(viewer));
    vq::test::settle();
    EXPECT_TRUE(app.samples.empty());
}

// SetGraphData stores x (the second index) and y (the value) of every point exactly, by subset
// and point, and the document's five colours.
TEST_F(ViewerCharts, SetGraphDataStoresEveryPointAndTheColourList) {
    auto set = std::make_unique<CQoRpmSelFunc>("S");
    for (double rpm : {1000.0, 2500.0})
        set->AddRpmData(rpm, vectorFunc("F", {"s1", "s2"}, 3));
    CQoSwAxisTableDoc* doc = app.openSwAxis(set.get(), 0, 1);
    auto* chart = paneOf<vqhost::HostSwAxisChart>(doc, 2);
    ASSERT_NE(chart, nullptr);
    doc->SetCurSel1stIndex(2); // band 3: values 0.03 (s1) and 0.06 (s2)
    chart->SetGraphData();
    HWND h = chart->GetGraphHandle();
    // Subsets are the two subsystems and points are the two rpms.
    ASSERT_EQ(vqChartGetInt(h, vq::chart::kSubsets), 2);
    ASSERT_EQ(vqChartGetInt(h, vq::chart::kPoints), 2);
    const vq::chart::ChartContent& c = engineOf(h)->content();
    const float xs[2] = {1000.0f, 2500.0f};
    // Both functions are built alike, so the values do not depend on the rpm: 0.01 * 3 * 1 = 0.03
    // for s1 and 0.01 * 3 * 2 = 0.06 for s2.
    const float ys[2][2] = {{0.03f, 0.06f}, {0.03f, 0.06f}}; // by point, then subset
    for (int s = 0; s < 2; ++s)
        for (int p = 0; p < 2; ++p) {
            // The comparison is exact, in float. The content is addressed by subset and then
            // point, the reverse of the ys table.
            EXPECT_EQ(c.xAt(s, p), xs[p]) << s << "," << p;
            EXPECT_EQ(c.yAt(s, p), ys[p][s]) << s << "," << p;
        }
    // All five colours are stored although the chart has only two subsets.
    EXPECT_EQ(*engineOf(h)->store().ints(vq::chart::kSubsetColors),
              (std::vector<int>{0xFF00FF, 0x800000, 0x8000, 0x80, 0x808000}));
}

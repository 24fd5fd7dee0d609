// The data viewers at the size of a 1,000-subsystem model, in the viewer host
// (offscreen): element trees of 10,101 elements (adding, a Shift-click over
// every visible item against one bare ClearSelection walk, the selection,
// deleting half, ResetItems of 2,000 children); the swept-axis chart's data (50 rpm x 1,000 subsystems x 21
// bands) against the bare value loop it makes; grids of 22 x 1,001 and
// 1,001 x 1,001 cells filled through CMSFlexGrid against the same puts on the
// grid store; column widths, text copy in bytes per second; printing 1,000
// curves to PDF.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "datacore/model/MElement.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoRpmSelFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "datacore/viewers/MElementTreeView.h"
#include "datacore/viewers/QoHSEADataTableDoc.h"
#include "datacore/viewers/QoSwAxisTableDoc.h"
#include "datacore/viewers/ViewerPanes.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/OrdinalChart.h"
#include "platform/controls/grid/GridEngine.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/ui/Dc.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowHost.h"
#include "tests/viewers/host/HostViewers.h"
#include "tests/viewers/host/ViewerHostApp.h"

namespace {

// Created on first use and kept until the process ends. Main has to set the Qt platform before
// this first call, because the host starts under whatever platform is set by then.
vqhost::ViewerHostApp& host() {
    static vqhost::ViewerHostApp* app = [] {
        auto* a = new vqhost::ViewerHostApp;
        a->initNames();
        a->InitInstance();
        return a;
    }();
    return *app;
}

// Finds the pane in column col of the frame around the document's first view. The dynamic_cast
// gives null when that pane is not a T, so col and T must match: the benchmarks here use 2 for the
// chart and 1 for the grid.
template <class T> T* pane(CDocument* doc, int col) {
    POSITION pos = doc->GetFirstViewPosition();
    return dynamic_cast<T*>(vqhost::paneOf(doc->GetNextView(pos)->GetParentFrame(), col));
}

// SendMessage handles the close before it returns, and the pump then runs what the close left
// queued, so the next benchmark starts without leftovers. Treat doc as gone afterwards: callers
// read their counters first.
void closeViewer(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    doc->GetNextView(pos)->GetParentFrame()->SendMessage(WM_CLOSE);
    vq::processPendingMessages();
}

// One sweep of 50 speeds, 1,000 subsystems and 21 bands, built on the first call and shared by the
// chart, value loop and print benchmarks. A benchmark that changed it would alter the input of the
// others.
CQoRpmSelFunc& sweep() {
    static std::unique_ptr<CQoRpmSelFunc> set = vqhost::makeSweepSample("Sweep", 50, 1000, 21);
    return *set;
}

// --- (1) element trees ------------------------------------------------------------------

// An element tree view in a frame of its own, and a model of 100 x 100 elements under a root.
struct TreeBench {
    // The host must exist before a window can be made, hence the first call. The model counts 1
    // root + 100 groups + 100 x 100 plates = 10,101 elements. It is not in the view yet: fill() or
    // AddElement puts it there.
    TreeBench() {
        host();
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CMElementTreeView);
        frame = new CFrameWnd;
        frame->Create(nullptr, "trees", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 600), nullptr, nullptr, 0, &context);
        frame->InitialUpdateFrame(nullptr, TRUE);
        view = static_cast<CMElementTreeView*>(frame->GetActiveView());
        root = std::make_unique<CMElement>("Model", nullptr, 87);
        for (int g = 0; g < 100; ++g) {
            auto* group = new CMElement(("Group " + std::to_string(g)).c_str(), root.get(), 88);
            root->AddChild(group);
            for (int i = 0; i < 100; ++i)
                group->AddChild(new CMElement(("Plate " + std::to_string(g * 100 + i)).c_str(), group, 89));
        }
    }
    // The view's records refer to elements of root, so they are cleared first. The member root
    // frees the model only after this body, when the frame is already closed and its messages are
    // handled.
    ~TreeBench() {
        reset();
        frame->DestroyWindow();
        vq::processPendingMessages();
    }
    // Empties the view but leaves the model alone, so the same elements can be added again. The
    // records go before the tree items they stand for, and a new root item is made last so that
    // AddElement has a place to start from.
    void reset() {
        view->itemTable().clearRecords();
        view->GetTreeCtrl().DeleteAllItems();
        view->itemTable().CreateRootItem(view->tree());
    }
    void fill() {
        view->AddElement(root.get(), FALSE);
        CTreeCtrl& t = view->GetTreeCtrl();
        // Each item is expanded before the step to the next visible one, so its children become
        // visible in time to be visited: root, Group 0, its 100 plates, Group 1 and so on.
        // Stepping first would pass over them.
        for (HTREEITEM h = t.GetRootItem(); h; h = t.GetNextVisibleItem(h))
            t.Expand(h, TVE_EXPAND);
    }
    // Sends a real press and release, so the view's own mouse handling does the selecting. The
    // item is scrolled into view first, because a position outside the window would not hit it.
    void click(HTREEITEM h, Qt::KeyboardModifiers mods) {
        CTreeCtrl& t = view->GetTreeCtrl();
        t.EnsureVisible(h);
        CRect r;
        t.GetItemRect(h, r, TRUE);
        QWidget* w = view->widget();
        // The item's rectangle is in client coordinates while Qt expects widget coordinates, so
        // the client area's offset is added.
        QPointF p = QPointF(r.CenterPoint().x, r.CenterPoint().y) + QPointF(view->host()->clientArea().topLeft());
        QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, mods);
        QCoreApplication::sendEvent(w, &release);
    }
    // The last item of the expanded tree. After fill() that is Plate 9999, the last child of the
    // last group.
    HTREEITEM last() {
        CTreeCtrl& t = view->GetTreeCtrl();
        return t.GetNextItem(nullptr, TVGN_LASTVISIBLE);
    }
    CFrameWnd* frame = nullptr;
    CMElementTreeView* view = nullptr;
    std::unique_ptr<CMElement> root;
};

// The reset is untimed and comes before each pass, so every pass adds to an empty tree and the
// item count does not pile up over the iterations.
void TreeAddElements(benchmark::State& state) {
    TreeBench b;
    for (auto _ : state) {
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
        b.view->AddElement(b.root.get(), FALSE);
    }
    state.counters["items"] = b.view->itemTable().GetNumberOfTreeItem();
}
BENCHMARK(TreeAddElements)->Unit(benchmark::kMillisecond);

// A Shift-click from the first to the last of 10,101 visible items (no paint), against one bare ClearSelection walk.
void TreeShiftClick(benchmark::State& state) {
    TreeBench b;
    b.fill();
    HTREEITEM first = b.view->GetTreeCtrl().GetRootItem(), last = b.last();
    for (auto _ : state) {
        state.PauseTiming();
        // The plain click makes the first item the start of the range and drops the selection of
        // the previous pass. Together with the scroll to the last item it stays outside the
        // timing, so click() finds its target already in view.
        b.click(first, Qt::NoModifier);
        b.view->GetTreeCtrl().EnsureVisible(last);
        state.ResumeTiming();
        b.click(last, Qt::ShiftModifier);
    }
    // Counted once, after the last pass, as a sign that the clicks reached the items and selected
    // a range.
    CMElementList selected;
    b.view->GetSelection(&selected);
    state.counters["selected"] = selected.GetSize();
}
BENCHMARK(TreeShiftClick)->Unit(benchmark::kMillisecond);

// Nothing is selected between passes, so the time is that of the walk and not of changing item
// states.
void TreeClearSelection(benchmark::State& state) {
    TreeBench b;
    b.fill();
    for (auto _ : state)
        b.view->ClearSelection();
    // GetCount counts every item in the tree, which equals the visible ones here because fill()
    // expanded them all.
    state.counters["visible"] = b.view->GetTreeCtrl().GetCount();
}
BENCHMARK(TreeClearSelection)->Unit(benchmark::kMillisecond);

void TreeGetSelection(benchmark::State& state) {
    TreeBench b;
    b.fill();
    // Selected once, untimed, and only read afterwards. The list is made anew in each pass, so its
    // growth and release are part of the time.
    b.view->SelectItems(b.view->GetTreeCtrl().GetRootItem(), b.last());
    for (auto _ : state) {
        CMElementList list;
        b.view->GetSelection(&list);
        benchmark::DoNotOptimize(list.GetSize());
    }
}
BENCHMARK(TreeGetSelection)->Unit(benchmark::kMillisecond);

// Deleting 5,000 selected plates (half of every group) through the view, which deletes them from the model too.
void TreeDeleteElements(benchmark::State& state) {
    // A pass destroys half the model, so each one needs a fresh tree. Building it is untimed but
    // slow, which is why the iterations are fixed at a small number.
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<TreeBench>();
        b->fill();
        CMElementList list;
        // Takes plates 0, 2, ... 98 of each group, 50 x 100 = 5,000. No two are neighbours, so the
        // deletion cannot work on one contiguous run.
        for (int g = 0; g < 100; ++g)
            for (int i = 0; i < 100; i += 2) {
                CMElement* e = b->root->GetChild(g)->GetChild(i);
                list.Add(e);
                b->view->GetTreeCtrl().SetItemState(b->view->itemTable().GetTreeItem(e)->GetTreeItem(), TVIS_SELECTED,
                                                    TVIS_SELECTED);
            }
        state.ResumeTiming();
        benchmark::DoNotOptimize(b->view->DeleteElements(&list));
        state.PauseTiming();
        // This resets the unique_ptr and so destroys the whole TreeBench. It is not
        // TreeBench::reset(), and it is kept out of the timing.
        b.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(TreeDeleteElements)->Unit(benchmark::kMillisecond)->Iterations(5);

// ResetItems of 2,000 children in a table of 12,101 records after their order changed.
void TreeResetItems(benchmark::State& state) {
    TreeBench b;
    auto* big = new CMElement("Big", b.root.get(), 88);
    b.root->AddChild(big);
    // Names rise while IDs fall: Item 100000 has ID 2000 and Item 101999 has ID 1. Sorting by ID
    // therefore exactly reverses the order by name. Starting at 100000 keeps the names equally
    // long, so text order is number order.
    for (int i = 0; i < 2000; ++i)
        big->AddChild(new CMElement(("Item " + std::to_string(100000 + i)).c_str(), big, 2000 - i));
    b.view->AddElement(b.root.get(), FALSE);
    bool byName = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Alternating the two sorts reverses the children before every pass. With one sort alone,
        // later passes would find the order unchanged.
        if (byName)
            big->SortByName();
        else
            big->SortByID();
        byName = !byName;
        state.ResumeTiming();
        b.view->itemTable().ResetItems(big);
    }
    state.counters["records"] = b.view->itemTable().GetNumberOfTreeItem();
}
BENCHMARK(TreeResetItems)->Unit(benchmark::kMillisecond);

// --- (2) the swept-axis chart ----------------------------------------------------------

// SetGraphData, the relayout and the first paint of the chart window.
void SwAxisGraphData(benchmark::State& state) {
    CQoSwAxisTableDoc* doc = host().openSwAxis(&sweep(), 0, static_cast<int>(state.range(0)));
    auto* chart = pane<vqhost::HostSwAxisChart>(doc, 2);
    HWND h = chart->GetGraphHandle();
    QWidget* w = CWnd::FromHandle(h)->widget();
    // A fixed size keeps the paint cost comparable between runs.
    w->resize(800, 500);
    for (auto _ : state) {
        chart->SetGraphData();
        vqChartReinitialize(h);
        // grab() renders the widget at once, so the paint falls inside the timing instead of
        // waiting for the event loop.
        benchmark::DoNotOptimize(w->grab());
    }
    state.counters["points"] = double(doc->GetSubsetCount()) * doc->Get2ndIndexCount();
    closeViewer(doc);
}
BENCHMARK(SwAxisGraphData)->Arg(0)->Arg(1)->ArgName("viewType")->Unit(benchmark::kMillisecond);

// The document's value loop alone, as SetGraphData makes it.
void SwAxisValueLoop(benchmark::State& state) {
    // A document of its own without frame or views, so only the value access is measured.
    CQoSwAxisTableDoc doc;
    doc.SetRpmSelFunc(&sweep(), 0);
    doc.SetViewType(static_cast<int>(state.range(0)));
    int n = doc.GetSubsetCount(), m = doc.Get2ndIndexCount();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < m; ++i) {
            sum += doc.Get2ndIndex(i);
            for (int j = 0; j < n; ++j)
                sum += doc.GetValue(i, j);
        }
        // Using the sum keeps the compiler from dropping the loop.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points"] = double(n) * m;
}
BENCHMARK(SwAxisValueLoop)->Arg(0)->Arg(1)->ArgName("viewType")->Unit(benchmark::kMillisecond);

// --- (3) grids -----------------------------------------------------------------------------

// A matrix of n x 1,000 subsystems over 3 bands (a table of n + 1 rows and 1,001 columns).
std::unique_ptr<CQoTableData> matrix(int rows) {
    // Both name tables are reference counted. Once the matrix has taken them, the two
    // InternalRelease calls give up the creator's references, so cols and rowNames must not be
    // used after that.
    auto* cols = new CQoSubsystemTable;
    for (int i = 0; i < 1000; ++i)
        cols->Add(("Subsystem " + std::to_string(i + 1)).c_str());
    auto* rowNames = new CQoSubsystemTable;
    for (int i = 0; i < rows; ++i)
        rowNames->Add(("Cavity " + std::to_string(i + 1)).c_str());
    auto m = std::make_unique<CQoMatFunc>("Coupling", cols, rowNames, 3);
    cols->InternalRelease();
    rowNames->InternalRelease();
    for (UINT f = 0; f < 3; ++f) {
        // The bands get the index values 100, 200 and 300. Cell values vary with row and column,
        // for example r = 1, c = 3 gives 1e-3 * 2 / 4 = 0.0005, so the cells do not all format to
        // the same text.
        m->DataIndex(f) = 100.0 * (f + 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 1000; ++c)
                m->DataValue(f, static_cast<UINT>(r), static_cast<UINT>(c)) = 1e-3 * (r + 1) / (c + 1);
    }
    return m;
}

// The host's fill of an HSEA grid: every cell formatted, put through CMSFlexGrid, then the first paint.
void GridFillThroughTheWrapper(benchmark::State& state) {
    std::unique_ptr<CQoTableData> table = matrix(static_cast<int>(state.range(0)));
    // The document works on the table without owning it, so the table has to live until
    // closeViewer() has run.
    CQoHSEADataTableDoc* doc = host().openHsea(table.get());
    auto* grid = pane<vqhost::HostHseaGrid>(doc, 1);
    for (auto _ : state) {
        // Calling OnUpdate directly repeats the fill without the document's notification. For
        // 1,000 rows that is 1,001 x 1,001 = 1,002,001 cells, the header row and column included.
        grid->OnUpdate(nullptr, 0, nullptr);
        benchmark::DoNotOptimize(grid->m_grid.widget()->grab());
    }
    vq::grid::GridEngine* engine = vq::flexGridEngine(grid->m_grid.m_hWnd);
    state.counters["cells"] = double(engine->rows()) * engine->cols();
    state.counters["storeMB"] = double(engine->cells().bytes()) / 1e6;
    state.SetItemsProcessed(state.iterations() * int64_t(engine->rows()) * engine->cols());
    closeViewer(doc);
}
BENCHMARK(GridFillThroughTheWrapper)->Arg(21)->Arg(1000)->ArgName("rows")->Unit(benchmark::kMillisecond);

// The same texts put on a 1,001 x 1,001 grid: through CMSFlexGrid (dispatch per cell) or on the store.
void GridPuts(benchmark::State& state) {
    std::unique_ptr<CQoTableData> table = matrix(1000);
    CQoHSEADataTableDoc* doc = host().openHsea(table.get());
    auto* grid = pane<vqhost::HostHseaGrid>(doc, 1);
    // The texts are formatted before the timing, so the loop compares only the two ways of storing
    // them. They lie row by row, the order in which k runs through them below.
    std::vector<CString> texts;
    texts.reserve(1001 * 1001);
    for (UINT r = 0; r < 1001; ++r)
        for (UINT c = 0; c < 1001; ++c)
            texts.push_back(table->GetTableCellData(r, c, 0, 3));
    grid->m_grid.SetRows(1001);
    grid->m_grid.SetCols(1001);
    vq::grid::GridEngine* engine = vq::flexGridEngine(grid->m_grid.m_hWnd);
    bool wrapper = state.range(0) == 1;
    for (auto _ : state) {
        size_t k = 0;
        for (long r = 0; r < 1001; ++r)
            for (long c = 0; c < 1001; ++c, ++k) {
                if (wrapper)
                    grid->m_grid.SetTextMatrix(r, c, texts[k]);
                else
                    engine->cells().set(static_cast<int>(r), static_cast<int>(c), texts[k].str());
            }
    }
    state.SetItemsProcessed(state.iterations() * 1001 * 1001);
    closeViewer(doc);
}
BENCHMARK(GridPuts)->Arg(0)->Arg(1)->ArgName("throughWrapper")->Unit(benchmark::kMillisecond);

// AdjustColumnWidth over every column and CopyData of a filled 1,001 x 1,001 grid.
void GridWidthsAndCopy(benchmark::State& state) {
    std::unique_ptr<CQoTableData> table = matrix(1000);
    CQoHSEADataTableDoc* doc = host().openHsea(table.get());
    auto* grid = pane<vqhost::HostHseaGrid>(doc, 1);
    bool copy = state.range(0) == 1;
    size_t bytes = 0;
    for (auto _ : state) {
        if (copy) {
            CMemFile file(1 << 20);
            {
                // The archive buffers its output and flushes it when destroyed. The inner block
                // ends it before GetLength(), which would otherwise miss the unflushed tail.
                CArchive ar(&file, CArchive::store);
                vq::copyGridText(ar, grid->m_grid); // the body of CopyData
            }
            bytes = file.GetLength();
        } else {
            // Selects columns 0 to 1000, the range whose widths are adjusted. Col is set first
            // because setting it moves the end of the selection along with it.
            grid->m_grid.SetCol(0);
            grid->m_grid.SetColSel(1000);
            grid->AdjustColumnWidth();
        }
    }
    if (copy) {
        // Expects at least one character and one separator per cell, 1001 x 1001 x 2 = 2,004,002
        // bytes, so that an almost empty copy is not reported as a fast one.
        if (bytes < 1001u * 1001u * 2u)
            state.SkipWithError("CopyData wrote too little");
        state.counters["bytes"] = double(bytes);
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    }
    closeViewer(doc);
}
BENCHMARK(GridWidthsAndCopy)->Arg(0)->Arg(1)->ArgName("copy")->Unit(benchmark::kMillisecond);

// --- (4) printing ------------------------------------------------------------------------

// The swept-axis chart of 1,000 curves printed on one PDF page.
void PrintThousandCurves(benchmark::State& state) {
    CQoSwAxisTableDoc* doc = host().openSwAxis(&sweep(), 0, 0);
    auto* chart = pane<vqhost::HostSwAxisChart>(doc, 2);
    // Each pass writes to the same path, so one file is left to measure and remove.
    std::string path = (std::filesystem::temp_directory_path() / "viewers_bench_print.pdf").string();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        QPainter painter(&printer);
        CDC dc;
        dc.attachPainter(&painter, painter.font());
        dc.m_bPrinting = TRUE;
        CPrintInfo info;
        // The printable area in device pixels at the printer's resolution. Only its size is used,
        // since the drawing rectangle starts at 0, 0.
        QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        info.m_rectDraw = CRect(0, 0, page.width(), page.height());
        chart->OnPrint(&dc, &info);
        // The CDC lets go of the painter before the painter ends. Ending it completes the PDF, so
        // the size read after the loop is that of a finished file.
        dc.detachPainter();
        painter.end();
    }
    state.counters["pdfBytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    closeViewer(doc);
}
BENCHMARK(PrintThousandCurves)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Written out instead of BENCHMARK_MAIN because the platform must be set before host() first runs.
// The last argument 0 of setenv keeps a platform the caller has already chosen, for instance to
// watch the windows on a screen.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

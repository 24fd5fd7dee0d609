// The viewers' panes in the host: grids, charts, selectors, frames and printing.
#include <QDir>

#include "datacore/model/QoRpmSelFunc.h"
#include "datacore/model/QoTableData.h"
#include "datacore/viewers/QoENDDataDoc.h"
#include "datacore/viewers/QoHSEADataTableDoc.h"
#include "datacore/viewers/QoRMVDataDoc.h"
#include "datacore/viewers/QoSwAxisTableDoc.h"
#include "platform/controls/OrdinalChart.h"
#include "tests/viewers/ViewerTest.h"
#include "tests/viewers/host/HostResources.h"

using namespace vqtest;

class ViewerScreens : public ViewerHostTest {};

TEST_F(ViewerScreens, EachViewerShowsItsThreePanesWithOneColumnHighlighted) {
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
            paneOf<vqhost::HostEndSelect>(doc, 0)->HighlightItem(0);
        } else if (auto* g = dynamic_cast<CQoRMVDataTableView*>(grid)) {
            g->SelectCell(-1, 0);
        } else if (auto* g = dynamic_cast<CQoHSEADataTableView*>(grid)) {
            g->SelectCell(-1, 2);
        } else if (auto* g = dynamic_cast<CQoSwAxisTableView*>(grid)) {
            g->SelectCell(-1, 0);
        }
        screenshot(doc, c.file);
    }
}

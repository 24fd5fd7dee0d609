// The chart called by ordinal: what is set reads back, the interpreted ids
// change what is shown, a click stores the hot spot before the parent hears
// of it, and pictures come at the image size.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "platform/controls/OrdinalChart.h"
#include "platform/controls/chart/ChartEngine.h"
#include "platform/ui/Wnd.h"
#include "tests/ui/UiTest.h"

namespace {

using namespace vq::chart;

// The chart's parent: records the commands it gets and the hot spot stored when each came.
class ChartParent : public CWnd {
public:
    // Holds a copy of the hot spot taken during the notification, since reading it after the click
    // could not show which came first.
    struct Command {
        WPARAM wParam;
        LPARAM lParam;
        std::vector<int> hotSpot;
    };
    std::vector<Command> commands;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Filled with -1, so entries the chart did not write stand out from a stored 0.
        std::vector<int> spot(7, -1);
        // For a control's command lParam is its window handle, so the parent needs no stored
        // reference to the chart.
        vqChartGetArray(reinterpret_cast<HWND>(lParam), kHotSpot, spot.data());
        commands.push_back({wParam, lParam, spot});
        return TRUE;
    }
};

class OrdinalChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "chart parent", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                                    nullptr));
        parent.ShowWindow(SW_SHOW);
        // The chart is 600 by 400 pixels; find and the picture test depend on these numbers.
        RECT r{0, 0, 600, 400};
        chart = vqChartCreate(kChartObjectType, 0, &r, parent.m_hWnd, 1005);
        ASSERT_NE(chart, nullptr);
    }
    void TearDown() override {
        // The chart goes first, because destroying the parent window would destroy its child and
        // leave chart a dead handle.
        vqChartDestroy(chart);
        parent.DestroyWindow();
        vq::test::settle();
    }
    // Two subsets of three points: y = subset + 1 everywhere, x = 0, 1, 2.
    void fill() {
        vqChartSetInt(chart, kSubsets, 2);
        vqChartSetInt(chart, kPoints, 3);
        for (UINT s = 0; s < 2; ++s)
            for (UINT p = 0; p < 3; ++p) {
                float x = static_cast<float>(p), y = static_cast<float>(s + 1);
                // Cells are passed by address and one at a time, after both dimensions have been
                // set.
                vqChartSetCell(chart, kXData, s, p, &x);
                vqChartSetCell(chart, kYData, s, p, &y);
            }
    }
    // A pixel of the chart window that hits the wanted kind (and subset).
    QPoint find(int kind, int subset = 0) {
        ChartEngine* e = engineOf(chart);
        // Must equal the size given to vqChartCreate, or the pixels found would not match what a
        // click on the window hits.
        QSize size(600, 400);
        for (int y = 0; y < size.height(); y += 2)
            for (int x = 0; x < size.width(); x += 2) {
                HotSpot h = e->hitTest({x, y}, size);
                // data0 is compared for curves alone; for other kinds the subset argument has no
                // effect.
                if (h.kind == kind && (kind != HotSpot::Subset || h.data0 == subset))
                    return {x, y};
            }
        ADD_FAILURE() << "no pixel of kind " << kind;
        return {};
    }

    ChartParent parent;
    HWND chart = nullptr;
};

} // namespace

TEST_F(OrdinalChartTest, ANullHandleOrAWindowOfAnotherClassDoesNothing) {
    float f = 1;
    int values[7] = {};
    // The second handle is a real window that is no chart, so a check for null is not enough to
    // pass.
    for (HWND h : {static_cast<HWND>(nullptr), parent.m_hWnd}) {
        EXPECT_FALSE(vqChartSetInt(h, kSubsets, 3));
        EXPECT_EQ(vqChartGetInt(h, kSubsets), 0);
        EXPECT_FALSE(vqChartSetArray(h, kSubsetColors, values, 3));
        EXPECT_FALSE(vqChartSetArrayPart(h, kSubsetColors, 0, 3, values));
        EXPECT_FALSE(vqChartSetCell(h, kXData, 0, 0, &f));
        EXPECT_EQ(vqChartGetArray(h, kHotSpot, values), 0);
        EXPECT_FALSE(vqChartReinitialize(h));
        EXPECT_FALSE(vqChartSetImageSize(h, 10, 10));
        EXPECT_EQ(vqChartGetPicture(h), nullptr);
        // Must leave the parent window alone, as it is used again right below and in TearDown.
        EXPECT_FALSE(vqChartDestroy(h));
    }
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(vqChartCreate(305, 0, &r, parent.m_hWnd, 1), nullptr) << "only the XY chart is made";
    EXPECT_EQ(vqChartCreate(kChartObjectType, 0, &r, nullptr, 1), nullptr);
}

TEST_F(OrdinalChartTest, EveryPropertyReadsBackAsSet) {
    vqChartSetInt(chart, 3090, 7);
    int types[] = {11, 0, 0};
    vqChartSetArray(chart, kSubsetPointTypes, types, 3);
    COLORREF colours[] = {0x0000FF, 0x808080};
    // Writing two entries from index 2 leaves 0 and 1 without a value, and they read back as 0.
    vqChartSetArrayPart(chart, kSubsetColors, 2, 2, colours); // grows to four entries
    EXPECT_EQ(vqChartGetInt(chart, 3090), 7);
    // The get call is given no buffer size, so the caller must provide enough room; eight covers
    // the four entries expected.
    int buffer[8] = {};
    ASSERT_EQ(vqChartGetArray(chart, kSubsetPointTypes, buffer), 3);
    EXPECT_EQ(std::vector<int>(buffer, buffer + 3), (std::vector<int>{11, 0, 0}));
    ASSERT_EQ(vqChartGetArray(chart, kSubsetColors, buffer), 4);
    EXPECT_EQ(std::vector<int>(buffer, buffer + 4), (std::vector<int>{0, 0, 0x0000FF, 0x808080}));
    const ChartContent& c = engineOf(chart)->content();
    EXPECT_EQ(c.pointTypes, (std::vector<int>{11, 0, 0}));
    EXPECT_EQ(c.colors.size(), 4u);
}

TEST_F(OrdinalChartTest, AnIntegerPutOfAnArrayPropertyIsStoredAndLeavesTheCurvesAsTheyWere) {
    // An integer and an array can be stored under the same id. The integer reads back, but the
    // colours and point types the curves use come from the array and stay empty.
    EXPECT_TRUE(vqChartSetInt(chart, kSubsetColors, 0x0000FF));
    EXPECT_TRUE(vqChartSetInt(chart, kSubsetPointTypes, 11));
    EXPECT_EQ(vqChartGetInt(chart, kSubsetColors), 0x0000FF);
    EXPECT_EQ(vqChartGetInt(chart, kSubsetPointTypes), 11);
    const ChartContent& c = engineOf(chart)->content();
    EXPECT_TRUE(c.colors.empty());
    EXPECT_TRUE(c.pointTypes.empty());
}

TEST_F(OrdinalChartTest, NewDimensionsKeepTheCellsInsideAndZeroTheRest) {
    fill();
    // Sizes as subsets x points go from 2 x 3 to 2 x 2, 3 x 2 and 3 x 3. Cell (1, 1) is inside at
    // each stage and keeps y = 2, while (1, 2) was cut away and returns as 0.
    vqChartSetInt(chart, kPoints, 2);  // point 2 goes
    vqChartSetInt(chart, kSubsets, 3); // subset 2 comes
    vqChartSetInt(chart, kPoints, 3);  // point 2 comes back empty
    const ChartContent& c = engineOf(chart)->content();
    ASSERT_EQ(c.subsets, 3);
    ASSERT_EQ(c.points, 3);
    EXPECT_EQ(c.yAt(1, 1), 2.0f);
    EXPECT_EQ(c.xAt(1, 1), 1.0f);
    EXPECT_EQ(c.yAt(1, 2), 0.0f);
    EXPECT_EQ(c.yAt(2, 0), 0.0f);
    // Both dimensions are 3 by now, so index 3 is the first one outside.
    float f = 5;
    EXPECT_FALSE(vqChartSetCell(chart, kYData, 3, 0, &f)) << "outside subsets x points";
    EXPECT_FALSE(vqChartSetCell(chart, kYData, 0, 3, &f));
}

TEST_F(OrdinalChartTest, AClickStoresTheHotSpotThenTellsTheParent) {
    fill();
    vqChartReinitialize(chart);
    vq::test::Driver driver;
    struct Case {
        const char* what;
        int kind, subset;
    } cases[] = {{"curve of subset 1", HotSpot::Subset, 1}, {"empty plot area", HotSpot::PlotArea, 0}};
    for (const Case& c : cases) {
        // Each case looks up its pixel afresh, then presses and releases on that same pixel.
        QPoint at = find(c.kind, c.subset);
        parent.commands.clear();
        vq::ScriptedAction press{vq::ScriptedAction::ChartPress, 1005};
        press.point = POINT{at.x(), at.y()};
        ASSERT_TRUE(driver.act(parent, press)) << c.what;
        vq::ScriptedAction release{vq::ScriptedAction::ChartRelease, 1005};
        release.point = press.point;
        driver.act(parent, release);
        // Press and release together make one click, so exactly one command may arrive.
        ASSERT_EQ(parent.commands.size(), 1u) << c.what;
        EXPECT_EQ(parent.commands[0].wParam, MAKEWPARAM(1005, kClickedNotification));
        EXPECT_EQ(parent.commands[0].lParam, reinterpret_cast<LPARAM>(chart));
        // Entry 4 of the hot spot is the kind and entry 5 the subset. A chart that notified before
        // storing would show older values here.
        EXPECT_EQ(parent.commands[0].hotSpot[4], c.kind) << c.what;
        if (c.kind == HotSpot::Subset) {
            EXPECT_EQ(parent.commands[0].hotSpot[5], c.subset);
        }
    }
}

TEST_F(OrdinalChartTest, APictureComesAtTheImageSizeOrTheWindowSize) {
    fill();
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red.
    COLORREF red = 0x0000FF;
    int heavy = HeavyLineWithMarkers;
    // One entry each, so this colours and thickens subset 0 and leaves subset 1 at its defaults.
    vqChartSetArray(chart, kSubsetColors, &red, 1);
    vqChartSetArray(chart, kSubsetPointTypes, &heavy, 1);
    struct Case {
        int w, h;
        LONG cx, cy;
    } cases[] = {{1600, 1200, 1600, 1200}, {0, 0, 600, 400}};
    for (const Case& c : cases) {
        // An image size of 0 x 0 means the window's own size, hence 600 x 400 in the second case.
        vqChartSetImageSize(chart, c.w, c.h);
        HMETAFILE mf = vqChartGetPicture(chart);
        ASSERT_NE(mf, nullptr);
        EXPECT_EQ(mf->extent.cx, c.cx);
        EXPECT_EQ(mf->extent.cy, c.cy);
        QImage image(c.cx, c.cy, QImage::Format_RGB32);
        // Starts black, so the white corner checked below can come from nothing but the picture.
        image.fill(Qt::black);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&image);
            p.drawPicture(0, 0, mf->picture);
        }
        int reds = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                QColor q = image.pixelColor(x, y);
                // Counts a pixel when red exceeds both other channels by more than 60. That admits
                // softened line edges but not white, grey or black.
                reds += q.red() > q.green() + 60 && q.red() > q.blue() + 60;
            }
        EXPECT_GT(reds, 100) << "the red curves are drawn, " << c.cx << " x " << c.cy;
        EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white)) << "the picture covers its extent";
        // The caller owns the returned picture and has to delete it, once per round.
        DeleteMetaFile(mf);
    }
}

TEST_F(OrdinalChartTest, ThePopupMenuOffersTheMenuPropertiesSetToOne) {
    vqChartSetInt(chart, 2655, 1);
    vqChartSetInt(chart, 2640, 0);
    vqChartSetInt(chart, 3168, 1);
    vqChartSetInt(chart, 3090, 1); // not a menu property
    // 2640 was set to 0 and is left out; 3090 is 1 but does not belong to the menu.
    EXPECT_EQ(menuEntries(chart), (std::vector<UINT>{2655, 3168}));
}

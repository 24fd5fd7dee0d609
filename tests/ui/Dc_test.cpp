// Drawing with Win32's pixel rules on an image: lines without their end
// point, rectangles without right and bottom, frames, text placement, the
// inverting focus rectangle; fonts by Japanese face; image lists; mapping
// modes and metafiles played onto a viewport.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPicture>

#include "platform/ui/Dc.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MetaFile.h"
#include "platform/ui/QtApp.h"
#include "tests/ui/UiTest.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = 0, kRed = RGB(255, 0, 0);

// QImage returns the pixel with red in the high byte and COLORREF keeps red in the low byte, so
// the value has to pass through QColor before it is compared.
COLORREF px(const CImageDC& dc, int x, int y) { return vq::fromQColor(QColor(dc.image().pixel(x, y))); }

class DcTest : public ::testing::Test {
protected:
    // Qt's fonts need an application object, so it must exist before a test creates any.
    void SetUp() override { vq::ensureQtApplication(); }
};

TEST_F(DcTest, LinesLeaveOutTheirEndPointAndRectanglesTheirRightAndBottom)
{
    struct Case {
        POINT from, to;
        POINT drawn, notDrawn;
    };
    // The point drawn in the first three cases is the one just before the end, which catches a
    // line that stops too early. On the slope it is the middle: from (1, 1) to (9, 5), halfway is
    // (5, 3).
    const Case cases[] = {
        {{2, 2}, {8, 2}, {7, 2}, {8, 2}},   // horizontal
        {{2, 2}, {2, 8}, {2, 7}, {2, 8}},   // vertical
        {{8, 8}, {2, 2}, {3, 3}, {2, 2}},   // diagonal, backwards
        {{1, 1}, {9, 5}, {5, 3}, {9, 5}},   // shallow slope
    };
    for (const Case& c : cases) {
        // Each case gets a fresh white image, so no pixel left by an earlier line can satisfy a
        // check.
        CImageDC dc(12, 12, kWhite);
        CPen pen(PS_SOLID, 1, kRed);
        dc.SelectObject(&pen);
        dc.MoveTo(c.from.x, c.from.y);
        dc.LineTo(c.to.x, c.to.y);
        EXPECT_EQ(px(dc, c.from.x, c.from.y), kRed);
        EXPECT_EQ(px(dc, c.drawn.x, c.drawn.y), kRed);
        EXPECT_EQ(px(dc, c.notDrawn.x, c.notDrawn.y), kWhite);
        // The position moves to the end point although that pixel is not painted. A following
        // LineTo starts there and paints it, so joined lines have no gap.
        EXPECT_EQ(dc.GetCurrentPosition(), CPoint(c.to.x, c.to.y));
    }
    CImageDC dc(12, 12, kWhite);
    // Columns 2 to 5 and rows 2 to 4 are filled, 6 and 5 being the excluded right and bottom.
    dc.FillSolidRect(CRect(2, 2, 6, 5), kRed);
    EXPECT_EQ(px(dc, 5, 4), kRed);
    EXPECT_EQ(px(dc, 6, 4), kWhite);
    EXPECT_EQ(px(dc, 5, 5), kWhite);
    EXPECT_EQ(dc.GetBkColor(), kRed); // as the framework's FillSolidRect leaves it
    // The first colour takes the top row and left column up to index 8. The second takes column 9
    // and row 9 in full, so the corners (9, 0) and (0, 9) belong to it.
    dc.Draw3dRect(CRect(0, 0, 10, 10), kBlack, RGB(0, 0, 255));
    EXPECT_EQ(px(dc, 0, 0), kBlack);
    EXPECT_EQ(px(dc, 8, 0), kBlack);
    EXPECT_EQ(px(dc, 9, 0), RGB(0, 0, 255));
    EXPECT_EQ(px(dc, 0, 9), RGB(0, 0, 255));
}

TEST_F(DcTest, TheFocusRectangleInvertsEveryOtherPixelAndUndoesItself)
{
    CImageDC dc(10, 8, RGB(212, 208, 200));
    // A deep copy, so that drawing on the device context cannot alter the picture kept for
    // comparison.
    QImage before = dc.image().copy();
    CRect r(1, 1, 9, 7);
    dc.DrawFocusRect(r);
    // The pixels drawn are those whose x + y is even: (1, 1) gives 2 and (8, 6) gives 14, while
    // (2, 1) gives 3 and stays.
    EXPECT_EQ(px(dc, 1, 1), RGB(212, 208, 200) ^ 0xFFFFFF);
    EXPECT_EQ(px(dc, 2, 1), RGB(212, 208, 200));
    EXPECT_EQ(px(dc, 8, 6), RGB(212, 208, 200) ^ 0xFFFFFF);
    EXPECT_EQ(px(dc, 4, 4), RGB(212, 208, 200)); // inside
    dc.DrawFocusRect(r);
    EXPECT_EQ(dc.image(), before);
}

TEST_F(DcTest, TextIsPlacedByTheFormatFlags)
{
    CImageDC dc(200, 40, kWhite);
    CFont font;
    // The size is in tenths of a point: 90 is 9 points, which at 96 dots per inch is 9 * 96 / 72 =
    // 12 pixels.
    ASSERT_TRUE(font.CreatePointFont(90, "ＭＳ Ｐゴシック"));
    dc.SelectObject(&font);
    CSize extent = dc.GetTextExtent("VQLT2 帯域");
    EXPECT_GT(extent.cx, 30);
    EXPECT_EQ(extent.cy, QFontMetrics(static_cast<HFONT__*>(font.m_hObject)->font).height());
    CRect calc(0, 0, 200, 0);
    // DT_CALCRECT draws nothing; it sets the rectangle to the text's size and returns the height.
    EXPECT_EQ(dc.DrawText("VQLT2 帯域", &calc, DT_CALCRECT | DT_SINGLELINE), extent.cy);
    EXPECT_EQ(calc.Width(), extent.cx);
    // Right-aligned and vertically centred: ink ends near the right edge, centred in height.
    CRect box(0, 0, 200, 40);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText("VQLT2 帯域", &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    // These starting values lose to any real pixel. If no ink is found, right stays -1 and the
    // check below fails.
    int right = -1, top = 40, bottom = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (qGray(dc.image().pixel(x, y)) < 128) {
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The margins allow for the blank space a font leaves beside and above its glyphs, which
    // differs between fonts.
    EXPECT_GE(right, 190);
    EXPECT_NEAR((top + bottom) / 2.0, 20, 4);
    // The Japanese face is served by an installed Japanese font at 12 pixels (9 points).
    const QFont& f = static_cast<HFONT__*>(font.m_hObject)->font;
    EXPECT_EQ(f.pixelSize(), 12);
    EXPECT_FALSE(QFontInfo(f).family().isEmpty());
}

TEST_F(DcTest, ImageListsHoldImagesOfOneSize)
{
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    HICON icon = vq::iconFromImage(red);
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2));
    EXPECT_EQ(list.Add(icon), 0);
    EXPECT_EQ(list.Add(icon), 1);
    EXPECT_EQ(list.GetImageCount(), 2);
    CImageDC dc(40, 20, kWhite);
    EXPECT_TRUE(list.Draw(&dc, 1, CPoint(20, 2), ILD_NORMAL));
    EXPECT_EQ(px(dc, 20, 2), kRed);
    // The 32 x 32 icon is reduced to the list's 16 x 16, so drawn at (20, 2) it covers columns 20
    // to 35 and rows 2 to 17.
    EXPECT_EQ(px(dc, 35, 17), kRed);
    EXPECT_EQ(px(dc, 36, 18), kWhite);
    // Two images have the indices 0 and 1; index 2 is refused.
    EXPECT_FALSE(list.Draw(&dc, 2, CPoint(0, 0), ILD_NORMAL));
    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 1);
    // Adding the icon did not hand it over to the list, so the test that made it destroys it.
    DestroyIcon(icon);
}

} // namespace

namespace {

// The bounding box of the pixels of one colour.
QRect boxOf(const QImage& img, COLORREF colour)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (vq::fromQColor(QColor(img.pixel(x, y))) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(DcTest, AMetafilePlayedUnderAnisotropicMappingFillsTheViewport)
{
    // A picture of logical extent 100 x 50: a red frame of one unit around its whole extent, black inside.
    QPicture picture;
    {
        QPainter p(&picture);
        p.fillRect(0, 0, 100, 50, Qt::red);
        p.fillRect(1, 1, 98, 48, Qt::black);
    }
    HMETAFILE mf = vq::createMetaFile(picture, SIZE{100, 50});
    struct Case {
        const char* name;
        int mode;
        POINT org;
        SIZE ext;
        QRect expected; // the red box on the image
    };
    const Case cases[] = {
        {"anisotropic onto (20, 30)-(180, 110)", MM_ANISOTROPIC, {20, 30}, {160, 80}, QRect(20, 30, 160, 80)},
        {"anisotropic stretched flat", MM_ANISOTROPIC, {0, 0}, {200, 25}, QRect(0, 0, 200, 25)},
        {"text mode: one pixel per unit at the origin", MM_TEXT, {10, 10}, {160, 80}, QRect(10, 10, 100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageDC dc(200, 200, kWhite);
        EXPECT_EQ(dc.SetMapMode(c.mode), MM_TEXT);
        dc.SetViewportOrg(c.org.x, c.org.y);
        dc.SetViewportExt(c.ext.cx, c.ext.cy);
        ASSERT_TRUE(dc.PlayMetaFile(mf));
        EXPECT_EQ(boxOf(dc.image(), kRed), c.expected);
        // The mapping stays for what is drawn next; MM_TEXT afterwards draws at device pixels again.
        dc.SetMapMode(MM_TEXT);
        dc.SetViewportOrg(0, 0);
        dc.FillSolidRect(CRect(190, 190, 200, 200), RGB(0, 0, 255));
        EXPECT_EQ(boxOf(dc.image(), RGB(0, 0, 255)), QRect(190, 190, 10, 10));
    }
    EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST_F(DcTest, SaveAndRestoreKeepTheMapping)
{
    CImageDC dc(100, 100, kWhite);
    int saved = dc.SaveDC();
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(100, 100);
    dc.FillSolidRect(CRect(1, 1, 2, 2), kRed); // one logical unit is ten pixels
    EXPECT_EQ(boxOf(dc.image(), kRed), QRect(10, 10, 10, 10));
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    dc.FillSolidRect(CRect(50, 50, 51, 51), kBlack);
    EXPECT_EQ(boxOf(dc.image(), kBlack), QRect(50, 50, 1, 1));
}

} // namespace

/*
 * Pins down the arithmetic of the rectangle, point and size classes. Rectangles are half-open:
 * left and top belong to them, right and bottom do not, so width is simply right minus left. Edges
 * may be reversed until NormalizeRect puts them in order.
 */
#include <gtest/gtest.h>

#include "platform/win32/Rect.h"

TEST(CRect, SizeCentreAndContainment)
{
    CRect r(10, 20, 50, 80);
    EXPECT_EQ(r.Width(), 40);
    EXPECT_EQ(r.Height(), 60);
    EXPECT_EQ(r.Size(), CSize(40, 60));
    EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
    EXPECT_EQ(r.BottomRight(), CPoint(50, 80));
    EXPECT_EQ(r.CenterPoint(), CPoint(30, 50));
    // Right and bottom edges are outside.
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_TRUE(r.PtInRect(CPoint(49, 79)));
    EXPECT_FALSE(r.PtInRect(CPoint(50, 50)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 80)));
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
}

TEST(CRect, EmptyNullAndNormalised)
{
    EXPECT_TRUE(CRect().IsRectNull());
    EXPECT_TRUE(CRect().IsRectEmpty());
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_TRUE(CRect(9, 0, 5, 9).IsRectEmpty());
    // With right below left the width is -4, which counts as empty, but null requires all four
    // edges to be zero.
    EXPECT_FALSE(CRect(9, 0, 5, 9).IsRectNull());
    CRect r(9, 8, 5, 2);
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(5, 2, 9, 8));
    r.SetRectEmpty();
    EXPECT_TRUE(r.IsRectNull());
}

TEST(CRect, OffsetInflateDeflate)
{
    CRect r(0, 0, 10, 10);
    r.OffsetRect(5, -5);
    EXPECT_EQ(r, CRect(5, -5, 15, 5));
    r.OffsetRect(CPoint(-5, 5));
    EXPECT_EQ(r, CRect(0, 0, 10, 10));
    // Each side moves outwards, so the width grows by twice the argument, from 10 to 14.
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(-2, -3, 12, 13));
    r.DeflateRect(2, 3);
    EXPECT_EQ(r, CRect(0, 0, 10, 10));
    const RECT* raw = r;
    EXPECT_EQ(raw->right, 10);
}

TEST(CPoint, ArithmeticWithSizes)
{
    CPoint p(3, 4);
    EXPECT_EQ(p + CSize(1, 1), CPoint(4, 5));
    EXPECT_EQ(p - CSize(1, 1), CPoint(2, 3));
    // The difference of two points is a size, whereas a point minus a size stays a point.
    EXPECT_EQ(CPoint(10, 10) - p, CSize(7, 6));
    p += CSize(2, 2);
    p -= CSize(1, 0);
    EXPECT_EQ(p, CPoint(4, 6));
    p.Offset(-4, -6);
    EXPECT_EQ(p, CPoint());
    EXPECT_EQ(CSize(1, 2) + CSize(3, 4), CSize(4, 6));
}

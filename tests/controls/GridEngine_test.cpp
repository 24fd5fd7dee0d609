// The grid's cell store keeps texts of any length exactly, in 16 bytes a
// short cell, and keeps what lies inside both dimensions on a resize.
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/grid/GridEngine.h"

using vq::grid::CellStore;
using vq::grid::GridEngine;

TEST(CellStore, TextsOfEveryLengthReadBackExactly) {
    CellStore s;
    s.resize(3, 3);
    // The lengths straddle the limit of a 16-byte cell: 15 bytes, then 16, then far beyond. All go
    // into the same cell, so each also tests overwriting the previous one.
    const std::string texts[] = {
        "", "1", "2.500e-01", "fifteen bytes..", "sixteen bytes...", "データ 音 ﾃﾞｰﾀ", std::string(300, 'x')};
    for (const std::string& t : texts) {
        s.set(1, 2, t);
        EXPECT_EQ(s.get(1, 2), t) << t.size() << " bytes";
    }
    // A long text replaced by a short one and back reuses the overflow slot.
    s.set(0, 0, std::string(40, 'a'));
    s.set(0, 0, "b");
    // A second long text in a neighbouring cell must not disturb the short text now in (0, 0).
    s.set(0, 1, std::string(50, 'c'));
    EXPECT_EQ(s.get(0, 0), "b");
    EXPECT_EQ(s.get(0, 1), std::string(50, 'c'));
}

TEST(CellStore, OutsideTheGridNothingIsStoredAndTheTextIsEmpty) {
    CellStore s;
    s.resize(2, 2);
    // One index below and one past the end, for rows and for columns.
    for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
        s.set(r, c, "x");
        EXPECT_EQ(s.get(r, c), "");
    }
}

TEST(CellStore, ResizeKeepsTheCellsInsideBothDimensions) {
    CellStore s;
    s.resize(3, 3);
    // The text encodes its position, so (2, 1) holds "21". The corner gets 20 bytes instead, to
    // have an overflowing text cut away by the resize.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            s.set(r, c, r == 2 && c == 2 ? std::string(20, 'L') : std::to_string(10 * r + c));
    s.resize(4, 2); // a column goes, a row comes
    EXPECT_EQ(s.get(2, 1), "21");
    EXPECT_EQ(s.get(3, 0), "");
    EXPECT_EQ(s.get(2, 2), "");
    // The column count stays the same here, so the cells that remain keep their place within a
    // row.
    s.resize(2, 2); // rows only
    EXPECT_EQ(s.get(1, 1), "11");
    s.resize(3, 3);
    EXPECT_EQ(s.get(2, 2), "") << "a cell cut away and grown back is empty";
}

TEST(CellStore, AMillionNumberCellsTakeSixteenBytesEach) {
    CellStore s;
    s.resize(1001, 1001);
    for (int r = 0; r < 1001; ++r)
        for (int c = 0; c < 1001; ++c)
            s.set(r, c, "1.234e-05");
    // 1001 * 1001 * 16 is 16,032,016 bytes. The extra 4096 allow for bookkeeping, but not for even
    // one more byte per cell.
    EXPECT_LE(s.bytes(), 1001u * 1001u * 16u + 4096u);
}

TEST(GridEngine, CellsOnScreenFollowTheFixedCellsAndTheScrollPosition) {
    // Columns are 50 pixels wide and rows 20 high. With one fixed column and left column 3, x 0 to
    // 49 is column 0, 50 to 99 column 3 and 100 to 149 column 4.
    GridEngine g(1.0, 50, 20);
    g.setSize(10, 10);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setTopRow(5);
    g.setLeftCol(3);
    vq::grid::CellPos p;
    struct Case {
        int x, y, row, col;
    } cases[] = {{10, 10, 0, 0}, {60, 10, 0, 3}, {10, 25, 5, 0}, {110, 45, 6, 4}};
    for (const Case& c : cases) {
        ASSERT_TRUE(g.cellAt(c.x, c.y, p)) << c.x << "," << c.y;
        EXPECT_EQ(p.row, c.row);
        EXPECT_EQ(p.col, c.col);
    }
    int x, y, w, h;
    // Row 2 and column 2 lie between the fixed cells and the first scrolled ones, so they have no
    // place on screen.
    EXPECT_FALSE(g.cellRect({2, 2}, x, y, w, h)) << "scrolled away";
    ASSERT_TRUE(g.cellRect({6, 4}, x, y, w, h));
    // The fixed column and column 3 come first, 50 + 50. Likewise y is 20 for the fixed row plus
    // 20 for row 5.
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 40);
}

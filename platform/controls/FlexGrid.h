#pragma once
// The read-only FlexGrid control, made by its class id (a dialog template
// item of that window class) and driven through its automation interface by
// member id (CMSFlexGrid, CWnd::InvokeHelper). Members, all read and written,
// row and column indexes from 0 with the fixed rows and columns first:
//   Rows 4, Cols 5, FixedRows 6, FixedCols 7 (the two ids of our choosing,
//   the free ones between Cols and TopRow), TopRow 8, LeftCol 9, Row 10,
//   Col 11, RowSel 12, ColSel 13, ColWidth(index) 57 in twips (shown at
//   twips x 96 / 1440 pixels), TextMatrix(row, col) 65.
// A new grid has 2 x 2 cells, one fixed row and column, Row = Col = RowSel =
// ColSel = 1. Putting Row or Col makes the cursor cell the whole selection.
// A put outside the grid is ignored; a TextMatrix get outside it answers the
// empty text. Changing Rows or Cols keeps the cells inside both dimensions.
// A person's selection sends WM_COMMAND(MAKEWPARAM(id, kFlexGridSelChange))
// to the parent for every change, and kFlexGridClick when the button is released.
#include "platform/win32/Handles.h"
#include "platform/win32/WinTypes.h"

namespace vq {

constexpr const char* kFlexGridClassId = "{6262D3A0-531B-11CF-91F6-C2863C385E30}";

namespace flexgrid {
constexpr long kRows = 4;
constexpr long kCols = 5;
constexpr long kFixedRows = 6;
constexpr long kFixedCols = 7;
constexpr long kTopRow = 8;
constexpr long kLeftCol = 9;
constexpr long kRow = 10;
constexpr long kCol = 11;
constexpr long kRowSel = 12;
constexpr long kColSel = 13;
constexpr long kColWidth = 57;
constexpr long kTextMatrix = 65;
constexpr int kTwipsPerInch = 1440;
constexpr int kPixelsPerInch = 96;
} // namespace flexgrid

constexpr WORD kFlexGridSelChange = 0x0101;
constexpr WORD kFlexGridClick = 0x0102;

namespace grid {
class GridEngine;
}
// The engine of a FlexGrid window, or NULL (tests and benchmarks compare against direct puts).
grid::GridEngine* flexGridEngine(HWND hWnd);
// Makes sure the window class is registered (the library registers it when loaded).
bool registerFlexGridClass();

} // namespace vq

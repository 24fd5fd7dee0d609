#pragma once
// The graph control of the leak windows, made by its class id (a dialog
// template item of that window class) and driven by property and method ids
// through its automation interface (CPesgo). What the ids mean here:
//   0xB series count, 0xC points per series (both keep the values inside the
//   new dimensions); indexed 0x80 / 0x81 (series, point, R4) the X and Y of a
//   point; 0x83 (series, text) label; 0x84 (series, COLORREF) colour; 0x86
//   (series, type) drawing type (1: line with a marker at every point, others
//   a plain line); 0xBE (axis, count) series on a value axis; 0xC1 (axis, R4)
//   the axis's share of the height; 0xC3 the working axis; 0x9 title; 0xA
//   subtitle; 0x20 the X axis text; 0x21 the working axis's text; 0x28 = 2 a
//   logarithmic X axis; 0x29 = 1 a logarithmic value axis, except on stacked
//   axes (0x15D = 1), which hold level differences and stay linear. Every
//   other id is stored as put and read back by a property get.
// Methods: 0x71 (I2, I2), 0x72 (), 0x73 () lay the chart out again and
// repaint it (TRUE); 0x1F6 (pointers to axis, x, y as I4 and graph x, y as
// R8, then three BOOL) converts the pixel (x, y) into graph values on the
// axis, the exact inverse of the drawn transform; with the first BOOL set it
// converts graph values into the pixel instead.
// Events to the containing window: 5 (I2, I4, I4 by reference: 5, series,
// point) on a press within 6 pixels of a point; -606 (button, shift I2, x, y
// I4) on a move with the left button held; -607 the same on its release.
#include <QPoint>
#include <map>
#include <utility>

#include "platform/win32/Handles.h"
#include "platform/win32/WinTypes.h"

namespace vq {

constexpr const char* kPesgoClassId = "{29964259-FC93-4847-B582-D72B102C2516}";

namespace pesgo {
constexpr long kSubsets = 0xB;
constexpr long kPoints = 0xC;
constexpr long kXData = 0x80;
constexpr long kYData = 0x81;
constexpr long kSubsetLabel = 0x83;
constexpr long kSubsetColor = 0x84;
constexpr long kSubsetType = 0x86;
constexpr long kAxisSubsets = 0xBE;
constexpr long kAxisShare = 0xC1;
constexpr long kWorkingAxis = 0xC3;
constexpr long kTitle = 0x9;
constexpr long kSubtitle = 0xA;
constexpr long kXLabel = 0x20;
constexpr long kYLabel = 0x21;
constexpr long kXScale = 0x28;
constexpr long kYScale = 0x29;
constexpr long kStackedAxes = 0x15D;
constexpr long kConvert = 0x1F6;
constexpr long kPointEvent = 5;
constexpr long kMouseMoveEvent = -606;
constexpr long kMouseUpEvent = -607;
} // namespace pesgo

namespace chart {
class ChartEngine;
}
// The engine of such a chart window, or NULL (tests read the content).
chart::ChartEngine* pesgoEngine(HWND hWnd);
// The client pixel at which a point is drawn now.
QPoint pesgoPointPixel(HWND hWnd, int subset, int point);
// Paints of the window so far.
int pesgoPaintCount(HWND hWnd);
// Makes sure the window class is registered (the library registers it when loaded).
bool registerPesgoClass();

} // namespace vq

#pragma once
// The chart library that the data viewers call by ordinal, one function per
// role (the ordinal in brackets). Charts are windows of the class "VqChart";
// every function takes the chart's handle and does nothing for NULL or for a
// handle of no chart. Properties are stored as set and read back by the
// store; the ids below are interpreted into what the chart shows:
//   2115 subsets, 2120 points per subset (a new value resizes the x and y
//   arrays, keeping the cells inside both dimensions and zeroing the rest);
//   2135, 2140 x and y (float, by subset and point); 2190 subset colours
//   (COLORREF; fewer colours than subsets cycle); 3271 subset point types
//   (11 heavier lines with markers, 0 plain); 2610 the last hot spot, seven
//   integers {left, top, right, bottom, kind, data 0, data 1}: kind 5 a
//   subset (curve or legend entry, data 0 its index), kind 3 the plot area.
// A left click stores the hot spot and then sends WM_COMMAND with
// MAKEWPARAM(control id, 3954) and the chart's handle to the parent window.
// The popup menu offers one entry per menu property set to 1.
// Changes show at the next paint; vqChartReinitialize lays the chart out now.
#include "platform/ui/MetaFile.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Rect.h"

namespace vq::chart {
constexpr int kChartObjectType = 304; // the XY line chart, the only kind made
constexpr UINT kSubsets = 2115;
constexpr UINT kPoints = 2120;
constexpr UINT kXData = 2135;
constexpr UINT kYData = 2140;
constexpr UINT kSubsetColors = 2190;
constexpr UINT kSubsetPointTypes = 3271;
constexpr UINT kHotSpot = 2610;
constexpr WORD kClickedNotification = 3954;
} // namespace vq::chart

// [19] Creates a chart window of objectType 304 as a child of parent; NULL for another type or no parent.
HWND vqChartCreate(int objectType, DWORD style, const RECT* rect, HWND parent, UINT id);
// [20]
BOOL vqChartDestroy(HWND chart);
// [7], [8]
BOOL vqChartSetInt(HWND chart, UINT property, int value);
int vqChartGetInt(HWND chart, UINT property);
// [3] Replaces an array property: count floats for 2135 and 2140 (subset-major), else count 32-bit integers.
BOOL vqChartSetArray(HWND chart, UINT property, const void* values, UINT count);
// [59] Writes count values from index first, growing the array.
BOOL vqChartSetArrayPart(HWND chart, UINT property, UINT first, UINT count, const void* values);
// [50] One float cell of 2135 or 2140 inside subsets x points; other cells are refused.
BOOL vqChartSetCell(HWND chart, UINT property, UINT subset, UINT point, const float* value);
// [4] Copies a property into buffer (integers or floats as stored); returns the number of values.
int vqChartGetArray(HWND chart, UINT property, void* buffer);
// [34]
BOOL vqChartReinitialize(HWND chart);
// [24] The size pictures are drawn at; (0, 0): the window's size.
BOOL vqChartSetImageSize(HWND chart, int width, int height);
// [23] The chart drawn at the image size; the caller frees it with DeleteMetaFile.
HMETAFILE vqChartGetPicture(HWND chart);
// Not a role of the library's: the legend text of a subset (hosts name their curves).
BOOL vqChartSetSubsetLabel(HWND chart, UINT subset, const char* label);

namespace vq::chart {
class ChartEngine;
// The engine of a chart window, or NULL (tests read what was set).
ChartEngine* engineOf(HWND chart);
// The entries of the chart's popup menu: the menu properties set to 1, in id order.
std::vector<UINT> menuEntries(HWND chart);
// Paints of the chart window so far.
int paintCountOf(HWND chart);
} // namespace vq::chart

#pragma once
// The resources of the viewer host: its menu and document strings, the forms
// the viewer panes are made from (11402 with list box 11306, 11403 with the
// FlexGrid 11307), the drag cursors 11301-11303, element images 87-92 and
// the data core's strings.
#include "platform/mfc/Resource.h"

namespace vqhost {

constexpr UINT kMainFrame = 128;
constexpr UINT kEndDocument = 129, kRmvDocument = 130, kHseaDocument = 131, kSwAxisDocument = 132;

constexpr UINT ID_SAMPLE_END = 32801, ID_SAMPLE_RMV = 32802, ID_SAMPLE_HSEA = 32803, ID_SAMPLE_SWAXIS = 32804;
constexpr UINT ID_DELETE_SAMPLE_DATA = 32807;

constexpr UINT kSelectForm = 11402, kSelectList = 11306;
constexpr UINT kGridForm = 11403, kGrid = 11307;
constexpr UINT kFirstCursor = 11301, kLastCursor = 11303;
constexpr UINT kFirstElementImage = 87, kLastElementImage = 92;

vq::ResourceTable hostResources();

} // namespace vqhost

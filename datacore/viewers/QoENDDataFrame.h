#pragma once
// CQoENDDataFrame: the END viewer's MDI child frame; the host creates its
// splitter (columns 0 selector, 1 grid, 2 chart) in OnCreateClient.
#include "platform/controls/SECWorksheetWnd.h"
#include "platform/ui/SplitterWnd.h"

class CQoENDDataFrame : public SECWorksheetWnd {
    DECLARE_DYNCREATE(CQoENDDataFrame)
public:
    CQoENDDataFrame() = default;
    CSplitterWnd m_wndSplitter;
};

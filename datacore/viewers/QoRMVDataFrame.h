#pragma once
// CQoRMVDataFrame: the RMV viewer's MDI child frame; the host creates its
// splitter (columns 0 selector, 1 grid, 2 chart) in OnCreateClient.
#include "platform/controls/SECWorksheetWnd.h"
#include "platform/ui/SplitterWnd.h"

class CQoRMVDataFrame : public SECWorksheetWnd {
    DECLARE_DYNCREATE(CQoRMVDataFrame)
public:
    CQoRMVDataFrame() = default;
    CSplitterWnd m_wndSplitter;
};

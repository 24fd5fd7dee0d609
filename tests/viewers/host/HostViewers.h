#pragma once
// The host's frames and panes of the four viewers: each frame splits itself
// into selector, grid and chart and makes the grid the active pane; each pane
// fills itself from its document when the views are refreshed, and answers
// a hint from another pane (a subset or column) with a highlight.
#include "datacore/viewers/QoENDDataFrame.h"
#include "datacore/viewers/QoENDDataGraphView.h"
#include "datacore/viewers/QoENDDataSelectView.h"
#include "datacore/viewers/QoENDDataTableView.h"
#include "datacore/viewers/QoHSEADataGraphView.h"
#include "datacore/viewers/QoHSEADataSelectView.h"
#include "datacore/viewers/QoHSEADataTableFrame.h"
#include "datacore/viewers/QoHSEADataTableView.h"
#include "datacore/viewers/QoRMVDataFrame.h"
#include "datacore/viewers/QoRMVDataGraphView.h"
#include "datacore/viewers/QoRMVDataSelectView.h"
#include "datacore/viewers/QoRMVDataTableView.h"
#include "datacore/viewers/QoSwAxisGraphView.h"
#include "datacore/viewers/QoSwAxisSelectView.h"
#include "datacore/viewers/QoSwAxisTableFrame.h"
#include "datacore/viewers/QoSwAxisTableView.h"

class CQoTableData;

namespace vqhost {

// --- END -------------------------------------------------------------------------------
class HostEndSelect : public CQoENDDataSelectView {
    DECLARE_DYNCREATE(HostEndSelect)
public:
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
};
class HostEndGrid : public CQoENDDataTableView {
    DECLARE_DYNCREATE(HostEndGrid)
public:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
};
class HostEndChart : public CQoENDDataGraphView {
    DECLARE_DYNCREATE(HostEndChart)
public:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
};
class HostEndFrame : public CQoENDDataFrame {
    DECLARE_DYNCREATE(HostEndFrame)
public:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
};

// --- RMV -------------------------------------------------------------------------------
class HostRmvSelect : public CQoRMVDataSelectView {
    DECLARE_DYNCREATE(HostRmvSelect)
public:
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
};
class HostRmvGrid : public CQoRMVDataTableView {
    DECLARE_DYNCREATE(HostRmvGrid)
public:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    afx_msg void OnGridClick();
    DECLARE_MESSAGE_MAP()
};
class HostRmvChart : public CQoRMVDataGraphView {
    DECLARE_DYNCREATE(HostRmvChart)
public:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // What this pane was told, as "sender hint" (NULL sender: "-"), for the tests.
    std::vector<std::string> updates;
};
class HostRmvFrame : public CQoRMVDataFrame {
    DECLARE_DYNCREATE(HostRmvFrame)
public:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
};

// --- HSEA ------------------------------------------------------------------------------
class HostHseaSelect : public CQoHSEADataSelectView {
    DECLARE_DYNCREATE(HostHseaSelect)
public:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
};
class HostHseaGrid : public CQoHSEADataTableView {
    DECLARE_DYNCREATE(HostHseaGrid)
public:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    afx_msg void OnGridClick();
    DECLARE_MESSAGE_MAP()
};
class HostHseaChart : public CQoHSEADataGraphView {
    DECLARE_DYNCREATE(HostHseaChart)
public:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
};
class HostHseaFrame : public CQoHSEADataTableFrame {
    DECLARE_DYNCREATE(HostHseaFrame)
public:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
};

// --- SwAxis ----------------------------------------------------------------------------
class HostSwAxisGrid : public CQoSwAxisTableView {
    DECLARE_DYNCREATE(HostSwAxisGrid)
public:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    afx_msg void OnGridClick();
    DECLARE_MESSAGE_MAP()
};
class HostSwAxisChart : public CQoSwAxisGraphView {
    DECLARE_DYNCREATE(HostSwAxisChart)
public:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
};
class HostSwAxisFrame : public CQoSwAxisTableFrame {
    DECLARE_DYNCREATE(HostSwAxisFrame)
public:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // Copy: the grid's text on the clipboard.
    afx_msg void OnEditCopy();
    DECLARE_MESSAGE_MAP()
};

// The pane of a viewer frame at splitter column col (0 selector, 1 grid, 2 chart), or NULL.
CView* paneOf(CFrameWnd* frame, int col);

} // namespace vqhost

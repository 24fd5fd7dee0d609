/*
 * Builds the frame in stages: the style before the window exists, then the tool bar, the status
 * bar and the docking. Returning -1 while a bar is being made cancels the window. On closing, the
 * document may refuse first, and only then are the companions ended and the base class allowed to
 * close.
 */
#include "app/MainFrame.h"

#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "platform/ui/Document.h"

namespace {

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                            ID_INDICATOR_SCRL};

} // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Set after the base call so that this value replaces whatever style the base class chose.
    cs.style = kFrameStyle;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(sizeof kIndicators / sizeof kIndicators[0])))
        return -1;
    // Pane 0 is the leading separator in kIndicators; stretching it keeps the key indicators at
    // the right edge.
    m_wndStatusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_NORMAL | SBPS_STRETCH, 0);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    // Docking has to be enabled on both the bar and the frame before DockControlBar.
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    return 0;
}

void CMainFrame::OnClose()
{
    CDocument* doc = GetActiveDocument();
    if (doc) {
        if (!doc->CanCloseFrame(this))
            return;
        // The engineer has answered the save prompt; the framework's close must not ask again.
        doc->SetModifiedFlag(FALSE);
    }
    if (CVQLT2App* app = theVQLT2App())
        app->TerminateServers(); // each terminator guarded: nothing it throws keeps the program alive
    CFrameWnd::OnClose();
}

/*
 * Each child frame lives in a sub-window of a QMdiArea, which is the central widget of the main
 * frame. OnCreateClient must have made that area before a child can be created, as Create fails
 * without one. The main frame remembers its active child as a window handle, set by the area's
 * activation signal and by explicit activation, and looks the object up again at each use.
 * Commands and accelerators start from that pairing: the active child is offered a command first,
 * while a child's accelerators target the main frame.
 */
#include "platform/ui/MDIFrameWnd.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "platform/mfc/Resource.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowHost.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

namespace {

// A child frame's window: a main window (for the panes' layout) inside a sub-window of the MDI area.
class ChildFrameWidget : public vq::HostedWidget<QMainWindow> {
public:
    explicit ChildFrameWidget(QMdiArea* area) : HostedWidget<QMainWindow>(false, nullptr)
    {
        // QMainWindow makes itself a top-level window by default; plain widget flags let it sit
        // inside the sub-window.
        setWindowFlags(Qt::Widget);
        if (area) {
            m_sub = area->addSubWindow(this);
            // Closing the sub-window must not delete it, because the child frame's widget is
            // inside; CMDIChildWnd::DestroyWindow disposes of it instead.
            m_sub->setAttribute(Qt::WA_DeleteOnClose, false);
            // Both start hidden: showing the frame shows its sub-window.
            m_sub->hide();
            // The qualified call skips the override below, so this initial hiding does not go
            // through the host's show and hide handling.
            QWidget::setVisible(false);
        }
    }
    QMdiSubWindow* subWindow() const { return m_sub; }
    void setText(const std::string& text) override
    {
        WindowHost::setText(text);
        setWindowTitle(QString::fromStdString(text));
        if (m_sub)
            m_sub->setWindowTitle(QString::fromStdString(text));
    }
    // Showing or hiding the frame shows or hides its sub-window.
    void setVisible(bool visible) override
    {
        HostedWidget<QMainWindow>::setVisible(visible);
        // Changing the sub-window's visibility can call back into this method for its inner
        // widget; m_showing ends that recursion after one level.
        if (m_sub && !m_showing && m_sub->isVisible() != visible) {
            m_showing = true;
            m_sub->setVisible(visible);
            m_showing = false;
        }
    }

private:
    // Qt may delete the sub-window first, for example along with the area; the pointer then turns
    // null and the checks on it still hold.
    QPointer<QMdiSubWindow> m_sub;
    bool m_showing = false;
};

QMdiArea* areaOf(QWidget* w)
{
    auto* main = dynamic_cast<QMainWindow*>(w);
    return main ? qobject_cast<QMdiArea*>(main->centralWidget()) : nullptr;
}

// The comma expression registers the class during static initialization and the constant itself is
// just true. The factory receives the parent's widget, from which areaOf finds the area to join.
const bool g_childClass = (vq::registerWindowClass("VqMDIChildWnd",
                                                   [](DWORD, QWidget* parent) -> vq::WindowHost* {
                                                       return new ChildFrameWidget(areaOf(parent));
                                                   }),
                           true);

CMDIChildWnd* childOf(QMdiSubWindow* sub)
{
    // A null sub-window, a widget without a host and a host whose window is already destroyed all
    // give null, so a stale wnd pointer is not followed.
    vq::WindowHost* h = sub ? vq::WindowHost::fromWidget(sub->widget()) : nullptr;
    return h && !h->windowDestroyed ? dynamic_cast<CMDIChildWnd*>(h->wnd) : nullptr;
}

} // namespace

// --- CMDIFrameWnd -------------------------------------------------------------------------

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*)
{
    auto* main = dynamic_cast<QMainWindow*>(widget());
    if (!main)
        return FALSE;
    auto* area = new QMdiArea(main);
    area->setBackground(QColor(128, 128, 128));
    main->setCentralWidget(area);
    // The lambda keeps the handle, not this, and looks the frame up when the signal arrives. A
    // null sub-window, sent when no child is active, leaves the remembered child as it was.
    HWND self = m_hWnd;
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [self](QMdiSubWindow* sub) {
        auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(self));
        if (CMDIChildWnd* child = childOf(sub); frame && child)
            frame->m_hWndActiveChild = child->m_hWnd;
    });
    return TRUE;
}

QMdiArea* CMDIFrameWnd::mdiArea() const { return areaOf(widget()); }

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    // The remembered handle wins; the area's current sub-window is asked only when that handle no
    // longer leads to a child frame.
    auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(m_hWndActiveChild));
    if (!child)
        if (QMdiArea* area = mdiArea())
            child = childOf(area->currentSubWindow());
    if (pbMaximized) {
        auto* w = child ? dynamic_cast<ChildFrameWidget*>(child->widget()) : nullptr;
        *pbMaximized = w && w->subWindow() && w->subWindow()->isMaximized();
    }
    return child;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    auto* child = dynamic_cast<CMDIChildWnd*>(pWndActivate);
    if (!child || !child->host())
        return;
    // The handle is stored before the area is told, so code run by the activation signal already
    // sees the new child.
    m_hWndActiveChild = child->m_hWnd;
    // The static cast relies on the child having been made with the VqMDIChildWnd class, as Create
    // does.
    auto* w = static_cast<ChildFrameWidget*>(child->widget());
    if (QMdiArea* area = mdiArea(); area && w->subWindow())
        area->setActiveSubWindow(w->subWindow());
}

void CMDIFrameWnd::MDINext()
{
    if (QMdiArea* area = mdiArea()) {
        area->activateNextSubWindow();
        if (CMDIChildWnd* c = childOf(area->currentSubWindow()))
            m_hWndActiveChild = c->m_hWnd;
    }
}

void CMDIFrameWnd::MDICascade()
{
    if (QMdiArea* area = mdiArea())
        area->cascadeSubWindows();
}

void CMDIFrameWnd::MDITile()
{
    if (QMdiArea* area = mdiArea())
        area->tileSubWindows();
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The main window asks every document before anything closes.
void CMDIFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    // Only the application's main window asks; another MDI frame closes without the question. A
    // refusal returns before the base class can start closing.
    if (app && app->m_pMainWnd == this && !app->SaveAllModified())
        return;
    CFrameWnd::OnClose();
}

// --- CMDIChildWnd -------------------------------------------------------------------------

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CMDIFrameWnd* pParentWnd,
                          CCreateContext* pContext)
{
    if (!pParentWnd)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
    QMdiArea* area = pParentWnd ? pParentWnd->mdiArea() : nullptr;
    if (!area)
        return FALSE;
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    CRect r(rect);
    // Only the left edge is tested; when it has this value, the other three edges are ignored.
    if (r.left == static_cast<int>(0x80000000)) {
        // Each new child a little below and right of the one before, three quarters of the area in size.
        int n = static_cast<int>(area->subWindowList().size()) % 8;
        // With 10 children in an area of 1000 by 800, n is 10 % 8 = 2, so the child starts at 48,
        // 48 and measures 750 by 600. An area 240 wide would give 180, which is raised to 200.
        int cx = std::max(200, area->width() * 3 / 4), cy = std::max(150, area->height() * 3 / 4);
        r = CRect(n * 24, n * 24, n * 24 + cx, n * 24 + cy);
    }
    // Creation runs without WS_VISIBLE and the child is shown at the end, so it does not appear
    // before its sub-window has its geometry.
    bool visible = (dwStyle & WS_VISIBLE) != 0;
    if (!CreateEx(0, "VqMDIChildWnd", lpszWindowName, (dwStyle | WS_CHILD) & ~WS_VISIBLE, r.left, r.top, r.Width(),
                  r.Height(), pParentWnd->m_hWnd, nullptr, pContext))
        return FALSE;
    // The sub-window is what the area positions, so the rectangle has to be applied to it as well
    // as to the frame inside.
    if (auto* sub = static_cast<ChildFrameWidget*>(widget())->subWindow())
        sub->setGeometry(r.left, r.top, r.Width(), r.Height());
    if (visible)
        ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDResource = nIDResource;
    std::string full = vq::loadResourceString(nIDResource);
    // The title is the text before the first line break: "Plan\nPlan file" gives "Plan". Without a
    // break, find returns npos and substr keeps the whole string.
    std::string title = full.substr(0, full.find('\n'));
    // WS_VISIBLE is removed, so a loaded frame stays hidden until something such as ActivateFrame
    // shows it. A parent that is not an MDI frame becomes null, and Create then tries the
    // application's main window.
    return Create(nullptr, title.c_str(), (dwDefaultStyle | WS_CHILD) & ~WS_VISIBLE, rectDefault,
                  dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const { return dynamic_cast<CMDIFrameWnd*>(GetParentFrame()); }

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* main = GetMDIFrame())
        main->MDIActivate(this);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CFrameWnd::ActivateFrame(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    // The document's title needs the caller's request, the FWS_ADDTOTITLE style and an active
    // document; otherwise the caption returns to the title given at creation.
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc)
        SetWindowText(doc->GetTitle());
    else
        SetWindowText(m_strTitle);
}

// A click anywhere in the child makes it the active child.
int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int result = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // Both no-activate answers from the base class are respected, and the active child then stays
    // unchanged.
    if (result != MA_NOACTIVATE && result != MA_NOACTIVATEANDEAT)
        MDIActivate();
    return result;
}

BOOL CMDIChildWnd::DestroyWindow()
{
    auto* w = dynamic_cast<ChildFrameWidget*>(widget());
    // The sub-window is fetched before the base call, since afterwards neither this nor the widget
    // may exist; from there on only locals are used. deleteLater waits for the event loop, so a
    // handler still running in the sub-window does not lose it midway.
    QPointer<QMdiSubWindow> sub = w ? w->subWindow() : nullptr;
    BOOL done = CFrameWnd::DestroyWindow(); // may delete this
    if (sub) {
        sub->hide();
        sub->deleteLater();
    }
    return done;
}

CWnd* CMDIChildWnd::acceleratorTarget()
{
    CMDIFrameWnd* main = GetMDIFrame();
    return main ? static_cast<CWnd*>(main) : this;
}

/*
 * Implements the frame window: its Qt main window, menu, accelerators, control bars, active view
 * and closing. LoadFrame records the resource id and creates the window, and OnCreate then builds
 * the menu and the client view. Menu choices and accelerators become WM_COMMAND messages, and
 * OnCmdMsg offers commands to the active view, then the frame, then the application. Control bars
 * and menu items get their state through the same frame. Since the frame deletes itself when its
 * window is gone, code that runs after a command or a close finds it again by window handle.
 */
#include "platform/ui/FrameWnd.h"

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "platform/mfc/Resource.h"
#include "platform/ui/ActionCmdUI.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Dc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/Menu.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowHost.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_KANA, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(static_cast<int>(0x80000000), static_cast<int>(0x80000000), 0, 0);

namespace {

// The frame's window: a main window whose client area lies below the menu bar.
class FrameWidget : public vq::HostedWidget<QMainWindow> {
public:
    FrameWidget() : HostedWidget<QMainWindow>(true, nullptr) { setDockOptions(QMainWindow::AnimatedDocks); }
    QRect clientArea() const override
    {
        // The bottom of a QRect is its last row, hence the + 1: a menu bar on rows 0 to 21 makes
        // the client area start at row 22.
        QRect r = rect();
        if (QWidget* m = menuWidget(); m && !m->isHidden())
            r.setTop(m->geometry().bottom() + 1);
        return r;
    }
    void setText(const std::string& text) override
    {
        // The base keeps the window text, and the Qt title has to be set as well for the caption
        // to follow it.
        WindowHost::setText(text);
        setWindowTitle(QString::fromStdString(text));
    }
};

// The initializer registers the class as a side effect; the comma expression only gives the
// constant a value. The name must match the one CFrameWnd::Create passes to CreateEx.
const bool g_frameClass = (vq::registerWindowClass(
                               "VqFrameWnd", [](DWORD, QWidget*) -> vq::WindowHost* { return new FrameWidget; }),
                           true);

} // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    // The frame owns the icon that LoadFrame loaded.
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

BOOL CFrameWnd::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, LPCSTR,
                       DWORD dwExStyle, CCreateContext* pContext)
{
    m_pCreateContext = pContext;
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    CRect r(rect);
    int x = r.left, y = r.top, cx = r.Width(), cy = r.Height();
    // Only the left edge is compared with the marker in rectDefault; a match replaces position and
    // size with 640 by 480 at (40, 40).
    if (r.left == static_cast<int>(0x80000000)) {
        x = 40;
        y = 40;
        cx = 640;
        cy = 480;
    }
    // WS_CHILD is removed, so a frame made here is top-level even with a parent. The context
    // travels as the creation parameter, from which OnCreate takes it back.
    BOOL ok = CreateEx(dwExStyle, "VqFrameWnd", lpszWindowName, dwStyle & ~WS_CHILD, x, y, cx, cy,
                       pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, pContext);
    m_pCreateContext = nullptr;
    return ok;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // This must be set before Create: OnCreate runs inside that call and picks the menu by this
    // id. PreTranslateMessage later finds the accelerators by it too.
    m_nIDResource = nIDResource;
    std::string full = vq::loadResourceString(nIDResource);
    // The title is the part before the first newline: "Editor\nDoc" gives "Editor". Without a
    // newline, find returns npos and the whole string is used.
    std::string title = full.substr(0, full.find('\n'));
    if (!Create(nullptr, title.c_str(), dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext))
        return FALSE;
    if (HICON icon = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(nIDResource), IMAGE_ICON, 32, 32, 0))) {
        // The window gets the new icon before the old one is destroyed, so it is not left with a
        // dead handle in between.
        SetIcon(icon, TRUE);
        if (m_hIcon)
            DestroyIcon(m_hIcon);
        m_hIcon = icon;
    }
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) { return CWnd::PreCreateWindow(cs); }

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    // A child frame (MDI) shows no menu of its own.
    if (m_nIDResource && !(GetStyle() & WS_CHILD))
        buildMenu(m_nIDResource);
    auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    // Returning -1 makes the creation of the window fail, so a view that cannot be created also
    // fails LoadFrame.
    if (!OnCreateClient(lpcs, context))
        return -1;
    RecalcLayout();
    return 0;
}

void CFrameWnd::buildMenu(UINT nIDResource)
{
    const vq::MenuTemplate* t = vq::findMenuTemplate(nIDResource);
    auto* main = dynamic_cast<QMainWindow*>(widget());
    // A missing menu template is not an error; the frame just has no menu bar.
    if (!t || !main)
        return;
    auto* bar = static_cast<QMenuBar*>(CMenu::buildMenuBar(*t, main));
    main->setMenuBar(bar);
    QObject::connect(bar, &QMenuBar::triggered, [this](QAction* a) {
        UINT id = a->property("vqId").toUInt();
        // An id of 0 marks an action without a command. The zero high word and lParam are the
        // Win32 form of a menu command, as against the 1 an accelerator sends. A disabled frame
        // drops the choice.
        if (id && host() && !host()->win32Disabled)
            SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    });
    // Each menu asks the command handlers for its items' state as it opens.
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        QObject::connect(menu, &QMenu::aboutToShow, [this, menu] {
            QList<QAction*> actions = menu->actions();
            for (int i = 0; i < actions.size(); ++i) {
                QAction* a = actions[i];
                UINT id = a->property("vqId").toUInt();
                if (!id || a->menu() || a->isSeparator() || !menu->actions().contains(a))
                    continue;
                vq::ActionCmdUI state(a, true);
                state.m_nID = id;
                // The index is looked up in the live menu, not taken from i, because the handler
                // of an earlier item may have added or removed entries.
                state.m_nIndex = static_cast<UINT>(menu->actions().indexOf(a));
                state.m_pMenu = CMenu::FromHandle(reinterpret_cast<HMENU>(static_cast<QWidget*>(menu)));
                // Items with ids from 0xF000 up are not greyed for want of a handler; below that,
                // m_bAutoMenuEnable decides.
                state.DoUpdate(this, m_bAutoMenuEnable && (id < 0xF000));
            }
        });
    }
}

// Accelerators are translated here, after the focus window and the view had
// the key, so that a window that takes keys of its own (a label editor) gets them first.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && m_nIDResource)
        if (const std::vector<vq::Accelerator>* table = vq::findAccelerators(m_nIDResource)) {
            bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, alt = GetKeyState(VK_MENU) < 0;
            for (const vq::Accelerator& a : *table) {
                // The modifiers must match exactly in both directions: with Ctrl+Shift+S held, an
                // entry for Ctrl+S is passed over.
                if (a.key != pMsg->wParam || ((a.fVirt & FCONTROL) != 0) != ctrl ||
                    ((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FALT) != 0) != alt)
                    continue;
                CWnd* target = acceleratorTarget();
                if (target && target->host() && !target->host()->win32Disabled &&
                    !vq::WindowHost::fromWidget(target->widget()->window())->win32Disabled)
                    target->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(a.cmd), 1), 0);
                // The key is consumed even when the target is disabled and no command was sent, so
                // it does not go on as ordinary input. The first matching entry ends the search.
                return TRUE;
            }
        }
    return CWnd::PreTranslateMessage(pMsg);
}

CWnd* CFrameWnd::acceleratorTarget() { return this; }

CMenu* CFrameWnd::GetMenu() const
{
    auto* main = dynamic_cast<QMainWindow*>(widget());
    QWidget* bar = main ? main->menuWidget() : nullptr;
    // The menu handle is the address of the menu bar widget itself, the same convention buildMenu
    // uses for popups.
    return bar ? CMenu::FromHandle(reinterpret_cast<HMENU>(bar)) : nullptr;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // A frame without a view class succeeds with an empty client area.
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(object);
    if (!view) {
        // The object was created but is no window, so nothing else would free it; deleting null is
        // harmless when creation gave nothing.
        delete object;
        return nullptr;
    }
    QWidget* w = widget();
    CRect rc(0, 0, w->width(), w->height());
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, this, nID, pContext))
        return nullptr; // a view that failed to create has freed itself
    // As the central widget, the view is sized by the main window's layout, which replaces the
    // rectangle passed to Create.
    if (auto* main = dynamic_cast<QMainWindow*>(w))
        main->setCentralWidget(view->widget());
    // The first view becomes the active one, without notification; later ones leave the choice
    // alone.
    if (auto* v = dynamic_cast<CView*>(view); v && !GetActiveView())
        SetActiveView(v, FALSE);
    return view;
}

CView* CFrameWnd::GetActiveView() const
{
    // m_pViewActive may outlive its view. It is only compared with what the stored handle now maps
    // to and returned when both agree, so a destroyed view reads as none.
    return m_pViewActive && CWnd::FromHandlePermanent(m_hWndViewActive) == m_pViewActive ? m_pViewActive : nullptr;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    // The old view is fetched before the members change, and the members change before either view
    // is told, so that a view asking for the active view in OnActivateView gets the new one.
    CView* old = GetActiveView();
    m_pViewActive = pViewNew;
    m_hWndViewActive = pViewNew ? pViewNew->m_hWnd : nullptr;
    if (!bNotify || old == pViewNew)
        return;
    if (old)
        old->OnActivateView(FALSE, pViewNew, old);
    // Deactivating the old view may run code that picks another view or destroys this one, hence
    // the second look.
    if (pViewNew && GetActiveView() == pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (QWidget* w = widget())
        if (auto* main = dynamic_cast<QMainWindow*>(w); main && main->layout())
            main->layout()->activate();
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 stands for no explicit choice: a visible frame is shown without being activated by that
    // call, a hidden one is shown normally.
    if (nCmdShow == -1)
        nCmdShow = IsWindowVisible() ? SW_SHOWNA : SW_SHOW;
    ShowWindow(nCmdShow);
    BringWindowToTop();
    updateControlBars();
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    // The search goes through all levels of children, so nested views are reached too. One view is
    // made active before the first WM_INITIALUPDATE, so handlers already find an active view and
    // document.
    if (QWidget* w = widget())
        for (QWidget* c : w->findChildren<QWidget*>()) {
            vq::WindowHost* h = vq::WindowHost::fromWidget(c);
            if (auto* v = h ? dynamic_cast<CView*>(h->wnd) : nullptr) {
                if (!GetActiveView())
                    SetActiveView(v, FALSE);
                v->SendMessage(WM_INITIALUPDATE, 0, 0);
            }
        }
    if (bMakeVisible)
        ActivateFrame();
    // The title comes last because it depends on the document of the active view, which may have
    // been chosen just above.
    OnUpdateFrameTitle(TRUE);
}

// With FWS_ADDTOTITLE the title is "document - application".
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CString title = m_strTitle;
    CDocument* doc = GetActiveDocument();
    // With the document "a.txt" and the frame title "Editor" the result is "a.txt - Editor";
    // without a document it stays "Editor".
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc)
        title = doc->GetTitle() + " - " + m_strTitle;
    SetWindowText(title);
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT, LPCRECT)
{
    auto* main = dynamic_cast<QMainWindow*>(widget());
    // Only bars built on a QToolBar are docked, always at the top; other bars are left where they
    // are.
    auto* bar = pBar ? dynamic_cast<QToolBar*>(pBar->widget()) : nullptr;
    if (main && bar)
        main->addToolBar(Qt::TopToolBarArea, bar);
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    if (pBar && pBar->widget())
        pBar->widget()->setVisible(bShow != FALSE);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    if (!widget())
        return nullptr;
    for (QWidget* c : widget()->findChildren<QWidget*>()) {
        vq::WindowHost* h = vq::WindowHost::fromWidget(c);
        // Both id and type must fit, so another control that shares the id does not end the
        // search.
        if (h && h->ctrlId == nID)
            if (auto* bar = dynamic_cast<CControlBar*>(h->wnd))
                return bar;
    }
    return nullptr;
}

void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    if (auto* bar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)))
        bar->SetPaneText(0, lpszText);
}

void CFrameWnd::updateControlBars()
{
    if (!widget())
        return;
    for (QWidget* c : widget()->findChildren<QWidget*>()) {
        vq::WindowHost* h = vq::WindowHost::fromWidget(c);
        if (auto* bar = h ? dynamic_cast<CControlBar*>(h->wnd) : nullptr)
            bar->OnUpdateCmdUI(this, m_bAutoMenuEnable);
    }
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The order sets the precedence: a handler in the view hides one in the frame, and the frame's
    // hides the application's. The first TRUE ends the routing.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// After a command the tool bar shows the new state of the commands, as idle time does.
BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The command may close the frame, and so delete it: afterwards only its handle finds it.
    HWND hWnd = m_hWnd;
    BOOL handled = CWnd::OnCommand(wParam, lParam);
    // The refresh waits for the event loop. The widget is the timer's context, so Qt drops the
    // call if the widget is destroyed first, and the lambda looks the frame up by handle instead
    // of holding this.
    if (vq::WindowHost* h = vq::WindowHost::fromHandle(hWnd); h && !h->windowDestroyed)
        QTimer::singleShot(0, h->widget(), [hWnd] {
            if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hWnd)))
                frame->updateControlBars();
        });
    return handled;
}

// The document decides whether the frame may close (its save prompt); the
// main window closes every document and ends the program.
void CFrameWnd::OnClose()
{
    // The document is reached through the active view, so a frame without one closes with no
    // prompt.
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this))
        return;
    // The document hears of the frame going while the frame still exists.
    if (doc)
        doc->PreCloseFrame(this);
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Closing the documents may destroy this frame, and so delete it: only its handle tells.
        HWND hWnd = m_hWnd;
        app->CloseAllDocuments(FALSE);
        // If the handle no longer maps to this frame, the object may be gone, and no member may be
        // touched.
        if (CWnd::FromHandlePermanent(hWnd) != this)
            return;
    } else if (doc && doc->m_bAutoDelete) {
        // The last frame of a document closes the document.
        bool otherFrame = false;
        // One view in a different frame is enough to keep the document open; then only this frame
        // is destroyed.
        for (POSITION pos = doc->GetFirstViewPosition(); pos && !otherFrame;)
            if (CView* v = doc->GetNextView(pos); v->GetParentFrame() != this)
                otherFrame = true;
        if (!otherFrame) {
            doc->OnCloseDocument();
            // DestroyWindow is not reached on this path; nothing may use the frame after
            // OnCloseDocument, which can take it down.
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar) {
        // Without such a bar in this frame the update is passed on, so another handler can still
        // answer it.
        pCmdUI->ContinueRouting();
        return;
    }
    // isHidden tells whether the bar itself was hidden, so a bar in a frame not yet on screen
    // still counts as shown.
    pCmdUI->SetCheck(bar->widget() && !bar->widget()->isHidden());
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    UINT vk = pCmdUI->m_nID == ID_INDICATOR_CAPS   ? VK_CAPITAL
              : pCmdUI->m_nID == ID_INDICATOR_NUM  ? VK_NUMLOCK
              : pCmdUI->m_nID == ID_INDICATOR_SCRL ? VK_SCROLL
                                                   : VK_KANA;
    // The low bit of GetKeyState is the toggle state, unlike the sign tested for held keys in
    // PreTranslateMessage. The indicator is enabled while the lock is on.
    pCmdUI->Enable((GetKeyState(static_cast<int>(vk)) & 1) != 0);
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* bar = GetControlBar(nID);
    if (!bar)
        return FALSE;
    // The current hidden state is passed as the wish to show, which makes the command a toggle.
    ShowControlBar(bar, bar->widget()->isHidden(), FALSE);
    return TRUE;
}

// Frames must therefore be allocated with new, and no member may be used once the window has been
// destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }

/*
 * Implements the window object of the layer: a CWnd holds only a handle, and the state behind it
 * (styles, id, text, owner) lives in the WindowHost carried by the Qt widget. Messages go from
 * SendMessage or a Qt event through callWindowProc to WindowProc, then to a message map entry by
 * way of OnWndMsg, and what no entry takes ends in DefWindowProc. Commands and notifications are
 * offered first to the control that sent them, then to the parent's OnCmdMsg. The methods ask
 * host() for a live window and fall back to a neutral answer without one, so they may be called
 * before creation and after destruction. The capture and the cursor are single values shared by
 * the whole program, and the free functions at the end map a handle to its CWnd and forward.
 */
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowHost.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {

// The object that has the mouse capture, not owned. The destructor and DestroyWindow both clear
// it, so that it does not outlive its window.
CWnd* g_capture = nullptr;
// The cursor last given to SetCursor, not owned; it is compared by pointer to skip a repeated
// request.
HCURSOR g_cursor = nullptr;

// Gives the widget even when the window is already marked windowDestroyed, unlike CWnd::widget().
QWidget* widgetOf(HWND h)
{
    vq::WindowHost* host = vq::WindowHost::fromHandle(h);
    return host ? host->widget() : nullptr;
}

// Top-level windows are positioned by their frame; the widget's geometry is the client.
QMargins frameMargins(const QWidget* w)
{
    QRect frame = w->frameGeometry(), inner = w->geometry();
    // QRect's right and bottom are inclusive, but both rectangles share that convention, so the
    // differences come out exact. A frame from 100 to 515 around a client from 108 to 507 gives 8
    // on each side.
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

} // namespace

CWnd::CWnd() = default;

// Inside a destructor virtual calls reach CWnd's own versions, so overrides of PostNcDestroy and
// of the message handlers in derived classes do not run for a window destroyed from here. A
// derived class that needs them must call DestroyWindow before its destructor ends.
CWnd::~CWnd()
{
    if (g_capture == this)
        g_capture = nullptr;
    if (m_hWnd) {
        // Taken before DestroyWindow, because host() finds nothing once the handle is cleared. The
        // pointer stays usable afterwards since Qt deletes the widget later, and the link back to
        // this object must be cut before the object goes.
        vq::WindowHost* h = host();
        DestroyWindow();
        if (h && h->wnd == this)
            h->wnd = nullptr;
        m_hWnd = nullptr;
    }
}

// Returns NULL both for an object without a handle and for a window that is destroyed but whose
// widget still waits for deletion. Code that must reach a window during its destruction uses
// WindowHost::fromHandle instead.
vq::WindowHost* CWnd::host() const
{
    if (!m_hWnd)
        return nullptr;
    vq::WindowHost* h = vq::WindowHost::fromHandle(m_hWnd);
    return h && !h->windowDestroyed ? h : nullptr;
}

QWidget* CWnd::widget() const
{
    vq::WindowHost* h = host();
    return h ? h->widget() : nullptr;
}

// No temporary wrapper is made for a handle without an attached object: the answer is then NULL,
// as with FromHandlePermanent.
CWnd* CWnd::FromHandle(HWND hWnd) { return FromHandlePermanent(hWnd); }

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    vq::WindowHost* h = vq::WindowHost::fromHandle(hWnd);
    return h && !h->windowDestroyed ? h->wnd : nullptr;
}

// A window has one attached object at a time, so the former one loses its handle here. If that was
// the layer's own wrapper, the host still owns it in ownedWnd and UnsubclassWindow can attach it
// again. An object that already has a window is refused.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    vq::WindowHost* h = vq::WindowHost::fromHandle(hWnd);
    if (!h || h->windowDestroyed || m_hWnd)
        return FALSE;
    if (h->wnd && h->wnd != this)
        h->wnd->m_hWnd = nullptr;
    h->wnd = this;
    m_hWnd = hWnd;
    // Runs after both links are set, so that an override can already use the window through this
    // object.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    CWnd* item = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

// The window goes back to the layer's own wrapper object.
HWND CWnd::UnsubclassWindow()
{
    vq::WindowHost* h = host();
    HWND hWnd = m_hWnd;
    if (!h)
        return nullptr;
    // A window made by CreateEx never had a wrapper of the layer's own, so one is made on first
    // need; a window from a template normally has it waiting. Either way the window is left with
    // an attached object and goes on handling messages.
    if (!h->ownedWnd)
        h->ownedWnd = vq::createDefaultWrapper(h->className, h->winStyle);
    h->wnd = h->ownedWnd.get();
    h->wnd->m_hWnd = hWnd;
    m_hWnd = nullptr;
    return hWnd;
}

// --- Creation ---------------------------------------------------------------------

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is forced, so a call without a live parent window fails in createWindow. The
    // control id travels in the menu argument, as in Win32, and createWindow reads it back from
    // there.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.lpCreateParams = lpParam;
    // The last point at which a derived class can change the class, style, position or parent,
    // since createWindow reads them all from cs. Returning FALSE ends the creation before a widget
    // exists.
    if (!PreCreateWindow(cs))
        return FALSE;
    return createWindow(cs);
}

// Builds the widget, links it to this object, applies geometry and window flags, and then sends
// WM_CREATE. The link has to come first, because setting the text and handling WM_CREATE already
// need a working window. Visibility and the disabled state are applied last, so a window is not
// shown before its WM_CREATE handler has filled it.
BOOL CWnd::createWindow(CREATESTRUCT& cs)
{
    if (m_hWnd)
        return FALSE;
    DWORD style = static_cast<DWORD>(cs.style);
    bool child = (style & WS_CHILD) != 0;
    QWidget* parentWidget = widgetOf(cs.hwndParent);
    if (child && !parentWidget)
        return FALSE;
    // A class given as a resource atom is not a string pointer and must not be read as one, so it
    // counts as an empty name.
    std::string className = cs.lpszClass && !IS_INTRESOURCE(cs.lpszClass) ? cs.lpszClass : "";
    vq::WindowHost* h = vq::createWindowWidget(className, style, child ? parentWidget : nullptr);
    QWidget* w = h->widget();
    h->className = className;
    // These two bits are not stored, because the widget and win32Disabled hold the truth about
    // them; GetStyle adds them back on request. ModifyStyle keeps to the same rule.
    h->winStyle = style & ~(WS_VISIBLE | WS_DISABLED);
    h->winExStyle = cs.dwExStyle;
    h->wnd = this;
    m_hWnd = h->hwnd();
    if (child) {
        h->ctrlId = static_cast<UINT>(reinterpret_cast<uintptr_t>(cs.hMenu));
        w->setGeometry(cs.x, cs.y, std::max(0, cs.cx), std::max(0, cs.cy));
    } else {
        // An owned window stays above its owner: Qt keeps a parented window above its parent.
        CWnd* owner = FromHandle(cs.hwndParent);
        // The owner must be a top-level window: a control passed as the parent of a dialog stands
        // for the window that contains it.
        if (owner)
            owner = owner->GetTopLevelParent();
        h->owner = owner;
        if (owner && owner->widget())
            w->setParent(owner->widget(), w->windowFlags() | Qt::Window);
        Qt::WindowFlags flags = (cs.dwExStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : owner ? Qt::Dialog : Qt::Window;
        flags |= Qt::CustomizeWindowHint;
        // WS_CAPTION is made of two bits, one of which is WS_BORDER, so the whole mask is
        // compared. A popup with only WS_BORDER therefore gets no title bar and becomes frameless.
        if ((style & WS_CAPTION) == WS_CAPTION)
            flags |= Qt::WindowTitleHint;
        else if (style & WS_POPUP)
            flags |= Qt::FramelessWindowHint;
        if (style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        // The minimize and maximize buttons depend on WS_SYSMENU as well: without it their style
        // bits have no effect on the frame.
        if ((style & WS_MINIMIZEBOX) && (style & WS_SYSMENU))
            flags |= Qt::WindowMinimizeButtonHint;
        if ((style & WS_MAXIMIZEBOX) && (style & WS_SYSMENU))
            flags |= Qt::WindowMaximizeButtonHint;
        if (cs.dwExStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        w->setWindowFlags(flags);
        // Each coordinate is tested by itself: 0x80000000 becomes 0, and any other value is used
        // as given.
        QPoint origin(cs.x == static_cast<int>(0x80000000) ? 0 : cs.x, cs.y == static_cast<int>(0x80000000) ? 0 : cs.y);
        w->move(origin);
        w->resize(std::max(0, cs.cx), std::max(0, cs.cy));
    }
    // A control starts with its parent's font; a top-level window keeps the one its widget was
    // made with.
    if (parentWidget && child)
        w->setFont(parentWidget->font());
    h->setText(cs.lpszName ? cs.lpszName : "");
    // A handler's -1 refuses the window, which is then destroyed again, so the caller sees FALSE
    // and an object without a handle.
    if (vq::callWindowProc(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // A WM_CREATE handler may have destroyed the window itself and still returned success; nothing
    // below may run on it then.
    if (!m_hWnd)
        return FALSE;
    if (style & WS_DISABLED)
        EnableWindow(FALSE);
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::DestroyWindow()
{
    vq::WindowHost* h = host();
    if (!h)
        return FALSE;
    // The driver must hear of the closing while the window is still visible, since that is what
    // tells a shown window from one never shown. Modal dialogs and child windows are left out, as
    // in ShowWindow.
    if (!(h->winStyle & WS_CHILD) && !h->modalWindow && h->widget()->isVisible())
        if (vq::UiDriver* d = vq::uiDriver())
            d->windowShown(*this, false);
    // Released before the tree goes down, so that the window can still receive WM_CAPTURECHANGED.
    if (g_capture == this)
        ReleaseCapture();
    vq::destroyWindowTree(h);
    return TRUE;
}

// The end of a window's life, reached through CWnd's own message map. It cuts both links between
// object and host, and ends the message loop if this was the application's main window. A derived
// class that handles WM_NCDESTROY must call it, or the object keeps a handle to a dead window.
void CWnd::OnNcDestroy()
{
    // Looked up by handle and not with host(), which would return NULL for a window already marked
    // as destroyed. The test of wnd spares an object that has been attached in the meantime.
    if (vq::WindowHost* h = vq::WindowHost::fromHandle(m_hWnd); h && h->wnd == this)
        h->wnd = nullptr;
    m_hWnd = nullptr;
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // Must stay the last statement: an override may delete this object here, as is usual for
    // windows that own themselves.
    PostNcDestroy();
}

// --- Messages -------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Calls the procedure directly, without the queue. No default of Qt is passed along, so a
    // message left unhandled ends in the switch of DefWindowProc.
    return m_hWnd ? vq::callWindowProc(this, message, wParam, lParam) : 0;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* item = GetDlgItem(nID);
    return item ? item->SendMessage(message, wParam, lParam) : 0;
}

// The outermost override point for a message. DefWindowProc runs only when OnWndMsg reports that
// nothing took the message; a handler that wants the default as well calls Default itself.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// WM_COMMAND and WM_NOTIFY are routed by control id and code through OnCommand and OnNotify; other
// messages are looked up in the message map by number alone. pResult is written only on success,
// so on FALSE the caller's value stands.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
    } else if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &result))
            return FALSE;
    } else {
        const vq::MessageEntry* e = vq::findMessageEntry(GetMessageMap(), message, 0, 0);
        if (!e)
            return FALSE;
        vq::MessageCall call;
        call.message = message;
        call.wParam = wParam;
        call.lParam = lParam;
        e->handler(this, call);
        result = call.result;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

// The default of the message being handled: Qt's own handling of the event
// it came from, else the layer's default for the message.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This comes first so that a message born from a Qt event gets Qt's own behaviour, such as a
    // control's reaction to a key. The switch below serves messages that carry no such default.
    if (const auto* def = vq::currentDefaultProc(this, message, wParam, lParam))
        return (*def)();
    vq::WindowHost* h = host();
    switch (message) {
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_SETTEXT:
        if (h)
            h->setText(reinterpret_cast<LPCSTR>(lParam) ? reinterpret_cast<LPCSTR>(lParam) : "");
        return TRUE;
    case WM_GETTEXTLENGTH: return h ? static_cast<LRESULT>(h->text().size()) : 0;
    case WM_MOUSEACTIVATE:
        // The parent is asked first; without an answer of its own the click activates.
        if (h && (h->winStyle & WS_CHILD))
            if (CWnd* parent = GetParent())
                if (LRESULT r = parent->SendMessage(WM_MOUSEACTIVATE, wParam, lParam))
                    return r;
        return MA_ACTIVATE;
    case WM_CANCELMODE:
        if (GetCapture() == this)
            ReleaseCapture();
        return 0;
    case WM_ERASEBKGND: {
        // In this layer wParam carries a pointer to a CDC, not a device context handle; whoever
        // sends WM_ERASEBKGND must pass it that way.
        CDC* dc = reinterpret_cast<CDC*>(wParam);
        if (!dc || !h)
            return FALSE;
        CRect rc(0, 0, h->widget()->width(), h->widget()->height());
        dc->FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
        return TRUE;
    }
    default: {
        // A control answers its own messages (TVM_ of the tree control).
        LRESULT r = 0;
        if (h && h->windowMessage(message, wParam, lParam, r))
            return r;
        return 0;
    }
    }
}

// Repeats the message now being handled with its recorded parameters. Outside a message there is
// nothing to repeat, and the result is 0.
LRESULT CWnd::Default()
{
    const vq::MessageInProgress* m = vq::currentMessage(this);
    return m ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers the message to its target window first, then to each window above it, up to and including
// hWndStop. The free GetParent gives the owner for a top-level window, so without a stop window
// the walk goes on from a dialog to its owner. TRUE means the message is used up and must not be
// dispatched.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* w = FromHandlePermanent(h);
        if (w && w->PreTranslateMessage(pMsg))
            return TRUE;
        if (h == hWndStop)
            break;
    }
    return FALSE;
}

// Unpacks the Win32 layout: the id in the low word of wParam, the code in the high word, the
// control's handle in lParam. With wParam 0xFFFF03E9 the id is 1001 and the code -1, since the
// high word is read as signed.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    int nCode = static_cast<short>(HIWORD(wParam));
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    if (hWndCtrl) {
        // The control may answer its own notification, and if it does the parent's map is not
        // asked at all.
        if (CWnd* child = FromHandlePermanent(hWndCtrl); child && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
        // An id of 0 marks a control without an identity, so no map entry could name it. The
        // control itself has had its chance above.
        if (nID == 0)
            return FALSE;
    } else {
        nCode = CN_COMMAND; // menus and accelerators
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return FALSE;
    // The child gets the same pResult as the parent would, so an answer from its reflected handler
    // reaches the sender of the notification.
    if (CWnd* child = FromHandlePermanent(hdr->hwndFrom); child && child->OnChildNotify(WM_NOTIFY, 0, lParam, pResult))
        return TRUE;
    AFX_NOTIFY notify{pResult, hdr};
    // The code and WM_NOTIFY are packed into one int so that OnCmdMsg can tell a notification from
    // a command with the same number. Code -2 becomes low word 0xFFFE with WM_NOTIFY in the high
    // word.
    return OnCmdMsg(static_cast<UINT>(hdr->idFrom), MAKELONG(static_cast<WORD>(hdr->code), WM_NOTIFY), &notify,
                    nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Searches the control's own map for an entry under WM_REFLECT_BASE plus the message. Finding one
// counts as handled, whatever result the handler leaves. Other messages, such as WM_DRAWITEM,
// return FALSE here, so an owner-drawn control has to override OnChildNotify to receive them.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_COMMAND && message != WM_NOTIFY)
        return FALSE;
    int code = message == WM_COMMAND ? static_cast<short>(HIWORD(wParam)) : reinterpret_cast<NMHDR*>(lParam)->code;
    const vq::MessageEntry* e = vq::findMessageEntry(GetMessageMap(), vq::WM_REFLECT_BASE + message, code, 0);
    if (!e)
        return FALSE;
    // OnCommand passes no result pointer, so the notify structure gets a local one to point at.
    LRESULT dummy = 0;
    AFX_NOTIFY notify{pResult ? pResult : &dummy, reinterpret_cast<NMHDR*>(lParam)};
    vq::MessageCall call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    call.extra = message == WM_NOTIFY ? &notify : nullptr;
    e->handler(this, call);
    return TRUE;
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// --- Default handlers ---------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These handlers ignore their own arguments, because Default takes the parameters from the message
// in progress. An override that passes a changed point or flag to the base class therefore does
// not change what the default does.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }

// An owner-drawn control draws itself: the parent hands the request back to it.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct) {
        CWnd* child = FromHandlePermanent(lpDrawItemStruct->hwndItem);
        if (child && child->OnChildNotify(WM_DRAWITEM, lpDrawItemStruct->CtlID,
                                          reinterpret_cast<LPARAM>(lpDrawItemStruct), nullptr))
            return;
    }
    Default();
}

// --- Relatives ----------------------------------------------------------------------

CWnd* CWnd::GetDlgItem(int nID) const
{
    QWidget* w = widget();
    if (!w)
        return nullptr;
    std::vector<QWidget*> pending{w};
    // Breadth-first over the window's own controls; owned top-level windows are not children.
    while (!pending.empty()) {
        QWidget* p = pending.front();
        pending.erase(pending.begin());
        for (QObject* o : p->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || c->isWindow())
                continue;
            vq::WindowHost* h = vq::WindowHost::fromWidget(c);
            if (h && !h->windowDestroyed) {
                if (static_cast<int>(h->ctrlId) == nID && (h->winStyle & WS_CHILD))
                    return h->wnd;
            } else if (!h) {
                pending.push_back(c);
            }
        }
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const
{
    vq::WindowHost* h = host();
    return h ? static_cast<int>(h->ctrlId) : 0;
}

int CWnd::SetDlgCtrlID(int nID)
{
    vq::WindowHost* h = host();
    if (!h)
        return 0;
    int old = static_cast<int>(h->ctrlId);
    h->ctrlId = static_cast<UINT>(nID);
    return old;
}

// For a top-level window this is the owner, as in Win32. Loops that climb by GetParent must test
// WS_CHILD if they are to stay inside one window.
CWnd* CWnd::GetParent() const
{
    vq::WindowHost* h = host();
    if (!h)
        return nullptr;
    if (!(h->winStyle & WS_CHILD))
        return h->owner;
    vq::WindowHost* p = h->parentHost();
    return p ? p->wnd : nullptr;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    CWnd* old = GetParent();
    QWidget* w = widget();
    // Only a live child window moves, and only to a live new parent; otherwise nothing changes and
    // the present parent is still returned.
    if (w && pWndNewParent && pWndNewParent->widget() && (host()->winStyle & WS_CHILD)) {
        // Qt hides a widget when it gets a new parent, so its own shown or hidden state is kept
        // and put back. isHidden is used because isVisible would also be false when just the old
        // parent was hidden.
        bool visible = !w->isHidden();
        w->setParent(pWndNewParent->widget());
        w->setVisible(visible);
    }
    return old;
}

CWnd* CWnd::GetOwner() const
{
    vq::WindowHost* h = host();
    if (!h)
        return nullptr;
    return (h->winStyle & WS_CHILD) ? GetParent() : h->owner;
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    if (vq::WindowHost* h = host())
        h->owner = pOwnerWnd;
}

// Climbs while the window is a child and returns the first one that is not. A child without a
// parent object is returned itself, and an object without a window gives NULL.
CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* w = this;
    while (w && w->host() && (w->host()->winStyle & WS_CHILD)) {
        CWnd* p = w->GetParent();
        if (!p)
            break;
        w = p;
    }
    return const_cast<CWnd*>(w && w->host() ? w : nullptr);
}

// Goes from each top-level window to the top-level window of its owner, until one has no owner.
// For a dialog opened from a dialog of the main window it ends at the main window.
CWnd* CWnd::GetTopLevelOwner() const
{
    CWnd* w = GetTopLevelParent();
    while (w && w->host() && w->host()->owner)
        w = w->host()->owner->GetTopLevelParent();
    return w;
}

CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* p = GetParent(); p; p = p->GetParent()) {
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(p);
        // Tested after the class, so a frame that is itself top-level is still found, but its
        // owner is not searched.
        if (!(p->GetStyle() & WS_CHILD))
            break;
    }
    return nullptr;
}

CWnd* CWnd::GetWindow(UINT) const { return nullptr; }

// Follows Qt's focus chain, which is a ring, so arriving back at the start means there is no other
// stop. Inner widgets without a host, hidden or disabled controls and those that take no tab focus
// are passed over. Without a starting control the answer is NULL.
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    QWidget* from = pWndCtl ? pWndCtl->widget() : nullptr;
    if (!from)
        return nullptr;
    QWidget* next = bPrevious ? from->previousInFocusChain() : from->nextInFocusChain();
    // The count bounds the walk if the chain changes and no longer leads back to the start.
    for (int guard = 0; next && next != from && guard < 1000; ++guard) {
        vq::WindowHost* h = vq::WindowHost::fromWidget(next);
        if (h && h->wnd && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))
            return h->wnd;
        next = bPrevious ? next->previousInFocusChain() : next->nextInFocusChain();
    }
    return nullptr;
}

// A window is not its own child. Qt's isAncestorOf looks only within one window, so an owned
// dialog is not a child either, although its widget has the owner's widget as parent.
BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    QWidget* w = widget();
    QWidget* c = pWnd ? pWnd->widget() : nullptr;
    return w && c && c != w && w->isAncestorOf(c);
}

// Never attached to a window: only its address matters, which SetWindowPos compares. Its widget()
// is NULL, so it is never taken for a real neighbour in the stacking order.
const CWnd CWnd::wndTopMost;

CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    if (pWndTop)
        *pWndTop = nullptr;
    if (pParent && pParent->m_hWnd && pParent->host())
        return pParent->GetTopLevelParent();
    CWnd* owner = vq::modelessOwner(nullptr);
    // Without a parent: the innermost modal window running over the main window, as Win32's last
    // active popup, so that a box or dialog of a step started from a modal dialog disables that dialog.
    for (bool deeper = true; deeper && owner;) {
        deeper = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            vq::WindowHost* h = vq::WindowHost::fromWidget(w);
            if (h && h->modalWindow && !h->windowDestroyed && h->wnd && h->owner == owner && w->isVisible()) {
                owner = h->wnd;
                deeper = true;
                break;
            }
        }
    }
    return owner;
}

// Disables the owner for the lifetime of this object, and remembers it only if it was enabled
// before. In nested use the inner object finds the window disabled, records nothing, and so leaves
// it disabled until the outer one ends.
vq::OwnerDisabled::OwnerDisabled(HWND owner)
{
    if (owner && ::IsWindow(owner) && ::IsWindowEnabled(owner)) {
        m_owner = owner;
        ::EnableWindow(owner, FALSE);
    }
}

vq::OwnerDisabled::~OwnerDisabled()
{
    // The owner may have been destroyed in the meantime, so its handle is checked again first.
    if (m_owner && ::IsWindow(m_owner))
        ::EnableWindow(m_owner, TRUE);
}

// Unlike GetSafeOwner, this does not look for a modal dialog: without a usable parent the main
// window is the owner, or NULL when there is none.
CWnd* vq::modelessOwner(CWnd* pParent)
{
    if (pParent && pParent->m_hWnd && pParent->host())
        return pParent->GetTopLevelParent();
    CWnd* main = AfxGetMainWnd();
    return main && main->host() ? main->GetTopLevelParent() : nullptr;
}

// --- Text -----------------------------------------------------------------------------

void CWnd::SetWindowText(LPCSTR lpszString) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString)); }

// nMaxCount includes the terminating zero. For the text HELLO and a size of 4, three characters
// are copied, HEL, and 3 is returned. With no room at all the buffer is left untouched.
int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const
{
    if (!lpszStringBuf || nMaxCount <= 0)
        return 0;
    CString s;
    GetWindowText(s);
    int n = std::min(s.GetLength(), nMaxCount - 1);
    std::memcpy(lpszStringBuf, static_cast<LPCSTR>(s), static_cast<size_t>(n));
    lpszStringBuf[n] = '\0';
    return n;
}

void CWnd::GetWindowText(CString& rString) const
{
    // Reads the host directly and sends no message, while SetWindowText goes through WM_SETTEXT
    // and can be intercepted by a handler.
    vq::WindowHost* h = host();
    rString = h ? CString(std::string_view(h->text())) : CString();
}

int CWnd::GetWindowTextLength() const
{
    vq::WindowHost* h = host();
    return h ? static_cast<int>(h->text().size()) : 0;
}

void CWnd::SetDlgItemText(int nID, LPCSTR lpszString)
{
    if (CWnd* item = GetDlgItem(nID))
        item->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing control gives an empty text and length 0, not the caller's old
    // value.
    rString.Empty();
    if (CWnd* item = GetDlgItem(nID))
        item->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString s;
    // The same bits print differently: 0xFFFFFFFF gives -1 when signed and 4294967295 when not.
    if (bSigned)
        s.Format("%d", static_cast<int>(nValue));
    else
        s.Format("%u", nValue);
    SetDlgItemText(nID, s);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    CString s;
    GetDlgItemText(nID, s);
    s.Trim();
    char* end = nullptr;
    long long v = bSigned ? std::strtoll(s, &end, 10) : static_cast<long long>(std::strtoull(s, &end, 10));
    // The whole text must be a number, so 12abc fails although its start converts. The test for an
    // empty text is needed because there the conversion also stops at the terminating zero. On
    // failure the result is 0, and only lpTrans tells that from a real 0.
    bool ok = !s.IsEmpty() && end && *end == '\0';
    if (lpTrans)
        *lpTrans = ok;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    // A missing control, or one whose attached object is not a CButton, is passed over silently.
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(nIDButton)))
        b->SetCheck(static_cast<int>(nCheck));
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    auto* b = dynamic_cast<CButton*>(GetDlgItem(nIDButton));
    return b ? static_cast<UINT>(b->GetCheck()) : 0;
}

// --- State --------------------------------------------------------------------------

// A top-level window is disabled without greying its controls (Win32 keeps
// their look); the application's event filter drops input to it.
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    vq::WindowHost* h = host();
    if (!h)
        return FALSE;
    BOOL wasDisabled = !IsWindowEnabled();
    if (h->winStyle & WS_CHILD)
        h->widget()->setEnabled(bEnable != FALSE);
    else
        h->win32Disabled = !bEnable;
    // WM_ENABLE is sent only on a real change. Disabling an enabled window compares 0 with 1 and
    // sends it; disabling it again compares 1 with 1 and does not. The return value is the earlier
    // disabled state, not success.
    if (wasDisabled != !bEnable)
        SendMessage(WM_ENABLE, bEnable, 0);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    vq::WindowHost* h = host();
    if (!h)
        return FALSE;
    // WA_ForceDisabled is set by a call on the widget itself, while isEnabled would also be false
    // because of a disabled parent. A control in a disabled group thus still counts as enabled, as
    // in Win32.
    if (h->winStyle & WS_CHILD)
        return !h->widget()->testAttribute(Qt::WA_ForceDisabled);
    return !h->win32Disabled;
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* w = widget();
    // True only if the ancestors are shown too. ShowWindow and GetStyle instead use isHidden, the
    // window's own state, so a control can have WS_VISIBLE in a hidden dialog and not be visible.
    return w && w->isVisible();
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    vq::WindowHost* h = host();
    if (!h)
        return FALSE;
    QWidget* w = h->widget();
    BOOL wasVisible = !w->isHidden();
    bool show = nCmdShow != SW_HIDE;
    // With no change between shown and hidden, neither a message nor a report to the driver is
    // produced.
    if (show == static_cast<bool>(wasVisible))
        return wasVisible;
    // Sent before the widget changes, so a handler still sees the old state.
    SendMessage(WM_SHOWWINDOW, show, 0);
    if (!show) {
        w->hide();
    } else if (nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_MINIMIZE) {
        w->showMinimized();
    } else if (nCmdShow == SW_SHOWMAXIMIZED) {
        w->showMaximized();
    } else {
        w->show();
        // The two variants without activation stop at showing the window; the others also bring a
        // top-level window to the front and make it active.
        if (w->isWindow() && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE) {
            if (!vq::isHeadless())
                w->raise();
            w->activateWindow();
        }
    }
    if (!(h->winStyle & WS_CHILD) && !h->modalWindow)
        if (vq::UiDriver* d = vq::uiDriver())
            d->windowShown(*this, show);
    return wasVisible;
}

BOOL CWnd::IsWindow() const { return host() != nullptr; }

// Adds the visible and disabled bits from their present state to the stored style, so the result
// is right even after the widget was shown or hidden directly.
DWORD CWnd::GetStyle() const
{
    vq::WindowHost* h = host();
    if (!h)
        return 0;
    DWORD s = h->winStyle;
    if (!h->widget()->isHidden())
        s |= WS_VISIBLE;
    if (!IsWindowEnabled())
        s |= WS_DISABLED;
    return s;
}

DWORD CWnd::GetExStyle() const
{
    vq::WindowHost* h = host();
    return h ? h->winExStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    vq::WindowHost* h = host();
    if (!h)
        return FALSE;
    DWORD old = h->winStyle;
    h->winStyle = (old & ~dwRemove) | dwAdd;
    // Visibility and enabling cannot be changed this way; ShowWindow and EnableWindow do that. A
    // call that touches only those bits ends as no change and returns FALSE.
    h->winStyle &= ~(WS_VISIBLE | WS_DISABLED);
    if (h->winStyle == old)
        return FALSE;
    QWidget* w = h->widget();
    if (w->isWindow() && ((old ^ h->winStyle) & WS_SYSMENU)) {
        bool visible = w->isVisible();
        Qt::WindowFlags f = w->windowFlags();
        f.setFlag(Qt::WindowSystemMenuHint, (h->winStyle & WS_SYSMENU) != 0);
        f.setFlag(Qt::WindowCloseButtonHint, (h->winStyle & WS_SYSMENU) != 0);
        // Setting window flags hides the widget in Qt, so a visible window has to be shown again.
        // That is why this runs only when WS_SYSMENU really flipped.
        w->setWindowFlags(f);
        if (visible)
            w->show();
    }
    // Comes after winStyle is updated, so the control can compare the old bits with the new ones.
    h->styleChanged(old);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT)
{
    vq::WindowHost* h = host();
    if (!h)
        return FALSE;
    // The new bits are just recorded; the widget's window flags are not touched.
    DWORD old = h->winExStyle;
    h->winExStyle = (old & ~dwRemove) | dwAdd;
    return h->winExStyle != old;
}

CWnd* CWnd::SetFocus()
{
    CWnd* old = GetFocus();
    if (QWidget* w = widget()) {
        // Qt gives a widget the focus only while its window is active, so a visible window is
        // activated first.
        if (!w->window()->isActiveWindow() && w->window()->isVisible())
            w->window()->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

CWnd* CWnd::GetFocus()
{
    QWidget* f = QApplication::focusWidget();
    // The Qt focus may sit on an inner widget, such as the editor inside a control. The climb ends
    // at the nearest live host, which is the window that counts as focused here.
    for (QWidget* w = f; w; w = w->parentWidget())
        if (vq::WindowHost* h = vq::WindowHost::fromWidget(w); h && !h->windowDestroyed)
            return h->wnd;
    return nullptr;
}

CWnd* CWnd::SetCapture()
{
    CWnd* old = g_capture;
    if (QWidget* w = widget()) {
        // Offscreen there is no pointer to grab; the capture is the layer's own.
        if (!vq::isHeadless())
            w->grabMouse();
        g_capture = this;
    }
    return old;
}

// Hides a capture whose window no longer lives, even if the pointer is still set.
CWnd* CWnd::GetCapture() { return g_capture && g_capture->host() ? g_capture : nullptr; }

CWnd* CWnd::SetActiveWindow()
{
    CWnd* old = GetActiveWindow();
    if (QWidget* w = widget())
        w->window()->activateWindow();
    return old;
}

CWnd* CWnd::GetActiveWindow()
{
    QWidget* a = QApplication::activeWindow();
    vq::WindowHost* h = vq::WindowHost::fromWidget(a);
    return h && !h->windowDestroyed ? h->wnd : nullptr;
}

void CWnd::BringWindowToTop()
{
    if (QWidget* w = widget(); w && !vq::isHeadless())
        w->raise();
}

BOOL CWnd::SetForegroundWindow()
{
    SetActiveWindow();
    BringWindowToTop();
    // Returns TRUE whatever became of the two steps; the system may still refuse the activation.
    return TRUE;
}

// --- Geometry ------------------------------------------------------------------------

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint)
{
    if (r)
        MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

// Position and size mean the outer frame for a top-level window and the widget itself for a child.
// The order matters: geometry first, then stacking, then SWP_SHOWWINDOW, so a window appears at
// its new place.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    vq::WindowHost* h = host();
    if (!h)
        return FALSE;
    QWidget* w = h->widget();
    bool top = w->isWindow();
    QMargins m = top ? frameMargins(w) : QMargins();
    QSize oldSize = w->size();
    if (!(nFlags & SWP_NOMOVE))
        w->move(x, y);
    // Qt resizes the client, so the frame is taken off first. With margins of 8 left, right and
    // bottom and 31 on top, 400 by 300 becomes a client of 384 by 261.
    if (!(nFlags & SWP_NOSIZE))
        w->resize(std::max(0, cx - m.left() - m.right()), std::max(0, cy - m.top() - m.bottom()));
    if (!(nFlags & SWP_NOZORDER) && pWndInsertAfter && pWndInsertAfter->widget() && !top)
        w->stackUnder(pWndInsertAfter->widget());
    if (!(nFlags & SWP_NOZORDER) && pWndInsertAfter == &wndTopMost && top &&
        !w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        bool shown = w->isVisible();
        // Changing the flag hides the window in Qt, hence the second show; the test above keeps a
        // window that is already topmost from flickering.
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (shown)
            w->show();
    }
    w->setAttribute(Qt::WA_ShowWithoutActivating, (nFlags & SWP_NOACTIVATE) != 0);
    // Qt holds back the resize of a hidden window until it is shown; Win32 tells at once.
    if (!w->isVisible() && w->size() != oldSize) {
        // Drops the resize event that Qt is holding back, so the window does not hear of the same
        // size again when it is shown. The WM_SIZE below takes its place.
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
        QRect c = h->clientArea();
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.width()), static_cast<WORD>(c.height())));
    }
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    QWidget* w = widget();
    if (!lpRect)
        return;
    if (!w) {
        *lpRect = CRect();
        return;
    }
    if (w->isWindow()) {
        // Right and bottom are exclusive in a Win32 rectangle but inclusive in QRect, so they are
        // computed from the width and height. Left 10 and width 100 give right 110, where
        // QRect::right() would say 109.
        QRect f = w->frameGeometry();
        *lpRect = CRect(f.left(), f.top(), f.left() + f.width(), f.top() + f.height());
    } else {
        QPoint p = w->mapToGlobal(QPoint(0, 0));
        *lpRect = CRect(p.x(), p.y(), p.x() + w->width(), p.y() + w->height());
    }
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    vq::WindowHost* h = host();
    if (!lpRect)
        return;
    // The rectangle always starts at 0,0, even where the client area is offset in the widget.
    // ClientToScreen and ScreenToClient account for that offset.
    QRect c = h ? h->clientArea() : QRect();
    *lpRect = CRect(0, 0, c.width(), c.height());
}

void CWnd::ClientToScreen(LPPOINT p) const
{
    vq::WindowHost* h = host();
    if (!h || !p)
        return;
    // If a menu bar takes the top 20 pixels, the client point 5,5 is the widget point 5,25 before
    // it is mapped to the screen. ScreenToClient subtracts the same offset.
    QPoint g = h->widget()->mapToGlobal(h->clientArea().topLeft() + QPoint(p->x, p->y));
    p->x = g.x();
    p->y = g.y();
}

void CWnd::ClientToScreen(LPRECT r) const
{
    if (!r)
        return;
    CPoint a(r->left, r->top), b(r->right, r->bottom);
    ClientToScreen(&a);
    ClientToScreen(&b);
    *r = CRect(a.x, a.y, b.x, b.y);
}

void CWnd::ScreenToClient(LPPOINT p) const
{
    vq::WindowHost* h = host();
    if (!h || !p)
        return;
    QPoint l = h->widget()->mapFromGlobal(QPoint(p->x, p->y)) - h->clientArea().topLeft();
    p->x = l.x();
    p->y = l.y();
}

void CWnd::ScreenToClient(LPRECT r) const
{
    if (!r)
        return;
    CPoint a(r->left, r->top), b(r->right, r->bottom);
    ScreenToClient(&a);
    ScreenToClient(&b);
    *r = CRect(a.x, a.y, b.x, b.y);
}

// A child is centred in its parent; a top-level window over its owner when
// the owner is visible, else on the screen.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    vq::WindowHost* h = host();
    if (!h)
        return;
    // The centring is done in screen coordinates for both kinds of window, because GetWindowRect
    // gives those. A child's result is turned back into its parent's client coordinates before the
    // move.
    CRect mine;
    GetWindowRect(mine);
    CRect area;
    if (h->winStyle & WS_CHILD) {
        CWnd* parent = GetParent();
        if (!parent)
            return;
        parent->GetClientRect(area);
        parent->ClientToScreen(area);
    } else {
        CWnd* owner = pAlternateOwner ? pAlternateOwner : h->owner;
        if (owner && owner->IsWindowVisible()) {
            owner->GetWindowRect(area);
        } else {
            QScreen* screen = QGuiApplication::primaryScreen();
            QRect g = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
            area = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
        }
    }
    // An area from 100 to 900 and a window 300 wide give 100 + (800 - 300) / 2 = 350. A window
    // larger than the area starts to the left of it or above it, as nothing is clamped.
    int x = area.left + (area.Width() - mine.Width()) / 2;
    int y = area.top + (area.Height() - mine.Height()) / 2;
    if (h->winStyle & WS_CHILD) {
        CPoint p(x, y);
        GetParent()->ScreenToClient(&p);
        x = p.x;
        y = p.y;
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- Painting -----------------------------------------------------------------------

void CWnd::Invalidate(BOOL) { InvalidateRect(nullptr, TRUE); }

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL)
{
    vq::WindowHost* h = host();
    if (!h)
        return;
    if (lpRect)
        h->widget()->update(QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top));
    h->invalidate();
}

void CWnd::UpdateWindow()
{
    // repaint paints before it returns, while an invalidation alone waits for the event loop. A
    // hidden window has nothing to paint.
    if (QWidget* w = widget(); w && w->isVisible())
        w->repaint();
}

// The region and flags arguments are ignored: the window is always invalidated and painted at
// once.
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void*, UINT)
{
    InvalidateRect(lpRectUpdate, TRUE);
    UpdateWindow();
    return TRUE;
}

CDC* CWnd::GetDC()
{
    if (!host())
        return nullptr;
    // The caller owns the object and must hand it to ReleaseDC, which deletes it.
    return new CClientDC(this);
}

int CWnd::ReleaseDC(CDC* pDC)
{
    delete pDC;
    return 1;
}

CFont* CWnd::GetFont() const
{
    QWidget* w = widget();
    if (!w)
        return nullptr;
    // Keeps one CFont for each distinct font for the rest of the program, so the returned pointer
    // stays valid and is shared by windows with the same font. The cache owns it; callers must not
    // delete it.
    static std::map<QString, std::unique_ptr<CFont>> fonts;
    auto& f = fonts[w->font().key()];
    if (!f) {
        f = std::make_unique<CFont>();
        f->Attach(new HFONT__{w->font()});
    }
    return f.get();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    QWidget* w = widget();
    if (!w || !pFont || !pFont->m_hObject)
        return;
    // The widget takes its own copy of the font, so the CFont may be destroyed afterwards, unlike
    // in Win32.
    w->setFont(static_cast<HFONT__*>(pFont->m_hObject)->font);
    if (bRedraw)
        Invalidate();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL)
{
    vq::WindowHost* h = host();
    if (!h)
        return nullptr;
    HICON old = h->icon;
    // Only the pointer is kept, so the caller must keep the icon alive as long as the window may
    // return it. A child window records the icon without showing it.
    h->icon = hIcon;
    if (hIcon && h->widget()->isWindow())
        h->widget()->setWindowIcon(QIcon(QPixmap::fromImage(hIcon->image)));
    return old;
}

HICON CWnd::GetIcon(BOOL) const
{
    vq::WindowHost* h = host();
    return h ? h->icon : nullptr;
}

CMenu* CWnd::GetMenu() const { return nullptr; }

// --- Data exchange and update -------------------------------------------------------

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

namespace {

// The update request for a control of a dialog or form.
class ControlCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        if (m_pOther)
            m_pOther->EnableWindow(bOn);
    }
    void SetCheck(int nCheck) override
    {
        if (auto* b = dynamic_cast<CButton*>(m_pOther))
            b->SetCheck(nCheck);
    }
    void SetText(const char* lpszText) override
    {
        if (m_pOther)
            m_pOther->SetWindowText(lpszText);
    }
};

} // namespace

// Asks pTarget for the state of each direct control of this window. Controls inside a nested child
// window are left to that window's own call.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    QWidget* w = widget();
    if (!w || !pTarget)
        return;
    // The controls are gathered first, because an update handler may create or destroy windows
    // while the loop runs. A destroyed one is deleted only later by Qt, so its flag can still be
    // read below.
    std::vector<vq::WindowHost*> controls;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        vq::WindowHost* h = vq::WindowHost::fromWidget(c);
        // findChildren goes down through every level, so comparing the parent host is what limits
        // the list to this window's own controls.
        if (h && !h->windowDestroyed && h->wnd && (h->winStyle & WS_CHILD) && !c->isWindow() && h->parentHost() == host())
            controls.push_back(h);
    }
    for (vq::WindowHost* h : controls) {
        // Controls without an id, or with the shared id of static texts, cannot be told apart by a
        // handler.
        if (h->ctrlId == 0 || h->ctrlId == static_cast<UINT>(IDC_STATIC) || h->windowDestroyed)
            continue;
        ControlCmdUI state;
        state.m_nID = h->ctrlId;
        state.m_pOther = h->wnd;
        // Only buttons are disabled for want of a handler.
        UINT type = h->winStyle & BS_TYPEMASK;
        // Group boxes, check boxes and radio buttons have the class BUTTON too. Their kind is a
        // number in the type bits and not a separate flag, so it is compared as a whole.
        bool button = h->className == "BUTTON" && type != BS_GROUPBOX && type != BS_CHECKBOX &&
                      type != BS_AUTOCHECKBOX && type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON;
        state.DoUpdate(pTarget, bDisableIfNoHndler && button);
    }
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return vq::showMessageBox(MessageBoxRequest{lpszText ? lpszText : "", nType, 0}, lpszCaption, this);
}

BOOL CWnd::PerformScriptedAction(const vq::ScriptedAction& action)
{
    vq::WindowHost* h = host();
    return h && h->performScriptedAction(action) ? TRUE : FALSE;
}

// --- CCmdUI ------------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn)
{
    // Records that a handler has decided the state, even with the same value as before. DoUpdate
    // then keeps its own default from overriding it.
    m_bEnableChanged = TRUE;
    if (m_pOther)
        m_pOther->EnableWindow(bOn);
}

void CCmdUI::SetCheck(int nCheck)
{
    if (auto* b = dynamic_cast<CButton*>(m_pOther))
        b->SetCheck(nCheck);
}

void CCmdUI::SetText(const char* lpszText)
{
    if (m_pOther)
        m_pOther->SetWindowText(lpszText);
}

// Sends one update request to the target with this object as the argument, and the handler answers
// by calling Enable, SetCheck or SetText. The return value tells whether an update handler was
// found.
BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget || m_nID == 0)
        return TRUE;
    m_bEnableChanged = FALSE;
    BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (!handled && bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{};
        // With the info structure passed, the target is only asked whether it has a handler for
        // the command, as in MFC, and the command is not run. A button with a command handler but
        // no update handler is thus enabled, and one with neither is disabled.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}

// --- Free functions ------------------------------------------------------------------

BOOL ReleaseCapture()
{
    CWnd* old = g_capture;
    // Cleared before anything else happens, so a WM_CAPTURECHANGED handler already finds no
    // capture, and a second ReleaseCapture from inside it does nothing.
    g_capture = nullptr;
    if (old && old->widget()) {
        if (!vq::isHeadless())
            old->widget()->releaseMouse();
        old->SendMessage(WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

// The cursor shows over the window that has the capture, else over the active window.
HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR old = g_cursor;
    g_cursor = hCursor;
    if (old == hCursor)
        return old;
    // A NULL cursor, or one without an image, shows the arrow.
    QCursor shape(Qt::ArrowCursor);
    if (hCursor && !hCursor->image.isNull())
        shape = QCursor(QPixmap::fromImage(hCursor->image), hCursor->hotSpot.x, hCursor->hotSpot.y);
    QWidget* target = g_capture && g_capture->widget() ? g_capture->widget() : QApplication::activeWindow();
    if (target)
        target->setCursor(shape);
    return old;
}

HCURSOR GetCursor() { return g_cursor; }

HWND GetCapture() { return CWnd::GetCapture() ? CWnd::GetCapture()->m_hWnd : nullptr; }

HWND GetFocus()
{
    CWnd* f = CWnd::GetFocus();
    return f ? f->m_hWnd : nullptr;
}

// True only for a live window with an attached object. The handle functions around it share this
// rule: for any other handle they answer 0, FALSE or NULL.
BOOL IsWindow(HWND hWnd) { return CWnd::FromHandlePermanent(hWnd) != nullptr; }

BOOL IsWindowVisible(HWND hWnd)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    return w && w->IsWindowVisible();
}

BOOL IsWindowEnabled(HWND hWnd)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    return w && w->IsWindowEnabled();
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    return w ? w->EnableWindow(bEnable) : FALSE;
}

HWND GetParent(HWND hWnd)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    CWnd* p = w ? w->GetParent() : nullptr;
    return p ? p->m_hWnd : nullptr;
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    return w ? w->SendMessage(message, wParam, lParam) : 0;
}

int GetWindowTextLength(HWND hWnd)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    return w ? w->GetWindowTextLength() : 0;
}

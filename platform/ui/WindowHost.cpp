/*
 * Turns Qt events into window messages and keeps the tables of live windows and window classes. An
 * event enters routeEvent and goes through callWindowProc to the CWnd's WindowProc, with Qt's own
 * handling passed along as the default procedure. The call is noted on a message stack, where
 * currentMessage and currentDefaultProc find it. Teardown runs through destroyTree, whether asked
 * for or caused by Qt deleting the widget, and windowDestroyed keeps it from running twice. A
 * handler may destroy its own window, so code after a message checks again before it touches the
 * host.
 */
#include "platform/ui/WindowHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/mfc/Exception.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/Static.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/Wnd.h"
#include "platform/win32/Process.h"

namespace vq {

namespace {

// Either function may be empty; createWindowWidget and createDefaultWrapper then fall back to the
// built-in class names.
struct ClassEntry {
    WindowClassFactory factory;
    std::function<std::unique_ptr<CWnd>()> wrapper;
};

// The host pointers are not owned: each host enters itself in its constructor and leaves in its
// destructor.
struct Registry {
    std::unordered_map<HWND, WindowHost*> byHandle;
    std::vector<WindowHost*> topLevels; // in creation order, for FindWindowA
    uintptr_t next = 0x20001;           // odd numbers: the process table hands out even ones
    std::map<std::string, ClassEntry> classes;
};

// Built on first use, so registerWindowClass can be called from static initializers in other
// source files, whose order is not fixed.
Registry& registry()
{
    static Registry r;
    return r;
}

// The program's own top-level windows as FindWindowA and GetWindowThreadProcessId see them.
class TopLevelDirectory : public HostWindowDirectory {
public:
    // A null class name or title matches anything, and the oldest matching window wins. Destroyed
    // windows are skipped because they stay in topLevels until their widget is deleted.
    HWND findWindow(LPCSTR lpClassName, LPCSTR lpWindowName) override
    {
        for (WindowHost* h : registry().topLevels) {
            if (h->windowDestroyed)
                continue;
            if (lpClassName && h->className != lpClassName)
                continue;
            if (lpWindowName && h->text() != lpWindowName)
                continue;
            return h->hwnd();
        }
        return nullptr;
    }
    bool ownsWindow(HWND hWnd) override { return WindowHost::fromHandle(hWnd) != nullptr; }
};

TopLevelDirectory g_directory;
// Installs the directory during static initialization. The comma expression only supplies a value
// to initialize with, and g_directory must stay defined above it so that it is constructed first.
const bool g_directoryInstalled = (setHostWindowDirectory(&g_directory), true);

// Messages nest, one entry per running callWindowProc. In a deque, adding or removing at the end
// leaves the other entries in place, so pointers from currentMessage survive nested messages.
std::deque<MessageInProgress>& messageStack()
{
    static std::deque<MessageInProgress> s;
    return s;
}

// The drawing of a window inside its WM_PAINT: erase and paint go to one image,
// which is then put on the widget.
struct PaintTarget {
    QImage image;
    std::unique_ptr<QPainter> painter;
    // True once the image needs no further copy to the widget; beginWidgetPaint clears it.
    bool shown = false;
};

// Points at locals of routePaint, so an entry exists only while that window handles WM_PAINT.
std::map<const QWidget*, PaintTarget*>& paintTargets()
{
    static std::map<const QWidget*, PaintTarget*> m;
    return m;
}

// Class names are matched without regard to case. Only ASCII letters change, so the result does
// not depend on the locale.
std::string upper(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

WPARAM mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WPARAM k = 0;
    if (buttons & Qt::LeftButton)
        k |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        k |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        k |= MK_CONTROL;
    return k;
}

// Answers 0 for buttons without a message, which sends the event to Qt alone. Otherwise base
// indexes the three tables: a middle double click has base 1 and gives 0x0209.
UINT mouseMessage(QEvent::Type type, Qt::MouseButton button)
{
    int base = button == Qt::RightButton ? 0 : button == Qt::MiddleButton ? 1 : button == Qt::LeftButton ? 2 : -1;
    // Must come before the test of base, since a move event names no button and has base -1.
    if (type == QEvent::MouseMove)
        return WM_MOUSEMOVE;
    if (base < 0)
        return 0;
    static const UINT down[] = {WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_LBUTTONDOWN};
    static const UINT up[] = {WM_RBUTTONUP, WM_MBUTTONUP, WM_LBUTTONUP};
    static const UINT dbl[] = {0x0206, 0x0209, WM_LBUTTONDBLCLK};
    if (type == QEvent::MouseButtonPress)
        return down[base];
    if (type == QEvent::MouseButtonRelease)
        return up[base];
    return dbl[base];
}

// A CUserException ends an operation without a message, others are reported. Exceptions are caught
// by pointer here, so Delete has to release them.
void reportException(CException* e)
{
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
        e->ReportError(MB_OK | MB_ICONEXCLAMATION, AFX_IDP_COMMAND_FAILURE);
    e->Delete();
}

// The widgets of the layer directly below a host, looking through Qt's own inner widgets.
void collectChildHosts(QWidget* w, std::vector<WindowHost*>& out)
{
    // The search stops at each host it finds; that host's own children are collected when
    // destroyTree reaches it.
    for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child)
            continue;
        if (WindowHost* h = WindowHost::fromWidget(child))
            out.push_back(h);
        else
            collectChildHosts(child, out);
    }
}

// Tears down a window and those below it. For a parent P with child C the order is WM_DESTROY to
// P, WM_DESTROY and WM_NCDESTROY to C, then WM_NCDESTROY to P. With deleting set, the widget is
// already in its destructor and is neither hidden nor scheduled for deletion; otherwise only the
// root is, and Qt deletes the children with it.
void destroyTree(WindowHost* host, bool root, bool deleting)
{
    if (host->windowDestroyed)
        return;
    // Set before any message goes out, so a WM_DESTROY handler that destroys the window again
    // returns at once.
    host->windowDestroyed = true;
    CWnd* wnd = host->wnd;
    if (wnd)
        callWindowProc(wnd, WM_DESTROY, 0, 0);
    std::vector<WindowHost*> children;
    // Collected after WM_DESTROY, as its handler may have added or removed children.
    collectChildHosts(host->widget(), children);
    for (WindowHost* c : children)
        destroyTree(c, false, deleting);
    if (!deleting && root)
        host->widget()->hide();
    // The handle stays valid through WM_NCDESTROY, as the framework's OnNcDestroy looks it up.
    HWND hwnd = host->hwnd();
    // The WM_DESTROY handler may have detached the object; then there is nobody to send the final
    // message to.
    if (wnd && host->wnd == wnd) {
        // A window object that deletes itself in PostNcDestroy may take its widget, and so this host, with
        // it.
        QPointer<QWidget> alive(host->widget());
        callWindowProc(wnd, WM_NCDESTROY, 0, 0);
        // The host is gone together with its widget, so only the saved handle may be used from
        // here.
        if (!alive) {
            registry().byHandle.erase(hwnd);
            return;
        }
        // A handler that kept the framework's OnNcDestroy from running leaves the object attached.
        if (host->wnd == wnd) {
            host->wnd = nullptr;
            wnd->m_hWnd = nullptr;
        }
    }
    registry().byHandle.erase(hwnd);
    // Deferred, because the request may come from a handler of this very widget that is still
    // running.
    if (root && !deleting)
        host->widget()->deleteLater();
}

} // namespace

// --- WindowHost --------------------------------------------------------------------

WindowHost::WindowHost(QWidget* self, bool topLevel) : m_widget(self) {
    // Handles are running numbers, 0x20001, 0x20003 and so on, and not addresses: they must be
    // looked up with fromHandle and never dereferenced.
    Registry& r = registry();
    m_hwnd = reinterpret_cast<HWND>(r.next);
    r.next += 2;
    r.byHandle[m_hwnd] = this;
    if (topLevel)
        r.topLevels.push_back(this);
}

WindowHost::~WindowHost()
{
    // Qt deletes owned windows with their owner: they are windowDestroyed as windows first.
    if (!windowDestroyed)
        destroyTree(this, true, true);
    registry().byHandle.erase(m_hwnd);
    std::erase(registry().topLevels, this);
    // The object may be attached to another window by now, and that handle must be left alone.
    if (wnd && wnd->m_hWnd == m_hwnd)
        wnd->m_hWnd = nullptr;
}

WindowHost* WindowHost::fromWidget(const QWidget* w)
{
    // A cross-cast from QWidget to the host part of the same object; it gives null for Qt's own
    // widgets, which have no such part.
    return w ? dynamic_cast<WindowHost*>(const_cast<QWidget*>(w)) : nullptr;
}

WindowHost* WindowHost::fromHandle(HWND h)
{
    auto& m = registry().byHandle;
    auto it = m.find(h);
    return it == m.end() ? nullptr : it->second;
}

// Climbs past Qt's inner widgets to the nearest host. It starts at the widget's parent even when
// the widget is itself a window, so an owned window finds its owner. A parent being destroyed
// counts as none, which stops notifications to it.
WindowHost* WindowHost::parentHost() const
{
    for (QWidget* p = m_widget->parentWidget(); p; p = p->parentWidget()) {
        if (WindowHost* h = fromWidget(p))
            return h->windowDestroyed ? nullptr : h;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

void WindowHost::setText(const std::string& text)
{
    m_text = text;
}

void WindowHost::invalidate() { m_widget->update(); }

QRect WindowHost::clientArea() const { return m_widget->rect(); }

// Sends WM_COMMAND to the parent with the id in the low word and the code in the high word: id
// 1001 with EN_CHANGE gives 0x030003E9. Without a live parent object the answer is 0.
LRESULT WindowHost::notifyCommand(int code)
{
    WindowHost* parent = parentHost();
    if (!parent || !parent->wnd || windowDestroyed)
        return 0;
    return callWindowProc(parent->wnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ctrlId), static_cast<WORD>(code)),
                          reinterpret_cast<LPARAM>(m_hwnd));
}

// The call returns only when the parent has handled the notification, so the header may be a local
// of the sender. The parent's answer goes back to the sender.
LRESULT WindowHost::notify(NMHDR& header)
{
    WindowHost* parent = parentHost();
    if (!parent || !parent->wnd || windowDestroyed)
        return 0;
    return callWindowProc(parent->wnd, WM_NOTIFY, ctrlId, reinterpret_cast<LPARAM>(&header));
}

// Without an attached object, or once teardown has begun, events go straight to Qt through base.
bool WindowHost::routeEvent(QEvent* e, const std::function<bool(QEvent*)>& base)
{
    if (windowDestroyed || !wnd)
        return base(e);
    CWnd* w = wnd;
    switch (e->type()) {
    case QEvent::Paint: return routePaint(e, base);
    case QEvent::Resize: {
        bool r = base(e);
        // Qt's handling runs first so that the new size is in place, and it may have destroyed the
        // window, hence the second check.
        if (!windowDestroyed && wnd) {
            QRect c = clientArea();
            callWindowProc(w, WM_SIZE, SIZE_RESTORED,
                           MAKELPARAM(static_cast<WORD>(c.width()), static_cast<WORD>(c.height())));
        }
        return r;
    }
    case QEvent::Move: {
        bool r = base(e);
        // Only windows of their own report moves; a child's move sends nothing.
        if (!windowDestroyed && wnd && m_widget->isWindow())
            callWindowProc(w, WM_MOVE, 0,
                           MAKELPARAM(static_cast<WORD>(m_widget->x()), static_cast<WORD>(m_widget->y())));
        return r;
    }
    case QEvent::Close:
        // The close box asks the window; the window decides (WM_CLOSE), Qt never closes it itself.
        e->ignore();
        callWindowProc(w, WM_CLOSE, 0, 0);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return routeMouse(e, base);
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        UINT vk = virtualKeyOf(k->key());
        bool up = e->type() == QEvent::KeyRelease;
        // Auto-repeat brings presses only, as Win32 does: the key comes up once, at its release.
        if (vk == 0 || (up && k->isAutoRepeat()))
            return base(e);
        EventModifiers modifiers(k->modifiers());
        // Qt's key handling is the default procedure, not a step of its own: a handler that does
        // not pass the message on keeps the key from the widget. The event counts as handled
        // either way.
        callWindowProc(w, up ? WM_KEYUP : WM_KEYDOWN, vk, keyMessageLParam(k), [&]() -> LRESULT {
            base(e);
            return 0;
        });
        return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        bool in = e->type() == QEvent::FocusIn;
        bool result = false;
        callWindowProc(w, in ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, [&]() -> LRESULT {
            result = base(e);
            // Qt's focus handling can run code that destroys this window.
            if (!windowDestroyed)
                focusChanged(in);
            return 0;
        });
        return result;
    }
    default: return base(e);
    }
}

bool WindowHost::routeMouse(QEvent* e, const std::function<bool(QEvent*)>& base)
{
    auto* m = static_cast<QMouseEvent*>(e);
    // Converts from widget to client coordinates: with a client area starting at (2, 20), a click
    // at (12, 50) is reported as (10, 30).
    QPoint p = m->position().toPoint() - clientArea().topLeft();
    return routeMouseAt(m, p, base);
}

// Sends the messages for one mouse event: WM_MOUSEACTIVATE before a press or WM_SETCURSOR before a
// move, then the mouse message itself with Qt's handling as its default. After each preliminary
// message the window may be gone, and then the event ends there.
bool WindowHost::routeMouseAt(QMouseEvent* m, QPoint clientPos, const std::function<bool(QEvent*)>& base)
{
    UINT message = mouseMessage(m->type(), m->button());
    if (message == 0)
        return base(m);
    EventModifiers modifiers(m->modifiers());
    HWND self = m_hwnd;
    // A press first asks the window and its parents whether it activates them (a view its frame's pane).
    if (m->type() == QEvent::MouseButtonPress || m->type() == QEvent::MouseButtonDblClick) {
        WindowHost* top = fromWidget(m_widget->window());
        LRESULT r = callWindowProc(wnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top ? top->hwnd() : nullptr),
                                   MAKELPARAM(HTCLIENT, static_cast<WORD>(message)));
        // The order of these tests matters: the handle lookup compares pointers without reading
        // this object, which may have been deleted. Only if it is still registered may its members
        // be read.
        if (fromHandle(self) != this || windowDestroyed || !wnd)
            return true;
        if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT)
            return true;
    } else if (m->type() == QEvent::MouseMove && !CWnd::GetCapture()) {
        // Sent for moves only while no window has the capture, so the cursor stays as it is during
        // a drag.
        callWindowProc(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        if (fromHandle(self) != this || windowDestroyed || !wnd)
            return true;
    }
    bool result = false;
    callWindowProc(wnd, message, mouseKeys(m->buttons(), m->modifiers()),
                   MAKELPARAM(static_cast<WORD>(clientPos.x()), static_cast<WORD>(clientPos.y())), [&]() -> LRESULT {
                       result = base(m);
                       return 0;
                   });
    return result;
}

// Erases and paints into an image that is copied to the widget in one go. If the handler reaches
// the default procedure, Qt draws on the widget itself, on top of the image when the window erases
// its background. If it paints by itself, the image is copied after the message.
bool WindowHost::routePaint(QEvent* e, const std::function<bool(QEvent*)>& base)
{
    PaintTarget target;
    // At least one pixel each way, since a painter cannot work on an empty image.
    target.image = QImage(m_widget->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    target.image.fill(toQColor(GetSysColor(COLOR_BTNFACE)));
    if (erasesBackground) {
        QPainter painter(&target.image);
        CDC dc;
        dc.attachPainter(&painter, m_widget->font());
        callWindowProc(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
        // The dc only borrows the painter, which ends with this block.
        dc.detachPainter();
    }
    auto show = [&] {
        if (target.shown)
            return;
        // The painter on the image must be finished before the image is drawn.
        target.painter.reset();
        QPainter p(m_widget);
        p.drawImage(0, 0, target.image);
        target.shown = true;
    };
    // Entered after the erase step, so beginWidgetPaint answers a painter only during WM_PAINT.
    paintTargets()[m_widget] = &target;
    bool result = true;
    callWindowProc(wnd, WM_PAINT, 0, 0, [&]() -> LRESULT {
        // Qt's own drawing of the window goes over what was erased.
        if (erasesBackground)
            show();
        // Also set when nothing was erased, so the copy after the message does not cover what Qt
        // draws next.
        target.shown = true;
        result = base(e);
        return 0;
    });
    // The target is a local, so its entry has to go before this function returns.
    paintTargets().erase(m_widget);
    if (!windowDestroyed)
        show();
    return result;
}

// --- Window procedure calls ---------------------------------------------------------

LRESULT callWindowProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, std::function<LRESULT()> defaultProc)
{
    if (!wnd)
        return 0;
    auto& stack = messageStack();
    // The stack keeps a pointer to the parameter, which lives until this call returns. An empty
    // function is stored as null, meaning that there is no default.
    stack.push_back({wnd, message, wParam, lParam, defaultProc ? &defaultProc : nullptr});
    size_t depth = stack.size();
    LRESULT result = 0;
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        reportException(e);
        // Exceptions end here because they must not travel through Qt's event loop. A failed
        // WM_CREATE answers -1 so that the creation fails; other messages answer 0.
        result = message == WM_CREATE ? -1 : 0;
    } catch (const std::exception& e) {
        AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        result = message == WM_CREATE ? -1 : 0;
    }
    // Cuts the stack back to its height before this call.
    stack.resize(depth - 1);
    return result;
}

// Finds the innermost message running for this window, even if messages to other windows are
// nested inside it. The pointer holds only until that message returns.
const MessageInProgress* currentMessage(const CWnd* wnd)
{
    auto& stack = messageStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->wnd == wnd)
            return &*it;
    return nullptr;
}

// Gives the default procedure only if the parameters are those the message came with, because the
// stored function repeats the original Qt event and cannot take changed values. The innermost
// entry with this window and message decides; older ones are not consulted.
const std::function<LRESULT()>* currentDefaultProc(const CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& stack = messageStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->wnd == wnd && it->message == message)
            return it->wParam == wParam && it->lParam == lParam ? it->defaultProc : nullptr;
    }
    return nullptr;
}

// --- Window classes ----------------------------------------------------------------

void registerWindowClass(const std::string& className, WindowClassFactory factory,
                         std::function<std::unique_ptr<CWnd>()> defaultWrapper)
{
    // Registering a name again replaces the earlier entry.
    registry().classes[upper(className)] = {std::move(factory), std::move(defaultWrapper)};
}

WindowHost* createWindowWidget(const std::string& className, DWORD style, QWidget* parent)
{
    // Qt needs its application object before any widget is made.
    ensureQtApplication();
    std::string cls = upper(className);
    auto registered = registry().classes.find(cls);
    // Registered classes come first, so a registration can take over a built-in name such as
    // "EDIT".
    if (registered != registry().classes.end() && registered->second.factory)
        return registered->second.factory(style, parent);
    if (cls == "BUTTON") {
        switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return new CheckBoxWidget(parent, style);
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return new RadioButtonWidget(parent, style);
        case BS_GROUPBOX: return new GroupBoxWidget(parent);
        default: return new PushButtonWidget(parent, style);
        }
    }
    if (cls == "STATIC")
        return new StaticWidget(parent, style);
    if (cls == "EDIT")
        return (style & ES_MULTILINE) ? static_cast<WindowHost*>(new TextEditWidget(parent, style))
                                      : static_cast<WindowHost*>(new LineEditWidget(parent, style));
    if (cls == "COMBOBOX")
        return new ComboBoxWidget(parent, style);
    if (cls == "LISTBOX")
        return new ListBoxWidget(parent, style, (style & LBS_OWNERDRAWFIXED) != 0);
    if (cls == "SYSLISTVIEW32")
        return new ListViewWidget(parent, style);
    if (cls == "MSCTLS_PROGRESS32")
        return new ProgressWidget(parent, style);
    // An unknown name is no error: it gives a plain window, top-level when there is no parent.
    return new WindowWidget(parent == nullptr, parent);
}

// Must choose by the same names and style bits as createWindowWidget, or an object would be paired
// with a widget of another kind. Add a new class to both.
std::unique_ptr<CWnd> createDefaultWrapper(const std::string& className, DWORD style)
{
    std::string cls = upper(className);
    auto registered = registry().classes.find(cls);
    if (registered != registry().classes.end() && registered->second.wrapper)
        return registered->second.wrapper();
    if (cls == "BUTTON")
        return std::make_unique<CButton>();
    if (cls == "STATIC")
        return std::make_unique<CStatic>();
    if (cls == "EDIT")
        return std::make_unique<CEdit>();
    if (cls == "COMBOBOX")
        return std::make_unique<CComboBox>();
    if (cls == "LISTBOX") {
        if (style & LBS_OWNERDRAWFIXED)
            return std::make_unique<CCheckListBox>();
        return std::make_unique<CListBox>();
    }
    if (cls == "SYSLISTVIEW32")
        return std::make_unique<CListCtrl>();
    if (cls == "MSCTLS_PROGRESS32")
        return std::make_unique<CProgressCtrl>();
    return std::make_unique<CWnd>();
}

// Null is accepted. The widget outlives the call until Qt processes the deferred deletion.
void destroyWindowTree(WindowHost* host)
{
    if (host)
        destroyTree(host, true, false);
}

bool isReachable(const QWidget* w)
{
    if (!w || !w->isVisible() || !w->isEnabled())
        return false;
    WindowHost* top = WindowHost::fromWidget(w->window());
    // A top-level window that is no host of this layer has neither flag and does not block.
    return !(top && (top->win32Disabled || top->windowDestroyed));
}

// Answers null outside WM_PAINT. Repeated calls share one painter until endWidgetPaint, and
// clearing shown makes routePaint copy the image at the end.
QPainter* beginWidgetPaint(QWidget* w)
{
    auto it = paintTargets().find(w);
    if (it == paintTargets().end())
        return nullptr;
    PaintTarget* t = it->second;
    if (!t->painter)
        t->painter = std::make_unique<QPainter>(&t->image);
    t->shown = false;
    return t->painter.get();
}

// Ends the drawing but leaves the image alone; routePaint puts it on the widget.
void endWidgetPaint(QWidget* w)
{
    auto it = paintTargets().find(w);
    if (it != paintTargets().end())
        it->second->painter.reset();
}

} // namespace vq

#pragma once
// The bridge between a Qt widget and the CWnd attached to it (internal to the
// window layer). Every widget the layer makes carries a WindowHost: its
// handle, control id, styles and the attached object. Qt events of the
// widget become window messages through WindowHost::routeEvent; whatever a
// handler leaves to the default runs Qt's own handling of the event.
#include <QEvent>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/WinUser.h"

class CWnd;
class QPainter;
struct IDispatch;
class QMouseEvent;

namespace vq {

struct ScriptedAction;

class WindowHost {
public:
    explicit WindowHost(QWidget* self, bool topLevel);
    virtual ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    QWidget* widget() const { return m_widget; }
    HWND hwnd() const { return m_hwnd; }

    static WindowHost* fromWidget(const QWidget* w);
    static WindowHost* fromHandle(HWND h);
    // The nearest ancestor widget that is a live window of the layer.
    WindowHost* parentHost() const;

    // Routes a Qt event into the attached window's procedure; base is Qt's own handling.
    bool routeEvent(QEvent* e, const std::function<bool(QEvent*)>& base);

    // Routes a mouse event at a point of the client area (widgets whose input arrives on an inner widget).
    bool routeMouseAt(QMouseEvent* e, QPoint clientPos, const std::function<bool(QEvent*)>& base);

    // The window text as the window keeps it; controls show it their own way.
    virtual void setText(const std::string& text);
    virtual std::string text() const { return m_text; }
    // Marks the whole window for repainting (an owner-drawn control also drops what it drew).
    virtual void invalidate();
    // The client area in widget coordinates (a frame's menu bar lies outside it).
    virtual QRect clientArea() const;
    // Called after the style bits changed, to show the change.
    virtual void styleChanged(DWORD oldStyle) {}
    // The control's own reaction to gaining or losing the focus (its notifications).
    virtual void focusChanged(bool gained) {}
    // The control's default answer to a message of its own kind; false: none.
    virtual bool windowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) { return false; }
    // The control site: the automation interface of a control made by class id (no reference added), or NULL.
    virtual IDispatch* controlDispatch() { return nullptr; }
    // A person's action that the control takes itself (grids, charts); false: not taken.
    virtual bool performScriptedAction(const ScriptedAction&) { return false; }

    // Sends a control notification to the parent window: WM_COMMAND with the code, or WM_NOTIFY.
    LRESULT notifyCommand(int code);
    LRESULT notify(NMHDR& header);

    CWnd* wnd = nullptr;                // the attached object (owned only when it is ownedWnd)
    std::unique_ptr<CWnd> ownedWnd;     // the layer's own wrapper of a window made from a template
    UINT ctrlId = 0;
    DWORD winStyle = 0;                 // the window style bits (WS_, and the control's own)
    DWORD winExStyle = 0;
    std::string className;
    bool win32Disabled = false;         // a top-level window disabled by EnableWindow (its controls keep their look)
    bool windowDestroyed = false;       // no longer a window, waiting for deletion
    bool modalWindow = false;           // a modal dialog: not reported as a modeless window
    bool erasesBackground = false;      // windows (not controls) erase with WM_ERASEBKGND before WM_PAINT
    CWnd* owner = nullptr;              // the owner of a top-level window
    HICON icon = nullptr;               // the window's icon (not owned)

private:
    bool routePaint(QEvent* e, const std::function<bool(QEvent*)>& base);
    bool routeMouse(QEvent* e, const std::function<bool(QEvent*)>& base);

    QWidget* m_widget;
    HWND m_hwnd;
    bool m_topLevel;
    std::string m_text;
};

// A Qt widget class with a WindowHost.
template <class Base>
class HostedWidget : public Base, public WindowHost {
public:
    template <class... Args>
    explicit HostedWidget(bool topLevel, Args&&... args)
        : Base(std::forward<Args>(args)...), WindowHost(this, topLevel)
    {
    }

protected:
    bool event(QEvent* e) override
    {
        return routeEvent(e, [this](QEvent* ev) { return Base::event(ev); });
    }
};

// Calls a window procedure for one message, with the default handling that
// DefWindowProc runs for it, inside the framework's exception handler: a
// user exception ends the message silently, any other is reported.
LRESULT callWindowProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam,
                       std::function<LRESULT()> defaultProc = {});
// The default handling of the message being handled by wnd, or NULL.
const std::function<LRESULT()>* currentDefaultProc(const CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);

struct MessageInProgress {
    const CWnd* wnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const std::function<LRESULT()>* defaultProc;
};
// The innermost message that wnd is handling now, or NULL.
const MessageInProgress* currentMessage(const CWnd* wnd);

// Makes the widget for a window class and style (controls of a dialog
// template, CreateEx); parent NULL gives a top-level window.
WindowHost* createWindowWidget(const std::string& className, DWORD style, QWidget* parent);
// The layer's own wrapper object for a window made from a template.
std::unique_ptr<CWnd> createDefaultWrapper(const std::string& className, DWORD style);

// Window classes that other layers add (grid, chart): the factory makes the hosted widget.
using WindowClassFactory = std::function<WindowHost*(DWORD style, QWidget* parent)>;
void registerWindowClass(const std::string& className, WindowClassFactory factory,
                         std::function<std::unique_ptr<CWnd>()> defaultWrapper = {});

// Destroys the window and its children as DestroyWindow does: WM_DESTROY,
// the children, WM_NCDESTROY; the widget is deleted later by Qt.
void destroyWindowTree(WindowHost* host);

// True when a person could reach the widget: visible, enabled, and not inside
// a window disabled by a modal dialog.
bool isReachable(const QWidget* w);

// The current painting target of a widget inside its WM_PAINT, for CPaintDC.
QPainter* beginWidgetPaint(QWidget* w);
void endWidgetPaint(QWidget* w);

} // namespace vq

/*
 * Posted messages wait in one process-wide queue beside Qt's own event queue. PostMessage appends
 * a message and posts a Qt wake event, whose handler dispatches the oldest message unless a
 * PeekMessage or GetMessage caller took it first. Quitting is a flag, not a queued message:
 * GetMessage reports it once no queued message matches, and runMessageLoop returns its code. The
 * queue and flags have no lock, so these functions belong on one thread.
 */
#include "platform/ui/MessageQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <deque>

#include "platform/ui/QtApp.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/WindowHost.h"
#include "platform/ui/Wnd.h"
#include "platform/win32/Clock.h"

namespace {

const QEvent::Type kWake = static_cast<QEvent::Type>(QEvent::User + 0x51);

std::deque<MSG>& queue()
{
    static std::deque<MSG> q;
    return q;
}

bool g_quit = false;
int g_quitCode = 0;
// Set by the first PeekMessage of a round and cleared when one finds nothing, so a loop draining
// many messages pumps the UI driver once.
bool g_inPumpRound = false;
QEventLoop* g_mainLoop = nullptr;

bool matches(const MSG& m, HWND hWnd, UINT lo, UINT hi)
{
    // A null window matches every message, and a range of 0 to 0 means no filter.
    if (hWnd && m.hwnd != hWnd)
        return false;
    if (lo == 0 && hi == 0)
        return true;
    return m.message >= lo && m.message <= hi;
}

bool takeMessage(LPMSG out, HWND hWnd, UINT lo, UINT hi, bool remove, bool withQuit = false)
{
    auto& q = queue();
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!matches(*it, hWnd, lo, hi))
            continue;
        if (out)
            *out = *it;
        if (remove)
            q.erase(it);
        return true;
    }
    // WM_QUIT is for the message loop; the pumps inside handlers leave it there.
    if (withQuit && g_quit && (lo == 0 || (WM_QUIT >= lo && WM_QUIT <= hi))) {
        // Taking WM_QUIT does not reset the flag, so later calls report it again until clearQuit.
        if (out) {
            *out = MSG{};
            out->message = WM_QUIT;
            out->wParam = static_cast<WPARAM>(g_quitCode);
        }
        return true;
    }
    return false;
}

// Each posted message wakes the event loop once; the wake runs the oldest
// message unless a pump has taken it already.
class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != kWake)
            return QObject::event(e);
        MSG msg;
        // The message is copied out and removed before it is dispatched, so its handler can post
        // or pump messages without disturbing this one.
        if (takeMessage(&msg, nullptr, 0, 0, true) && msg.message != WM_QUIT)
            DispatchMessage(&msg);
        return true;
    }
};

Dispatcher* dispatcher()
{
    static Dispatcher* d = nullptr;
    if (!d) {
        vq::ensureQtApplication();
        d = new Dispatcher;
    }
    return d;
}

} // namespace

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // A null handle is accepted, but DispatchMessage ignores such a message, so only a PeekMessage
    // or GetMessage caller can act on it.
    if (hWnd && !CWnd::FromHandlePermanent(hWnd))
        return FALSE;
    MSG m;
    m.hwnd = hWnd;
    m.message = Msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    queue().push_back(m);
    QCoreApplication::postEvent(dispatcher(), new QEvent(kWake));
    return TRUE;
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi, UINT remove)
{
    vq::ensureQtApplication();
    if (!g_inPumpRound) {
        g_inPumpRound = true;
        if (vq::UiDriver* d = vq::uiDriver())
            d->pump();
    }
    bool take = (remove & PM_REMOVE) != 0;
    // The queue is searched before Qt runs, because Qt's events include the wakes, which would
    // dispatch waiting messages instead of returning them here.
    if (takeMessage(lpMsg, hWnd, lo, hi, take))
        return TRUE;
    // What the window system has waiting (input, painting) is delivered here, as sent messages are.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (takeMessage(lpMsg, hWnd, lo, hi, take))
        return TRUE;
    g_inPumpRound = false;
    return FALSE;
}

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi)
{
    vq::ensureQtApplication();
    while (!takeMessage(lpMsg, hWnd, lo, hi, true, true))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // lpMsg must not be null, since it is read here even though takeMessage accepts null.
    return lpMsg->message != WM_QUIT;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* lpMsg)
{
    if (!lpMsg || !lpMsg->hwnd)
        return 0;
    CWnd* w = CWnd::FromHandlePermanent(lpMsg->hwnd);
    if (!w)
        return 0;
    // The key being pre-translated, dispatched to the window it came to: its default is Qt's handling of it.
    const vq::KeyInTranslation* k = vq::keyInTranslation();
    vq::WindowHost* h = k ? vq::WindowHost::fromWidget(k->receiver) : nullptr;
    // Window, message and wParam must all match the key in translation; any other message gets no
    // Qt event as its default handling.
    if (h && h->hwnd() == lpMsg->hwnd && k->msg.message == lpMsg->message && k->msg.wParam == lpMsg->wParam) {
        QEvent* e = k->event;
        return vq::callWindowProc(w, lpMsg->message, lpMsg->wParam, lpMsg->lParam, [h, e]() -> LRESULT {
            h->qtEvent(e);
            return 0;
        });
    }
    return vq::callWindowProc(w, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg)
{
    CWnd* dlg = CWnd::FromHandlePermanent(hDlg);
    CWnd* target = lpMsg ? CWnd::FromHandlePermanent(lpMsg->hwnd) : nullptr;
    if (!dlg || !target || (target != dlg && !dlg->IsChild(target)))
        return FALSE;
    if (lpMsg->message != WM_KEYDOWN)
        return FALSE;
    auto command = [&](int id, CWnd* from) {
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                         from ? reinterpret_cast<LPARAM>(from->m_hWnd) : 0);
    };
    switch (lpMsg->wParam) {
    case VK_ESCAPE: {
        // A dialog without a cancel button still receives IDCANCEL, while a disabled button
        // swallows the key.
        CWnd* cancel = dlg->GetDlgItem(IDCANCEL);
        if (!cancel || cancel->IsWindowEnabled())
            command(IDCANCEL, cancel);
        return TRUE;
    }
    case VK_RETURN: {
        vq::WindowHost* h = target->host();
        DWORD style = target->GetStyle();
        // An edit control that wants line breaks keeps Enter, so the caller must dispatch the key
        // as usual.
        if (h && h->className == "EDIT" && (style & ES_MULTILINE) && (style & ES_WANTRETURN))
            return FALSE;
        // Enter presses the push button it was sent to. A check box is also a BUTTON but fails the
        // type test and falls through to the default button.
        UINT type = style & BS_TYPEMASK;
        if (h && h->className == "BUTTON" && target != dlg &&
            (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW)) {
            command(target->GetDlgCtrlID(), target);
            return TRUE;
        }
        int defId = LOWORD(static_cast<DWORD>(dlg->SendMessage(DM_GETDEFID, 0, 0)));
        CWnd* def = dlg->GetDlgItem(defId);
        // A hidden or disabled default button swallows Enter; a missing one still has its id sent,
        // with no control handle.
        if (def && (!def->IsWindowVisible() || !def->IsWindowEnabled()))
            return TRUE;
        command(defId, def);
        return TRUE;
    }
    default: return FALSE;
    }
}

void PostQuitMessage(int nExitCode)
{
    g_quit = true;
    g_quitCode = nExitCode;
    // A running loop ends through exit; with none running, the flag alone makes the next
    // runMessageLoop return at once.
    if (g_mainLoop)
        g_mainLoop->exit(nExitCode);
}

void vq::processPendingMessages()
{
    ensureQtApplication();
    // The limit of 100 rounds lets this return even when handlers keep posting new messages.
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (queue().empty())
            break;
    }
}

int vq::runMessageLoop()
{
    ensureQtApplication();
    if (!g_quit) {
        QEventLoop loop;
        g_mainLoop = &loop;
        loop.exec();
        // The loop is a local object, so the pointer is cleared before it goes out of scope and
        // PostQuitMessage cannot reach it afterwards.
        g_mainLoop = nullptr;
    }
    return g_quitCode;
}

bool vq::isQuitPosted() { return g_quit; }

void vq::clearQuit()
{
    g_quit = false;
    g_quitCode = 0;
}

// Counts queued messages only; a pending quit and Qt's own events are not included.
size_t vq::postedMessageCount() { return queue().size(); }

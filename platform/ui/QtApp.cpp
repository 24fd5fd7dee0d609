/*
 * Sets up the process's Qt application and routes its input the way Win32 does. A key press first
 * reaches Application::notify, then AppEventFilter, which drops it if the window is disabled, runs
 * the keyboard hooks and offers it to preTranslate; a press nobody handled goes on to the widget.
 * Mouse button presses skip the hooks but take the rest of the filter's path. Stacks held in
 * function statics tell nested deliveries apart: keys being delivered, messages being translated
 * and the modifiers GetKeyState answers from. The rest converts between Win32 and Qt values:
 * colours, label text, fonts and key codes.
 */
#include "platform/ui/QtApp.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QStyleFactory>
#include <algorithm>
#include <clocale>
#include <memory>
#include <vector>

#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowHost.h"
#include "platform/ui/Wnd.h"
#include "platform/win32/Clock.h"

namespace {

// The strings own the text that argv points into, and Qt keeps a reference to argc, so this must
// live as long as the application and args must not change once argv is built.
struct CommandLine {
    std::vector<std::string> args{"vqlt2"};
    std::vector<char*> argv;
    int argc = 1;
};

CommandLine& commandLine()
{
    static CommandLine c;
    return c;
}

struct Hook {
    HHOOK handle;
    HOOKPROC proc;
};

std::vector<Hook>& hooks()
{
    static std::vector<Hook> h;
    return h;
}

uintptr_t g_nextHook = 1;

std::vector<vq::KeyInTranslation>& translating()
{
    static std::vector<vq::KeyInTranslation> t;
    return t;
}

// Addresses of key events whose delivery has not ended. They are compared, never dereferenced;
// filterKey adds them and Application::notify takes them out.
std::vector<QEvent*>& keysInDelivery()
{
    static std::vector<QEvent*> keys;
    return keys;
}

// The toggle states of the lock keys, as the keyboard's lights show them.
struct LockKeys {
    bool caps = false, num = false, scroll = false, kana = false;
};
LockKeys g_locks;

bool* lockOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_CapsLock: return &g_locks.caps;
    case Qt::Key_NumLock: return &g_locks.num;
    case Qt::Key_ScrollLock: return &g_locks.scroll;
    case Qt::Key_Kana_Lock: return &g_locks.kana;
    default: return nullptr;
    }
}

// A lock key toggles its state when pressed. On X11 every other key from the
// keyboard also carries the true Caps Lock and Num Lock states (the lock and
// second modifier bits), which corrects a state toggled while another program
// had the keyboard.
void trackLockKeys(const QKeyEvent* e)
{
    if (bool* lock = lockOf(e->key())) {
        // Auto-repeat is left out, otherwise holding Caps Lock would flip the state again with
        // each repeat.
        if (e->type() == QEvent::KeyPress && !e->isAutoRepeat())
            *lock = !*lock;
        // X11 reports the modifiers as they were before the event, so a lock key's own event must
        // not go on to the correction below.
        return;
    }
    // A scan code of 0 means the program made the event itself; its native modifiers are 0 too and
    // would wrongly clear both locks.
    if (e->nativeScanCode() != 0 && QGuiApplication::platformName() == "xcb") {
        constexpr quint32 kLockMask = 1u << 1, kNumLockMask = 1u << 4;
        g_locks.caps = (e->nativeModifiers() & kLockMask) != 0;
        g_locks.num = (e->nativeModifiers() & kNumLockMask) != 0;
    }
}

// Input for a window disabled by a modal dialog is dropped, as Win32 does for
// a disabled owner; keys pass the hooks and PreTranslateMessage first.
class AppEventFilter : public QObject {
public:
    // Returning true ends the event here; false lets it go on to the object. Events for objects
    // that are not widgets pass after the lock keys are tracked.
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        // Every key reaches its window once, before the widgets see it.
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && obj->isWindowType())
            trackLockKeys(static_cast<QKeyEvent*>(e));
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w || !obj->isWidgetType())
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            if (isInDisabledWindow(w))
                return true;
            return filterPress(w, static_cast<QMouseEvent*>(e));
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return isInDisabledWindow(w);
        case QEvent::Close:
            if (isInDisabledWindow(w)) {
                // A close event starts out accepted, so dropping it alone would still let Qt close
                // the window; ignore() is what keeps it open.
                e->ignore();
                return true;
            }
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (isInDisabledWindow(w))
                return true;
            return filterKey(w, static_cast<QKeyEvent*>(e));
        default:
            return false;
        }
    }

private:
    static bool isInDisabledWindow(QWidget* w)
    {
        vq::WindowHost* top = vq::WindowHost::fromWidget(w->window());
        return top && top->win32Disabled;
    }

    // The window of the widget or its nearest ancestor that is one; NULL when that window is destroyed.
    static vq::WindowHost* liveHostOf(QWidget* w)
    {
        vq::WindowHost* host = nullptr;
        for (QWidget* p = w; p && !host; p = p->parentWidget())
            host = vq::WindowHost::fromWidget(p);
        return host && !host->windowDestroyed ? host : nullptr;
    }

    // A button press passes PreTranslateMessage as a key does (windows that hide on any press).
    bool filterPress(QWidget* w, QMouseEvent* e)
    {
        // The event is listed just while preTranslate runs, so a handler that sends this same
        // event on to a widget does not have it filtered again.
        if (std::find(pressesInDelivery().begin(), pressesInDelivery().end(), e) != pressesInDelivery().end())
            return false;
        vq::WindowHost* host = liveHostOf(w);
        if (!host)
            return false;
        UINT message = e->button() == Qt::RightButton    ? WM_RBUTTONDOWN
                       : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                         : WM_LBUTTONDOWN;
        pressesInDelivery().push_back(e);
        QPoint at = e->position().toPoint();
        MSG msg;
        msg.hwnd = host->hwnd();
        msg.message = message;
        msg.wParam = 0;
        msg.lParam = MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y()));
        bool handled = vq::preTranslate(msg) != FALSE;
        pressesInDelivery().pop_back();
        return handled;
    }

    static std::vector<QEvent*>& pressesInDelivery()
    {
        static std::vector<QEvent*> presses;
        return presses;
    }

    bool filterKey(QWidget* w, QKeyEvent* e)
    {
        // A key the target ignored travels on to its parents as the same event: handle it once.
        if (std::find(keysInDelivery().begin(), keysInDelivery().end(), e) != keysInDelivery().end())
            return false;
        // Listed before the early returns, so that a key with no virtual-key code, or one already
        // offered to the hooks, is not filtered again at a parent.
        keysInDelivery().push_back(e);
        UINT vk = vq::virtualKeyOf(e->key());
        if (vk == 0)
            return false;
        // Lives until this method returns, so GetKeyState called from a hook or from
        // PreTranslateMessage sees the modifiers of this event.
        vq::EventModifiers modifiers(e->modifiers());
        bool up = e->type() == QEvent::KeyRelease;
        LPARAM lParam = vq::keyMessageLParam(e);
        if (vq::callKeyboardHooks(vk, lParam))
            return true;
        if (up)
            return false;
        vq::WindowHost* host = liveHostOf(w);
        if (!host)
            return false;
        MSG msg;
        msg.hwnd = host->hwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        msg.lParam = lParam;
        msg.time = GetTickCount();
        translating().push_back({msg, e, w});
        BOOL handled = vq::preTranslate(msg);
        translating().pop_back();
        return handled;
    }
};

// The application knows when the delivery of a key event ends, so that the
// filter handles each key once, however far it travels to the parents.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return QApplication::notify(receiver, e);
        auto& keys = keysInDelivery();
        // Qt can call notify again for the same event inside this call. The outermost call alone
        // finds it unlisted, and it alone may take it off at the end, when no parent can see the
        // event any more.
        bool outer = std::find(keys.begin(), keys.end(), e) == keys.end();
        bool result = QApplication::notify(receiver, e);
        // Without the removal a later key event built at the same address would pass as already
        // handled and skip the hooks.
        if (outer)
            std::erase(keysInDelivery(), e);
        return result;
    }
};

QPalette fixedPalette()
{
    QPalette p;
    auto set = [&](QPalette::ColorRole role, int index) {
        p.setColor(QPalette::All, role, vq::toQColor(GetSysColor(index)));
    };
    set(QPalette::Window, COLOR_BTNFACE);
    set(QPalette::WindowText, COLOR_WINDOWTEXT);
    set(QPalette::Base, COLOR_WINDOW);
    set(QPalette::AlternateBase, COLOR_BTNFACE);
    set(QPalette::Text, COLOR_WINDOWTEXT);
    set(QPalette::Button, COLOR_BTNFACE);
    set(QPalette::ButtonText, COLOR_BTNTEXT);
    set(QPalette::Light, COLOR_BTNHIGHLIGHT);
    set(QPalette::Midlight, COLOR_3DLIGHT);
    set(QPalette::Mid, COLOR_BTNSHADOW);
    set(QPalette::Dark, COLOR_BTNSHADOW);
    set(QPalette::Shadow, COLOR_3DDKSHADOW);
    set(QPalette::Highlight, COLOR_HIGHLIGHT);
    set(QPalette::HighlightedText, COLOR_HIGHLIGHTTEXT);
    set(QPalette::ToolTipBase, COLOR_INFOBK);
    set(QPalette::ToolTipText, COLOR_INFOTEXT);
    // The disabled text colours come last, because the calls with QPalette::All before them write
    // the disabled group as well.
    QColor gray = vq::toQColor(GetSysColor(COLOR_GRAYTEXT));
    p.setColor(QPalette::Disabled, QPalette::WindowText, gray);
    p.setColor(QPalette::Disabled, QPalette::Text, gray);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, gray);
    return p;
}

// Takes the preferred face if installed, else the first family that supports Japanese. An empty
// result leaves the choice to Qt.
QString japaneseFamily(bool fixedPitch)
{
    const QStringList families = QFontDatabase::families();
    const char* preferred = fixedPitch ? "IPAGothic" : "IPAPGothic";
    if (families.contains(preferred))
        return preferred;
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    return japanese.isEmpty() ? QString() : japanese.first();
}

} // namespace

// Call it before the Qt application is created: ensureQtApplication builds argv once, with
// pointers into these strings. A null argument becomes an empty string, and an empty list gets the
// program name, so argv[0] exists.
void vq::setCommandLine(int argc, char** argv)
{
    CommandLine& c = commandLine();
    c.args.clear();
    for (int i = 0; i < argc; ++i)
        c.args.emplace_back(argv[i] ? argv[i] : "");
    if (c.args.empty())
        c.args.emplace_back("vqlt2");
}

const std::vector<std::string>& vq::commandLineArguments() { return commandLine().args; }

QApplication* vq::ensureQtApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    CommandLine& c = commandLine();
    c.argv.clear();
    for (std::string& a : c.args)
        c.argv.push_back(a.data());
    c.argv.push_back(nullptr);
    c.argc = static_cast<int>(c.args.size());
    // Lives for the rest of the process: widgets of static objects may outlive any scope.
    auto* app = new Application(c.argc, c.argv.data());
    // Qt takes the user's locale for the C library; numbers in text stay in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(fixedPalette());
    QApplication::setFont(dialogFont("MS UI Gothic", 9));
    // Closing the last window must not end the event loop; under Win32 that takes a posted
    // WM_QUIT.
    app->setQuitOnLastWindowClosed(false);
    app->installEventFilter(new AppEventFilter);
    return app;
}

// Both signals leave the loop: finished when the dialog is answered, destroyed when it goes away
// with its owner. QPointer is cleared before destroyed is emitted, so the last line can tell the
// two cases apart without touching the dialog.
bool vq::runDialogOverOwner(HWND owner, QDialog* dialog) {
    OwnerDisabled disabled(owner);
    QPointer<QDialog> guard(dialog);
    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    loop.exec();
    return !guard.isNull();
}

LPARAM vq::keyMessageLParam(const QKeyEvent* e)
{
    // A first press gives 1, an auto-repeated press 0x40000001 and a release 0xC0000001.
    bool up = e->type() == QEvent::KeyRelease;
    return 1 | (e->isAutoRepeat() ? (1L << 30) : 0) | (up ? (3L << 30) : 0);
}

bool vq::isHeadless()
{
    ensureQtApplication();
    QString name = QGuiApplication::platformName();
    return name == "offscreen" || name == "minimal";
}

QColor vq::toQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF vq::fromQColor(const QColor& c)
{
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

QString vq::withoutMnemonics(const QString& text)
{
    // "&File" gives "File" and "A&&B" gives "A&B": the first ampersand is skipped and the
    // character after it copied without a look at what it is. A lone ampersand at the end is
    // dropped.
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i; // the character after the ampersand is shown
        else if (text[i] == '&')
            continue;
        out += text[i];
    }
    return out;
}

QString vq::displayText(const std::string& text)
{
    QString s = QString::fromStdString(text);
    s.replace("\r\n", "\n");
    return s;
}

// Adding 36, half of 72, rounds to the nearest pixel: 8 points give 804 / 72 = 11, 9 points 900 /
// 72 = 12 and 10 points 996 / 72 = 13.
int vq::pointsToPixels(int points) { return (points * 96 + 36) / 72; }

QFont vq::fontForFace(const std::string& face, int pixelHeight, int weight, bool italic, bool underline)
{
    static const char* const kFixed[] = {"ＭＳ ゴシック", "MS Gothic", "ＭＳ 明朝", "MS Mincho"};
    static const char* const kProportional[] = {"ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic", "MS Shell Dlg",
                                                "MS Shell Dlg 2", "MS Sans Serif", "System", "Tahoma",
                                                "ＭＳ Ｐ明朝", "MS PMincho", "Arial", ""};
    QString family = toQt(face);
    for (const char* f : kFixed)
        if (face == f)
            family = japaneseFamily(true);
    for (const char* f : kProportional)
        if (face == f)
            family = japaneseFamily(false);
    QFont font(family);
    // Qt refuses a pixel size of 0 or less, and the weight is kept within 100 to 900: a weight of
    // 0 becomes 100.
    font.setPixelSize(std::max(1, pixelHeight));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

QFont vq::dialogFont(const std::string& face, int pointSize)
{
    return fontForFace(face.empty() ? std::string("MS UI Gothic") : face, pointsToPixels(pointSize));
}

// Fixed per font size, so that a template lays out the same on every machine.
void vq::dialogBaseUnits(int pointSize, int& baseX, int& baseY)
{
    switch (pointSize) {
    case 8: baseX = 6; baseY = 13; break;
    case 9: baseX = 6; baseY = 12; break;
    case 10: baseX = 7; baseY = 13; break;
    default:
        // About two thirds and four thirds of the point size, rounded, with floors of 4 and 8: 12
        // points give 25 / 3 = 8 and 49 / 3 = 16, while 5 points give 3 and 7, raised to 4 and 8.
        baseX = std::max(4, (pointSize * 2 + 1) / 3);
        baseY = std::max(8, (pointSize * 4 + 1) / 3);
        break;
    }
}

// Letters and digits map to their ASCII codes, which are the Windows codes too. Pairs such as
// Return and Enter, or Tab and Backtab, share one code, so qtKeyOf cannot give back the second of
// each. Punctuation and lock keys give 0, and filterKey then passes them on without hooks.
UINT vq::virtualKeyOf(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: return 0;
    }
}

int vq::qtKeyOf(UINT vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + static_cast<int>(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + static_cast<int>(vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    switch (vk) {
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_RETURN: return Qt::Key_Return;
    case VK_TAB: return Qt::Key_Tab;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_SPACE: return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return 0;
    }
}

namespace {

// The hook running now (an index into the most-recent-first order), so that
// CallNextHookEx passes the key to the one installed before it.
constexpr size_t kNoHook = static_cast<size_t>(-1);
size_t g_runningHook = kNoHook;

LRESULT runHook(size_t index, int code, WPARAM wParam, LPARAM lParam)
{
    // A copy, newest first, so a hook may install or remove hooks while it runs. With A installed
    // before B, index 0 is B; its CallNextHookEx runs index 1, A, and index 2 lies past the end
    // and gives 0.
    std::vector<Hook> order(hooks().rbegin(), hooks().rend());
    if (index >= order.size())
        return 0;
    size_t saved = g_runningHook;
    g_runningHook = index;
    LRESULT result = order[index].proc(code, wParam, lParam);
    g_runningHook = saved;
    return result;
}

} // namespace

BOOL vq::callKeyboardHooks(UINT vk, LPARAM lParam)
{
    // The newest hook's result decides; an older hook has a say if the newer one returns what
    // CallNextHookEx gave it.
    return !hooks().empty() && runHook(0, HC_ACTION, vk, lParam) != 0;
}

// The pointer holds until the next key enters or leaves translation, since the entry sits in a
// vector.
const vq::KeyInTranslation* vq::keyInTranslation() { return translating().empty() ? nullptr : &translating().back(); }

BOOL vq::preTranslate(MSG& msg)
{
    if (CWinApp* app = AfxGetApp())
        return app->PreTranslateMessage(&msg);
    return CWnd::WalkPreTranslateTree(nullptr, &msg);
}

HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD)
{
    if (idHook != WH_KEYBOARD || !lpfn)
        return nullptr;
    HHOOK h = reinterpret_cast<HHOOK>(g_nextHook++);
    hooks().push_back({h, lpfn});
    return h;
}

BOOL UnhookWindowsHookEx(HHOOK hhk)
{
    auto& list = hooks();
    auto it = std::find_if(list.begin(), list.end(), [&](const Hook& h) { return h.handle == hhk; });
    if (it == list.end())
        return FALSE;
    list.erase(it);
    return TRUE;
}

// The handle does not matter (as on current Windows): the key goes to the hook installed before the running
// one.
LRESULT CallNextHookEx(HHOOK, int nCode, WPARAM wParam, LPARAM lParam)
{
    return g_runningHook == kNoHook ? 0 : runHook(g_runningHook + 1, nCode, wParam, lParam);
}

DWORD GetCurrentThreadId() { return GetCurrentProcessId() + 1; }

namespace {
std::vector<Qt::KeyboardModifiers>& routedModifiers()
{
    static std::vector<Qt::KeyboardModifiers> s;
    return s;
}
} // namespace

vq::EventModifiers::EventModifiers(Qt::KeyboardModifiers modifiers) { routedModifiers().push_back(modifiers); }

// Pops the newest entry, whichever object pushed it, so objects must end in reverse order of
// creation; as locals they do.
vq::EventModifiers::~EventModifiers() { routedModifiers().pop_back(); }

// The high bit tells a modifier held down, the low bit a lock key toggled on.
SHORT GetKeyState(int nVirtKey)
{
    const auto& routed = routedModifiers();
    Qt::KeyboardModifiers m = routed.empty() ? QGuiApplication::queryKeyboardModifiers() : routed.back();
    bool down = (nVirtKey == static_cast<int>(VK_SHIFT) && (m & Qt::ShiftModifier)) ||
                (nVirtKey == static_cast<int>(VK_CONTROL) && (m & Qt::ControlModifier)) ||
                (nVirtKey == static_cast<int>(VK_MENU) && (m & Qt::AltModifier));
    bool toggled = (nVirtKey == static_cast<int>(VK_CAPITAL) && g_locks.caps) ||
                   (nVirtKey == static_cast<int>(VK_NUMLOCK) && g_locks.num) ||
                   (nVirtKey == static_cast<int>(VK_SCROLL) && g_locks.scroll) ||
                   (nVirtKey == static_cast<int>(VK_KANA) && g_locks.kana);
    // 0x8000 makes the SHORT negative, so callers may test either the sign or the bit. Shift held
    // gives 0x8000, Caps Lock toggled on gives 1, and a key that is neither modifier nor lock
    // gives 0.
    return static_cast<SHORT>((down ? 0x8000 : 0) | (toggled ? 1 : 0));
}

/*
 * Plays the part of a person at the user interface, so that tests run unattended. A test queues
 * expectations in order; when the program shows a box, dialog or preview or pumps messages, the
 * matching callback compares the request with the front of the queue and answers from it. A
 * mismatch other than at a pump goes through fail(), leaves the queue as it is and gives a
 * fallback answer. Dialog and pump expectations carry a script, whose actions act() plays on the
 * real widgets. The callbacks also write a log that events() reads, and expectations left over
 * become failures in verifyAllMet().
 */
#include "platform/ui/ScriptedDriver.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <cstdio>

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowHost.h"
#include "platform/ui/Wnd.h"

namespace vq {

// Which fields count depends on the kind: id is a prompt or a template number, text belongs to
// BoxText, script to Dialog and Pump, and paths hold the chosen files or, for PrintDialog, the PDF
// path as the one entry.
struct ScriptedDriver::Expectation {
    enum Kind { Box, BoxText, Dialog, FileDialog, Pump, PrintDialog, PrintPreview } kind;
    UINT id = 0;
    std::string text;
    int answer = IDOK;
    std::vector<std::string> paths;
    bool cancel = false;
    Script script;
    std::function<void()> before; // run while a box or file dialog is up, before it gets its answer
};

namespace {

// What nobody asked for gets the answer that changes nothing.
int safeAnswer(UINT type)
{
    // The mask strips the icon and default-button bits, leaving the button set. A yes/no box has
    // no Cancel button, so No is the answer; sets with Cancel, such as MB_OKCANCEL and
    // MB_YESNOCANCEL, fall to the default.
    switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
    }
}

std::string windowName(CWnd& w)
{
    if (auto* d = dynamic_cast<CDialog*>(&w); d && d->templateId())
        return std::to_string(d->templateId());
    CString caption;
    w.GetWindowText(caption);
    return "'" + caption.str() + "'";
}

// A visible top-level dialog of the template, the most recently made first.
CDialog* findDialog(UINT templateId)
{
    CDialog* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        WindowHost* h = WindowHost::fromWidget(w);
        auto* d = h && !h->windowDestroyed ? dynamic_cast<CDialog*>(h->wnd) : nullptr;
        if (d && d->templateId() == templateId && w->isVisible())
            found = d;
    }
    return found;
}

Qt::KeyboardModifiers modifiersOf(UINT mk)
{
    Qt::KeyboardModifiers m;
    if (mk & MK_SHIFT)
        m |= Qt::ShiftModifier;
    if (mk & MK_CONTROL)
        m |= Qt::ControlModifier;
    return m;
}

// Sends repeats + 1 presses and one release: with repeats 3 the first press is a fresh one and the
// next three are marked auto-repeat.
void sendKey(QWidget* target, UINT vk, UINT mk, int repeats = 0)
{
    int key = qtKeyOf(vk);
    Qt::KeyboardModifiers mods = modifiersOf(mk);
    QString text = vk == VK_RETURN ? "\r" : vk == VK_ESCAPE ? QString(QChar(27)) : vk == VK_SPACE ? " " : QString();
    // Key_A equals the ASCII code of 'A', so the key doubles as its character: 'a' without Shift,
    // 'A' with it. With Ctrl there is no text, so that a shortcut types nothing.
    if (text.isEmpty() && !(mk & MK_CONTROL) && key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        text = (mk & MK_SHIFT) ? QString(QChar(key)) : QString(QChar(key)).toLower();
    // A press may close the window and delete the widget. The events are sent synchronously, so
    // this is known before the next one.
    QPointer<QWidget> alive(target);
    for (int i = 0; i <= repeats && alive; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text, i > 0);
        QCoreApplication::sendEvent(target, &press);
    }
    if (!alive)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

// A mouse event at a client point of the window whose widget is w.
void sendMouse(QWidget* w, QEvent::Type type, POINT p, Qt::MouseButton button, Qt::MouseButtons held, UINT mk)
{
    WindowHost* h = WindowHost::fromWidget(w);
    // The script speaks in client coordinates, Qt in widget coordinates: with the client area
    // starting at (2, 20), the point (10, 5) becomes (12, 25).
    QPointF at = QPointF(p.x, p.y) + (h ? QPointF(h->clientArea().topLeft()) : QPointF());
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, modifiersOf(mk));
    QCoreApplication::sendEvent(w, &e);
}

void sendClick(QWidget* target)
{
    QPointF centre(target->width() / 2.0, target->height() / 2.0);
    QPointF global = target->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

const char* kindName(ScriptedAction::Kind k)
{
    // Indexed by the value of Kind, so the names must stand in the order of that enumeration, and
    // a new kind needs its name at the same place.
    static const char* const names[] = {"click",     "key",         "close box",  "set text",         "check",
                                        "choose",    "check row",   "select row", "double-click row", "focus",
                                        "grid edit", "chart press", "chart move", "chart release",    "grid select",
                                        "click at",  "mouse press", "mouse move", "mouse release",    "call"};
    return names[k];
}

} // namespace

// --- Script builders --------------------------------------------------------------------

ScriptedDriver::Script& ScriptedDriver::Script::key(UINT vk, UINT modifiers)
{
    // The virtual key travels in row. Control id 0 leaves the target to act(), which takes the
    // widget with the focus.
    ScriptedAction a{ScriptedAction::Key, 0};
    a.row = static_cast<int>(vk);
    a.flags = modifiers;
    return add(std::move(a));
}

ScriptedDriver::Script& ScriptedDriver::Script::keyHeld(UINT vk, int repeats, UINT modifiers)
{
    ScriptedAction a{ScriptedAction::Key, 0};
    a.row = static_cast<int>(vk);
    a.column = repeats;
    a.flags = modifiers;
    return add(std::move(a));
}

namespace {
// What on means depends on the kind: for ClickAt the left button rather than the right, for
// MouseMove that the left button is held.
ScriptedAction mouseAction(ScriptedAction::Kind kind, int id, POINT p, UINT modifiers, bool on = true)
{
    ScriptedAction a{kind, id};
    a.point = p;
    a.flags = modifiers;
    a.on = on;
    return a;
}
} // namespace

ScriptedDriver::Script& ScriptedDriver::Script::clickAt(int id, POINT p, UINT modifiers)
{
    return add(mouseAction(ScriptedAction::ClickAt, id, p, modifiers));
}

ScriptedDriver::Script& ScriptedDriver::Script::rightClickAt(int id, POINT p, UINT modifiers)
{
    return add(mouseAction(ScriptedAction::ClickAt, id, p, modifiers, false));
}

ScriptedDriver::Script& ScriptedDriver::Script::mousePress(int id, POINT p, UINT modifiers)
{
    return add(mouseAction(ScriptedAction::MousePress, id, p, modifiers));
}

ScriptedDriver::Script& ScriptedDriver::Script::mouseMove(int id, POINT p, UINT modifiers)
{
    return add(mouseAction(ScriptedAction::MouseMove, id, p, modifiers));
}

ScriptedDriver::Script& ScriptedDriver::Script::mouseRelease(int id, POINT p, UINT modifiers)
{
    return add(mouseAction(ScriptedAction::MouseRelease, id, p, modifiers));
}

ScriptedDriver::Script& ScriptedDriver::Script::drag(int id, POINT from, POINT to, UINT modifiers)
{
    // The press goes without the modifiers; they apply from the first move on.
    mousePress(id, from, 0);
    // Multiplying before dividing makes the last step land exactly on the end point: from (0, 0)
    // to (10, 20) the moves go to (2, 5), (5, 10), (7, 15) and (10, 20).
    for (int i = 1; i <= 4; ++i)
        mouseMove(id, POINT{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4}, modifiers);
    return mouseRelease(id, to, modifiers);
}

ScriptedDriver::Script& ScriptedDriver::Script::setText(int id, std::string text)
{
    ScriptedAction a{ScriptedAction::SetText, id};
    a.text = std::move(text);
    return add(std::move(a));
}

ScriptedDriver::Script& ScriptedDriver::Script::check(int id, bool on)
{
    ScriptedAction a{ScriptedAction::Check, id};
    a.on = on;
    return add(std::move(a));
}

ScriptedDriver::Script& ScriptedDriver::Script::choose(int id, std::string entry)
{
    ScriptedAction a{ScriptedAction::Choose, id};
    a.text = std::move(entry);
    return add(std::move(a));
}

ScriptedDriver::Script& ScriptedDriver::Script::chooseIndex(int id, int index)
{
    ScriptedAction a{ScriptedAction::Choose, id};
    a.row = index;
    return add(std::move(a));
}

ScriptedDriver::Script& ScriptedDriver::Script::checkRow(int id, int row, bool on)
{
    ScriptedAction a{ScriptedAction::CheckRow, id};
    a.row = row;
    a.on = on;
    return add(std::move(a));
}

ScriptedDriver::Script& ScriptedDriver::Script::selectRow(int id, int row)
{
    ScriptedAction a{ScriptedAction::SelectRow, id};
    a.row = row;
    return add(std::move(a));
}

ScriptedDriver::Script& ScriptedDriver::Script::doubleClickRow(int id, int row)
{
    ScriptedAction a{ScriptedAction::DoubleClickRow, id};
    a.row = row;
    return add(std::move(a));
}

// act() has no case of its own for the grid and chart actions; they reach the control through
// PerformScriptedAction.
ScriptedDriver::Script& ScriptedDriver::Script::gridEdit(int id, int row, int column, std::string text)
{
    ScriptedAction a{ScriptedAction::GridEdit, id};
    a.row = row;
    a.column = column;
    a.text = std::move(text);
    return add(std::move(a));
}

ScriptedDriver::Script& ScriptedDriver::Script::gridSelect(int id, int row, int column, int toRow, int toColumn)
{
    ScriptedAction a{ScriptedAction::GridSelect, id};
    a.row = row;
    a.column = column;
    // point carries the opposite corner as x = column, y = row. A negative end means the start:
    // row 2, column 3 with -1 and -1 gives (3, 2), a single cell.
    a.point = POINT{toColumn < 0 ? column : toColumn, toRow < 0 ? row : toRow};
    return add(std::move(a));
}

ScriptedDriver::Script& ScriptedDriver::Script::chartPress(int id, POINT p)
{
    ScriptedAction a{ScriptedAction::ChartPress, id};
    a.point = p;
    return add(std::move(a));
}

ScriptedDriver::Script& ScriptedDriver::Script::chartMove(int id, POINT p)
{
    ScriptedAction a{ScriptedAction::ChartMove, id};
    a.point = p;
    return add(std::move(a));
}

ScriptedDriver::Script& ScriptedDriver::Script::chartRelease(int id, POINT p)
{
    ScriptedAction a{ScriptedAction::ChartRelease, id};
    a.point = p;
    return add(std::move(a));
}

// act() runs fn with the window itself, before any search for a control or check that it can be
// reached.
ScriptedDriver::Script& ScriptedDriver::Script::call(std::function<void(CWnd&)> fn)
{
    ScriptedAction a{ScriptedAction::Call, 0};
    a.call = std::move(fn);
    return add(std::move(a));
}

// --- The driver --------------------------------------------------------------------------

ScriptedDriver::ScriptedDriver()
{
    ensureQtApplication();
    m_previous = setUiDriver(this);
}

ScriptedDriver::~ScriptedDriver()
{
    // Leftover expectations fail here unless verifyAllMet() was called already. Drivers must end
    // in reverse order of creation, since each puts back the one it found.
    if (!m_verified)
        verifyAllMet();
    setUiDriver(m_previous);
}

// Prompt id 0 never matches in messageBox(); a box without an id has to be expected by its text.
void ScriptedDriver::expectBox(UINT promptId, int answer)
{
    auto e = std::make_unique<Expectation>();
    e->kind = Expectation::Box;
    e->id = promptId;
    e->answer = answer;
    m_queue.push_back(std::move(e));
}

void ScriptedDriver::expectBoxText(std::string text, int answer)
{
    auto e = std::make_unique<Expectation>();
    e->kind = Expectation::BoxText;
    e->text = std::move(text);
    e->answer = answer;
    m_queue.push_back(std::move(e));
}

void ScriptedDriver::expectBox(UINT promptId, int answer, std::function<void()> before)
{
    expectBox(promptId, answer);
    m_queue.back()->before = std::move(before);
}

void ScriptedDriver::expectBoxText(std::string text, int answer, std::function<void()> before)
{
    expectBoxText(std::move(text), answer);
    m_queue.back()->before = std::move(before);
}

ScriptedDriver::Script& ScriptedDriver::expectDialog(UINT templateId)
{
    auto e = std::make_unique<Expectation>();
    e->kind = Expectation::Dialog;
    e->id = templateId;
    m_queue.push_back(std::move(e));
    // The script sits in a heap object owned by the queue, so the reference stays good while more
    // expectations are added. It ends when the expectation is met or dropped.
    return m_queue.back()->script;
}

void ScriptedDriver::expectFileDialog(std::vector<std::string> paths)
{
    auto e = std::make_unique<Expectation>();
    e->kind = Expectation::FileDialog;
    e->paths = std::move(paths);
    m_queue.push_back(std::move(e));
}

void ScriptedDriver::expectFileDialogCancel()
{
    auto e = std::make_unique<Expectation>();
    e->kind = Expectation::FileDialog;
    e->cancel = true;
    m_queue.push_back(std::move(e));
}

void ScriptedDriver::expectFileDialog(std::vector<std::string> paths, std::function<void()> before)
{
    expectFileDialog(std::move(paths));
    m_queue.back()->before = std::move(before);
}

void ScriptedDriver::expectFileDialogCancel(std::function<void()> before)
{
    expectFileDialogCancel();
    m_queue.back()->before = std::move(before);
}

// The script is for a window already on the screen; it is played in the first pump that finds this
// expectation at the front of the queue.
ScriptedDriver::Script& ScriptedDriver::expectPump(UINT windowTemplateId)
{
    auto e = std::make_unique<Expectation>();
    e->kind = Expectation::Pump;
    e->id = windowTemplateId;
    m_queue.push_back(std::move(e));
    return m_queue.back()->script;
}

void ScriptedDriver::expectPrintDialog(std::string pdfPath)
{
    auto e = std::make_unique<Expectation>();
    e->kind = Expectation::PrintDialog;
    e->paths = {std::move(pdfPath)};
    m_queue.push_back(std::move(e));
}

void ScriptedDriver::expectPrintDialogCancel()
{
    auto e = std::make_unique<Expectation>();
    e->kind = Expectation::PrintDialog;
    e->cancel = true;
    m_queue.push_back(std::move(e));
}

void ScriptedDriver::expectPrintPreview()
{
    auto e = std::make_unique<Expectation>();
    e->kind = Expectation::PrintPreview;
    m_queue.push_back(std::move(e));
}

// pdfPath is written only when the dialog is answered with a path; on a cancel or a mismatch the
// caller's value stays.
bool ScriptedDriver::printDialog(const PrintDialogRequest&, std::string& pdfPath)
{
    m_log.push_back("print dialog");
    Expectation* head = m_queue.empty() ? nullptr : m_queue.front().get();
    if (!head || head->kind != Expectation::PrintDialog) {
        fail(std::string("unexpected print dialog") + (head ? " while expecting " + describe(*head) : std::string()));
        return false;
    }
    bool chosen = !head->cancel;
    if (chosen)
        pdfPath = head->paths.front();
    m_queue.pop_front();
    return chosen;
}

void ScriptedDriver::printPreview(int pageCount)
{
    m_log.push_back("print preview " + std::to_string(pageCount));
    m_previewPages = pageCount;
    Expectation* head = m_queue.empty() ? nullptr : m_queue.front().get();
    if (!head || head->kind != Expectation::PrintPreview) {
        fail(std::string("unexpected print preview") + (head ? " while expecting " + describe(*head) : std::string()));
        return;
    }
    m_queue.pop_front();
}

void ScriptedDriver::setFailureHandler(std::function<void(const std::string&)> handler)
{
    m_failureHandler = std::move(handler);
}

std::vector<std::string> ScriptedDriver::events() const
{
    // Pump entries are left out, so that a comparison does not hang on how many rounds the program
    // pumped.
    std::vector<std::string> out;
    for (const std::string& e : m_log)
        if (e != "pump")
            out.push_back(e);
    return out;
}

std::string ScriptedDriver::describe(const Expectation& e) const
{
    switch (e.kind) {
    case Expectation::Box: return "message box " + std::to_string(e.id);
    case Expectation::BoxText: return "message box '" + e.text + "'";
    case Expectation::Dialog: return "dialog " + std::to_string(e.id);
    case Expectation::FileDialog: return "file dialog";
    case Expectation::PrintDialog: return "print dialog";
    case Expectation::PrintPreview: return "print preview";
    default: return "pump on window " + std::to_string(e.id);
    }
}

void ScriptedDriver::verifyAllMet()
{
    // Set first, so that the destructor does not check a second time. Each expectation is removed
    // once it is reported, so a repeated call reports nothing twice.
    m_verified = true;
    while (!m_queue.empty()) {
        fail("expected " + describe(*m_queue.front()) + " did not come");
        m_queue.pop_front();
    }
}

// Records the failure and returns; the caller goes on to its fallback answer. The handler, where
// set, replaces the line on stderr.
void ScriptedDriver::fail(const std::string& message)
{
    m_failures.push_back(message);
    m_log.push_back("FAILED " + message);
    if (m_failureHandler)
        m_failureHandler(message);
    else
        std::fprintf(stderr, "[scripted driver] %s\n", message.c_str());
}

int ScriptedDriver::messageBox(const MessageBoxRequest& request)
{
    Expectation* head = m_queue.empty() ? nullptr : m_queue.front().get();
    // Just the front of the queue is looked at, so boxes must come in the order expected. The id
    // must be equal and not 0, or else the whole text must be equal.
    bool matches = head && ((head->kind == Expectation::Box && request.promptId != 0 && head->id == request.promptId) ||
                            (head->kind == Expectation::BoxText && head->text == request.text));
    int answer = safeAnswer(request.type);
    if (matches) {
        // Taken off the queue first, so that what the action shows meets the expectations after it.
        std::unique_ptr<Expectation> e = std::move(m_queue.front());
        m_queue.pop_front();
        answer = e->answer;
        if (e->before)
            e->before();
    } else {
        fail("unexpected message box " + std::to_string(request.promptId) + " '" + request.text + "'" +
             (head ? " while expecting " + describe(*head) : std::string()));
    }
    // Written after the action in before, so whatever that logs stands ahead of this entry.
    m_log.push_back("box " + std::to_string(request.promptId) + " -> " + std::to_string(answer));
    return answer;
}

void ScriptedDriver::modalDialog(CDialog& dialog)
{
    m_log.push_back("dialog " + std::to_string(dialog.templateId()));
    Expectation* head = m_queue.empty() ? nullptr : m_queue.front().get();
    if (!head || head->kind != Expectation::Dialog || head->id != dialog.templateId()) {
        fail("unexpected dialog " + std::to_string(dialog.templateId()) +
             (head ? " while expecting " + describe(*head) : std::string()));
        // Ends the dialog at once; otherwise its modal loop would wait for an answer nobody gives.
        dialog.EndDialog(IDCANCEL);
        return;
    }
    // Off the queue before the actions run, so that a box or dialog they open meets the
    // expectation after this one. e keeps the script alive meanwhile.
    std::unique_ptr<Expectation> e = std::move(m_queue.front());
    m_queue.pop_front();
    // The handle is kept because an action may destroy the window. Looking it up and comparing
    // addresses tells whether the dialog is still there before the object is touched.
    HWND hwnd = dialog.m_hWnd;
    for (const ScriptedAction& a : e->script.actions) {
        if (CWnd::FromHandlePermanent(hwnd) != &dialog || dialog.endRequested()) {
            fail(std::string("dialog ") + std::to_string(e->id) + " ended before the action '" + kindName(a.kind) + "'");
            return;
        }
        act(dialog, a);
        // What the action posted runs before the next one, as between a person's actions.
        processPendingMessages();
    }
    if (CWnd::FromHandlePermanent(hwnd) == &dialog && !dialog.endRequested())
        watch(dialog, m_watchdogTurns);
}

// A dialog still open after its actions gets some turns of the event loop
// (posted messages may end it), then it is ended and the test fails.
void ScriptedDriver::watch(CDialog& dialog, int turnsLeft)
{
    HWND hwnd = dialog.m_hWnd;
    // A timer of 0 fires on the next turn of the event loop, so the loop must run for the count to
    // go on. With turnsLeft at 2 the checks come at 2, 1 and 0, and the third ends the dialog. The
    // driver must still exist when the timer fires.
    QTimer::singleShot(0, [this, &dialog, hwnd, turnsLeft] {
        // The handle is checked first: the dialog object may be gone, and then the other two calls
        // would touch freed memory.
        if (CWnd::FromHandlePermanent(hwnd) != &dialog || dialog.endRequested() || !dialog.isModalRunning())
            return;
        if (turnsLeft > 0) {
            watch(dialog, turnsLeft - 1);
            return;
        }
        fail("dialog " + std::to_string(dialog.templateId()) + " was left open; the watchdog ended it");
        dialog.EndDialog(IDCANCEL);
    });
}

bool ScriptedDriver::fileDialog(const FileDialogRequest& request, std::vector<std::string>& paths)
{
    m_log.push_back(std::string("file ") + (request.open ? "open" : "save") + " '" + request.title + "'");
    Expectation* head = m_queue.empty() ? nullptr : m_queue.front().get();
    if (!head || head->kind != Expectation::FileDialog) {
        fail("unexpected file dialog '" + request.title + "'" +
             (head ? " while expecting " + describe(*head) : std::string()));
        return false;
    }
    // Taken off the queue first, so that what the action shows meets the expectations after it.
    std::unique_ptr<Expectation> e = std::move(m_queue.front());
    m_queue.pop_front();
    if (e->before)
        e->before();
    // Assigned on a cancel too, which empties the caller's list; a mismatch above leaves it alone.
    paths = e->paths;
    return !e->cancel;
}

void ScriptedDriver::windowShown(CWnd& window, bool shown)
{
    m_log.push_back(std::string(shown ? "show " : "hide ") + windowName(window));
}

void ScriptedDriver::pump()
{
    m_log.push_back("pump");
    Expectation* head = m_queue.empty() ? nullptr : m_queue.front().get();
    // No failure here: pumps come in any number, and one that finds another kind of expectation at
    // the front is just logged.
    if (!head || head->kind != Expectation::Pump)
        return;
    std::unique_ptr<Expectation> e = std::move(m_queue.front());
    m_queue.pop_front();
    // Looked up at the pump rather than when queued, as the window may not have existed then. The
    // expectation is used up even when none is found.
    CDialog* window = findDialog(e->id);
    if (!window) {
        fail("no visible window " + std::to_string(e->id) + " at the pump");
        return;
    }
    for (const ScriptedAction& a : e->script.actions) {
        act(*window, a);
        processPendingMessages();
    }
}

void ScriptedDriver::clipboardWritten(const std::string& text) { m_log.push_back("clipboard " + text); }

void ScriptedDriver::waitCursor(bool begin) { m_log.push_back(begin ? "wait begin" : "wait end"); }

bool ScriptedDriver::act(CWnd& window, const ScriptedAction& a)
{
    std::string where = "window " + windowName(window);
    if (a.kind == ScriptedAction::Call) {
        a.call(window);
        return true;
    }
    CWnd* ctrl = a.controlId ? window.GetDlgItem(a.controlId) : &window;
    if (!ctrl || !ctrl->widget()) {
        fail(std::string(kindName(a.kind)) + ": no control " + std::to_string(a.controlId) + " in " + where);
        return false;
    }
    QWidget* w = ctrl->widget();
    auto cannot = [&](const char* why) {
        fail(std::string(kindName(a.kind)) + ": control " + std::to_string(a.controlId) + " of " + where + " " + why);
        return false;
    };
    // A person reaches only what is shown and enabled, in a window a modal dialog does not block.
    if (a.kind != ScriptedAction::CloseBox && !isReachable(w))
        return cannot("is hidden or disabled");
    switch (a.kind) {
    case ScriptedAction::Click:
        // click() runs the button's own click without a mouse event, so PreTranslateMessage does
        // not see it; other widgets get a press and a release at the centre, which do pass the
        // event filter.
        if (auto* b = dynamic_cast<QAbstractButton*>(w))
            b->click();
        else
            sendClick(w);
        return true;
    case ScriptedAction::Key: {
        // Without a control id the key goes where a person's would, to the focus widget, or to the
        // window when nothing has the focus. A given id wins over the focus.
        QWidget* target = w->window()->focusWidget() ? w->window()->focusWidget() : w;
        if (a.controlId)
            target = w;
        sendKey(target, static_cast<UINT>(a.row), a.flags, std::max(0, a.column));
        return true;
    }
    case ScriptedAction::ClickAt: {
        Qt::MouseButton button = a.on ? Qt::LeftButton : Qt::RightButton;
        QPointer<QWidget> alive(w);
        sendMouse(w, QEvent::MouseButtonPress, a.point, button, button, a.flags);
        if (alive)
            sendMouse(w, QEvent::MouseButtonRelease, a.point, button, Qt::NoButton, a.flags);
        return true;
    }
    case ScriptedAction::MousePress:
        sendMouse(w, QEvent::MouseButtonPress, a.point, Qt::LeftButton, Qt::LeftButton, a.flags);
        return true;
    case ScriptedAction::MouseMove:
        sendMouse(w, QEvent::MouseMove, a.point, Qt::NoButton, a.on ? Qt::LeftButton : Qt::NoButton, a.flags);
        return true;
    case ScriptedAction::MouseRelease:
        sendMouse(w, QEvent::MouseButtonRelease, a.point, Qt::LeftButton, Qt::NoButton, a.flags);
        return true;
    case ScriptedAction::CloseBox: {
        // The general check was skipped for this kind, because the control named may be disabled
        // while its window can still be closed. What counts is that the top-level window has a
        // system menu and is not blocked.
        QWidget* top = w->window();
        CWnd* topWnd = WindowHost::fromWidget(top) ? WindowHost::fromWidget(top)->wnd : nullptr;
        if (!topWnd || !(topWnd->GetStyle() & WS_SYSMENU))
            return cannot("has no close box");
        if (!isReachable(top))
            return cannot("is blocked");
        QCloseEvent close;
        QCoreApplication::sendEvent(top, &close);
        return true;
    }
    case ScriptedAction::SetText:
        if (auto* e = dynamic_cast<QLineEdit*>(w)) {
            if (e->isReadOnly())
                return cannot("is read-only");
            // Selecting all and inserting replaces the text as typing does, so a validator and the
            // length limit apply; setText() would go past the validator.
            e->selectAll();
            e->insert(QString::fromStdString(a.text));
            return true;
        }
        if (auto* t = dynamic_cast<QPlainTextEdit*>(w)) {
            if (t->isReadOnly())
                return cannot("is read-only");
            t->selectAll();
            t->insertPlainText(displayText(a.text));
            return true;
        }
        if (auto* c = dynamic_cast<QComboBox*>(w); c && c->isEditable()) {
            c->lineEdit()->selectAll();
            c->lineEdit()->insert(QString::fromStdString(a.text));
            return true;
        }
        return cannot("takes no text");
    case ScriptedAction::Check:
        if (auto* b = dynamic_cast<QAbstractButton*>(w); b && b->isCheckable()) {
            // Clicked just when the state differs, so a box that is already right sends no
            // notification.
            if (b->isChecked() != a.on)
                b->click();
            return true;
        }
        return cannot("is no check box");
    case ScriptedAction::Choose:
        if (auto* c = dynamic_cast<ComboBoxWidget*>(w)) {
            // The index wins when it is 0 or more, else the text must match an entry exactly.
            // findText gives -1 for no match, which the range check below turns into a failure.
            int index = a.row >= 0 ? a.row : c->findText(QString::fromStdString(a.text), Qt::MatchExactly);
            if (index < 0 || index >= c->count())
                return cannot(("has no entry '" + a.text + "'").c_str());
            c->choose(index);
            return true;
        }
        return cannot("is no combo box");
    case ScriptedAction::CheckRow:
        if (auto* v = dynamic_cast<ListViewWidget*>(w)) {
            QTreeWidgetItem* item = v->topLevelItem(a.row);
            if (!item || !v->checkBoxes())
                return cannot("has no check box in that row");
            item->setCheckState(0, a.on ? Qt::Checked : Qt::Unchecked);
            return true;
        }
        if (auto* l = dynamic_cast<ListBoxWidget*>(w); l && l->checkList()) {
            QListWidgetItem* item = l->item(a.row);
            // A single row can be disabled in a list that is enabled, and a person could not tick
            // it.
            if (!item || !(item->flags() & Qt::ItemIsEnabled))
                return cannot("has no enabled row there");
            item->setCheckState(a.on ? Qt::Checked : Qt::Unchecked);
            return true;
        }
        return cannot("has no check boxes");
    case ScriptedAction::SelectRow:
    case ScriptedAction::DoubleClickRow:
        if (auto* v = dynamic_cast<ListViewWidget*>(w)) {
            QTreeWidgetItem* item = v->topLevelItem(a.row);
            if (!item)
                return cannot("has no such row");
            v->setFocus(Qt::MouseFocusReason);
            v->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // Setting the current item does not emit the click signals, so they are emitted by
            // hand, after the selection, so that handlers find the row already current.
            emit v->itemClicked(item, 0);
            if (a.kind == ScriptedAction::DoubleClickRow)
                emit v->itemDoubleClicked(item, 0);
            return true;
        }
        if (auto* l = dynamic_cast<ListBoxWidget*>(w)) {
            QListWidgetItem* item = l->item(a.row);
            if (!item)
                return cannot("has no such row");
            l->setFocus(Qt::MouseFocusReason);
            l->setCurrentRow(a.row, QItemSelectionModel::ClearAndSelect);
            if (a.kind == ScriptedAction::DoubleClickRow)
                emit l->itemDoubleClicked(item);
            return true;
        }
        return cannot("has no rows");
    case ScriptedAction::Focus:
        // The window is activated first: in an inactive window setFocus() merely notes the widget
        // for later.
        w->window()->activateWindow();
        w->setFocus(Qt::MouseFocusReason);
        return true;
    default:
        if (ctrl->PerformScriptedAction(a))
            return true;
        return cannot("does not take this action");
    }
}

} // namespace vq

#pragma once
// The scripted UI driver for tests: an ordered queue of expectations (a
// message box by string id or text and its answer, a dialog by template id
// with what a person does in it, a file dialog answered with paths or Cancel,
// actions on a window at the next pump). Actions act only on visible,
// enabled controls, through the same notifications as real input. A box,
// dialog or file dialog that nobody expected fails the test and gets the safe
// answer (Cancel or No); expectations left over fail it; a dialog left open
// after its actions is ended by a watchdog and fails it. Everything the
// driver sees goes into an event log.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UiDriver.h"

namespace vq {

// One action of a person, as the driver performs it; windows with input of
// their own (grids, charts) receive the ones they take in CWnd::PerformScriptedAction.
struct ScriptedAction {
    enum Kind {
        Click,
        Key,
        CloseBox,
        SetText,
        Check,
        Choose,
        CheckRow,
        SelectRow,
        DoubleClickRow,
        Focus,
        GridEdit,
        ChartPress,
        ChartMove,
        ChartRelease,
        GridSelect,   // press on cell (row, column), drag to (point.y, point.x), release; headers are row or
                      // column 0
        ClickAt,      // a click at a client point: the left button, or the right one when on is false
        MousePress,   // the left button down at a client point
        MouseMove,    // the mouse moved to a client point (the left button held when on)
        MouseRelease, // the left button up at a client point
        Call
    };
    Kind kind = Click;
    int controlId = 0; // 0: the window itself
    std::string text{};
    int row = -1; // row, entry index or virtual key
    int column = -1;
    bool on = true;
    POINT point{0, 0};
    UINT flags = 0; // MK_SHIFT and MK_CONTROL held during a mouse action or a key
    std::function<void(CWnd&)> call{};
};

class ScriptedDriver : public UiDriver {
public:
    // Installs itself as the driver; the destructor puts the previous one back.
    ScriptedDriver();
    ~ScriptedDriver() override;
    ScriptedDriver(const ScriptedDriver&) = delete;
    ScriptedDriver& operator=(const ScriptedDriver&) = delete;

    class Script {
    public:
        Script& click(int id) { return add({ScriptedAction::Click, id}); }
        // A key pressed and released; modifiers are MK_SHIFT and MK_CONTROL.
        Script& key(UINT vk, UINT modifiers = 0);
        // A key held down: a press, repeats auto-repeated presses, then the release.
        Script& keyHeld(UINT vk, int repeats, UINT modifiers = 0);
        // Mouse actions at client points of the window or control, with MK_SHIFT and MK_CONTROL.
        Script& clickAt(int id, POINT p, UINT modifiers = 0);
        Script& rightClickAt(int id, POINT p, UINT modifiers = 0);
        Script& mousePress(int id, POINT p, UINT modifiers = 0);
        Script& mouseMove(int id, POINT p, UINT modifiers = 0);
        Script& mouseRelease(int id, POINT p, UINT modifiers = 0);
        // Press at from, move there in steps with the button held, release at to with the modifiers.
        Script& drag(int id, POINT from, POINT to, UINT modifiers = 0);
        Script& closeBox() { return add({ScriptedAction::CloseBox, 0}); }
        Script& setText(int id, std::string text);
        Script& check(int id, bool on = true);
        Script& choose(int id, std::string entry);
        Script& chooseIndex(int id, int index);
        Script& checkRow(int id, int row, bool on = true);
        Script& selectRow(int id, int row);
        Script& doubleClickRow(int id, int row);
        Script& focus(int id) { return add({ScriptedAction::Focus, id}); }
        Script& gridEdit(int id, int row, int column, std::string text);
        Script& chartPress(int id, POINT p);
        Script& chartMove(int id, POINT p);
        Script& chartRelease(int id, POINT p);
        // A click on a grid cell, or a drag to another one (toRow, toColumn at -1: a click).
        Script& gridSelect(int id, int row, int column, int toRow = -1, int toColumn = -1);
        // Test code run inside the window at this point (checks, or work a person cannot do).
        Script& call(std::function<void(CWnd&)> fn);

        std::vector<ScriptedAction> actions;

    private:
        Script& add(ScriptedAction a) {
            actions.push_back(std::move(a));
            return *this;
        }
    };

    void expectBox(UINT promptId, int answer);
    void expectBoxText(std::string text, int answer);
    // The same, with an action run while the box is up (the engineer works in another window before
    // answering); the box then gets its answer.
    void expectBox(UINT promptId, int answer, std::function<void()> before);
    void expectBoxText(std::string text, int answer, std::function<void()> before);
    Script& expectDialog(UINT templateId);
    void expectFileDialog(std::vector<std::string> paths);
    void expectFileDialogCancel();
    // The same, with an action run while the file dialog is up, before it gets its answer.
    void expectFileDialog(std::vector<std::string> paths, std::function<void()> before);
    void expectFileDialogCancel(std::function<void()> before);
    // The print dialog answered with a PDF path, or cancelled; the print preview, closed once rendered.
    void expectPrintDialog(std::string pdfPath);
    void expectPrintDialogCancel();
    void expectPrintPreview();
    // Pages the last print preview rendered.
    int lastPreviewPages() const { return m_previewPages; }
    // At the next pump, acts on the visible dialog of that template.
    Script& expectPump(UINT windowTemplateId);

    // Where failures go (a test's assertion); by default they are printed and kept.
    void setFailureHandler(std::function<void(const std::string&)> handler);
    const std::vector<std::string>& failures() const { return m_failures; }
    const std::vector<std::string>& log() const { return m_log; }
    // The log without pumps, which come in numbers.
    std::vector<std::string> events() const;
    size_t pendingExpectations() const { return m_queue.size(); }
    // Fails for every expectation not met (the destructor calls it).
    void verifyAllMet();
    // How many zero-time turns of the event loop a dialog may stay open after its actions.
    void setWatchdogTurns(int turns) { m_watchdogTurns = turns; }

    // Performs one action on a window as a person would; FALSE (and a failure) when it cannot.
    bool act(CWnd& window, const ScriptedAction& action);

    int messageBox(const MessageBoxRequest& request) override;
    void modalDialog(CDialog& dialog) override;
    bool fileDialog(const FileDialogRequest& request, std::vector<std::string>& paths) override;
    bool printDialog(const PrintDialogRequest& request, std::string& pdfPath) override;
    void printPreview(int pageCount) override;
    void windowShown(CWnd& window, bool shown) override;
    void pump() override;
    void clipboardWritten(const std::string& text) override;
    void waitCursor(bool begin) override;

private:
    struct Expectation;
    void fail(const std::string& message);
    void watch(CDialog& dialog, int turnsLeft);
    std::string describe(const Expectation& e) const;

    std::deque<std::unique_ptr<Expectation>> m_queue;
    std::vector<std::string> m_log;
    std::vector<std::string> m_failures;
    std::function<void(const std::string&)> m_failureHandler;
    UiDriver* m_previous = nullptr;
    int m_watchdogTurns = 50;
    int m_previewPages = 0;
    bool m_verified = false;
};

} // namespace vq

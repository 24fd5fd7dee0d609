#pragma once
// The one Qt application of the process and what the window layer fixes on it
// (internal): the style, the palette from the fixed system colours, the
// default font, and the application event filter that keeps Win32 modality
// (input to disabled windows is dropped) and passes keys through the keyboard
// hooks and PreTranslateMessage before any widget sees them, and follows the
// lock keys' toggle states that GetKeyState reports.
#include <QColor>
#include <QFont>
#include <QString>
#include <string>

#include "platform/ui/WinUser.h"

class QApplication;
class QDialog;
class QEvent;
class QKeyEvent;
class QWidget;

namespace vq {

// Creates the application on first use (with the command line given to
// setCommandLine, or the program name alone).
QApplication* ensureQtApplication();
void setCommandLine(int argc, char** argv);
const std::vector<std::string>& commandLineArguments();

// True when no person can see or answer a window (the offscreen and minimal platforms).
bool isHeadless();

// Shows a Qt dialog over its owner window, which stays disabled meanwhile as under Win32 modality, and
// runs until the dialog is finished. The owner may be destroyed while the dialog runs, and the dialog with
// it when it is the owner's child: the owner is then not touched again, and false tells that the dialog
// is gone. Otherwise the dialog is still there for the caller to read and delete.
bool runDialogOverOwner(HWND owner, QDialog* dialog);

QColor toQColor(COLORREF c);
COLORREF fromQColor(const QColor& c);
inline QString toQt(const char* s) { return QString::fromUtf8(s ? s : ""); }
inline QString toQt(const std::string& s) { return QString::fromStdString(s); }
inline std::string fromQt(const QString& s) { return s.toStdString(); }

// Text as a Win32 label shows it: "&x" marks a mnemonic and is drawn as x, "&&" is one ampersand.
QString withoutMnemonics(const QString& text);
// Win32 line ends (CR LF) as Qt shows them.
QString displayText(const std::string& text);

// Pixels of a point size on the layer's fixed 96 dots per inch.
int pointsToPixels(int points);
// A font by face name: the Japanese faces of the resources are served by an
// installed Japanese font. pixelHeight is the character height.
QFont fontForFace(const std::string& face, int pixelHeight, int weight = 400, bool italic = false,
                  bool underline = false);
// The font of a dialog template and its fixed base units (pixels per 4
// horizontal and 8 vertical dialog units).
QFont dialogFont(const std::string& face, int pointSize);
void dialogBaseUnits(int pointSize, int& baseX, int& baseY);

// The Windows virtual-key code of a Qt key, 0 when there is none.
UINT virtualKeyOf(int qtKey);
int qtKeyOf(UINT vk);
// The lParam of the key message for a Qt key event: a repeat count of 1, bit 30 when the key was
// down already (auto-repeat), bits 30 and 31 when it comes up.
LPARAM keyMessageLParam(const QKeyEvent* e);

// While an input event is being routed, GetKeyState answers from its modifiers
// (Qt's own query does not see the modifiers of an event sent by the program).
class EventModifiers {
public:
    explicit EventModifiers(Qt::KeyboardModifiers modifiers);
    ~EventModifiers();
    EventModifiers(const EventModifiers&) = delete;
    EventModifiers& operator=(const EventModifiers&) = delete;
};

// The key whose message PreTranslateMessage is looking at: dispatching that
// message to its window gives the window Qt's own handling of the key.
struct KeyInTranslation {
    MSG msg;
    QEvent* event;
    QWidget* receiver;
};
const KeyInTranslation* keyInTranslation();

// Runs the keyboard hooks for a key; TRUE when one of them ate it.
BOOL callKeyboardHooks(UINT vk, LPARAM lParam);
// Offers a message to PreTranslateMessage of the window and its parents up to
// the top-level window (and the application); TRUE when one handled it.
BOOL preTranslate(MSG& msg);

} // namespace vq

HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
BOOL UnhookWindowsHookEx(HHOOK hhk);
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);
DWORD GetCurrentThreadId();
SHORT GetKeyState(int nVirtKey);

#pragma once
// The UI driver: one process-wide receiver of every modal entry point and
// every visible change a test may want to see: message boxes (with their
// string id), file dialogs, modal dialogs (inside their real modal loop, once
// initialised), modeless windows shown and hidden, pumps, clipboard writes
// and wait-cursor spans. With no driver installed, real windows run.
#include <string>
#include <vector>

#include "platform/mfc/MessageBox.h"
#include "platform/ui/WinUser.h"

class CDialog;
class CWnd;

namespace vq {

struct FileDialogRequest {
    bool open = true;
    bool multiSelect = false;
    std::string title;
    std::string filter;      // "description|patterns|...|" pairs
    std::string initialName;
    std::string initialFolder;
    std::string defaultExtension;
    DWORD flags = 0;         // OFN_ flags
};

struct PrintDialogRequest {
    UINT minPage = 1;
    UINT maxPage = 0xFFFF; // 0xFFFF: not known before printing
};

class UiDriver {
public:
    virtual ~UiDriver() = default;
    // The answer (IDOK, IDCANCEL, IDYES, ...) of a message box.
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    // Called inside the dialog's modal loop; the driver acts on it and ends it.
    virtual void modalDialog(CDialog& dialog) = 0;
    // FALSE for Cancel; otherwise the chosen paths.
    virtual bool fileDialog(const FileDialogRequest& request, std::vector<std::string>& paths) = 0;
    // The print dialog: FALSE for Cancel; otherwise the path of the PDF file the pages go to.
    // Without an answer of the driver's own, printing is cancelled.
    virtual bool printDialog(const PrintDialogRequest& request, std::string& pdfPath) { return false; }
    // The print preview, rendered with its pages; it closes when this returns.
    virtual void printPreview(int pageCount) {}
    virtual void windowShown(CWnd& window, bool shown) {}
    virtual void pump() {}
    virtual void clipboardWritten(const std::string& text) {}
    virtual void waitCursor(bool begin) {}
};

// Installs a driver (not owned) and returns the previous one; NULL restores real windows.
UiDriver* setUiDriver(UiDriver* driver);
UiDriver* uiDriver();

// A message box through the driver, or a real one with Win32 modality over
// its owner (the main window when there is none). The caption is the
// application's title unless one is given.
int showMessageBox(const MessageBoxRequest& request, LPCSTR caption = nullptr, CWnd* owner = nullptr);
std::string applicationTitle();

// The wait cursor: nested begins and ends; it shows while the count is above 0.
void beginWaitCursor();
void endWaitCursor();
// Shows the wait cursor again after something (a box) put the arrow up.
void restoreWaitCursor();
int waitCursorCount();

} // namespace vq

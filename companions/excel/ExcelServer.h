#pragma once
// One running instance of the spreadsheet stand-in: its "process" in the
// process table (with a main window whose title is the caption, found by
// FindWindowA also while hidden), the application model, and the window
// shown to the engineer while Visible is set. Every automation object of the
// instance shares it. Ending the process (Quit, TerminateProcess) closes the
// workbooks without saving and hides the window; the objects then go dead.
//
// For unattended runs, the file named by VQ_EXCEL_FILL_SCRIPT holds what an
// engineer would type: lines "Sheet!B10 = text", in groups separated by lines
// "---". The engineer types when the program waits: each time a sheet comes
// into view, the first question the program asks while it stays in view (a
// message box with more than an OK button) is the occasion to type the first
// group not yet applied, if its first entry names that sheet. Showing again
// the sheet already in view, or a notice, types nothing.
// A group typed by one instance is not typed again by a later instance of the
// same run while the script file stays as it was.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "companions/excel/Application.h"
#include "companions/excel/FillScript.h"
#include "platform/mfc/MessageBox.h"
#include "platform/win32/Handles.h"

namespace vq::excel {

class ExcelServer;

// The window of an instance; the window layer provides it.
class ExcelView {
public:
    virtual ~ExcelView() = default;
    virtual void setShown(bool shown) = 0;
    // The caption, the active workbook or its active sheet changed.
    virtual void stateChanged() = 0;
};

using ExcelViewFactory = std::function<std::unique_ptr<ExcelView>(ExcelServer&)>;
// Installed by the window layer when it is loaded; without one the instance has no window.
void setExcelViewFactory(ExcelViewFactory factory);

class ExcelServer {
public:
    ExcelServer();
    ~ExcelServer();
    ExcelServer(const ExcelServer&) = delete;
    ExcelServer& operator=(const ExcelServer&) = delete;

    Application& app() { return m_app; }
    DWORD processId() const { return m_processId; }
    HWND mainWindow() const { return m_mainWindow; }
    bool isRunning() const;

    std::string caption() const { return m_app.caption(); }
    void setCaption(const std::string& caption);
    bool visible() const { return m_app.visible(); }
    void setVisible(bool visible);
    // Activates a sheet (and its workbook) and tells the window.
    void activateSheet(Sheet& sheet);
    // A workbook about to be used: read again when its file changed and nothing is unsaved.
    void use(Workbook& book);
    // Closes every workbook without saving or asking, then ends the process.
    void quit();

    // The fill script of this instance (read from VQ_EXCEL_FILL_SCRIPT when it starts).
    void setFillScript(std::vector<std::vector<FillEntry>> groups) {
        m_fillGroups = std::move(groups);
        m_fromEnvironment = false;
    }

private:
    void ended();
    Sheet* sheetInView();
    void lookAtShownSheet();
    void programAsks(const MessageBoxRequest& box);
    void notifyView();

    Application m_app;
    DWORD m_processId = 0;
    HWND m_mainWindow = nullptr;
    std::unique_ptr<ExcelView> m_view;
    std::vector<std::vector<FillEntry>> m_fillGroups;
    const Sheet* m_shownSheet = nullptr; // the sheet in view when the fill script last looked
    bool m_mayType = false;              // it came into view and the program has asked nothing since
    int m_boxObserver = 0;
    // The groups come from VQ_EXCEL_FILL_SCRIPT and count towards its progress.
    bool m_fromEnvironment = false;
    bool m_ended = false;
};

} // namespace vq::excel

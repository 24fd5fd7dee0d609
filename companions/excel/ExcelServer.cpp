#include "companions/excel/ExcelServer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "companions/excel/ExcelError.h"
#include "companions/excel/WorkbookDescription.h"
#include "platform/win32/Process.h"

namespace vq::excel {

namespace {

// A local static is built on first use, so a factory can be stored from another file's static
// initializer, whatever order the files are initialized in.
ExcelViewFactory& viewFactory()
{
    static ExcelViewFactory factory;
    return factory;
}

// How far the engineer got with a fill script in this run of the program: the
// groups already typed are not typed again by a later instance, as a person
// does not type a sheet twice because the program restarted the spreadsheet.
// A script that is written again starts afresh.
struct FillProgress {
    std::string path, text;
    std::filesystem::file_time_type stamp;
    size_t typed = 0;
};

FillProgress& fillProgress() {
    static FillProgress progress;
    return progress;
}

std::vector<std::vector<FillEntry>> fillScriptFromEnvironment()
{
    const char* path = std::getenv("VQ_EXCEL_FILL_SCRIPT");
    if (!path || !*path)
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ExcelError(std::string("The fill script \"") + path + "\" cannot be read.");
    std::ostringstream text;
    text << in.rdbuf();
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(path, ec);
    FillProgress& progress = fillProgress();
    if (progress.path != path || progress.text != text.str() || progress.stamp != stamp)
        progress = FillProgress{path, text.str(), stamp, 0};
    std::vector<std::vector<FillEntry>> groups = parseFillScript(text.str());
    groups.erase(groups.begin(),
                 groups.begin() + static_cast<std::ptrdiff_t>(std::min(progress.typed, groups.size())));
    return groups;
}

} // namespace

void setExcelViewFactory(ExcelViewFactory factory) { viewFactory() = std::move(factory); }

ExcelServer::ExcelServer()
{
    m_processId = createProcess("excel-stand-in");
    m_mainWindow = createTopLevelWindow(m_processId, m_app.caption());
    setProcessTerminateHandler(m_processId, [this] { ended(); });
    m_boxObserver = vq::addMessageBoxObserver([this](const MessageBoxRequest& box) { programAsks(box); });
    try {
        m_fillGroups = fillScriptFromEnvironment();
        m_fromEnvironment = !m_fillGroups.empty();
    } catch (const ExcelError& e) {
        std::fprintf(stderr, "%s\n", e.what()); // the instance runs on; nothing is typed in
    }
}

ExcelServer::~ExcelServer()
{
    // The last client let go: the instance ends, as a spreadsheet started for automation does.
    vq::removeMessageBoxObserver(m_boxObserver);
    setProcessTerminateHandler(m_processId, {});
    if (isRunning()) {
        endProcess(m_processId);
    }
    ended();
}

bool ExcelServer::isRunning() const { return !m_ended && isProcessRunning(m_processId); }

void ExcelServer::ended()
{
    if (m_ended)
        return;
    // Set before the clean-up, so a nested call returns at once. The view goes last, after the
    // workbooks are closed.
    m_ended = true;
    m_app.closeAll();
    m_app.setVisible(false);
    m_view.reset();
}

void ExcelServer::setCaption(const std::string& caption)
{
    m_app.setCaption(caption);
    setWindowCaption(m_mainWindow, m_app.caption());
    notifyView();
}

void ExcelServer::setVisible(bool visible)
{
    m_app.setVisible(visible);
    // The window is made when it is first shown, in the host's Qt application.
    if (visible && !m_view && !m_ended && viewFactory())
        m_view = viewFactory()(*this);
    if (m_view)
        m_view->setShown(visible);
    lookAtShownSheet();
}

void ExcelServer::activateSheet(Sheet& sheet)
{
    m_app.activateSheet(sheet);
    notifyView();
    lookAtShownSheet();
}

void ExcelServer::use(Workbook& book)
{
    if (book.reloadIfChangedOnDisk())
        notifyView();
}

// Only closes the workbooks itself; hiding and dropping the view is left to ended(), set as the
// process's terminate handler.
void ExcelServer::quit()
{
    m_app.closeAll();
    endProcess(m_processId);
}

void ExcelServer::notifyView()
{
    if (m_view)
        m_view->stateChanged();
}

Sheet* ExcelServer::sheetInView()
{
    Workbook* book = m_app.activeWorkbook();
    return !m_ended && m_app.visible() && book ? book->activeSheet() : nullptr;
}

void ExcelServer::lookAtShownSheet()
{
    // A sheet that comes into view gives the engineer one occasion to type; showing again what is
    // already shown gives none.
    Sheet* sheet = sheetInView();
    if (sheet == m_shownSheet)
        return;
    m_shownSheet = sheet;
    m_mayType = sheet != nullptr;
}

void ExcelServer::programAsks(const MessageBoxRequest& box)
{
    // A notice with OK alone asks nothing; a question is where the program waits for the engineer.
    if ((box.type & MB_TYPEMASK) == MB_OK)
        return;
    lookAtShownSheet();
    if (!m_mayType) // so the sheet in view is m_shownSheet
        return;
    m_mayType = false;
    if (m_fillGroups.empty() || m_fillGroups.front().front().sheet != m_shownSheet->name())
        return;
    std::vector<FillEntry> group = std::move(m_fillGroups.front());
    m_fillGroups.erase(m_fillGroups.begin());
    if (m_fromEnvironment)
        ++fillProgress().typed;
    Workbook* book = m_app.activeWorkbook();
    for (const FillEntry& entry : group)
        if (auto target = book->findSheet(entry.sheet))
            target->setText(entry.row, entry.col, entry.text);
    notifyView();
}

} // namespace vq::excel

/*
 * Keeps one instance's process entry, main window, open document and optional view in step.
 * Opening or closing a project swaps the document and then refreshes caption and view through
 * updateCaption. Termination from outside and destruction both lead to ended(), which drops
 * document and view.
 */
#include "companions/prepost/PrePostServer.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win32/Process.h"

namespace vq::prepost {

namespace {

// A function-local static is constructed on first use, so a factory can be installed even during
// static initialisation.
PrePostViewFactory& viewFactory() {
    static PrePostViewFactory factory;
    return factory;
}

constexpr const char* kToolName = "VQNRB II";

} // namespace

std::string fileNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void setPrePostViewFactory(PrePostViewFactory factory) {
    viewFactory() = std::move(factory);
}

std::string prePostVersion() {
    const char* version = std::getenv("VQ_PREPOST_VERSION");
    // A variable that is set but empty counts as unset.
    return version && *version ? version : "2.1.8 build(1440)";
}

PrePostServer::PrePostServer() {
    m_processId = createProcess("prepost-stand-in");
    m_mainWindow = createTopLevelWindow(m_processId, kToolName);
    // The handler captures this, so the destructor removes it before the object goes away.
    setProcessTerminateHandler(m_processId, [this] { ended(); });
}

PrePostServer::~PrePostServer() {
    // The last client let go: the instance ends with it.
    setProcessTerminateHandler(m_processId, {});
    if (isRunning()) {
        endProcess(m_processId);
    }
    ended();
}

bool PrePostServer::isRunning() const {
    return !m_ended && isProcessRunning(m_processId);
}

void PrePostServer::ended() {
    // The destructor calls this again after a termination; the flag makes the second call do
    // nothing.
    if (m_ended)
        return;
    m_ended = true;
    m_document.reset();
    m_visible = false;
    m_view.reset();
}

void PrePostServer::setVisible(bool visible) {
    m_visible = visible;
    // The window is made when it is first shown, in the host's Qt application.
    if (visible && !m_view && !m_ended && viewFactory())
        m_view = viewFactory()(*this);
    if (m_view)
        m_view->setShown(visible);
}

std::string PrePostServer::openProject(const std::string& path) {
    try {
        // Constructed before the assignment, so a file that cannot be read leaves the open project
        // in place.
        auto document = std::make_shared<PrePostDocument>(path);
        m_document = std::move(document);
    } catch (const PrePostError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return e.what();
    }
    updateCaption();
    return {};
}

void PrePostServer::closeProject() {
    m_document.reset();
    updateCaption();
}

void PrePostServer::updateCaption() {
    std::string caption = kToolName;
    if (m_document)
        caption += " - " + fileNameOf(m_document->path());
    setWindowCaption(m_mainWindow, caption);
    if (m_view)
        m_view->projectChanged();
}

} // namespace vq::prepost

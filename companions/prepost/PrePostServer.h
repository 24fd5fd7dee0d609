#pragma once
// One running instance of the pre/post tool: its "process" in the process
// table (with a main window whose caption names the tool), the project open
// in it, and the window shown to the engineer while the tool is visible.
// Every automation object of the instance shares it. Ending the process
// closes the project without saving and hides the window; the objects then
// go dead.
#include <functional>
#include <memory>
#include <string>

#include "companions/prepost/PrePostDocument.h"
#include "platform/win32/Handles.h"

namespace vq::prepost {

class PrePostServer;

// The window of an instance; the window layer provides it.
class PrePostView {
public:
    virtual ~PrePostView() = default;
    virtual void setShown(bool shown) = 0;
    // Another project was opened or the open one was closed.
    virtual void projectChanged() = 0;
};

using PrePostViewFactory = std::function<std::unique_ptr<PrePostView>(PrePostServer&)>;
// Installed by the window layer when it is loaded; without one the instance has no window.
void setPrePostViewFactory(PrePostViewFactory factory);

// The file name of a path, as the caption and the window name a project.
std::string fileNameOf(const std::string& path);

// The version text the tool reports: "2.1.8 build(1440)", or the text of
// VQ_PREPOST_VERSION when that is set (to try the application's version check).
std::string prePostVersion();

class PrePostServer {
public:
    PrePostServer();
    ~PrePostServer();
    PrePostServer(const PrePostServer&) = delete;
    PrePostServer& operator=(const PrePostServer&) = delete;

    DWORD processId() const { return m_processId; }
    HWND mainWindow() const { return m_mainWindow; }
    bool isRunning() const;

    bool visible() const { return m_visible; }
    void setVisible(bool visible);

    // The open project, or null.
    const std::shared_ptr<PrePostDocument>& document() const { return m_document; }
    // Opens a file in place of the open project (its unsaved changes are
    // dropped, nobody is asked). On failure the open project stays and the
    // reason is returned; "" on success.
    std::string openProject(const std::string& path);
    void closeProject();
    // True while the document is the one open here (objects of a closed project are dead).
    bool isOpen(const PrePostDocument& document) const { return m_document.get() == &document; }
    // The main window's caption names the open project's file; the window is told too.
    void updateCaption();

private:
    void ended();

    DWORD m_processId = 0;
    HWND m_mainWindow = nullptr;
    std::shared_ptr<PrePostDocument> m_document;
    std::unique_ptr<PrePostView> m_view;
    bool m_visible = false;
    bool m_ended = false;
};

} // namespace vq::prepost

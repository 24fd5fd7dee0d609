// The viewer demo: the viewer host with its four samples open side by side.
// Print writes a PDF, Copy puts the swept-axis grid on the clipboard, and
// deleting a sample's data closes its viewer.
#include "platform/ui/WinApp.h"
#include "tests/viewers/host/HostResources.h"
#include "tests/viewers/host/ViewerHostApp.h"

namespace {

class DemoApp : public vqhost::ViewerHostApp {
public:
    BOOL InitInstance() override {
        if (!ViewerHostApp::InitInstance())
            return FALSE;
        for (UINT id :
             {vqhost::ID_SAMPLE_END, vqhost::ID_SAMPLE_RMV, vqhost::ID_SAMPLE_HSEA, vqhost::ID_SAMPLE_SWAXIS})
            openSample(id);
        if (auto* main = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd))
            main->MDITile();
        return TRUE;
    }
};

DemoApp theApp;

} // namespace

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}

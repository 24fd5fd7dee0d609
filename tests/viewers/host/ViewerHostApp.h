#pragma once
// The viewer host: an MDI application with the four viewer templates, the
// samples it opens in them (each viewer registered with its data, so that
// deleting the data closes the viewer) and the main frame's commands.
#include <memory>
#include <vector>

#include "platform/mfc/Resource.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

class CMElement;
class CQoTableData;
class CQoRpmSelFunc;
class CQoENDDataDoc;
class CQoRMVDataDoc;
class CQoHSEADataTableDoc;
class CQoSwAxisTableDoc;

namespace vqhost {

// Sample data: 21 third-octave bands from 100 Hz to 10 kHz.
std::unique_ptr<CQoTableData> makeSpectrumSample(const char* name = "Spectrum");
// Five rpm entries (1000 ... 5000) of 3 subsystems x 21 bands.
std::unique_ptr<CQoRpmSelFunc> makeSweepSample(const char* name = "Sweep", int rpmCount = 5,
                                               int subsystems = 3, int bands = 21);
// A 4 x 4 matrix over 21 bands.
std::unique_ptr<CQoTableData> makeMatrixSample(const char* name = "Coupling");

class ViewerHostApp : public CWinApp {
public:
    ViewerHostApp();
    ~ViewerHostApp() override;
    BOOL InitInstance() override;

    CMultiDocTemplate* endTemplate = nullptr;
    CMultiDocTemplate* rmvTemplate = nullptr;
    CMultiDocTemplate* hseaTemplate = nullptr;
    CMultiDocTemplate* swAxisTemplate = nullptr;

    // Opens a viewer over data the host keeps (owned = false leaves it to the caller);
    // the data knows its viewer's frame.
    CQoENDDataDoc* openEnd(CQoTableData* data);
    CQoRMVDataDoc* openRmv(CQoRpmSelFunc* data);
    CQoHSEADataTableDoc* openHsea(CQoTableData* data);
    CQoSwAxisTableDoc* openSwAxis(CQoRpmSelFunc* data, int own, int viewType = 1);

    // The samples of the File menu; the host owns their data.
    CDocument* openSample(UINT command);
    // Deletes the data of the active viewer's sample (its viewer closes).
    void deleteActiveSampleData();

    std::vector<std::unique_ptr<CMElement>> samples;

private:
    vq::ScopedResources m_resources;
};

class HostMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(HostMainFrame)
protected:
    afx_msg void OnSample(UINT nID);
    afx_msg void OnDeleteSampleData();
    afx_msg void OnWindowCascade();
    afx_msg void OnWindowTile();
    DECLARE_MESSAGE_MAP()
};

} // namespace vqhost

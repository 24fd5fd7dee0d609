#include "workflow/VQLT2Doc.h"

#include <sys/stat.h>

#include <filesystem>

#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/UiDriver.h"
#include "platform/win32/Module.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2ProjectManager.h"
#include "workflow/VQLT2Util.h"

IMPLEMENT_DYNCREATE(CVQLT2Doc, CDocument)

BEGIN_MESSAGE_MAP(CVQLT2Doc, CDocument)
END_MESSAGE_MAP()

namespace {

// The absolute folder of a path, with its trailing "/".
CString folderOf(const CString& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path.str(), ec).lexically_normal();
    return CString(std::string_view(full.parent_path().string() + "/"));
}

} // namespace

CVQLT2Doc::CVQLT2Doc() {
    if (CVQLT2App* app = theVQLT2App())
        app->m_pDoc = this;
}

CVQLT2Doc::~CVQLT2Doc() {
    if (CVQLT2App* app = theVQLT2App(); app && app->m_pDoc == this)
        app->m_pDoc = nullptr;
    delete m_pProject;
}

void CVQLT2Doc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CVerRes version;
        CString text;
        if (version.Load(vq::programPath().c_str()))
            text = version.GetVersionText();
        ar << text;
        ar.WriteObject(m_pProject);
        return;
    }
    // Any version loads; the text is not compared.
    CString version;
    ar >> version;
    delete m_pProject;
    m_pProject = nullptr;
    m_pProject = static_cast<CVQLT2Project*>(ar.ReadObject(RUNTIME_CLASS(CVQLT2Project)));
}

BOOL CVQLT2Doc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    delete m_pProject;
    m_pProject = nullptr;
    m_pProject = new CVQLT2Project;
    UpdateAllViews(nullptr);
    CVQLT2ProjectManager manager;
    if (!manager.EditProject()) {
        AfxMessageBox(IDS_STEP1_FAILED);
        return FALSE;
    }
    AfxMessageBox(IDS_STEP1_DONE);
    return TRUE;
}

BOOL CVQLT2Doc::OnOpenDocument(LPCSTR lpszPathName) {
    // The framework reads nothing from an empty file, which would keep the old
    // project under the new path: refuse it, with the document as it was.
    struct stat st {};
    if (::stat(lpszPathName, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        ReportSaveLoadException(lpszPathName, nullptr, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        SetModifiedFlag(FALSE);
        return FALSE;
    }
    if (!CDocument::OnOpenDocument(lpszPathName))
        return FALSE;
    // A file that holds a null project: the data is gone, so the framework
    // renews or drops the document.
    if (!m_pProject) {
        ReportSaveLoadException(lpszPathName, nullptr, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        SetModifiedFlag(TRUE);
        return FALSE;
    }
    // Before the dialog, so that the getters find moved files beside the document.
    m_pProject->SetDocumentPath(lpszPathName);
    CVQLT2ProjectManager manager;
    manager.AskProjectFiles(0);
    return TRUE;
}

BOOL CVQLT2Doc::OnSaveDocument(LPCSTR lpszPathName) {
    if (!m_pProject)
        return CDocument::OnSaveDocument(lpszPathName);
    CString oldPath = m_pProject->GetDocumentPath();
    // Once step 1 has made the working copies beside the document, the
    // document stays in their folder.
    if (m_pProject->GetStatus() >= CVQLT2ProjectManager::kStatusProjectFiles && !oldPath.IsEmpty() &&
        folderOf(oldPath) != folderOf(CString(lpszPathName))) {
        CString text;
        text.Format(IDS_SAVE_OUTSIDE_WORK_FOLDER, (LPCSTR)folderOf(oldPath));
        vq::showMessageBox(
            MessageBoxRequest{text.str(), MB_OK | MB_ICONEXCLAMATION, IDS_SAVE_OUTSIDE_WORK_FOLDER});
        return FALSE;
    }
    m_pProject->SetDocumentPath(lpszPathName);
    if (CDocument::OnSaveDocument(lpszPathName))
        return TRUE;
    // The file was not written: the project stays with its old document.
    m_pProject->SetDocumentPath(oldPath);
    return FALSE;
}

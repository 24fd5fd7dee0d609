/*
 * A document and its views are linked both ways through AddView and RemoveView, and the view list
 * governs the document's life: when it empties, OnChangedViewList closes the document, which
 * deletes itself if m_bAutoDelete is set. Saving runs from the commands through DoFileSave and
 * DoSave to OnSaveDocument, which calls Serialize. Loading calls Serialize from OnOpenDocument.
 * The modified flag decides whether SaveModified asks the user, and after a failed load it also
 * tells the caller that the data was lost.
 */
#include "platform/ui/Document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

namespace {

// "/docs/a.txt" gives "a.txt", a name without a slash comes back whole, and a path ending in a
// slash gives an empty string.
std::string fileNameOf(const CString& path)
{
    std::string p = path.str();
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// A message of the framework's string table with %1 replaced, shown by id.
void report(UINT id, const CString& argument, UINT type = MB_OK | MB_ICONEXCLAMATION)
{
    CString text;
    AfxFormatString1(text, id, argument);
    vq::showMessageBox(MessageBoxRequest{text.str(), type, id});
}

// The mask can be read only by setting it, so it is set to 0 and put back at once. A mask of 022
// turns 0666 into 0644 for a first save.
mode_t currentUmask()
{
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

} // namespace

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Keeps the template from holding a pointer to a deleted document.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    for (CView* v : m_viewList)
        if (CFrameWnd* f = v->GetParentFrame())
            f->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    std::error_code ec;
    // The error code overload reports failure without throwing. Normalizing is purely textual:
    // "docs/../a.txt" in "/work" becomes "/work/a.txt", and symbolic links are not followed.
    std::filesystem::path full = std::filesystem::absolute(lpszPathName ? lpszPathName : "", ec).lexically_normal();
    m_strPathName = CString(std::string_view(full.string()));
    SetTitle(fileNameOf(m_strPathName).c_str());
    if (bAddToMRU)
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName);
}

POSITION CDocument::GetFirstViewPosition() const
{
    // Positions are the index plus one, which keeps null free to mean the end.
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    // With two views, position 1 returns the first and becomes 2, and position 2 returns the
    // second and becomes null. A null position wraps to the largest size_t, fails the range test
    // and returns null.
    size_t i = static_cast<size_t>(reinterpret_cast<uintptr_t>(rPosition)) - 1;
    if (i >= m_viewList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    rPosition = i + 1 < m_viewList.size() ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(i + 2)) : nullptr;
    return m_viewList[i];
}

void CDocument::AddView(CView* pView)
{
    // Adding a view twice is ignored, so the list holds no duplicates by this road.
    if (!pView || pView->m_pDocument == this)
        return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    std::erase(m_viewList, pView);
    if (pView)
        pView->m_pDocument = nullptr;
    // May delete this document when the last view has gone, so nothing may follow it here.
    OnChangedViewList();
}

// The last view going closes the document.
void CDocument::OnChangedViewList()
{
    if (m_viewList.empty() && m_bAutoDelete) {
        OnCloseDocument();
        // The document may no longer exist at this point, so no member may be touched.
        return;
    }
    for (CView* v : m_viewList)
        if (CFrameWnd* f = v->GetParentFrame())
            f->OnUpdateFrameTitle(TRUE);
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // Iterates over a copy, because an OnUpdate handler may add or remove views. A null sender
    // updates every view.
    std::vector<CView*> views = m_viewList;
    for (CView* v : views)
        if (v != pSender)
            v->OnUpdate(pSender, lHint, pHint);
}

// A hook for derived classes to free their data. It runs before new, open and close, and again
// after a failed read, so it must cope with a document that is already empty.
void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The document is modified while it is being read: a read that fails leaves
// it so, and the caller knows that its data is gone.
BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // Only now that the file is open is the old data given up; a file that cannot be opened leaves
    // it intact.
    DeleteContents();
    SetModifiedFlag(TRUE);
    try {
        // A file of length zero skips Serialize and opens as an empty document.
        if (file.GetLength() != 0) {
            CArchive ar(&file, CArchive::load);
            ar.m_pDocument = this;
            Serialize(ar);
            ar.Close();
        }
        file.Close();
    } catch (CException* e) {
        // Abort closes the file without throwing. The half-read data is then dropped, and the
        // modified flag stays TRUE for the caller.
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Written to a temporary file in the target's folder, then renamed over the
// target: the target is replaced only by a complete file.
BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    std::string target = lpszPathName ? lpszPathName : "";
    std::filesystem::path dir = std::filesystem::path(target).parent_path();
    // For "/docs/a.txt" the pattern is "/docs/.a.txt.XXXXXX". mkstemp writes the real name into
    // it, which the rename and the cleanup then use. The same folder keeps the rename within one
    // file system.
    std::string pattern = (dir / ("." + fileNameOf(CString(target.c_str())) + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        CFileException fe(CFileException::OsErrorToException(errno), errno, lpszPathName);
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    // The new file keeps the old one's permissions (a first save gets the usual ones).
    struct stat st{};
    ::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~currentUmask()));
    CFile file(fd);
    try {
        // bNoFlushOnDelete keeps the archive's destructor from writing the rest of its buffer when
        // Serialize throws. On success the explicit Close does that writing.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        // Flush and Close come before the rename, so a late write error surfaces while the target
        // is still untouched.
        file.Flush();
        file.Close();
        CFile::Rename(pattern.c_str(), target.c_str());
    } catch (CException* e) {
        file.Abort();
        ::unlink(pattern.c_str());
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL, UINT nIDPDefault)
{
    // The code that threw a user exception has already said why.
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return;
    report(nIDPDefault, lpszPathName ? lpszPathName : "");
}

void CDocument::OnCloseDocument()
{
    BOOL autoDelete = m_bAutoDelete;
    // Otherwise the last RemoveView would come back here through OnChangedViewList and delete the
    // document inside the loop.
    m_bAutoDelete = FALSE;
    // Destroying one frame can take several views along, so the list is read afresh on each pass.
    while (!m_viewList.empty()) {
        CView* view = m_viewList.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame)
            frame->DestroyWindow();
        else
            view->DestroyWindow();
        // A view still listed after its window has gone is taken out by hand, or the loop would
        // not end.
        if (!m_viewList.empty() && m_viewList.front() == view)
            RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : CString(fileNameOf(m_strPathName).c_str());
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    // Yes succeeds only if the save does, so a failed or cancelled save also stops the caller. No
    // returns TRUE and leaves the modified flag set.
    switch (vq::showMessageBox(MessageBoxRequest{prompt.str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION, AFX_IDP_ASK_TO_SAVE})) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
    }
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName ? lpszPathName : "";
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            // Proposes a file name from the title: "A/B" with the extension ".txt" becomes
            // "A_B.txt". A title that already contains a dot gets no extension.
            newName = m_strTitle;
            newName.Replace("/", "_");
            CString ext;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty() &&
                newName.Find('.') < 0)
                newName += ext;
        }
        CWinApp* app = AfxGetApp();
        if (!app || !app->DoPromptFileName(newName, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE,
                                           m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(newName))
        return FALSE;
    // With bReplace FALSE the document keeps its own path and title, as for a saved copy.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // Asks for a name when there is no path yet or the existing file is not writable. A file that
    // has since disappeared is written again under its old path.
    if (m_strPathName.IsEmpty() || (::access(m_strPathName, F_OK) == 0 && ::access(m_strPathName, W_OK) != 0))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // May delete this document, so it has to be the last step.
    OnCloseDocument();
}

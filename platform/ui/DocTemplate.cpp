/*
 * OpenDocumentFile drives the work: it obtains a document and a frame, lets the document start
 * empty or read a file, and then hands both to InitialUpdateFrame. Template and document point at
 * each other without ownership. AddDocument makes the link, and RemoveDocument, which the
 * document's destructor calls, undoes it. The single template reuses its document and the frame
 * found through its view, while the multiple one makes both anew for each call. After a failure,
 * what the call itself made is dropped.
 */
#include "platform/ui/DocTemplate.h"

#include "platform/mfc/Resource.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

// The fields of the string resource, separated by line feeds.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    std::string all = vq::loadResourceString(m_nIDResource);
    // Emptied first, so a missing field leaves an empty string along with FALSE.
    rString.Empty();
    size_t start = 0;
    // Skips one line feed per preceding field. In "App\nSample\n\nFiles", docName is index 1:
    // start moves to 4 and the result is "Sample". Index 2 is an empty field and still returns
    // TRUE, while index 4 has too few line feeds and returns FALSE.
    for (int i = 0; i < static_cast<int>(index); ++i) {
        size_t nl = all.find('\n', start);
        if (nl == std::string::npos)
            return FALSE;
        start = nl + 1;
    }
    // A text ending in a line feed leaves start equal to size(): an empty last field, which counts
    // as found.
    if (start > all.size())
        return FALSE;
    size_t end = all.find('\n', start);
    rString = CString(
        std::string_view(all).substr(start, end == std::string::npos ? std::string::npos : end - start));
    return TRUE;
}

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass)
        return nullptr;
    auto* doc = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
    // The call is virtual, so the derived template records the document before a frame exists for
    // it.
    if (doc)
        AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd*) {
    if (!m_pFrameClass)
        return nullptr;
    // Tells the frame which document and view class to use when LoadFrame builds its contents. It
    // lives on the stack, so its address is good only during that call.
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* object = m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    // Also taken when CreateObject returned null, where the delete does nothing.
    if (!frame) {
        delete object;
        return nullptr;
    }
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        // A frame that failed to create and has no window is freed here.
        if (!frame->m_hWnd)
            delete frame;
        return nullptr;
    }
    return frame;
}

CString CDocTemplate::docNameOrUntitled() const {
    CString name;
    // A field that is present but empty counts as no name, hence the second test.
    if (!GetDocString(name, docName) || name.IsEmpty())
        name = CString(std::string_view(vq::loadResourceString(AFX_IDS_UNTITLED)));
    return name;
}

void CDocTemplate::reportCreateFailed() {
    vq::showMessageBox(MessageBoxRequest{vq::loadResourceString(AFX_IDP_FAILED_TO_CREATE_DOC),
                                         MB_OK | MB_ICONEXCLAMATION, AFX_IDP_FAILED_TO_CREATE_DOC});
}

// Until the frame holds a view, the document must not close itself when views come and go.
CFrameWnd* CDocTemplate::createFrameFor(CDocument* pDoc) {
    // If creation fails after a view was attached, the loss of that view empties the document's
    // list. With the flag on, the document would delete itself there and the caller would delete
    // it again. The former value is restored, not TRUE, because deletion may have been off
    // already.
    BOOL autoDelete = pDoc->m_bAutoDelete;
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = autoDelete;
    if (!frame)
        reportCreateFailed();
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Sets only the back pointer. The overrides call this and then store the document in their own
// way.
void CDocTemplate::AddDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = nullptr;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* doc = GetNextDoc(pos);
        doc->OnCloseDocument();
    }
}

// Stops at the first document that refuses, by a cancel or a failed save. Later documents are not
// asked, and those already saved stay saved.
BOOL CDocTemplate::SaveAllModified() {
    POSITION pos = GetFirstDocPosition();
    while (pos)
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    return TRUE;
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    // The document may outlive the template. Without this its destructor would call RemoveDocument
    // on a destroyed object.
    if (m_pOnlyDoc)
        m_pOnlyDoc->m_pDocTemplate = nullptr;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    // The position is the document pointer itself, so GetNextDoc casts it back and ends the walk
    // after one step.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(m_pOnlyDoc) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
    CDocument* doc = reinterpret_cast<CDocument*>(rPos);
    rPos = nullptr;
    return doc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    pDocument->SetTitle(docNameOrUntitled());
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
    // created and frameIsNew record what this call made, and so what it has to undo. A document
    // that was already open survives every failure below.
    CDocument* doc = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    bool frameIsNew = false;
    if (doc) {
        // Asked before anything changes: a cancel leaves document, frame and title as they were.
        if (!doc->SaveModified())
            return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        if (CView* view = pos ? doc->GetNextView(pos) : nullptr)
            frame = view->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        created = true;
        if (!doc) {
            reportCreateFailed();
            return nullptr;
        }
    }
    // Reached for a new document, and for an open one that has no view to lead to a frame.
    if (!frame) {
        frame = createFrameFor(doc);
        if (!frame) {
            if (created)
                delete doc;
            return nullptr;
        }
        frameIsNew = true;
    }
    // Dropping a new frame drops the document with its view, unless the document was open before.
    auto dropFrame = [&] {
        // A document made by this call may be gone once DestroyWindow returns, so its flag is
        // neither changed before nor written after. For an older document the flag is off only
        // while its views go.
        BOOL autoDelete = doc->m_bAutoDelete;
        if (!created)
            doc->m_bAutoDelete = FALSE;
        frame->DestroyWindow();
        if (!created)
            doc->m_bAutoDelete = autoDelete;
    };
    // An exception out of the document's own roads drops what this call made, as a failure does.
    auto guarded = [&](auto&& road) -> BOOL {
        try {
            return road();
        } catch (...) {
            if (frameIsNew)
                dropFrame();
            throw;
        }
    };
    if (!lpszPathName) {
        // The title comes first, so an OnNewDocument override can still replace it.
        SetDefaultTitle(doc);
        if (!guarded([&] { return doc->OnNewDocument(); })) {
            if (frameIsNew)
                dropFrame();
            return nullptr;
        }
    } else {
        // Clearing the flag turns it into a signal. If OnOpenDocument fails and the flag is still
        // clear, the file was never opened and the old value is put back. If the flag is set,
        // reading had begun and the old data is gone.
        BOOL wasModified = doc->IsModified();
        doc->SetModifiedFlag(FALSE);
        if (!guarded([&] { return doc->OnOpenDocument(lpszPathName); })) {
            if (frameIsNew) {
                dropFrame();
            } else if (!doc->IsModified()) {
                // The file could not even be opened: the document is as it was.
                doc->SetModifiedFlag(wasModified);
            } else {
                // Its data went while reading: it starts anew.
                SetDefaultTitle(doc);
                doc->OnNewDocument();
            }
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }
    CWinApp* app = AfxGetApp();
    // Done only once the document is ready, so a frame that was dropped never becomes the main
    // window. An existing main window is kept.
    if (frameIsNew && app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

// --- CMultiDocTemplate --------------------------------------------------------------------

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents still open must not call back into this template when they are destroyed later.
    for (CDocument* doc : m_docList)
        doc->m_pDocTemplate = nullptr;
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.push_back(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    std::erase(m_docList, pDoc);
}

// The position of a document is its index plus one.
POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return m_docList.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t{1});
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    // With three documents, position 1 gives index 0 and moves on to 2, and position 3 gives index
    // 2 and sets null. Callers stop at null and do not pass it in.
    size_t i = reinterpret_cast<uintptr_t>(rPos) - 1;
    CDocument* doc = i < m_docList.size() ? m_docList[i] : nullptr;
    rPos = i + 1 < m_docList.size() ? reinterpret_cast<POSITION>(uintptr_t{i + 2}) : nullptr;
    return doc;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    // The counter is raised before use and never lowered: the first title ends in 1, and closing a
    // document does not free its number.
    pDocument->SetTitle(docNameOrUntitled() + CString(std::to_string(++m_nUntitledCount).c_str()));
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        reportCreateFailed();
        return nullptr;
    }
    CFrameWnd* frame = createFrameFor(doc);
    if (!frame) {
        // Without a frame there is no view whose removal would delete the document, so it is
        // deleted directly. createFrameFor has already told the user.
        delete doc;
        return nullptr;
    }
    // A failure, or an exception out of the document's own roads, drops the frame: its views go, and
    // the document with the last one.
    BOOL ready = FALSE;
    try {
        if (!lpszPathName) {
            SetDefaultTitle(doc);
            ready = doc->OnNewDocument();
        } else {
            ready = doc->OnOpenDocument(lpszPathName);
        }
    } catch (...) {
        frame->DestroyWindow();
        throw;
    }
    if (!ready) {
        // The document may be deleted during this call, so doc must not be used afterwards.
        frame->DestroyWindow();
        return nullptr;
    }
    if (lpszPathName)
        doc->SetPathName(lpszPathName);
    // Comes last, so the views get their first update over finished data.
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

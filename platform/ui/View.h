#pragma once
// CView: a child window of a frame that shows a document; CFormView: a view
// made from a dialog template, with dialog keys and data exchange.
#include <memory>
#include <string>

#include "platform/ui/Wnd.h"

class CDocument;
class QPrinter;
class CDocTemplate;
class CFrameWnd;
class CView;

struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// What one print job knows: pages, the page being printed and its drawing
// rectangle (device pixels of the printer), and where the pages go.
class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nMinPage; }
    UINT GetToPage() const { return m_nMaxPage; }

    BOOL m_bDirect = FALSE;  // print without the dialog
    BOOL m_bPreview = FALSE; // the pages go to the preview
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw; // the printable area of the current page
    CString m_strPageDesc;

    std::string outputPath; // the PDF file the print dialog chose
    std::unique_ptr<QPrinter> printer;

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnDraw(CDC* pDC);
    virtual void OnInitialUpdate();
    // The document changed; the default repaints the view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // Commands go to the view, then to its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;
    // The frame made this view active or another one.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

    // Printing: OnFilePrint asks OnPreparePrinting (which calls DoPreparePrinting
    // for the print dialog), then prints each page with OnPrepareDC and OnPrint
    // between OnBeginPrinting and OnEndPrinting. Hosts map ID_FILE_PRINT and
    // ID_FILE_PRINT_PREVIEW to OnFilePrint and OnFilePrintPreview.
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    // The default draws the page with OnDraw.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // A click in the view or one of its controls makes it the frame's active view.
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnPaint();
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    CDocument* m_pDocument = nullptr;
    friend class CDocument;

private:
    // Prints the pages of one job on the job's printer; the number of pages printed.
    int printPages(CPrintInfo& info, QPrinter& printer);
};

class CFormView : public CView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(UINT nIDTemplate);
    explicit CFormView(LPCSTR lpszTemplateName);

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;
    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Sizes the parent frame so that the whole form shows (only smaller with bShrinkOnly).
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);
    CSize GetTotalSize() const { return m_totalSize; }
    UINT templateId() const { return m_nIDTemplate; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    LPCSTR m_lpszTemplateName;
    UINT m_nIDTemplate = 0;
    CSize m_totalSize;
};

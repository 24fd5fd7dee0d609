/*
 * Gives document views their life cycle, command routing, printing and preview, and adds form
 * views built from dialog templates. A view attaches to its document while it is being created,
 * gets its first content through WM_INITIALUPDATE, and detaches in its destructor. Drawing on
 * screen, on the printer and in the preview meets in OnDraw unless a class overrides a step. Print
 * and preview share one CPrintInfo per job, which owns the QPrinter; preparation must succeed
 * before printPages runs. Handlers may destroy the view during a job, so its handle is looked up
 * again before the view is used further.
 */
#include "platform/ui/View.h"

#include <QLayout>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

#include "platform/mfc/Resource.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/WindowHost.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CFormView, CView)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_PAINT()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CFormView, CView)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CView::~CView()
{
    // Pairs with the AddView in OnCreate; a view created without a document has nothing to detach
    // from.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    // The creation parameter is cast unchecked, so whoever creates a view must pass a
    // CCreateContext or null there. With null, or a context without a document, the view simply
    // has no document.
    auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CView::OnDraw(CDC*) {}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    // Calls the virtual method, so a CFormView fills its controls first when this message arrives.
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Reached only when the view has no handler. Without a document the command counts as
    // unhandled and the caller can route it on.
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The view owns itself: create it with new, and don't touch it after its window is destroyed.
void CView::PostNcDestroy() { delete this; }

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // A refusal from the base class is passed on before the frame hears of the click, so the
    // active view stays as it is.
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT)
        return result;
    // The comparison keeps repeated clicks in the same view from activating it again.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() != this)
        frame->SetActiveView(this);
    return result;
}

// The active view takes the focus unless one of its own controls has it.
void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    if (!bActivate || pActivateView != this)
        return;
    CWnd* focus = CWnd::GetFocus();
    if (focus != this && !IsChild(focus))
        SetFocus();
}

// --- Printing -------------------------------------------------------------------------

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

// The print dialog goes through the UI driver; without one it runs as a real
// dialog, or cancels when nobody can answer it (offscreen).
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo)
        return FALSE;
    // An override of OnPreparePrinting may have supplied a printer already; that one is kept with
    // its own settings.
    if (!pInfo->printer) {
        pInfo->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        pInfo->printer->setResolution(300);
        pInfo->printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                  QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    }
    // Preview and direct printing skip the dialog, but only after the printer exists, because both
    // callers use it next.
    if (pInfo->m_bPreview || pInfo->m_bDirect)
        return TRUE;
    if (vq::UiDriver* d = vq::uiDriver()) {
        vq::PrintDialogRequest request;
        request.minPage = pInfo->GetMinPage();
        request.maxPage = pInfo->GetMaxPage();
        std::string path;
        // An empty path counts as Cancel. If it were accepted, OnFilePrint would leave the output
        // format alone and the job could reach a real printer.
        if (!d->printDialog(request, path) || path.empty())
            return FALSE;
        pInfo->outputPath = path;
        return TRUE;
    }
    if (vq::isHeadless())
        return FALSE;
    QPrintDialog dialog(pInfo->printer.get(), widget());
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    if (pInfo->printer->outputFormat() == QPrinter::PdfFormat)
        pInfo->outputPath = pInfo->printer->outputFileName().toStdString();
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

// Without a known page count, printing stops after the first page.
void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    if (pInfo)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

int CView::printPages(CPrintInfo& info, QPrinter& printer)
{
    QPainter painter;
    // No page callbacks have run at this point, so a printer that can't start needs no
    // OnEndPrinting.
    if (!painter.begin(&printer))
        return 0;
    int printed = 0;
    CDC dc;
    dc.m_bPrinting = TRUE;
    dc.attachPainter(&painter, widget() ? widget()->font() : QFont());
    // Printable area in device pixels. A4 at 300 dpi with 10 mm margins gives about 2244 by 3272.
    QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // A view that goes while printing (a command of its own) ends the job at the next page.
    HWND self = m_hWnd;
    OnBeginPrinting(&dc, &info);
    // The limits are read again on each turn, so OnBeginPrinting can still set the last page. The
    // lookup by the saved handle comes before each page because m_hWnd can't be read once the view
    // is deleted.
    for (UINT n = info.GetMinPage(); n <= info.GetMaxPage() && CWnd::FromHandlePermanent(self) == this; ++n) {
        info.m_nCurPage = n;
        info.m_rectDraw = CRect(0, 0, page.width(), page.height());
        OnPrepareDC(&dc, &info);
        // Tested before newPage, so stopping leaves no blank sheet. With the maximum at 0xFFFF,
        // page 1 prints, OnPrepareDC clears the flag for page 2, and the result is 1.
        if (!info.m_bContinuePrinting)
            break;
        if (n > info.GetMinPage())
            printer.newPage();
        // What OnPrint changes in the DC is undone before the next page. Changes made in
        // OnPrepareDC lie outside this pair.
        dc.SaveDC();
        OnPrint(&dc, &info);
        dc.RestoreDC(-1);
        ++printed;
    }
    if (CWnd::FromHandlePermanent(self) == this)
        OnEndPrinting(&dc, &info);
    dc.detachPainter();
    painter.end();
    return printed;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;
    QPrinter& printer = *info.printer;
    if (!info.outputPath.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(info.outputPath));
    }
    printPages(info, printer);
}

// The preview renders the pages as the print would; the driver sees it, or a person closes it.
void CView::OnFilePrintPreview()
{
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    vq::UiDriver* d = vq::uiDriver();
    if (!d && vq::isHeadless())
        return;
    QPrintPreviewDialog dialog(info.printer.get(), widget() ? widget()->window() : nullptr);
    int pages = 0;
    HWND self = m_hWnd;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* printer) {
        if (CWnd::FromHandlePermanent(self) != this)
            return;
        // An earlier rendering may have ended with the flag cleared, and the same info serves each
        // repaint of the preview.
        info.m_bContinuePrinting = TRUE;
        pages = printPages(info, *printer);
    });
    if (d) {
        // Showing the dialog makes it request its pages, so the lambda has set the count before
        // the driver receives it.
        dialog.show();
        d->printPreview(pages);
        dialog.close();
        return;
    }
    dialog.exec();
}

// --- CFormView --------------------------------------------------------------------------

CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDTemplate(nIDTemplate)
{
}

CFormView::CFormView(LPCSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName)
{
    // MAKEINTRESOURCE(130) arrives here as a pointer whose value is 130, which becomes template ID
    // 130.
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDTemplate = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName));
}

// The form is a child dialog of its frame, made from its template.
BOOL CFormView::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext)
{
    const vq::DialogTemplate* t = vq::findDialogTemplate(m_nIDTemplate);
    if (!t)
        return FALSE;
    RECT size{0, 0, t->cx, t->cy};
    vq::dialogUnitsToPixels(*t, size);
    m_totalSize = CSize(size.right, size.bottom);
    QFont font = vq::dialogFont(t->fontName, t->pointSize);
    // The window starts hidden whatever the caller asked, so it isn't seen before its controls
    // exist. WM_CREATE is handled inside this call, so an OnCreate handler can't find the
    // template's controls yet.
    if (!CreateEx(0, "#32770", lpszWindowName, (dwStyle | WS_CHILD) & ~WS_VISIBLE, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), pContext))
        return FALSE;
    widget()->setFont(font);
    vq::createTemplateControls(this, *t);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CFormView::OnInitialUpdate()
{
    // Member values go into the controls before OnUpdate runs, so an OnUpdate override works on a
    // filled form.
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

// Bypasses CView::OnPaint, so OnDraw isn't called for the screen; printing still reaches it
// through OnPrint.
void CFormView::OnPaint() { Default(); }

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    // Key messages go through dialog handling, such as Tab moving between controls; a TRUE result
    // means the key is used up.
    if (pMsg->message >= WM_KEYDOWN && pMsg->message <= WM_SYSKEYUP)
        return IsDialogMessage(m_hWnd, pMsg);
    return FALSE;
}

// The frame grows or shrinks by the difference between the form and the view's area.
void CFormView::ResizeParentToFit(BOOL bShrinkOnly)
{
    CFrameWnd* frame = GetParentFrame();
    QWidget* view = widget();
    if (!frame || !view || !frame->widget())
        return;
    QWidget* top = frame->widget();
    // Pending layout is applied first, otherwise the view's size below could be out of date.
    if (auto* main = dynamic_cast<QMainWindow*>(top); main && main->layout())
        main->layout()->activate();
    int dx = m_totalSize.cx - view->width();
    int dy = m_totalSize.cy - view->height();
    // With a 400 by 300 form in a 500 by 250 view, dx is -100 and dy is 50. Shrink-only turns dy
    // into 0, so the frame gets 100 narrower and keeps its height.
    if (bShrinkOnly) {
        dx = std::min(dx, 0);
        dy = std::min(dy, 0);
    }
    QSize target = top->size() + QSize(dx, dy);
    // A frame without a sizing border is held at a fixed size, which a plain resize couldn't
    // change.
    bool fixed = !(frame->GetStyle() & WS_THICKFRAME);
    if (fixed)
        top->setFixedSize(target);
    else
        top->resize(target);
    if (auto* main = dynamic_cast<QMainWindow*>(top); main && main->layout())
        main->layout()->activate();
}

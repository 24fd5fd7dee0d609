/*
 * Ties views to their document and frame. Creation registers the view with the document in the
 * create context, WM_INITIALUPDATE leads to OnInitialUpdate and from there to OnUpdate, and the
 * destructor takes the view off the document again. A form view builds its controls from a dialog
 * template, records the form's pixel size and later uses it to fit the frame.
 */
#include "platform/ui/View.h"

#include <QLayout>
#include <QMainWindow>
#include <QWidget>

#include "platform/mfc/Resource.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/WindowHost.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CFormView, CView)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CFormView, CView)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    // The context comes through CreateEx as lpCreateParams; without one, or without a document in
    // it, the view is still created, only unattached.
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
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The view owns itself, so it must come from new, and nothing may use it after this call.
void CView::PostNcDestroy() { delete this; }

// --- CFormView --------------------------------------------------------------------------

CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDTemplate(nIDTemplate)
{
}

CFormView::CFormView(LPCSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName)
{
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
    // WS_VISIBLE is held back until the controls exist, so the form does not appear half built.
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
    // Fills the controls from the members first, so that OnUpdate works on a form that already
    // shows its data.
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

// Skips CView::OnPaint, so OnDraw is not called for a form.
void CFormView::OnPaint() { Default(); }

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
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
    // Pending layout changes are applied first, or the view's size read below could be stale.
    if (auto* main = dynamic_cast<QMainWindow*>(top); main && main->layout())
        main->layout()->activate();
    // A 400x300 form in a 640x480 view gives -240 and -180, so an 800x600 frame becomes 560x420; a
    // positive difference counts as 0 with bShrinkOnly.
    int dx = m_totalSize.cx - view->width();
    int dy = m_totalSize.cy - view->height();
    if (bShrinkOnly) {
        dx = std::min(dx, 0);
        dy = std::min(dy, 0);
    }
    QSize target = top->size() + QSize(dx, dy);
    bool fixed = !(frame->GetStyle() & WS_THICKFRAME);
    // setFixedSize moves the minimum and maximum too; resize alone would be held by limits set on
    // an earlier call.
    if (fixed)
        top->setFixedSize(target);
    else
        top->resize(target);
    if (auto* main = dynamic_cast<QMainWindow*>(top); main && main->layout())
        main->layout()->activate();
}

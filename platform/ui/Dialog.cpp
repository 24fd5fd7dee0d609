/*
 * Builds dialogs from templates: creates the window, makes its controls, sends WM_INITDIALOG and,
 * for a modal dialog, runs a nested event loop until a result is set. Create and CreateIndirect
 * end in the same creation routine as DoModal, which adds disabling the owner, the loop and the
 * destruction of the window. EndDialog ties the parts together: it stores the result and the end
 * flag, which creation and DoModal test before showing or looping. Default handling of closing,
 * the default button and the background comes last.
 */
#include "platform/ui/Dialog.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <map>

#include "platform/mfc/Resource.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowHost.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

namespace {

// Icons of icon statics, loaded once per id for the rest of the run (as shared icons are).
HICON sharedIcon(UINT id)
{
    static auto* icons = new std::map<UINT, HICON>; // never destroyed: the icons stay reachable to the end
    auto [it, inserted] = icons->try_emplace(id, nullptr);
    // Only the first request for an id loads it; a failed load stays in the map as null and is not
    // tried again.
    if (inserted)
        it->second = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(id), IMAGE_ICON, 32, 32, LR_SHARED));
    return it->second;
}

// Rounds to the nearest pixel for non-negative values: 7 units at base 6 over 4 give (42 + 2) / 4
// = 11, where plain division gives 10.
int scale(int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; }

} // namespace

// Converts edges, not sizes, so controls that share an edge in units share it in pixels. At a
// horizontal base of 6, x = 5 and cx = 5 give left 8 and right 15: 7 pixels wide, though 5 units
// alone scale to 8.
void vq::dialogUnitsToPixels(const DialogTemplate& t, RECT& r)
{
    int bx = 6, by = 12;
    dialogBaseUnits(t.pointSize, bx, by);
    r.left = scale(r.left, bx, 4);
    r.right = scale(r.right, bx, 4);
    r.top = scale(r.top, by, 8);
    r.bottom = scale(r.bottom, by, 8);
}

// Each control is created hidden, given its picture and stacking place, and shown last. One that
// fails to be created is skipped and the rest are still made.
void vq::createTemplateControls(CWnd* pParent, const DialogTemplate& t)
{
    QFont font = dialogFont(t.fontName, t.pointSize);
    for (const DialogItem& item : t.items) {
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        dialogUnitsToPixels(t, r);
        DWORD style = item.style | WS_CHILD;
        std::string cls = item.windowClass;
        bool combo = cls == "COMBOBOX" || cls == "ComboBox";
        // The template gives a combo box the height of its open list; closed it is one line high.
        if (combo)
            r.bottom = r.top + QFontMetrics(font).height() + 8;
        // The class must be tested too, since the low style bits mean different things in
        // different classes.
        bool icon = (cls == "STATIC" || cls == "Static") && (style & SS_TYPEMASK) == SS_ICON;
        bool bitmap = (cls == "STATIC" || cls == "Static") && (style & SS_TYPEMASK) == SS_BITMAP;
        std::unique_ptr<CWnd> wrapper = createDefaultWrapper(cls, style);
        // For icon and bitmap statics the text holds a resource reference such as "#128", parsed
        // below as decimal 128, so it must not appear as a caption.
        const char* text = icon || bitmap ? "" : item.text.c_str();
        if (!wrapper->CreateEx(item.exStyle, cls.c_str(), text, style & ~WS_VISIBLE, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, pParent->m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id & 0xFFFF))))
            continue;
        WindowHost* h = wrapper->host();
        // The host takes ownership, which keeps the wrapper alive after this loop pass. The local
        // pointer is empty from here on, hence the control is read back from the host.
        h->ownedWnd = std::move(wrapper);
        CWnd* ctrl = h->wnd;
        if (icon && item.text.size() > 1 && item.text[0] == '#') {
            HICON hIcon = sharedIcon(static_cast<UINT>(std::strtoul(item.text.c_str() + 1, nullptr, 10)));
            if (auto* s = dynamic_cast<CStatic*>(ctrl); s && hIcon) {
                s->SetIcon(hIcon);
                h->widget()->resize(32, 32);
            }
        }
        if (bitmap && item.text.size() > 1 && item.text[0] == '#') {
            QImage image = vq::loadBitmapImage(
                nullptr, static_cast<UINT>(std::strtoul(item.text.c_str() + 1, nullptr, 10)));
            if (auto* s = dynamic_cast<vq::StaticWidget*>(h->widget()))
                s->setBitmap(image);
        }
        // A group box goes to the bottom of the stacking order so that it does not cover the
        // controls it surrounds.
        if ((style & BS_TYPEMASK) == BS_GROUPBOX && (cls == "BUTTON" || cls == "Button"))
            h->widget()->lower();
        if (style & WS_VISIBLE)
            ctrl->ShowWindow(SW_SHOWNA);
    }
}

// --- CDialog ----------------------------------------------------------------------------

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)),
      m_nIDTemplate(nIDTemplate)
{
}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_lpszTemplateName(lpszTemplateName)
{
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDTemplate = m_nIDHelp = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName));
}

CDialog::~CDialog()
{
    if (m_loop)
        static_cast<QEventLoop*>(m_loop)->exit();
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    // Templates are looked up by number, so a name that is a real string is refused.
    if (!IS_INTRESOURCE(lpszTemplateName))
        return FALSE;
    m_nIDTemplate = m_nIDHelp = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName));
    m_lpszTemplateName = lpszTemplateName;
    const vq::DialogTemplate* t = vq::findDialogTemplate(m_nIDTemplate);
    if (!t) {
        std::fprintf(stderr, "dialog template %u is in no resource table\n", m_nIDTemplate);
        return FALSE;
    }
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    return createFromTemplate(*t, m_pParentWnd, false);
}

BOOL CDialog::CreateIndirect(const vq::DialogTemplate& dialogTemplate, CWnd* pParentWnd)
{
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    return createFromTemplate(dialogTemplate, m_pParentWnd, false);
}

// Shared by modal and modeless creation. The window stays hidden until its controls exist and
// WM_INITDIALOG has run; a modal dialog is left for DoModal to show.
BOOL CDialog::createFromTemplate(const vq::DialogTemplate& t, CWnd* pParentWnd, bool modal)
{
    vq::ensureQtApplication();
    // Kept in the members because MapDialogRect converts with the same base units later.
    vq::dialogBaseUnits(t.pointSize, m_baseX, m_baseY);
    RECT r{t.x, t.y, t.x + t.cx, t.y + t.cy};
    vq::dialogUnitsToPixels(t, r);
    DWORD style = t.style;
    bool child = (style & WS_CHILD) != 0;
    CWnd* owner = child ? pParentWnd : (modal ? pParentWnd : vq::modelessOwner(pParentWnd));
    if (!child && !(style & WS_POPUP))
        style |= WS_POPUP;
    // A pop-up's position counts from its owner's client area.
    CPoint origin(r.left, r.top);
    if (!child && owner && owner->IsWindow())
        owner->ClientToScreen(&origin);
    // Reset before WM_INITDIALOG, since its handler may already call EndDialog. A result of -1
    // remains if nothing ever sets one.
    m_bEndRequested = FALSE;
    m_nModalResult = -1;
    if (!CreateEx(t.exStyle, "#32770", t.caption.c_str(), style & ~WS_VISIBLE, origin.x, origin.y,
                  r.right - r.left, r.bottom - r.top, owner ? owner->m_hWnd : nullptr, nullptr))
        return FALSE;
    vq::WindowHost* h = host();
    h->className = "#32770";
    h->modalWindow = m_bModalCreating != FALSE;
    h->widget()->setFont(vq::dialogFont(t.fontName, t.pointSize));
    vq::createTemplateControls(this, t);
    // The first default push button wins, and an id already in m_nDefID is kept.
    for (const vq::DialogItem& item : t.items)
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && item.windowClass == "BUTTON" && m_nDefID == 0)
            m_nDefID = item.id;
    // Reaches OnInitDialog through the message map; the controls must exist by now because
    // UpdateData fills them.
    BOOL focusDefault = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
    // The handler may have destroyed the window, which counts as a failed creation.
    if (!m_hWnd)
        return FALSE;
    // Centred after the initialisation, so a size changed there is taken into account.
    if (t.style & DS_CENTER)
        CenterWindow();
    // TRUE from the initialisation puts the focus on the first control that takes it.
    if (focusDefault)
        if (QWidget* w = widget())
            for (QWidget* c : w->findChildren<QWidget*>()) {
                vq::WindowHost* ch = vq::WindowHost::fromWidget(c);
                // isHidden is used rather than isVisible: the dialog is not shown yet, so no child
                // would count as visible.
                if (ch && !c->isHidden() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)) {
                    c->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
    if ((t.style & WS_VISIBLE) && !m_bEndRequested && !modal)
        ShowWindow(SW_SHOW);
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

// Returns the value given to EndDialog, or -1 when the template is not found or creation fails.
INT_PTR CDialog::DoModal()
{
    const vq::DialogTemplate* t = vq::findDialogTemplate(m_nIDTemplate);
    if (!t) {
        std::fprintf(stderr, "dialog template %u is in no resource table\n", m_nIDTemplate);
        return -1;
    }
    vq::ensureQtApplication();
    CWnd* owner = GetSafeOwner(m_pParentWnd);
    // An owner that was already disabled, for instance by another modal dialog, must not be
    // enabled when this one ends.
    bool ownerWasEnabled = owner && owner->IsWindowEnabled();
    if (ownerWasEnabled)
        owner->EnableWindow(FALSE);
    m_bModalCreating = TRUE;
    BOOL created = createFromTemplate(*t, owner, true);
    m_bModalCreating = FALSE;
    if (!created) {
        if (ownerWasEnabled)
            owner->EnableWindow(TRUE);
        return -1;
    }
    // If the initialisation ended the dialog, it is never shown and the loop is skipped, but the
    // result is still returned.
    if (!m_bEndRequested && m_hWnd) {
        ShowWindow(SW_SHOW);
        QEventLoop loop;
        m_loop = &loop;
        m_bModalRunning = TRUE;
        // A zero timer fires only once the loop runs, so the answer comes to a dialog that is
        // already waiting. With the loop as context, the call is dropped if the loop is gone.
        QTimer::singleShot(0, &loop, [this] {
            if (!m_bModalRunning || m_bEndRequested)
                return;
            if (vq::UiDriver* d = vq::uiDriver()) {
                d->modalDialog(*this);
            } else if (vq::isHeadless()) {
                // Nobody can answer a window on an offscreen screen: it gets the safe answer.
                std::fprintf(stderr, "[dialog %u] closed: no one can answer it here\n", m_nIDTemplate);
                EndDialog(IDCANCEL);
            }
        });
        // Showing the window can run handlers that end the dialog, and an exit requested before
        // exec would not stop the loop.
        if (!m_bEndRequested)
            loop.exec();
        m_bModalRunning = FALSE;
        m_loop = nullptr;
    }
    // The owner is enabled before the dialog disappears; otherwise the window system could
    // activate some other window.
    if (ownerWasEnabled && owner->IsWindow()) {
        owner->EnableWindow(TRUE);
        owner->SetActiveWindow();
    }
    if (m_hWnd) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    return m_nModalResult;
}

// Never destroys the window. A running modal loop is told to exit and DoModal cleans up; a
// modeless dialog is only hidden and still exists.
void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEndRequested = TRUE;
    if (m_loop)
        static_cast<QEventLoop*>(m_loop)->exit();
    else if (m_hWnd && !m_bModalRunning)
        ShowWindow(SW_HIDE);
}

void CDialog::OnOK()
{
    // Failed validation keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::NextDlgCtrl() const
{
    if (CWnd* next = GetNextDlgTabItem(GetFocus()))
        next->SetFocus();
}

void CDialog::PrevDlgCtrl() const
{
    if (CWnd* prev = GetNextDlgTabItem(GetFocus(), TRUE))
        prev->SetFocus();
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl)
        pWndCtrl->SetFocus();
}

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID, 0); }

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(const_cast<CDialog*>(this)->SendMessage(DM_GETDEFID, 0, 0));
}

void CDialog::MapDialogRect(LPRECT r) const
{
    if (!r)
        return;
    r->left = scale(r->left, m_baseX, 4);
    r->right = scale(r->right, m_baseX, 4);
    r->top = scale(r->top, m_baseY, 8);
    r->bottom = scale(r->bottom, m_baseY, 8);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // The range also covers the character messages between the key messages. TRUE means the key
    // was used for dialog navigation and is not dispatched further.
    if (pMsg->message >= WM_KEYDOWN && pMsg->message <= WM_SYSKEYUP)
        return IsDialogMessage(m_hWnd, pMsg);
    return FALSE;
}

// Commands (ids from 0x8000 up, below the system range) a dialog does not
// handle go to its owner and then to the application; control notifications do not.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Id 0x8003 is passed on, while IDOK (1) or an id from 0xF000 up stops here.
    if ((nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) || nID < 0x8000 || nID >= 0xF000)
        return FALSE;
    CWnd* owner = GetParent();
    if (owner && owner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: {
        // The close box is Cancel, unless the dialog's Cancel button is disabled.
        CWnd* cancel = GetDlgItem(IDCANCEL);
        if (cancel && !cancel->IsWindowEnabled())
            return 0;
        // Sent as a command, so the close box takes the same route through the message map as the
        // button and reaches a derived class's handler.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    cancel ? reinterpret_cast<LPARAM>(cancel->m_hWnd) : 0);
        return 0;
    }
    // The id is in the low word and the flag in the high word; IDOK stands in when no default is
    // set.
    case DM_GETDEFID: return MAKELONG(static_cast<WORD>(m_nDefID ? m_nDefID : IDOK), DC_HASDEFID);
    case DM_SETDEFID: {
        auto setDefault = [this](UINT id, bool on) {
            if (CWnd* w = GetDlgItem(static_cast<int>(id)))
                if (auto* b = dynamic_cast<QPushButton*>(w->widget())) {
                    b->setDefault(on);
                    w->Invalidate();
                }
        };
        // The old button loses its mark before the new one gets it; ids without a push button are
        // passed over.
        setDefault(m_nDefID, false);
        m_nDefID = static_cast<UINT>(wParam);
        setDefault(m_nDefID, true);
        return TRUE;
    }
    case WM_ERASEBKGND: {
        // Here wParam carries a CDC pointer, not an HDC.
        CDC* dc = reinterpret_cast<CDC*>(wParam);
        QWidget* w = widget();
        if (!dc || !w)
            return FALSE;
        // Lets a WM_CTLCOLOR handler choose the background brush; without one the button face
        // colour is used. The request lives on the stack, so its pointer is valid only during the
        // send.
        vq::CtlColorRequest request{dc, this, CTLCOLOR_DLG};
        auto brush = reinterpret_cast<HBRUSH>(SendMessage(WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc),
                                                          reinterpret_cast<LPARAM>(&request)));
        CRect rc(0, 0, w->width(), w->height());
        if (brush)
            dc->FillRect(rc, CBrush::FromHandle(brush));
        else
            dc->FillSolidRect(rc, GetSysColor(COLOR_BTNFACE));
        return TRUE;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

/*
 * Puts tool bars, status bars and dialog bars into a Qt main window behind the CWnd interface.
 * Each Create needs a parent whose widget is a QMainWindow, makes the hosted window hidden, places
 * it in that window and then shows it as the style asks. Tool bar buttons are QActions that carry
 * their command id in the property "vqId", and a click becomes a WM_COMMAND to the bar's parent.
 * Status bar panes live twice, as entries in m_panes and as labels named "pane0", "pane1" and so
 * on, with showPane copying the entry to its label. State flows the other way through
 * OnUpdateCmdUI, which asks the frame about the commands and applies the answers.
 */
#include "platform/ui/ControlBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "platform/mfc/Resource.h"
#include "platform/ui/ActionCmdUI.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/WindowHost.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

class ToolBarWidget : public vq::HostedWidget<QToolBar> {
public:
    explicit ToolBarWidget(QWidget* parent) : HostedWidget<QToolBar>(false, parent) { setMovable(true); }
};

// Hosts the status bar and watches the whole application's key events, so the indicators follow a
// lock key whichever window has the focus.
class StatusBarWidget : public vq::HostedWidget<QStatusBar> {
public:
    explicit StatusBarWidget(QWidget* parent) : HostedWidget<QStatusBar>(false, parent)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    // A key may toggle a lock key: once the key has been handled, the indicators show the new state.
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        // One key can pass this filter several times on its way through the receivers; the flag
        // folds these into one queued refresh.
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && !m_refreshPending) {
            m_refreshPending = true;
            // A zero timer runs when control is back in the event loop, after the key's own
            // handling. With this as its context the call is dropped if the widget is deleted
            // first.
            QTimer::singleShot(0, this, [this] {
                // Cleared before the update, so a key arriving from here on queues a refresh of
                // its own.
                m_refreshPending = false;
                auto* bar = windowDestroyed ? nullptr : dynamic_cast<CStatusBar*>(wnd);
                if (CFrameWnd* frame = bar ? bar->GetParentFrame() : nullptr)
                    bar->OnUpdateCmdUI(frame, FALSE);
            });
        }
        return HostedWidget<QStatusBar>::eventFilter(obj, e);
    }
    // The window text is the message pane's.
    void setText(const std::string& text) override
    {
        WindowHost::setText(text);
        // With panes set up, the text goes through SetPaneText and is stored, so a later showPane
        // repeats it. Before that only a label named "pane0", if there is one, can take it.
        if (auto* bar = dynamic_cast<CStatusBar*>(wnd); bar && bar->GetCount() > 0)
            bar->SetPaneText(0, text.c_str());
        else if (auto* first = findChild<QLabel*>("pane0"))
            first->setText(QString::fromStdString(text));
    }

private:
    bool m_refreshPending = false;
};

// The initialiser does the work: it registers both window classes during static initialisation,
// before a Create can ask for them by name. The names must match those passed to CWnd::CreateEx
// below.
const bool g_barClasses =
    (vq::registerWindowClass("VqToolBar",
                             [](DWORD, QWidget* parent) -> vq::WindowHost* { return new ToolBarWidget(parent); }),
     vq::registerWindowClass("VqStatusBar",
                             [](DWORD, QWidget* parent) -> vq::WindowHost* { return new StatusBarWidget(parent); }),
     true);

// The prompt of a command: the status text before the line feed, the tool tip after it.
void splitPrompt(UINT id, QString& status, QString& tip)
{
    // For example "Open a file\nOpen" gives the status "Open a file" and the tip "Open"; without a
    // line feed the whole text is the status and the tip is empty.
    QString s = QString::fromStdString(vq::loadResourceString(id));
    int nl = s.indexOf('\n');
    status = nl < 0 ? s : s.left(nl);
    tip = nl < 0 ? QString() : s.mid(nl + 1);
}

} // namespace

// The update request of one status bar pane: enabling shows the pane's text, the text can be set.
class CStatusBar::PaneCmdUI : public CCmdUI {
public:
    // Acts on the pane in m_nIndex, which the caller must set before each request.
    explicit PaneCmdUI(CStatusBar& bar) : m_bar(bar) {}
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        // The current style is read first so that only the disabled bit changes and the others
        // survive.
        UINT style = m_bar.GetPaneStyle(static_cast<int>(m_nIndex));
        m_bar.SetPaneStyle(static_cast<int>(m_nIndex), bOn ? style & ~SBPS_DISABLED : style | SBPS_DISABLED);
    }
    void SetCheck(int nCheck) override
    {
        // The check is kept as a style bit only; showPane looks at SBPS_DISABLED alone, so the
        // text shown stays the same.
        UINT style = m_bar.GetPaneStyle(static_cast<int>(m_nIndex));
        m_bar.SetPaneStyle(static_cast<int>(m_nIndex), nCheck ? style | SBPS_POPOUT : style & ~SBPS_POPOUT);
    }
    void SetText(const char* lpszText) override { m_bar.SetPaneText(static_cast<int>(m_nIndex), lpszText); }

private:
    CStatusBar& m_bar;
};

// A bar whose widget is not a QToolBar only records the style.
void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    if (auto* bar = dynamic_cast<QToolBar*>(widget())) {
        Qt::ToolBarAreas areas;
        if (dwDockStyle & CBRS_ALIGN_TOP)
            areas |= Qt::TopToolBarArea;
        if (dwDockStyle & CBRS_ALIGN_BOTTOM)
            areas |= Qt::BottomToolBarArea;
        if (dwDockStyle & CBRS_ALIGN_LEFT)
            areas |= Qt::LeftToolBarArea;
        if (dwDockStyle & CBRS_ALIGN_RIGHT)
            areas |= Qt::RightToolBarArea;
        bar->setAllowedAreas(areas);
        // Without an alignment flag no area is allowed, and the bar is fixed where it stands.
        bar->setMovable(areas != Qt::NoToolBarArea);
    }
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(), nID);
}

// The extended style and the rectangle are ignored, as the main window lays the bar out. Returns
// FALSE for a null parent or one that is not a QMainWindow.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID)
{
    auto* main = pParentWnd ? dynamic_cast<QMainWindow*>(pParentWnd->widget()) : nullptr;
    if (!main)
        return FALSE;
    m_dwStyle = dwStyle;
    // WS_VISIBLE is held back until the bar has its place in the main window; the style's own wish
    // is applied at the end.
    if (!CWnd::CreateEx(0, "VqToolBar", nullptr, (dwStyle | WS_CHILD) & ~WS_VISIBLE, 0, 0, 0, 0, pParentWnd->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID))))
        return FALSE;
    // The static cast relies on the class "VqToolBar" being registered with a factory that makes a
    // ToolBarWidget.
    auto* bar = static_cast<QToolBar*>(widget());
    // The first matching flag wins in the order bottom, left, right; with none of them the bar
    // goes to the top.
    Qt::ToolBarArea area = (dwStyle & CBRS_ALIGN_BOTTOM) ? Qt::BottomToolBarArea
                           : (dwStyle & CBRS_ALIGN_LEFT) ? Qt::LeftToolBarArea
                           : (dwStyle & CBRS_ALIGN_RIGHT) ? Qt::RightToolBarArea
                                                          : Qt::TopToolBarArea;
    main->addToolBar(area, bar);
    bar->setVisible((dwStyle & WS_VISIBLE) != 0);
    return TRUE;
}

// Buttons cut from the bitmap of the same id, one image per button in order.
BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    auto* bar = dynamic_cast<QToolBar*>(widget());
    const vq::ToolBarTemplate* t = vq::findToolBar(nIDResource);
    if (!bar || !t)
        return FALSE;
    QImage strip = vq::loadBitmapImage(nullptr, nIDResource);
    bar->setIconSize(QSize(t->width, t->height));
    int image = 0;
    for (UINT id : t->buttons) {
        // An id of 0 is a separator and uses up no image. With buttons {A, 0, B} of width 16, A is
        // cut at x = 0 and B at x = 16.
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        auto* action = new QAction(bar);
        action->setProperty("vqId", id);
        // Without a bitmap the buttons are still made, just without icons.
        if (!strip.isNull())
            action->setIcon(QIcon(QPixmap::fromImage(strip.copy(image * t->width, 0, t->width, t->height))));
        ++image;
        QString status, tip;
        splitPrompt(id, status, tip);
        // The short tip serves as the button's text; a prompt without one falls back to the status
        // text.
        action->setText(tip.isEmpty() ? status : tip);
        action->setToolTip(tip);
        action->setStatusTip(status);
        // The parent is looked up at each click, and a disabled one gets no command. The id is cut
        // to 16 bits, with notification code 0 and no control handle.
        QObject::connect(action, &QAction::triggered, [this, id] {
            CWnd* owner = GetParent();
            if (owner && owner->host() && !owner->host()->win32Disabled)
                owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
        });
        bar->addAction(action);
    }
    return TRUE;
}

// Separators are actions too, so they count here and take an index in GetItemID.
int CToolBar::GetCount() const
{
    auto* bar = dynamic_cast<QToolBar*>(widget());
    return bar ? static_cast<int>(bar->actions().size()) : 0;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    auto* bar = dynamic_cast<QToolBar*>(widget());
    if (!bar || nIndex < 0 || nIndex >= bar->actions().size())
        return 0;
    // Separators never get the property, so they read as 0, the same answer as for an index out of
    // range.
    return bar->actions()[nIndex]->property("vqId").toUInt();
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    auto* bar = dynamic_cast<QToolBar*>(widget());
    if (!bar)
        return;
    for (QAction* a : bar->actions()) {
        UINT id = a->property("vqId").toUInt();
        if (!id)
            continue;
        // A fresh request for each button keeps one answer's flags from reaching the next. The
        // false makes SetText do nothing, so buttons keep the text from their prompt.
        vq::ActionCmdUI state(a, false);
        state.m_nID = id;
        state.m_pOther = this;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    auto* main = pParentWnd ? dynamic_cast<QMainWindow*>(pParentWnd->widget()) : nullptr;
    if (!main)
        return FALSE;
    m_dwStyle = dwStyle;
    if (!CWnd::CreateEx(0, "VqStatusBar", nullptr, (dwStyle | WS_CHILD) & ~WS_VISIBLE, 0, 0, 0, 0,
                        pParentWnd->m_hWnd, reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID))))
        return FALSE;
    auto* bar = static_cast<QStatusBar*>(widget());
    bar->setSizeGripEnabled(false);
    // The main window takes ownership of the bar and deletes a status bar it had before.
    main->setStatusBar(bar);
    bar->setVisible((dwStyle & WS_VISIBLE) != 0);
    return TRUE;
}

// Pane 0 (the separator) stretches and shows messages; the others show their
// indicator's text, sized for it, while their update handler enables them.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    auto* bar = dynamic_cast<QStatusBar*>(widget());
    if (!bar || !lpIDArray || nIDCount < 1)
        return FALSE;
    // The old labels must go at once, not later: the new ones reuse their names, and findChild
    // would otherwise find a stale one.
    for (QLabel* l : bar->findChildren<QLabel*>())
        delete l;
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString("pane%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 0) {
            m_panes.push_back(
                {lpIDArray[i], SBPS_NORMAL, CString(vq::loadResourceString(AFX_IDS_IDLEMESSAGE))});
            bar->addWidget(label, 1);
        } else {
            CString text(vq::loadResourceString(lpIDArray[i]));
            m_panes.push_back({lpIDArray[i], SBPS_NORMAL, text});
            // The width is fixed from the full text plus 8 pixels, so a pane keeps its room while
            // its text is blanked.
            label->setMinimumWidth(
                label->fontMetrics().horizontalAdvance(QString::fromStdString(text.str())) + 8);
            label->setAlignment(Qt::AlignCenter);
            // Permanent widgets sit at the right end, and Qt's temporary messages do not cover
            // them.
            bar->addPermanentWidget(label);
        }
        // The entry must already be in m_panes, since showPane checks the index against the count
        // and reads the text from there.
        showPane(i);
    }
    return TRUE;
}

// Brings one label in line with its entry. A disabled pane shows nothing but keeps its text, which
// returns when the pane is enabled.
void CStatusBar::showPane(int nIndex)
{
    auto* bar = dynamic_cast<QStatusBar*>(widget());
    auto* label = bar ? bar->findChild<QLabel*>(QString("pane%1").arg(nIndex)) : nullptr;
    if (!label || nIndex < 0 || nIndex >= GetCount())
        return;
    const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    label->setText((pane.style & SBPS_DISABLED) ? QString() : QString::fromStdString(pane.text.str()));
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].id : 0;
}

// Text set on a disabled pane is stored and appears once it is enabled. Null counts as empty, and
// the third argument is ignored.
BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    m_panes[static_cast<size_t>(nIndex)].text = lpszNewText ? lpszNewText : "";
    showPane(nIndex);
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text : CString();
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    auto* bar = dynamic_cast<QStatusBar*>(widget());
    auto* label = bar ? bar->findChild<QLabel*>(QString("pane%1").arg(nIndex)) : nullptr;
    // A negative index needs no test of its own, because no label is named "pane-1".
    if (!label || nIndex >= GetCount())
        return;
    m_panes[static_cast<size_t>(nIndex)].id = nID;
    // Goes through SetPaneStyle so the label is redrawn if the style differs. The pane's text is
    // left alone, and a width of 0 or less keeps the present minimum.
    SetPaneStyle(nIndex, nStyle);
    if (cxWidth > 0)
        label->setMinimumWidth(cxWidth);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    // Update requests repeat often with the same answer; an unchanged style leaves the label
    // untouched.
    if (nIndex < 0 || nIndex >= GetCount() || m_panes[static_cast<size_t>(nIndex)].style == nStyle)
        return;
    m_panes[static_cast<size_t>(nIndex)].style = nStyle;
    showPane(nIndex);
}

// The separator pane has no command; every other pane asks the frame (the key
// indicators' handlers enable a pane while its key is toggled on).
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    // One request object serves all panes, so index and id are set anew before each DoUpdate.
    // FALSE is passed whatever the caller asked for, so a pane is not disabled merely for lacking
    // a handler.
    PaneCmdUI state(*this);
    state.m_pOther = this;
    for (int i = 0; i < GetCount(); ++i) {
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_panes[static_cast<size_t>(i)].id;
        state.DoUpdate(pTarget, FALSE);
    }
}

// --- CDialogBar -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    auto* main = pParentWnd ? dynamic_cast<QMainWindow*>(pParentWnd->widget()) : nullptr;
    const vq::DialogTemplate* t = vq::findDialogTemplate(nIDTemplate);
    if (!main || !t)
        return FALSE;
    m_dwStyle = nStyle;
    RECT size{0, 0, t->cx, t->cy};
    // Turns the template's size from dialog units into pixels in place; right and bottom are then
    // the window's width and height.
    vq::dialogUnitsToPixels(*t, size);
    if (!CWnd::CreateEx(0, "#32770", nullptr, (nStyle | WS_CHILD) & ~WS_VISIBLE, 0, 0, size.right, size.bottom,
                        pParentWnd->m_hWnd, reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID))))
        return FALSE;
    widget()->setFont(vq::dialogFont(t->fontName, t->pointSize));
    // A fixed size keeps the tool bar's layout from stretching or squeezing the controls.
    widget()->setFixedSize(size.right, size.bottom);
    vq::createTemplateControls(this, *t);
    auto* bar = new QToolBar(main);
    bar->setMovable(false);
    bar->addWidget(widget());
    Qt::ToolBarArea area = (nStyle & CBRS_ALIGN_BOTTOM)  ? Qt::BottomToolBarArea
                           : (nStyle & CBRS_ALIGN_LEFT)  ? Qt::LeftToolBarArea
                           : (nStyle & CBRS_ALIGN_RIGHT) ? Qt::RightToolBarArea
                                                         : Qt::TopToolBarArea;
    main->addToolBar(area, bar);
    // The inner window is always shown; whether the bar can be seen is decided by the wrapping
    // QToolBar alone.
    widget()->setVisible(true);
    bar->setVisible((nStyle & WS_VISIBLE) != 0);
    return TRUE;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// The bar's controls talk to the frame, as the controls of a dialog bar do.
BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    CWnd* owner = GetParentFrame();
    return owner && owner->SendMessage(WM_COMMAND, wParam, lParam);
}

BOOL CDialogBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return TRUE;
    CWnd* owner = GetParentFrame();
    if (!owner)
        return FALSE;
    // Unlike OnCommand, a notification passed to the frame always counts as handled, and the
    // frame's result goes back through pResult when the caller supplied one.
    LRESULT r = owner->SendMessage(WM_NOTIFY, wParam, lParam);
    if (pResult)
        *pResult = r;
    return TRUE;
}

#include "platform/ui/ControlBar.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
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

class StatusBarWidget : public vq::HostedWidget<QStatusBar> {
public:
    explicit StatusBarWidget(QWidget* parent) : HostedWidget<QStatusBar>(false, parent) {}
    // The window text is the message pane's.
    void setText(const std::string& text) override
    {
        WindowHost::setText(text);
        if (auto* first = findChild<QLabel*>("pane0"))
            first->setText(QString::fromStdString(text));
    }
};

const bool g_barClasses =
    (vq::registerWindowClass("VqToolBar",
                             [](DWORD, QWidget* parent) -> vq::WindowHost* { return new ToolBarWidget(parent); }),
     vq::registerWindowClass("VqStatusBar",
                             [](DWORD, QWidget* parent) -> vq::WindowHost* { return new StatusBarWidget(parent); }),
     true);

// The prompt of a command: the status text before the line feed, the tool tip after it.
void splitPrompt(UINT id, QString& status, QString& tip)
{
    QString s = QString::fromStdString(vq::loadResourceString(id));
    int nl = s.indexOf('\n');
    status = nl < 0 ? s : s.left(nl);
    tip = nl < 0 ? QString() : s.mid(nl + 1);
}

} // namespace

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
        bar->setMovable(areas != Qt::NoToolBarArea);
    }
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID)
{
    auto* main = pParentWnd ? dynamic_cast<QMainWindow*>(pParentWnd->widget()) : nullptr;
    if (!main)
        return FALSE;
    m_dwStyle = dwStyle;
    if (!CWnd::CreateEx(0, "VqToolBar", nullptr, (dwStyle | WS_CHILD) & ~WS_VISIBLE, 0, 0, 0, 0, pParentWnd->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID))))
        return FALSE;
    auto* bar = static_cast<QToolBar*>(widget());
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
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        auto* action = new QAction(bar);
        action->setProperty("vqId", id);
        if (!strip.isNull())
            action->setIcon(QIcon(QPixmap::fromImage(strip.copy(image * t->width, 0, t->width, t->height))));
        ++image;
        QString status, tip;
        splitPrompt(id, status, tip);
        action->setText(tip.isEmpty() ? status : tip);
        action->setToolTip(tip);
        action->setStatusTip(status);
        QObject::connect(action, &QAction::triggered, [this, id] {
            CWnd* owner = GetParent();
            if (owner && owner->host() && !owner->host()->win32Disabled)
                owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
        });
        bar->addAction(action);
    }
    return TRUE;
}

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
    main->setStatusBar(bar);
    bar->setVisible((dwStyle & WS_VISIBLE) != 0);
    return TRUE;
}

// Pane 0 (the separator) stretches and shows messages; the others show their
// indicator's text, sized for it.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    auto* bar = dynamic_cast<QStatusBar*>(widget());
    if (!bar || !lpIDArray || nIDCount < 1)
        return FALSE;
    for (QLabel* l : bar->findChildren<QLabel*>())
        delete l;
    m_panes.assign(lpIDArray, lpIDArray + nIDCount);
    for (int i = 0; i < nIDCount; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString("pane%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 0) {
            label->setText(QString::fromStdString(vq::loadResourceString(AFX_IDS_IDLEMESSAGE)));
            bar->addWidget(label, 1);
        } else {
            QString text = QString::fromStdString(vq::loadResourceString(lpIDArray[i]));
            label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 8);
            label->setAlignment(Qt::AlignCenter);
            bar->addPermanentWidget(label);
        }
    }
    return TRUE;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)] : 0;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL)
{
    auto* bar = dynamic_cast<QStatusBar*>(widget());
    auto* label = bar ? bar->findChild<QLabel*>(QString("pane%1").arg(nIndex)) : nullptr;
    if (!label)
        return FALSE;
    label->setText(QString::fromUtf8(lpszNewText ? lpszNewText : ""));
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    auto* bar = dynamic_cast<QStatusBar*>(widget());
    auto* label = bar ? bar->findChild<QLabel*>(QString("pane%1").arg(nIndex)) : nullptr;
    return label ? CString(std::string_view(label->text().toStdString())) : CString();
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT, int cxWidth)
{
    auto* bar = dynamic_cast<QStatusBar*>(widget());
    auto* label = bar ? bar->findChild<QLabel*>(QString("pane%1").arg(nIndex)) : nullptr;
    if (!label)
        return;
    if (nIndex < GetCount())
        m_panes[static_cast<size_t>(nIndex)] = nID;
    if (cxWidth > 0)
        label->setMinimumWidth(cxWidth);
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
    vq::dialogUnitsToPixels(*t, size);
    if (!CWnd::CreateEx(0, "#32770", nullptr, (nStyle | WS_CHILD) & ~WS_VISIBLE, 0, 0, size.right, size.bottom,
                        pParentWnd->m_hWnd, reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID))))
        return FALSE;
    widget()->setFont(vq::dialogFont(t->fontName, t->pointSize));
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
    LRESULT r = owner->SendMessage(WM_NOTIFY, wParam, lParam);
    if (pResult)
        *pResult = r;
    return TRUE;
}

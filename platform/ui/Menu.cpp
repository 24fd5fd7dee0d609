/*
 * Gives Win32-style menus on top of Qt: a menu handle is a pointer to a QMenu or QMenuBar, and the
 * items are that widget's actions in order. The command id travels with the action as the property
 * "vqId". Methods that take an id or a position find the action through findAction. A CMenu owns
 * its widget only after CreatePopupMenu; those from FromHandle merely refer to one. buildMenuBar
 * turns a menu template into a bar, with fillMenu calling itself for nested menus.
 */
#include "platform/ui/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <map>

#include "platform/mfc/Resource.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

QWidget* menuWidget(HMENU h) { return reinterpret_cast<QWidget*>(h); }

QList<QAction*> actionsOf(HMENU h)
{
    QWidget* w = menuWidget(h);
    return w ? w->actions() : QList<QAction*>();
}

UINT idOf(const QAction* a) { return a->property("vqId").toUInt(); }

QAction* findAction(HMENU h, UINT nItem, UINT nFlags)
{
    QList<QAction*> list = actionsOf(h);
    // A position refers to this menu's own level alone, while an id is also searched for in the
    // pop-ups below. With duplicate ids the first in depth-first order wins.
    if (nFlags & MF_BYPOSITION)
        return nItem < static_cast<UINT>(list.size()) ? list[static_cast<int>(nItem)] : nullptr;
    for (QAction* a : list) {
        // Separators made from a template carry id 0, so they are passed over or a search for 0
        // would find them.
        if (!a->menu() && !a->isSeparator() && idOf(a) == nItem)
            return a;
        if (a->menu())
            if (QAction* inner = findAction(reinterpret_cast<HMENU>(a->menu()), nItem, nFlags))
                return inner;
    }
    return nullptr;
}

QAction* makeItem(QWidget* owner, UINT nFlags, UINT_PTR id, LPCSTR text)
{
    auto* a = new QAction(QString::fromUtf8(text ? text : ""), owner);
    if (nFlags & MF_SEPARATOR)
        a->setSeparator(true);
    a->setProperty("vqId", static_cast<UINT>(id));
    a->setEnabled(!(nFlags & (MF_GRAYED | MF_DISABLED)));
    // The action becomes checkable first because Qt honours a check only on a checkable action.
    // Unchecked items stay plain until CheckMenuItem needs them.
    if (nFlags & MF_CHECKED) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    return a;
}

void fillMenu(QWidget* menu, const std::vector<vq::MenuItem>& items)
{
    for (const vq::MenuItem& item : items) {
        // Children make an entry a pop-up, and its own id and flags are then unused. Without
        // children, an empty text together with id 0 means a separator; anything else is a
        // command.
        if (!item.items.empty()) {
            auto* sub = new QMenu(QString::fromStdString(item.text), menu);
            fillMenu(sub, item.items);
            menu->addAction(sub->menuAction());
        } else if (item.text.empty() && item.id == 0) {
            menu->addAction(makeItem(menu, MF_SEPARATOR, 0, nullptr));
        } else {
            menu->addAction(makeItem(menu, item.flags, item.id, item.text.c_str()));
        }
    }
}

} // namespace

CMenu::~CMenu()
{
    // A wrapper from FromHandle must leave the widget alone, since it belongs to Qt's own tree.
    if (m_owned)
        DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    // One wrapper is kept per handle, so repeated calls give the same pointer. The map owns it and
    // callers must not delete it.
    static std::map<HMENU, std::unique_ptr<CMenu>> wrappers;
    auto& w = wrappers[hMenu];
    if (!w) {
        w = std::make_unique<CMenu>();
        w->m_hMenu = hMenu;
    }
    return w.get();
}

BOOL CMenu::CreatePopupMenu()
{
    // The new menu has no parent to delete it, so m_owned makes this object responsible.
    m_hMenu = reinterpret_cast<HMENU>(static_cast<QWidget*>(new QMenu));
    m_owned = true;
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // A menu that is not owned is only let go: the handle is cleared and the call still succeeds.
    if (m_owned)
        delete menuWidget(m_hMenu);
    m_hMenu = nullptr;
    m_owned = false;
    return TRUE;
}

int CMenu::GetMenuItemCount() const { return m_hMenu ? static_cast<int>(actionsOf(m_hMenu).size()) : -1; }

UINT CMenu::GetMenuItemID(int nPos) const
{
    QList<QAction*> list = actionsOf(m_hMenu);
    if (nPos < 0 || nPos >= list.size())
        return static_cast<UINT>(-1);
    QAction* a = list[nPos];
    if (a->menu())
        return static_cast<UINT>(-1);
    return a->isSeparator() ? 0 : idOf(a);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    QAction* a = findAction(m_hMenu, nIDItem, nFlags);
    // When no item matches, rString is emptied and the length is 0.
    rString = a ? CString(std::string_view(a->text().toStdString())) : CString();
    return rString.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    QList<QAction*> list = actionsOf(m_hMenu);
    if (nPos < 0 || nPos >= list.size() || !list[nPos]->menu())
        return nullptr;
    return FromHandle(reinterpret_cast<HMENU>(static_cast<QWidget*>(list[nPos]->menu())));
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    // As an unsigned position, -1 lies beyond any list, so InsertMenu finds nothing to insert
    // before and appends.
    return InsertMenu(static_cast<UINT>(-1), nFlags | MF_BYPOSITION, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    QWidget* w = menuWidget(m_hMenu);
    if (!w)
        return FALSE;
    QAction* before = nullptr;
    if (nFlags & MF_BYPOSITION) {
        QList<QAction*> list = w->actions();
        if (nPosition < static_cast<UINT>(list.size()))
            before = list[static_cast<int>(nPosition)];
    } else {
        before = findAction(m_hMenu, nPosition, 0);
    }
    QAction* a = makeItem(w, nFlags, nIDNewItem, lpszNewItem);
    // Qt appends the action when there is none to insert before, which covers a position past the
    // end and an unknown id.
    w->insertAction(before, a);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    QAction* a = findAction(m_hMenu, nPosition, nFlags);
    if (!a)
        return FALSE;
    QWidget* w = menuWidget(m_hMenu);
    // The action leaves the menu at once, so counts and positions are right straight away even
    // though its deletion waits. A pop-up's action belongs to its own QMenu and is not deleted
    // here.
    w->removeAction(a);
    // Later: the item may be the one whose command is running.
    if (a->parent() == w)
        a->deleteLater();
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    // nEnable mixes the way of lookup with the new state, so only the position bit goes to the
    // search.
    QAction* a = findAction(m_hMenu, nIDEnableItem, nEnable & MF_BYPOSITION);
    if (!a)
        return static_cast<UINT>(-1);
    UINT old = a->isEnabled() ? MF_ENABLED : MF_GRAYED;
    a->setEnabled(!(nEnable & (MF_GRAYED | MF_DISABLED)));
    return old;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    QAction* a = findAction(m_hMenu, nIDCheckItem, nCheck & MF_BYPOSITION);
    if (!a)
        return static_cast<UINT>(-1);
    // The old state is read before the change, as it is the result.
    UINT old = a->isChecked() ? MF_CHECKED : 0;
    a->setCheckable(true);
    a->setChecked((nCheck & MF_CHECKED) != 0);
    return old;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    QAction* a = findAction(m_hMenu, nID, nFlags);
    if (!a)
        return static_cast<UINT>(-1);
    // The bits add up: a greyed, checked item gives MF_GRAYED | MF_CHECKED. A missing item gives
    // all bits set, so callers must test for that first.
    UINT s = 0;
    if (!a->isEnabled())
        s |= MF_GRAYED;
    if (a->isChecked())
        s |= MF_CHECKED;
    if (a->isSeparator())
        s |= MF_SEPARATOR;
    if (a->menu())
        s |= MF_POPUP;
    return s;
}

QWidget* CMenu::buildMenuBar(const vq::MenuTemplate& t, QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    fillMenu(bar, t.items);
    return bar;
}

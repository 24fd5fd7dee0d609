#pragma once
// CMenu: a menu bar or pop-up menu of a frame, made from a menu resource.
// Items are addressed by command id or by position, as on Win32.
#include <memory>

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/ui/WinUser.h"

namespace vq {
struct MenuTemplate;
}
class QWidget;
class QMenu;

class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    static CMenu* FromHandle(HMENU hMenu);

    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const; // (UINT)-1 for a pop-up, 0 for a separator
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT GetMenuState(UINT nID, UINT nFlags) const;

    // Makes the Qt menu (bar) of a menu resource; commands go to the callback.
    static QWidget* buildMenuBar(const vq::MenuTemplate& t, QWidget* parent);

private:
    bool m_owned = false;
};

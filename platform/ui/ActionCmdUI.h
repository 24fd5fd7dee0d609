#pragma once
// The update request of a menu item or a tool bar button (internal): it
// enables, checks and (for menus) renames the Qt action of the command.
#include <QAction>

#include "platform/ui/CmdUI.h"

namespace vq {

class ActionCmdUI : public CCmdUI {
public:
    ActionCmdUI(QAction* action, bool textSettable) : m_action(action), m_textSettable(textSettable) {}
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        m_action->setEnabled(bOn != FALSE);
    }
    void SetCheck(int nCheck) override
    {
        m_action->setCheckable(true);
        m_action->setChecked(nCheck != 0);
    }
    void SetText(const char* lpszText) override
    {
        if (m_textSettable)
            m_action->setText(QString::fromUtf8(lpszText ? lpszText : ""));
    }

private:
    QAction* m_action;
    bool m_textSettable;
};

} // namespace vq

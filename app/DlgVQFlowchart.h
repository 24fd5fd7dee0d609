#pragma once
// CDlgVQFlowchart (template 142): a modeless window showing the workflow's
// flowchart (bitmap 141). At most one exists; its close box hides it, and the
// object deletes itself when its window is destroyed (with its owner, the hub).
#include "platform/ui/Dialog.h"

class CDlgVQFlowchart : public CDialog {
public:
    enum { IDD = 142 };

    // The new window, shown; NULL while one exists.
    static CDlgVQFlowchart* Show(CWnd* pParent);
    static CDlgVQFlowchart* GetInstance() { return s_pInstance; }
    // Destroys the window and deletes the instance; nothing without one.
    static void Close();

protected:
    explicit CDlgVQFlowchart(CWnd* pParent);
    ~CDlgVQFlowchart() override;
    void PostNcDestroy() override;

private:
    static CDlgVQFlowchart* s_pInstance; // the open instance, owned by itself
};

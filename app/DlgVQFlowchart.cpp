#include "app/DlgVQFlowchart.h"

CDlgVQFlowchart* CDlgVQFlowchart::s_pInstance = nullptr;

CDlgVQFlowchart::CDlgVQFlowchart(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgVQFlowchart::~CDlgVQFlowchart() = default;

CDlgVQFlowchart* CDlgVQFlowchart::Show(CWnd* pParent) {
    if (s_pInstance)
        return nullptr;
    auto* dialog = new CDlgVQFlowchart(pParent);
    s_pInstance = dialog;
    if (!dialog->Create(IDD, pParent)) {
        s_pInstance = nullptr;
        delete dialog;
        return nullptr;
    }
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

// Entered again from PostNcDestroy when the window goes first: then the window is gone and the
// object is deleted here, once.
void CDlgVQFlowchart::Close() {
    CDlgVQFlowchart* dialog = s_pInstance;
    if (!dialog)
        return;
    if (dialog->GetSafeHwnd()) {
        dialog->DestroyWindow();
        return;
    }
    s_pInstance = nullptr;
    delete dialog;
}

void CDlgVQFlowchart::PostNcDestroy() {
    CDialog::PostNcDestroy();
    if (s_pInstance == this)
        Close();
}

#include "app/DlgSelectStepNo.h"

#include "app/ResourceIds.h"
#include "platform/ui/DataExchange.h"

CDlgSelectStepNo::CDlgSelectStepNo(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgSelectStepNo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMBO_1016, m_combo);
    DDX_Text(pDX, IDC_COMBO_1016, m_strStepNo);
}

BOOL CDlgSelectStepNo::OnInitDialog() {
    CDialog::OnInitDialog();
    m_combo.ResetContent();
    for (int i = 0; i < m_nStepCount; ++i) {
        CString text;
        text.Format("%d", i);
        m_combo.AddString(text);
    }
    // The search starts after entry 0; an empty text matches the first entry it meets.
    m_combo.SelectString(0, m_strStepNo);
    return TRUE;
}

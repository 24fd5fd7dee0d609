/*
 * Shows the project's input powers as check boxes and turns the ticks into flags on OK.
 * OnInitDialog goes through m_listInputPower from its head, and OnOK reads the list box from item
 * 0 upwards; Cancel leaves the earlier flags alone. Without a project the list stays empty and OK
 * merely closes the dialog.
 */
#include "app/DlgSelectInputPower.h"

#include "app/ResourceIds.h"
#include "platform/ui/DataExchange.h"
#include "workflow/VQLT2Project.h"

BEGIN_MESSAGE_MAP(CDlgSelectInputPower, CDialog)
ON_BN_CLICKED(IDC_CHECK_1040, OnCheckAll)
END_MESSAGE_MAP()

CDlgSelectInputPower::CDlgSelectInputPower(CVQLT2Project* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject) {}

void CDlgSelectInputPower::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_1010, m_list);
    DDX_Control(pDX, IDC_CHECK_1040, m_checkAll);
}

BOOL CDlgSelectInputPower::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.ResetContent();
    if (m_pProject)
        for (POSITION pos = m_pProject->m_listInputPower.GetHeadPosition(); pos;)
            m_list.SetCheck(m_list.AddString(m_pProject->m_listInputPower.GetNext(pos)), 0);
    return TRUE;
}

void CDlgSelectInputPower::OnCheckAll() {
    const int check = m_checkAll.GetCheck() == BST_CHECKED ? 1 : 0;
    for (int i = 0; i < m_list.GetCount(); ++i)
        m_list.SetCheck(i, check);
}

void CDlgSelectInputPower::OnOK() {
    if (m_pProject) {
        // The old flags are dropped first; otherwise a second OK with three names would leave six
        // flags.
        m_pProject->m_arrInputPowerSelect.RemoveAll();
        for (int i = 0; i < m_list.GetCount(); ++i)
            m_pProject->m_arrInputPowerSelect.Add(m_list.GetCheck(i) ? 1 : 0);
    }
    CDialog::OnOK();
}

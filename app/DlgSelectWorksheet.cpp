/*
 * Lets the engineer tick worksheet records of the project's last step model, in one list or in two
 * side by side. The vq helpers do the shared work: fillWorksheetList puts record i on row i, and
 * storeWorksheetChecks relies on the same numbering to write the ticks back. Both dialogs look the
 * model up when they open and again on OK, so the records must keep their order in between.
 * Changes in a model list decide through the list's notifications whether OK is enabled.
 */
#include "app/DlgSelectWorksheet.h"

#include "app/ResourceIds.h"
#include "platform/ui/DataExchange.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2Project.h"

namespace {

constexpr DWORD kListStyle = LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT; // 0x25

// The last model is the one at count - 1, so index 2 of three. The result can be null, which the
// callers check before they touch its records.
CVQLT2AseaModel* lastStepModel(CVQLT2Project* project) {
    if (!project)
        return nullptr;
    CVQLT2AseaModelGroup* group = project->GetAseaModelGroup();
    return group->GetModel(group->GetCount() - 1);
}

} // namespace

void vq::fillWorksheetList(CListCtrl& list, const CQoArray<tagVQNRBWorksheet>& records) {
    // The extended style comes first, because SetCheck below needs the check boxes it creates.
    list.SetExtendedStyle(kListStyle);
    CString partNo, partName;
    partNo.LoadString(IDS_COLUMN_PART_NO);
    partName.LoadString(IDS_COLUMN_PART_NAME);
    list.InsertColumn(0, partNo, LVCFMT_LEFT, 100);
    list.InsertColumn(1, partName, LVCFMT_LEFT, 200);
    for (int i = 0; i < records.GetSize(); ++i) {
        int item = list.InsertItem(i, records[i].m_strPartNo);
        list.SetItemText(item, 1, records[i].m_strPartName);
        list.SetCheck(item, records[i].m_nCheck != 0);
    }
}

void vq::storeWorksheetChecks(const CListCtrl& list, CQoArray<tagVQNRBWorksheet>& records) {
    // Both bounds are tested, so a list that was never filled, or one that differs in length from
    // the records, changes just the rows they share.
    for (int i = 0; i < list.GetItemCount() && i < records.GetSize(); ++i)
        records[i].m_nCheck = list.GetCheck(i) ? 1 : 0;
}

BOOL vq::anyItemChecked(const CListCtrl& list) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetCheck(i))
            return TRUE;
    return FALSE;
}

void vq::checkAllItems(CListCtrl& list, BOOL check) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetCheck(i, check);
}

BEGIN_MESSAGE_MAP(CDlgSelectWorksheet, CDialog)
ON_BN_CLICKED(IDC_CHECK_1040, OnCheckAll)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST_1010, OnItemChanged)
END_MESSAGE_MAP()

CDlgSelectWorksheet::CDlgSelectWorksheet(CVQLT2Project* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject) {}

void CDlgSelectWorksheet::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_1010, m_list);
    DDX_Control(pDX, IDC_CHECK_1040, m_checkAll);
}

// The one place that chooses between base and model records; filling and storing both go through
// it, so they work on the same array as long as m_nBaseModel does not change while the dialog is
// open.
CQoArray<tagVQNRBWorksheet>* CDlgSelectWorksheet::Records() const {
    CVQLT2AseaModel* model = lastStepModel(m_pProject);
    if (!model)
        return nullptr;
    return m_nBaseModel ? &model->m_arrBaseWorksheet : &model->m_arrModelWorksheet;
}

BOOL CDlgSelectWorksheet::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches m_list; filling the list before it would
    // have no control to work on.
    CDialog::OnInitDialog();
    if (m_nBaseModel) {
        CString text;
        text.LoadString(IDS_LOAD_TO_BASE_MODEL);
        SetDlgItemText(IDC_TEXT_1020, text);
    }
    // The list's own notifications set OK while it is filled.
    if (CQoArray<tagVQNRBWorksheet>* records = Records())
        vq::fillWorksheetList(m_list, *records);
    return TRUE;
}

void CDlgSelectWorksheet::OnCheckAll() {
    vq::checkAllItems(m_list, m_checkAll.GetCheck() == BST_CHECKED);
}

// Handles single ticks and those set by OnCheckAll, since the list reports each item whose state
// changes. For base worksheets OK is left alone, so an empty choice can be confirmed.
void CDlgSelectWorksheet::OnItemChanged(NMHDR*, LRESULT* pResult) {
    if (!m_nBaseModel)
        if (CWnd* ok = GetDlgItem(IDOK))
            ok->EnableWindow(vq::anyItemChecked(m_list));
    *pResult = 0;
}

void CDlgSelectWorksheet::OnOK() {
    // Without a step model there is nothing to store, and OK just closes the dialog.
    if (CQoArray<tagVQNRBWorksheet>* records = Records())
        vq::storeWorksheetChecks(m_list, *records);
    CDialog::OnOK();
}

// Only the model list, IDC_LIST_1011, has its changes handled: ticks in the base list have no say
// in whether OK is enabled.
BEGIN_MESSAGE_MAP(CDlgSelectWorksheet2, CDialog)
ON_BN_CLICKED(IDC_CHECK_1040, OnCheckAllBase)
ON_BN_CLICKED(IDC_CHECK_1041, OnCheckAllModel)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST_1011, OnModelItemChanged)
END_MESSAGE_MAP()

CDlgSelectWorksheet2::CDlgSelectWorksheet2(CVQLT2Project* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject) {}

void CDlgSelectWorksheet2::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_1010, m_listBase);
    DDX_Control(pDX, IDC_LIST_1011, m_listModel);
    DDX_Control(pDX, IDC_CHECK_1040, m_checkAllBase);
    DDX_Control(pDX, IDC_CHECK_1041, m_checkAllModel);
}

BOOL CDlgSelectWorksheet2::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CVQLT2AseaModel* model = lastStepModel(m_pProject)) {
        vq::fillWorksheetList(m_listBase, model->m_arrBaseWorksheet);
        vq::fillWorksheetList(m_listModel, model->m_arrModelWorksheet);
    }
    return TRUE;
}

void CDlgSelectWorksheet2::OnCheckAllBase() {
    vq::checkAllItems(m_listBase, m_checkAllBase.GetCheck() == BST_CHECKED);
}

void CDlgSelectWorksheet2::OnCheckAllModel() {
    vq::checkAllItems(m_listModel, m_checkAllModel.GetCheck() == BST_CHECKED);
}

void CDlgSelectWorksheet2::OnModelItemChanged(NMHDR*, LRESULT* pResult) {
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(vq::anyItemChecked(m_listModel));
    *pResult = 0;
}

void CDlgSelectWorksheet2::OnOK() {
    // One lookup serves both lists, so the two sets of flags end up in the same step model.
    if (CVQLT2AseaModel* model = lastStepModel(m_pProject)) {
        vq::storeWorksheetChecks(m_listBase, model->m_arrBaseWorksheet);
        vq::storeWorksheetChecks(m_listModel, model->m_arrModelWorksheet);
    }
    CDialog::OnOK();
}

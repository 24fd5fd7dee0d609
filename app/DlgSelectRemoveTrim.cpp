/*
 * Edits the remove flags of trim layers on a private copy of a group and swaps the copy into the
 * element tree on OK. SetSource makes the copy, the combo box chooses the worksheet, and
 * FillLayerList and StoreChecks carry the flags between the copy and the list. Ticks live only in
 * the list control until StoreChecks runs, so it must run before the list is refilled or the copy
 * is committed.
 */
#include "app/DlgSelectRemoveTrim.h"

#include <cstdlib>

#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/DataExchange.h"
#include "workflow/VQLT2RemoveTrim.h"

BEGIN_MESSAGE_MAP(CDlgSelectRemoveTrim, CDialog)
ON_CBN_SELENDOK(IDC_COMBO_1016, OnSelectWorksheet)
ON_BN_CLICKED(IDC_BUTTON_1000, OnShowVQNRB)
END_MESSAGE_MAP()

CDlgSelectRemoveTrim::CDlgSelectRemoveTrim(CWnd* pParent) : CDialog(IDD, pParent) {}

// Frees a copy whose dialog was never opened; after a window was destroyed the pointer is already
// null.
CDlgSelectRemoveTrim::~CDlgSelectRemoveTrim() {
    delete m_pCopy;
}

void CDlgSelectRemoveTrim::SetSource(CVQLT2RemoveTrimGroup* pGroup) {
    m_pGroup = pGroup;
    delete m_pCopy;
    m_pCopy = pGroup ? static_cast<CVQLT2RemoveTrimGroup*>(pGroup->Duplicate(nullptr)) : nullptr;
}

void CDlgSelectRemoveTrim::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_1010, m_listLayer);
    DDX_Control(pDX, IDC_COMBO_1016, m_comboWorksheet);
}

BOOL CDlgSelectRemoveTrim::OnInitDialog() {
    CDialog::OnInitDialog();
    m_listLayer.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // The order fixes the column indexes: FillLayerList writes texts 1 to 4 by position, and
    // StoreChecks reads the layer number back from column 0.
    const struct {
        UINT caption;
        int width;
    } columns[] = {{IDS_COLUMN_NUMBER, 50},
                   {IDS_COLUMN_PART_NO, 80},
                   {IDS_COLUMN_PART_NAME, 150},
                   {IDS_COLUMN_MATERIAL, 150},
                   {IDS_COLUMN_THICKNESS, 50}};
    int i = 0;
    for (const auto& c : columns)
        m_listLayer.InsertColumn(i++, vq::loadResourceString(c.caption).c_str(), LVCFMT_LEFT, c.width);
    FillWorksheetList();
    FillLayerList();
    return TRUE;
}

void CDlgSelectRemoveTrim::FillWorksheetList() {
    m_comboWorksheet.ResetContent();
    if (!m_pCopy)
        return;
    // The child index travels as item data, so OnSelectWorksheet does not depend on the position
    // in the combo box. A missing trim still gets an entry, with an empty name.
    for (int i = 0; i < m_pCopy->GetChildCount(); ++i) {
        const CVQLT2RemoveTrim* trim = m_pCopy->GetTrim(i);
        int item = m_comboWorksheet.AddString(trim ? trim->GetName() : CString());
        m_comboWorksheet.SetItemData(item, static_cast<DWORD_PTR>(i));
    }
    m_comboWorksheet.SetCurSel(m_nWorksheet);
}

// Side 0 from its last entry (numbered F down to 1), then side 1 (numbered -1 down to -B).
void CDlgSelectRemoveTrim::FillLayerList() {
    m_listLayer.DeleteAllItems();
    const CVQLT2RemoveTrim* trim = m_pCopy ? m_pCopy->GetTrim(m_nWorksheet) : nullptr;
    if (!trim)
        return;
    int row = 0;
    for (int side = 0; side < 2; ++side) {
        const int count = trim->GetCount(side);
        for (int k = 0; k < count; ++k, ++row) {
            CString number, thickness;
            // With 3 layers on side 0 and 2 on side 1, the rows are numbered 3, 2, 1, -1, -2.
            number.Format("%d", side == 0 ? count - k : -(k + 1));
            thickness.Format("%g",
                             k < trim->m_arrThickness[side].GetSize() ? trim->m_arrThickness[side][k] : 0.0);
            // The part lists may be shorter than the layer count; a missing entry shows as empty
            // text, as a missing thickness shows as 0.
            auto entry = [&](const CStringList& list) {
                POSITION pos = list.FindIndex(k);
                return pos ? list.GetAt(pos) : CString();
            };
            int item = m_listLayer.InsertItem(row, number);
            m_listLayer.SetItemText(item, 1, entry(trim->m_listPartNo[side]));
            m_listLayer.SetItemText(item, 2, entry(trim->m_listPartName[side]));
            m_listLayer.SetItemText(item, 3, entry(trim->m_listMaterial[side]));
            m_listLayer.SetItemText(item, 4, thickness);
            m_listLayer.SetCheck(item,
                                 k < trim->m_arrRemove[side].GetSize() && trim->m_arrRemove[side][k] != 0);
        }
    }
}

// Turns each row's number back into side and index, the reverse of FillLayerList. With 3 layers on
// side 0, "3" gives index 0 and "1" gives index 2 there, while "-2" gives index 1 on side 1.
void CDlgSelectRemoveTrim::StoreChecks() {
    CVQLT2RemoveTrim* trim = m_pCopy ? m_pCopy->GetTrim(m_nWorksheet) : nullptr;
    if (!trim)
        return;
    const int front = trim->GetCount(0);
    for (int i = 0; i < m_listLayer.GetItemCount(); ++i) {
        const int v = std::atoi(m_listLayer.GetItemText(i, 0));
        const int side = v >= 1 ? 0 : 1;
        const int k = v >= 1 ? front - v : -1 - v;
        if (k >= 0 && k < trim->m_arrRemove[side].GetSize())
            trim->m_arrRemove[side][k] = m_listLayer.GetCheck(i) ? 1 : 0;
    }
}

void CDlgSelectRemoveTrim::OnSelectWorksheet() {
    const int selected = m_comboWorksheet.GetCurSel();
    if (selected == CB_ERR)
        return;
    // The ticks belong to the worksheet still held in m_nWorksheet, so they are saved before it
    // changes.
    StoreChecks();
    m_nWorksheet = static_cast<int>(m_comboWorksheet.GetItemData(selected));
    FillLayerList();
}

void CDlgSelectRemoveTrim::OnShowVQNRB() {
    if (m_pCopy)
        theVQLT2App()->GetVQNRBWrapper(m_pCopy->GetPrePostPath(), 0, TRUE);
}

void CDlgSelectRemoveTrim::OnOK() {
    StoreChecks();
    CommitCopy();
    CDialog::OnOK();
}

void CDlgSelectRemoveTrim::CommitCopy() {
    if (!m_pCopy || !m_pGroup)
        return;
    CMElement* parent = m_pGroup->GetParent();
    if (!parent)
        return;
    // A second duplicate goes into the tree, because m_pCopy stays owned by the dialog and is
    // deleted with it.
    CMElement* copy = m_pCopy->Duplicate(nullptr);
    parent->DeleteChild(m_pGroup, TRUE);
    // The group has just been deleted; clearing the pointer also makes a repeated commit do
    // nothing.
    m_pGroup = nullptr;
    copy->SetParent(parent);
    parent->AddChild(copy);
}

// The copy ends with the window, so GetWorkingCopy returns null afterwards and SetSource is needed
// before the dialog is used again.
void CDlgSelectRemoveTrim::PostNcDestroy() {
    delete m_pCopy;
    m_pCopy = nullptr;
    CDialog::PostNcDestroy();
}

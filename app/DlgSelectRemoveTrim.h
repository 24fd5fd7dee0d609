#pragma once
// CDlgSelectRemoveTrim (template 144): the engineer ticks, worksheet by
// worksheet, the trim layers to remove. All editing happens on a copy of the
// trim-removal group; OK replaces the group by the edited copy (the group
// given to SetSource is deleted then), Cancel leaves it as it was.
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CVQLT2RemoveTrimGroup;

class CDlgSelectRemoveTrim : public CDialog {
public:
    enum { IDD = 144 };
    explicit CDlgSelectRemoveTrim(CWnd* pParent = nullptr);
    ~CDlgSelectRemoveTrim() override;

    // The group to edit; set before DoModal.
    void SetSource(CVQLT2RemoveTrimGroup* pGroup);
    CVQLT2RemoveTrimGroup* GetWorkingCopy() const { return m_pCopy; }

    BOOL OnInitDialog() override;
    void OnOK() override;

    void FillWorksheetList();
    void FillLayerList();
    void StoreChecks();
    void CommitCopy();

    CListCtrl m_listLayer;
    CComboBox m_comboWorksheet;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnSelectWorksheet();
    afx_msg void OnShowVQNRB();
    DECLARE_MESSAGE_MAP()

private:
    CVQLT2RemoveTrimGroup* m_pGroup = nullptr; // not owned
    CVQLT2RemoveTrimGroup* m_pCopy = nullptr;  // owned
    int m_nWorksheet = 0;                      // the worksheet shown
};

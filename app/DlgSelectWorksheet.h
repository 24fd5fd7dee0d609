#pragma once
// The worksheet selection dialogs: CDlgSelectWorksheet (template 131) ticks
// the model worksheets of the last step model, or its base worksheets when
// the base-model flag is set; CDlgSelectWorksheet2 (template 137) ticks both
// lists side by side. OK stores each record's flag as 1 or 0; Cancel changes
// nothing.
#include "datacore/model/QoArray.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CVQLT2Project;
struct tagVQNRBWorksheet;

namespace vq {
// Grid lines, check boxes, full-row select; columns "品番" and "品名"; one item per record, ticked by its
// flag.
void fillWorksheetList(CListCtrl& list, const CQoArray<tagVQNRBWorksheet>& records);
// Each record's flag from its item: 1 ticked, 0 not.
void storeWorksheetChecks(const CListCtrl& list, CQoArray<tagVQNRBWorksheet>& records);
BOOL anyItemChecked(const CListCtrl& list);
void checkAllItems(CListCtrl& list, BOOL check);
} // namespace vq

class CDlgSelectWorksheet : public CDialog {
public:
    enum { IDD = 131 };
    CDlgSelectWorksheet(CVQLT2Project* pProject, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Set: the base worksheet records, and OK needs no tick. Set by the caller before DoModal.
    int m_nBaseModel = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnCheckAll();
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // The records shown: of the last step model; NULL without one.
    CQoArray<tagVQNRBWorksheet>* Records() const;

    CListCtrl m_list;
    CButton m_checkAll;
    CVQLT2Project* m_pProject; // not owned
};

class CDlgSelectWorksheet2 : public CDialog {
public:
    enum { IDD = 137 };
    CDlgSelectWorksheet2(CVQLT2Project* pProject, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnCheckAllBase();
    afx_msg void OnCheckAllModel();
    afx_msg void OnModelItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_listBase;
    CListCtrl m_listModel;
    CButton m_checkAllBase;
    CButton m_checkAllModel;
    CVQLT2Project* m_pProject; // not owned
};

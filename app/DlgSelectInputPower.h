#pragma once
// CDlgSelectInputPower (template 136): a check list of the project's
// input-power names, all unchecked at first; OK replaces the project's
// selection flags by one flag per name.
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CVQLT2Project;

class CDlgSelectInputPower : public CDialog {
public:
    enum { IDD = 136 };
    CDlgSelectInputPower(CVQLT2Project* pProject, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnCheckAll();
    DECLARE_MESSAGE_MAP()

private:
    CCheckListBox m_list;
    CButton m_checkAll;
    CVQLT2Project* m_pProject; // not owned
};

#pragma once
// CDlgProjectFile: the start-up project dialog (template 109): a new
// project, an existing file, a file from the recent list, the version
// information. It ends with OK once a document is open.
#include "app/SXButton.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CDlgProjectFile : public CDialog {
public:
    enum { IDD = 109 };
    explicit CDlgProjectFile(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void FillRecentList();

protected:
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnOpenRecent();
    afx_msg void OnDblclkList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSetfocusList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnVersion();
    DECLARE_MESSAGE_MAP()

private:
    CSXButton m_btnRecent;
    CSXButton m_btnOpen;
    CSXButton m_btnNew;
    CListCtrl m_listRecent;
};

#pragma once
// CDlgSelectStepNo (template 147): which step model the next correction pass
// is copied from. The combo box offers "0" to the number of step models - 1;
// the chosen text is exchanged with its text, and the caller reads the number.
#include "platform/mfc/String.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CDlgSelectStepNo : public CDialog {
public:
    enum { IDD = 147 };
    explicit CDlgSelectStepNo(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    int m_nStepCount = 0; // set by the caller
    CString m_strStepNo;  // the chosen text; empty at first

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CComboBox m_combo;
};

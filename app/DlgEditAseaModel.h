#pragma once
// CDlgEditAseaModel (template 134): the hub of step 3. It lists the manual
// corrections the engineer makes in the companion tools and runs what the
// program automates: clearing the gap settings of a pre/post project, the
// leak parameter study, the junction correction, the input sheet and the
// flowchart window.
#include "platform/ui/Dialog.h"

class CDlgEditAseaModel : public CDialog {
public:
    enum { IDD = 134 };
    explicit CDlgEditAseaModel(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    afx_msg void OnClearGapSettings();
    afx_msg void OnLeakParameterStudy();
    afx_msg void OnJunctionCorrection();
    afx_msg void OnInputSheet();
    afx_msg void OnFlowchart();

protected:
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()
};

#pragma once
// CVQLT2View: the main form (template 101): the nine step buttons, coloured
// by the project's status, and the list of the base pre/post worksheets.
#include "app/ColorButton.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/View.h"

class CVQLT2Doc;
class CVQLT2ProjectManager;

class CVQLT2View : public CFormView {
    DECLARE_DYNCREATE(CVQLT2View)
public:
    enum { IDD = 101 };

    CVQLT2View();
    ~CVQLT2View() override;

    CVQLT2Doc* GetDocument() const;
    void OnInitialUpdate() override;
    // Runs every button's update handler.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // One row per base worksheet record of the open project, ticked by its check flag.
    void FillWorksheetList();

    CListCtrl m_listWorksheet;
    CColorButton m_btnStep[9]; // controls 1000 to 1008

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void refreshButtons();
    // One step with its runner: on success the buttons, then the done message; else the failed one.
    void runStep(BOOL (CVQLT2ProjectManager::*step)(), UINT nDoneId, UINT nFailedId);

    afx_msg void OnButton1000();
    afx_msg void OnButton1003();
    afx_msg void OnButton1004();
    afx_msg void OnButton1001();
    afx_msg void OnButton1002();
    afx_msg void OnButton1005();
    afx_msg void OnButton1006();
    afx_msg void OnButton1007();
    afx_msg void OnButton1008();
    afx_msg void OnCheckAll();
    afx_msg void OnUpdateButton1000(CCmdUI* pCmdUI);
    afx_msg void OnUpdateButton1001(CCmdUI* pCmdUI);
    afx_msg void OnUpdateButton1002(CCmdUI* pCmdUI);
    afx_msg void OnUpdateButton1003(CCmdUI* pCmdUI);
    afx_msg void OnUpdateButton1004(CCmdUI* pCmdUI);
    afx_msg void OnUpdateButton1005(CCmdUI* pCmdUI);
    afx_msg void OnUpdateButton1006(CCmdUI* pCmdUI);
    afx_msg void OnUpdateButton1007(CCmdUI* pCmdUI);
    afx_msg void OnUpdateButton1008(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

namespace vq {
// The status range [low, high) in which a step button (1000 to 1008) is the next step.
struct StepButtonRange {
    UINT id;
    unsigned int low;
    unsigned int high;
};
extern const StepButtonRange kStepButtonRanges[9];
} // namespace vq

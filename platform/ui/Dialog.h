#pragma once
// CDialog: dialogs made from the templates of the resource chain. DoModal
// runs the dialog in a nested event loop with Win32 modality: the owner (the
// parent's top-level window, or the main window when there is no parent) is
// disabled, every other top-level window stays live. Create makes a modeless
// dialog. Esc sends IDCANCEL; the close box sends WM_CLOSE, which a dialog
// without a handler of its own turns into IDCANCEL.
#include "platform/ui/Wnd.h"

namespace vq {
struct DialogTemplate;
}

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    using CWnd::Create;
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    // Creates a dialog from a template held by the caller.
    BOOL CreateIndirect(const vq::DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    // Maps a rectangle in dialog units of this dialog's template to pixels.
    void MapDialogRect(LPRECT lpRect) const;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The template id (0 for a template given by the caller), the modal state and result.
    UINT templateId() const { return m_nIDTemplate; }
    BOOL isModalRunning() const { return m_bModalRunning; }
    BOOL endRequested() const { return m_bEndRequested; }
    int modalResult() const { return m_nModalResult; }

    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;
    LPCSTR m_lpszTemplateName = nullptr;

protected:
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL createFromTemplate(const vq::DialogTemplate& t, CWnd* pParentWnd, bool modal);

    UINT m_nIDTemplate = 0;
    int m_nModalResult = -1;
    BOOL m_bModalRunning = FALSE;
    BOOL m_bEndRequested = FALSE;
    BOOL m_bModalCreating = FALSE;
    UINT m_nDefID = 0;
    int m_baseX = 6, m_baseY = 12;
    void* m_loop = nullptr; // the nested event loop while DoModal runs
};

// Creates the controls of a template inside a window (dialogs and form views).
namespace vq {
void createTemplateControls(CWnd* pParent, const DialogTemplate& t);
void dialogUnitsToPixels(const DialogTemplate& t, RECT& rect);
} // namespace vq

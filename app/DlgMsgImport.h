#pragma once
// CDlgMsgImport: the loading window that shows which file a companion or
// Excel is opening. At most one exists; it is used through the static functions.
#include "platform/mfc/String.h"
#include "platform/ui/Dialog.h"

class CDlgMsgImport : public CDialog {
public:
    // The open window, or a new one made modeless over the parent (NULL: the main window) and shown.
    static CDlgMsgImport* Show(CWnd* pParent = nullptr);
    // Destroys the window when there is one; nothing otherwise.
    static void Close();
    // The window that exists now, or NULL.
    static CDlgMsgImport* instance() { return s_pInstance; }

    // Sets the message and shows it at once.
    void SetMessage(LPCSTR lpszMessage);

    CString m_strMessage;

protected:
    CDlgMsgImport();
    ~CDlgMsgImport() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    static CDlgMsgImport* s_pInstance;
};

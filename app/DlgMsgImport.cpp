/*
 * Shows one line of text in a modeless window that owns itself. Show creates it through
 * showSingleWindow, SetMessage repaints it, and Close or the close box destroys the window, after
 * which PostNcDestroy deletes the object and the destructor clears the shared pointer.
 */
#include "app/DlgMsgImport.h"

#include "app/ResourceIds.h"
#include "app/SingleWindow.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinApp.h"

CDlgMsgImport* CDlgMsgImport::s_pInstance = nullptr;

BEGIN_MESSAGE_MAP(CDlgMsgImport, CDialog)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgMsgImport::CDlgMsgImport() : CDialog(IDD_DLG_MSG_IMPORT) {}

CDlgMsgImport::~CDlgMsgImport()
{
    // An object whose Create failed was never stored as the instance, hence the comparison.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CDlgMsgImport* CDlgMsgImport::Show(CWnd* pParent)
{
    return vq::showSingleWindow(s_pInstance, [] { return new CDlgMsgImport; }, IDD_DLG_MSG_IMPORT, pParent);
}

void CDlgMsgImport::Close()
{
    if (s_pInstance)
        s_pInstance->DestroyWindow(); // the object deletes itself when its window is gone
}

void CDlgMsgImport::SetMessage(LPCSTR lpszMessage)
{
    if (!m_hWnd)
        return;
    m_strMessage = lpszMessage;
    UpdateData(FALSE);
    UpdateWindow();
}

void CDlgMsgImport::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEXT_1020, m_strMessage);
}

BOOL CDlgMsgImport::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CDlgMsgImport::OnClose() { DestroyWindow(); }

// Nothing may touch the object after this.
void CDlgMsgImport::PostNcDestroy() { delete this; }

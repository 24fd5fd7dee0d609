#include "app/DlgProjectFile.h"

#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/FileDialog.h"
#include "workflow/VQLT2Util.h"

BEGIN_MESSAGE_MAP(CDlgProjectFile, CDialog)
ON_BN_CLICKED(ID_FILE_NEW, OnFileNew)
ON_BN_CLICKED(ID_FILE_OPEN, OnFileOpen)
ON_BN_CLICKED(ID_FILE_MRU_FILE1, OnOpenRecent)
ON_BN_CLICKED(IDC_BUTTON_1000, OnVersion)
ON_NOTIFY(NM_DBLCLK, IDC_LIST_1010, OnDblclkList)
ON_NOTIFY(NM_SETFOCUS, IDC_LIST_1010, OnSetfocusList)
END_MESSAGE_MAP()

CDlgProjectFile::CDlgProjectFile(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgProjectFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_btnRecent.SubclassDlgItem(ID_FILE_MRU_FILE1, this);
    m_btnOpen.SubclassDlgItem(ID_FILE_OPEN, this);
    m_btnNew.SubclassDlgItem(ID_FILE_NEW, this);
    m_listRecent.SubclassDlgItem(IDC_LIST_1010, this);

    m_btnNew.SetIcon(IDI_NEW_PROJECT, 24, 24);
    m_btnOpen.SetIcon(IDI_OPEN_FILE, 24, 24);
    m_btnRecent.SetIcon(IDI_OPEN_FILE, 16, 16);
    m_btnRecent.SetImageTextGap(-5);
    m_btnRecent.EnableWindow(FALSE); // enabled when the list gets the focus

    m_listRecent.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_listRecent.InsertColumn(0, vq::loadResourceString(IDS_COLUMN_FILE).c_str(), LVCFMT_LEFT, 100);
    m_listRecent.InsertColumn(1, vq::loadResourceString(IDS_COLUMN_FOLDER).c_str(), LVCFMT_LEFT, 250);
    FillRecentList();

    ShowWindow(SW_SHOW);
    CenterWindow();
    // A companion that cannot start has shown its message; the dialog stays for the engineer's choice.
    try {
        theVQLT2App()->CheckServerVersions();
    } catch (CUserException* e) {
        e->Delete();
    }
    return TRUE;
}

// Each row keeps the index of its entry in the recent-file list, so that an empty entry in between
// cannot make a row open another file.
void CDlgProjectFile::FillRecentList()
{
    m_listRecent.DeleteAllItems();
    CRecentFileList* recent = AfxGetApp()->m_pRecentFileList;
    if (!recent)
        return;
    int row = 0;
    for (int i = 0; i < recent->GetSize(); ++i) {
        const CString& path = (*recent)[i];
        if (path.IsEmpty())
            continue;
        int slash = path.ReverseFind('/');
        m_listRecent.InsertItem(row, GetFileName(path, FALSE));
        m_listRecent.SetItemText(row, 1, path.Left(slash + 1));
        m_listRecent.SetItemData(row, static_cast<DWORD_PTR>(i));
        ++row;
    }
}

void CDlgProjectFile::OnFileNew()
{
    AfxGetApp()->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
    EndDialog(IDOK); // a failed new project leaves no main window, and the program ends
}

void CDlgProjectFile::OnFileOpen()
{
    CString path;
    CWinApp* app = AfxGetApp();
    if (!app->DoPromptFileName(path, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_CREATEPROMPT, TRUE, nullptr))
        return;
    if (app->OpenDocumentFile(path))
        EndDialog(IDOK);
}

void CDlgProjectFile::OnOpenRecent()
{
    POSITION pos = m_listRecent.GetFirstSelectedItemPosition();
    if (!pos)
        return;
    int row = m_listRecent.GetNextSelectedItem(pos);
    CVQLT2App* app = theVQLT2App();
    app->OpenRecentFile(ID_FILE_MRU_FILE1 + static_cast<UINT>(m_listRecent.GetItemData(row)));
    if (app->m_pDoc)
        EndDialog(IDOK);
    else
        FillRecentList(); // the framework dropped the entry that failed
}

void CDlgProjectFile::OnDblclkList(NMHDR*, LRESULT* pResult)
{
    OnOpenRecent();
    *pResult = 0;
}

void CDlgProjectFile::OnSetfocusList(NMHDR*, LRESULT* pResult)
{
    m_btnRecent.EnableWindow(TRUE);
    *pResult = 0;
}

void CDlgProjectFile::OnVersion() { AfxGetApp()->OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, nullptr, nullptr); }

// Enter: the dialog has no OK button. With a document open it ends; on the recent list it opens the
// selected row, as a double click does.
void CDlgProjectFile::OnOK()
{
    if (theVQLT2App()->m_pDoc) {
        EndDialog(IDOK);
        return;
    }
    CWnd* focus = CWnd::GetFocus();
    if (focus && focus->GetSafeHwnd() == m_listRecent.GetSafeHwnd())
        OnOpenRecent();
}

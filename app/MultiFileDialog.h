#pragma once
// CMultiFileDialog: the file-open dialog for several files at once, with a
// file-name buffer of 51200 bytes; after OK its path list holds every chosen
// path in the order the dialog gave them.
#include <memory>

#include "platform/mfc/List.h"
#include "platform/mfc/String.h"
#include "platform/ui/FileDialog.h"

namespace vq {
// A root-folder path of a multiple selection comes back with the separator
// doubled after the drive ("C://x"); it becomes one ("C:/x").
CString fixDriveRootPath(const CString& path);
} // namespace vq

class CMultiFileDialog : public CFileDialog {
public:
    static constexpr DWORD kBufferSize = 51200;

    CMultiFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                     DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                     CWnd* pParentWnd = nullptr);

    INT_PTR DoModal() override;

    CStringList m_listPath; // the chosen paths

private:
    std::unique_ptr<char[]> m_pBuffer; // the file-name buffer, owned
};

/*
 * Lends the dialog a large buffer of its own and, on OK only, rebuilds the path list, so a
 * cancelled run keeps the earlier paths.
 */
#include "app/MultiFileDialog.h"

CString vq::fixDriveRootPath(const CString& path) {
    if (path.GetLength() > 4 && path.Mid(1, 3) == "://")
        return path.Left(3) + path.Mid(4);
    return path;
}

CMultiFileDialog::CMultiFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName,
                                   DWORD dwFlags, LPCSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd),
      m_pBuffer(new char[kBufferSize]) {
    m_pBuffer[0] = '\0';
}

INT_PTR CMultiFileDialog::DoModal() {
    m_ofn.lpstrFile = m_pBuffer.get();
    m_ofn.nMaxFile = kBufferSize;
    INT_PTR result = CFileDialog::DoModal();
    if (result == IDOK) {
        m_listPath.RemoveAll();
        for (POSITION pos = GetStartPosition(); pos;)
            m_listPath.AddTail(vq::fixDriveRootPath(GetNextPathName(pos)));
    }
    return result;
}

/*
 * Raises framework exceptions as heap objects thrown by pointer, and turns them back into readable
 * text. A system error number enters through ThrowOsError, is mapped to a portable cause by
 * OsErrorToException, and travels with the raw number and file name. On the catching side,
 * ReportError asks GetErrorMessage for the text and shows it in a message box, and Delete releases
 * the object.
 */
#include "platform/mfc/Exception.h"

#include <cerrno>
#include <cstring>

#include "platform/mfc/MessageBox.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)

namespace {

BOOL copyMessage(const std::string& text, LPSTR lpszError, UINT nMaxError)
{
    if (!lpszError || nMaxError == 0)
        return FALSE;
    // One byte is kept for the terminator, so a longer text is cut: with nMaxError 8, "file error"
    // arrives as "file er".
    size_t n = std::min<size_t>(text.size(), nMaxError - 1);
    std::memcpy(lpszError, text.data(), n);
    lpszError[n] = '\0';
    return TRUE;
}

const char* archiveCauseText(int cause)
{
    switch (cause) {
    case CArchiveException::readOnly: return "tried to write to an archive opened for loading";
    case CArchiveException::endOfFile: return "reached the end of the file while reading an object";
    case CArchiveException::writeOnly: return "tried to read from an archive opened for storing";
    case CArchiveException::badIndex: return "invalid file format";
    case CArchiveException::badClass: return "tried to read an object of an unexpected type";
    case CArchiveException::badSchema: return "tried to read an object of an incompatible version";
    default: return "unexpected archive error";
    }
}

} // namespace

void CException::Delete()
{
    // With m_bAutoDelete set, the object is gone after this call; otherwise it stays alive and its
    // storage remains the owner's concern.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // Empties the buffer so that no stale text remains; the FALSE below sends ReportError to its
    // fallbacks.
    copyMessage("", lpszError, nMaxError);
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) const
{
    char text[512];
    // A class that supplies its own text wins, and nMessageID is then ignored.
    if (GetErrorMessage(text, sizeof text))
        return AfxMessageBox(text, nType);
    if (nMessageID == 0)
        return AfxMessageBox("unexpected error", nType);
    return AfxMessageBox(nMessageID, nType);
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    std::string text = archiveCauseText(m_cause);
    if (!m_strFileName.IsEmpty())
        text = std::string(m_strFileName) + ": " + text;
    return copyMessage(text, lpszError, nMaxError);
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // Only a positive number is looked up as an errno value. The text is copied at once because
    // strerror may reuse its buffer.
    std::string text = m_lOsError > 0 ? std::strerror(m_lOsError) : "file error";
    if (!m_strFileName.IsEmpty())
        text = std::string(m_strFileName) + ": " + text;
    return copyMessage(text, lpszError, nMaxError);
}

int CFileException::OsErrorToException(LONG lOsError)
{
    // Several errors share one cause: EACCES and EROFS both give accessDenied, while m_lOsError
    // still tells them apart in the message.
    switch (lOsError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return sharingViolation;
    case ENOSPC: return diskFull;
    case EIO: return hardIO;
    case ESPIPE:
    case EOVERFLOW: return badSeek;
    default: return generic;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    // Zero means success and returns normally, so a caller can pass a result without testing it
    // first.
    if (lOsError != 0)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// Handlers must catch these exceptions by pointer type; a catch by reference to the class would
// not match.
void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName) { throw new CArchiveException(cause, lpszArchiveName); }
void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

#include "platform/mfc/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/FileWrite.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

// Only the access, create, truncate and inherit bits count; share and text bits have no effect
// here. modeCreate | modeWrite (0x1001) gives O_WRONLY | O_CREAT | O_TRUNC, and adding
// modeNoTruncate drops O_TRUNC.
int posixFlags(UINT nOpenFlags)
{
    int flags = 0;
    // modeRead is 0 and cannot be tested as a bit, so the two low bits are compared as one value.
    switch (nOpenFlags & 3) {
    case CFile::modeWrite: flags = O_WRONLY; break;
    case CFile::modeReadWrite: flags = O_RDWR; break;
    default: flags = O_RDONLY; break;
    }
    if (nOpenFlags & CFile::modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & CFile::modeNoTruncate))
            flags |= O_TRUNC;
    }
    if (nOpenFlags & CFile::modeNoInherit)
        flags |= O_CLOEXEC;
    return flags;
}

// "w" empties the file, so it is used only for modeCreate without modeNoTruncate. "r+" keeps the
// contents but needs an existing file; CStdioFile::Open handles the missing one.
const char* stdioMode(UINT nOpenFlags)
{
    bool create = nOpenFlags & CFile::modeCreate;
    bool keep = nOpenFlags & CFile::modeNoTruncate;
    switch (nOpenFlags & 3) {
    case CFile::modeWrite: return create && !keep ? "w" : "r+";
    case CFile::modeReadWrite: return create && !keep ? "w+" : "r+";
    default: return "r";
    }
}

void setError(CFileException* pError, int err, LPCSTR name)
{
    // Null is allowed: the caller then has just the FALSE result.
    if (pError) {
        pError->m_lOsError = err;
        pError->m_cause = CFileException::OsErrorToException(err);
        pError->m_strFileName = name;
    }
}

} // namespace

// ---------------------------------------------------------------- CFile

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags)
{
    // This local object only carries the details out of Open; the one thrown is separate. During
    // construction the virtual call reaches CFile::Open, so CStdioFile needs the same code in its
    // own constructor.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull)
        ::close(m_hFile);
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // A file opened again lets go of the one it held first.
    Abort();
    m_strFileName = lpszFileName;
    int flags = posixFlags(nOpenFlags);
    // modeCreate|modeNoTruncate on a missing file must create it.
    int fd = ::open(lpszFileName ? lpszFileName : "", flags, 0666);
    if (fd < 0) {
        setError(pError, errno, lpszFileName);
        return FALSE;
    }
    m_hFile = fd;
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    // One read() may deliver less than asked, as from a pipe, so the loop goes on until the count
    // is met or the end is reached. For 100 bytes arriving as 60 and 40 it returns 100; if the
    // file ends after 60 it returns 60.
    UINT done = 0;
    while (done < nCount) {
        ssize_t n = ::read(m_hFile, static_cast<char*>(lpBuf) + done, nCount - done);
        if (n < 0) {
            // A signal interrupted the call before any data moved; trying again loses nothing.
            if (errno == EINTR)
                continue;
            CFileException::ThrowOsError(errno, m_strFileName);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (!vq::writeWhole(m_hFile, lpBuf, nCount))
        CFileException::ThrowOsError(errno, m_strFileName);
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    int whence = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
    off_t r = ::lseek(m_hFile, lOff, whence);
    if (r < 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<LONG>(r);
}

DWORD CFile::GetPosition() const
{
    // Moving by 0 from the current place reports the offset without changing it.
    off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
    if (r < 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<DWORD>(r);
}

DWORD CFile::GetLength() const
{
    // Asks the descriptor rather than seeking to the end, so the file position stays put.
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<DWORD>(st.st_size);
}

void CFile::SetLength(DWORD dwNewLen)
{
    // Lengthening fills the new part with zeros; the file position does not move in either case.
    if (::ftruncate(m_hFile, dwNewLen) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Flush()
{
    // Descriptors that cannot be synchronized, such as pipes, give EINVAL or EROFS; that is not
    // treated as a failure.
    if (m_hFile != hFileNull && ::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Close()
{
    // The member is cleared before closing, so that if this throws, the destructor does not close
    // the same number again, which might by then belong to another file.
    int fd = m_hFile;
    m_hFile = hFileNull;
    if (fd != hFileNull && ::close(fd) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Abort()
{
    // Unlike Close it drops the result of close(), so it can be used while handling another error.
    if (m_hFile != hFileNull)
        ::close(m_hFile);
    m_hFile = hFileNull;
}

CString CFile::GetFileName() const
{
    // "/tmp/a.txt" has its last slash at 4, so the name is Mid(5), "a.txt"; without a slash the
    // whole path is the name.
    int slash = m_strFileName.ReverseFind('/');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    // Only the last extension goes: "a.tar.gz" gives "a.tar". A dot at index 0 starts a hidden
    // file's name, so ".profile" stays whole.
    int dot = name.ReverseFind('.');
    return dot <= 0 ? name : name.Left(dot);
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
    // An existing file under the new name is replaced. The exception carries the old name.
    if (::rename(lpszOldName, lpszNewName) != 0)
        CFileException::ThrowOsError(errno, lpszOldName);
}

void CFile::Remove(LPCSTR lpszFileName)
{
    if (::unlink(lpszFileName) != 0)
        CFileException::ThrowOsError(errno, lpszFileName);
}

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus)
{
    struct stat st {};
    // On failure rStatus keeps its former contents.
    if (!lpszFileName || ::stat(lpszFileName, &st) != 0)
        return FALSE;
    rStatus.m_size = static_cast<LONG>(st.st_size);
    rStatus.m_mtime = st.st_mtime;
    rStatus.m_attribute = S_ISDIR(st.st_mode) ? 0x10 : 0;
    if (!::realpath(lpszFileName, rStatus.m_szFullName))
        std::snprintf(rStatus.m_szFullName, sizeof rStatus.m_szFullName, "%s", lpszFileName);
    return TRUE;
}

// ---------------------------------------------------------------- CMemFile

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(0)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    // Only this class's own allocator frees here; a derived class has already
    // released its block in its own destructor.
    if (m_lpBuffer && m_bAutoDelete)
        std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    // Without growth the buffer is existing data; with growth it is spare room for a file that
    // starts empty. A growing buffer must come from the allocator that Realloc uses, as GrowFile
    // may pass it there.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = m_nBufferSize = m_nPosition = 0;
    // A buffer that later writes allocate belongs to this object again.
    m_bAutoDelete = TRUE;
    return p;
}

BYTE* CMemFile::Alloc(size_t nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }
BYTE* CMemFile::Realloc(BYTE* lpMem, size_t nBytes) { return static_cast<BYTE*>(std::realloc(lpMem, nBytes)); }
void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

void CMemFile::GrowFile(DWORD dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    // Whole steps of nGrowBytes, and at least double the buffer, so that
    // writing a large file in small pieces stays linear.
    size_t newSize = (static_cast<size_t>(dwNewLen) + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    // With nGrowBytes 1024, an empty file needing 1500 bytes gets 2048. Needing 2049 next, it
    // rounds to 3072, but doubling wins and gives 4096. The cap keeps the size within
    // m_nBufferSize's DWORD.
    newSize = std::min<size_t>(std::max<size_t>(newSize, 2 * static_cast<size_t>(m_nBufferSize)), 0xFFFFFFFFu);
    BYTE* p = m_lpBuffer ? Realloc(m_lpBuffer, newSize) : Alloc(newSize);
    if (!p)
        AfxThrowMemoryException();
    // m_nBufferSize still holds the old size here, which marks where the added bytes begin.
    std::memset(p + m_nBufferSize, 0, newSize - m_nBufferSize);
    m_lpBuffer = p;
    m_nBufferSize = static_cast<DWORD>(newSize);
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // A position past the end is legal after Seek; testing it first keeps the subtraction below
    // from wrapping.
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    UINT n = std::min<UINT>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    // Keeps position plus count within 32 bits: at 0xFFFFFFF0 only 0xF more bytes fit, so writing
    // 0x20 throws.
    if (nCount > 0xFFFFFFFFu - m_nPosition)
        AfxThrowFileException(CFileException::diskFull);
    DWORD end = m_nPosition + nCount;
    // Growing comes before any change to the contents or position, so a refused write leaves both
    // as they were.
    GrowFile(end);
    // After a seek past the end the gap reads as zeros, not as what a
    // shortened file once held there.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    if (end > m_nFileSize)
        m_nFileSize = end;
}

LONG CMemFile::Seek(LONG lOff, UINT nFrom)
{
    // Signed 64-bit arithmetic lets a negative result show. In a 10-byte file, -3 from the end
    // gives 7, while -11 gives -1 and throws.
    long long base = nFrom == current ? m_nPosition : (nFrom == end ? m_nFileSize : 0);
    long long pos = base + lOff;
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<DWORD>(pos);
    return static_cast<LONG>(pos);
}

void CMemFile::SetLength(DWORD dwNewLen)
{
    // Shortening keeps the buffer, so its old bytes remain beyond the new end; lengthening must
    // therefore clear the range that becomes visible again.
    GrowFile(dwNewLen);
    if (dwNewLen > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, dwNewLen - m_nFileSize);
    if (dwNewLen < m_nPosition)
        m_nPosition = dwNewLen;
    m_nFileSize = dwNewLen;
}

void CMemFile::Close()
{
    m_nPosition = m_nBufferSize = m_nFileSize = 0;
    // An attached buffer is only forgotten, as it belongs to the caller. Free is virtual, so a
    // global block goes back to its own allocator.
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

// ---------------------------------------------------------------- CSharedFile

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes) : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags) {}

CSharedFile::~CSharedFile()
{
    // Must finish by clearing m_lpBuffer: the base destructor runs next and would pass a remaining
    // pointer to std::free.
    if (m_lpBuffer) {
        GlobalUnlock(m_hGlobalMemory);
        if (m_bAutoDelete)
            GlobalFree(m_hGlobalMemory);
    }
    m_lpBuffer = nullptr;
    m_hGlobalMemory = nullptr;
}

BYTE* CSharedFile::Alloc(size_t nBytes)
{
    m_hGlobalMemory = GlobalAlloc(m_nAllocFlags, nBytes);
    return static_cast<BYTE*>(GlobalLock(m_hGlobalMemory));
}

BYTE* CSharedFile::Realloc(BYTE*, size_t nBytes)
{
    // Refusing before the unlock keeps m_lpBuffer valid; GrowFile turns the null into a memory
    // exception.
    if (!m_bAllowGrow)
        return nullptr;
    // The block may move while it is resized, so it is unlocked first and locked again for its new
    // address. The pointer argument is not needed, as the handle identifies the block.
    GlobalUnlock(m_hGlobalMemory);
    if (!GlobalReAlloc(m_hGlobalMemory, nBytes, m_nAllocFlags))
        return nullptr;
    return static_cast<BYTE*>(GlobalLock(m_hGlobalMemory));
}

void CSharedFile::Free(BYTE*)
{
    GlobalUnlock(m_hGlobalMemory);
    GlobalFree(m_hGlobalMemory);
    m_hGlobalMemory = nullptr;
}

HGLOBAL CSharedFile::Detach()
{
    // Hides the non-virtual CMemFile::Detach, so call it on the CSharedFile type. After one write
    // of 5000 bytes with 4096-byte steps the block has 8192 bytes and leaves with 5000.
    HGLOBAL h = m_hGlobalMemory;
    if (m_lpBuffer) {
        GlobalUnlock(h);
        // The block leaves as long as the data, so that a reader which takes
        // the block's size as the data's (SetHandle, the clipboard) gets no
        // trailing zeros from the growth reserve.
        GlobalReAlloc(h, m_nFileSize, m_nAllocFlags);
    }
    m_hGlobalMemory = nullptr;
    m_lpBuffer = nullptr;
    m_nFileSize = m_nBufferSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return h;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow)
{
    // The former block is unlocked, and freed if owned, before its handle is overwritten.
    if (m_lpBuffer) {
        GlobalUnlock(m_hGlobalMemory);
        if (m_bAutoDelete)
            GlobalFree(m_hGlobalMemory);
    }
    m_hGlobalMemory = hGlobalMemory;
    m_lpBuffer = static_cast<BYTE*>(GlobalLock(hGlobalMemory));
    m_nBufferSize = m_nFileSize = static_cast<DWORD>(GlobalSize(hGlobalMemory));
    m_nPosition = 0;
    m_bAllowGrow = bAllowGrow;
    // The destructor will unlock this block but not free it; freeing stays with the caller unless
    // Detach hands it on.
    m_bAutoDelete = FALSE;
}

// ---------------------------------------------------------------- CStdioFile

CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream)
{
    // Lets IsOpen and the descriptor-based CFile methods work on the stream. The destructor closes
    // the stream passed in.
    if (pOpenStream)
        m_hFile = fileno(pOpenStream);
}

CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    if (m_pStream)
        std::fclose(m_pStream);
    m_pStream = nullptr;
    m_hFile = hFileNull; // closed with the stream
}

BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // A file opened again lets go of the one it held first.
    Abort();
    m_strFileName = lpszFileName;
    const char* mode = stdioMode(nOpenFlags);
    FILE* f = std::fopen(lpszFileName ? lpszFileName : "", mode);
    if (!f && (nOpenFlags & modeCreate) && (nOpenFlags & modeNoTruncate) && errno == ENOENT)
        f = std::fopen(lpszFileName, (nOpenFlags & 3) == modeWrite ? "w" : "w+");
    if (!f) {
        setError(pError, errno, lpszFileName);
        return FALSE;
    }
    m_pStream = f;
    m_hFile = fileno(f);
    return TRUE;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    size_t n = std::fread(lpBuf, 1, nCount, m_pStream);
    // A short count alone is just the end of the file and is returned as such.
    if (n < nCount && std::ferror(m_pStream))
        AfxThrowFileException(CFileException::hardIO, EIO, m_strFileName);
    return static_cast<UINT>(n);
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    // The stream buffers, so a full disk may show up only in a later Flush or Close.
    if (std::fwrite(lpBuf, 1, nCount, m_pStream) != nCount)
        AfxThrowFileException(CFileException::diskFull, errno, m_strFileName);
}

LONG CStdioFile::Seek(LONG lOff, UINT nFrom)
{
    int whence = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
    if (std::fseek(m_pStream, lOff, whence) != 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<LONG>(std::ftell(m_pStream));
}

DWORD CStdioFile::GetPosition() const { return static_cast<DWORD>(std::ftell(m_pStream)); }

DWORD CStdioFile::GetLength() const
{
    // Bytes still in the stream's buffer are unknown to fstat and would be missing from the
    // length.
    std::fflush(m_pStream);
    return CFile::GetLength();
}

void CStdioFile::Flush()
{
    // Passes the buffer to the system but does not force it to disk as CFile::Flush does.
    if (m_pStream && std::fflush(m_pStream) != 0)
        AfxThrowFileException(CFileException::diskFull, errno, m_strFileName);
}

void CStdioFile::Close()
{
    // Both members are cleared first, so a failing fclose leaves the object closed and the
    // destructor has nothing to close twice.
    FILE* f = m_pStream;
    m_pStream = nullptr;
    m_hFile = hFileNull;
    if (f && std::fclose(f) != 0)
        AfxThrowFileException(CFileException::diskFull, errno, m_strFileName);
}

void CStdioFile::Abort()
{
    if (m_pStream)
        std::fclose(m_pStream);
    m_pStream = nullptr;
    m_hFile = hFileNull;
}

void CStdioFile::WriteString(LPCSTR lpsz)
{
    if (lpsz && std::fputs(lpsz, m_pStream) == EOF)
        AfxThrowFileException(CFileException::diskFull, errno, m_strFileName);
}

LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0)
        return nullptr;
    if (!std::fgets(lpsz, static_cast<int>(nMax), m_pStream))
        return nullptr;
    size_t n = std::strlen(lpsz);
    // "ab\r\n" has length 4: index 2 becomes the line feed and index 3 the terminator, leaving
    // "ab\n".
    if (n >= 2 && lpsz[n - 2] == '\r' && lpsz[n - 1] == '\n') {
        lpsz[n - 2] = '\n';
        lpsz[n - 1] = '\0';
    }
    return lpsz;
}

BOOL CStdioFile::ReadString(CString& rString)
{
    std::string line;
    // Tells an empty line from the end of the file: a lone "\n" gives an empty string and TRUE. A
    // last line without a line feed also gives TRUE, and the next call FALSE.
    bool any = false;
    // c must be an int, so that a 0xFF byte is not mistaken for EOF.
    for (int c; (c = std::fgetc(m_pStream)) != EOF;) {
        any = true;
        if (c == '\n')
            break;
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    rString = CString(std::string_view(line));
    return any;
}

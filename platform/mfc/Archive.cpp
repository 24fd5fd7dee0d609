#include "platform/mfc/Archive.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

// Tags of the object form:
//   0x0000            NULL
//   0x0001..0x7FFE    back-reference to the object with that index
//   0x7FFF + DWORD    escape for a large index (class references set 0x80000000)
//   0x8000 | index    an object of the class with that index follows
//   0xFFFF            a new class follows: WORD schema, WORD name length, name
// Classes and objects share one running index from 1, in the order first written.
namespace {
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr UINT kMinBufSize = 128;
} // namespace

inline size_t vq::PointerIndexMap::slotOf(const void* key) const {
    // Neighbouring addresses go to neighbouring slots, so that objects made
    // one after another and stored in that order touch the table in order
    // (a scattering hash misses the cache on nearly every lookup). The low
    // four bits of heap addresses carry nothing; the high bits are folded in
    // so that distant regions spread over the table.
    uintptr_t a = reinterpret_cast<uintptr_t>(key);
    return static_cast<size_t>((a >> 4) ^ (a >> 28)) & (m_size - 1);
}

DWORD vq::PointerIndexMap::find(const void* key) const {
    if (m_size == 0)
        return 0;
    for (size_t i = slotOf(key);; i = (i + 1) & (m_size - 1)) {
        if (m_keys[i] == key)
            return m_indexes[i];
        if (!m_keys[i])
            return 0;
    }
}

void vq::PointerIndexMap::insert(const void* key, DWORD index) {
    if ((m_count + 1) * 2 > m_size)
        grow();
    size_t i = slotOf(key);
    while (m_keys[i])
        i = (i + 1) & (m_size - 1);
    m_keys[i] = key;
    m_indexes[i] = index;
    ++m_count;
}

namespace {
// Tables from this size on are mapped pages of their own: they come zeroed
// and untouched, and going back to the system they leave the allocator's
// thresholds as they were (freeing a large heap block would make it keep
// later heap memory in a way that slows the many small objects of a load).
constexpr size_t kMappedTableBytes = size_t(1) << 20;

bool mappedBlock(size_t bytes) {
    return bytes >= kMappedTableBytes;
}

// Fresh zeroed pages of their own, with huge pages asked for.
void* mapPages(size_t bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    ::madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

// A zeroed array of n T.
template <class T> std::unique_ptr<T[], vq::PointerIndexMap::Free> zeroed(size_t n) {
    size_t bytes = n * sizeof(T);
    void* p = mappedBlock(bytes) ? mapPages(bytes) : std::calloc(n, sizeof(T));
    if (!p)
        throw std::bad_alloc();
    return std::unique_ptr<T[], vq::PointerIndexMap::Free>(static_cast<T*>(p),
                                                           vq::PointerIndexMap::Free{bytes});
}
} // namespace

void vq::PointerIndexMap::Free::operator()(void* p) const {
    releaseMappedBlock(p, bytes);
}

void* vq::enlargeMappedBlock(void* p, size_t oldBytes, size_t newBytes) {
    if (!mappedBlock(newBytes)) {
        void* q = std::realloc(p, newBytes);
        if (!q)
            throw std::bad_alloc();
        return q;
    }
    if (mappedBlock(oldBytes)) {
        void* q = ::mremap(p, oldBytes, newBytes, MREMAP_MAYMOVE);
        if (q == MAP_FAILED)
            throw std::bad_alloc();
        ::madvise(q, newBytes, MADV_HUGEPAGE);
        return q;
    }
    void* q = mapPages(newBytes);
    if (p)
        std::memcpy(q, p, oldBytes);
    std::free(p);
    return q;
}

void vq::releaseMappedBlock(void* p, size_t bytes) {
    if (mappedBlock(bytes))
        ::munmap(p, bytes);
    else
        std::free(p);
}

void vq::PointerIndexMap::grow() {
    auto keys = std::move(m_keys);
    auto indexes = std::move(m_indexes);
    size_t old = m_size;
    // Small tables grow fourfold, so that a large archive passes few sizes.
    m_size = old == 0 ? 256 : old * (old < (size_t(1) << 16) ? 4 : 2);
    m_keys = zeroed<const void*>(m_size);
    m_indexes = zeroed<DWORD>(m_size);
    m_count = 0;
    for (size_t i = 0; i < old; ++i)
        if (keys[i])
            insert(keys[i], indexes[i]);
}

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf) : m_pFile(pFile), m_nMode(nMode) {
    m_nBufSize = std::max<UINT>(kMinBufSize, nBufSize > 0 ? static_cast<UINT>(nBufSize) : 0);
    if (lpBuf && nBufSize >= static_cast<int>(kMinBufSize)) {
        m_lpBufStart = static_cast<BYTE*>(lpBuf);
    } else {
        m_ownBuffer = std::make_unique<BYTE[]>(m_nBufSize);
        m_lpBufStart = m_ownBuffer.get();
    }
    m_lpBufCur = m_lpBufStart;
    // Storing: the buffer is free space. Loading: it holds no data yet.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
    if (IsLoading())
        m_loadArray.push_back({nullptr, 0, nullptr}); // index 0 is NULL
}

CArchive::~CArchive() {
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
    Abort();
}

void CArchive::CheckLoading() const {
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const {
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly);
}

void CArchive::FillBuffer(UINT nBytesNeeded) {
    // Keep what is left unread, then read as much as fits behind it.
    size_t left = static_cast<size_t>(m_lpBufMax - m_lpBufCur);
    if (left && m_lpBufCur != m_lpBufStart)
        std::memmove(m_lpBufStart, m_lpBufCur, left);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + left;
    while (static_cast<size_t>(m_lpBufMax - m_lpBufStart) < nBytesNeeded) {
        UINT space = m_nBufSize - static_cast<UINT>(m_lpBufMax - m_lpBufStart);
        UINT n = m_pFile ? m_pFile->Read(m_lpBufMax, space) : 0;
        if (n == 0)
            break;
        m_lpBufMax += n;
    }
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    CheckLoading();
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        if (m_lpBufCur == m_lpBufMax) {
            UINT rest = nMax - done;
            // A large read goes straight to the file.
            if (rest >= m_nBufSize) {
                UINT n = m_pFile ? m_pFile->Read(out + done, rest) : 0;
                done += n;
                if (n == 0)
                    break;
                continue;
            }
            FillBuffer(1);
            if (m_lpBufCur == m_lpBufMax)
                break;
        }
        UINT n = std::min<UINT>(nMax - done, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
        std::memcpy(out + done, m_lpBufCur, n);
        m_lpBufCur += n;
        done += n;
    }
    return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    CheckStoring();
    // A closed archive has no file to write to: nothing may be lost without a word.
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::generic);
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    while (nMax > 0) {
        UINT space = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (space == 0) {
            Flush();
            if (nMax >= m_nBufSize) {
                m_pFile->Write(in, nMax);
                return;
            }
            continue;
        }
        UINT n = std::min(space, nMax);
        std::memcpy(m_lpBufCur, in, n);
        m_lpBufCur += n;
        in += n;
        nMax -= n;
    }
}

void CArchive::Flush() {
    if (IsStoring()) {
        if (m_lpBufCur != m_lpBufStart && m_pFile)
            m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
        m_lpBufCur = m_lpBufStart;
    } else if (m_pFile && m_lpBufMax != m_lpBufCur) {
        // Give back what was read ahead, so the file stands right after the data taken.
        m_pFile->Seek(-static_cast<LONG>(m_lpBufMax - m_lpBufCur), CFile::current);
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
    }
}

void CArchive::Close() {
    // Storing writes out the buffer; loading gives back what was read ahead,
    // so the file stands right after the last byte taken.
    if (m_pFile)
        Flush();
    Abort();
}

void CArchive::Abort() {
    m_pFile = nullptr;
    // No buffer space is left, so that every later write reaches Write and its check.
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
}

void CArchive::WriteString(LPCSTR lpsz) {
    if (lpsz)
        Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

LPSTR CArchive::ReadString(LPSTR lpsz, UINT nMax) {
    CheckLoading();
    if (!lpsz || nMax == 0)
        return nullptr;
    UINT n = 0;
    bool any = false;
    char c;
    while (n + 1 < nMax && Read(&c, 1) == 1) {
        any = true;
        if (c == '\n')
            break;
        lpsz[n++] = c;
    }
    if (n > 0 && lpsz[n - 1] == '\r')
        --n;
    lpsz[n] = '\0';
    return any ? lpsz : nullptr;
}

BOOL CArchive::ReadString(CString& rString) {
    CheckLoading();
    std::string line;
    bool any = false;
    for (;;) {
        if (m_lpBufCur == m_lpBufMax) {
            FillBuffer(1);
            if (m_lpBufCur == m_lpBufMax)
                break;
        }
        any = true;
        BYTE* nl =
            static_cast<BYTE*>(std::memchr(m_lpBufCur, '\n', static_cast<size_t>(m_lpBufMax - m_lpBufCur)));
        if (nl) {
            line.append(reinterpret_cast<char*>(m_lpBufCur), static_cast<size_t>(nl - m_lpBufCur));
            m_lpBufCur = nl + 1;
            break;
        }
        line.append(reinterpret_cast<char*>(m_lpBufCur), static_cast<size_t>(m_lpBufMax - m_lpBufCur));
        m_lpBufCur = m_lpBufMax;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    rString = CString(std::string_view(line));
    return any;
}

void CArchive::WriteCount(DWORD dwCount) {
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
    } else {
        *this << static_cast<WORD>(0xFFFF) << static_cast<unsigned>(dwCount);
    }
}

DWORD CArchive::ReadCount() {
    WORD w;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    unsigned dw;
    *this >> dw;
    return dw;
}

void CArchive::MapObject(const CObject* pOb) {
    if (IsStoring()) {
        // Every call takes an index, NULL too, as loading numbers them.
        DWORD index = m_nMapCount++;
        if (pOb && !m_storeMap.find(pOb))
            m_storeMap.insert(pOb, index);
    } else {
        m_loadArray.push_back({nullptr, 0, const_cast<CObject*>(pOb)});
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
    CheckStoring();
    if (pClassRef->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException(); // the class is not serializable
    // The few classes of a run of objects are found without a lookup in the index.
    ClassSlot& recent = m_recentClasses[(reinterpret_cast<uintptr_t>(pClassRef) >> 4) & 7];
    DWORD index = recent.pClass == pClassRef ? recent.index : m_storeMap.find(pClassRef);
    if (index) {
        recent = {pClassRef, index};
        if (index < kBigObjectTag)
            *this << static_cast<WORD>(kClassTag | index);
        else
            *this << kBigObjectTag << static_cast<unsigned>(kBigClassTag | index);
        return;
    }
    *this << kNewClassTag;
    pClassRef->Store(*this);
    recent = {pClassRef, m_nMapCount};
    m_storeMap.insert(pClassRef, m_nMapCount++);
}

void CArchive::WriteObject(const CObject* pOb) {
    CheckStoring();
    if (!pOb) {
        *this << kNullTag;
        return;
    }
    if (DWORD index = m_storeMap.find(pOb)) {
        if (index < kBigObjectTag)
            *this << static_cast<WORD>(index);
        else
            *this << kBigObjectTag << static_cast<unsigned>(index);
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    // The object takes its index before its members, as readers number it.
    m_storeMap.insert(pOb, m_nMapCount++);
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
    CheckLoading();
    WORD wTag;
    *this >> wTag;
    DWORD obTag;
    if (wTag == kBigObjectTag) {
        unsigned dw;
        *this >> dw;
        obTag = dw;
    } else {
        obTag = (static_cast<DWORD>(wTag & kClassTag) << 16) | (wTag & ~kClassTag);
    }
    if (!(obTag & kBigClassTag)) {
        // An object tag: NULL or a back-reference. The caller resolves it.
        if (!pObTag)
            AfxThrowArchiveException(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef;
    UINT nSchema;
    if (wTag == kNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (!pClassRef)
            AfxThrowArchiveException(CArchiveException::badClass);
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema &&
            !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
            AfxThrowArchiveException(CArchiveException::badSchema);
        m_loadArray.push_back({pClassRef, nSchema, nullptr});
    } else {
        DWORD index = obTag & ~kBigClassTag;
        if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].pClass)
            AfxThrowArchiveException(CArchiveException::badIndex);
        pClassRef = m_loadArray[index].pClass;
        nSchema = m_loadArray[index].nSchema;
    }
    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass);
    if (pSchema)
        *pSchema = nSchema;
    if (pObTag)
        *pObTag = 0;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClass) {
    return ReadObject(pClass, nullptr);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested, BOOL* pbCreated) {
    if (pbCreated)
        *pbCreated = FALSE;
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (!pClassRef) {
        if (obTag == 0)
            return nullptr;
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].pClass)
            AfxThrowArchiveException(CArchiveException::badIndex);
        CObject* pOb = m_loadArray[obTag].pObject;
        if (!pOb)
            AfxThrowArchiveException(CArchiveException::badIndex);
        if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass);
        return pOb;
    }

    if (m_nDepth >= kMaxObjectDepth)
        AfxThrowArchiveException(CArchiveException::badIndex);
    CObject* pOb = pClassRef->CreateObject();
    if (!pOb)
        AfxThrowArchiveException(CArchiveException::badClass);
    size_t slot = m_loadArray.size();
    m_loadArray.push_back({nullptr, 0, pOb});

    UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    ++m_nDepth;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // The half-read object belongs to nobody yet: free it here.
        --m_nDepth;
        m_nObjectSchema = nSchemaSave;
        m_loadArray[slot].pObject = nullptr;
        delete pOb;
        throw;
    }
    --m_nDepth;
    m_nObjectSchema = nSchemaSave;
    if (pbCreated)
        *pbCreated = TRUE;
    return pOb;
}

CArchive& operator<<(CArchive& ar, const CString& s) {
    DWORD n = static_cast<DWORD>(s.GetLength());
    if (n < 255) {
        ar << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<unsigned>(n);
    }
    ar.Write(static_cast<LPCSTR>(s), n);
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& s) {
    BYTE b;
    ar >> b;
    DWORD n = b;
    if (b == 0xFF) {
        WORD w;
        ar >> w;
        n = w;
        if (w == 0xFFFF) {
            unsigned dw;
            ar >> dw;
            n = dw;
        }
    }
    // A short text goes through a buffer on the stack.
    if (n <= 256) {
        char small[256];
        if (ar.Read(small, n) != n)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        s = CString(std::string_view(small, n));
        return ar;
    }
    // Read in slices so that a corrupt length cannot reserve memory the data
    // does not back; a short archive ends in endOfFile.
    constexpr DWORD kSlice = 1u << 20;
    std::string text;
    for (DWORD done = 0; done < n;) {
        DWORD k = std::min(kSlice, n - done);
        text.resize(done + k);
        if (ar.Read(text.data() + done, k) != k)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        done += k;
    }
    s = CString(std::string_view(text));
    return ar;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb) {
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
}

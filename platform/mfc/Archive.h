#pragma once
// CArchive: the binary stream of stored objects, little-endian and byte for
// byte the layout the original framework writes (see Archive.cpp for the tags).
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"

class CDocument;

namespace vq {
// Open-addressing map from a stored class or object to its archive index:
// one flat table, no allocation per entry (archives of a million objects).
class PointerIndexMap {
public:
    // The index of key, or 0 when it has none.
    DWORD find(const void* key) const;
    // Gives key the index; key must not be in the map yet.
    void insert(const void* key, DWORD index);

    // Frees a table: mapped pages for a large one, the heap for a small one.
    struct Free {
        size_t bytes; // 0 in an empty holder
        void operator()(void* p) const;
    };

private:
    size_t slotOf(const void* key) const;
    void grow();
    // Keys and indexes apart: a lookup that misses, as it does for every new
    // object, reads the keys alone.
    std::unique_ptr<const void*[], Free> m_keys;
    std::unique_ptr<DWORD[], Free> m_indexes;
    size_t m_size = 0; // slots, a power of two
    size_t m_count = 0;
};

// A growing array of trivially copyable values (the running index of a load). Once large it lives in
// pages mapped for it and grows by remapping them: no copy, and no large heap block whose coming and
// going would make the allocator sort the many small objects freed before it.
// A block of newBytes holding the oldBytes of p (which it frees or moves); throws std::bad_alloc.
void* enlargeMappedBlock(void* p, size_t oldBytes, size_t newBytes);
void releaseMappedBlock(void* p, size_t bytes);

template <class T> class MappedArray {
public:
    MappedArray() = default;
    ~MappedArray() { releaseMappedBlock(m_data, m_capacity * sizeof(T)); }
    MappedArray(const MappedArray&) = delete;
    MappedArray& operator=(const MappedArray&) = delete;

    size_t size() const { return m_size; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    void push_back(const T& value) {
        if (m_size == m_capacity) {
            size_t capacity = m_capacity ? m_capacity * 2 : 64;
            m_data =
                static_cast<T*>(enlargeMappedBlock(m_data, m_capacity * sizeof(T), capacity * sizeof(T)));
            m_capacity = capacity;
        }
        m_data[m_size++] = value;
    }

private:
    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace vq

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    CFile* GetFile() const { return m_pFile; }

    // The stored schema of the object being read, or (UINT)-1 when no object
    // read is in progress. It stays readable for every class level of that
    // object and is restored after each nested object.
    UINT GetObjectSchema() const { return m_nObjectSchema; }
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Raw bytes. Read returns fewer bytes than asked only at the end of the data.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    void Close();
    void Abort();

    // Text lines: WriteString writes the bytes as they are; ReadString takes a
    // line and drops its "\n" or "\r\n".
    void WriteString(LPCSTR lpsz);
    LPSTR ReadString(LPSTR lpsz, UINT nMax);
    BOOL ReadString(CString& rString);

    // Objects, classes and the running index that back-references use.
    CObject* ReadObject(const CRuntimeClass* pClass);
    // As ReadObject; *pbCreated tells whether this call created the object
    // (FALSE for NULL and for a back-reference to an object read before).
    CObject* ReadObject(const CRuntimeClass* pClass, BOOL* pbCreated);
    void WriteObject(const CObject* pOb);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void WriteClass(const CRuntimeClass* pClassRef);
    void SerializeClass(const CRuntimeClass* pClassRef);
    void MapObject(const CObject* pOb);

    // Counts: below 0xFFFF as 16 bits, else 0xFFFF and 32 bits.
    void WriteCount(DWORD dwCount);
    DWORD ReadCount();

    CArchive& operator<<(BYTE v) { return put(v); }
    CArchive& operator<<(char v) { return put(v); }
    CArchive& operator<<(WORD v) { return put(v); }
    CArchive& operator<<(short v) { return put(v); }
    CArchive& operator<<(int v) { return put(static_cast<int32_t>(v)); }
    CArchive& operator<<(unsigned v) { return put(static_cast<uint32_t>(v)); }
    CArchive& operator<<(LONGLONG v) { return put(v); }
    CArchive& operator<<(ULONGLONG v) { return put(v); }
    CArchive& operator<<(float v) { return put(v); }
    CArchive& operator<<(double v) { return put(v); }

    CArchive& operator>>(BYTE& v) { return get(v); }
    CArchive& operator>>(char& v) { return get(v); }
    CArchive& operator>>(WORD& v) { return get(v); }
    CArchive& operator>>(short& v) { return get(v); }
    CArchive& operator>>(int& v) { return get(v); }
    CArchive& operator>>(unsigned& v) { return get(v); }
    CArchive& operator>>(LONGLONG& v) { return get(v); }
    CArchive& operator>>(ULONGLONG& v) { return get(v); }
    CArchive& operator>>(float& v) { return get(v); }
    CArchive& operator>>(double& v) { return get(v); }

    CDocument* m_pDocument = nullptr;

    // Objects nested deeper than this are refused as a malformed archive, so
    // that crafted input cannot exhaust the stack.
    static constexpr int kMaxObjectDepth = 1024;

private:
    template <class T> CArchive& put(T v) {
        if (m_lpBufCur + sizeof(T) <= m_lpBufMax && IsStoring()) {
            std::memcpy(m_lpBufCur, &v, sizeof(T));
            m_lpBufCur += sizeof(T);
        } else {
            Write(&v, sizeof(T));
        }
        return *this;
    }
    template <class T> CArchive& get(T& v) {
        if (m_lpBufCur + sizeof(T) <= m_lpBufMax && IsLoading()) {
            std::memcpy(&v, m_lpBufCur, sizeof(T));
            m_lpBufCur += sizeof(T);
        } else if (Read(&v, sizeof(T)) != sizeof(T)) {
            AfxThrowArchiveException(CArchiveException::endOfFile);
        }
        return *this;
    }
    void FillBuffer(UINT nBytesNeeded);
    void CheckLoading() const;
    void CheckStoring() const;

    // What one number of the running index stands for while loading.
    struct LoadEntry {
        CRuntimeClass* pClass; // set for a class entry
        UINT nSchema;          // the stored schema of that class
        CObject* pObject;      // set for an object entry
    };

    CFile* m_pFile;
    UINT m_nMode;
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    int m_nDepth = 0;
    DWORD m_nMapCount = 1;          // storing: the next index
    vq::PointerIndexMap m_storeMap; // storing: class or object to index
    struct ClassSlot {
        const CRuntimeClass* pClass = nullptr;
        DWORD index = 0;
    };
    ClassSlot m_recentClasses[8];       // storing: classes written lately, by address
    vq::MappedArray<LoadEntry> m_loadArray; // loading: index to class or object
    std::unique_ptr<BYTE[]> m_ownBuffer;
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
    UINT m_nBufSize;
};

CArchive& operator<<(CArchive& ar, const CString& s);
CArchive& operator>>(CArchive& ar, CString& s);
CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

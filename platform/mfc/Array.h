#pragma once
// CArray and its kin: contiguous arrays with the stored form (count form,
// then the elements) of the original framework; they grow by the grow-by
// when one is set, else by half their size. Elements are moved by copy or
// move construction, never by raw byte copies.
#include <algorithm>
#include <climits>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/mfc/Archive.h"

// Stored form of a run of elements. Plain values are written as their bytes;
// strings in the CString form. A class with another form adds an overload.
template <class TYPE> void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
    static_assert(std::is_trivially_copyable_v<TYPE>, "this element type needs its own SerializeElements");
    if (nCount <= 0)
        return;
    size_t bytes = sizeof(TYPE) * static_cast<size_t>(nCount);
    if (ar.IsStoring()) {
        ar.Write(pElements, static_cast<UINT>(bytes));
    } else if (ar.Read(pElements, static_cast<UINT>(bytes)) != bytes) {
        AfxThrowArchiveException(CArchiveException::endOfFile);
    }
}

namespace vq {
// Each element through the archive's own operators.
template <class TYPE> void serializeEach(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
    for (INT_PTR i = 0; i < nCount; ++i) {
        if (ar.IsStoring())
            ar << pElements[i];
        else
            ar >> pElements[i];
    }
}
} // namespace vq

inline void SerializeElements(CArchive& ar, CString* pElements, INT_PTR nCount) {
    vq::serializeEach(ar, pElements, nCount);
}

// Objects in the object form; loading gives each element the object read.
inline void SerializeElements(CArchive& ar, CObject** pElements, INT_PTR nCount) {
    vq::serializeEach(ar, pElements, nCount);
}

template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
public:
    CArray() = default;
    ~CArray() override {
        RemoveAll();
        ::operator delete(static_cast<void*>(m_pData));
    }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    int GetUpperBound() const { return m_nSize - 1; }

    // New elements are value-initialised (zero for plain types).
    void SetSize(int nNewSize, int nGrowBy = -1) {
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        if (nNewSize < 0)
            nNewSize = 0;
        if (nNewSize > m_nMaxSize) {
            // Without a grow-by the capacity grows by half, so that appending
            // one element at a time costs a constant per element.
            long long grow = m_nGrowBy ? m_nGrowBy : std::max(4, m_nSize / 2);
            long long capacity = std::min<long long>(INT_MAX, static_cast<long long>(m_nMaxSize) + grow);
            Reallocate(std::max(nNewSize, static_cast<int>(capacity)));
        }
        for (int i = m_nSize; i < nNewSize; ++i)
            ::new (static_cast<void*>(m_pData + i)) TYPE();
        for (int i = nNewSize; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        m_nSize = nNewSize;
    }
    void FreeExtra() {
        if (m_nSize != m_nMaxSize)
            Reallocate(m_nSize);
    }
    void RemoveAll() { SetSize(0); }

    const TYPE& GetAt(int nIndex) const { return m_pData[nIndex]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_pData[nIndex] = newElement; }
    TYPE& ElementAt(int nIndex) { return m_pData[nIndex]; }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }
    const TYPE& operator[](int nIndex) const { return m_pData[nIndex]; }
    TYPE& operator[](int nIndex) { return m_pData[nIndex]; }

    void SetAtGrow(int nIndex, ARG_TYPE newElement) {
        if (nIndex >= m_nSize) {
            TYPE copy(newElement); // the argument may live in this array
            SetSize(nIndex + 1);
            m_pData[nIndex] = std::move(copy);
        } else {
            m_pData[nIndex] = newElement;
        }
    }
    int Add(ARG_TYPE newElement) {
        int nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    int Append(const CArray& src) {
        int nOldSize = m_nSize;
        int n = src.m_nSize;
        SetSize(m_nSize + n);
        for (int i = 0; i < n; ++i)
            m_pData[nOldSize + i] = src.m_pData[i];
        return nOldSize;
    }
    void Copy(const CArray& src) {
        if (this == &src)
            return;
        SetSize(src.m_nSize);
        for (int i = 0; i < m_nSize; ++i)
            m_pData[i] = src.m_pData[i];
    }

    // Inserting at or past the end extends the array up to the index.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1) {
        if (nCount <= 0 || nIndex < 0)
            return;
        TYPE copy(newElement);
        if (nIndex >= m_nSize) {
            SetSize(nIndex + nCount);
        } else {
            int nOldSize = m_nSize;
            SetSize(m_nSize + nCount);
            for (int i = nOldSize - 1; i >= nIndex; --i)
                m_pData[i + nCount] = std::move(m_pData[i]);
        }
        for (int i = 0; i < nCount; ++i)
            m_pData[nIndex + i] = copy;
    }
    void InsertAt(int nStartIndex, const CArray* pNewArray) {
        if (!pNewArray || pNewArray->m_nSize == 0)
            return;
        CArray copy;
        copy.Copy(*pNewArray);
        InsertAt(nStartIndex, copy.m_pData[0], copy.m_nSize);
        for (int i = 0; i < copy.m_nSize; ++i)
            m_pData[nStartIndex + i] = copy.m_pData[i];
    }
    void RemoveAt(int nIndex, int nCount = 1) {
        if (nIndex < 0 || nCount <= 0 || nIndex >= m_nSize)
            return;
        nCount = std::min(nCount, m_nSize - nIndex);
        for (int i = nIndex + nCount; i < m_nSize; ++i)
            m_pData[i - nCount] = std::move(m_pData[i]);
        SetSize(m_nSize - nCount);
    }

    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD>(m_nSize));
            SerializeElements(ar, m_pData, m_nSize);
            return;
        }
        DWORD nCount = ar.ReadCount();
        if (nCount > 0x7FFFFFFFu)
            AfxThrowArchiveException(CArchiveException::badIndex);
        // Grow with the data actually read, so that a corrupt count cannot
        // reserve memory that the archive does not back.
        constexpr int kSlice = 1 << 16;
        SetSize(0);
        for (int done = 0; done < static_cast<int>(nCount);) {
            int k = std::min<int>(kSlice, static_cast<int>(nCount) - done);
            SetSize(done + k);
            SerializeElements(ar, m_pData + done, k);
            done += k;
        }
    }

protected:
    void Reallocate(int nNewMax) {
        TYPE* p = static_cast<TYPE*>(::operator new(sizeof(TYPE) * static_cast<size_t>(nNewMax)));
        for (int i = 0; i < m_nSize; ++i) {
            ::new (static_cast<void*>(p + i)) TYPE(std::move(m_pData[i]));
            m_pData[i].~TYPE();
        }
        ::operator delete(static_cast<void*>(m_pData));
        m_pData = p;
        m_nMaxSize = nNewMax;
    }

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

// The collections are stored by their owners through Serialize. They are
// not loadable by class name from an archive: a collection created that way
// would have no owner to free what it holds.

// Stores its objects in the object form; never deletes them.
class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_DYNCREATE(CObArray)
public:
    void Serialize(CArchive& ar) override;
};

class CStringArray : public CArray<CString, LPCSTR> {
    DECLARE_DYNCREATE(CStringArray)
};

// Pointers have no stored form: Serialize stores and loads nothing.
class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
public:
    void Serialize(CArchive&) override {}
};

class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_DYNCREATE(CDWordArray)
};

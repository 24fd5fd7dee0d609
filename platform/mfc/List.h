#pragma once
// CList and its kin: doubly linked lists walked through POSITION values, with
// the stored form of the original framework (count form, then each element;
// loading appends at the tail and keeps what the list already held).
#include <cassert>
#include <utility>

#include "platform/mfc/Array.h"

namespace vq {
struct ListPositionTag; // never defined: a POSITION is an opaque node pointer
}
using POSITION = vq::ListPositionTag*;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
protected:
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    // The block size of the original allocator; nodes are allocated one by one here.
    explicit CList(int nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    ~CList() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The head and tail accessors and removers need a list that is not empty.
    TYPE& GetHead() { assert(m_pNodeHead); return m_pNodeHead->data; }
    const TYPE& GetHead() const { assert(m_pNodeHead); return m_pNodeHead->data; }
    TYPE& GetTail() { assert(m_pNodeTail); return m_pNodeTail->data; }
    const TYPE& GetTail() const { assert(m_pNodeTail); return m_pNodeTail->data; }

    TYPE RemoveHead()
    {
        assert(m_pNodeHead);
        TYPE value(std::move(m_pNodeHead->data));
        unlink(m_pNodeHead);
        return value;
    }
    TYPE RemoveTail()
    {
        assert(m_pNodeTail);
        TYPE value(std::move(m_pNodeTail->data));
        unlink(m_pNodeTail);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return pos(link(newElement, nullptr, m_pNodeHead)); }
    POSITION AddTail(ARG_TYPE newElement) { return pos(link(newElement, m_pNodeTail, nullptr)); }
    // Copies of the other list's elements, in its order, before the head or
    // after the tail. Adding a list to itself doubles it.
    void AddHead(const CList* pNewList)
    {
        if (!pNewList)
            return;
        CNode* pLast = pNewList->m_pNodeTail;
        for (int n = pNewList->m_nCount; n > 0; --n, pLast = pLast->pPrev)
            link(pLast->data, nullptr, m_pNodeHead);
    }
    void AddTail(const CList* pNewList)
    {
        if (!pNewList)
            return;
        CNode* pFirst = pNewList->m_pNodeHead;
        for (int n = pNewList->m_nCount; n > 0; --n, pFirst = pFirst->pNext)
            link(pFirst->data, m_pNodeTail, nullptr);
    }

    void RemoveAll()
    {
        while (m_pNodeHead)
            unlink(m_pNodeHead);
    }

    POSITION GetHeadPosition() const { return pos(m_pNodeHead); }
    POSITION GetTailPosition() const { return pos(m_pNodeTail); }
    // The element at rPosition; rPosition moves to the next (or previous)
    // element, NULL past the end.
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* p = node(rPosition);
        rPosition = pos(p->pNext);
        return p->data;
    }
    TYPE& GetNext(POSITION& rPosition) { return const_cast<TYPE&>(std::as_const(*this).GetNext(rPosition)); }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* p = node(rPosition);
        rPosition = pos(p->pPrev);
        return p->data;
    }
    TYPE& GetPrev(POSITION& rPosition) { return const_cast<TYPE&>(std::as_const(*this).GetPrev(rPosition)); }
    TYPE& GetAt(POSITION position) { return node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return node(position)->data; }
    void SetAt(POSITION position, ARG_TYPE newElement) { node(position)->data = newElement; }
    void RemoveAt(POSITION position) { unlink(node(position)); }

    // A NULL position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        if (!position)
            return AddHead(newElement);
        CNode* p = node(position);
        return pos(link(newElement, p->pPrev, p));
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        if (!position)
            return AddTail(newElement);
        CNode* p = node(position);
        return pos(link(newElement, p, p->pNext));
    }

    // The first element equal to searchValue after startAfter (from the head
    // when NULL), or NULL.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        CNode* p = startAfter ? node(startAfter)->pNext : m_pNodeHead;
        for (; p; p = p->pNext)
            if (p->data == searchValue)
                return pos(p);
        return nullptr;
    }
    // The position of the element with that index from the head, or NULL.
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* p = m_pNodeHead;
        while (nIndex-- > 0)
            p = p->pNext;
        return pos(p);
    }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD>(m_nCount));
            for (CNode* p = m_pNodeHead; p; p = p->pNext)
                SerializeElements(ar, &p->data, 1);
            return;
        }
        // Each element is read before it is linked, so a short archive leaves
        // the elements read so far and nothing half-made.
        for (DWORD n = ar.ReadCount(); n > 0; --n) {
            TYPE newData{};
            SerializeElements(ar, &newData, 1);
            link(std::move(newData), m_pNodeTail, nullptr);
        }
    }

protected:
    static POSITION pos(CNode* p) { return reinterpret_cast<POSITION>(p); }
    static CNode* node(POSITION position)
    {
        assert(position);
        return reinterpret_cast<CNode*>(position);
    }

    // Takes the argument type or a whole element (so that texts with NUL
    // bytes copy whole).
    template <class V>
    CNode* link(V&& value, CNode* pPrev, CNode* pNext)
    {
        CNode* p = new CNode{pNext, pPrev, TYPE(std::forward<V>(value))};
        (pPrev ? pPrev->pNext : m_pNodeHead) = p;
        (pNext ? pNext->pPrev : m_pNodeTail) = p;
        ++m_nCount;
        return p;
    }
    void unlink(CNode* p)
    {
        (p->pPrev ? p->pPrev->pNext : m_pNodeHead) = p->pNext;
        (p->pNext ? p->pNext->pPrev : m_pNodeTail) = p->pPrev;
        --m_nCount;
        delete p;
    }

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
    int m_nBlockSize;
};

// As the arrays, the lists are stored by their owners and not loadable by
// class name.

class CStringList : public CList<CString, LPCSTR> {
    DECLARE_DYNCREATE(CStringList)
public:
    explicit CStringList(int nBlockSize = 10) : CList(nBlockSize) {}

    // Whole strings, NUL bytes included, beside the text-pointer forms.
    using CList::AddHead;
    using CList::AddTail;
    using CList::InsertAfter;
    using CList::InsertBefore;
    using CList::SetAt;
    POSITION AddHead(const CString& newElement) { return pos(link(newElement, nullptr, m_pNodeHead)); }
    POSITION AddTail(const CString& newElement) { return pos(link(newElement, m_pNodeTail, nullptr)); }
    POSITION InsertBefore(POSITION position, const CString& newElement)
    {
        return position ? pos(link(newElement, node(position)->pPrev, node(position))) : AddHead(newElement);
    }
    POSITION InsertAfter(POSITION position, const CString& newElement)
    {
        return position ? pos(link(newElement, node(position), node(position)->pNext)) : AddTail(newElement);
    }
    void SetAt(POSITION position, const CString& newElement) { node(position)->data = newElement; }
};

// Stores its objects in the object form; never deletes them. A short archive
// leaves the objects read so far in the list for the owner to free.
class CObList : public CList<CObject*, CObject*> {
    DECLARE_DYNCREATE(CObList)
public:
    explicit CObList(int nBlockSize = 10) : CList(nBlockSize) {}
};

// Pointers have no stored form: Serialize stores and loads nothing.
class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(int nBlockSize = 10) : CList(nBlockSize) {}
    void Serialize(CArchive&) override {}
};

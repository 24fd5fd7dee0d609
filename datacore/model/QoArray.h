#pragma once
// The product family's array templates over CArray: CQoArray adds copying,
// search and swap; CQoPtrArray holds pointers it never deletes; CArrayEx is
// the plain array under the rpm entry list.
#include "platform/mfc/Array.h"

template <class T>
class CQoArray : public CArray<T, const T&> {
public:
    CQoArray() = default;
    CQoArray(const CQoArray& other) : CArray<T, const T&>() { this->Copy(other); }
    // Assignment copies element by element, so arrays can nest.
    CQoArray& operator=(const CQoArray& other)
    {
        this->Copy(other);
        return *this;
    }

    // Scans from start for the first element equal to value.
    BOOL Find(const T& value, int& index, int start = 0) const
    {
        for (int i = start < 0 ? 0 : start; i < this->GetSize(); ++i)
            if (this->GetAt(i) == value) {
                index = i;
                return TRUE;
            }
        index = -1;
        return FALSE;
    }

    void Swap(int i, int j)
    {
        T temp(this->GetAt(i));
        this->ElementAt(i) = this->GetAt(j);
        this->ElementAt(j) = temp;
    }
};

template <class T>
class CQoPtrArray : public CArray<T*, T*> {};

template <class T>
class CArrayEx : public CArray<T, const T&> {};

// Nested arrays store each inner array in its own stored form.
template <class T>
void SerializeElements(CArchive& ar, CQoArray<T>* pElements, INT_PTR nCount)
{
    for (INT_PTR i = 0; i < nCount; ++i)
        pElements[i].Serialize(ar);
}

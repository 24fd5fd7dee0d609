#pragma once
// Helpers of the vector, matrix and data-set tests: subsystem tables that
// report their destruction, and whole objects stored and read back the way
// a file holds them (as archive objects, so that every version byte is there).
#include <initializer_list>
#include <memory>

#include "datacore/model/QoSubsystemTable.h"
#include "tests/support/ArchiveBytes.h"

namespace vqtest {

// A table that counts how often one of its kind was destroyed.
class CountedTable : public CQoSubsystemTable {
public:
    CountedTable(int* pDestroyed, std::initializer_list<const char*> names) : m_pDestroyed(pDestroyed)
    {
        for (const char* n : names)
            Add(n);
    }
    ~CountedTable() override { ++*m_pDestroyed; }

private:
    int* m_pDestroyed;
};

// Drops the creator's reference to a table (the holders keep theirs).
inline void release(CQoSubsystemTable* pTable) { pTable->InternalRelease(); }

inline Bytes storeObject(const CObject& object)
{
    return store([&](CArchive& ar) { ar.WriteObject(&object); });
}

// The object read back, or NULL when it is not a T (the object is freed then).
template <class T> std::unique_ptr<T> loadObject(const Bytes& bytes)
{
    CObject* p = nullptr;
    load(bytes, [&](CArchive& ar) { p = ar.ReadObject(RUNTIME_CLASS(CObject)); });
    if (auto* t = dynamic_cast<T*>(p))
        return std::unique_ptr<T>(t);
    delete p;
    return nullptr;
}

// The last n bytes of a stored form.
inline Bytes tail(const Bytes& bytes, size_t n)
{
    return n <= bytes.size() ? Bytes(bytes.end() - static_cast<std::ptrdiff_t>(n), bytes.end()) : bytes;
}

} // namespace vqtest

#pragma once
// One holder's reference to a subsystem table. The functions of one model and
// their data set all index their values by the same table, so a table is
// freed by whoever lets go of it last: every holder keeps one count of the
// table's reference count (the same count that automation clients hold), and
// replacing or dropping the table gives that count back.
#include <string>
#include <unordered_map>

#include "datacore/model/QoSubsystemTable.h"

namespace vq {

class SharedSubsystemTable {
public:
    SharedSubsystemTable() = default;
    ~SharedSubsystemTable() { reset(); }
    SharedSubsystemTable(const SharedSubsystemTable&) = delete;
    SharedSubsystemTable& operator=(const SharedSubsystemTable&) = delete;

    CQoSubsystemTable* get() const { return m_pTable; }
    // The table's name count; 0 without a table.
    int count() const { return m_pTable ? m_pTable->GetCount() : 0; }

    // Holds the table with a reference of its own; the caller keeps its reference.
    void share(CQoSubsystemTable* pTable)
    {
        if (pTable)
            pTable->InternalAddRef();
        reset(pTable);
    }
    // Holds the table with the caller's reference, which the caller gives up.
    void adopt(CQoSubsystemTable* pTable) { reset(pTable); }
    // Reads a table stored as an object (NULL allowed) and holds it: a table
    // that this archive read before is shared, a new one adopted.
    void load(CArchive& ar);
    // Lets go of the table held (freeing it when this was its last holder).
    void reset(CQoSubsystemTable* pTable = nullptr)
    {
        CQoSubsystemTable* pOld = m_pTable;
        m_pTable = pTable;
        if (pOld)
            pOld->InternalRelease();
    }

private:
    CQoSubsystemTable* m_pTable = nullptr; // one reference counted in the table
};

// The index of the first of the first count names of the table, by name, so
// that a text import looks each line's name up at once.
std::unordered_map<std::string, UINT> firstNameIndex(const SharedSubsystemTable& table, UINT count);

// Replaces old by new in every name of the table; TRUE when a name changed.
// An occurrence of old that already lies inside an occurrence of new counts
// as replaced before and stays, so that a rename run over every function of
// a model (all holding the same table) changes each name once.
BOOL replaceSubsystemNames(CQoSubsystemTable* pTable, const char* pszOld, const char* pszNew);

// The name with old replaced by new by the same rule; TRUE when it changed.
BOOL replaceNameOnce(CString& name, const char* pszOld, const char* pszNew);

} // namespace vq

#pragma once
// CQoCOM_SubsystemTable: the client of a remote subsystem table (the names of
// an SEA model's subsystems in model order). Every operation is one call by
// member name; a member the server lacks leaves the result at 0 or "".
#include "datacore/automation/QoCOMObject.h"
#include "platform/mfc/String.h"

class CQoCOM_SubsystemTable : public CQoCOMObject {
public:
    int GetCount() const;
    CString GetItem(int index) const;
    void SetItem(int index, const char* name);
    void Add(const char* name);
    void Delete(const char* name);
    void Delete(int index);
    void DeleteAll();
    // The name's index as the server's lookup gives it.
    int GetIndex(const char* name) const;
    void Swap(int i, int j);
    void Sort();
};

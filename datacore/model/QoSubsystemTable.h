#pragma once
// CQoSubsystemTable: the subsystem names of an SEA model in model order,
// stored as a 32-bit count followed by the names. Names need not be unique;
// lookups return the first match.
#include "datacore/model/QoArray.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/ole/DispatchMap.h"
#include "platform/ole/OleObjectFactory.h"

class CQoSubsystemTable : public CCmdTarget {
    DECLARE_SERIAL(CQoSubsystemTable)
public:
    CQoSubsystemTable();
    ~CQoSubsystemTable() override = default;

    int GetCount() const { return m_names.GetSize(); }
    CString At(int i) const { return m_names[i]; }
    CString& At(int i) { return m_names[i]; }
    CString operator[](int i) const { return m_names[i]; }
    CString& operator[](int i) { return m_names[i]; }
    int GetIndex(const char* name) const;
    int operator[](const char* name) const { return GetIndex(name); }
    // The contiguous name array, or NULL when the table is empty.
    const CString* GetDataPointer() const { return m_names.GetSize() ? m_names.GetData() : nullptr; }
    CString* GetDataPointer() { return m_names.GetSize() ? m_names.GetData() : nullptr; }

    void Add(const char* name);
    void Append(const CQoSubsystemTable& other);
    CQoSubsystemTable& operator=(const CQoSubsystemTable& other);
    void Clear() { m_names.RemoveAll(); }
    void Delete(const char* name);
    void Delete(int index);
    void Swap(int i, int j) { m_names.Swap(i, j); }
    // Exchange sort, ascending in byte order.
    void Sort();

    void Serialize(CArchive& ar) override;
    void OnFinalRelease() override;

    // Automation members (the handlers of the dispatch map).
    LONG _GetCount();
    BSTR _GetItem(LONG index);
    void _SetItem(LONG index, LPCSTR name);
    void _Add(LPCSTR name);
    void _Delete(LPCSTR name);
    void _DeleteAt(LONG index);
    void _DeleteAll();
    LONG _GetIndex(LPCSTR name);
    void _Swap(LONG a, LONG b);
    void _Sort();

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    DECLARE_OLECREATE(CQoSubsystemTable)

private:
    CQoArray<CString> m_names;
};

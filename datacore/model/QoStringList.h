#pragma once
// CQoStringList: an ordered list of names with a read cursor, stored as a
// 32-bit count followed by the strings.
#include "datacore/model/QoArray.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/ole/DispatchMap.h"
#include "platform/ole/OleObjectFactory.h"

class CQoStringList : public CCmdTarget {
    DECLARE_SERIAL(CQoStringList)
public:
    CQoStringList();
    explicit CQoStringList(unsigned n);
    ~CQoStringList() override = default;

    unsigned GetCount() const { return static_cast<unsigned>(m_names.GetSize()); }
    CString At(unsigned i) const { return m_names[static_cast<int>(i)]; }
    CString& At(unsigned i) { return m_names[static_cast<int>(i)]; }
    CString operator[](unsigned i) const { return At(i); }
    CString& operator[](unsigned i) { return At(i); }
    // Index of the first entry equal to the text (byte comparison), or -1.
    int operator[](const CString& text) const { return GetIndex(text); }
    int GetIndex(const CString& text) const;

    void Add(const CString& text) { m_names.Add(text); }
    void SetCount(unsigned n) { m_names.SetSize(static_cast<int>(n)); }
    void Clear() { m_names.RemoveAll(); }
    void Delete(const CString& text);
    void Delete(unsigned index);

    unsigned GetCurPos() const { return m_nCurPos; }
    void Seek(unsigned pos) { m_nCurPos = pos; }
    void SeekToBegin() { m_nCurPos = 0; }
    BOOL GetString(CString& out);
    // From the cursor on, the first entry containing the text (case-sensitive).
    int Seek(const CString& text);

    CQoStringList& operator=(const CQoStringList& other);

    void Serialize(CArchive& ar) override;
    void OnFinalRelease() override;

    // Automation members (the handlers of the dispatch map).
    LONG _GetPos();
    void _SetPos(LONG pos);
    LONG _GetCount();
    void _Add(LPCSTR text);
    void _Delete(LPCSTR text);
    void _DeleteAt(LONG index);
    void _DeleteAll();
    void _SeekToBegin();
    BOOL _SeekTo(LPCSTR text);
    BOOL _GetString(BSTR* pText);
    BSTR _GetAt(LONG index);
    void _SetAt(LONG index, LPCSTR text);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    DECLARE_OLECREATE(CQoStringList)

private:
    CQoArray<CString> m_names;
    unsigned m_nCurPos = 0; // next entry GetString returns
};

namespace vq {
// The 32-bit-count form of a name array, shared by the name lists and tables.
void serializeNames(CArchive& ar, CQoArray<CString>& names);
} // namespace vq

#pragma once
// CQoVecFunc: one value per subsystem and frequency, indexed by a subsystem
// table and shown as one table of frequency rows and subsystem columns.
// CQoUnfixVecFunc stores its own table so that it stands alone in a file;
// CQoCavityFunc and CQoCavity2Func add the names of one or two cavities.
#include <vector>

#include "datacore/model/QoFuncElement.h"
#include "datacore/model/SharedSubsystemTable.h"

struct IDispatch;

class CQoVecFunc : public CQoFuncElement {
    DECLARE_SERIAL(CQoVecFunc)
public:
    CQoVecFunc();
    // nFreq frequencies for the caller to fill and the table's count of
    // subsystems, all values 0.0. The function holds the table with a
    // reference of its own, so several functions may share one table.
    CQoVecFunc(CString name, CQoSubsystemTable* pTable, UINT nFreq, CMElement* pParent = nullptr,
               int nID = -1);
    ~CQoVecFunc() override = default;

    CQoSubsystemTable* GetSubsystemTable() const { return m_table.get(); }
    UINT GetSubsystemCount() const { return m_nSubsystem; }
    // Name s, or empty text when s is past the count or there is no table.
    CString GetSubsystem(UINT s) const;
    // Index of the first equal name in the table, or -1.
    int GetIndex(CString name) const;

    // Value of subsystem s at frequency f (not checked).
    double& DataValue(UINT f, UINT s) { return m_values[size_t(f) * m_nSubsystem + s]; }
    double DataValue(UINT f, UINT s) const { return m_values[size_t(f) * m_nSubsystem + s]; }
    // The subsystem values at frequency f.
    double* GetDataPointer(UINT f) { return m_values.data() + size_t(f) * m_nSubsystem; }
    const double* GetDataPointer(UINT f) const { return m_values.data() + size_t(f) * m_nSubsystem; }

    // Holds the table with a reference of its own and lets go of the one held
    // before (which is freed only when nobody else holds it); the caller keeps
    // its own reference. A table of another count clears the values to 0.0 at
    // the new count; one of the same count keeps them.
    virtual void SetSubsystemTable(CQoSubsystemTable* pTable);
    // Copies bands, subsystems and values from a remote vector function.
    virtual BOOL CopyDataFromIDispatch(IDispatch* pSource);

    void SetAllValues(double x) override;
    // Copies frequencies and values at the indexes both functions have; names,
    // id, table and parameters stay.
    CQoVecFunc& operator=(const CQoVecFunc& other);
    // Adds the other's values at the indexes both functions have.
    CQoVecFunc& operator+=(const CQoVecFunc& other);
    // Replaces in the element name and in every subsystem name of the table;
    // TRUE when a subsystem name changed.
    BOOL ReplaceName(const char* pszOld, const char* pszNew) override;

    // Table interface: one table of frequency rows and subsystem columns.
    // ChangeDataValue addresses a value by j (frequency) and k (subsystem);
    // i is ignored and recorded as 0.
    void GetSelection(UINT row, UINT col, UINT table, CQoSubsystemTable* out) const override;
    void ChangeDataValue(UINT i, UINT j, UINT k, double value, BOOL bUndo) override;
    void CopyToClipboard(CArchive& ar, BOOL bHeader, UINT table, CRect* sel) const override;
    void PasteFromClipboard(CArchive& ar, UINT table, CPoint* at) override;
    CString GetTableCellData(UINT row, UINT col, UINT table, UINT precision) override;
    UINT GetTableRowCount(UINT table) const override;
    UINT GetTableColCount(UINT table) const override;
    UINT GetTableFreqCount() const override;

    // Text form: the header line, one line per subsystem with a value other
    // than 0 (its name, then a value field per frequency), then an empty line.
    BOOL Export(CStdioFile& file) override;
    BOOL Import(CStdioFile& file) override;

    // Stored form: the count, then index and values of each subsystem with a
    // value other than 0, then -1. The names come from the function's owner.
    void Serialize(CArchive& ar) override;

    // Automation members (the handlers of the dispatch map).
    void _SetSubsystemTable(LPDISPATCH pTable);
    LONG _GetSubsystemCount();
    double _GetValue(LONG band, LONG subsystem);
    void _SetValue(LONG band, LONG subsystem, double value);
    BSTR _GetSubsystem(LONG index);
    LONG _GetSubsystemIndex(LPCSTR name);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    DECLARE_OLECREATE(CQoVecFunc)

protected:
    // Frees the values and allocates nSubsystem per frequency, all 0.0.
    void AllocateValues(UINT nSubsystem);
    // Whether the value at (f, s) exists.
    bool HasValue(UINT f, UINT s) const
    {
        return s < m_nSubsystem && size_t(f) * m_nSubsystem + s < m_values.size();
    }
    // Whether subsystem s has a value other than 0 (a value that is not a
    // number counts as 0): such subsystems are stored and exported.
    bool HasNonzeroValue(UINT s) const;

    vq::SharedSubsystemTable m_table; // names of the columns; one shared reference
    UINT m_nSubsystem;
    std::vector<double> m_values; // subsystem s at frequency f at f * count + s
};

class CQoUnfixVecFunc : public CQoVecFunc {
    DECLARE_SERIAL(CQoUnfixVecFunc)
public:
    CQoUnfixVecFunc() = default;
    CQoUnfixVecFunc(CString name, CQoSubsystemTable* pTable, UINT nFreq, CMElement* pParent = nullptr,
                    int nID = -1)
        : CQoVecFunc(name, pTable, nFreq, pParent, nID)
    {
    }
    ~CQoUnfixVecFunc() override = default;

    // out[f] = GetTotal(f) when n is the frequency count; otherwise out[0..n-1] = 0.
    virtual void GetTotal(double* out, UINT n) const;
    // The sum over all subsystems at frequency f (0 outside the frequencies).
    virtual double GetTotal(UINT f) const;

    // The vector form, then a version byte and the subsystem table as an object.
    void Serialize(CArchive& ar) override;
};

class CQoCavityFunc : public CQoUnfixVecFunc {
    DECLARE_SERIAL(CQoCavityFunc)
public:
    CQoCavityFunc() = default;
    CQoCavityFunc(CString name, CString cavity, CQoSubsystemTable* pTable, UINT nFreq,
                  CMElement* pParent = nullptr, int nID = -1);
    ~CQoCavityFunc() override = default;

    CString Cavity() const { return m_strCavity; }
    CString& Cavity() { return m_strCavity; }
    // As the vector function's, plus the cavity name.
    CQoCavityFunc& operator=(const CQoCavityFunc& other);

    void Serialize(CArchive& ar) override;

    // Automation members (the handlers of the dispatch map).
    BSTR _GetCavity();
    void _SetCavity(LPCSTR name);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    DECLARE_OLECREATE(CQoCavityFunc)

protected:
    CString m_strCavity;
};

class CQoCavity2Func : public CQoUnfixVecFunc {
    DECLARE_SERIAL(CQoCavity2Func)
public:
    CQoCavity2Func() = default;
    CQoCavity2Func(CString name, CString cavity1, CString cavity2, CQoSubsystemTable* pTable, UINT nFreq,
                   CMElement* pParent = nullptr, int nID = -1);
    ~CQoCavity2Func() override = default;

    // Cavity name 0 or 1 (not checked).
    CString Cavity(int index) const { return m_strCavity[index]; }
    CString& Cavity(int index) { return m_strCavity[index]; }
    // As the vector function's, plus both cavity names.
    CQoCavity2Func& operator=(const CQoCavity2Func& other);

    void Serialize(CArchive& ar) override;

    // Automation members (the handlers of the dispatch map).
    BSTR _GetCavity(LONG which);
    void _SetCavity(LONG which, LPCSTR name);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    DECLARE_OLECREATE(CQoCavity2Func)

protected:
    CString m_strCavity[2];
};

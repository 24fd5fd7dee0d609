#pragma once
// CQoClfFunc: the coupling loss factor of an SEA junction between two
// subsystems, one value per frequency in each direction (direction 0 from
// subsystem 0 to subsystem 1, direction 1 back), with its own table,
// clipboard and text forms and the robust power-law fit per direction.
#include "datacore/model/QoFuncElement.h"

struct IDispatch;

class CQoClfFunc : public CQoFuncElement {
    DECLARE_SERIAL(CQoClfFunc)
public:
    CQoClfFunc();
    // nFreq frequencies for the caller to fill; both directions nFreq values 0.0.
    CQoClfFunc(CString name, CString subsystem1, CString subsystem2, UINT nFreq, CMElement* pParent = nullptr,
               int nID = -1);
    ~CQoClfFunc() override = default;

    // Takes the other's frequency count, names, frequencies and values; element
    // name, id and parameters stay.
    CQoClfFunc& operator=(const CQoClfFunc& other);

    // Name 0 or 1 (not checked).
    CString GetSubsystem(UINT i) const { return m_strSubsystem[i]; }
    // Sets name 0 or 1; any other index is ignored.
    void SetSubsystem(UINT i, const char* name);
    // 0 when the text equals name 0, else 1 when it equals name 1, else -1.
    int GetIndex(CString name) const;

    // Value of direction d at frequency index f (not checked).
    double& DataValue(UINT f, UINT d) { return m_values[d][f]; }
    double DataValue(UINT f, UINT d) const { return m_values[d][f]; }
    double* GetDataPointer(UINT d) { return m_values[d].data(); }
    const double* GetDataPointer(UINT d) const { return m_values[d].data(); }

    void SetAllValues(double x) override;
    // Replaces in the element name and both subsystem names; TRUE when a
    // subsystem name changed.
    BOOL ReplaceName(const char* pszOld, const char* pszNew) override;

    // Fits direction 0, then direction 1; every changed value is one undo record.
    void DoRobustEstimation();

    // Table interface: one table of frequency rows and a column per direction.
    // ChangeDataValue addresses a value by j (frequency index) and k
    // (direction); i is ignored and recorded as 0.
    void GetSelection(UINT row, UINT col, UINT table, CQoSubsystemTable* out) const override;
    void ChangeDataValue(UINT i, UINT j, UINT k, double value, BOOL bUndo) override;
    void CopyToClipboard(CArchive& ar, BOOL bHeader, UINT table, CRect* sel) const override;
    void PasteFromClipboard(CArchive& ar, UINT table, CPoint* at) override;
    CString GetTableCellData(UINT row, UINT col, UINT table, UINT precision) override;
    UINT GetTableRowCount(UINT table) const override;
    UINT GetTableColCount(UINT table) const override;

    // Text form: the header line, then a line per direction: source name,
    // target name and a value field per frequency.
    BOOL Export(CStdioFile& file) override;
    BOOL Import(CStdioFile& file) override;

    // Copies band count, frequencies and both directions from a remote function.
    virtual BOOL CopyDataFromIDispatch(IDispatch* pSource);

    void Serialize(CArchive& ar) override;

    // Automation members (the handlers of the dispatch map).
    BSTR _GetSubsystem(LONG which);
    void _SetSubsystem(LONG which, LPCSTR name);
    double _GetValue(LONG band, LONG direction);
    void _SetValue(LONG band, LONG direction, double value);
    LONG _GetSubsystemIndex(LPCSTR name);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    DECLARE_OLECREATE(CQoClfFunc)

protected:
    void DoRobustEstimation(UINT d);

    CString m_strSubsystem[2];
    std::vector<double> m_values[2]; // per direction, one per frequency, owned
};

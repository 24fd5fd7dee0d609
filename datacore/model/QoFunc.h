#pragma once
// CQoFunc: one value per frequency (a spectrum). CQoDlfFunc (damping loss
// factor of one subsystem) and CQoPowerFunc (input power of one subsystem)
// add the subsystem name and its one-line text form.
#include "datacore/model/QoFuncElement.h"

struct IDispatch;

class CQoFunc : public CQoFuncElement {
    DECLARE_SERIAL(CQoFunc)
public:
    CQoFunc();
    // nFreq frequencies for the caller to fill and nFreq values 0.0.
    CQoFunc(CString name, UINT nFreq, CMElement* pParent = nullptr, int nID = -1);
    ~CQoFunc() override = default;

    // Copies frequency and value at each index both functions have; name, id,
    // parameters and table state stay.
    CQoFunc& operator=(const CQoFunc& other);

    double& DataValue(UINT i) { return m_values[i]; }
    double DataValue(UINT i) const { return m_values[i]; }
    double* GetDataPointer() { return m_values.data(); }
    const double* GetDataPointer() const { return m_values.data(); }

    void SetAllValues(double x) override;

    // Table interface: one table of frequency rows and one value column.
    // ChangeDataValue addresses the value by j (the frequency index); i and k
    // are ignored and recorded as 0.
    void GetSelection(UINT row, UINT col, UINT table, CQoSubsystemTable* out) const override;
    void ChangeDataValue(UINT i, UINT j, UINT k, double value, BOOL bUndo) override;
    void CopyToClipboard(CArchive& ar, BOOL bHeader, UINT table, CRect* sel) const override;
    void PasteFromClipboard(CArchive& ar, UINT table, CPoint* at) override;
    CString GetTableCellData(UINT row, UINT col, UINT table, UINT precision) override;
    UINT GetTableRowCount(UINT table) const override;
    UINT GetTableColCount(UINT table) const override;
    UINT GetTableFreqCount() const override;

    // Text form: the header line, then one data line (the element name, then
    // a value field per frequency), read back into the current frequencies.
    BOOL Export(CStdioFile& file) override;
    BOOL Import(CStdioFile& file) override;

    // Copies band count, frequencies and values from a remote function.
    virtual BOOL CopyDataFromIDispatch(IDispatch* pSource);

    void Serialize(CArchive& ar) override;

    // Automation members (the handlers of the dispatch map).
    double _GetValue(LONG band);
    void _SetValue(LONG band, double value);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    DECLARE_OLECREATE(CQoFunc)

protected:
    // Writes "<first>" and one value field per frequency, then "\n".
    BOOL ExportDataLine(CStdioFile& file, const CString& firstField) const;
    // Reads a data line: its first field into *pFirstField (when given), then
    // the values. FALSE for an empty or missing line.
    BOOL ImportDataLine(CStdioFile& file, CString* pFirstField);
    // The cells of the spectrum table; bZeroAsDigit shows zero and values
    // that are not numbers as a bare "0".
    CString SpectrumCellText(UINT row, UINT col, UINT precision, bool bZeroAsDigit) const;

    std::vector<double> m_values; // one per frequency, owned
};

class CQoDlfFunc : public CQoFunc {
    DECLARE_SERIAL(CQoDlfFunc)
public:
    explicit CQoDlfFunc(CString name = CString(), CString subsystem = CString(), UINT nFreq = 0,
                        CMElement* pParent = nullptr, int nID = -1);
    ~CQoDlfFunc() override = default;

    CQoDlfFunc& operator=(const CQoDlfFunc& other);

    CString GetSubsystem() const { return m_strSubsystem; }
    void SetSubsystem(const char* name) { m_strSubsystem = name; }
    // Replaces in the element name and the subsystem name; TRUE only when the
    // subsystem name changed.
    BOOL ReplaceName(const char* pszOld, const char* pszNew) override;

    // Replaces the values by the robust power-law fit over frequency; every
    // changed value is one undo record.
    void DoRobustEstimation();

    BOOL Export(CStdioFile& file) override;
    BOOL Import(CStdioFile& file) override;

    // As CQoFunc's cells, except that zero and values that are not numbers go
    // to the number formatter too.
    CString GetTableCellData(UINT row, UINT col, UINT table, UINT precision) override;

    void Serialize(CArchive& ar) override;

    // Automation members (the handlers of the dispatch map).
    BSTR _GetSubsystem();
    void _SetSubsystem(LPCSTR name);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    DECLARE_OLECREATE(CQoDlfFunc)

protected:
    CString m_strSubsystem;
};

class CQoPowerFunc : public CQoFunc {
    DECLARE_SERIAL(CQoPowerFunc)
public:
    explicit CQoPowerFunc(CString name = CString(), CString subsystem = CString(), UINT nFreq = 0,
                          CMElement* pParent = nullptr, int nID = -1);
    ~CQoPowerFunc() override = default;

    CQoPowerFunc& operator=(const CQoPowerFunc& other);

    CString GetSubsystem() const { return m_strSubsystem; }
    void SetSubsystem(const char* name) { m_strSubsystem = name; }
    BOOL ReplaceName(const char* pszOld, const char* pszNew) override;

    BOOL Export(CStdioFile& file) override;
    BOOL Import(CStdioFile& file) override;

    void Serialize(CArchive& ar) override;

    // Automation members (the handlers of the dispatch map).
    BSTR _GetSubsystem();
    void _SetSubsystem(LPCSTR name);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    DECLARE_OLECREATE(CQoPowerFunc)

protected:
    CString m_strSubsystem;
};

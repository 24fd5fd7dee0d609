#pragma once
// CQoFuncElement: a table whose values run over a frequency axis (band
// frequencies in Hz), with the header line of the text form.
#include <functional>
#include <string>
#include <vector>

#include "datacore/model/QoTableData.h"

class CStdioFile;

class CQoFuncElement : public CQoTableData {
    DECLARE_SERIAL(CQoFuncElement)
public:
    CQoFuncElement();
    // Allocates nFreq frequencies (0.0) for the caller to fill.
    CQoFuncElement(CString name, UINT nFreq, CMElement* pParent = nullptr, int nID = -1);
    ~CQoFuncElement() override = default;

    UINT GetDataCount() const { return static_cast<UINT>(m_freq.size()); }
    // The frequency at i (not checked).
    double& DataIndex(UINT i) { return m_freq[i]; }
    double DataIndex(UINT i) const { return m_freq[i]; }
    // The first index whose frequency lies within FLT_EPSILON of f, or -1.
    int GetDataIndex(double f) const;

    // Text form: "[name]\tid\n", then what each class adds.
    virtual BOOL Export(CStdioFile& file);
    // Reads the header line: the name between the first "[" and the last "]",
    // the id after it when above 0. FALSE (and nothing changed) without both
    // brackets, on an empty line or at the end of the file.
    virtual BOOL Import(CStdioFile& file);
    virtual void SetAllValues(double x);
    virtual void Empty();

    void Serialize(CArchive& ar) override;

    // Automation members (the handlers of the dispatch map).
    LONG _GetDataCount();
    LONG _FindDataIndex(double frequency);
    void _SetAllValues(const VARIANT& value);
    void _Empty();
    double _GetDataIndex(LONG band);
    void _SetDataIndex(LONG band, double frequency);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

protected:
    // Code 3 at the position unless the band is one of the function's.
    void CheckBand(LONG band, int position) const;

    // Runs a text export or import step; a CFileException ends it with FALSE.
    static BOOL CatchFileErrors(const std::function<BOOL()>& body);

    std::vector<double> m_freq; // band frequencies in Hz, owned
};

namespace vq {
// One value field of the text form: string resource 11616 (a tab and the
// number) applied to the value. Without a usable resource (missing, or not
// one floating conversion) the field is "\t%.17g", which reads back exactly.
CString valueField(double value);
// The same in two steps, for writers of many values: the format once, then each field.
std::string valueFieldFormat();
CString valueField(double value, const std::string& format);
// Reads count stored doubles into values, growing it as the data arrives, so
// that a damaged count fails at the end of the data, not in one huge allocation.
void readDoubles(CArchive& ar, std::vector<double>& values, UINT count);
// Takes the value fields of a text line from fields[first] on, one per value,
// by atof: fields past the last value are ignored, and values without a field
// keep what they held. Returns the number of values set.
UINT readValueFields(const std::vector<CString>& fields, size_t first, double* values, UINT count);
} // namespace vq

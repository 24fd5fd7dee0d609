/*
 * Supplies the frequency axis of the function classes, along with the text and binary helpers they
 * use to read and write values. A text export starts with a header line holding the name and id,
 * after which derived classes add their data. In an archive, the band count and frequencies come
 * before anything a derived class stores, so that class can size its values from them.
 */
#include "datacore/model/QoFuncElement.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/mfc/File.h"
#include "platform/mfc/Resource.h"

IMPLEMENT_SERIAL(CQoFuncElement, CQoTableData, VERSIONABLE_SCHEMA | 101)

namespace {

constexpr UINT IDS_VALUE_FIELD_FORMAT = 11616;
constexpr const char* kFallbackValueFormat = "\t%.17g";

// A printf format with exactly one conversion, and that one for a double.
bool isOneDoubleFormat(const std::string& format)
{
    // The format comes from a resource and is passed to a variadic Format call with one double, so
    // any other conversion would be undefined behaviour. "%.17g" and "%lf" pass; "%d", "%*g" and a
    // format with two conversions fail, while "%%" is skipped as a literal.
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        ++i;
        if (i < format.size() && format[i] == '%')
            continue;
        while (i < format.size() && std::strchr("-+ #0", format[i]))
            ++i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9')
            ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                ++i;
        }
        if (i < format.size() && format[i] == 'l')
            ++i;
        if (i >= format.size() || !std::strchr("eEfFgGaA", format[i]))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

} // namespace

std::string vq::valueFieldFormat()
{
    std::string format = loadResourceString(IDS_VALUE_FIELD_FORMAT);
    // The fallback brings its own leading tab, and 17 significant digits are enough to restore a
    // double exactly.
    return isOneDoubleFormat(format) ? format : std::string(kFallbackValueFormat);
}

CString vq::valueField(double value, const std::string& format)
{
    CString text;
    text.Format(format.c_str(), value);
    return text;
}

CString vq::valueField(double value) { return valueField(value, valueFieldFormat()); }

void vq::readDoubles(CArchive& ar, std::vector<double>& values, UINT count)
{
    // The vector grows only as data arrives, so a wrong count in a damaged archive ends in an
    // exception instead of one huge allocation. A count of 10000 is read as 8192 and then 1808
    // values.
    constexpr UINT kChunk = 8192;
    values.clear();
    for (UINT done = 0; done < count;) {
        UINT n = std::min(kChunk, count - done);
        values.resize(static_cast<size_t>(done) + n);
        UINT bytes = n * static_cast<UINT>(sizeof(double));
        if (ar.Read(values.data() + done, bytes) != bytes)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        done += n;
    }
}

// Returns how many values were set. With first = 1, 3 fields and a count of 4, two values are set
// and the last two keep their contents.
UINT vq::readValueFields(const std::vector<CString>& fields, size_t first, double* values, UINT count)
{
    UINT set = 0;
    for (; set < count && first + set < fields.size(); ++set)
        values[set] = atofC(fields[first + set]);
    return set;
}

CQoFuncElement::CQoFuncElement() : CQoTableData() {}

CQoFuncElement::CQoFuncElement(CString name, UINT nFreq, CMElement* pParent, int nID)
    : CQoTableData(name, pParent, nID), m_freq(nFreq, 0.0)
{
}

int CQoFuncElement::GetDataIndex(double f) const
{
    // The tolerance is absolute, about 1.2e-7 whatever the frequency, so 1000.0001 does not match
    // 1000. The first match wins.
    for (size_t i = 0; i < m_freq.size(); ++i)
        if (std::fabs(m_freq[i] - f) <= FLT_EPSILON)
            return static_cast<int>(i);
    return -1;
}

BOOL CQoFuncElement::CatchFileErrors(const std::function<BOOL()>& body)
{
    try {
        return body();
    } catch (CFileException* e) {
        // MFC throws file exceptions as pointers that the catcher must delete. Other exception
        // types pass through to the caller.
        e->Delete();
        return FALSE;
    }
}

BOOL CQoFuncElement::Export(CStdioFile& file)
{
    return CatchFileErrors([&] {
        CString header;
        header.Format("[%s]\t%d\n", static_cast<LPCSTR>(m_strName), m_nID);
        file.WriteString(header);
        return TRUE;
    });
}

BOOL CQoFuncElement::Import(CStdioFile& file)
{
    return CatchFileErrors([&] {
        CString line;
        if (!file.ReadString(line) || line.IsEmpty())
            return FALSE;
        // Taking the first '[' and the last ']' lets a name contain brackets: "[a]b]", tab, "7"
        // gives the name "a]b" and id 7.
        int open = line.Find('[');
        int close = line.ReverseFind(']');
        if (open < 0 || close < open)
            return FALSE;
        m_strName = line.Mid(open + 1, close - open - 1);
        long id = std::strtol(static_cast<LPCSTR>(line) + close + 1, nullptr, 10);
        // A missing, zero or negative id keeps the current one, so an exported -1 does not
        // overwrite it.
        if (id > 0)
            m_nID = static_cast<int>(std::min<long>(id, INT_MAX));
        return TRUE;
    });
}

void CQoFuncElement::SetAllValues(double) {}

// SetAllValues is virtual and does nothing at this level, so a derived class clears its own values
// while the frequencies stay.
void CQoFuncElement::Empty() { SetAllValues(0.0); }

void CQoFuncElement::Serialize(CArchive& ar)
{
    CQoTableData::Serialize(ar);
    if (ar.IsStoring()) {
        vq::storeVersionByte(ar, *this);
        ar << GetDataCount();
        if (!m_freq.empty())
            ar.Write(m_freq.data(), GetDataCount() * static_cast<UINT>(sizeof(double)));
    } else {
        vq::loadVersionByte(ar);
        UINT count = 0;
        ar >> count;
        vq::readDoubles(ar, m_freq, count);
    }
}

/*
 * Supplies the common behaviour of tabular function data: undoable value changes, clipboard paste,
 * storage, closing of the viewer frame and number parsing in a fixed locale. PasteTableText splits
 * each line at tabs, parses the fields strictly and hands the numbers to the caller's setCell.
 * ChangeCellValue pushes the old value on the undo stack before it overwrites a cell; UndoData
 * pops it and sends it back through the virtual ChangeDataValue. The table operations here
 * describe an empty table, so derived classes supply the sizes, texts and setters.
 */
#include "datacore/model/QoTableData.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/ui/FrameWnd.h"

IMPLEMENT_SERIAL(CQoTableData, CMElement, VERSIONABLE_SCHEMA | 101)

namespace {

vq::FrameCloser& frameCloser()
{
    static vq::FrameCloser closer;
    return closer;
}

locale_t cLocale()
{
    // Created on first use and kept for the life of the process; with it a point is the decimal
    // separator whatever locale the program has set.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Compares characters directly, so neither the current locale nor a negative char value affects
// the result.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits; whether there was one.
bool skipDigits(const char*& p)
{
    const char* start = p;
    while (isDigit(*p))
        ++p;
    return p != start;
}

// The end of the decimal number that starts at p (sign, digits with an optional
// point, optional exponent), or nullptr when none starts there. An exponent
// without digits is not part of the number; strict refuses it.
const char* scanDecimal(const char* p, bool strict)
{
    if (*p == '+' || *p == '-')
        ++p;
    bool intDigits = skipDigits(p);
    bool fracDigits = false;
    if (*p == '.') {
        const char* q = p + 1;
        fracDigits = skipDigits(q);
        // A point needs a digit on at least one side: "5." and ".5" are taken whole, while a lone
        // "." leaves p in place and ends in nullptr below.
        if (intDigits || fracDigits)
            p = q;
    }
    if (!intDigits && !fracDigits)
        return nullptr;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        // For "2e+" no exponent digits follow, so p stays behind the "2" in the lenient scan.
        if (skipDigits(q))
            p = q;
        else if (strict)
            return nullptr;
    }
    return p;
}

} // namespace

vq::FrameCloser vq::setFrameCloser(FrameCloser closer)
{
    // The moved-from function is in an unspecified state until the next line assigns it. Passing
    // an empty closer brings back the WM_CLOSE default.
    FrameCloser previous = std::move(frameCloser());
    frameCloser() = std::move(closer);
    return previous;
}

void vq::closeFrameWindow(CFrameWnd* pFrame, HWND hFrame)
{
    if (!pFrame || !hFrame)
        return;
    // pFrame may already dangle, so it is compared and not dereferenced. The permanent map gives
    // NULL for a window that is gone and a different object if the handle was reused.
    const void* live = CWnd::FromHandlePermanent(hFrame);
    if (live != static_cast<const void*>(pFrame))
        return;
    if (frameCloser())
        frameCloser()(pFrame);
    else
        ::SendMessage(hFrame, WM_CLOSE, 0, 0);
}

HWND vq::frameHandle(CFrameWnd* pFrame) { return pFrame ? pFrame->GetSafeHwnd() : nullptr; }

void CQoTableData::SetThisFrameWnd(CFrameWnd* pFrame)
{
    m_pThisFrameWnd = pFrame;
    m_hThisFrameWnd = vq::frameHandle(pFrame);
}

bool vq::readNumberStrict(const char* field, double& value)
{
    if (!field)
        return false;
    const char* p = field;
    while (isBlank(*p))
        ++p;
    const char* start = p;
    const char* end = scanDecimal(start, true);
    if (!end)
        return false;
    p = end;
    while (isBlank(*p))
        ++p;
    // Text after the number, as in "12 Hz", rejects the whole field and leaves value untouched.
    if (*p != '\0')
        return false;
    value = strtod_l(std::string(start, end).c_str(), nullptr, cLocale());
    return true;
}

double vq::readNumberPrefix(const char* text, bool* overflow)
{
    if (overflow)
        *overflow = false;
    if (!text)
        return 0.0;
    const char* start = text;
    while (isBlank(*start))
        ++start;
    const char* end = scanDecimal(start, false);
    if (!end)
        return 0.0;
    // strtod sets errno on a range error but does not clear it on success, so an older ERANGE
    // would otherwise be mistaken for this call's.
    errno = 0;
    // Converts just the scanned characters: given all of "0x10", strtod would read hex 16 instead
    // of 0.
    double value = strtod_l(std::string(start, end).c_str(), nullptr, cLocale());
    // ERANGE can also report underflow; the infinity test keeps tiny values from counting as
    // overflow.
    if (overflow && errno == ERANGE && std::isinf(value))
        *overflow = true;
    return value;
}

// Passes the text straight to strtod, so unlike the two readers above it accepts "inf", "nan" and
// hex.
double vq::atofC(const char* text) { return text ? strtod_l(text, nullptr, cLocale()) : 0.0; }

// Yields one field more than there are tabs: "a\t" gives "a" and an empty field, and an empty line
// gives one empty field.
std::vector<CString> vq::splitTabFields(const CString& line)
{
    constexpr int kMaxField = 255;
    std::vector<CString> fields;
    int start = 0;
    for (;;) {
        int tab = line.Find('\t', start);
        int end = tab < 0 ? line.GetLength() : tab;
        fields.push_back(line.Mid(start, std::min(end - start, kMaxField)));
        if (tab < 0)
            return fields;
        start = tab + 1;
    }
}

CQoTableData::CQoTableData(CString name, CMElement* pParent, int nID)
    : CMElement(name, pParent, nID), m_pThisFrameWnd(nullptr), m_nTableDataType(vq::baseTableData),
      m_bCanChangeValues(FALSE)
{
}

CQoTableData::~CQoTableData()
{
    // Must come first: the close is synchronous, so the frame's handlers run while the undo
    // records and parameters still exist. The derived part is already destroyed, and virtual calls
    // reach this class's versions.
    vq::closeFrameWindow(m_pThisFrameWnd, m_hThisFrameWnd);
    for (int i = 0; i < m_undo.GetSize(); ++i)
        delete m_undo[i];
    m_undo.RemoveAll();
    m_params.DeleteAll();
}

void CQoTableData::AddDataToUndoBuffer(UINT i, UINT j, UINT k, double old)
{
    m_undo.Add(new tagQOUNDODATA{i, j, k, old});
}

UINT CQoTableData::UndoData()
{
    int n = m_undo.GetSize();
    if (n == 0)
        return 0xFFFFFFFF;
    tagQOUNDODATA* record = m_undo[n - 1];
    // Popped before the change is applied, and applied with bUndo FALSE, so undoing does not push
    // a new record. The record itself is freed only after its i has been read.
    m_undo.RemoveAt(n - 1);
    ChangeDataValue(record->i, record->j, record->k, record->value, FALSE);
    UINT i = record->i;
    delete record;
    return i;
}

tagQOUNDODATA* CQoTableData::GetUndoData(int index) const
{
    return index >= 0 && index < m_undo.GetSize() ? m_undo[index] : nullptr;
}

BOOL CQoTableData::ChangeCellValue(double& cell, UINT i, UINT j, UINT k, double value, BOOL bUndo)
{
    double old = cell;
    // A cell holding NaN therefore cannot be changed this way, and 0.0 to -0.0 counts as no
    // change.
    if (old == value || std::isnan(old) || std::isnan(value))
        return FALSE;
    if (bUndo)
        AddDataToUndoBuffer(i, j, k, old);
    cell = value;
    return TRUE;
}

CString CQoTableData::ClipboardCellText(UINT row, UINT col, UINT table) const
{
    // The cell texts do not change the table; the interface just never said so.
    return const_cast<CQoTableData*>(this)->GetTableCellData(row, col, table, 0);
}

void CQoTableData::PasteTableText(CArchive& ar, UINT table, const CPoint* at,
                                  const std::function<void(UINT row, UINT col, double value)>& setCell)
{
    CString line;
    if (!ar.ReadString(line) || line.IsEmpty())
        return;

    // A line with a field that is not a number is a header; empty fields (a
    // trailing tab) decide nothing.
    bool header = false;
    for (const CString& field : vq::splitTabFields(line)) {
        double v;
        if (!field.IsEmpty() && !vq::readNumberStrict(field, v))
            header = true;
    }
    if (header && !ar.ReadString(line))
        return;

    // Row and column 0 are headers, so a missing, zero or negative start becomes 1; testing before
    // the cast keeps negatives from turning into huge unsigned values.
    const UINT firstCol = at && at->x > 1 ? static_cast<UINT>(at->x) : 1;
    UINT row = at && at->y > 1 ? static_cast<UINT>(at->y) : 1;
    while (row < GetTableRowCount(table)) {
        std::vector<CString> fields = vq::splitTabFields(line);
        UINT col = firstCol;
        // With a header line, "100\t1.5\t2" skips the 100 and puts 1.5 and 2 in the first two
        // target columns; without one, 100 is pasted too. A field that is not a number uses up no
        // column.
        for (size_t f = header ? 1 : 0; f < fields.size() && col < GetTableColCount(table); ++f) {
            double value;
            if (vq::readNumberStrict(fields[f], value))
                setCell(row, col++, value);
        }
        ++row;
        if (!ar.ReadString(line))
            break;
    }
}

COLORREF CQoTableData::GetTableCellColor(UINT, UINT, UINT) const { return 0; }
void CQoTableData::GetSelection(UINT, UINT, UINT, CQoSubsystemTable*) const {}
void CQoTableData::ChangeDataValue(UINT, UINT, UINT, double, BOOL) {}
void CQoTableData::CopyToClipboard(CArchive&, BOOL, UINT, CRect*) const {}
void CQoTableData::PasteFromClipboard(CArchive&, UINT, CPoint*) {}
CString CQoTableData::GetTableCellData(UINT, UINT, UINT, UINT) { return CString(); }
UINT CQoTableData::GetTableRowCount(UINT) const { return 0; }
UINT CQoTableData::GetTableColCount(UINT) const { return 0; }
UINT CQoTableData::GetTableFreqCount() const { return 0; }
CString CQoTableData::GetFreqIndicator(UINT) { return CString(); }
// Forwards to the virtual frequency count, so a class that overrides only that one, as CQoVecFunc
// does, gets a matching index count.
UINT CQoTableData::GetTableIndexCount() const { return GetTableFreqCount(); }
CString CQoTableData::GetTableIndexText(UINT table) { return GetFreqIndicator(table); }

void CQoTableData::Serialize(CArchive& ar)
{
    CMElement::Serialize(ar);
    if (ar.IsStoring()) {
        // Loading must read in this same order: base data, version byte, flag, then parameters.
        // The parameters are written only if the version byte was, since the loader decides by it
        // whether to expect them.
        BOOL wroteVersion = vq::storeVersionByte(ar, *this);
        ar << m_bCanChangeValues;
        if (wroteVersion)
            m_params.Serialize(ar);
    } else {
        int version = vq::loadVersionByte(ar);
        ar >> m_bCanChangeValues;
        // An old form has no parameter list: the current one stays.
        if (version >= vq::kDataCoreVersion) {
            m_params.DeleteAll();
            m_params.Serialize(ar);
        }
    }
}

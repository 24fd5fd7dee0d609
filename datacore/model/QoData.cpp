/*
 * Ties a frequency domain, a table of subsystem names and a set of child functions into one data
 * set. SetFreqInfo builds the octave manager from which band counts and frequencies are then read,
 * so it has to run before bands are added or loaded. Children are found by a fixed id or by a name
 * built from a host string, and SetChildSubsystemTable points the matrices and vectors at the
 * common name table. The connection map is a separate byte array sized for the table and bands
 * present when it was built, so its queries check against that size as well as the current domain.
 */
#include "datacore/model/QoData.h"

#include <algorithm>
#include <cfloat>
#include <string>
#include <utility>

#include "datacore/model/QoClfFunc.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoVecFunc.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Resource.h"

IMPLEMENT_SERIAL(CQoData, CMElement, VERSIONABLE_SCHEMA | 101)

UINT CQoData::sm_nCreationCount = 0;

namespace {

constexpr UINT IDS_NO_ETA_MATRIX = 11601;
constexpr UINT IDS_NO_MODAL_DENSITY = 11602;
constexpr UINT IDS_NO_CLF_DLF_MATRIX = 11603;
// Format texts for child names. FindChildNamed puts the subsystem names into them, so a child is
// found only if its name was built from the same text.
constexpr UINT IDS_CLF_NAME = 11608;
constexpr UINT IDS_INTRINSIC_DLF_NAME = 11609;
constexpr UINT IDS_TOTAL_DLF_NAME = 11610;
constexpr UINT IDS_NO_WAVE_NUMBER = 11613;
constexpr UINT IDS_OCTAVE_DOMAIN = 11805;
constexpr UINT IDS_THIRD_OCTAVE_DOMAIN = 11806;
constexpr UINT IDS_USER_DOMAIN = 11808;

// Ids by which the typed getters find their child. A child created under another number is
// reported as missing.
constexpr int kEtaMatrixId = 2;
constexpr int kModalDensityId = 4;
constexpr int kClfDlfMatrixId = 31;
constexpr int kWaveNumberId = 35;
// Makes SetFreqInfo build a COctaveManagerEx. The number is also written to the archive, where
// loading uses it to choose the manager before reading its bands.
constexpr int kUserDefinedType = 3;
constexpr const char* kUserDomainKeyword = "USER_DEFINED_FREQUENCY_DOMAIN";
// Returned by the single-value hooks when there is nothing to give; 0.0 would look like a real
// result.
constexpr double kNoValue = -FLT_MAX;

// An empty subsystem name is written as a line holding one tab, so that it
// does not end the name list (an empty line does).
constexpr const char* kEmptyNameLine = "\t";

bool isUserDefined(const COctaveManager* pManager)
{
    // Asks the manager object itself rather than m_nDomainType, so the casts and band access that
    // follow match the object that exists. A null manager counts as not user defined.
    return pManager && pManager->IsKindOf(RUNTIME_CLASS(COctaveManagerEx));
}

// A host string with its "%s" conversions replaced by the arguments in
// order ("%%" gives "%"); any other conversion is left as it stands, so that
// a host text can never make the formatting read arguments it was not given.
CString formatNames(UINT idFormat, const char* a, const char* b = nullptr)
{
    std::string format = vq::loadResourceString(idFormat), out;
    const char* args[] = {a, b};
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // Tested before %s so that "%%s" gives the text "%s" and uses up no argument. For example
        // "%s %% %s" with A and B gives "A % B".
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next < 2) {
            // A null argument becomes empty text. The inserted name is not scanned again, so a
            // name containing "%s" stays as it is; a third "%s" in the format is copied unchanged.
            out += args[next] ? args[next] : "";
            ++next;
            ++i;
        } else {
            out += format[i];
        }
    }
    return CString(std::string_view(out));
}

// Frequencies in text with every digit a double needs to read back the same.
CString freqText(double f) { return CString(std::string_view(vq::formatC("%.17g", f))); }

} // namespace

CQoData::CQoData(CString name, CMElement* pParent, int nID, int domainType, double start, double end)
    : CMElement(name, pParent, nID), m_nMergeOrder(-1), m_nConnectionCount(0), m_nSerialNumber(0),
      m_creationTime(CTime::GetCurrentTime()), m_nDomainType(-1), m_dStartFreq(0), m_dEndFreq(0)
{
    m_table.adopt(new CQoSubsystemTable);
    // Replaces the placeholder domain from the initializer list and creates the octave manager, so
    // a new data set can answer band queries at once.
    SetFreqInfo(domainType, start, end);
    m_nSerialNumber = ++sm_nCreationCount;
}

CQoData::~CQoData() { m_params.DeleteAll(); }

// ---------------------------------------------------------------- hooks

double CQoData::ExtractClf(CString, CString, UINT) { return kNoValue; }
// The array forms leave the caller's buffer untouched and return 0, so the buffer may be read only
// after checking the result.
int CQoData::ExtractClf(CString, CString, double*, UINT) { return 0; }
CMElement* CQoData::ExtractClf(CString, CString) { return nullptr; }
double CQoData::ExtractTotalDlf(CString, UINT) { return kNoValue; }
int CQoData::ExtractTotalDlf(CString, double*, UINT) { return 0; }
CMElement* CQoData::ExtractTotalDlf(CString) { return nullptr; }
double CQoData::ExtractIntrinsicDlf(CString, UINT) { return kNoValue; }
int CQoData::ExtractIntrinsicDlf(CString, double*, UINT) { return 0; }
CMElement* CQoData::ExtractIntrinsicDlf(CString) { return nullptr; }
double CQoData::ExtractModalDensity(CString, UINT) { return kNoValue; }
int CQoData::ExtractModalDensity(CString, double*, UINT) { return 0; }
double CQoData::ExtractWaveNumber(CString, UINT) { return kNoValue; }
int CQoData::ExtractWaveNumber(CString, double*, UINT) { return 0; }

// ---------------------------------------------------------------- children

CMElement* CQoData::FindChildById(int nID, const CRuntimeClass* pClass, UINT idMessage, BOOL bMessage)
{
    // Only children are looked at: a data set whose own id is a child id must
    // still find its child.
    CMElement* pChild = FindOneChild(nID);
    // A child with the right id but another class counts as missing. The getters below use
    // static_cast on the strength of this test.
    if (pChild && !pChild->IsKindOf(pClass))
        pChild = nullptr;
    if (!pChild && bMessage) {
        AfxMessageBox(formatNames(idMessage, m_strName), MB_OK);
    }
    return pChild;
}

CMElement* CQoData::FindChildNamed(UINT idFormat, const char* a, const char* b)
{
    // The order of a and b matters: they fill the first and second %s, so A, B and B, A look for
    // different children. Formats with one %s ignore b.
    return FindOneChild(formatNames(idFormat, a, b), TRUE);
}

CQoMatFunc* CQoData::GetEtaMatrix(BOOL bMessage)
{
    return static_cast<CQoMatFunc*>(
        FindChildById(kEtaMatrixId, RUNTIME_CLASS(CQoMatFunc), IDS_NO_ETA_MATRIX, bMessage));
}

CQoVecFunc* CQoData::GetModalDensity(BOOL bMessage)
{
    return static_cast<CQoVecFunc*>(
        FindChildById(kModalDensityId, RUNTIME_CLASS(CQoVecFunc), IDS_NO_MODAL_DENSITY, bMessage));
}

CQoVecFunc* CQoData::GetWaveNumber(BOOL bMessage)
{
    return static_cast<CQoVecFunc*>(
        FindChildById(kWaveNumberId, RUNTIME_CLASS(CQoVecFunc), IDS_NO_WAVE_NUMBER, bMessage));
}

CQoMatFunc* CQoData::GetClfDlfMatrix(BOOL bMessage)
{
    return static_cast<CQoMatFunc*>(
        FindChildById(kClfDlfMatrixId, RUNTIME_CLASS(CQoMatFunc), IDS_NO_CLF_DLF_MATRIX, bMessage));
}

CQoClfFunc* CQoData::GetClf(CString& from, CString& to, BOOL bOneWay)
{
    // A child that has the name but is no CQoClfFunc ends the search with null; the reverse name
    // is not tried then.
    if (CMElement* pChild = FindChildNamed(IDS_CLF_NAME, from, to))
        return pChild->IsKindOf(RUNTIME_CLASS(CQoClfFunc)) ? static_cast<CQoClfFunc*>(pChild) : nullptr;
    if (bOneWay)
        return nullptr;
    CString reverseFrom = to, reverseTo = from;
    // Passing TRUE stops the recursion after one level. Copies are used so that the caller's names
    // stay unchanged if this search fails too.
    CQoClfFunc* pReverse = GetClf(reverseFrom, reverseTo, TRUE);
    // If B, A is asked for and only the A, B child exists, the caller's names become A, B and
    // match the order in the name of the function returned. Callers must therefore use from and to
    // as they stand after the call.
    if (pReverse)
        std::swap(from, to);
    return pReverse;
}

CQoDlfFunc* CQoData::GetTotalDlf(CString name)
{
    CMElement* pChild = FindChildNamed(IDS_TOTAL_DLF_NAME, name);
    return pChild && pChild->IsKindOf(RUNTIME_CLASS(CQoDlfFunc)) ? static_cast<CQoDlfFunc*>(pChild) : nullptr;
}

CQoDlfFunc* CQoData::GetIntrinsicDlf(CString name)
{
    CMElement* pChild = FindChildNamed(IDS_INTRINSIC_DLF_NAME, name);
    return pChild && pChild->IsKindOf(RUNTIME_CLASS(CQoDlfFunc)) ? static_cast<CQoDlfFunc*>(pChild) : nullptr;
}

void CQoData::SetChildSubsystemTable()
{
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* pChild = m_children[i];
        // IsKindOf also accepts derived classes, so these two have to be passed over before the
        // general tests below, or they could be given the common table.
        if (pChild->IsKindOf(RUNTIME_CLASS(CQoUnfixVecFunc)) ||
            pChild->IsKindOf(RUNTIME_CLASS(CQoUnfixMatFunc)))
            continue;
        if (pChild->IsKindOf(RUNTIME_CLASS(CQoMatFunc))) {
            auto* pMatrix = static_cast<CQoMatFunc*>(pChild);
            // Rows and columns refer to the same table object, so a name change in it shows on
            // both sides of the matrix.
            pMatrix->SetRowSubsystemTable(m_table.get());
            pMatrix->SetColSubsystemTable(m_table.get());
        } else if (pChild->IsKindOf(RUNTIME_CLASS(CQoVecFunc))) {
            static_cast<CQoVecFunc*>(pChild)->SetSubsystemTable(m_table.get());
        }
    }
}

// ---------------------------------------------------------------- subsystems and bands

UINT CQoData::GetFreqCount() const { return m_pOctaveManager ? m_pOctaveManager->GetFreqCount() : 0; }

// Callers keep the band below GetFreqCount(), as it is handed on unchecked. Without a manager the
// count is 0 and the frequency 0.0.
double CQoData::GetFreq(UINT band) const { return m_pOctaveManager ? m_pOctaveManager->GetFreq(band) : 0.0; }

void CQoData::SetSubsystemTable(CQoSubsystemTable* pTable)
{
    if (!pTable)
        return;
    // The names are copied into the existing table object instead of exchanging the object, so
    // children that already point to it see the new names. A null argument changes nothing.
    if (!m_table.get())
        m_table.adopt(new CQoSubsystemTable);
    *m_table.get() = *pTable;
}

void CQoData::GetSubsystemTable(CQoSubsystemTable* pTable) const
{
    const_cast<CQoData*>(this)->SetSubsystemTable(pTable);
}

CString CQoData::GetSubsystem(UINT index) const
{
    return index < GetSubsystemCount() ? m_table.get()->At(static_cast<int>(index)) : CString();
}

void CQoData::SetFreqInfo(int type, double start, double end)
{
    m_nDomainType = type;
    m_dStartFreq = start;
    m_dEndFreq = end;
    // The old manager is destroyed here, so pointers to it must not be kept across a call. The
    // connection map is left alone and still has the band count it was built with.
    m_pOctaveManager.reset();
    // A user-defined manager is not given start and end; its bands come later from ReadUserBands
    // or from its own Serialize.
    if (type == kUserDefinedType)
        m_pOctaveManager = std::make_unique<COctaveManagerEx>(kUserDefinedType);
    else
        m_pOctaveManager = std::make_unique<COctaveManager>(type, start, end);
}

// ---------------------------------------------------------------- connection map

void CQoData::FreeConnectionMap()
{
    m_connections.clear();
    m_nConnectionCount = 0;
}

BOOL CQoData::RebuildConnectionMap()
{
    // Dropping the old map first means that each failure below leaves a count of 0, which the
    // queries treat as no connections.
    FreeConnectionMap();
    if (!m_connectionTable.get())
        return FALSE;
    size_t count = static_cast<size_t>(m_connectionTable.count());
    size_t bands = GetFreqCount();
    if (count == 0 || bands == 0)
        return FALSE;
    // One byte per ordered pair and band: 3 subsystems and 10 bands need 3 * 3 * 10 = 90 bytes.
    // The factors are size_t so that the product is not formed in int.
    m_connections.assign(count * count * bands, 0);
    // Set only after the allocation, so if that throws, the count remains 0 and no query reads the
    // map.
    m_nConnectionCount = static_cast<int>(count);
    return TRUE;
}

BOOL CQoData::CreateConnectionInfo(CQoSubsystemTable* pTable)
{
    m_connectionTable.share(pTable);
    // The map has to exist with all flags at 0 before UpdateConnectionInfo runs. With no table, no
    // names or no bands the call fails here with an empty map.
    if (!RebuildConnectionMap())
        return FALSE;
    return UpdateConnectionInfo();
}

int CQoData::ConnectionIndex(const CString& name) const
{
    int index = m_connectionTable.get() ? m_connectionTable.get()->GetIndex(name) : -1;
    // Names added to the table after the map was built have no flags.
    return index < m_nConnectionCount ? index : -1;
}

BYTE CQoData::IsConnected(CString a, CString b, UINT band)
{
    // The map keeps the band count it was built with; the domain may have changed since.
    if (m_nConnectionCount <= 0 || band >= GetFreqCount() || band >= ConnectionBands())
        return 0;
    // The names are by-value copies, so removing the sign does not alter the caller's text.
    CGfxUtil::RemoveWaveSign(a);
    CGfxUtil::RemoveWaveSign(b);
    int i = ConnectionIndex(a);
    int j = ConnectionIndex(b);
    // 0 stands for an unknown name as well as for an unconnected pair. The flags are kept per
    // direction, so exchanging a and b can give another result.
    return i >= 0 && j >= 0 ? ConnectionByte(i, j, band) : 0;
}

void CQoData::GetConnections(CString name, CQoSubsystemTable* out, UINT band, BYTE type)
{
    if (m_nConnectionCount <= 0 || !out || band >= GetFreqCount() || band >= ConnectionBands())
        return;
    // Reached only after the checks above; when they return, out keeps its former names. An
    // unknown name below leaves it empty.
    out->Clear();
    CGfxUtil::RemoveWaveSign(name);
    int i = ConnectionIndex(name);
    if (i < 0)
        return;
    // The table may have grown or shrunk since the map was built. The smaller count keeps j inside
    // both the names and the map.
    int count = std::min(m_connectionTable.count(), m_nConnectionCount);
    for (int j = 0; j < count; ++j) {
        CString other = m_connectionTable.get()->At(j);
        if (other == name)
            continue;
        BYTE c = ConnectionByte(i, j, band);
        // 0xFF accepts a flag in either direction. Other types compare only bits 0x01 and 0x10 of
        // the forward byte, and both must agree: type 0x01 accepts 0x01 but not 0x11, and type 0
        // lists the subsystems with neither bit set.
        bool add = type == 0xFF ? (c != 0 || ConnectionByte(j, i, band) != 0)
                                : (c & 0x01) == (type & 0x01) && (c & 0x10) == (type & 0x10);
        if (add)
            out->Add(other);
    }
}

// ---------------------------------------------------------------- text form

void CQoData::WriteDomain(CStdioFile& file) const
{
    UINT count = GetFreqCount();
    // Without bands the domain is written as it was asked for.
    double first = count ? GetFreq(0) : m_dStartFreq;
    double last = count ? GetFreq(count - 1) : m_dEndFreq;
    if (isUserDefined(m_pOctaveManager.get())) {
        file.WriteString(CString(kUserDomainKeyword) + "\n");
        file.WriteString(freqText(first) + "\n" + freqText(last) + "\n");
        // The order centre, lower, upper is the one ReadUserBands expects. The centre of the last
        // band repeats the end frequency written above, which is how the reader recognises the end
        // of the list.
        for (UINT band = 0; band < count; ++band)
            file.WriteString(freqText(m_pOctaveManager->GetFreq(band)) + "\t" +
                             freqText(m_pOctaveManager->GetLowerFreq(band)) + "\t" +
                             freqText(m_pOctaveManager->GetUpperFreq(band)) + "\n");
        // A line that is no band ends an empty band list before the names.
        if (count == 0)
            file.WriteString("\n");
        return;
    }
    if (m_nDomainType == vq::octaveDomain || m_nDomainType == vq::thirdOctaveDomain) {
        CString keyword;
        keyword.LoadString(m_nDomainType == vq::octaveDomain ? IDS_OCTAVE_DOMAIN : IDS_THIRD_OCTAVE_DOMAIN);
        file.WriteString(keyword + "\n");
    }
    file.WriteString(freqText(first) + "\n" + freqText(last) + "\n");
}

BOOL CQoData::Export(CStdioFile& file)
{
    try {
        file.WriteString("[" + m_strName + "]\n");
        WriteDomain(file);
        for (UINT s = 0; s < GetSubsystemCount(); ++s) {
            CString name = GetSubsystem(s);
            file.WriteString((name.IsEmpty() ? CString(kEmptyNameLine) : name) + "\n");
        }
        // This empty line ends the name list. Import reports failure if the file stops without it.
        file.WriteString("\n");
        return TRUE;
    } catch (CFileException* e) {
        e->Delete();
        return FALSE;
    }
}

BOOL CQoData::ReadUserBands(CStdioFile& file, double end)
{
    auto* pManager = static_cast<COctaveManagerEx*>(m_pOctaveManager.get());
    CString line;
    while (file.ReadString(line)) {
        std::vector<CString> fields = vq::splitTabFields(line);
        double centre, lower, upper;
        // The line that fails this test is used up. It is meant to be the blank line written for a
        // domain without bands, so the names start on the next line.
        if (fields.size() < 3 || !vq::readNumberStrict(fields[0], centre) ||
            !vq::readNumberStrict(fields[1], lower) || !vq::readNumberStrict(fields[2], upper))
            return TRUE;
        CFreqInfo band(centre, lower, upper, kUserDefinedType);
        pManager->AddFreqInfo(&band);
        // Exact comparison works because both texts were written from the same double with 17
        // significant digits. Reading must stop here, since no blank line follows the bands and
        // another read would swallow the first subsystem name.
        if (centre == end)
            return TRUE;
    }
    return FALSE;
}

BOOL CQoData::Import(CStdioFile& file)
{
    try {
        CString line;
        if (!file.ReadString(line))
            return FALSE;
        // Drops the first and last character without looking at them: "[Model]" has 7 characters,
        // and Mid(1, 5) gives "Model". Lines shorter than 2 characters give an empty name.
        m_strName = line.GetLength() >= 2 ? line.Mid(1, line.GetLength() - 2) : CString();

        if (!file.ReadString(line) || line.IsEmpty())
            return FALSE;
        int type;
        // The keywords are compared with the currently loaded host strings, so a file must have
        // been written with the same texts.
        if (line == CString(vq::loadResourceString(IDS_OCTAVE_DOMAIN).c_str()))
            type = vq::octaveDomain;
        else if (line == CString(vq::loadResourceString(IDS_THIRD_OCTAVE_DOMAIN).c_str()))
            type = vq::thirdOctaveDomain;
        else if (line == CString(vq::loadResourceString(IDS_USER_DOMAIN).c_str()))
            type = kUserDefinedType;
        else
            return FALSE;

        CString startLine, endLine;
        if (!file.ReadString(startLine) || !file.ReadString(endLine))
            return FALSE;
        double start = vq::atofC(startLine), end = vq::atofC(endLine);
        // Has to come before ReadUserBands, which casts the manager to COctaveManagerEx; type 3
        // guarantees that class here.
        SetFreqInfo(type, start, end);
        // The end of the file inside the band list leaves no names to read.
        if (type == kUserDefinedType && !ReadUserBands(file, end))
            return FALSE;

        if (!m_table.get())
            m_table.adopt(new CQoSubsystemTable);
        // The table is emptied in place, so children pointing to it see the imported names.
        m_table.get()->Clear();
        while (file.ReadString(line)) {
            if (line.IsEmpty())
                return TRUE;
            m_table.get()->Add(line == kEmptyNameLine ? "" : static_cast<LPCSTR>(line));
        }
        return FALSE;
    } catch (CFileException* e) {
        e->Delete();
        return FALSE;
    }
}

// ---------------------------------------------------------------- stored form

void CQoData::Serialize(CArchive& ar)
{
    CMElement::Serialize(ar);
    if (ar.IsStoring()) {
        BOOL wroteVersion = vq::storeVersionByte(ar, *this);
        // WriteObject stores an object that is already in the archive as a reference, so a table
        // shared with others is not written twice.
        ar.WriteObject(m_table.get());
        ar << m_nSerialNumber << m_creationTime << m_nMergeOrder;
        bool user = isUserDefined(m_pOctaveManager.get());
        // The type follows the actual manager. Loading chooses its manager by this number, and the
        // band data written next can be read only by a user-defined one.
        ar << (user ? kUserDefinedType : m_nDomainType) << m_dStartFreq << m_dEndFreq;
        if (user)
            m_pOctaveManager->Serialize(ar);
        // Parameters are written only together with a version byte; the loading side reads them
        // only for versions above 100, so the two conditions must stay in step.
        if (wroteVersion)
            m_params.Serialize(ar);
        return;
    }
    int version = vq::loadVersionByte(ar);
    // The table held before goes once its last holder (a child) lets go of it.
    m_table.load(ar);
    int type = -1;
    double start = 0, end = 0;
    ar >> m_nSerialNumber >> m_creationTime >> m_nMergeOrder >> type >> start >> end;
    // Creates the manager that reads the stored bands below, so it cannot be moved after them.
    SetFreqInfo(type, start, end);
    if (isUserDefined(m_pOctaveManager.get())) {
        m_pOctaveManager->Serialize(ar);
        m_nDomainType = m_pOctaveManager->GetDomainType();
        // The limits are taken from the bands actually loaded. With no bands the stored start and
        // end remain.
        if (UINT count = GetFreqCount()) {
            m_dStartFreq = GetFreq(0);
            m_dEndFreq = GetFreq(count - 1);
        }
    }
    if (version > 100) {
        // Removes the present parameters so that the loaded ones do not join them. Data of version
        // 100 or below leaves them as they are.
        m_params.DeleteAll();
        m_params.Serialize(ar);
    }
    // Has to follow the table load: children may still refer to the previous table, and this moves
    // them to the one just read.
    SetChildSubsystemTable();
}

/*
 * Keeps the state of one project: file paths, the subsystem, frequency, worksheet and leak lists,
 * and a status parameter, and saves and restores them through an archive. The load methods fill
 * the lists from the solver project and the pre/post projects, and later lookups, such as turning
 * a frequency text into a band index, work on those lists alone. Input data and the two model
 * groups live as child elements that are created when first asked for. Archive code runs in both
 * directions through the same functions, so reading and writing must keep one field order.
 */
#include "workflow/VQLT2Project.h"

#include <cctype>
#include <map>

#include "app/VQLT2App.h"
#include "bridges/VQNModelProject.h"
#include "bridges/VQNRBLeak.h"
#include "bridges/VQNRBWorksheet.h"
#include "bridges/VQNRBWrapper.h"
#include "bridges/VQNSEAData.h"
#include "bridges/VQNWrapper.h"
#include "platform/mfc/Archive.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2RemoveTrim.h"
#include "workflow/VQLT2Util.h"

// Serialize does not look at the schema number, so a change to its fields needs a higher number
// here and a branch there to go on reading existing files.
IMPLEMENT_SERIAL(CVQLT2Project, CMElement, VERSIONABLE_SCHEMA | 1)

namespace {

void serializeWorksheet(CArchive& ar, tagVQNRBWorksheet& record) {
    if (ar.IsStoring()) {
        ar << record.m_strPartNo << record.m_strPartName << static_cast<int>(record.m_nCheck);
    } else {
        // The flag is stored as an int, so it is read into an int local first and then assigned,
        // whatever type the field has.
        int check = 0;
        ar >> record.m_strPartNo >> record.m_strPartName >> check;
        record.m_nCheck = check;
    }
}

// The leak name goes first, before the part name.
void serializeLeak(CArchive& ar, tagVQNRBLeak& record) {
    if (ar.IsStoring())
        ar << record.m_strLeakName << record.m_strPartName << record.m_strCavity << record.m_strSurfaceCavity;
    else
        ar >> record.m_strLeakName >> record.m_strPartName >> record.m_strCavity >> record.m_strSurfaceCavity;
}

// i32 count, then the records; loading appends each record as it is read, so
// that a count from a damaged file reserves nothing.
template <class Record, class Fn>
void serializeRecords(CArchive& ar, CQoArray<Record>& records, Fn serializeOne) {
    if (ar.IsStoring()) {
        ar << static_cast<int>(records.GetSize());
        for (int i = 0; i < records.GetSize(); ++i)
            serializeOne(ar, records.ElementAt(i));
        return;
    }
    // A zero or negative count adds nothing, and each record is appended after those the array
    // already holds.
    int count = 0;
    ar >> count;
    for (int i = 0; i < count; ++i) {
        Record record;
        serializeOne(ar, record);
        records.Add(record);
    }
}

// The integer value of a text as atoi reads it: blanks, a sign, digits.
int leadingInteger(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    // A plus or a minus is stepped over alike, but only the minus sets the flag.
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // The loop stops as soon as the value passes the int range, so a long run of digits cannot
    // overflow the 64-bit value. "99999999999" stops at 9999999999 and is clamped to 2147483647;
    // with a minus sign the limit is one higher, which gives -2147483648. A text without leading
    // digits gives 0.
    long long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && value <= 0x7FFFFFFFLL)
        value = value * 10 + (*p++ - '0');
    if (value > 0x7FFFFFFFLL)
        value = 0x7FFFFFFFLL + (negative ? 1 : 0);
    return static_cast<int>(negative ? -value : value);
}

} // namespace

// Writes or reads no count: the caller supplies nCount and elements that already exist.
// SerializeWorksheetRecords is the form that stores its own count.
void SerializeElements(CArchive& ar, tagVQNRBWorksheet* pElements, INT_PTR nCount) {
    for (INT_PTR i = 0; i < nCount; ++i)
        serializeWorksheet(ar, pElements[i]);
}

void SerializeElements(CArchive& ar, tagVQNRBLeak* pElements, INT_PTR nCount) {
    for (INT_PTR i = 0; i < nCount; ++i)
        serializeLeak(ar, pElements[i]);
}

void SerializeWorksheetRecords(CArchive& ar, CQoArray<tagVQNRBWorksheet>& records) {
    serializeRecords(ar, records, serializeWorksheet);
}

void SerializeLeakRecords(CArchive& ar, CQoArray<tagVQNRBLeak>& records) {
    serializeRecords(ar, records, serializeLeak);
}

// The subsystems of one worksheet by name, each name's indices in worksheet
// order, read once so that the cavity lookups of many leaks cost no name reads.
namespace vq {
// Holds a reference to the worksheet, which must outlive the index. The names are a snapshot from
// construction, while cavities are still read from the worksheet at each lookup.
class WorksheetSubsystemIndex {
public:
    explicit WorksheetSubsystemIndex(CVQNRBWorksheet& worksheet) : m_worksheet(worksheet) {
        int count = worksheet.GetSubsystemCount();
        for (int i = 0; i < count; ++i)
            m_byName.emplace(worksheet.GetSubsystemName(i), i);
    }

    // Tries the subsystems called shell in worksheet order and returns the first cavity that is
    // not that subsystem's surface cavity. With cavities "A" and "B" and surface cavity "A" the
    // result is "B". An unknown name, or one with no second cavity, gives an empty string.
    CString OtherCavity(LPCSTR shell) {
        auto [first, last] = m_byName.equal_range(CString(shell));
        for (auto it = first; it != last; ++it) {
            CString surface = m_worksheet.GetSubsystemSurfaceCavity(it->second);
            int cavities = m_worksheet.GetSubsystemCavityCount(it->second);
            for (int j = 0; j < cavities; ++j) {
                CString cavity = m_worksheet.GetSubsystemCavity(it->second, j);
                if (cavity != surface)
                    return cavity;
            }
        }
        return CString();
    }

    CString SurfaceCavity(LPCSTR shell) {
        auto it = m_byName.find(CString(shell));
        return it == m_byName.end() ? CString() : m_worksheet.GetSubsystemSurfaceCavity(it->second);
    }

private:
    CVQNRBWorksheet& m_worksheet;
    // A multimap keeps the indices of one name in insertion order.
    std::multimap<CString, int> m_byName;
};
} // namespace vq

// The status parameter must exist from the start, because SetStatus and RaiseStatus change an
// existing one and never create it. The list holds the pointer and the destructor frees it through
// DeleteAll.
CVQLT2Project::CVQLT2Project() : CMElement("VQLT2 Project", nullptr, kTypeProject) {
    auto* status = new CQoStdUIntData(kStatusParameterID);
    status->SetValue(0u);
    m_listParam.Add(status);
}

CVQLT2Project::~CVQLT2Project() {
    m_listParam.DeleteAll();
}

CString CVQLT2Project::GetSolverProjectPath(BOOL workingCopy) const {
    return GetProjectFilePath(m_strSolverPath, workingCopy);
}

CString CVQLT2Project::GetBasePrePostPath(BOOL workingCopy) const {
    return GetProjectFilePath(m_strBasePrePostPath, workingCopy);
}

CString CVQLT2Project::GetModelPrePostPath(BOOL workingCopy) const {
    return GetProjectFilePath(m_strModelPrePostPath, workingCopy);
}

CString CVQLT2Project::GetExcelInputPath(BOOL workingCopy) const {
    return GetProjectFilePath(m_strExcelPath, workingCopy);
}

// A parameter 356 of another type leaves the value unread: the local starts at 0.
unsigned int CVQLT2Project::GetStatus() const {
    unsigned int value = 0;
    if (CQoStdData* data = m_listParam.GetData(kStatusParameterID))
        data->GetValue(value);
    return value;
}

// Stores any code, also a lower one; RaiseStatus is the variant that only moves upwards.
void CVQLT2Project::SetStatus(unsigned int code) {
    if (CQoStdData* data = m_listParam.GetData(kStatusParameterID))
        data->SetValue(code);
}

// Returns TRUE only when the stored code grew. With a status of 3, raising to 2 or 3 changes
// nothing and returns FALSE, while 5 is stored and returns TRUE.
BOOL CVQLT2Project::RaiseStatus(unsigned int code) {
    CQoStdData* data = m_listParam.GetData(kStatusParameterID);
    if (!data || code <= GetStatus())
        return FALSE;
    data->SetValue(code);
    return TRUE;
}

// A child whose type code matches but whose class does not (a damaged or
// foreign file) is passed over: it stays in the tree, and the finder appends
// a child of the right class.
template <class T> T* CVQLT2Project::FindOrAddChild(int nID, const CRuntimeClass* pClass) {
    // The first child that matches in both type code and class wins. If there is none, one is
    // created and added, so a plain lookup through the getters below can change the tree.
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* child = GetChild(i);
        if (child && child->GetID() == nID && child->IsKindOf(pClass))
            return static_cast<T*>(child);
    }
    T* child = new T(this);
    AddChild(child);
    return child;
}

CVQLT2InputData* CVQLT2Project::GetInputData() {
    return FindOrAddChild<CVQLT2InputData>(kTypeInputData, RUNTIME_CLASS(CVQLT2InputData));
}

CVQLT2AseaModelGroup* CVQLT2Project::GetAseaModelGroup() {
    return FindOrAddChild<CVQLT2AseaModelGroup>(kTypeAseaModelGroup, RUNTIME_CLASS(CVQLT2AseaModelGroup));
}

CVQLT2RemoveTrimGroup* CVQLT2Project::GetRemoveTrimGroup() {
    return FindOrAddChild<CVQLT2RemoveTrimGroup>(kTypeRemoveTrimGroup, RUNTIME_CLASS(CVQLT2RemoveTrimGroup));
}

// Compares leading integers, not texts, so "125 Hz" finds "125" and returns 1 in a list of 100,
// 125, 160. The first match wins. A null text counts as 0, and -1 means no match or an empty list.
int CVQLT2Project::FindBandIndex(LPCSTR text) const {
    if (m_listFreq.IsEmpty())
        return -1;
    int value = leadingInteger(text ? text : "");
    int index = 0;
    for (POSITION pos = m_listFreq.GetHeadPosition(); pos; ++index)
        if (leadingInteger(m_listFreq.GetNext(pos)) == value)
            return index;
    return -1;
}

int CVQLT2Project::GetEvalStartBandIndex() {
    return FindBandIndex(GetInputData()->GetFreqStart());
}

int CVQLT2Project::GetEvalEndBandIndex() {
    return FindBandIndex(GetInputData()->GetFreqEnd());
}

// Sorts every subsystem name into plates (type 1) or cavities (any other type), and input
// subsystems also into the matching input list. A type 1 input subsystem therefore ends up in
// m_listSubsystem, m_listPlate and m_listInputPlate. The sorted lists are appended to, so they are
// expected to be empty at the start.
BOOL CVQLT2Project::LoadSubsystemLists(LPCSTR solverPath) {
    CVQNWrapper* solver = theVQLT2App()->GetVQNWrapper(solverPath, 0, FALSE);
    CVQNModelProject model;
    if (!solver->FindModelProject(0, &model))
        return FALSE;
    model.GetSubsystemList(0, m_listSubsystem);
    for (POSITION pos = m_listSubsystem.GetHeadPosition(); pos;) {
        const CString& name = m_listSubsystem.GetNext(pos);
        bool plate = model.GetSubsystemType(name) == 1;
        bool input = solver->IsInputSubsystem(name);
        (plate ? m_listPlate : m_listCavity).AddTail(name);
        if (input)
            (plate ? m_listInputPlate : m_listInputCavity).AddTail(name);
    }
    return TRUE;
}

// The order of the list filled here defines the band indices that FindBandIndex returns.
BOOL CVQLT2Project::LoadFrequencyList(LPCSTR solverPath) {
    CVQNWrapper* solver = theVQLT2App()->GetVQNWrapper(solverPath, 0, FALSE);
    CVQNModelProject model;
    if (!solver->FindModelProject(0, &model))
        return FALSE;
    CVQNASEAData asea;
    if (!model.GetASEAData(&asea))
        return FALSE;
    asea.GetFreqList(m_listFreq);
    return TRUE;
}

BOOL CVQLT2Project::LoadWorksheetLists() {
    if (!LoadWorksheets(GetBasePrePostPath(TRUE), m_arrBaseWorksheet))
        return FALSE;
    // In leak mode the leaks come from the same base project and the model worksheets are not
    // loaded; otherwise the second project supplies its worksheets and m_arrLeak stays as it is.
    if (m_nLeakMode)
        return LoadLeakList(GetBasePrePostPath(TRUE), m_arrLeak);
    return LoadWorksheets(GetModelPrePostPath(TRUE), m_arrModelWorksheet);
}

BOOL CVQLT2Project::LoadWorksheets(LPCSTR prePostPath, CQoArray<tagVQNRBWorksheet>& records) {
    CVQNRBWrapper* prePost = theVQLT2App()->GetVQNRBWrapper(prePostPath, 0, FALSE);
    int count = prePost->GetWorksheetCount();
    for (int i = 0; i < count; ++i) {
        tagVQNRBWorksheet record;
        record.m_strPartNo = prePost->GetWorksheetPartNo(i);
        record.m_strPartName = prePost->GetWorksheetPartName(i);
        records.Add(record);
    }
    return TRUE;
}

// A leak that cannot be read fails the load: a record of an unread leak would
// carry an empty name into every later step.
BOOL CVQLT2Project::LoadLeakList(LPCSTR prePostPath, CQoArray<tagVQNRBLeak>& records) {
    CVQNRBWrapper* prePost = theVQLT2App()->GetVQNRBWrapper(prePostPath, 0, FALSE);
    int worksheets = prePost->GetWorksheetCount();
    for (int i = 0; i < worksheets; ++i) {
        CVQNRBWorksheet worksheet;
        if (!prePost->FindWorksheet(i, &worksheet))
            return FALSE;
        CString partName = prePost->GetWorksheetPartName(i);
        int leaks = worksheet.GetLeakCount();
        // Leaving before the index is built saves reading all subsystem names of a worksheet that
        // has no leaks.
        if (leaks < 1)
            continue;
        vq::WorksheetSubsystemIndex subsystems(worksheet);
        for (int j = 0; j < leaks; ++j) {
            CVQNRBLeak leak;
            if (!worksheet.GetLeak(j, &leak))
                return FALSE;
            CString shell = worksheet.GetLeakShell(j);
            // A cavity that cannot be found is kept as an empty string and the leak is still
            // recorded. Records added before a later failure stay in the array.
            tagVQNRBLeak record;
            record.m_strPartName = partName;
            record.m_strLeakName = leak.GetField(CVQNRBLeak::Name);
            record.m_strCavity = subsystems.OtherCavity(shell);
            record.m_strSurfaceCavity = subsystems.SurfaceCavity(shell);
            records.Add(record);
        }
    }
    return TRUE;
}

// Builds a whole index for a single answer, reading every subsystem name. For many leaks of one
// worksheet, keep one index as LoadLeakList does.
CString CVQLT2Project::GetOtherCavity(CVQNRBWorksheet& worksheet, LPCSTR shell) {
    return vq::WorksheetSubsystemIndex(worksheet).OtherCavity(shell);
}

CString CVQLT2Project::GetSurfaceCavity(CVQNRBWorksheet& worksheet, LPCSTR shell) {
    return vq::WorksheetSubsystemIndex(worksheet).SurfaceCavity(shell);
}

void CVQLT2Project::Serialize(CArchive& ar) {
    // The order of this table is part of the file format, since one loop both writes and reads the
    // lists.
    CStringList* lists[] = {&m_listSubsystem,   &m_listPlate, &m_listInputPlate, &m_listCavity,
                            &m_listInputCavity, &m_listFreq,  &m_listInputPower};
    if (ar.IsStoring()) {
        ar << m_strSolverPath << m_strBasePrePostPath << m_strModelPrePostPath << m_strExcelPath;
        ar << static_cast<int>(m_nLeakMode);
    } else {
        ar >> m_strSolverPath >> m_strBasePrePostPath >> m_strModelPrePostPath >> m_strExcelPath;
        int leakMode = 0;
        ar >> leakMode;
        m_nLeakMode = leakMode;
        // Emptied on load because it is not stored in the archive.
        m_arrInputPowerSelect.RemoveAll();
        // The list empties itself without freeing what it held.
        m_listParam.DeleteAll();
    }
    for (CStringList* list : lists)
        list->Serialize(ar);
    SerializeWorksheetRecords(ar, m_arrBaseWorksheet);
    SerializeWorksheetRecords(ar, m_arrModelWorksheet);
    SerializeLeakRecords(ar, m_arrLeak);
    // On load this replaces the status parameter made by the constructor. If the file holds none,
    // GetStatus gives 0 and RaiseStatus returns FALSE.
    m_listParam.Serialize(ar);
    CMElement::Serialize(ar);
}

// Automation interface of CQoVecFunc, CQoCavityFunc and CQoCavity2Func
// (dispatch maps, interface maps, factories, handlers) and the copy of a
// vector function from a remote one. The unfixed vector function answers
// with the vector function's members.
#include "datacore/automation/InterfaceIds.h"
#include "datacore/automation/RemoteFunctionReader.h"
#include "datacore/automation/ServerArguments.h"
#include "datacore/model/QoVecFunc.h"

using vq::kNullObject;
using vq::kWrongType;

// clang-format off
BEGIN_DISPATCH_MAP(CQoVecFunc, CQoFuncElement)
    DISP_PROPERTY_EX(CQoVecFunc, "SubsystemTable", GetNotSupported, _SetSubsystemTable, VT_DISPATCH)
    DISP_PROPERTY_EX(CQoVecFunc, "SubsystemCount", _GetSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CQoVecFunc, "Value", _GetValue, _SetValue, VT_R8, VTS_I4 VTS_I4)
    DISP_PROPERTY_PARAM(CQoVecFunc, "Subsystem", _GetSubsystem, SetNotSupported, VT_BSTR, VTS_I4)
    DISP_FUNCTION(CQoVecFunc, "GetSubsystemIndex", _GetSubsystemIndex, VT_I4, VTS_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CQoVecFunc, CQoFuncElement)
    INTERFACE_PART(CQoVecFunc, vq::kVecFuncInterfaceId, Dispatch)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(CQoCavityFunc, CQoVecFunc)
    DISP_PROPERTY_EX(CQoCavityFunc, "Cavity", _GetCavity, _SetCavity, VT_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CQoCavityFunc, CQoVecFunc)
    INTERFACE_PART(CQoCavityFunc, vq::kCavityFuncInterfaceId, Dispatch)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(CQoCavity2Func, CQoVecFunc)
    DISP_PROPERTY_PARAM(CQoCavity2Func, "Cavity", _GetCavity, _SetCavity, VT_BSTR, VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CQoCavity2Func, CQoVecFunc)
    INTERFACE_PART(CQoCavity2Func, vq::kCavity2FuncInterfaceId, Dispatch)
END_INTERFACE_MAP()
// clang-format on

// {BBF872D4-64B2-4AE5-8D31-4EA9A963CFF5}
IMPLEMENT_OLECREATE(CQoVecFunc, "QoMElmt.VecFunc", 0xBBF872D4, 0x64B2, 0x4AE5, 0x8D, 0x31, 0x4E, 0xA9, 0xA9,
                    0x63, 0xCF, 0xF5)
// {3920DB1E-1B91-4476-98EC-7A819666804A}
IMPLEMENT_OLECREATE(CQoCavityFunc, "QoMElmt.CavityFunc", 0x3920DB1E, 0x1B91, 0x4476, 0x98, 0xEC, 0x7A, 0x81,
                    0x96, 0x66, 0x80, 0x4A)
// {1ADC915D-874C-42F9-8F17-D529C4571817}
IMPLEMENT_OLECREATE(CQoCavity2Func, "QoMElmt.Cavity2Func", 0x1ADC915D, 0x874C, 0x42F9, 0x8F, 0x17, 0xD5, 0x29,
                    0xC4, 0x57, 0x18, 0x17)

void CQoVecFunc::_SetSubsystemTable(LPDISPATCH pTable) {
    // Null and an object of the wrong class raise separate errors for argument 1, so
    // SetSubsystemTable never sees either.
    SetSubsystemTable(vq::subsystemTableArgument(pTable, 1, kNullObject, kWrongType));
}

LONG CQoVecFunc::_GetSubsystemCount() {
    return static_cast<LONG>(GetSubsystemCount());
}

// The band is argument 1 and the subsystem argument 2, and each is held against its own count.
// With 4 bands and 2 subsystems (3, 1) is the last valid pair; (3, 2) raises for argument 2.
double CQoVecFunc::_GetValue(LONG band, LONG subsystem) {
    CheckBand(band, 1);
    vq::checkIndex(subsystem, static_cast<long>(GetSubsystemCount()), 2);
    return DataValue(static_cast<UINT>(band), static_cast<UINT>(subsystem));
}

// Both indexes are checked before the reference is written, so a refused call changes nothing. The
// value is stored as given.
void CQoVecFunc::_SetValue(LONG band, LONG subsystem, double value) {
    CheckBand(band, 1);
    vq::checkIndex(subsystem, static_cast<long>(GetSubsystemCount()), 2);
    DataValue(static_cast<UINT>(band), static_cast<UINT>(subsystem)) = value;
}

// Limited by the subsystem count of the function, the same limit that _GetValue uses for its
// second argument.
BSTR CQoVecFunc::_GetSubsystem(LONG index) {
    vq::checkIndex(index, static_cast<long>(GetSubsystemCount()), 1);
    return vq::bstrForCaller(GetSubsystem(static_cast<UINT>(index)));
}

// The name is not checked here, and an unknown one raises nothing; GetIndex's answer is passed on.
LONG CQoVecFunc::_GetSubsystemIndex(LPCSTR name) {
    return GetIndex(name);
}

// Reads counts, then frequencies and values, then names. Frequencies, values and names are written
// straight into this object, so FALSE does not mean that it is unchanged: after an exception it
// holds whatever had been read.
BOOL CQoVecFunc::CopyDataFromIDispatch(IDispatch* pSource) {
    return vq::copyRemoteFunction(pSource, [this](vq::RemoteFunctionReader& source) -> BOOL {
        UINT nFreq = 0;
        UINT nSubsystem = 0;
        // Nothing has been modified up to this point, so a negative count or a size that does not
        // fit leaves the old contents whole.
        if (!source.readCount("DataCount", nFreq) || !source.readCount("SubsystemCount", nSubsystem) ||
            !vq::RemoteFunctionReader::countsFit(nFreq, nSubsystem))
            return FALSE;
        // The axis is resized first because AllocateValues is told only the number of subsystems.
        // If both counts match, the old storage stays and is overwritten.
        if (nFreq != GetDataCount() || nSubsystem != m_nSubsystem) {
            m_freq.assign(nFreq, 0.0);
            AllocateValues(nSubsystem);
        }
        DISPID dataIndex = source.id("DataIndex");
        DISPID value = source.id("Value");
        for (UINT i = 0; i < nFreq; ++i) {
            m_freq[i] = source.value(dataIndex, static_cast<LONG>(i));
            // The values of one band lie side by side, indexed by subsystem. The pointer is
            // fetched anew for each band, after any reallocation. For 3 bands and 2 subsystems,
            // remote (2, 1) goes to values[1] of band 2.
            double* values = GetDataPointer(i);
            for (UINT j = 0; j < nSubsystem; ++j)
                values[j] = source.value(value, static_cast<LONG>(i), static_cast<LONG>(j));
        }
        // readNames needs an object to fill. An existing table is kept and refilled, not replaced.
        if (!m_table.get())
            m_table.adopt(new CQoSubsystemTable);
        // Reads exactly nSubsystem names, so that the table matches the width of the values just
        // copied.
        source.readNames(source.id("Subsystem"), nSubsystem, *m_table.get());
        return TRUE;
    });
}

BSTR CQoCavityFunc::_GetCavity() {
    return vq::bstrForCaller(m_strCavity);
}

// Assigned directly to the member, without a setter in between.
void CQoCavityFunc::_SetCavity(LPCSTR name) {
    m_strCavity = name;
}

// There are two cavities, numbered 0 and 1; any other number raises for argument 1 before the
// array is touched.
BSTR CQoCavity2Func::_GetCavity(LONG which) {
    vq::checkIndex(which, 2, 1);
    return vq::bstrForCaller(m_strCavity[which]);
}

// The same limit guards the write, since m_strCavity is indexed directly; the other cavity's name
// is left alone.
void CQoCavity2Func::_SetCavity(LONG which, LPCSTR name) {
    vq::checkIndex(which, 2, 1);
    m_strCavity[which] = name;
}

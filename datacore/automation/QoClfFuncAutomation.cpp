// Automation interface of CQoClfFunc (dispatch map, interface map, factory,
// handlers) and the copy of a coupling loss factor from a remote function.
#include "datacore/automation/InterfaceIds.h"
#include "datacore/automation/RemoteFunctionReader.h"
#include "datacore/automation/ServerArguments.h"
#include "datacore/model/QoClfFunc.h"

// clang-format off
BEGIN_DISPATCH_MAP(CQoClfFunc, CQoFuncElement)
    DISP_PROPERTY_PARAM(CQoClfFunc, "Subsystem", _GetSubsystem, _SetSubsystem, VT_BSTR, VTS_I4)
    DISP_PROPERTY_PARAM(CQoClfFunc, "Value", _GetValue, _SetValue, VT_R8, VTS_I4 VTS_I4)
    DISP_FUNCTION(CQoClfFunc, "GetSubsystemIndex", _GetSubsystemIndex, VT_I4, VTS_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CQoClfFunc, CQoFuncElement)
    INTERFACE_PART(CQoClfFunc, vq::kClfFuncInterfaceId, Dispatch)
END_INTERFACE_MAP()
// clang-format on

// {D76C13F0-8D9E-4CE5-8BBD-A95CC2DDB8E9}
IMPLEMENT_OLECREATE(CQoClfFunc, "QoMElmt.ClfFunc", 0xD76C13F0, 0x8D9E, 0x4CE5, 0x8B, 0xBD, 0xA9, 0x5C, 0xC2,
                    0xDD, 0xB8, 0xE9)

BSTR CQoClfFunc::_GetSubsystem(LONG which) {
    // There are two subsystems, so which may be 0 or 1; the last argument is the position of the
    // checked parameter. The check has to precede the cast, which would turn -1 into 4294967295.
    vq::checkIndex(which, 2, 1);
    return vq::bstrForCaller(GetSubsystem(static_cast<UINT>(which)));
}

void CQoClfFunc::_SetSubsystem(LONG which, LPCSTR name) {
    vq::checkIndex(which, 2, 1);
    SetSubsystem(static_cast<UINT>(which), name);
}

double CQoClfFunc::_GetValue(LONG band, LONG direction) {
    CheckBand(band, 1);
    // Here 2 is both the number of directions and the position of direction in the call; the band
    // is checked as parameter 1.
    vq::checkIndex(direction, 2, 2);
    return DataValue(static_cast<UINT>(band), static_cast<UINT>(direction));
}

void CQoClfFunc::_SetValue(LONG band, LONG direction, double value) {
    CheckBand(band, 1);
    vq::checkIndex(direction, 2, 2);
    // DataValue yields a reference to the stored number, so the same accessor serves for reading
    // and for this assignment.
    DataValue(static_cast<UINT>(band), static_cast<UINT>(direction)) = value;
}

LONG CQoClfFunc::_GetSubsystemIndex(LPCSTR name) {
    return GetIndex(name);
}

BOOL CQoClfFunc::CopyDataFromIDispatch(IDispatch* pSource) {
    // The lambda does the reading specific to this class: band frequencies and both directions of
    // values. It does not read the two subsystem names.
    return vq::copyRemoteFunction(pSource, [this](vq::RemoteFunctionReader& source) -> BOOL {
        UINT nFreq = 0;
        // The count comes from the other side, so it is tested before anything is allocated, with
        // 2 for the two values in each band. Returning FALSE here leaves the present data as it
        // was.
        if (!source.readCount("DataCount", nFreq) || !vq::RemoteFunctionReader::countsFit(nFreq, 2))
            return FALSE;
        // All the sizes are compared because the loop below writes the three arrays with one
        // index. When they already agree, the storage is reused and overwritten without being
        // zeroed first.
        if (nFreq != GetDataCount() || nFreq != m_values[0].size() || nFreq != m_values[1].size()) {
            m_freq.assign(nFreq, 0.0);
            m_values[0].assign(nFreq, 0.0);
            m_values[1].assign(nFreq, 0.0);
        }
        // The two member names are resolved once before the loop; for 20 bands, the 60 reads then
        // go by ID without further name lookups.
        DISPID dataIndex = source.id("DataIndex");
        DISPID value = source.id("Value");
        for (UINT i = 0; i < nFreq; ++i) {
            m_freq[i] = source.value(dataIndex, static_cast<LONG>(i));
            m_values[0][i] = source.value(value, static_cast<LONG>(i), 0);
            m_values[1][i] = source.value(value, static_cast<LONG>(i), 1);
        }
        return TRUE;
    });
}

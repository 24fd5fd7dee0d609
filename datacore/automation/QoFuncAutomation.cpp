// Automation interface of CQoFunc, CQoDlfFunc and CQoPowerFunc (dispatch
// maps, interface maps, factories, handlers) and the copy of a spectrum from
// a remote function.
#include "datacore/automation/InterfaceIds.h"
#include "datacore/automation/RemoteFunctionReader.h"
#include "datacore/automation/ServerArguments.h"
#include "datacore/model/QoFunc.h"

// clang-format off
BEGIN_DISPATCH_MAP(CQoFunc, CQoFuncElement)
    DISP_PROPERTY_PARAM(CQoFunc, "Value", _GetValue, _SetValue, VT_R8, VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CQoFunc, CQoFuncElement)
    INTERFACE_PART(CQoFunc, vq::kFuncInterfaceId, Dispatch)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(CQoDlfFunc, CQoFunc)
    DISP_PROPERTY_EX(CQoDlfFunc, "Subsystem", _GetSubsystem, _SetSubsystem, VT_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CQoDlfFunc, CQoFunc)
    INTERFACE_PART(CQoDlfFunc, vq::kDlfFuncInterfaceId, Dispatch)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(CQoPowerFunc, CQoFunc)
    DISP_PROPERTY_EX(CQoPowerFunc, "Subsystem", _GetSubsystem, _SetSubsystem, VT_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CQoPowerFunc, CQoFunc)
    INTERFACE_PART(CQoPowerFunc, vq::kPowerFuncInterfaceId, Dispatch)
END_INTERFACE_MAP()
// clang-format on

// {07BC2EB5-3D06-4625-8C6E-6EFDB1B9D65C}
IMPLEMENT_OLECREATE(CQoFunc, "QoMElmt.Func", 0x07BC2EB5, 0x3D06, 0x4625, 0x8C, 0x6E, 0x6E, 0xFD, 0xB1, 0xB9,
                    0xD6, 0x5C)
// {4F19F6F2-5CB1-4113-B6F9-000A42D652E3}
IMPLEMENT_OLECREATE(CQoDlfFunc, "QoMElmt.DlfFunc", 0x4F19F6F2, 0x5CB1, 0x4113, 0xB6, 0xF9, 0x00, 0x0A, 0x42,
                    0xD6, 0x52, 0xE3)
// {C5D359F4-0983-47D1-8150-A40190F8D645}
IMPLEMENT_OLECREATE(CQoPowerFunc, "QoMElmt.PowerFunc", 0xC5D359F4, 0x0983, 0x47D1, 0x81, 0x50, 0xA4, 0x01,
                    0x90, 0xF8, 0xD6, 0x45)

double CQoFunc::_GetValue(LONG band) {
    // The error raised for a bad band names argument 1. The test works on the signed value,
    // because after the cast to UINT a band of -1 would look like a very large one.
    CheckBand(band, 1);
    return DataValue(static_cast<UINT>(band));
}

// Writes through the reference that DataValue returns, so the band has to exist already; setting a
// value never lengthens the function.
void CQoFunc::_SetValue(LONG band, double value) {
    CheckBand(band, 1);
    DataValue(static_cast<UINT>(band)) = value;
}

// Copies axis and values together, band by band. The reference to pSource is given up to
// copyRemoteFunction even when the copy fails, so a caller that still needs the source must hold
// its own.
BOOL CQoFunc::CopyDataFromIDispatch(IDispatch* pSource) {
    return vq::copyRemoteFunction(pSource, [this](vq::RemoteFunctionReader& source) -> BOOL {
        UINT nFreq = 0;
        // A spectrum has one value per band, hence the 1. Leaving here changes nothing, as both
        // arrays are still untouched.
        if (!source.readCount("DataCount", nFreq) || !vq::RemoteFunctionReader::countsFit(nFreq, 1))
            return FALSE;
        // The value array is tested as well as the band count, because the loop below writes up to
        // nFreq elements without a check. If both agree, the storage is kept and simply
        // overwritten.
        if (nFreq != GetDataCount() || nFreq != m_values.size()) {
            m_freq.assign(nFreq, 0.0);
            m_values.assign(nFreq, 0.0);
        }
        DISPID dataIndex = source.id("DataIndex");
        DISPID value = source.id("Value");
        // For 3 bands this makes six calls: DataIndex and Value for 0, 1 and 2. If a call raises
        // at band 2, bands 0 and 1 already hold the new data.
        for (UINT i = 0; i < nFreq; ++i) {
            m_freq[i] = source.value(dataIndex, static_cast<LONG>(i));
            m_values[i] = source.value(value, static_cast<LONG>(i));
        }
        return TRUE;
    });
}

BSTR CQoDlfFunc::_GetSubsystem() {
    return vq::bstrForCaller(m_strSubsystem);
}

void CQoDlfFunc::_SetSubsystem(LPCSTR name) {
    SetSubsystem(name);
}

BSTR CQoPowerFunc::_GetSubsystem() {
    return vq::bstrForCaller(m_strSubsystem);
}

void CQoPowerFunc::_SetSubsystem(LPCSTR name) {
    SetSubsystem(name);
}

// Automation interface of CQoData: the SEA data set's frequency domain,
// subsystems and connection map (dispatch map and interface map; no factory).
#include "datacore/automation/InterfaceIds.h"
#include "datacore/automation/ServerArguments.h"
#include "datacore/model/QoData.h"
#include "datacore/model/QoSubsystemTable.h"
#include "platform/ole/SafeArray.h"

using vq::kNullObject;
using vq::kWrongType;

// clang-format off
BEGIN_DISPATCH_MAP(CQoData, CMElement)
    DISP_PROPERTY_EX(CQoData, "SerialNumber", _GetSerialNumber, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CQoData, "DateCreated", _GetDateCreated, SetNotSupported, VT_DATE)
    DISP_PROPERTY_EX(CQoData, "FreqDomainType", _GetFreqDomainType, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX(CQoData, "StartFreq", _GetStartFreq, SetNotSupported, VT_R8)
    DISP_PROPERTY_EX(CQoData, "EndFreq", _GetEndFreq, SetNotSupported, VT_R8)
    DISP_PROPERTY_EX(CQoData, "FreqCount", _GetFreqCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CQoData, "SubsystemTable", _GetSubsystemTable, _SetSubsystemTable, VT_DISPATCH)
    DISP_PROPERTY_EX(CQoData, "SubsystemCount", _GetSubsystemCount, SetNotSupported, VT_I4)
    DISP_FUNCTION(CQoData, "SetFreqInfo", _SetFreqInfo, VT_EMPTY, VTS_I2 VTS_R8 VTS_R8)
    DISP_FUNCTION(CQoData, "ConnectionType", _ConnectionType, VT_I2, VTS_BSTR VTS_BSTR VTS_I4)
    DISP_FUNCTION(CQoData, "GetConnections", _GetConnections, VT_EMPTY, VTS_BSTR VTS_I4 VTS_I2 VTS_DISPATCH)
    DISP_FUNCTION(CQoData, "GetConnections2", _GetConnections2, VT_VARIANT, VTS_BSTR VTS_I4 VTS_I2)
    DISP_FUNCTION(CQoData, "CreateConnectionInfo", _CreateConnectionInfo, VT_BOOL, VTS_DISPATCH)
    DISP_FUNCTION(CQoData, "UpdateConnectionInfo", _UpdateConnectionInfo, VT_BOOL, VTS_NONE)
    DISP_PROPERTY_PARAM(CQoData, "Freq", _GetFreq, SetNotSupported, VT_R8, VTS_I4)
    DISP_PROPERTY_PARAM(CQoData, "Subsystem", _GetSubsystem, SetNotSupported, VT_BSTR, VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CQoData, CMElement)
    INTERFACE_PART(CQoData, vq::kDataInterfaceId, Dispatch)
END_INTERFACE_MAP()
// clang-format on

LONG CQoData::_GetSerialNumber() {
    // A serial number above 2147483647 goes out as a negative VT_I4; the client casts it back to
    // unsigned.
    return static_cast<LONG>(GetSerialNumber());
}

DATE CQoData::_GetDateCreated() {
    CTime created = GetCreationTime();
    // The date is built from the calendar fields of local time, and the client rebuilds its time
    // from the same fields, so the moment survives only if both sides use the same time zone.
    return COleDateTime(created.GetYear(), created.GetMonth(), created.GetDay(), created.GetHour(),
                        created.GetMinute(), created.GetSecond());
}

short CQoData::_GetFreqDomainType() {
    return static_cast<short>(GetFreqDomainType());
}

double CQoData::_GetStartFreq() {
    return GetStartFreq();
}

double CQoData::_GetEndFreq() {
    return GetEndFreq();
}

LONG CQoData::_GetFreqCount() {
    return static_cast<LONG>(GetFreqCount());
}

LPDISPATCH CQoData::_GetSubsystemTable() {
    return vq::dispatchForCaller(GetSubsystemTable());
}

void CQoData::_SetSubsystemTable(LPDISPATCH pTable) {
    // The argument is resolved before the data set's own table is looked at, so with both a bad
    // argument and no table the caller hears of the argument.
    CQoSubsystemTable* pNames = vq::subsystemTableArgument(pTable, 1, kNullObject, kWrongType);
    if (!GetSubsystemTable())
        vq::throwServerError(vq::kNoSubsystemTable);
    SetSubsystemTable(pNames);
}

LONG CQoData::_GetSubsystemCount() {
    return static_cast<LONG>(GetSubsystemCount());
}

void CQoData::_SetFreqInfo(short type, double start, double end) {
    SetFreqInfo(type, start, end);
}

short CQoData::_ConnectionType(LPCSTR a, LPCSTR b, LONG band) {
    // The flags are sent as VT_I2, of which the client keeps only the low byte.
    return static_cast<short>(IsConnected(a, b, static_cast<UINT>(band)));
}

void CQoData::_GetConnections(LPCSTR name, LONG band, short type, LPDISPATCH pTable) {
    // The table is the fourth parameter, hence the 4. It is the caller's own object and receives
    // the result, as the method itself returns nothing.
    CQoSubsystemTable* pOut = vq::subsystemTableArgument(pTable, 4, kNullObject, kWrongType);
    GetConnections(name, pOut, static_cast<UINT>(band), static_cast<BYTE>(type));
}

VARIANT CQoData::_GetConnections2(LPCSTR name, LONG band, short type) {
    // This form collects the names in a local table and returns them by value, so the caller need
    // not supply a table object as in _GetConnections.
    CQoSubsystemTable connected;
    GetConnections(name, &connected, static_cast<UINT>(band), static_cast<BYTE>(type));
    VARIANT result;
    // VariantInit sets VT_EMPTY, which is the whole answer when nothing is connected; a caller
    // must therefore test the type before treating the result as an array.
    VariantInit(&result);
    int n = connected.GetCount();
    if (n == 0)
        return result;
    // The vector starts at 0, so three names get the bounds 0 and 2.
    SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(n));
    BSTR* data = nullptr;
    // Access locks the array and gives a direct pointer to its elements. Each new string is stored
    // without another copy, whereas SafeArrayPutElement would copy it and leave the original to be
    // freed.
    SafeArrayAccessData(names, reinterpret_cast<void**>(&data));
    for (int i = 0; i < n; ++i)
        data[i] = vq::bstrForCaller(connected.At(i)); // owned by the array from here
    // The lock must be released before the array is handed over, because a locked array cannot be
    // destroyed and the receiver would fail to free it.
    SafeArrayUnaccessData(names);
    // The type and the pointer are set together once the array is filled; from the return on, the
    // receiver owns both array and strings and frees them by clearing the variant.
    result.vt = VT_ARRAY | VT_BSTR;
    result.parray = names;
    return result;
}

BOOL CQoData::_CreateConnectionInfo(LPDISPATCH pTable) {
    // The table argument goes through the same conversion as in _SetSubsystemTable, but no
    // existing table is required here.
    return CreateConnectionInfo(vq::subsystemTableArgument(pTable, 1, kNullObject, kWrongType));
}

BOOL CQoData::_UpdateConnectionInfo() {
    return UpdateConnectionInfo();
}

double CQoData::_GetFreq(LONG band) {
    // With 24 bands the valid range is 0 to 23, and with none no band passes. The test works on
    // the signed value, before the cast to UINT could hide a negative one.
    vq::checkIndex(band, static_cast<long>(GetFreqCount()), 1);
    return GetFreq(static_cast<UINT>(band));
}

BSTR CQoData::_GetSubsystem(LONG index) {
    vq::checkIndex(index, static_cast<long>(GetSubsystemCount()), 1);
    // The name is turned into a new BSTR for the caller, since automation strings returned from a
    // method belong to the receiver.
    return vq::bstrForCaller(GetSubsystem(static_cast<UINT>(index)));
}

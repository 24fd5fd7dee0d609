// Automation interface of CQoFuncElement: the frequency axis that every
// function shares (dispatch map and interface map; no factory).
#include "datacore/automation/InterfaceIds.h"
#include "datacore/automation/ServerArguments.h"
#include "datacore/model/QoFuncElement.h"

// clang-format off
BEGIN_DISPATCH_MAP(CQoFuncElement, CQoTableData)
    DISP_PROPERTY_EX(CQoFuncElement, "DataCount", _GetDataCount, SetNotSupported, VT_I4)
    DISP_FUNCTION(CQoFuncElement, "FindDataIndex", _FindDataIndex, VT_I4, VTS_R8)
    DISP_FUNCTION(CQoFuncElement, "SetAllValues", _SetAllValues, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(CQoFuncElement, "Empty", _Empty, VT_EMPTY, VTS_NONE)
    DISP_PROPERTY_PARAM(CQoFuncElement, "DataIndex", _GetDataIndex, _SetDataIndex, VT_R8, VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CQoFuncElement, CQoTableData)
    INTERFACE_PART(CQoFuncElement, vq::kFuncElementInterfaceId, Dispatch)
END_INTERFACE_MAP()
// clang-format on

void CQoFuncElement::CheckBand(LONG band, int position) const {
    // Accepts 0 to GetDataCount() - 1: with 4 bands, 3 passes while 4 and -1 raise. A function
    // without bands refuses every number. The position goes into the error, so handlers pass the
    // place of the band in their own argument list.
    vq::checkIndex(band, static_cast<long>(GetDataCount()), position);
}

LONG CQoFuncElement::_GetDataCount() {
    return static_cast<LONG>(GetDataCount());
}

// The answer of GetDataIndex goes to the client unchanged, and no error is raised here whatever
// the frequency.
LONG CQoFuncElement::_FindDataIndex(double frequency) {
    return GetDataIndex(frequency);
}

// An omitted argument counts as 0.0, so calling the member without one sets the values to zero.
void CQoFuncElement::_SetAllValues(const VARIANT& value) {
    SetAllValues(vq::optionalArgument<double>(value, 0.0, 1));
}

void CQoFuncElement::_Empty() {
    Empty();
}

double CQoFuncElement::_GetDataIndex(LONG band) {
    CheckBand(band, 1);
    return DataIndex(static_cast<UINT>(band));
}

// Stores the frequency as given. Neighbouring bands are neither compared nor moved, so the order
// of the axis is up to the client.
void CQoFuncElement::_SetDataIndex(LONG band, double frequency) {
    CheckBand(band, 1);
    DataIndex(static_cast<UINT>(band)) = frequency;
}

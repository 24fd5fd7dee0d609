// Automation interface of CQoTableData: the table view that every frequency
// function offers (dispatch map and interface map; no factory).
#include "datacore/automation/InterfaceIds.h"
#include "datacore/automation/ServerArguments.h"
#include "datacore/model/QoTableData.h"

// clang-format off
BEGIN_DISPATCH_MAP(CQoTableData, CMElement)
    DISP_PROPERTY_EX(CQoTableData, "TableDataType", _GetTableDataType, _SetTableDataType, VT_I2)
    DISP_PROPERTY_EX(CQoTableData, "TableIndexCount", _GetTableIndexCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CQoTableData, "TableRowCount", _GetTableRowCount, SetNotSupported, VT_I4, VTS_VARIANT)
    DISP_PROPERTY_PARAM(CQoTableData, "TableColCount", _GetTableColCount, SetNotSupported, VT_I4, VTS_VARIANT)
    DISP_PROPERTY_PARAM(CQoTableData, "TableIndexText", _GetTableIndexText, SetNotSupported, VT_BSTR, VTS_I4)
    DISP_PROPERTY_PARAM(CQoTableData, "TableCellText", _GetTableCellText, SetNotSupported, VT_BSTR,
                        VTS_I4 VTS_I4 VTS_VARIANT VTS_VARIANT)
    DISP_PROPERTY_PARAM(CQoTableData, "TableCellColor", _GetTableCellColor, SetNotSupported, VT_I4,
                        VTS_I4 VTS_I4 VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CQoTableData, CMElement)
    INTERFACE_PART(CQoTableData, vq::kTableDataInterfaceId, Dispatch)
END_INTERFACE_MAP()
// clang-format on

namespace {

// An optional table index or precision: 0 by default; only negative values
// are refused, values beyond the table are the table's to answer.
UINT optionalTableNumber(const VARIANT& v, int position) {
    long n = vq::optionalArgument<long>(v, 0, position);
    // Must come before the cast: -1 as a UINT would become 4294967295 and reach the table as a
    // huge number. The same position serves both calls, so a wrong type and a wrong sign are
    // reported for the same argument.
    vq::checkNotNegative(n, position);
    return static_cast<UINT>(n);
}

} // namespace

// The member is declared VT_I2, so the type is narrowed to 16 bits for the client.
short CQoTableData::_GetTableDataType() {
    return static_cast<short>(GetTableDataType());
}

// No range check is made here; SetTableDataType receives the client's number as it came.
void CQoTableData::_SetTableDataType(short nType) {
    SetTableDataType(nType);
}

LONG CQoTableData::_GetTableIndexCount() {
    return static_cast<LONG>(GetTableIndexCount());
}

// Without an index the rows of table 0 are counted.
LONG CQoTableData::_GetTableRowCount(const VARIANT& index) {
    return static_cast<LONG>(GetTableRowCount(optionalTableNumber(index, 1)));
}

LONG CQoTableData::_GetTableColCount(const VARIANT& index) {
    return static_cast<LONG>(GetTableColCount(optionalTableNumber(index, 1)));
}

// The index is required here, unlike in the row and column counts. Only its sign is tested, so an
// index past the last table goes on to GetTableIndexText.
BSTR CQoTableData::_GetTableIndexText(LONG index) {
    vq::checkNotNegative(index, 1);
    return vq::bstrForCaller(GetTableIndexText(static_cast<UINT>(index)));
}

// Arguments are tested from left to right, and the first bad one is the one reported. A call with
// row 2, column 0, no index and precision 3 becomes GetTableCellData(2, 0, 0, 3), while column -1
// raises for argument 2. Row and column have no upper limit here.
BSTR CQoTableData::_GetTableCellText(LONG row, LONG col, const VARIANT& index, const VARIANT& precision) {
    vq::checkNotNegative(row, 1);
    vq::checkNotNegative(col, 2);
    UINT table = optionalTableNumber(index, 3);
    // An omitted precision arrives as 0, so GetTableCellData cannot tell it from an explicit 0.
    UINT digits = optionalTableNumber(precision, 4);
    return vq::bstrForCaller(GetTableCellData(static_cast<UINT>(row), static_cast<UINT>(col), table, digits));
}

// Takes the same row, column and index as the cell text, with the same rules and positions, so a
// client can ask for both with one set of numbers.
LONG CQoTableData::_GetTableCellColor(LONG row, LONG col, const VARIANT& index) {
    vq::checkNotNegative(row, 1);
    vq::checkNotNegative(col, 2);
    UINT table = optionalTableNumber(index, 3);
    return static_cast<LONG>(GetTableCellColor(static_cast<UINT>(row), static_cast<UINT>(col), table));
}

/*
 * Turns typed property calls into InvokeHelper calls on the control, keeping no copy of any value.
 * Plain long properties pass through getLong and putLong; the indexed ones build their own
 * argument lists. Set Rows and Cols before filling cells, because the control ignores puts outside
 * the grid.
 */
#include "platform/controls/MSFlexGrid.h"

#include "platform/controls/FlexGrid.h"
#include "platform/ole/DispatchMap.h"

IMPLEMENT_DYNCREATE(CMSFlexGrid, CWnd)

namespace {

long getLong(CMSFlexGrid& grid, DISPID id) {
    long result = 0;
    grid.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

void putLong(CMSFlexGrid& grid, DISPID id, long value) {
    // One type byte per argument, which has to match the number and types of the values passed
    // after it.
    static const BYTE parms[] = VTS_I4;
    grid.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, value);
}

} // namespace

using namespace vq::flexgrid;

long CMSFlexGrid::GetRows() {
    return getLong(*this, kRows);
}
void CMSFlexGrid::SetRows(long nNewValue) {
    putLong(*this, kRows, nNewValue);
}
long CMSFlexGrid::GetCols() {
    return getLong(*this, kCols);
}
void CMSFlexGrid::SetCols(long nNewValue) {
    putLong(*this, kCols, nNewValue);
}
long CMSFlexGrid::GetFixedRows() {
    return getLong(*this, kFixedRows);
}
void CMSFlexGrid::SetFixedRows(long nNewValue) {
    putLong(*this, kFixedRows, nNewValue);
}
long CMSFlexGrid::GetFixedCols() {
    return getLong(*this, kFixedCols);
}
void CMSFlexGrid::SetFixedCols(long nNewValue) {
    putLong(*this, kFixedCols, nNewValue);
}
long CMSFlexGrid::GetTopRow() {
    return getLong(*this, kTopRow);
}
void CMSFlexGrid::SetTopRow(long nNewValue) {
    putLong(*this, kTopRow, nNewValue);
}
long CMSFlexGrid::GetLeftCol() {
    return getLong(*this, kLeftCol);
}
void CMSFlexGrid::SetLeftCol(long nNewValue) {
    putLong(*this, kLeftCol, nNewValue);
}
long CMSFlexGrid::GetRow() {
    return getLong(*this, kRow);
}
void CMSFlexGrid::SetRow(long nNewValue) {
    putLong(*this, kRow, nNewValue);
}
long CMSFlexGrid::GetCol() {
    return getLong(*this, kCol);
}
void CMSFlexGrid::SetCol(long nNewValue) {
    putLong(*this, kCol, nNewValue);
}
long CMSFlexGrid::GetRowSel() {
    return getLong(*this, kRowSel);
}
// Set this after Row and Col, which collapse the selection to one cell: Row 3, Col 1, RowSel 5,
// ColSel 2 selects rows 3 to 5 in columns 1 and 2.
void CMSFlexGrid::SetRowSel(long nNewValue) {
    putLong(*this, kRowSel, nNewValue);
}
long CMSFlexGrid::GetColSel() {
    return getLong(*this, kColSel);
}
void CMSFlexGrid::SetColSel(long nNewValue) {
    putLong(*this, kColSel, nNewValue);
}

long CMSFlexGrid::GetColWidth(long index) {
    static const BYTE parms[] = VTS_I4;
    long result = 0;
    InvokeHelper(kColWidth, DISPATCH_PROPERTYGET, VT_I4, &result, parms, index);
    return result;
}

// The width is in twips: 750 shows as 750 * 96 / 1440 = 50 pixels.
void CMSFlexGrid::SetColWidth(long index, long nNewValue) {
    static const BYTE parms[] = VTS_I4 VTS_I4;
    InvokeHelper(kColWidth, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, index, nNewValue);
}

CString CMSFlexGrid::GetTextMatrix(long Row, long Col) {
    static const BYTE parms[] = VTS_I4 VTS_I4;
    CString result;
    InvokeHelper(kTextMatrix, DISPATCH_PROPERTYGET, VT_BSTR, &result, parms, Row, Col);
    return result;
}

void CMSFlexGrid::SetTextMatrix(long Row, long Col, LPCSTR lpszNewValue) {
    // Adjacent literals join into one list; in a put the indexes come first and the new value
    // last.
    static const BYTE parms[] = VTS_I4 VTS_I4 VTS_BSTR;
    InvokeHelper(kTextMatrix, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, Row, Col, lpszNewValue);
}

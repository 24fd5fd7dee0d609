/*
 * Reads a remote element as a set of text tables, chosen by a table index, with rows and columns
 * inside each. A caller takes the number of tables first, then the row and column counts of one
 * table, and then asks for its cells one call at a time.
 */
#include "datacore/automation/QoCOM_TableData.h"

using namespace vq;

int CQoCOM_TableData::GetTableDataType() const {
    return callByName(*this, &CDispatch::GetPropertyI2, "TableDataType");
}

void CQoCOM_TableData::SetTableDataType(int type) {
    // The type is a 16-bit property, so a value beyond the range of short does not arrive intact.
    callByName(*this, &CDispatch::PutProperty, "TableDataType", {argI2(static_cast<short>(type))});
}

int CQoCOM_TableData::GetTableIndexCount() const {
    return callByName(*this, &CDispatch::GetPropertyI4, "TableIndexCount");
}

CString CQoCOM_TableData::GetTableIndexText(int index) const {
    return callByName(*this, &CDispatch::GetPropertyString, "TableIndexText", {argI4(index)});
}

int CQoCOM_TableData::GetTableRowCount(int index) const {
    return callByName(*this, &CDispatch::GetPropertyI4, "TableRowCount", {argI4(index)});
}

int CQoCOM_TableData::GetTableColCount(int index) const {
    return callByName(*this, &CDispatch::GetPropertyI4, "TableColCount", {argI4(index)});
}

// The table index and the precision travel as VT_INT, the cell position as VT_I4.
CString CQoCOM_TableData::GetTableCellText(int row, int col, int index, int precision) const {
    return callByName(*this, &CDispatch::GetPropertyString, "TableCellText",
                      {argI4(row), argI4(col), argInt(index), argInt(precision)});
}

DWORD CQoCOM_TableData::GetTableCellColor(int row, int col, int index) const {
    LONG color = callByName(*this, &CDispatch::GetPropertyI4, "TableCellColor",
                            {argI4(row), argI4(col), argInt(index)});
    // The colour comes as a signed VT_I4 and the cast keeps its bits, so -1 becomes 0xFFFFFFFF.
    return static_cast<DWORD>(color);
}

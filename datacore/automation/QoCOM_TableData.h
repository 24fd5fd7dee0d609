#pragma once
// CQoCOM_TableData: the client of a remote table-data element, read through
// its table interface (index captions, row and column counts, cell texts and
// colours). A member the server lacks reads as 0 or "".
#include "datacore/automation/QoCOM_MElement.h"

class CQoCOM_TableData : public CQoCOM_MElement {
public:
    int GetTableDataType() const;
    void SetTableDataType(int type);
    int GetTableIndexCount() const;
    CString GetTableIndexText(int index) const;
    int GetTableRowCount(int index) const;
    int GetTableColCount(int index) const;
    CString GetTableCellText(int row, int col, int index, int precision) const;
    DWORD GetTableCellColor(int row, int col, int index) const;
};

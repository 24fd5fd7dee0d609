#pragma once
// The block of cells that a clipboard copy writes: the selection rectangle,
// normalised, or the whole data area of a table.
#include "datacore/model/QoTableData.h"

namespace vq {

struct TableBlock {
    UINT firstRow;
    UINT lastRow; // inclusive
    UINT firstCol;
    UINT lastCol; // inclusive
    bool IsEmpty() const { return lastRow < firstRow || lastCol < firstCol; }
};

// The normalised selection (negative edges taken as 0), or rows 1 to nRows and
// columns 1 to nCols without one.
TableBlock clipboardBlock(const CRect* sel, UINT nRows, UINT nCols);

// Appends the clipboard texts of the block's cells in row, separated by tabs.
void appendClipboardCells(CString& line, const CQoTableData& data, UINT row, const TableBlock& block,
                          UINT table);

// A cell of a function's value area: "0" for 0 and values that are not
// numbers, else the number formatter's text at that precision (precision 0
// reads back as the same double).
CString functionCellText(double value, UINT precision);

} // namespace vq

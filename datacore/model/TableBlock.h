#pragma once
// Helpers that the vector and matrix functions share: the block of cells that
// a clipboard copy writes (the selection rectangle, normalised, or the whole
// data area of a table), the text of a value cell and the size limit of the
// value storage.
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

// The most values one function holds: 2 GB of doubles, more than a model of
// the original 32-bit program could ever store, so that a damaged count in a
// file is refused instead of exhausting the memory.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// Fuzzing builds keep each function small, so that many crafted functions in
// one input still fit the fuzzer's memory limit.
constexpr size_t kMaxFunctionValues = size_t(1) << 16;
#else
constexpr size_t kMaxFunctionValues = size_t(1) << 28;
#endif
// Whether a x b x c values stay within the limit (no overflow either). Callers
// count at least one band, so that the rows and columns of a function without
// bands stay bounded too.
bool valueCountFits(size_t a, size_t b, size_t c = 1);

} // namespace vq

/*
 * Turns a selection into an inclusive block of table cells, writes one row of it as tab-separated
 * text, and formats and bounds the values of a function.
 */
#include "datacore/model/TableBlock.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/GfxUtil.h"

vq::TableBlock vq::clipboardBlock(const CRect* sel, UINT nRows, UINT nCols)
{
    if (!sel)
        return {1, nRows, 1, nCols};
    auto edge = [](LONG v) { return v < 0 ? 0u : static_cast<UINT>(v); };
    // The corners may come in either order: top 5 and bottom 2 give rows 2 to 5.
    return {edge(std::min(sel->top, sel->bottom)), edge(std::max(sel->top, sel->bottom)),
            edge(std::min(sel->left, sel->right)), edge(std::max(sel->left, sel->right))};
}

void vq::appendClipboardCells(CString& line, const CQoTableData& data, UINT row, const TableBlock& block,
                              UINT table)
{
    // The cell texts do not change the table; the interface just never said so.
    auto& table_ = const_cast<CQoTableData&>(data);
    for (UINT col = block.firstCol; col <= block.lastCol; ++col) {
        if (col != block.firstCol)
            line += '\t';
        line += table_.GetTableCellData(row, col, table, 0);
    }
}

CString vq::functionCellText(double value, UINT precision)
{
    // The comparison also catches -0, which the formatter would write with a minus sign.
    if (value == 0.0 || std::isnan(value))
        return CString("0");
    return CGfxUtil::SciFormat(value, precision);
}

bool vq::valueCountFits(size_t a, size_t b, size_t c)
{
    // Each product is checked before use, since a wrapped one could look small and pass the limit.
    size_t ab = 0, abc = 0;
    return !__builtin_mul_overflow(a, b, &ab) && !__builtin_mul_overflow(ab, c, &abc) &&
           abc <= kMaxFunctionValues;
}

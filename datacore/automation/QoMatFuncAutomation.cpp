// Automation interface of CQoMatFunc (dispatch map, interface map, factory,
// handlers) and the copy of a matrix function from a remote one. The unfixed
// matrix function answers with the matrix function's members.
#include "datacore/automation/InterfaceIds.h"
#include "datacore/automation/RemoteFunctionReader.h"
#include "datacore/automation/ServerArguments.h"
#include "datacore/model/QoMatFunc.h"

using vq::kNullObject;
using vq::kWrongType;

// clang-format off
BEGIN_DISPATCH_MAP(CQoMatFunc, CQoFuncElement)
    DISP_PROPERTY_EX(CQoMatFunc, "RowSubsystemTable", GetNotSupported, _SetRowSubsystemTable, VT_DISPATCH)
    DISP_PROPERTY_EX(CQoMatFunc, "ColSubsystemTable", GetNotSupported, _SetColSubsystemTable, VT_DISPATCH)
    DISP_PROPERTY_EX(CQoMatFunc, "RowSubsystemCount", _GetRowSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CQoMatFunc, "ColSubsystemCount", _GetColSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CQoMatFunc, "Value", _GetValue, _SetValue, VT_R8, VTS_I4 VTS_I4 VTS_I4)
    DISP_PROPERTY_PARAM(CQoMatFunc, "RowSubsystem", _GetRowSubsystem, SetNotSupported, VT_BSTR, VTS_I4)
    DISP_PROPERTY_PARAM(CQoMatFunc, "ColSubsystem", _GetColSubsystem, SetNotSupported, VT_BSTR, VTS_I4)
    DISP_FUNCTION(CQoMatFunc, "GetRowSubsystemIndex", _GetRowSubsystemIndex, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CQoMatFunc, "GetColSubsystemIndex", _GetColSubsystemIndex, VT_I4, VTS_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CQoMatFunc, CQoFuncElement)
    INTERFACE_PART(CQoMatFunc, vq::kMatFuncInterfaceId, Dispatch)
END_INTERFACE_MAP()
// clang-format on

// {B86659C4-B22E-40FA-8736-45940B102B52}
IMPLEMENT_OLECREATE(CQoMatFunc, "QoMElmt.MatFunc", 0xB86659C4, 0xB22E, 0x40FA, 0x87, 0x36, 0x45, 0x94, 0x0B,
                    0x10, 0x2B, 0x52)

void CQoMatFunc::_SetRowSubsystemTable(LPDISPATCH pTable) {
    // A null pointer and an object of another class raise different errors, both for argument 1;
    // SetRowSubsystemTable is reached only with a real CQoSubsystemTable.
    SetRowSubsystemTable(vq::subsystemTableArgument(pTable, 1, kNullObject, kWrongType));
}

void CQoMatFunc::_SetColSubsystemTable(LPDISPATCH pTable) {
    SetColSubsystemTable(vq::subsystemTableArgument(pTable, 1, kNullObject, kWrongType));
}

LONG CQoMatFunc::_GetRowSubsystemCount() {
    return static_cast<LONG>(GetRowSubsystemCount());
}

LONG CQoMatFunc::_GetColSubsystemCount() {
    return static_cast<LONG>(GetColSubsystemCount());
}

// Each index is checked against its own dimension, and the position tells the client which one was
// wrong. With 5 bands, 2 rows and 3 columns, (4, 1, 2) is the last value that can be read, while
// (4, 2, 0) raises for argument 2.
double CQoMatFunc::_GetValue(LONG band, LONG row, LONG col) {
    CheckBand(band, 1);
    vq::checkIndex(row, static_cast<long>(GetRowSubsystemCount()), 2);
    vq::checkIndex(col, static_cast<long>(GetColSubsystemCount()), 3);
    return DataValue(static_cast<UINT>(band), static_cast<UINT>(row), static_cast<UINT>(col));
}

// The checks are those of _GetValue and all come before the write, so a refused call leaves the
// matrix as it was. The new value itself is not tested.
void CQoMatFunc::_SetValue(LONG band, LONG row, LONG col, double value) {
    CheckBand(band, 1);
    vq::checkIndex(row, static_cast<long>(GetRowSubsystemCount()), 2);
    vq::checkIndex(col, static_cast<long>(GetColSubsystemCount()), 3);
    DataValue(static_cast<UINT>(band), static_cast<UINT>(row), static_cast<UINT>(col)) = value;
}

// The index is the only argument here, so the error names position 1, where _GetValue names 2 for
// a row.
BSTR CQoMatFunc::_GetRowSubsystem(LONG index) {
    vq::checkIndex(index, static_cast<long>(GetRowSubsystemCount()), 1);
    return vq::bstrForCaller(GetRowSubsystem(static_cast<UINT>(index)));
}

BSTR CQoMatFunc::_GetColSubsystem(LONG index) {
    vq::checkIndex(index, static_cast<long>(GetColSubsystemCount()), 1);
    return vq::bstrForCaller(GetColSubsystem(static_cast<UINT>(index)));
}

// No error is raised here for a name that the table lacks; the client gets what GetRowIndex
// answers.
LONG CQoMatFunc::_GetRowSubsystemIndex(LPCSTR name) {
    return GetRowIndex(name);
}

LONG CQoMatFunc::_GetColSubsystemIndex(LPCSTR name) {
    return GetColIndex(name);
}

// Works in a fixed order: the three counts, the shape, frequencies and values band by band, then
// the row and column names. The counts have to come first because they set both the storage and
// the limits of the loops.
BOOL CQoMatFunc::CopyDataFromIDispatch(IDispatch* pSource) {
    return vq::copyRemoteFunction(pSource, [this](vq::RemoteFunctionReader& source) -> BOOL {
        UINT nFreq = 0;
        UINT nRow = 0;
        UINT nCol = 0;
        // The tests stop at the first failure, and no member has been changed by then, so a source
        // with unusable counts leaves this function intact. A count that the source lacks reads as
        // 0 and passes as an empty dimension.
        if (!source.readCount("DataCount", nFreq) || !source.readCount("RowSubsystemCount", nRow) ||
            !source.readCount("ColSubsystemCount", nCol) ||
            !vq::RemoteFunctionReader::countsFit(nFreq, nRow, nCol))
            return FALSE;
        // AllocateValues is told only rows and columns, so the axis gets its new length before the
        // call. With an unchanged shape the old storage is reused, and the loops overwrite each
        // element of it.
        if (nFreq != GetDataCount() || nRow != m_nRow || nCol != m_nCol) {
            m_freq.assign(nFreq, 0.0);
            AllocateValues(nRow, nCol);
        }
        DISPID dataIndex = source.id("DataIndex");
        DISPID value = source.id("Value");
        for (UINT i = 0; i < nFreq; ++i) {
            m_freq[i] = source.value(dataIndex, static_cast<LONG>(i));
            // Gives the matrix of one band as row pointers, fetched after any reallocation so that
            // they point into the current storage. For 2 bands of 2 x 3 the inner loops make 12
            // Value calls, and remote (1, 0, 2) lands in rows[0][2] of band 1.
            double** rows = GetDataPointer(i);
            for (UINT j = 0; j < nRow; ++j)
                for (UINT k = 0; k < nCol; ++k)
                    rows[j][k] =
                        source.value(value, static_cast<LONG>(i), static_cast<LONG>(j), static_cast<LONG>(k));
        }
        // A table is made only if there is none; otherwise the same object is cleared and
        // refilled. The names come after the values, so a call that raises from here on returns
        // FALSE with the new values already in place.
        if (!m_rowTable.get())
            m_rowTable.adopt(new CQoSubsystemTable);
        source.readNames(source.id("RowSubsystem"), nRow, *m_rowTable.get());
        if (!m_colTable.get())
            m_colTable.adopt(new CQoSubsystemTable);
        // Filled with nCol names, to match the column count of the values; the row table was
        // filled with nRow in the same way.
        source.readNames(source.id("ColSubsystem"), nCol, *m_colTable.get());
        return TRUE;
    });
}

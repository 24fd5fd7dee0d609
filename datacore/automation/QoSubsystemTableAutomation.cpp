// Automation interface of CQoSubsystemTable: dispatch map, interface map,
// class factory and the handlers of its members.
#include "datacore/automation/InterfaceIds.h"
#include "datacore/automation/ServerArguments.h"
#include "datacore/model/QoSubsystemTable.h"

// clang-format off
BEGIN_DISPATCH_MAP(CQoSubsystemTable, CCmdTarget)
    DISP_PROPERTY_EX(CQoSubsystemTable, "Count", _GetCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CQoSubsystemTable, "Item", _GetItem, _SetItem, VT_BSTR, VTS_I4)
    DISP_FUNCTION(CQoSubsystemTable, "Add", _Add, VT_EMPTY, VTS_BSTR)
    DISP_FUNCTION(CQoSubsystemTable, "Delete", _Delete, VT_EMPTY, VTS_BSTR)
    DISP_FUNCTION(CQoSubsystemTable, "DeleteAt", _DeleteAt, VT_EMPTY, VTS_I4)
    DISP_FUNCTION(CQoSubsystemTable, "DeleteAll", _DeleteAll, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CQoSubsystemTable, "Index", _GetIndex, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CQoSubsystemTable, "Swap", _Swap, VT_EMPTY, VTS_I4 VTS_I4)
    DISP_FUNCTION(CQoSubsystemTable, "Sort", _Sort, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CQoSubsystemTable, CCmdTarget)
    INTERFACE_PART(CQoSubsystemTable, vq::kSubsystemTableInterfaceId, Dispatch)
END_INTERFACE_MAP()
// clang-format on

// {8F43A840-C9E3-4227-B23E-87806DA36B59}
IMPLEMENT_OLECREATE(CQoSubsystemTable, "QoMElmt.SubsystemTable", 0x8F43A840, 0xC9E3, 0x4227, 0xB2, 0x3E, 0x87,
                    0x80, 0x6D, 0xA3, 0x6B, 0x59)

LONG CQoSubsystemTable::_GetCount() {
    return GetCount();
}

// Valid items run from 0 to count - 1; the check comes first because At gets the bare index.
BSTR CQoSubsystemTable::_GetItem(LONG index) {
    vq::checkIndex(index, GetCount(), 1);
    return vq::bstrForCaller(At(static_cast<int>(index)));
}

// Overwrites one name in place, so the other names keep their indexes. The new name is not
// compared with the rest here.
void CQoSubsystemTable::_SetItem(LONG index, LPCSTR name) {
    vq::checkIndex(index, GetCount(), 1);
    At(static_cast<int>(index)) = name;
}

void CQoSubsystemTable::_Add(LPCSTR name) {
    Add(name);
}

// Passing text selects the Delete that looks for a name; the int in _DeleteAt selects the one by
// position.
void CQoSubsystemTable::_Delete(LPCSTR name) {
    Delete(name);
}

// With three names 0 to 2 are accepted, and 3 raises for argument 1 before anything is removed.
void CQoSubsystemTable::_DeleteAt(LONG index) {
    vq::checkIndex(index, GetCount(), 1);
    Delete(static_cast<int>(index));
}

void CQoSubsystemTable::_DeleteAll() {
    Clear();
}

// An unknown name raises nothing here; the client has to test the number that GetIndex answers.
LONG CQoSubsystemTable::_GetIndex(LPCSTR name) {
    return GetIndex(name);
}

// Both indexes are checked before the exchange, so a bad second one leaves the table unchanged:
// with three names, (0, 3) raises for argument 2. Equal indexes pass the checks.
void CQoSubsystemTable::_Swap(LONG a, LONG b) {
    vq::checkIndex(a, GetCount(), 1);
    vq::checkIndex(b, GetCount(), 2);
    Swap(static_cast<int>(a), static_cast<int>(b));
}

// Names may move, so an index that a client got earlier can stand for another name afterwards and
// should be asked for again.
void CQoSubsystemTable::_Sort() {
    Sort();
}

// Automation interface of CQoStringList: dispatch map, interface map, class
// factory and the handlers of its members.
#include "datacore/automation/InterfaceIds.h"
#include "datacore/automation/ServerArguments.h"
#include "datacore/model/QoStringList.h"
#include "platform/ole/Bstr.h"

// clang-format off
BEGIN_DISPATCH_MAP(CQoStringList, CCmdTarget)
    DISP_PROPERTY_EX(CQoStringList, "Pos", _GetPos, _SetPos, VT_I4)
    DISP_PROPERTY_EX(CQoStringList, "Count", _GetCount, SetNotSupported, VT_I4)
    DISP_FUNCTION(CQoStringList, "Add", _Add, VT_EMPTY, VTS_BSTR)
    DISP_FUNCTION(CQoStringList, "Delete", _Delete, VT_EMPTY, VTS_BSTR)
    DISP_FUNCTION(CQoStringList, "DeleteAt", _DeleteAt, VT_EMPTY, VTS_I4)
    DISP_FUNCTION(CQoStringList, "DeleteAll", _DeleteAll, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CQoStringList, "SeekToBegin", _SeekToBegin, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CQoStringList, "SeekTo", _SeekTo, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(CQoStringList, "GetString", _GetString, VT_BOOL, VTS_PBSTR)
    DISP_PROPERTY_PARAM(CQoStringList, "At", _GetAt, _SetAt, VT_BSTR, VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CQoStringList, CCmdTarget)
    INTERFACE_PART(CQoStringList, vq::kStringListInterfaceId, Dispatch)
END_INTERFACE_MAP()
// clang-format on

// {BEDEE646-E432-4536-AA43-8C0D3B6A7481}
IMPLEMENT_OLECREATE(CQoStringList, "QoMElmt.StringList", 0xBEDEE646, 0xE432, 0x4536, 0xAA, 0x43, 0x8C, 0x0D,
                    0x3B, 0x6A, 0x74, 0x81)

LONG CQoStringList::_GetPos() {
    return static_cast<LONG>(GetCurPos());
}

void CQoStringList::_SetPos(LONG pos) {
    // The cursor may stand just past the last string.
    vq::checkIndex(pos, static_cast<long>(GetCount()) + 1, 1);
    // With three strings 0 to 3 arrive here, and in an empty list only 0. The cast to unsigned
    // also selects the Seek that takes a position; a CString would select the search by text.
    Seek(static_cast<unsigned>(pos));
}

LONG CQoStringList::_GetCount() {
    return static_cast<LONG>(GetCount());
}

void CQoStringList::_Add(LPCSTR text) {
    Add(CString(text));
}

// The CString argument selects the Delete that works by text, where _DeleteAt uses the one by
// position. The member returns nothing, so the client is not told whether the text was there.
void CQoStringList::_Delete(LPCSTR text) {
    Delete(CString(text));
}

// The index must name an existing string, so unlike Pos it may not equal the count: with three
// strings, 3 raises.
void CQoStringList::_DeleteAt(LONG index) {
    vq::checkIndex(index, static_cast<long>(GetCount()), 1);
    Delete(static_cast<unsigned>(index));
}

void CQoStringList::_DeleteAll() {
    Clear();
}

void CQoStringList::_SeekToBegin() {
    SeekToBegin();
}

// Seek answers a negative number when the text is not found. Position 0 is a hit, so the result
// must be compared with 0 and not used as a truth value.
BOOL CQoStringList::_SeekTo(LPCSTR text) {
    return Seek(CString(text)) >= 0;
}

BOOL CQoStringList::_GetString(BSTR* pText) {
    CString text;
    // Both tests come before the caller's string is touched, so on FALSE it still holds what it
    // held. A null pText ends the call without asking the list.
    if (!pText || !GetString(text))
        return FALSE;
    // The caller's string is replaced, so the one it held is freed here.
    SysFreeString(*pText);
    *pText = vq::bstrForCaller(text);
    return TRUE;
}

// Raises for an index outside 0 to count - 1, so an empty list has no valid index.
BSTR CQoStringList::_GetAt(LONG index) {
    vq::checkIndex(index, static_cast<long>(GetCount()), 1);
    return vq::bstrForCaller(At(static_cast<unsigned>(index)));
}

// Replaces the string in place through the reference from At; the number and order of the strings
// stay the same, and a new one can only come in through Add.
void CQoStringList::_SetAt(LONG index, LPCSTR text) {
    vq::checkIndex(index, static_cast<long>(GetCount()), 1);
    At(static_cast<unsigned>(index)) = text;
}

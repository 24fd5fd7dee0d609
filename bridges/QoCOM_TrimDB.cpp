/*
 * Reads and edits a trim database of the solver over COM, each access going out by member name
 * through callByName on the client's own interface. Control runs from database to trim entry to
 * leak: GetTrims fills a trims client, which fills leak clients by index or by name, and those
 * give the dimensions. No getter here caches a value, so each one is a fresh call.
 */
#include "bridges/QoCOM_TrimDB.h"

using namespace vq;

// ---------------------------------------------------------------- CQoCOM_Leak

CString CQoCOM_Leak::GetName() {
    return callByName(*this, &CDispatch::GetPropertyString, "Name");
}

double CQoCOM_Leak::GetDepth() {
    return callByName(*this, &CDispatch::GetPropertyR8, "Depth");
}

double CQoCOM_Leak::GetFlowResistance() {
    return callByName(*this, &CDispatch::GetPropertyR8, "FlowResistance");
}

double CQoCOM_Leak::GetWidth() {
    return callByName(*this, &CDispatch::GetPropertyR8, "Width");
}

double CQoCOM_Leak::GetLength() {
    return callByName(*this, &CDispatch::GetPropertyR8, "Length");
}

// All four values go over in one call, so to change a single one, read the other three first and
// pass them back.
void CQoCOM_Leak::SetParams(double depth, double width, double length, double flowResistance) {
    callByName(*this, &CDispatch::CallMethod, "SetParams",
               {argR8(depth), argR8(width), argR8(length), argR8(flowResistance)});
}

// ---------------------------------------------------------------- CQoCOM_Trims

int CQoCOM_Trims::GetLeakCount() {
    return callByName(*this, &CDispatch::GetPropertyI4, "LeakCount");
}

BOOL CQoCOM_Trims::GetLeak(int index, CQoCOM_Leak* pOut) {
    // Tested before the call, so no leak object is fetched without a client to hold it.
    if (!pOut)
        return FALSE;
    return attachObject(callByName(*this, &CDispatch::GetPropertyDispatch, "Leak", {argI4(index)}), pOut);
}

BOOL CQoCOM_Trims::GetLeakFromName(LPCSTR lpszName, CQoCOM_Leak* pOut) {
    if (!pOut)
        return FALSE;
    return attachObject(
        callByName(*this, &CDispatch::GetPropertyDispatch, "LeakFromName", {argString(lpszName)}), pOut);
}

void CQoCOM_Trims::DeleteLeak(int index) {
    callByName(*this, &CDispatch::CallMethod, "DeleteLeak", {argI4(index)});
}

// ---------------------------------------------------------------- CQoCOM_TrimDB

BOOL CQoCOM_TrimDB::GetTrims(LPCSTR lpszName, CQoCOM_Trims* pOut) {
    if (!pOut)
        return FALSE;
    return attachObject(callByName(*this, &CDispatch::GetPropertyDispatch, "Trims", {argString(lpszName)}),
                        pOut);
}

/*
 * Turns calls on one model project into named COM calls to the solver. Results come back as plain
 * values, as interfaces attached to a client the caller supplies, or as collections unpacked into
 * a list or table. Solve, GetResultData and the data set getters test the out-client first, so a
 * null one means that nothing is sent. The two collection readers keep the collection in a local
 * client, walk it from 0 to Count - 1 and raise a dispatch exception when there is none.
 */
#include "bridges/VQNModelProject.h"

#include "bridges/VQNResultData.h"
#include "bridges/VQNSEAData.h"
#include "bridges/VQNUserData.h"
#include "datacore/automation/QoCOM_VecFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "platform/mfc/List.h"
#include "platform/ole/OleException.h"

using namespace vq;

namespace {

// Attaches whatever came back: a null result empties the out-client.
BOOL attachOrEmpty(IDispatch* object, CQoCOMObject* out) {
    // Attached even when null, so the client does not keep an earlier data set. Both callers have
    // already ruled out a null out.
    out->SetDispatch(CDispatch(object, TRUE));
    return object != nullptr;
}

} // namespace

BOOL CVQNModelProject::GetASEAData(CVQNASEAData* pOut) {
    if (!pOut)
        return FALSE;
    return attachOrEmpty(callByName(*this, &CDispatch::GetPropertyDispatch, "ASEAData"), pOut);
}

BOOL CVQNModelProject::GetHSEAData(CVQNHSEAData* pOut) {
    if (!pOut)
        return FALSE;
    return attachOrEmpty(callByName(*this, &CDispatch::GetPropertyDispatch, "HSEAData"), pOut);
}

int CVQNModelProject::GetSubsystemList(int type, CStringList& list) {
    CQoCOMObject subsystems;
    if (!attachObject(callByName(*this, &CDispatch::GetPropertyDispatch, "Subsystems"), &subsystems))
        AfxThrowOleDispatchException(2, "VQN_COM:GetSubsystemList", 0);
    // Emptied only once the collection is in hand, so the exception above leaves the caller's list
    // as it was.
    list.RemoveAll();
    int count = callByName(subsystems, &CDispatch::GetPropertyI4, "Count");
    for (int i = 0; i < count; ++i) {
        // Type 0 keeps the name without asking; another type costs one more solver call per name.
        // With subsystems of types 1, 2 and 1 and type 1 wanted, the first and third names are
        // kept.
        CString name = callByName(subsystems, &CDispatch::GetPropertyString, "Item", {argI4(i)});
        if (type == 0 || GetSubsystemType(name) == type)
            list.AddTail(name);
    }
    return static_cast<int>(list.GetCount());
}

int CVQNModelProject::GetSubsystemType(LPCSTR lpszName) {
    return callByName(*this, &CDispatch::CallMethodI4, "GetSubsystemType", {argString(lpszName)});
}

double CVQNModelProject::GetPlateMass(LPCSTR lpszName) {
    return callByName(*this, &CDispatch::CallMethodR8, "GetPlateMass", {argString(lpszName)});
}

double CVQNModelProject::GetCavityVolume(LPCSTR lpszName) {
    return callByName(*this, &CDispatch::CallMethodR8, "GetCavityVolume", {argString(lpszName)});
}

// The solver gets the name, n and the three flags in that order; pOut stays on this side. With a
// null pOut nothing is solved.
BOOL CVQNModelProject::Solve(LPCSTR lpszName, CVQNResultData* pOut, int n, BOOL bFirst, BOOL bSecond,
                             BOOL bThird) {
    if (!pOut)
        return FALSE;
    return attachObject(
        callByName(*this, &CDispatch::CallMethodDispatch, "Solve",
                   {argString(lpszName), argI4(n), argBool(bFirst), argBool(bSecond), argBool(bThird)}),
        pOut);
}

BOOL CVQNModelProject::GetResultData(LPCSTR lpszName, CVQNResultData* pOut, int n) {
    if (!pOut)
        return FALSE;
    return attachObject(
        callByName(*this, &CDispatch::CallMethodDispatch, "GetResultData", {argString(lpszName), argI4(n)}),
        pOut);
}

BOOL CVQNModelProject::ApplyUserDefinedData(LPCSTR lpszName, int selector) {
    return callByName(*this, &CDispatch::CallMethodBool, "ApplyUserDefinedData",
                      {argString(lpszName), argI4(selector)});
}

// n travels as a 16-bit integer, so it must lie between -32768 and 32767 to arrive unchanged.
LPDISPATCH CVQNModelProject::GetCavityILData(LPCSTR lpszName, int n) {
    return callByName(*this, &CDispatch::CallMethodDispatch, "GetCavityILData",
                      {argString(lpszName), argI2(static_cast<short>(n))});
}

BOOL CVQNModelProject::GetCavityILDataObject(LPCSTR lpszName, CQoCOM_VecFunc* pOut, int n) {
    // Tested before the fetch, because GetCavityILData returns a reference that somebody has to
    // own.
    if (!pOut)
        return FALSE;
    return attachObject(GetCavityILData(lpszName, n), pOut);
}

// Unlike the getters, this calls the solver before pOut is looked at, so the request to add the
// data goes out even when pOut is null.
BOOL CVQNModelProject::AddUserDefinedTDLFData(LPCSTR lpszName, CVQNUserData* pOut) {
    IDispatch* data =
        callByName(*this, &CDispatch::CallMethodDispatch, "AddUserDefinedTDLFData", {argString(lpszName)});
    return attachObject(data, pOut);
}

int CVQNModelProject::GetPlatesConnectingWithCavity2(LPCSTR lpszCavity1, LPCSTR lpszCavity2,
                                                     CQoSubsystemTable* pTable) {
    if (!pTable)
        return 0;
    CQoCOMObject plates;
    if (!attachObject(callByName(*this, &CDispatch::CallMethodDispatch, "GetPlatesConnectingWithCavity2",
                                 {argString(lpszCavity1), argString(lpszCavity2)}),
                      &plates))
        AfxThrowOleDispatchException(2, "VQN_COM:GetPlatesConnectingWithCavity2", 0);
    // The old entries go only after the collection has arrived; an exception inside the loop
    // leaves the table partly filled.
    pTable->Clear();
    int count = callByName(plates, &CDispatch::GetPropertyI4, "Count");
    for (int i = 0; i < count; ++i)
        pTable->Add(callByName(plates, &CDispatch::GetPropertyString, "Item", {argI4(i)}));
    // The table's own count after filling, not the Count the solver reported.
    return pTable->GetCount();
}

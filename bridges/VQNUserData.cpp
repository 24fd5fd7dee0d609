/*
 * Requests a subsystem's total damping function from the user-defined data and attaches it, or
 * raises a dispatch exception when none comes.
 */
#include "bridges/VQNUserData.h"

#include "datacore/automation/QoCOM_Func.h"
#include "platform/ole/OleException.h"

using namespace vq;

void CVQNUserData::AddTDlfFunc(LPCSTR lpszName, CQoCOM_DlfFunc* pOut) {
    IDispatch* f = callByName(*this, &CDispatch::CallMethodDispatch, "AddTDLFFunc", {argString(lpszName)});
    if (!f)
        AfxThrowOleDispatchException(2, "VQN_COM:AddTDlfFunc", 0);
    attachObject(f, pOut);
}

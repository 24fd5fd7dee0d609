/*
 * Has the solver calculate a subsystem's sound pressure level and copies it into the caller's
 * function, if one is given.
 */
#include "bridges/VQNResultData.h"

#include "datacore/model/QoFunc.h"

using namespace vq;

BOOL CVQNResultData::CalcSPL(LPCSTR lpszName, CQoFunc* pFunc) {
    if (!pFunc)
        return FALSE;
    IDispatch* spl = callByName(*this, &CDispatch::CallMethodDispatch, "CalcSPL", {argString(lpszName)});
    if (!spl)
        return FALSE;
    return pFunc->CopyDataFromIDispatch(spl); // takes over the reference
}

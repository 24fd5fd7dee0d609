/*
 * Turns each call into one late-bound call on the remote object, with band, direction and
 * subsystem position sent as VT_I4. Nothing is kept on this side, so two reads of the same value
 * are two calls.
 */
#include "datacore/automation/QoCOM_ClfFunc.h"

using namespace vq;

CString CQoCOM_ClfFunc::GetSubsystem(int which) const {
    return callByName(*this, &CDispatch::GetPropertyString, "Subsystem", {argI4(which)});
}

void CQoCOM_ClfFunc::SetSubsystem(int which, const char* name) {
    callByName(*this, &CDispatch::PutProperty, "Subsystem", {argI4(which), argString(name)});
}

int CQoCOM_ClfFunc::GetSubsystemIndex(const char* name) const {
    return callByName(*this, &CDispatch::CallMethodI4, "GetSubsystemIndex", {argString(name)});
}

double CQoCOM_ClfFunc::GetValue(int band, int direction) const {
    return callByName(*this, &CDispatch::GetPropertyR8, "Value", {argI4(band), argI4(direction)});
}

// The two indices come first and the new value last, the order in which the server's handler for a
// property with parameters takes them.
void CQoCOM_ClfFunc::SetValue(int band, int direction, double value) {
    callByName(*this, &CDispatch::PutProperty, "Value", {argI4(band), argI4(direction), argR8(value)});
}

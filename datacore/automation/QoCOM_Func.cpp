/*
 * Reads and writes one number per band on a remote function, and the subsystem name for the two
 * kinds that belong to a single subsystem. Those two classes share no base that has the name, so
 * both forward to one pair of local helpers that works on their common base.
 */
#include "datacore/automation/QoCOM_Func.h"

using namespace vq;

double CQoCOM_Func::GetValue(int band) const {
    return callByName(*this, &CDispatch::GetPropertyR8, "Value", {argI4(band)});
}

void CQoCOM_Func::SetValue(int band, double value) {
    callByName(*this, &CDispatch::PutProperty, "Value", {argI4(band), argR8(value)});
}

namespace {
// The subsystem name of a damping loss factor or an input power.
CString subsystemOf(const CQoCOM_Func& func) {
    // The property takes no index here, unlike the coupling loss factor's property of the same
    // name, which needs 0 or 1.
    return callByName(func, &CDispatch::GetPropertyString, "Subsystem");
}
void setSubsystemOf(CQoCOM_Func& func, const char* name) {
    callByName(func, &CDispatch::PutProperty, "Subsystem", {argString(name)});
}
} // namespace

CString CQoCOM_DlfFunc::GetSubsystem() const {
    return subsystemOf(*this);
}

void CQoCOM_DlfFunc::SetSubsystem(const char* name) {
    setSubsystemOf(*this, name);
}

CString CQoCOM_PowerFunc::GetSubsystem() const {
    return subsystemOf(*this);
}

void CQoCOM_PowerFunc::SetSubsystem(const char* name) {
    setSubsystemOf(*this, name);
}

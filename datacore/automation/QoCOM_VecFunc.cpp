/*
 * Reads and writes remote values by band and subsystem position, where GetSubsystemIndex turns a
 * name into that position. The two cavity variants add only the names of the cavities and inherit
 * the value access.
 */
#include "datacore/automation/QoCOM_VecFunc.h"

using namespace vq;

int CQoCOM_VecFunc::GetSubsystemCount() const {
    return callByName(*this, &CDispatch::GetPropertyI4, "SubsystemCount");
}

CString CQoCOM_VecFunc::GetSubsystem(int index) const {
    return callByName(*this, &CDispatch::GetPropertyString, "Subsystem", {argI4(index)});
}

int CQoCOM_VecFunc::GetSubsystemIndex(const char* name) const {
    return callByName(*this, &CDispatch::CallMethodI4, "GetSubsystemIndex", {argString(name)});
}

double CQoCOM_VecFunc::GetValue(int band, int subsystem) const {
    return callByName(*this, &CDispatch::GetPropertyR8, "Value", {argI4(band), argI4(subsystem)});
}

void CQoCOM_VecFunc::SetValue(int band, int subsystem, double value) {
    callByName(*this, &CDispatch::PutProperty, "Value", {argI4(band), argI4(subsystem), argR8(value)});
}

CString CQoCOM_CavityFunc::GetCavity() const {
    // Both cavity classes use the property name Cavity, but this one sends no index while the
    // two-cavity form sends one, so the wrapper class must match the remote object.
    return callByName(*this, &CDispatch::GetPropertyString, "Cavity");
}

void CQoCOM_CavityFunc::SetCavity(const char* name) {
    callByName(*this, &CDispatch::PutProperty, "Cavity", {argString(name)});
}

CString CQoCOM_Cavity2Func::GetCavity(int which) const {
    return callByName(*this, &CDispatch::GetPropertyString, "Cavity", {argI4(which)});
}

void CQoCOM_Cavity2Func::SetCavity(int which, const char* name) {
    // The position goes before the name, as an indexed property put takes its new value last.
    callByName(*this, &CDispatch::PutProperty, "Cavity", {argI4(which), argString(name)});
}

#pragma once
// Clients of remote functions with one value per band: CQoCOM_Func, and the
// damping loss factor (CQoCOM_DlfFunc) and input power (CQoCOM_PowerFunc) of
// one subsystem, which also name that subsystem.
#include "datacore/automation/QoCOM_FuncElement.h"

class CQoCOM_Func : public CQoCOM_FuncElement {
public:
    double GetValue(int band) const;
    void SetValue(int band, double value);
};

class CQoCOM_DlfFunc : public CQoCOM_Func {
public:
    CString GetSubsystem() const;
    void SetSubsystem(const char* name);
};

class CQoCOM_PowerFunc : public CQoCOM_Func {
public:
    CString GetSubsystem() const;
    void SetSubsystem(const char* name);
};

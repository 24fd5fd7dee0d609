#pragma once
// Clients of remote vector functions (one value per band and subsystem):
// CQoCOM_VecFunc, and the vector functions tied to one cavity
// (CQoCOM_CavityFunc) or to two (CQoCOM_Cavity2Func).
#include "datacore/automation/QoCOM_FuncElement.h"

class CQoCOM_VecFunc : public CQoCOM_FuncElement {
public:
    int GetSubsystemCount() const;
    CString GetSubsystem(int index) const;
    int GetSubsystemIndex(const char* name) const;
    double GetValue(int band, int subsystem) const;
    void SetValue(int band, int subsystem, double value);
};

class CQoCOM_CavityFunc : public CQoCOM_VecFunc {
public:
    CString GetCavity() const;
    void SetCavity(const char* name);
};

class CQoCOM_Cavity2Func : public CQoCOM_VecFunc {
public:
    // which: 0 for the first cavity, 1 for the second.
    CString GetCavity(int which) const;
    void SetCavity(int which, const char* name);
};

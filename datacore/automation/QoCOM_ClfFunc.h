#pragma once
// CQoCOM_ClfFunc: the client of a remote coupling loss factor between two
// subsystems, one value per band in each direction (0: first to second,
// 1: second to first).
#include "datacore/automation/QoCOM_FuncElement.h"

class CQoCOM_ClfFunc : public CQoCOM_FuncElement {
public:
    // which: 0 for the first subsystem, 1 for the second.
    CString GetSubsystem(int which) const;
    void SetSubsystem(int which, const char* name);
    // The name's index in the pair, as the server gives it.
    int GetSubsystemIndex(const char* name) const;
    double GetValue(int band, int direction) const;
    void SetValue(int band, int direction, double value);
};

#pragma once
// CQoCOM_MatFunc: the client of a remote matrix function, one value per band,
// row subsystem and column subsystem.
#include "datacore/automation/QoCOM_FuncElement.h"

class CQoCOM_MatFunc : public CQoCOM_FuncElement {
public:
    int GetRowSubsystemCount() const;
    int GetColSubsystemCount() const;
    CString GetRowSubsystem(int index) const;
    CString GetColSubsystem(int index) const;
    int GetRowSubsystemIndex(const char* name) const;
    int GetColSubsystemIndex(const char* name) const;
    double GetValue(int band, int row, int col) const;
    void SetValue(int band, int row, int col, double value);
};

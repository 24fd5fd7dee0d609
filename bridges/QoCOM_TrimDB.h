#pragma once
// Clients of the solver's trim database: CQoCOM_TrimDB (the database of an
// ASEA data set), CQoCOM_Trims (the trim entry of one plate) and CQoCOM_Leak
// (one leak of a trim entry).
#include "datacore/automation/QoCOM_MElement.h"

class CQoCOM_Leak : public CQoCOMObject {
public:
    CQoCOM_Leak() = default;
    ~CQoCOM_Leak() override = default;

    CString GetName();
    double GetDepth();
    double GetFlowResistance();
    double GetWidth();
    double GetLength();
    // Sent in this order: depth, width, length, flow resistance.
    void SetParams(double depth, double width, double length, double flowResistance);
};

class CQoCOM_Trims : public CQoCOM_MElement {
public:
    CQoCOM_Trims() = default;
    ~CQoCOM_Trims() override = default;

    int GetLeakCount();
    BOOL GetLeak(int index, CQoCOM_Leak* pOut);
    BOOL GetLeakFromName(LPCSTR lpszName, CQoCOM_Leak* pOut);
    void DeleteLeak(int index);
};

class CQoCOM_TrimDB : public CQoCOM_MElement {
public:
    CQoCOM_TrimDB() = default;
    ~CQoCOM_TrimDB() override = default;

    BOOL GetTrims(LPCSTR lpszName, CQoCOM_Trims* pOut);
};

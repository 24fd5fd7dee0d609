#pragma once
// CVQNModelProject: the client of one model project of the solver project:
// its subsystems with their types, masses and volumes, its SEA data sets,
// solving and stored results, user-defined data, cavity insertion-loss data
// and the plates between two cavities. Filled by CVQNWrapper::FindModelProject.
#include "datacore/automation/QoCOM_MElement.h"

class CQoCOM_VecFunc;
class CQoSubsystemTable;
class CStringList;
class CVQNASEAData;
class CVQNHSEAData;
class CVQNResultData;
class CVQNUserData;

class CVQNModelProject : public CQoCOM_MElement {
public:
    CVQNModelProject() = default;
    ~CVQNModelProject() override = default;

    BOOL GetASEAData(CVQNASEAData* pOut);
    BOOL GetHSEAData(CVQNHSEAData* pOut);
    // Empties the list, then appends every subsystem (type 0) or those of the
    // type. Code 2 "VQN_COM:GetSubsystemList" when the solver gives no collection.
    int GetSubsystemList(int type, CStringList& list);
    int GetSubsystemType(LPCSTR lpszName);
    double GetPlateMass(LPCSTR lpszName);
    double GetCavityVolume(LPCSTR lpszName);
    BOOL Solve(LPCSTR lpszName, CVQNResultData* pOut, int n, BOOL bFirst, BOOL bSecond, BOOL bThird);
    BOOL GetResultData(LPCSTR lpszName, CVQNResultData* pOut, int n);
    BOOL ApplyUserDefinedData(LPCSTR lpszName, int selector);
    // The raw interface; the caller owns its reference.
    LPDISPATCH GetCavityILData(LPCSTR lpszName, int n);
    BOOL GetCavityILDataObject(LPCSTR lpszName, CQoCOM_VecFunc* pOut, int n);
    BOOL AddUserDefinedTDLFData(LPCSTR lpszName, CVQNUserData* pOut);
    // Clears the table, then adds the plates joining the two cavities. Code 2
    // "VQN_COM:GetPlatesConnectingWithCavity2" when the solver gives no table.
    int GetPlatesConnectingWithCavity2(LPCSTR lpszCavity1, LPCSTR lpszCavity2, CQoSubsystemTable* pTable);
};

#pragma once
// CVQNWrapper: the client of the SEA solver "VQN.Application": its start,
// visibility and version, its project (open, save, save under a new name,
// close), the project's model projects (count, lookup, copy, removal), the
// imports of input-power files and pre/post projects, the updates of a model
// project's ASEA and HSEA data, 1 W input-power data, the input-subsystem
// test, and the end of the solver's process.
#include "bridges/QoCOMWrapper.h"
#include "datacore/model/QoArray.h"

class CVQNModelProject;
class CVQNUserData;

class CVQNWrapper : public CQoCOMWrapper {
public:
    CVQNWrapper() = default;
    ~CVQNWrapper() override = default;

    // Starts the solver (up to 10 attempts, 5 s apart), or does nothing when connected.
    BOOL Create() override;
    void SetVisible(BOOL bShow) override;
    BOOL IsVisible() override;
    BOOL OpenProjectFile(LPCSTR lpszPath) override;
    BOOL Save() override;
    LPDISPATCH GetProjectFile() override;
    CString GetFilePathName() override;
    void CloseProjectFile() override;
    virtual void CloseWindows();

    CString GetVersion();
    BOOL SaveAs(LPCSTR lpszPath);
    int GetModelProjectCount();
    // Code 2 "VQN_COM:GetModelProject" when the solver has no such model project.
    CDispatch GetModelProject(int index);
    // Shows the description of a dispatch exception and answers FALSE.
    BOOL FindModelProject(int index, CVQNModelProject* pOut);
    BOOL RemoveModelProject(int index);
    BOOL CopyModelProject(int sourceIndex, LPCSTR lpszName, BOOL bFlag, BOOL bCopyUserData);
    // The name the imported data is found under; "" (after showing the description) on a dispatch exception.
    CString ImportInputPowerFile(LPCSTR lpszPath, int index, int flag);
    BOOL ImportVQNRBFromFile(int modelIndex, LPCSTR lpszPath, CQoArray<int>* pWorksheets);
    BOOL UpdateASEAData(int modelIndex, BOOL bReapply);
    BOOL UpdateHSEAData(int modelIndex, BOOL bFlag, BOOL bReapply);
    BOOL Add1WInputPowerData(LPCSTR lpszFirst, LPCSTR lpszSecond, CVQNUserData* pOut);
    // Ends the solver's process (its id asked of the solver when 0) and lets go of everything.
    void Terminate(DWORD processId);
    BOOL IsInputSubsystem(LPCSTR lpszName);
    void UpdateSelfAdjustingParams();
    BOOL CopyUserDefinedData(int sourceIndex, int targetIndex);
    BOOL ReapplyUserDefinedData(int modelIndex, int selector);
};

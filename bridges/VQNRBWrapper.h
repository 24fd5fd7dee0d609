#pragma once
// CVQNRBWrapper: the client of the pre/post tool "VQNRB2.Application": its
// start (one attempt), visibility, version and process, its project (open,
// save, save under a new name, close), the project's worksheets with their
// part numbers, names and gaps, the layer database, and the end of the
// tool's process, which Close brings about.
#include "bridges/QoCOMWrapper.h"

class CVQNRBWorksheet;

class CVQNRBWrapper : public CQoCOMWrapper {
public:
    CVQNRBWrapper() = default;
    ~CVQNRBWrapper() override = default;

    // Starts the tool once, or does nothing when connected.
    BOOL Create() override;
    void SetVisible(BOOL bShow) override;
    BOOL IsVisible() override;
    BOOL OpenProjectFile(LPCSTR lpszPath) override;
    BOOL Save() override;
    LPDISPATCH GetProjectFile() override;
    CString GetFilePathName() override;
    // Ends the tool's process and lets go of everything.
    void Close() override;
    void CloseProjectFile() override;
    virtual void CloseWindows();

    CString GetVersion();
    int GetProcessID();
    BOOL SaveAs(LPCSTR lpszPath);
    int GetWorksheetCount();
    // Code 2 "VQNRB_COM:GetWorksheet" when the tool has no such worksheet.
    CDispatch GetWorksheet(int index);
    // Shows the description of a dispatch exception and answers FALSE.
    BOOL FindWorksheet(int index, CVQNRBWorksheet* pWorksheet);
    CString GetWorksheetPartNo(int index);
    CString GetWorksheetPartName(int index);
    // The layer database's entry of a layer part number; code 2 "VQNRB_COM:GetMatDB" when none comes back.
    CDispatch GetMatDB(LPCSTR lpszKey);
    CString GetMatDBPartName(LPCSTR lpszKey);
    void SetWorksheetGap(int index, LPCSTR lpszGap);
};

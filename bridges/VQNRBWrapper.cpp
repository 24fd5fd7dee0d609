/*
 * Drives the pre/post tool over COM through two held interfaces, the application in m_dispApp and
 * its project in m_dispProject. Create makes the first and picks up the second if the tool already
 * has a project. Opening, saving, closing and ending the process are passed to the inherited
 * companion methods. Worksheets are reached by index, either as a bare interface from
 * GetWorksheet, which throws, or in a client filled by FindWorksheet, which reports failure
 * itself.
 */
#include "bridges/VQNRBWrapper.h"

#include "bridges/VQNRBWorksheet.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ole/OleException.h"

using namespace vq;

BOOL CVQNRBWrapper::Create() {
    // An existing connection is kept, so a repeated Create neither makes a second application
    // object nor reads the project again.
    if (IsConnected())
        return TRUE;
    // One attempt: the tool is ready when its object is made, or it is not there at all.
    if (!m_dispApp.CreateDispatch("VQNRB2.Application") || !m_dispApp.m_lpDispatch)
        return FALSE;
    // Having no project is not a failure: the tool is connected and Create still answers TRUE.
    if (IDispatch* project = callOn(m_dispApp, &CDispatch::GetPropertyDispatch, "ProjectFile"))
        m_dispProject = CDispatch(project, TRUE);
    return TRUE;
}

void CVQNRBWrapper::SetVisible(BOOL bShow) {
    callOn(CheckApp(), &CDispatch::CallMethod, "SetVisible", {argBool(bShow)});
}

BOOL CVQNRBWrapper::IsVisible() {
    return callOn(CheckApp(), &CDispatch::GetPropertyBool, "IsVisible");
}

BOOL CVQNRBWrapper::OpenProjectFile(LPCSTR lpszPath) {
    return OpenCompanionProject(lpszPath);
}

BOOL CVQNRBWrapper::Save() {
    return SaveCompanionProject();
}

LPDISPATCH CVQNRBWrapper::GetProjectFile() {
    return ReadProjectFile();
}

CString CVQNRBWrapper::GetFilePathName() {
    return ReadFilePathName();
}

// The tool's process is always asked for its id.
void CVQNRBWrapper::Close() {
    EndCompanionProcess(0);
}

void CVQNRBWrapper::CloseProjectFile() {
    CloseCompanionProject();
}

void CVQNRBWrapper::CloseWindows() {
    CloseCompanionWindows();
}

CString CVQNRBWrapper::GetVersion() {
    return callOn(CheckApp(), &CDispatch::GetPropertyString, "Version");
}

int CVQNRBWrapper::GetProcessID() {
    return callOn(CheckApp(), &CDispatch::CallMethodI4, "GetProcessID");
}

BOOL CVQNRBWrapper::SaveAs(LPCSTR lpszPath) {
    // Without a project this answers FALSE, whereas the worksheet methods go through CheckProject.
    if (!HasProject())
        return FALSE;
    return callOn(m_dispProject, &CDispatch::CallMethodBool, "SaveAs", {argString(lpszPath)});
}

int CVQNRBWrapper::GetWorksheetCount() {
    return callOn(CheckProject(), &CDispatch::GetPropertyI4, "WorksheetCount");
}

CDispatch CVQNRBWrapper::GetWorksheet(int index) {
    IDispatch* sheet = callOn(CheckProject(), &CDispatch::CallMethodDispatch, "GetWorksheet", {argI4(index)});
    // Tested before wrapping, so the caller gets either a worksheet or an exception, not an empty
    // CDispatch.
    if (!sheet)
        AfxThrowOleDispatchException(2, "VQNRB_COM:GetWorksheet", 0);
    return CDispatch(sheet, TRUE);
}

// GetWorksheet throws before SetDispatch is reached, so when no worksheet comes back pWorksheet
// still holds what it held before. pWorksheet must not be null.
BOOL CVQNRBWrapper::FindWorksheet(int index, CVQNRBWorksheet* pWorksheet) {
    try {
        pWorksheet->SetDispatch(GetWorksheet(index));
        return TRUE;
    } catch (COleDispatchException* e) {
        AfxMessageBox(e->m_strDescription, MB_OK);
        e->Delete();
        return FALSE;
    }
}

CString CVQNRBWrapper::GetWorksheetPartNo(int index) {
    return callOn(CheckProject(), &CDispatch::GetPropertyString, "WorksheetPartNo", {argI4(index)});
}

CString CVQNRBWrapper::GetWorksheetPartName(int index) {
    return callOn(CheckProject(), &CDispatch::GetPropertyString, "WorksheetPartName", {argI4(index)});
}

CDispatch CVQNRBWrapper::GetMatDB(LPCSTR lpszKey) {
    IDispatch* db =
        callOn(CheckProject(), &CDispatch::CallMethodDispatch, "GetLayerDatabase", {argString(lpszKey)});
    if (!db)
        AfxThrowOleDispatchException(2, "VQNRB_COM:GetMatDB", 0);
    return CDispatch(db, TRUE);
}

CString CVQNRBWrapper::GetMatDBPartName(LPCSTR lpszKey) {
    // The temporary from GetMatDB lives until the end of this statement, so the database entry is
    // still held while its name is read.
    return callOn(GetMatDB(lpszKey), &CDispatch::GetPropertyString, "PartName");
}

void CVQNRBWrapper::SetWorksheetGap(int index, LPCSTR lpszGap) {
    callOn(CheckProject(), &CDispatch::PutProperty, "WorksheetGap", {argI4(index), argString(lpszGap)});
}

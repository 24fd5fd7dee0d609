/*
 * Drives the solver over COM through an application interface and a project interface, and gives
 * access to the project's model projects by zero-based index. Create must have connected before
 * the other calls can reach the solver. CopyModelProject, UpdateASEAData and UpdateHSEAData change
 * a model project and then, on request, see to its user-defined data through CopyUserDefinedData
 * and ReapplyUserDefinedData. Those two get their model projects from FindModelProject, which
 * shows a dispatch exception in a message box and answers FALSE instead of passing it on.
 */
#include "bridges/VQNWrapper.h"

#include "bridges/VQNModelProject.h"
#include "bridges/VQNUserData.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ole/OleException.h"
#include "platform/ole/OleSafeArray.h"
#include "platform/ole/Variant.h"
#include "platform/win32/Clock.h"

using namespace vq;

namespace {

constexpr int kCreateAttempts = 10;
constexpr DWORD kCreateRetryMs = 5000;

// The user-defined data of a model project's element tree carry these element type codes.
bool isUserDefinedData(int id) {
    return id == 58 || id == 59;
}

void showDescription(COleDispatchException* e) {
    AfxMessageBox(e->m_strDescription, MB_OK);
    e->Delete();
}

} // namespace

BOOL CVQNWrapper::Create() {
    if (IsConnected())
        return TRUE;
    // Each failed attempt is followed by a wait of 5000 ms, the last one included, so the calling
    // thread is held for at least 50 seconds before Create gives up.
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        if (m_dispApp.CreateDispatch("VQN.Application") && m_dispApp.m_lpDispatch)
            break;
        Sleep(kCreateRetryMs);
    }
    // Tells a successful break from attempts that ran out.
    if (!IsConnected())
        return FALSE;
    // The solver may have no project yet; Create answers TRUE all the same.
    if (IDispatch* project = callOn(m_dispApp, &CDispatch::GetPropertyDispatch, "ProjectFile"))
        m_dispProject = CDispatch(project, TRUE);
    return TRUE;
}

void CVQNWrapper::SetVisible(BOOL bShow) {
    callOn(CheckApp(), &CDispatch::CallMethod, "SetVisible", {argBool(bShow)});
}

BOOL CVQNWrapper::IsVisible() {
    return callOn(CheckApp(), &CDispatch::GetPropertyBool, "IsVisisble");
}

BOOL CVQNWrapper::OpenProjectFile(LPCSTR lpszPath) {
    return OpenCompanionProject(lpszPath);
}

BOOL CVQNWrapper::Save() {
    return SaveCompanionProject();
}

LPDISPATCH CVQNWrapper::GetProjectFile() {
    return ReadProjectFile();
}

CString CVQNWrapper::GetFilePathName() {
    return ReadFilePathName();
}

void CVQNWrapper::CloseProjectFile() {
    CloseCompanionProject();
}

void CVQNWrapper::CloseWindows() {
    CloseCompanionWindows();
}

CString CVQNWrapper::GetVersion() {
    return callOn(CheckApp(), &CDispatch::GetPropertyString, "Version");
}

BOOL CVQNWrapper::SaveAs(LPCSTR lpszPath) {
    if (!HasProject())
        return FALSE;
    return callOn(m_dispProject, &CDispatch::CallMethodBool, "SaveAs", {argString(lpszPath)});
}

int CVQNWrapper::GetModelProjectCount() {
    return callOn(CheckProject(), &CDispatch::GetPropertyI4, "ModelProjectCount");
}

CDispatch CVQNWrapper::GetModelProject(int index) {
    IDispatch* model = callOn(CheckProject(), &CDispatch::CallMethodDispatch, "ModelProject", {argI4(index)});
    if (!model)
        AfxThrowOleDispatchException(2, "VQN_COM:GetModelProject", 0);
    return CDispatch(model, TRUE);
}

// With a null pOut this only tests whether the model project can be fetched. When the fetch
// throws, pOut is left untouched.
BOOL CVQNWrapper::FindModelProject(int index, CVQNModelProject* pOut) {
    try {
        CDispatch model = GetModelProject(index);
        if (pOut)
            pOut->SetDispatch(model);
        return TRUE;
    } catch (COleDispatchException* e) {
        showDescription(e);
        return FALSE;
    }
}

BOOL CVQNWrapper::RemoveModelProject(int index) {
    // Index 0 is refused, so the first model project cannot be removed here: with three of them
    // only 1 and 2 pass.
    if (index < 1 || index >= GetModelProjectCount())
        return FALSE;
    callOn(CheckProject(), &CDispatch::CallMethod, "RemoveModelProject", {argI4(index)});
    return TRUE;
}

// Copies in up to three steps: the model project, its user-defined data, and the reapplying of
// that data. Nothing is rolled back, so after FALSE from a later step the new model project is
// still there.
BOOL CVQNWrapper::CopyModelProject(int sourceIndex, LPCSTR lpszName, BOOL bFlag, BOOL bCopyUserData) {
    if (sourceIndex < 0 || sourceIndex >= GetModelProjectCount())
        return FALSE;
    IDispatch* copy = callOn(CheckProject(), &CDispatch::CallMethodDispatch, "CopyModelProject",
                             {argI4(sourceIndex), argString(lpszName), argBool(bFlag)});
    if (!attachObject(copy, nullptr)) // only tested for presence
        return FALSE;
    if (bCopyUserData) {
        // Relies on the copy being the last entry: with three model projects before, the count is
        // now 4 and the copy has index 3.
        int newIndex = GetModelProjectCount() - 1;
        if (!CopyUserDefinedData(sourceIndex, newIndex))
            return FALSE;
        // Needs the data copied just above, because it works on the children of the new model
        // project.
        if (bFlag && !ReapplyUserDefinedData(newIndex, 0))
            return FALSE;
    }
    return TRUE;
}

// Only a flag of exactly 1 is sent as TRUE; 0, 2 or -1 go over as FALSE.
CString CVQNWrapper::ImportInputPowerFile(LPCSTR lpszPath, int index, int flag) {
    try {
        return callOn(CheckProject(), &CDispatch::CallMethodString, "ImportInputPowerFile",
                      {argString(lpszPath), argI4(index), argBool(flag == 1)});
    } catch (COleDispatchException* e) {
        showDescription(e);
        return CString();
    }
}

// A null pWorksheets sends just the path and the model index. Otherwise the worksheet indexes
// follow as a third argument, and an empty array is still sent as an array, so null and empty are
// different requests.
BOOL CVQNWrapper::ImportVQNRBFromFile(int modelIndex, LPCSTR lpszPath, CQoArray<int>* pWorksheets) {
    if (!pWorksheets)
        return callOn(CheckProject(), &CDispatch::CallMethodBool, "ImportVQNRBFromFile",
                      {argString(lpszPath), argI4(modelIndex)});
    // Copied into LONG, the element type of a VT_I4 array; worksheets 0 and 2 become an array of
    // two elements.
    CQoArray<LONG> indices;
    for (int i = 0; i < pWorksheets->GetSize(); ++i)
        indices.Add(static_cast<LONG>(pWorksheets->GetAt(i)));
    COleSafeArray array;
    array.CreateOneDim(VT_I4, static_cast<DWORD>(indices.GetSize()),
                       indices.GetSize() ? indices.GetData() : nullptr);
    // From here on list owns the array instead of the COleSafeArray, so both the normal path and
    // the exception path below must clear it, each exactly once.
    VARIANT list = array.Detach();
    CDispParams params(3);
    setArgs(params, {argString(lpszPath), argI4(modelIndex)});
    // Positions count from 0: setArgs has filled 0 and 1, and the array takes the third place.
    params.SetVariant(2, list); // the block does not free arrays
    BOOL result = FALSE;
    try {
        CDispatch project = CheckProject();
        result = project.CallMethodBool("ImportVQNRBFromFile", &params);
    } catch (...) {
        VariantClear(&list);
        throw;
    }
    VariantClear(&list);
    return result;
}

BOOL CVQNWrapper::UpdateASEAData(int modelIndex, BOOL bReapply) {
    // Valid indexes run from 0 to the count less one; others are refused before the update is
    // sent.
    if (modelIndex < 0 || modelIndex >= GetModelProjectCount())
        return FALSE;
    callOn(CheckProject(), &CDispatch::CallMethod, "UpdateASEAData", {argI4(modelIndex)});
    // The selector is 1 here and 0 in UpdateHSEAData. Without bReapply, TRUE means only that the
    // update call returned without an exception.
    return bReapply ? ReapplyUserDefinedData(modelIndex, 1) : TRUE;
}

BOOL CVQNWrapper::UpdateHSEAData(int modelIndex, BOOL bFlag, BOOL bReapply) {
    if (modelIndex < 0 || modelIndex >= GetModelProjectCount())
        return FALSE;
    callOn(CheckProject(), &CDispatch::CallMethod, "UpdateHSEAData", {argI4(modelIndex), argBool(bFlag)});
    return bReapply ? ReapplyUserDefinedData(modelIndex, 0) : TRUE;
}

BOOL CVQNWrapper::Add1WInputPowerData(LPCSTR lpszFirst, LPCSTR lpszSecond, CVQNUserData* pOut) {
    if (!pOut)
        return FALSE;
    IDispatch* data = callOn(CheckProject(), &CDispatch::CallMethodDispatch, "Add1WInputPowerData",
                             {argString(lpszFirst), argString(lpszSecond)});
    return attachObject(data, pOut);
}

// Here the caller supplies the process id, while CVQNRBWrapper::Close passes 0.
void CVQNWrapper::Terminate(DWORD processId) {
    EndCompanionProcess(processId);
}

BOOL CVQNWrapper::IsInputSubsystem(LPCSTR lpszName) {
    return callOn(CheckProject(), &CDispatch::CallMethodBool, "IsInputSubsystem", {argString(lpszName)});
}

void CVQNWrapper::UpdateSelfAdjustingParams() {
    // Without a project this quietly does nothing.
    if (HasProject())
        callOn(m_dispProject, &CDispatch::CallMethod, "UpdateSelfAdjustingParams");
}

// Walks the source's direct children, duplicates those that carry a user-defined data type code
// and adds the duplicates to the target. A failure ends the walk, and the copies already added
// stay in the target.
BOOL CVQNWrapper::CopyUserDefinedData(int sourceIndex, int targetIndex) {
    CVQNModelProject source, target;
    if (!FindModelProject(sourceIndex, &source) || !FindModelProject(targetIndex, &target))
        return FALSE;
    int count = source.GetChildCount();
    for (int i = 0; i < count; ++i) {
        CQoCOM_MElement child;
        if (!source.GetChild(i, &child))
            return FALSE;
        if (!isUserDefinedData(child.GetID()))
            continue;
        CQoCOM_MElement copy;
        if (!child.Duplicate(&copy, nullptr))
            return FALSE;
        // The duplicate is added, not the child itself, so the source keeps its own element.
        target.Add(&copy);
    }
    return TRUE;
}

// Applies each user-defined child by name and stops at the first one the solver refuses; those
// before it stay applied. A model project without such children gives TRUE.
BOOL CVQNWrapper::ReapplyUserDefinedData(int modelIndex, int selector) {
    CVQNModelProject model;
    if (!FindModelProject(modelIndex, &model))
        return FALSE;
    int count = model.GetChildCount();
    for (int i = 0; i < count; ++i) {
        CQoCOM_MElement child;
        // The order matters: the type code is asked only of a child that was fetched. A child that
        // cannot be fetched is passed over here, whereas CopyUserDefinedData gives up on it.
        if (model.GetChild(i, &child) && isUserDefinedData(child.GetID()) &&
            !model.ApplyUserDefinedData(child.GetName(), selector))
            return FALSE;
    }
    return TRUE;
}

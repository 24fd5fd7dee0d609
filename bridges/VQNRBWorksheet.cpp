/*
 * Reads and edits one worksheet of the pre/post tool, with each access a call by member name on
 * the object this client holds. Nothing is cached, so every getter asks the tool again, and
 * indices are passed on without a range check. Leaks travel as a CVQNRBLeak record: GetLeak fills
 * it, the caller changes it, and SetLeak returns the editable part. The leak methods that take an
 * index show a dispatch error to the user and return a fallback, whereas the others let the
 * exception reach the caller.
 */
#include "bridges/VQNRBWorksheet.h"

#include "bridges/VQNRBLeak.h"
#include "datacore/model/QoTableData.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ole/OleException.h"

using namespace vq;

namespace {

// The leak's texts in the order of the record's fields.
const char* const kLeakTexts[CVQNRBLeak::FieldCount] = {"LeakName",   "LeakShell", "LeakDepth",  "LeakWidth",
                                                        "LeakLength", "LeakArea",  "LeakResist", "LeakType"};

// Ends the life of the exception: MFC exceptions are caught by pointer and the catcher must delete
// them, so the text is shown first and e must not be used after the call. The box is modal, so the
// failing method returns only once the user has closed it.
void showDescription(COleDispatchException* e) {
    AfxMessageBox(e->m_strDescription, MB_OK);
    e->Delete();
}

} // namespace

int CVQNRBWorksheet::GetLayerCount() {
    return callByName(*this, &CDispatch::GetPropertyI4, "LayerCount");
}

CString CVQNRBWorksheet::GetLayerPartNo(int layer) {
    return callByName(*this, &CDispatch::GetPropertyString, "LayerPartNo", {argI4(layer)});
}

CString CVQNRBWorksheet::GetLayerMaterialNo(int layer) {
    return callByName(*this, &CDispatch::GetPropertyString, "LayerMaterialNo", {argI4(layer)});
}

int CVQNRBWorksheet::GetLayerEditSide(int layer) {
    CString side = callByName(*this, &CDispatch::GetPropertyString, "LayerEditSide", {argI4(layer)});
    // The match is exact: "FRONT" gives 0, while any other text, an empty one or "front" included,
    // gives 1.
    return side == "FRONT" ? 0 : 1;
}

// The tool gives the thickness as text. A result of 0 is therefore ambiguous: it may be a real
// zero, a text without a leading number, or a value too large.
double CVQNRBWorksheet::GetLayerThickness(int layer) {
    CString thickness = callByName(*this, &CDispatch::GetPropertyString, "LayerThickness", {argI4(layer)});
    // The leading decimal number only: "nan", "inf" or hex give 0, and a value beyond the doubles too.
    bool overflow = false;
    double value = vq::readNumberPrefix(thickness, &overflow);
    return overflow ? 0.0 : value;
}

// Looked up by part and material number, not by layer index; for a given layer, fetch the two with
// GetLayerPartNo and GetLayerMaterialNo first.
CString CVQNRBWorksheet::GetLayerMaterialName(LPCSTR lpszPartNo, LPCSTR lpszMaterialNo) {
    return callByName(*this, &CDispatch::GetPropertyString, "LayerMaterialName",
                      {argString(lpszPartNo), argString(lpszMaterialNo)});
}

BOOL CVQNRBWorksheet::DeleteLayer(int layer) {
    return callByName(*this, &CDispatch::CallMethodBool, "DeleteLayer", {argI4(layer)});
}

int CVQNRBWorksheet::GetSubsystemCount() {
    return callByName(*this, &CDispatch::GetPropertyI4, "SubsystemCount");
}

CString CVQNRBWorksheet::GetSubsystemName(int subsystem) {
    return callByName(*this, &CDispatch::GetPropertyString, "SubsystemName", {argI4(subsystem)});
}

int CVQNRBWorksheet::GetSubsystemCavityCount(int subsystem) {
    return callByName(*this, &CDispatch::GetPropertyI4, "SubsystemCavityCount", {argI4(subsystem)});
}

CString CVQNRBWorksheet::GetSubsystemCavity(int subsystem, int cavity) {
    return callByName(*this, &CDispatch::GetPropertyString, "SubsystemCavity",
                      {argI4(subsystem), argI4(cavity)});
}

CString CVQNRBWorksheet::GetSubsystemSurfaceCavity(int subsystem) {
    // The tool's member is spelled so.
    return callByName(*this, &CDispatch::GetPropertyString, "SubsystemSufaceCavity", {argI4(subsystem)});
}

void CVQNRBWorksheet::SetSubsystemGap(int subsystem, LPCSTR lpszGap) {
    // In a property put the new value comes last, after the index arguments; SetLeak's puts follow
    // the same order.
    callByName(*this, &CDispatch::PutProperty, "SubsystemGap", {argI4(subsystem), argString(lpszGap)});
}

int CVQNRBWorksheet::GetLeakCount() {
    return callByName(*this, &CDispatch::GetPropertyI4, "LeakCount");
}

// An empty result can mean an empty shell text or a failed call that the user has already been
// told about. Exceptions of other types still pass to the caller.
CString CVQNRBWorksheet::GetLeakShell(int leak) {
    try {
        return callByName(*this, &CDispatch::GetPropertyString, "LeakShell", {argI4(leak)});
    } catch (COleDispatchException* e) {
        showDescription(e);
        return CString();
    }
}

// Costs one call per value: 10 for the texts, the flag and the row count, then 4 per row, or 5
// with widths. Three rows with widths make 25 calls. On FALSE the record keeps whatever was read
// before the failure, so it may mix new and old values.
BOOL CVQNRBWorksheet::GetLeak(int leak, CVQNRBLeak* pLeak) {
    try {
        for (int i = 0; i < CVQNRBLeak::FieldCount; ++i)
            pLeak->GetField(i) =
                callByName(*this, &CDispatch::GetPropertyString, kLeakTexts[i], {argI4(leak)});
        // Read ahead of the rows because it decides whether each row has a width to fetch.
        pLeak->m_bWidthFreq =
            callByName(*this, &CDispatch::GetPropertyBool, "IsLeakWidthFreq", {argI4(leak)});
        int rows = callByName(*this, &CDispatch::GetPropertyI4, "LeakFreqCount", {argI4(leak)});
        // The rows must exist before the loop, since the record's accessors check no index.
        pLeak->SetFuncCount(rows);
        for (int j = 0; j < rows; ++j) {
            // Naming the list keeps its arguments alive for the whole pass, so the calls below can
            // share it. Leak and row go out in that order, rows counted from 0.
            std::initializer_list<DispArg> row = {argI4(leak), argI4(j)};
            pLeak->GetFuncFreq(j) = callByName(*this, &CDispatch::GetPropertyString, "LeakFreq", row);
            pLeak->GetFuncTL(j) = callByName(*this, &CDispatch::GetPropertyString, "LeakTL", row);
            pLeak->GetFuncIL1(j) = callByName(*this, &CDispatch::GetPropertyString, "LeakIL1", row);
            pLeak->GetFuncIL2(j) = callByName(*this, &CDispatch::GetPropertyString, "LeakIL2", row);
            // Without widths per frequency the record's width values stay as they were.
            if (pLeak->m_bWidthFreq)
                pLeak->GetFuncWidthValue(j) =
                    callByName(*this, &CDispatch::GetPropertyString, "LeakWidthFreqValue", row);
        }
        return TRUE;
    } catch (COleDispatchException* e) {
        showDescription(e);
        return FALSE;
    }
}

// The writes are separate calls with no rollback: if the put of the length fails, depth and width
// have already been changed in the tool, so FALSE does not mean that nothing was written.
BOOL CVQNRBWorksheet::SetLeak(int leak, CVQNRBLeak* pLeak) {
    try {
        // Name, shell, area, resistance and type are the tool's; only the dimensions go back.
        for (int i : {CVQNRBLeak::Depth, CVQNRBLeak::Width, CVQNRBLeak::Length})
            callByName(*this, &CDispatch::PutProperty, kLeakTexts[i],
                       {argI4(leak), argString(pLeak->GetField(i))});
        // Sent for FALSE as well, so that switching the widths per frequency off also reaches the
        // tool.
        callByName(*this, &CDispatch::CallMethod, "SetLeakWidthFreq",
                   {argI4(leak), argBool(pLeak->m_bWidthFreq)});
        // The row count is the record's own. A caller that sets the flag after GetLeak read it as
        // FALSE must fill the width values first, because GetLeak did not fetch them and they are
        // sent as they stand.
        if (pLeak->m_bWidthFreq)
            for (int j = 0; j < pLeak->GetFuncCount(); ++j)
                callByName(*this, &CDispatch::PutProperty, "LeakWidthFreqValue",
                           {argI4(leak), argI4(j), argString(pLeak->GetFuncWidthValue(j))});
        return TRUE;
    } catch (COleDispatchException* e) {
        showDescription(e);
        return FALSE;
    }
}

/*
 * Reads the SEA data sets of a model project over COM and hands out magnification functions and
 * the trim database through clients the caller supplies.
 */
#include "bridges/VQNSEAData.h"

#include "bridges/QoCOM_TrimDB.h"
#include "datacore/automation/QoCOM_Func.h"
#include "platform/mfc/List.h"

using namespace vq;

int CVQNSEAData::GetFreqList(CStringList& list) {
    int count = GetFreqCount();
    for (int i = 0; i < count; ++i) {
        CString label;
        // Rounds to a whole number and pads to five characters: 1000 becomes " 1000" and 12500
        // stays "12500".
        label.Format("%5.0f", GetFreq(i));
        list.AddTail(label);
    }
    // Counts the bands, so it is less than the list's length when the list already had entries.
    return count;
}

double CVQNSEAData::GetTDlf(LPCSTR lpszName, int band) {
    return callByName(*this, &CDispatch::CallMethodR8, "GetTDlf", {argString(lpszName), argI4(band)});
}

BOOL CVQNASEAData::AddClfMagData(LPCSTR lpszFirst, LPCSTR lpszSecond, CQoCOM_Func* pOut) {
    if (!pOut)
        return FALSE;
    IDispatch* f = callByName(*this, &CDispatch::GetPropertyDispatch, "AddClfMagData",
                              {argString(lpszFirst), argString(lpszSecond)});
    pOut->SetDispatch(CDispatch(f, TRUE));
    return f != nullptr;
}

BOOL CVQNASEAData::GetTrimDatabase(CQoCOM_TrimDB* pOut) {
    if (!pOut)
        return FALSE;
    return attachObject(callByName(*this, &CDispatch::GetPropertyDispatch, "TrimDatabase"), pOut);
}

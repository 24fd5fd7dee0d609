#pragma once
// One pass of the leak study's loop as the workflow drives the solver: copy
// the reference model, set the leak's width in the copy, update, solve for
// the one-watt input, read the level in the cabin, remove the copy. Shared by
// the long-run test and the memory benchmark.
#include "bridges/QoCOM_TrimDB.h"
#include "bridges/VQNModelProject.h"
#include "bridges/VQNResultData.h"
#include "bridges/VQNSEAData.h"
#include "bridges/VQNUserData.h"
#include "bridges/VQNWrapper.h"
#include "datacore/model/QoFunc.h"

namespace vqtest {

constexpr const char* kLeakStudyPower = "1W [エンジンルーム]";

// Gives the solver (a project open on the sample vehicle in leak mode) the loop's one-watt input.
inline bool prepareLeakStudy(CVQNWrapper& vqn) {
    CVQNUserData oneWatt;
    return vqn.Add1WInputPowerData(kLeakStudyPower, "エンジンルーム", &oneWatt) != FALSE;
}

// One pass with the given width (m); the cabin's level in the first band, or a negative number when a
// call failed.
inline double leakStudyPass(CVQNWrapper& vqn, double width) {
    if (!vqn.CopyModelProject(0, "ダッシュグロメット", TRUE, FALSE))
        return -1;
    int copy = vqn.GetModelProjectCount() - 1;
    double level = -1;
    {
        CVQNModelProject model;
        CVQNASEAData asea;
        CQoCOM_TrimDB trims;
        CQoCOM_Trims dash;
        CQoCOM_Leak leak;
        CVQNResultData result;
        CQoFunc spl;
        if (vqn.FindModelProject(copy, &model) && model.GetASEAData(&asea) && asea.GetTrimDatabase(&trims) &&
            trims.GetTrims("ダッシュパネル", &dash) && dash.GetLeakFromName("ダッシュグロメット", &leak)) {
            leak.SetParams(leak.GetDepth(), width, leak.GetLength(), leak.GetFlowResistance());
            if (vqn.UpdateASEAData(copy, FALSE) && vqn.UpdateHSEAData(copy, FALSE, FALSE) &&
                model.Solve(kLeakStudyPower, &result, 0, TRUE, FALSE, TRUE) &&
                result.CalcSPL("車室前部", &spl) && spl.GetDataCount() > 0)
                level = spl.DataValue(0);
        }
    }
    return vqn.RemoveModelProject(copy) ? level : -1;
}

} // namespace vqtest

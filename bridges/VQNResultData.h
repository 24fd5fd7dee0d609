#pragma once
// CVQNResultData: the client of the result data of a solved case.
#include "datacore/automation/QoCOM_Data.h"

class CQoFunc;

class CVQNResultData : public CQoCOM_Data {
public:
    CVQNResultData() = default;
    ~CVQNResultData() override = default;

    // The sound pressure level per band of a subsystem, copied into the
    // function (CQoFunc::CopyDataFromIDispatch); FALSE when none came back.
    BOOL CalcSPL(LPCSTR lpszName, CQoFunc* pFunc);
};

#pragma once
// CVQNUserData: the client of a model project's user-defined data (the
// user-defined total damping data set, 1 W input-power data).
#include "datacore/automation/QoCOM_Data.h"

class CQoCOM_DlfFunc;

class CVQNUserData : public CQoCOM_Data {
public:
    CVQNUserData() = default;
    ~CVQNUserData() override = default;

    // The total damping function of a subsystem, attached to pOut when one is
    // given. Code 2 "VQN_COM:AddTDlfFunc" when the solver gives none.
    void AddTDlfFunc(LPCSTR lpszName, CQoCOM_DlfFunc* pOut);
};

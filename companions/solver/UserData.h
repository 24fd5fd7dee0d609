#pragma once
// The data a model project's element tree carries beside its SEA data sets:
// - UserData (type 58): a user-defined data set, here one of total damping
//   loss factors, one damping function per subsystem; applying it to its
//   model project makes those values the subsystems' total damping;
// - InputPowerData (type 60): an input power, one power function (W per
//   band) per excited subsystem. Input powers belong to the solver project
//   and appear as children of every model project.
#include <string>
#include <utility>
#include <vector>

#include "companions/solver/Bands.h"
#include "companions/solver/ChildOwnership.h"
#include "datacore/model/QoData.h"
#include "datacore/model/QoFunc.h"
#include "platform/ole/DispatchMap.h"

namespace vq::solver {

constexpr int kUserDataId = 58;
constexpr int kInputPowerId = 60;
constexpr int kPowerFunctionId = 73;

class UserData : public OwnsChildren<CQoData> {
    DECLARE_SERIAL(UserData)
public:
    explicit UserData(const CString& name = CString());

    // The total damping function of a subsystem, or null; made (all bands 0, "no value") when asked to.
    CQoDlfFunc* tdlfFunction(const char* subsystem, bool make);
    std::vector<CQoDlfFunc*> tdlfFunctions() const;

protected:
    IDispatch* AddTDLFFunc(LPCSTR subsystem);
    DECLARE_DISPATCH_MAP()
};

// Power per band of each excited subsystem.
using PowerTable = std::vector<std::pair<std::string, Spectrum>>;

class InputPowerData : public OwnsChildren<CQoData> {
    DECLARE_SERIAL(InputPowerData)
public:
    explicit InputPowerData(const CString& name = CString());

    PowerTable powers() const;
    // Replaces the power functions; a different table counts as a new revision.
    void setPowers(const PowerTable& powers);
    // Changes whenever the powers change, so that results of the old powers are known stale.
    unsigned revision() const { return m_revision; }

private:
    unsigned m_revision = 0;
};

} // namespace vq::solver

#pragma once
// The result of one solve of a model project under one input power: the
// energy of every subsystem per band, with what it takes to turn it into a
// level (a cavity's volume, a plate's mass). It stands alone: a later change
// of the model does not change it, it only makes the model forget it.
#include <string>
#include <vector>

#include "companions/solver/SeaModel.h"
#include "datacore/model/QoData.h"
#include "platform/ole/DispatchMap.h"

namespace vq::solver {

constexpr int kResultDataId = 67;

class ResultData : public CQoData {
    DECLARE_DYNAMIC(ResultData)
public:
    struct SubsystemEnergy {
        std::string name;
        SubsystemKind kind = SubsystemKind::Cavity;
        double size = 0; // volume of a cavity (m³), mass of a plate (kg)
        Spectrum energy{};
    };

    ResultData(const CString& powerName, unsigned modelRevision, unsigned powerRevision,
               std::vector<SubsystemEnergy> subsystems);

    unsigned modelRevision() const { return m_modelRevision; }
    unsigned powerRevision() const { return m_powerRevision; }
    const std::vector<SubsystemEnergy>& subsystems() const { return m_subsystems; }
    // The level (cavity: dB re 20 µPa, plate: dB re 1e-9 m/s) of a subsystem; false for an unknown name.
    bool level(const char* subsystem, Spectrum& out) const;

protected:
    IDispatch* CalcSPL(LPCSTR subsystem);
    DECLARE_DISPATCH_MAP()

private:
    unsigned m_modelRevision;
    unsigned m_powerRevision;
    std::vector<SubsystemEnergy> m_subsystems;
};

} // namespace vq::solver

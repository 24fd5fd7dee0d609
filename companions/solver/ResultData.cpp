/*
 * Keeps the band energies of one solve and turns them into levels on request. The constructor
 * takes over the subsystem list and publishes its names as the data set's table. level() looks a
 * subsystem up and converts its energy with that subsystem's volume or mass, and CalcSPL() wraps
 * the outcome in a function object for automation callers.
 */
#include "companions/solver/ResultData.h"

#include "companions/solver/Acoustics.h"
#include "companions/solver/SeaData.h"
#include "datacore/model/QoFunc.h"
#include "platform/gfx/FreqInfo.h"

namespace vq::solver {

IMPLEMENT_DYNAMIC(ResultData, CQoData)

// clang-format off
BEGIN_DISPATCH_MAP(ResultData, CQoData)
    DISP_FUNCTION(ResultData, "CalcSPL", CalcSPL, VT_DISPATCH, VTS_BSTR)
END_DISPATCH_MAP()
// clang-format on

ResultData::ResultData(const CString& powerName, unsigned modelRevision, unsigned powerRevision,
                       std::vector<SubsystemEnergy> subsystems)
    : CQoData(powerName, nullptr, kResultDataId, vq::thirdOctaveDomain, kFirstBand, kLastBand),
      m_modelRevision(modelRevision), m_powerRevision(powerRevision), m_subsystems(std::move(subsystems)) {
    // Built from m_subsystems, because the constructor's parameter has already been moved from.
    CQoSubsystemTable table;
    for (const SubsystemEnergy& s : m_subsystems)
        table.Add(s.name.c_str());
    SetSubsystemTable(&table);
}

// A null name matches no subsystem, so it ends in false like an unknown one, and out is then left
// untouched.
bool ResultData::level(const char* subsystem, Spectrum& out) const {
    for (const SubsystemEnergy& s : m_subsystems) {
        if (!subsystem || s.name != subsystem)
            continue;
        for (size_t b = 0; b < out.size(); ++b)
            out[b] = s.kind == SubsystemKind::Plate ? plateLevel(s.energy[b], s.size)
                                                    : cavityLevel(s.energy[b], s.size);
        return true;
    }
    return false;
}

IDispatch* ResultData::CalcSPL(LPCSTR subsystem) {
    Spectrum levels;
    if (!level(subsystem, levels))
        return nullptr;
    auto* f = new CQoFunc(CString(subsystem), kBandCount);
    setSolverBands(*f);
    for (int b = 0; b < kBandCount; ++b)
        f->DataValue(static_cast<UINT>(b)) = levels[static_cast<size_t>(b)];
    return f->GetIDispatch(FALSE); // the caller's is the only reference
}

} // namespace vq::solver

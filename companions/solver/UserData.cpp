/*
 * Stores band values per subsystem as child functions of a data set, and converts input powers to
 * and from a plain table. Damping functions are added one at a time and found again by subsystem,
 * while powers are replaced as a whole and counted by a revision. New functions of both kinds get
 * kBandCount values, are adopted as children and then set to the solver's bands.
 */
#include "companions/solver/UserData.h"

#include "companions/solver/ModelProject.h"
#include "companions/solver/SeaData.h"
#include "companions/solver/TrimDatabase.h"
#include "platform/gfx/FreqInfo.h"

namespace vq::solver {

// ---------------------------------------------------------------- UserData

IMPLEMENT_SERIAL(UserData, CQoData, 1)

// clang-format off
BEGIN_DISPATCH_MAP(UserData, CQoData)
    DISP_FUNCTION(UserData, "AddTDLFFunc", AddTDLFFunc, VT_DISPATCH, VTS_BSTR)
END_DISPATCH_MAP()
// clang-format on

UserData::UserData(const CString& name)
    : OwnsChildren<CQoData>(name, nullptr, kUserDataId, vq::thirdOctaveDomain, kFirstBand, kLastBand) {}

// Matches the subsystem stored in the function, not the element's name.
CQoDlfFunc* UserData::tdlfFunction(const char* subsystem, bool make) {
    for (CQoDlfFunc* f : tdlfFunctions())
        if (f->GetSubsystem() == subsystem)
            return f;
    if (!make)
        return nullptr;
    auto* f = adoptChild(
        this, new CQoDlfFunc(CString(subsystem), CString(subsystem), kBandCount, nullptr, kTdlfId));
    setSolverBands(*f);
    return f;
}

std::vector<CQoDlfFunc*> UserData::tdlfFunctions() const {
    std::vector<CQoDlfFunc*> out;
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i)->IsKindOf(RUNTIME_CLASS(CQoDlfFunc)))
            out.push_back(static_cast<CQoDlfFunc*>(GetChild(i)));
    return out;
}

IDispatch* UserData::AddTDLFFunc(LPCSTR subsystem) {
    ModelProject* model = owningModel(this);
    // Inside a model the subsystem must exist there; a detached data set accepts any name that is
    // not empty.
    if (!subsystem || !*subsystem || (model && model->subsystemIndex(subsystem) < 0))
        return nullptr;
    // Asking again for the same subsystem hands out the existing function, so no duplicate arises.
    CQoDlfFunc* f = tdlfFunction(subsystem, true);
    return f->GetIDispatch(TRUE);
}

// ---------------------------------------------------------------- InputPowerData

IMPLEMENT_SERIAL(InputPowerData, CQoData, 1)

InputPowerData::InputPowerData(const CString& name)
    : OwnsChildren<CQoData>(name, nullptr, kInputPowerId, vq::thirdOctaveDomain, kFirstBand, kLastBand) {}

PowerTable InputPowerData::powers() const {
    PowerTable out;
    for (int i = 0; i < GetChildCount(); ++i) {
        if (!GetChild(i)->IsKindOf(RUNTIME_CLASS(CQoPowerFunc)))
            continue;
        auto* f = static_cast<const CQoPowerFunc*>(GetChild(i));
        Spectrum s = filledSpectrum(0);
        // Bands the function lacks stay 0: one with kBandCount - 2 values leaves the last two at
        // 0. Values beyond kBandCount are ignored.
        for (UINT b = 0; b < f->GetDataCount() && b < static_cast<UINT>(kBandCount); ++b)
            s[b] = f->DataValue(b);
        out.emplace_back(f->GetSubsystem().str(), s);
    }
    return out;
}

void InputPowerData::setPowers(const PowerTable& powers) {
    // Compared with the current children, including their order, so the same subsystems in another
    // order count as a change. An equal table keeps the function objects and the revision.
    if (powers == this->powers())
        return;
    // Children of other types stay in place.
    releaseChildrenIf([](CMElement* child) { return child->IsKindOf(RUNTIME_CLASS(CQoPowerFunc)); });
    CQoSubsystemTable table;
    for (const auto& [subsystem, values] : powers) {
        CString name(subsystem);
        table.Add(name);
        auto* f = adoptChild(this, new CQoPowerFunc(name, name, kBandCount, nullptr, kPowerFunctionId));
        setSolverBands(*f);
        for (int b = 0; b < kBandCount; ++b)
            f->DataValue(static_cast<UINT>(b)) = values[static_cast<size_t>(b)];
    }
    SetSubsystemTable(&table);
    ++m_revision;
}

} // namespace vq::solver

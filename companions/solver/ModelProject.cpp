/*
 * Keeps one model as an automation object: a structure taken over at construction, with trims,
 * ASEA and HSEA data and user-defined data as children. updateAsea derives couplings from
 * structure and trims and stores them; updateHsea turns them into total damping and insertion
 * losses, so it has to run second. solve combines the stored couplings, corrected by damping
 * overrides, with an input power of the attached project and caches the result under the power's
 * name. Changes to the data end in dataChanged, which raises the revision and drops the cached
 * results.
 */
#include "companions/solver/ModelProject.h"

#include <algorithm>
#include <cmath>

#include "companions/solver/PowerBalance.h"
#include "companions/solver/Project.h"
#include "companions/solver/ResultData.h"
#include "companions/solver/SeaData.h"
#include "companions/solver/SolverCounters.h"
#include "companions/solver/TrimDatabase.h"
#include "companions/solver/UserData.h"
#include "datacore/model/QoSubsystemTable.h"

namespace vq::solver {

namespace {

// Hands a new object to the caller, whose reference is then its only one.
IDispatch* handOutNew(CCmdTarget* object) {
    // FALSE means no extra reference: the one the object was made with passes to the caller.
    // handOut differs, as it adds one for objects their container keeps.
    IDispatch* dispatch = object->GetIDispatch(FALSE);
    // Without a dispatch pointer nobody could release the object later, so its reference is given
    // up here.
    if (!dispatch)
        object->InternalRelease();
    return dispatch;
}

// The relative floor of an internal damping that a total damping override leaves.
constexpr double kOverrideFloor = 1e-6;

} // namespace

// Key for names that are compared without regard to case: "Cabin" and "CABIN" both give "cabin".
// Only A to Z are folded, other bytes stay, and null counts as empty.
std::string foldedName(const char* name) {
    std::string s = name ? name : "";
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

IMPLEMENT_DYNAMIC(ModelProject, CMElement)

// clang-format off
BEGIN_DISPATCH_MAP(ModelProject, CMElement)
    DISP_PROPERTY_EX(ModelProject, "ASEAData", GetASEAData, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(ModelProject, "HSEAData", GetHSEAData, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(ModelProject, "Subsystems", GetSubsystems, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(ModelProject, "GetSubsystemType", GetSubsystemType, VT_I4, VTS_BSTR)
    DISP_FUNCTION(ModelProject, "GetPlateMass", GetPlateMass, VT_R8, VTS_BSTR)
    DISP_FUNCTION(ModelProject, "GetCavityVolume", GetCavityVolume, VT_R8, VTS_BSTR)
    DISP_FUNCTION(ModelProject, "Solve", Solve, VT_DISPATCH, VTS_BSTR VTS_I4 VTS_BOOL VTS_BOOL VTS_BOOL)
    DISP_FUNCTION(ModelProject, "GetResultData", GetResultData, VT_DISPATCH, VTS_BSTR VTS_I4)
    DISP_FUNCTION(ModelProject, "ApplyUserDefinedData", ApplyUserDefinedData, VT_BOOL, VTS_BSTR VTS_I4)
    DISP_FUNCTION(ModelProject, "GetCavityILData", GetCavityILData, VT_DISPATCH, VTS_BSTR VTS_I2)
    DISP_FUNCTION(ModelProject, "AddUserDefinedTDLFData", AddUserDefinedTDLFData, VT_DISPATCH, VTS_BSTR)
    DISP_FUNCTION(ModelProject, "GetPlatesConnectingWithCavity2", GetPlatesConnectingWithCavity2, VT_DISPATCH,
                  VTS_BSTR VTS_BSTR)
    DISP_FUNCTION(ModelProject, "RemoveAll", RemoveAllChildren, VT_EMPTY, VTS_VARIANT)
END_DISPATCH_MAP()
// clang-format on

ModelProject::ModelProject(const CString& name, const SeaModel& model)
    : OwnsChildren<CMElement>(name, nullptr, kModelProjectId), m_structure(model) {
    // From here on the trims live in the trim database, where they can be edited; physicalModel
    // puts them back. The loop below still reads them from the argument, not from this copy.
    m_structure.trims.clear();
    m_subsystemIndex.reserve(m_structure.subsystems.size());
    // try_emplace keeps the first entry, so of two subsystems with the same name the lookup finds
    // the one with the lower index.
    for (size_t i = 0; i < m_structure.subsystems.size(); ++i)
        m_subsystemIndex.try_emplace(m_structure.subsystems[i].name, static_cast<int>(i));
    // Has to exist before the loop below, which fills the trim database it holds.
    m_pAsea = adoptChild(this, new AseaData);
    m_pHsea = adoptChild(this, new HseaData);
    for (size_t i = 0; i < m_structure.subsystems.size(); ++i)
        if (m_structure.subsystems[i].isPlate()) {
            Trims* trims = m_pAsea->trimDatabase()->addTrims(CString(m_structure.subsystems[i].name));
            // Trims run parallel to the subsystems by index. If the list is shorter, the remaining
            // plates keep the Trims object as addTrims made it.
            if (i < model.trims.size())
                trims->setTrim(model.trims[i]);
        }
}

// releaseAll must be called here and not left to the base destructor: by then the isOwned override
// is no longer in force, and the base version would count the input powers as owned and release
// them. The base destructor then finds an empty list.
ModelProject::~ModelProject() {
    dropResults();
    // The input powers are listed, not owned: they go before the owned children are released.
    releaseAll();
}

// Gives -1 for null or an unknown name. Case matters here, unlike in the lookup of user data and
// results.
int ModelProject::subsystemIndex(const char* name) const {
    if (!name)
        return -1;
    auto it = m_subsystemIndex.find(name);
    return it == m_subsystemIndex.end() ? -1 : it->second;
}

// The pointer leads into m_structure and is valid no longer than the project itself.
const Subsystem* ModelProject::subsystem(const char* name) const {
    int i = subsystemIndex(name);
    return i < 0 ? nullptr : &m_structure.subsystems[static_cast<size_t>(i)];
}

TrimDatabase* ModelProject::trimDatabase() const {
    return m_pAsea->trimDatabase();
}

Trims* ModelProject::trimsOf(const char* plate) const {
    return trimDatabase()->trimsOf(plate);
}

// Returns a copy of the structure with the trims as they are now, leaks included. Cavities, and
// plates without an entry in the database, get a default trim, so the list stays parallel to the
// subsystems.
SeaModel ModelProject::physicalModel() const {
    SeaModel model = m_structure;
    model.trims.resize(m_structure.subsystems.size());
    // One map for the whole loop saves a search of the database for each plate.
    std::unordered_map<std::string, Trims*> trims = trimDatabase()->trimsByPlate();
    for (size_t i = 0; i < m_structure.subsystems.size(); ++i)
        if (m_structure.subsystems[i].isPlate())
            if (auto t = trims.find(m_structure.subsystems[i].name); t != trims.end())
                model.trims[i] = t->second->trimWithLeaks();
    return model;
}

void ModelProject::attach(Project* project) {
    m_pProject = project;
    if (project)
        for (InputPowerData* power : project->inputPowers())
            showInputPower(power);
}

// The input powers leave the list but are not released, as isOwned denies ownership. Revision and
// modified mark stay untouched, since the model's own data did not change; the results go because
// they belong to the project's powers.
void ModelProject::detach() {
    releaseChildrenIf([](CMElement* child) { return child->IsKindOf(RUNTIME_CLASS(InputPowerData)); });
    m_pProject = nullptr;
    dropResults();
}

// Lists the power without SetParent, unlike adoptChild, because it appears in other model projects
// too.
void ModelProject::showInputPower(InputPowerData* power) {
    AddChild(power);
}

bool ModelProject::isOwned(const CMElement* child) const {
    return !child->IsKindOf(RUNTIME_CLASS(InputPowerData));
}

// The two data objects are used through their raw pointers without a null check, so they must stay
// for the project's whole life. Input powers cannot be taken out by a client either.
bool ModelProject::canRemove(const CMElement* child) const {
    return child != m_pAsea && child != m_pHsea && isOwned(child);
}

// Called when a client deletes a child, such as a user data set; releaseAll and releaseChildrenIf
// do not come through here.
void ModelProject::childRemoved(CMElement*) {
    dataChanged();
}

UserData* ModelProject::userData(const char* name) const {
    std::string key = foldedName(name);
    for (UserData* u : userDataSets())
        if (foldedName(u->GetName()) == key)
            return u;
    return nullptr;
}

std::vector<UserData*> ModelProject::userDataSets() const {
    std::vector<UserData*> out;
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* child = GetChild(i);
        // IsKindOf makes the static_cast below valid; the ID then narrows the choice further.
        if (child->IsKindOf(RUNTIME_CLASS(UserData)) && (child->GetID() == 58 || child->GetID() == 59))
            out.push_back(static_cast<UserData*>(child));
    }
    return out;
}

// Returns the existing set if the name differs at most in case, so a second call neither adds a
// set nor drops the results.
UserData* ModelProject::addUserData(const CString& name) {
    if (UserData* u = userData(name))
        return u;
    UserData* u = adoptChild(this, new UserData(name));
    dataChanged();
    return u;
}

bool ModelProject::applyUserData(const char* name, int selector) {
    UserData* u = userData(name);
    // Refused before anything is changed: on false, overrides, damping and results are as they
    // were.
    if (!u || (selector != 0 && selector != 1))
        return false;
    for (CQoDlfFunc* f : u->tdlfFunctions()) {
        if (subsystemIndex(f->GetSubsystem()) < 0)
            continue;
        Spectrum tdlf = filledSpectrum(0);
        // Bands that are missing, not finite or not positive become 0, which effectiveCouplings
        // reads as no override: 0.02, NaN, -1 is stored as 0.02, 0, 0.
        for (UINT b = 0; b < f->GetDataCount() && b < static_cast<UINT>(kBandCount); ++b)
            tdlf[b] = std::isfinite(f->DataValue(b)) && f->DataValue(b) > 0 ? f->DataValue(b) : 0.0;
        // Replaces an earlier override of the same subsystem; those of other subsystems remain in
        // force.
        m_tdlfOverrides[f->GetSubsystem().str()] = tdlf;
    }
    // Selector 0 also brings the stored total damping up to date. With 1 the overrides still count
    // in solve, but the stored damping waits for the next updateHsea.
    if (selector == 0)
        m_pHsea->setTotalDamping(m_structure.subsystems,
                                 totalLossFactors(effectiveCouplings().internal, m_pAsea->couplings().pairs));
    dataChanged();
    return true;
}

void ModelProject::setTdlfOverride(const std::string& subsystem, const Spectrum& tdlf) {
    m_tdlfOverrides[subsystem] = tdlf;
    dataChanged();
}

void ModelProject::updateAsea() {
    // Derived afresh on each call, so the factors below are applied to unscaled couplings and
    // repeated calls do not multiply them twice.
    CouplingSet couplings = deriveCouplings(physicalModel());
    for (ClfMagFunc* m : m_pAsea->magnifications()) {
        int a = subsystemIndex(m->first()), b = subsystemIndex(m->second());
        if (a < 0 || b < 0)
            continue;
        Spectrum factor = m->factors();
        for (PairCoupling& p : couplings.pairs) {
            // A factor set for the pair's own direction wins; one set only the other way applies to both.
            bool forward = p.a == a && p.b == b, backward = p.a == b && p.b == a;
            if (!forward && !backward)
                continue;
            // With ab = 0.01, ba = 0.004 and just a factor 2 for a to b, both are doubled to 0.02
            // and 0.008. If b to a has its own factor 3, ab becomes 0.02 and ba 0.012, each scaled
            // once.
            bool otherSet = m_pAsea->findMagnification(m->second(), m->first()) != nullptr;
            for (int band = 0; band < kBandCount; ++band) {
                double f = factor[static_cast<size_t>(band)];
                (forward ? p.ab : p.ba)[static_cast<size_t>(band)] *= f;
                if (!otherSet)
                    (forward ? p.ba : p.ab)[static_cast<size_t>(band)] *= f;
            }
        }
    }
    m_pAsea->setDerived(m_structure.subsystems, couplings);
    dataChanged();
}

// Works from the couplings stored by updateAsea. With false the insertion losses stay as they are
// and only the total damping is renewed.
void ModelProject::updateHsea(bool withInsertionLoss) {
    CouplingSet effective = effectiveCouplings();
    m_pHsea->setTotalDamping(m_structure.subsystems, totalLossFactors(effective.internal, effective.pairs));
    if (withInsertionLoss) {
        // Only the plates on a cavity's sides have an insertion loss towards it.
        SeaModel model = physicalModel();
        // Indexed by the cavity's subsystem index; each entry lists plate indices with their loss
        // towards that cavity.
        std::vector<PlateInsertionLoss> il(m_structure.subsystems.size());
        for (size_t j = 0; j < m_structure.subsystems.size(); ++j) {
            const Subsystem& plate = m_structure.subsystems[j];
            if (!plate.isPlate())
                continue;
            int sides[2] = {subsystemIndex(plate.surfaceCavity.c_str()),
                            subsystemIndex(plate.otherCavity.c_str())};
            // A plate between cavities 4 and 7 is entered under both; one with cavity 4 on both
            // sides is entered once. A side whose name is unknown or belongs to a plate is
            // skipped.
            for (int s = 0; s < 2; ++s)
                if (sides[s] >= 0 && !m_structure.subsystems[static_cast<size_t>(sides[s])].isPlate() &&
                    (s == 0 || sides[1] != sides[0]))
                    il[static_cast<size_t>(sides[s])].emplace_back(
                        static_cast<int>(j), sideInsertionLoss(model, static_cast<int>(j), sides[s]));
        }
        m_pHsea->setCavityInsertionLoss(m_structure.subsystems, il);
    }
    dataChanged();
}

void ModelProject::finish() {
    updateAsea();
    updateHsea(true);
}

// Overrides are applied to a copy, so the stored ASEA couplings keep their derived internal
// damping and an override can be replaced later.
CouplingSet ModelProject::effectiveCouplings() const {
    CouplingSet c = m_pAsea->couplings();
    // An internal list of another length cannot be indexed by subsystem, so it is returned
    // unchanged; solve makes the same test and gives up.
    if (m_tdlfOverrides.empty() || c.internal.size() != m_structure.subsystems.size())
        return c;
    // Sums, per subsystem and band, the coupling factors leaving it: ab counts for a and ba for b.
    std::vector<Spectrum> coupled(m_structure.subsystems.size(), filledSpectrum(0));
    for (const PairCoupling& p : c.pairs)
        for (size_t b = 0; b < static_cast<size_t>(kBandCount); ++b) {
            coupled[static_cast<size_t>(p.a)][b] += p.ab[b];
            coupled[static_cast<size_t>(p.b)][b] += p.ba[b];
        }
    for (const auto& [name, tdlf] : m_tdlfOverrides) {
        int i = subsystemIndex(name.c_str());
        if (i < 0)
            continue;
        // The override is a total, so the coupling part is taken off: 0.05 with couplings of 0.02
        // leaves 0.03 internal. Couplings of 0.06 would give a negative value, so the floor of
        // 5e-8 applies. A band with 0 keeps its derived damping.
        for (size_t b = 0; b < static_cast<size_t>(kBandCount); ++b)
            if (tdlf[b] > 0)
                c.internal[static_cast<size_t>(i)][b] =
                    std::max(tdlf[b] - coupled[static_cast<size_t>(i)][b], kOverrideFloor * tdlf[b]);
    }
    return c;
}

ResultData* ModelProject::solve(const char* powerName) {
    SolveTimer timer;
    // Counted before the checks, so a call that returns null counts as well.
    ++solverCounters().solves;
    InputPowerData* power = m_pProject ? m_pProject->findInputPower(powerName) : nullptr;
    CouplingSet couplings = effectiveCouplings();
    // Fails without an attached project, with an unknown power or before couplings exist for all
    // subsystems; a result stored earlier is left alone.
    if (!power || couplings.internal.size() != m_structure.subsystems.size())
        return nullptr;
    std::vector<Spectrum> input(m_structure.subsystems.size(), filledSpectrum(0));
    for (const auto& [subsystem, watts] : power->powers())
        if (int i = subsystemIndex(subsystem.c_str()); i >= 0)
            for (size_t b = 0; b < static_cast<size_t>(kBandCount); ++b)
                input[static_cast<size_t>(i)][b] += watts[b];
    std::vector<Spectrum> energy = solvePowerBalance(couplings.internal, couplings.pairs, input);
    std::vector<ResultData::SubsystemEnergy> levels;
    levels.reserve(m_structure.subsystems.size());
    for (size_t i = 0; i < m_structure.subsystems.size(); ++i) {
        const Subsystem& s = m_structure.subsystems[i];
        levels.push_back({s.name, s.kind, s.isPlate() ? s.mass() : s.volume, energy[i]});
    }
    // Stamped with both revisions, which storedResult compares later to tell whether the result
    // still holds.
    auto* result = new ResultData(power->GetName(), m_revision, power->revision(), std::move(levels));
    ResultData*& slot = m_results[foldedName(powerName)];
    // Gives up just the map's reference to the earlier result; a client still holding it keeps it
    // alive.
    if (slot)
        slot->InternalRelease();
    slot = result;
    // The map owns the reference the result was made with. The pointer is borrowed, and Solve adds
    // a reference for its client.
    return result;
}

ResultData* ModelProject::storedResult(const char* powerName) const {
    auto it = m_results.find(foldedName(powerName));
    if (it == m_results.end() || it->second->modelRevision() != m_revision || !m_pProject)
        return nullptr;
    InputPowerData* power = m_pProject->findInputPower(powerName);
    // A result made at power revision 2 is no longer returned once the power is at 3 or can no
    // longer be found by name.
    return power && power->revision() == it->second->powerRevision() ? it->second : nullptr;
}

void ModelProject::dropResults() {
    for (auto& [name, result] : m_results)
        result->InternalRelease();
    m_results.clear();
}

// To be called after the data are changed. A project that is not attached has nobody to mark as
// modified.
void ModelProject::dataChanged() {
    ++m_revision;
    dropResults();
    if (m_pProject)
        m_pProject->setModified();
}

// The copy belongs to no project yet, so its solve returns null until attach; the caller receives
// the reference it was made with.
ModelProject* ModelProject::copy(const CString& name) const {
    auto* copy = new ModelProject(name, physicalModel());
    for (ClfMagFunc* m : m_pAsea->magnifications())
        copy->m_pAsea->magnification(m->first(), m->second())->setFactors(m->factors());
    // The user-defined data sets stay behind, and with them the damping their application left in
    // force: a client that wants them copies the sets itself and applies them again.
    copy->m_pAsea->setDerived(m_structure.subsystems, m_pAsea->couplings());
    // The total damping copied here may still contain the effect of overrides, which is what the
    // step below corrects.
    copy->m_pHsea->copyFrom(*m_pHsea, m_structure.subsystems);
    if (!m_tdlfOverrides.empty())
        copy->updateHsea(false); // the total damping without the overrides left behind
    return copy;
}

CMElement* ModelProject::Duplicate(CMElement*) {
    return nullptr;
}

// ---------------------------------------------------------------- automation

IDispatch* ModelProject::GetASEAData() {
    return handOut(m_pAsea);
}

IDispatch* ModelProject::GetHSEAData() {
    return handOut(m_pHsea);
}

IDispatch* ModelProject::GetSubsystems() {
    auto* table = new CQoSubsystemTable;
    for (const Subsystem& s : m_structure.subsystems)
        table->Add(s.name.c_str());
    return handOutNew(table);
}

LONG ModelProject::GetSubsystemType(LPCSTR name) {
    const Subsystem* s = subsystem(name);
    // The numeric value of the kind goes out to clients, so renumbering it would change the
    // interface; 0 stands for an unknown name.
    return s ? static_cast<LONG>(s->kind) : 0;
}

double ModelProject::GetPlateMass(LPCSTR plate) {
    const Subsystem* s = subsystem(plate);
    // 0 for an unknown name and also for a cavity; GetCavityVolume does the same for a plate.
    return s && s->isPlate() ? s->mass() : 0.0;
}

double ModelProject::GetCavityVolume(LPCSTR cavity) {
    const Subsystem* s = subsystem(cavity);
    return s && !s->isPlate() ? s->volume : 0.0;
}

// Just the power name has an effect. The other arguments are accepted because the dispatch map
// declares them, and they are ignored.
IDispatch* ModelProject::Solve(LPCSTR powerName, LONG, BOOL, BOOL, BOOL) {
    return handOut(solve(powerName));
}

IDispatch* ModelProject::GetResultData(LPCSTR powerName, LONG) {
    ResultData* stored = storedResult(powerName);
    // Looks up without ever solving; a miss returns null and is not counted.
    solverCounters().cacheHits += stored ? 1 : 0;
    return handOut(stored);
}

BOOL ModelProject::ApplyUserDefinedData(LPCSTR name, LONG selector) {
    return applyUserData(name, static_cast<int>(selector)) ? TRUE : FALSE;
}

IDispatch* ModelProject::GetCavityILData(LPCSTR cavity, short) {
    return handOut(m_pHsea->cavityInsertionLoss(cavity));
}

IDispatch* ModelProject::AddUserDefinedTDLFData(LPCSTR name) {
    if (!name || !*name)
        return nullptr;
    return handOut(addUserData(name));
}

IDispatch* ModelProject::GetPlatesConnectingWithCavity2(LPCSTR cavity1, LPCSTR cavity2) {
    std::string a = cavity1 ? cavity1 : "", b = cavity2 ? cavity2 : "";
    auto* table = new CQoSubsystemTable;
    // The order of the two cavities does not matter. An empty or null name matches nothing, so
    // plates with an unnamed side are not picked up by it.
    for (const Subsystem& s : m_structure.subsystems)
        if (s.isPlate() && !a.empty() && !b.empty() &&
            ((s.surfaceCavity == a && s.otherCavity == b) || (s.surfaceCavity == b && s.otherCavity == a)))
            table->Add(s.name.c_str());
    return handOutNew(table);
}

} // namespace vq::solver

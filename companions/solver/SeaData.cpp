/*
 * Keeps loss factors as functions that two data sets own as children, and converts between those
 * functions and the solver's plain spectra. Raw pointers beside the children remember which
 * function belongs to which subsystem, pair or cavity, so each release of such children also
 * clears the matching list. Values are read back from the functions, so a change made to one is
 * seen by the next reader. An update releases the old functions, sets the subsystem table and then
 * makes the new ones, in that order, because function columns and the connection map count in the
 * table's indices.
 */
#include "companions/solver/SeaData.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "companions/solver/ModelProject.h"
#include "companions/solver/TrimDatabase.h"
#include "datacore/automation/AutomationHelpers.h"
#include "platform/gfx/FreqInfo.h"

namespace vq::solver {

namespace {

// Adds the names in model order, so row i of the table is subsystem index i; the insertion loss
// columns and the connection map count on that.
void setTable(CQoData& data, const std::vector<Subsystem>& subsystems) {
    CQoSubsystemTable table;
    for (const Subsystem& s : subsystems)
        table.Add(s.name.c_str());
    data.SetSubsystemTable(&table);
}

// Takes the signed band of an automation call before it is cast to UINT, where -1 would become a
// huge index. With 21 bands, 20 passes and 21 is refused as out of range (0 to 20).
void checkBand(LONG band, const char* what) {
    if (band < 0 || band >= kBandCount)
        QfxThrowOleDispatchException(3, "%s: band %ld is out of range (0 to %d).", 0, what,
                                     static_cast<long>(band), kBandCount - 1);
}

} // namespace

void setSolverBands(CQoFuncElement& function) {
    // Stops at the shorter of the function and the solver's bands, so a function of another length
    // is neither overrun nor read past bandCentres.
    for (UINT b = 0; b < function.GetDataCount() && b < static_cast<UINT>(kBandCount); ++b)
        function.DataIndex(b) = bandCentres()[b];
}

// ---------------------------------------------------------------- ClfMagFunc

IMPLEMENT_DYNAMIC(ClfMagFunc, CQoFunc)

// clang-format off
BEGIN_DISPATCH_MAP(ClfMagFunc, CQoFunc)
    DISP_PROPERTY_PARAM(ClfMagFunc, "Value", GetValue, SetValue, VT_R8, VTS_I4)
END_DISPATCH_MAP()
// clang-format on

ClfMagFunc::ClfMagFunc(const CString& first, const CString& second)
    : CQoFunc(first + " -> " + second, kBandCount, nullptr, kClfMagnificationId), m_first(first),
      m_second(second) {
    setSolverBands(*this);
    // 1 is the neutral factor: a magnification that was made but never edited leaves its coupling
    // as it is.
    SetAllValues(1.0);
}

Spectrum ClfMagFunc::factors() const {
    Spectrum s;
    for (int b = 0; b < kBandCount; ++b)
        s[static_cast<size_t>(b)] = DataValue(static_cast<UINT>(b));
    return s;
}

// Takes the factors as given; the check for finite, non-negative values sits in SetValue. The
// model is told once, after the last band, and a function that belongs to no model yet is just
// filled.
void ClfMagFunc::setFactors(const Spectrum& factors) {
    for (int b = 0; b < kBandCount; ++b)
        DataValue(static_cast<UINT>(b)) = factors[static_cast<size_t>(b)];
    if (ModelProject* model = owningModel(this))
        model->dataChanged();
}

double ClfMagFunc::GetValue(LONG band) {
    checkBand(band, "CLF magnification");
    return DataValue(static_cast<UINT>(band));
}

// Both checks come before the write, so a refused call changes neither the factor nor the model's
// state. NaN needs the isfinite test, since NaN < 0 is false; 0 is accepted.
void ClfMagFunc::SetValue(LONG band, double factor) {
    checkBand(band, "CLF magnification");
    if (!std::isfinite(factor) || factor < 0)
        QfxThrowOleDispatchException(2, "A CLF magnification factor must be finite and not negative.", 0);
    DataValue(static_cast<UINT>(band)) = factor;
    if (ModelProject* model = owningModel(this))
        model->dataChanged();
}

// ---------------------------------------------------------------- AseaData

IMPLEMENT_DYNAMIC(AseaData, CQoData)

// clang-format off
BEGIN_DISPATCH_MAP(AseaData, CQoData)
    DISP_PROPERTY_PARAM(AseaData, "AddClfMagData", AddClfMagData, SetNotSupported, VT_DISPATCH, VTS_BSTR VTS_BSTR)
    DISP_PROPERTY_EX(AseaData, "TrimDatabase", GetTrimDatabase, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(AseaData, "RemoveAll", RemoveAllChildren, VT_EMPTY, VTS_VARIANT)
END_DISPATCH_MAP()
// clang-format on

AseaData::AseaData()
    : OwnsChildren<CQoData>(CString("ASEAData"), nullptr, kAseaDataId, vq::thirdOctaveDomain, kFirstBand,
                            kLastBand) {
    m_pTrimDatabase = adoptChild(this, new TrimDatabase);
}

AseaData::~AseaData() {
    // Runs before the members and the base class are destroyed, so the children go while this
    // object is still complete.
    releaseAll();
}

// The order of the names counts: a magnification from A to B is not found when asking for B to A.
// Children of several classes share one list, hence the class test before the cast.
ClfMagFunc* AseaData::findMagnification(const char* first, const char* second) const {
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* child = GetChild(i);
        if (child->IsKindOf(RUNTIME_CLASS(ClfMagFunc))) {
            auto* m = static_cast<ClfMagFunc*>(child);
            if (m->first() == first && m->second() == second)
                return m;
        }
    }
    return nullptr;
}

// Find or make, so repeated calls for a pair give the same function. It neither checks the names
// against the model nor reports a change; AddClfMagData does both for automation callers.
ClfMagFunc* AseaData::magnification(const CString& first, const CString& second) {
    if (ClfMagFunc* m = findMagnification(first, second))
        return m;
    return adoptChild(this, new ClfMagFunc(first, second));
}

std::vector<ClfMagFunc*> AseaData::magnifications() const {
    std::vector<ClfMagFunc*> out;
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i)->IsKindOf(RUNTIME_CLASS(ClfMagFunc)))
            out.push_back(static_cast<ClfMagFunc*>(GetChild(i)));
    return out;
}

// Drops only what setDerived makes. The magnifications and the trim database are the engineer's
// input and stay. The two lists point at the released functions, so they must be emptied in the
// same step.
void AseaData::releaseDerived() {
    releaseChildrenIf([](CMElement* child) {
        return child->IsKindOf(RUNTIME_CLASS(CQoClfFunc)) ||
               (child->IsKindOf(RUNTIME_CLASS(CQoDlfFunc)) && child->GetID() == kDlfId);
    });
    m_internal.clear();
    m_pairs.clear();
}

// Needs one entry in couplings.internal per subsystem and pair indices within subsystems; neither
// is checked here.
void AseaData::setDerived(const std::vector<Subsystem>& subsystems, const CouplingSet& couplings) {
    releaseDerived();
    setTable(*this, subsystems);
    for (size_t i = 0; i < subsystems.size(); ++i) {
        CString name(subsystems[i].name);
        auto* dlf = adoptNew(new CQoDlfFunc("DLF " + name, name, kBandCount, nullptr, kDlfId));
        setSolverBands(*dlf);
        for (int b = 0; b < kBandCount; ++b)
            dlf->DataValue(static_cast<UINT>(b)) = couplings.internal[i][static_cast<size_t>(b)];
        m_internal.push_back(dlf);
    }
    for (const PairCoupling& p : couplings.pairs) {
        CString a(subsystems[static_cast<size_t>(p.a)].name), b(subsystems[static_cast<size_t>(p.b)].name);
        auto* clf = adoptNew(new CQoClfFunc("CLF " + a + " - " + b, a, b, kBandCount, nullptr, kClfId));
        setSolverBands(*clf);
        for (int band = 0; band < kBandCount; ++band) {
            // Direction 0 runs from a to b and direction 1 back: for the pair (2, 5), direction 0
            // holds the factor from 2 to 5. couplings() reads with the same convention, so change
            // both together.
            clf->DataValue(static_cast<UINT>(band), 0) = p.ab[static_cast<size_t>(band)];
            clf->DataValue(static_cast<UINT>(band), 1) = p.ba[static_cast<size_t>(band)];
        }
        m_pairs.push_back({p.a, p.b, clf});
    }
    // Comes last because the map is built from m_pairs and the table set above.
    CreateConnectionInfo(GetSubsystemTable());
}

// Rebuilds the set from the functions, not from a copy of what setDerived was given, so values
// edited since then are included.
CouplingSet AseaData::couplings() const {
    CouplingSet out;
    out.internal.reserve(m_internal.size());
    for (const CQoDlfFunc* dlf : m_internal) {
        Spectrum s;
        for (int b = 0; b < kBandCount; ++b)
            s[static_cast<size_t>(b)] = dlf->DataValue(static_cast<UINT>(b));
        out.internal.push_back(s);
    }
    out.pairs.reserve(m_pairs.size());
    for (const PairFunction& p : m_pairs) {
        PairCoupling c;
        c.a = p.a;
        c.b = p.b;
        for (int b = 0; b < kBandCount; ++b) {
            c.ab[static_cast<size_t>(b)] = p.function->DataValue(static_cast<UINT>(b), 0);
            c.ba[static_cast<size_t>(b)] = p.function->DataValue(static_cast<UINT>(b), 1);
        }
        out.pairs.push_back(c);
    }
    return out;
}

// Clears the old map before testing the new table. On FALSE the band count stays 0, which makes
// ConnectionByte answer 0 for every pair.
BOOL AseaData::CreateConnectionInfo(CQoSubsystemTable* pTable) {
    FreeConnectionMap();
    m_connectionTable.share(pTable);
    m_connected.clear();
    m_connectionBands = 0;
    if (!m_connectionTable.get() || m_connectionTable.count() == 0 || GetFreqCount() == 0)
        return FALSE;
    m_nConnectionCount = m_connectionTable.count();
    m_connectionBands = GetFreqCount();
    return UpdateConnectionInfo();
}

BOOL AseaData::UpdateConnectionInfo() {
    if (m_nConnectionCount <= 0 || m_connectionBands == 0)
        return FALSE;
    m_connected.clear();
    // A pair counts as connected because it is listed, whatever its loss factors are. PairSums
    // lists pairs with a < b, so testing b covers both ends: with 3 subsystems in the table, the
    // pair (1, 3) is skipped.
    for (const PairFunction& p : m_pairs) {
        if (p.b >= m_nConnectionCount)
            continue;
        // Stored in both orders so that ConnectionByte can look up (i, j) without sorting it
        // first.
        m_connected.emplace(p.a, p.b);
        m_connected.emplace(p.b, p.a);
    }
    return TRUE;
}

BYTE AseaData::ConnectionByte(int i, int j, UINT band) const {
    return band < m_connectionBands && m_connected.count({i, j}) != 0 ? 1 : 0;
}

IDispatch* AseaData::AddClfMagData(LPCSTR first, LPCSTR second) {
    ModelProject* model = owningModel(this);
    if (!model || !first || !second || model->subsystemIndex(first) < 0 ||
        model->subsystemIndex(second) < 0 || CString(first) == second)
        return nullptr;
    // Must be asked before magnification(), which makes a missing function. A repeated request
    // then returns the existing one without reporting a change to the model.
    bool made = !findMagnification(first, second);
    ClfMagFunc* m = magnification(first, second);
    if (made)
        model->dataChanged();
    return handOut(m);
}

IDispatch* AseaData::GetTrimDatabase() {
    return handOut(m_pTrimDatabase);
}

// m_pTrimDatabase is set once, in the constructor, and would dangle if that child were removed.
bool AseaData::canRemove(const CMElement* child) const {
    return child != m_pTrimDatabase;
}

// ---------------------------------------------------------------- HseaData

IMPLEMENT_DYNAMIC(HseaData, CQoData)

// clang-format off
BEGIN_DISPATCH_MAP(HseaData, CQoData)
    DISP_FUNCTION(HseaData, "GetTDlf", GetTDlf, VT_R8, VTS_BSTR VTS_I4)
END_DISPATCH_MAP()
// clang-format on

HseaData::HseaData()
    : OwnsChildren<CQoData>(CString("HSEAData"), nullptr, kHseaDataId, vq::thirdOctaveDomain, kFirstBand,
                            kLastBand) {}

// total must hold a spectrum for each subsystem, in the same order. The insertion losses have
// their own calls and are not touched.
void HseaData::setTotalDamping(const std::vector<Subsystem>& subsystems, const std::vector<Spectrum>& total) {
    releaseChildrenIf([](CMElement* child) { return child->GetID() == kTdlfId; });
    m_total.clear();
    setTable(*this, subsystems);
    for (size_t i = 0; i < subsystems.size(); ++i) {
        CString name(subsystems[i].name);
        auto* tdlf = adoptNew(new CQoDlfFunc("TDLF " + name, name, kBandCount, nullptr, kTdlfId));
        setSolverBands(*tdlf);
        for (int b = 0; b < kBandCount; ++b)
            tdlf->DataValue(static_cast<UINT>(b)) = total[i][static_cast<size_t>(b)];
        m_total.push_back(tdlf);
    }
}

void HseaData::releaseCavityIl() {
    releaseChildrenIf([](CMElement* child) { return child->GetID() == kCavityIlId; });
    m_cavityIl.clear();
}

void HseaData::setCavityInsertionLoss(const std::vector<Subsystem>& subsystems,
                                      const std::vector<PlateInsertionLoss>& il) {
    releaseCavityIl();
    setTable(*this, subsystems);
    // c counts all subsystems, plates included, and il may be shorter. For plate, cavity, plate,
    // cavity and an il of two entries, the first cavity takes il[1] and the second gets no losses.
    for (size_t c = 0; c < subsystems.size(); ++c)
        if (!subsystems[c].isPlate())
            m_cavityIl.push_back({CString(subsystems[c].name), c < il.size() ? il[c] : PlateInsertionLoss{}});
}

// Once the function exists it is the truth and c.il is out of date. Columns that are zero in every
// band are left out, which keeps the list down to the plates that matter.
PlateInsertionLoss HseaData::currentLosses(const CavityIl& c) const {
    if (!c.function)
        return c.il;
    PlateInsertionLoss out;
    for (UINT j = 0; j < c.function->GetSubsystemCount(); ++j) {
        Spectrum s = filledSpectrum(0);
        bool any = false;
        for (int b = 0; b < kBandCount && static_cast<UINT>(b) < c.function->GetDataCount(); ++b) {
            s[static_cast<size_t>(b)] = c.function->DataValue(static_cast<UINT>(b), j);
            any = any || s[static_cast<size_t>(b)] != 0;
        }
        if (any)
            out.emplace_back(static_cast<int>(j), s);
    }
    return out;
}

// Cavities are matched by name, so their order may differ between the two models. If the other set
// has no insertion losses, this one ends with none as well.
void HseaData::copyFrom(const HseaData& other, const std::vector<Subsystem>& subsystems) {
    setTotalDamping(subsystems, other.totalDamping());
    releaseCavityIl();
    if (!other.hasInsertionLoss())
        return;
    std::unordered_map<std::string, const CavityIl*> byName; // the first of a name, as a lookup finds it
    for (const CavityIl& from : other.m_cavityIl)
        byName.try_emplace(from.cavity.str(), &from);
    // The plate index j is taken over unchanged, so both models must number their plates alike; an
    // index past the new list is dropped.
    std::vector<PlateInsertionLoss> il(subsystems.size());
    for (size_t c = 0; c < subsystems.size(); ++c)
        if (auto from = byName.find(subsystems[c].name); from != byName.end())
            for (auto& [j, loss] : currentLosses(*from->second))
                if (static_cast<size_t>(j) < subsystems.size())
                    il[c].emplace_back(j, loss);
    setCavityInsertionLoss(subsystems, il);
}

// Checks neither index; GetTDlf does so before calling.
double HseaData::totalDamping(int subsystem, int band) const {
    return m_total[static_cast<size_t>(subsystem)]->DataValue(static_cast<UINT>(band));
}

std::vector<Spectrum> HseaData::totalDamping() const {
    std::vector<Spectrum> out(m_total.size());
    for (size_t i = 0; i < m_total.size(); ++i)
        for (int b = 0; b < kBandCount; ++b)
            out[i][static_cast<size_t>(b)] = m_total[i]->DataValue(static_cast<UINT>(b));
    return out;
}

CQoCavityFunc* HseaData::cavityInsertionLoss(const char* cavity) const {
    if (!cavity)
        return nullptr;
    for (CavityIl& c : m_cavityIl) {
        if (c.cavity != cavity)
            continue;
        if (!c.function) {
            // A const request can add a child, hence the cast and the mutable list. The pointer is
            // kept in the entry, so later requests return the same function until releaseCavityIl.
            auto* self = const_cast<HseaData*>(this);
            c.function = self->adoptNew(new CQoCavityFunc(
                "IL " + c.cavity, c.cavity, self->GetSubsystemTable(), kBandCount, nullptr, kCavityIlId));
            setSolverBands(*c.function);
            for (const auto& [j, loss] : c.il)
                if (static_cast<UINT>(j) < c.function->GetSubsystemCount())
                    for (int b = 0; b < kBandCount; ++b)
                        c.function->DataValue(static_cast<UINT>(b), static_cast<UINT>(j)) =
                            loss[static_cast<size_t>(b)];
        }
        return c.function;
    }
    return nullptr;
}

double HseaData::GetTDlf(LPCSTR subsystem, LONG band) {
    int index = -1;
    // A null name skips the search and is reported like an unknown one. The name is settled before
    // the band, so a call with both wrong reports the name.
    for (size_t i = 0; subsystem && index < 0 && i < m_total.size(); ++i)
        if (m_total[i]->GetSubsystem() == subsystem)
            index = static_cast<int>(i);
    if (index < 0)
        QfxThrowOleDispatchException(2, "The model has no subsystem \"%s\".", 0, subsystem ? subsystem : "");
    checkBand(band, "GetTDlf");
    return totalDamping(index, static_cast<int>(band));
}

} // namespace vq::solver

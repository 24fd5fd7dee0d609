/*
 * Stores loss factors, magnifications and insertion losses as child function objects of two data
 * sets, so that automation clients and C++ callers work on the same numbers. setDerived() and
 * setTotalDamping() release the previous functions, rebuild the subsystem table and adopt new
 * functions, while member vectors keep plain pointers to those children. couplings() and
 * totalDamping() read the values back out of the functions. Releasing children and clearing the
 * matching vector therefore have to go together. A changed magnification is reported to the owning
 * model through dataChanged().
 */
#include "companions/solver/SeaData.h"

#include <algorithm>
#include <cmath>

#include "companions/solver/ModelProject.h"
#include "companions/solver/TrimDatabase.h"
#include "datacore/automation/AutomationHelpers.h"
#include "platform/gfx/FreqInfo.h"

namespace vq::solver {

namespace {

// Names are added in model order, so a position in the table equals the subsystem's index in the
// vector. The pair indices and the per-subsystem columns of the insertion loss functions rely on
// that.
void setTable(CQoData& data, const std::vector<Subsystem>& subsystems) {
    CQoSubsystemTable table;
    for (const Subsystem& s : subsystems)
        table.Add(s.name.c_str());
    data.SetSubsystemTable(&table);
}

// Takes the signed value as the caller gave it: after the cast to UINT a band of -1 would be a
// huge index.
void checkBand(LONG band, const char* what) {
    if (band < 0 || band >= kBandCount)
        QfxThrowOleDispatchException(3, "%s: band %ld is out of range (0 to %d).", 0, what,
                                     static_cast<long>(band), kBandCount - 1);
}

} // namespace

// Stops at the shorter of the function's own length and the solver's band count, so a function of
// another length is neither overrun nor read past the band table.
void setSolverBands(CQoFuncElement& function) {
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
    SetAllValues(1.0);
}

Spectrum ClfMagFunc::factors() const {
    Spectrum s;
    for (int b = 0; b < kBandCount; ++b)
        s[static_cast<size_t>(b)] = DataValue(static_cast<UINT>(b));
    return s;
}

// The model is told once, after all bands are in place. A function that has no owning model just
// keeps the values.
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

void ClfMagFunc::SetValue(LONG band, double factor) {
    checkBand(band, "CLF magnification");
    // The finite test is needed besides the sign test, because NaN < 0 is false and NaN would pass
    // the latter.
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
    // Adopted as an ordinary child, so it shares the child list with the loss factor functions;
    // canRemove() keeps it there.
    m_pTrimDatabase = adoptChild(this, new TrimDatabase);
}

AseaData::~AseaData() {
    releaseAll();
}

// The order of the names counts: a magnification from A to B is not found when asked for B to A.
// The class test has to come before the cast, since the child list also holds the trim database
// and the derived functions.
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

ClfMagFunc* AseaData::magnification(const CString& first, const CString& second) {
    if (ClfMagFunc* m = findMagnification(first, second))
        return m;
    return adoptChild(this, new ClfMagFunc(first, second));
}

// Filters by class for the same reason as findMagnification(); the pointers stay owned by the data
// set.
std::vector<ClfMagFunc*> AseaData::magnifications() const {
    std::vector<ClfMagFunc*> out;
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i)->IsKindOf(RUNTIME_CLASS(ClfMagFunc)))
            out.push_back(static_cast<ClfMagFunc*>(GetChild(i)));
    return out;
}

// Removes only what setDerived() made, so the trim database and the magnifications survive an
// update. The two vectors point to the released children and must be emptied with them, or
// couplings() would read functions that are gone.
void AseaData::releaseDerived() {
    releaseChildrenIf([](CMElement* child) {
        return child->IsKindOf(RUNTIME_CLASS(CQoClfFunc)) ||
               (child->IsKindOf(RUNTIME_CLASS(CQoDlfFunc)) && child->GetID() == kDlfId);
    });
    m_internal.clear();
    m_pairs.clear();
}

// Needs one row in couplings.internal for each subsystem, and pair indices that are valid in the
// same vector; neither is checked here. The old functions go first, then the table is replaced,
// and the connection map comes last, when the table and m_pairs describe the new state.
void AseaData::setDerived(const std::vector<Subsystem>& subsystems, const CouplingSet& couplings) {
    releaseDerived();
    setTable(*this, subsystems);
    for (size_t i = 0; i < subsystems.size(); ++i) {
        CString name(subsystems[i].name);
        auto* dlf = adoptChild(this, new CQoDlfFunc("DLF " + name, name, kBandCount, nullptr, kDlfId));
        setSolverBands(*dlf);
        for (int b = 0; b < kBandCount; ++b)
            dlf->DataValue(static_cast<UINT>(b)) = couplings.internal[i][static_cast<size_t>(b)];
        // Pushed in subsystem order, so that entry i of m_internal belongs to subsystem i and
        // couplings() can return the rows by position.
        m_internal.push_back(dlf);
    }
    for (const PairCoupling& p : couplings.pairs) {
        CString a(subsystems[static_cast<size_t>(p.a)].name), b(subsystems[static_cast<size_t>(p.b)].name);
        auto* clf =
            adoptChild(this, new CQoClfFunc("CLF " + a + " - " + b, a, b, kBandCount, nullptr, kClfId));
        setSolverBands(*clf);
        for (int band = 0; band < kBandCount; ++band) {
            clf->DataValue(static_cast<UINT>(band), 0) = p.ab[static_cast<size_t>(band)];
            clf->DataValue(static_cast<UINT>(band), 1) = p.ba[static_cast<size_t>(band)];
        }
        m_pairs.push_back({p.a, p.b, clf});
    }
    CreateConnectionInfo(GetSubsystemTable());
}

// Reads from the functions and not from a saved copy of the set given to setDerived(), so a value
// changed in a function since then is included. Indices and directions come back as they went in.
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

// Rebuilds the map from m_pairs: everything is cleared, then each coupled pair is marked in both
// directions and in every band. With no connections there is nothing to fill and the result is
// FALSE.
BOOL AseaData::UpdateConnectionInfo() {
    if (m_nConnectionCount <= 0)
        return FALSE;
    size_t count = static_cast<size_t>(m_nConnectionCount), bands = ConnectionBands();
    std::fill(m_connections.begin(), m_connections.end(), BYTE(0));
    for (const PairFunction& p : m_pairs) {
        // In pairs from deriveCouplings() a is the smaller index, so testing b covers both.
        if (static_cast<size_t>(p.b) >= count)
            continue;
        for (size_t band = 0; band < bands; ++band) {
            // The map is laid out by row, then column, then band. With 3 subsystems and 21 bands,
            // pair (0, 2) in band 4 lands at (0 * 3 + 2) * 21 + 4 = 46, and its mirror at (2 * 3 +
            // 0) * 21 + 4 = 130.
            m_connections[(static_cast<size_t>(p.a) * count + static_cast<size_t>(p.b)) * bands + band] = 1;
            m_connections[(static_cast<size_t>(p.b) * count + static_cast<size_t>(p.a)) * bands + band] = 1;
        }
    }
    return TRUE;
}

IDispatch* AseaData::AddClfMagData(LPCSTR first, LPCSTR second) {
    ModelProject* model = owningModel(this);
    // Null names, names the model does not know and a pair of equal names all give a null result
    // instead of an error.
    if (!model || !first || !second || model->subsystemIndex(first) < 0 ||
        model->subsystemIndex(second) < 0 || CString(first) == second)
        return nullptr;
    // Asked before magnification(), which creates a missing entry; afterwards the pair would be
    // found in either case. Only a new entry is reported to the model, so fetching an existing one
    // does not count as a change.
    bool made = !findMagnification(first, second);
    ClfMagFunc* m = magnification(first, second);
    if (made)
        model->dataChanged();
    return handOut(m);
}

IDispatch* AseaData::GetTrimDatabase() {
    return handOut(m_pTrimDatabase);
}

// m_pTrimDatabase is handed out for as long as the data set lives, so this child must not be
// removed by a caller.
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

// Needs a row in total for each subsystem. Only children with the total damping id are replaced,
// so the insertion loss functions stay. m_total is filled in subsystem order, which lets
// totalDamping() use the subsystem index directly.
void HseaData::setTotalDamping(const std::vector<Subsystem>& subsystems, const std::vector<Spectrum>& total) {
    releaseChildrenIf([](CMElement* child) { return child->GetID() == kTdlfId; });
    m_total.clear();
    setTable(*this, subsystems);
    for (size_t i = 0; i < subsystems.size(); ++i) {
        CString name(subsystems[i].name);
        auto* tdlf = adoptChild(this, new CQoDlfFunc("TDLF " + name, name, kBandCount, nullptr, kTdlfId));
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

// The table is set before the functions are made, because each is constructed with it. il needs an
// entry for every subsystem, plates included, though a plate's entry is not read.
void HseaData::setCavityInsertionLoss(const std::vector<Subsystem>& subsystems,
                                      const std::vector<std::vector<Spectrum>>& il) {
    releaseCavityIl();
    setTable(*this, subsystems);
    for (size_t c = 0; c < subsystems.size(); ++c) {
        // Plates get no function, so a position in m_cavityIl is not a subsystem index. With
        // plate, cavity, cavity, the first function belongs to subsystem 1; lookups therefore go
        // by name.
        if (subsystems[c].isPlate())
            continue;
        CString name(subsystems[c].name);
        auto* f = adoptChild(this, new CQoCavityFunc("IL " + name, name, GetSubsystemTable(), kBandCount,
                                                     nullptr, kCavityIlId));
        setSolverBands(*f);
        // A row may be shorter than the subsystem list or empty; columns without a value are not
        // written.
        for (size_t j = 0; j < subsystems.size() && j < il[c].size(); ++j)
            for (int b = 0; b < kBandCount; ++b)
                f->DataValue(static_cast<UINT>(b), static_cast<UINT>(j)) = il[c][j][static_cast<size_t>(b)];
        m_cavityIl.push_back(f);
    }
}

// Rows of insertion loss are matched by cavity name, but damping rows and insertion loss columns
// by position, so both data sets must list the subsystems in the same order. If the other set has
// no insertion losses, this one ends up without them too.
void HseaData::copyFrom(const HseaData& other, const std::vector<Subsystem>& subsystems) {
    setTotalDamping(subsystems, other.totalDamping());
    releaseCavityIl();
    if (!other.hasInsertionLoss())
        return;
    std::vector<std::vector<Spectrum>> il(subsystems.size());
    for (size_t c = 0; c < subsystems.size(); ++c) {
        const CQoCavityFunc* f = other.cavityInsertionLoss(subsystems[c].name.c_str());
        if (!f)
            continue;
        // Starts from 0 dB, which is what remains for subsystems beyond the other function's
        // table.
        il[c].assign(subsystems.size(), filledSpectrum(0));
        for (size_t j = 0; j < subsystems.size() && j < f->GetSubsystemCount(); ++j)
            for (int b = 0; b < kBandCount; ++b)
                il[c][j][static_cast<size_t>(b)] = f->DataValue(static_cast<UINT>(b), static_cast<UINT>(j));
    }
    setCavityInsertionLoss(subsystems, il);
}

// Neither index is checked; GetTDlf() validates both before it calls this.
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
    for (CQoCavityFunc* f : m_cavityIl)
        if (f->Cavity() == cavity)
            return f;
    return nullptr;
}

// A null name skips the search, leaves index at -1 and so raises the same error as an unknown
// name. The name is tested before the band, so if both are wrong the caller hears about the name.
double HseaData::GetTDlf(LPCSTR subsystem, LONG band) {
    int index = -1;
    for (size_t i = 0; subsystem && index < 0 && i < m_total.size(); ++i)
        if (m_total[i]->GetSubsystem() == subsystem)
            index = static_cast<int>(i);
    if (index < 0)
        QfxThrowOleDispatchException(2, "The model has no subsystem \"%s\".", 0, subsystem ? subsystem : "");
    checkBand(band, "GetTDlf");
    return totalDamping(index, static_cast<int>(band));
}

} // namespace vq::solver

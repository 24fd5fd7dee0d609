#pragma once
// The two SEA data sets of a model project, as data core data sets over the
// solver's 21 bands and the model's subsystem table:
// - AseaData: the loss factors a solve works from, as last updated (a
//   coupling loss factor function per coupled pair, a damping loss factor
//   function per subsystem, the connection map), and what the engineer's
//   corrections put into them: the trim database and the coupling loss
//   factor magnifications (ClfMagFunc, one per ordered pair);
// - HseaData: what the model's state gives at the last HSEA update: the
//   total damping loss factor of every subsystem and, per cavity, the
//   insertion loss of the trims between it and each plate.
#include <set>
#include <utility>
#include <vector>

#include "companions/solver/ChildOwnership.h"
#include "companions/solver/SeaModel.h"
#include "datacore/model/QoClfFunc.h"
#include "datacore/model/QoData.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoVecFunc.h"
#include "platform/ole/DispatchMap.h"

namespace vq::solver {

class TrimDatabase;

constexpr int kAseaDataId = 62;
constexpr int kHseaDataId = 63;
constexpr int kClfMagnificationId = 68;
constexpr int kClfId = 70;
constexpr int kDlfId = 71;
constexpr int kTdlfId = 72;
constexpr int kCavityIlId = 69;

// The insertion losses towards one cavity: (subsystem index, loss per band) of each plate on its sides.
using PlateInsertionLoss = std::vector<std::pair<int, Spectrum>>;

// Gives a function the solver's band frequencies.
void setSolverBands(CQoFuncElement& function);

// The factor by which the coupling loss factor from first to second is
// multiplied at the next ASEA update, per band (1 when made).
class ClfMagFunc : public CQoFunc {
    DECLARE_DYNAMIC(ClfMagFunc)
public:
    ClfMagFunc(const CString& first, const CString& second);

    const CString& first() const { return m_first; }
    const CString& second() const { return m_second; }
    Spectrum factors() const;
    void setFactors(const Spectrum& factors);

protected:
    // "Value" of the data core's function, which also drops the model's results.
    double GetValue(LONG band);
    void SetValue(LONG band, double factor);
    DECLARE_DISPATCH_MAP()

private:
    CString m_first;
    CString m_second;
};

class AseaData : public OwnsChildren<CQoData> {
    DECLARE_DYNAMIC(AseaData)
public:
    AseaData();
    ~AseaData() override;

    TrimDatabase* trimDatabase() const { return m_pTrimDatabase; }
    // The magnification of the ordered pair, or null.
    ClfMagFunc* findMagnification(const char* first, const char* second) const;
    // The magnification of the ordered pair, made (all factors 1) when there is none.
    ClfMagFunc* magnification(const CString& first, const CString& second);
    std::vector<ClfMagFunc*> magnifications() const;

    // Replaces the derived loss factors: the subsystem table, a damping
    // function per subsystem, a coupling function per coupled pair and the
    // connection map.
    void setDerived(const std::vector<Subsystem>& subsystems, const CouplingSet& couplings);
    // The loss factors as they stand in the functions.
    CouplingSet couplings() const;

    // The connection map of the data core, kept as the set of connected
    // pairs: a full map of every subsystem pair and band would outgrow the
    // memory of a large model.
    BOOL CreateConnectionInfo(CQoSubsystemTable* pTable) override;
    BOOL UpdateConnectionInfo() override;

protected:
    IDispatch* AddClfMagData(LPCSTR first, LPCSTR second);
    bool canRemove(const CMElement* child) const override;
    IDispatch* GetTrimDatabase();
    DECLARE_DISPATCH_MAP()

private:
    struct PairFunction {
        int a;
        int b;
        CQoClfFunc* function; // a child; direction 0 from a to b
    };
    void releaseDerived();
    UINT ConnectionBands() const override { return m_connectionBands; }
    BYTE ConnectionByte(int i, int j, UINT band) const override;

    TrimDatabase* m_pTrimDatabase;       // a child, held for the data set's whole life
    std::vector<CQoDlfFunc*> m_internal; // children, one per subsystem
    std::vector<PairFunction> m_pairs;
    std::set<std::pair<int, int>> m_connected; // (i, j) with a flag in every band of the map
    UINT m_connectionBands = 0;                // the band count the map was made with; 0: no map
};

class HseaData : public OwnsChildren<CQoData> {
    DECLARE_DYNAMIC(HseaData)
public:
    HseaData();

    // Replaces the subsystem table and the total damping functions.
    void setTotalDamping(const std::vector<Subsystem>& subsystems, const std::vector<Spectrum>& total);
    // Replaces the insertion losses of every cavity: il[c] for cavity c (the
    // entries of plates are not looked at). A cavity's function is made the
    // first time it is asked for: one function per cavity over every
    // subsystem would outgrow the memory of a large model.
    void setCavityInsertionLoss(const std::vector<Subsystem>& subsystems,
                                const std::vector<PlateInsertionLoss>& il);
    // Takes the other data set's values.
    void copyFrom(const HseaData& other, const std::vector<Subsystem>& subsystems);

    // Total damping of subsystem index i in a band.
    double totalDamping(int subsystem, int band) const;
    std::vector<Spectrum> totalDamping() const;
    // The insertion loss function of a cavity (made on the first request), or
    // null for a name that is no cavity or before the first update with insertion losses.
    CQoCavityFunc* cavityInsertionLoss(const char* cavity) const;
    bool hasInsertionLoss() const { return !m_cavityIl.empty(); }

protected:
    double GetTDlf(LPCSTR subsystem, LONG band);
    DECLARE_DISPATCH_MAP()

private:
    struct CavityIl {
        CString cavity;
        PlateInsertionLoss il;
        CQoCavityFunc* function = nullptr; // a child once asked for
    };
    void releaseCavityIl();
    // The losses as they stand: in the function once made (a client may have changed it), else as set.
    PlateInsertionLoss currentLosses(const CavityIl& c) const;

    std::vector<CQoDlfFunc*> m_total;         // children, one per subsystem
    mutable std::vector<CavityIl> m_cavityIl; // one per cavity, in model order
};

} // namespace vq::solver

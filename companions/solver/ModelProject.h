#pragma once
// One model project of a solver project: an SEA model (its subsystems and
// line junctions, the trims and leaks of its plates), the corrections made
// to it (coupling loss factor magnifications, user-defined total damping),
// the derived ASEA and HSEA data as last updated, and the results of its
// solves. Its element tree: the ASEA data (with the trim database), the HSEA
// data, the user-defined data sets and, listed but not owned, the input
// powers of the project.
//
// Derived data change only when told to (updateAsea, updateHsea) or when the
// model is made; a solve works from the ASEA data and the applied total
// damping. Every change of the model's data drops its stored results, so
// that a stored result always is what a solve would give now.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "companions/solver/ChildOwnership.h"
#include "companions/solver/SeaModel.h"
#include "platform/ole/DispatchMap.h"

namespace vq::solver {

class AseaData;
class HseaData;
class InputPowerData;
class Project;
class ResultData;
class TrimDatabase;
class Trims;
class UserData;

constexpr int kModelProjectId = 61;

class ModelProject : public OwnsChildren<CMElement> {
    DECLARE_DYNAMIC(ModelProject)
public:
    // The model's subsystems, junctions and openings, with the trims of its
    // plates (a trim entry for every plate). The derived data are made by the
    // first update (finish does both).
    ModelProject(const CString& name, const SeaModel& model);
    ~ModelProject() override;

    const std::vector<Subsystem>& subsystems() const { return m_structure.subsystems; }
    const std::vector<LineJunction>& lineJunctions() const { return m_structure.lineJunctions; }
    const std::vector<Opening>& openings() const { return m_structure.openings; }
    int subsystemIndex(const char* name) const;
    const Subsystem* subsystem(const char* name) const;
    AseaData* asea() const { return m_pAsea; }
    HseaData* hsea() const { return m_pHsea; }
    TrimDatabase* trimDatabase() const;
    // The trim entry of a plate, or null.
    Trims* trimsOf(const char* plate) const;
    // The model as plain values, trims included.
    SeaModel physicalModel() const;

    // The project the model belongs to; null once removed from it.
    Project* project() const { return m_pProject; }
    void attach(Project* project);
    void detach();
    // Lists an input power of the project among the children (not owned).
    void showInputPower(InputPowerData* power);

    // The user-defined data set of that name (ASCII case folded), or null.
    UserData* userData(const char* name) const;
    std::vector<UserData*> userDataSets() const;
    // The set of that name, made when there is none.
    UserData* addUserData(const CString& name);
    // Takes the set's total damping values (bands above 0) as the subsystems'
    // total damping. Selector 0 also brings the HSEA total damping up to
    // date; 1 leaves the data sets as they are. FALSE for an unknown set or selector.
    bool applyUserData(const char* name, int selector);
    // Total damping set by the engineer per subsystem; bands of 0 have none.
    const std::map<std::string, Spectrum>& tdlfOverrides() const { return m_tdlfOverrides; }
    void setTdlfOverride(const std::string& subsystem, const Spectrum& tdlf);

    // Derives the ASEA data from the model's state (magnifications applied).
    void updateAsea();
    // Total damping from the ASEA data and the applied total damping; with
    // insertion losses also the cavities' trim insertion losses.
    void updateHsea(bool withInsertionLoss);
    // Both, as a model gets them when it is made or read.
    void finish();
    // The ASEA loss factors with the applied total damping in place of the internal damping.
    CouplingSet effectiveCouplings() const;

    // Solves under the project's input power of that name and stores the
    // result; null when there is no such input power.
    ResultData* solve(const char* powerName);
    // The stored result for that input power, or null when there is none or it is stale.
    ResultData* storedResult(const char* powerName) const;
    // Drops the stored results and marks the project changed.
    void dataChanged();
    unsigned revision() const { return m_revision; }

    // A copy of the whole model (state, coupling corrections and derived data;
    // not the results, nor the user-defined data sets and the damping they put
    // in force), belonging to no project.
    ModelProject* copy(const CString& name) const;

    CMElement* Duplicate(CMElement* pParent = nullptr) override;

protected:
    IDispatch* GetASEAData();
    IDispatch* GetHSEAData();
    IDispatch* GetSubsystems();
    LONG GetSubsystemType(LPCSTR name);
    double GetPlateMass(LPCSTR plate);
    double GetCavityVolume(LPCSTR cavity);
    IDispatch* Solve(LPCSTR powerName, LONG kind, BOOL first, BOOL second, BOOL third);
    IDispatch* GetResultData(LPCSTR powerName, LONG kind);
    BOOL ApplyUserDefinedData(LPCSTR name, LONG selector);
    IDispatch* GetCavityILData(LPCSTR cavity, short kind);
    IDispatch* AddUserDefinedTDLFData(LPCSTR name);
    IDispatch* GetPlatesConnectingWithCavity2(LPCSTR cavity1, LPCSTR cavity2);
    bool isOwned(const CMElement* child) const override;
    bool canRemove(const CMElement* child) const override;
    void childRemoved(CMElement* child) override;
    DECLARE_DISPATCH_MAP()

private:
    void dropResults();

    SeaModel m_structure; // subsystems, junctions and openings; the trims live in the trim database
    std::unordered_map<std::string, int> m_subsystemIndex; // by name, the first of a name
    AseaData* m_pAsea;                                     // children
    HseaData* m_pHsea;
    std::map<std::string, Spectrum> m_tdlfOverrides;
    std::map<std::string, ResultData*> m_results; // by input power name, ASCII folded; one reference each
    Project* m_pProject = nullptr;
    unsigned m_revision = 0;
};

// ASCII letters folded, the key by which names are matched without regard to case.
std::string foldedName(const char* name);

} // namespace vq::solver

#pragma once
// The trim database of a model's ASEA data: one trim entry (Trims) for every
// plate of the model, named after the plate, holding the plate's trim layers
// and gaps, with the plate's leaks (Leak) as its children. Every change made
// through these objects drops the results of the model project they belong to.
#include <string>
#include <unordered_map>

#include "companions/solver/ChildOwnership.h"
#include "companions/solver/SeaModel.h"
#include "platform/ole/DispatchMap.h"

namespace vq::solver {

class ModelProject;

constexpr int kTrimDatabaseId = 64;
constexpr int kTrimsId = 65;
constexpr int kLeakId = 66;

class Leak : public CMElement {
    DECLARE_DYNAMIC(Leak)
public:
    explicit Leak(const LeakParams& params);

    // The parameters with the element's current name.
    LeakParams params() const;
    // Depth, width, length and flow resistance; per-band widths are dropped,
    // so that the width now holds in every band.
    void setParams(double depth, double width, double length, double flowResistance);

protected:
    double GetWidth() { return m_params.width; }
    double GetDepth() { return m_params.depth; }
    double GetLength() { return m_params.length; }
    double GetFlowResistance() { return m_params.flowResistance; }
    void SetParams(double depth, double width, double length, double flowResistance);
    DECLARE_DISPATCH_MAP()

private:
    LeakParams m_params; // the name lives in the element's name
};

class Trims : public OwnsChildren<CMElement> {
    DECLARE_DYNAMIC(Trims)
public:
    explicit Trims(const CString& plate);

    // Layers and gaps; the leaks are the children.
    const PlateTrim& trim() const { return m_trim; }
    PlateTrim trimWithLeaks() const;
    // Replaces layers, gaps and leaks.
    void setTrim(const PlateTrim& trim);
    int leakCount() const { return GetChildCount(); }
    Leak* leakAt(int index) const;
    // The first leak of exactly that name, or null.
    Leak* leakNamed(const char* name) const;
    Leak* addLeak(const LeakParams& params);
    BOOL deleteLeak(int index);

protected:
    LONG GetLeakCount() { return leakCount(); }
    IDispatch* GetLeak(LONG index);
    IDispatch* GetLeakFromName(LPCSTR name);
    void DeleteLeak(LONG index);
    void childRemoved(CMElement*) override;
    DECLARE_DISPATCH_MAP()

private:
    PlateTrim m_trim; // layers and gaps; its leak list stays empty
};

class TrimDatabase : public OwnsChildren<CMElement> {
    DECLARE_DYNAMIC(TrimDatabase)
public:
    TrimDatabase();

    // The entry of that plate (exact name), or null.
    Trims* trimsOf(const char* plate) const;
    // Every entry by plate name (the first of a name), for lookups of many plates at once.
    std::unordered_map<std::string, Trims*> trimsByPlate() const;
    Trims* addTrims(const CString& plate);

protected:
    IDispatch* GetTrims(LPCSTR plate);
    // Every plate keeps its entry.
    bool canRemove(const CMElement*) const override { return false; }
    DECLARE_DISPATCH_MAP()
};

// The model project an element of a model's tree belongs to, or null for a detached one.
ModelProject* owningModel(const CMElement* element);

} // namespace vq::solver

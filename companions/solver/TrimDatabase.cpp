/*
 * Keeps the trim layers, gaps and leaks of plates as a tree of elements and tells the model
 * project above them when they change. Setters store their values first and then call
 * modelChanged, which climbs the parent chain to find the project. Reading goes the other way:
 * trimWithLeaks joins the stored layers and gaps with the parameters of the child leaks. Client
 * calls check their input or look up an element by index or name, then use the same internal
 * methods.
 */
#include "companions/solver/TrimDatabase.h"

#include <cmath>

#include "companions/solver/ModelProject.h"
#include "datacore/automation/AutomationHelpers.h"

namespace vq::solver {

namespace {

// An element outside a model's tree has no project to tell, so the call then does nothing.
void modelChanged(const CMElement* element) {
    if (ModelProject* model = owningModel(element))
        model->dataChanged();
}

} // namespace

// The search starts at the element itself, so a model project is its own owner; a null element
// gives null.
ModelProject* owningModel(const CMElement* element) {
    for (const CMElement* e = element; e; e = e->GetParent())
        if (e->IsKindOf(RUNTIME_CLASS(ModelProject)))
            return const_cast<ModelProject*>(static_cast<const ModelProject*>(e));
    return nullptr;
}

// ---------------------------------------------------------------- Leak

IMPLEMENT_DYNAMIC(Leak, CMElement)

// clang-format off
BEGIN_DISPATCH_MAP(Leak, CMElement)
    DISP_PROPERTY_EX(Leak, "Width", GetWidth, SetNotSupported, VT_R8)
    DISP_PROPERTY_EX(Leak, "Depth", GetDepth, SetNotSupported, VT_R8)
    DISP_PROPERTY_EX(Leak, "Length", GetLength, SetNotSupported, VT_R8)
    DISP_PROPERTY_EX(Leak, "FlowResistance", GetFlowResistance, SetNotSupported, VT_R8)
    DISP_FUNCTION(Leak, "SetParams", SetParams, VT_EMPTY, VTS_R8 VTS_R8 VTS_R8 VTS_R8)
END_DISPATCH_MAP()
// clang-format on

Leak::Leak(const LeakParams& params) : CMElement(CString(params.name), nullptr, kLeakId), m_params(params) {}

// The stored name dates from construction, so the element's present name replaces it in the copy.
LeakParams Leak::params() const {
    LeakParams p = m_params;
    p.name = GetName().str();
    return p;
}

void Leak::setParams(double depth, double width, double length, double flowResistance) {
    m_params.depth = depth;
    m_params.width = width;
    m_params.length = length;
    m_params.flowResistance = flowResistance;
    // Left in place, a full set of band widths would keep overriding the new width in widthInBand.
    m_params.bandWidths.clear();
    modelChanged(this);
}

void Leak::SetParams(double depth, double width, double length, double flowResistance) {
    // NaN compares false with 0, so only the isfinite test catches it. Zero passes. All four
    // values are tested before any is stored, because setParams checks nothing itself.
    for (double x : {depth, width, length, flowResistance})
        if (!std::isfinite(x) || x < 0)
            QfxThrowOleDispatchException(2,
                                         "Leak \"%s\": depth, width, length and flow resistance must be "
                                         "finite and not negative.",
                                         0, static_cast<const char*>(GetName()));
    setParams(depth, width, length, flowResistance);
}

// ---------------------------------------------------------------- Trims

IMPLEMENT_DYNAMIC(Trims, CMElement)

// clang-format off
BEGIN_DISPATCH_MAP(Trims, CMElement)
    DISP_PROPERTY_EX(Trims, "LeakCount", GetLeakCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(Trims, "Leak", GetLeak, SetNotSupported, VT_DISPATCH, VTS_I4)
    DISP_PROPERTY_PARAM(Trims, "LeakFromName", GetLeakFromName, SetNotSupported, VT_DISPATCH, VTS_BSTR)
    DISP_FUNCTION(Trims, "DeleteLeak", DeleteLeak, VT_EMPTY, VTS_I4)
END_DISPATCH_MAP()
// clang-format on

Trims::Trims(const CString& plate) : OwnsChildren<CMElement>(plate, nullptr, kTrimsId) {}

PlateTrim Trims::trimWithLeaks() const {
    PlateTrim t = m_trim;
    for (int i = 0; i < leakCount(); ++i)
        t.leaks.push_back(leakAt(i)->params());
    return t;
}

void Trims::setTrim(const PlateTrim& trim) {
    releaseAll();
    m_trim = trim;
    // The leaks live on as children only. If the list stayed filled, trimWithLeaks would append
    // the children to it, and a trim set with 2 leaks would come back with 4.
    m_trim.leaks.clear();
    for (const LeakParams& p : trim.leaks)
        addLeak(p);
    // Told once, after the last leak is in place; addLeak does not report to the model itself.
    modelChanged(this);
}

Leak* Trims::leakAt(int index) const {
    CMElement* child = GetChild(index);
    return child && child->IsKindOf(RUNTIME_CLASS(Leak)) ? static_cast<Leak*>(child) : nullptr;
}

Leak* Trims::leakNamed(const char* name) const {
    // A null name fails the loop condition at once, so the search ends with null before any
    // comparison.
    for (int i = 0; name && i < leakCount(); ++i)
        if (Leak* leak = leakAt(i); leak && leak->GetName() == name)
            return leak;
    return nullptr;
}

Leak* Trims::addLeak(const LeakParams& params) {
    auto* leak = new Leak(params);
    leak->SetParent(this);
    AddChild(leak);
    return leak;
}

BOOL Trims::deleteLeak(int index) {
    return DeleteChild(index, TRUE);
}

void Trims::childRemoved(CMElement*) {
    modelChanged(this);
}

IDispatch* Trims::GetLeak(LONG index) {
    return handOut(leakAt(index));
}

IDispatch* Trims::GetLeakFromName(LPCSTR name) {
    return handOut(leakNamed(name));
}

void Trims::DeleteLeak(LONG index) {
    // Indexes count from 0: with 2 leaks, 0 and 1 pass, while 2 or -1 is refused with the trim's
    // name and its leak count.
    if (index < 0 || index >= leakCount())
        QfxThrowOleDispatchException(3, "Trim \"%s\" has no leak %ld (it has %d).", 0,
                                     static_cast<const char*>(GetName()), static_cast<long>(index),
                                     leakCount());
    deleteLeak(index);
}

// ---------------------------------------------------------------- TrimDatabase

IMPLEMENT_DYNAMIC(TrimDatabase, CMElement)

// clang-format off
BEGIN_DISPATCH_MAP(TrimDatabase, CMElement)
    DISP_PROPERTY_PARAM(TrimDatabase, "Trims", GetTrims, SetNotSupported, VT_DISPATCH, VTS_BSTR)
    DISP_FUNCTION(TrimDatabase, "RemoveAll", RemoveAllChildren, VT_EMPTY, VTS_VARIANT)
END_DISPATCH_MAP()
// clang-format on

TrimDatabase::TrimDatabase() : OwnsChildren<CMElement>(CString("TrimDatabase"), nullptr, kTrimDatabaseId) {}

// Walks the children in order at every call and takes the first exact match; a null plate gives
// null.
Trims* TrimDatabase::trimsOf(const char* plate) const {
    for (int i = 0; plate && i < GetChildCount(); ++i) {
        CMElement* child = GetChild(i);
        if (child->IsKindOf(RUNTIME_CLASS(Trims)) && child->GetName() == plate)
            return static_cast<Trims*>(child);
    }
    return nullptr;
}

// The map holds plain pointers to the children, so it is good only while those entries exist, and
// it does not follow later additions.
std::unordered_map<std::string, Trims*> TrimDatabase::trimsByPlate() const {
    std::unordered_map<std::string, Trims*> out;
    out.reserve(static_cast<size_t>(GetChildCount()));
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* child = GetChild(i);
        // try_emplace leaves an existing key alone, so the first entry of a name wins, as in
        // trimsOf.
        if (child->IsKindOf(RUNTIME_CLASS(Trims)))
            out.try_emplace(child->GetName().str(), static_cast<Trims*>(child));
    }
    return out;
}

Trims* TrimDatabase::addTrims(const CString& plate) {
    return adoptNew(new Trims(plate));
}

IDispatch* TrimDatabase::GetTrims(LPCSTR plate) {
    return handOut(trimsOf(plate));
}

} // namespace vq::solver

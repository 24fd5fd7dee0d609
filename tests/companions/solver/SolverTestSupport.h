#pragma once
// What the solver's tests share: the sample vehicle of samples/, owning
// holders for the reference-counted solver objects, and small models built in
// code.
#include <memory>
#include <string>

#include "companions/solver/ModelProject.h"
#include "companions/solver/Project.h"
#include "companions/solver/ResultData.h"
#include "companions/solver/SeaModel.h"

namespace vqtest {

inline std::string samplePath(const std::string& name) {
    return std::string(VQ_SOURCE_DIR) + "/samples/" + name;
}

// Holds one reference of a solver object and gives it up at the end.
template <class T> struct Released {
    void operator()(T* p) const {
        if (p)
            p->InternalRelease();
    }
};
template <class T> using Held = std::unique_ptr<T, Released<T>>;

inline Held<vq::solver::Project> openSample(const std::string& name) {
    return Held<vq::solver::Project>(vq::solver::Project::open(samplePath(name)));
}

// The sample vehicle with its three input powers imported.
inline Held<vq::solver::Project> sampleVehicle(const std::string& name = "vehicle.vqn") {
    Held<vq::solver::Project> p = openSample(name);
    for (const char* power : {"engine.txt", "road.txt", "exterior.txt"})
        p->importInputPowerFile(samplePath(power), 0);
    return p;
}

inline vq::solver::Subsystem cavity(const std::string& name, double volume, double surface,
                                    double absorption) {
    vq::solver::Subsystem s;
    s.name = name;
    s.kind = vq::solver::SubsystemKind::Cavity;
    s.volume = volume;
    s.surface = surface;
    s.absorption = absorption;
    return s;
}

inline vq::solver::Subsystem steelPlate(const std::string& name, double area, double thickness,
                                        const std::string& surface, const std::string& other,
                                        double dlf = 0.01) {
    vq::solver::Subsystem s;
    s.name = name;
    s.kind = vq::solver::SubsystemKind::Plate;
    s.area = area;
    s.thickness = thickness;
    s.density = 7850;
    s.youngsModulus = 2.1e11;
    s.poisson = 0.3;
    s.dlf = dlf;
    s.surfaceCavity = surface;
    s.otherCavity = other;
    return s;
}

// A model of the given subsystems without trims, its derived data made.
inline vq::solver::ModelProject* makeModel(const vq::solver::SeaModel& model, const char* name = "Test") {
    auto* m = new vq::solver::ModelProject(CString(name), model);
    m->finish();
    return m;
}

// The level per band of a subsystem in a model project solved under an input power.
inline vq::solver::Spectrum levelOf(vq::solver::ModelProject& model, const char* power,
                                    const char* subsystem) {
    vq::solver::Spectrum s{};
    vq::solver::ResultData* r = model.storedResult(power);
    if (!r)
        r = model.solve(power);
    if (!r || !r->level(subsystem, s))
        throw std::runtime_error(std::string("no level of ") + subsystem + " under " + power);
    return s;
}

} // namespace vqtest

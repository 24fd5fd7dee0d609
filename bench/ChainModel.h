#pragma once
// What the solver benchmarks share: an owning holder of a solver project and
// a synthetic model of any size built with the stand-in's own classes.
#include <memory>
#include <string>

#include "companions/solver/Project.h"
#include "companions/solver/SeaModel.h"

namespace vq::solver::bench {

template <class T> struct Released {
    void operator()(T* p) const { p->InternalRelease(); }
};
using HeldProject = std::unique_ptr<Project, Released<Project>>;

// A row of cavities with a steel panel between each two, the panels joined along their edges.
inline SeaModel chainModel(int subsystems) {
    SeaModel model;
    int cavities = (subsystems + 1) / 2;
    for (int i = 0; i < cavities; ++i) {
        Subsystem c;
        c.name = "cavity " + std::to_string(i);
        c.volume = 1.0 + 0.1 * (i % 7);
        c.surface = 6.0;
        c.absorption = 0.1 + 0.02 * (i % 5);
        model.subsystems.push_back(c);
    }
    for (int i = 0; i + 1 < cavities && static_cast<int>(model.subsystems.size()) < subsystems; ++i) {
        Subsystem p;
        p.name = "panel " + std::to_string(i);
        p.kind = SubsystemKind::Plate;
        p.area = 0.8 + 0.05 * (i % 4);
        p.thickness = 0.0008;
        p.density = 7850;
        p.youngsModulus = 2.1e11;
        p.dlf = 0.01;
        p.surfaceCavity = "cavity " + std::to_string(i);
        p.otherCavity = "cavity " + std::to_string(i + 1);
        model.subsystems.push_back(p);
        if (i > 0)
            model.lineJunctions.push_back({"panel " + std::to_string(i - 1), p.name, 1.0});
    }
    model.trims.resize(model.subsystems.size());
    return model;
}

} // namespace vq::solver::bench

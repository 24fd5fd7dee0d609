/*
 * Builds the model from one random sequence seeded with the subsystem count: cavities first, then
 * plates with their line junctions, one opening, and last the plates' trims and leaks. Subsystems
 * refer to each other by name, so both ends of a link must take their names from cavityName and
 * plateName. Adding, dropping or reordering a draw shifts the values that follow it.
 */
#include "bench/CarModel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bench/Lcg.h"

namespace vq::bench {

namespace {

std::string cavityName(int i) {
    return "cavity " + std::to_string(i);
}
std::string plateName(int i) {
    return "panel " + std::to_string(i);
}

solver::PlateTrim trimOf(int plate, Lcg& random) {
    solver::PlateTrim trim;
    // Draws happen only inside the branches taken, so a plate's index also decides how far the
    // sequence advances. Plate 0 gets both the layers and a leak, plate 37 only a leak.
    if (plate % 3 == 0) {
        trim.layers.push_back({"P" + std::to_string(plate), "felt", "M1", "felt", solver::LayerKind::Porous,
                               30 + 20 * random.next(), 10 + 10 * random.next(), true});
        trim.layers.push_back({"P" + std::to_string(plate), "barrier", "M2", "EPDM",
                               solver::LayerKind::Barrier, 1800, 2 + random.next(), true});
        trim.gap = "3";
    }
    if (plate % 37 == 0)
        trim.leaks.push_back(
            {"leak " + std::to_string(plate), 0.005, 0.002 + 0.004 * random.next(), 0.05, 0, {}});
    return trim;
}

} // namespace

solver::SeaModel carModel(int subsystems) {
    Lcg random(static_cast<unsigned>(subsystems));
    solver::SeaModel model;
    // At least two cavities are made, so a count of 1 gives two cavities and no plates.
    int cavities = std::max(2, subsystems / 10);
    int plates = std::max(0, subsystems - cavities);
    int width = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(cavities))));
    for (int i = 0; i < cavities; ++i) {
        solver::Subsystem c;
        c.name = cavityName(i);
        c.volume = 0.5 + 2.0 * random.next();
        c.surface = 4.0 + 4.0 * random.next();
        c.absorption = 0.05 + 0.2 * random.next();
        model.subsystems.push_back(c);
    }
    for (int j = 0; j < plates; ++j) {
        int own = j % cavities, column = own % width;
        // The ring j / cavities picks the side: next column, next row, free field, previous
        // column; -1 means no cavity there. With 100 subsystems there are 10 cavities in rows of
        // 3, so plate 14 lies on cavity 4 in ring 1 and faces cavity 7.
        int neighbours[4] = {column + 1 < width && own + 1 < cavities ? own + 1 : -1,
                             own + width < cavities ? own + width : -1, -1, column > 0 ? own - 1 : -1};
        int other = neighbours[(j / cavities) % 4];
        solver::Subsystem p;
        p.name = plateName(j);
        p.kind = solver::SubsystemKind::Plate;
        p.area = 0.2 + 0.8 * random.next();
        p.thickness = 0.0007 + 0.0005 * random.next();
        p.density = 7850;
        p.youngsModulus = 2.1e11;
        p.dlf = 0.005 + 0.01 * random.next();
        p.surfaceCavity = cavityName(own);
        p.otherCavity = other >= 0 ? cavityName(other) : "";
        p.input = j == 0;
        model.subsystems.push_back(p);
        // The next plate around the same cavity, and the next cavity's plate of the same ring.
        if (j + cavities < plates)
            model.lineJunctions.push_back({plateName(j), plateName(j + cavities), 0.3 + 0.7 * random.next()});
        // The last plate of a ring is not joined to the next ring: with 10 cavities, plate 4 joins
        // 14 and 5, but plate 9 only 19.
        if ((j + 1) % cavities != 0 && j + 1 < plates)
            model.lineJunctions.push_back({plateName(j), plateName(j + 1), 0.3 + 0.7 * random.next()});
    }
    if (cavities > 3)
        model.openings.push_back({cavityName(1), cavityName(2), 0.01});
    // Trims run parallel to the subsystems; the cavities come first and keep empty trims, hence
    // the offset below.
    model.trims.resize(model.subsystems.size());
    for (int j = 0; j < plates; ++j)
        model.trims[static_cast<size_t>(cavities + j)] = trimOf(j, random);
    return model;
}

} // namespace vq::bench

#pragma once
// SEA models of a car-like connectivity for the solver benchmarks: cavities
// on a grid, about one cavity per ten subsystems; every plate lies on one
// cavity and faces a neighbouring cavity or the free field; plates of the
// same cavity are joined along line junctions to their neighbours; every
// third plate carries a trim and every 37th a leak. The same count always
// gives the same model.
#include "companions/solver/SeaModel.h"

namespace vq::bench {

solver::SeaModel carModel(int subsystems);

} // namespace vq::bench

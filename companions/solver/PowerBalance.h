#pragma once
// The SEA power balance of one model: in every band, for subsystems i with
// energies E_i,
//     ω (η_i + Σ_j η_ij) E_i − Σ_j ω η_ji E_j = P_i,
// solved per band as one linear system: a sparse LU (its column ordering
// found once per model and reused in every band) for models of SEA sparsity,
// a dense LU with partial pivoting for small or well-filled ones.
// The matrix is diagonally dominant by columns whenever every internal loss
// factor is positive, so the system always has its one solution.
#include <vector>

#include "companions/solver/SeaModel.h"

namespace vq::solver {

// Energies (J) per subsystem and band. internal holds η_i, pairs the
// couplings, power the input power (W) of each subsystem. Internal loss
// factors are held at or above a small positive floor.
enum class BalanceSolve { Choose, Dense, Sparse };
std::vector<Spectrum> solvePowerBalance(const std::vector<Spectrum>& internal,
                                        const std::vector<PairCoupling>& pairs,
                                        const std::vector<Spectrum>& power,
                                        BalanceSolve how = BalanceSolve::Choose);

// Whether Choose takes the sparse LU for a model of that many subsystems and coupled pairs.
bool solvesSparse(size_t subsystems, size_t pairs);
constexpr size_t kSparseFromSubsystems = 96;

// Total loss factor of each subsystem: its internal one plus every coupling leaving it.
std::vector<Spectrum> totalLossFactors(const std::vector<Spectrum>& internal,
                                       const std::vector<PairCoupling>& pairs);

// The smallest internal loss factor a solve uses.
constexpr double kMinLossFactor = 1e-9;

} // namespace vq::solver

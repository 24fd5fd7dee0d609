/*
 * Solves the energy balance of coupled subsystems band by band and sums their loss factors. Both
 * functions take the same internal loss factors and pair couplings and hold the internal ones at
 * kMinLossFactor or above, so each total equals the matching diagonal entry of the solved matrix
 * divided by omega. Nothing is kept between calls.
 */
#include "companions/solver/PowerBalance.h"

#include <Eigen/Dense>
#include <algorithm>
#include <stdexcept>

#include "companions/solver/Acoustics.h"

namespace vq::solver {

std::vector<Spectrum> solvePowerBalance(const std::vector<Spectrum>& internal,
                                        const std::vector<PairCoupling>& pairs,
                                        const std::vector<Spectrum>& power) {
    const Eigen::Index n = static_cast<Eigen::Index>(internal.size());
    if (power.size() != internal.size())
        throw std::invalid_argument("the input power does not cover the model's subsystems");
    std::vector<Spectrum> energy(internal.size(), filledSpectrum(0));
    if (n == 0)
        return energy;
    Eigen::MatrixXd a(n, n);
    Eigen::VectorXd p(n);
    Eigen::PartialPivLU<Eigen::MatrixXd> lu(n);
    for (int b = 0; b < kBandCount; ++b) {
        const size_t band = static_cast<size_t>(b);
        double omega = 2 * kPi * bandCentres()[band];
        a.setZero();
        for (Eigen::Index i = 0; i < n; ++i) {
            // Couplings cancel out within a column, so each column sums to omega times the
            // internal loss factor. Without the floor, zero damping everywhere would make the
            // matrix singular.
            a(i, i) = omega * std::max(internal[static_cast<size_t>(i)][band], kMinLossFactor);
            p(i) = power[static_cast<size_t>(i)][band];
        }
        for (const PairCoupling& c : pairs) {
            double ab = omega * c.ab[band], ba = omega * c.ba[band];
            // With an internal factor of 0.01 and ab = 0.002 as its only coupling, column a holds
            // 0.012 omega on the diagonal and -0.002 omega in row b.
            a(c.a, c.a) += ab;
            a(c.b, c.b) += ba;
            a(c.b, c.a) -= ab; // power that a sends to b arrives in b's balance
            a(c.a, c.b) -= ba;
        }
        lu.compute(a);
        Eigen::VectorXd e = lu.solve(p);
        for (Eigen::Index i = 0; i < n; ++i)
            energy[static_cast<size_t>(i)][band] = e(i);
    }
    return energy;
}

std::vector<Spectrum> totalLossFactors(const std::vector<Spectrum>& internal,
                                       const std::vector<PairCoupling>& pairs) {
    std::vector<Spectrum> total = internal;
    for (Spectrum& s : total)
        for (double& eta : s)
            eta = std::max(eta, kMinLossFactor);
    for (const PairCoupling& c : pairs)
        for (size_t b = 0; b < static_cast<size_t>(kBandCount); ++b) {
            total[static_cast<size_t>(c.a)][b] += c.ab[b];
            total[static_cast<size_t>(c.b)][b] += c.ba[b];
        }
    return total;
}

} // namespace vq::solver

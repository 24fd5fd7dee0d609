/*
 * Sets up and solves one linear system per band, independently of the other bands.
 * solvePowerBalance checks its input and picks the dense or the sparse route. Both routes take
 * their matrix entries from BandEntries and their right-hand side from bandPower, so they solve
 * the same equations, and storeBand writes each band's solution into the shared energy table. The
 * sparse route splits its work: the SparseBalance constructor fixes the pattern, which its solve
 * then relies on in each band. totalLossFactors needs no solve and applies the same floor to the
 * internal loss factors.
 */
#include "companions/solver/PowerBalance.h"

#include <Eigen/Dense>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>
#include <algorithm>
#include <stdexcept>

#include "companions/solver/Acoustics.h"

namespace vq::solver {

namespace {

// The matrix entries of one band: ω times the loss factors, each at its place.
struct BandEntries {
    // References into the caller's vectors: an instance must not outlive the call that made it.
    const std::vector<Spectrum>& internal;
    const std::vector<PairCoupling>& pairs;
    size_t band;
    double omega;

    // The floor keeps the diagonal positive: a subsystem with no internal loss and no couplings
    // would otherwise give a zero column and a singular matrix.
    double diagonal(size_t i) const { return omega * std::max(internal[i][band], kMinLossFactor); }
    double ab(const PairCoupling& c) const { return omega * c.ab[band]; }
    double ba(const PairCoupling& c) const { return omega * c.ba[band]; }
};

BandEntries bandEntries(const std::vector<Spectrum>& internal, const std::vector<PairCoupling>& pairs,
                        int b) {
    const size_t band = static_cast<size_t>(b);
    return {internal, pairs, band, 2 * kPi * bandCentres()[band]};
}

// Turns the layout around: a solution vector runs over subsystems for one band, while the table is
// indexed by subsystem first and band second.
void storeBand(const Eigen::VectorXd& e, int b, std::vector<Spectrum>& energy) {
    for (Eigen::Index i = 0; i < e.size(); ++i)
        energy[static_cast<size_t>(i)][static_cast<size_t>(b)] = e(i);
}

Eigen::VectorXd bandPower(const std::vector<Spectrum>& power, int b) {
    Eigen::VectorXd p(static_cast<Eigen::Index>(power.size()));
    for (size_t i = 0; i < power.size(); ++i)
        p(static_cast<Eigen::Index>(i)) = power[i][static_cast<size_t>(b)];
    return p;
}

void solveDense(const std::vector<Spectrum>& internal, const std::vector<PairCoupling>& pairs,
                const std::vector<Spectrum>& power, std::vector<Spectrum>& energy) {
    const Eigen::Index n = static_cast<Eigen::Index>(internal.size());
    // The matrix and the factorization are allocated once at full size and overwritten in each
    // band.
    Eigen::MatrixXd a(n, n);
    Eigen::PartialPivLU<Eigen::MatrixXd> lu(n);
    for (int b = 0; b < kBandCount; ++b) {
        BandEntries band = bandEntries(internal, pairs, b);
        a.setZero();
        for (Eigen::Index i = 0; i < n; ++i)
            a(i, i) = band.diagonal(static_cast<size_t>(i));
        // Each coupling goes into its own column twice, with opposite signs, so a column sums to
        // its internal term. With internal terms 10 and 20, ab 3 and ba 2, the columns are (13,
        // -3) and (-2, 22), which sum to 10 and 20. Entries accumulate, so a pair listed twice
        // counts twice.
        for (const PairCoupling& c : pairs) {
            double ab = band.ab(c), ba = band.ba(c);
            a(c.a, c.a) += ab;
            a(c.b, c.b) += ba;
            a(c.b, c.a) -= ab; // power that a sends to b arrives in b's balance
            a(c.a, c.b) -= ba;
        }
        lu.compute(a);
        storeBand(lu.solve(bandPower(power, b)), b, energy);
    }
}

// The sparse system: the pattern (diagonal and both places of every pair) is
// the same in every band, so it is built and ordered once; each band then only
// refills the values in place and factorizes.
class SparseBalance {
public:
    SparseBalance(size_t n, const std::vector<PairCoupling>& pairs) : m_a(Eigen::Index(n), Eigen::Index(n)) {
        std::vector<Eigen::Triplet<double>> pattern;
        pattern.reserve(n + 2 * pairs.size());
        // The zeros are only placeholders: setFromTriplets keeps explicit zeros, and merges the
        // places of a pair listed twice into one.
        for (size_t i = 0; i < n; ++i)
            pattern.emplace_back(Eigen::Index(i), Eigen::Index(i), 0.0);
        for (const PairCoupling& c : pairs) {
            pattern.emplace_back(c.b, c.a, 0.0);
            pattern.emplace_back(c.a, c.b, 0.0);
        }
        m_a.setFromTriplets(pattern.begin(), pattern.end());
        // Without gaps between columns, the nonZeros() values lie in one run, which slot() and the
        // refill in solve both count on.
        m_a.makeCompressed();
        m_diagonal.resize(n);
        // The slots stay valid only while the pattern of m_a is unchanged, so later code may write
        // values but not insert entries.
        for (size_t i = 0; i < n; ++i)
            m_diagonal[i] = slot(Eigen::Index(i), Eigen::Index(i));
        m_offDiagonal.reserve(pairs.size());
        for (const PairCoupling& c : pairs)
            m_offDiagonal.push_back({slot(c.b, c.a), slot(c.a, c.b)});
        // The column ordering depends on the pattern alone, so it can be found before there are
        // values. It has to precede the first factorize.
        m_lu.analyzePattern(m_a);
    }

    // band.pairs must be the list the constructor got, in the same order, since m_offDiagonal[k]
    // holds the places of pair k.
    Eigen::VectorXd solve(const BandEntries& band, const Eigen::VectorXd& p) {
        double* values = m_a.valuePtr();
        // The off-diagonal places are only subtracted from below, so the previous band's values
        // would otherwise remain in them.
        std::fill(values, values + m_a.nonZeros(), 0.0);
        for (size_t i = 0; i < m_diagonal.size(); ++i)
            values[m_diagonal[i]] = band.diagonal(i);
        for (size_t k = 0; k < band.pairs.size(); ++k) {
            const PairCoupling& c = band.pairs[k];
            double ab = band.ab(c), ba = band.ba(c);
            values[m_diagonal[size_t(c.a)]] += ab;
            values[m_diagonal[size_t(c.b)]] += ba;
            values[m_offDiagonal[k].ba] -= ab; // power that a sends to b arrives in b's balance
            values[m_offDiagonal[k].ab] -= ba;
        }
        m_lu.factorize(m_a);
        if (m_lu.info() != Eigen::Success)
            throw std::runtime_error("the power balance could not be factorized");
        return m_lu.solve(p);
    }

private:
    struct Places {
        Eigen::Index ba; // row b, column a
        Eigen::Index ab; // row a, column b
    };
    // Where entry (row, col) of the pattern lives in the value array.
    Eigen::Index slot(Eigen::Index row, Eigen::Index col) const {
        // Row indices within a column are sorted, so a binary search finds the place. For two
        // coupled subsystems the columns start at 0 and 2 and the rows read 0, 1, 0, 1: slot(1, 0)
        // is 1 and slot(0, 1) is 2. An entry outside the pattern is not detected.
        const int* begin = m_a.innerIndexPtr() + m_a.outerIndexPtr()[col];
        const int* end = m_a.innerIndexPtr() + m_a.outerIndexPtr()[col + 1];
        return std::lower_bound(begin, end, static_cast<int>(row)) - m_a.innerIndexPtr();
    }

    Eigen::SparseMatrix<double> m_a; // column-major
    std::vector<Eigen::Index> m_diagonal;
    std::vector<Places> m_offDiagonal;
    Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> m_lu;
};

void solveSparse(const std::vector<Spectrum>& internal, const std::vector<PairCoupling>& pairs,
                 const std::vector<Spectrum>& power, std::vector<Spectrum>& energy) {
    SparseBalance balance(internal.size(), pairs);
    for (int b = 0; b < kBandCount; ++b)
        storeBand(balance.solve(bandEntries(internal, pairs, b), bandPower(power, b)), b, energy);
}

} // namespace

// For 100 subsystems the limit is 100 * 100 / 4 = 2500 entries: 1199 pairs fill 2498 and go
// sparse, 1200 fill 2500 and stay dense.
bool solvesSparse(size_t subsystems, size_t pairs) {
    // Below this size the dense LU is as fast; above it only a well-filled matrix stays dense.
    return subsystems >= kSparseFromSubsystems && 2 * pairs + subsystems < subsystems * subsystems / 4;
}

// The subsystem numbers in pairs index internal unchecked, so they must lie below its size.
std::vector<Spectrum> solvePowerBalance(const std::vector<Spectrum>& internal,
                                        const std::vector<PairCoupling>& pairs,
                                        const std::vector<Spectrum>& power, BalanceSolve how) {
    if (power.size() != internal.size())
        throw std::invalid_argument("the input power does not cover the model's subsystems");
    std::vector<Spectrum> energy(internal.size(), filledSpectrum(0));
    if (internal.empty())
        return energy;
    // The size rule counts only for Choose; Dense and Sparse force their route whatever the model.
    bool sparse = how == BalanceSolve::Sparse ||
                  (how == BalanceSolve::Choose && solvesSparse(internal.size(), pairs.size()));
    if (sparse)
        solveSparse(internal, pairs, power, energy);
    else
        solveDense(internal, pairs, power, energy);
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

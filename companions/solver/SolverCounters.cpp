/*
 * One function-local static, made on first use, holds the counts; a reset overwrites it and each
 * ending timer adds to it.
 */
#include "companions/solver/SolverCounters.h"

namespace vq::solver {

SolverCounters& solverCounters() {
    static SolverCounters counters;
    return counters;
}

void resetSolverCounters() {
    solverCounters() = SolverCounters{};
}

SolveTimer::~SolveTimer() {
    solverCounters().solveSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

} // namespace vq::solver

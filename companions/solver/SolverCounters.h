#pragma once
// Process-wide counters of the solver stand-in: how often it solved, copied a
// model project, opened and saved project files and answered from its result
// cache, and how long it spent inside the solves and model updates themselves
// (not in the dispatch around them). The library is shared, so the server
// module, the tests and the benchmarks all see the same counters.
#include <chrono>
#include <cstdint>

namespace vq::solver {

struct SolverCounters {
    uint64_t solves = 0;
    uint64_t modelCopies = 0;
    uint64_t projectOpens = 0;
    uint64_t saves = 0;
    uint64_t saveAs = 0;
    uint64_t cacheHits = 0;
    double solveSeconds = 0.0; // power balances and model updates, real time
};

SolverCounters& solverCounters();
void resetSolverCounters();

// Adds the real time of its scope to solveSeconds.
class SolveTimer {
public:
    SolveTimer() : m_start(std::chrono::steady_clock::now()) {}
    ~SolveTimer();
    SolveTimer(const SolveTimer&) = delete;
    SolveTimer& operator=(const SolveTimer&) = delete;

private:
    std::chrono::steady_clock::time_point m_start;
};

} // namespace vq::solver

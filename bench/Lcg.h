#pragma once
// A small deterministic generator for the benchmarks' generated inputs, so that every run measures
// the same data.

namespace vq::bench {

class Lcg {
public:
    explicit Lcg(unsigned seed) : m_state(seed) {}
    double next() // in [0, 1)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_state >> 11) / 9007199254740992.0;
    }

private:
    unsigned long long m_state;
};

} // namespace vq::bench

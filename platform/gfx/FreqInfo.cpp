/*
 * Lets only valid bands into the list and finds the band of a frequency by scanning in list order,
 * so where bands overlap the first one wins.
 */
#include "platform/gfx/FreqInfo.h"

#include <cmath>

bool CFreqInfo::IsValid() const {
    return std::isfinite(m_centre) && std::isfinite(m_lower) && std::isfinite(m_upper) &&
           m_lower <= m_centre && m_centre <= m_upper;
}

int CFreqInfoList::Add(const CFreqInfo& band) {
    if (!band.IsValid())
        return -1;
    m_bands.push_back(band);
    return static_cast<int>(m_bands.size() - 1);
}

int CFreqInfoList::FindFreq(double f) const {
    for (size_t i = 0; i < m_bands.size(); ++i) {
        if (m_bands[i].Contains(f))
            return static_cast<int>(i);
    }
    // Contains leaves out the upper limit, so without this test the top end would belong to no
    // band.
    if (!m_bands.empty() && f == m_bands.back().GetUpperFreq())
        return static_cast<int>(m_bands.size() - 1);
    return -1;
}

#pragma once
// One frequency band (centre and limits in Hz) and an ordered list of bands.
#include <vector>

#include "platform/win32/WinTypes.h"

namespace vq {
// Frequency-domain codes, used both as a band manager's domain type and as the
// kind byte of a band.
enum FreqDomainType : int {
    octaveDomain = 0,      // standard octave bands
    thirdOctaveDomain = 1, // standard one-third-octave bands
    userDefinedDomain = 3, // bands given one by one with their centres and limits
};
} // namespace vq

class CFreqInfo {
public:
    CFreqInfo() = default;
    CFreqInfo(double centre, double lower, double upper, BYTE kind)
        : m_centre(centre), m_lower(lower), m_upper(upper), m_kind(kind) {}

    double GetFreq() const { return m_centre; }
    double GetLowerFreq() const { return m_lower; }
    double GetUpperFreq() const { return m_upper; }
    double GetBandWidth() const { return m_upper - m_lower; }
    BYTE GetKind() const { return m_kind; }

    // A band is usable when its values are finite and lower <= centre <= upper.
    bool IsValid() const;
    // Lower limit inclusive, upper limit exclusive, so that adjacent bands
    // never both claim their common limit.
    bool Contains(double f) const { return f >= m_lower && f < m_upper; }

    friend bool operator==(const CFreqInfo&, const CFreqInfo&) = default;

private:
    double m_centre = 0.0;
    double m_lower = 0.0;
    double m_upper = 0.0;
    BYTE m_kind = 0;
};

class CFreqInfoList {
public:
    UINT GetCount() const { return static_cast<UINT>(m_bands.size()); }
    // The band at nIndex, or NULL outside 0 ... count - 1.
    const CFreqInfo* GetAt(UINT nIndex) const { return nIndex < m_bands.size() ? &m_bands[nIndex] : nullptr; }
    // Appends a copy; returns its index, or -1 for a band that is not valid.
    int Add(const CFreqInfo& band);
    void RemoveAll() { m_bands.clear(); }
    void Reserve(UINT nCount) { m_bands.reserve(nCount); }
    // The first band whose range holds f (the last band also holds its own upper
    // limit, so that a domain includes both of its ends); -1 when none does.
    int FindFreq(double f) const;

    friend bool operator==(const CFreqInfoList&, const CFreqInfoList&) = default;

private:
    std::vector<CFreqInfo> m_bands;
};

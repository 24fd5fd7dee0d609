#include "platform/gfx/OctaveManager.h"

#include <cmath>

#include "platform/gfx/GfxUtil.h"
#include "platform/mfc/Archive.h"

IMPLEMENT_DYNAMIC(COctaveManager, CObject)
IMPLEMENT_DYNAMIC(COctaveManagerEx, COctaveManager)

namespace {

// Standard domains cover this range of frequencies.
constexpr double kLowestFreq = 1e-3;
constexpr double kHighestFreq = 1e9;

// Nominal one-third-octave centres of one decade, in hundredths of its first value.
constexpr int kNominalMantissa[10] = {100, 125, 160, 200, 250, 315, 400, 500, 630, 800};

// Exact powers of ten for |e| <= 22, so that a nominal centre is the double
// nearest to its decimal label.
double exactPowerOfTen(int e) {
    double p = 1.0;
    for (int i = 0; i < (e < 0 ? -e : e); ++i)
        p *= 10.0;
    return p;
}

// The nominal centre of one-third-octave band k (band 0 is 1000 Hz).
double nominalCentre(int k) {
    int decade = (k >= 0 ? k / 10 : -((-k + 9) / 10)); // floor(k / 10)
    int step = k - 10 * decade;
    int e = decade + 3 - 2; // mantissa is in hundredths
    double m = kNominalMantissa[step];
    return e >= 0 ? m * exactPowerOfTen(e) : m / exactPowerOfTen(-e);
}

// 10^(n / 20) * 1 Hz: band limits lie on twentieths of a decade.
double twentiethDecade(int n) {
    return std::pow(10.0, n / 20.0);
}

// The one-third-octave band index that holds f (limits at odd twentieths of a
// decade around 1000 Hz), on the grid of `stride` one-third octaves.
int bandIndexOf(double f, int stride) {
    double thirds = 10.0 * std::log10(f / 1000.0);
    return stride * static_cast<int>(std::lround(thirds / stride));
}

} // namespace

COctaveManager::COctaveManager(int type, double start, double end) : m_type(type) {
    if (type != vq::octaveDomain && type != vq::thirdOctaveDomain)
        return;
    if (!(start >= kLowestFreq && end <= kHighestFreq && start <= end))
        return;
    // One-third-octave band k spans k +- 1/2 tenth of a decade; an octave band k +- 3/2.
    const int stride = type == vq::octaveDomain ? 3 : 1;
    const int first = bandIndexOf(start, stride);
    const int last = bandIndexOf(end, stride);
    m_bands.Reserve(static_cast<UINT>(last - first) / static_cast<UINT>(stride) + 1);
    for (int k = first; k <= last; k += stride) {
        CFreqInfo band(nominalCentre(k), twentiethDecade(60 + 2 * k - stride),
                       twentiethDecade(60 + 2 * k + stride), static_cast<BYTE>(type));
        m_bands.Add(band);
    }
}

namespace {
// One value of the band at nIndex, or 0 outside the domain.
double bandValue(const CFreqInfoList& bands, UINT nIndex, double (CFreqInfo::*value)() const) {
    const CFreqInfo* band = bands.GetAt(nIndex);
    return band ? (band->*value)() : 0.0;
}
} // namespace

double COctaveManager::GetFreq(UINT nIndex) const {
    return bandValue(m_bands, nIndex, &CFreqInfo::GetFreq);
}

double COctaveManager::GetLowerFreq(UINT nIndex) const {
    return bandValue(m_bands, nIndex, &CFreqInfo::GetLowerFreq);
}

double COctaveManager::GetUpperFreq(UINT nIndex) const {
    return bandValue(m_bands, nIndex, &CFreqInfo::GetUpperFreq);
}

double COctaveManager::GetBandWidth(UINT nIndex) const {
    return bandValue(m_bands, nIndex, &CFreqInfo::GetBandWidth);
}

CString COctaveManager::GetFreqString(UINT nIndex) const {
    const CFreqInfo* band = m_bands.GetAt(nIndex);
    return band ? CGfxUtil::GetManipulatedFrequencyString(band->GetFreq()) : CString();
}

int COctaveManager::GetFreqIndex(double f) const {
    return m_bands.FindFreq(f);
}

int COctaveManagerEx::AddFreqInfo(const CFreqInfo* pInfo) {
    return pInfo ? m_bands.Add(*pInfo) : -1;
}

namespace {
constexpr BYTE kStoredFormVersion = 1;
}

void COctaveManagerEx::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kStoredFormVersion << static_cast<int>(m_type);
        ar.WriteCount(m_bands.GetCount());
        for (UINT i = 0; i < m_bands.GetCount(); ++i) {
            const CFreqInfo* band = m_bands.GetAt(i);
            ar << band->GetFreq() << band->GetLowerFreq() << band->GetUpperFreq() << band->GetKind();
        }
        return;
    }
    BYTE version = 0;
    ar >> version;
    if (version != kStoredFormVersion)
        AfxThrowArchiveException(CArchiveException::badSchema);
    int type = 0;
    ar >> type;
    DWORD count = ar.ReadCount();
    CFreqInfoList bands;
    // A damaged count must not reserve memory that the data cannot fill.
    bands.Reserve(count < 4096 ? count : 4096);
    for (DWORD i = 0; i < count; ++i) {
        double centre = 0, lower = 0, upper = 0;
        BYTE kind = 0;
        ar >> centre >> lower >> upper >> kind;
        if (bands.Add(CFreqInfo(centre, lower, upper, kind)) < 0)
            AfxThrowArchiveException(CArchiveException::generic);
    }
    m_type = type;
    m_bands = std::move(bands);
}

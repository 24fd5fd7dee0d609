#pragma once
// Band managers: the frequency bands of a domain, by index 0 ... count - 1 in
// ascending order for the standard domains, in the order given for a
// user-defined one.
//
// Standard domains are the base-10 octave and one-third-octave bands: the
// exact centre of one-third-octave band k is 1000 * 10^(k/10) Hz and its limits
// lie 10^(1/20) below and above it (octaves: every third band, 10^(3/20) each
// way). Base 10 is used because it is the form the band-filter standards
// recommend, ten one-third octaves fill exactly one decade, and the nominal
// centre labels are the rounded values of exactly these centres. GetFreq gives
// the nominal centre ("31.5", "63", "125" ... for octaves; "100", "125",
// "160" ... for one-third octaves), so a centre written with "%g" reads back
// as the same value and builds the same domain; the limits are exact, and
// adjacent bands share the same limit value bit for bit.
#include "platform/gfx/FreqInfo.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class COctaveManager : public CObject {
    DECLARE_DYNAMIC(COctaveManager)
public:
    // A standard domain of type vq::octaveDomain or vq::thirdOctaveDomain from
    // the band that holds start to the band that holds end. Any other type, a
    // start or end outside 0.001 Hz ... 1 GHz, or an end below the start gives
    // a domain without bands; the type is kept as given either way.
    COctaveManager(int type, double start, double end);
    ~COctaveManager() override = default;

    int GetDomainType() const { return m_type; }
    UINT GetFreqCount() const { return m_bands.GetCount(); }
    // Centre, limits and width in Hz; 0 for an index outside the domain.
    double GetFreq(UINT nIndex) const;
    double GetLowerFreq(UINT nIndex) const;
    double GetUpperFreq(UINT nIndex) const;
    double GetBandWidth(UINT nIndex) const;
    // The band's label (its centre as CGfxUtil::GetManipulatedFrequencyString
    // writes it); empty text for an index outside the domain.
    CString GetFreqString(UINT nIndex) const;
    // The index of the band whose limits hold f (lower limit inclusive), or -1.
    int GetFreqIndex(double f) const;
    // The band at nIndex, or NULL outside the domain.
    const CFreqInfo* GetFreqInfo(UINT nIndex) const { return m_bands.GetAt(nIndex); }
    const CFreqInfoList& GetFreqInfoList() const { return m_bands; }

protected:
    // An empty domain of the given type, for the user-defined manager.
    explicit COctaveManager(int type) : m_type(type) {}

    int m_type;
    CFreqInfoList m_bands;
};

class COctaveManagerEx : public COctaveManager {
    DECLARE_DYNAMIC(COctaveManagerEx)
public:
    // An empty user-defined domain; bands are added with AddFreqInfo or loaded.
    explicit COctaveManagerEx(int type = vq::userDefinedDomain) : COctaveManager(type) {}

    // Appends a copy of the band (the caller keeps its object). Returns the
    // band's index, or -1 for NULL or a band whose values are not finite or not
    // ordered lower <= centre <= upper, which is not added.
    int AddFreqInfo(const CFreqInfo* pInfo);
    void RemoveAll() { m_bands.RemoveAll(); }

    // Stored form: BYTE version 1; int32 domain type; band count (archive count
    // form); per band double centre, double lower, double upper, BYTE kind.
    // A load replaces type and bands only when the whole form was read and
    // every band is valid, else it throws a CArchiveException.
    void Serialize(CArchive& ar) override;
};

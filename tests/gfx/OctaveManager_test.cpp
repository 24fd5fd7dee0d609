/*
 * Checks that a band manager derives standard octave and third-octave bands from a type, a start
 * and an end frequency, and that its extended form takes hand-made bands and stores them in an
 * archive. Expected band limits are powers of ten placed around 1000 Hz, whereas centres and
 * labels are rounded nominal values, so the tests keep the two apart. The storage tests share one
 * byte image, which is compared with a store, loaded back, and damaged to see whether the old
 * bands survive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gfx/OctaveManager.h"
#include "tests/support/ArchiveBytes.h"

namespace {

std::vector<double> centresOf(const COctaveManager& m) {
    std::vector<double> out;
    for (UINT i = 0; i < m.GetFreqCount(); ++i)
        out.push_back(m.GetFreq(i));
    return out;
}

std::vector<std::string> labelsOf(const COctaveManager& m) {
    std::vector<std::string> out;
    for (UINT i = 0; i < m.GetFreqCount(); ++i)
        out.push_back(m.GetFreqString(i).str());
    return out;
}

} // namespace

TEST(OctaveManager, ThirdOctavesCarryNominalCentresAndBase10Limits) {
    // From 100 to 10000 Hz is two decades of ten bands, plus one for the closing end: 21 bands,
    // with 1000 Hz at index 10 and 10000 Hz at index 20.
    COctaveManager m(vq::thirdOctaveDomain, 100, 10000);
    EXPECT_EQ(m.GetDomainType(), 1);
    EXPECT_EQ(centresOf(m),
              (std::vector<double>{100,  125,  160,  200,  250,  315,  400,  500,  630,  800,  1000,
                                   1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000}));
    EXPECT_EQ(labelsOf(m).front(), "100");
    EXPECT_EQ(labelsOf(m)[5], "315");
    EXPECT_EQ(labelsOf(m).back(), "10000");
    // Domain ends: 10^1.95 and 10^4.05 Hz.
    EXPECT_NEAR(m.GetLowerFreq(0), 89.12509381337456, 1e-11);
    EXPECT_NEAR(m.GetUpperFreq(20), 11220.184543019634, 1e-9);
    // 1000 Hz band: 891.25 ... 1122.02 Hz, width 230.77 Hz.
    EXPECT_NEAR(m.GetBandWidth(10), 1122.0184543019634 - 891.2509381337456, 1e-9);
}

TEST(OctaveManager, OctavesCarryNominalCentres) {
    COctaveManager m(vq::octaveDomain, 31.5, 16000);
    EXPECT_EQ(m.GetDomainType(), 0);
    EXPECT_EQ(labelsOf(m), (std::vector<std::string>{"31.5", "63", "125", "250", "500", "1000", "2000",
                                                     "4000", "8000", "16000"}));
    EXPECT_EQ(m.GetFreq(0), 31.5);
    // An octave spans 10^0.3 (1.995), centred geometrically on 1000 * 10^(3j/10).
    for (UINT i = 0; i < m.GetFreqCount(); ++i) {
        EXPECT_NEAR(m.GetUpperFreq(i) / m.GetLowerFreq(i), std::pow(10.0, 0.3), 1e-13);
        // The cast to int must come before the subtraction, because an unsigned i below 5 would
        // wrap. Index 0 gives 1000 * 10^-1.5 = 31.62 Hz, where the nominal centre is 31.5, and
        // index 5 gives 1000 Hz.
        double exact = 1000.0 * std::pow(10.0, 0.3 * (static_cast<int>(i) - 5));
        EXPECT_NEAR(std::sqrt(m.GetLowerFreq(i) * m.GetUpperFreq(i)) / exact, 1.0, 1e-13);
    }
}

// Over the whole supported range, for both domain kinds: bands tile without gaps,
// nominal centres lie within 1 % of the exact ones, and each band's "%g" label
// finds the band again and rebuilds a domain that starts there.
TEST(OctaveManager, WholeRangeTilesAndLabelsRoundTrip) {
    struct Case {
        int type;
        // Twelve decades from 1e-3 to 1e9 hold 120 third-octave steps or 40 octave steps; the band
        // at the far end makes 121 and 41.
        UINT count;
        double ratio;
    };
    for (const Case& c : {Case{vq::thirdOctaveDomain, 121, std::pow(10.0, 0.1)},
                          Case{vq::octaveDomain, 41, std::pow(10.0, 0.3)}}) {
        SCOPED_TRACE(c.type);
        COctaveManager m(c.type, 1e-3, 1e9);
        ASSERT_EQ(m.GetFreqCount(), c.count);
        for (UINT i = 0; i < m.GetFreqCount(); ++i) {
            double exact = std::sqrt(m.GetLowerFreq(i) * m.GetUpperFreq(i));
            // The nominal 1.6 Hz against the exact 10^0.2 = 1.5849 Hz is already 0.95 % off, so
            // the 1 % bound leaves little room.
            EXPECT_LT(std::fabs(m.GetFreq(i) / exact - 1.0), 0.01) << m.GetFreq(i);
            EXPECT_NEAR(m.GetUpperFreq(i) / m.GetLowerFreq(i), c.ratio, 1e-12);
            if (i + 1 < m.GetFreqCount()) {
                // Limits that differed by even one rounding step could leave a frequency between
                // two bands that GetFreqIndex finds in neither.
                EXPECT_EQ(m.GetUpperFreq(i), m.GetLowerFreq(i + 1)); // bit for bit
            }
            EXPECT_EQ(m.GetFreqIndex(m.GetFreq(i)), static_cast<int>(i));
            double reread = std::atof(vq::formatC("%g", m.GetFreq(i)).c_str());
            EXPECT_EQ(reread, m.GetFreq(i));
            COctaveManager rebuilt(c.type, reread, 1e9);
            EXPECT_EQ(rebuilt.GetFreqCount(), m.GetFreqCount() - i);
        }
    }
}

TEST(OctaveManager, StartAndEndPickTheBandsThatHoldThem) {
    struct Case {
        int type;
        // Start and end need not be centres: the bands that contain them are included. 89 Hz lies
        // below 89.125, so the 80 Hz band joins, and 11300 Hz lies above 11220.18, so the 12500 Hz
        // band joins, which makes 23 instead of 21.
        double start, end;
        UINT count;
        double first, last;
    };
    const Case cases[] = {
        {vq::thirdOctaveDomain, 90, 11000, 21, 100, 10000}, // inside the end bands
        {vq::thirdOctaveDomain, 89, 11300, 23, 80, 12500},  // just past their limits
        {vq::thirdOctaveDomain, 1000, 1000, 1, 1000, 1000}, // one band
        {vq::octaveDomain, 30, 17000, 10, 31.5, 16000},
        {vq::octaveDomain, 1, 1.41, 1, 1, 1}, // the 1 Hz octave reaches 1.4125 Hz
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.start << " " << c.end);
        COctaveManager m(c.type, c.start, c.end);
        ASSERT_EQ(m.GetFreqCount(), c.count);
        EXPECT_EQ(m.GetFreq(0), c.first);
        EXPECT_EQ(m.GetFreq(c.count - 1), c.last);
    }
}

TEST(OctaveManager, DomainsWithoutBands) {
    struct Case {
        int type;
        double start, end;
    };
    // Bad arguments are not clipped or repaired: an end of 1e12 Hz gives no bands at all instead
    // of those up to 1e9.
    const Case cases[] = {
        {-1, 0, 0},                         // a data set's default
        {2, 100, 1000},                     // no such standard domain
        {vq::userDefinedDomain, 100, 1000}, // user bands are added, not derived
        {vq::thirdOctaveDomain, 1000, 100}, // end below start
        {vq::thirdOctaveDomain, 0, 1000},
        {vq::thirdOctaveDomain, -100, 1000},
        {vq::thirdOctaveDomain, NAN, 1000},
        {vq::thirdOctaveDomain, 100, INFINITY},
        {vq::octaveDomain, 100, 1e12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.start << " " << c.end);
        COctaveManager m(c.type, c.start, c.end);
        EXPECT_EQ(m.GetDomainType(), c.type);
        EXPECT_EQ(m.GetFreqCount(), 0u);
        EXPECT_EQ(m.GetFreqIndex(1000), -1);
        // A caller that asks for band count - 1 of an empty domain gets nothing.
        EXPECT_EQ(m.GetFreq(m.GetFreqCount() - 1), 0.0);
        EXPECT_EQ(m.GetFreqInfo(0), nullptr);
        EXPECT_EQ(m.GetFreqString(0), "");
    }
}

TEST(OctaveManager, FreqIndexAtBandLimits) {
    COctaveManager m(vq::thirdOctaveDomain, 100, 10000);
    struct Case {
        double f;
        int index;
    };
    const double lower10 = m.GetLowerFreq(10);
    const Case cases[] = {
        {1000, 10},
        {lower10, 10},                     // a lower limit belongs to its band
        {std::nextafter(lower10, 0.0), 9}, // just below belongs to the band before
        {m.GetLowerFreq(0), 0},
        {std::nextafter(m.GetLowerFreq(0), 0.0), -1},
        {m.GetUpperFreq(20), 20}, // the domain's top limit is inside it
        {std::nextafter(m.GetUpperFreq(20), 1e9), -1},
        {NAN, -1},
        {-1000, -1},
    };
    // NaN compares false with any number, so a lookup that merely rejected values below the first
    // limit or above the last would let it through.
    for (const Case& c : cases)
        EXPECT_EQ(m.GetFreqIndex(c.f), c.index) << c.f;
}

TEST(OctaveManagerEx, AddFreqInfoCopiesValidBandsOnly) {
    COctaveManagerEx m(vq::userDefinedDomain);
    EXPECT_EQ(m.GetDomainType(), 3);
    EXPECT_TRUE(m.IsKindOf(RUNTIME_CLASS(COctaveManager)));
    auto* band = new CFreqInfo(100, 90, 110, 3);
    EXPECT_EQ(m.AddFreqInfo(band), 0);
    delete band; // the manager keeps its own copy
    CFreqInfo second(250, 200, 300, 3);
    EXPECT_EQ(m.AddFreqInfo(&second), 1);

    // One rule is broken per row: centre not finite, upper limit not finite, limits reversed,
    // centre below the lower limit, centre above the upper limit. A refused band returns -1 and
    // leaves the count at 2.
    const CFreqInfo rejected[] = {
        {NAN, 90, 110, 3}, {100, 90, INFINITY, 3}, {100, 110, 90, 3}, {80, 90, 110, 3}, {120, 90, 110, 3},
    };
    for (const CFreqInfo& bad : rejected)
        EXPECT_EQ(m.AddFreqInfo(&bad), -1) << bad.GetFreq() << " " << bad.GetLowerFreq();
    EXPECT_EQ(m.AddFreqInfo(nullptr), -1);

    ASSERT_EQ(m.GetFreqCount(), 2u);
    EXPECT_EQ(m.GetFreq(0), 100);
    EXPECT_EQ(m.GetLowerFreq(0), 90);
    EXPECT_EQ(m.GetUpperFreq(1), 300);
    EXPECT_EQ(m.GetBandWidth(1), 100);
    EXPECT_EQ(m.GetFreqString(1), "250");
    EXPECT_EQ(m.GetFreqInfo(1)->GetKind(), 3);
    // Bands with a gap between them: the gap belongs to neither.
    EXPECT_EQ(m.GetFreqIndex(150), -1);
    // The upper limit counts as inside for the last band alone: 300 closes band 1, while 110
    // closes band 0 and so belongs to no band, as the next one starts at 200.
    EXPECT_EQ(m.GetFreqIndex(300), 1);
    EXPECT_EQ(m.GetFreqIndex(110), -1);
}

TEST(OctaveManagerEx, DestroyedThroughTheBasePointer) {
    // unique_ptr deletes through COctaveManager, so that class needs a virtual destructor; without
    // one the deletion would be undefined behaviour.
    std::unique_ptr<COctaveManager> m = std::make_unique<COctaveManagerEx>(3);
    EXPECT_TRUE(m->IsKindOf(RUNTIME_CLASS(COctaveManagerEx)));
    COctaveManager standard(1, 100, 200);
    EXPECT_FALSE(standard.IsKindOf(RUNTIME_CLASS(COctaveManagerEx)));
}

namespace {

// Two user bands, (100; 90 ... 110) and (200; 180 ... 220), kind 3.
const vqtest::Bytes kTwoBands = vqtest::hex("01"               // version
                                            "03000000"         // domain type 3
                                            "0200"             // band count
                                            "0000000000005940" // 100.0
                                            "0000000000805640" // 90.0
                                            "0000000000805B40" // 110.0
                                            "03"               // kind
                                            "0000000000006940" // 200.0
                                            "0000000000806640" // 180.0
                                            "0000000000806B40" // 220.0
                                            "03");

void addTwoBands(COctaveManagerEx& m) {
    CFreqInfo a(100, 90, 110, 3), b(200, 180, 220, 3);
    m.AddFreqInfo(&a);
    m.AddFreqInfo(&b);
}

} // namespace

TEST(OctaveManagerEx, StoredForm) {
    COctaveManagerEx m(3);
    addTwoBands(m);
    EXPECT_EQ(vqtest::store([&](CArchive& ar) { m.Serialize(ar); }), kTwoBands);

    // Type 7 and the band at 5 Hz are there to be replaced: loading must overwrite the type and
    // discard the old bands, not append to them.
    COctaveManagerEx loaded(7);
    CFreqInfo old(5, 4, 6, 3);
    loaded.AddFreqInfo(&old);
    vqtest::load(kTwoBands, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetDomainType(), 3);
    EXPECT_EQ(loaded.GetFreqInfoList(), m.GetFreqInfoList());
}

TEST(OctaveManagerEx, DamagedStoredFormThrowsAndKeepsTheBands) {
    vqtest::Bytes badVersion = kTwoBands;
    badVersion[0] = 2;
    vqtest::Bytes truncated(kTwoBands.begin(), kTwoBands.end() - 1);
    // FFFF is the escape for a 32-bit count, here 0x7FFFFFFF bands with no data behind it. The
    // load has to end with endOfFile, not with an attempt to allocate room for over two thousand
    // million bands.
    vqtest::Bytes hugeCount = vqtest::hex("01 03000000 FFFF FFFFFF7F");
    vqtest::Bytes reversedBand = kTwoBands;
    // Offset 21 skips version (1), type (4), count (2), centre (8) and six bytes of the lower
    // limit. Changing 0x56 to 0x5B there turns 0x4056800000000000, which is 90.0, into
    // 0x405B800000000000, which is 110.0.
    reversedBand[1 + 4 + 2 + 8 + 6] = 0x5B; // first band's lower limit becomes 110, above its centre
    struct Case {
        const char* what;
        vqtest::Bytes bytes;
        int cause;
    };
    const Case cases[] = {
        {"unknown version", badVersion, CArchiveException::badSchema},
        {"truncated", truncated, CArchiveException::endOfFile},
        {"count beyond the data", hugeCount, CArchiveException::endOfFile},
        {"band with lower limit above its centre", reversedBand, CArchiveException::generic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COctaveManagerEx m(3);
        // A band present before the load shows whether anything is cleared or replaced before the
        // whole input has been read and checked.
        CFreqInfo only(1000, 900, 1100, 3);
        m.AddFreqInfo(&only);
        EXPECT_EQ(vqtest::archiveErrorOf(c.bytes, [&](CArchive& ar) { m.Serialize(ar); }), c.cause);
        ASSERT_EQ(m.GetFreqCount(), 1u);
        EXPECT_EQ(m.GetFreq(0), 1000);
    }
}

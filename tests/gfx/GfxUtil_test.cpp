/*
 * Pins how numbers and names are turned into display text, and what a warning box passes on to the
 * message box hook. The number tests come in two kinds: fixed texts for chosen values, and a round
 * trip through the same C functions that read table text. The box tests run in a fixture that
 * installs a hook in place of a real window, so no test waits for a click, and that puts the
 * earlier hook back afterwards.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/gfx/GfxUtil.h"
#include "platform/mfc/MessageBox.h"

TEST(GfxUtil, SciFormatWithPrecision) {
    struct Case {
        double value;
        // Precision 0 does not mean no decimals but as many as the value needs to read back: 0.125
        // gives "1.25e-01" and 0.0 gives "0e+00". The cap of 16 digits after the point makes 17 in
        // all, enough to identify any double.
        UINT precision;
        const char* text;
    };
    const Case cases[] = {
        {0.0123, 3, "1.230e-02"},
        {-1.5, 2, "-1.50e+00"},
        {0.0, 3, "0.000e+00"},
        {0.0, 0, "0e+00"},
        {1e100, 1, "1.0e+100"},
        {0.125, 0, "1.25e-01"},
        {1.0 / 3, 40, "3.3333333333333331e-01"}, // capped at 16 digits after the point
        {NAN, 2, "nan"},
        {-INFINITY, 0, "-inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGfxUtil::SciFormat(c.value, c.precision), c.text) << c.value << " " << c.precision;
}

TEST(GfxUtil, SciFormatPrecisionZeroReadsBackExactly) {
    // Chosen at the edges of the format: the smallest subnormal, the smallest normal and the
    // largest values, where rounding the text up would read back as infinity. 9007199254740993 is
    // 2^53 + 1, which no double holds, so the literal is already rounded to its neighbour.
    const double values[] = {0.1,
                             1.0 / 3,
                             2.0 / 3,
                             1e23,
                             5e-324,
                             DBL_MIN,
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_EPSILON,
                             0.3,
                             1e-300,
                             123456789.123456789,
                             9007199254740993.0,
                             31.622776601683793,
                             -0.0,
                             1.7976931348623157e308};
    for (double v : values) {
        CString text = CGfxUtil::SciFormat(v, 0);
        // The readers of table text use strtod/atof and sscanf "%lf".
        EXPECT_EQ(std::strtod(text, nullptr), v) << text;
        double scanned = 0;
        ASSERT_EQ(std::sscanf(text, "%lf", &scanned), 1) << text;
        EXPECT_EQ(scanned, v) << text;
        // 0.0 == -0.0 is true, so a lost minus sign would pass the checks above.
        EXPECT_EQ(std::signbit(scanned), std::signbit(v)) << text;
    }
}

TEST(GfxUtil, FrequencyText) {
    struct Case {
        double freq;
        const char* text;
    };
    // Six significant digits and no exponent: 1258.925412 becomes "1258.93", and 999999.7 rounds
    // up to "1000000", where a plain %g would write "1e+06". Negative zero loses its sign.
    const Case cases[] = {
        {31.5, "31.5"},   {1000, "1000"}, {12500, "12500"}, {0.315, "0.315"},      {1258.925412, "1258.93"},
        {0, "0"},         {-0.0, "0"},    {1e6, "1000000"}, {999999.7, "1000000"}, {9.9999996, "10"},
        {0.001, "0.001"}, {-63, "-63"},   {NAN, "nan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGfxUtil::GetManipulatedFrequencyString(c.freq), c.text) << c.freq;
}

TEST(GfxUtil, RemoveWaveSign) {
    struct Case {
        const char* name;
        const char* clean;
    };
    const Case cases[] = {
        {"Panel A(B)", "Panel A"},
        {"Panel A (L)", "Panel A"},
        {"Panel A  (S)", "Panel A"},
        {"Beam(T)", "Beam"},
        {"パネル(B)", "パネル"},
        {"Panel(B)(S)", "Panel(B)"}, // only the last sign
        {"Panel A", "Panel A"},
        {"Panel(b)", "Panel(b)"}, // wave letters are capitals
        {"Panel(X)", "Panel(X)"}, // not a wave type
        {"Panel(BB)", "Panel(BB)"},
        {"(B)", "(B)"}, // nothing would remain
        {" (B)", " (B)"},
        {"", ""},
        {"B)", "B)"},
    };
    for (const Case& c : cases) {
        CString name(c.name);
        // The call changes its argument and also returns the result, so both are checked. Blanks
        // before a removed sign go with it.
        CString returned = CGfxUtil::RemoveWaveSign(name);
        EXPECT_EQ(name, c.clean) << c.name;
        EXPECT_EQ(returned, name) << c.name;
    }
}

namespace {

// Answers every box with a fixed button and records what it was shown.
class WarningBoxTest : public testing::Test {
protected:
    void SetUp() override {
        // The hook reads m_answer at the time of each call, so a test can choose the button after
        // SetUp has run.
        m_previous = vq::setMessageBoxHook([this](const MessageBoxRequest& r) {
            m_shown.push_back(r);
            return m_answer;
        });
    }
    // The hook captures this fixture, so it must be gone before the fixture is destroyed. TearDown
    // also runs when an ASSERT has ended the test body.
    void TearDown() override { vq::setMessageBoxHook(std::move(m_previous)); }

    std::vector<MessageBoxRequest> m_shown;
    int m_answer = IDOK;
    vq::MessageBoxHook m_previous;
};

} // namespace

TEST_F(WarningBoxTest, GoesThroughTheHookWithAWarningIcon) {
    EXPECT_EQ(CGfxUtil::WarningBox("古いバージョンです", 0, nullptr), IDOK);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].text, "古いバージョンです");
    // The caller passed type 0, which is MB_OK, so only the icon was added.
    EXPECT_EQ(m_shown[0].type, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(m_shown[0].promptId, 0u);
}

TEST_F(WarningBoxTest, ButtonsAndIconFromTheCaller) {
    m_answer = IDNO;
    EXPECT_EQ(CGfxUtil::WarningBox("Go on?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // The warning icon is added only when the caller names none. Combined with MB_ICONERROR its
    // bits would give the warning icon (0x10 | 0x30 is 0x30) and hide the caller's choice.
    EXPECT_EQ(CGfxUtil::WarningBox("Stop", MB_ICONERROR), IDNO);
    EXPECT_EQ(CGfxUtil::WarningBox(nullptr), IDNO);
    ASSERT_EQ(m_shown.size(), 3u);
    EXPECT_EQ(m_shown[0].type, MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING);
    EXPECT_EQ(m_shown[1].type, MB_ICONERROR);
    // A null text reaches the hook as an empty string.
    EXPECT_EQ(m_shown[2].text, "");
}

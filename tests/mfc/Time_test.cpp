/*
 * Checks the two time types: CTime, a count of seconds since 1970 that is split in the process
 * time zone, and COleDateTime, a count of days from 30 December 1899 with the time of day as a
 * fraction. split() reads either one through the getters they have in common, and expectSplit()
 * compares the parts. Tests whose results depend on the zone create a ScopedTimeZone before the
 * first conversion, and tests of the current time hold a virtual clock, so exact values can be
 * expected.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/mfc/Time.h"
#include "platform/win32/Clock.h"
#include "tests/support/ArchiveBytes.h"

using vqtest::Bytes;
using vqtest::hex;
using vqtest::load;
using vqtest::store;

namespace {

// Sets the time zone for one test and puts the previous one back.
class ScopedTimeZone {
public:
    // Changes the environment of the whole process, so it must not overlap with time conversions
    // on other threads. Nested scopes unwind correctly, as each restores what it found.
    explicit ScopedTimeZone(const char* tz)
    {
        // The value is copied before setenv, which may invalidate the pointer from getenv.
        if (const char* old = std::getenv("TZ"))
            m_previous = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_previous)
            ::setenv("TZ", m_previous->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set. That differs from a TZ holding empty text, so the destructor
    // removes the variable in this case instead of setting it to "".
    std::optional<std::string> m_previous;
};

// Days of the week run from 1 for Sunday to 7 for Saturday. The fields stand in the order in which
// split() fills them.
struct Split {
    int year, month, day, hour, minute, second, dayOfWeek;
};

template <class T>
Split split(const T& t)
{
    return {t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond(), t.GetDayOfWeek()};
}

// Comparing field by field makes a failure name the part that is wrong.
void expectSplit(const Split& got, const Split& want)
{
    EXPECT_EQ(got.year, want.year);
    EXPECT_EQ(got.month, want.month);
    EXPECT_EQ(got.day, want.day);
    EXPECT_EQ(got.hour, want.hour);
    EXPECT_EQ(got.minute, want.minute);
    EXPECT_EQ(got.second, want.second);
    EXPECT_EQ(got.dayOfWeek, want.dayOfWeek);
}

} // namespace

TEST(CTime, FromPartsAndBackInUtc)
{
    ScopedTimeZone utc("UTC");
    CTime t(2025, 1, 1, 18, 0, 0);
    EXPECT_EQ(t.GetTime(), 1735754400);
    expectSplit(split(t), {2025, 1, 1, 18, 0, 0, 4}); // a Wednesday
    EXPECT_EQ(CTime(1970, 1, 1, 0, 0, 0).GetTime(), 0);
    // Out-of-range parts are normalised as mktime does.
    EXPECT_EQ(CTime(2024, 12, 32, 18, 0, 0).GetTime(), 1735754400);
    EXPECT_EQ(CTime(2025, 1, 1, 17, 60, 0).GetTime(), 1735754400);
}

TEST(CTime, DaylightSavingFlagMinusOneLetsTheRunTimeDecide)
{
    ScopedTimeZone berlin("Europe/Berlin");
    // Berlin is one hour ahead of UTC in January and two in July, so the same noon reading lies at
    // different UTC hours.
    CTime winter(2025, 1, 15, 12, 0, 0, -1);
    CTime summer(2025, 7, 15, 12, 0, 0, -1);
    EXPECT_EQ(winter.GetTime(), 1736938800); // 11:00 UTC
    EXPECT_EQ(summer.GetTime(), 1752573600); // 10:00 UTC
    EXPECT_EQ(summer.GetHour(), 12);
    EXPECT_EQ(summer.FormatGmt("%H:%M").str(), "10:00");
    // Saying standard time in summer moves the clock reading by the hour.
    EXPECT_EQ(CTime(2025, 7, 15, 12, 0, 0, 0).GetTime(), 1752573600 + 3600);
}

TEST(CTime, FormatUsesTheCLocale)
{
    ScopedTimeZone utc("UTC");
    CTime t(2026, 3, 4, 5, 6, 7);
    EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), "2026-03-04 05:06:07");
    EXPECT_EQ(t.Format("%a %b %d"), "Wed Mar 04");
    EXPECT_EQ(t.Format(""), "");
    EXPECT_EQ(t.Format("%p"), "AM");
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "%Y";
    // Each two-character %Y becomes four digits, so the result is twice as long as the format and
    // its size cannot be taken from the format's length.
    EXPECT_EQ(t.Format(many.c_str()).GetLength(), 400);

    // Names stay English under a German process locale (when one is installed).
    std::string previous = std::setlocale(LC_ALL, nullptr);
    // Without the locale only this part is left out; the checks above have already run, so the
    // test is not skipped.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        // Formatted while the German locale is in force, then compared after the old one is back.
        // In the C locale %x is month/day/year.
        CString german = t.Format("%a %b %x");
        std::setlocale(LC_ALL, previous.c_str());
        EXPECT_EQ(german, "Wed Mar 03/04/26");
    }
}

TEST(CTime, CurrentTimeReadsTheClockSeam)
{
    vq::ScopedVirtualClock clock(1767225600);
    EXPECT_EQ(CTime::GetCurrentTime().GetTime(), 1767225600);
    // Sleep counts milliseconds and moves the virtual clock, which is why exactly 5 seconds can be
    // expected.
    Sleep(5000);
    EXPECT_EQ(CTime::GetCurrentTime().GetTime(), 1767225605);
    EXPECT_LT(CTime(1767225600), CTime::GetCurrentTime());
}

TEST(CTime, StoredAsA32BitValue)
{
    Bytes bytes = store([](CArchive& ar) { ar << CTime(0x6955B900) << CTime(0xF0000000u); });
    EXPECT_EQ(bytes, hex("00 B9 55 69"    // 2026-01-01 00:00 UTC
                         "00 00 00 F0")); // past 2038: still read forward
    CTime a, b;
    load(bytes, [&](CArchive& ar) { ar >> a >> b; });
    EXPECT_EQ(a.GetTime(), 0x6955B900);
    // The 32 bits are widened as unsigned; read as signed they would give -268435456, a time
    // before 1970.
    EXPECT_EQ(b.GetTime(), static_cast<std::time_t>(0xF0000000u));
}

TEST(COleDateTime, SplitsKnownDates)
{
    struct Case {
        DATE date;
        Split want;
    };
    // In a negative DATE the whole part picks the day and the fraction's size gives the time:
    // -1.25 is day -1 plus a quarter day, 06:00 on 29 December. It follows that -0.5 and 0.5 both
    // mean noon on day 0.
    const Case cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0, 7}},
        {2.5, {1900, 1, 1, 12, 0, 0, 2}},
        {45658.75, {2025, 1, 1, 18, 0, 0, 4}},
        {-1.25, {1899, 12, 29, 6, 0, 0, 6}},   // before day 0 the fraction still counts from midnight
        {-0.5, {1899, 12, 30, 12, 0, 0, 7}},
        {60.0, {1900, 2, 28, 0, 0, 0, 4}},     // no 29 February 1900
        {61.0, {1900, 3, 1, 0, 0, 0, 5}},
        {36585.0, {2000, 2, 29, 0, 0, 0, 3}},
        {45658.0 + 86399.6 / 86400, {2025, 1, 2, 0, 0, 0, 5}}, // rounds to the next midnight
        {-657434.0, {100, 1, 1, 0, 0, 0, 6}},
        {2958465.0 + 86399.0 / 86400, {9999, 12, 31, 23, 59, 59, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        COleDateTime t(c.date);
        EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
        expectSplit(split(t), c.want);
        // Rounding to whole seconds affects only the split parts; the stored DATE comes back
        // unchanged, even in the row that rounds up to the next midnight.
        EXPECT_EQ(static_cast<DATE>(t), c.date);
    }
    EXPECT_EQ(COleDateTime(45658.75).GetDayOfYear(), 1);
    EXPECT_EQ(COleDateTime(36891.0).GetDayOfYear(), 366); // 2000-12-31
}

TEST(COleDateTime, FromPartsGivesTheSameDates)
{
    struct Case {
        int year, month, day, hour, minute, second;
        DATE date;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1900, 1, 1, 12, 0, 0, 2.5},
        {2025, 1, 1, 18, 0, 0, 45658.75},
        {1899, 12, 29, 6, 0, 0, -1.25},
        {100, 1, 1, 0, 0, 0, -657434.0},
    };
    for (const Case& c : cases) {
        COleDateTime t(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
        // The time fraction is computed from the parts, so a few units of rounding are tolerated.
        EXPECT_DOUBLE_EQ(static_cast<DATE>(t), c.date) << c.year << "-" << c.month << "-" << c.day;
    }
    COleDateTime t;
    EXPECT_EQ(t.SetDate(2025, 1, 1), COleDateTime::valid);
    EXPECT_EQ(static_cast<DATE>(t), 45658.0);
    EXPECT_EQ(t.SetTime(18, 0, 0), COleDateTime::valid);
    // SetTime drops the date set before it and leaves only 18/24 = 0.75; SetDate likewise sets the
    // time to midnight.
    EXPECT_EQ(static_cast<DATE>(t), 0.75);
}

TEST(COleDateTime, InvalidDatesAnswerMinusOne)
{
    struct Case {
        int year, month, day, hour, minute, second;
    };
    // Unlike CTime, this type does not carry excess parts over: 29 February 2025 becomes invalid,
    // not 1 March. Years run from 100 to 9999.
    const Case badParts[] = {
        {2025, 2, 29, 0, 0, 0}, {2025, 13, 1, 0, 0, 0}, {2025, 0, 1, 0, 0, 0}, {2025, 4, 31, 0, 0, 0},
        {2025, 1, 0, 0, 0, 0},  {2025, 1, 1, 24, 0, 0}, {2025, 1, 1, 0, 60, 0}, {2025, 1, 1, 0, 0, 60},
        {99, 1, 1, 0, 0, 0},    {10000, 1, 1, 0, 0, 0}, {2025, 1, 1, -1, 0, 0},
    };
    for (const Case& c : badParts) {
        COleDateTime t(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << c.year << "-" << c.month << "-" << c.day << " " << c.hour;
        EXPECT_EQ(t.GetYear(), -1);
        EXPECT_EQ(t.GetDayOfWeek(), -1);
    }
    EXPECT_EQ(COleDateTime(2024, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::valid);

    // The first two lie one day outside the range at either end. NaN compares false with every
    // bound, so a check that only asks "too small or too large" would let it through.
    for (DATE d : {-657435.0, 2958466.0, 1e300, std::nan(""), HUGE_VAL}) {
        COleDateTime t(d);
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << d;
        EXPECT_EQ(t.GetMonth(), -1);
    }
    COleDateTime t(2.5);
    // The getters follow the status, not the stored number: 2.5 is still a good date, yet the hour
    // reads -1.
    t.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(t.GetHour(), -1);
    EXPECT_EQ(t.SetDateTime(2025, 1, 1, 0, 0, 0), COleDateTime::valid); // setting a good value repairs it
    EXPECT_EQ(t.GetYear(), 2025);
}

TEST(COleDateTime, CurrentTimeReadsTheClockSeamInLocalTime)
{
    ScopedTimeZone utc("UTC");
    vq::ScopedVirtualClock clock(1735754400); // 2025-01-01 18:00 UTC
    COleDateTime now = COleDateTime::GetCurrentTime();
    // 45658 is the day and 18/24 the fraction; 0.75 is exact in binary, so plain equality works.
    EXPECT_EQ(static_cast<DATE>(now), 45658.75);
    // The round trip the data core makes: DATE parts into a CTime.
    CTime t(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond(), -1);
    EXPECT_EQ(t.GetTime(), 1735754400);
}

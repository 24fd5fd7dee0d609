/*
 * Converts between calendar parts and two stored forms of time, and formats the result. CTime
 * leaves the work to the C library, with mktime on the way in and localtime_r or gmtime_r on the
 * way out, so its parts follow the local time zone unless GMT is asked for. COleDateTime does its
 * own calendar arithmetic through daysFromCivil and civilFromDays and knows no time zone. Its
 * getters go through part() to split(), which works out all the fields again on each call and
 * refuses a value whose status is not valid.
 */
#include "platform/mfc/Time.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <locale.h>

#include "platform/mfc/Archive.h"
#include "platform/win32/Clock.h"

namespace {

locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

CString formatParts(const std::tm& parts, LPCSTR pFormat)
{
    if (!pFormat || !*pFormat)
        return CString();
    // strftime answers 0 both for a result that does not fit and for an empty
    // one; a buffer far longer than the format tells the two apart.
    std::string out(std::max<size_t>(128, std::strlen(pFormat) * 16), '\0');
    // The buffer grows eightfold per try, for a short format 128, 1024, 8192 and 65536 bytes. If
    // the answer is still 0, the result is taken as empty.
    for (int tries = 0; tries < 4; ++tries, out.resize(out.size() * 8)) {
        size_t n = strftime_l(out.data(), out.size(), pFormat, &parts, cLocale());
        if (n > 0) {
            out.resize(n);
            return CString(std::string_view(out));
        }
    }
    return CString();
}

// Days between 1970-01-01 and the given day of the proleptic Gregorian calendar.
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    // Counts years from March, so January and February belong to the year before and a leap day
    // falls at the very end.
    y -= m <= 2;
    // A 400-year era always has 146097 days. Division truncates toward zero, so negative years are
    // shifted first: -1 gives (-1 - 399) / 400 = -1, not 0.
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * month + 2) / 5 is the number of days before a month, with March as 0; April gives 155
    // / 5 = 31. Adding -3 wraps in unsigned arithmetic and still lands on the right month.
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves the zero point from 0000-03-01 to 1970-01-01. For that day, era 4 gives 584388
    // and doe is 135080, which add up to 719468 and so give 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil, using the same March-based years and 400-year eras.
void civilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. For the last day of an era, 146096, this
    // gives 145999 / 365 = 399; dividing directly would give 400.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Months 0 to 9 are March to December; 10 and 11 are January and February, which belong to the
    // next calendar year, hence the added 1 below.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table unchecked.
int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// 1899-12-30, day 0 of a DATE, counted from 1970-01-01.
constexpr long long kDateEpoch = -25569;
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

} // namespace

// ---------------------------------------------------------------- CTime

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    std::tm parts{};
    parts.tm_year = nYear - 1900;
    parts.tm_mon = nMonth - 1;
    parts.tm_mday = nDay;
    parts.tm_hour = nHour;
    parts.tm_min = nMin;
    parts.tm_sec = nSec;
    parts.tm_isdst = nDST;
    m_time = std::mktime(&parts);
}

CTime CTime::GetCurrentTime() { return CTime(vq::clock().wallTime()); }

std::tm CTime::localParts() const
{
    // If the conversion fails, the parts are all zero, so GetYear reports 1900 and GetDay 0.
    std::tm parts{};
    if (!localtime_r(&m_time, &parts))
        parts = std::tm{};
    return parts;
}

int CTime::GetYear() const { return localParts().tm_year + 1900; }
int CTime::GetMonth() const { return localParts().tm_mon + 1; }
int CTime::GetDay() const { return localParts().tm_mday; }
int CTime::GetHour() const { return localParts().tm_hour; }
int CTime::GetMinute() const { return localParts().tm_min; }
int CTime::GetSecond() const { return localParts().tm_sec; }
int CTime::GetDayOfWeek() const { return localParts().tm_wday + 1; }

CString CTime::Format(LPCSTR pFormat) const { return formatParts(localParts(), pFormat); }

CString CTime::FormatGmt(LPCSTR pFormat) const
{
    std::tm parts{};
    if (!gmtime_r(&m_time, &parts))
        return CString();
    return formatParts(parts, pFormat);
}

CArchive& operator<<(CArchive& ar, const CTime& time) { return ar << static_cast<DWORD>(time.GetTime()); }

CArchive& operator>>(CArchive& ar, CTime& time)
{
    // Reading into an unsigned value keeps moments after January 2038 positive when they are
    // widened to time_t.
    DWORD stored = 0;
    ar >> stored;
    time = CTime(static_cast<std::time_t>(stored));
    return ar;
}

// ---------------------------------------------------------------- COleDateTime

COleDateTime COleDateTime::GetCurrentTime()
{
    // Passes through local parts, so the DATE holds local wall-clock time in whole seconds.
    std::time_t now = vq::clock().wallTime();
    std::tm parts{};
    localtime_r(&now, &parts);
    return COleDateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                        parts.tm_sec);
}

COleDateTime& COleDateTime::operator=(DATE dtSrc)
{
    m_dt = dtSrc;
    // Must be set before split, which rejects a value not marked valid. An out-of-range number
    // stays in m_dt with the status invalid.
    m_status = valid;
    Parts parts;
    if (!split(parts))
        m_status = invalid;
    return *this;
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    // The month is tested before daysInMonth runs, which keeps its table index in range.
    bool ok = nYear >= kMinYear && nYear <= kMaxYear && nMonth >= 1 && nMonth <= 12 && nDay >= 1 &&
              nDay <= daysInMonth(nYear, nMonth) && nHour >= 0 && nHour <= 23 && nMin >= 0 && nMin <= 59 &&
              nSec >= 0 && nSec <= 59;
    if (!ok) {
        m_dt = 0;
        m_status = invalid;
        return m_status;
    }
    // Subtracting the negative epoch adds 25569, so 1970-01-01 becomes day 25569.
    long long days = daysFromCivil(nYear, static_cast<unsigned>(nMonth), static_cast<unsigned>(nDay)) - kDateEpoch;
    double timeOfDay = (nHour * 3600 + nMin * 60 + nSec) / 86400.0;
    // Before day 0 the fraction still counts forward from midnight: -1.25 is
    // 1899-12-29 06:00.
    m_dt = days >= 0 ? static_cast<double>(days) + timeOfDay : static_cast<double>(days) - timeOfDay;
    m_status = valid;
    return m_status;
}

bool COleDateTime::split(Parts& parts) const
{
    // A coarse limit that keeps the cast and the calendar arithmetic in range; the exact year
    // limits are tested further down.
    if (m_status != valid || !std::isfinite(m_dt) || std::fabs(m_dt) > 4.0e6)
        return false;
    // Truncating toward zero suits dates before day 0: -1.25 splits into day -1 and 0.25, which is
    // 06:00.
    double whole = std::trunc(m_dt);
    long long day = static_cast<long long>(whole);
    long long seconds = std::llround(std::fabs(m_dt - whole) * 86400.0);
    // Rounding can reach a full day: a fraction of 0.999999 is 86399.91 seconds, rounds to 86400
    // and becomes midnight of the next day.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++day;
    }
    civilFromDays(day + kDateEpoch, parts.year, parts.month, parts.day);
    if (parts.year < kMinYear || parts.year > kMaxYear)
        return false;
    parts.hour = static_cast<int>(seconds / 3600);
    parts.minute = static_cast<int>(seconds / 60 % 60);
    parts.second = static_cast<int>(seconds % 60);
    // Day 0 was a Saturday.
    parts.dayOfWeek = static_cast<int>(((day % 7) + 7 + 6) % 7) + 1;
    parts.dayOfYear =
        static_cast<int>(day + kDateEpoch - daysFromCivil(parts.year, 1, 1)) + 1;
    return true;
}

int COleDateTime::part(int Parts::*field) const
{
    Parts parts;
    return split(parts) ? parts.*field : -1;
}

int COleDateTime::GetYear() const { return part(&Parts::year); }
int COleDateTime::GetMonth() const { return part(&Parts::month); }
int COleDateTime::GetDay() const { return part(&Parts::day); }
int COleDateTime::GetHour() const { return part(&Parts::hour); }
int COleDateTime::GetMinute() const { return part(&Parts::minute); }
int COleDateTime::GetSecond() const { return part(&Parts::second); }
int COleDateTime::GetDayOfWeek() const { return part(&Parts::dayOfWeek); }
int COleDateTime::GetDayOfYear() const { return part(&Parts::dayOfYear); }

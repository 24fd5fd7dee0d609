#pragma once
// CTime, a moment as seconds since the epoch read in local time, and
// COleDateTime, a moment as an automation DATE: days since 1899-12-30 with the
// time of day as the fraction. Both read the current time through the clock
// seam, so tests on a virtual clock see a fixed moment.
#include <compare>
#include <ctime>

#include "platform/mfc/String.h"
#include "platform/ole/OleTypes.h"

class CArchive;

class CTime {
public:
    CTime() = default;
    CTime(std::time_t time) : m_time(time) {}
    // Local time from its parts, normalised as mktime does; nDST -1 lets the
    // run time decide whether daylight-saving time applies. Parts that name no
    // moment give the time value -1.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

    static CTime GetCurrentTime();

    std::time_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;     // 1 to 12
    int GetDay() const;       // 1 to 31
    int GetHour() const;      // 0 to 23
    int GetMinute() const;    // 0 to 59
    int GetSecond() const;    // 0 to 59 (60 on a leap second)
    int GetDayOfWeek() const; // 1 = Sunday to 7 = Saturday
    // strftime in the C locale on the local time; FormatGmt on UTC.
    CString Format(LPCSTR pFormat) const;
    CString FormatGmt(LPCSTR pFormat) const;

    friend auto operator<=>(const CTime&, const CTime&) = default;

private:
    std::tm localParts() const;
    std::time_t m_time = 0;
};

// Stored as a 32-bit unsigned value: the moments from 1970 to 2106.
CArchive& operator<<(CArchive& ar, const CTime& time);
CArchive& operator>>(CArchive& ar, CTime& time);

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default; // 1899-12-30 00:00, valid
    COleDateTime(DATE dtSrc) { *this = dtSrc; }
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
    {
        SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
    }

    static COleDateTime GetCurrentTime();

    // A DATE is valid from year 100 to year 9999.
    COleDateTime& operator=(DATE dtSrc);
    operator DATE() const { return m_dt; }

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // Years 100 to 9999 and parts within their ranges (no normalising);
    // anything else makes the value invalid. Each returns the new status.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
    int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

    // The parts, rounded to the nearest second; -1 when the value is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday to 7 = Saturday
    int GetDayOfYear() const; // 1 to 366

    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;

private:
    struct Parts {
        int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
    };
    bool split(Parts& parts) const;
    int part(int Parts::*field) const;
};

#pragma once

#include <QDate>

// Arithmetic conversion between the Gregorian and the Jalaali (Persian solar) calendar on the
// 33-year cycle. Jalaali months 1-6 have 31 days, 7-11 have 30, month 12 has 29 (30 in a leap
// year). All divisions truncate, as the cycle arithmetic expects.
struct JalaaliDate
{
    int year = 0;
    int month = 0;
    int day = 0;

    bool operator==(const JalaaliDate& o) const
    {
        return year == o.year && month == o.month && day == o.day;
    }
    bool operator!=(const JalaaliDate& o) const { return !(*this == o); }
};

namespace JalaaliCalendar {

bool IsJalaaliLeap(int year);
// Days of a Jalaali month; -1 for a month outside 1 to 12.
int JalaaliMonthDays(int year, int month);

bool IsGregorianLeap(int year);
// Days of a Gregorian month; -1 for a month outside 1 to 12.
int GregorianMonthDays(int year, int month);

JalaaliDate FromGregorian(int gy, int gm, int gd);
JalaaliDate FromGregorian(const QDate& date);

// The Gregorian day of a Jalaali date, as year, month and day or as a QDate.
void ToGregorian(int jy, int jm, int jd, int& gy, int& gm, int& gd);
QDate ToGregorian(int jy, int jm, int jd);
QDate ToGregorian(const JalaaliDate& date);

// Column of day 1 of a Jalaali month in a week that starts on Saturday (0) and ends on Friday (6).
int FirstColumn(int year, int month);

} // namespace JalaaliCalendar

// A calendar date for dateconvert: year, month, day (the time fields are kept as they are).
struct SYSTEM_TIME
{
    int wYear = 0;
    int wMonth = 0;
    int wDayOfWeek = 0;
    int wDay = 0;
    int wHour = 0;
    int wMinute = 0;
    int wSecond = 0;
    int wMilliseconds = 0;
};

// Converts date in place: direction 1 Gregorian to Jalaali, 2 Jalaali to Gregorian. 0, or -1
// for another direction or a date that is none (nothing changes then).
int dateconvert(SYSTEM_TIME& date, int direction);
// Days of a Jalaali month (29 to 31); -1 for a month outside 1 to 12.
int getdayofmonth_farsi(int year, int month);

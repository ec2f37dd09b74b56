#include <SightInfra/JalaaliCalendar.h>

namespace JalaaliCalendar {

bool IsJalaaliLeap(int year)
{
    // Truncating remainder: a negative remainder matches none of the leap positions.
    switch (year % 33) {
    case 1: case 5: case 9: case 13: case 17: case 22: case 26: case 30:
        return true;
    default:
        return false;
    }
}

int JalaaliMonthDays(int year, int month)
{
    if (month < 1 || month > 12)
        return -1;
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return IsJalaaliLeap(year) ? 30 : 29;
}

bool IsGregorianLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int GregorianMonthDays(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return -1;
    if (month == 2 && IsGregorianLeap(year))
        return 29;
    return days[month - 1];
}

JalaaliDate FromGregorian(int gy, int gm, int gd)
{
    // Days since the Gregorian epoch 1600-01-01, counted so that the leap-day terms line up.
    long n = 365L * (gy - 1600) + (gy - 1201) / 400 + (gy - 1597) / 4 - (gy - 1501) / 100;
    for (int m = 1; m < gm && m <= 12; ++m)
        n += GregorianMonthDays(gy, m);
    // From here on day 0 is Jalaali 979-01-01 (Gregorian 1600-03-20).
    n += gd - 80;

    long r = n % 12053; // days of 33 Jalaali years
    int jy = 979 + 33 * static_cast<int>(n / 12053) + 4 * static_cast<int>(r / 1461);
    r %= 1461;
    if (r >= 366) {
        jy += static_cast<int>((r - 1) / 365);
        r = (r - 1) % 365;
    }
    int jm = 1;
    while (jm <= 11 && r >= JalaaliMonthDays(jy, jm)) {
        r -= JalaaliMonthDays(jy, jm);
        ++jm;
    }
    return JalaaliDate{jy, jm, static_cast<int>(r) + 1};
}

JalaaliDate FromGregorian(const QDate& date)
{
    return FromGregorian(date.year(), date.month(), date.day());
}

void ToGregorian(int jy, int jm, int jd, int& gy, int& gm, int& gd)
{
    const int c = jy - 979;
    long n = 365L * c + 8 * (c / 33) + (c % 33 + 3) / 4;
    for (int m = 1; m < jm && m <= 12; ++m)
        n += JalaaliMonthDays(jy, m);
    n += jd + 78;

    gy = 1600 + 400 * static_cast<int>(n / 146097);
    long r = n % 146097;
    if (r >= 36525) {
        gy += 100 * static_cast<int>((r - 1) / 36524);
        r = (r - 1) % 36524;
        if (r >= 365)
            ++r;
    }
    gy += 4 * static_cast<int>(r / 1461);
    r %= 1461;
    if (r >= 366) {
        gy += static_cast<int>((r - 1) / 365);
        r = (r - 1) % 365;
    }
    gm = 1;
    while (gm < 12 && r >= GregorianMonthDays(gy, gm)) {
        r -= GregorianMonthDays(gy, gm);
        ++gm;
    }
    gd = static_cast<int>(r) + 1;
}

QDate ToGregorian(int jy, int jm, int jd)
{
    int gy = 0, gm = 0, gd = 0;
    ToGregorian(jy, jm, jd, gy, gm, gd);
    return QDate(gy, gm, gd);
}

QDate ToGregorian(const JalaaliDate& date)
{
    return ToGregorian(date.year, date.month, date.day);
}

int FirstColumn(int year, int month)
{
    long days = 0;
    for (int y = 1; y < year; ++y)
        days += IsJalaaliLeap(y) ? 366 : 365;
    for (int m = 1; m < month && m <= 12; ++m)
        days += JalaaliMonthDays(year, m);
    return static_cast<int>((days + 5) % 7);
}

} // namespace JalaaliCalendar

int dateconvert(SYSTEM_TIME& date, int direction)
{
    if (direction == 1) {
        const QDate g(date.wYear, date.wMonth, date.wDay);
        if (!g.isValid())
            return -1;
        const JalaaliDate j = JalaaliCalendar::FromGregorian(g);
        date.wYear = j.year;
        date.wMonth = j.month;
        date.wDay = j.day;
        return 0;
    }
    if (direction == 2) {
        const int days = JalaaliCalendar::JalaaliMonthDays(date.wYear, date.wMonth);
        if (days < 0 || date.wDay < 1 || date.wDay > days)
            return -1;
        const QDate g = JalaaliCalendar::ToGregorian(date.wYear, date.wMonth, date.wDay);
        date.wYear = g.year();
        date.wMonth = g.month();
        date.wDay = g.day();
        return 0;
    }
    return -1;
}

int getdayofmonth_farsi(int year, int month)
{
    return JalaaliCalendar::JalaaliMonthDays(year, month);
}

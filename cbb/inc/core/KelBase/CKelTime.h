#pragma once

#include <KelBase/CKelString.h>

#include <QDateTime>
#include <QMetaType>

#include <cstdint>

// Device time packed in 32 bits: bits 0-5 second, 6-11 minute, 12-16 hour, 17-21 day,
// 22-25 month, 26-31 year - 2000.
typedef uint32_t PackedDeviceTime;

// Calendar date and time with milliseconds, held as fields in either local time or UTC, or empty.
// Arithmetic goes through the real calendar (month ends, leap years, daylight saving).
// Differences: operator- gives whole seconds, GetTimeSpan milliseconds.
class CKelTime
{
public:
    // Empty time.
    CKelTime() = default;
    // true = empty; false = the current local time.
    explicit CKelTime(bool empty);
    // From a packed device time (local fields) and milliseconds; null = empty.
    CKelTime(const PackedDeviceTime* packed, int ms);
    explicit CKelTime(const QDateTime& dt);

    // Field access. A setter on an empty time starts from 2000-01-01 00:00:00.000 local.
    // Setters store the value as given; an impossible date makes IsValid() false.
    void SetYear(int v) { touch(); m_year = Field(v); }
    void SetMonth(int v) { touch(); m_month = Field(v); }
    void SetDay(int v) { touch(); m_day = Field(v); }
    void SetHour(int v) { touch(); m_hour = Field(v); }
    void SetMinute(int v) { touch(); m_minute = Field(v); }
    void SetSecond(int v) { touch(); m_second = Field(v); }
    void SetMS(int v) { touch(); m_ms = Field(v); }
    int GetYear() const { return m_year; }
    int GetMonth() const { return m_month; }
    int GetDay() const { return m_day; }
    int GetHour() const { return m_hour; }
    int GetMinute() const { return m_minute; }
    int GetSecond() const { return m_second; }
    int GetMS() const { return m_ms; }

    // From seconds since the epoch, shown in local time.
    void SetTime(uint64_t secondsSinceEpoch);
    // From a packed device time; null = empty.
    void SetTime(const PackedDeviceTime* packed, int ms);
    void SetTimeMS(int64_t msSinceEpoch, bool utc = false);
    PackedDeviceTime ToPacked() const;

    // Now, in local time (utc false) or UTC.
    void FillCurrentTime(bool utc = false);
    void Empty();
    bool IsEmpty() const { return m_empty; }
    bool IsValid() const;
    bool IsUTC() const { return m_utc; }
    // The same instant with the fields in UTC / in local time.
    CKelTime ToUTC() const;
    CKelTime ToLocal() const;

    // Milliseconds since the epoch (0 for an empty time).
    int64_t GetTimeMS() const;
    // Seconds since the epoch.
    int64_t GetTime() const { return GetTimeMS() / 1000; }
    // Milliseconds since midnight of the time of day.
    int64_t GetTicks() const;

    // a - b in milliseconds.
    static int64_t GetTimeSpan(const CKelTime& a, const CKelTime& b);
    // this - other in whole seconds (truncated towards zero).
    int64_t operator-(const CKelTime& other) const;
    CKelTime& operator+=(int seconds);
    CKelTime& operator-=(int seconds);
    void Add(int64_t ms);
    void Sub(int64_t ms) { Add(-ms); }

    // Compares instants down to a level: 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second,
    // 6 millisecond. Returns -1, 0 or 1. An empty time sorts before any other.
    static int Compare(const CKelTime& a, const CKelTime& b, int level = 6);
    friend bool operator==(const CKelTime& a, const CKelTime& b) { return Compare(a, b) == 0; }
    friend bool operator!=(const CKelTime& a, const CKelTime& b) { return Compare(a, b) != 0; }
    friend bool operator<(const CKelTime& a, const CKelTime& b) { return Compare(a, b) < 0; }

    // "yyyy-MM-dd HH:mm:ss" (+ ".zzz" with milliseconds); empty text for an empty time.
    void ToString(CKelString& text, bool withMs = false) const;
    CKelString ToString(bool withMs = false) const;
    // ISO 8601 with milliseconds: "...Z" for UTC, "+hh:mm" offset for local time.
    void BuildISO8601(CKelString& text) const;
    // Accepts ISO 8601 with or without milliseconds and zone. A zone of "Z" gives UTC fields, an
    // offset gives local fields of the same instant, none takes the fields as local time.
    bool ParseISO8601(const char* text);

    QDateTime ToQDateTime() const;
    void FromQDateTime(const QDateTime& dt);
    CKelTime clone() const { return *this; }

private:
    void touch();
    // Out-of-range values stay out of range (and the time invalid) rather than wrapping.
    static int16_t Field(int v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

    // 16 bytes: the time is embedded in fixed-layout command records.
    bool m_empty = true;
    bool m_utc = false;
    int16_t m_year = 0, m_month = 0, m_day = 0, m_hour = 0, m_minute = 0, m_second = 0, m_ms = 0;
};

static_assert(sizeof(CKelTime) == 16, "CKelTime is embedded in fixed-layout records");

Q_DECLARE_METATYPE(CKelTime)

/*
 * Steps the playback speed through a fixed table, formats it for display, and moves or converts
 * times within one day. The functions are stateless: each works on its arguments and returns a
 * fresh value or fills an output.
 */
#include "PlaybackControlMath.h"

namespace PlaybackControlMath {

namespace {
const int Speeds[] = {-16, -8, -4, -2, 1, 2, 4, 8, 16};
constexpr int SpeedCount = int(sizeof(Speeds) / sizeof(Speeds[0]));
} // namespace

bool StepSpeed(int current, bool faster, int* next)
{
    for (int i = 0; i < SpeedCount; ++i) {
        // The table has neither 0 nor -1, so one slower step from 1 lands on -2. next is written
        // only when the result is true.
        if (Speeds[i] != current)
            continue;
        const int j = faster ? i + 1 : i - 1;
        if (j < 0 || j >= SpeedCount)
            return false;
        *next = Speeds[j];
        return true;
    }
    return false;
}

QString SpeedText(int speed)
{
    if (speed > 0)
        return QStringLiteral("X%1").arg(speed);
    if (speed < 0)
        return QStringLiteral("X1/%1").arg(-speed);
    return QStringLiteral("x1");
}

CKelTime Backward30s(const CKelTime& position)
{
    CKelTime t = position;
    // Only in the day's first half minute would subtracting cross midnight: 00:00:20 becomes
    // 00:00:00, while 00:01:10 becomes 00:00:40.
    if (t.GetHour() != 0 || t.GetMinute() != 0 || t.GetSecond() >= 30)
        t -= 30;
    else
        t.SetSecond(0);
    t.SetMS(0);
    return t;
}

CKelTime Forward30s(const CKelTime& position)
{
    CKelTime t = position;
    // From 23:59:30 on, adding 30 s would reach the next day, so the time stops at 23:59:59.
    if (t.GetHour() == 23 && t.GetMinute() == 59 && t.GetSecond() >= 30)
        t.SetSecond(59);
    else
        t += 30;
    t.SetMS(0);
    return t;
}

CKelTime TimeOfDay(const CKelTime& day, int seconds)
{
    CKelTime t = day;
    if (seconds >= 86399) {
        t.SetHour(23);
        t.SetMinute(59);
        t.SetSecond(59);
    } else {
        // Negative seconds count as midnight. For example, 45296 splits into 12:34:56.
        seconds = seconds < 0 ? 0 : seconds;
        t.SetHour(seconds / 3600);
        t.SetMinute(seconds % 3600 / 60);
        t.SetSecond(seconds % 60);
    }
    t.SetMS(0);
    return t;
}

int SecondsOfDay(const CKelTime& day, const CKelTime& position)
{
    CKelTime midnight = day;
    midnight.SetHour(0);
    midnight.SetMinute(0);
    midnight.SetSecond(0);
    midnight.SetMS(0);
    return int(position - midnight);
}

} // namespace PlaybackControlMath

#pragma once

#include <KelBase/CKelTime.h>

#include <QString>

// The arithmetic behind the playback page's transport buttons.
namespace PlaybackControlMath {

// The speed after a faster (or slower) step from current: false when current is not a speed of
// the table {-16, -8, -4, -2, 1, 2, 4, 8, 16} or already at its end.
bool StepSpeed(int current, bool faster, int* next);
// "X4", "X1/2", "x1".
QString SpeedText(int speed);
// 30 s back, never before 00:00:00 of the same day.
CKelTime Backward30s(const CKelTime& position);
// 30 s on, never after 23:59:59 of the same day.
CKelTime Forward30s(const CKelTime& position);
// day's date at that second of day; 86399 and more read as 23:59:59.
CKelTime TimeOfDay(const CKelTime& day, int seconds);
// Seconds of position after day's midnight.
int SecondsOfDay(const CKelTime& day, const CKelTime& position);

} // namespace PlaybackControlMath

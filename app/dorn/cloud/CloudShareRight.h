#pragma once

// Whether the operator may use a device that another cloud account shares with one of the
// operator's accounts: the share must grant the right, and the device's own clock must lie on a
// shared weekday and inside a shared time period.
//
// Share texts (written by the sharing dialogs): rights "1,2,3,4" (1 preview, 2 remote
// configuration, 3 playback, 4 alarm), weekdays "0,...,6" (Monday 0 to Sunday 6), periods up to
// three "hh:mm:ss-hh:mm:ss" joined by ",". A digit counts when it occurs anywhere in its text; an
// empty text places no limit.

#include <QByteArray>
#include <QString>
#include <QTime>

class IVMSData;
class IVMSDataDEV;

namespace CloudShareResult {
enum : int { Allowed = 0, NoDevice = -4, NoRight = -45, OutsidePeriod = -46 };
}

// 0 allowed; -45 the share does not grant the right; -46 the device's weekday or time lies
// outside the share; -4 no device; any other value the code of the failed cloud call, or of
// the device-clock call when the share would allow (such a device is not allowed). channel: a
// channel number, -1 for the device as a whole. Blocks for up to two cloud calls and one CGI call.
int CheckShareRight(const char* user, const char* password, int right, IVMSDataDEV* device, int channel);
// The same for callers that hold texts and a data object (-4 for anything but a device).
int CheckShareRight(const QString& user, const QString& password, int right, IVMSData* device, int channel);

// The window check of one share at a weekday (Monday 0; -1 unknown) and time of day (invalid:
// unknown). clockResult: 0 when they are the device's, else the code of the failed clock
// read, which a passing check returns.
int CheckShareWindow(const QByteArray& rights, const QByteArray& weekdays, const QByteArray& periods, int right,
                     int weekday, const QTime& time, int clockResult);

// The device's clock from its time text ("yyyy-MM-dd" and "hh:mm:ss" joined by "T", "t" or a
// blank, optionally ending in "Z" or "z"): weekday Monday 0 .. Sunday 6 and time of day; -1 and
// an invalid time when the text does not parse.
void ParseDeviceClock(const QByteArray& text, int* weekday, QTime* time);

#pragma once

// What a scripted event of the simulated world sends: its event code and state, and a JPEG of
// the channel when the script asks for one, packed into the event's data text:
//   "code=0x3030008;state=1;jpeg=<base64>"
// The client's event service reads the same keys.

#include <QByteArray>
#include <QString>

struct KelWorldEvent;

// The event code a script entry names: its "code", else the one of its type ("alarm" alarm
// input, "motion" motion detection, "videoloss", "face", "plate"; others 0).
unsigned DevSimEventCode(const KelWorldEvent& event);
// A JPEG of a channel as the simulator draws it now.
QByteArray DevSimEventPicture(const QString& deviceName, const QString& channelName, int channel, int port);
QString DevSimEventData(unsigned code, int state, const QByteArray& jpeg);

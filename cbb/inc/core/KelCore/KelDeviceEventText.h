#pragma once
// A device event as the device sends it: its type, 1-based channel and data text
// ("code=0x3030008;state=1;jpeg=<base64>", every key optional), read into the fields an event
// of the suite carries. Shared by the event service and the client layer's own event reading.
#include <KelCore/KelDevice.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

struct KelDeviceEventFields
{
    unsigned code = 0; // the event code (a type without one: alarm input 0x2000001, motion 0x3010002)
    int state = 1;     // 1 begins, 0 ends
    int sourceId = 0;  // alarm inputs count from 513, channels from 1
    int channelId = 0; // 0 for an alarm input
    qint64 ms = 0;     // the device's time, or now when it gives none
};

// False for an event of another type without a code: nothing to raise.
inline bool KelReadDeviceEvent(const KelDeviceEvent& in, KelDeviceEventFields* out, QByteArray* jpeg)
{
    KelDeviceEventFields f;
    for (const QString& part : in.data.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == QLatin1String("code"))
            f.code = value.toUInt(nullptr, 0);
        else if (key == QLatin1String("state"))
            f.state = value.toInt();
        else if (key == QLatin1String("jpeg"))
            *jpeg = QByteArray::fromBase64(value.toLatin1());
    }
    if (f.code == 0) {
        if (in.type == QLatin1String("alarm"))
            f.code = 0x2000001;
        else if (in.type == QLatin1String("motion"))
            f.code = 0x3010002;
        else
            return false;
    }
    const int channel = qMax(1, in.channel);
    const bool alarmInput = f.code == 0x2000001;
    f.sourceId = alarmInput ? 512 + channel : channel;
    f.channelId = alarmInput ? 0 : channel;
    f.ms = in.time > 0 ? in.time * 1000 : QDateTime::currentMSecsSinceEpoch();
    *out = f;
    return true;
}

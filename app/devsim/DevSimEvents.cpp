/*
 * Turns a scripted event into what is sent for it: a numeric code, an optional JPEG of the channel
 * and the text that carries both. The three functions keep no state between calls.
 */
#include "DevSimEvents.h"

#include "DevSimPicture.h"
#include "DevSimWorld.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>

unsigned DevSimEventCode(const KelWorldEvent& event)
{
    // A code of its own wins over the type. Without one, "Motion" in any letter case gives
    // 0x3010002.
    if (event.code != 0)
        return event.code;
    const QString type = event.type.toLower();
    if (type == QLatin1String("alarm"))
        return 0x2000001;
    if (type == QLatin1String("motion"))
        return 0x3010002;
    if (type == QLatin1String("videoloss"))
        return 0x3010001;
    if (type == QLatin1String("face"))
        return 0x3030008;
    if (type == QLatin1String("plate"))
        return 0x303000E;
    return 0;
}

QByteArray DevSimEventPicture(const QString& deviceName, const QString& channelName, int channel, int port)
{
    QImage image(640, 360, QImage::Format_RGB32);
    DevSimFrame frame;
    frame.deviceName = deviceName;
    frame.channelName = channelName;
    frame.timeMs = QDateTime::currentMSecsSinceEpoch();
    frame.devicePort = port;
    frame.channel = channel;
    DevSimDrawFrame(frame, image.bits(), image.width(), image.height(), int(image.bytesPerLine()));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return jpeg;
}

QString DevSimEventData(unsigned code, int state, const QByteArray& jpeg)
{
    // The code is written as hex without padding. An empty picture leaves the jpeg key out
    // altogether; base64 has no ';', so the fields can be split there.
    QString data = QStringLiteral("code=0x%1;state=%2").arg(code, 0, 16).arg(state);
    if (!jpeg.isEmpty())
        data += QStringLiteral(";jpeg=") + QString::fromLatin1(jpeg.toBase64());
    return data;
}

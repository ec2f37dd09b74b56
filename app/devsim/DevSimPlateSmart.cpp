/*
 * Builds one binary smart frame with a single plate object for a simulated channel. A hash of
 * port, channel and object id picks plate and colour, so the same object gets the same result
 * while the libraries stay the same. The plate then decides the library names and the list kind,
 * and the capture supplies the pictures. All of it goes into the frame, which the codec turns into
 * bytes.
 */
#include "DevSimPlateSmart.h"

#include "DevSimPlates.h"

#include <KelBase/CKelTime.h>
#include <KelBase/CPacket.h>
#include <KelFSBase/IKelSmartFrame.h>
#include <KelFSBase/KelSmartFrameCodec.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cstring>

namespace {

CPacket* Packet(const QByteArray& jpeg, const CKelTime& t)
{
    auto* p = new CPacket;
    p->SetData(jpeg);
    p->SetTime(t);
    return p;
}

// The products wrap at 32 bits, which is well defined for unsigned values and wanted here.
quint32 Mix(int port, int channel, int objectId)
{
    return quint32(port) * 2654435761u ^ quint32(channel) * 40503u ^ quint32(objectId) * 2246822519u;
}

} // namespace

QByteArray DevSimPlateSmartFrame(const KelWorldDevice& d, int channel, qint64 timeMs, int objectId)
{
    QStringList plates;
    // The pool is the "plates" texts, not the "items" records, so adding or removing records does
    // not shift the picks.
    for (const QJsonValue& l : d.plates.value(QLatin1String("libraries")).toArray())
        for (const QJsonValue& p : l.toObject().value(QLatin1String("plates")).toArray())
            plates.append(p.toString());
    const quint32 h = Mix(d.port, channel, objectId);
    DevSimPlates::Capture c;
    // The capture counts whole seconds, while the frame and its packets keep the milliseconds.
    c.time = timeMs / 1000;
    c.channel = channel;
    c.id = quint32(objectId);
    // The empty test also keeps the remainder below from dividing by zero.
    if (!plates.isEmpty() && h % 4 != 0) {
        c.plate = plates[int((h >> 4) % quint32(plates.size()))];
    } else {
        const char* letters = "ABCDEFGHJKLMNPRSTUVWXYZ";
        // Two letters, a number from 1000 to 9999 and a letter: a shifted hash of 9005 leaves 5
        // and gives 1005. The 23 must match the length of letters.
        c.plate = QString(QLatin1Char(letters[(h >> 4) % 23])) + QLatin1Char(letters[(h >> 9) % 23]) +
                  QString::number(1000 + (h >> 14) % 9000) + QLatin1Char(letters[(h >> 27) % 23]);
    }
    // The order matters: the same index goes into the record as a number below, so picture and
    // record agree. A hash of 4 gives index 1, yellow.
    static const char* const colours[3] = {"blue", "yellow", "green"};
    c.colour = QString::fromLatin1(colours[(h >> 2) % 3]);

    QStringList names;
    const QList<int> ids = DevSimPlates::LibrariesOf(d, c.plate);
    for (const QJsonValue& l : d.plates.value(QLatin1String("libraries")).toArray()) {
        const QJsonObject o = l.toObject();
        if (ids.contains(o.value(QLatin1String("id")).toInt()))
            names.append(o.value(QLatin1String("name")).toString());
    }
    int kind = 0;
    if (d.type == 1) {
        kind = names.isEmpty() ? 2 : 1;
    } else {
        // A plate in both lists counts as allowed, because this test comes first.
        if (names.contains(QLatin1String("Allowlist"), Qt::CaseInsensitive))
            kind = 1;
        else if (names.contains(QLatin1String("Blocklist"), Qt::CaseInsensitive))
            kind = 2;
    }
    const QList<QByteArray> jpegs = DevSimPlates::Pictures(d, c);
    const QString channelName = channel >= 1 && channel <= d.channels.size() ? d.channels[channel - 1].name : QString();

    CKelTime t;
    t.SetTimeMS(timeMs);
    // Zeroed because the whole struct is copied into the frame byte for byte, unused text space
    // included.
    tag_KelSMART_PICINFO info{};
    KelSmartRecord::SetText(info.textA, int(sizeof info.textA), d.name);
    KelSmartRecord::SetText(info.textB, int(sizeof info.textB), channelName);

    IKelSmartFrame frame;
    frame.SetHead(1, channel, timeMs);
    frame.SetScene(Packet(jpegs.value(0), t));
    frame.SetPicInfo(QByteArray(reinterpret_cast<const char*>(&info), sizeof info));
    auto* plate = new IKelSmartLicensePlate;
    plate->SetPlate(c.plate, QString(), kind);
    tag_KelSMART_FRAME_LPROBJ* record = plate->LicensePlateObj();
    record->colour = uint8_t((h >> 2) % 3);
    // At most eight names go in, in library order; with eleven the last three are left out.
    record->listCount = uint8_t(qMin(names.size(), 8));
    for (int i = 0; i < record->listCount; ++i)
        KelSmartRecord::SetText(record->listNames[i], int(sizeof record->listNames[i]), names[i]);
    plate->Set(objectId, QRect(280, 225, 80, 20));
    plate->SetPicInfo(info);
    // The capture's pictures run scene, vehicle, crop, so the object takes the third first and
    // then the second.
    plate->SetPackets(Packet(jpegs.value(2), t), Packet(jpegs.value(1), t));
    frame.AddLicensePlate(plate);
    return KelSmartFrameCodec::Build(frame);
}

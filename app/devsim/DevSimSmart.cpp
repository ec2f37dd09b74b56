/*
 * Draws the picture a simulated channel shows at a given moment, cuts an object out of it and
 * hands both on as JPEG. DevSimSmartFrame packs them with names, time and object id into one
 * binary frame, while DevSimSmartScene returns the two pictures as plain bytes. Both draw through
 * ScenePicture, so scene and crop come from the same drawing and agree. Nothing is kept between
 * calls: what differs from one object to the next is derived from the arguments.
 */
#include "DevSimSmart.h"

#include "DevSimPicture.h"

#include <KelBase/CKelTime.h>
#include <KelBase/CPacket.h>
#include <KelFSBase/IKelSmartFrame.h>
#include <KelFSBase/KelSmartFrameCodec.h>

#include <QBuffer>
#include <QDateTime>
#include <QImage>

namespace {

QByteArray Jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

// Makes a new packet on each call, so the scene, the crops and the library picture are never one
// shared packet, even where the bytes are the same.
CPacket* Packet(const QByteArray& jpeg, const CKelTime& t)
{
    auto* p = new CPacket;
    p->SetData(jpeg);
    p->SetTime(t);
    return p;
}

} // namespace

int DevSimSmartFacePerson(int port, int channel, int objectId)
{
    // Unsigned arithmetic wraps, so large or negative arguments still leave a remainder of 0 to 59
    // and a person of 1 to 60. Port 1, channel 0, object 1 gives 7919 + 31 = 7950, remainder 30,
    // person 31.
    return 1 + int((quint32(port) * 7919u + quint32(channel) * 104729u + quint32(objectId) * 31u) % 60u);
}

namespace {
// The channel's picture at timeMs, as its stream shows it.
QImage ScenePicture(const QString& deviceName, const QString& channelName, int channel, int port, qint64 timeMs,
                    QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    DevSimFrame f;
    f.deviceName = deviceName;
    f.channelName = channelName;
    f.timeMs = timeMs;
    f.devicePort = port;
    f.channel = channel;
    DevSimDrawFrame(f, picture.bits(), picture.width(), picture.height(), int(picture.bytesPerLine()));
    return picture;
}
} // namespace

// The crop takes half the box's width at each side, its full height above and a quarter below: a
// box of 40 by 80 becomes 80 by 180 before it is clipped to the picture. A box wholly outside
// gives the whole picture.
void DevSimSmartScene(const QString& deviceName, const QString& channelName, int channel, int port, qint64 timeMs,
                      QSize size, const QRect& box, QByteArray* scene, QByteArray* crop)
{
    const QImage picture = ScenePicture(deviceName, channelName, channel, port, timeMs, size.isEmpty() ? QSize(640, 360) : size);
    *scene = Jpeg(picture);
    // The body with some room around it, as the scripted results cut theirs.
    const QRect around = box.adjusted(-box.width() / 2, -box.height(), box.width() / 2, box.height() / 4).intersected(picture.rect());
    *crop = Jpeg(picture.copy(around.isEmpty() ? picture.rect() : around));
}

QByteArray DevSimSmartFrame(int type, const QString& deviceName, const QString& channelName, int channel, int port,
                            qint64 timeMs, int objectId, const QByteArray& compareJpeg, const QByteArray& faceInfo)
{
    // Checked before anything is drawn; type 1 is refused like any other unknown number.
    if (type != 0 && type != 2 && type != 3)
        return QByteArray();
    const QImage scene = ScenePicture(deviceName, channelName, channel, port, timeMs, QSize(640, 360));
    // The object: the moving mark with some room around it.
    const QRect box = DevSimMarkBox(timeMs, scene.width(), scene.height()).adjusted(-20, -30, 20, 10).intersected(scene.rect());
    CKelTime t;
    t.SetTimeMS(timeMs);
    const QByteArray sceneJpeg = Jpeg(scene);
    const QByteArray crop = Jpeg(scene.copy(box));

    // Zeroed first, because the whole structure is copied as raw bytes into the frame below.
    tag_KelSMART_PICINFO info{};
    KelSmartRecord::SetText(info.textA, int(sizeof info.textA), deviceName);
    KelSmartRecord::SetText(info.textB, int(sizeof info.textB), channelName);

    IKelSmartFrame frame;
    frame.SetHead(type, channel, timeMs);
    frame.SetScene(Packet(sceneJpeg, t));
    frame.SetPicInfo(QByteArray(reinterpret_cast<const char*>(&info), sizeof info));
    // The three kinds share this base, so id, box, picture information and crops are set once
    // after the branches.
    IKelSmartObject* o = nullptr;
    if (type == 0) {
        auto* face = new IKelSmartFace;
        face->Head()->faceId = uint32_t(objectId);
        face->Head()->time = t.ToPacked();
        face->Head()->ms = uint16_t(t.GetMS());
        face->FaceObject()->head.presence = 0x02;
        face->FaceObject()->head.value = objectId % 2 ? 0x02 : 0;
        frame.AddFace(face);
        o = face;
    } else if (type == 2) {
        auto* body = new IKelSmartHumanShape;
        body->HumanShapeObj()->head.presence = 0x01;
        body->HumanShapeAttr()->presence = 0x07;
        // Ages run from 20 to 59 for ids from 0 up: object 45 gives 20 + 5 = 25.
        body->HumanShapeAttr()->age = uint8_t(20 + objectId % 40);
        frame.AddHumanShape(body);
        o = body;
    } else {
        auto* vehicle = new IKelSmartVehicleShape;
        vehicle->VehicleShapeAttr()->presence = 0x01;
        vehicle->VehicleShapeAttr()->colour = uint8_t(objectId % 8);
        frame.AddVehicleShape(vehicle);
        o = vehicle;
    }
    // The comparison goes in only with both its parts; a picture without the face block, or the
    // reverse, leaves a plain face frame.
    if (type == 0 && !compareJpeg.isEmpty() && !faceInfo.isEmpty()) {
        frame.SetCompare(Packet(compareJpeg, t));
        frame.SetFrameFaceInfo(faceInfo);
    }
    o->Set(objectId, box);
    o->SetPicInfo(info);
    // A face gets the crop twice, in two packets; a body or vehicle has no second picture.
    o->SetPackets(Packet(crop, t), type == 0 ? Packet(crop, t) : nullptr);
    return KelSmartFrameCodec::Build(frame);
}

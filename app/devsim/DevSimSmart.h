#pragma once

// Scripted smart results of a simulated camera: one binary smart frame (KelSmartFrameCodec.h)
// whose scene is the channel's picture at that moment as JPEG, with one object cut from it at
// the moving mark's box, picture information (device and channel name), the packed device time
// and the object's id.

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

// type: 0 face, 2 human body, 3 vehicle. Empty for other types. A face frame may carry a
// comparison: the matched library picture and the device's 512-byte face block.
QByteArray DevSimSmartFrame(int type, const QString& deviceName, const QString& channelName, int channel, int port,
                            qint64 timeMs, int objectId, const QByteArray& compareJpeg = QByteArray(),
                            const QByteArray& faceInfo = QByteArray());
// The catalog person a scripted face shows (1-60).
int DevSimSmartFacePerson(int port, int channel, int objectId);
// The channel's picture at timeMs drawn at size (scene, JPEG) and the part of it inside box
// (crop, JPEG): what a body-detecting camera sends with the body it found.
void DevSimSmartScene(const QString& deviceName, const QString& channelName, int channel, int port, qint64 timeMs,
                      QSize size, const QRect& box, QByteArray* scene, QByteArray* crop);

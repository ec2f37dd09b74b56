#pragma once

// Maintenance IO-controls of simulated devices: the network record (7 read, 8 write, loopback
// addresses only), the reboot (120), the cloud upgrade (131 query, 133 request, 132 progress,
// following the device's "cloudVersion") and the local firmware upgrade (pieces of the image,
// then the write of a whole one whose model, length and checksum are right). Simulator thread only.

#include "DevSimWorld.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonObject>

#include <memory>

class DevSimMaintain
{
public:
    // False for a code it does not handle. *rebootMs > 0: the device goes away for that long
    // once the answer is out, and comes back at *newAddress when that is set.
    bool IoControl(KelWorldDevice& d, int code, const QJsonObject& in, QJsonObject* answer, int* rebootMs,
                   QString* newAddress);
    // The 285-byte network-parameter packet for a device: its reply (result 0 when the password
    // is wrong or the address is not loopback); *newAddress when the device moves. False when the
    // packet is not a request for this device's MAC.
    static bool NetParamRequest(KelWorldDevice& d, const QByteArray& request, QByteArray* reply, QString* newAddress);
    // The network record the device answers 7 with.
    static QJsonObject Network(const KelWorldDevice& d);
    void Forget(const KelWorldDevice& d);

private:
    struct Upload
    {
        qint64 received = 0;
        std::unique_ptr<QCryptographicHash> sha;
    };
    struct Cloud
    {
        int percent = -1; // -1: no upgrade requested
        int polls = 0;
    };
    static QString Key(const KelWorldDevice& d) { return d.address + QLatin1Char(':') + QString::number(d.port); }
    QHash<QString, std::shared_ptr<Upload>> m_uploads;
    QHash<QString, Cloud> m_cloud;
};

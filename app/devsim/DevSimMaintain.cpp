#include "DevSimMaintain.h"

#include <QJsonArray>

namespace {
QJsonObject Code(int code)
{
    return QJsonObject{{QStringLiteral("code"), code}};
}
QJsonObject Out(const QJsonObject& out)
{
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("out"), out}};
}
constexpr int ChunkCode = 0x180002;
constexpr int ApplyCode = 0x180003;
constexpr qint64 MaxImage = 256LL * 1024 * 1024;
} // namespace

QJsonObject DevSimMaintain::Network(const KelWorldDevice& d)
{
    const QJsonObject stored = d.records.value(QStringLiteral("7")).toObject();
    if (!stored.isEmpty())
        return stored;
    const QJsonObject adapter{{QStringLiteral("ip"), d.address},
                              {QStringLiteral("gateway"), QStringLiteral("127.0.0.1")},
                              {QStringLiteral("mask"), QStringLiteral("255.0.0.0")},
                              {QStringLiteral("mac"), d.mac},
                              {QStringLiteral("dhcpSupport"), true},
                              {QStringLiteral("dhcp"), 0}};
    return QJsonObject{{QStringLiteral("defaultEth"), 0},
                       {QStringLiteral("dns1"), QStringLiteral("127.0.0.53")},
                       {QStringLiteral("dns2"), QString()},
                       {QStringLiteral("adapters"), QJsonArray{adapter}}};
}

bool DevSimMaintain::NetParamRequest(KelWorldDevice& d, const QByteArray& request, QByteArray* reply, QString* newAddress)
{
    if (request.size() != 285 || !request.startsWith("KORVAL.CFG.V3") || request[15] != 0)
        return false;
    const quint32 fun = quint32(quint8(request[25])) | quint32(quint8(request[26])) << 8 |
                        quint32(quint8(request[27])) << 16 | quint32(quint8(request[28])) << 24;
    if (fun != 0x80000001u)
        return false;
    QByteArray mac(6, '\0');
    const QByteArray text = d.mac.toLatin1();
    for (int i = 0; i < 6 && 3 * i + 2 <= text.size(); ++i)
        mac[i] = char(text.mid(3 * i, 2).toUInt(nullptr, 16));
    if (d.mac.isEmpty() || request.mid(17, 6) != mac)
        return false;
    auto address = [&](int at) {
        return QStringLiteral("%1.%2.%3.%4").arg(quint8(request[at])).arg(quint8(request[at + 1])).arg(quint8(request[at + 2])).arg(quint8(request[at + 3]));
    };
    QByteArray password = request.mid(145, 96);
    password.truncate(int(qstrnlen(password.constData(), uint(password.size()))));
    const QString ip = address(241);
    const bool ok = QString::fromLatin1(password) == d.password && DevSimWorld::IsLoopback(ip);
    *reply = request;
    (*reply)[15] = 1;
    (*reply)[29] = ok ? 1 : 0;
    if (!ok)
        return true;
    QJsonObject net = Network(d);
    QJsonArray adapters = net.value(QLatin1String("adapters")).toArray();
    const int eth = net.value(QLatin1String("defaultEth")).toInt();
    if (eth >= 0 && eth < adapters.size()) {
        QJsonObject a = adapters[eth].toObject();
        a.insert(QStringLiteral("ip"), ip);
        a.insert(QStringLiteral("gateway"), address(245));
        a.insert(QStringLiteral("mask"), address(249));
        a.insert(QStringLiteral("dhcp"), request[261] == 1 ? 1 : 0);
        adapters[eth] = a;
    }
    net.insert(QStringLiteral("adapters"), adapters);
    net.insert(QStringLiteral("dns1"), address(253));
    net.insert(QStringLiteral("dns2"), address(257));
    d.records.insert(QStringLiteral("7"), net);
    if (ip != d.address)
        *newAddress = ip;
    return true;
}

void DevSimMaintain::Forget(const KelWorldDevice& d)
{
    m_uploads.remove(Key(d));
    m_cloud.remove(Key(d));
}

bool DevSimMaintain::IoControl(KelWorldDevice& d, int code, const QJsonObject& in, QJsonObject* answer, int* rebootMs,
                               QString* newAddress)
{
    *rebootMs = 0;
    switch (code) {
    case 7:
        *answer = Out(Network(d));
        return true;
    case 8: {
        // A record of another shape is one of the world file's own: the generic write takes it.
        if (!in.contains(QLatin1String("adapters")))
            return false;
        const QJsonArray adapters = in.value(QLatin1String("adapters")).toArray();
        const int eth = in.value(QLatin1String("defaultEth")).toInt();
        if (eth < 0 || eth >= adapters.size()) {
            *answer = Code(-6);
            return true;
        }
        // The world lives on loopback: any other address is refused.
        const QString ip = adapters[eth].toObject().value(QLatin1String("ip")).toString();
        if (!DevSimWorld::IsLoopback(ip)) {
            *answer = Code(-6);
            return true;
        }
        d.records.insert(QStringLiteral("7"), in);
        *answer = Code(0);
        return true;
    }
    case 120: {
        *answer = Code(0);
        *rebootMs = qMax(1, d.rebootSeconds * 1000);
        const QJsonObject net = Network(d);
        const QJsonArray adapters = net.value(QLatin1String("adapters")).toArray();
        const int eth = net.value(QLatin1String("defaultEth")).toInt();
        if (eth >= 0 && eth < adapters.size()) {
            const QString ip = adapters[eth].toObject().value(QLatin1String("ip")).toString();
            if (ip != d.address && DevSimWorld::IsLoopback(ip))
                *newAddress = ip;
        }
        return true;
    }
    case 131:
        if (d.cloudVersion.isEmpty()) {
            *answer = Code(-10);
            return true;
        }
        *answer = Out(QJsonObject{{QStringLiteral("result"), d.cloudVersion != d.version ? 4 : 1},
                                  {QStringLiteral("version"), d.cloudVersion}});
        return true;
    case 133:
        if (d.cloudVersion.isEmpty() || d.cloudVersion == d.version) {
            *answer = Code(-10);
            return true;
        }
        m_cloud[Key(d)] = Cloud{0, 0};
        *answer = Code(0);
        return true;
    case 132: {
        // A progress record of the world file is answered as it stands (a scripted cloud).
        if (d.records.contains(QStringLiteral("132"))) {
            *answer = Out(d.records.value(QStringLiteral("132")).toObject());
            return true;
        }
        auto it = m_cloud.find(Key(d));
        if (it == m_cloud.end() || it->percent < 0) {
            *answer = Out(QJsonObject{{QStringLiteral("result"), -1}});
            return true;
        }
        // A quarter a query; past the end the device runs the new version.
        it->percent += 25;
        if (it->percent > 100) {
            d.version = d.cloudVersion;
            m_cloud.erase(it);
            *answer = Out(QJsonObject{{QStringLiteral("result"), -2}});
        } else {
            *answer = Out(QJsonObject{{QStringLiteral("result"), it->percent}});
        }
        return true;
    }
    case 0x1B0001: {
        // The password of the device's account; the old one must be right.
        const QString next = in.value(QLatin1String("new")).toString();
        if (in.value(QLatin1String("old")).toString() != d.password || next.isEmpty()) {
            *answer = Code(-29);
            return true;
        }
        d.password = next;
        *answer = Code(0);
        return true;
    }
    case ChunkCode: {
        std::shared_ptr<Upload>& up = m_uploads[Key(d)];
        const qint64 offset = qint64(in.value(QLatin1String("offset")).toDouble());
        const QByteArray data = QByteArray::fromBase64(in.value(QLatin1String("data")).toString().toLatin1());
        if (offset == 0 || !up) {
            up = std::make_shared<Upload>();
            up->sha = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
        }
        if (offset != up->received || up->received + data.size() > MaxImage) {
            m_uploads.remove(Key(d));
            *answer = Code(-6);
            return true;
        }
        up->sha->addData(data);
        up->received += data.size();
        *answer = Code(0);
        return true;
    }
    case ApplyCode: {
        const std::shared_ptr<Upload> up = m_uploads.take(Key(d));
        const bool whole = up && up->received == qint64(in.value(QLatin1String("length")).toDouble()) &&
                           up->sha->result().toHex() == in.value(QLatin1String("sha256")).toString().toLatin1();
        if (!whole || in.value(QLatin1String("model")).toString() != d.model) {
            *answer = Code(-6);
            return true;
        }
        d.version = in.value(QLatin1String("version")).toString();
        *answer = Code(0);
        return true;
    }
    default:
        return false;
    }
}

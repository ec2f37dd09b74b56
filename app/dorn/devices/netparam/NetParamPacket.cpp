/*
 * Turns the network values for one LAN device into a fixed-size request, judges whether a datagram
 * is that device's reply, and reads and writes the settings that say where both travel. A caller
 * converts the texts with MacBytes and PasswordBytes, passes the values to BuildRequest, then
 * gives an incoming datagram to CheckReply before it trusts Result or EchoMatches. The class keeps
 * no state, so the caller holds on to the request it sent for the later comparison.
 */
#include "devices/netparam/NetParamPacket.h"

#include <SightInfra/ClientCfg.h>

#include <QHostAddress>
#include <QSettings>
#include <QtEndian>

namespace {
const char Magic[] = "KORVAL.CFG.V3";
constexpr int MagicSize = 13;
// From the first address byte to the DHCP byte: 262 - 241 = 21 bytes, five addresses of 4 and one
// more.
constexpr int EchoStart = 241;
constexpr int EchoEnd = 262; // past the DHCP byte
} // namespace

NetParamSettings NetParamSettings::Load()
{
    // The member defaults serve as fallbacks, so a key absent from the file keeps the value given
    // in the struct.
    NetParamSettings s;
    QSettings q(ClientCfg::FilePath(), QSettings::IniFormat);
    q.beginGroup(QStringLiteral("NetParam"));
    s.destination = q.value(QStringLiteral("Destination"), s.destination).toString();
    s.destinationPort = q.value(QStringLiteral("DestinationPort"), s.destinationPort).toInt();
    s.sendPort = q.value(QStringLiteral("SendPort"), s.sendPort).toInt();
    s.replyAddress = q.value(QStringLiteral("ReplyAddress"), s.replyAddress).toString();
    s.replyPort = q.value(QStringLiteral("ReplyPort"), s.replyPort).toInt();
    // The wait is held between 0.1 and 60 seconds: 50 becomes 100, and a text that is no number
    // reads as 0 and also becomes 100.
    s.replyWaitMs = qBound(100, q.value(QStringLiteral("ReplyWaitMs"), s.replyWaitMs).toInt(), 60000);
    return s;
}

void NetParamSettings::Save() const
{
    QSettings q(ClientCfg::FilePath(), QSettings::IniFormat);
    q.beginGroup(QStringLiteral("NetParam"));
    q.setValue(QStringLiteral("Destination"), destination);
    q.setValue(QStringLiteral("DestinationPort"), destinationPort);
    q.setValue(QStringLiteral("SendPort"), sendPort);
    q.setValue(QStringLiteral("ReplyAddress"), replyAddress);
    q.setValue(QStringLiteral("ReplyPort"), replyPort);
    q.setValue(QStringLiteral("ReplyWaitMs"), replyWaitMs);
}

QByteArray NetParamPacket::MacBytes(const QString& text)
{
    QByteArray out(6, '\0');
    const QByteArray latin = text.toLatin1();
    for (int i = 0; i < 6; ++i) {
        // Pair i needs 3·i + 2 characters: a text of 17 reaches pair 5, one of 8 stops after pair
        // 2 and leaves the last three bytes zero.
        if (3 * i + 2 > latin.size())
            break;
        bool ok = false;
        const uint v = QByteArray(latin.constData() + 3 * i, 2).toUInt(&ok, 16);
        out[i] = ok ? char(v) : '\0';
    }
    return out;
}

QByteArray NetParamPacket::AddressBytes(const QString& text)
{
    QHostAddress a;
    QByteArray out(4, '\0');
    if (!a.setAddress(text.trimmed()) || a.protocol() != QAbstractSocket::IPv4Protocol)
        return out;
    qToBigEndian<quint32>(a.toIPv4Address(), out.data());
    return out;
}

bool NetParamPacket::PasswordBytes(const QString& text, QByteArray* out)
{
    // Checked before the conversion, because toLatin1 replaces characters it can't hold and a
    // different password would go out unnoticed.
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    const QByteArray latin = text.toLatin1();
    if (latin.size() > MaxPassword)
        return false;
    if (out)
        *out = latin;
    return true;
}

QByteArray NetParamPacket::BuildRequest(const NetParamValues& v)
{
    QByteArray p(Size, '\0');
    memcpy(p.data(), Magic, MagicSize);
    p[13] = char(0x24);
    p[14] = char(0xEC);
    p[15] = 0;
    p[16] = 0x01;
    // left(6) keeps a longer value out of the fields that follow; a shorter one leaves zeros.
    const QByteArray mac = v.mac.left(6);
    memcpy(p.data() + 17, mac.constData(), size_t(mac.size()));
    for (int i = 0; i < 4; ++i)
        p[25 + i] = char((FunctionId >> (8 * i)) & 0xFF);
    memcpy(p.data() + 49, "admin", 5);
    // Cut at 96 bytes, the password ends at 240, just before the address field.
    const QByteArray pwd = v.password.left(MaxPassword);
    memcpy(p.data() + 145, pwd.constData(), size_t(pwd.size()));
    // The order is the packet's, gateway before mask: entry 2, the mask, lands at 241 + 8 = 249.
    const QString* addresses[] = {&v.ip, &v.gateway, &v.mask, &v.dns1, &v.dns2};
    for (int i = 0; i < 5; ++i)
        memcpy(p.data() + 241 + 4 * i, AddressBytes(*addresses[i]).constData(), 4);
    p[261] = char(v.dhcp ? 1 : 2);
    return p;
}

int NetParamPacket::CheckReply(const QByteArray& d, const QByteArray& mac)
{
    // The size comes first because the checks below read fixed offsets.
    if (d.size() != Size)
        return WrongSize;
    if (qstrnicmp(d.constData(), Magic, MagicSize) != 0)
        return WrongMagic;
    if (quint8(d[15]) != 1)
        return WrongType;
    // Six bytes are compared, so a shorter mac matches no datagram.
    if (d.mid(17, 6) != mac.left(6))
        return WrongMac;
    if (qFromLittleEndian<quint32>(d.constData() + 25) != FunctionId)
        return WrongFunction;
    return Accepted;
}

QString NetParamPacket::ReplyText(int check)
{
    switch (check) {
    case Accepted: return QStringLiteral("accepted");
    case WrongSize: return QStringLiteral("length");
    case WrongMagic: return QStringLiteral("magic");
    case WrongType: return QStringLiteral("packet type");
    case WrongMac: return QStringLiteral("mac");
    case WrongFunction: return QStringLiteral("function id");
    default: return QStringLiteral("unknown");
    }
}

bool NetParamPacket::EchoMatches(const QByteArray& request, const QByteArray& reply)
{
    return request.size() == Size && reply.size() == Size &&
           request.mid(EchoStart, EchoEnd - EchoStart) == reply.mid(EchoStart, EchoEnd - EchoStart);
}

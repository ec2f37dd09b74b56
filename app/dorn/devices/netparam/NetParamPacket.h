#pragma once

// The 285-byte UDP packet that sets a LAN device's network parameters, and the reply the device
// sends back. Multi-byte numbers as noted; every byte no field names is zero.
//
//   0-12    magic "KORVAL.CFG.V3" (the reply's is compared without regard to case)
//   13, 14  0x24, 0xEC
//   15      packet type: 0 request, 1 reply
//   16      0x01
//   17-22   the device's MAC
//   25-28   function id 0x80000001, little-endian
//   29      result (reply): 0 refused
//   49-53   user name "admin"
//   145-240 password, Latin-1, at most 96 bytes, no terminator
//   241-244 address, 245-248 gateway, 249-252 mask, 253-256 primary DNS, 257-260 secondary DNS,
//           each IPv4 in network byte order
//   261     DHCP: 1 on, 2 off

#include <QByteArray>
#include <QString>

// Where the packet goes and where replies come: the "NetParam" section of the client's settings
// file (ClientCfg::FilePath); the defaults are the LAN's broadcast address and the devices' ports.
struct NetParamSettings
{
    QString destination = QStringLiteral("255.255.255.255");
    int destinationPort = 5000;
    int sendPort = 5003;
    QString replyAddress = QStringLiteral("0.0.0.0");
    int replyPort = 5001;
    int replyWaitMs = 3000;

    static NetParamSettings Load();
    void Save() const;
};

struct NetParamValues
{
    QByteArray mac;      // 6 bytes
    QByteArray password; // Latin-1
    QString ip, gateway, mask, dns1, dns2;
    bool dhcp = false;
};

class NetParamPacket
{
public:
    static constexpr int Size = 285;
    static constexpr int MaxPassword = 96;
    static constexpr quint32 FunctionId = 0x80000001u;

    enum Reply { Accepted = 0, WrongSize, WrongMagic, WrongType, WrongMac, WrongFunction };

    // Pair i of the text is the two characters at 3·i read as hex; missing pairs give 0.
    static QByteArray MacBytes(const QString& text);
    // A dotted IPv4 text in network byte order; 4 zero bytes when it does not read as one.
    static QByteArray AddressBytes(const QString& text);
    // The password as it goes into the packet; false when it is longer than 96 bytes or holds a
    // character outside Latin-1.
    static bool PasswordBytes(const QString& text, QByteArray* out);
    static QByteArray BuildRequest(const NetParamValues& values);
    // Why a datagram is not the reply to a request for mac (Accepted when it is).
    static int CheckReply(const QByteArray& datagram, const QByteArray& mac);
    static QString ReplyText(int check);
    static int Result(const QByteArray& reply) { return reply.size() > 29 ? quint8(reply[29]) : 0; }
    // Address, gateway, mask, both DNS and DHCP of the reply equal those of the request.
    static bool EchoMatches(const QByteArray& request, const QByteArray& reply);
};

/*
 * Holds the protocol and transport tables as function-local statics, built on first use. Readers
 * get const references; ApplyCustomProtocolName alone changes the tables, in place, so references
 * handed out earlier show the new name too.
 */
#include "core/VMSBuiltinTables.h"

#include <QCoreApplication>

namespace VMSBuiltinTables {
namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("VMSBuiltinTables", text);
}

QMap<int, QString>& protocols()
{
    // The texts are fixed at the first call, so a translator installed later does not change them.
    static QMap<int, QString> table{
        {ProtocolPrivate, tr("vesk")},
        {ProtocolOnvif, tr("onvif")},
        {ProtocolRtsp, tr("RTSP")},
    };
    return table;
}

QMap<int, QList<QPair<int, QString>>>& transports()
{
    static QMap<int, QList<QPair<int, QString>>> table{
        {ProtocolPrivate, {{1, tr("vesk")}}},
        {ProtocolOnvif, {{20, tr("RTP/TCP")}, {18, tr("RTP/UDP")}, {24, tr("RTP/MULTICAST")}}},
        {ProtocolRtsp, {{20, tr("TCP")}, {18, tr("UDP")}, {24, tr("MULTICAST")}}},
    };
    return table;
}

} // namespace

const QMap<int, QString>& DeviceProtocols()
{
    return protocols();
}

const QMap<int, QList<QPair<int, QString>>>& ProtocolTransports()
{
    return transports();
}

const QStringList& WeekdayKeys()
{
    static const QStringList keys{"K3749_Monday", "K3750_Tuesday", "K3751_Wednesday", "K3752_Thursday",
                                  "K3753_Friday", "K3754_Saturday", "K3748_Sunday"};
    return keys;
}

// Index 0 is Monday and 6 is Sunday; -1 or 7 gives an empty string. The key is translated at each
// call, so the result follows the current language.
QString WeekdayName(int index)
{
    if (index < 0 || index >= WeekdayKeys().size())
        return QString();
    return QCoreApplication::translate("VMSBuiltinTables", WeekdayKeys().at(index).toUtf8().constData());
}

bool ApplyCustomProtocolName(const QString& name)
{
    static bool applied = false;
    if (applied)
        return false;
    // Set before the change: the first name given wins, even an empty one.
    applied = true;
    protocols()[ProtocolPrivate] = name;
    auto& first = transports()[ProtocolPrivate];
    if (!first.isEmpty())
        first.first().second = name;
    return true;
}

} // namespace VMSBuiltinTables

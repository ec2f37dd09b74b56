#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// Vocabulary shown in combo boxes, built once per process. Texts are translated when a table is
// first read.
namespace VMSBuiltinTables {

enum Protocol { ProtocolPrivate = 1, ProtocolOnvif = 2, ProtocolRtsp = 3 };

// Protocol number -> display text, in number order.
const QMap<int, QString>& DeviceProtocols();
// Protocol number -> its transports (code, display text), in offer order.
const QMap<int, QList<QPair<int, QString>>>& ProtocolTransports();
// Seven weekday texts, Monday first; translation keys, translated again by readers on a
// language change.
const QStringList& WeekdayKeys();
QString WeekdayName(int index);

// Replaces, once per process, the text of protocol 1 and of its first transport by the
// customisation's protocol name. Later calls change nothing; returns true when applied.
bool ApplyCustomProtocolName(const QString& name);

} // namespace VMSBuiltinTables

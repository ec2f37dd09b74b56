#pragma once

// What a live cell had switched on (audio, local recording, talk, smart light), remembered per
// device, channel and stream so that a cell can take it up again. Kept as a JSON array in the
// client's settings.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class IVMSDataPreAction
{
public:
    unsigned devId = 0;
    int chanIndex = 0;
    int stream = 0;
    bool smartLight = false;
    bool listening = false;
    int recordStatus = 0;
    int talkStatus = 0;

    QJsonObject ToJson() const
    {
        return QJsonObject{{"devid", qint64(devId)},       {"chn", chanIndex},         {"stream", stream},
                           {"smartlight", smartLight},     {"listen", listening},      {"record", recordStatus},
                           {"talk", talkStatus}};
    }
    static IVMSDataPreAction FromJson(const QJsonObject& o)
    {
        IVMSDataPreAction a;
        a.devId = unsigned(o.value("devid").toVariant().toULongLong());
        a.chanIndex = o.value("chn").toInt();
        a.stream = o.value("stream").toInt();
        a.smartLight = o.value("smartlight").toBool();
        a.listening = o.value("listen").toBool();
        a.recordStatus = o.value("record").toInt();
        a.talkStatus = o.value("talk").toInt();
        return a;
    }
    static QList<IVMSDataPreAction> FromJsonArray(const QJsonArray& array)
    {
        QList<IVMSDataPreAction> out;
        for (const QJsonValue& v : array)
            if (v.isObject())
                out.append(FromJson(v.toObject()));
        return out;
    }
    static QJsonArray ToJsonArray(const QList<IVMSDataPreAction>& list)
    {
        QJsonArray out;
        for (const IVMSDataPreAction& a : list)
            out.append(a.ToJson());
        return out;
    }
    // The record of that device, channel and stream in array, or null.
    static IVMSDataPreAction* LookupArrayByIds(QList<IVMSDataPreAction>& array, unsigned dev, int chanIndex, int stream)
    {
        for (IVMSDataPreAction& a : array)
            if (a.devId == dev && a.chanIndex == chanIndex && a.stream == stream)
                return &a;
        return nullptr;
    }
};

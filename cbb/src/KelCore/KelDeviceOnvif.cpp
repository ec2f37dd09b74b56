// Record search of ONVIF devices: the window goes out in UTC, as ONVIF devices keep their
// recordings, and the recordings come back as UTC texts with the channel's replay address.
#include "KelDeviceInternal.h"

#include <KelConfig/CKelOnvifRecordSearch.h>

#include <QJsonArray>

namespace {

QString UtcText(const CKelTime& t)
{
    CKelString text;
    t.ToUTC().BuildISO8601(text);
    return text.ToQString();
}

} // namespace

bool KelDeviceOnvifIoControl(KEL_DEVICE dev, int code, const void*, void* out, int timeoutMs, int* rc)
{
    if (code != KelIoCode::OnvifRecordSearch)
        return false;
    auto* search = static_cast<CKelOnvifRecordSearch*>(out);
    if (!search || search->GetBeginTime().IsEmpty() || search->GetEndTime().IsEmpty()) {
        *rc = KelDeviceError::BadArgument;
        return true;
    }
    const QJsonObject in{{QStringLiteral("channel"), search->GetChannelNum()},
                         {QStringLiteral("begin"), UtcText(search->GetBeginTime())},
                         {QStringLiteral("end"), UtcText(search->GetEndTime())}};
    QJsonObject answer;
    *rc = KelDeviceCallIo(dev, QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("in"), in}}, timeoutMs,
                          &answer);
    if (*rc != 0)
        return true;
    const QJsonObject o = answer.value(QLatin1String("out")).toObject();
    search->SetUrl(CKelString(o.value(QLatin1String("url")).toString()));
    search->RemoveAllResults();
    for (const QJsonValue& v : o.value(QLatin1String("records")).toArray()) {
        const QJsonObject r = v.toObject();
        search->AddResult(CKelOnvifRecordResult(CKelString(r.value(QLatin1String("start")).toString()),
                                                CKelString(r.value(QLatin1String("end")).toString())));
    }
    return true;
}

// Record search of IoT devices over the CGI: the request record goes out as a query, the answer
// comes back as the device's fixed records, which the connection keeps for the caller.
#include "KelNetCGIRequest.h"

#include <KelCore/KelDevice.h>

#include <QDateTime>
#include <QJsonArray>

#include <cstring>

namespace {

QDateTime TimeOf(const uint32_t t[8])
{
    if (t[0] < 1970 || t[0] > 9999)
        return QDateTime();
    const QDate date{int(t[0]), int(t[1]), int(t[2])};
    const QTime time{int(t[4]), int(t[5]), int(t[6])};
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

void FillTime(qint64 secs, uint32_t out[8])
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(secs);
    const uint32_t v[8] = {uint32_t(t.date().year()), uint32_t(t.date().month()), uint32_t(t.date().day()), 0,
                           uint32_t(t.time().hour()), uint32_t(t.time().minute()), uint32_t(t.time().second()), 0};
    std::memcpy(out, v, sizeof v);
}

} // namespace

int KelCGIGetDeviceSpecialInfo(KEL_CGI cgi, void* info)
{
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/specialinfo", &body);
    if (rc == 0 && info) {
        std::memset(info, 0, 256);
        const QByteArray model = body.value(QLatin1String("model")).toString().toUtf8().left(255);
        std::memcpy(info, model.constData(), size_t(model.size()));
    }
    return rc;
}

int KelCGIMediaSearch(KEL_CGI cgi, const KelCGIMediaSearchRequest* request, int, const KelCGIMediaRecord** records,
                      int* count)
{
    if (!request || !records || !count)
        return KelDeviceError::BadArgument;
    *records = nullptr;
    *count = 0;
    QByteArray* owned = KelCGIOwnedBuffer(cgi);
    if (!owned)
        return KelDeviceError::NoHandle;
    owned->clear();
    const QDateTime from = TimeOf(request->start);
    const QDateTime to = TimeOf(request->end);
    if (!from.isValid() || !to.isValid() || to < from || request->channelMask == 0)
        return KelDeviceError::BadArgument;
    const QByteArray path = "/cgi-bin/mediasearch?channels=" + QByteArray::number(qulonglong(request->channelMask))
                          + "&stream=" + QByteArray::number(request->streamType == 1 ? 1 : 0)
                          + "&type=" + QByteArray::number(request->recordType)
                          + "&start=" + QByteArray::number(from.toSecsSinceEpoch())
                          + "&end=" + QByteArray::number(to.toSecsSinceEpoch());
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, path, &body);
    if (rc != 0)
        return rc;
    const QJsonArray files = body.value(QLatin1String("files")).toArray();
    owned->fill('\0', int(files.size() * sizeof(KelCGIMediaRecord)));
    auto* out = reinterpret_cast<KelCGIMediaRecord*>(owned->data());
    for (int i = 0; i < files.size(); ++i) {
        const QJsonObject f = files.at(i).toObject();
        KelCGIMediaRecord& r = out[i];
        r.channel = uint32_t(f.value(QLatin1String("channel")).toInt());
        r.recordType = uint32_t(f.value(QLatin1String("type")).toInt());
        FillTime(qint64(f.value(QLatin1String("start")).toDouble()), r.start);
        FillTime(qint64(f.value(QLatin1String("end")).toDouble()), r.end);
        r.sizeKiB = uint32_t(qBound<double>(0, f.value(QLatin1String("sizeKiB")).toDouble(), 4294967295.0));
        const QByteArray name = f.value(QLatin1String("name")).toString().toUtf8().left(int(sizeof r.fileName) - 1);
        std::memcpy(r.fileName, name.constData(), size_t(name.size()));
    }
    *records = out;
    *count = files.size();
    return 0;
}

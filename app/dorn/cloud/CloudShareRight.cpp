#include "cloud/CloudShareRight.h"

#include "cloud/CloudServers.h"
#include "core/CVMSApplication.h"

#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/VMSCloudAccountNimbo.h>
#include <SightCore/VMSDataTypes.h>

#include <QDateTime>

#include <cstdlib>
#include <cstring>

namespace {

// A zero-terminated text field of a record (never read past its size).
QByteArray Field(const char* field, size_t size)
{
    return QByteArray(field, int(strnlen(field, size)));
}

// The device's clock over its CGI interface; 0, or the failed call's code (-1 without a URL).
int ReadDeviceClock(const IVMSDataDEV* device, int* weekday, QTime* time)
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    CKelString url;
    if (app)
        app->GetDeviceCgiUrl(device->GetID(), url);
    const QByteArray address = url.ToQString().toUtf8();
    if (address.isEmpty())
        return -1;
    KEL_CGI cgi = nullptr;
    int rc = KelCGIConfigCreate(&cgi, address.constData());
    if (rc != 0)
        return rc;
    KelCGISystemGeneral record;
    rc = KelCGIGetSystemGeneral(cgi, &record);
    KelCGIConfigDelete(cgi);
    if (rc != 0)
        return rc;
    ParseDeviceClock(Field(record.time, sizeof(record.time)), weekday, time);
    return 0;
}

int WindowAtDeviceClock(const IVMSDataDEV* device, const QByteArray& rights, const QByteArray& weekdays,
                        const QByteArray& periods, int right)
{
    // Rights first: a share without the right needs no clock.
    if (!rights.isEmpty() && !rights.contains(QByteArray::number(right)))
        return CloudShareResult::NoRight;
    const QDateTime local = QDateTime::currentDateTime();
    int weekday = local.date().dayOfWeek() - 1;
    QTime time = local.time();
    const int clock = ReadDeviceClock(device, &weekday, &time);
    return CheckShareWindow(rights, weekdays, periods, right, weekday, time, clock);
}

} // namespace

void ParseDeviceClock(const QByteArray& text, int* weekday, QTime* time)
{
    QString t = QString::fromUtf8(text);
    t.replace(QLatin1Char('t'), QLatin1Char(' ')).replace(QLatin1Char('T'), QLatin1Char(' '));
    t.remove(QLatin1Char('z')).remove(QLatin1Char('Z'));
    const QDateTime at = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    *weekday = at.isValid() ? at.date().dayOfWeek() - 1 : -1;
    *time = at.isValid() ? at.time() : QTime();
}

int CheckShareWindow(const QByteArray& rights, const QByteArray& weekdays, const QByteArray& periods, int right,
                     int weekday, const QTime& time, int clockResult)
{
    if (!rights.isEmpty() && !rights.contains(QByteArray::number(right)))
        return CloudShareResult::NoRight;
    if (!weekdays.isEmpty() && (weekday < 0 || !weekdays.contains(QByteArray::number(weekday))))
        return CloudShareResult::OutsidePeriod;
    if (!periods.isEmpty()) {
        bool inside = false;
        for (const QByteArray& part : periods.split(',')) {
            const QList<QByteArray> ends = part.split('-');
            if (ends.size() != 2)
                continue;
            const QTime from = QTime::fromString(QString::fromLatin1(ends[0]), QStringLiteral("hh:mm:ss"));
            const QTime to = QTime::fromString(QString::fromLatin1(ends[1]), QStringLiteral("hh:mm:ss"));
            // Strictly inside; an invalid time (unknown clock or a bad half) matches nothing.
            if (time.isValid() && from.isValid() && to.isValid() && time > from && time < to) {
                inside = true;
                break;
            }
        }
        if (!inside)
            return CloudShareResult::OutsidePeriod;
    }
    return clockResult;
}

int CheckShareRight(const char* user, const char* password, int right, IVMSDataDEV* device, int channel)
{
    if (!device)
        return CloudShareResult::NoDevice;
    const QByteArray cloudId = device->GetCloudID().toUtf8();
    const auto config = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(2));
    tag_NimboCLOUD_DEVICE_INFO info;
    memset(&info, 0, sizeof(info));
    int rc = VMSCloudAccountNimbo::GetDeviceInfo(user, password, config.Get(), cloudId.constData(), &info);
    if (rc != 0)
        return rc;
    if (info.shareKind == 0) {
        return WindowAtDeviceClock(device, Field(info.rights, sizeof(info.rights)),
                                   Field(info.weekdays, sizeof(info.weekdays)), Field(info.periods, sizeof(info.periods)),
                                   right);
    }
    if (info.shareKind != 1)
        return CloudShareResult::Allowed;
    // Remote configuration is never granted through a channel share.
    if (right == 2)
        return CloudShareResult::NoRight;
    tag_NimboCLOUD_DEV_CHANNEL* list = nullptr;
    int count = 0;
    rc = VMSCloudAccountNimbo::GetSubdevList(user, password, config.Get(), cloudId.constData(), &list, &count);
    if (rc != 0) {
        free(list);
        return rc;
    }
    if (count <= 0 || !list) {
        free(list);
        return CloudShareResult::Allowed;
    }
    tag_NimboCLOUD_DEV_CHANNEL found;
    bool have = false;
    for (int i = 0; i < count; ++i) {
        if (list[i].channel == channel) {
            found = list[i];
            have = true;
            break;
        }
    }
    free(list);
    if (!have)
        return CloudShareResult::Allowed;
    return WindowAtDeviceClock(device, Field(found.rights, sizeof(found.rights)),
                               Field(found.weekdays, sizeof(found.weekdays)), Field(found.periods, sizeof(found.periods)),
                               right);
}

int CheckShareRight(const QString& user, const QString& password, int right, IVMSData* device, int channel)
{
    auto* dev = VMSDataCast<IVMSDataDEV>(device);
    if (!dev)
        return CloudShareResult::NoDevice;
    return CheckShareRight(user.toUtf8().constData(), password.toUtf8().constData(), right, dev, channel);
}

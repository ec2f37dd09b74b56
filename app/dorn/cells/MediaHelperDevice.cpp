#include "MediaHelper.h"

#include <KelBase/CKelUrl.h>
#include <KelConfig/CKelCameraImageCfg.h>
#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGI.h>

#include <QDateTime>

#include <cstring>

namespace {

// One CGI connection for the length of a call.
class CgiHandle
{
public:
    explicit CgiHandle(const char* url) { code = KelCGIConfigCreate(&cgi, url ? url : ""); }
    ~CgiHandle() { KelCGIConfigDelete(cgi); }
    CgiHandle(const CgiHandle&) = delete;
    CgiHandle& operator=(const CgiHandle&) = delete;
    KEL_CGI cgi = nullptr;
    int code = 0;
};

// The device connection of a smart light request, closed when it goes.
class DeviceHandle
{
public:
    DeviceHandle(const SmartLightRequest& r)
    {
        const CKelUrl url(r.deviceUrl);
        KelDeviceOpen(&dev, &url, r.key1.GetBuffer(), r.key2.GetBuffer());
    }
    ~DeviceHandle() { KelDeviceClose(dev); }
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;
    KEL_DEVICE dev = nullptr;
};

// The image information of the profile in use now: 0 for image modes above 1, else 1 inside the
// day period (today) and 2 outside it.
CKelImageInfo* CurrentImageInfo(CKelCameraImageCfg& cfg, CKelCameraImageChnCfg* part)
{
    const int mode = part->GetImageMode();
    int profile = 0;
    if (mode <= 1) {
        const QDateTime now = QDateTime::currentDateTime();
        auto today = [&](const CKelTime& t) {
            return QDateTime(now.date(), QTime(t.GetHour(), t.GetMinute(), t.GetSecond()));
        };
        const CKelTimePeriod* day = part->GetDayPeriod();
        profile = now > today(day->GetBeginTime()) && now < today(day->GetEndtime()) ? 1 : 2;
    }
    return cfg.GetImageInfo(part, mode, profile);
}

} // namespace

namespace MediaHelper {

int SetAlarmOut(const char* url, int channel, int output, int state)
{
    CgiHandle h(url);
    if (h.code != 0 || !h.cgi)
        return h.code;
    if (state == -1) {
        KelCGIAlarmStatus status;
        memset(&status, 0, sizeof(status));
        const int rc = KelCGIGetAlarmStatus(h.cgi, channel, &status);
        if (rc != 0)
            return rc;
        output = status.output;
        state = strncmp(status.state, "on", 2) == 0 ? 0 : 1;
    }
    return KelCGISetAlarmOutSwitch(h.cgi, channel, output, state);
}

int GetImageStitching(const char* url, int channel, int out[4])
{
    int32_t config[4] = {0, 0, 0, 0};
    CgiHandle h(url);
    if (h.code != 0 || !h.cgi) {
        for (int i = 0; i < 4; ++i)
            out[i] = 0;
        return h.code;
    }
    KelCGIConfigGetImageStitchingConfig(h.cgi, channel, config);
    for (int i = 0; i < 4; ++i)
        out[i] = config[i];
    return 0;
}

int SetImageStitching(const char* url, int channel, int value)
{
    CgiHandle h(url);
    if (h.code != 0 || !h.cgi)
        return h.code;
    const int32_t config[4] = {0, value, 0, 0};
    return KelCGIConfigSetImageStitchingConfig(h.cgi, channel, config);
}

int GetWarningLightWhistle(const char* url, int channel, KelCGILightWhistle* out)
{
    memset(out, 0, sizeof(*out));
    CgiHandle h(url);
    if (h.code != 0 || !h.cgi)
        return h.code;
    KelCGILightWhistle reply;
    memset(&reply, 0, sizeof(reply));
    KelCGIConfigGetWarnningLightWhistle(h.cgi, channel, &reply);
    *out = reply;
    return 0;
}

int SetWarningLight(const char* url, int channel)
{
    CgiHandle h(url);
    if (h.code != 0 || !h.cgi)
        return h.code;
    KelCGIConfigSetWarnningLight(h.cgi, channel);
    return 0;
}

int SetWhistle(const char* url, int channel)
{
    CgiHandle h(url);
    if (h.code != 0 || !h.cgi)
        return h.code;
    KelCGIConfigSetWhistle(h.cgi, channel);
    return 0;
}

QByteArray CgiWithAccount(const QString& base, const QString& user, const QString& password)
{
    if (base.isEmpty())
        return QByteArray();
    const CKelUrl parsed{CKelString(base)};
    if (!parsed.IsValid() || !parsed.GetUser().IsEmpty())
        return base.toUtf8();
    CKelString full;
    if (!CKelUrl::BuildURL(full, CKelString(base).GetBuffer(), user.toUtf8().constData(), password.toUtf8().constData()))
        return QByteArray();
    return full.ToByteArray();
}

} // namespace MediaHelper

int SmartLightRequest::Query(int& mode) const
{
    DeviceHandle d(*this);
    if (!d.dev)
        return -1;
    CKelCameraImageCfg cfg;
    cfg.SetDoChannelNo(channelIndex - 1);
    KelDeviceIoControl(d.dev, 105, nullptr, &cfg, 5000);
    CKelCameraImageChnCfg* part = cfg.GetCameraImageChnCfgByChannelNo(channelIndex - 1);
    if (!part)
        return -1;
    CKelImageInfo* info = CurrentImageInfo(cfg, part);
    if (!info || !info->GetSmartLightCfg())
        return -1;
    const CKelSmartLightCfg* light = info->GetSmartLightCfg();
    mode = light->GetIsSupportSmartLightAbility(0) && light->GetIsSupportSmartLightAbility(1) ? -1
                                                                                              : light->GetCurSmartLightMode();
    return 0;
}

int SmartLightRequest::Cycle(int& mode) const
{
    DeviceHandle d(*this);
    if (!d.dev)
        return -1;
    CKelCameraImageCfg cfg;
    cfg.SetDoChannelNo(channelIndex - 1);
    KelDeviceIoControl(d.dev, 105, nullptr, &cfg, 5000);
    CKelCameraImageChnCfg* part = cfg.GetCameraImageChnCfgByChannelNo(channelIndex - 1);
    if (!part)
        return -1;
    CKelImageInfo* info = CurrentImageInfo(cfg, part);
    if (!info || !info->IsSupportFunc(22) || !info->GetSmartLightCfg())
        return 0;
    CKelSmartLightCfg* light = info->GetSmartLightCfg();
    QList<int> modes;
    for (int m = 0; m <= 2; ++m) {
        if (light->GetIsSupportSmartLightMode(m))
            modes.append(m);
    }
    // A light that offers no mode has nothing to cycle to: leave it as it is.
    if (modes.isEmpty())
        return 0;
    const int at = qMax(0, modes.indexOf(light->GetCurSmartLightMode()));
    light->SetCurSmartLightMode(modes.at((at + 1) % modes.size()));
    KelDeviceIoControl(d.dev, 0x6A000F, part, nullptr, 5000);
    CKelCameraImageCfg again;
    again.SetDoChannelNo(channelIndex - 1);
    KelDeviceIoControl(d.dev, 105, nullptr, &again, 5000);
    CKelCameraImageChnCfg* back = again.GetCameraImageChnCfgByChannelNo(channelIndex - 1);
    CKelImageInfo* backInfo = back ? CurrentImageInfo(again, back) : nullptr;
    if (backInfo && backInfo->GetSmartLightCfg())
        mode = backInfo->GetSmartLightCfg()->GetCurSmartLightMode();
    return 0;
}

int Ptz3DLocateRequest::Send() const
{
    CKelUrl url(cgiUrl);
    url.SetUser(user.GetBuffer(), password.IsEmpty() ? "" : password.GetBuffer());
    CgiHandle h(url.GetURLFull().GetBuffer());
    if (h.code != 0 || !h.cgi)
        return h.code;
    return KelCGISetPTZ3DLocate(h.cgi, channelIndex, fromX, fromY, toX, toY, operation);
}

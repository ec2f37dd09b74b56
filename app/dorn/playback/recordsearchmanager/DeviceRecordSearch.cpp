#include "DeviceRecordSearch.h"

#include "core/CVMSApplication.h"
#include "core/DornLogging.h"

#include <KelBase/CKelUrl.h>
#include <KelConfig/CKelOnvifRecordSearch.h>
#include <KelCore/KelDevice.h>
#include <KelFSBase/KelFSBase.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/VMSDataTypes.h>

#include <QUrl>

#include <cstring>

namespace DeviceRecordSearch {

namespace {

void FillFields(const CKelTime& t, uint32_t out[8])
{
    const uint32_t v[8] = {uint32_t(t.GetYear()), uint32_t(t.GetMonth()), uint32_t(t.GetDay()), 0,
                           uint32_t(t.GetHour()), uint32_t(t.GetMinute()), uint32_t(t.GetSecond()), 0};
    std::memcpy(out, v, sizeof v);
}

// Bits 0-5 second, 6-11 minute, 12-16 hour, 17-21 day, 22-25 month, 26-31 year - 2000.
PackedDeviceTime Packed(const uint32_t t[8])
{
    return PackedDeviceTime(((t[0] - 16) & 0x3F) << 26 | (t[1] & 0xF) << 22 | (t[2] & 0x1F) << 17 | (t[4] & 0x1F) << 12
                            | (t[5] & 0x3F) << 6 | (t[6] & 0x3F));
}

// The CGI's record-type code of a parameter's record type.
uint8_t CgiRecordType(int recordType)
{
    switch (recordType) {
    case 0xFFFF:
        return 255;
    case 1:
        return 2;
    case 4:
        return 1;
    default:
        return 0;
    }
}

uint64_t OwnMask(const IKelFSSearchParam* param)
{
    // Each parameter keeps one set of masks, for the stream type it was set for.
    return param->GetChannelMask(0);
}

} // namespace

CKelString IotRecordUri(const QString& accessUrl, const QString& user, const QString& password, bool tls,
                        const QByteArray& fileName)
{
    QByteArray text = accessUrl.toUtf8();
    text.replace("*****", password.toUtf8());
    CKelUrl url(text.constData());
    url.SetUser(user.toUtf8().constData(), password.toUtf8().constData());
    QByteArray full = url.GetURLFull().ToByteArray();
    while (full.endsWith('/'))
        full.chop(1);
    const QByteArray name = QUrl::toPercentEncoding(QString::fromLocal8Bit(fileName), "._-");
    const bool tlsForm = tls && full.contains("tls=1");
    return CKelString((full + (tlsForm ? "/tls=1" : "") + "/mode=file&type=rec&filename=" + name).constData());
}

int OnvifChannel(const IKelFSSearchParam* param)
{
    const uint64_t mask = param ? OwnMask(param) : 0;
    for (int bit = 0; bit < 64; ++bit)
        if (mask & (uint64_t(1) << bit))
            return bit + 1;
    return 0;
}

CKelTime LocalToUtc(const CKelTime& local)
{
    return local.ToUTC();
}

CKelTime UtcToLocal(const CKelTime& utc)
{
    return utc.ToLocal();
}

CKelString CgiUrlWithAccount(const IVMSDataDEV* dev)
{
    CKelString url;
    if (!dev)
        return url;
    if (auto* app = CVMSApplication::GetInstance())
        app->GetDeviceCgiUrl(dev->GetID(), url);
    if (url.IsEmpty())
        url = CKelString(dev->GetCgiUrl());
    const CKelUrl parsed(url.GetBuffer());
    if (!parsed.IsValid() || !parsed.GetUser().IsEmpty())
        return url;
    CKelString full;
    CKelUrl::BuildURL(full, url.GetBuffer(), dev->GetUser().toUtf8().constData(), dev->GetPwd().toUtf8().constData());
    return full;
}

int SearchIot(IVMSDataDEV* dev, IKelFSSearchParam* param, CKelFileDescList* out)
{
    if (!dev || !param || !out)
        return -1;
    const CKelUrl cgiUrl(CgiUrlWithAccount(dev));
    KEL_CGI cgi = nullptr;
    int rc = KelCGIConfigCreate(&cgi, cgiUrl.GetURLFull().GetBuffer());
    if (rc != 0)
        return rc;
    unsigned char info[256] = {};
    KelCGIGetDeviceSpecialInfo(cgi, info);
    KelCGIMediaSearchRequest request;
    std::memset(&request, 0, sizeof request);
    request.mediaType = uint8_t(param->GetMediaType());
    request.recordType = CgiRecordType(param->GetRecordType());
    request.channelMask = OwnMask(param);
    request.streamType = uint8_t(param->GetStreamType());
    FillFields(param->GetTimeS(), request.start);
    FillFields(param->GetTimeE(), request.end);
    const KelCGIMediaRecord* records = nullptr;
    int count = 0;
    rc = KelCGIMediaSearch(cgi, &request, 0, &records, &count);
    for (int i = 0; rc == 0 && records && i < count; ++i) {
        const KelCGIMediaRecord& r = records[i];
        const QByteArray name(r.fileName, int(strnlen(r.fileName, sizeof r.fileName)));
        const PackedDeviceTime s = Packed(r.start), e = Packed(r.end);
        auto* desc = new CKelFileDesc;
        desc->SetFileName(CKelString(QString::fromLocal8Bit(name)));
        desc->SetKind(2);
        desc->SetTimeS(CKelTime(&s, 0));
        desc->SetTimeE(CKelTime(&e, 0));
        desc->SetLength(uint64_t(r.sizeKiB) * 1024);
        desc->SetChannelNum(int(r.channel));
        desc->SetRecordType(int(r.recordType));
        desc->SetVideoCodec(1);
        desc->SetUri(IotRecordUri(dev->GetAccessUrl(), dev->GetUser(), dev->GetPwd(), dev->IsTls(), name));
        out->Add(desc);
    }
    KelCGIConfigDelete(cgi);
    return rc;
}

int SearchOnvif(IVMSDataDEV* dev, IKelFSSearchParam* param, CKelFileDescList* out)
{
    if (!dev || !param || !out)
        return -1;
    const CKelUrl deviceUrl(dev->GetDeviceURL().toUtf8().constData());
    KEL_DEVICE handle = nullptr;
    if (KelDeviceOpen(&handle, &deviceUrl, nullptr, nullptr) != 0)
        return -1;
    CKelOnvifRecordSearch search;
    const int channel = OnvifChannel(param);
    if (channel > 0)
        search.SetChannelNum(channel);
    search.SetBeginTime(LocalToUtc(param->GetTimeS()));
    search.SetEndTime(LocalToUtc(param->GetTimeE()));
    const int rc = KelDeviceIoControl(handle, KelIoCode::OnvifRecordSearch, nullptr, &search, 5000);
    if (rc != 0) {
        KelDeviceClose(handle);
        return rc;
    }
    auto compact = [](const CKelString& text) {
        QByteArray t = text.ToByteArray();
        t.replace('-', QByteArray()).replace(':', QByteArray());
        return t;
    };
    for (int i = 0; i < search.GetResultCount(); ++i) {
        const CKelOnvifRecordResult* r = search.GetResult(i);
        CKelTime start, end;
        start.ParseISO8601(compact(r->GetStartTime()).constData());
        end.ParseISO8601(compact(r->GetEndTime()).constData());
        start = UtcToLocal(start);
        end = UtcToLocal(end);
        const PackedDeviceTime s = start.ToPacked(), e = end.ToPacked();
        auto* desc = new CKelFileDesc;
        desc->SetKind(2);
        desc->SetTimeS(CKelTime(&s, 0));
        desc->SetTimeE(CKelTime(&e, 0));
        desc->SetLength(uint64_t(qMax<int64_t>(0, end - start)) * 102400);
        desc->SetChannelNum(search.GetChannelNum() - 1);
        desc->SetVideoCodec(1);
        desc->SetFileName(CKelString(QStringLiteral("ch%1_%2").arg(search.GetChannelNum()).arg(start.ToQDateTime().toString(QStringLiteral("yyyyMMddHHmmss")))));
        // Each recording plays its own span of the channel's replay address.
        const QString replay = KelDevicePlaybackUrl(search.GetUrl().ToQString(), start.GetTime(), end.GetTime());
        CKelUrl uri(replay.toUtf8().constData());
        uri.SetUser(dev->GetUser().toUtf8().constData(), dev->GetPwd().toUtf8().constData());
        desc->SetUri(uri.GetURLFull());
        out->Add(desc);
    }
    KelDeviceClose(handle);
    return 0;
}

} // namespace DeviceRecordSearch

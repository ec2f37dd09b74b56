// The record searches of IoT devices (their CGI) and ONVIF devices (IO-control 124), which the
// event recording operations use for those kinds in place of the plain search.
#include "eventcenter/EventVideoDownload.h"
#include "eventcenter/EventVideoOPT.h"

#include "core/CVMSApplication.h"

#include <KelBase/CKelUrl.h>
#include <KelConfig/CKelOnvifRecordSearch.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/VMSDataTypes.h>

#include <QDateTime>

#include <cstring>

namespace {

void FillFields(const CKelTime& t, uint32_t out[8])
{
    const uint32_t v[8] = {uint32_t(t.GetYear()), uint32_t(t.GetMonth()), uint32_t(t.GetDay()), 0,
                           uint32_t(t.GetHour()), uint32_t(t.GetMinute()), uint32_t(t.GetSecond()), 0};
    std::memcpy(out, v, sizeof v);
}

PackedDeviceTime Packed(const uint32_t t[8])
{
    return PackedDeviceTime(((t[0] - 2000) & 0x3F) << 26 | (t[1] & 0xF) << 22 | (t[2] & 0x1F) << 17
                            | (t[4] & 0x1F) << 12 | (t[5] & 0x3F) << 6 | (t[6] & 0x3F));
}

// The lowest channel (1-based) of the mask word of the search's stream; 0 none.
int FirstChannel(const IKelFSSearchParam* param)
{
    const uint64_t mask = param->GetChannelMask(0);
    for (int bit = 0; bit < 64; ++bit) {
        if (mask & (uint64_t(1) << bit))
            return bit + 1;
    }
    return 0;
}

// The device's access address with its account in it, as the found files are played.
CKelUrl AccountUrl(const QString& base, const IVMSDataDEV* dev)
{
    QByteArray text = base.toUtf8();
    text.replace("*****", dev->GetPwd().toUtf8());
    CKelUrl url(text.constData());
    url.SetUser(dev->GetUser().toUtf8().constData(), dev->GetPwd().toUtf8().constData());
    return url;
}

} // namespace

int EventVideoOPT::SearchByCgi(IKelFSSearchParam* param, IVMSDataDEV* dev, CKelFileDescList* out)
{
    if (!param || !dev || !out)
        return -1;
    CKelString base;
    if (auto* app = qobject_cast<CVMSApplication*>(qApp))
        app->GetDeviceCgiUrl(dev->GetID(), base);
    // Without the device page (as in a bare client) the stored CGI address serves.
    if (base.IsEmpty())
        base = CKelString(dev->GetCgiUrl());
    if (base.IsEmpty())
        return -1;
    CKelUrl cgiUrl(base);
    cgiUrl.SetUser(dev->GetUser().toUtf8().constData(), dev->GetPwd().toUtf8().constData());
    KEL_CGI cgi = nullptr;
    int rc = KelCGIConfigCreate(&cgi, cgiUrl.GetURLFull().GetBuffer());
    if (rc != 0)
        return rc;
    unsigned char info[256] = {};
    KelCGIGetDeviceSpecialInfo(cgi, info);
    KelCGIMediaSearchRequest request;
    std::memset(&request, 0, sizeof request);
    request.mediaType = 1;
    request.recordType = 0xFF;
    // The event's own channel: a fixed first channel would search another channel's files.
    request.channelMask = param->GetChannelMask(0);
    request.streamType = 2;
    FillFields(param->GetTimeS(), request.start);
    FillFields(param->GetTimeE(), request.end);
    const KelCGIMediaRecord* records = nullptr;
    int count = 0;
    rc = KelCGIMediaSearch(cgi, &request, 0, &records, &count);
    const CKelUrl access = AccountUrl(dev->GetAccessUrl(), dev);
    QByteArray prefix = access.GetURLFull().ToByteArray();
    while (prefix.endsWith('/'))
        prefix.chop(1);
    for (int i = 0; rc == 0 && i < count; ++i) {
        const KelCGIMediaRecord& r = records[i];
        const QByteArray name(r.fileName, int(strnlen(r.fileName, sizeof r.fileName)));
        auto* desc = new CKelFileDesc;
        desc->SetKind(2);
        const PackedDeviceTime s = Packed(r.start);
        const PackedDeviceTime e = Packed(r.end);
        desc->SetTimeS(CKelTime(&s, 0));
        desc->SetTimeE(CKelTime(&e, 0));
        desc->SetLength(uint64_t(r.sizeKiB) * 1024);
        desc->SetChannelNum(int(r.channel));
        desc->SetRecordType(int(r.recordType));
        desc->SetVideoCodec(1);
        desc->SetFileName(CKelString(QString::fromLocal8Bit(name)));
        desc->SetUri(CKelString((prefix + "/mode=file&type=rec&filename=" + name).constData()));
        out->Add(desc);
    }
    KelCGIConfigDelete(cgi);
    return rc;
}

int EventVideoOPT::SearchByOnvif(IKelFSSearchParam* param, IVMSDataDEV* dev, CKelFileDescList* out)
{
    if (!param || !dev || !out)
        return -1;
    const CKelUrl deviceUrl(dev->GetDeviceURL().toUtf8().constData());
    const QByteArray key = dev->GetAccessKey().toUtf8();
    const QByteArray user = key.isEmpty() ? dev->GetUser().toUtf8() : key;
    const QByteArray password = key.isEmpty() ? dev->GetPwd().toUtf8() : key;
    KEL_DEVICE handle = nullptr;
    if (KelDeviceOpen(&handle, &deviceUrl, user.constData(), password.constData()) != 0)
        return -1;
    CKelOnvifRecordSearch search;
    const int channel = FirstChannel(param);
    if (channel > 0)
        search.SetChannelNum(channel);
    // Instants: the engine asks the device in UTC, and the answers come back in UTC.
    search.SetBeginTime(param->GetTimeS());
    search.SetEndTime(param->GetTimeE());
    const int rc = KelDeviceIoControl(handle, KelIoCode::OnvifRecordSearch, nullptr, &search, 5000);
    if (rc != 0) {
        KelDeviceClose(handle);
        return rc;
    }
    for (int i = 0; i < search.GetResultCount(); ++i) {
        const CKelOnvifRecordResult* r = search.GetResult(i);
        auto compact = [](const CKelString& text) {
            QByteArray t = text.ToByteArray();
            t.replace('-', QByteArray()).replace(':', QByteArray());
            return t;
        };
        CKelTime start, end;
        if (!start.ParseISO8601(compact(r->GetStartTime()).constData()) || !end.ParseISO8601(compact(r->GetEndTime()).constData()))
            continue; // a record whose times do not read names no span to fetch
        start = start.ToLocal();
        end = end.ToLocal();
        const PackedDeviceTime s = start.ToPacked();
        const PackedDeviceTime e = end.ToPacked();
        auto* desc = new CKelFileDesc;
        desc->SetKind(2);
        desc->SetTimeS(CKelTime(&s, 0));
        desc->SetTimeE(CKelTime(&e, 0));
        desc->SetLength(uint64_t(qMax<int64_t>(0, end - start)) * 102400);
        desc->SetChannelNum(search.GetChannelNum() - 1);
        desc->SetVideoCodec(1);
        // A name of its own: lists and player titles show the name, never the address (which
        // carries the account).
        desc->SetFileName(CKelString(QStringLiteral("ch%1_%2-%3")
                                         .arg(search.GetChannelNum())
                                         .arg(start.ToQDateTime().toString(QStringLiteral("yyyyMMddHHmmss")),
                                              end.ToQDateTime().toString(QStringLiteral("HHmmss")))));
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

int EventVideoDownload::SearchByCgi(IKelFSSearchParam* param, IVMSDataDEV* dev)
{
    return EventVideoOPT::SearchByCgi(param, dev, m_files);
}

#include "smart/anpr/PlateSearchContext.h"

#include "smart/anpr/LprData.h"

#include "devices/DeviceUrls.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>

#include <QHash>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const char* const WireTimeFormat = "yyyyMMdd'T'hhmmss'Z'";

DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// The text of a field read by its width.
QByteArray FieldText(const char* field, int width)
{
    const void* end = std::memchr(field, 0, size_t(width));
    return QByteArray(field, end ? int(static_cast<const char*>(end) - field) : width);
}

// Copies the text's UTF-8 bytes, at most width, cut at a character boundary; no terminator of
// its own (the zeroed block gives it when the text is shorter).
void PutText(char* field, int width, const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > width) {
        int cut = width;
        while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

QString ChannelName(unsigned devId, int channel)
{
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(DornQueryChanByIDX(Server(), devId, channel));
    return chn ? chn->GetChnName() : QString();
}

} // namespace

PlateSearchSelectors AlarmPageSelectors(int deviceType, int typeChoice)
{
    const QString all = QStringLiteral("All");
    if (deviceType == 0) {
        static const char* const lists[3] = {"All", "Allowlist", "Blocklist"};
        return {QString::fromLatin1(lists[qBound(0, typeChoice, 2)]), QStringLiteral("all")};
    }
    if (deviceType == 1) {
        static const char* const lists[3] = {"All", "Successful Recognition", "Strange Plate"};
        static const char* const kinds[3] = {"all", "success_rec", "strange"};
        const int c = qBound(0, typeChoice, 2);
        return {QString::fromLatin1(lists[c]), QString::fromLatin1(kinds[c])};
    }
    return {all, QStringLiteral("all")};
}

PlateSearchSelectors PassPageSelectors()
{
    return {QStringLiteral("All"), QStringLiteral("detect")};
}

QByteArray PlateCaptureTimeText(const char* field, int width)
{
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(FieldText(field, width)), QLatin1String(WireTimeFormat));
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1() : QByteArray();
}

PlateSearchContext::PlateSearchContext()
    : m_request(static_cast<PlateSearchRequest*>(std::calloc(1, sizeof(PlateSearchRequest))))
    , m_result(static_cast<PlateSearchResult*>(std::calloc(1, sizeof(PlateSearchResult))))
    , m_pictureSet(static_cast<PlatePictureSet*>(std::calloc(1, sizeof(PlatePictureSet))))
{
    if (!m_request || !m_result || !m_pictureSet)
        throw std::bad_alloc();
    new (&m_request->channels) std::string();
}

PlateSearchContext::~PlateSearchContext()
{
    if (m_connection)
        KelCGIConfigDelete(m_connection);
    ResetPictures();
    m_request->channels.~basic_string();
    std::free(m_request);
    std::free(m_result);
    std::free(m_pictureSet);
}

int PlateSearchContext::OpenConnection(unsigned devId)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    QByteArray url;
    if (DornGetDev(Server(), devId, dev.Get()) == 0)
        url = CgiUrlWithAccount(DeviceCgiUrlOf(dev.Get()).ToByteArray(), dev->GetUser(), dev->GetPwd());
    // The URL carries the device's password: it stays in memory and is never logged.
    return KelCGIConfigCreate(&m_connection, url.constData());
}

int PlateSearchContext::Search(unsigned devId)
{
    int rc = OpenConnection(devId);
    if (rc == 0)
        rc = KelCGIGetPlateInfo(m_connection, m_request, m_result, 600000);
    KelCGIConfigDelete(m_connection);
    m_connection = nullptr;
    return rc;
}

int PlateSearchContext::FetchPictures(unsigned devId)
{
    int rc = OpenConnection(devId);
    if (rc == 0)
        rc = KelCGIGetPlatePic(m_connection, m_result, m_pictureSet);
    KelCGIConfigDelete(m_connection);
    m_connection = nullptr;
    return rc;
}

void PlateSearchContext::ResetPictures()
{
    for (auto& column : m_pictureSet->pictures) {
        for (char*& p : column) {
            std::free(p);
            p = nullptr;
        }
    }
    m_pictureSet->number = 0;
    m_pictureSet->first = 0;
}

void PlateSearchContext::Reset()
{
    ResetPictures();
    std::string().swap(m_request->channels);
    // Every byte but the string object's own goes back to zero.
    auto* bytes = reinterpret_cast<unsigned char*>(m_request);
    std::memset(bytes, 0, offsetof(PlateSearchRequest, channels));
    std::memset(bytes + offsetof(PlateSearchRequest, start), 0, sizeof(PlateSearchRequest) - offsetof(PlateSearchRequest, start));
    std::memset(static_cast<void*>(m_result), 0, sizeof(PlateSearchResult));
    std::memset(static_cast<void*>(m_pictureSet), 0, sizeof(PlatePictureSet));
}

void PlateSearchContext::FillRequest(const PlateSearchCriteria& criteria)
{
    Reset();
    const QString format = QLatin1String(WireTimeFormat);
    PutText(m_request->start, int(sizeof m_request->start), criteria.start.toString(format));
    PutText(m_request->end, int(sizeof m_request->end), criteria.end.toString(format));
    PutText(m_request->plate, int(sizeof m_request->plate), criteria.plate);
    PutText(m_request->list, int(sizeof m_request->list), criteria.selectors.list);
    PutText(m_request->kind, int(sizeof m_request->kind), criteria.selectors.kind);
    QByteArray channels;
    for (int c : criteria.channels) {
        if (!channels.isEmpty())
            channels += ',';
        channels += QByteArray::number(c);
    }
    m_request->channels = channels.toStdString();
    m_request->maxCount = criteria.maxCount;
}

int PlateSearchContext::MakeRecords(unsigned devId, const QList<int>& channels, IVMSList* out) const
{
    if (!out || channels.isEmpty())
        return -1;
    auto first = KelRefPtr<IVMSDataCHN>::Adopt(DornQueryChanByIDX(Server(), devId, channels.first()));
    if (!first)
        return -1;
    QHash<int, QString> names{{channels.first(), first->GetChnName()}};
    const int count = qBound(0, int(m_result->count), int(PlateSearchResult::MaxEntries));
    for (int i = 0; i < count; ++i) {
        const PlateSearchEntry& e = m_result->entries[i];
        int channel = int(e.channel);
        if (channel < 1)
            channel = channels.first();
        if (!names.contains(channel))
            names.insert(channel, ChannelName(devId, channel));
        auto* r = IVMSDataPTR::CreateObject();
        r->SetID(unsigned(i + 1));
        r->SetChannel(channel);
        r->SetChannelName(names.value(channel).toUtf8().constData());
        r->SetCaptureTime(PlateCaptureTimeText(e.time, int(sizeof e.time)).constData());
        r->SetPlate(FieldText(e.plate, int(sizeof e.plate)).constData());
        r->SetExtraText(FieldText(e.extra, int(sizeof e.extra)).constData());
        r->SetListType(FieldText(e.list, int(sizeof e.list)).constData());
        out->Add(r);
        r->Release();
    }
    return 0;
}

void PlateSearchContext::HandOverPictures(IVMSList* records, int offset, int number)
{
    if (!records)
        return;
    for (int i = 0; i < number && offset + i < records->GetCount(); ++i) {
        const int slot = offset + i;
        if (slot < 0 || slot >= PlateSearchResult::MaxEntries)
            break;
        auto* r = dynamic_cast<IVMSDataPTR*>(records->GetDataByIndex(slot));
        char** p[3] = {&m_pictureSet->pictures[0][slot], &m_pictureSet->pictures[1][slot], &m_pictureSet->pictures[2][slot]};
        if (r)
            r->SetPictures(*p[0], *p[1], *p[2]);
        else
            for (char** q : p)
                std::free(*q);
        for (char** q : p)
            *q = nullptr;
    }
}

int PlateSearchContext::FetchPage(unsigned devId, IVMSList* records, int offset, int count)
{
    if (count <= 0)
        return 0;
    m_pictureSet->number = count;
    m_pictureSet->first = offset;
    const int rc = FetchPictures(devId);
    if (rc != 0) {
        ResetPictures();
        return rc;
    }
    HandOverPictures(records, offset, count);
    return 0;
}

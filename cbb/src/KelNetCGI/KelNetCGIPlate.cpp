// Plate records over the device's CGI: "/cgi-bin/plate?op=search" and "op=pictures".
#include "KelNetCGIRequest.h"

#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGIPlate.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <cstdlib>
#include <cstring>

namespace {

// Records whose pictures one answer carries; keeps an answer well inside what the client takes.
constexpr int PicturesPerCall = 8;

QByteArray FieldText(const char* field, size_t width)
{
    const void* end = std::memchr(field, 0, width);
    return QByteArray(field, end ? int(static_cast<const char*>(end) - field) : int(width));
}

// Copies at most width bytes of text, cut at a UTF-8 character boundary; the rest stays zero.
void PutText(char* field, size_t width, const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (size_t(bytes.size()) > width) {
        int cut = int(width);
        while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    std::memset(field, 0, width);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

QByteArray Query(const char* key, const QByteArray& value)
{
    return QByteArray("&") + key + '=' + QUrl::toPercentEncoding(QString::fromUtf8(value));
}

// The library calls of the library page: "/cgi-bin/platelib?op=...", the plates as JSON.
const char* const LibraryPath = "/cgi-bin/platelib?op=";

// One exchange; the device's code of the answer (its "code", 0 success). The answer comes within
// timeoutMs (the layer's IO time-out for 0).
int LibraryCall(KEL_CGI cgi, const QByteArray& op, const QJsonObject& body, QJsonObject* answer, int timeoutMs = 0)
{
    QByteArray raw;
    const int rc =
        KelCGIExchange(cgi, "POST", LibraryPath + op, QJsonDocument(body).toJson(QJsonDocument::Compact), &raw, timeoutMs);
    if (rc != 0)
        return rc;
    *answer = QJsonDocument::fromJson(raw).object();
    return answer->value(QLatin1String("code")).toInt(KelDeviceError::Unreachable);
}

QString Text(const char* field, size_t width)
{
    return QString::fromUtf8(FieldText(field, width));
}

QJsonObject ItemJson(const LprPlateItem& item)
{
    return QJsonObject{{QStringLiteral("id"), item.plateId},
                       {QStringLiteral("no"), item.itemNo},
                       {QStringLiteral("validity"), Text(item.validity, sizeof item.validity)},
                       {QStringLiteral("start"), Text(item.start, sizeof item.start)},
                       {QStringLiteral("end"), Text(item.end, sizeof item.end)},
                       {QStringLiteral("plate"), Text(item.plate, sizeof item.plate)},
                       {QStringLiteral("owner"), Text(item.owner, sizeof item.owner)}};
}

void ItemFrom(const QJsonObject& o, LprPlateItem* item)
{
    item->plateId = o.value(QLatin1String("id")).toInt();
    item->itemNo = o.value(QLatin1String("no")).toInt();
    PutText(item->validity, sizeof item->validity, o.value(QLatin1String("validity")).toString());
    PutText(item->status, sizeof item->status, o.value(QLatin1String("status")).toString());
    PutText(item->start, sizeof item->start, o.value(QLatin1String("start")).toString());
    PutText(item->end, sizeof item->end, o.value(QLatin1String("end")).toString());
    PutText(item->plate, sizeof item->plate, o.value(QLatin1String("plate")).toString());
    PutText(item->owner, sizeof item->owner, o.value(QLatin1String("owner")).toString());
}

int ChangeLibrary(KEL_CGI cgi, const PlateLibraryQuery& query)
{
    QJsonObject body{{QStringLiteral("library"), query.library}};
    const QString name = Text(query.name, sizeof query.name);
    const QString enabled = Text(query.enabled, sizeof query.enabled);
    QByteArray op;
    if (query.operation == PlateLibraryQuery::Add) {
        op = "libadd";
        body.insert(QStringLiteral("name"), name);
    } else if (query.operation == PlateLibraryQuery::Delete) {
        op = "libdelete";
    } else {
        op = "libupdate";
        if (!name.isEmpty())
            body.insert(QStringLiteral("name"), name);
        if (!enabled.isEmpty())
            body.insert(QStringLiteral("enabled"), enabled);
    }
    QJsonObject answer;
    return LibraryCall(cgi, op, body, &answer);
}

} // namespace

int KelCGIGetPlateInfo(KEL_CGI cgi, const PlateSearchRequest* request, PlateSearchResult* result, int timeoutMs)
{
    if (!request || !result)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QByteArray path = "/cgi-bin/plate?op=search";
    path += "&max=" + QByteArray::number(request->maxCount);
    path += Query("channels", QByteArray::fromStdString(request->channels));
    path += Query("start", FieldText(request->start, sizeof request->start));
    path += Query("end", FieldText(request->end, sizeof request->end));
    path += Query("plate", FieldText(request->plate, sizeof request->plate));
    path += Query("list", FieldText(request->list, sizeof request->list));
    path += Query("kind", FieldText(request->kind, sizeof request->kind));
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, path, &body, timeoutMs);
    if (rc != 0)
        return rc;
    std::memset(static_cast<void*>(result), 0, sizeof *result);
    const QJsonArray entries = body.value(QLatin1String("entries")).toArray();
    const int count = qMin(entries.size(), int(PlateSearchResult::MaxEntries));
    result->count = count;
    for (int i = 0; i < count; ++i) {
        const QJsonObject e = entries[i].toObject();
        PlateSearchEntry& out = result->entries[i];
        out.recordId = uint32_t(e.value(QLatin1String("id")).toDouble());
        out.channel = uint32_t(e.value(QLatin1String("channel")).toInt());
        out.captureSecs = int64_t(e.value(QLatin1String("secs")).toDouble());
        PutText(out.time, sizeof out.time, e.value(QLatin1String("time")).toString());
        PutText(out.plate, sizeof out.plate, e.value(QLatin1String("plate")).toString());
        PutText(out.extra, sizeof out.extra, e.value(QLatin1String("extra")).toString());
        PutText(out.list, sizeof out.list, e.value(QLatin1String("list")).toString());
    }
    return 0;
}

int KelCGIGetPlatePic(KEL_CGI cgi, const PlateSearchResult* result, PlatePictureSet* pictures)
{
    if (!result || !pictures)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    const int count = qBound(0, int(result->count), int(PlateSearchResult::MaxEntries));
    const int first = qBound(0, int(pictures->first), count);
    const int last = qBound(first, first + qMax(0, int(pictures->number)), count); // one past
    auto freeRun = [&](int to) {
        for (int i = first; i < to; ++i) {
            for (auto& column : pictures->pictures) {
                std::free(column[i]);
                column[i] = nullptr;
            }
        }
    };
    for (int from = first; from < last; from += PicturesPerCall) {
        const int to = qMin(last, from + PicturesPerCall);
        QByteArray records;
        for (int i = from; i < to; ++i) {
            const PlateSearchEntry& e = result->entries[i];
            if (!records.isEmpty())
                records += ',';
            records += QByteArray::number(e.channel) + ':' + QByteArray::number(qint64(e.captureSecs));
        }
        QJsonObject body;
        const int rc = KelCGIRequest(cgi, "/cgi-bin/plate?op=pictures&records=" + records, &body);
        if (rc != 0) {
            freeRun(to);
            return rc;
        }
        const QJsonArray sets = body.value(QLatin1String("pictures")).toArray();
        for (int i = from; i < to; ++i) {
            const QJsonArray set = sets.at(i - from).toArray();
            for (int k = 0; k < 3; ++k) {
                char*& slot = pictures->pictures[k][i];
                std::free(slot);
                slot = nullptr;
                const QByteArray text = set.at(k).toString().toLatin1();
                if (text.isEmpty())
                    continue;
                slot = static_cast<char*>(std::malloc(size_t(text.size()) + 1));
                if (slot)
                    std::memcpy(slot, text.constData(), size_t(text.size()) + 1);
            }
        }
    }
    return 0;
}

// --- Plate libraries ---------------------------------------------------------------------

int KelCGIOptPlateLib(KEL_CGI cgi, const PlateLibraryQuery* query, PlateLibraryList* list)
{
    if (!query || !list)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    if (query->operation >= PlateLibraryQuery::Add && query->operation <= PlateLibraryQuery::Update)
        return ChangeLibrary(cgi, *query);
    if (query->operation != PlateLibraryQuery::List)
        return KelDeviceError::BadArgument;
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/plate?op=libraries", &body);
    if (rc != 0)
        return rc;
    std::memset(static_cast<void*>(list), 0, sizeof *list);
    const QJsonArray libraries = body.value(QLatin1String("libraries")).toArray();
    list->count = qMin(libraries.size(), int(PlateLibraryList::MaxLibraries));
    for (int i = 0; i < list->count; ++i) {
        const QJsonObject l = libraries[i].toObject();
        list->entries[i].number = l.value(QLatin1String("id")).toInt();
        list->entries[i].count = l.value(QLatin1String("count")).toInt();
        PutText(list->entries[i].enabled, sizeof list->entries[i].enabled,
                l.value(QLatin1String("enabled")).toBool(true) ? QStringLiteral("true") : QStringLiteral("false"));
        PutText(list->entries[i].name, sizeof list->entries[i].name, l.value(QLatin1String("name")).toString());
    }
    return 0;
}

int KelCGIAddPlate(KEL_CGI cgi, const PlateAddRecord* record, PlateAddResult* result, int timeoutMs)
{
    if (!record || !result || record->count < 1 || record->count > PlateAddRecord::MaxEntries)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    // One plate a line of the query: position, validity, start, end, plate, owner.
    QByteArray plates;
    for (int i = 0; i < record->count; ++i) {
        const PlateAddEntry& e = record->entries[i];
        if (e.inUse != 1)
            continue;
        const QList<QByteArray> fields{QByteArray::number(i + 1), QByteArray::number(e.plateKey),
                                       FieldText(e.validity, sizeof e.validity), FieldText(e.start, sizeof e.start),
                                       FieldText(e.end, sizeof e.end), FieldText(e.plate, sizeof e.plate),
                                       FieldText(e.owner, sizeof e.owner)};
        QByteArray line;
        for (const QByteArray& f : fields)
            line += (line.isEmpty() ? QByteArray() : QByteArray(",")) + f.toBase64(QByteArray::Base64UrlEncoding);
        plates += (plates.isEmpty() ? QByteArray() : QByteArray(";")) + line;
    }
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/plate?op=add&library=" + QByteArray::number(record->library) + "&plates=" + plates, &body, timeoutMs);
    if (rc != 0)
        return rc;
    std::memset(static_cast<void*>(result), 0, sizeof *result);
    const QJsonArray refused = body.value(QLatin1String("refused")).toArray();
    result->refused = qMin(refused.size(), int(PlateAddResult::MaxRefusals));
    for (int i = 0; i < result->refused; ++i) {
        const QJsonArray r = refused[i].toArray();
        result->refusals[i].position = r.at(0).toInt();
        result->refusals[i].code = r.at(1).toInt();
    }
    return 0;
}

// --- Plates of the library page ----------------------------------------------------------

int KelCGIGetPlate(KEL_CGI cgi, const LprPlateQuery* query, LprPlateList* list, int timeoutMs)
{
    if (!query || !list)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject answer;
    const int rc = LibraryCall(cgi, "list", QJsonObject{{QStringLiteral("library"), query->libraryId}}, &answer, timeoutMs);
    if (rc != 0)
        return rc;
    std::memset(static_cast<void*>(list), 0, sizeof *list);
    const QJsonArray plates = answer.value(QLatin1String("plates")).toArray();
    list->count = qMin(plates.size(), int(LprPlateList::MaxPlates));
    for (int i = 0; i < list->count; ++i)
        ItemFrom(plates[i].toObject(), &list->items[i]);
    return 0;
}

int KelCGIAddPlate(KEL_CGI cgi, const LprPlateAddReq* request, LprPlateAddResult* result, int timeoutMs)
{
    if (!request || !result || request->count < 1 || request->count > LprPlateAddReq::MaxPlates)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonArray plates;
    for (int i = 0; i < request->count; ++i)
        plates.append(ItemJson(request->items[i]));
    QJsonObject answer;
    const int rc = LibraryCall(cgi, "add",
                               QJsonObject{{QStringLiteral("library"), request->libraryId}, {QStringLiteral("plates"), plates}},
                               &answer, timeoutMs);
    if (rc != 0)
        return rc;
    std::memset(static_cast<void*>(result), 0, sizeof *result);
    const QJsonArray refused = answer.value(QLatin1String("refused")).toArray();
    result->refused = qMin(refused.size(), int(LprPlateAddResult::MaxRefusals));
    for (int i = 0; i < result->refused; ++i) {
        const QJsonArray r = refused[i].toArray();
        result->refusals[i].position = r.at(0).toInt();
        result->refusals[i].code = r.at(1).toInt();
    }
    return 0;
}

int KelCGIDelPlate(KEL_CGI cgi, const LprPlateDelReq* request, int timeoutMs)
{
    if (!request || request->count < 0 || request->count > LprPlateDelReq::MaxPlates)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonArray plates;
    for (int i = 0; i < request->count; ++i) {
        const LprPlateDelItem& e = request->items[i];
        plates.append(QJsonObject{{QStringLiteral("id"), e.plateId},
                                  {QStringLiteral("no"), e.sequence},
                                  {QStringLiteral("plate"), Text(e.plate, sizeof e.plate)}});
    }
    QJsonObject answer;
    return LibraryCall(cgi, "delete",
                       QJsonObject{{QStringLiteral("library"), request->libraryId},
                                   {QStringLiteral("row"), request->rowPlateId},
                                   {QStringLiteral("expired"), Text(request->expired, sizeof request->expired) == QLatin1String("true")},
                                   {QStringLiteral("plates"), plates}},
                       &answer, timeoutMs);
}

int KelCGIUptPlate(KEL_CGI cgi, const LprPlateUptReq* request, int timeoutMs)
{
    if (!request)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject answer;
    return LibraryCall(cgi, "update",
                       QJsonObject{{QStringLiteral("library"), request->libraryId},
                                   {QStringLiteral("plate"), request->plateId},
                                   {QStringLiteral("item"), ItemJson(request->item)}},
                       &answer, timeoutMs);
}

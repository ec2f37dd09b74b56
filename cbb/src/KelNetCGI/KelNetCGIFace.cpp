// Face lists, face pictures and face monitoring tasks over the device's CGI.
//
//   GET  /cgi-bin/facelist?op=list                       lists
//   POST /cgi-bin/facelist?op=add|modify|delete          JSON body
//   POST /cgi-bin/facepicture?op=query                   JSON conditions, answers a handle
//   GET  /cgi-bin/facepicture?op=page&handle=&offset=&count=   a page of pictures, no bytes
//   GET  /cgi-bin/facepicture?op=data&id=                the JPEG bytes of a picture
//   POST /cgi-bin/facepicture?op=add&list=               u32 LE length | JSON person | JPEG
//   POST /cgi-bin/facepicture?op=modify|delete|model|copy   JSON body
//   GET  /cgi-bin/facetask?op=list&channel=              tasks
//   POST /cgi-bin/facetask?op=add|modify|delete|copy&channel=   JSON body
// A task's parts the client does not read travel as Base64 blocks and come back as they went.
#include "KelNetCGIRequest.h"

#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGIFace.h>

#include <QDataStream>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMutex>
#include <QUrl>
#include <QtEndian>

#include <cstring>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcFace, "kel.device.cgi.face")

// The picture bytes of query results, by result.
QMutex g_resultsMutex;
QHash<const PIC_QUERY_RESULT*, std::shared_ptr<QList<QByteArray>>> g_results;

QString Text(const std::string& s)
{
    return QString::fromUtf8(s.data(), int(s.size()));
}

std::string Std(const QJsonValue& v)
{
    const QByteArray utf8 = v.toString().toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

// A text field up to its first zero byte, never beyond its width.
QString FieldText(const char* field, size_t width)
{
    const void* end = std::memchr(field, 0, width);
    return QString::fromUtf8(field, end ? int(static_cast<const char*>(end) - field) : int(width));
}

QByteArray Json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// An exchange with a JSON answer.
int JsonCall(KEL_CGI cgi, const QByteArray& method, const QByteArray& path, const QByteArray& body, QJsonObject* answer)
{
    QByteArray raw;
    const int rc = KelCGIExchange(cgi, method, path, body, &raw);
    if (rc != 0) {
        qCDebug(lcFace, "%s %s: %d", method.constData(), path.constData(), rc);
        return rc;
    }
    *answer = QJsonDocument::fromJson(raw).object();
    return answer->value(QLatin1String("code")).toInt(KelDeviceError::Unreachable);
}

int Post(KEL_CGI cgi, const QByteArray& path, const QJsonObject& body, QJsonObject* answer = nullptr)
{
    QJsonObject ignored;
    return JsonCall(cgi, "POST", path, Json(body), answer ? answer : &ignored);
}

template <typename T>
QJsonArray Ids(const std::vector<T>& ids)
{
    QJsonArray out;
    for (const T id : ids)
        out.append(double(id));
    return out;
}

QJsonObject ListJson(const FACE_LIST_INFO& l)
{
    return QJsonObject{{QStringLiteral("id"), double(l.id)},
                       {QStringLiteral("name"), Text(l.name)},
                       {QStringLiteral("dynamic"), l.dynamic},
                       {QStringLiteral("fullPolicy"), l.fullPolicy},
                       {QStringLiteral("autoImport"), l.autoImport},
                       {QStringLiteral("maximum"), l.maximum}};
}

QJsonObject PersonJson(const PIC_INFO& p)
{
    return QJsonObject{{QStringLiteral("id"), double(p.id)},
                       {QStringLiteral("birthday"), FieldText(p.birthday, sizeof p.birthday)},
                       {QStringLiteral("name"), FieldText(p.name, sizeof p.name)},
                       {QStringLiteral("gender"), FieldText(p.gender, sizeof p.gender)},
                       {QStringLiteral("certificateType"), FieldText(p.certificateType, sizeof p.certificateType)},
                       {QStringLiteral("nationality"), FieldText(p.nationality, sizeof p.nationality)},
                       {QStringLiteral("province"), FieldText(p.province, sizeof p.province)},
                       {QStringLiteral("city"), FieldText(p.city, sizeof p.city)},
                       {QStringLiteral("certificateNumber"), FieldText(p.certificateNumber, sizeof p.certificateNumber)},
                       {QStringLiteral("resolution"), FieldText(p.resolution, sizeof p.resolution)}};
}

void PersonFrom(const QJsonObject& o, PIC_INFO* p)
{
    std::memset(p, 0, sizeof *p);
    p->id = quint32(o.value(QLatin1String("id")).toDouble());
    p->state = quint32(o.value(QLatin1String("state")).toInt());
    KelCGIFaceText(p->birthday, Std(o.value(QLatin1String("birthday"))));
    KelCGIFaceText(p->name, Std(o.value(QLatin1String("name"))));
    KelCGIFaceText(p->gender, Std(o.value(QLatin1String("gender"))));
    KelCGIFaceText(p->certificateType, Std(o.value(QLatin1String("certificateType"))));
    KelCGIFaceText(p->nationality, Std(o.value(QLatin1String("nationality"))));
    KelCGIFaceText(p->province, Std(o.value(QLatin1String("province"))));
    KelCGIFaceText(p->city, Std(o.value(QLatin1String("city"))));
    KelCGIFaceText(p->certificateNumber, Std(o.value(QLatin1String("certificateNumber"))));
    KelCGIFaceText(p->resolution, Std(o.value(QLatin1String("resolution"))));
}

// --- Tasks: the parts the client does not read as a byte image (strings with their lengths).
void Put(QDataStream& s, const std::string& text)
{
    s << quint32(text.size());
    s.writeRawData(text.data(), int(text.size()));
}

bool Take(QDataStream& s, std::string* text)
{
    quint32 n = 0;
    s >> n;
    if (s.status() != QDataStream::Ok || n > 1u << 20)
        return false;
    text->assign(n, '\0');
    return s.readRawData(&(*text)[0], int(n)) == int(n);
}

QByteArray BlockImage(const FaceTaskBlock& b)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << b.w0 << b.w4 << b.w8 << b.b12 << b.w16 << b.w20 << b.b24 << b.b25 << b.b26 << b.w28 << b.w32 << b.w36 << b.b40
      << b.w44 << b.w48 << b.w52 << b.w56 << b.b60;
    for (const FaceTaskBlockEntry& e : b.entries) {
        s << e.a;
        Put(s, e.text);
        s << e.b;
    }
    s << b.b832 << b.w836 << b.b840 << b.w844 << b.w848 << b.w852 << b.w856;
    return out;
}

bool BlockFrom(const QByteArray& image, FaceTaskBlock* b)
{
    if (image.isEmpty()) {
        *b = FaceTaskBlock();
        return true;
    }
    QDataStream s(image);
    s.setByteOrder(QDataStream::LittleEndian);
    s >> b->w0 >> b->w4 >> b->w8 >> b->b12 >> b->w16 >> b->w20 >> b->b24 >> b->b25 >> b->b26 >> b->w28 >> b->w32 >> b->w36 >>
        b->b40 >> b->w44 >> b->w48 >> b->w52 >> b->w56 >> b->b60;
    for (FaceTaskBlockEntry& e : b->entries) {
        s >> e.a;
        if (!Take(s, &e.text))
            return false;
        s >> e.b;
    }
    s >> b->b832 >> b->w836 >> b->b840 >> b->w844 >> b->w848 >> b->w852 >> b->w856;
    return s.status() == QDataStream::Ok;
}

QJsonObject TaskJson(const FaceTaskRecord& t)
{
    QJsonArray extra;
    for (const FaceTaskExtra& e : t.extra)
        extra.append(QJsonArray{double(e.a), QString::fromLatin1(QByteArray(e.s1.data(), int(e.s1.size())).toBase64()),
                                QString::fromLatin1(QByteArray(e.s2.data(), int(e.s2.size())).toBase64()), double(e.b),
                                double(e.c)});
    return QJsonObject{
        {QStringLiteral("id"), double(t.id)},
        {QStringLiteral("name"), Text(t.name)},
        {QStringLiteral("threshold"), t.threshold},
        {QStringLiteral("type"), t.type},
        {QStringLiteral("memo"), Text(t.memo)},
        {QStringLiteral("enable"), t.enable},
        {QStringLiteral("mask"), double(t.listMask)},
        {QStringLiteral("entries"), QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(t.entries), sizeof t.entries).toBase64())},
        {QStringLiteral("block"), QString::fromLatin1(BlockImage(t.block).toBase64())},
        {QStringLiteral("extra"), extra}};
}

std::string FromBase64(const QJsonValue& v)
{
    const QByteArray bytes = QByteArray::fromBase64(v.toString().toLatin1());
    return std::string(bytes.constData(), size_t(bytes.size()));
}

bool TaskFrom(const QJsonObject& o, FaceTaskRecord* t)
{
    *t = FaceTaskRecord();
    t->id = quint32(o.value(QLatin1String("id")).toDouble());
    t->name = Std(o.value(QLatin1String("name")));
    t->threshold = o.value(QLatin1String("threshold")).toInt();
    t->type = o.value(QLatin1String("type")).toInt();
    t->memo = Std(o.value(QLatin1String("memo")));
    t->enable = o.value(QLatin1String("enable")).toBool();
    t->listMask = quint32(o.value(QLatin1String("mask")).toDouble());
    const QByteArray entries = QByteArray::fromBase64(o.value(QLatin1String("entries")).toString().toLatin1());
    std::memcpy(t->entries, entries.constData(), size_t(qMin(entries.size(), int(sizeof t->entries))));
    if (!BlockFrom(QByteArray::fromBase64(o.value(QLatin1String("block")).toString().toLatin1()), &t->block))
        return false;
    for (const QJsonValue& v : o.value(QLatin1String("extra")).toArray()) {
        const QJsonArray e = v.toArray();
        FaceTaskExtra x;
        x.a = quint32(e.at(0).toDouble());
        x.s1 = FromBase64(e.at(1));
        x.s2 = FromBase64(e.at(2));
        x.b = quint32(e.at(3).toDouble());
        x.c = quint32(e.at(4).toDouble());
        t->extra.push_back(std::move(x));
    }
    return true;
}

QByteArray ChannelPath(const char* op, uint32_t channel)
{
    return QByteArray("/cgi-bin/facetask?op=") + op + "&channel=" + QByteArray::number(channel);
}

} // namespace

void KelCGIFaceText(char* field, size_t width, const std::string& text)
{
    if (!field || width == 0)
        return;
    std::memset(field, 0, width);
    size_t n = qMin(text.size(), width - 1);
    // Back off continuation bytes so that the cut falls on a character's first byte.
    if (n < text.size())
        while (n > 0 && (uchar(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(field, text.data(), n);
}

int KelCGIGetFaceList(KEL_CGI cgi, std::vector<FACE_LIST_INFO>* lists)
{
    if (!lists)
        return KelDeviceError::BadArgument;
    lists->clear();
    QJsonObject body;
    const int rc = JsonCall(cgi, "GET", "/cgi-bin/facelist?op=list", QByteArray(), &body);
    if (rc != 0)
        return rc;
    for (const QJsonValue& v : body.value(QLatin1String("lists")).toArray()) {
        const QJsonObject o = v.toObject();
        FACE_LIST_INFO l;
        l.name = Std(o.value(QLatin1String("name")));
        l.id = quint32(o.value(QLatin1String("id")).toDouble());
        l.dynamic = o.value(QLatin1String("dynamic")).toBool();
        l.fullPolicy = o.value(QLatin1String("fullPolicy")).toInt();
        l.autoImport = o.value(QLatin1String("autoImport")).toBool();
        l.maximum = o.value(QLatin1String("maximum")).toInt();
        l.count = quint32(o.value(QLatin1String("count")).toDouble());
        lists->push_back(std::move(l));
    }
    return 0;
}

int KelCGIAddFaceList(KEL_CGI cgi, FACE_LIST_INFO* list)
{
    if (!list)
        return KelDeviceError::BadArgument;
    QJsonObject answer;
    const int rc = Post(cgi, "/cgi-bin/facelist?op=add", ListJson(*list), &answer);
    if (rc == 0)
        list->id = quint32(answer.value(QLatin1String("id")).toDouble());
    return rc;
}

int KelCGIModifyFaceList(KEL_CGI cgi, FACE_LIST_INFO* list)
{
    if (!list)
        return KelDeviceError::BadArgument;
    return Post(cgi, "/cgi-bin/facelist?op=modify", ListJson(*list));
}

int KelCGIDelFaceList(KEL_CGI cgi, std::vector<int> ids)
{
    return Post(cgi, "/cgi-bin/facelist?op=delete", QJsonObject{{QStringLiteral("ids"), Ids(ids)}});
}

int KelCGIGetHandleForPictureQuery(KEL_CGI cgi, PIC_QUERY_COND* cond)
{
    if (!cond)
        return KelDeviceError::BadArgument;
    QJsonObject answer;
    const int rc = Post(cgi, "/cgi-bin/facepicture?op=query",
                        QJsonObject{{QStringLiteral("list"), double(cond->listId)},
                                    {QStringLiteral("name"), Text(cond->name)},
                                    {QStringLiteral("state"), cond->state},
                                    {QStringLiteral("certificateNumber"), Text(cond->certificateNumber)}},
                        &answer);
    if (rc == 0)
        cond->handle = Std(answer.value(QLatin1String("handle")));
    return rc;
}

void KelCGIReleasePictureQuery(PIC_QUERY_RESULT* result)
{
    if (!result)
        return;
    result->total = 0;
    result->pictures.clear();
    QMutexLocker lock(&g_resultsMutex);
    g_results.remove(result);
}

int KelCGIQueryPictureByHandle(KEL_CGI cgi, PIC_QUERY_PAGE* page, PIC_QUERY_RESULT* result)
{
    if (!page || !result)
        return KelDeviceError::BadArgument;
    KelCGIReleasePictureQuery(result);
    QJsonObject body;
    const QByteArray path = "/cgi-bin/facepicture?op=page&handle=" + QUrl::toPercentEncoding(Text(page->handle)) +
                            "&offset=" + QByteArray::number(page->offset) + "&count=" + QByteArray::number(qBound(0, page->count, 20));
    int rc = JsonCall(cgi, "GET", path, QByteArray(), &body);
    if (rc != 0)
        return rc;
    auto bytes = std::make_shared<QList<QByteArray>>();
    std::vector<PIC_INFO> pictures;
    for (const QJsonValue& v : body.value(QLatin1String("pictures")).toArray()) {
        PIC_INFO p;
        PersonFrom(v.toObject(), &p);
        QByteArray jpeg;
        rc = KelCGIExchange(cgi, "GET", "/cgi-bin/facepicture?op=data&id=" + QByteArray::number(p.id), QByteArray(), &jpeg);
        if (rc != 0)
            return rc;
        bytes->append(jpeg);
        pictures.push_back(p);
    }
    // Each picture keeps its bytes in an array of its own, which stays put while the result holds it.
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QByteArray& jpeg = bytes->at(int(i));
        pictures[i].picture = jpeg.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(jpeg.constData());
        pictures[i].pictureSize = quint32(jpeg.size());
    }
    result->total = body.value(QLatin1String("total")).toInt();
    result->pictures = std::move(pictures);
    QMutexLocker lock(&g_resultsMutex);
    g_results.insert(result, bytes);
    return 0;
}

int KelCGIDelFacePicture(KEL_CGI cgi, std::vector<int> ids)
{
    return Post(cgi, "/cgi-bin/facepicture?op=delete", QJsonObject{{QStringLiteral("ids"), Ids(ids)}});
}

int KelCGIManualModel(KEL_CGI cgi, std::vector<int> ids)
{
    return Post(cgi, "/cgi-bin/facepicture?op=model", QJsonObject{{QStringLiteral("ids"), Ids(ids)}});
}

int KelCGICopytToForPicture(KEL_CGI cgi, std::string queryHandle, uint32_t sourceList, std::vector<int> targets,
                            std::vector<int> pictures)
{
    return Post(cgi, "/cgi-bin/facepicture?op=copy",
                QJsonObject{{QStringLiteral("handle"), Text(queryHandle)},
                            {QStringLiteral("source"), double(sourceList)},
                            {QStringLiteral("targets"), Ids(targets)},
                            {QStringLiteral("ids"), Ids(pictures)}});
}

int KelCGIAddFacePicture(KEL_CGI cgi, uint32_t listId, PIC_INFO* picture)
{
    if (!picture || (!picture->picture && picture->pictureSize))
        return KelDeviceError::BadArgument;
    const QByteArray person = Json(PersonJson(*picture));
    QByteArray body(4, '\0');
    qToLittleEndian<quint32>(quint32(person.size()), body.data());
    body.reserve(4 + person.size() + int(picture->pictureSize));
    body.append(person).append(reinterpret_cast<const char*>(picture->picture), int(picture->pictureSize));
    QByteArray raw;
    const int rc = KelCGIExchange(cgi, "POST", "/cgi-bin/facepicture?op=add&list=" + QByteArray::number(listId), body, &raw);
    if (rc != 0)
        return rc;
    const QJsonObject answer = QJsonDocument::fromJson(raw).object();
    const int code = answer.value(QLatin1String("code")).toInt(KelDeviceError::Unreachable);
    if (code == 0)
        picture->id = quint32(answer.value(QLatin1String("id")).toDouble());
    return code;
}

int ModifyFacePictureInfo(KEL_CGI cgi, uint32_t listId, PIC_INFO* picture)
{
    if (!picture)
        return KelDeviceError::BadArgument;
    return Post(cgi, "/cgi-bin/facepicture?op=modify",
                QJsonObject{{QStringLiteral("list"), double(listId)}, {QStringLiteral("person"), PersonJson(*picture)}});
}

int KelCGIGetFaceTask(KEL_CGI cgi, uint32_t channel, FaceTaskList* list)
{
    if (!list)
        return KelDeviceError::BadArgument;
    list->tasks.clear();
    QJsonObject body;
    const int rc = JsonCall(cgi, "GET", ChannelPath("list", channel), QByteArray(), &body);
    if (rc != 0)
        return rc;
    for (const QJsonValue& v : body.value(QLatin1String("tasks")).toArray()) {
        FaceTaskRecord t;
        if (!TaskFrom(v.toObject(), &t)) {
            list->tasks.clear();
            return KelDeviceError::Unreachable;
        }
        list->tasks.push_back(std::move(t));
    }
    return 0;
}

int KelCGIAddFaceTask(KEL_CGI cgi, uint32_t channel, FaceTaskRecord* task)
{
    if (!task)
        return KelDeviceError::BadArgument;
    QJsonObject answer;
    const int rc = Post(cgi, ChannelPath("add", channel), TaskJson(*task), &answer);
    if (rc == 0)
        task->id = quint32(answer.value(QLatin1String("id")).toDouble());
    return rc;
}

int KelCGIModifyFaceTask(KEL_CGI cgi, uint32_t channel, FaceTaskRecord* task)
{
    if (!task)
        return KelDeviceError::BadArgument;
    return Post(cgi, ChannelPath("modify", channel), TaskJson(*task));
}

int KelCGIDeleteFaceTask(KEL_CGI cgi, uint32_t channel, std::vector<uint32_t> ids)
{
    return Post(cgi, ChannelPath("delete", channel), QJsonObject{{QStringLiteral("ids"), Ids(ids)}});
}

int KelCGICopyToForTask(KEL_CGI cgi, uint32_t channel, std::vector<int> targets, std::vector<uint32_t> ids)
{
    return Post(cgi, ChannelPath("copy", channel),
                QJsonObject{{QStringLiteral("targets"), Ids(targets)}, {QStringLiteral("ids"), Ids(ids)}});
}

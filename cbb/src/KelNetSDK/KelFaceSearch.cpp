// Face search and face databases over the device's HTTP port. Plain calls block on the caller's
// thread; a search streams its hits on a thread of its own:
//   POST /cgi-bin/facesearch (JSON query) answers hit frames "u32 LE header length | header |
//   u32 LE picture length | picture" (header: i64 time, u32 channel, u16 similarity, u16 sample,
//   u8 attributes, gender, age, glasses, then the name) until a header length of 0 (then an i32
//   code) or the end of the connection.
//   /cgi-bin/facedb?op=list|pictures|picture|create|addface answer JSON with "code".
#include <KelBase/KelUiThreadCheck.h>
#include <KelNetSDK/KelFaceSearch.h>
#include <KelNetSDK/KelFaceSearchShared.h>

#include <KelBase/CKelUrl.h>
#include <KelBase/KelHttpAuth.h>
#include <KelCore/KelDevice.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrl>
#include <QtEndian>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcFace, "kel.netsdk.face")

constexpr int MaxHead = 64 * 1024;
constexpr int MaxJsonAnswer = 16 * 1024 * 1024;
constexpr int MaxFrameHeader = 20 + 1024; // the fixed part and a name

std::mutex g_settingsMutex;
KelFaceSearchSettings g_settings;

struct Account
{
    QString host;
    int port = 0;
    QByteArray user;
    QByteArray password;
    // A device that asked for basic authentication gets it with the first request next time.
    std::shared_ptr<std::atomic<bool>> basic = std::make_shared<std::atomic<bool>>(false);
};

struct Search
{
    std::thread thread;
    std::atomic<bool> stop{false};
};

struct Connection
{
    Account account;
    std::mutex callbackMutex; // held while a callback runs: detach waits for it
    void* context = nullptr;
    KelFaceSearchCallback callback = nullptr;
    std::unique_ptr<Search> search;
};

// --- HTTP ---------------------------------------------------------------------------------------

struct Head
{
    int status = 0;
    qint64 length = -1;
    QByteArray challenge; // the first WWW-Authenticate value
};

class HttpCall
{
public:
    // headTimeoutMs: how long the device may take to begin its answer (0: the I/O time-out).
    HttpCall(const Account& a, const std::atomic<bool>* stop = nullptr, int headTimeoutMs = 0)
        : m_a(a), m_stop(stop), m_headTimeoutMs(headTimeoutMs)
    {
    }

    // Sends the request, answering an authentication challenge once; the head of the answer.
    // 0, or -2 (unreachable, broken), -29 (refused).
    int Open(const QByteArray& method, const QByteArray& uri, const QByteArray& body, Head* head)
    {
        QByteArray authorization;
        if (!m_a.user.isEmpty() && m_a.basic->load())
            authorization = "Basic " + (m_a.user + ':' + m_a.password).toBase64();
        for (int attempt = 0; attempt < 2; ++attempt) {
            int rc = Send(method, uri, body, authorization);
            if (rc == 0)
                rc = ReadHead(head);
            if (rc != 0)
                return rc;
            if (head->status != 401 || attempt == 1 || head->challenge.isEmpty())
                break;
            // Drain and answer the challenge on a new connection.
            m_socket.reset();
            authorization = Authorization(method, uri, head->challenge);
            if (authorization.isEmpty())
                return -29;
        }
        return head->status == 401 ? -29 : 0;
    }

    // Exactly n bytes of the answer (or fewer at its end); false on a time-out or a stop.
    bool Read(QByteArray* out, qint64 n, int timeoutMs)
    {
        out->resize(0);
        out->reserve(int(n));
        QElapsedTimer clock;
        clock.start();
        while (out->size() < n) {
            if (!m_pending.isEmpty()) {
                const int take = int(qMin<qint64>(n - out->size(), m_pending.size()));
                out->append(m_pending.constData(), take);
                m_pending.remove(0, take);
                continue;
            }
            if (m_socket->bytesAvailable() > 0) {
                // Straight into the caller's buffer.
                const int before = out->size();
                const qint64 want = qMin<qint64>(n - before, m_socket->bytesAvailable());
                out->resize(before + int(want));
                const qint64 got = m_socket->read(out->data() + before, want);
                out->resize(before + int(qMax<qint64>(0, got)));
                continue;
            }
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                return false;
            if (m_stop && m_stop->load())
                return false;
            if (clock.elapsed() >= timeoutMs)
                return false;
            m_socket->waitForReadyRead(int(qMin<qint64>(100, timeoutMs - clock.elapsed() + 1)));
        }
        return true;
    }

    // The whole body of an answer with a length, or up to the end of the connection.
    bool ReadBody(const Head& head, QByteArray* out, int timeoutMs)
    {
        if (head.length >= 0)
            return head.length <= MaxJsonAnswer && Read(out, head.length, timeoutMs);
        out->clear();
        QByteArray chunk;
        while (out->size() <= MaxJsonAnswer) {
            const bool whole = Read(&chunk, 64 * 1024, timeoutMs);
            out->append(chunk);
            if (!whole)
                return m_socket->state() != QAbstractSocket::ConnectedState;
        }
        return false;
    }

private:
    int Send(const QByteArray& method, const QByteArray& uri, const QByteArray& body, const QByteArray& authorization)
    {
        const KelDeviceNetSettings s = KelDeviceGetNetSettings();
        m_socket.reset(new QTcpSocket);
        m_pending.clear();
        m_socket->connectToHost(m_a.host, quint16(m_a.port));
        if (!m_socket->waitForConnected(s.connectTimeoutMs))
            return -2;
        QByteArray request = method + ' ' + uri + " HTTP/1.1\r\nHost: " + m_a.host.toUtf8() + ':' +
                             QByteArray::number(m_a.port) + "\r\nConnection: close\r\n";
        if (!authorization.isEmpty())
            request += "Authorization: " + authorization + "\r\n";
        if (method == "POST")
            request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
        m_socket->write(request + "\r\n" + body);
        return 0;
    }

    int ReadHead(Head* head)
    {
        const int timeoutMs = m_headTimeoutMs > 0 ? m_headTimeoutMs : KelDeviceGetNetSettings().ioTimeoutMs;
        QByteArray data;
        QElapsedTimer clock;
        clock.start();
        int end = -1;
        while ((end = data.indexOf("\r\n\r\n")) < 0) {
            if (data.size() > MaxHead)
                return -2;
            if (m_socket->bytesAvailable() == 0) {
                if (m_socket->state() != QAbstractSocket::ConnectedState || clock.elapsed() > timeoutMs)
                    return -2;
                if (m_stop && m_stop->load())
                    return -2;
                m_socket->waitForReadyRead(100);
                continue;
            }
            data += m_socket->read(MaxHead);
        }
        m_pending = data.mid(end + 4);
        const QList<QByteArray> lines = data.left(end).split('\n');
        const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
        if (!status.value(0).startsWith("HTTP/"))
            return -2;
        *head = Head();
        head->status = status.value(1).toInt();
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                bool ok = false;
                head->length = value.toLongLong(&ok);
                if (!ok || head->length < 0)
                    return -2;
            } else if (name == "www-authenticate" && head->challenge.isEmpty()) {
                head->challenge = value;
            }
        }
        return 0;
    }

    QByteArray Authorization(const QByteArray& method, const QByteArray& uri, const QByteArray& challenge) const
    {
        if (challenge.startsWith("Basic")) {
            m_a.basic->store(true);
            return "Basic " + (m_a.user + ':' + m_a.password).toBase64();
        }
        if (!challenge.startsWith("Digest "))
            return QByteArray();
        const QHash<QByteArray, QByteArray> p = KelHttpAuthParams(challenge.mid(7));
        // Fields of the device that go back into the header: no quotes or line breaks.
        auto clean = [](QByteArray v) {
            v.replace('"', "");
            v.replace('\\', "");
            v.replace('\r', "");
            v.replace('\n', "");
            return v;
        };
        const QByteArray realm = clean(p.value("realm"));
        const QByteArray nonce = clean(p.value("nonce"));
        const QByteArray cnonce = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        const QByteArray nc = "00000001";
        const QByteArray ha1 = KelHttpMd5Hex(m_a.user + ':' + realm + ':' + m_a.password);
        const QByteArray ha2 = KelHttpMd5Hex(method + ':' + uri);
        const QByteArray response = KelHttpMd5Hex(ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ":auth:" + ha2);
        return "Digest username=\"" + clean(m_a.user) + "\", realm=\"" + realm + "\", nonce=\"" + nonce + "\", uri=\"" +
               uri + "\", qop=auth, nc=" + nc + ", cnonce=\"" + cnonce + "\", response=\"" + response +
               "\", algorithm=MD5";
    }

    const Account& m_a;
    const std::atomic<bool>* m_stop;
    int m_headTimeoutMs = 0;
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_pending;
};

// One JSON call; 0 and the answer, or a negative code (the device's own code when it gives one).
int JsonCall(const Account& a, const QByteArray& method, const QByteArray& uri, const QByteArray& body, QJsonObject* out)
{
    KEL_UI_THREAD_CALL(("KelFaceSearch " + method + ' ' + uri.split('?').value(0)).constData());
    HttpCall call(a);
    Head head;
    if (int rc = call.Open(method, uri, body, &head))
        return rc;
    QByteArray text;
    if (!call.ReadBody(head, &text, KelDeviceGetNetSettings().ioTimeoutMs))
        return -2;
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        return -2;
    *out = doc.object();
    const int code = out->value(QLatin1String("code")).toInt(-2);
    return code == 0 && head.status == 200 ? 0 : (code != 0 ? code : -2);
}

// --- records ------------------------------------------------------------------------------------

qint64 SecondsOf(const FaceSearchTime& t)
{
    const QDateTime dt(QDate(int(t.year), int(t.month), int(t.day)), QTime(int(t.hour), int(t.minute), int(t.second)),
                       Qt::LocalTime);
    return dt.isValid() ? dt.toSecsSinceEpoch() : 0;
}

FaceSearchTime TimeOf(qint64 seconds)
{
    const time_t at = time_t(seconds);
    struct tm local;
    FaceSearchTime t{};
    if (!localtime_r(&at, &local))
        return t;
    t.year = uint32_t(local.tm_year + 1900);
    t.month = uint32_t(local.tm_mon + 1);
    t.day = uint32_t(local.tm_mday);
    t.hour = uint32_t(local.tm_hour);
    t.minute = uint32_t(local.tm_min);
    t.second = uint32_t(qMin(local.tm_sec, 59));
    return t;
}

// text into a fixed field: cut at a UTF-8 character boundary so that it and its NUL fit.
void CopyText(char* field, size_t size, const QByteArray& text)
{
    size_t n = qMin(size_t(text.size()), size - 1);
    while (n > 0 && n < size_t(text.size()) && (uchar(text[int(n)]) & 0xC0) == 0x80)
        --n;
    std::memset(field, 0, size);
    std::memcpy(field, text.constData(), n);
}

// A NUL-terminated text of a field that may lack its NUL.
QString FieldText(const char* field, size_t size)
{
    return QString::fromUtf8(field, int(strnlen(field, size)));
}

QByteArray Pct(const QByteArray& utf8)
{
    return QUrl::toPercentEncoding(QString::fromUtf8(utf8));
}

Connection* Conn(void* handle)
{
    return static_cast<Connection*>(handle);
}

void StopSearch(Connection* c)
{
    if (!c->search)
        return;
    c->search->stop = true;
    if (c->search->thread.joinable())
        c->search->thread.join();
    c->search.reset();
}

// The snapshot of the hit being delivered on this thread (null outside a delivery).
thread_local const QByteArray* t_delivering = nullptr;

void Deliver(Connection* c, int message, int kind, const void* record)
{
    std::lock_guard<std::mutex> lock(c->callbackMutex);
    if (c->callback)
        c->callback(c->context, 0, message, kind, record);
}

// The search thread: streams the hits, then the end.
void RunSearch(Connection* c, Search* s, QByteArray body, int kind)
{
    const KelFaceSearchSettings settings = KelFaceSearchGetSettings();
    {
        HttpCall call(c->account, &s->stop, settings.readTimeoutMs);
        Head head;
        const int rc = call.Open("POST", "/cgi-bin/facesearch", body, &head);
        body.clear();
        if (rc != 0 || head.status != 200) {
            qCWarning(lcFace, "face search on %s:%d not answered (%d, HTTP %d)", qPrintable(c->account.host),
                      c->account.port, rc, head.status);
        } else {
            QByteArray bytes, header, picture;
            int hits = 0;
            for (;;) {
                if (!call.Read(&bytes, 4, settings.readTimeoutMs))
                    break;
                const quint32 headerLength = qFromLittleEndian<quint32>(bytes.constData());
                if (headerLength < 20 || headerLength > quint32(MaxFrameHeader))
                    break; // the end (0), or no frame of this protocol
                if (!call.Read(&header, headerLength, settings.readTimeoutMs) || !call.Read(&bytes, 4, settings.readTimeoutMs))
                    break;
                const quint32 length = qFromLittleEndian<quint32>(bytes.constData());
                if (length > settings.maxSnapshotBytes) {
                    qCWarning(lcFace, "face search: a snapshot of %u bytes is over the limit; search ended", length);
                    break;
                }
                if (!call.Read(&picture, length, settings.readTimeoutMs))
                    break;
                const char* h = header.constData();
                FaceSearchHit hit{};
                hit.picture = uint64_t(uintptr_t(picture.constData()));
                hit.length = length;
                const FaceSearchTime time = TimeOf(qFromLittleEndian<qint64>(h));
                const uint32_t channel = qFromLittleEndian<quint32>(h + 8);
                const QByteArray name = header.mid(20);
                if (kind == 1) {
                    hit.feature.channel = channel;
                    CopyText(hit.feature.name, sizeof hit.feature.name, name);
                    hit.feature.time = time;
                    hit.feature.hasAttributes = uchar(h[16]) ? 1 : 0;
                    hit.feature.gender = uint8_t(h[17]);
                    hit.feature.age = uint8_t(h[18]);
                    hit.feature.glasses = uint8_t(h[19]);
                } else {
                    hit.sample.similarity = qMin<quint16>(qFromLittleEndian<quint16>(h + 12), 10000);
                    hit.sample.sampleIndex = qMin<quint16>(qFromLittleEndian<quint16>(h + 14), 4);
                    hit.sample.channel = channel;
                    CopyText(hit.sample.name, sizeof hit.sample.name, name);
                    hit.sample.time = time;
                }
                // A caller that keeps the picture shares this buffer; the next Read then fills a
                // buffer of its own instead of writing over it.
                t_delivering = &picture;
                Deliver(c, 0, kind, &hit);
                t_delivering = nullptr;
                ++hits;
            }
            qCDebug(lcFace, "face search on %s:%d: %d hits", qPrintable(c->account.host), c->account.port, hits);
        }
    }
    Deliver(c, 1, 0, nullptr);
}

int StartSearch(Connection* c, const QJsonObject& query, int kind)
{
    StopSearch(c);
    c->search.reset(new Search);
    Search* s = c->search.get();
    const QByteArray body = QJsonDocument(query).toJson(QJsonDocument::Compact);
    s->thread = std::thread([c, s, body, kind] { RunSearch(c, s, body, kind); });
    return 0;
}

QString MaskText(uint64_t mask)
{
    return QString::number(qulonglong(mask), 16);
}

} // namespace

QByteArray KelFaceSearchDeliveredPicture()
{
    return t_delivering ? *t_delivering : QByteArray();
}

void KelFaceSearchSetSettings(const KelFaceSearchSettings& settings)
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_settings = settings;
}

KelFaceSearchSettings KelFaceSearchGetSettings()
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_settings;
}

int KelFaceSearchCreate(void** handle, const char* cgiBaseUrl)
{
    if (!handle)
        return -6;
    *handle = nullptr;
    const CKelUrl url(cgiBaseUrl ? cgiBaseUrl : "");
    if (!url.IsValid() || QByteArray(url.GetProtocol().GetBuffer()) != "http")
        return -6;
    Account a;
    a.host = url.GetHost().ToQString();
    a.port = url.GetPort();
    a.user = QByteArray(url.GetUser().GetBuffer());
    a.password = QByteArray(url.GetPassword().GetBuffer());
    QJsonObject answer;
    if (int rc = JsonCall(a, "GET", "/cgi-bin/session", QByteArray(), &answer))
        return rc;
    auto* c = new Connection;
    c->account = a;
    *handle = c;
    return 0;
}

int KelFaceSearchDelete(void* handle)
{
    if (!handle)
        return 0;
    StopSearch(Conn(handle));
    delete Conn(handle);
    return 0;
}

int KelFaceSearchAttach(void* handle, void* context, KelFaceSearchCallback callback)
{
    if (!handle || !callback)
        return -6;
    std::lock_guard<std::mutex> lock(Conn(handle)->callbackMutex);
    Conn(handle)->context = context;
    Conn(handle)->callback = callback;
    return 0;
}

int KelFaceSearchDetach(void* handle, void* context, KelFaceSearchCallback callback)
{
    if (!handle)
        return -6;
    std::lock_guard<std::mutex> lock(Conn(handle)->callbackMutex);
    if (Conn(handle)->context != context || Conn(handle)->callback != callback)
        return -6;
    Conn(handle)->context = nullptr;
    Conn(handle)->callback = nullptr;
    return 0;
}

int KelFaceSearchPictureAttr(void* handle, const FaceAttrQuery* q)
{
    if (!handle || !q)
        return -6;
    const QJsonObject query{{QStringLiteral("mode"), QStringLiteral("attr")},
                            {QStringLiteral("mask"), MaskText(q->channelMask)},
                            {QStringLiteral("start"), double(SecondsOf(q->start))},
                            {QStringLiteral("end"), double(SecondsOf(q->end))},
                            {QStringLiteral("gender"), q->gender},
                            {QStringLiteral("age"), q->ageBand},
                            {QStringLiteral("glasses"), q->glasses},
                            {QStringLiteral("max"), q->maxResults[0]}};
    return StartSearch(Conn(handle), query, 1);
}

int KelFaceSearchPictureExt(void* handle, const FaceSampleQuery* q)
{
    if (!handle || !q)
        return -6;
    QJsonArray samples;
    for (const FaceSampleSlot& slot : q->samples) {
        if (!slot.picture || slot.length == 0)
            continue;
        const uint32_t n = qMin(slot.length, KelFaceSampleMaxBytes);
        samples.append(QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(uintptr_t(slot.picture)), int(n)).toBase64()));
    }
    QJsonObject query{{QStringLiteral("mode"), q->sampleFlag ? QStringLiteral("sample") : QStringLiteral("none")},
                      {QStringLiteral("mask"), MaskText(q->channelMask)},
                      {QStringLiteral("start"), double(SecondsOf(q->start))},
                      {QStringLiteral("end"), double(SecondsOf(q->end))},
                      {QStringLiteral("max"), q->maxResults[0]},
                      {QStringLiteral("similarity"), double(q->similarity)},
                      {QStringLiteral("source"), q->source}};
    if (q->sampleFlag)
        query.insert(QStringLiteral("samples"), samples);
    return StartSearch(Conn(handle), query, 0);
}

int KelFaceSearchDatabaseSearch(void* handle, FaceDatabaseList* list)
{
    if (!handle || !list)
        return -6;
    QJsonObject answer;
    if (int rc = JsonCall(Conn(handle)->account, "GET", "/cgi-bin/facedb?op=list", QByteArray(), &answer))
        return rc;
    std::memset(list, 0, sizeof *list);
    const QJsonArray dbs = answer.value(QLatin1String("databases")).toArray();
    // Only four fit; a device that names more is read no further.
    list->count = uint32_t(qMin(dbs.size(), 4));
    for (uint32_t i = 0; i < list->count; ++i) {
        const QJsonObject db = dbs[int(i)].toObject();
        list->databases[i].id = uint32_t(db.value(QLatin1String("id")).toInt());
        CopyText(list->databases[i].name, sizeof list->databases[i].name, db.value(QLatin1String("name")).toString().toUtf8());
    }
    return 0;
}

int KelFaceSearchDatabasePictureListSearch(void* handle, uint32_t databaseMask, const FacePictureFilter* filter,
                                           FaceDbPicture** list, uint32_t* count)
{
    if (!handle || !list || !count)
        return -6;
    *list = nullptr;
    *count = 0;
    const QByteArray name = filter ? QByteArray(filter->name, int(strnlen(filter->name, sizeof filter->name))) : QByteArray();
    QJsonObject answer;
    const QByteArray uri = "/cgi-bin/facedb?op=pictures&mask=" + QByteArray::number(databaseMask) + "&name=" + Pct(name);
    if (int rc = JsonCall(Conn(handle)->account, "GET", uri, QByteArray(), &answer))
        return rc;
    const QJsonArray pictures = answer.value(QLatin1String("pictures")).toArray();
    if (pictures.isEmpty())
        return 0;
    auto* out = static_cast<FaceDbPicture*>(std::calloc(size_t(pictures.size()), sizeof(FaceDbPicture)));
    if (!out)
        return -2;
    for (int i = 0; i < pictures.size(); ++i) {
        const QJsonObject p = pictures[i].toObject();
        FaceDbPicture& r = out[i];
        r.pictureId = uint32_t(p.value(QLatin1String("id")).toInt());
        r.gender = uint8_t(p.value(QLatin1String("gender")).toInt());
        r.certificateType = uint8_t(p.value(QLatin1String("certificateType")).toInt());
        CopyText(r.name, sizeof r.name, p.value(QLatin1String("name")).toString().toUtf8());
        CopyText(r.contact, sizeof r.contact, p.value(QLatin1String("contact")).toString().toUtf8());
        CopyText(r.province, sizeof r.province, p.value(QLatin1String("province")).toString().toUtf8());
        CopyText(r.city, sizeof r.city, p.value(QLatin1String("city")).toString().toUtf8());
        CopyText(r.certificateNo, sizeof r.certificateNo, p.value(QLatin1String("certificateNo")).toString().toUtf8());
        const QJsonArray birth = p.value(QLatin1String("birth")).toArray();
        r.birthYear = uint32_t(birth.at(0).toInt());
        r.birthMonth = uint32_t(birth.at(1).toInt());
        r.birthDay = uint32_t(birth.at(2).toInt());
    }
    *list = out;
    *count = uint32_t(pictures.size());
    return 0;
}

int KelFaceSearchDatabaseGetPicture(void* handle, uint32_t pictureId, uint8_t** data, uint32_t* length)
{
    if (!handle || !data || !length)
        return -6;
    *data = nullptr;
    *length = 0;
    QJsonObject answer;
    if (int rc = JsonCall(Conn(handle)->account, "GET", "/cgi-bin/facedb?op=picture&id=" + QByteArray::number(pictureId),
                          QByteArray(), &answer))
        return rc;
    const QByteArray jpeg = QByteArray::fromBase64(answer.value(QLatin1String("jpeg")).toString().toLatin1());
    if (jpeg.isEmpty() || uint32_t(jpeg.size()) > KelFaceSearchGetSettings().maxSnapshotBytes)
        return -2;
    *data = static_cast<uint8_t*>(std::malloc(size_t(jpeg.size())));
    if (!*data)
        return -2;
    std::memcpy(*data, jpeg.constData(), size_t(jpeg.size()));
    *length = uint32_t(jpeg.size());
    return 0;
}

int KelFaceSearchDatabaseAdd(void* handle, const char* nameUtf8, int)
{
    if (!handle || !nameUtf8 || !*nameUtf8)
        return -6;
    QJsonObject answer;
    return JsonCall(Conn(handle)->account, "GET", "/cgi-bin/facedb?op=create&name=" + Pct(QByteArray(nameUtf8)),
                    QByteArray(), &answer);
}

int KelFaceSearchFacePictureAdd(void* handle, const FacePictureBuffer* picture, uint32_t databaseId,
                                const FaceDbPicture* r, int)
{
    if (!handle || !picture || !r || !picture->data || picture->length == 0 ||
        picture->length > KelFaceSearchGetSettings().maxSnapshotBytes)
        return -6;
    const QByteArray jpeg(reinterpret_cast<const char*>(uintptr_t(picture->data)), int(picture->length));
    const QJsonObject body{{QStringLiteral("gender"), int(r->gender)},
                           {QStringLiteral("certificateType"), int(r->certificateType)},
                           {QStringLiteral("name"), FieldText(r->name, sizeof r->name)},
                           {QStringLiteral("contact"), FieldText(r->contact, sizeof r->contact)},
                           {QStringLiteral("province"), FieldText(r->province, sizeof r->province)},
                           {QStringLiteral("city"), FieldText(r->city, sizeof r->city)},
                           {QStringLiteral("certificateNo"), FieldText(r->certificateNo, sizeof r->certificateNo)},
                           {QStringLiteral("birth"), QJsonArray{int(r->birthYear), int(r->birthMonth), int(r->birthDay)}},
                           {QStringLiteral("jpeg"), QString::fromLatin1(jpeg.toBase64())}};
    qCDebug(lcFace, "adding face \"%s\" to database %u", r->name[0] ? qPrintable(FieldText(r->name, sizeof r->name)) : "",
            databaseId);
    QJsonObject answer;
    return JsonCall(Conn(handle)->account, "POST", "/cgi-bin/facedb?op=addface&db=" + QByteArray::number(databaseId),
                    QJsonDocument(body).toJson(QJsonDocument::Compact), &answer);
}

// CGI connections to devices: HTTP on the device's HTTP port with its digest or basic
// authentication. Calls block on the caller's thread (a socket of the call, no event loop).
#include <KelBase/KelUiThreadCheck.h>
#include <KelBase/KelHttpAuth.h>
#include <KelBase/CKelUrl.h>
#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGI.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcCgi, "kel.device.cgi")

constexpr int MaxAnswer = 4 * 1024 * 1024; // body, and raw bytes of a chunked body
// Caps what is buffered while the end of a head or trailer has not been found.
constexpr int MaxHead = 64 * 1024;         // status line, headers, and the trailer of a chunked body

// What a KEL_CGI handle points to: the settings for reaching and logging in to a device, not an
// open socket, since Get connects anew for each request. KelCGIConfigCreate allocates it and
// KelCGIConfigDelete frees it.
struct CgiConnection
{
    QString host;
    int port = 0;
    QByteArray user;
    QByteArray password;
    // "https": TLS with the peer's certificate checked against the system's authorities.
    bool tls = false;
    // The password goes only as a Digest answer (never Basic).
    bool digestOnly = false;
    // Answers that the caller reads through pointers (media search records) live here.
    QByteArray owned;
};

struct HttpAnswer
{
    int status = 0;
    QList<QByteArray> challenges; // the WWW-Authenticate headers, in order
    QByteArray body;
};

// Reads one HTTP/1.1 answer as its bytes come. The answer ends where its head says its body
// ends (Content-Length, or the last chunk of a chunked body), so that a device that keeps the
// connection open is not waited for; without either it ends when the device closes.
class AnswerReader
{
public:
    // More asks for further bytes or for End; Done and Bad are final, and Bad comes with a text in
    // Error().
    enum State { More, Done, Bad };

    // Can be called with pieces cut anywhere, even inside a line or a CRLF: m_phase and m_left
    // remember where parsing stopped, and unparsed bytes stay in m_data.
    State Feed(const QByteArray& bytes)
    {
        m_data += bytes;
        const State state = Step();
        // What was parsed goes at once; the rest waits for more bytes.
        m_data.remove(0, m_pos);
        // m_pos indexes m_data, so it has to go back to 0 together with the removal.
        m_pos = 0;
        return state;
    }
    // The device closed the connection.
    State End()
    {
        // Only an answer that declared no length is completed by the close; in every other phase
        // bytes are still missing.
        if (m_phase == ToClose)
            return Done;
        if (!m_error)
            m_error = "the device closed the connection before the answer was whole";
        return Bad;
    }
    const char* Error() const { return m_error; }

    HttpAnswer answer;

private:
    // Head leads to Length, ChunkSize, ToClose or, for an answer without a body, to Finished. A
    // chunked body goes round ChunkSize, ChunkData and ChunkEnd until a chunk of size 0 leads to
    // Trailer and then Finished.
    enum Phase { Head, Length, ChunkSize, ChunkData, ChunkEnd, Trailer, ToClose, Finished };

    State Fail(const char* why)
    {
        // Only the pointer is kept, so why must be a string literal or live as long as the reader.
        m_error = why;
        return Bad;
    }

    int Pending() const { return m_data.size() - m_pos; }

    // A line of the head or of a chunked body; false when none is whole yet.
    bool TakeLine(QByteArray* line)
    {
        const int nl = m_data.indexOf('\n', m_pos);
        if (nl < 0)
            return false;
        *line = m_data.mid(m_pos, nl - m_pos);
        // A line ended by a bare LF is taken as well.
        if (line->endsWith('\r'))
            line->chop(1);
        m_pos = nl + 1;
        return true;
    }

    int TakeBody()
    {
        // With 100 bytes left of a chunk and 30 pending it takes 30 and leaves 70 for the next
        // Feed. It stops at m_left, so the bytes after a chunk are not mistaken for body.
        const int n = int(qMin<qint64>(m_left, Pending()));
        answer.body.append(m_data.constData() + m_pos, n);
        m_pos += n;
        m_left -= n;
        return n;
    }

    // Fills in the status and the challenges and chooses the phase that reads the body. More only
    // means that Step goes on; Bad ends the answer.
    State ParseHead(const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        // value() gives an empty array for a missing part, so an empty or short status line fails
        // the checks below instead of reading past the list.
        const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
        if (!status.value(0).startsWith("HTTP/"))
            return Fail("no HTTP status line");
        bool ok = false;
        answer.status = status.value(1).toInt(&ok);
        if (!ok || answer.status < 100 || answer.status > 999)
            return Fail("no HTTP status");
        // -1 stands for no Content-Length at all; 0 is a declared empty body, which ends at once
        // instead of waiting for the close.
        qint64 length = -1;
        bool chunked = false, encoded = false;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "www-authenticate") {
                answer.challenges.append(value);
            } else if (name == "content-length") {
                // Digits only; several headers must agree.
                const bool digits = !value.isEmpty() && value.size() <= 18 &&
                                    std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
                // At most 18 digits always fit a qint64, so the conversion cannot overflow.
                // Headers of 10 and 10 agree; 10 and 12 leave the end of the body unclear and are
                // refused.
                if (!digits || (length >= 0 && length != value.toLongLong()))
                    return Fail("a Content-Length that is no length");
                length = value.toLongLong();
            } else if (name == "transfer-encoding") {
                encoded = true;
                // Only the last coding marks the end of the body: "gzip, chunked" is read in
                // chunks, "chunked, gzip" up to the close.
                chunked = value.toLower().split(',').last().trimmed() == "chunked";
            }
        }
        // Answers that never carry a body.
        if (answer.status < 200 || answer.status == 204 || answer.status == 304) {
            m_phase = Finished;
        } else if (encoded) {
            // The transfer coding decides, whatever a Content-Length says.
            m_phase = chunked ? ChunkSize : ToClose;
        } else if (length >= 0) {
            // Refused on the declared length, before any of the body is collected.
            if (length > MaxAnswer)
                return Fail("an answer larger than the client takes");
            m_left = length;
            m_phase = Length;
        } else {
            m_phase = ToClose;
        }
        return More;
    }

    // Runs through as many phases as the buffered bytes allow. A case either returns or sets the
    // next phase and breaks out of the switch to go round again, so a small answer can pass from
    // Head to Done in one call.
    State Step()
    {
        for (;;) {
            switch (m_phase) {
            case Head: {
                const int end = m_data.indexOf("\r\n\r\n");
                if (end < 0)
                    return m_data.size() > MaxHead ? Fail("an answer head without end") : More;
                // The check above sees only heads without an end; this one catches a head whose
                // end arrived in the same read that passed the limit.
                if (end > MaxHead)
                    return Fail("an answer head without end");
                // Skips the four bytes of the blank line, so m_pos stands on the first body byte
                // for the next phase.
                m_pos = end + 4;
                if (ParseHead(m_data.left(end)) == Bad)
                    return Bad;
                break;
            }
            case Length:
                TakeBody();
                if (m_left > 0)
                    return More;
                m_phase = Finished;
                break;
            case ChunkSize: {
                QByteArray line;
                if (!TakeLine(&line))
                    return Pending() > 1024 ? Fail("a chunk size line without end") : More;
                // Whatever follows a semicolon is a chunk extension and is ignored: "1a;x=1" is a
                // chunk of 26 bytes.
                const int semicolon = line.indexOf(';');
                const QByteArray hex = (semicolon >= 0 ? line.left(semicolon) : line).trimmed();
                // Eight hex digits are at most 4294967295, which a qint64 holds without a sign
                // problem.
                bool ok = !hex.isEmpty() && hex.size() <= 8;
                const qint64 size = ok ? hex.toLongLong(&ok, 16) : -1;
                if (!ok || size < 0)
                    return Fail("a chunk size that is no size");
                // Checked before the chunk's data is read: with 3 MiB collected, a chunk of 2 MiB
                // is refused by its size line alone.
                if (size > MaxAnswer - answer.body.size())
                    return Fail("an answer larger than the client takes");
                // The 2 stands for the line ending that TakeLine removed.
                m_rawChunked += line.size() + 2;
                m_left = size;
                m_phase = size == 0 ? Trailer : ChunkData;
                break;
            }
            case ChunkData:
                m_rawChunked += TakeBody();
                if (m_left > 0)
                    return More;
                m_phase = ChunkEnd;
                break;
            case ChunkEnd: {
                // The CRLF can be split between two reads, so both bytes must be there before
                // either is checked.
                if (Pending() < 2)
                    return More;
                if (m_data[m_pos] != '\r' || m_data[m_pos + 1] != '\n')
                    return Fail("a chunk that does not end where its size says");
                m_pos += 2;
                // Many empty-looking chunks of a few bytes each still count.
                m_rawChunked += 2;
                // The body limit alone does not bound the framing. A one-byte chunk costs 6 raw
                // bytes (3 for the size line, 1 of data, 2 for the CRLF), so about 1.4 million of
                // them reach this limit of 8 MiB with far less than 4 MiB of body.
                if (m_rawChunked > 2 * qint64(MaxAnswer))
                    return Fail("an answer larger than the client takes");
                m_phase = ChunkSize;
                break;
            }
            case Trailer: {
                QByteArray line;
                if (!TakeLine(&line))
                    return Pending() > MaxHead ? Fail("a trailer without end") : More;
                // Trailer fields are counted but not kept; the empty line ends the answer.
                m_trailer += line.size() + 2;
                if (m_trailer > MaxHead)
                    return Fail("a trailer without end");
                if (line.isEmpty())
                    m_phase = Finished;
                break;
            }
            case ToClose:
                answer.body.append(m_data.constData() + m_pos, Pending());
                m_pos = m_data.size();
                // More even when nothing is pending, because only End can complete this phase.
                return answer.body.size() > MaxAnswer ? Fail("an answer larger than the client takes") : More;
            case Finished:
                // Bytes after the answer belong to nothing the client asked.
                m_pos = m_data.size();
                return Done;
            }
        }
    }

    QByteArray m_data; // bytes not parsed yet, from m_pos on
    int m_pos = 0;
    Phase m_phase = Head;
    qint64 m_left = 0;       // of the body or the current chunk
    qint64 m_rawChunked = 0; // bytes of a chunked body as they came
    qint64 m_trailer = 0;
    const char* m_error = nullptr;
};

// One request (GET, or POST with a body) on a connection of its own; 0 or Unreachable / TimedOut.
// The answer comes within answerMs, or within the layer's IO time-out when that is 0.
int Get(const CgiConnection& c, const QByteArray& path, const QByteArray& authorization, HttpAnswer* answer,
        const QByteArray& method = "GET", const QByteArray& requestBody = QByteArray(), int answerMs = 0)
{
    // The query is left out of the label, so calls that differ only in their parameters share one.
    KEL_UI_THREAD_CALL(("KelNetCGI " + method + ' ' + path.split('?').value(0)).constData());
    const KelDeviceNetSettings s = KelDeviceGetNetSettings();
    // Serves both cases: after a plain connectToHost a QSslSocket behaves as an ordinary TCP
    // socket.
    QSslSocket socket;
    if (c.tls) {
        // Verification stays Qt's default (VerifyPeer): a device whose certificate the system
        // does not trust, or that names another host, gets no request and no credentials.
        socket.connectToHostEncrypted(c.host, quint16(c.port));
        if (!socket.waitForEncrypted(s.connectTimeoutMs)) {
            qCWarning(lcCgi, "device %s:%d: no trusted TLS connection", qPrintable(c.host), c.port);
            return socket.error() == QAbstractSocket::SocketTimeoutError ? KelDeviceError::TimedOut : KelDeviceError::Unreachable;
        }
    } else {
        socket.connectToHost(c.host, quint16(c.port));
        if (!socket.waitForConnected(s.connectTimeoutMs))
            return socket.error() == QAbstractSocket::SocketTimeoutError ? KelDeviceError::TimedOut : KelDeviceError::Unreachable;
    }
    // path goes into the request line as it is, so callers must pass it already encoded, without
    // spaces or line breaks. One request per connection, hence "Connection: close".
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: " + c.host.toUtf8() + ':' + QByteArray::number(c.port) +
                         "\r\nConnection: close\r\n";
    if (!authorization.isEmpty())
        request += "Authorization: " + authorization + "\r\n";
    // The length is sent even when it is 0, as in the first request of Exchange, so the device
    // knows that no body follows.
    if (method != "GET")
        request += "Content-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(requestBody.size()) + "\r\n";
    socket.write(request + "\r\n");
    if (method != "GET")
        socket.write(requestBody);
    AnswerReader reader;
    AnswerReader::State state = AnswerReader::More;
    QElapsedTimer clock;
    // Started after connecting, so the connect time-out and the answer time-out do not eat into
    // each other.
    clock.start();
    while (state == AnswerReader::More) {
        // Buffered bytes are read before the connection state is looked at; otherwise the end of
        // an answer sent just before the device closed would be lost.
        if (socket.bytesAvailable() == 0) {
            if (socket.state() != QAbstractSocket::ConnectedState) {
                state = reader.End();
                break;
            }
            // The limit covers the whole answer, not each read: with 10000 ms allowed and 7000
            // gone, the next wait lasts at most 3000. A device that trickles bytes cannot extend
            // it.
            const qint64 left = (answerMs > 0 ? answerMs : s.ioTimeoutMs) - clock.elapsed();
            if (left <= 0)
                return KelDeviceError::TimedOut;
            // A failed wait on a connection that has closed is no time-out; the loop goes on and
            // either reads what is left or asks End for the verdict.
            if (!socket.waitForReadyRead(int(left)) && socket.state() == QAbstractSocket::ConnectedState)
                return KelDeviceError::TimedOut;
        }
        state = reader.Feed(socket.read(64 * 1024));
    }
    if (state == AnswerReader::Bad) {
        qCWarning(lcCgi, "device %s:%d: %s", qPrintable(c.host), c.port, reader.Error());
        return KelDeviceError::Unreachable;
    }
    *answer = reader.answer;
    return 0;
}

// A challenge field as it may go into a request: no line breaks (they would end the header
// line and start one of the device's choosing), no other control characters and no quotes
// (they would end the quoted field).
QByteArray CleanField(const QByteArray& value)
{
    QByteArray out;
    out.reserve(value.size());
    for (const char ch : value) {
        // Through uchar, because a signed char above 0x7f would be negative, compare as less than
        // 0x20 and drop the bytes of UTF-8 text.
        const uchar u = uchar(ch);
        if (u >= 0x20 && u != 0x7f && ch != '"' && ch != '\\')
            out += ch;
    }
    return out;
}

struct Challenge
{
    QByteArray scheme; // lower case
    QByteArray params; // the auth-params after the scheme
};

// The challenges of the WWW-Authenticate headers: one header may hold several, each a scheme
// followed by its comma-separated parameters.
QList<Challenge> Challenges(const QList<QByteArray>& headers)
{
    // For Digest realm="a,b", nonce="x", Basic realm="c" the elements are Digest realm="a,b", then
    // nonce="x", then Basic realm="c". That gives two challenges, the first with the parameters
    // realm="a,b", nonce="x".
    QList<Challenge> out;
    for (const QByteArray& header : headers) {
        // Comma-separated elements, commas inside quotes left alone.
        QList<QByteArray> elements;
        QByteArray current;
        bool quoted = false;
        for (int i = 0; i < header.size(); ++i) {
            const char ch = header[i];
            if (ch == '"')
                quoted = !quoted;
            if (ch == ',' && !quoted) {
                elements.append(current);
                current.clear();
            } else {
                current += ch;
            }
        }
        // The last element has no comma after it, so it is added here.
        elements.append(current);
        for (QByteArray element : qAsConst(elements)) {
            element = element.trimmed();
            if (element.isEmpty())
                continue;
            const int space = element.indexOf(' ');
            const int eq = element.indexOf('=');
            // A new challenge starts with a scheme word: alone, or followed by a space before
            // any '='.
            if (eq < 0 || (space > 0 && space < eq)) {
                // A scheme word alone, with neither a space nor '=', becomes a challenge with
                // empty parameters.
                const QByteArray scheme = space > 0 ? element.left(space) : element;
                out.append({scheme.toLower(), space > 0 ? element.mid(space + 1).trimmed() : QByteArray()});
            } else if (!out.isEmpty()) {
                // A parameter belongs to the scheme before it; one that comes before any scheme is
                // dropped.
                Challenge& last = out.last();
                last.params += (last.params.isEmpty() ? "" : ", ") + element;
            }
        }
    }
    return out;
}

// The Authorization header for a 401: Digest when the device offers it, Basic only when Basic is
// all it offers, else nothing (empty).
QByteArray Authorization(const CgiConnection& c, const QByteArray& path, const QList<QByteArray>& headers,
                         const QByteArray& method = "GET")
{
    const QList<Challenge> challenges = Challenges(headers);
    // The first Digest wins wherever it stands, so a device cannot obtain Basic by listing it
    // first.
    for (const Challenge& ch : challenges) {
        if (ch.scheme != "digest")
            continue;
        const QHash<QByteArray, QByteArray> p = KelHttpAuthParams(ch.params);
        // Cleaned before hashing, so that the response is computed over the same realm and nonce
        // that the header carries.
        const QByteArray realm = CleanField(p.value("realm"));
        const QByteArray nonce = CleanField(p.value("nonce"));
        const QByteArray cnonce = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        // The count of requests made with this nonce. Authorization runs once for each 401 and its
        // result goes with one request, so it stays at 1.
        const QByteArray nc = "00000001";
        const QByteArray ha1 = KelHttpMd5Hex(c.user + ':' + realm + ':' + c.password);
        // Method and path are part of the hash, so the header fits only the request it was made
        // for; path must equal the one in the request line, query included.
        const QByteArray ha2 = KelHttpMd5Hex(method + ':' + path);
        const QByteArray response = KelHttpMd5Hex(ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ":auth:" + ha2);
        return "Digest username=\"" + c.user + "\", realm=\"" + realm + "\", nonce=\"" + nonce + "\", uri=\"" + path +
               "\", qop=auth, nc=" + nc + ", cnonce=\"" + cnonce + "\", response=\"" + response + "\", algorithm=MD5";
    }
    // all_of is true for an empty list, hence the separate check: a 401 without any challenge must
    // not lead to Basic. Any other scheme beside Basic also makes this false.
    const bool basicOnly = !challenges.isEmpty() &&
                           std::all_of(challenges.begin(), challenges.end(), [](const Challenge& ch) { return ch.scheme == "basic"; });
    if (basicOnly && !c.digestOnly)
        return "Basic " + (c.user + ':' + c.password).toBase64();
    return QByteArray();
}

// An authenticated request; the answer as it came, or a KelDeviceError code. A body goes only
// with the authenticated request (the first one is answered with the challenge).
int Exchange(const CgiConnection& c, const QByteArray& method, const QByteArray& path, const QByteArray& requestBody,
             HttpAnswer* out, int answerMs = 0)
{
    HttpAnswer first;
    // Sent without credentials and without the body, to learn whether and how the device wants a
    // login.
    int rc = Get(c, path, QByteArray(), &first, method, QByteArray(), answerMs);
    if (rc != 0 || first.status != 401) {
        *out = first;
        return rc;
    }
    // The method must be the one of the second request, as it goes into the Digest hash.
    const QByteArray authorization = Authorization(c, path, first.challenges, method);
    if (authorization.isEmpty()) {
        qCWarning(lcCgi, "device %s:%d: refused to log in: the device asks for no authentication this client "
                         "answers (%d challenges)",
                  qPrintable(c.host), c.port, int(first.challenges.size()));
        return KelDeviceError::NotSupported;
    }
    *out = HttpAnswer();
    // A second 401 is not retried; it comes back as the status in out. answerMs holds for each of
    // the two requests, so the exchange can take about twice that, plus connecting.
    return Get(c, path, authorization, out, method, requestBody, answerMs);
}

// An authenticated GET; the answer's JSON body, or a KelDeviceError code.
int Call(const CgiConnection& c, const QByteArray& path, QJsonObject* body, int answerMs = 0)
{
    // Nothing is remembered between calls: where the device wants a login, each call makes two
    // connections, first without and then with credentials.
    HttpAnswer first;
    int rc = Get(c, path, QByteArray(), &first, "GET", QByteArray(), answerMs);
    if (rc != 0)
        return rc;
    HttpAnswer answer = first;
    if (first.status == 401) {
        const QByteArray authorization = Authorization(c, path, first.challenges);
        if (authorization.isEmpty()) {
            // The credentials go only where the device asks for them in a way this client speaks.
            qCWarning(lcCgi, "device %s:%d: refused to log in: the device asks for no authentication this client "
                             "answers (%d challenges)",
                      qPrintable(c.host), c.port, int(first.challenges.size()));
            return KelDeviceError::NotSupported;
        }
        answer = HttpAnswer();
        rc = Get(c, path, authorization, &answer, "GET", QByteArray(), answerMs);
        if (rc != 0)
            return rc;
    }
    // A body that is not a JSON object gives an empty object, so the lookups below fall back to
    // their defaults.
    const QJsonDocument doc = QJsonDocument::fromJson(answer.body);
    *body = doc.object();
    // The device's own code is preferred to the HTTP status: a 404 with code 7 returns 7, a 404
    // without a code returns Unreachable. With status 200 a missing code means success.
    if (answer.status != 200)
        return body->value(QLatin1String("code")).toInt(KelDeviceError::Unreachable);
    return body->value(QLatin1String("code")).toInt(0);
}

} // namespace

int KelCGIConfigCreate(KEL_CGI* cgi, const char* url)
{
    // Without flags Basic is allowed where it is all the device offers.
    return KelCGIConfigCreate(cgi, url, 0);
}

// Parses the URL and makes one real call, so a wrong password or an unreachable device shows up
// here and not at first use. *cgi is null unless 0 is returned.
int KelCGIConfigCreate(KEL_CGI* cgi, const char* url, unsigned flags)
{
    if (!cgi)
        return KelDeviceError::BadArgument;
    *cgi = nullptr;
    const CKelUrl parsed(url ? url : "");
    if (!parsed.IsValid())
        return KelDeviceError::BadArgument;
    const QByteArray protocol(parsed.GetProtocol().GetBuffer());
    // Without TLS support an https URL fails here; it does not fall back to plain HTTP.
    if (protocol == "https" && !QSslSocket::supportsSsl())
        return KelDeviceError::NotSupported;
    auto* c = new CgiConnection;
    c->tls = protocol == "https";
    c->digestOnly = (flags & KelCGIDigestOnly) != 0;
    c->host = parsed.GetHost().ToQString();
    c->port = parsed.GetPort();
    c->user = QByteArray(parsed.GetUser().GetBuffer());
    c->password = QByteArray(parsed.GetPassword().GetBuffer());
    QJsonObject body;
    const int rc = Call(*c, "/cgi-bin/session", &body);
    if (rc != 0) {
        // The handle has not been given out yet, so nobody else could free it.
        delete c;
        return rc;
    }
    *cgi = c;
    return 0;
}

int KelCGIConfigDelete(KEL_CGI cgi)
{
    // Deleting null does nothing, so a handle that was never created is accepted. The buffer from
    // KelCGIOwnedBuffer goes with the connection.
    delete static_cast<CgiConnection*>(cgi);
    return 0;
}

int KelCGIGetRecordStatus(KEL_CGI cgi, KelCGIRecordStatus* status)
{
    if (!status)
        return KelDeviceError::BadArgument;
    // Frees the entries of an earlier call, so status must be zeroed before its first use; an
    // uninitialised entries pointer would be passed to free.
    KelCGIFreeRecordStatus(status);
    auto* c = static_cast<CgiConnection*>(cgi);
    if (!c)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    const int rc = Call(*c, "/cgi-bin/recordstatus", &body);
    if (rc != 0)
        return rc;
    const QJsonArray channels = body.value(QLatin1String("channels")).toArray();
    // No channels is a success with count 0 and entries null.
    if (channels.isEmpty())
        return 0;
    // From calloc, because KelCGIFreeRecordStatus releases it with free, and because the zeroed
    // memory ends each name.
    auto* entries = static_cast<KelCGIRecordStatusEntry*>(calloc(size_t(channels.size()), sizeof(KelCGIRecordStatusEntry)));
    if (!entries)
        return KelDeviceError::Unreachable;
    for (int i = 0; i < channels.size(); ++i) {
        const QJsonObject ch = channels[i].toObject();
        // An entry without a channel number gets its position, counted from 1.
        entries[i].channel = uint32_t(ch.value(QLatin1String("channel")).toInt(i + 1));
        entries[i].recording = ch.value(QLatin1String("recording")).toInt() ? 1 : 0;
        // One byte less than the field, so that the last one stays zero.
        const QByteArray name = ch.value(QLatin1String("name")).toString().toUtf8().left(int(sizeof(entries[i].name)) - 1);
        memcpy(entries[i].name, name.constData(), size_t(name.size()));
    }
    status->count = channels.size();
    status->entries = entries;
    return 0;
}

void KelCGIFreeRecordStatus(KelCGIRecordStatus* status)
{
    if (!status)
        return;
    free(status->entries);
    // Cleared so that a second call frees null, which does nothing, and so that the struct can be
    // filled again.
    status->entries = nullptr;
    status->count = 0;
}

namespace {

CgiConnection* Of(KEL_CGI cgi)
{
    return static_cast<CgiConnection*>(cgi);
}

QByteArray ChannelPath(const char* path, int ch)
{
    // Gives, for channel 3, "/cgi-bin/stitching?channel=3". The '?' is already used, so callers
    // add further parameters with '&'.
    return QByteArray(path) + "?channel=" + QByteArray::number(ch);
}

int32_t IntOf(const QJsonObject& o, const char* key)
{
    // A missing or non-numeric field reads as 0.
    return int32_t(o.value(QLatin1String(key)).toInt());
}

} // namespace

int KelCGIConfigGetChannelAbility(KEL_CGI cgi, KelCGIChannelAbility* ability)
{
    if (!ability)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    // words[0] is input: the caller puts the channel number there, and it is left unchanged.
    const int rc = Call(*Of(cgi), ChannelPath("/cgi-bin/channelability", int(ability->words[0])), &body);
    if (rc != 0)
        return rc;
    const QJsonArray words = body.value(QLatin1String("words")).toArray();
    // The reply's list starts at words[1]. at() past the end gives an undefined value, so a short
    // list fills the rest with 0.
    for (int i = 1; i < 9; ++i)
        ability->words[i] = uint32_t(words.at(i - 1).toInt());
    return 0;
}

int KelCGIConfigGetWarnningLightWhistle(KEL_CGI cgi, int ch, KelCGILightWhistle* reply)
{
    if (!reply)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    const int rc = Call(*Of(cgi), ChannelPath("/cgi-bin/lightwhistle", ch), &body);
    if (rc != 0)
        return rc;
    // Reached only on success; after an error the caller's struct still holds its old contents.
    reply->light = IntOf(body, "light");
    reply->whistle = IntOf(body, "whistle");
    reply->lightPresent = IntOf(body, "lightPresent") ? 1 : 0;
    reply->whistlePresent = IntOf(body, "whistlePresent") ? 1 : 0;
    return 0;
}

int KelCGIConfigSetWarnningLight(KEL_CGI cgi, int ch)
{
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    // The request names what to toggle but carries no wanted state; the lightwhistle query without
    // toggle reads the state.
    return Call(*Of(cgi), ChannelPath("/cgi-bin/lightwhistle", ch) + "&toggle=light", &body);
}

int KelCGIConfigSetWhistle(KEL_CGI cgi, int ch)
{
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    return Call(*Of(cgi), ChannelPath("/cgi-bin/lightwhistle", ch) + "&toggle=whistle", &body);
}

int KelCGIConfigGetImageStitchingConfig(KEL_CGI cgi, int ch, int32_t config[4])
{
    if (!config)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    const int rc = Call(*Of(cgi), ChannelPath("/cgi-bin/stitching", ch), &body);
    if (rc != 0)
        return rc;
    config[0] = IntOf(body, "switch");
    config[1] = IntOf(body, "distance");
    // The reply supplies two values; the other two are zeroed so that the caller does not read
    // leftovers.
    config[2] = config[3] = 0;
    return 0;
}

int KelCGIConfigSetImageStitchingConfig(KEL_CGI cgi, int ch, const int32_t config[4])
{
    if (!config)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    // Only config[1] is sent; the other three values are not read.
    return Call(*Of(cgi), ChannelPath("/cgi-bin/stitching", ch) + "&distance=" + QByteArray::number(config[1]), &body);
}

int KelCGIGetAlarmStatus(KEL_CGI cgi, int ch, KelCGIAlarmStatus* status)
{
    if (!status)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    const int rc = Call(*Of(cgi), ChannelPath("/cgi-bin/alarmout", ch), &body);
    if (rc != 0)
        return rc;
    status->output = IntOf(body, "output");
    const QByteArray state = body.value(QLatin1String("state")).toString().toLatin1().left(int(sizeof(status->state)) - 1);
    // The whole field is cleared first, so a shorter state leaves nothing of the old one behind
    // and ends with a zero.
    memset(status->state, 0, sizeof(status->state));
    memcpy(status->state, state.constData(), size_t(state.size()));
    return 0;
}

int KelCGISetAlarmOutSwitch(KEL_CGI cgi, int ch, int output, int state)
{
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    // Any non-zero state is sent as 1.
    return Call(*Of(cgi), ChannelPath("/cgi-bin/alarmout", ch) + "&output=" + QByteArray::number(output) +
                              "&state=" + QByteArray::number(state ? 1 : 0),
                &body);
}

int KelCGISetPTZ3DLocate(KEL_CGI cgi, int ch, int fromX, int fromY, int toX, int toY, int op)
{
    if (!cgi)
        return KelDeviceError::NoHandle;
    QJsonObject body;
    return Call(*Of(cgi), ChannelPath("/cgi-bin/ptz3d", ch) + "&fromX=" + QByteArray::number(fromX) +
                              "&fromY=" + QByteArray::number(fromY) + "&toX=" + QByteArray::number(toX) +
                              "&toY=" + QByteArray::number(toY) + "&op=" + QByteArray::number(op),
                &body);
}

// For the library's other files: one authenticated call on an open connection.
int KelCGIRequest(KEL_CGI cgi, const QByteArray& path, QJsonObject* body, int timeoutMs)
{
    if (!cgi)
        return KelDeviceError::NoHandle;
    // A negative time-out becomes 0, which selects the layer's IO time-out.
    return Call(*Of(cgi), path, body, qMax(0, timeoutMs));
}

int KelCGIExchange(KEL_CGI cgi, const QByteArray& method, const QByteArray& path, const QByteArray& requestBody,
                   QByteArray* answer, int timeoutMs)
{
    if (!cgi)
        return KelDeviceError::NoHandle;
    HttpAnswer a;
    const int rc = Exchange(*Of(cgi), method, path, requestBody, &a, qMax(0, timeoutMs));
    if (rc != 0)
        return rc;
    *answer = a.body;
    // The body has already been handed out, so the caller can read it even when an error code is
    // returned. Unlike Call, a 200 is not searched for a code, since the body need not be JSON.
    if (a.status != 200) {
        const int code = QJsonDocument::fromJson(a.body).object().value(QLatin1String("code")).toInt(0);
        return code != 0 ? code : KelDeviceError::Unreachable;
    }
    return 0;
}

QByteArray* KelCGIOwnedBuffer(KEL_CGI cgi)
{
    // One buffer per connection, valid until KelCGIConfigDelete.
    return cgi ? &Of(cgi)->owned : nullptr;
}

int KelCGIConfigSmartSearch(KEL_CGI cgi, int channel, const KelCGISmartSearchRequest* request, unsigned char marks[86400])
{
    if (!request || !marks || channel < 0)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    // Reads year, month and day from f[0] to f[2] and the time from f[4] to f[6], as local time;
    // f[3] is not used.
    auto at = [](const int32_t f[7]) {
        return QDateTime(QDate(f[0], f[1], f[2]), QTime(f[4], f[5], f[6]));
    };
    const QDateTime from = at(request->start), to = at(request->end);
    // Dates that do not exist, such as 31 February, are refused before anything is sent.
    if (!from.isValid() || !to.isValid())
        return KelDeviceError::BadArgument;
    // Channels count from 0 here and from 1 in the request: channel 0 goes out as channel=1. The
    // ChannelPath callers pass their number unchanged.
    QByteArray path = "/cgi-bin/smartsearch?channel=" + QByteArray::number(channel + 1) +
                      "&type=" + QByteArray::number(request->type) +
                      "&start=" + QByteArray::number(from.toSecsSinceEpoch()) +
                      "&end=" + QByteArray::number(to.toSecsSinceEpoch());
    // The area goes as hex, two characters per byte, and is cut at 1024 bytes to bound the length
    // of the request line.
    if (request->area && request->areaSize > 0)
        path += "&area=" + QByteArray(reinterpret_cast<const char*>(request->area), qMin(request->areaSize, 1024)).toHex();
    QJsonObject body;
    const int rc = Call(*Of(cgi), path, &body);
    if (rc != 0)
        return rc;
    // Cleared only once the call has succeeded, so a failed search leaves the caller's marks
    // alone.
    std::memset(marks, 0, 86400);
    // Runs count from the start; the buffer from the start's midnight.
    const qint64 offset = QDateTime(from.date(), QTime(0, 0)).secsTo(from);
    // A run is first second, last second (inclusive) and mark. With a start at 08:30 the offset is
    // 30600, so the run 10, 20 marks seconds 30610 to 30620. The limits keep writes inside the
    // 86400 bytes: from 23:59:50 a run 5, 30 is cut to 86395 to 86399, and one wholly past
    // midnight marks nothing.
    for (const QJsonValue& v : body.value(QLatin1String("runs")).toArray()) {
        const QJsonArray run = v.toArray();
        const qint64 first = qMax<qint64>(0, offset + run.at(0).toVariant().toLongLong());
        const qint64 last = qMin<qint64>(86399, offset + run.at(1).toVariant().toLongLong());
        const int mark = run.at(2).toInt();
        for (qint64 s = first; s <= last; ++s)
            marks[s] = static_cast<unsigned char>(mark);
    }
    return 0;
}

// --- Record days of a month --------------------------------------------------------------

int KelCGIConfigGetRecordMonth(KEL_CGI cgi, int channel, int stream, int year, int month, uint32_t* days)
{
    if (!days || channel < 0 || month < 1 || month > 12 || year < 1970)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    // The channel counts from 0 for the caller and from 1 for the device, as in the smart search.
    const QByteArray path = "/cgi-bin/recordmonth?channel=" + QByteArray::number(channel + 1) + "&stream="
                          + QByteArray::number(stream) + "&year=" + QByteArray::number(year) + "&month="
                          + QByteArray::number(month);
    QJsonObject body;
    // days is written only on success. It is read through 64 bits because toInt would turn a value
    // above 2147483647 into 0.
    const int rc = Call(*Of(cgi), path, &body);
    if (rc != 0)
        return rc;
    *days = uint32_t(body.value(QLatin1String("days")).toVariant().toLongLong());
    return 0;
}

// The recording service: a thread of its own with the listening socket, the store, the disks
// and the recordings. Everything below Impl runs on that thread.
#include "PellRecStore.h"
#include "PellRecWire.h"

#include <PellRecord/PellRecord.h>

#include <KelBase/KelCrypto.h>
#include <KelCore/KelDownload.h>
#include <KelFS/KelFS.h>
#include <Platform/Platform.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QSet>
#include <QXmlStreamReader>
#include <QMutex>
#include <QPointer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUuid>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <future>
#include <map>
#include <memory>

using namespace PellRecWire;

namespace {

qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QJsonObject Answer(int rc)
{
    return QJsonObject{{"rc", rc}};
}

// Failures carry a short text next to the code. Answers made by Answer hold only "rc", so a caller
// tells success from failure by the number and must not rely on "error" being there.
QJsonObject Error(int rc, const char* text)
{
    return QJsonObject{{"rc", rc}, {"error", QLatin1String(text)}};
}

// Constant-time comparison of two texts (false when the sizes differ).
bool SameSecret(const QString& a, const QString& b)
{
    return KelConstantTimeEqual(a.toUtf8(), b.toUtf8());
}

// Works on UTF-8 bytes, so characters outside ASCII pass through unchanged and only the three
// separators turn into "%XX". For example "a&b=50%" becomes "a%26b%3D50%25". The "%" itself must
// be escaped, or a folder that really contains "%26" would read back as "&".
QString Escape(const QString& value)
{
    // The engine's address items are separated by "&" and "=": escape those and "%".
    QByteArray v = value.toUtf8();
    QByteArray out;
    for (char c : v) {
        if (c == '%' || c == '&' || c == '=')
            out += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return QString::fromUtf8(out);
}

// Picture size, frame rate and frame count of a record file (0s when it cannot be read).
struct FileFacts
{
    int width = 0, height = 0, fps = 0, frames = 0;
};

// Opens the finished file with libavformat and reads its best video stream. EndFile calls it once
// per usable file, on the service thread, so recording control waits while it runs. A file without
// a video stream keeps all zeros, which RememberFacts takes as "nothing learned".
FileFacts Probe(const QString& path)
{
    FileFacts f;
    AVFormatContext* fmt = nullptr;
    // On failure avformat_open_input frees the context and leaves the pointer null, so this early
    // return has nothing to close.
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return f;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (vs >= 0) {
            const AVStream* st = fmt->streams[vs];
            f.width = st->codecpar->width;
            f.height = st->codecpar->height;
            // A stream without a known average rate has a zero denominator; the rate then stays 0
            // instead of being divided by it.
            const double rate = st->avg_frame_rate.den ? av_q2d(st->avg_frame_rate) : 0.0;
            // Rounds to the nearest whole rate: 30000/1001 is 29.97 and gives 30.
            f.fps = int(rate + 0.5);
            const double seconds = fmt->duration > 0 ? double(fmt->duration) / AV_TIME_BASE : 0.0;
            // The container's own frame count wins. Without one the count is estimated from
            // duration and the unrounded rate: 10 seconds at 29.97 give 299.7, so 300. An unknown
            // duration is negative in libavformat and was turned into 0 above, which gives 0
            // frames.
            f.frames = st->nb_frames > 0 ? int(st->nb_frames) : int(seconds * rate + 0.5);
        }
    }
    avformat_close_input(&fmt);
    return f;
}

QString DefaultStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/pellrec.db");
}

// A recording in progress: one plan's stream into one file at a time.
struct Recorder
{
    // 0 means the entry was just made by Tick and is not filled in yet. That is why plans with id
    // 0 are turned away in Open and in PutPlan.
    unsigned planId = 0;
    QString cuid;
    int channel = 0;  // recorder channel number
    int stream = 0;   // 0 main, 1 sub
    QString url;      // with credentials: never logged or answered
    // Non-null exactly while a file is being written; Tick, IsRecording and Format take it as the
    // sign of a running recording. EndFile stops and closes it and sets it back to null.
    KEL_DOWNLOAD dl = nullptr;
    // The place in the file system that OpenFile reserved. It belongs to the current file only:
    // each slot opened must be given back with CloseFile, and is then reset to an empty one.
    KelFSWriteSlot slot;
    qint64 fileStartMs = 0;
    qint64 lastBytes = 0;
    // The last time the byte count was seen to rise. It serves as the end time of the file, so a
    // stream that went silent does not stretch its recording up to the moment it was closed.
    qint64 grewAtMs = 0;
    // Tick starts no file before this time. It spaces out attempts after a failure, so a camera
    // that is down or a full disk is not tried on every tick.
    qint64 retryAtMs = 0;
    int bitrate = 0;
    // Survives from one file to the next, since the next file has to reserve room before its own
    // rate can be measured. It is 0 until a first file of at least a second has been closed.
    int64_t bytesPerSecond = 0; // measured on the files written, for the room a file needs
};

} // namespace

// Ties the parts together: Request changes plans and answers queries, while Tick compares the
// plans with the clock and opens or ends files through StartFile and EndFile. Apart from the
// atomics and the account, its state has no lock, because Open, Close, Request and Tick take turns
// on one event loop. Code on another thread must post its work to context, as Handle and
// SetPairing do.
struct PellRecService::Impl
{
    PellRecSettings settings;
    KelRefPtr<CKelFileSystem> fs;
    QThread* thread = nullptr;
    QObject* context = nullptr; // lives on the thread
    QTcpServer* server = nullptr;
    QTimer* ticker = nullptr;
    PellRecStore store;
    // This flag and the port are atomic because IsRunning, Port and Handle read them from the
    // caller's thread.
    std::atomic<bool> running{false};
    std::atomic<uint16_t> port{0};
    // Guards only user and password, which SetAccount writes directly from the caller's thread
    // while Login reads them on the service's.
    QMutex accountLock;
    QString user, password;
    QHash<QString, qint64> sessions; // key -> last use (ms)
    // Pairing with a management server: its id and key (empty when not paired), the sessions
    // it logged in with, and the challenges handed out (nonce -> expiry, ms).
    QString pairedServer;
    QByteArray pairingKey;
    QSet<QString> pairedSessions;
    QHash<QString, qint64> challenges;
    // Both maps are keyed by plan id. A recorder is created by the first Tick that sees its plan,
    // and must be erased when the plan is replaced or deleted, because it keeps copies of the
    // plan's address and channel.
    std::map<unsigned, KelRefPtr<IVMSDataCHNRec>> plans;
    std::map<unsigned, Recorder> recorders;
    // Stream ids count from 1 here while Recorder::stream counts from 0, so the main stream of
    // channel 3 is "3/1".
    QHash<QString, QJsonObject> streamFacts; // "<channel>/<stream id>" -> last facts seen

    // --- Life -------------------------------------------------------------------------------

    int Open(uint16_t listenPort)
    {
        const QString path = settings.storePath.isEmpty() ? DefaultStorePath() : settings.storePath;
        if (!store.Open(path))
            return NoAnswer;
        // Folders are made absolute and cleaned before they are stored, so different spellings
        // such as "rec/../rec" and "rec" give the same text.
        for (const PellRecDiskSetting& disk : settings.disks)
            store.AddDisk(QDir::cleanPath(QFileInfo(disk.folder).absoluteFilePath()), disk.quotaKiB);
        // A store without disks (its first start) gets the default ones, the first formatted.
        const bool firstDisks = store.Disks().isEmpty() && !settings.defaultDisks.isEmpty();
        if (firstDisks) {
            for (const PellRecDiskSetting& disk : settings.defaultDisks)
                store.AddDisk(QDir::cleanPath(QFileInfo(disk.folder).absoluteFilePath()), disk.quotaKiB);
        }
        LoadPairing();
        // Adopt takes over the reference that the call handed out instead of adding one, in both
        // branches.
        if (settings.processFileSystem) {
            CKelFileSystem* p = nullptr;
            KelFSGetFileSystem(&p);
            fs = KelRefPtr<CKelFileSystem>::Adopt(p);
        } else {
            fs = KelRefPtr<CKelFileSystem>::Adopt(CKelFileSystem::Create());
        }
        if (!settings.processFileSystem) {
            // The process's file system keeps what its host program set up.
            fs->SetOptionA(CKelFSBlockInfo::ClusterCount);
            fs->SetOptionB(settings.clusterKiB);
            fs->SetDiskFullPolicy(&settings.diskFullPolicy);
        }
        // The file system receives the disks in the store's order, and that order gives the
        // numbers clients use: the first is index 0 here and disk 1 in requests and answers.
        for (const PellRecStore::DiskRow& disk : store.Disks())
            fs->AddDisk(disk.folder, disk.quotaKiB);
        fs->Start();
        // IsFormatted takes an index from 0, Format a position from 1, so both mean the same first
        // disk. A disk that is already formatted is left alone, which keeps recordings found in a
        // default folder.
        if (firstDisks && fs->GetDiskCount() > 0 && !fs->IsFormatted(0))
            fs->Format(1);
        // Brings back the plans that PutPlan stored, so recording goes on after a restart without
        // the management server sending them again.
        for (const QJsonObject& o : store.Plans()) {
            auto plan = KelRefPtr<IVMSDataCHNRec>::Adopt(IVMSDataCHNRec::CreateObject());
            plan->FromJson(o);
            if (plan->GetID() != 0)
                plans[plan->GetID()] = plan;
        }
        // Facts of earlier runs are loaded so that Chans can tell picture size and rate before a
        // new file has been finished.
        for (const PellRecStore::ChannelRow& c : store.Channels())
            for (auto it = c.streams.begin(); it != c.streams.end(); ++it)
                streamFacts.insert(QStringLiteral("%1/%2").arg(c.number).arg(it.key()), it.value().toObject());
        server = new QTcpServer(context);
        QObject::connect(server, &QTcpServer::newConnection, context, [this] { Accept(); });
        if (!server->listen(QHostAddress(settings.bindAddress), listenPort)) {
            Close();
            return NoAnswer;
        }
        // Read back from the socket rather than copied from the argument: asked for port 0, the
        // system picks one, and this is the real number.
        port = server->serverPort();
        ticker = new QTimer(context);
        QObject::connect(ticker, &QTimer::timeout, context, [this] { Tick(); });
        // Never faster than every 50 ms, whatever the settings say.
        ticker->start(qMax(50, settings.tickMs));
        running = true;
        // The timer fires first after a whole interval; this call starts recordings that are due
        // right away.
        Tick();
        return Ok;
    }

    // Takes things down in reverse. Files are ended while the file system and the store are still
    // open, since EndFile reports to both. It may run twice, after a failed listen and again from
    // Stop, so each step must cope with what is already gone.
    void Close()
    {
        running = false;
        // Goes first, so that no tick can start a new file after the recordings were ended.
        delete ticker;
        ticker = nullptr;
        for (auto& r : recorders)
            EndFile(r.second);
        recorders.clear();
        if (server) {
            server->close();
            delete server;
            server = nullptr;
        }
        // Open connections go with the context's children.
        const QObjectList children = context->children();
        qDeleteAll(children);
        if (fs) {
            fs->Stop();
            // The process's file system outlives this service: the disks are the store's, and
            // come back with the next start.
            if (settings.processFileSystem)
                fs->ClearDisks();
        }
        fs.Reset();
        plans.clear();
        sessions.clear();
        pairedSessions.clear();
        challenges.clear();
        pairingKey.fill(0);
        pairingKey.clear();
        pairedServer.clear();
        store.Close();
        port = 0;
    }

    // --- Connections ------------------------------------------------------------------------

    void Accept()
    {
        while (QTcpSocket* s = server->nextPendingConnection()) {
            // Takes the socket from the server, which would otherwise delete it together with
            // itself; Close deletes it with the context's other children instead.
            s->setParent(context);
            // Bytes received but not yet used up as frames. The lambdas share it by pointer, and
            // it is freed when the socket is destroyed.
            auto* buffer = new QByteArray;
            // Runs only while an unfinished frame is waiting. Further bytes do not restart it, so
            // a peer that sends a frame drop by drop is cut off when the first period ends.
            auto* timer = new QTimer(s);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, s, [s] { s->abort(); });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            // The context is the receiver here, not the socket, because the signal comes while the
            // socket is already being destroyed.
            QObject::connect(s, &QObject::destroyed, context, [buffer] { delete buffer; });
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer, timer] {
                *buffer += s->readAll();
                // One read can bring several frames or part of one. Whole frames are answered in
                // the order they came, and the rest stays in the buffer for the next read.
                for (;;) {
                    QByteArray body;
                    const int got = TakeFrame(*buffer, &body);
                    if (got < 0) {
                        s->write(Frame(Error(Malformed, "frame length out of range")));
                        // Closes only after the waiting bytes are written, so the peer still gets
                        // the error. After a bad length there is no way to find where the next
                        // frame would begin, so the connection cannot go on.
                        s->disconnectFromHost();
                        buffer->clear();
                        return;
                    }
                    if (got == 0)
                        break;
                    // Requests from the socket are not trusted: they need a session, unlike those
                    // that come in through Handle.
                    s->write(Frame(Request(body, false)));
                }
                // A frame begun must arrive whole in time.
                if (buffer->isEmpty())
                    timer->stop();
                else if (!timer->isActive())
                    timer->start(qMax(100, settings.readTimeoutMs));
            });
        }
    }

    // The one entry for requests from the socket and from Handle. With trusted set, both the
    // session check and the pairing check are left out. The order of the tests matters: ping,
    // challenge and login come before the session check because a client needs them to get a
    // session.
    QJsonObject Request(const QByteArray& body, bool trusted)
    {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            return Error(Malformed, "not a JSON object");
        const QJsonObject req = doc.object();
        const QString op = req.value(QStringLiteral("op")).toString();
        if (op == QLatin1String("ping"))
            return Answer(Ok);
        if (op == QLatin1String("challenge"))
            return Challenge();
        // The mere presence of "server" picks the paired login. A wrong proof is refused there and
        // does not fall back to user and password.
        if (op == QLatin1String("login"))
            return req.contains(QStringLiteral("server")) ? PairedLogin(req) : Login(req);
        const QString session = req.value(QStringLiteral("session")).toString();
        if (!trusted && !UseSession(session))
            return Error(Refused, "no session");
        // Once paired, what the management server asks for comes only from a session of its key.
        const bool management = op == QLatin1String("plan.put") || op == QLatin1String("plan.delete");
        // Without a pairing, a session from either login may change plans. With one, an ordinary
        // login can still query and format, but plan.put and plan.delete are refused to it.
        if (management && !trusted && !pairedServer.isEmpty() && !pairedSessions.contains(session))
            return Error(Refused, "not the paired management server");
        if (op == QLatin1String("disks"))
            return Disks();
        if (op == QLatin1String("chans"))
            return Chans();
        if (op == QLatin1String("cuids"))
            return Cuids();
        if (op == QLatin1String("blocks"))
            return Blocks(req);
        if (op == QLatin1String("files"))
            return Files(req);
        if (op == QLatin1String("format"))
            return Format(req);
        if (op == QLatin1String("plan.put"))
            return PutPlan(req);
        if (op == QLatin1String("plan.delete"))
            return DeletePlan(req);
        if (op == QLatin1String("plans"))
            return Plans();
        return Error(Malformed, "unknown op");
    }

    static constexpr qint64 SessionIdleMs = 12 * 3600 * 1000;
    static constexpr int MaxSessions = 1024;

    // Checks a session and renews it in one step: each accepted request moves the idle limit to 12
    // hours from now. An expired key is taken out of both sets at once.
    bool UseSession(const QString& key)
    {
        auto it = sessions.find(key);
        if (key.isEmpty() || it == sessions.end())
            return false;
        const qint64 now = NowMs();
        if (now - it.value() > SessionIdleMs) {
            pairedSessions.remove(key);
            sessions.erase(it);
            return false;
        }
        it.value() = now;
        return true;
    }

    QJsonObject Login(const QJsonObject& req)
    {
        QString u, p;
        {
            // Held only for the copying, so SetAccount on another thread does not wait for the
            // comparison.
            QMutexLocker l(&accountLock);
            u = user;
            p = password;
        }
        // The single "&" is intended: "&&" would skip the password when the user differs, and the
        // time taken would then tell which of the two was wrong.
        const bool ok = SameSecret(req.value(QStringLiteral("user")).toString(), u) &
                        SameSecret(req.value(QStringLiteral("password")).toString(), p);
        if (!ok)
            return Error(Refused, "login refused");
        return NewSession(false);
    }

    static constexpr qint64 ChallengeMs = 60 * 1000;
    static constexpr int MaxChallenges = 256;

    // A single-use nonce for the paired login.
    QJsonObject Challenge()
    {
        const qint64 now = NowMs();
        // Expired nonces are dropped here, when a new one is asked for, so no timer is needed.
        // With 256 still valid, new ones are refused until some are used or run out after a
        // minute.
        for (auto it = challenges.begin(); it != challenges.end();)
            it = it.value() < now ? challenges.erase(it) : std::next(it);
        if (challenges.size() >= MaxChallenges)
            return Error(Refused, "too many challenges");
        const QString nonce = QString::fromLatin1(KelRandomBytes(16).toHex());
        // 16 bytes make 32 hex digits; a shorter text means the random source failed, and no nonce
        // is handed out.
        if (nonce.size() != 32)
            return Error(NoAnswer, "no random source");
        challenges.insert(nonce, now + ChallengeMs);
        QJsonObject a = Answer(Ok);
        a.insert(QStringLiteral("nonce"), nonce);
        return a;
    }

    // {server, nonce, proof}: proof is HMAC-SHA256 of the nonce under the pairing key, in hex.
    QJsonObject PairedLogin(const QJsonObject& req)
    {
        const QString nonce = req.value(QStringLiteral("nonce")).toString();
        const auto it = challenges.find(nonce);
        const bool fresh = !nonce.isEmpty() && it != challenges.end() && it.value() >= NowMs();
        // Erased before anything else is checked, so a nonce is spent by a failed attempt too.
        // Each new try needs a new challenge.
        if (it != challenges.end())
            challenges.erase(it);
        if (!fresh || pairedServer.isEmpty())
            return Error(Refused, "login refused");
        const QString expected = QString::fromLatin1(
            QMessageAuthenticationCode::hash(nonce.toLatin1(), pairingKey, QCryptographicHash::Sha256).toHex());
        const bool ok = SameSecret(req.value(QStringLiteral("server")).toString(), pairedServer) &
                        SameSecret(req.value(QStringLiteral("proof")).toString(), expected);
        if (!ok)
            return Error(Refused, "login refused");
        return NewSession(true);
    }

    void LoadPairing()
    {
        pairedServer = store.Value(QStringLiteral("pairing.server"));
        pairingKey = QByteArray::fromBase64(store.SecretValue(QStringLiteral("pairing.key")).toLatin1());
        // A pairing counts only when both parts are there. With one missing both are cleared, so
        // the rest of the code can test pairedServer alone.
        if (pairedServer.isEmpty() || pairingKey.isEmpty()) {
            pairedServer.clear();
            pairingKey.clear();
        }
    }

    // Stores the pairing; sessions of a former pairing lose their rights.
    bool StorePairing(const QString& server, const QByteArray& key)
    {
        const QString sealed = QString::fromLatin1(key.toBase64());
        // The pairing in memory changes only after both writes succeeded; until then the old one
        // and its sessions stay in force.
        if (!store.SetSecretValue(QStringLiteral("pairing.key"), sealed) ||
            !store.SetValue(QStringLiteral("pairing.server"), server))
            return false;
        // Only the right to change plans is lost. The keys remain in sessions, so those clients
        // can go on with queries.
        pairedSessions.clear();
        pairedServer = server;
        pairingKey = key;
        return true;
    }

    // Used by both logins. The key is random and also the only thing a client shows later, so
    // whoever holds it has the session.
    QJsonObject NewSession(bool paired)
    {
        const QString key = QString::fromLatin1(KelRandomBytes(16).toHex());
        if (key.size() != 32)
            return Error(NoAnswer, "no random source");
        // A bounded set: sessions idle for long go, and the least used when there are too many.
        const qint64 now = NowMs();
        for (auto it = sessions.begin(); it != sessions.end();)
            it = now - it.value() > SessionIdleMs ? sessions.erase(it) : std::next(it);
        // With 1024 sessions open, the one used longest ago makes room, so a new login succeeds
        // and the least active client has to log in again.
        while (sessions.size() >= MaxSessions) {
            auto oldest = sessions.begin();
            for (auto it = sessions.begin(); it != sessions.end(); ++it)
                if (it.value() < oldest.value())
                    oldest = it;
            sessions.erase(oldest);
        }
        // Drops paired keys whose session was just removed above, which keeps pairedSessions a
        // subset of sessions. The new key must therefore be added to sessions first.
        for (auto it = pairedSessions.begin(); it != pairedSessions.end();)
            it = sessions.contains(*it) ? std::next(it) : pairedSessions.erase(it);
        sessions.insert(key, now);
        if (paired)
            pairedSessions.insert(key);
        QJsonObject a = Answer(Ok);
        a.insert(QStringLiteral("session"), key);
        return a;
    }

    // --- Queries ----------------------------------------------------------------------------

    QJsonObject Disks()
    {
        QJsonArray disks;
        for (int i = 0; i < fs->GetDiskCount(); ++i) {
            KelRefPtr<IOrvoDiskInfo> d = KelRefPtr<IOrvoDiskInfo>::Adopt(IOrvoDiskInfo::CreateObject());
            d->SetID(unsigned(i + 1));
            fs->GetDisk(i, &d->GetInfo());
            disks.append(d->ToJson());
        }
        QJsonObject a = Answer(Ok);
        a.insert(QStringLiteral("disks"), disks);
        return a;
    }

    bool IsRecording(int channel, int stream) const
    {
        for (const auto& r : recorders)
            if (r.second.channel == channel && r.second.stream == stream && r.second.dl)
                return true;
        return false;
    }

    QJsonObject Chans()
    {
        QJsonArray chans;
        for (const PellRecStore::ChannelRow& c : store.Channels()) {
            KelRefPtr<IOrvoChanInfo> ch = KelRefPtr<IOrvoChanInfo>::Adopt(IOrvoChanInfo::CreateObject());
            ch->SetID(unsigned(c.number));
            ch->SetCUID(CKelString(c.cuid));
            ch->SetName(CKelString(c.name));
            // Both streams are listed for each channel, recorded or not. Id 1 is the main stream
            // and id 2 the sub stream, one more than in Recorder.
            for (int id = 1; id <= 2; ++id) {
                KelRefPtr<IOrvoStreamInfo> s = KelRefPtr<IOrvoStreamInfo>::Adopt(IOrvoStreamInfo::CreateObject());
                s->SetID(unsigned(id));
                tag_STMDATA& data = s->GetData();
                const bool on = IsRecording(c.number, id - 1);
                data.recordKind = on ? 1 : 0;
                const QJsonObject facts = streamFacts.value(QStringLiteral("%1/%2").arg(c.number).arg(id));
                data.videoCodec = uint8_t(facts.value(QStringLiteral("vcodec")).toInt(on ? 1 : 0));
                data.width = uint16_t(facts.value(QStringLiteral("width")).toInt());
                data.height = uint16_t(facts.value(QStringLiteral("height")).toInt());
                data.frameRate = uint16_t(facts.value(QStringLiteral("fps")).toInt());
                // A running recording shows its measured rate in kbit/s, a resting one the value
                // remembered from its last file. Size and frame rate come from the remembered
                // facts in both cases.
                data.bitRate = uint32_t(on ? BitrateOf(c.number, id - 1) : facts.value(QStringLiteral("kbps")).toInt());
                ch->AddStream(s.Get());
            }
            chans.append(ch->ToJson());
        }
        QJsonObject a = Answer(Ok);
        a.insert(QStringLiteral("chans"), chans);
        return a;
    }

    int BitrateOf(int channel, int stream) const
    {
        for (const auto& r : recorders)
            if (r.second.channel == channel && r.second.stream == stream)
                return r.second.bitrate / 1000;
        return 0;
    }

    QJsonObject Cuids()
    {
        QJsonArray cuids;
        for (const PellRecStore::ChannelRow& c : store.Channels())
            cuids.append(c.cuid);
        QJsonObject a = Answer(Ok);
        a.insert(QStringLiteral("cuids"), cuids);
        return a;
    }

    QJsonObject Blocks(const QJsonObject& req)
    {
        // Checked first because toInt would turn a missing or non-numeric value into 0, and the
        // client would be told of an unknown disk instead of a bad request.
        if (!req.value(QStringLiteral("disk")).isDouble())
            return Error(Malformed, "no disk");
        const int disk = req.value(QStringLiteral("disk")).toInt();
        std::vector<CKelFSBlockInfo> blocks;
        if (!fs->GetBlocks(disk - 1, &blocks))
            return Error(NotFound, "no such formatted disk");
        QJsonArray out;
        for (const CKelFSBlockInfo& b : blocks) {
            KelRefPtr<IOrvoBlockInfo> o = KelRefPtr<IOrvoBlockInfo>::Adopt(IOrvoBlockInfo::CreateObject());
            o->SetID(unsigned(b.GetIDB() + 1));
            o->GetInfo() = b;
            out.append(o->ToJson());
        }
        QJsonObject a = Answer(Ok);
        a.insert(QStringLiteral("blocks"), out);
        return a;
    }

    // Returns 0 for an unknown CUID. Tick takes 0 as "do not record", so a plan's channel must be
    // in the store before its recorder is made.
    int ChannelOf(const QString& cuid)
    {
        for (const PellRecStore::ChannelRow& c : store.Channels())
            if (c.cuid == cuid)
                return c.number;
        return 0;
    }

    QJsonObject Files(const QJsonObject& req)
    {
        QStringList cuids;
        for (const QJsonValue& v : req.value(QStringLiteral("cuids")).toArray())
            cuids.append(v.toString());
        QList<int> channels;
        for (const QJsonValue& v : req.value(QStringLiteral("channels")).toArray())
            channels.append(v.toInt());
        // A missing stream becomes -1 and is handed to the search as it is.
        const int stream = req.value(QStringLiteral("stream")).toInt(-1);
        // Times are milliseconds and travel as JSON numbers, so they are read as double: today's
        // values are far beyond the range of toInt.
        const qint64 start = qint64(req.value(QStringLiteral("start")).toDouble());
        qint64 end = qint64(req.value(QStringLiteral("end")).toDouble());
        // A missing, zero or negative end leaves the span open to the future.
        if (end <= 0)
            end = INT64_MAX;
        if (end <= start)
            return Error(Malformed, "span ends before it starts");
        const int types = req.value(QStringLiteral("types")).toInt(0xFFFF);
        QJsonArray out;
        unsigned serial = 0;
        for (const KelFSFileRecord& f : fs->Search(cuids, 0, stream, start, end)) {
            // Channel numbers are a second choice: as soon as a request names any CUID, its
            // channel list is ignored. With both lists empty, this test lets each record pass.
            if (cuids.isEmpty() && !channels.isEmpty() && !channels.contains(f.channel))
                continue;
            // A record passes when it shares at least one bit with the mask. A mask of 0 switches
            // the filter off rather than matching nothing.
            if (types != 0 && !(types & f.flags))
                continue;
            KelRefPtr<IOrvoFileInfoAV> o = KelRefPtr<IOrvoFileInfoAV>::Adopt(IOrvoFileInfoAV::CreateObject());
            o->SetID(++serial);
            o->SetURI(CKelString(QStringLiteral("filer://local/type=rec&format=dav&filename=") + Escape(f.path)));
            // A file still being written carries ".part" on disk. The answer shows its final name,
            // while the address above keeps the real path.
            QString name = QFileInfo(f.path).fileName();
            if (name.endsWith(QLatin1String(".part")))
                name.chop(5);
            o->SetFileName(CKelString(name));
            tag_KelFILEAVINFO& i = o->GetInfo();
            i.fileNo = uint16_t(f.fileNo);
            i.stream = uint8_t(f.stream);
            i.channel = uint8_t(f.channel);
            i.block = uint16_t(f.block);
            // Indexes from 0 inside, numbers from 1 for clients, as in Disks.
            i.disk = uint8_t(f.disk + 1);
            i.videoCodec = uint8_t(f.videoCodec);
            i.width = uint16_t(f.width);
            i.height = uint16_t(f.height);
            CKelTime s, e;
            s.SetTimeMS(f.startMs);
            e.SetTimeMS(f.endMs);
            i.start = s.ToPacked();
            i.end = e.ToPacked();
            i.startMs = uint16_t(s.GetMS());
            i.endMs = uint16_t(e.GetMS());
            // The field has 32 bits, so a larger file is reported as 4294967295 instead of
            // wrapping round to a small size.
            i.size = uint32_t(qBound<qint64>(0, f.bytes, 0xFFFFFFFFll));
            i.flags = uint16_t(f.flags);
            // Cut to one byte less than the field, so the copy never reaches its last byte.
            const QByteArray cuid = f.cuid.toUtf8().left(int(sizeof i.cuid) - 1);
            std::memcpy(i.cuid, cuid.constData(), size_t(cuid.size()));
            out.append(o->ToJson());
        }
        QJsonObject a = Answer(Ok);
        a.insert(QStringLiteral("files"), out);
        return a;
    }

    QJsonObject Format(const QJsonObject& req)
    {
        if (!req.value(QStringLiteral("position")).isDouble())
            return Error(Malformed, "no position");
        const int position = req.value(QStringLiteral("position")).toInt();
        if (position < 1 || position > fs->GetDiskCount())
            return Error(BadArgument, "no such disk");
        // The disk's recordings stop first; they start again on a later tick.
        for (auto& r : recorders) {
            // Only recordings on this disk are interrupted; the others go on. Their files must be
            // closed before the disk is formatted under them, and the second of delay keeps the
            // next tick from opening one too early.
            if (r.second.dl && r.second.slot.disk == position - 1) {
                EndFile(r.second);
                r.second.retryAtMs = NowMs() + 1000;
            }
        }
        const int rc = fs->Format(position);
        // The disk's state is added whether or not formatting worked, so the client sees what is
        // there now without asking again.
        QJsonObject a = Answer(rc);
        CKelFSDiskInfo info;
        fs->GetDisk(position - 1, &info);
        KelRefPtr<IOrvoDiskInfo> d = KelRefPtr<IOrvoDiskInfo>::Adopt(IOrvoDiskInfo::CreateObject());
        d->GetInfo() = info;
        a.insert(QStringLiteral("disk"), d->ToJson().value(QStringLiteral("info")));
        return a;
    }

    // Checks everything before anything is stored, so a refused plan leaves the old one with the
    // same id recording. Then come store, recorder and map, in that order, and a store failure
    // also leaves the running recording as it was.
    QJsonObject PutPlan(const QJsonObject& req)
    {
        if (!req.value(QStringLiteral("plan")).isObject())
            return Error(Malformed, "no plan");
        auto plan = KelRefPtr<IVMSDataCHNRec>::Adopt(IVMSDataCHNRec::CreateObject());
        plan->FromJson(req.value(QStringLiteral("plan")).toObject());
        if (plan->GetID() == 0 || plan->GetCUID().isEmpty() || plan->GetCUID().size() > 19)
            return Error(BadArgument, "plan without id or CUID");
        if (!plan->IsScheduleValid())
            return Error(Malformed, "schedule item out of the day or overlapping");
        // Only camera streams: a plan must not make the service read local files or other
        // services on the machine.
        for (const QString& url : plan->GetURLs()) {
            const QString scheme = QUrl(url).scheme().toLower();
            // Empty addresses are allowed: a plan may have only one of its streams, and Tick does
            // not record a stream without an address.
            if (!url.isEmpty() && scheme != QLatin1String("rtsp") && scheme != QLatin1String("rtsps") &&
                scheme != QLatin1String("vesk"))
                return Error(Malformed, "stream address of another kind");
        }
        PellRecStore::ChannelRow channel;
        if (!store.EnsureChannel(plan->GetCUID(), plan->GetName(), &channel) || !store.PutPlan(plan->GetID(), plan->ToJson()))
            return Error(NoAnswer, "store failed");
        // The old recorder holds the former address and channel, so it is ended and dropped. The
        // Tick below makes a new one from the new plan, and recording goes on at once if the
        // schedule wants it.
        auto it = recorders.find(plan->GetID());
        if (it != recorders.end()) {
            EndFile(it->second);
            recorders.erase(it);
        }
        plans[plan->GetID()] = plan;
        Tick();
        return Answer(Ok);
    }

    QJsonObject DeletePlan(const QJsonObject& req)
    {
        if (!req.value(QStringLiteral("id")).isDouble())
            return Error(Malformed, "no id");
        // Read as double because ids are unsigned: toInt would give 0 for an id above 2147483647.
        const unsigned id = unsigned(req.value(QStringLiteral("id")).toDouble());
        auto it = recorders.find(id);
        if (it != recorders.end()) {
            EndFile(it->second);
            recorders.erase(it);
        }
        // The recording and the plan in memory go even when the store does not know the id; the
        // answer then says NotFound.
        plans.erase(id);
        return store.DeletePlan(id) ? Answer(Ok) : Error(NotFound, "no such plan");
    }

    QJsonObject Plans()
    {
        QJsonArray out;
        for (const auto& p : plans) {
            QJsonObject o = p.second->ToJson();
            // Removed from the JSON built for the answer, not from the plan itself.
            o.remove(QStringLiteral("pwd"));
            o.remove(QStringLiteral("accesskey"));
            out.append(o);
        }
        QJsonObject a = Answer(Ok);
        a.insert(QStringLiteral("plans"), out);
        return a;
    }

    // --- Recording --------------------------------------------------------------------------

    // Is now inside a period of the plan's schedule 2? (Weekday 0 is Sunday.)
    static bool Wanted(const IVMSDataCHNRec* plan, const QDateTime& now)
    {
        // Qt counts Monday as 1 and Sunday as 7; the remainder makes Sunday 0 and leaves the other
        // days as they are. At 08:30 on a Monday this asks for day 1, second 30600.
        const int day = now.date().dayOfWeek() % 7;
        const int second = now.time().msecsSinceStartOfDay() / 1000;
        return plan->GetSchedule(2)->Contains(day, second);
    }

    static QString StreamUrl(const IVMSDataCHNRec* plan, int stream)
    {
        QString text = plan->GetURL(stream);
        if (text.isEmpty())
            return text;
        QUrl u(text);
        // A user name already in the address wins, and the plan's account is then ignored as a
        // whole, so a name is never combined with a password from elsewhere.
        if (!plan->GetUsername().isEmpty() && u.userName().isEmpty()) {
            u.setUserName(plan->GetUsername());
            u.setPassword(plan->GetPassword());
        }
        // Fully encoded, so that characters such as "@" or "/" in a password do not break up the
        // address.
        return u.toString(QUrl::FullyEncoded);
    }

    // Compares each plan with the clock and its recorder, and takes at most one step per plan: end
    // the file, move on to a new one, report progress, or start. Run by the timer and directly by
    // Open and PutPlan; an extra call does no harm, since it acts on the present state.
    void Tick()
    {
        if (!fs)
            return;
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 nowMs = now.toMSecsSinceEpoch();
        for (const auto& p : plans) {
            const IVMSDataCHNRec* plan = p.second.Get();
            const int stream = plan->GetRecSTM(0) == 1 ? 1 : 0;
            // Makes an empty recorder on first sight. The details are filled in only then, so a
            // changed plan takes effect because PutPlan erases the recorder.
            Recorder& r = recorders[p.first];
            if (r.planId == 0) {
                r.planId = p.first;
                r.cuid = plan->GetCUID();
                r.channel = ChannelOf(r.cuid);
                r.stream = stream;
                r.url = StreamUrl(plan, stream);
            }
            const bool want = Wanted(plan, now) && !r.url.isEmpty() && r.channel > 0;
            if (r.dl) {
                int status = 0, endCode = 0, progress = 0;
                int64_t bytes = 0;
                KelDownloadGetProgressEx(r.dl, &status, &endCode, &progress, &bytes);
                if (bytes > r.lastBytes) {
                    r.lastBytes = bytes;
                    r.grewAtMs = nowMs;
                }
                KelDownloadGetBitrate(r.dl, &r.bitrate);
                // Close in time for the next write not to pass the block's room.
                const qint64 spanMs = r.grewAtMs - r.fileStartMs;
                // The rate is the file's own average up to its last growth. In the first second
                // that would be too rough, so the previous file's rate is used.
                const int64_t rate = spanMs >= 1000 ? bytes * 1000 / spanMs : r.bytesPerSecond;
                // What may arrive in two ticks and one more second, at least 64 KiB. At 500000
                // bytes per second and a tick of 1000 ms it is 1500000 bytes, so a file may grow
                // to its room less 1500000 before it is changed.
                const int64_t margin = qMax<int64_t>(64 * 1024, rate * (2 * settings.tickMs + 1000) / 1000);
                const bool ended = endCode != 0 || (status & 0x60);
                // A block with less room than two margins is left to the file's cap.
                const bool nearCap = r.slot.maxBytes > 2 * margin && bytes >= r.slot.maxBytes - margin;
                if (ended || !want) {
                    EndFile(r);
                    // A file that reached its cap goes on in the next block at once.
                    if (ended && endCode == KelMediaError::DiskFull && want)
                        StartFile(r, nowMs);
                    else if (ended)
                        r.retryAtMs = nowMs + 2000;
                } else if (nowMs - r.fileStartMs >= qint64(settings.fileSeconds) * 1000 || nearCap) {
                    EndFile(r);
                    StartFile(r, nowMs);
                } else if (bytes > 0) {
                    // Keeps the file system's record of the open file up to date, so a search
                    // finds it with its present size and end. Frames and picture size are passed
                    // as 0 until EndFile has read the finished file.
                    fs->UpdateFile(r.slot, bytes, r.grewAtMs, 0, 0, 0);
                }
            } else if (want && nowMs >= r.retryAtMs) {
                StartFile(r, nowMs);
            }
        }
    }

    // Reserves a slot, then points a live download from the camera at it. If either step fails, dl
    // stays null and retryAtMs is set, so a later tick tries again. Callers must have ended the
    // previous file first.
    void StartFile(Recorder& r, qint64 nowMs)
    {
        // Room for a few seconds of the stream: a file's first cluster must fit.
        const int64_t minBytes = qMax<int64_t>(64 * 1024, r.bytesPerSecond * 3);
        const int rc = fs->OpenFile(r.cuid, r.channel, r.stream, nowMs, &r.slot, minBytes);
        if (rc != 0) {
            // Full (policy 0) or no formatted disk: try again a little later.
            r.retryAtMs = nowMs + 5000;
            return;
        }
        // The download gets the name without its last four characters, while EndFile looks for the
        // slot's full name on disk.
        const QString name = r.slot.fileName.left(r.slot.fileName.size() - 4);
        const QString target = QStringLiteral("filew://local/type=rec&format=dav&pathname=%1&filename=%2&maxbytes=%3")
                                   .arg(Escape(r.slot.folder), name)
                                   .arg(r.slot.maxBytes);
        int err = KelDownloadOpenLive(&r.dl, target.toUtf8().constData(), r.url.toUtf8().constData());
        if (err == 0)
            err = KelDownloadStart(r.dl);
        if (err != 0) {
            KelDownloadClose(r.dl);
            r.dl = nullptr;
            // Gives the reserved slot back with no path and no size, as nothing was recorded.
            // Without this it would stay open.
            fs->CloseFile(r.slot, QString(), 0, nowMs);
            r.slot = KelFSWriteSlot();
            r.retryAtMs = nowMs + 2000;
            return;
        }
        r.fileStartMs = nowMs;
        r.grewAtMs = nowMs;
        // A new download counts from zero; with the old count left in place, its growth would go
        // unnoticed until it passed the previous file's size.
        r.lastBytes = 0;
    }

    // Ends the current file and hands it to the file system; does nothing when none is open, so
    // callers need no check. It sets no retry time: the caller decides when recording may go on.
    void EndFile(Recorder& r)
    {
        if (!r.dl)
            return;
        // Stopped before the name and the byte count are asked for, so both describe the finished
        // file.
        KelDownloadStop(r.dl);
        char path[4096] = {};
        KelDownloadGetFileName(r.dl, path, int(sizeof path));
        int status = 0, endCode = 0, progress = 0;
        int64_t bytes = 0;
        KelDownloadGetProgressEx(r.dl, &status, &endCode, &progress, &bytes);
        // Pictures that came after the last look: the file ends now.
        if (bytes > r.lastBytes)
            r.grewAtMs = NowMs();
        KelDownloadClose(r.dl);
        r.dl = nullptr;
        QString done = QString::fromLocal8Bit(path);
        const QString part = r.slot.folder + QLatin1Char('/') + r.slot.fileName + QStringLiteral(".part");
        if (done.isEmpty() && QFileInfo(part).isFile()) {
            // Cut off (its cap, a write failure): what reached the disk stays playable.
            const QString final = r.slot.folder + QLatin1Char('/') + r.slot.fileName;
            // An existing file of the final name is never replaced; the cut-off one then keeps its
            // ".part" name and is not reported as a recording.
            if (!QFileInfo::exists(final) && QFile::rename(part, final))
                done = final;
        }
        const qint64 size = done.isEmpty() ? 0 : QFileInfo(done).size();
        // An empty file counts as none: with the path cleared, the slot is closed as unused and no
        // facts are learned from it.
        if (size <= 0)
            done.clear();
        FileFacts facts;
        if (!done.isEmpty()) {
            facts = Probe(done);
            // The end is the last growth but never before the start, which also covers a clock
            // that was set back in between.
            fs->UpdateFile(r.slot, size, qMax(r.grewAtMs, r.fileStartMs), facts.frames, facts.width, facts.height);
        }
        fs->CloseFile(r.slot, done, size, qMax(r.grewAtMs, r.fileStartMs));
        // Must come before the bitrate is reset below, because it stores that value as the
        // stream's last known rate.
        if (!done.isEmpty())
            RememberFacts(r, facts);
        r.slot = KelFSWriteSlot();
        const qint64 spanMs = r.grewAtMs - r.fileStartMs;
        // Skipped for files shorter than a second, so one odd fragment does not spoil the
        // estimate. 30000000 bytes in 60000 ms give 500000 bytes per second for the next file.
        if (size > 0 && spanMs >= 1000)
            r.bytesPerSecond = size * 1000 / spanMs;
        r.bitrate = 0;
    }

    void RememberFacts(const Recorder& r, const FileFacts& file)
    {
        const QString key = QStringLiteral("%1/%2").arg(r.channel).arg(r.stream + 1);
        QJsonObject facts = streamFacts.value(key);
        facts.insert(QStringLiteral("vcodec"), 1);
        // Facts are laid over the earlier ones. When the file could not be read its width is 0,
        // and the last good size and rate stay.
        if (file.width > 0) {
            facts.insert(QStringLiteral("width"), file.width);
            facts.insert(QStringLiteral("height"), file.height);
            facts.insert(QStringLiteral("fps"), file.fps);
        }
        if (r.bitrate > 0)
            facts.insert(QStringLiteral("kbps"), r.bitrate / 1000);
        streamFacts.insert(key, facts);
        // The store takes a channel's streams as one object, so the facts of the other streams are
        // put in again beside the changed one.
        QJsonObject all;
        for (int id = 1; id <= 3; ++id) {
            const QString k = QStringLiteral("%1/%2").arg(r.channel).arg(id);
            if (streamFacts.contains(k))
                all.insert(QString::number(id), streamFacts.value(k));
        }
        store.UpdateChannelStreams(r.channel, all);
    }
};

PellRecService::PellRecService(const PellRecSettings& settings) : d(new Impl)
{
    d->settings = settings;
    d->user = settings.user;
    d->password = settings.password;
    PellRecRegisterEngineSearch();
}

PellRecService::~PellRecService()
{
    Stop();
}

// Brings up the thread and runs Open on it, waiting for the result. A second call while a thread
// exists gives NoAnswer and changes nothing.
int PellRecService::Start(uint16_t port)
{
    if (d->thread)
        return NoAnswer;
    const QHostAddress bind(d->settings.bindAddress);
    if (bind.isNull() || !bind.isLoopback())
        return Malformed;
    d->thread = new QThread;
    d->context = new QObject;
    // An object without a parent, moved while it still has no children. Whatever is invoked on it
    // runs on the new thread, and sockets and timers are made as its children there.
    d->context->moveToThread(d->thread);
    d->thread->start();
    int rc = NoAnswer;
    QMetaObject::invokeMethod(d->context, [this, port, &rc] { rc = d->Open(port); }, Qt::BlockingQueuedConnection);
    // Stop also undoes a half-finished Open, so after a failure Start can be called again.
    if (rc != Ok)
        Stop();
    return rc;
}

// Must not be called on the service's own thread: the blocking call would wait for itself.
void PellRecService::Stop()
{
    if (!d->thread)
        return;
    QObject* context = d->context;
    // Sockets and timers must be deleted on the thread they live on, so Close runs there. The
    // context itself goes only after the thread has ended, when nothing can use it any more.
    QMetaObject::invokeMethod(context, [this] { d->Close(); }, Qt::BlockingQueuedConnection);
    d->thread->quit();
    d->thread->wait();
    delete context;
    delete d->thread;
    d->thread = nullptr;
    d->context = nullptr;
}

bool PellRecService::IsRunning() const
{
    return d->running;
}

uint16_t PellRecService::Port() const
{
    return d->port;
}

QString PellRecService::Address() const
{
    const QHostAddress a(d->settings.bindAddress);
    const QString host = a.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(a.toString()) : a.toString();
    return QStringLiteral("pellrec://%1:%2/").arg(host).arg(Port());
}

CKelFileSystem* PellRecService::FileSystem() const
{
    return d->fs.Get();
}

void PellRecService::SetDiskFullPolicy(uint32_t policy)
{
    // Kept for a later start and applied at once when the file system is there.
    d->settings.diskFullPolicy = policy;
    if (d->fs)
        d->fs->SetDiskFullPolicy(&policy);
}

// Counts from the next login on; sessions already open stay valid.
void PellRecService::SetAccount(const QString& user, const QString& password)
{
    QMutexLocker l(&d->accountLock);
    d->user = user;
    d->password = password;
}

// Requests from within the process: the same operations and answers as over the socket, but
// without a session. The caller waits until the service thread has answered.
QByteArray PellRecService::Handle(const QByteArray& request)
{
    QJsonObject answer = Error(NoAnswer, "not running");
    if (d->thread && d->running) {
        auto run = [this, &request, &answer] {
            // Tested again on the thread, because Close may have run between the first test and
            // this moment. The answer then stays "not running".
            if (d->running)
                answer = d->Request(request, true);
        };
        // Called from the service's own thread the request runs directly; a blocking call to the
        // same thread would never return.
        if (QThread::currentThread() == d->thread)
            run();
        else
            QMetaObject::invokeMethod(d->context, run, Qt::BlockingQueuedConnection);
    }
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// --- The process-wide instance ------------------------------------------------------------------

namespace {
QMutex g_processLock;
PellRecSettings g_processSettings;
std::shared_ptr<PellRecService> g_process;
} // namespace

// Hands out a share of the instance, so a caller can finish its work even if PellRecStop runs
// meanwhile. Null when the service is not started.
std::shared_ptr<PellRecService> PellRecWire::ProcessService()
{
    QMutexLocker l(&g_processLock);
    return g_process;
}

// Takes effect at the next PellRecStart; a running instance keeps the copy it was made with.
void PellRecSetProcessSettings(const PellRecSettings& settings)
{
    QMutexLocker l(&g_processLock);
    g_processSettings = settings;
}

int PellRecInitialize(void*)
{
    PellRecRegisterEngineSearch();
    return 0;
}

int PellRecStart(uint16_t port)
{
    QMutexLocker l(&g_processLock);
    // Starting again on the same port counts as success, so several users in one process may call
    // this. Another port is refused while the instance runs.
    if (g_process)
        return g_process->Port() == port ? 0 : -1;
    PellRecSettings s = g_processSettings;
    s.processFileSystem = true;
    auto svc = std::make_shared<PellRecService>(s);
    const int rc = svc->Start(port);
    // Published only after a successful start. On failure the object goes at the end of this
    // function and others never see it.
    if (rc == 0)
        g_process = std::move(svc);
    return rc;
}

int PellRecStop()
{
    std::shared_ptr<PellRecService> svc;
    {
        QMutexLocker l(&g_processLock);
        // Taken out under the lock but stopped outside it, so other threads see no instance at
        // once and need not wait for the files to be closed.
        svc = std::move(g_process);
    }
    // A call in progress keeps it until it returns.
    if (svc)
        svc->Stop();
    svc.reset();
    return 0;
}

int PellRecInvalidate()
{
    return PellRecStop();
}

// A plain pointer without a share in the instance: it must not be used after PellRecStop. Code
// that may overlap with a stop uses ProcessService instead.
PellRecService* PellRecProcessService()
{
    QMutexLocker l(&g_processLock);
    return g_process.get();
}

namespace {

// The pairing file SightServer exports: <ServerPairing version="1"> with ServerId, Address, Port
// and PairingKey (Base64 of 32 bytes). False for anything else.
bool ReadPairingFile(const QString& path, QString* server, QByteArray* key)
{
    // Only a regular file of a pairing file's size: a FIFO or a device is refused without waiting.
    QFile f;
    if (!Platform::OpenRegularFile(path, f, 65536))
        return false;
    QXmlStreamReader xml(&f);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("ServerPairing") ||
        xml.attributes().value(QStringLiteral("version")) != QLatin1String("1"))
        return false;
    QString id, keyText;
    // The elements may come in any order, and unknown ones are skipped with all they contain, so
    // Address and Port are passed over.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("ServerId"))
            id = xml.readElementText().trimmed();
        else if (xml.name() == QLatin1String("PairingKey"))
            keyText = xml.readElementText().trimmed();
        else
            xml.skipCurrentElement();
    }
    // The loop ends in the same way at the closing tag and at broken XML; only this test tells
    // them apart.
    if (xml.hasError())
        return false;
    // With this option a wrong character makes the result empty instead of being skipped, so a
    // damaged key fails the length test below. The outputs are written only after all tests have
    // passed.
    const QByteArray bytes = QByteArray::fromBase64(keyText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The server's id is a UUID; anything else is not a file of a management server.
    if (QUuid(id).isNull() || bytes.size() != 32)
        return false;
    *server = id;
    *key = bytes;
    return true;
}

} // namespace

// Replaces the pairing of a running service, on its own thread, because logins there read the same
// fields. NoAnswer means that it was not running or the store refused.
int PellRecService::SetPairing(const QString& server, const QByteArray& key)
{
    int rc = NoAnswer;
    if (d->thread && d->running) {
        auto run = [this, &server, &key, &rc] {
            if (d->running)
                rc = d->StorePairing(server, key) ? Ok : NoAnswer;
        };
        if (QThread::currentThread() == d->thread)
            run();
        else
            QMetaObject::invokeMethod(d->context, run, Qt::BlockingQueuedConnection);
    }
    return rc;
}

QString PellRecService::PairedServer() const
{
    QString server;
    if (d->thread && d->running) {
        auto run = [this, &server] { server = d->pairedServer; };
        if (QThread::currentThread() == d->thread)
            run();
        else
            QMetaObject::invokeMethod(d->context, run, Qt::BlockingQueuedConnection);
    }
    return server;
}

// Reads the file before taking the lock, so a bad one changes nothing. Whatever goes wrong, the
// result is -1.
int PellRecImportSecurityFile(const char* path)
{
    if (!path || !*path)
        return -1;
    QString server;
    QByteArray key;
    if (!ReadPairingFile(QFile::decodeName(path), &server, &key))
        return -1;
    // Held to the end, so PellRecStart cannot open the same store while it is being written here.
    QMutexLocker l(&g_processLock);
    int rc = -1;
    if (g_process) {
        rc = g_process->SetPairing(server, key) == 0 ? 0 : -1;
    } else {
        // Not running: straight into the store, which the next start reads.
        PellRecStore store;
        const QString storePath = g_processSettings.storePath.isEmpty() ? DefaultStorePath() : g_processSettings.storePath;
        // The same two entries, in the same form, as StorePairing writes and LoadPairing reads; a
        // change to one must be made in all three.
        if (store.Open(storePath) && store.SetSecretValue(QStringLiteral("pairing.key"), QString::fromLatin1(key.toBase64())) &&
            store.SetValue(QStringLiteral("pairing.server"), server))
            rc = 0;
        store.Close();
    }
    key.fill(0);
    return rc;
}

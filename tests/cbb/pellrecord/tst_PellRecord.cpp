// The recording service in this process: its protocol, disks, plans, recordings and store, and
// the client library's plan calls on top of it.
#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelCore/KelSearch.h>
#include <KelFS/KelFS.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/FrameStamp.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QUuid>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace {

// Takes over the reference the caller already holds, as handed out by CreateObject, Clone or a
// list-returning call, so nobody may Release the object as well. Files() also passes null here
// when its query brought no list.
template <class T>
KelRefPtr<T> Own(T* p)
{
    return KelRefPtr<T>::Adopt(p);
}

// Puts the wire frame together: a four-byte big-endian length that counts the body alone, then the
// body. The 13 bytes of {"op":"ping"} travel as 00 00 00 0d followed by the text, 17 bytes in all.
QByteArray Framed(const QByteArray& body)
{
    QByteArray len(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), len.data());
    return len + body;
}

// Sends raw bytes and reads one framed answer (empty when none came or the peer closed).
QJsonObject RawAnswer(QTcpSocket& s, const QByteArray& bytes, bool* closed = nullptr)
{
    s.write(bytes);
    s.waitForBytesWritten(2000);
    QByteArray buf;
    QElapsedTimer t;
    t.start();
    // The ten seconds bound the whole wait, while the short waits of 200 ms inside let the loop
    // notice a link the peer has closed.
    while (t.elapsed() < 10000) {
        if (buf.size() >= 4) {
            // TCP may deliver the frame in pieces, so the length is read again on each pass and
            // nothing is parsed until the whole body is there. An announced 13 bytes need 17 in
            // the buffer.
            const quint32 n = qFromBigEndian<quint32>(buf.constData());
            if (buf.size() >= int(4 + n))
                return QJsonDocument::fromJson(buf.mid(4, int(n))).object();
        }
        if (s.state() != QAbstractSocket::ConnectedState && s.bytesAvailable() == 0)
            break;
        if (s.waitForReadyRead(200))
            buf += s.readAll();
    }
    // Written only when no answer came. After an answer the caller's variable keeps the value it
    // had before the call.
    if (closed)
        *closed = s.state() != QAbstractSocket::ConnectedState;
    return QJsonObject();
}

// One request on a connection of its own to the service on 127.0.0.1:port.
QJsonObject Ask(int port, const QJsonObject& request)
{
    // The socket lives for this call alone, so two calls of Ask() reach the service over two
    // connections. An empty object stands for no connection, no answer in time, or an answer that
    // is no JSON object.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!s.waitForConnected(2000))
        return QJsonObject();
    return RawAnswer(s, Framed(QJsonDocument(request).toJson(QJsonDocument::Compact)));
}

// The key of the management server in the pairing tests.
QByteArray PairingKey()
{
    // 64 hex digits give 32 bytes. The import tests shorten this key to 31 bytes and offer other
    // keys of 32 bytes to see them refused.
    return QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
}

// A week of schedule 2 (the recorded one) from 0 to the end of each day.
KelRefPtr<IVMSDataCHNRec> Plan(unsigned id, const QString& cuid, int stream, const QStringList& urls, int schedule = 2)
{
    auto plan = Own(IVMSDataCHNRec::CreateObject());
    plan->SetID(id);
    plan->SetCUID(cuid);
    plan->SetName(QStringLiteral("Channel %1").arg(id));
    // The stream number is also the index into urls: 0 for the main address, 1 for the sub
    // address, the order in which Urls() returns them.
    plan->SetRecSTM(0, stream);
    // The password and the key are texts that occur nowhere else, so restartKeepsDisksPlansFiles
    // can search the store's files for them. Both contain "secret", which
    // recordsRightChannelAndTimes looks for in file addresses.
    plan->SetUsername(QStringLiteral("admin"));
    plan->SetPassword(QStringLiteral("plan-secret-pw"));
    plan->SetKey(QStringLiteral("plan-secret-key"));
    // A position in the list is a stream number, so a caller that wants only the sub address puts
    // an empty string before it. An empty list leaves a plan without addresses.
    for (int i = 0; i < urls.size(); ++i)
        plan->SetURL(i, urls.at(i));
    // Fills one schedule and leaves the others empty. With schedule 0 the plan is valid but
    // records nothing, and schedule 2 stays free for a test to fill itself.
    for (int day = 0; day < 7; ++day)
        plan->GetSchedule(schedule)->Add(day, 0, 86400);
    return plan;
}

// What DecodeFile() gathers. Only pictures with a readable stamp count, so frames can be lower
// than the number of pictures in the file, and the size is that of the last counted picture.
struct Decoded
{
    int frames = 0;
    FrameStamp::Stamp first, last;
    int width = 0, height = 0;
};

// Decodes every picture of a record file and reads the simulator's stamps of the first and the
// last one that carry a readable stamp.
bool DecodeFile(const QString& path, Decoded* out)
{
    // avformat_open_input frees the context itself when it fails, and the packet and frame are
    // allocated only afterwards, so the early return has nothing to clean up.
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return false;
    bool ok = false;
    AVCodecContext* ctx = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Both ways of finding no video end in a negative index: unreadable stream information gives
    // -1, and av_find_best_stream returns a negative error code. The decoder part is then skipped
    // and the cleanup below still runs.
    const int vs = avformat_find_stream_info(fmt, nullptr) >= 0
                       ? av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                       : -1;
    if (vs >= 0) {
        const AVCodec* codec = avcodec_find_decoder(fmt->streams[vs]->codecpar->codec_id);
        ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (ctx && avcodec_parameters_to_context(ctx, fmt->streams[vs]->codecpar) >= 0 && avcodec_open2(ctx, codec, nullptr) >= 0) {
            // One packet may yield no picture or several, because a decoder can hold pictures
            // back. The loop therefore takes all that are ready before the next packet is sent.
            auto take = [&] {
                while (avcodec_receive_frame(ctx, frame) == 0) {
                    FrameStamp::Stamp st;
                    // Reads the first plane with its own line size, since a decoder may pad its
                    // rows beyond the picture width.
                    if (FrameStamp::Decode(frame->data[0], frame->width, frame->height, frame->linesize[0], 1, &st)) {
                        // Nothing counted so far marks the first readable stamp. The last one is
                        // simply overwritten with each further picture.
                        if (out->frames == 0)
                            out->first = st;
                        out->last = st;
                        ++out->frames;
                        out->width = frame->width;
                        out->height = frame->height;
                    }
                }
            };
            while (av_read_frame(fmt, pkt) >= 0) {
                // Packets of other streams are skipped but still unreferenced below, because
                // av_read_frame hands over a new reference each time.
                if (pkt->stream_index == vs && avcodec_send_packet(ctx, pkt) >= 0)
                    take();
                av_packet_unref(pkt);
            }
            // A null packet tells the decoder that the input has ended, and it then gives out the
            // pictures it held back. Without this step the last stamp could come from an earlier
            // picture than the file's last one.
            avcodec_send_packet(ctx, nullptr);
            take();
            // A file that opens and decodes but shows no readable stamp counts as a failure, so
            // first and last are set whenever the result is true.
            ok = out->frames > 0;
        }
    }
    // The context is still null when no video stream or decoder was found. These free functions
    // accept that, so one cleanup serves all the paths that got this far.
    avcodec_free_context(&ctx);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    return ok;
}

// Takes all that follows "filename=" (nine characters) as the percent-encoded path, so that field
// has to be the last one of the address: "filename=%2Ftmp%2F1.dav" gives "/tmp/1.dav". Without the
// field the result is an empty string, which matches none of the suffix checks.
QString PathOf(const IOrvoFileInfoAV* f)
{
    const QByteArray uri = f->GetURI().ToByteArray();
    const int at = uri.indexOf("filename=");
    return at < 0 ? QString() : QString::fromUtf8(QByteArray::fromPercentEncoding(uri.mid(at + 9)));
}

// Joins a packed time and its separately kept milliseconds into milliseconds since the epoch, so
// it can be compared with QDateTime::currentMSecsSinceEpoch().
qint64 FileMs(PackedDeviceTime packed, int ms)
{
    return CKelTime(&packed, ms).GetTimeMS();
}

// Adds up the plain files directly in the folder. The index lies in the .kelfs subfolder and is
// not counted, so the sum is that of the recordings, open ones included.
qint64 FolderBytes(const QString& folder)
{
    qint64 n = 0;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        n += fi.size();
    return n;
}

} // namespace

// Most cases run a PellRecService inside the test process and talk to it through the client calls
// at m_url, with real sockets and files. Each case and data row gets a new temporary folder from
// init(), and cleanup() resets what is shared by the whole process: its service, its settings and
// the simulated devices.
class TestPellRecord : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir and so destroyed before it, which keeps the folder in place until the
    // service has let go of its files. cleanup() follows the same order by hand.
    std::unique_ptr<PellRecService> m_svc;
    // The settings of the latest StartService() call, kept so that a test can find the store's
    // folder or start a second service on the same store.
    PellRecSettings m_settings;
    // Address of the service the helpers below talk to. It carries no account, so the one set for
    // the process applies, and it ends in "/" so that "?session=..." can be appended directly.
    QByteArray m_url;

    // Counts from 1 like the position given to Format(), whereas Disk() counts from 0. The second
    // disk is therefore Folder(2), Format(2) and Disk(1).
    QString Folder(int n) const { return m_dir->filePath(QStringLiteral("disk%1").arg(n)); }

    PellRecSettings Settings(quint32 quotaKiB = 4096, uint32_t policy = 0)
    {
        // Small numbers keep the cases short: files close after 3 seconds, and 1 KiB clusters make
        // a block of 256 clusters only 256 KiB large. The default quota of 4096 KiB is thus 16
        // blocks on each of the two disks.
        PellRecSettings s;
        s.storePath = m_dir->filePath(QStringLiteral("store/pellrec.db"));
        s.disks = {{Folder(1), quotaKiB}, {Folder(2), quotaKiB}};
        s.clusterKiB = 1;
        s.fileSeconds = 3;
        s.tickMs = 100;
        s.readTimeoutMs = 1000;
        s.diskFullPolicy = policy;
        return s;
    }

    void StartService(const PellRecSettings& s)
    {
        // The new service is built before reset() destroys the old one. A test that restarts on
        // the same store has to stop or drop the old service first.
        m_settings = s;
        m_svc.reset(new PellRecService(s));
        // Port 0 lets the system choose a free port, so the address can only be put together after
        // Start() has returned.
        QCOMPARE(m_svc->Start(0), 0);
        m_url = QStringLiteral("pellrec://127.0.0.1:%1/").arg(m_svc->Port()).toUtf8();
    }

    KelRefPtr<IVMSList> Files(const QString& cuid, int stream)
    {
        // Asks by CUID and stream for an hour on either side of now, wide enough for all that a
        // test records. The answer holds closed files and the one still being written.
        IKelFSSearchParam p(1);
        p.AddCUID(cuid.toUtf8().constData());
        p.SetStreamType(stream);
        CKelTime s, e;
        s.SetTimeMS(QDateTime::currentMSecsSinceEpoch() - 3600 * 1000);
        e.SetTimeMS(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000);
        p.SetTimeS(s);
        p.SetTimeE(e);
        IVMSList* list = nullptr;
        // The return code is not looked at: a failed call leaves the list null and the caller gets
        // an empty pointer, which ClosedFiles() checks for.
        PellRecGetFileInfo(m_url.constData(), &p, &list, 5000);
        return Own(list);
    }

    int ClosedFiles(const QString& cuid, int stream)
    {
        // Tells the files apart by their suffix: one being written ends in ".part", a finished one
        // in ".dav". A failed query counts as 0, so callers that wait for a number simply try
        // again.
        int n = 0;
        // The list is held by a name because the entries belong to it. Looping directly over
        // Files(...)->GetTable() would drop the list before the first pass and could leave its
        // entries dangling.
        const auto files = Files(cuid, stream);
        for (IVMSData* d : files ? files->GetTable() : QVector<IVMSData*>())
            n += PathOf(VMSDataCast<IOrvoFileInfoAV>(d)).endsWith(QLatin1String(".dav"));
        return n;
    }

    CKelFSDiskInfo Disk(int index)
    {
        // Index counts from 0 in the order of the disk list. A failed call or a missing entry
        // gives a default-constructed info, and the found one is copied out before the list is
        // released.
        IVMSList* list = nullptr;
        CKelFSDiskInfo info;
        if (PellRecGetDiskInfo(m_url.constData(), 0, &list, 5000) == 0 && list) {
            if (auto* d = VMSDataCast<IOrvoDiskInfo>(list->GetDataByIndex(index)))
                info = d->GetInfo();
            list->Release();
        }
        return info;
    }

    int Format(int position)
    {
        // The position counts from 1 and travels as the ID of the request. Only the return code
        // goes back to the caller; the answer object is released here whether or not the format
        // succeeded.
        auto req = Own(IOrvoDiskFormat::CreateObject());
        req->SetID(unsigned(position));
        req->SetAccess(0);
        IVMSData* answer = nullptr;
        const int rc = PellRecFormatDisk(m_url.constData(), req.Get(), &answer, 5000);
        if (answer)
            answer->Release();
        return rc;
    }

    KelWorldDevice Camera(int channels, const QString& main = QString(), const QString& sub = QString())
    {
        // The device has channels "Ch1", "Ch2" and so on, a main stream of 640x360 and a sub
        // stream of 320x180, the size that recordsRightChannelAndTimes expects in its files. The
        // port is one that was free at this moment, so several devices can exist side by side.
        KelWorldDevice d;
        d.name = QStringLiteral("Cam");
        d.port = DeviceWorldTest::FreePort();
        d.password = QStringLiteral("cam-pw");
        d.mainWidth = 640;
        d.mainHeight = 360;
        d.subWidth = 320;
        d.subHeight = 180;
        if (!main.isEmpty()) {
            // The text is split at the "x": "1280x720" gives 1280 and 720. An empty text keeps
            // 640x360.
            d.mainWidth = main.section(QLatin1Char('x'), 0, 0).toInt();
            d.mainHeight = main.section(QLatin1Char('x'), 1, 1).toInt();
        }
        Q_UNUSED(sub);
        for (int i = 0; i < channels; ++i)
            d.channels.append(KelWorldChannel(QStringLiteral("Ch%1").arg(i + 1)));
        return d;
    }

    static QStringList Urls(const KelWorldDevice& d, int channel)
    {
        // The list order is the stream number, main first and sub second, and channels count from
        // 1. Camera() does not set rtspPort, so tests hand the device to AddDevice() before they
        // ask for its addresses.
        const QString base = QStringLiteral("rtsp://127.0.0.1:%1/ch%2/").arg(d.rtspPort).arg(channel);
        return {base + QStringLiteral("main"), base + QStringLiteral("sub")};
    }

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        // The client account belongs to the whole process, and loginRefused leaves a wrong
        // password in it. Setting it before each case keeps that from reaching the next one.
        PellRecSetClientAccount(QStringLiteral("admin"), QString());
    }

    void cleanup()
    {
        // Runs after failed cases too. The services end first and the temporary folder goes last,
        // because a running service still has its store and recordings open in it.
        m_svc.reset();
        // A failed case leaves no process service behind for the next one.
        PellRecStop();
        // Back to the defaults, since the settings of the finished case name paths inside a folder
        // that is about to be deleted.
        PellRecSetProcessSettings(PellRecSettings());
        DeviceWorldTest::Clear();
        m_dir.reset();
    }

    // --- Schedules ------------------------------------------------------------------------

    void scheduleAdd_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("taken");
        // 86400, the number of seconds in a day, is allowed as an end. The other rows stay just
        // outside the limits: days run from 0 to 6 and the length must be above 0.
        QTest::newRow("whole Saturday") << 6 << 0 << 86400 << true;
        QTest::newRow("day 7") << 7 << 0 << 60 << false;
        QTest::newRow("day -1") << -1 << 0 << 60 << false;
        QTest::newRow("length 0") << 1 << 100 << 0 << false;
        QTest::newRow("negative length") << 1 << 100 << -5 << false;
        // 86000 + 401 is 86401, one second past the end of the day.
        QTest::newRow("end past the day") << 1 << 86000 << 401 << false;
        // 10 + INT_MAX does not fit an int. A check that simply added the two and compared with
        // 86400 could see a negative end and accept it, so Add() has to refuse this without
        // relying on the sum.
        QTest::newRow("length that wraps") << 1 << 10 << INT_MAX << false;
    }

    void scheduleAdd()
    {
        QFETCH(int, day);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(bool, taken);
        auto sch = Own(IVMSDataSCH::CreateObject());
        QCOMPARE(sch->Add(day, start, length), taken);
        // A refused item must leave nothing behind, so the schedule is still empty after it.
        QCOMPARE(sch->IsEmpty(), !taken);
        if (taken) {
            QCOMPARE(sch->GetSchedule(day).size(), 1);
            // Add() takes a start and a length, but the item keeps its end: 0 and 86400 are stored
            // as 0 to 86400.
            QCOMPARE(sch->GetSchedule(day).first().end, start + length);
        }
    }

    void planRefusedWhole_data()
    {
        QTest::addColumn<QString>("days"); // JSON of the seven days of schedule 2
        QTest::addColumn<int>("rc");
        // In JSON an item is a pair of start and end, not start and length. The end itself is
        // outside the item, so 0-3600 and 3600-7200 touch without overlapping.
        QTest::newRow("touching items") << "[[[0,3600],[3600,7200]],[],[],[],[],[],[]]" << 0;
        // The second item starts at 3599 while the first still runs to 3600. That single shared
        // second is enough for the refusal.
        QTest::newRow("overlapping items") << "[[[0,3600],[3599,7200]],[],[],[],[],[],[]]" << -9;
        QTest::newRow("start not below end") << "[[[500,500]],[],[],[],[],[],[]]" << -9;
        QTest::newRow("end past the day") << "[[],[[86000,86401]],[],[],[],[],[]]" << -9;
        QTest::newRow("an eighth day") << "[[],[],[],[],[],[],[],[[0,10]]]" << 0; // ignored: no day 7
    }

    void planRefusedWhole()
    {
        QFETCH(QString, days);
        QFETCH(int, rc);
        StartService(Settings());
        // The helper fills schedule 0 here so that schedule 2 is free to be replaced by the days
        // of the row.
        auto plan = Plan(7, QStringLiteral("9-1"), 0, {QStringLiteral("rtsp://127.0.0.1:1/ch1/main")}, 0);
        QJsonObject o = plan->ToJson();
        QJsonArray sch = o.value(QStringLiteral("schedules")).toArray();
        // The array is a copy of the one inside the object, so it has to be inserted again after
        // the change or the plan would be sent as it was.
        sch[2] = QJsonDocument::fromJson(days.toUtf8()).array();
        o.insert(QStringLiteral("schedules"), sch);
        // Straight to the service (the client library refuses such plans before sending them).
        const QByteArray answer = m_svc->Handle(QJsonDocument(QJsonObject{{"op", "plan.put"}, {"plan", o}}).toJson());
        QCOMPARE(QJsonDocument::fromJson(answer).object().value(QStringLiteral("rc")).toInt(), rc);
        IVMSList* plans = nullptr;
        // One bad item refuses the plan as a whole: the service must list no plan at all, not one
        // with the good items left.
        QCOMPARE(PellRecGetPlans(m_url.constData(), &plans, 5000), 0);
        QCOMPARE(plans->GetCount(), rc == 0 ? 1 : 0);
        plans->Release();
        // The client refuses the same plan without asking.
        auto local = Own(IVMSDataCHNRec::CreateObject());
        // The local object takes the same JSON with the bad items in it. In the accepted rows the
        // call puts plan 7 a second time, which has to succeed as well.
        local->FromJson(o);
        QCOMPARE(PellRecPutPlan(m_url.constData(), local.Get(), 5000), rc == 0 ? 0 : -9);
    }

    void planStreamKinds_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("rc");
        // The rows accept rtsp and vesk addresses only. A local file, a path without any scheme
        // and an http address are refused.
        QTest::newRow("rtsp") << "rtsp://127.0.0.1:554/ch1/sub" << 0;
        QTest::newRow("vesk") << "vesk://127.0.0.1:37001/" << 0;
        QTest::newRow("a local file") << "file:///etc/passwd" << -9;
        QTest::newRow("a bare path") << "/etc/passwd" << -9;
        QTest::newRow("http") << "http://127.0.0.1:8432/" << -9;
    }

    void planStreamKinds()
    {
        QFETCH(QString, url);
        QFETCH(int, rc);
        StartService(Settings());
        // The address sits at index 1 with stream 1, and index 0 stays empty. The accepted rows
        // thereby show that an empty main address alone is no ground for refusal.
        QCOMPARE(PellRecPutPlan(m_url.constData(), Plan(3, QStringLiteral("9-3"), 1, {QString(), url}).Get(), 5000), rc);
        IVMSList* plans = nullptr;
        QCOMPARE(PellRecGetPlans(m_url.constData(), &plans, 5000), 0);
        QCOMPARE(plans->GetCount(), rc == 0 ? 1 : 0);
        plans->Release();
    }

    // A file left open by a program that ended without closing it keeps what reached the disk.
    void fileLeftOpenIsClosedAtStart()
    {
        const QString folder = Folder(1);
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Lives outside the block below because its folder and file name are needed again after
        // the first file system is gone.
        KelFSWriteSlot slot;
        {
            auto fs = Own(CKelFileSystem::Create());
            QCOMPARE(fs->AddDisk(folder, 1024), 0);
            QCOMPARE(fs->Start(), 0);
            QCOMPARE(fs->Format(1), 0);
            QCOMPARE(fs->OpenFile(QStringLiteral("4-1"), 1, 1, now, &slot), 0);
            // The file system only keeps the index here; the test writes the data itself, under
            // the slot's name with ".part" added, as an open recording has it.
            QFile part(slot.folder + QLatin1Char('/') + slot.fileName + QStringLiteral(".part"));
            QVERIFY(part.open(QIODevice::WriteOnly));
            part.write(QByteArray(3000, 'v'));
            part.close();
            // Tells the index how far the file has come: 3000 bytes, an end four seconds after the
            // start and pictures of 320x180. These are the values expected back after the restart.
            QCOMPARE(fs->UpdateFile(slot, 3000, now + 4000, 100, 320, 180), 0);
            // Gone without CloseFile; Stop saves the index as it is.
            fs->Stop();
        }
        auto fs = Own(CKelFileSystem::Create());
        QCOMPARE(fs->AddDisk(folder, 1024), 0);
        // Starting on the same folder is what settles the leftover: the entry is no longer marked
        // as being written and the file carries its name without ".part".
        QCOMPARE(fs->Start(), 0);
        const auto files = fs->Search({}, 0, -1, now - 1000, now + 10000);
        QCOMPARE(int(files.size()), 1);
        QVERIFY(!files[0].writing);
        QCOMPARE(files[0].path, folder + QLatin1Char('/') + slot.fileName);
        QVERIFY(QFileInfo::exists(files[0].path));
        QCOMPARE(files[0].bytes, qint64(3000));
        QCOMPARE(files[0].endMs, now + 4000);
        QCOMPARE(files[0].width, 320);
        CKelFSDiskInfo info;
        QVERIFY(fs->GetDisk(0, &info));
        QCOMPARE(info.GetSpaceUsed(), 4u); // one cluster: a 1 MiB disk is one block of 4 KiB clusters
    }

    // --- Protocol -----------------------------------------------------------------------------

    void malformedRequests_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rc");        // answer expected (0: none)
        QTest::addColumn<bool>("sameLink"); // the connection keeps serving
        // A well-framed request with bad content is answered and the link stays usable, because
        // the reader still knows where the next frame begins.
        QTest::newRow("not JSON") << Framed("{op:") << -9 << true;
        QTest::newRow("a JSON array") << Framed("[1,2]") << -9 << true;
        // Without a login an unknown operation gets the same -29 as the known one in the next row,
        // so the answer does not tell whether the operation exists.
        QTest::newRow("unknown op") << Framed(R"({"op":"drop tables"})") << -29 << true;
        QTest::newRow("no session") << Framed(R"({"op":"disks"})") << -29 << true;
        QTest::newRow("binary") << Framed(QByteArray("\x00\xff\x10\x80", 4)) << -9 << true;
        // A length that cannot be right leaves no way to find the next frame, so after the answer
        // the service closes the link.
        QTest::newRow("length 0") << QByteArray(4, '\0') << -9 << false;
        // Announces 2147483647 bytes and sends none of them. The refusal has to come from the
        // length alone, before the service waits for or reserves that much.
        QTest::newRow("length past the cap") << QByteArray("\x7f\xff\xff\xff", 4) << -9 << false;
        // The full frame is 4 + 13 = 17 bytes. Nine of them are the length and only five bytes of
        // the body, so the service waits for a rest that does not come until its read time-out of
        // 1000 ms ends the link.
        QTest::newRow("truncated frame") << Framed(R"({"op":"ping"})").left(9) << 0 << false;
    }

    void malformedRequests()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rc);
        QFETCH(bool, sameLink);
        StartService(Settings());
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), m_svc->Port());
        QVERIFY(s.waitForConnected(5000));
        bool closed = false;
        const QJsonObject answer = RawAnswer(s, bytes, &closed);
        if (rc != 0)
            QCOMPARE(answer.value(QStringLiteral("rc")).toInt(), rc);
        else
            QVERIFY(answer.isEmpty()); // a cut-off frame is dropped after the read time-out
        if (sameLink) {
            const QJsonObject ping = RawAnswer(s, Framed(R"({"op":"ping"})"));
            // The default of -100 matters: without it an empty answer would read as 0 and pass for
            // a good ping.
            QCOMPARE(ping.value(QStringLiteral("rc")).toInt(-100), 0);
        } else {
            // The test does not close the socket itself, so reaching this state shows that the
            // service ended the link.
            QTRY_COMPARE_WITH_TIMEOUT(s.state(), QAbstractSocket::UnconnectedState, 15000);
        }
        // And the service serves everyone else.
        IVMSList* disks = nullptr;
        QCOMPARE(PellRecGetDiskInfo(m_url.constData(), 0, &disks, 5000), 0);
        QCOMPARE(disks->GetCount(), 2);
        disks->Release();
    }

    void deadOrSilentService_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("nobody listens") << false;
        QTest::newRow("accepts, never answers") << true;
    }

    void deadOrSilentService()
    {
        QFETCH(bool, silent);
        QTcpServer mute;
        // Listening first yields a port number that is known to be free. Closed again, it refuses
        // connections; left open, the system completes the connection while nothing here accepts
        // or answers it, so only the time-out can end the call.
        QVERIFY(mute.listen(QHostAddress::LocalHost, 0));
        const quint16 port = mute.serverPort();
        if (!silent)
            mute.close();
        const QByteArray url = QStringLiteral("pellrec://127.0.0.1:%1/").arg(port).toUtf8();
        // A value that is not null and points nowhere. The check after the call proves that a
        // failed call sets the pointer to null instead of leaving it alone.
        IVMSList* list = reinterpret_cast<IVMSList*>(0x1);
        QCOMPARE(PellRecGetChanInfo(url.constData(), 0, &list, 300), -1);
        QVERIFY(!list);
        auto req = Own(IOrvoDiskFormat::CreateObject());
        req->SetID(1);
        IVMSData* answer = nullptr;
        QVERIFY(PellRecFormatDisk(url.constData(), req.Get(), &answer, 300) != 0);
        QVERIFY(!answer);
        QVERIFY(PellRecPing(url.constData(), 300) != 0);
        // The process's own service, when none runs.
        QCOMPARE(PellRecGetDiskInfo(nullptr, 0, &list, 300), -1);
        QVERIFY(!list);
    }

    void loginRefused()
    {
        StartService(Settings());
        // Changes the account that the whole process uses for addresses without one of their own.
        PellRecSetClientAccount(QStringLiteral("admin"), QStringLiteral("guess"));
        IVMSList* list = nullptr;
        QCOMPARE(PellRecGetDiskInfo(m_url.constData(), 0, &list, 5000), -29);
        QVERIFY(!list);
        // The address's own account wins over the process's.
        const QByteArray withAccount = QStringLiteral("pellrec://admin:@127.0.0.1:%1/").arg(m_svc->Port()).toUtf8();
        QCOMPARE(PellRecGetDiskInfo(withAccount.constData(), 0, &list, 5000), 0);
        list->Release();
        CKelString session;
        // Logs in with the account given in the call, not with the wrong one still set for the
        // process.
        QCOMPARE(PellRecLogin(m_url.constData(), "admin", "", &session, 5000), 0);
        QCOMPARE(session.GetLength(), 32);
        // The session in the address stands in for a login. The call succeeds although the process
        // account is still the wrong one.
        const QByteArray withSession = m_url + "?session=" + session.ToByteArray();
        QCOMPARE(PellRecGetCUIDInfo(withSession.constData(), 0, &list, 5000), 0);
        list->Release();
    }

    // --- Disks ----------------------------------------------------------------------------------

    void formatOwnFilesOnly()
    {
        StartService(Settings(2048));
        // Before any format a disk is mounted but not formatted, and its total is 0 although the
        // settings give it a quota of 2048 KiB.
        for (int i : {0, 1}) {
            const CKelFSDiskInfo d = Disk(i);
            QCOMPARE(d.GetSpaceTotal(), 0u);
            QCOMPARE(d.GetState() & CKelFSDiskInfo::Formatted, 0u);
            QCOMPARE(d.GetState() & CKelFSDiskInfo::Mounted, uint32_t(CKelFSDiskInfo::Mounted));
        }
        // Things of others in the folder, and a link where the index folder goes.
        QTemporaryDir outside;
        // Bears a name that a recording could have and lies outside the disk folder. Only a format
        // that follows the link made below could reach it.
        QFile victim(outside.filePath(QStringLiteral("1.dav")));
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.write("not ours");
        victim.close();
        QFile foreign(Folder(2) + QStringLiteral("/1.dav"));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("someone else's");
        foreign.close();
        // If formatting wrote or deleted through this link, it would do so in the other folder.
        // The checks below want the link replaced by a real folder and the outside file untouched.
        QVERIFY(QFile::link(outside.path(), Folder(2) + QStringLiteral("/.kelfs")));

        // There are two disks, so position 3 does not exist and gets its own code, -4. A disk that
        // exists but is unformatted gets -5 further down.
        QCOMPARE(Format(3), -4);
        QCOMPARE(Format(2), 0);
        const CKelFSDiskInfo d = Disk(1);
        QCOMPARE(d.GetSpaceTotal(), 2048u);
        QCOMPARE(d.GetSpaceTotal() >> 10, 2u); // never "0/0"
        // The three lowest state bits, among them Mounted and Formatted, must all be set, not just
        // one of them.
        QCOMPARE(d.GetState() & 0x7u, 0x7u);
        // Formatting the second disk must leave the first one as it was.
        QCOMPARE(Disk(0).GetSpaceTotal(), 0u);
        QVERIFY(QFileInfo::exists(Folder(2) + QStringLiteral("/1.dav")));
        // Eight bytes is the length of "not ours", so the outside file was neither emptied nor
        // written to.
        QVERIFY(QFileInfo(outside.filePath(QStringLiteral("1.dav"))).size() == 8);
        QVERIFY(!QFileInfo(Folder(2) + QStringLiteral("/.kelfs")).isSymLink());

        // In this form the caller makes the list and the call fills it, so the caller also
        // releases it. The form further down takes a null pointer and makes the list itself.
        IVMSList* blocks = IVMSList::CreateObject();
        QCOMPARE(PellRecGetBlockInfo(m_url.constData(), 2, 0, blocks, 5000), 0);
        QCOMPARE(blocks->GetCount(), 8); // 2 MiB of 256-cluster blocks of 1 KiB clusters
        auto* b = VMSDataCast<IOrvoBlockInfo>(blocks->GetDataByIndex(0));
        QCOMPARE(b->GetInfo().GetClusterUsed(), 0);
        QCOMPARE(b->GetInfo().GetState(), 0u);
        QCOMPARE(PellRecGetBlockInfo(m_url.constData(), 1, 0, blocks, 5000), -5); // unformatted
        blocks->Release();
        // The form with the address of the list pointer.
        IVMSList* made = nullptr;
        QCOMPARE(PellRecGetBlockInfo(m_url.constData(), 2, 0, &made, 5000), 0);
        QCOMPARE(made->GetCount(), 8);
        QCOMPARE(PellRecGetBlockInfo(m_url.constData(), 2, 0, &made, 5000), 0);
        QCOMPARE(made->GetCount(), 16); // filled further, as the plain form does
        made->Release();
        // Set to null so that the check after the failing call shows that no list is made when
        // there is nothing to put in it.
        made = nullptr;
        QCOMPARE(PellRecGetBlockInfo(m_url.constData(), 1, 0, &made, 5000), -5);
        QVERIFY(!made);
    }

    // --- Recording -----------------------------------------------------------------------------

    void recordsRightChannelAndTimes()
    {
        // Two channels, so that a recording of the wrong one shows up in the stamp of its
        // pictures.
        KelWorldDevice cam = Camera(2);
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        StartService(Settings());
        // Only the first disk is formatted, which leaves the service a single place to record. The
        // disk number and the path are checked against it below.
        QCOMPARE(Format(1), 0);
        // Taken before the plans are put, so no file may start noticeably earlier than this.
        const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
        // Channel 2's sub stream by schedule 2; channel 1 has only schedule 0, which records nothing.
        QCOMPARE(PellRecPutPlan(m_url.constData(), Plan(1, QStringLiteral("5-2"), 1, Urls(cam, 2)).Get(), 5000), 0);
        QCOMPARE(PellRecPutPlan(m_url.constData(), Plan(2, QStringLiteral("5-1"), 1, Urls(cam, 1), 0).Get(), 5000), 0);

        // The file being written is listed with its end so far.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const auto files = Files(QStringLiteral("5-2"), 1);
            for (IVMSData* d : files ? files->GetTable() : QVector<IVMSData*>()) {
                const auto* f = VMSDataCast<IOrvoFileInfoAV>(d);
                if (PathOf(f).endsWith(QLatin1String(".part")) && f->GetInfo().end > f->GetInfo().start)
                    return true;
            }
            return false;
        }(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(ClosedFiles(QStringLiteral("5-2"), 1) >= 1, 30000);

        const auto files = Files(QStringLiteral("5-2"), 1);
        // Entry 0 is the earliest file and closed by now, so its size and its times no longer
        // change while they are compared.
        const auto* f = VMSDataCast<IOrvoFileInfoAV>(files->GetDataByIndex(0));
        QVERIFY(f);
        const tag_KelFILEAVINFO& info = f->GetInfo();
        QCOMPARE(int(info.stream), 1);
        QCOMPARE(int(info.disk), 1);
        QCOMPARE(QByteArray(info.cuid), QByteArray("5-2"));
        QCOMPARE(info.flags & 1, 1);
        // Both the password and the key of the plan contain "secret", and an "@" would betray
        // account data inside the address.
        QVERIFY(!f->GetURI().ToQString().contains(QLatin1String("secret")));
        QVERIFY(!f->GetURI().ToQString().contains(QLatin1Char('@')));
        const QString path = PathOf(f);
        QVERIFY2(path.startsWith(Folder(1) + QLatin1Char('/')), qPrintable(path));
        // The size in the index has to match the bytes on disk exactly, which holds only for a
        // closed file.
        QCOMPARE(qint64(info.size), QFileInfo(path).size());
        const qint64 start = FileMs(info.start, info.startMs), end = FileMs(info.end, info.endMs);
        QVERIFY(start >= t0 - 1000 && end > start);
        Decoded dec;
        QVERIFY(DecodeFile(path, &dec));
        // The stamp is part of the picture itself, so it proves which channel, stream and device
        // were really recorded, whatever the index says.
        QCOMPARE(dec.first.channel, 2);
        QVERIFY(dec.first.sub);
        QCOMPARE(dec.first.devicePort, cam.port);
        QCOMPARE(dec.width, 320);
        QCOMPARE(int(info.width), 320);
        QCOMPARE(int(info.height), 180);
        // The pictures lie inside the file's span (the stamp is the simulator's clock).
        QVERIFY2(dec.first.timeMs >= start - 2000 && dec.last.timeMs <= end + 2000,
                 qPrintable(QStringLiteral("%1..%2 in %3..%4").arg(dec.first.timeMs).arg(dec.last.timeMs).arg(start).arg(end)));

        // Channel 5-1 has its times in schedule 0 only, and neither of its streams may have
        // produced a file.
        QCOMPARE(Files(QStringLiteral("5-1"), 1)->GetCount(), 0);
        QCOMPARE(Files(QStringLiteral("5-1"), 0)->GetCount(), 0);
        IVMSList* chans = nullptr;
        QCOMPARE(PellRecGetChanInfo(m_url.constData(), 0, &chans, 5000), 0);
        // Both plans are listed as channels, including the one that records nothing. The
        // difference shows in recordKind: 1 for the recorded stream, 0 elsewhere.
        QCOMPARE(chans->GetCount(), 2);
        auto* ch = VMSDataCast<IOrvoChanInfo>(chans->GetDataByIndex(0));
        QCOMPARE(ch->GetCUID().ToQString(), QStringLiteral("5-2"));
        // Stream entries are reached by an index from 0, while their IDs count from 1: index 1 has
        // ID 2.
        QCOMPARE(ch->GetStreamInfo(1)->GetID(), 2u);
        QCOMPARE(int(ch->GetStreamInfo(1)->GetData().recordKind), 1);
        QCOMPARE(int(ch->GetStreamInfo(1)->GetData().videoCodec), 1);
        QCOMPARE(int(ch->GetStreamInfo(1)->GetData().width), 320);
        QCOMPARE(int(ch->GetStreamInfo(0)->GetData().recordKind), 0);
        auto* other = VMSDataCast<IOrvoChanInfo>(chans->GetDataByIndex(1));
        QCOMPARE(int(other->GetStreamInfo(0)->GetData().recordKind + other->GetStreamInfo(1)->GetData().recordKind), 0);
        chans->Release();
        // The engine's search on the recorder's address by CUID finds the same files.
        CKelFileDescList descs;
        IKelFSSearchParam p(1);
        p.AddCUID("5-2");
        p.SetStreamType(1);
        CKelTime s, e;
        s.SetTimeMS(t0 - 60000);
        e.SetTimeMS(QDateTime::currentMSecsSinceEpoch() + 60000);
        p.SetTimeS(s);
        p.SetTimeE(e);
        QCOMPARE(KelMediaSearch(m_url.constData(), &p, &descs, 0, nullptr, nullptr), 0);
        QVERIFY(descs.GetCount() >= 1);
        // The search went by CUID and not by channel number, so the number in the result is 0 and
        // the CUID identifies the channel.
        QCOMPARE(descs.GetHead()->GetChannelNum(), 0);
        QCOMPARE(descs.GetHead()->GetCUID().ToQString(), QStringLiteral("5-2"));
    }

    void formatWhileRecording()
    {
        KelWorldDevice cam = Camera(1);
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        PellRecSettings s = Settings();
        // Ten minutes is longer than the test runs, so only the format can end the file.
        s.fileSeconds = 600;
        StartService(s);
        QCOMPARE(Format(1), 0);
        QCOMPARE(PellRecPutPlan(m_url.constData(), Plan(1, QStringLiteral("12-1"), 1, Urls(cam, 1)).Get(), 5000), 0);
        QString old;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const auto files = Files(QStringLiteral("12-1"), 1);
            if (files->GetCount() != 1 || VMSDataCast<IOrvoFileInfoAV>(files->GetDataByIndex(0))->GetInfo().size == 0)
                return false;
            // The path is kept only on the pass that succeeds, when there is exactly one file and
            // it has bytes in it.
            old = PathOf(VMSDataCast<IOrvoFileInfoAV>(files->GetDataByIndex(0)));
            return true;
        }(), 30000);
        QVERIFY(old.endsWith(QLatin1String(".part")));
        // The recording stops first, then its files go; it starts again on the fresh disk.
        QCOMPARE(Format(1), 0);
        QVERIFY(!QFileInfo::exists(old));
        // Cuts the five characters of ".part", so "1.dav.part" becomes "1.dav". The file must not
        // have been closed under its final name and left behind either.
        QVERIFY(!QFileInfo::exists(old.left(old.size() - 5)));
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const auto files = Files(QStringLiteral("12-1"), 1);
            return files->GetCount() == 1 && VMSDataCast<IOrvoFileInfoAV>(files->GetDataByIndex(0))->GetInfo().size > 0;
        }(), 30000);
        // One plain file in the folder is the new recording. The index lies in a subfolder and
        // does not count here.
        QVERIFY(QDir(Folder(1)).entryList(QDir::Files).size() == 1);
    }

    void offlineClosesAndResumes()
    {
        KelWorldDevice cam = Camera(1);
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        PellRecSettings s = Settings();
        s.fileSeconds = 600; // only the device's absence ends the file
        StartService(s);
        QCOMPARE(Format(1), 0);
        QCOMPARE(PellRecPutPlan(m_url.constData(), Plan(1, QStringLiteral("6-1"), 1, Urls(cam, 1)).Get(), 5000), 0);
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const auto files = Files(QStringLiteral("6-1"), 1);
            // Waits for bytes and not just for the entry, so that the device goes away in the
            // middle of a running recording.
            return files->GetCount() == 1 && VMSDataCast<IOrvoFileInfoAV>(files->GetDataByIndex(0))->GetInfo().size > 0;
        }(), 30000);
        QVERIFY(DeviceWorldTest::SetOnline(cam.address, cam.port, false));
        QTRY_COMPARE_WITH_TIMEOUT(ClosedFiles(QStringLiteral("6-1"), 1), 1, 30000);
        QVERIFY(DeviceWorldTest::SetOnline(cam.address, cam.port, true));
        // A second file that grows (failed tries while away leave nothing).
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const auto files = Files(QStringLiteral("6-1"), 1);
            return files->GetCount() == 2 && VMSDataCast<IOrvoFileInfoAV>(files->GetDataByIndex(1))->GetInfo().size > 0;
        }(), 30000);
    }

    void quotaPolicies_data()
    {
        QTest::addColumn<uint>("policy");
        QTest::newRow("0 stops") << 0u;
        QTest::newRow("1 frees the oldest block") << 1u;
    }

    void quotaPolicies()
    {
        QFETCH(uint, policy);
        // The main stream is made larger than usual so that the quota fills within the time limits
        // below.
        KelWorldDevice cam = Camera(1, QStringLiteral("1280x720"));
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        PellRecSettings s = Settings(1024, policy); // four blocks of 256 KiB
        s.fileSeconds = 2;
        StartService(s);
        QCOMPARE(Format(1), 0);
        QCOMPARE(PellRecPutPlan(m_url.constData(), Plan(1, QStringLiteral("7-1"), 0, Urls(cam, 1)).Get(), 5000), 0);
        // 1024 KiB is 1048576 bytes, four blocks of 256 clusters of 1 KiB each.
        const qint64 quota = 1024 * 1024;
        if (policy == 0) {
            QTRY_VERIFY_WITH_TIMEOUT(Disk(0).GetState() & CKelFSDiskInfo::Full, 240000);
            // Stopped: nothing is written any more once the last file closed.
            QTRY_VERIFY_WITH_TIMEOUT(!(Disk(0).GetState() & CKelFSDiskInfo::Writing), 30000);
            // Measured only after Writing has gone, when no file grows any more and the sum holds
            // still.
            QVERIFY(FolderBytes(Folder(1)) <= quota);
            // Full means every block holds files.
            IVMSList* used = IVMSList::CreateObject();
            QCOMPARE(PellRecGetBlockInfo(m_url.constData(), 1, 0, used, 5000), 0);
            QCOMPARE(used->GetCount(), 4);
            for (IVMSData* d : used->GetTable())
                QVERIFY(VMSDataCast<IOrvoBlockInfo>(d)->GetInfo().GetState() & CKelFSBlockInfo::InUse);
            used->Release();
        } else {
            // The first file goes once the four blocks are used; recording goes on.
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(Folder(1) + QStringLiteral("/1.dav")) &&
                                         ClosedFiles(QStringLiteral("7-1"), 0) >= 2,
                                     120000);
            // 1.dav is missing before the first file is written as well, so the wait above also
            // asks for two closed files. Only then does its absence mean that the oldest block was
            // freed.
            QVERIFY(!(Disk(0).GetState() & CKelFSDiskInfo::Full));
            QVERIFY(FolderBytes(Folder(1)) <= quota);
            const auto files = Files(QStringLiteral("7-1"), 0);
            QVERIFY(files->GetCount() >= 2);
        }
        // No file past its block's room, none past the quota.
        const auto files = Files(QStringLiteral("7-1"), 0);
        for (IVMSData* d : files->GetTable())
            QVERIFY(QFileInfo(PathOf(VMSDataCast<IOrvoFileInfoAV>(d))).size() <= 256 * 1024);
        IVMSList* blocks = IVMSList::CreateObject();
        QCOMPARE(PellRecGetBlockInfo(m_url.constData(), 1, 0, blocks, 5000), 0);
        // A block has 256 clusters, and at 1 KiB each that is the same 256 KiB limit that the
        // files were held to above.
        for (IVMSData* d : blocks->GetTable())
            QVERIFY(VMSDataCast<IOrvoBlockInfo>(d)->GetInfo().GetClusterUsed() <= 256);
        blocks->Release();
    }

    void restartKeepsDisksPlansFiles()
    {
        KelWorldDevice cam = Camera(1);
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        StartService(Settings());
        // Only the second disk is formatted, so after the restart it can be seen that both states
        // were kept: total 0 for the first, 4096 for the second.
        QCOMPARE(Format(2), 0);
        QCOMPARE(PellRecPutPlan(m_url.constData(), Plan(4, QStringLiteral("8-1"), 1, Urls(cam, 1)).Get(), 5000), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ClosedFiles(QStringLiteral("8-1"), 1) >= 1, 30000);
        const int closed = ClosedFiles(QStringLiteral("8-1"), 1);
        // The service has to be gone before its files are read and before another one opens the
        // same store.
        m_svc.reset();

        // The secrets are nowhere in the store's files as written.
        for (const QFileInfo& fi : QDir(QFileInfo(m_settings.storePath).path()).entryInfoList(QDir::Files)) {
            QFile f(fi.filePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY2(!bytes.contains("plan-secret-pw") && !bytes.contains("plan-secret-key"), qPrintable(fi.fileName()));
        }

        PellRecSettings s = Settings();
        s.disks.clear(); // the store knows them
        StartService(s);
        QCOMPARE(Disk(0).GetSpaceTotal(), 0u);
        QCOMPARE(Disk(1).GetSpaceTotal(), 4096u);
        IVMSList* plans = nullptr;
        QCOMPARE(PellRecGetPlans(m_url.constData(), &plans, 5000), 0);
        QCOMPARE(plans->GetCount(), 1);
        auto* plan = VMSDataCast<IVMSDataCHNRec>(plans->GetDataByIndex(0));
        QCOMPARE(plan->GetID(), 4u);
        QCOMPARE(plan->GetCUID(), QStringLiteral("8-1"));
        // Day 3, second 1000 lies inside the whole-day items that Plan() put into schedule 2, so
        // the schedule came back from the store.
        QVERIFY(plan->GetSchedule(2)->Contains(3, 1000));
        QVERIFY(plan->GetPassword().isEmpty()); // never answered
        QVERIFY(plan->GetKey().isEmpty());
        plans->Release();
        // Not compared for equality, because another file may have closed between the count and
        // the stop.
        QVERIFY(ClosedFiles(QStringLiteral("8-1"), 1) >= closed);
        // And it records on from where it was.
        QTRY_VERIFY_WITH_TIMEOUT(ClosedFiles(QStringLiteral("8-1"), 1) > closed, 30000);
    }

    // --- The process-wide instance ---------------------------------------------------------------

    void processInstance()
    {
        // Has to come before PellRecStart(), since the service of the process is built from these
        // settings.
        PellRecSetProcessSettings(Settings());
        QCOMPARE(PellRecInitialize(nullptr), 0);
        const int port = DeviceWorldTest::FreePort();
        QCOMPARE(PellRecStart(quint16(port)), 0);
        QVERIFY(PellRecProcessService());
        CKelFileSystem* fs = nullptr;
        QCOMPARE(KelFSGetFileSystem(&fs), 0);
        // Both ways must lead to the same object. The policy set through one pointer is then read
        // back through the other.
        QCOMPARE(fs, PellRecProcessService()->FileSystem());
        const uint32_t overwrite = 1;
        QCOMPARE(fs->SetDiskFullPolicy(&overwrite), 0);
        QCOMPARE(PellRecProcessService()->FileSystem()->GetDiskFullPolicy(), 1u);
        // The call above handed out a reference, which is given back here.
        fs->Release();

        // A null address is this process's service, with no login.
        IVMSList* disks = nullptr;
        QCOMPARE(PellRecGetDiskInfo(nullptr, 0, &disks, 5000), 0);
        QCOMPARE(disks->GetCount(), 2);
        disks->Release();
        auto req = Own(IOrvoDiskFormat::CreateObject());
        req->SetID(1);
        IVMSData* answer = nullptr;
        QCOMPARE(PellRecFormatDisk(nullptr, req.Get(), &answer, 5000), 0);
        QVERIFY(VMSDataCast<IOrvoAnswer>(answer));
        // The answer to a format carries the new state of the disk: the full quota of 4096 KiB
        // instead of the 0 of an unformatted one.
        QCOMPARE(VMSDataCast<IOrvoAnswer>(answer)->GetDisk().GetSpaceTotal(), 4096u);
        answer->Release();
        QCOMPARE(PellRecPing(QStringLiteral("pellrec://127.0.0.1:%1/").arg(port).toUtf8().constData(), 5000), 0);
        // The engine's search of the local service.
        IKelFSSearchParam p(1);
        p.AddChannel(0, 1);
        CKelTime s, e;
        s.SetTimeMS(QDateTime::currentMSecsSinceEpoch() - 60000);
        e.SetTimeMS(QDateTime::currentMSecsSinceEpoch());
        p.SetTimeS(s);
        p.SetTimeE(e);
        KEL_MEDIASEARCH search = nullptr;
        QCOMPARE(KelMediaSearchCreate(&search, "kelfs://localhost/media", &p, nullptr, nullptr), 0);
        CKelFileDescList found;
        // Nothing has been recorded, so the very first step already answers -3 for no more files.
        QCOMPARE(KelMediaSearchNext(search, &found, 256), -3);
        KelMediaSearchDelete(search);

        QCOMPARE(PellRecStop(), 0);
        QVERIFY(!PellRecProcessService());
        // The pointer still holds the address of the list released above, so the check after this
        // call shows that a failure overwrites it with null.
        QCOMPARE(PellRecGetDiskInfo(nullptr, 0, &disks, 1000), -1);
        QVERIFY(!disks);
        QCOMPARE(PellRecInvalidate(), 0);
    }

    void importSecurityFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("rc");
        const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        // The one valid file. Most of the other rows change a single thing in a copy of it, so
        // each refusal has one cause.
        const QByteArray good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ServerPairing version=\"1\">\n"
                                "  <ServerId>" + id + "</ServerId>\n  <Address>127.0.0.1</Address>\n  <Port>8088</Port>\n"
                                "  <PairingKey>" + PairingKey().toBase64() + "</PairingKey>\n</ServerPairing>\n";
        QTest::newRow("management server's file") << good << 0;
        QTest::newRow("JSON account") << QByteArray(R"({"user":"rec","password":"paired-pw"})") << -1;
        // Renames both the opening and the closing tag, so the text stays well-formed XML and only
        // the name of the root is wrong.
        QTest::newRow("another root") << QByteArray(good).replace("ServerPairing", "Pairing") << -1;
        // The pattern includes the closing quote, so it matches the version of the pairing and not
        // the version="1.0" of the XML declaration.
        QTest::newRow("another version") << QByteArray(good).replace("version=\"1\"", "version=\"2\"") << -1;
        QTest::newRow("key of 31 bytes") << QByteArray(good).replace(PairingKey().toBase64(), PairingKey().left(31).toBase64()) << -1;
        QTest::newRow("key not Base64") << QByteArray(good).replace(PairingKey().toBase64(), "*not*base64*") << -1;
        QTest::newRow("id no UUID") << QByteArray(good).replace(id, "server") << -1;
        QTest::newRow("cut short") << good.left(good.size() / 2) << -1;
        QTest::newRow("no file") << QByteArray() << -1;
        // What is not a regular file is refused at once: a FIFO would hold the panel for good.
        QTest::newRow("FIFO") << QByteArray("@fifo") << -1;
        QTest::newRow("folder") << QByteArray("@folder") << -1;
        // Blanks after the root are valid XML, so it is the size alone that has to cause the
        // refusal.
        QTest::newRow("over the size of a pairing file") << good + QByteArray(70000, ' ') << -1;
    }

    void importSecurityFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, rc);
        PellRecSettings s = Settings();
        PellRecSetProcessSettings(s);
        const int port = DeviceWorldTest::FreePort();
        QCOMPARE(PellRecStart(quint16(port)), 0);
        const QString path = m_dir->filePath(QStringLiteral("pairing.xml"));
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (content == "@fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (content == "@folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QCOMPARE(PellRecImportSecurityFile(QFile::encodeName(path).constData()), rc);
        // The path may hold a file, a FIFO or a folder. The first call removes the former two, the
        // second one the folder.
        QFile::remove(path);
        QDir(path).removeRecursively();
        const QByteArray base = QStringLiteral("pellrec://127.0.0.1:%1/").arg(port).toUtf8();
        // Takes the text between the two ServerId tags. Contents without the tags, such as the
        // JSON row or the FIFO marker, give an empty string.
        const QString server = QString::fromLatin1(content).section(QStringLiteral("<ServerId>"), 1).section(QStringLiteral("</ServerId>"), 0, 0);
        QCOMPARE(PellRecProcessService()->PairedServer(), rc == 0 ? server : QString());

        // The account still logs in and reads; plans come only from the paired server once paired.
        CKelString account;
        QCOMPARE(PellRecLogin(base.constData(), "admin", "", &account, 5000), 0);
        const QByteArray byAccount = base + "?session=" + account.GetBuffer();
        IVMSList* disks = nullptr;
        QCOMPARE(PellRecGetDiskInfo(byAccount.constData(), 0, &disks, 5000), 0);
        if (disks)
            disks->Release();
        // Once a pairing exists, an account login may still read but gets -29 for a plan. After a
        // refused file nothing is paired and the same call succeeds.
        QCOMPARE(PellRecPutPlan(byAccount.constData(), Plan(7, QStringLiteral("p-1"), 0, {}).Get(), 5000), rc == 0 ? -29 : 0);
        // A refused file names no server, or one the service does not know.
        const QString asked = server.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : server;
        CKelString paired;
        QCOMPARE(PellRecLoginPaired(base.constData(), asked, PairingKey(), &paired, 5000), rc == 0 ? 0 : -29);
        // A different key of the right length is refused in all rows, whether or not the service
        // is paired.
        QCOMPARE(PellRecLoginPaired(base.constData(), asked, QByteArray(32, 'x'), &paired, 5000), -29);
        if (rc == 0) {
            CKelString good;
            QCOMPARE(PellRecLoginPaired(base.constData(), server, PairingKey(), &good, 5000), 0);
            const QByteArray byServer = base + "?session=" + good.GetBuffer();
            QCOMPARE(PellRecPutPlan(byServer.constData(), Plan(7, QStringLiteral("p-1"), 0, {}).Get(), 5000), 0);
            // Deleted again through the paired session, which shows that removing plans is open to
            // it as well as adding them.
            QCOMPARE(PellRecDeletePlan(byServer.constData(), 7, 5000), 0);
            // A challenge answers one login only.
            QJsonObject challenge = Ask(port, {{"op", "challenge"}});
            // The proof is the HMAC-SHA256 of the nonce's text, not of decoded bytes, keyed with
            // the pairing key and sent as hex. The key itself does not travel.
            const QString nonce = challenge.value(QStringLiteral("nonce")).toString();
            const QString proof = QString::fromLatin1(
                QMessageAuthenticationCode::hash(nonce.toLatin1(), PairingKey(), QCryptographicHash::Sha256).toHex());
            const QJsonObject login{{"op", "login"}, {"server", server}, {"nonce", nonce}, {"proof", proof}};
            // The challenge came over another connection than this login, so a nonce is not tied
            // to its link. It is used up by the first login, and the identical request right after
            // it gets -29.
            QCOMPARE(Ask(port, login).value(QStringLiteral("rc")).toInt(), 0);
            QCOMPARE(Ask(port, login).value(QStringLiteral("rc")).toInt(), -29);
        }
        // The pairing outlives a restart; a refused file changed nothing.
        PellRecStop();
        // Started again on the same store, so the pairing can only come from what was saved there.
        QCOMPARE(PellRecStart(quint16(port)), 0);
        QCOMPARE(PellRecProcessService()->PairedServer(), rc == 0 ? server : QString());
        PellRecStop();
        PellRecSetProcessSettings(PellRecSettings());
    }

    void importWhileStoppedIsKept()
    {
        // The import further down runs without a service, so these settings are what tells it
        // which store the pairing goes to.
        PellRecSettings s = Settings();
        PellRecSetProcessSettings(s);
        const QString path = m_dir->filePath(QStringLiteral("pairing.xml"));
        const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Leaves out Address and Port, which the import does not need: the server ID and the key
        // are enough.
        f.write("<ServerPairing version=\"1\"><ServerId>" + id + "</ServerId><PairingKey>" + PairingKey().toBase64() +
                "</PairingKey></ServerPairing>");
        f.close();
        QCOMPARE(PellRecImportSecurityFile(QFile::encodeName(path).constData()), 0);
        QCOMPARE(PellRecStart(quint16(DeviceWorldTest::FreePort())), 0);
        QCOMPARE(PellRecProcessService()->PairedServer(), QString::fromLatin1(id));
        PellRecStop();
        PellRecSetProcessSettings(PellRecSettings());
    }

    // --- The simulator's recording services ----------------------------------------------------

    void worldStartsItsRecorders()
    {
        const int port = DeviceWorldTest::FreePort();
        const QByteArray world = QStringLiteral(R"({"devices": [], "recorders": [{"port": %1, "disks": [
            {"folder": "disk1", "quotaMB": 64, "formatted": true}, {"folder": "disk2", "quotaMB": 64}]}]})")
                                     .arg(port)
                                     .toUtf8();
        QCOMPARE(DeviceWorldTest::LoadJson(world), 0);
        // No service of the test itself runs in this case. The helpers are pointed at the recorder
        // that the world has started.
        m_url = QStringLiteral("pellrec://127.0.0.1:%1/").arg(port).toUtf8();
        // Quotas are given in MB here and reported in KiB: 64 MB are 65536. The second disk lacks
        // "formatted" and so reports 0.
        QCOMPARE(Disk(0).GetSpaceTotal(), 64u * 1024);
        QCOMPARE(Disk(1).GetSpaceTotal(), 0u);
        QVERIFY(Disk(0).GetName().ToQString().endsWith(QStringLiteral("devsim-recorders/%1/disk1").arg(port)));
        // A file of ours in the first disk survives a reload of the world: formatted once only.
        const QString folder = Disk(0).GetName().ToQString();
        // The recorder has to be stopped before its index is edited, or it could write its own
        // version over the change.
        DeviceWorldTest::Clear();
        QFile rec(folder + QStringLiteral("/5.dav"));
        QVERIFY(rec.open(QIODevice::WriteOnly));
        rec.write(QByteArray(2048, 'x'));
        rec.close();
        QFile index(folder + QStringLiteral("/.kelfs/index.json"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(index.readAll()).object();
        index.close();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Describes the file made above: 2048 bytes in block 0, with times a few seconds back so
        // that the window of Files() covers it.
        root.insert(QStringLiteral("files"), QJsonArray{QJsonObject{{"block", 0}, {"no", 0}, {"channel", 1}, {"stream", 1},
                                                                    {"cuid", "3-1"}, {"name", "5.dav"}, {"start", double(now - 5000)},
                                                                    {"end", double(now - 1000)}, {"bytes", 2048}, {"serial", 5}}});
        QJsonArray blocks = root.value(QStringLiteral("blocks")).toArray();
        // The file entry needs a matching block: in use, for the same CUID, channel and stream,
        // with its next number at 1 because number 0 is taken.
        blocks[0] = QJsonObject{{"used", true}, {"cuid", "3-1"}, {"channel", 1}, {"stream", 1}, {"next", 1}};
        root.insert(QStringLiteral("blocks"), blocks);
        QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
        index.write(QJsonDocument(root).toJson());
        index.close();
        // The same world again, with "formatted": true still set for the first disk. The file and
        // its entry surviving shows that an already formatted disk is left as it is.
        QCOMPARE(DeviceWorldTest::LoadJson(world), 0);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/5.dav")));
        QCOMPARE(Files(QStringLiteral("3-1"), 1)->GetCount(), 1);
        QCOMPARE(Disk(0).GetSpaceUsed(), 64u); // one 64 KiB cluster
        DeviceWorldTest::Clear();
        QVERIFY(PellRecPing(m_url.constData(), 2000) != 0);
    }

    // --- The client library -------------------------------------------------------------------

    // A service paired with a management server takes that server's plans, logged in with its
    // pairing, and nobody else's.
    void pairedServiceTakesItsServersPlans_data()
    {
        QTest::addColumn<bool>("hostPaired");
        QTest::addColumn<bool>("rightKey");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the paired server") << true << true << true;
        QTest::newRow("another key") << true << false << false;
        QTest::newRow("no pairing in this process") << false << false << false;
    }

    void pairedServiceTakesItsServersPlans()
    {
        QFETCH(bool, hostPaired);
        QFETCH(bool, rightKey);
        QFETCH(bool, taken);
        StartService(Settings());
        const QString server = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QCOMPARE(m_svc->SetPairing(server, PairingKey()), 0);
        // The pairing set here is the one this process presents as the management server. The
        // second row gives it a different key of the same length, the third leaves it unset.
        if (hostPaired)
            PellRecSetManagementPairing(server, rightKey ? PairingKey() : QByteArray(32, 'w'));
        QTemporaryDir storeDir;
        DORN_HANDLE h = nullptr;
        QCOMPARE(DornCreateServer(storeDir.filePath(QStringLiteral("dorn.db")).toUtf8().constData(), &h), 0);
        QCOMPARE(DornCreateFirstAdmin(h, "Adm1n-pass"), 0);
        QCOMPARE(DornUserLogin(h, "admin", "Adm1n-pass", nullptr), 0);
        auto rec = Own(IVMSDataDEV::CreateObject());
        rec->SetName(QStringLiteral("Recorder"));
        rec->SetAddress(QStringLiteral("127.0.0.1"));
        rec->SetIPPort(m_svc->Port());
        rec->SetType(IVMSDataDEV::RecordServer);
        rec->SetUser(QStringLiteral("admin"));
        rec->SetEnabled(true);
        QCOMPARE(DornCreateData(h, VMSCategory::Device, rec.Get()), 0);
        auto plan = Plan(0, QStringLiteral("12-1"), 0, {QStringLiteral("rtsp://127.0.0.1:9/ch1/main")});
        // DornCreateData() has given the recorder its ID by now, and that ID tells the client
        // library which service the plan belongs to.
        plan->SetRecID(rec->GetID());
        plan->SetChnID(31);
        const int rc = DornRECCreateChan(h, plan.Get());
        // The pairing is shared by the whole process, so it is cleared before the checks that
        // follow, where a failure would leave the function early.
        PellRecSetManagementPairing(QString(), QByteArray());
        QCOMPARE(rc == 0, taken);
        IVMSList* onService = nullptr;
        // Read with the plain account, which a paired service still allows. The count comes from
        // the service itself and not from what the client library believes.
        QCOMPARE(PellRecGetPlans(m_url.constData(), &onService, 5000), 0);
        QCOMPARE(onService->GetCount(), taken ? 1 : 0);
        onService->Release();
        DornDeleteServer(h);
    }

    void clientPlansTogetherOrNeither()
    {
        StartService(Settings());
        QTemporaryDir storeDir;
        DORN_HANDLE h = nullptr;
        QCOMPARE(DornCreateServer(storeDir.filePath(QStringLiteral("dorn.db")).toUtf8().constData(), &h), 0);
        QCOMPARE(DornCreateFirstAdmin(h, "Adm1n-pass"), 0);
        QCOMPARE(DornUserLogin(h, "admin", "Adm1n-pass", nullptr), 0);
        // The link to the device is checked again every 100 ms, so the waits for a changed state
        // below stay short.
        DornTest::SetDeviceRecheckInterval(100);
        auto rec = Own(IVMSDataDEV::CreateObject());
        rec->SetName(QStringLiteral("Recorder"));
        rec->SetAddress(QStringLiteral("127.0.0.1"));
        rec->SetIPPort(m_svc->Port());
        rec->SetType(IVMSDataDEV::RecordServer);
        rec->SetUser(QStringLiteral("admin"));
        rec->SetEnabled(true);
        QCOMPARE(DornCreateData(h, VMSCategory::Device, rec.Get()), 0);
        // State 28 with 0 is what the device shows while its service answers. After the service
        // has stopped, the test waits for 29 with -1 instead.
        QVERIFY(DornTest::WaitDeviceState(h, rec->GetID(), 28, 0, 20000));

        CKelString url;
        QCOMPARE(DornRECGetDeviceURL(h, rec->GetID(), url), 0);
        // A stored account the service refuses: no address, and no password in anything given.
        auto wrong = Own(static_cast<IVMSDataDEV*>(rec->Clone()));
        // The clone carries the ID of the stored recorder. With 0 it is created as a device of its
        // own.
        wrong->SetID(0);
        wrong->SetName(QStringLiteral("Recorder 2"));
        wrong->SetAddress(QStringLiteral("localhost"));
        wrong->SetPwd(QStringLiteral("not-the-pw"));
        QCOMPARE(DornCreateData(h, VMSCategory::Device, wrong.Get()), 0);
        CKelString refused;
        QCOMPARE(DornRECGetDeviceURL(h, wrong->GetID(), refused), int(DornResult::WrongPassword));
        QVERIFY(refused.IsEmpty());
        // The address handed out holds a session in place of an account, so no user name or
        // password leaves the library.
        QVERIFY(url.ToQString().startsWith(QStringLiteral("pellrec://127.0.0.1:%1/?session=").arg(m_svc->Port())));

        // A camera without address: the device link leaves it alone.
        auto cam = Own(IVMSDataDEV::CreateObject());
        cam->SetName(QStringLiteral("Camera"));
        QCOMPARE(DornCreateData(h, VMSCategory::Device, cam.Get()), 0);
        auto plan = Plan(0, QStringLiteral("11-1"), 0, {QStringLiteral("rtsp://127.0.0.1:9/ch1/main")});
        plan->SetRecID(rec->GetID());
        plan->SetDevID(cam->GetID());
        plan->SetChnID(21);
        QCOMPARE(DornRECCreateChan(h, plan.Get()), 0);
        QVERIFY(plan->GetID() != 0);
        IVMSList* onService = nullptr;
        QCOMPARE(PellRecGetPlans(url.GetBuffer(), &onService, 5000), 0);
        QCOMPARE(onService->GetCount(), 1);
        // Both sides know the plan by the same ID, the one given when it was created. It was 0
        // before that.
        QCOMPARE(onService->GetDataByIndex(0)->GetID(), plan->GetID());
        onService->Release();
        auto mine = Own(IVMSList::CreateObject());
        QCOMPARE(DornQueryDataByObj(h, VMSType::RecordChannel, mine.Get(), VMSType::Channel, 21, false), 1);
        // The device of a plan leads to the plan's server; an unknown one nowhere.
        CKelString viaDevice;
        QCOMPARE(DornRECGetDeviceURL(h, cam->GetID(), viaDevice), 0);
        // The camera has no recording service of its own; its plan names the recorder, and the
        // address is found through that.
        QVERIFY(viaDevice.ToQString().contains(QStringLiteral(":%1/?session=").arg(m_svc->Port())));
        QCOMPARE(DornRECGetDeviceURL(h, 999, viaDevice), int(DornResult::NotFound));

        // A plan with overlapping items: stored nowhere.
        auto bad = Plan(0, QStringLiteral("11-2"), 0, {});
        bad->SetRecID(rec->GetID());
        bad->SetChnID(22);
        bad->GetSchedule(2)->Add(1, 100, 100); // inside the whole day already there
        // The added item covers 100 to 200 within 0 to 86400. The overlap is found when the plan
        // is handed in, not when the item is added.
        QCOMPARE(DornRECCreateChan(h, bad.Get()), int(DornResult::BadArgument));
        // A service that is gone: stored nowhere either.
        const quint16 port = m_svc->Port();
        m_svc->Stop();
        auto lost = Plan(0, QStringLiteral("11-3"), 0, {});
        lost->SetRecID(rec->GetID());
        lost->SetChnID(23);
        QCOMPARE(DornRECCreateChan(h, lost.Get()), int(DornResult::Failed));
        // The ID stays 0 when creation fails, so the caller cannot take the plan for a stored one.
        QCOMPARE(lost->GetID(), 0u);
        auto all = Own(IVMSList::CreateObject());
        QCOMPARE(DornGetVMSObjectAll(h, VMSType::RecordChannel, all.Get()), 1);
        QCOMPARE(DornRECDeleteChan(h, plan->GetID()), 0); // the service cannot delete it now
        QVERIFY(DornTest::WaitDeviceState(h, rec->GetID(), 29, -1, 20000));

        PellRecSettings s = m_settings;
        // The old service was stopped above, which matters because the new one is built before
        // reset() destroys it. It starts on the same port, since the stored recorder and m_url
        // both name that port.
        m_svc.reset(new PellRecService(s));
        QCOMPARE(m_svc->Start(port), 0);
        QVERIFY(DornTest::WaitDeviceState(h, rec->GetID(), 28, 0, 20000));
        // The plan already went from the client's store while the service was away, so there is
        // nothing left to delete and the call must not return 0.
        QVERIFY(DornRECDeleteChan(h, plan->GetID()) != 0);
        all = Own(IVMSList::CreateObject());
        QCOMPARE(DornGetVMSObjectAll(h, VMSType::RecordChannel, all.Get()), 0);
        // The service was not running when the plan was deleted, so its store could still hold it
        // at the restart. None may be left now: the deletion has to be carried over once the
        // service is back.
        QCOMPARE(PellRecGetPlans(m_url.constData(), &onService, 5000), 0);
        QCOMPARE(onService->GetCount(), 0);
        onService->Release();
        DornDeleteServer(h);
    }

    // A plan moved to another recording server leaves the first one: only one server records it.
    void clientPlanMovesBetweenServers()
    {
        StartService(Settings());
        PellRecSettings second = Settings();
        // The second service gets a store and a disk folder of its own, so the two share no files.
        second.storePath = m_dir->filePath(QStringLiteral("store2/pellrec.db"));
        second.disks = {{m_dir->filePath(QStringLiteral("disk3")), 4096}};
        // A local object, so it is destroyed when the function returns, before cleanup() removes
        // the folder that holds its files.
        PellRecService other(second);
        QCOMPARE(other.Start(0), 0);
        QTemporaryDir storeDir;
        DORN_HANDLE h = nullptr;
        QCOMPARE(DornCreateServer(storeDir.filePath(QStringLiteral("dorn.db")).toUtf8().constData(), &h), 0);
        QCOMPARE(DornCreateFirstAdmin(h, "Adm1n-pass"), 0);
        QCOMPARE(DornUserLogin(h, "admin", "Adm1n-pass", nullptr), 0);
        KelRefPtr<IVMSDataDEV> servers[2];
        const quint16 ports[2] = {m_svc->Port(), other.Port()};
        for (int i = 0; i < 2; ++i) {
            servers[i] = Own(IVMSDataDEV::CreateObject());
            servers[i]->SetName(QStringLiteral("Recorder %1").arg(i + 1));
            servers[i]->SetAddress(QStringLiteral("127.0.0.1"));
            servers[i]->SetIPPort(ports[i]);
            servers[i]->SetType(IVMSDataDEV::RecordServer);
            servers[i]->SetUser(QStringLiteral("admin"));
            servers[i]->SetEnabled(true);
            QCOMPARE(DornCreateData(h, VMSCategory::Device, servers[i].Get()), 0);
        }
        auto plan = Plan(0, QStringLiteral("12-1"), 0, {QStringLiteral("rtsp://127.0.0.1:9/ch1/main")});
        plan->SetRecID(servers[0]->GetID());
        plan->SetChnID(31);
        QCOMPARE(DornRECCreateChan(h, plan.Get()), 0);
        // Asks one service directly how many plans it holds. A failed call gives -1, so a service
        // that cannot be reached is not mistaken for one without plans.
        const auto plansOn = [&](quint16 port) {
            IVMSList* list = nullptr;
            const QByteArray base = QStringLiteral("pellrec://127.0.0.1:%1/").arg(port).toUtf8();
            if (PellRecGetPlans(base.constData(), &list, 5000) != 0 || !list)
                return -1;
            const int n = list->GetCount();
            list->Release();
            return n;
        };
        QCOMPARE(plansOn(ports[0]), 1);
        QCOMPARE(plansOn(ports[1]), 0);

        // The target is changed on the plan object alone. The update then has to put the plan on
        // the new server and take it off the old one.
        plan->SetRecID(servers[1]->GetID());
        QCOMPARE(DornRECUpdateChan(h, plan.Get()), 0);
        QCOMPARE(plansOn(ports[0]), 0);
        QCOMPARE(plansOn(ports[1]), 1);

        // The server it would move to is gone: nothing changes anywhere.
        other.Stop();
        // The plan would go back to the first server, whose service runs, while the one that holds
        // it now is stopped. The update fails and the first server must not keep a copy, or two
        // servers would record the channel once the other is back.
        plan->SetRecID(servers[0]->GetID());
        QVERIFY(DornRECUpdateChan(h, plan.Get()) != 0);
        QCOMPARE(plansOn(ports[0]), 0);
        DornDeleteServer(h);
    }
};

// Runs the cases under a QCoreApplication, so no display is needed. The include after it is
// required because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPellRecord)
#include "tst_PellRecord.moc"

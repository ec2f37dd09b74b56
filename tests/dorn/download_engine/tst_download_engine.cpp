/*
 * Drives the download manager from queued task to finished file, using a generated clip, simulated
 * devices and a temporary store, and checks file names, progress figures, source URIs, sealing and
 * encrypted batch archives. Most transfer tests take one path: a one-file list is queued,
 * StartDown opens the transfer, GetProgress is polled until it returns an error or sets the end
 * bit 0x20, and StopDown gives the task its final state. The store, its devices, the clip and the
 * encryption settings file are made once and shared. The manager is a singleton, so cleanup
 * releases it after each test, and batch numbers and queue contents start afresh.
 */
#include "DownloadRecManager.h"
#include "RefScopeHolder.h"

#include <DornClient/DornClient.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelDownload.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VideoIntegrity.h>
#include <TestVideo.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTestStore.h>
#include <test/KelDownloadTest.h>

#include <DeviceSimulator.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <stdexcept>

extern "C" {
#include <libavformat/avformat.h>
}

#include <zip.h>

namespace {

// Upper limit for one wait, not a delay: the polling loops leave as soon as their condition holds,
// so only a stuck transfer costs the full minute.
constexpr int WaitMs = 60000;

// Describes the video stream that libavformat prefers in a file. If the file does not open or
// holds no video, ok stays false and the other fields keep their defaults, so check ok before the
// rest.
struct Probe
{
    bool ok = false;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0, height = 0;
    double seconds = 0;
};

// A failed avformat_open_input frees the context itself, so the early return has nothing to close.
// Once the open succeeds, every path runs down to the single close at the end.
Probe ProbeFile(const QString& path)
{
    Probe p;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return p;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        // A negative result means there is no video stream; it must not reach the streams array as
        // an index.
        const int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (v >= 0) {
            p.ok = true;
            p.codec = fmt->streams[v]->codecpar->codec_id;
            p.width = fmt->streams[v]->codecpar->width;
            p.height = fmt->streams[v]->codecpar->height;
            // The duration counts in units of AV_TIME_BASE, a millionth of a second, so 8000000
            // becomes 8.0. An unknown duration is a negative marker value and is reported as 0.
            p.seconds = fmt->duration > 0 ? double(fmt->duration) / AV_TIME_BASE : 0;
        }
    }
    avformat_close_input(&fmt);
    return p;
}

CKelTime At(qint64 ms)
{
    CKelTime t;
    t.SetTimeMS(ms);
    return t;
}

// Reads the fields in the local time zone of the machine. The generated file names are expected to
// show the same clock time, so 3:04:05 here must come back as 030405 wherever the tests run.
qint64 LocalMs(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toMSecsSinceEpoch();
}

// A list of one recorded file.
CKelFileDescList OneFile(const QByteArray& uri, qint64 startMs, qint64 endMs, int channel0 = 0)
{
    CKelFileDescList list(true);
    auto* d = new CKelFileDesc;
    d->SetUri(CKelString(uri));
    d->SetTimeS(At(startMs));
    d->SetTimeE(At(endMs));
    // Counts from 0, whereas the stored channel "Door" has index 1: channel0 = 0 means Door, and
    // channel0 = 4 appears as 5 in a generated name.
    d->SetChannelNum(channel0);
    list.Add(d);
    return list;
}

// Source that is read from disk, which lets a test run a real transfer without any device.
QByteArray LocalUri(const QString& path)
{
    return "filer://local/type=rec&format=mp4&filename=" + path.toLocal8Bit();
}

// Names only the folder. The manager takes its save folder from the pathname item and appends
// "&filename=" with the task's name when it starts the transfer, so a destination passed in here
// never carries a file name.
QByteArray Destination(const QString& folder, const char* format)
{
    return QByteArray("filew://local/type=rec&format=") + format + "&pathname=" + folder.toLocal8Bit();
}

// Polls the task as the task list does until its transfer ends; the last result and status.
int RunToEnd(DownloadRecManager* engine, int64_t id, int* statusOut = nullptr)
{
    QElapsedTimer t;
    t.start();
    int status = 0, result = 0;
    // Reaching the time limit also ends the loop, and the last result may then be 0. A return of 0
    // therefore does not prove that the transfer ended; Run tests bit 0x20 of the status as well.
    while (t.elapsed() < WaitMs) {
        int percent = 0;
        uint32_t bitrate = 0;
        uint64_t done = 0, total = 0, left = 0;
        result = engine->GetProgress(0, 0, status, percent, bitrate, done, total, left, id);
        if (result != 0 || (status & 0x20))
            break;
        // Keeps the event loop turning between two polls, so queued signals and timers are still
        // served; a plain sleep would hold them back.
        QTest::qWait(20);
    }
    if (statusOut)
        *statusOut = status;
    return result;
}

// Makes the releases done by a holder visible. The counter belongs to the caller and can therefore
// still be read when the object is gone.
class CountedRef : public IKelRef
{
public:
    explicit CountedRef(int* released) : m_released(released) {}
    int Release() override
    {
        // Counted before the base call, because that call may destroy the object and m_released
        // with it.
        ++*m_released;
        return IKelRef::Release();
    }

private:
    int* m_released;
};

// Has two ways out, so that the holder's destructor is exercised on both; the return value, 1 or
// 2, tells the test which one was taken.
int ReturnEarly(IKelRef* object, bool early)
{
    RefScopeHolder holder(object);
    if (early)
        return 1;
    return 2;
}

void ThrowInside(IKelRef* object)
{
    RefScopeHolder holder(object);
    throw std::runtime_error("leaving by exception");
}

// Name, size and encryption method come from the archive's directory, which can be read without
// the right password. Only readable shows that the password fits, since it needs the whole content
// to be decrypted.
struct ZipMember
{
    QString name;
    qint64 size = -1;
    bool aes256 = false;
    bool readable = false;
};

// An archive that does not open gives an empty list, and a loop over an empty list checks nothing.
// The batch test therefore compares the number of members before it looks at them one by one.
QList<ZipMember> ReadZip(const QString& path, const char* password)
{
    QList<ZipMember> out;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za)
        return out;
    if (password)
        zip_set_default_password(za, password);
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        ZipMember m;
        m.name = QString::fromUtf8(st.name);
        m.size = qint64(st.size);
        m.aes256 = st.encryption_method == ZIP_EM_AES_256;
        // With a wrong password either the open or the read fails, so readable becomes true only
        // when the full uncompressed size was delivered.
        if (zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0)) {
            QByteArray data(int(st.size), 0);
            m.readable = zip_fread(f, data.data(), st.size) == zip_int64_t(st.size);
            zip_fclose(f);
        }
        out << m;
    }
    // Closes the archive and frees the handle without writing anything back, which is all that a
    // read-only visit needs.
    zip_discard(za);
    return out;
}

} // namespace

// Qt Test runs the private slots as tests in the order of declaration, and a slot ending in _data
// supplies the rows for the slot of the same name. The helpers stand in the plain private section
// so that they are not run as tests.
class TestDownloadEngine : public QObject
{
    Q_OBJECT

private:
    // Owns the handle that the manager's provider gives out, so it has to stay alive until that
    // provider is cleared in cleanupTestCase.
    std::unique_ptr<DornTestStore> m_store;
    QTemporaryDir m_dir;
    QString m_clip;       // a 4 s local recording
    QString m_custom;     // customisation with video encryption on
    unsigned m_lobby = 0; // stored device "Lobby" with channel 1 "Door"
    // Device stored with an empty name; files from it are named after its id.
    unsigned m_nameless = 0;
    unsigned m_odd = 0;   // device named "../x&a=b"
    unsigned m_cloud = 0; // relayed device with user and password
    // Recorder with a password of its own for sub-device 2 and none for sub-device 1.
    unsigned m_subdev = 0;
    // Span of the clip in milliseconds since the epoch, 4000 apart. It yields the 030405 and
    // 030409 in the expected file names.
    qint64 m_start = 0, m_end = 0;

    // Returns the id that the store gave the device, or 0 if storing failed. fill runs before the
    // device is written, so whatever it sets is stored along with the name; setting it afterwards
    // would change only the local object.
    unsigned StoreDevice(const QString& name, std::function<void(IVMSDataDEV*)> fill = {})
    {
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetEnabled(true);
        if (fill)
            fill(dev.Get());
        if (DornCreateData(m_store->h, VMSCategory::Device, dev.Get()) != 0)
            return 0;
        return dev->GetID();
    }

    QString NewFolder()
    {
        // Counts on for the whole run, so the folders are out1, out2 and so on and none is handed
        // out twice. Tests can therefore compare a folder's complete listing without meeting files
        // of an earlier test.
        static int n = 0;
        const QString f = m_dir.filePath(QStringLiteral("out%1").arg(++n));
        QDir().mkpath(f);
        return f;
    }

    // Starts, polls to its end and stops a queued task as the task list does; its save name
    // (which the start may have made free), empty on any failure.
    QByteArray Run(DownloadRecManager* e, int64_t queued, const QString& folder, int type, int devId = 0)
    {
        // Types 1 and 2 have formats of their own; every other type is written as mp4.
        const char* format = type == 1 ? "dav" : type == 2 ? "avi" : "mp4";
        const int rc = e->StartDown(devId, 0, Destination(folder, format).constData(), nullptr, queued);
        if (rc != 0) {
            qWarning("start: %d", rc);
            return QByteArray();
        }
        // The id alone finds the task: device and channel are 0 here even when the task was queued
        // for a stored device. RunToEnd and StopDown rely on the same rule.
        DownloadTask* t = e->FindTask(0, 0, queued);
        if (!t || t->state != DownloadTask::Downloading || !t->handle)
            return QByteArray();
        const QByteArray started = t->SaveName();
        int status = 0;
        const int result = RunToEnd(e, queued, &status);
        if (result != 0 || !(status & 0x20)) {
            qWarning("transfer: %d, status %x", result, status);
            return QByteArray();
        }
        // Stopping with Finished is more than closing the transfer: it is the step that seals the
        // file and, for the last open member of a batch, starts the packing. It must therefore
        // come after the end bit has been seen.
        if (e->StopDown(0, 0, queued, DownloadTask::Finished) != 0)
            return QByteArray();
        return started;
    }

    // Queues one task and runs it.
    QByteArray Download(DownloadRecManager* e, const CKelFileDescList& list, const QString& folder, int type,
                        int64_t batch = 0, int devId = 0)
    {
        if (e->AddTask(&list, devId, 0, type, 0, batch) != 0)
            return QByteArray();
        // New tasks are appended, so directly after a successful add the last entry is the one
        // just queued.
        return Run(e, e->GetTaskList()->back()->id, folder, type, devId);
    }

    // Queues n tasks of a batch; their ids.
    QList<int64_t> Queue(DownloadRecManager* e, const CKelFileDescList& list, int n, int64_t batch)
    {
        // An add that fails leaves its id out, so the list can be shorter than n. The batch tests
        // queue all their members before running the first one, because a batch is closed as soon
        // as no member is left to come; queued and run one by one, the first would close it.
        QList<int64_t> ids;
        for (int i = 0; i < n; ++i) {
            if (e->AddTask(&list, 0, 0, 3, 0, batch) == 0)
                ids << e->GetTaskList()->back()->id;
        }
        return ids;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        av_log_set_level(AV_LOG_ERROR);
        m_store = std::make_unique<DornTestStore>();
        QVERIFY(m_store->ok());
        DORN_HANDLE h = m_store->h;
        // The lambda keeps a copy of the handle, and the manager looks up device and channel names
        // through it. The store must be open before this line and outlive the provider.
        DownloadRecManager::SetServerHandleProvider([h] { return h; });
        m_custom = m_dir.filePath(QStringLiteral("custom.ini"));
        {
            // The inner block ends the life of the QSettings object, whose destructor writes the
            // file; after it the file is on disk for the manager to read.
            QSettings s(m_custom, QSettings::IniFormat);
            s.setValue(QStringLiteral("Feature/VideoEncryption"), 1);
        }
        // No file of this name is written here, so the encryption setting is absent and sealing is
        // off unless a test switches to m_custom.
        DownloadRecManager::SetCustomizationFile(m_dir.filePath(QStringLiteral("plain.ini")));

        m_lobby = StoreDevice(QStringLiteral("Lobby"));
        QVERIFY(m_lobby);
        KelRefPtr<IVMSList> chans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        KelRefPtr<IVMSDataCHN> door = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        door->SetDeviceId(m_lobby);
        // Matches channel0 = 0 in the tests, as stored channels count from 1.
        door->SetChnIndex(1);
        door->SetChnName(QStringLiteral("Door"));
        chans->Add(door.Get());
        QVERIFY(DornBatchAddChn(h, chans.Get(), false) == 0);
        m_nameless = StoreDevice(QString());
        m_odd = StoreDevice(QStringLiteral("../x&a=b"));
        // User name and password contain a space and the characters &, / and %, all of which have
        // a meaning in a URI. The credentials test can then see that each one is escaped: the
        // space becomes %20 and & becomes %26.
        m_cloud = StoreDevice(QStringLiteral("Relay"), [](IVMSDataDEV* d) {
            d->SetUser(QStringLiteral("ad min"));
            d->SetPwd(QStringLiteral("p&w/d%"));
            d->SetCloud(1);
            d->SetCloudLoginType(0);
        });
        m_subdev = StoreDevice(QStringLiteral("Recorder"), [](IVMSDataDEV* d) {
            d->SetUser(QStringLiteral("admin"));
            d->SetPwd(QStringLiteral("main-pw"));
            // The key 2 belongs to channel0 = 1, again the number plus one. The main password set
            // above must not stand in for a channel that is missing from this list.
            d->SetSubDevPwd(2, QStringLiteral("cam2-pw"));
        });
        QVERIFY(m_nameless && m_odd && m_cloud && m_subdev);

        m_clip = m_dir.filePath(QStringLiteral("clip.mp4"));
        TestVideoSpec spec;
        spec.path = m_clip;
        spec.codec = H264OrFallback();
        spec.frames = 100; // 4 s at 25 fps
        QCOMPARE(WriteTestVideo(spec), 0);
        m_start = LocalMs(2026, 1, 2, 3, 4, 5);
        m_end = m_start + 4000;
        // Reading the current settings first keeps all the other fields. Timeouts of 3 s let the
        // transfer from a device that has gone away fail long before the 60 s limit of the polling
        // loops.
        KelCoreSettings s = KelCoreGetSettings();
        s.openTimeoutMs = 3000;
        s.readTimeoutMs = 3000;
        KelCoreSetSettings(s);
    }

    // Runs after every test and every data row, failed ones included. Existing() is asked instead
    // of GetInstance(), so that a test that never needed the manager does not get one created
    // here. Handles are stopped, closed and cleared before the instance that lists them is
    // released, and the settings file goes back to the plain one because some tests switch it.
    void cleanup()
    {
        // Stop what a failed check left running, then start every test with a fresh engine.
        if (DownloadRecManager* e = DownloadRecManager::Existing()) {
            if (auto* list = e->GetTaskList()) {
                for (DownloadTask* t : *list) {
                    if (t->handle) {
                        KelDownloadStop(t->handle);
                        KelDownloadClose(t->handle);
                        t->handle = nullptr;
                    }
                }
            }
        }
        DownloadRecManager::ReleaseInstance();
        DownloadRecManager::SetCustomizationFile(m_dir.filePath(QStringLiteral("plain.ini")));
    }

    // The provider goes first: it hands out a handle that stops being valid when the store is
    // destroyed.
    void cleanupTestCase()
    {
        DownloadRecManager::SetServerHandleProvider({});
        m_store.reset();
    }

    // Each round adds one reference and lets the holder drop it again, so the count returns to 1
    // while released goes 1, 2, 3 for the early return, the normal return and the exception. A
    // holder of null must release nothing.
    void scopeHolderReleasesOnEveryExit()
    {
        int released = 0;
        { RefScopeHolder none(nullptr); }
        QCOMPARE(released, 0);
        auto* a = new CountedRef(&released);
        a->AddRef(); // keep it alive to count
        QCOMPARE(ReturnEarly(a, true), 1);
        QCOMPARE(released, 1);
        QCOMPARE(a->GetRef(), 1);
        a->AddRef();
        QCOMPARE(ReturnEarly(a, false), 2);
        QCOMPARE(released, 2);
        a->AddRef();
        QVERIFY_EXCEPTION_THROWN(ThrowInside(a), std::runtime_error);
        QCOMPARE(released, 3);
        QCOMPARE(a->GetRef(), 1);
        a->Release();
    }

    void naming_data()
    {
        QTest::addColumn<int>("device"); // 0 lobby, 1 nameless, 2 odd name, 3 not stored
        QTest::addColumn<int>("channel0");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected"); // %1 = device id where it names the file
        // Ends with the dot, so a type without an extension is expected to keep that dot as its
        // last character.
        const QString span = QStringLiteral("_20260102_030405_20260102_030409.");
        QTest::newRow("device and channel names, mp4") << 0 << 0 << 3 << "Lobby_Door" + span + "mp4";
        QTest::newRow("channel not stored: number + 1") << 0 << 4 << 1 << "Lobby_5" + span + "dav";
        QTest::newRow("nameless device: its id") << 1 << 0 << 2 << "%1_1" + span + "avi";
        QTest::newRow("picture") << 0 << 0 << 4 << "Lobby_Door" + span + "jpg";
        QTest::newRow("type 5: no extension") << 0 << 0 << 5 << "Lobby_Door" + span;
        // Each character that could act as a path or a URI separator becomes one underscore: in
        // "../x&a=b" the two dots, the slash, the & and the = are replaced, giving "___x_a_b". The
        // device has no stored channel, so the number 0 + 1 follows.
        QTest::newRow("name that is a path and URI items") << 2 << 0 << 3 << "___x_a_b_1" + span + "mp4";
        // An id that the store does not know appears as 0 and not as the id itself; channel0 = 1
        // then gives the 2.
        QTest::newRow("device not stored") << 3 << 1 << 3 << "0_2" + span + "mp4";
    }

    void naming()
    {
        QFETCH(int, device);
        QFETCH(int, channel0);
        QFETCH(int, type);
        QFETCH(QString, expected);
        // In the order of the device column; the last id belongs to no stored device.
        const unsigned ids[] = {m_lobby, m_nameless, m_odd, 999999};
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end, channel0);
        QCOMPARE(e->AddSingleTask(&list, int(ids[device]), channel0, type, 0), 0);
        DownloadTask* t = e->GetTaskList()->back();
        // Only the row with the nameless device holds the marker, and arg() on a text without one
        // would merely print a warning.
        if (expected.contains(QLatin1String("%1")))
            expected = expected.arg(ids[device]);
        QCOMPARE(QString::fromLocal8Bit(t->saveName), expected);
        // The name is kept twice, in the task and in the task's own copy of the file list, and the
        // two must agree.
        QCOMPARE(t->fileList->GetHead()->GetSaveFileName().ToQString(), expected);
        QCOMPARE(t->state, int(DownloadTask::Added));
        // The caller's list is copied, not taken.
        QVERIFY(list.GetHead()->GetSaveFileName().IsEmpty());
    }

    void repeatedRecordingsCount_data()
    {
        QTest::addColumn<int>("nameGiven");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("suffixes");
        // Only generated names are counted up: the second task for the same recording gets "(1)"
        // before the extension. In the next row the caller vouches for the names, so they stay
        // equal.
        QTest::newRow("generated names") << 0 << 3 << QStringList{"", "(1)", "(2)"};
        QTest::newRow("names given") << 1 << 3 << QStringList{"", "", ""};
        QTest::newRow("no extension: before the dot") << 0 << 5 << QStringList{"", "(1)", "(2)"};
    }

    void repeatedRecordingsCount()
    {
        QFETCH(int, nameGiven);
        QFETCH(int, type);
        QFETCH(QStringList, suffixes);
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        const QString base = QStringLiteral("Lobby_Door_20260102_030405_20260102_030409");
        const QString ext = type == 3 ? QStringLiteral(".mp4") : QStringLiteral(".");
        for (int i = 0; i < 3; ++i)
            QCOMPARE(e->AddSingleTask(&list, int(m_lobby), 0, type, nameGiven), 0);
        QCOMPARE(int(e->GetTaskList()->size()), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QString::fromLocal8Bit(e->GetTaskList()->at(size_t(i))->saveName), base + suffixes[i] + ext);
        // Neither a null list nor an empty one has a recording to queue, and both are refused with
        // -1.
        QCOMPARE(e->AddSingleTask(nullptr, 1, 0, 3, 0), -1);
        CKelFileDescList empty(true);
        QCOMPARE(e->AddSingleTask(&empty, 1, 0, 3, 0), -1);
    }

    // Ids count from 1, and a refused group uses none up: the first call gets 1, the calls without
    // password, folder or destination get 0, and the next good call gets 2. The literal numbers
    // hold only because every test starts with a new manager.
    void batchIds()
    {
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const QByteArray dst = Destination(m_dir.path(), "mp4");
        QCOMPARE(e->AddEncryptGroup(dst.constData(), QStringLiteral("pw-one")), int64_t(1));
        QCOMPARE(e->AddEncryptGroup(dst.constData(), QString()), int64_t(0));
        QCOMPARE(e->AddEncryptGroup("filew://local/type=rec&format=mp4&pathname=", QStringLiteral("pw")), int64_t(0));
        QCOMPARE(e->AddEncryptGroup(nullptr, QStringLiteral("pw")), int64_t(0));
        QCOMPARE(e->AddEncryptGroup(dst.constData(), QStringLiteral("pw-two")), int64_t(2));
        QCOMPARE(e->GetEncryptGroups().at(2).saveFolder, m_dir.path());
        // A task for a batch that does not exist is added outside any batch.
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        QCOMPARE(e->AddTask(&list, 0, 0, 3, 0, 7), 0);
        QCOMPARE(e->GetTaskList()->back()->batchId, int64_t(0));
        QCOMPARE(e->AddTask(&list, 0, 0, 3, 0, 2), 0);
        QCOMPARE(e->GetTaskList()->back()->batchId, int64_t(2));
        QVERIFY(e->GetTaskList()->back()->encryptedBatch);
    }

    void startWithoutAddedTaskChangesNothing()
    {
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const QByteArray dst = Destination(NewFolder(), "mp4");
        QCOMPARE(e->StartDown(0, 0, dst.constData(), nullptr, 0), -1);
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        QCOMPARE(e->AddSingleTask(&list, 0, 0, 3, 0), 0);
        // Set by hand, so that the queue has a task but none in state Added. A start with id 0
        // then finds nothing to take, just as with the empty queue above.
        e->GetTaskList()->front()->state = DownloadTask::Waiting;
        QCOMPARE(e->StartDown(0, 0, dst.constData(), nullptr, 0), -1);
        // A valid id does not help without a destination. The refusal must come before the task is
        // touched, which the checks on state and handle confirm.
        QCOMPARE(e->StartDown(0, 0, nullptr, nullptr, e->GetTaskList()->front()->id), -1);
        QCOMPARE(e->GetTaskList()->front()->state, int(DownloadTask::Waiting));
        QVERIFY(!e->GetTaskList()->front()->handle);
        QVERIFY(!e->HasRunningTask());
    }

    // Worked numbers for the "running" row: 400000 of 1000000 bytes leave 600000; 8000 bits a
    // second are 1000 bytes a second, which gives 600 s. In the row with the oversized list, 62500
    // bytes are 25 percent, so the remaining 75 percent are 187500 bytes, or 187 whole seconds.
    void progress_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("enginePercent");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<int>("percent");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("secondsLeft"); // -1: left as the caller set it
        // The list's total is 1000000 bytes.
        QTest::newRow("running") << 0x11 << 40 << qint64(400000) << 8000 << 40 << qint64(1000000) << qint64(600);
        // 100 is reserved for the end bit, so the engine's figure is held at 99 until then. The
        // remaining 1000 bytes at 1000 bytes a second give 1 s.
        QTest::newRow("100 without the end bit") << 0x11 << 100 << qint64(999000) << 8000 << 99 << qint64(1000000) << qint64(1);
        QTest::newRow("end bit over a low percent") << 0x21 << 97 << qint64(1000000) << 8000 << 100 << qint64(1000000) << qint64(0);
        // The listed size proved too small, so the total follows the bytes received and nothing is
        // left to wait for.
        QTest::newRow("bytes beyond the total") << 0x11 << 50 << qint64(1500000) << 8 << 50 << qint64(1500000) << qint64(0);
        // A quarter of the recording came in a sixteenth of the listed bytes: what is left goes
        // by the percent, not by the listed size.
        QTest::newRow("listed size above the recording") << 0x11 << 25 << qint64(62500) << 8000 << 25 << qint64(1000000) << qint64(187);
        // Fewer than 8 bits a second are not one whole byte a second, so there is no rate to
        // divide by and the caller's value must stay as it was.
        QTest::newRow("bit rate 7: no estimate") << 0x11 << 10 << qint64(100000) << 7 << 10 << qint64(1000000) << qint64(-1);
        QTest::newRow("bit rate 0: no estimate") << 0x11 << 10 << qint64(100000) << 0 << 10 << qint64(1000000) << qint64(-1);
    }

    void progress()
    {
        QFETCH(int, status);
        QFETCH(int, enginePercent);
        QFETCH(qint64, bytes);
        QFETCH(int, bitrate);
        QFETCH(int, percent);
        QFETCH(qint64, total);
        QFETCH(qint64, secondsLeft);
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        list.GetHead()->SetLength(1000000);
        QCOMPARE(e->AddSingleTask(&list, 0, 0, 3, 0), 0);
        DownloadTask* t = e->GetTaskList()->front();
        int st = 0, pc = 0;
        uint32_t br = 0;
        // 777 is a marker: if it is still there after a call, GetProgress did not write the
        // remaining time.
        uint64_t done = 0, tot = 0, left = 777;
        QCOMPARE(e->GetProgress(0, 0, st, pc, br, done, tot, left, 0), -2); // no transfer yet
        QCOMPARE(left, uint64_t(777));
        QCOMPARE(e->StartDown(0, 0, Destination(NewFolder(), "mp4").constData(), nullptr, t->id), 0);
        // Plants the figures on the open transfer, so a row does not depend on how fast the clip
        // is really copied.
        QVERIFY(KelDownloadTest::SetProgress(t->handle, status, 0, enginePercent, bytes, bitrate));
        QCOMPARE(e->GetProgress(0, 0, st, pc, br, done, tot, left, t->id), 0);
        QCOMPARE(st, status);
        QCOMPARE(pc, percent);
        QCOMPARE(br, uint32_t(bitrate));
        QCOMPARE(done, uint64_t(bytes));
        QCOMPARE(tot, uint64_t(total));
        QCOMPARE(left, secondsLeft < 0 ? uint64_t(777) : uint64_t(secondsLeft));
        QCOMPARE(t->lastPercent, percent);
        // Stays true until more bytes arrive than the list announced, as in the row with 1500000
        // bytes.
        QCOMPARE(t->totalFromList, bytes <= 1000000);
        // An unknown id gives -1, as opposed to the -2 above for a task that has no transfer yet.
        QCOMPARE(e->GetProgress(0, 0, st, pc, br, done, tot, left, t->id + 1000), -1);
        QCOMPARE(e->StopDown(0, 0, t->id, DownloadTask::Failed), 0);
    }

    void credentials_data()
    {
        QTest::addColumn<int>("device"); // 0 none (id 0), 1 relayed, 2 recorder with sub-device passwords
        QTest::addColumn<int>("channel0");
        QTest::addColumn<QByteArray>("uri");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray cred = "/authen=ad%20min&p%26w%2Fd%25";
        QTest::newRow("no cloud id: unchanged") << 1 << 0 << QByteArray("vesk://10.0.0.9:37777/file=a.dav")
                                                << QByteArray("vesk://10.0.0.9:37777/file=a.dav");
        QTest::newRow("inserted before the cloud id") << 1 << 0 << QByteArray("vesk://relay/x/cloudid=C1/f")
                                                      << "vesk://relay/x" + cred + "/cloudid=C1/f";
        // The old credential item between host and cloud id is taken out before the new one goes
        // in; otherwise the URI would carry two.
        QTest::newRow("an earlier credential replaced") << 1 << 0 << QByteArray("vesk://relay/authen=old&pw/cloudid=C1")
                                                        << "vesk://relay" + cred + "/cloudid=C1";
        QTest::newRow("credential after the cloud id: kept") << 1 << 0 << QByteArray("vesk://relay/cloudid=C1/authen=x")
                                                             << QByteArray("vesk://relay/cloudid=C1/authen=x");
        QTest::newRow("vmsr in any case: never touched") << 1 << 0 << QByteArray("VMSR://relay/cloudid=C1")
                                                         << QByteArray("VMSR://relay/cloudid=C1");
        QTest::newRow("device id 0: skipped") << 0 << 0 << QByteArray("vesk://relay/cloudid=C1")
                                              << QByteArray("vesk://relay/cloudid=C1");
        QTest::newRow("sub-device with its own password") << 2 << 1 << QByteArray("vesk://nvr/cloudid=N1")
                                                          << QByteArray("vesk://nvr/authen=admin&cam2-pw/cloudid=N1");
        // With a sub-device list present but no entry for the channel, no credentials are added at
        // all, not even the recorder's own.
        QTest::newRow("sub-device list without the channel") << 2 << 0 << QByteArray("vesk://nvr/cloudid=N1")
                                                             << QByteArray("vesk://nvr/cloudid=N1");
    }

    void credentials()
    {
        QFETCH(int, device);
        QFETCH(int, channel0);
        QFETCH(QByteArray, uri);
        QFETCH(QByteArray, expected);
        const int ids[] = {0, int(m_cloud), int(m_subdev)};
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        // The channel is set on the file description only, while the task and the start below are
        // given 0. The sub-device password is thus chosen by the channel of each recording.
        const CKelFileDescList list = OneFile(uri, m_start, m_end, channel0);
        QCOMPARE(e->AddSingleTask(&list, ids[device], 0, 3, 0), 0);
        DownloadTask* t = e->GetTaskList()->front();
        const QString log = m_dir.filePath(QStringLiteral("start.log"));
        // Every row uses the same log file, so lines left by the previous row have to go first.
        // Logging is switched on around StartDown alone.
        QFile::remove(log);
        VMSDBG_SetLogFile(log);
        QCOMPARE(e->StartDown(ids[device], 0, Destination(NewFolder(), "mp4").constData(), "", t->id), 0);
        VMSDBG_SetLogFile(QString());
        QCOMPARE(KelDownloadTest::SourceUri(t->handle, 0), expected);
        // The task's own list keeps the URI as added.
        QCOMPARE(t->fileList->GetHead()->GetUri().ToByteArray(), uri);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        // Proves that the start was logged at all; without it, the next check would also pass on
        // an empty log.
        QVERIFY(written.contains("Down local_path"));
        QVERIFY(!written.contains("p%26w") && !written.contains("cam2-pw") && !written.contains("authen=ad"));
        e->StopDown(0, 0, t->id, DownloadTask::Failed);
    }

    void subDevicePasswordsStoredSealed()
    {
        // The store keeps the cameras' own passwords like the device password: never as written.
        QByteArray bytes;
        // The store's SQLite file may have a write-ahead log beside it, and fresh writes can be
        // found only there until they are merged. Both files are searched, and one that is absent
        // is skipped.
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            QFile f(QString::fromUtf8(m_store->path) + suffix);
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll();
        }
        // An empty buffer contains no password either, so the search below means something only
        // once bytes have been read.
        QVERIFY(!bytes.isEmpty());
        QVERIFY(!bytes.contains("cam2-pw"));
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(m_store->h, m_subdev, dev.Get()), 0);
        QString pwd;
        QVERIFY(dev->CheckSubDevList(2, false, &pwd));
        QCOMPARE(pwd, QStringLiteral("cam2-pw"));
        // Sub-device 1 has no entry, and the lookup must report that instead of returning another
        // one's password.
        QVERIFY(!dev->CheckSubDevList(1, false, &pwd));
    }

    void deviceNameAddsNoUriItem()
    {
        // "&" and "=" of a name never become items of the target, and "/" never leaves the folder.
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const QString folder = NewFolder();
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        QCOMPARE(e->AddSingleTask(&list, int(m_odd), 0, 3, 1), 0);
        DownloadTask* t = e->GetTaskList()->front();
        QCOMPARE(e->StartDown(0, 0, Destination(folder, "mp4").constData(), nullptr, t->id), 0);
        const QByteArray target = KelDownloadTest::Target(t->handle);
        QVERIFY(target.endsWith("&filename=" + t->SaveName()));
        // One & each before format, pathname and filename. An & let through from the device name
        // would make it four.
        QCOMPARE(target.count('&'), 3);
        QCOMPARE(RunToEnd(e, t->id), 0);
        QCOMPARE(e->StopDown(0, 0, t->id, DownloadTask::Finished), 0);
        // Hidden files are listed too, because a name that kept its leading dots would not show up
        // in a normal listing. The single entry also shows that the file landed in this folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLocal8Bit(t->saveName)});
        QVERIFY(ProbeFile(QDir(folder).filePath(QString::fromLocal8Bit(t->saveName))).ok);
    }

    void simulatedRecording_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("mp4") << 3;
        QTest::newRow("avi") << 2;
        QTest::newRow("dav") << 1;
    }

    void simulatedRecording()
    {
        QFETCH(int, type);
        KelWorldDevice d;
        d.name = QStringLiteral("Cam");
        d.port = DeviceWorldTest::FreePort();
        d.password = QStringLiteral("secret-1");
        d.subWidth = 320;
        d.subHeight = 180;
        // The integer division drops the seconds, so the recording begins on a full minute, and
        // the hour taken off puts it wholly in the past. For example 1000000125 becomes 1000000080
        // and then 999996480.
        const qint64 base = QDateTime::currentSecsSinceEpoch() / 60 * 60 - 3600;
        KelWorldChannel ch(QStringLiteral("Ch1"));
        ch.recordings = {{base, base + 8, KelWorldRecordType::Schedule}};
        d.channels.append(ch);
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        const QString url = KelDevicePlaybackUrl(
            DeviceWorldTest::Simulator()->PlaybackUrl(d.address, d.port, 0, 1, base, base + 8), base, base + 8, 8);
        // The simulator counts in seconds, the file list in milliseconds.
        const CKelFileDescList list = OneFile(url.toUtf8(), base * 1000, (base + 8) * 1000);
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const QString folder = NewFolder();
        const QByteArray name = Download(e, list, folder, type, 0, int(m_lobby));
        QVERIFY(!name.isEmpty());
        DownloadTask* t = e->GetTaskList()->back();
        QCOMPARE(t->SaveName(), name);
        QCOMPARE(t->state, int(DownloadTask::Finished));
        QCOMPARE(t->lastPercent, 100);
        const Probe p = ProbeFile(QDir(folder).filePath(QString::fromLocal8Bit(name)));
        QVERIFY(p.ok);
        QCOMPARE(p.codec, AV_CODEC_ID_H264);
        QCOMPARE(p.width, 320);
        QCOMPARE(p.height, 180);
        QVERIFY2(qAbs(p.seconds - 8.0) <= 1.0, qPrintable(QString::number(p.seconds)));
        QVERIFY(DeviceWorldTest::RemoveDevice(d.address, d.port));
    }

    void offlineMidDownload()
    {
        DownloadRecManager::SetCustomizationFile(m_custom); // a cut file must not be sealed either
        KelWorldDevice d;
        d.name = QStringLiteral("Cam");
        d.port = DeviceWorldTest::FreePort();
        d.password = QStringLiteral("secret-1");
        d.subWidth = 320;
        d.subHeight = 180;
        const qint64 base = QDateTime::currentSecsSinceEpoch() / 60 * 60 - 7200;
        KelWorldChannel ch(QStringLiteral("Ch1"));
        ch.recordings = {{base, base + 20, KelWorldRecordType::Schedule}};
        d.channels.append(ch);
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        const QString url = KelDevicePlaybackUrl(
            DeviceWorldTest::Simulator()->PlaybackUrl(d.address, d.port, 0, 1, base, base + 20), base, base + 20, 2);
        const CKelFileDescList list = OneFile(url.toUtf8(), base * 1000, (base + 20) * 1000);
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const QString folder = NewFolder();
        QCOMPARE(e->AddSingleTask(&list, 0, 0, 3, 0), 0);
        DownloadTask* t = e->GetTaskList()->front();
        const QByteArray name = t->SaveName();
        const QByteArray dst = Destination(folder, "mp4");
        QCOMPARE(e->StartDown(0, 0, dst.constData(), nullptr, t->id), 0);
        // Some of it arrives, then the device goes away.
        int status = 0, percent = 0;
        uint32_t bitrate = 0;
        uint64_t done = 0, total = 0, left = 0;
        // Waits for the first bytes, so that the device really disappears in the middle of a
        // transfer and not before it has begun.
        QTRY_VERIFY_WITH_TIMEOUT(e->GetProgress(0, 0, status, percent, bitrate, done, total, left, t->id) == 0 && done > 0,
                                 WaitMs);
        QVERIFY(DeviceWorldTest::SetOnline(d.address, d.port, false));
        const int result = RunToEnd(e, t->id, &status);
        QVERIFY2(result < 0, qPrintable(QString::number(result)));
        QVERIFY(!(status & 0x20));
        QCOMPARE(e->StopDown(0, 0, t->id, DownloadTask::Failed), 0);
        QCOMPARE(t->state, int(DownloadTask::Failed));
        // StopDown with Failed removes the partial file. The retry further down depends on this: a
        // leftover would occupy the name and force a suffix.
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QString::fromLocal8Bit(name))));
        QVERIFY(e->HasRunningTask()); // failed keeps the queue busy until retried or removed

        // Started while the device is away: the transfer fails, it never ends clean.
        QCOMPARE(e->StartDown(0, 0, dst.constData(), nullptr, t->id), 0);
        QVERIFY(RunToEnd(e, t->id, &status) < 0);
        QVERIFY(!(status & 0x20));
        QCOMPARE(e->StopDown(0, 0, t->id, DownloadTask::Failed), 0);

        // Back online: downloading again under the same name writes a whole, sealed file.
        QVERIFY(DeviceWorldTest::SetOnline(d.address, d.port, true));
        QCOMPARE(e->StartDown(0, 0, dst.constData(), nullptr, t->id), 0);
        QCOMPARE(t->SaveName(), name);
        QCOMPARE(RunToEnd(e, t->id, &status), 0);
        QVERIFY(status & 0x20);
        QCOMPARE(e->StopDown(0, 0, t->id, DownloadTask::Finished), 0);
        const QString path = QDir(folder).filePath(QString::fromLocal8Bit(name));
        const Probe p = ProbeFile(path);
        QVERIFY(p.ok);
        QVERIFY2(qAbs(p.seconds - 20.0) <= 1.0, qPrintable(QString::number(p.seconds)));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QString::fromLocal8Bit(name)});
        QVERIFY(DeviceWorldTest::RemoveDevice(d.address, d.port));
    }

    void diskFullEndsWithItsCode()
    {
        KelCoreSettings saved = KelCoreGetSettings();
        KelCoreSettings s = saved;
        s.maxRecordBytes = 20000; // the target's disk holds no more than this
        KelCoreSetSettings(s);
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const QString folder = NewFolder();
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        QCOMPARE(e->AddSingleTask(&list, 0, 0, 3, 0), 0);
        DownloadTask* t = e->GetTaskList()->front();
        const QByteArray name = t->SaveName();
        QCOMPARE(e->StartDown(0, 0, Destination(folder, "mp4").constData(), nullptr, t->id), 0);
        int status = 0;
        const int result = RunToEnd(e, t->id, &status);
        // Restored before the result is checked, because a failing QCOMPARE returns at once and
        // would carry the small limit into later tests.
        KelCoreSetSettings(saved);
        QCOMPARE(result, -22);
        QCOMPARE(e->StopDown(0, 0, t->id, DownloadTask::Failed), 0);
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QString::fromLocal8Bit(name))));
    }

    void existingFileGetsLowestFreeSuffix()
    {
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const QString folder = NewFolder();
        const QString base = QStringLiteral("Lobby_Door_20260102_030405_20260102_030409");
        // With the plain name and "(2)" taken, the lowest free suffix is "(1)". Once the first
        // download has used it, the second finds "(1)" and "(2)" both taken and gets "(3)".
        for (const QString& taken : {base + ".mp4", base + "(2).mp4"}) {
            QFile f(QDir(folder).filePath(taken));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the operator's own file");
        }
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        const QByteArray first = Download(e, list, folder, 3, 0, int(m_lobby));
        QCOMPARE(QString::fromLocal8Bit(first), base + "(1).mp4");
        // The second task for the recording was named "(1)" when added; that name is taken now.
        const QByteArray second = Download(e, list, folder, 3, 0, int(m_lobby));
        QCOMPARE(QString::fromLocal8Bit(second), base + "(3).mp4");
        // A rename at the start must reach the task's own file list too, or the list would point
        // to someone else's file.
        QCOMPARE(QString::fromLocal8Bit(e->GetTaskList()->back()->fileList->GetHead()->GetSaveFileName().ToByteArray()),
                 base + "(3).mp4");
        for (const QString& old : {base + ".mp4", base + "(2).mp4"}) {
            QFile f(QDir(folder).filePath(old));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("the operator's own file"));
        }
        QVERIFY(ProbeFile(QDir(folder).filePath(QString::fromLocal8Bit(first))).ok);
        QVERIFY(ProbeFile(QDir(folder).filePath(QString::fromLocal8Bit(second))).ok);
    }

    void sealing_data()
    {
        QTest::addColumn<bool>("encryption");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("sealed");
        QTest::newRow("encryption on, mp4") << true << 3 << true;
        QTest::newRow("encryption on, dav") << true << 1 << true;
        QTest::newRow("encryption off") << false << 3 << false;
        QTest::newRow("type 5 is never sealed") << true << 5 << false;
    }

    void sealing()
    {
        QFETCH(bool, encryption);
        QFETCH(int, type);
        QFETCH(bool, sealed);
        DownloadRecManager::SetCustomizationFile(encryption ? m_custom : m_dir.filePath(QStringLiteral("plain.ini")));
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const QString folder = NewFolder();
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        QCOMPARE(e->AddSingleTask(&list, 0, 0, type, 0), 0);
        DownloadTask* t = e->GetTaskList()->front();
        const QByteArray name = t->SaveName();
        QCOMPARE(e->StartDown(0, 0, Destination(folder, type == 1 ? "dav" : "mp4").constData(), nullptr, t->id), 0);
        QCOMPARE(RunToEnd(e, t->id), 0);
        const QString produced = QDir(folder).entryList(QDir::Files).value(0);
        // Has to be measured before StopDown, which appends the seal; afterwards the plain length
        // could no longer be read from the file size.
        const qint64 payload = QFileInfo(QDir(folder).filePath(produced)).size();
        QCOMPARE(e->StopDown(0, 0, t->id, DownloadTask::Finished), 0);
        QCOMPARE(t->state, int(DownloadTask::Finished));
        QFile f(QDir(folder).filePath(produced));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        if (!sealed) {
            QCOMPARE(qint64(all.size()), payload);
            return;
        }
        // A sealed file is the payload, a digest of 32 bytes and a trailer of 32 bytes. With a
        // payload of 1000 bytes the digest takes 1000 to 1031, the trailer 1032 to 1063, and the
        // file is 1064 bytes long.
        QCOMPARE(qint64(all.size()), payload + 64);
        const QByteArray trailer = all.right(32);
        QCOMPARE(trailer.left(8), QByteArray("VMSWM001"));
        // The numbers are little-endian at fixed offsets: 16 bits at 8 and at 10, 32 bits at 12,
        // 64 bits at 16 and at 24. With the 8 characters in front they fill the 32 bytes exactly,
        // and the last one is the payload length.
        QCOMPARE(qFromLittleEndian<quint16>(trailer.constData() + 8), quint16(1));
        QCOMPARE(qFromLittleEndian<quint16>(trailer.constData() + 10), quint16(1));
        QCOMPARE(qFromLittleEndian<quint32>(trailer.constData() + 12), quint32(32));
        QCOMPARE(qFromLittleEndian<quint64>(trailer.constData() + 16), quint64(0));
        QCOMPARE(qFromLittleEndian<qint64>(trailer.constData() + 24), payload);
        // The digest covers the payload alone, neither itself nor the trailer, so it can be
        // recomputed from the first part of the file.
        QCOMPARE(all.mid(int(payload), 32), VideoIntegrity::Digest(all.left(int(payload))));
    }

    void sealingWithoutFolderFails()
    {
        DownloadRecManager::SetCustomizationFile(m_custom);
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        QCOMPARE(e->AddSingleTask(&list, 0, 0, 3, 0), 0);
        DownloadTask* t = e->GetTaskList()->front();
        QCOMPARE(e->StartDown(0, 0, Destination(NewFolder(), "mp4").constData(), nullptr, t->id), 0);
        QCOMPARE(RunToEnd(e, t->id), 0);
        // The transfer has ended well, but without the folder the file to seal cannot be located.
        // Finished is then refused: the call returns -1 and the task becomes Failed, yet its
        // handle is still closed.
        t->saveFolder.clear();
        QCOMPARE(e->StopDown(0, 0, t->id, DownloadTask::Finished), -1);
        QCOMPARE(t->state, int(DownloadTask::Failed));
        QVERIFY(!t->handle);
    }

    void batchOfThreeBecomesOneArchive()
    {
        DownloadRecManager::SetCustomizationFile(m_custom);
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const QString folder = NewFolder();
        const int64_t batch = e->AddEncryptGroup(Destination(folder, "mp4").constData(), QStringLiteral("batch-pw"));
        QVERIFY(batch > 0);
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        // Filled after each member was stopped, so the sizes include whatever the stop added to
        // the file, and the archive members have to match them.
        QMap<QString, qint64> sizes;
        const QList<int64_t> queued = Queue(e, list, 3, batch);
        QCOMPARE(queued.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QByteArray name = Run(e, queued[i], folder, 3);
            QVERIFY(!name.isEmpty());
            const QString file = QString::fromLocal8Bit(name);
            sizes[file] = QFileInfo(QDir(folder).filePath(file)).size();
            if (i < 2) {
                // Nothing is packed while a member is still to come.
                QVERIFY(QDir(folder).entryList({"*.zip", "*.part"}, QDir::Files).isEmpty());
                QVERIFY(e->GetEncryptGroups().count(batch));
            }
        }
        QVERIFY(!e->GetEncryptGroups().count(batch));
        // The batch is dropped at once with its last member, but the archive is written later. The
        // count reaches 1 only when the three recordings and the partial archive are gone and the
        // finished archive remains.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(folder).entryList(QDir::Files).size(), 1, WaitMs);
        const QString archive = QDir(folder).entryList(QDir::Files).value(0);
        QVERIFY2(QRegularExpression(QStringLiteral("^EncryptedRecording_\\d{8}_\\d{6}\\.zip$")).match(archive).hasMatch(),
                 qPrintable(archive));
        const QList<ZipMember> members = ReadZip(QDir(folder).filePath(archive), "batch-pw");
        QCOMPARE(members.size(), 3);
        for (const ZipMember& m : members) {
            QVERIFY(sizes.contains(m.name));
            QCOMPARE(m.size, sizes[m.name]);
            QVERIFY(m.aes256);
            QVERIFY(m.readable);
        }
        for (const ZipMember& m : ReadZip(QDir(folder).filePath(archive), "wrong"))
            QVERIFY(!m.readable);
        // The flag may follow the archive on disk by a moment, so it gets a wait of its own before
        // all the members are checked.
        QTRY_VERIFY_WITH_TIMEOUT(e->GetTaskList()->back()->packed, WaitMs);
        for (DownloadTask* t : *e->GetTaskList()) {
            QVERIFY(t->packed);
            QVERIFY(!t->encryptedBatch);
        }
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text,
                 QStringLiteral("K11991_EncryptRecording_EncryptedRecordingZIPCreated"));
    }

    void archiveNamesNeverCollide()
    {
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const QString folder = NewFolder();
        // A partial archive of the next seconds is in the way: the name takes "_1".
        const QDateTime now = QDateTime::currentDateTime();
        // Occupies the plain name of each of the next 30 seconds, so the packing meets a taken
        // name in whichever of them it runs.
        for (int i = 0; i < 30; ++i) {
            QFile f(QDir(folder).filePath(QStringLiteral("EncryptedRecording_%1.zip.part")
                                              .arg(now.addSecs(i).toString(QStringLiteral("yyyyMMdd_HHmmss")))));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Two batches of one member each, packed one right after the other.
        const int64_t b1 = e->AddEncryptGroup(Destination(folder, "mp4").constData(), QStringLiteral("pw1"));
        const int64_t b2 = e->AddEncryptGroup(Destination(folder, "mp4").constData(), QStringLiteral("pw2"));
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        const QList<int64_t> first = Queue(e, list, 1, b1);
        const QList<int64_t> second = Queue(e, list, 1, b2);
        // Both transfers are brought to their end before either is stopped, which puts the two
        // packings as close together as possible.
        QCOMPARE(e->StartDown(0, 0, Destination(folder, "mp4").constData(), nullptr, first.value(0)), 0);
        QCOMPARE(e->StartDown(0, 0, Destination(folder, "mp4").constData(), nullptr, second.value(0)), 0);
        QCOMPARE(RunToEnd(e, first.value(0)), 0);
        QCOMPARE(RunToEnd(e, second.value(0)), 0);
        QCOMPARE(e->StopDown(0, 0, first.value(0), DownloadTask::Finished), 0);
        QCOMPARE(e->StopDown(0, 0, second.value(0), DownloadTask::Finished), 0);
        QTRY_COMPARE_WITH_TIMEOUT(QDir(folder).entryList({"*.zip"}, QDir::Files).size(), 2, WaitMs);
        const QStringList archives = QDir(folder).entryList({"*.zip"}, QDir::Files);
        // Two packings in the same second end in _1 and _2, while packings in different seconds
        // can both end in _1 under their own time stamps.
        QVERIFY2(archives[0].endsWith(QLatin1String("_1.zip")) || archives[0].endsWith(QLatin1String("_2.zip")),
                 qPrintable(archives.join(' ')));
        // Exactly one archive may open with the first password. Comparing the two results avoids
        // having to know which batch was packed under which name.
        QVERIFY(ReadZip(QDir(folder).filePath(archives[0]), "pw1").value(0).readable
                != ReadZip(QDir(folder).filePath(archives[1]), "pw1").value(0).readable);
        // Only the reservations of the workers are gone.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(folder).entryList({"*.part"}, QDir::Files).size(), 30, WaitMs);
    }

    void memberMissingBeforePacking()
    {
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const QString folder = NewFolder();
        const int64_t batch = e->AddEncryptGroup(Destination(folder, "mp4").constData(), QStringLiteral("pw"));
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        const QList<int64_t> queued = Queue(e, list, 2, batch);
        const QByteArray first = Run(e, queued.value(0), folder, 3);
        QVERIFY(!first.isEmpty());
        QVERIFY(QFile::remove(QDir(folder).filePath(QString::fromLocal8Bit(first))));
        // Forgets the notice of anything that came before, so the one read below stems from the
        // second member's end.
        INFRA::NotifierManager::instance()->ResetLast();
        const QByteArray second = Run(e, queued.value(1), folder, 3);
        QVERIFY(!second.isEmpty());
        // Read without waiting: the missing file is noticed within the stop of the last member,
        // before any archive is begun. The other recording stays in the folder and the batch is
        // dropped.
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text,
                 QStringLiteral("K11994_EncryptRecording_ARecordingFileMissing"));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().kind, 1);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QString::fromLocal8Bit(second)});
        QVERIFY(!e->GetEncryptGroups().count(batch));
    }

    void removingTheUnfinishedMemberPacks()
    {
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const QString folder = NewFolder();
        const int64_t batch = e->AddEncryptGroup(Destination(folder, "mp4").constData(), QStringLiteral("pw"));
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        const QList<int64_t> queued = Queue(e, list, 3, batch);
        QVERIFY(!Run(e, queued.value(0), folder, 3).isEmpty());
        QVERIFY(!Run(e, queued.value(1), folder, 3).isEmpty());
        const int64_t third = queued.value(2);
        QVERIFY(e->GetEncryptGroups().count(batch));
        // This member was never started. Without it only finished members are left, so the removal
        // itself has to set off the packing.
        QCOMPARE(e->DelTask(0, 0, third), 0);
        QCOMPARE(e->DelTask(0, 0, third), -1);
        QTRY_COMPARE_WITH_TIMEOUT(QDir(folder).entryList({"*.zip"}, QDir::Files).size(), 1, WaitMs);
        // A separate wait, because the two packed recordings may be deleted only after the archive
        // has its final name.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(folder).entryList(QDir::Files).size(), 1, WaitMs);
    }

    void failedMemberDropsTheBatchButWaitingKeepsIt()
    {
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        const QString folder = NewFolder();
        const int64_t batch = e->AddEncryptGroup(Destination(folder, "mp4").constData(), QStringLiteral("pw"));
        const CKelFileDescList list = OneFile(LocalUri(m_clip), m_start, m_end);
        const QList<int64_t> queued = Queue(e, list, 2, batch);
        QVERIFY(!Run(e, queued.value(0), folder, 3).isEmpty());
        // The second member, still unstarted; the same task is first put back to Waiting and then
        // failed.
        DownloadTask* t = e->GetTaskList()->back();
        const QByteArray dst = Destination(folder, "mp4");
        // Moved to the end of the queue: still a member.
        QCOMPARE(e->StartDown(0, 0, dst.constData(), nullptr, t->id), 0);
        QCOMPARE(e->StopDown(0, 0, t->id, DownloadTask::Waiting), 0);
        QVERIFY(e->GetEncryptGroups().count(batch));
        // Failed: the batch ends without an archive, and the operator is told.
        INFRA::NotifierManager::instance()->ResetLast();
        QCOMPARE(e->StartDown(0, 0, dst.constData(), nullptr, t->id), 0);
        QCOMPARE(e->StopDown(0, 0, t->id, DownloadTask::Failed), 0);
        QVERIFY(!e->GetEncryptGroups().count(batch));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text,
                 QStringLiteral("K11993_EncryptRecording_FailedCreateEncryptedRecording"));
        QVERIFY(QDir(folder).entryList({"*.zip"}, QDir::Files).isEmpty());
    }
};

// Q_OBJECT is used in a source file, so the generated moc code has to be included here, below the
// class it refers to.
QTEST_MAIN(TestDownloadEngine)
#include "tst_download_engine.moc"

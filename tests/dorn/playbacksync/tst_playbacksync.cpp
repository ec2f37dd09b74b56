// The synchronised-playback manager against the in-process device simulator: the engine calls
// of an open and a close, failures that leave no player, cloud credentials that reach only the
// engine's copy of the list, channel status, selection and exchange, file lookup at both ends of
// a file, file-change notices handled on the UI thread, transport, speed and sync rules, file-end
// stalls, and the seek threads on the test clock.

#include "CDisplayManager.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelPlayer.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VideoPanel.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>
#include <test/KelClockTest.h>
#include <test/KelPlayerTest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

const char* const StorePassword = "Playback-Sync-Phrase1";
const char* const CamPassword = "sync-cam-207";
const int Channels = 4;

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// Calls of the log without their arguments, or only those of one name with them.
QStringList Names(const QStringList& calls)
{
    QStringList out;
    for (const QString& c : calls)
        out << c.section(QLatin1Char(' '), 0, 0);
    return out;
}

QStringList Named(const QString& name)
{
    QStringList out;
    for (const QString& c : KelPlayerTest::Calls())
        if (c.section(QLatin1Char(' '), 0, 0) == name)
            out << c;
    return out;
}

// Advances the test clock in steps until done holds, at most maxMs of it. The seek thread waits
// for its messages in real time between its clocked sleeps, so it may need many steps.
bool RunUntil(const std::function<bool()>& done, int64_t maxMs = 60000)
{
    for (int64_t t = 0; !done(); t += 20) {
        if (t >= maxMs)
            return false;
        KelClockTest::Run(20);
    }
    return true;
}

// Installs the test clock for one test and takes it away before the manager goes (its threads
// sleep on it).
struct ClockScope
{
    ClockScope() { KelClockTest::Install(); }
    ~ClockScope() { KelClockTest::Uninstall(); }
};

} // namespace

class TestPlaybackSync : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    KelWorldDevice m_cam;
    qint64 m_day = 0; // midnight of yesterday, local
    unsigned m_devId = 0, m_cloudId = 0;
    QList<std::shared_ptr<CKelFileDescList>> m_files; // per channel: 09:00-10:00, 10:00-11:00

    QTemporaryDir m_shots;
    DORN_HANDLE h() const { return m_store->h; }

    CKelTime At(int hour, int minute = 0, int second = 0) const
    {
        CKelTime t;
        t.SetTimeMS((m_day + hour * 3600 + minute * 60 + second) * 1000);
        return t;
    }

    // A panel of four cells, shown, with a manager of four windows on it.
    struct Rig
    {
        std::unique_ptr<INFRA::VideoDisplayPanel> panel;
        std::unique_ptr<CDisplayManager> m;
    };
    Rig MakeRig(bool withPanel = true)
    {
        Rig r;
        r.panel = std::make_unique<INFRA::VideoDisplayPanel>();
        r.panel->resize(640, 360);
        r.panel->SetGridLayout(2, 2);
        r.panel->show();
        r.m = std::make_unique<CDisplayManager>(4);
        if (withPanel)
            r.m->SetPanel(r.panel.get());
        return r;
    }

    // Gives window w the record files of channel c (1-based) and its ids.
    void GiveFiles(CDisplayManager& m, int w, int c, int group = 7)
    {
        m.SetWindowChannel(w, 100 + c, group, int(m_devId), c);
        m.SetWindowFiles(w, new CKelFileDescList(*m_files[c - 1]));
    }

    // The recorded time the picture a window shows carries (its stamp), -1 without one.
    qint64 StampOf(CDisplayManager& m, int w)
    {
        void* player = m.GetWindowPlayer(w);
        if (!player)
            return -1;
        static int n = 0;
        const QString file = m_shots.filePath(QStringLiteral("shot%1.bmp").arg(++n));
        CKelString saved;
        if (KelPlayerSnapshot(player, 0, file.toLocal8Bit().constData(), saved, 35) != 0)
            return -1;
        const QImage shot = QImage(saved.ToQString()).convertToFormat(QImage::Format_RGB888);
        QFile::remove(saved.ToQString());
        FrameStamp::Stamp stamp;
        if (shot.isNull() || !FrameStamp::Decode(shot.constBits() + 1, shot.width(), shot.height(), shot.bytesPerLine(), 3, &stamp)
            || !stamp.recorded)
            return -1;
        return stamp.timeMs;
    }

    int Open(CDisplayManager& m, int w, int c, CKelTime t, const char* key = nullptr)
    {
        GiveFiles(m, w, c);
        return m.OpenRecord(w, &t, false, false, key);
    }

private slots:
    void initTestCase()
    {
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        app()->SetServerHandle(h());
        DeviceWorldTest::Clear();
        m_day = QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
        m_cam.name = QStringLiteral("Sync recorder");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QString::fromLatin1(CamPassword);
        m_cam.subWidth = 320;
        m_cam.subHeight = 180;
        m_cam.fps = 10;
        for (int c = 1; c <= Channels; ++c) {
            KelWorldChannel ch(QStringLiteral("Lane %1").arg(c));
            ch.recordings = {KelWorldSpan{m_day + 9 * 3600, m_day + 11 * 3600, KelWorldRecordType::Schedule}};
            m_cam.channels << ch;
        }
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/").arg(m_cam.port).toUtf8();
        for (int c = 1; c <= Channels; ++c) {
            IKelFSSearchParam param(1);
            param.SetMediaType(1);
            param.SetRecordType(0xFFFF);
            param.AddChannel(0, c);
            param.SetStreamType(1);
            param.SetTimeS(At(0));
            param.SetTimeE(At(23, 59, 59));
            auto list = std::make_shared<CKelFileDescList>(true);
            QCOMPARE(KelMediaSearch(url.constData(), &param, list.get(), 0, "admin", CamPassword), 0);
            QCOMPARE(list->GetCount(), 2);
            m_files << list;
        }
        auto addDevice = [this](const QString& name, int port, bool cloud) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            dev->SetName(name);
            dev->SetAddress(QStringLiteral("127.0.0.1"));
            dev->SetIPPort(port);
            dev->SetUser(cloud ? QStringLiteral("cloud user") : QStringLiteral("admin"));
            dev->SetPwd(cloud ? QStringLiteral("p&ss/w0rd") : QString::fromLatin1(CamPassword));
            dev->SetProtocal(QStringLiteral("vesk"));
            dev->SetEnabled(!cloud);
            dev->SetAddressMode(1);
            if (cloud) {
                dev->SetCloud(1);
                dev->SetCloudLoginType(0);
            }
            return DornCreateData(h(), VMSCategory::Device, dev.Get()) == 0 ? dev->GetID() : 0u;
        };
        m_devId = addDevice(m_cam.name, m_cam.port, false);
        QVERIFY(m_devId != 0);
        m_cloudId = addDevice(QStringLiteral("Cloud recorder"), DeviceWorldTest::FreePort(), true);
        QVERIFY(m_cloudId != 0);
    }

    void cleanupTestCase()
    {
        KelPlayerTest::Reset();
        DornTest::WaitIdle(h(), 5000);
        app()->SetServerHandle(nullptr);
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    void cleanup()
    {
        KelPlayerTest::Reset();
        KelClockTest::Uninstall();
    }

    // ---- opening and closing ----

    void openAndCloseCallOrder_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("no key") << QByteArray();
        QTest::newRow("with a stream key") << QByteArray("stream-key-1");
    }
    void openAndCloseCallOrder()
    {
        QFETCH(QByteArray, key);
        Rig r = MakeRig();
        QSignalSpy status(r.m.get(), &CDisplayManager::signalPlayStatusChanged);
        KelPlayerTest::StartLog();
        const CKelTime t = At(10, 0, 5);
        QCOMPARE(Open(*r.m, 0, 1, t, key.isEmpty() ? nullptr : key.constData()), 0);
        QStringList expected{"Create", "AttachStream", "AttachDraw", "OpenFile"};
        if (!key.isEmpty())
            expected << "SetKey";
        expected << "Start" << "SeekTime" << "SetPlayBackMode";
        QCOMPARE(Names(KelPlayerTest::Calls()), expected);
        QCOMPARE(Named("SeekTime"), QStringList{QStringLiteral("SeekTime %1").arg(t.GetTimeMS())});
        QCOMPARE(Named("SetPlayBackMode"), QStringList{"SetPlayBackMode 1"});
        QVERIFY(r.m->GetWindowPlayer(0));
        QCOMPARE(r.m->GetPlayState(0), 1);
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.first().at(2).toInt(), 1);

        KelPlayerTest::StartLog();
        KEL_PLAYER player = r.m->GetWindowPlayer(0);
        QCOMPARE(r.m->CloseWindow(0, true), 0);
        QCOMPARE(Names(KelPlayerTest::Calls()), (QStringList{"DetachStream", "DetachDraw", "Listen", "Stop", "Close", "Delete"}));
        QVERIFY(!r.m->GetWindowPlayer(0));
        QCOMPARE(r.m->GetPlayState(0), 0);
        unsigned state = 0;
        QCOMPARE(KelPlayerGetState(player, &state), int(KelMediaError::BadHandle));
    }

    void failedOpenOrStartLeavesNoPlayer_data()
    {
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<int>("code");
        QTest::newRow("open fails") << QByteArray("OpenFile") << int(KelMediaError::HostNotFound);
        QTest::newRow("start fails") << QByteArray("Start") << int(KelMediaError::BadParameter);
        QTest::newRow("create fails") << QByteArray("Create") << int(KelMediaError::BadHandle);
    }
    void failedOpenOrStartLeavesNoPlayer()
    {
        QFETCH(QByteArray, call);
        QFETCH(int, code);
        Rig r = MakeRig();
        QSignalSpy status(r.m.get(), &CDisplayManager::signalPlayStatusChanged);
        KelPlayerTest::StartLog();
        KelPlayerTest::FailNext(call.constData(), code);
        QCOMPARE(Open(*r.m, 1, 2, At(9, 30)), code);
        QVERIFY(!r.m->GetWindowPlayer(1));
        QCOMPARE(r.m->GetPlayState(1), 0);
        QCOMPARE(r.m->GetActiveWindowCount(), 0);
        const QStringList names = Names(KelPlayerTest::Calls());
        // Every player made is deleted again.
        QCOMPARE(names.count("Delete"), names.count("Create") - (call == "Create" ? 1 : 0));
        QCoreApplication::processEvents();
        for (const QList<QVariant>& s : status)
            QVERIFY(s.at(2).toInt() != 1);
    }

    void localWindowAtUncoveredTimeStaysClosed()
    {
        Rig r = MakeRig();
        auto* files = new CKelFileDescList(true);
        CKelFileDesc local;
        local.SetUri(CKelString("filer://local/type=rec&format=mp4&filename=/nowhere/a.mp4"));
        local.SetTimeS(At(10));
        local.SetTimeE(At(10, 10));
        files->AddCopy(local);
        r.m->SetWindowFiles(2, files);
        KelPlayerTest::StartLog();
        CKelTime t = At(11);
        QCOMPARE(r.m->OpenRecord(2, &t, true, false, nullptr), 0);
        QVERIFY(KelPlayerTest::Calls().isEmpty());
        QVERIFY(!r.m->GetWindowPlayer(2));
        QCOMPARE(r.m->GetPlayState(2), 0);
    }

    void cloudCredentials_data()
    {
        QTest::addColumn<QByteArray>("uri");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none yet: inserted before cloudid") << QByteArray("vesk://h/mode=file/cloudid=C1&filename=a")
                                                           << QByteArray("vesk://h/mode=file/authen=cloud%20user&p%26ss%2Fw0rd/cloudid=C1&filename=a");
        QTest::newRow("one before cloudid: replaced") << QByteArray("vesk://h/authen=old&old/cloudid=C1&filename=a")
                                                      << QByteArray("vesk://h/authen=cloud%20user&p%26ss%2Fw0rd/cloudid=C1&filename=a");
        QTest::newRow("one after cloudid: unchanged") << QByteArray("vesk://h/cloudid=C1/authen=x&y&filename=a")
                                                      << QByteArray("vesk://h/cloudid=C1/authen=x&y&filename=a");
        QTest::newRow("no cloudid: unchanged") << QByteArray("vesk://h/mode=file&filename=a") << QByteArray("vesk://h/mode=file&filename=a");
    }
    void cloudCredentials()
    {
        QFETCH(QByteArray, uri);
        QFETCH(QByteArray, expected);
        QCOMPARE(CDisplayManager::WithCloudCredentials(uri, QStringLiteral("cloud user"), QStringLiteral("p&ss/w0rd")), expected);

        // On the open path the engine's copy of the list gets them, the window's list never.
        Rig r = MakeRig();
        auto* files = new CKelFileDescList(true);
        CKelFileDesc f;
        f.SetUri(CKelString(uri.constData()));
        f.SetFileName(CKelString("a"));
        f.SetTimeS(At(9));
        f.SetTimeE(At(10));
        files->AddCopy(f);
        r.m->SetWindowChannel(0, 1, 1, int(m_cloudId), 1);
        r.m->SetWindowFiles(0, files);
        KelPlayerTest::StartLog();
        // Nothing answers there: the engine is told to take the list and play without acting.
        KelPlayerTest::FailNext("OpenFile", 0);
        KelPlayerTest::FailNext("Start", 0);
        CKelTime t = At(9, 30);
        r.m->OpenRecord(0, &t, false, false, nullptr);
        QCOMPARE(Named("OpenFile"), QStringList{"OpenFile " + QString::fromLatin1(expected)});
        QVERIFY(r.m->GetWindowPlayer(0));
        QCOMPARE(r.m->GetWindowFileList(0)->GetHead()->GetUri().ToByteArray(), uri);
    }

    void statusZeroOnlyForTheChannelsLastWindow()
    {
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 3, At(9, 10)), 0);
        QCOMPARE(Open(*r.m, 1, 3, At(9, 20)), 0);
        QSignalSpy status(r.m.get(), &CDisplayManager::signalPlayStatusChanged);
        r.m->CloseWindow(0, true);
        QCoreApplication::processEvents();
        QCOMPARE(status.count(), 0);
        r.m->CloseWindow(1, true);
        QTRY_COMPARE(status.count(), 1);
        QCOMPARE(status.first().at(0).toUInt(), 7u);
        QCOMPARE(status.first().at(1).toUInt(), 103u);
        QCOMPARE(status.first().at(2).toInt(), 0);
    }

    void selectionAndExchange()
    {
        Rig r = MakeRig(false);
        GiveFiles(*r.m, 0, 1);
        QVERIFY(!r.m->GetWindowData(-1));
        // Ignored while no panel is set; the grid-view slot stores it anyway.
        QCOMPARE(r.m->SetSelectedWindow(0), 0);
        QCOMPARE(r.m->GetSelectedWindow(), -1);
        r.m->OnPBSelectGridViewChanged(nullptr, 2);
        QCOMPARE(r.m->GetSelectedWindow(), 2);
        r.m->SetPanel(r.panel.get());
        QCOMPARE(r.m->SetSelectedWindow(-3), 0);
        QCOMPARE(r.m->SetSelectedWindow(1), 1);
        QCOMPARE(r.m->GetSelectedWindow(), 1);

        VMSDataPBGrid* first = r.m->GetWindowData(0);
        QVERIFY(first);
        QVERIFY(!r.m->GetWindowData(3));
        r.m->ExchangeWindows(3, 0);
        QCOMPARE(r.m->GetSelectedWindow(), 3);
        QCOMPARE(r.m->GetWindowData(3), first);
        QCOMPARE(first->GetIndex(), 3);
        QVERIFY(!r.m->GetWindowData(0));
        r.m->ExchangeWindows(1, 3);
        QCOMPARE(r.m->GetSelectedWindow(), 1);
        QCOMPARE(r.m->GetWindowData(1), first);
    }

    // The record searches of the windows move with an exchange, and a window's searched day
    // bounds the start of its first file; without a search manager both are left alone.
    void searchManagerLink()
    {
        struct Link : PlaybackSearchLink
        {
            QList<QPair<int, int>> exchanges;
            CKelTime day;
            void ExchangeWindows(int a, int b) override { exchanges << qMakePair(a, b); }
            bool GetWindowDate(int window, CKelTime* out) override
            {
                if (window != 1)
                    return false;
                *out = day;
                return true;
            }
        } link;
        link.day = At(9, 30);
        Rig r = MakeRig();
        CKelFileDescList list(*m_files[0]);
        r.m->ClampFirstFileStart(&list, 1);
        QCOMPARE(list.GetHead()->GetTimeS(), At(9));
        r.m->ExchangeWindows(0, 1);

        r.m->SetSearchManager(&link);
        r.m->ClampFirstFileStart(&list, 0); // no search for window 0
        QCOMPARE(list.GetHead()->GetTimeS(), At(9));
        r.m->ClampFirstFileStart(&list, 1);
        QCOMPARE(list.GetHead()->GetTimeS(), At(9, 30));
        // A first file without a start takes the day as well; one after it keeps its own.
        list.GetHead()->SetTimeS(CKelTime());
        r.m->ClampFirstFileStart(&list, 1);
        QCOMPARE(list.GetHead()->GetTimeS(), At(9, 30));
        list.GetHead()->SetTimeS(At(9, 45));
        r.m->ClampFirstFileStart(&list, 1);
        QCOMPARE(list.GetHead()->GetTimeS(), At(9, 45));
        r.m->ExchangeWindows(2, 3);
        QCOMPARE(link.exchanges, (QList<QPair<int, int>>{qMakePair(3, 2)}));
        r.m->SetSearchManager(nullptr);
    }

    void findFileAtBothEnds_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("expected"); // file index, -1 none
        QTest::newRow("forward at a file's start") << 1 << 9 << 0;
        QTest::newRow("forward where one ends and the next starts") << 1 << 10 << 1;
        QTest::newRow("forward at the last end") << 1 << 11 << -1;
        QTest::newRow("backward at the first start") << -1 << 9 << -1;
        QTest::newRow("backward where one ends and the next starts") << -1 << 10 << 0;
        QTest::newRow("backward at the last end") << -1 << 11 << 1;
    }
    void findFileAtBothEnds()
    {
        QFETCH(int, direction);
        QFETCH(int, hour);
        QFETCH(int, expected);
        Rig r = MakeRig();
        GiveFiles(*r.m, 0, 1);
        r.m->SetSelectedWindow(0);
        r.m->SetWindowDirection(0, direction);
        CKelTime t = At(hour);
        CKelFileDescList* list = r.m->GetWindowFileList(0);
        CKelFileDesc* found = r.m->FindFileAt(list, &t);
        QCOMPARE(found ? list->IndexOf(found) : -1, expected);
        QVERIFY(!r.m->FindFileAt(nullptr, &t));
        QVERIFY(!r.m->FindFileAt(list, nullptr));
    }

    // The engine tells the move on its own thread; the manager reads its records only on the UI
    // thread, once per change.
    void fileChangeNoticeEmitsOnceOnTheUiThread()
    {
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 1, At(9, 59, 50)), 0);
        r.m->SetSelectedWindow(0);
        KEL_PLAYER player = r.m->GetWindowPlayer(0);
        QThread* uiThread = QThread::currentThread();
        QThread* seenOn = nullptr;
        int changes = 0;
        connect(r.m.get(), &CDisplayManager::onChangeFile, this, [&](uint) {
            seenOn = QThread::currentThread();
            ++changes;
        }, Qt::DirectConnection);
        const CKelFileDesc* second = m_files[0]->GetAt(1);
        const QByteArray url = second->GetUri().ToByteArray();
        QVERIFY(url.contains("filename=" + second->GetFileName().ToByteArray()));
        // Wait for whatever the engine itself tells first.
        QTest::qWait(200);
        changes = 0;
        CKelFileDesc shown;
        r.m->GetCurrentFile(0, &shown);
        const bool alreadyThere = shown == *second;
        QCOMPARE(KelPlayerTest::Notify(player, KelNotice::FileChanged, url.constData(), nullptr), 0);
        QCOMPARE(changes, 0); // not on the engine's thread
        QTest::qWait(50);
        QCOMPARE(changes, alreadyThere ? 0 : 1);
        r.m->GetCurrentFile(0, &shown);
        QVERIFY(shown == *second);
        if (!alreadyThere)
            QCOMPARE(seenOn, uiThread);
        // The same file again: nothing new.
        changes = 0;
        KelPlayerTest::Notify(player, KelNotice::FileChanged, url.constData(), nullptr);
        QTest::qWait(50);
        QCOMPARE(changes, 0);
        // One of the first file: one change.
        KelPlayerTest::Notify(player, KelNotice::FileChanged, m_files[0]->GetAt(0)->GetUri().GetBuffer(), nullptr);
        QTest::qWait(50);
        QCOMPARE(changes, 1);
        // A notice that comes while the window closes touches nothing that went.
        changes = 0;
        KelPlayerTest::Notify(player, KelNotice::FileChanged, url.constData(), nullptr);
        r.m->CloseWindow(0, true);
        QTest::qWait(50);
        QCOMPARE(changes, 0);
    }

    // The file a notice names is found in the window's list by the name its address carries, or,
    // where the list names its files otherwise (a recorder's disk files), by the descriptor the
    // notice carries; a file of neither kind leaves the window without a known file.
    void fileNoticeFindsTheWindowFile_data()
    {
        QTest::addColumn<bool>("diskNames");
        QTest::addColumn<bool>("withDesc");
        QTest::addColumn<bool>("known");
        QTest::newRow("device name") << false << false << true;
        QTest::newRow("device name and descriptor") << false << true << true;
        QTest::newRow("disk name, descriptor") << true << true << true;
        QTest::newRow("disk name, no descriptor") << true << false << false;
    }
    void fileNoticeFindsTheWindowFile()
    {
        QFETCH(bool, diskNames);
        QFETCH(bool, withDesc);
        QFETCH(bool, known);
        Rig r = MakeRig();
        r.m->SetWindowChannel(0, 101, 7, int(m_devId), 1);
        auto* files = new CKelFileDescList(*m_files[0]);
        if (diskNames)
            for (int i = 0; i < files->GetCount(); ++i)
                files->GetAt(i)->SetFileName(CKelString(QStringLiteral("rec_%1.dav").arg(i).toUtf8().constData()));
        r.m->SetWindowFiles(0, files);
        CKelTime t = At(9, 30);
        QCOMPARE(r.m->OpenRecord(0, &t, false, false, nullptr), 0);
        r.m->SetSelectedWindow(0);
        QTest::qWait(200); // whatever the engine itself tells first
        const CKelFileDesc second = *m_files[0]->GetAt(1);
        QCOMPARE(KelPlayerTest::Notify(r.m->GetWindowPlayer(0), KelNotice::FileChanged, second.GetUri().GetBuffer(), withDesc ? &second : nullptr), 0);
        auto current = [&] {
            CKelFileDesc shown;
            r.m->GetCurrentFile(0, &shown);
            return shown;
        };
        if (known)
            QTRY_VERIFY(current() == second);
        else
            QTRY_VERIFY(current().GetUri().IsEmpty());
        r.m->CloseWindow(0, true);
    }

    // The engine itself: moving on to the next file it names that file in the notice's URL, so the
    // window's current file follows; and it tells every picture it presents to the draw callback.
    void engineNamesTheNextFileAndTellsEachPicture()
    {
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 2, At(9, 59, 57)), 0);
        r.m->SetSelectedWindow(0);
        QSignalSpy changes(r.m.get(), &CDisplayManager::onChangeFile);
        const CKelFileDesc second = *m_files[1]->GetAt(1);
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            CKelFileDesc shown;
            r.m->GetCurrentFile(0, &shown);
            return shown == second;
        }(), 20000);
        QVERIFY(changes.count() >= 1);

        struct Counter
        {
            std::atomic<int> draws{0};
            static int Fn(void* self, unsigned code, void*, void*, void*)
            {
                if (code == KelNotice::Draw)
                    ++static_cast<Counter*>(self)->draws;
                return 0;
            }
        } counter;
        KEL_PLAYER player = r.m->GetWindowPlayer(0);
        QCOMPARE(KelPlayerAttachDraw(player, &counter, &Counter::Fn), 0);
        QTRY_VERIFY_WITH_TIMEOUT(counter.draws.load() >= 5, 10000);
        QCOMPARE(KelPlayerDetachDraw(player, &counter, &Counter::Fn), 0);
        const int after = counter.draws.load();
        QTest::qWait(300);
        QCOMPARE(counter.draws.load(), after);
    }

    // The notices a window's player sends with every picture are given back: windows that
    // played and closed leave none of their pictures' bytes held.
    void frameNoticesAreGivenBack()
    {
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 1, At(9, 30)), 0);
        QCOMPARE(Open(*r.m, 1, 2, At(9, 30)), 0);
        for (int w = 0; w < 2; ++w)
            QTRY_VERIFY_WITH_TIMEOUT(StampOf(*r.m, w) >= At(9, 30, 1).GetTimeMS(), 30000);
        // At most the one being delivered by each player.
        QVERIFY2(KelPlayerTest::LiveFramePackets() <= 2, qPrintable(QString::number(KelPlayerTest::LiveFramePackets())));
        r.m->CloseWindow(0, true);
        r.m->CloseWindow(1, true);
        QCOMPARE(KelPlayerTest::LiveFramePackets(), 0);
    }

    void destructorClosesOpenWindows()
    {
        KEL_PLAYER player = nullptr;
        {
            Rig r = MakeRig();
            QCOMPARE(Open(*r.m, 2, 4, At(9, 5)), 0);
            player = r.m->GetWindowPlayer(2);
            QVERIFY(player);
            KelPlayerTest::StartLog();
            r.m.reset();
            QVERIFY(Names(KelPlayerTest::Calls()).contains("Delete"));
        }
        unsigned state = 0;
        QCOMPARE(KelPlayerGetState(player, &state), int(KelMediaError::BadHandle));
        // The process-wide one likewise.
        INFRA::VideoDisplayPanel panel;
        panel.SetGridLayout(3, 3);
        CDisplayManager* m = CDisplayManager::Instance();
        QCOMPARE(m, CDisplayManager::Instance());
        QCOMPARE(m->GetWindowCount(), 9);
        m->SetPanel(&panel);
        GiveFiles(*m, 0, 1);
        CKelTime t = At(9, 1);
        QCOMPARE(m->OpenRecord(0, &t, false, false, nullptr), 0);
        player = m->GetWindowPlayer(0);
        CDisplayManager::DestroyInstance();
        QCOMPARE(KelPlayerGetState(player, &state), int(KelMediaError::BadHandle));
    }

    // ---- transport, speed, sync ----

    void fasterAndSlowerWrap()
    {
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 1, At(9, 10)), 0);
        r.m->SetSelectedWindow(0);
        KelPlayerTest::StartLog();
        QList<int> levels;
        for (int i = 0; i < 5; ++i) {
            r.m->Faster(0);
            levels << r.m->GetSpeedLevel(0);
        }
        QCOMPARE(levels, (QList<int>{1, 2, 3, 4, 0}));
        QCOMPARE(Named("SetSpeed"), (QStringList{"SetSpeed 2", "SetSpeed 4", "SetSpeed 8", "SetSpeed 16", "SetSpeed 1"}));
        r.m->SetWindowSpeedLevel(0, -3);
        KelPlayerTest::StartLog();
        r.m->Slower(0);
        QCOMPARE(r.m->GetSpeedLevel(0), 0);
        QCOMPARE(Named("SetSpeed"), QStringList{"SetSpeed 1"});
        r.m->Slower(0);
        QCOMPARE(r.m->GetSpeedLevel(0), -1);
        QCOMPARE(Named("SetSpeed").last(), QStringLiteral("SetSpeed -2"));
    }

    // A speed set right after the open, before the first picture, reaches the device's stream:
    // the window plays faster than real time from the start.
    void speedSetBeforeTheFirstPicture_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::newRow("one window") << false;
        QTest::newRow("the task in step") << true;
    }
    void speedSetBeforeTheFirstPicture()
    {
        QFETCH(bool, sync);
        Rig r = MakeRig();
        // Opened where the list starts, without a seek: the device serves it at normal speed.
        GiveFiles(*r.m, 0, 1);
        CKelTime opened = At(9, 10);
        QCOMPARE(r.m->OpenRecord(0, &opened, false, true, nullptr), 0);
        r.m->SetSelectedWindow(0);
        if (sync) {
            CKelTime t = At(9, 10);
            QCOMPARE(r.m->SetSync(&t, true), 0);
            r.m->SetSpeed(-1, 3);
        } else {
            QCOMPARE(r.m->SetSpeed(0, 3), 0);
        }
        CKelTime t;
        QTRY_VERIFY_WITH_TIMEOUT(r.m->GetPlaybackTime(0, &t) == 0 && !t.IsEmpty(), 20000);
        QTest::qWait(500);
        r.m->GetPlaybackTime(0, &t);
        const qint64 from = t.GetTimeMS();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(2000);
        r.m->GetPlaybackTime(0, &t);
        const double rate = double(t.GetTimeMS() - from) / double(clock.elapsed());
        // 8x asked; well past real time even on a loaded machine.
        QVERIFY2(rate > 2.5 && rate < 9.0, qPrintable(QString::number(rate)));
    }

    void syncSpeedRules()
    {
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 1, At(9, 10)), 0);
        QCOMPARE(Open(*r.m, 1, 2, At(9, 20)), 0);
        r.m->SetSelectedWindow(0);
        r.m->SetWindowSpeedLevel(0, 2);
        r.m->SetWindowSpeedLevel(1, 3);
        KelPlayerTest::StartLog();
        CKelTime t = At(10);
        QCOMPARE(r.m->SetSync(&t, true), 0);
        QVERIFY(r.m->IsSyncMode());
        QVERIFY(Named("TaskSetSpeed").contains("TaskSetSpeed 1"));
        QCOMPARE(r.m->GetWindowData(0)->GetSpeedLevel(), 0);
        QCOMPARE(r.m->GetWindowData(1)->GetSpeedLevel(), 0);

        // Below normal speed: the task's speed and the levels change, the result says -1.
        KelPlayerTest::StartLog();
        QCOMPARE(r.m->SetSpeed(1, -1), -1);
        QCOMPARE(Named("TaskSetSpeed"), QStringList{"TaskSetSpeed -2"});
        QCOMPARE(r.m->GetWindowData(0)->GetSpeedLevel(), -1);
        QCOMPARE(r.m->GetWindowData(1)->GetSpeedLevel(), -1);
        // Backward (as the records tell; the engine plays device files forward only): likewise.
        r.m->SetWindowDirection(-1, -1);
        KelPlayerTest::StartLog();
        QCOMPARE(r.m->SetSpeed(0, 2), -1);
        QCOMPARE(Named("TaskSetSpeed"), QStringList{"TaskSetSpeed 4"});
        QCOMPARE(r.m->GetSpeedLevel(3), 2);
        QCOMPARE(r.m->GetPlayDirection(0), -1);
        // Forward at 2x: the task goes forward, result 0.
        r.m->SetWindowDirection(-1, 1);
        QCOMPARE(r.m->SetSpeed(0, 1), 0);
        // A window closing in sync leaves the others' speed as it is.
        KelPlayerTest::StartLog();
        r.m->CloseWindow(1, true);
        QVERIFY(Named("TaskSetSpeed").contains("TaskSetSpeed 0"));
        QCOMPARE(r.m->GetSpeedLevel(0), 1);
        QVERIFY(Named("SetSpeed").isEmpty());
    }

    // Sync as the page does it, at the selected window's time, while another window plays at
    // another speed hours away, in a file of its own that begins after the sync time: in step
    // that window has no picture of the shared time to show and waits for it, the selected one
    // plays on, and after Async the waiting window plays again on its own.
    void asyncFreesAWindowThatWaitedForTheSharedTime()
    {
        Rig r = MakeRig();
        r.m->SetWindowChannel(0, 101, 7, int(m_devId), 1);
        auto* later = new CKelFileDescList(true);
        later->AddCopy(*m_files[0]->GetAt(1)); // 10:00-11:00 only
        r.m->SetWindowFiles(0, later);
        CKelTime opened = At(10, 30);
        QCOMPARE(r.m->OpenRecord(0, &opened, false, false, nullptr), 0);
        r.m->SetSelectedWindow(0);
        QCOMPARE(r.m->SetSpeed(0, 2), 0);
        QCOMPARE(Open(*r.m, 1, 2, At(9, 0, 15)), 0);
        auto timeOf = [&](int w) {
            CKelTime t;
            return r.m->GetPlaybackTime(w, &t) == 0 && !t.IsEmpty() ? t.GetTimeMS() : qint64(0);
        };
        auto shown = [&](int w) { return QDateTime::fromMSecsSinceEpoch(timeOf(w)).toString().toUtf8(); };
        QTRY_VERIFY_WITH_TIMEOUT(timeOf(0) > At(10, 30, 2).GetTimeMS(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(timeOf(1) >= At(9, 0, 15).GetTimeMS(), 20000);

        r.m->SetSelectedWindow(1);
        CKelTime at = At(9, 0, 15);
        QCOMPARE(r.m->SetSync(&at, true), 0);
        r.m->PlayForward(1);
        QCOMPARE(r.m->GetSpeedLevel(0), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(timeOf(1) > at.GetTimeMS() + 1000, shown(1).constData(), 20000);
        QTest::qWait(1000);

        QCOMPARE(r.m->SetSync(nullptr, false), 0);
        QVERIFY(!r.m->IsSyncMode());
        // The waiting window plays its own file again: its time moves on within it.
        const qint64 apart = timeOf(0);
        QTRY_VERIFY2_WITH_TIMEOUT(timeOf(0) > apart + 1000 && timeOf(0) >= At(10).GetTimeMS(), shown(0).constData(), 20000);
        const qint64 moving = timeOf(0);
        QTRY_VERIFY2_WITH_TIMEOUT(timeOf(0) > moving + 1000, shown(0).constData(), 20000);
        // The other window goes on too.
        const qint64 other = timeOf(1);
        QTRY_VERIFY2_WITH_TIMEOUT(timeOf(1) > other + 1000, shown(1).constData(), 20000);
    }

    void startListenStopsTheOtherListener()
    {
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 1, At(9, 10)), 0);
        QCOMPARE(Open(*r.m, 1, 2, At(9, 20)), 0);
        KelPlayerTest::StartLog();
        QCOMPARE(r.m->StartListen(-1, 50, true), -1);
        QVERIFY(KelPlayerTest::Calls().isEmpty());
        // The recorded streams carry no audio: the engine is told to answer as if they had.
        KelPlayerTest::FailNext("Listen", 0);
        QCOMPARE(r.m->StartListen(0, 500, true), 0);
        QVERIFY(r.m->IsListening(0));
        KelPlayerTest::StartLog();
        KelPlayerTest::FailNext("Listen", 0);
        KelPlayerTest::FailNext("Listen", 0);
        QCOMPARE(r.m->StartListen(1, 500, true), 0);
        QCOMPARE(Named("Listen"), (QStringList{"Listen 0", "Listen 1"}));
        QVERIFY(r.m->IsListening(1));
        // Stopped without the mark: the flag of the window that listened stays as it was.
        QVERIFY(r.m->IsListening(0));
    }

    void playForwardOnAForwardWindowOnlyResumes()
    {
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 1, At(9, 10)), 0);
        r.m->SetSelectedWindow(0);
        QCOMPARE(r.m->SetSpeed(0, 2), 0);
        QCOMPARE(r.m->SetPause(0, true), 0);
        QCOMPARE(r.m->GetPlayState(0), 2);
        KelPlayerTest::StartLog();
        r.m->PlayForward(0);
        QCOMPARE(KelPlayerTest::Calls(), QStringList{"Resume"});
        QCOMPARE(r.m->GetSpeedLevel(0), 2);
        QCOMPARE(r.m->GetPlayState(0), 1);
        // A backward window first goes forward at normal speed, then resumes.
        r.m->SetWindowDirection(0, -1);
        KelPlayerTest::StartLog();
        r.m->PlayForward(0);
        const QStringList calls = KelPlayerTest::Calls();
        QCOMPARE(calls.first(), QStringLiteral("SetPlayBackMode 1"));
        QVERIFY(calls.contains("SetSpeed 1"));
        QCOMPARE(calls.last(), QStringLiteral("Resume"));
        QCOMPARE(r.m->GetPlayDirection(0), 1);
        QCOMPARE(r.m->GetSpeedLevel(0), 0);
    }

    // Backward play of device recordings, alone and in step: every window's pictures go back,
    // picture after picture at the speed asked, and the windows of a task stop on one picture.
    void playReverseGoesBackward_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::addColumn<int>("level");
        QTest::newRow("alone 1x") << false << 0;
        QTest::newRow("alone 2x") << false << 1;
        QTest::newRow("alone 4x") << false << 2;
        QTest::newRow("in step 1x") << true << 0;
        QTest::newRow("in step 4x") << true << 2;
    }
    void playReverseGoesBackward()
    {
        QFETCH(bool, sync);
        QFETCH(int, level);
        Rig r = MakeRig();
        const int windows = sync ? 4 : 1;
        for (int w = 0; w < windows; ++w)
            QCOMPARE(Open(*r.m, w, w + 1, At(9, 30)), 0);
        if (sync) {
            CKelTime at = At(9, 30);
            QCOMPARE(r.m->SetSync(&at, true), 0);
        }
        r.m->SetSelectedWindow(0);
        for (int w = 0; w < windows; ++w)
            QTRY_VERIFY_WITH_TIMEOUT(StampOf(*r.m, w) >= At(9, 30, 2).GetTimeMS(), 30000);
        r.m->PlayReverse(0);
        QCOMPARE(r.m->GetPlayDirection(0), -1);
        // The speed holds backward too (the result tells only of the forward step, not taken).
        if (level) {
            r.m->SetSpeed(sync ? -1 : 0, level);
            QCOMPARE(r.m->GetSpeedLevel(0), level);
            QCOMPARE(r.m->GetPlayDirection(0), -1);
        }
        // Distinct pictures seen over two seconds: each earlier than the one before.
        QList<qint64> seen;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2000) {
            const qint64 s = StampOf(*r.m, 0);
            if (s > 0 && (seen.isEmpty() || s != seen.last()))
                seen << s;
            QTest::qWait(15);
        }
        QVERIFY2(seen.size() >= 8, qPrintable(QString::number(seen.size())));
        int rises = 0;
        for (int i = 1; i < seen.size(); ++i)
            rises += seen[i] > seen[i - 1] ? 1 : 0;
        QCOMPARE(rises, 0);
        // At the speed asked, give or take the start (the first span is fetched meanwhile).
        const qint64 went = seen.first() - seen.last();
        QVERIFY2(went >= 700 * (1 << level), qPrintable(QString::number(went)));
        if (sync) {
            QCOMPARE(r.m->SetPause(-1, true), 0);
            QTest::qWait(300);
            QList<qint64> shown;
            for (int w = 0; w < windows; ++w)
                shown << StampOf(*r.m, w);
            const qint64 spread = *std::max_element(shown.begin(), shown.end()) - *std::min_element(shown.begin(), shown.end());
            QVERIFY2(!shown.contains(-1) && spread <= 100, qPrintable(QString::number(spread))); // one picture at 10 fps
        }
    }

    // A refused change of direction leaves every window as it was: no speed change, no resume,
    // and the pictures go on forward.
    void refusedReverseLeavesTheWindows_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::newRow("alone") << false;
        QTest::newRow("in step") << true;
    }
    void refusedReverseLeavesTheWindows()
    {
        QFETCH(bool, sync);
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 1, At(9, 40)), 0);
        QCOMPARE(Open(*r.m, 1, 2, At(9, 40)), 0);
        if (sync) {
            CKelTime at = At(9, 40);
            QCOMPARE(r.m->SetSync(&at, true), 0);
        }
        r.m->SetSelectedWindow(0);
        QCOMPARE(r.m->SetSpeed(sync ? -1 : 0, 1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(*r.m, 0) >= At(9, 40, 1).GetTimeMS(), 30000);
        KelPlayerTest::StartLog();
        KelPlayerTest::FailNext(sync ? "TaskSetPlayBackMode" : "SetPlayBackMode", -10);
        r.m->PlayReverse(0);
        QCOMPARE(KelPlayerTest::Calls(), QStringList{sync ? "TaskSetPlayBackMode -1" : "SetPlayBackMode -1"});
        QCOMPARE(r.m->GetPlayDirection(0), 1);
        QCOMPARE(r.m->GetSpeedLevel(0), 1);
        const qint64 a = StampOf(*r.m, 0);
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(*r.m, 0) > a + 500, 10000);
    }

    void checkFileEndSeeksToTheNextFile_data()
    {
        QTest::addColumn<int>("current"); // file index the window plays
        QTest::addColumn<bool>("sync");
        QTest::addColumn<int>("seeks");   // seeks after 13 unchanged calls
        QTest::newRow("next file") << 0 << false << 3;
        QTest::newRow("last file") << 1 << false << 0;
        QTest::newRow("in sync") << 0 << true << 0;
    }
    void checkFileEndSeeksToTheNextFile()
    {
        QFETCH(int, current);
        QFETCH(bool, sync);
        QFETCH(int, seeks);
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 1, At(9, 10)), 0);
        r.m->GetWindowData(0)->SetCurrentFile(*m_files[0]->GetAt(current));
        r.m->SetSyncFlag(sync);
        KelPlayerTest::StartLog();
        r.m->CheckFileEnd(0, 600);
        for (int i = 0; i < 10; ++i)
            r.m->CheckFileEnd(0, 600);
        QVERIFY(Named("SeekTime").isEmpty());
        for (int i = 0; i < 3; ++i)
            r.m->CheckFileEnd(0, 600);
        const QStringList done = Named("SeekTime");
        QCOMPARE(done.size(), seeks);
        for (const QString& s : done)
            QCOMPARE(s, QStringLiteral("SeekTime %1").arg(At(10).GetTimeMS()));
        // A moved position starts the count again.
        KelPlayerTest::StartLog();
        r.m->CheckFileEnd(0, 601);
        r.m->CheckFileEnd(0, 601);
        QVERIFY(Named("SeekTime").isEmpty());
    }

    // ---- the seek threads on the test clock ----

    void burstOfSeeksEndsInOneSeek_data()
    {
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("spacingMs");
        QTest::newRow("ten in half a second") << 10 << 50;
        QTest::newRow("a second one during the wait") << 2 << 500;
    }
    void burstOfSeeksEndsInOneSeek()
    {
        QFETCH(int, requests);
        QFETCH(int, spacingMs);
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 1, At(9, 10)), 0);
        r.m->SetSelectedWindow(0);
        r.m->SetPause(0, true);
        ClockScope clock;
        KelPlayerTest::StartLog();
        CKelTime last;
        for (int i = 0; i < requests; ++i) {
            last = At(9, 30, i);
            r.m->RequestSeek(0, last, false);
            KelClockTest::Run(spacingMs);
        }
        const qint64 lastAt = KelClockTest::NowMs() - spacingMs;
        // Nothing for the quiet second after the last request.
        KelClockTest::Run(1000 - spacingMs - 20);
        QVERIFY(Named("SeekTime").isEmpty());
        QVERIFY(!r.m->GetSeekState());
        QVERIFY(RunUntil([] { return !Named("SeekTime").isEmpty(); }));
        QVERIFY(KelClockTest::NowMs() - lastAt >= 1000);
        QTRY_COMPARE(Names(KelPlayerTest::Calls()), (QStringList{"SeekTime", "Resume"}));
        QCOMPARE(Named("SeekTime"), QStringList{QStringLiteral("SeekTime %1").arg(last.GetTimeMS())});
        QCOMPARE(r.m->GetPlayState(0), 1);

        // Settled once, 3000 ms after the seek.
        KelClockTest::Run(2900);
        QVERIFY(!r.m->GetSeekState());
        KelClockTest::Run(200);
        QVERIFY(r.m->GetSeekState());
        QVERIFY(!r.m->GetSeekState());
        KelClockTest::Run(4000);
        QCOMPARE(Named("SeekTime").size(), 1);
    }

    // A request that the seek thread took before the window closed and opened again must not
    // seek the player that the window has now.
    void seekTakenBeforeAReopenIsDropped()
    {
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 1, At(9, 10)), 0);
        r.m->SetSelectedWindow(0);
        ClockScope clock;
        r.m->RequestSeek(0, At(9, 40), false);
        // The thread takes it and waits its quiet second, which does not pass while the clock
        // stands.
        KelClockTest::Run(40);
        QTest::qWait(400);
        r.m->CloseWindow(0, true);
        QCOMPARE(Open(*r.m, 0, 2, At(9, 15)), 0);
        KelPlayerTest::StartLog();
        KelClockTest::Run(2000);
        QTest::qWait(100);
        QVERIFY(Named("SeekTime").isEmpty());
        QVERIFY(!r.m->GetSeekState());
    }

    void smartSeeksOnlyForward()
    {
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 1, At(9, 10)), 0);
        ClockScope clock;
        KelPlayerTest::StartLog();
        r.m->RequestSmartSeek(0, At(9, 20));
        r.m->RequestSmartSeek(0, At(9, 15));
        r.m->RequestSmartSeek(0, At(9, 20));
        r.m->RequestSmartSeek(0, At(9, 25));
        QVERIFY(RunUntil([] { return Named("SeekTime").size() >= 2; }));
        KelClockTest::Run(200);
        QCOMPARE(Named("SeekTime"), (QStringList{QStringLiteral("SeekTime %1").arg(At(9, 20).GetTimeMS()),
                                                 QStringLiteral("SeekTime %1").arg(At(9, 25).GetTimeMS())}));
        // No resume after a smart seek.
        QVERIFY(Named("Resume").isEmpty());
        r.m->RequestSmartSeek(0, At(9, 12));
        KelClockTest::Run(200);
        QCOMPARE(Named("SeekTime").size(), 2);
        r.m->ClearSmartSeek();
        r.m->RequestSmartSeek(0, At(9, 12));
        QVERIFY(RunUntil([] { return Named("SeekTime").size() >= 3; }));
        QCOMPARE(Named("SeekTime").last(), QStringLiteral("SeekTime %1").arg(At(9, 12).GetTimeMS()));
    }

    void cancelPendingWaitsOutASeekInTheEngine()
    {
        Rig r = MakeRig();
        QCOMPARE(Open(*r.m, 0, 1, At(9, 10)), 0);
        ClockScope clock;
        KelPlayerTest::Hold("SeekTime", true);
        r.m->RequestSmartSeek(0, At(9, 50));
        QVERIFY(RunUntil([] { return KelPlayerTest::Held() == 1; }));
        QCOMPARE(KelPlayerTest::Held(), 1);
        std::atomic<bool> returned{false};
        std::thread cancel([&] {
            r.m->CancelPending();
            returned = true;
        });
        KelClockTest::Run(500);
        QVERIFY(!returned);
        KelPlayerTest::Hold("SeekTime", false);
        QVERIFY(RunUntil([&] { return returned.load(); }));
        cancel.join();
        QVERIFY(returned);
    }

    void polledTimeFollowsOneWindow()
    {
        Rig r = MakeRig();
        CKelTime t;
        QCOMPARE(r.m->GetPolledTime(&t), -1);
        QCOMPARE(Open(*r.m, 0, 1, At(9, 10)), 0);
        r.m->SetTimeWindow(0);
        QTRY_COMPARE(r.m->GetPolledTime(&t), 0);
        QVERIFY(t.GetTimeMS() >= At(9, 10).GetTimeMS() - 1000 && t.GetTimeMS() < At(10).GetTimeMS());
        r.m->SetTimeWindow(-1);
        QCOMPARE(r.m->GetPolledTime(&t), -1);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestPlaybackSync test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_playbacksync.moc"

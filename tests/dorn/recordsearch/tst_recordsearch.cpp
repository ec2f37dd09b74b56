// The classic playback page's record searches against the in-process simulator and store: the
// channel masks of both searchers, one worker per device, the start and end rules of a window's
// search (also with recording servers, a worker that does not start and an end of a search that
// was reset since), files reaching the display manager's windows, one event search per type, the
// sub-stream-first merge, and the addresses and times of IoT and ONVIF searches.

#include "CDisplayManager.h"
#include "DeviceRecordSearch.h"
#include "RecordSearchManager.h"
#include "SearchManager.h"
#include "SearchObject.h"
#include "SubStreamFirst.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/KelClockTest.h>

#include <QDateTime>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <ctime>
#include <map>

namespace {

const char* const StorePassword = "Record-Search-Phrase1";
const char* const CamPassword = "search-cam-418";

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// A group video item of a device's channel (1-based), as the panel hands them over.
KelRefPtr<IVMSDataGRPVideoItem> Item(unsigned id, unsigned devId, int channel, unsigned groupId = 7)
{
    auto item = KelRefPtr<IVMSDataGRPVideoItem>::Adopt(IVMSDataGRPVideoItem::CreateObject());
    item->SetID(id);
    item->SetDevId(devId);
    item->SetChnIndex(channel);
    item->SetGroupId(groupId);
    item->SetName(QStringLiteral("Lane %1").arg(channel));
    return item;
}

KelRefPtr<IVMSList> List(const QList<KelRefPtr<IVMSDataGRPVideoItem>>& items)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (const auto& i : items)
        list->Add(i.Get());
    return list;
}

// Wakes the workers sleeping out their pause on the test clock.
void EndPauses(int sleepers)
{
    QVERIFY(KelClockTest::WaitForSleepers(sleepers));
    KelClockTest::Advance(SearchObject::PauseMs);
}

// Advances the test clock by whole pauses until done holds (other threads of the test, such as
// the display manager's, sleep on the clock too, so the sleepers are not counted).
bool PauseUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 400; ++i) {
        if (done())
            return true;
        KelClockTest::Advance(SearchObject::PauseMs);
        QTest::qWait(25);
    }
    return done();
}

struct ClockScope
{
    ClockScope() { KelClockTest::Install(); }
    ~ClockScope() { KelClockTest::Uninstall(); }
};

// A file of the given times (seconds of the test day) for the merge.
CKelFileDesc* File(qint64 day, int s, int e, int channel = 0)
{
    auto* f = new CKelFileDesc;
    CKelTime ts, te;
    ts.SetTimeMS((day + s) * 1000);
    te.SetTimeMS((day + e) * 1000);
    f->SetTimeS(ts);
    f->SetTimeE(te);
    f->SetChannelNum(channel);
    return f;
}

int SecondOf(qint64 day, const CKelTime& t)
{
    return int(t.GetTime() - day);
}

// A worker whose engine answers from a script: the event types it was asked for, in turn.
class ScriptedWorker : public SearchObject
{
public:
    using SearchObject::SearchObject;
    QList<int> codes; // per search, in turn; 0 finds one event
    QList<unsigned> asked;

protected:
    int EventSearch(const char*, IFSSearchEvtParam* param, IKelEventList* out, const char*) override
    {
        asked << param->GetEventType();
        const int rc = codes.value(asked.size() - 1, -3);
        if (rc == 0) {
            tag_KelEVT e;
            e.kind = uint8_t(param->GetEventType());
            out->Add(e);
        }
        return rc;
    }
};

std::atomic<int> g_recorderCalls{0};

// The recording servers' answer: the first search finds one file of the channel it was asked
// for, every later one fails.
int RecorderSearch(void*, const char*, IKelFSSearchParam* param, CKelFileDescList* out, const char*, const char*)
{
    if (g_recorderCalls.fetch_add(1) > 0 || param->GetCUIDs().empty())
        return -1;
    for (const CKelString& cuid : param->GetCUIDs()) {
        auto* f = new CKelFileDesc;
        f->SetCUID(cuid);
        f->SetTimeS(param->GetTimeS());
        f->SetTimeE(param->GetTimeE());
        out->Add(f);
    }
    return 0;
}

} // namespace

class TestRecordSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    KelWorldDevice m_cam;
    qint64 m_day = 0;
    unsigned m_devA = 0, m_devB = 0;

    DORN_HANDLE h() const { return m_store->h; }

    CKelTime At(int hour, int minute = 0, int second = 0) const
    {
        CKelTime t;
        t.SetTimeMS((m_day + hour * 3600 + minute * 60 + second) * 1000);
        return t;
    }

    unsigned AddStoreDevice(const QString& name, int port, int type = 0)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QString::fromLatin1(CamPassword));
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        dev->SetType(type);
        dev->SetChanNumber(4);
        return DornCreateData(h(), VMSCategory::Device, dev.Get()) == 0 ? dev->GetID() : 0u;
    }

private slots:
    void initTestCase()
    {
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        app()->SetServerHandle(h());
        DeviceWorldTest::Clear();
        m_day = QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
        m_cam.name = QStringLiteral("Search recorder");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QString::fromLatin1(CamPassword);
        for (int c = 1; c <= 4; ++c) {
            KelWorldChannel ch(QStringLiteral("Lane %1").arg(c));
            ch.recordings = {KelWorldSpan{m_day + 9 * 3600, m_day + 11 * 3600, KelWorldRecordType::Schedule}};
            m_cam.channels << ch;
        }
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        m_devA = AddStoreDevice(m_cam.name, m_cam.port);
        QVERIFY(m_devA != 0);
        m_devB = AddStoreDevice(QStringLiteral("Unreachable recorder"), DeviceWorldTest::FreePort());
        QVERIFY(m_devB != 0);
    }

    void cleanupTestCase()
    {
        DornTest::WaitIdle(h(), 5000);
        app()->SetServerHandle(nullptr);
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    void cleanup()
    {
        KelClockTest::Uninstall();
        SearchManager::PublishSearchKind(0);
    }

    // ---- requests ----

    void channelMasks_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("word");
        QTest::addColumn<quint64>("bits");
        for (int type : {0, 3}) {
            const char* kind = type == 0 ? "files" : "pictures";
            QTest::addRow("%s channel 1", kind) << 1 << type << 0 << quint64(1);
            QTest::addRow("%s channel 64", kind) << 64 << type << 0 << (quint64(1) << 63);
            QTest::addRow("%s channel 65", kind) << 65 << type << 1 << quint64(1);
            QTest::addRow("%s channel 256", kind) << 256 << type << 3 << (quint64(1) << 63);
            QTest::addRow("%s channel 257", kind) << 257 << type << -1 << quint64(0);
        }
    }
    void channelMasks()
    {
        QFETCH(int, channel);
        QFETCH(int, type);
        QFETCH(int, word);
        QFETCH(quint64, bits);
        SearchManager sm(nullptr, 4);
        // Uninstalled before the managers go, so no worker sleeps on it while joined.
        ClockScope clock;
        RecordSearchManager* m = sm.GetRecordSearchManager(0);
        m->Reset();
        m->SetType(type);
        const CKelTime s = At(0), e = At(23, 59, 59);
        m->SetTimes(&s, &e);
        QCOMPARE(m->CreateWorkers(List({Item(1, m_devA, channel)}).Get(), 1), 0);
        m->SetStream(2);
        m->SetLocal(1);
        QCOMPARE(m->Start(), 0);
        const IKelFSSearchParam& p = m->GetWorkers().begin()->second->GetRecordParam();
        for (int w = 0; w < 4; ++w)
            QCOMPARE(quint64(p.GetChannelMask(w)), w == word ? bits : quint64(0));
        QCOMPARE(p.GetStreamType(), 1);
        QCOMPARE(p.GetMediaType(), type == 3 ? 2 : 1);
        QCOMPARE(p.GetRecordType(), 0xFFFF);
        QSignalSpy end(m, &RecordSearchManager::signalSearchEnd);
        EndPauses(1);
        QTRY_COMPARE(end.count(), 1);
        QCOMPARE(end.first().at(0).toInt(), -1); // a local search searches nothing
    }

    void workersPerDevice()
    {
        SearchManager sm(nullptr, 4);
        RecordSearchManager* m = sm.GetRecordSearchManager(1);
        m->Reset();
        QCOMPARE(m->CreateWorkers(List({Item(1, m_devA, 1), Item(2, m_devB, 2), Item(3, m_devA, 3)}).Get(), 1), 0);
        QCOMPARE(m->GetWorkerCount(), 2);
        SearchObject* a = m->GetWorkers().at(m_devA);
        QCOMPARE(int(a->GetChannels().size()), 2);
        QCOMPARE(a->GetChannels()[0]->GetWindow(), 1);
        QCOMPARE(a->GetChannels()[1]->GetWindow(), 3);
        QCOMPARE(m->GetWorkers().at(m_devB)->GetChannels()[0]->GetWindow(), 2);
        QCOMPARE(m->FindSearchObject(3), a);
        QVERIFY(!m->FindSearchObject(9));
    }

    void startRefused_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("no channel") << true;
        QTest::newRow("second start") << false;
    }
    void startRefused()
    {
        QFETCH(bool, empty);
        SearchManager sm(nullptr, 4);
        // Uninstalled before the managers go, so no worker sleeps on it while joined.
        ClockScope clock;
        RecordSearchManager* m = sm.GetRecordSearchManager(0);
        m->Reset();
        m->SetLocal(1);
        QCOMPARE(m->CreateWorkers(List(empty ? QList<KelRefPtr<IVMSDataGRPVideoItem>>{} : QList<KelRefPtr<IVMSDataGRPVideoItem>>{Item(1, m_devA, 1)}).Get(), 1), 0);
        if (empty) {
            QCOMPARE(m->Start(), -1);
            QVERIFY(!m->IsSearching());
            return;
        }
        QCOMPARE(m->Start(), 0);
        QVERIFY(m->IsSearching());
        QCOMPARE(m->Start(), -1);
        QVERIFY(m->IsSearching());
        EndPauses(1);
        QTRY_VERIFY(!m->IsSearching());
        QVERIFY(sm.IsIdle());
    }

    // ---- ends ----

    // The day's files of two channels reach the display manager's windows.
    void filesReachWindows()
    {
        CDisplayManager display(4);
        SearchManager sm(&display, 4);
        ClockScope clock;
        QSignalSpy end(&sm, &SearchManager::signalSearchEnd);
        RecordSearchManager* m = sm.GetRecordSearchManager(0);
        m->Reset();
        m->SetType(0);
        const CKelTime s = At(0), e = At(23, 59, 59);
        m->SetTimes(&s, &e);
        QCOMPARE(m->CreateWorkers(List({Item(1, m_devA, 2), Item(2, m_devA, 3)}).Get(), 1), 0);
        QCOMPARE(m->Start(), 0);
        QVERIFY(!sm.IsIdle());
        QVERIFY(PauseUntil([&] { return end.count() >= 2; }));
        QCOMPARE(end.at(0), (QVariantList{0, 0, 0, 0}));
        QCOMPARE(end.at(1), (QVariantList{0, 0, 0, 1}));
        for (int w = 0; w < 2; ++w) {
            CKelFileDescList* files = display.GetWindowFileList(w);
            QVERIFY(files);
            QCOMPARE(files->GetCount(), 2);
            QCOMPARE(files->GetHead()->GetChannelNum(), w + 1);
            QCOMPARE(files->GetHead()->GetServerId(), int(m_devA));
        }
        QVERIFY(sm.IsIdle());
        CKelTime day;
        QVERIFY(sm.GetWindowDate(0, &day));
        QCOMPARE(day, s);
    }

    // A worker of an unknown device does not start; the search still ends once.
    void workerNotStartedCountsAsEnded()
    {
        SearchManager sm(nullptr, 4);
        // Uninstalled before the managers go, so no worker sleeps on it while joined.
        ClockScope clock;
        RecordSearchManager* m = sm.GetEventSearchManager();
        QSignalSpy end(m, &RecordSearchManager::signalSearchEnd);
        m->Reset();
        m->SetType(1);
        m->SetSubtype(1);
        const CKelTime s = At(0), e = At(23, 59, 59);
        m->SetTimes(&s, &e);
        QCOMPARE(m->CreateWorkers(List({Item(1, m_devA, 1), Item(2, 999999, 1)}).Get(), 1), 0);
        QCOMPARE(m->GetWorkerCount(), 2);
        m->Start();
        QVERIFY(m->IsSearching());
        EndPauses(1);
        QTRY_COMPARE(end.count(), 1);
        QVERIFY(!m->IsSearching());
        QTest::qWait(50);
        QCOMPARE(end.count(), 1);
    }

    // An end of a search that was reset since does not end the new search.
    void staleEndDropped()
    {
        SearchManager sm(nullptr, 4);
        // Uninstalled before the managers go, so no worker sleeps on it while joined.
        ClockScope clock;
        RecordSearchManager* m = sm.GetRecordSearchManager(0);
        QSignalSpy end(m, &RecordSearchManager::signalSearchEnd);
        auto run = [&] {
            m->Reset();
            m->SetLocal(1);
            QCOMPARE(m->CreateWorkers(List({Item(1, m_devA, 1)}).Get(), 1), 0);
            QCOMPARE(m->Start(), 0);
        };
        run();
        SearchObject* first = m->GetWorkers().begin()->second;
        EndPauses(1);
        // The first worker ends; its end waits in the queue (no events are handled here) while
        // the window searches again.
        for (int i = 0; i < 2000 && first->IsRunning(); ++i)
            QThread::msleep(5);
        QVERIFY(!first->IsRunning());
        run();
        QCoreApplication::processEvents();
        QTest::qWait(50);
        QCOMPARE(end.count(), 0);
        QVERIFY(m->IsSearching());
        EndPauses(1);
        QTRY_COMPARE(end.count(), 1);
        QVERIFY(!m->IsSearching());
    }

    void recordingServers_data()
    {
        QTest::addColumn<int>("servers");
        QTest::newRow("none") << 0;
        QTest::newRow("two, one failing") << 2;
    }
    void recordingServers()
    {
        QFETCH(int, servers);
        QList<unsigned> ids;
        for (int i = 0; i < servers; ++i) {
            ids << AddStoreDevice(QStringLiteral("Recording server %1").arg(i + 1), DeviceWorldTest::FreePort(), IVMSDataDEV::RecordServer);
            QVERIFY(ids.last() != 0);
        }
        auto removeServers = qScopeGuard([&] {
            for (unsigned id : ids)
                DornDeleteDataByKey(h(), VMSCategory::Device, VMSType::Device, id);
        });
        g_recorderCalls = 0;
        KelCoreSetRecorderSearch(&RecorderSearch, nullptr);
        auto unregister = qScopeGuard([] { KelCoreSetRecorderSearch(nullptr, nullptr); });
        CDisplayManager display(4);
        SearchManager sm(&display, 4);
        ClockScope clock;
        QSignalSpy end(&sm, &SearchManager::signalSearchEnd);
        RecordSearchManager* m = sm.GetRecordSearchManager(0);
        m->Reset();
        const CKelTime s = At(0), e = At(23, 59, 59);
        m->SetTimes(&s, &e);
        const int rc = m->CreateWorkers(List({Item(1, m_devA, 1), Item(2, m_devA, 2)}).Get(), 0);
        if (servers == 0) {
            QCOMPARE(rc, -1);
            return;
        }
        QCOMPARE(rc, 0);
        QCOMPARE(m->GetWorkerCount(), 2);
        QCOMPARE(m->Start(), 0);
        QVERIFY(PauseUntil([&] { return end.count() >= 2; }));
        QTest::qWait(50);
        QCOMPARE(end.count(), 2); // one end per window, after the last server's
        QCOMPARE(end.at(0), (QVariantList{0, 0, 0, 0}));
        QCOMPARE(end.at(1), (QVariantList{0, 0, 0, 1}));
        QCOMPARE(display.GetWindowFileList(0)->GetCount(), 1);
        QCOMPARE(display.GetWindowFileList(1)->GetCount(), 1);
    }

    // ---- the worker ----

    void eventTypes_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("result");
        QTest::newRow("none found") << QList<int>{-3, -3, -2} << -2;
        QTest::newRow("the second finds one") << QList<int>{-3, 0, -3} << 0;
    }
    void eventTypes()
    {
        QFETCH(QList<int>, codes);
        QFETCH(int, result);
        ScriptedWorker w(m_devA, 1);
        ClockScope clock;
        w.codes = codes;
        w.SetEventTypes({32, 33, 44});
        w.SetSubtype(1);
        // The end comes from the worker's thread: it is taken on this one (a signal spy would
        // append on the worker's thread while this one reads).
        QList<QPair<int, int>> end;
        QObject here;
        connect(&w, &SearchObject::searchEnd_signal, &here, [&end](int rc, uint, int type, int, uint) { end.append({rc, type}); },
                Qt::QueuedConnection);
        IFSSearchEvtParam p(6);
        QCOMPARE(w.StartEventSearch(&p), 0);
        EndPauses(1);
        QTRY_COMPARE(end.count(), 1);
        QCOMPARE(w.asked, (QList<unsigned>{32, 33, 44}));
        QCOMPARE(end.first().first, result);
        QCOMPARE(end.first().second, 1);
        QCOMPARE(w.GetEventList()->GetCount(), result == 0 ? 1 : 0);
    }

    void subStreamFirst_data()
    {
        QTest::addColumn<QList<QPoint>>("sub");
        QTest::addColumn<QList<QPoint>>("main");
        QTest::addColumn<QList<QPoint>>("pieces");
        QTest::addColumn<QList<QPoint>>("result");
        const int h = 3600;
        QTest::newRow("morning on the sub stream")
            << QList<QPoint>{{0, 12 * h}} << QList<QPoint>{{0, 12 * h}, {12 * h, 24 * h - 1}}
            << QList<QPoint>{{12 * h, 24 * h - 1}} << QList<QPoint>{{0, 12 * h}, {12 * h, 24 * h - 1}};
        QTest::newRow("sub file from the day before") << QList<QPoint>{{-h, 6 * h}} << QList<QPoint>{{0, 6 * h}, {6 * h, 24 * h - 1}}
                                                      << QList<QPoint>{{6 * h, 24 * h - 1}}
                                                      << QList<QPoint>{{-h, 6 * h}, {6 * h, 24 * h - 1}};
        QTest::newRow("partial gaps") << QList<QPoint>{{h, 2 * h}, {5 * h, 6 * h}}
                                      << QList<QPoint>{{3 * h, 3 * h + 1800}, {7 * h, 8 * h}}
                                      << QList<QPoint>{{3 * h, 3 * h + 1800}, {7 * h, 8 * h}}
                                      << QList<QPoint>{{h, 2 * h}, {3 * h, 3 * h + 1800}, {5 * h, 6 * h}, {7 * h, 8 * h}};
        QTest::newRow("main file from the day before") << QList<QPoint>{{12 * h, 24 * h - 1}} << QList<QPoint>{{-h, h}}
                                                       << QList<QPoint>{{0, h}}
                                                       << QList<QPoint>{{0, h}, {12 * h, 24 * h - 1}};
    }
    void subStreamFirst()
    {
        QFETCH(QList<QPoint>, sub);
        QFETCH(QList<QPoint>, main);
        QFETCH(QList<QPoint>, pieces);
        QFETCH(QList<QPoint>, result);
        QList<QPoint> asked;
        // The device: every file of the stream that overlaps the asked span.
        auto search = [&](IKelFSSearchParam* p, CKelFileDescList* out) {
            const QList<QPoint>& files = p->GetStreamType() == 1 ? sub : main;
            const int s = SecondOf(m_day, p->GetTimeS()), e = SecondOf(m_day, p->GetTimeE());
            const bool whole = s == 0 && e == 86399;
            if (!whole)
                asked << QPoint(s, e);
            for (const QPoint& f : files)
                if (f.y() > s && f.x() < e)
                    out->Add(File(m_day, f.x(), f.y(), p->GetStreamType()));
            return out->IsEmpty() ? -3 : 0;
        };
        IKelFSSearchParam param(1);
        param.SetTimeS(At(0));
        param.SetTimeE(At(23, 59, 59));
        CKelFileDescList out(true);
        QCOMPARE(SubStreamFirst::Search(search, &param, &out), 0);
        QCOMPARE(asked, pieces);
        QList<QPoint> got;
        for (int i = 0; i < out.GetCount(); ++i)
            got << QPoint(SecondOf(m_day, out.GetAt(i)->GetTimeS()), SecondOf(m_day, out.GetAt(i)->GetTimeE()));
        // A main-stream file of a piece that began the day before starts at midnight.
        QList<QPoint> expected = result;
        for (QPoint& p : expected)
            if (p.x() < 0 && main.contains(p) && !sub.contains(p))
                p.setX(0);
        QCOMPARE(got, expected);
    }

    void iotUri_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("uri");
        QTest::newRow("plain") << "vesk://127.0.0.1:9000/" << "pw1" << false
                               << "vesk://admin:pw1@127.0.0.1:9000/mode=file&type=rec&filename=f_01.dav";
        QTest::newRow("tls with tls=1") << "vesk://127.0.0.1:9000/tls=1" << "pw1" << true
                                        << "vesk://admin:pw1@127.0.0.1:9000/tls=1/tls=1/mode=file&type=rec&filename=f_01.dav";
        QTest::newRow("tls without tls=1") << "vesk://127.0.0.1:9000/" << "pw1" << true
                                           << "vesk://admin:pw1@127.0.0.1:9000/mode=file&type=rec&filename=f_01.dav";
        QTest::newRow("placeholder, no password") << "vesk://admin:*****@127.0.0.1:9000/" << "" << false
                                                  << "vesk://admin@127.0.0.1:9000/mode=file&type=rec&filename=f_01.dav";
    }
    void iotUri()
    {
        QFETCH(QString, access);
        QFETCH(QString, password);
        QFETCH(bool, tls);
        QFETCH(QString, uri);
        QCOMPARE(DeviceRecordSearch::IotRecordUri(access, QStringLiteral("admin"), password, tls, "f_01.dav").ToQString(), uri);
    }

    // A device's file name cannot add items to the address.
    void iotUriEscapesName()
    {
        const QString uri = DeviceRecordSearch::IotRecordUri(QStringLiteral("vesk://127.0.0.1:9000/"), QStringLiteral("admin"),
                                                             QStringLiteral("pw"), false, "a&type=pic/../b").ToQString();
        QVERIFY(uri.endsWith(QLatin1String("filename=a%26type%3Dpic%2F..%2Fb")));
    }

    void onvifChannel_data()
    {
        QTest::addColumn<quint64>("mask");
        QTest::addColumn<int>("channel");
        QTest::newRow("bits 2 and 5") << quint64(0x24) << 3;
        QTest::newRow("none") << quint64(0) << 0;
        QTest::newRow("bit 63") << (quint64(1) << 63) << 64;
    }
    void onvifChannel()
    {
        QFETCH(quint64, mask);
        QFETCH(int, channel);
        IKelFSSearchParam p(1);
        p.SetChannelMask(0, mask);
        QCOMPARE(DeviceRecordSearch::OnvifChannel(&p), channel);
    }

    void onvifTimeZone_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<int>("utcHour");
        QTest::newRow("west of UTC") << QByteArray("EST5") << 15;
        QTest::newRow("east of UTC") << QByteArray("JST-9") << 1;
    }
    void onvifTimeZone()
    {
        QFETCH(QByteArray, tz);
        QFETCH(int, utcHour);
        const QByteArray old = qgetenv("TZ");
        qputenv("TZ", tz);
        tzset();
        auto restore = qScopeGuard([&] {
            if (old.isEmpty())
                qunsetenv("TZ");
            else
                qputenv("TZ", old);
            tzset();
        });
        CKelTime local;
        local.SetYear(2026);
        local.SetMonth(3);
        local.SetDay(2);
        local.SetHour(10);
        local.SetMinute(0);
        local.SetSecond(0);
        local.SetMS(0);
        const CKelTime utc = DeviceRecordSearch::LocalToUtc(local);
        QCOMPARE(utc.GetHour(), utcHour);
        const CKelTime back = DeviceRecordSearch::UtcToLocal(utc);
        QCOMPARE(back.GetHour(), 10);
        QCOMPARE(back.GetDay(), 2);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestRecordSearch test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_recordsearch.moc"

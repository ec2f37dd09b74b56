// The playback cell's controller: the timeline periods of record files, event results and graph
// marks, the record-type tables, the download target, the stall watch, and a recording played
// from the in-process device simulator in a widget (stamps, seek, pause, speed, next file).

#include "MediaHelper.h"
#include "PlaybackActionCtrl.h"
#include "core/CVMSApplication.h"
#include "support/QueuedSpy.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelMsg.h>
#include <KelBase/CPacket.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>
#include <test/KelPlayerTest.h>

#include <QDateTime>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const char* const StorePassword = "Playback-Ctrl-Phrase1";
// The text is distinctive because playsRecordingInWidget also checks that it does not turn up in a
// file address the controller gives out.
const char* const CamPassword = "hall-secret-305";

using Periods = QVector<RecordTimePeriod>;

// Periods as [start, end, type] triples, for readable comparisons.
QList<QList<int>> Triples(const Periods& p)
{
    QList<QList<int>> out;
    for (const RecordTimePeriod& r : p)
        out.append({r.start, r.end, r.type});
    return out;
}

Periods FromTriples(const QList<QList<int>>& t)
{
    Periods out;
    // value(2) yields 0 when the list has only two entries, where at(2) would be out of range, so
    // tables may write a period as just {start, end}.
    for (const QList<int>& r : t)
        out.append({r.at(0), r.at(1), r.value(2)});
    return out;
}

// Midnight of yesterday (local time): the day the fixture's recordings lie on.
QDateTime Day()
{
    return QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0));
}

// Seconds count from midnight of the fixture's day, and whole days are added before them: At(23 *
// 3600, -1) is 23:00 on the evening before that day.
CKelTime At(int secondOfDay, int dayOffset = 0)
{
    return CKelTime(Day().addDays(dayOffset).addSecs(secondOfDay));
}

// The controller with its results open to the test: lists, marks and the request.
class Probe : public PlaybackActionCtrl
{
public:
    explicit Probe(PlaybackRequest* r) : PlaybackActionCtrl(r, nullptr) {}
    void AddFile(const QString& uri, const CKelTime& s, const CKelTime& e, int type)
    {
        auto* d = new CKelFileDesc;
        d->SetUri(CKelString(uri));
        d->SetTimeS(s);
        d->SetTimeE(e);
        d->SetRecordType(type);
        fileList.Add(d);
    }
    // Assigns the descriptor that the list entry points to, not the pointer. The entry is
    // dereferenced unchecked, so index i must already have been filled by AddFile, whose calls
    // number the files from 0.
    void SetCurrent(int i) { currentFile = *fileList.GetAt(i); }
    // A duration of 0 makes the controller build the period from the configured lead and lag
    // instead. The kind is narrowed to one byte, so it must lie within 0 to 255.
    void AddEvent(int secondOfDay, int duration, int kind)
    {
        tag_KelEVT e;
        e.time = At(secondOfDay).ToPacked();
        e.duration = uint32_t(duration);
        e.kind = uint8_t(kind);
        eventList.Add(e);
    }
    // Marks hold one byte for each second of the day, and both ends of the run are included:
    // Mark(10, 20, 1) sets eleven bytes. The caller must keep from and to within 0 to 86399. The
    // buffer appears with the first call, so a Probe that was never marked stands for the case
    // without a buffer.
    void Mark(int from, int to, unsigned char value)
    {
        if (!marks) {
            marks.reset(new unsigned char[86400]);
            // new[] leaves the bytes undefined, and a stray nonzero byte would count as a marked
            // second.
            std::fill(marks.get(), marks.get() + 86400, 0);
        }
        for (int s = from; s <= to; ++s)
            marks[s] = value;
    }
};

// What a playback cell does with the engine's notices: moves the controller to the file that
// 2116 names (on the engine thread, as the cell does).
struct FileFollower
{
    PlaybackActionCtrl* ctrl = nullptr;
    // Bound to this object's own address, so a FileFollower must stay where it was built and stay
    // alive for as long as a player can still call it.
    IKelCallback callback{this, &FileFollower::OnSignal};
    std::atomic<int> changes{0}; // file changes come in (before the controller takes them)
    static int OnSignal(void* ctx, unsigned code, void*, void* packet, void* message)
    {
        auto* self = static_cast<FileFollower*>(ctx);
        auto* p = static_cast<CPacket*>(packet);
        // The engine's notice names the file in its packet; the test hook's, in its message.
        auto* m = static_cast<CKelMsg*>(message);
        if (code == KelNotice::FileChanged && (p || m) && self->ctrl) {
            // Counted before OnUrlChanged, which may wait for the controller's lock. The closing
            // tests wait for this number to know that a notice is on its way in; counted
            // afterwards, it could not show them a notice that is still waiting.
            ++self->changes;
            self->ctrl->OnUrlChanged(p ? p->GetURLFull().ToQString() : m->GetUrl().GetURLFull().ToQString());
        }
        // The packet is released for any code, not just for a file change, so this must stay
        // outside the branch above. It also has to come after OnUrlChanged, because the address is
        // read from the packet.
        if (p)
            p->Release();
        return 0;
    }
};

// This changes the configuration shared by the whole process, and the values outlast the test that
// set them. A test whose expected periods depend on lead or lag therefore sets both itself.
void SetLeadLag(int lead, int lag)
{
    Dorn::PlaybackOption& o = DornConfiguration::GetDornConfig()->GetPlaybackOption();
    o.leadSeconds = lead;
    o.lagSeconds = lag;
}

} // namespace

// The store, the simulated device and its recordings are built once in initTestCase and shared by
// the tests below. Each test makes its own request and controller, so results, marks and state do
// not carry over, but the configuration and the KelPlayerTest hooks do.
class TestPlaybackCtrl : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    QTemporaryDir m_dir;
    KelWorldDevice m_cam;
    // Assigned in initTestCase once the device is stored. Request() copies it, so requests made
    // before that would name device 0.
    unsigned m_devId = 0;

    DORN_HANDLE h() const { return m_store->h; }

    PlaybackRequest Request(int from, int to) const
    {
        PlaybackRequest r;
        r.deviceId = m_devId;
        r.channelIndex = 1;
        r.start = At(from);
        r.end = At(to);
        return r;
    }

    // Takes a snapshot of the player's picture and decodes the stamp drawn in it. Returns false
    // without a player, when no snapshot can be taken, or when no stamp is found, and callers must
    // then not read *s.
    bool StampOf(KEL_PLAYER p, FrameStamp::Stamp* s)
    {
        static int n = 0;
        // The running number gives each snapshot its own name, since the tests poll this method
        // many times in the same folder.
        const QString file = m_dir.filePath(QStringLiteral("stamp%1.bmp").arg(++n));
        CKelString saved;
        if (!p || KelPlayerSnapshot(p, 0, file.toLocal8Bit().constData(), saved, 35) != 0)
            return false;
        const QImage img = QImage(saved.ToQString()).convertToFormat(QImage::Format_RGB888);
        // The image is already in memory here, so the file can go. It is addressed by the name the
        // player reported back, not by the one asked for.
        QFile::remove(saved.ToQString());
        // In RGB888 a pixel is three bytes in the order red, green, blue. Starting at byte 1 and
        // stepping by 3 therefore hands the decoder the green channel alone, while bytesPerLine
        // takes care of padding at the end of each row.
        return !img.isNull() && FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
    }
    // Second of the fixture's day that the player shows, -1 before a recorded picture.
    int ShownSecond(KEL_PLAYER p)
    {
        FrameStamp::Stamp s;
        // The port tells this fixture's device from any other source of stamps, and a stamp not
        // flagged as recorded does not count as playback.
        if (!StampOf(p, &s) || !s.recorded || s.devicePort != m_cam.port)
            return -1;
        // Whole seconds, with the fraction cut off: a stamp 35980400 ms after midnight gives
        // 35980.
        return int((s.timeMs - Day().toMSecsSinceEpoch()) / 1000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The folder names matter: downloadTarget looks for "records/Cut" and "pictures/Download"
        // in the addresses built from these two paths.
        DornConfiguration::GetDornConfig()->GetFileOption().recordPath = m_dir.filePath(QStringLiteral("records"));
        DornConfiguration::GetDornConfig()->GetFileOption().picturePath = m_dir.filePath(QStringLiteral("pictures"));
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(h());
        DornTest::SetDeviceRecheckInterval(200);

        DeviceWorldTest::Clear();
        m_cam.name = QStringLiteral("Hall recorder");
        // The port serves twice: the stored device connects to it, and ShownSecond compares it
        // with the one in the picture's stamp.
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QString::fromLatin1(CamPassword);
        m_cam.mainWidth = 480;
        m_cam.mainHeight = 272;
        m_cam.subWidth = 320;
        m_cam.subHeight = 180;
        m_cam.fps = 10;
        const qint64 day = Day().toSecsSinceEpoch();
        KelWorldChannel hall(QStringLiteral("Hall"));
        // Two minutes across an hour: two record files. Then a motion and an alarm recording.
        hall.recordings = {{day + 35940, day + 36060, KelWorldRecordType::Schedule},
                           {day + 36300, day + 36360, KelWorldRecordType::Motion},
                           {day + 39600, day + 39630, KelWorldRecordType::Alarm}};
        m_cam.channels = {hall};
        // The device description must be complete by now, channels and recordings included, and
        // the simulator must know the device before the store is told to connect to it.
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(m_cam.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_cam.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(m_cam.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
        // Read only after the create call, which is checked to have succeeded; the tests use this
        // id to address the device.
        m_devId = dev->GetID();
        QVERIFY(DornTest::WaitDeviceState(h(), m_devId, 28, 0, 20000));
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // The channel list is polled separately after the device state, because the tests need
        // channel 1 and downloadTarget expects its name, "Hall", in the path.
        QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(h(), m_devId, channels.Get()) >= 1, 10000);
    }

    void cleanupTestCase()
    {
        // The store is still null if initTestCase stopped at its first check, and h() would then
        // go through a null pointer.
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            // The application has to forget the handle before the store behind it is destroyed.
            // The wait for idle comes first of all, as it still needs the handle.
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
    }

    void recordTypeTables_data()
    {
        // The mask and the smart ids are two separate answers for the same type. A type may have
        // only one of them (401, 1000), both (402, 405) or neither (999), and the table without an
        // entry answers -10.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("maskResult");
        QTest::addColumn<uint>("mask");
        QTest::addColumn<bool>("smart");
        QTest::addColumn<QList<uint>>("smartIds");
        QTest::newRow("motion") << 100 << 0 << 0x4u << false << QList<uint>{};
        QTest::newRow("406 is a bit, not smart") << 406 << 0 << 0x400u << false << QList<uint>{};
        // Here the mask is a plain number and not a set of bits: 42 is 0x2a, which read as bits
        // would stand for three events at once. The same number is also the type's only smart id.
        QTest::newRow("413 plain number") << 413 << 0 << 42u << true << QList<uint>{42};
        QTest::newRow("414 plain number") << 414 << 0 << 43u << true << QList<uint>{43};
        QTest::newRow("1000") << 1000 << 0 << 0x200000u << false << QList<uint>{};
        QTest::newRow("401 smart only") << 401 << -10 << 0u << true << QList<uint>{32, 33, 44};
        QTest::newRow("402 both") << 402 << 0 << 0x8u << true << QList<uint>{8, 34, 35, 45};
        // The ids are compared in order, so 512 has to come first. smartSubKinds relies on the
        // other three: its third sub-kind of 405 is 48, which means that 512 is not counted among
        // the sub-kinds.
        QTest::newRow("405 both") << 405 << 0 << 0x200u << true << QList<uint>{512, 40, 41, 48};
        QTest::newRow("423") << 423 << -10 << 0u << true << QList<uint>{62};
        QTest::newRow("unknown") << 999 << -10 << 0u << false << QList<uint>{};
        QTest::newRow("all kinds") << 1 << -10 << 0u << false << QList<uint>{};
    }
    void recordTypeTables()
    {
        QFETCH(int, type);
        QFETCH(int, maskResult);
        QFETCH(uint, mask);
        QFETCH(bool, smart);
        QFETCH(QList<uint>, smartIds);
        // Starts at 0 because the rows that expect -10 also expect a mask of 0.
        unsigned got = 0;
        QCOMPARE(PlaybackActionCtrl::DeviceEventMask(type, &got), maskResult);
        QCOMPARE(got, mask);
        QCOMPARE(PlaybackActionCtrl::IsSmartKind(type), smart);
        QVector<unsigned> ids;
        // There is no separate column for this result: a type with an empty id list must answer
        // -10, and one with ids must answer 0.
        QCOMPARE(PlaybackActionCtrl::SmartEventIds(type, &ids), smartIds.isEmpty() ? -10 : 0);
        QCOMPARE(QList<uint>(ids.begin(), ids.end()), smartIds);
    }

    void smartSubKinds_data()
    {
        // Bit n of the mask picks the sub-kind at position n. For 401, mask 7 is 1 + 2 + 4 and
        // gives all three ids; for 403, mask 2 gives only the second.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<uint>>("ids");
        QTest::newRow("401 all three") << 401 << 7 << 0 << QList<uint>{32, 33, 44};
        QTest::newRow("403 second") << 403 << 2 << 0 << QList<uint>{37};
        QTest::newRow("405 third") << 405 << 4 << 0 << QList<uint>{48};
        // 402 has sub-kinds but none at bit 3, so the call succeeds with an empty set. A type
        // without sub-kinds answers -10 instead, and eventPeriods depends on that difference.
        QTest::newRow("no bit") << 402 << 8 << 0 << QList<uint>{};
        QTest::newRow("not a sub-kind type") << 406 << 1 << -10 << QList<uint>{};
    }
    void smartSubKinds()
    {
        QFETCH(int, type);
        QFETCH(int, mask);
        QFETCH(int, result);
        QFETCH(QList<uint>, ids);
        QVector<unsigned> got;
        QCOMPARE(PlaybackActionCtrl::SmartSubKindIds(type, mask, &got), result);
        QCOMPARE(QList<uint>(got.begin(), got.end()), ids);
    }

    void markPeriods_data()
    {
        // A mask bit n selects mark bit n + 1, and mask 0 takes any positive mark. Mark bit 0 can
        // therefore be found only with mask 0. The resulting periods carry type 0.
        QTest::addColumn<QList<QList<int>>>("runs"); // from, to, mark byte
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("lead");
        QTest::addColumn<int>("lag");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<QList<int>>>("periods");
        const QList<QList<int>> two{{10, 20, 1}, {22, 30, 1}};
        QTest::newRow("two runs") << two << 0 << 0 << 0 << 0 << QList<QList<int>>{{10, 20, 0}, {22, 30, 0}};
        // A lag of 1 stretches the first run to 21, right next to the second run's start at 22, so
        // the two become one period. The second run is stretched too, which gives the end of 31.
        QTest::newRow("lag joins them") << two << 0 << 0 << 1 << 0 << QList<QList<int>>{{10, 31, 0}};
        // 3 - 5 would be -2, so the period starts at 0 instead. In the next row 86399 + 5 is cut
        // back to 86399 in the same way.
        QTest::newRow("lead clamps at 0") << QList<QList<int>>{{3, 4, 1}} << 0 << 5 << 0 << 0 << QList<QList<int>>{{0, 4, 0}};
        QTest::newRow("run to the end of the day") << QList<QList<int>>{{86390, 86399, 1}} << 0 << 0 << 5 << 0
                                                   << QList<QList<int>>{{86390, 86399, 0}};
        const QList<QList<int>> kinds{{100, 110, 2}, {200, 210, 4}, {300, 310, 8}};
        QTest::newRow("mask bit 0 selects mark bit 1") << kinds << 1 << 0 << 0 << 0 << QList<QList<int>>{{100, 110, 0}};
        QTest::newRow("mask bit 1 selects mark bit 2") << kinds << 2 << 0 << 0 << 0 << QList<QList<int>>{{200, 210, 0}};
        // 5 is bits 0 and 2, so it looks for mark bits 1 and 3 (values 2 and 8) and passes over
        // the run marked 4.
        QTest::newRow("mask bits 0 and 2") << kinds << 5 << 0 << 0 << 0 << QList<QList<int>>{{100, 110, 0}, {300, 310, 0}};
        // 0x82 read as a signed byte is -126. It is not taken even with mask 0, and finding no
        // period at all is reported as -9.
        QTest::newRow("a negative mark never counts") << QList<QList<int>>{{50, 60, 0x82}} << 0 << 0 << 0 << -9
                                                      << QList<QList<int>>{};
        QTest::newRow("mask 0 takes every positive mark") << kinds << 0 << 0 << 0 << 0
                                                          << QList<QList<int>>{{100, 110, 0}, {200, 210, 0}, {300, 310, 0}};
        QTest::newRow("mask without its bit") << QList<QList<int>>{{5, 9, 1}} << 1 << 0 << 0 << -9 << QList<QList<int>>{};
        // With no runs, Mark is never called and the buffer never made. That is -1, as opposed to
        // the -9 for marks that do not match.
        QTest::newRow("no buffer") << QList<QList<int>>{} << 0 << 0 << 0 << -1 << QList<QList<int>>{};
    }
    void markPeriods()
    {
        QFETCH(QList<QList<int>>, runs);
        QFETCH(int, mask);
        QFETCH(int, lead);
        QFETCH(int, lag);
        QFETCH(int, result);
        QFETCH(QList<QList<int>>, periods);
        // Set for each row, also when both are 0, because the values of the previous row or test
        // are still in the configuration.
        SetLeadLag(lead, lag);
        PlaybackRequest r;
        Probe p(&r);
        for (const QList<int>& run : runs)
            p.Mark(run.at(0), run.at(1), uchar(run.at(2)));
        Periods out;
        QCOMPARE(p.GetMarkPeriods(mask, out), result);
        QCOMPARE(Triples(out), periods);
    }

    void eventPeriods_data()
    {
        // The expected periods rest on the lead and lag of 5 seconds that the test sets. Their
        // type is 2 whatever the event's kind, as the sub-kind row shows with an event of kind 33.
        QTest::addColumn<int>("recordType");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QList<QList<int>>>("events"); // second of day, duration, kind
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<QList<int>>>("periods");
        QTest::addColumn<int>("fromHour"); // the search's start
        // 3 - 5 is cut off at 0, and 3 + 5 gives the end at 8.
        QTest::newRow("lead clamps at 0") << 100 << 0 << QList<QList<int>>{{3, 0, 2}} << 0 << QList<QList<int>>{{0, 8, 2}} << 0;
        QTest::newRow("lag clamps at 86399") << 100 << 0 << QList<QList<int>>{{86398, 0, 2}} << 0
                                             << QList<QList<int>>{{86393, 86399, 2}} << 0;
        // An event with a duration starts exactly at its time, without lead: 600 + 20 is 620. The
        // end is still limited to the day, so 86390 + 30 becomes 86399.
        QTest::newRow("a duration replaces lead and lag") << 100 << 0 << QList<QList<int>>{{600, 20, 2}, {86390, 30, 2}} << 0
                                                          << QList<QList<int>>{{600, 620, 2}, {86390, 86399, 2}} << 0;
        // Mask 2 picks the second sub-kind of 401, which is id 33. Of the three events only the
        // one at 200 is of that kind, and lead and lag make it 195 to 205.
        QTest::newRow("sub-kind filter") << 401 << 2 << QList<QList<int>>{{100, 0, 32}, {200, 0, 33}, {300, 0, 44}} << 0
                                         << QList<QList<int>>{{195, 205, 2}} << 0;
        // Bit 3 matches no sub-kind of 401, and the empty id set lets no event through. It must
        // not be taken as "no filter", which is what mask 0 means.
        QTest::newRow("empty id set") << 401 << 8 << QList<QList<int>>{{100, 0, 32}} << 0 << QList<QList<int>>{} << 0;
        QTest::newRow("type without sub-kinds") << 406 << 1 << QList<QList<int>>{{100, 0, 32}} << -10 << QList<QList<int>>{} << 0;
        // Seconds of the day even when the search starts later (the files' segments count so too).
        QTest::newRow("a search from 08:00") << 1 << 0 << QList<QList<int>>{{8 * 3600 + 60, 30, 2}} << 0
                                             << QList<QList<int>>{{8 * 3600 + 60, 8 * 3600 + 90, 2}} << 8;
    }
    void eventPeriods()
    {
        QFETCH(int, recordType);
        QFETCH(int, mask);
        QFETCH(QList<QList<int>>, events);
        QFETCH(int, result);
        QFETCH(QList<QList<int>>, periods);
        QFETCH(int, fromHour);
        SetLeadLag(5, 5);
        PlaybackRequest r = Request(fromHour * 3600, 86399);
        Probe p(&r);
        // No search has run that would have set the type, yet a mask other than 0 is looked up by
        // it.
        p.State().recordType = recordType;
        for (const QList<int>& e : events)
            p.AddEvent(e.at(0), e.at(1), e.at(2));
        Periods out;
        QCOMPARE(p.GetEventListPeriods(mask, out), result);
        QCOMPARE(Triples(out), periods);
    }

    void intersectPeriods_data()
    {
        // Inputs are plain {start, end} pairs, and each common stretch comes out with type 2. The
        // results are expected in time order even where the inputs are not sorted.
        QTest::addColumn<QList<QList<int>>>("a");
        QTest::addColumn<QList<QList<int>>>("b");
        QTest::addColumn<QList<QList<int>>>("out");
        QTest::newRow("overlaps") << QList<QList<int>>{{0, 100}, {200, 300}} << QList<QList<int>>{{50, 250}}
                                  << QList<QList<int>>{{50, 100, 2}, {200, 250, 2}};
        QTest::newRow("unsorted input") << QList<QList<int>>{{200, 300}, {0, 100}} << QList<QList<int>>{{250, 400}, {10, 20}}
                                        << QList<QList<int>>{{10, 20, 2}, {250, 300, 2}};
        // Both lists have a period that ends at 10. Once 5 to 10 is taken, the walk has to go on
        // to 20 to 30 and 25 to 30 and neither repeat nor skip anything.
        QTest::newRow("same ends advance both") << QList<QList<int>>{{0, 10}, {20, 30}} << QList<QList<int>>{{5, 10}, {25, 30}}
                                                << QList<QList<int>>{{5, 10, 2}, {25, 30, 2}};
        // The two share only the point 10, and a stretch of no length is not reported.
        QTest::newRow("touching is no overlap") << QList<QList<int>>{{0, 10}} << QList<QList<int>>{{10, 20}} << QList<QList<int>>{};
        QTest::newRow("one empty") << QList<QList<int>>{} << QList<QList<int>>{{0, 5}} << QList<QList<int>>{};
    }
    void intersectPeriods()
    {
        QFETCH(QList<QList<int>>, a);
        QFETCH(QList<QList<int>>, b);
        QFETCH(QList<QList<int>>, out);
        Periods got;
        PlaybackActionCtrl::IntersectPeriods(FromTriples(a), FromTriples(b), got);
        QCOMPARE(Triples(got), out);
    }

    void fileSegments_data()
    {
        // For source 1 the record type is a number, for source 2 a set of bits, so the same value
        // can mean different things: 1 is motion and gives type 1 from the device, but it is the
        // schedule bit and gives type 0 from the server. Motion and alarm give segment type 1,
        // schedule and manual type 0.
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("recordType");
        QTest::addColumn<int>("type");
        QTest::newRow("device schedule") << 1 << 0 << 0;
        QTest::newRow("device motion") << 1 << 1 << 1;
        QTest::newRow("device alarm") << 1 << 2 << 1;
        QTest::newRow("device manual") << 1 << 3 << 0;
        // 0x10000 | 0x20 | 2 is 0x10022; with the high bits and 0x20 left out, 2 remains, the
        // device's number for alarm.
        QTest::newRow("device alarm, bit 0x20 and high bits ignored") << 1 << (0x10000 | 0x20 | 2) << 1;
        QTest::newRow("server schedule bit") << 2 << 0x1 << 0;
        QTest::newRow("server motion bit") << 2 << 0x2 << 1;
        QTest::newRow("server alarm bit") << 2 << 0x4 << 1;
        QTest::newRow("server motion and alarm") << 2 << 0x6 << 1;
        QTest::newRow("server manual bit") << 2 << 0x10 << 0;
        QTest::newRow("server alarm with bit 0x20") << 2 << 0x24 << 1;
    }
    void fileSegments()
    {
        QFETCH(int, source);
        QFETCH(int, recordType);
        QFETCH(int, type);
        PlaybackRequest r = Request(8 * 3600, 20 * 3600);
        Probe p(&r);
        p.State().source = source;
        // A file from the evening before, then one of the day.
        p.AddFile(QStringLiteral("a"), At(23 * 3600, -1), At(1800), recordType);
        p.AddFile(QStringLiteral("b"), At(36000), At(39600), recordType);
        Periods out;
        QCOMPARE(p.GetFileSegments(out), 0);
        // File "a" begins an hour before midnight and is cut to start at 0. It also ends before
        // the request's start at 08:00 but is still listed, and both segments count from midnight,
        // not from the request's start.
        QCOMPARE(Triples(out), (QList<QList<int>>{{0, 1800, type}, {36000, 39600, type}}));
    }

    void downloadTarget_data()
    {
        // Formats 1 to 4 are accepted and 0 and 5 refused; naming 4 is refused as well. The parts
        // are pieces that the finished address must contain, not the whole of it.
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("naming");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("mp4 download") << 3 << 1 << 2 << 0
                                      << QStringList{"filew://local/type=rec&format=mp4", "Download/Hall recorder/Hall"};
        // Kind 2 is a clip: it goes to "Cut" under the record folder with merge=true, whereas kind
        // 1 goes to "Download".
        QTest::newRow("clip, no names") << 1 << 2 << 2 << 0 << QStringList{"format=dav", "merge=true", "records/Cut"};
        QTest::newRow("pictures go to the picture folder") << 4 << 1 << 3 << 0
                                                           << QStringList{"type=pic", "pictures/Download/Hall recorder"};
        QTest::newRow("format 5") << 5 << 1 << 2 << -4 << QStringList{};
        QTest::newRow("format 0") << 0 << 1 << 2 << -4 << QStringList{};
        QTest::newRow("naming 4") << 1 << 1 << 4 << -4 << QStringList{};
    }
    void downloadTarget()
    {
        QFETCH(int, format);
        QFETCH(int, kind);
        QFETCH(int, naming);
        QFETCH(int, result);
        QFETCH(QStringList, parts);
        PlaybackRequest r = Request(0, 3600);
        PlaybackActionCtrl ctrl(&r, nullptr);
        PlaybackDownloadTarget t;
        t.format = format;
        t.kind = kind;
        t.naming = naming;
        QCOMPARE(ctrl.MakeDownloadTarget(t), result);
        // The device and channel are expected in the refused rows too, so they must be filled in
        // before the format and naming are turned down.
        QCOMPARE(t.deviceId, m_devId);
        QCOMPARE(t.channelIndex, 1u);
        // The address is percent-encoded, and the expected parts contain characters such as the
        // space in "Hall recorder", so it is decoded before it is searched.
        const QString uri = QUrl::fromPercentEncoding(t.uri.ToByteArray());
        // An address is there exactly when the call succeeded; a refused target must leave it
        // empty.
        QCOMPARE(uri.isEmpty(), result != 0);
        for (const QString& part : parts)
            QVERIFY2(uri.contains(part), qPrintable(uri));

        // Without a device there is nothing to name.
        PlaybackRequest none;
        PlaybackActionCtrl orphan(&none, nullptr);
        PlaybackDownloadTarget o;
        QCOMPARE(orphan.MakeDownloadTarget(o), -9);
    }

    void stallWatch_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("interruptAt"); // call number that sees another position, 0 none
        QTest::addColumn<QList<int>>("nudgedAt");
        QTest::addColumn<QList<int>>("seekAt"); // calls that went for the next file (-9: no player)
        QTest::newRow("middle file") << 0 << 0 << QList<int>{12} << QList<int>{24};
        // Calls 1 to 5 see position 5, and from call 6 on it is 6. The count starts anew with call
        // 6, so the 12th equal look is call 17, and the next remedy would be due only at call 29,
        // after the loop has ended.
        QTest::newRow("another position restarts the count") << 0 << 6 << QList<int>{17} << QList<int>{};
        QTest::newRow("last file never moves on") << 2 << 0 << QList<int>{} << QList<int>{};
    }
    void stallWatch()
    {
        QFETCH(int, current);
        QFETCH(int, interruptAt);
        QFETCH(QList<int>, nudgedAt);
        QFETCH(QList<int>, seekAt);
        PlaybackRequest r = Request(0, 3 * 3600);
        Probe p(&r);
        for (int i = 0; i < 3; ++i)
            p.AddFile(QStringLiteral("rtsp://x/&filename=f%1").arg(i), At(i * 3600), At(i * 3600 + 3600), 0);
        p.SetCurrent(current);
        QList<int> nudged, seeks;
        for (int call = 1; call <= 24; ++call) {
            // The flag is read before the call so that only the look that turns it on is noted,
            // not the later ones that find it still set.
            const bool before = p.State().stallNudged;
            const int rc = p.CheckPlayEnd(interruptAt && call >= interruptAt ? 6 : 5);
            if (!before && p.State().stallNudged)
                nudged.append(call);
            // There is no player in this test, so going for the next file can only fail with -9.
            // That code marks the look at which the watch tried it.
            if (rc == -9)
                seeks.append(call);
        }
        QCOMPARE(nudged, nudgedAt);
        QCOMPARE(seeks, seekAt);
        // The attempt failed, so the current file must not have moved.
        QCOMPARE(p.CurrentFileUri(), QStringLiteral("rtsp://x/&filename=f%1").arg(current));
    }

    void withoutPlayerOrFiles()
    {
        PlaybackRequest r = Request(0, 3600);
        Probe p(&r);
        QCOMPARE(p.SetSpeed(4), -9);
        QCOMPARE(p.SetPlaybackMode(-1), -9);
        QCOMPARE(p.Step(), -9);
        QCOMPARE(p.Refresh(), -9);
        // The refused SetSpeed(4) above must not leave its value behind in the state.
        QCOMPARE(p.State().speed, 1);
        QCOMPARE(p.SeekFile(QStringLiteral("nowhere")), -1);
        QCOMPARE(p.OnUrlChanged(QStringLiteral("x&filename=a")), -1);
        // Eleven looks at one position do nothing. The twelfth starts the remedy, here with an
        // empty file list.
        for (int i = 0; i < 11; ++i)
            QCOMPARE(p.CheckPlayEnd(7), 0);
        QCOMPARE(p.CheckPlayEnd(7), -1); // the remedy finds no files
        QCOMPARE(p.IsPlayback(), 1);

        // A request without source or channel opens nothing and says so once.
        PlaybackRequest bad = Request(0, 3600);
        bad.source = 0;
        PlaybackActionCtrl ctrl(&bad, nullptr);
        QSignalSpy errors(&ctrl, &VideoActionCtrl::sigErrorReported);
        QCOMPARE(ctrl.StartInWindow(nullptr), -4);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toInt(), -4);
        QVERIFY(!ctrl.Player());
    }

    // A file is known again by its address's tail from "filename", whatever precedes it.
    void urlChangeFollowsTheFileName()
    {
        PlaybackRequest r = Request(0, 7200);
        Probe p(&r);
        p.AddFile(QStringLiteral("rtsp://h:1/ch1/playback?start=0&end=3600&filename=ch1_a.dav"), At(0), At(3600), 0);
        p.AddFile(QStringLiteral("rtsp://h:1/ch1/playback?start=3600&end=7200&filename=ch1_b.dav"), At(3600), At(7200), 0);
        QSignalSpy files(&p, &PlaybackActionCtrl::sigPlayFileDesc);
        QCOMPARE(p.OnUrlChanged(QStringLiteral("rtsp://h:1/ch1/playback?start=3650&end=7200&filename=ch1_b.dav")), 0);
        QCOMPARE(files.count(), 1);
        // The signal carries the address from the file list (start=3600), not the one in the
        // notice (start=3650). Code that compares it with list entries relies on this.
        QCOMPARE(files.at(0).at(0).toString(), p.FileList().GetAt(1)->GetUri().ToQString());
        QCOMPARE(p.CurrentFileUri(), files.at(0).at(0).toString());
        QCOMPARE(p.OnUrlChanged(QStringLiteral("rtsp://h:1/ch1/playback?filename=ch1_c.dav")), -1);
        // An unknown file name is refused and leaves the current file as it was.
        QCOMPARE(p.CurrentFileUri(), files.at(0).at(0).toString());
    }

    void clearResults()
    {
        PlaybackRequest r = Request(0, 3600);
        Probe p(&r);
        p.AddEvent(10, 0, 2);
        p.Mark(1, 2, 1);
        p.State().recordType = 100;
        // Clearing with 2 drops the marks and puts the record type back from 100 to 1 but keeps
        // the events; these go only with the second call, for 100.
        QCOMPARE(p.ClearResults(2), 0);
        QCOMPARE(p.State().recordType, 1);
        QVERIFY(!p.HasMarks());
        QCOMPARE(p.EventList().GetCount(), 1);
        QCOMPARE(p.ClearResults(100), 0);
        QCOMPARE(p.EventList().GetCount(), 0);
    }

    // The device's event search through the controller: motion (100) finds the recorded motion
    // event with its duration; local alarms (201) the alarm; the reported failures.
    void searchEvents_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<QList<int>>>("periods");
        QTest::addColumn<int>("reports");
        QTest::newRow("motion") << 100 << 1 << 0 << QList<QList<int>>{{36300, 36360, 2}} << 0;
        QTest::newRow("local alarm") << 201 << 1 << 0 << QList<QList<int>>{{39600, 39630, 2}} << 0;
        QTest::newRow("all kinds, even for the server source") << 1 << 2 << 0
                                                               << QList<QList<int>>{{36300, 36360, 2}, {39600, 39630, 2}} << 0;
        // A valid search without a hit is a failure of its own, -3, and is reported like the
        // refused ones. Each failing row gives exactly one report.
        QTest::newRow("nothing of that kind") << 202 << 1 << -3 << QList<QList<int>>{} << 1;
        QTest::newRow("server source refused") << 100 << 2 << -10 << QList<QList<int>>{} << 1;
        QTest::newRow("no mask for the type") << 417 << 1 << -10 << QList<QList<int>>{} << 1;
    }
    void searchEvents()
    {
        QFETCH(int, type);
        QFETCH(int, source);
        QFETCH(int, result);
        QFETCH(QList<QList<int>>, periods);
        QFETCH(int, reports);
        PlaybackRequest r = Request(0, 86399);
        r.source = source;
        PlaybackActionCtrl ctrl(&r, nullptr);
        ctrl.State().source = source;
        QSignalSpy errors(&ctrl, &VideoActionCtrl::sigErrorReported);
        QCOMPARE(ctrl.SearchEvents(type), result);
        // The type is remembered even when the search was refused or found nothing.
        QCOMPARE(ctrl.State().recordType, type);
        QCOMPARE(errors.count(), reports);
        Periods out;
        // An empty event list is no error here: the failing rows also get 0, with no periods. The
        // events found have durations, so whatever lead and lag earlier tests left behind has no
        // effect: 36300 + 60 is 36360.
        QCOMPARE(ctrl.GetEventListPeriods(0, out), 0);
        QCOMPARE(Triples(out), periods);
    }

    // The recording played in a widget: stamps inside the span, the two files of the span and
    // their segments, seek, pause, speed, and the stall remedy moving on to the next file.
    void playsRecordingInWidget()
    {
        QWidget view;
        view.resize(480, 272);
        view.show();
        const int from = 35940, to = 36060;
        PlaybackRequest r = Request(from, to);
        PlaybackActionCtrl ctrl(&r, nullptr);
        FileFollower follower;
        follower.ctrl = &ctrl;
        // Has to be set before the start, because the engine announces its first file by itself
        // once the player runs.
        ctrl.SetStreamCallback(&follower.callback);
        // The file changes on the engine's thread: the current file is set just before its signal.
        QueuedSpy files(&ctrl, &PlaybackActionCtrl::sigPlayFileDesc);
        QCOMPARE(ctrl.StartInWindow(KelPlayerWindow(&view)), 0);
        QVERIFY(ctrl.Player());
        QCOMPARE(ctrl.State().state, 1);
        QCOMPARE(ctrl.FileList().GetCount(), 2);
        const QString first = ctrl.FileList().GetAt(0)->GetUri().ToQString();
        const QString second = ctrl.FileList().GetAt(1)->GetUri().ToQString();
        QVERIFY2(first.contains(QLatin1String("filename=")) && second.contains(QLatin1String("filename=")), qPrintable(first));
        QVERIFY(!first.contains(QLatin1String(CamPassword)));
        QCOMPARE(ctrl.CurrentFileUri(), first);
        Periods segments;
        QCOMPARE(ctrl.GetFileSegments(segments), 0);
        QCOMPARE(Triples(segments), (QList<QList<int>>{{35940, 36000, 0}, {36000, 36060, 0}}));

        // ShownSecond gives -1 until a recorded picture is up, so this waits for the first one
        // before any seek is tried.
        QTRY_VERIFY_WITH_TIMEOUT(ShownSecond(ctrl.Player()) >= from, 20000);
        int shown = ShownSecond(ctrl.Player());
        QVERIFY2(shown >= from && shown < to, qPrintable(QString::number(shown)));

        QCOMPARE(ctrl.SeekTime(At(35980)), 0);
        // Playing goes on while the test polls, so a window of ten seconds is accepted instead of
        // the exact target.
        QTRY_VERIFY_WITH_TIMEOUT(ShownSecond(ctrl.Player()) >= 35980 && ShownSecond(ctrl.Player()) < 35990, 20000);

        QCOMPARE(ctrl.PauseResume(1), 0);
        // The call may return before the player has come to rest. Only once the state shows this
        // bit is the picture taken as the one to compare with.
        QTRY_VERIFY_WITH_TIMEOUT([&] { unsigned s = 0; KelPlayerGetState(ctrl.Player(), &s); return (s & 0x40) != 0; }(), 10000);
        shown = ShownSecond(ctrl.Player());
        // Longer than one second, so a player that was still running at normal speed would show
        // another second by then.
        QTest::qWait(1500);
        QCOMPARE(ShownSecond(ctrl.Player()), shown);
        QCOMPARE(ctrl.PauseResume(2), 0);

        QCOMPARE(ctrl.SetSpeed(4), 0);
        QCOMPARE(ctrl.State().speed, 4);
        QTRY_VERIFY_WITH_TIMEOUT(ShownSecond(ctrl.Player()) > shown + 2, 20000);
        QCOMPARE(ctrl.SetSpeed(1), 0);

        // Stuck at one position: a nudge at the 12th look, the next file 12 looks later.
        QCOMPARE(ctrl.SeekTime(At(35985)), 0);
        for (int i = 0; i < 24; ++i)
            QCOMPARE(ctrl.CheckPlayEnd(35985), 0);
        // The picture, the current file and the signal follow from work on other threads, so each
        // is waited for on its own. The spy's last entry is used because the first file may have
        // been announced before.
        QTRY_VERIFY_WITH_TIMEOUT(ShownSecond(ctrl.Player()) >= 36000, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(ctrl.CurrentFileUri(), second, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!files.isEmpty() && files.last().at(0).toString() == second, 10000);

        // On the last file the watch only reads the position.
        const int before = ShownSecond(ctrl.Player());
        QCOMPARE(ctrl.PauseResume(1), 0);
        // As many looks as moved the player on above, so an unchanged file shows that the last
        // file is exempt.
        for (int i = 0; i < 24; ++i)
            QCOMPARE(ctrl.CheckPlayEnd(before), 0);
        QCOMPARE(ctrl.CurrentFileUri(), second);

        QSignalSpy closed(&ctrl, &VideoActionCtrl::sigCloseWnd);
        QCOMPARE(ctrl.Stop(), 0);
        QVERIFY(!ctrl.Player());
        QCOMPARE(ctrl.FileList().GetCount(), 0);
        QVERIFY(ctrl.CurrentFileUri().isEmpty());
        QCOMPARE(ctrl.State().speed, 1);
        QCOMPARE(closed.count(), 1);
    }

    // Played through the end of a file, the player goes on with the next one and its notice
    // (2116) makes that the current file.
    void nextFileAtTheBoundary()
    {
        QWidget view;
        view.resize(480, 272);
        view.show();
        // The span starts four seconds before the file boundary at 36000, so the first file soon
        // runs out by itself.
        PlaybackRequest r = Request(35996, 36060);
        PlaybackActionCtrl ctrl(&r, nullptr);
        FileFollower follower;
        follower.ctrl = &ctrl;
        ctrl.SetStreamCallback(&follower.callback);
        QueuedSpy files(&ctrl, &PlaybackActionCtrl::sigPlayFileDesc);
        QCOMPARE(ctrl.StartInWindow(KelPlayerWindow(&view)), 0);
        QCOMPARE(ctrl.FileList().GetCount(), 2);
        const QString second = ctrl.FileList().GetAt(1)->GetUri().ToQString();
        // No seek is made here: a picture from 36001 or later can only come from the player
        // carrying on into the second file.
        QTRY_VERIFY_WITH_TIMEOUT(ShownSecond(ctrl.Player()) >= 36001, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(ctrl.CurrentFileUri(), second, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!files.isEmpty() && files.last().at(0).toString() == second, 10000);
        // Stopping here lets the callback go while the follower still exists. Declared after the
        // controller, it is destroyed before it.
        ctrl.Stop();
    }

    // A file change that the engine delivers while the cell closes its player: the notice takes
    // the controller's lock, the close waits for the notice to end before the callback goes. The
    // close must not hold the lock meanwhile, or neither ever ends.
    void closeWhileAFileChangeIsDelivered_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("stopped") << false;
        QTest::newRow("destroyed") << true;
    }
    void closeWhileAFileChangeIsDelivered()
    {
        QFETCH(bool, destroy);
        PlaybackRequest r = Request(35940, 36060);
        // Held by pointer so that the "destroyed" row can end the controller in the middle of the
        // test, while the follower and the threads are still there.
        auto ctrl = std::make_unique<PlaybackActionCtrl>(&r, nullptr);
        FileFollower follower;
        follower.ctrl = ctrl.get();
        ctrl->SetStreamCallback(&follower.callback);
        QCOMPARE(ctrl->StartInWindow(nullptr), 0);
        // The handle and the second file's address are taken now because the close clears both
        // from the controller, while the notice thread still needs them.
        KEL_PLAYER player = ctrl->Player();
        QVERIFY(player);
        const QByteArray second = ctrl->FileList().GetAt(1)->GetUri().ToByteArray();
        // The engine's own notice of its first file first, so that the one sent here is the next.
        QTRY_COMPARE_WITH_TIMEOUT(follower.changes.load(), 1, 10000);
        const int before = follower.changes;

        // The close is held where it lets the callback go; the notice comes in meanwhile, and
        // the close goes on once the notice is being delivered.
        KelPlayerTest::Hold("DetachStream", true);
        std::atomic<bool> delivered{false};
        std::thread notice;
        std::thread release([&] {
            while (KelPlayerTest::Held() < 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The notice needs a thread of its own: it may block on the controller's lock, and the
            // release thread has to stay free to lift the hold.
            notice = std::thread([&] {
                KelPlayerTest::Notify(player, KelNotice::FileChanged, second.constData(), nullptr);
                delivered = true;
            });
            while (follower.changes == before)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The follower counts the change just before it enters the controller. This short wait
            // gives the notice time to get to the lock before the close goes on.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            KelPlayerTest::Hold("DetachStream", false);
        });
        if (destroy)
            ctrl.reset();
        else
            QCOMPARE(ctrl->Stop(), 0);
        // The release thread has to be joined first, since it is the one that assigns notice;
        // joining the two the other way round could touch a thread object not yet started.
        release.join();
        notice.join();
        KelPlayerTest::Reset();
        QVERIFY(delivered);
        QCOMPARE(follower.changes.load(), before + 1);
        // In the "destroyed" row the pointer is empty, and getting this far without a hang is the
        // result.
        if (ctrl) {
            QVERIFY(!ctrl->Player());
            QCOMPARE(ctrl->FileList().GetCount(), 0);
        }
    }

    // An open that fails once its player has started: the player's first file notice takes the
    // controller's lock, so the failed player must be let go after the open leaves it.
    void failedOpenWhileAFileChangeIsDelivered()
    {
        PlaybackRequest r = Request(35940, 36060);
        PlaybackActionCtrl ctrl(&r, nullptr);
        FileFollower follower;
        follower.ctrl = &ctrl;
        ctrl.SetStreamCallback(&follower.callback);
        // The seek comes after the player has started, so this makes the open fail with a running
        // player that must be taken down again.
        KelPlayerTest::FailNext("SeekTime", -1);
        // Set up before the start because the close happens inside StartInWindow, which blocks
        // this thread; another thread must lift the hold.
        KelPlayerTest::Hold("DetachStream", true);
        std::thread release([&] {
            // The engine announces its first file by itself; the close goes on once it has.
            for (int i = 0; i < 2000 && (KelPlayerTest::Held() < 1 || follower.changes == 0); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            KelPlayerTest::Hold("DetachStream", false);
        });
        const int rc = ctrl.StartInWindow(nullptr);
        release.join();
        KelPlayerTest::Reset();
        QVERIFY(rc != 0);
        QVERIFY(!ctrl.Player());
        QCOMPARE(follower.changes.load(), 1);
    }

    // A span without recordings: -11, reported, no player left.
    void emptySpanFails()
    {
        // 01:00 to 02:00 on the fixture's day; its earliest recording starts at 09:59.
        PlaybackRequest r = Request(3600, 7200);
        PlaybackActionCtrl ctrl(&r, nullptr);
        QSignalSpy errors(&ctrl, &VideoActionCtrl::sigErrorReported);
        QCOMPARE(ctrl.StartInWindow(nullptr), -11);
        QCOMPARE(errors.count(), 1);
        QVERIFY(!ctrl.Player());
    }
};

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this must come first. With
    // "offscreen" the widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestPlaybackCtrl test;
    // qExec returns 0 only if no test failed, so the result serves as the exit code.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_playbackctrl.moc"

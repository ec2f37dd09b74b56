// The record searches of IoT devices (CGI) and ONVIF devices (IO-control 124): what the engine
// and the simulated devices exchange, how a file address of the CGI search plays, and that the
// event recording operations use them for those kinds.

#include "core/CVMSApplication.h"
#include "eventcenter/EventVideoOPT.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/IKelSignal.h>
#include <KelConfig/CKelOnvifRecordSearch.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelDownload.h>
#include <KelFSBase/KelFSBase.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QtTest>

#include <cstring>

namespace {

// The cast is unchecked; it holds because main builds a CVMSApplication before the tests run, so
// qApp points to one.
CVMSApplication* app()
{
    return static_cast<CVMSApplication*>(qApp);
}

// Local midnight of a past day: the recordings are laid out from it.
qint64 Base()
{
    // Midnight is taken in the machine's own time zone, so the epoch value differs between
    // machines. Cases therefore work with offsets from it: 3600 is 01:00 local time, and the
    // latest recording, ending at 7700, is still on the same day, which keeps the date in the file
    // names fixed.
    return QDateTime(QDate(2025, 3, 1), QTime(0, 0)).toSecsSinceEpoch();
}

// Splits epoch seconds into the eight local-time words of a CGI search request. Words 3 and 7 stay
// zero, so the hour sits at index 4 and not 3: Base() + 3000 gives 2025, 3, 1, 0, 0, 50, 0, 0.
void Fields(qint64 secs, uint32_t out[8])
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(secs);
    const uint32_t v[8] = {uint32_t(t.date().year()), uint32_t(t.date().month()), uint32_t(t.date().day()), 0,
                           uint32_t(t.time().hour()), uint32_t(t.time().minute()), uint32_t(t.time().second()), 0};
    std::memcpy(out, v, sizeof v);
}

// The inverse of Fields: it skips words 3 and 7 and reads the rest as local time, so both
// directions must use the same time zone for the offsets to compare equal.
qint64 SecsOf(const uint32_t t[8])
{
    return QDateTime(QDate(int(t[0]), int(t[1]), int(t[2])), QTime(int(t[4]), int(t[5]), int(t[6]))).toSecsSinceEpoch();
}

// The ONVIF search results are compared as texts in this form, in UTC, while the CGI search works
// with local time.
QString Utc(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

// Holds plain values taken out of a file description, so the checks need no pointer into the
// operation's list.
struct Found
{
    QString uri, name;
    qint64 start = 0, end = 0;
    quint64 length = 0;
    // Channels in results count from 0, so -1 marks a channel that was not filled in.
    int channel = -1, kind = 0;
};

// Takes what an EventVideoSearch commits: the files found.
struct FoundReceiver : public CKelObject
{
    QList<Found> found;
    // Counted apart from the files, so that a commit with an empty list can be told from no commit
    // at all.
    int commits = 0;

    // The slot attached to an operation's result signal. The file list arrives in the second
    // pointer; a null list still counts as a commit and adds no files.
    int OnFound(CKelObject*, unsigned, void*, void* p2)
    {
        ++commits;
        auto* list = static_cast<CKelFileDescList*>(p2);
        for (int i = 0; list && i < list->GetCount(); ++i) {
            const CKelFileDesc* d = list->GetAt(i);
            // The values are placed by position and must follow the order of Found's members. The
            // address and the name are both strings, so swapping them would still compile.
            found << Found{d->GetUri().ToQString(), d->GetFileName().ToQString(), d->GetTimeS().GetTime(),
                           d->GetTimeE().GetTime(), d->GetLength(), d->GetChannelNum(), d->GetKind()};
        }
        return 0;
    }
};

} // namespace

// Both simulated devices and the store are set up once and shared by all cases, so a case must not
// change them. Qt Test calls init before each data row, which gives the row an empty receiver and
// no old notice.
class TestEventVideoKinds : public QObject
{
    Q_OBJECT

    DornTestStore* m_store = nullptr;
    // Besides describing the simulated device, these objects supply the ports and passwords from
    // which the cases build the addresses they expect.
    KelWorldDevice m_iot;
    KelWorldDevice m_onvif;
    // Ids given by the store; 0 means the device could not be added, which initTestCase checks.
    unsigned m_iotId = 0;
    unsigned m_onvifId = 0;
    FoundReceiver m_receiver;
    // A short name for the receiver's list. The receiver has to be declared above it, since
    // members are initialised in the order of declaration.
    QList<Found>& m_found = m_receiver.found;
    int& m_commits = m_receiver.commits;

    // The account goes into the address unescaped, so the simulated password must not contain
    // characters with a meaning in a URL, such as @ or a slash. The port is valid once
    // initTestCase has chosen it.
    QByteArray CgiAddress() const
    {
        return "http://admin:" + m_iot.password.toUtf8() + "@127.0.0.1:" + QByteArray::number(m_iot.httpPort);
    }

    // Registers a simulated device with the client's store and returns its id, or 0 when the store
    // refuses it. The type and protocol are passed in because they must fit the kind of device
    // simulated.
    unsigned AddToStore(const KelWorldDevice& sim, int type, const QString& protocol)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(sim.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(sim.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(sim.password);
        dev->SetProtocal(protocol);
        dev->SetEnabled(true);
        dev->SetType(type);
        dev->SetChanNumber(sim.channels.size());
        if (DornCreateData(m_store->h, VMSCategory::Device, dev.Get()) != 0)
            return 0;
        // The id is read from the object after the create call, so it must not be fetched earlier.
        return dev->GetID();
    }

    // The device as the client holds it once it logged in: kind, access and CGI addresses.
    KelRefPtr<IVMSDataDEV> Stored(unsigned id)
    {
        // The object is fetched again at each call, which lets the waits in initTestCase notice
        // what a login has added since the last look.
        return KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(DornGetVMSObject(m_store->h, VMSType::Device, id)));
    }

    // Fills a fresh list at each call, so repeated polling does not add up earlier counts.
    int ChannelCount(unsigned devId)
    {
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVideoChnList(m_store->h, devId, channels.Get());
        return channels->GetCount();
    }

    // Takes the channels the store lists at this moment, so it has to run after the device's
    // channels have arrived; otherwise the group would lack them.
    void PutInGroup(unsigned devId, const QString& name)
    {
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVideoChnList(m_store->h, devId, channels.Get());
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(name);
        group->InsertList(Stored(devId).Get(), channels.Get());
        DornCreateData(m_store->h, VMSCategory::Group, group.Get());
    }

private slots:
    // The order matters: the store comes first, then the simulated devices, then their entries in
    // the store, and last the groups, which need the channels found at login. If a check fails
    // here, Qt Test runs none of the cases.
    void initTestCase()
    {
        m_store = new DornTestStore();
        QVERIFY(m_store->ok());
        app()->SetServerHandle(m_store->h);
        app()->SetCurrentUser(m_store->user.Get());
        DornTest::SetDeviceRecheckInterval(200);
        // Every device here answers; a machine busy with other test programs may still be slow
        // to, and no case measures a time-out.
        KelCoreSettings media = KelCoreGetSettings();
        // The current settings are read first and written back as a whole, so the fields not
        // touched here keep their values.
        media.openTimeoutMs = 30000;
        media.readTimeoutMs = 30000;
        KelCoreSetSettings(media);
        const qint64 b = Base();
        m_iot.name = QStringLiteral("porch");
        m_iot.type = 3;
        m_iot.model = QStringLiteral("IOT-P1");
        // Three separate ports, because the cases address them separately: this one in the vesk
        // address, the HTTP port for the CGI and the RTSP port for playback.
        m_iot.port = DeviceWorldTest::FreePort();
        m_iot.httpPort = DeviceWorldTest::FreePort();
        m_iot.rtspPort = DeviceWorldTest::FreePort();
        m_iot.password = QStringLiteral("iot-kind-1");
        KelWorldChannel porch(QStringLiteral("Porch"));
        // A motion span that crosses the hour: the device cuts its files on the hour.
        porch.recordings = {{b + 3000, b + 4200, KelWorldRecordType::Motion}};
        m_iot.channels = {porch};
        QCOMPARE(DeviceWorldTest::AddDevice(m_iot), 0);
        m_onvif.name = QStringLiteral("hall");
        m_onvif.protocol = QStringLiteral("onvif");
        m_onvif.port = DeviceWorldTest::FreePort();
        m_onvif.httpPort = DeviceWorldTest::FreePort();
        m_onvif.rtspPort = DeviceWorldTest::FreePort();
        m_onvif.password = QStringLiteral("onvif-kind-1");
        KelWorldChannel one(QStringLiteral("Hall 1"));
        // This span lies outside the windows asked of channel 1 below, 7300 to 7650 and 100 to
        // 200, so the channel has a recording and the searches still find nothing.
        one.recordings = {{b + 3600, b + 3900, KelWorldRecordType::Schedule}};
        KelWorldChannel two(QStringLiteral("Hall 2"));
        // The gap from 7500 to 7600 lies inside the search windows used below, so a search has to
        // return two separate spans and not one joined span.
        two.recordings = {{b + 7200, b + 7500, KelWorldRecordType::Alarm}, {b + 7600, b + 7700, KelWorldRecordType::Alarm}};
        m_onvif.channels = {one, two};
        QCOMPARE(DeviceWorldTest::AddDevice(m_onvif), 0);
        m_iotId = AddToStore(m_iot, 3, QStringLiteral("vesk"));
        m_onvifId = AddToStore(m_onvif, 0, QStringLiteral("onvif"));
        QVERIFY(m_iotId && m_onvifId);
        QVERIFY(DornTest::WaitDeviceState(m_store->h, m_iotId, 28, 0, 60000));
        QVERIFY(DornTest::WaitDeviceState(m_store->h, m_onvifId, 28, 0, 60000));
        // The IoT kind, the addresses and both devices' channels come from the devices' logins.
        QTRY_VERIFY_WITH_TIMEOUT(Stored(m_iotId)->IsIOTDev() && !Stored(m_iotId)->GetCgiUrl().isEmpty(), 30000);
        // The expected counts are the channels given to the two simulated devices above; the
        // message shows both counts when the wait fails.
        QTRY_VERIFY2_WITH_TIMEOUT(ChannelCount(m_iotId) == 1 && ChannelCount(m_onvifId) == 2, qPrintable(QStringLiteral("%1 %2").arg(ChannelCount(m_iotId)).arg(ChannelCount(m_onvifId))), 30000);
        PutInGroup(m_iotId, QStringLiteral("Porch"));
        PutInGroup(m_onvifId, QStringLiteral("Hall"));
    }

    void cleanupTestCase()
    {
        // The devices go first, while the store still exists. The application's handle and user
        // are cleared before the store is deleted, so it is not left holding either of them.
        DeviceWorldTest::RemoveDevice(m_iot.address, m_iot.port);
        DeviceWorldTest::RemoveDevice(m_onvif.address, m_onvif.port);
        app()->SetServerHandle(nullptr);
        app()->SetCurrentUser(nullptr);
        delete m_store;
    }

    void init()
    {
        // A notice left by an earlier row would satisfy the wait for the no-record notice before
        // the search had run.
        INFRA::NotifierManager::instance()->ResetLast();
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        // The receiver is shared by the cases, which compare exact numbers of commits and files,
        // so both start from zero.
        m_found.clear();
        m_commits = 0;
    }

    // --- the CGI search of IoT devices ---
    void cgiMediaSearch_data()
    {
        QTest::addColumn<qint64>("from"); // seconds after the base
        QTest::addColumn<qint64>("to");
        QTest::addColumn<int>("recordType");
        QTest::addColumn<QList<qint64>>("spans"); // start, end of each file, after the base
        // Zero keeps these rows as plain offsets; cgiMediaSearch adds Base() itself.
        const qint64 b = 0;
        // The recording from 3000 to 4200 is cut at 3600, which is 01:00, so the window returns
        // two files that meet there.
        QTest::newRow("across the hour") << b + 2900 << b + 5000 << 0xFF
                                         << QList<qint64>{3000, 3600, 3600, 4200};
        // The times reported are cut to the window: 3100 to 3105, although the file itself covers
        // 3000 to 3600.
        QTest::newRow("inside one file") << b + 3100 << b + 3105 << 0xFF << QList<qint64>{3100, 3105};
        QTest::newRow("motion only") << b + 3100 << b + 3105 << 1 << QList<qint64>{3100, 3105};
        // Same window as the row above, but the recording is a motion one, so type 0 must find
        // nothing and still succeed.
        QTest::newRow("schedule only") << b + 3100 << b + 3105 << 0 << QList<qint64>{};
        QTest::newRow("before the span") << b + 100 << b + 200 << 0xFF << QList<qint64>{};
    }

    // Runs one search per row and checks the records twice, through the struct's members and
    // through raw byte offsets. The records are not freed here, and they are read before the CGI
    // handle is deleted.
    void cgiMediaSearch()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(int, recordType);
        QFETCH(QList<qint64>, spans);
        KEL_CGI cgi = nullptr;
        QCOMPARE(KelCGIConfigCreate(&cgi, CgiAddress().constData()), 0);
        unsigned char info[256];
        QCOMPARE(KelCGIGetDeviceSpecialInfo(cgi, info), 0);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(info)), QByteArray("IOT-P1"));
        KelCGIMediaSearchRequest request;
        // Zeroes the fields this test does not set, so the request holds no leftover stack bytes.
        std::memset(&request, 0, sizeof request);
        request.mediaType = 1;
        request.recordType = uint8_t(recordType);
        // Channel 1 is asked for with mask 1; its records come back with channel number 0, while
        // their file names say ch1.
        request.channelMask = 1;
        request.streamType = 2;
        Fields(Base() + from, request.start);
        Fields(Base() + to, request.end);
        const KelCGIMediaRecord* records = nullptr;
        // Starts at -1 so that a count the call never wrote cannot pass for the zero expected by
        // the empty rows.
        int count = -1;
        QCOMPARE(KelCGIMediaSearch(cgi, &request, 0, &records, &count), 0);
        // The list holds two numbers per file: four entries mean two files, and file 1 is compared
        // with entries 2 and 3.
        QCOMPARE(count, spans.size() / 2);
        for (int i = 0; i < count; ++i) {
            const KelCGIMediaRecord& r = records[i];
            QCOMPARE(SecsOf(r.start) - Base(), spans.at(2 * i));
            QCOMPARE(SecsOf(r.end) - Base(), spans.at(2 * i + 1));
            QCOMPARE(r.channel, 0u);
            QCOMPARE(r.recordType, 1u);
            QVERIFY(r.sizeKiB > 0);
            // The byte layout the callers read: start @8, end @40, size @72, name @84.
            const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
            uint32_t year = 0, kib = 0;
            // Start and end are eight 4-byte words each, 32 bytes, so start at 8 puts end at 40
            // and the size at 72. The year is the first word of start. Copying the bytes avoids
            // reading through a pointer of the wrong type.
            std::memcpy(&year, bytes + 8, 4);
            std::memcpy(&kib, bytes + 72, 4);
            QCOMPARE(int(year), 2025);
            QCOMPARE(kib, r.sizeKiB);
            QVERIFY2(QByteArray(reinterpret_cast<const char*>(bytes + 84)).startsWith("ch1_main_20250301"), r.fileName);
        }
        KelCGIConfigDelete(cgi);
    }

    // One request is reused and changed step by step, so that each refusal has a single cause:
    // first the end at 3000 before the start at 4000, then an empty channel mask, then the kind of
    // device, and last a null handle.
    void cgiMediaSearchRefusals()
    {
        KelCGIMediaSearchRequest request;
        std::memset(&request, 0, sizeof request);
        request.mediaType = 1;
        request.recordType = 0xFF;
        request.channelMask = 1;
        Fields(Base() + 4000, request.start);
        Fields(Base() + 3000, request.end);
        const KelCGIMediaRecord* records = nullptr;
        int count = 0;
        KEL_CGI cgi = nullptr;
        QCOMPARE(KelCGIConfigCreate(&cgi, CgiAddress().constData()), 0);
        // An end before the start, and no channel, are refused before the device is asked.
        QCOMPARE(KelCGIMediaSearch(cgi, &request, 0, &records, &count), int(KelDeviceError::BadArgument));
        Fields(Base() + 5000, request.end);
        request.channelMask = 0;
        QCOMPARE(KelCGIMediaSearch(cgi, &request, 0, &records, &count), int(KelDeviceError::BadArgument));
        // A refused search leaves the count at zero and hands out no records.
        QCOMPARE(count, 0);
        QVERIFY(!records);
        KelCGIConfigDelete(cgi);
        // A device of another kind has no such search.
        const QByteArray other = "http://admin:" + m_onvif.password.toUtf8() + "@127.0.0.1:" + QByteArray::number(m_onvif.httpPort);
        QCOMPARE(KelCGIConfigCreate(&cgi, other.constData()), 0);
        // The mask is made valid again, so the kind of device is the one thing left to refuse.
        request.channelMask = 1;
        QCOMPARE(KelCGIMediaSearch(cgi, &request, 0, &records, &count), int(KelDeviceError::NotSupported));
        KelCGIConfigDelete(cgi);
        QCOMPARE(KelCGIMediaSearch(nullptr, &request, 0, &records, &count), int(KelDeviceError::NoHandle));
    }

    // A file address of the CGI search resolves to that file's playback address.
    void cgiFileAddressResolves()
    {
        const QString base = QStringLiteral("vesk://admin:%1@127.0.0.1:%2/mode=file&type=rec&filename=")
                                 .arg(m_iot.password).arg(m_iot.port);
        // Follows the device's naming: the full local date and time of the start, then the time
        // alone for the end. Here it gives ch1_main_20250301010000-011000.dav, the second file of
        // the recording cut on the hour.
        const QString name = QStringLiteral("ch1_main_%1-%2.dav")
                                 .arg(QDateTime::fromSecsSinceEpoch(Base() + 3600).toString(QStringLiteral("yyyyMMddHHmmss")),
                                      QDateTime::fromSecsSinceEpoch(Base() + 4200).toString(QStringLiteral("HHmmss")));
        QString rtsp;
        QCOMPARE(KelDeviceResolveLiveUrl((base + name).toUtf8().constData(), nullptr, nullptr, &rtsp), 0);
        // The local times in the name have to come back as epoch seconds, and its ch1 as the
        // channel in the path.
        QVERIFY2(rtsp.startsWith(QStringLiteral("rtsp://127.0.0.1:")) && rtsp.contains(QStringLiteral("/ch1/playback?start=%1&end=%2").arg(Base() + 3600).arg(Base() + 4200)),
                 qPrintable(rtsp));
        QVERIFY(rtsp.endsWith(QStringLiteral("filename=") + name));
        // A file the device does not have, a name of another form.
        QString none;
        // The name is well formed, but it means 10:00 to 10:05 and the recording ended at 01:10,
        // so the answer is that the file is not found, not that the argument is bad.
        QCOMPARE(KelDeviceResolveLiveUrl((base + QStringLiteral("ch1_main_20250301100000-100500.dav")).toUtf8().constData(),
                                         nullptr, nullptr, &none),
                 int(KelDeviceError::NotFound));
        // A name that does not fit the form gets a different code from a missing file.
        QCOMPARE(KelDeviceResolveLiveUrl((base + QStringLiteral("../etc/passwd")).toUtf8().constData(), nullptr, nullptr, &none),
                 int(KelDeviceError::BadArgument));
        QVERIFY(none.isEmpty());
    }

    // --- IO-control 124 of ONVIF devices ---
    void onvifRecordSearch_data()
    {
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("records"); // start, end (UTC texts)
        const qint64 b = Base();
        // The test asks for 7300 to 7650. The recording from 7200 to 7500 comes back as 7300 to
        // 7500, and the one from 7600 to 7700 as 7600 to 7650.
        QTest::newRow("two spans, cut to the window") << "hall" << 2 << 0
                                                      << QStringList{Utc(b + 7300), Utc(b + 7500), Utc(b + 7600), Utc(b + 7650)};
        QTest::newRow("nothing recorded") << "hall" << 1 << 0 << QStringList{};
        // Channels count from 1 in this search and the device has two, so 0 and 3 are the first
        // values outside the range on either side.
        QTest::newRow("no channel") << "hall" << 0 << int(KelDeviceError::BadArgument) << QStringList{};
        QTest::newRow("past the channels") << "hall" << 3 << int(KelDeviceError::BadArgument) << QStringList{};
        // The device does have a channel 1, so the refusal can come from its kind and not from the
        // channel number.
        QTest::newRow("not an onvif device") << "porch" << 1 << int(KelDeviceError::NotSupported) << QStringList{};
    }

    void onvifRecordSearch()
    {
        QFETCH(QString, deviceName);
        QFETCH(int, channel);
        QFETCH(int, code);
        QFETCH(QStringList, records);
        const KelWorldDevice& sim = deviceName == m_iot.name ? m_iot : m_onvif;
        KEL_DEVICE dev = nullptr;
        // Both devices are opened with an onvif address and opening has to succeed for both, so an
        // expected refusal must come from the IO control itself.
        QCOMPARE(KelDeviceOpen(&dev, QStringLiteral("onvif://127.0.0.1:%1/").arg(sim.port).toUtf8().constData(), "admin",
                               sim.password.toUtf8().constData()),
                 0);
        CKelOnvifRecordSearch search;
        search.SetChannelNum(channel);
        CKelTime begin, end;
        // CKelTime is set in milliseconds here, while Base() counts seconds.
        begin.SetTimeMS((Base() + 7300) * 1000);
        end.SetTimeMS((Base() + 7650) * 1000);
        search.SetBeginTime(begin);
        search.SetEndTime(end);
        // The search object carries the question in and the results out, so it can still be read
        // after the device is closed below.
        QCOMPARE(KelDeviceIoControl(dev, KelIoCode::OnvifRecordSearch, nullptr, &search, 5000), code);
        KelDeviceClose(dev);
        if (code != 0)
            return;
        QStringList got;
        for (int i = 0; i < search.GetResultCount(); ++i)
            got << search.GetResult(i)->GetStartTime().ToQString() << search.GetResult(i)->GetEndTime().ToQString();
        QCOMPARE(got, records);
        // The replay address covers the whole window asked for, not the spans found, and is
        // expected even in the row where nothing was recorded.
        QCOMPARE(search.GetUrl().ToQString(),
                 QStringLiteral("rtsp://127.0.0.1:%1/ch%2/playback?start=%3&end=%4&stream=main")
                     .arg(m_onvif.rtspPort).arg(channel).arg(Base() + 7300).arg(Base() + 7650));
    }

    // --- the event recording operations use the kind's own search ---
    void operationsSearchWithTheKind_data()
    {
        QTest::addColumn<bool>("iot");
        QTest::addColumn<int>("channel");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<int>("files");
        // The window crosses the cut at 3600, so it touches both files: 3590 to 3600 and 3600 to
        // 3610.
        QTest::newRow("iot, across the hour") << true << 1 << qint64(3590) << qint64(3610) << 2;
        // Start and end are equal, as for an event without duration; the search must still find
        // the file around that second.
        QTest::newRow("iot, short event") << true << 1 << qint64(3100) << qint64(3100) << 1;
        // The window starts 10 seconds before the end of the first recording and ends 20 seconds
        // into the second, so two files are expected.
        QTest::newRow("onvif, second channel") << false << 2 << qint64(7490) << qint64(7620) << 2;
        QTest::newRow("onvif, nothing") << false << 1 << qint64(100) << qint64(200) << 0;
    }

    // Runs the same operation for both kinds of device and recognises the search used by the
    // addresses and sizes of the files it returns.
    void operationsSearchWithTheKind()
    {
        QFETCH(bool, iot);
        QFETCH(int, channel);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(int, files);
        const unsigned devId = iot ? m_iotId : m_onvifId;
        const KelWorldDevice& sim = iot ? m_iot : m_onvif;
        auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        e->SetID(1);
        e->SetDevID(devId);
        e->SetChnID(channel);
        e->SetSrcID(channel);
        e->SetEvent(0x3010002);
        e->SetTimeS((Base() + from) * 1000);
        e->SetTimeE((Base() + to) * 1000);
        auto op = KelRefPtr<EventVideoSearch>::Adopt(EventVideoSearch::Create(e.Get()));
        // Attached before Run, so that a result delivered early cannot be missed.
        QCOMPARE(op->GetResultSignal()->Attach(&m_receiver, &FoundReceiver::OnFound), 0);
        QCOMPARE(op->Run(nullptr), 0);
        // An empty search ends with a notice to the user and without a commit, so the notice is
        // what the test waits for.
        if (files == 0) {
            QTRY_COMPARE_WITH_TIMEOUT(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K3585_NoRecord"), 20000);
            QCOMPARE(m_commits, 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_commits, 1, 20000);
        QCOMPARE(m_found.size(), files);
        // An event whose end is not after its start is given one second: 3100 to 3100 becomes 3100
        // to 3101.
        const qint64 windowEnd = Base() + (to > from ? to : from + 1);
        for (const Found& f : qAsConst(m_found)) {
            QCOMPARE(f.kind, 2);
            // What lists and titles show: a name without the account.
            QVERIFY(!f.name.isEmpty());
            QVERIFY(!f.name.contains(sim.password));
            // The event names channels from 1, the file descriptions from 0.
            QCOMPARE(f.channel, channel - 1);
            QVERIFY(f.start >= Base() + from && f.end <= windowEnd && f.start < f.end);
            if (iot) {
                QVERIFY2(f.uri.startsWith(QStringLiteral("vesk://admin:%1@127.0.0.1:%2/mode=file&type=rec&filename=ch%3_main_")
                                              .arg(sim.password).arg(sim.port).arg(channel)),
                         "a file address of the device");
                QVERIFY(f.uri.endsWith(f.name));
                // The CGI search reports sizes in KiB, so the length in bytes must be a whole
                // multiple of 1024.
                QCOMPARE(f.length % 1024, 0u);
            } else {
                QVERIFY2(f.uri.startsWith(QStringLiteral("rtsp://admin:%1@127.0.0.1:%2/ch%3/playback?start=%4&end=%5")
                                              .arg(sim.password).arg(sim.rtspPort).arg(channel).arg(f.start).arg(f.end)),
                         "the replay address over the recording's own span");
                // The expected length follows from the duration at 102400 bytes per second: the 10
                // seconds from 7490 to 7500 give 1024000.
                QCOMPARE(f.length, quint64(f.end - f.start) * 102400);
            }
        }
    }

    // A file of the CGI search downloads through its file address into a finished file.
    void cgiFileDownloads()
    {
        // The folder and its contents are removed when this object goes out of scope, after the
        // size check at the end.
        QTemporaryDir folder;
        auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        e->SetID(1);
        e->SetDevID(m_iotId);
        e->SetChnID(1);
        e->SetSrcID(1);
        e->SetEvent(0x3010002);
        // A window of two seconds inside the first file, so one file is found and the download
        // stays short.
        e->SetTimeS((Base() + 3200) * 1000);
        e->SetTimeE((Base() + 3202) * 1000);
        auto op = KelRefPtr<EventVideoSearch>::Adopt(EventVideoSearch::Create(e.Get()));
        // The list belongs to the operation and is filled by its search, so it is read after the
        // commit, and the operation has to outlive the download that uses it.
        CKelFileDescList* list = op->GetFileList();
        QCOMPARE(op->GetResultSignal()->Attach(&m_receiver, &FoundReceiver::OnFound), 0);
        QCOMPARE(op->Run(nullptr), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_commits, 1, 20000);
        QCOMPARE(list->GetCount(), 1);
        KEL_DOWNLOAD dl = nullptr;
        const QByteArray target = "filew://local/type=rec&format=mp4&pathname=" + folder.path().toUtf8();
        QCOMPARE(KelDownloadOpenFile(&dl, target.constData(), list), 0);
        QCOMPARE(KelDownloadStart(dl), 0);
        int status = 0, endCode = 0, progress = 0;
        // The comma expression asks for the progress again at each try and then tests it. A
        // non-zero end code also stops the wait, so a failed download is reported by the next
        // check instead of running into the time-out.
        QTRY_VERIFY_WITH_TIMEOUT((KelDownloadGetProgress(dl, &status, &endCode, &progress), (status & 0x20) || endCode != 0), 60000);
        QCOMPARE(endCode, 0);
        char path[1024] = {};
        // The name is asked for while the download handle is still open.
        QCOMPARE(KelDownloadGetFileName(dl, path, sizeof path), 0);
        KelDownloadClose(dl);
        // The size is 0 for a missing file too, so this one check covers both a missing and an
        // empty result.
        QVERIFY2(QFileInfo(QString::fromUtf8(path)).size() > 0, path);
    }
};

// A main of its own is needed because app() expects a CVMSApplication. The platform is set before
// that object is built, since Qt reads the variable while constructing the application; offscreen
// lets the test run without a display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication app(argc, argv);
    TestEventVideoKinds test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dorn_eventvideo_kinds.moc"

// Device calls against the in-process simulator: searches over a device's recordings and
// events, the days of a month, stream addresses, the resolution of live "vesk://" addresses and
// the camera image settings (smart light, auto focus).
#include <DeviceSimulator.h>
#include <KelCore/KelDevice.h>
#include <KelConfig/KelConfig.h>
#include <KelCore/KelSearch.h>
#include <test/DeviceWorldTest.h>

#include <KelFSBase/KelFSBase.h>

#include <QDateTime>
#include <QtTest>

namespace {

// Local midnight of a day in the past: the world's recordings are laid out from it.
qint64 Base()
{
    return QDateTime(QDate(2025, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
}

} // namespace

class TestKelDeviceCalls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void searchRecords_data();
    void searchRecords();
    void recordFilesPlayTheirSpan();
    void recordDays_data();
    void recordDays();
    void searchEvents_data();
    void searchEvents();
    void firedEventsAreFound();
    void packEvent();
    void resolveLiveUrl_data();
    void resolveLiveUrl();
    void playbackUrl_data();
    void playbackUrl();
    void cameraImage();
    void smartLightWrite_data();
    void smartLightWrite();
    // The engine's searches; they need the descriptors of KelFSBase (skipped without it).
    void mediaSearch_data();
    void mediaSearch();
    void mediaSearchPages();
    void mediaSearchDays();
    void eventSearch();

private:
    KelWorldDevice m_device;
    KEL_DEVICE m_dev = nullptr;
    QByteArray m_url;
};

void TestKelDeviceCalls::initTestCase()
{
    const qint64 b = Base();
    m_device.name = QStringLiteral("NVR");
    m_device.port = DeviceWorldTest::FreePort();
    m_device.password = QStringLiteral("pw-4");
    m_device.mainWidth = 320;
    m_device.mainHeight = 180;
    m_device.subWidth = 320;
    m_device.subHeight = 180;
    KelWorldChannel one(QStringLiteral("One"));
    one.recordings = {{b, b + 9000, KelWorldRecordType::Schedule},
                      {b + 10000, b + 10600, KelWorldRecordType::Motion},
                      {b + 20000, b + 20300, KelWorldRecordType::Alarm},
                      {b + 30 * 86400 + 100, b + 30 * 86400 + 200, KelWorldRecordType::Schedule}};
    KelWorldChannel two(QStringLiteral("Two"));
    for (int i = 0; i < 300; ++i)
        two.recordings.append({b + 40000 + i * 20, b + 40000 + i * 20 + 10, KelWorldRecordType::Schedule});
    KelWorldChannel three(QStringLiteral("Three"));
    three.recordDays = 0; // none
    three.image = QJsonObject{{QStringLiteral("imageMode"), 2},
                              {QStringLiteral("smartLight"), QJsonObject{{QStringLiteral("mode"), 2},
                                                                         {QStringLiteral("modes"), QJsonArray{0, 2}},
                                                                         {QStringLiteral("abilities"), QJsonArray{0, 1}}}},
                              {QStringLiteral("profiles"), QJsonArray{QJsonObject{{QStringLiteral("funcs"), QJsonArray{22}},
                                                                                  {QStringLiteral("iris"), 1}},
                                                                      QJsonValue(), QJsonValue()}}};
    m_device.channels = {one, two, three};
    QCOMPARE(DeviceWorldTest::AddDevice(m_device), 0);
    m_url = "vesk://127.0.0.1:" + QByteArray::number(m_device.port);
    QCOMPARE(KelDeviceOpen(&m_dev, m_url.constData(), "admin", "pw-4"), 0);
}

void TestKelDeviceCalls::cleanupTestCase()
{
    KelDeviceClose(m_dev);
    DeviceWorldTest::RemoveDevice(m_device.address, m_device.port);
}

void TestKelDeviceCalls::searchRecords_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<int>("types");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("firstStart");
    QTest::addColumn<qint64>("firstEnd");
    QTest::addColumn<bool>("more");
    const int all = KelRecordType::All;
    // A recording is cut into files on the hour.
    QTest::newRow("whole day") << 0 << qint64(0) << qint64(86400) << all << 0 << 256 << 0 << 5 << qint64(0) << qint64(3600) << false;
    QTest::newRow("cut at both edges") << 0 << qint64(1800) << qint64(5000) << all << 0 << 256 << 0 << 2 << qint64(1800) << qint64(3600) << false;
    QTest::newRow("motion only") << 0 << qint64(0) << qint64(86400) << int(KelRecordType::Motion) << 0 << 256 << 0 << 1 << qint64(10000) << qint64(10600) << false;
    QTest::newRow("schedule and alarm") << 0 << qint64(0) << qint64(86400) << int(KelRecordType::Schedule | KelRecordType::Alarm) << 0 << 256 << 0 << 4 << qint64(0) << qint64(3600) << false;
    QTest::newRow("manual: none") << 0 << qint64(0) << qint64(86400) << int(KelRecordType::Manual) << 0 << 256 << -3 << 0 << qint64(0) << qint64(0) << false;
    QTest::newRow("inside a gap") << 0 << qint64(9500) << qint64(9900) << all << 0 << 256 << -3 << 0 << qint64(0) << qint64(0) << false;
    QTest::newRow("page past the end") << 0 << qint64(0) << qint64(86400) << all << 1 << 256 << -3 << 0 << qint64(0) << qint64(0) << false;
    QTest::newRow("page of two") << 0 << qint64(0) << qint64(86400) << all << 0 << 2 << 0 << 2 << qint64(0) << qint64(3600) << true;
    QTest::newRow("second page of two") << 0 << qint64(0) << qint64(86400) << all << 1 << 2 << 0 << 2 << qint64(7200) << qint64(9000) << true;
    QTest::newRow("256 of 300") << 1 << qint64(0) << qint64(86400) << all << 0 << 256 << 0 << 256 << qint64(40000) << qint64(40010) << true;
    QTest::newRow("the last 44") << 1 << qint64(0) << qint64(86400) << all << 1 << 256 << 0 << 44 << qint64(40000 + 256 * 20) << qint64(40010 + 256 * 20) << false;
    QTest::newRow("then no more") << 1 << qint64(0) << qint64(86400) << all << 2 << 256 << -3 << 0 << qint64(0) << qint64(0) << false;
    QTest::newRow("channel with no recording") << 2 << qint64(0) << qint64(86400) << all << 0 << 256 << -3 << 0 << qint64(0) << qint64(0) << false;
    QTest::newRow("no such channel") << 5 << qint64(0) << qint64(86400) << all << 0 << 256 << -6 << 0 << qint64(0) << qint64(0) << false;
    QTest::newRow("empty span") << 0 << qint64(100) << qint64(100) << all << 0 << 256 << -6 << 0 << qint64(0) << qint64(0) << false;
    QTest::newRow("page too large") << 0 << qint64(0) << qint64(86400) << all << 0 << 257 << -6 << 0 << qint64(0) << qint64(0) << false;
}

void TestKelDeviceCalls::searchRecords()
{
    QFETCH(int, channel);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(int, types);
    QFETCH(int, page);
    QFETCH(int, pageSize);
    QFETCH(int, code);
    QFETCH(int, count);
    QFETCH(qint64, firstStart);
    QFETCH(qint64, firstEnd);
    QFETCH(bool, more);
    QList<KelDeviceRecordFile> files;
    bool hasMore = !more;
    QCOMPARE(KelDeviceSearchRecords(m_dev, channel, Base() + from, Base() + to, types, 0, page, pageSize, &files, &hasMore), code);
    QCOMPARE(files.size(), count);
    QCOMPARE(hasMore, more);
    if (count > 0) {
        QCOMPARE(files[0].start - Base(), firstStart);
        QCOMPARE(files[0].end - Base(), firstEnd);
        QCOMPARE(files[0].channel, channel);
        QVERIFY(files[0].size > 0);
        for (int i = 1; i < files.size(); ++i)
            QVERIFY(files[i].start >= files[i - 1].end);
    }
}

void TestKelDeviceCalls::recordFilesPlayTheirSpan()
{
    QList<KelDeviceRecordFile> files;
    QCOMPARE(KelDeviceSearchRecords(m_dev, 0, Base() + 10000, Base() + 10600, KelRecordType::All, 1, 0, 256, &files, nullptr), 0);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].type, int(KelRecordType::Motion));
    // The span's playback address, with the device's name of the file at its end.
    const QString span = DeviceWorldTest::Simulator()->PlaybackUrl(m_device.address, m_device.port, 0, 1, Base() + 10000, Base() + 10600);
    QVERIFY2(files[0].url.startsWith(span + QLatin1String("&filename=ch1_sub_")), qPrintable(files[0].url));
    QVERIFY(files[0].url.endsWith(QLatin1String(".dav")));
    QVERIFY(files[0].url.contains(QLatin1String("stream=sub")));
    // The device gives the same address for the span when asked for it by the protocol.
    QVERIFY(!files[0].url.contains(QLatin1String("pw-4")));
}

void TestKelDeviceCalls::recordDays_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("types");
    QTest::addColumn<int>("code");
    QTest::addColumn<quint32>("mask");
    QTest::newRow("day 1 and day 31") << 2025 << 1 << int(KelRecordType::All) << 0 << quint32(1u | 1u << 30);
    QTest::newRow("alarm only: day 1") << 2025 << 1 << int(KelRecordType::Alarm) << 0 << quint32(1u);
    QTest::newRow("month without recordings") << 2025 << 2 << int(KelRecordType::All) << 0 << quint32(0);
    QTest::newRow("month 13") << 2025 << 13 << int(KelRecordType::All) << -6 << quint32(7);
    QTest::newRow("month 0") << 2025 << 0 << int(KelRecordType::All) << -6 << quint32(7);
}

void TestKelDeviceCalls::recordDays()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, types);
    QFETCH(int, code);
    QFETCH(quint32, mask);
    quint32 got = 7; // left alone on failure
    QCOMPARE(KelDeviceRecordDays(m_dev, 0, year, month, types, &got), code);
    QCOMPARE(got, mask);
}

void TestKelDeviceCalls::searchEvents_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<quint32>("kinds");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("found"); // kinds in order
    QTest::newRow("every kind") << 0 << qint64(0) << qint64(86400) << 0xFFFFFFFFu << 0 << QList<int>{2, 1};
    QTest::newRow("alarm inputs") << 0 << qint64(0) << qint64(86400) << 1u << 0 << QList<int>{1};
    QTest::newRow("motion") << 0 << qint64(0) << qint64(86400) << 2u << 0 << QList<int>{2};
    QTest::newRow("every channel") << -1 << qint64(0) << qint64(86400) << 0xFFFFFFFFu << 0 << QList<int>{2, 1};
    QTest::newRow("start is inclusive, end exclusive") << 0 << qint64(10000) << qint64(20000) << 0xFFFFFFFFu << 0 << QList<int>{2};
    QTest::newRow("nothing there") << 0 << qint64(30000) << qint64(86400) << 0xFFFFFFFFu << -3 << QList<int>{};
    QTest::newRow("schedule only channel") << 1 << qint64(0) << qint64(86400) << 0xFFFFFFFFu << -3 << QList<int>{};
    QTest::newRow("no such channel") << 9 << qint64(0) << qint64(86400) << 0xFFFFFFFFu << -6 << QList<int>{};
}

void TestKelDeviceCalls::searchEvents()
{
    QFETCH(int, channel);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(quint32, kinds);
    QFETCH(int, code);
    QFETCH(QList<int>, found);
    QList<KelDeviceRecordEvent> events;
    QCOMPARE(KelDeviceSearchEvents(m_dev, channel, Base() + from, Base() + to, kinds, 0, 256, &events, nullptr), code);
    QList<int> got;
    for (const KelDeviceRecordEvent& e : events)
        got << e.kind;
    QCOMPARE(got, found);
    if (!events.isEmpty()) {
        QCOMPARE(events[0].channel, 0);
        QVERIFY(events[0].duration > 0);
    }
}

void TestKelDeviceCalls::firedEventsAreFound()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QVERIFY(DeviceWorldTest::Simulator()->FireEvent(m_device.address, m_device.port, QStringLiteral("motion"), 3, QString()) >= 0);
    QVERIFY(DeviceWorldTest::Simulator()->FireEvent(m_device.address, m_device.port, QStringLiteral("alarm"), 2, QString()) >= 0);
    QList<KelDeviceRecordEvent> events;
    QCOMPARE(KelDeviceSearchEvents(m_dev, -1, now - 60, now + 60, 0xFFFFFFFFu, 0, 256, &events, nullptr), 0);
    QCOMPARE(events.size(), 2);
    QCOMPARE(events[0].kind, 2);
    QCOMPARE(events[0].channel, 2);
    QCOMPARE(events[1].kind, 1);
    QCOMPARE(events[1].alarmInput, 2);
    QVERIFY(qAbs(events[0].time - now) <= 5);
}

void TestKelDeviceCalls::packEvent()
{
    KelDeviceRecordEvent e;
    e.kind = 1;
    e.channel = 3;
    e.alarmInput = 0x0102;
    e.time = QDateTime(QDate(2026, 5, 17), QTime(13, 45, 30)).toSecsSinceEpoch();
    e.ms = 250;
    e.duration = 300;
    unsigned char b[28];
    memset(b, 0xEE, sizeof(b));
    KelDevicePackEvent(e, b);
    QCOMPARE(int(b[0]), 0x02);
    QCOMPARE(int(b[1]), 0x01);
    QCOMPARE(int(b[2]), 0);
    QCOMPARE(int(b[5]), 1);
    QCOMPARE(int(b[6]), 3);
    QCOMPARE(int(b[7]), 0);
    QCOMPARE(quint32(b[8] | b[9] << 8 | b[10] << 16 | quint32(b[11]) << 24), 300u);
    const quint32 packed = b[12] | b[13] << 8 | b[14] << 16 | quint32(b[15]) << 24;
    QCOMPARE(packed >> 26, 26u);       // year - 2000
    QCOMPARE(packed >> 22 & 0xF, 5u);  // month
    QCOMPARE(packed >> 17 & 0x1F, 17u); // day
    QCOMPARE(packed >> 12 & 0x1F, 13u);
    QCOMPARE(packed >> 6 & 0x3F, 45u);
    QCOMPARE(packed & 0x3F, 30u);
    QCOMPARE(b[16] | b[17] << 8, 250);
    for (int i = 18; i < 28; ++i)
        QCOMPARE(int(b[i]), 0);
}

void TestKelDeviceCalls::resolveLiveUrl_data()
{
    QTest::addColumn<QString>("url"); // %1 the device's port
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("rtsp"); // %1 the RTSP port
    QTest::newRow("credentials in the address") << "vesk://admin:pw-4@127.0.0.1:%1/mode=real&idc=2&ids=1" << QByteArray() << QByteArray() << 0 << "rtsp://127.0.0.1:%1/ch2/main";
    QTest::newRow("sub stream") << "vesk://admin:pw-4@127.0.0.1:%1/mode=real&idc=1&ids=2" << QByteArray() << QByteArray() << 0 << "rtsp://127.0.0.1:%1/ch1/sub";
    QTest::newRow("stream 0 is main") << "vesk://admin:pw-4@127.0.0.1:%1/mode=real&idc=3&ids=0" << QByteArray() << QByteArray() << 0 << "rtsp://127.0.0.1:%1/ch3/main";
    QTest::newRow("no idc: channel 1") << "vesk://127.0.0.1:%1/mode=real" << QByteArray("admin") << QByteArray("pw-4") << 0 << "rtsp://127.0.0.1:%1/ch1/main";
    QTest::newRow("given account wins") << "vesk://admin:*****@127.0.0.1:%1/mode=real&idc=1&ids=1" << QByteArray("admin") << QByteArray("pw-4") << 0 << "rtsp://127.0.0.1:%1/ch1/main";
    QTest::newRow("masked password, none given") << "vesk://admin:*****@127.0.0.1:%1/mode=real&idc=1&ids=1" << QByteArray() << QByteArray() << -6 << "";
    QTest::newRow("wrong password") << "vesk://admin:nope@127.0.0.1:%1/mode=real&idc=1&ids=1" << QByteArray() << QByteArray() << -29 << "";
    QTest::newRow("no such channel") << "vesk://admin:pw-4@127.0.0.1:%1/mode=real&idc=9&ids=1" << QByteArray() << QByteArray() << -6 << "";
    QTest::newRow("channel 0") << "vesk://admin:pw-4@127.0.0.1:%1/mode=real&idc=0&ids=1" << QByteArray() << QByteArray() << -6 << "";
    QTest::newRow("not vesk") << "rtsp://127.0.0.1:%1/ch1/main" << QByteArray() << QByteArray() << -6 << "";
    QTest::newRow("no port") << "vesk://127.0.0.1/mode=real&idc=1" << QByteArray("admin") << QByteArray("pw-4") << -6 << "";
}

void TestKelDeviceCalls::resolveLiveUrl()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(int, code);
    QFETCH(QString, rtsp);
    QString out;
    const QByteArray text = (url.contains(QLatin1String("%1")) ? url.arg(m_device.port) : url).toUtf8();
    QCOMPARE(KelDeviceResolveLiveUrl(text.constData(), user.isNull() ? nullptr : user.constData(),
                                     password.isNull() ? nullptr : password.constData(), &out),
             code);
    QCOMPARE(out, rtsp.isEmpty() ? QString() : rtsp.arg(m_device.rtspPort));
}

void TestKelDeviceCalls::playbackUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("expected");
    QTest::newRow("new span") << "rtsp://127.0.0.1:9/ch1/playback?start=1&end=2&stream=sub" << 1 << "rtsp://127.0.0.1:9/ch1/playback?start=100&end=200&stream=sub";
    QTest::newRow("rate added") << "rtsp://127.0.0.1:9/ch1/playback?start=1&end=2" << 8 << "rtsp://127.0.0.1:9/ch1/playback?start=100&end=200&stream=main&rate=8";
    QTest::newRow("rate dropped") << "rtsp://127.0.0.1:9/ch1/playback?start=1&end=2&stream=main&rate=8" << 1 << "rtsp://127.0.0.1:9/ch1/playback?start=100&end=200&stream=main";
    QTest::newRow("rate capped") << "rtsp://127.0.0.1:9/ch1/playback?start=1&end=2" << 1000 << "rtsp://127.0.0.1:9/ch1/playback?start=100&end=200&stream=main&rate=64";
    QTest::newRow("live address untouched") << "rtsp://127.0.0.1:9/ch1/main" << 4 << "rtsp://127.0.0.1:9/ch1/main";
}

void TestKelDeviceCalls::playbackUrl()
{
    QFETCH(QString, url);
    QFETCH(int, rate);
    QFETCH(QString, expected);
    QCOMPARE(KelDevicePlaybackUrl(url, 100, 200, rate), expected);
}

void TestKelDeviceCalls::cameraImage()
{
    // One channel asked for: its part only, with the defaults of a camera that gives none.
    CKelCameraImageCfg cfg;
    cfg.SetDoChannelNo(0);
    QCOMPARE(KelDeviceIoControl(m_dev, KelIoCode::CameraImageCfg, nullptr, &cfg, 5000), 0);
    QCOMPARE(cfg.GetChannelCount(), 1);
    QVERIFY(!cfg.GetCameraImageChnCfgByChannelNo(1));
    CKelCameraImageChnCfg* part = cfg.GetCameraImageChnCfgByChannelNo(0);
    QVERIFY(part);
    QCOMPARE(part->GetImageMode(), 1);
    QCOMPARE(part->GetDayPeriod()->GetBeginTime().GetHour(), 6);
    QCOMPARE(part->GetDayPeriod()->GetEndtime().GetHour(), 18);
    CKelImageInfo* day = cfg.GetImageInfo(part, part->GetImageMode(), 1);
    QVERIFY(day);
    QVERIFY(day->IsSupportFunc(22));
    QCOMPARE(day->GetIrisCfg()->GetCurIRISType(), 0);
    QCOMPARE(day->GetSmartLightCfg()->GetCurSmartLightMode(), 0);
    QVERIFY(day->GetSmartLightCfg()->GetIsSupportSmartLightMode(1));
    QVERIFY(!day->GetSmartLightCfg()->GetIsSupportSmartLightAbility(1));
    QCOMPARE(int(part->GetAutoFocusMask()), 3);

    // Every channel, and one whose world gives its own settings.
    CKelCameraImageCfg all;
    QCOMPARE(KelDeviceIoControl(m_dev, KelIoCode::CameraImageCfg, nullptr, &all, 5000), 0);
    QCOMPARE(all.GetChannelCount(), 3);
    CKelCameraImageChnCfg* three = all.GetCameraImageChnCfgByChannelNo(2);
    QVERIFY(three);
    QCOMPARE(three->GetImageMode(), 2);
    QVERIFY(three->GetImageInfo(2, 0));
    QVERIFY(!three->GetImageInfo(2, 1)); // a profile without information
    QCOMPARE(three->GetImageInfo(2, 0)->GetIrisCfg()->GetCurIRISType(), 1);
    QVERIFY(three->GetSmartLightCfg()->GetIsSupportSmartLightAbility(0));
    QVERIFY(three->GetSmartLightCfg()->GetIsSupportSmartLightAbility(1));
    // No such channel; and no record to read into.
    CKelCameraImageCfg none;
    none.SetDoChannelNo(7);
    QCOMPARE(KelDeviceIoControl(m_dev, KelIoCode::CameraImageCfg, nullptr, &none, 5000), int(KelDeviceError::BadArgument));
    QCOMPARE(KelDeviceIoControl(m_dev, KelIoCode::CameraImageCfg, nullptr, nullptr, 5000), int(KelDeviceError::BadArgument));
}

void TestKelDeviceCalls::smartLightWrite_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("after");
    QTest::newRow("manual") << 0 << 1 << 0 << 1;
    QTest::newRow("auto") << 0 << 2 << 0 << 2;
    QTest::newRow("mode the camera lacks") << 2 << 1 << -6 << 2;
    QTest::newRow("close") << 2 << 0 << 0 << 0;
    QTest::newRow("no such mode") << 0 << 9 << -6 << 2;
}

void TestKelDeviceCalls::smartLightWrite()
{
    QFETCH(int, channel);
    QFETCH(int, mode);
    QFETCH(int, code);
    QFETCH(int, after);
    CKelCameraImageCfg cfg;
    cfg.SetDoChannelNo(channel);
    QCOMPARE(KelDeviceIoControl(m_dev, KelIoCode::CameraImageCfg, nullptr, &cfg, 5000), 0);
    CKelCameraImageChnCfg* part = cfg.GetCameraImageChnCfgByChannelNo(channel);
    QVERIFY(part);
    part->GetSmartLightCfg()->SetCurSmartLightMode(mode);
    QCOMPARE(KelDeviceIoControl(m_dev, KelIoCode::WriteSmartLight, part, nullptr, 5000), code);
    // Read back: the device's setting as it now stands.
    CKelCameraImageCfg again;
    again.SetDoChannelNo(channel);
    QCOMPARE(KelDeviceIoControl(m_dev, KelIoCode::CameraImageCfg, nullptr, &again, 5000), 0);
    QCOMPARE(again.GetCameraImageChnCfgByChannelNo(channel)->GetSmartLightCfg()->GetCurSmartLightMode(), after);
    // The auto focus is written alone.
    part->SetAutoFocus(uint8_t(mode + 1));
    QCOMPARE(KelDeviceIoControl(m_dev, KelIoCode::WriteAutoFocus, part, nullptr, 5000), 0);
    QCOMPARE(KelDeviceIoControl(m_dev, KelIoCode::CameraImageCfg, nullptr, &again, 5000), 0);
    QCOMPARE(int(again.GetCameraImageChnCfgByChannelNo(channel)->GetAutoFocus()), mode + 1);
    QCOMPARE(KelDeviceIoControl(m_dev, KelIoCode::WriteSmartLight, nullptr, nullptr, 5000), int(KelDeviceError::BadArgument));
}


void TestKelDeviceCalls::mediaSearch_data()
{
    QTest::addColumn<QList<int>>("channels"); // 1-based
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<int>("types");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstType"); // the first file's type code
    QTest::newRow("channel 1") << QList<int>{1} << qint64(0) << qint64(86400) << 0xFFFF << 0 << 5 << int(KelRecordFileType::Schedule);
    QTest::newRow("channels 1 and 2: every page") << QList<int>{1, 2} << qint64(0) << qint64(86400) << 0xFFFF << 0 << 305 << int(KelRecordFileType::Schedule);
    QTest::newRow("motion") << QList<int>{1} << qint64(0) << qint64(86400) << int(KelRecordType::Motion) << 0 << 1 << int(KelRecordFileType::Motion);
    QTest::newRow("alarm") << QList<int>{1} << qint64(0) << qint64(86400) << int(KelRecordType::Alarm) << 0 << 1
                           << int(KelRecordFileType::Alarm);
    QTest::newRow("nothing found") << QList<int>{1} << qint64(9500) << qint64(9900) << 0xFFFF << -3 << 0 << int(KelRecordFileType::Schedule);
    QTest::newRow("channel 256 is none of the device's") << QList<int>{256} << qint64(0) << qint64(86400) << 0xFFFF << -3 << 0 << int(KelRecordFileType::Schedule);
    QTest::newRow("no channel") << QList<int>{} << qint64(0) << qint64(86400) << 0xFFFF << -9 << 0 << int(KelRecordFileType::Schedule);
    QTest::newRow("end before start") << QList<int>{1} << qint64(500) << qint64(100) << 0xFFFF << -9 << 0 << 0;
}

void TestKelDeviceCalls::mediaSearch()
{
    QFETCH(QList<int>, channels);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(int, types);
    QFETCH(int, code);
    QFETCH(int, count);
    QFETCH(int, firstType);
    IKelFSSearchParam param(1);
    param.SetMediaType(1);
    param.SetRecordType(types);
    param.SetStreamType(0);
    for (int c : channels)
        param.AddChannel(0, c);
    CKelTime s, e;
    s.SetTimeMS((Base() + from) * 1000);
    e.SetTimeMS((Base() + to) * 1000);
    param.SetTimeS(s);
    param.SetTimeE(e);
    CKelFileDescList list(true);
    const QByteArray url = "vesk://admin:pw-4@127.0.0.1:" + QByteArray::number(m_device.port);
    QCOMPARE(KelMediaSearch(url.constData(), &param, &list, 0, nullptr, nullptr), code);
    QCOMPARE(list.GetCount(), count);
    if (count > 0) {
        const CKelFileDesc* first = list.GetHead();
        QCOMPARE(first->GetChannelNum(), channels[0] - 1);
        QCOMPARE(first->GetKind(), 2);
        QVERIFY(first->GetUri().ToQString().startsWith(QLatin1String("rtsp://")));
        QCOMPARE(first->GetRecordType(), firstType);
        // The file's name is the tail of its address.
        QVERIFY(!first->GetFileName().IsEmpty());
        QVERIFY(first->GetUri().ToQString().endsWith(QLatin1String("filename=") + first->GetFileName().ToQString()));
    }
}

void TestKelDeviceCalls::mediaSearchPages()
{
    IKelFSSearchParam param(1);
    param.AddChannel(0, 2);
    CKelTime s, e;
    s.SetTimeMS(Base() * 1000);
    e.SetTimeMS((Base() + 86400) * 1000);
    param.SetTimeS(s);
    param.SetTimeE(e);
    KEL_MEDIASEARCH search = nullptr;
    const QByteArray url = "vesk://127.0.0.1:" + QByteArray::number(m_device.port);
    // A wrong key is refused; the account opens it.
    QVERIFY(KelMediaSearchCreate(&search, url.constData(), &param, "0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdef") != 0);
    QVERIFY(!search);
    const QByteArray withAccount = "vesk://admin:pw-4@127.0.0.1:" + QByteArray::number(m_device.port);
    QCOMPARE(KelMediaSearchCreate(&search, withAccount.constData(), &param, nullptr, nullptr), 0);
    QVERIFY(search);
    CKelFileDescList page(true);
    QCOMPARE(KelMediaSearchNext(search, &page, 256), 0);
    QCOMPARE(page.GetCount(), 256);
    CKelFileDescList rest(true);
    QCOMPARE(KelMediaSearchNext(search, &rest, 256), 0);
    QCOMPARE(rest.GetCount(), 44);
    CKelFileDescList none(true);
    QCOMPARE(KelMediaSearchNext(search, &none, 256), -3);
    QCOMPARE(KelMediaSearchNext(search, &none, 257), -9);
    QCOMPARE(KelMediaSearchDelete(search), 0);
    QCOMPARE(KelMediaSearchDelete(nullptr), 0);
}

void TestKelDeviceCalls::mediaSearchDays()
{
    IKelFSSearchParam param(1);
    param.AddChannel(0, 1);
    CKelTime s, e;
    s.SetTimeMS(Base() * 1000);
    e.SetTimeMS((Base() + 31 * 86400 - 1) * 1000);
    param.SetTimeS(s);
    param.SetTimeE(e);
    KEL_MEDIASEARCH search = nullptr;
    const QByteArray url = "vesk://admin:pw-4@127.0.0.1:" + QByteArray::number(m_device.port);
    QCOMPARE(KelMediaSearchCreate(&search, url.constData(), &param, nullptr, nullptr), 0);
    uint32_t mask = 0;
    QCOMPARE(KelMediaSearchAVDays(search, &mask), 0);
    // Day 1 and day 31; shifted by one with bit 0 set, the month query reads bits 1, 31 and 0.
    QCOMPARE(mask, uint32_t(1u | 1u << 30));
    QCOMPARE((mask << 1) | 1u, uint32_t(1u | 2u | 1u << 31));
    KelMediaSearchDelete(search);
}

void TestKelDeviceCalls::eventSearch()
{
    IFSSearchEvtParam param(6);
    CKelTime s, e;
    s.SetTimeMS(Base() * 1000);
    e.SetTimeMS((Base() + 86400) * 1000);
    param.SetTimeS(s);
    param.SetTimeE(e);
    param.SetSourceMask(0, 1); // channel 1
    param.SetEventMask(0);
    IKelEventList list;
    const QByteArray url = "vesk://admin:pw-4@127.0.0.1:" + QByteArray::number(m_device.port);
    QCOMPARE(KelEventSearch(url.constData(), &param, &list, 0, nullptr, nullptr), 0);
    QCOMPARE(list.GetCount(), 2);
    QCOMPARE(int(list.GetAt(0)->kind), 2);
    QCOMPARE(int(list.GetAt(1)->kind), 1);
    QCOMPARE(int(list.GetAt(1)->mainChannel), 0);
    IKelEventList none;
    param.SetTimeS(CKelTime(QDateTime::fromSecsSinceEpoch(Base() + 30000)));
    QCOMPARE(KelEventSearch(url.constData(), &param, &none, 0, nullptr, nullptr), -3);
    QCOMPARE(KelEventSearch(url.constData(), nullptr, &none, 0, nullptr, nullptr), -9);
}


QTEST_GUILESS_MAIN(TestKelDeviceCalls)
#include "tst_KelDeviceCalls.moc"

// A device's record configuration over the session: the guard schedule of a channel read with
// IO-control 99 and written with 100, against the in-process simulator.
#include <DevSimWorld.h>
#include <KelConfig/KelConfig.h>
#include <KelCore/KelDevice.h>
#include <test/DeviceWorldTest.h>

#include <QJsonArray>
#include <QtTest>

namespace {

CKelTimePeriod Period(int bh, int bm, int bs, int eh, int em, int es, std::initializer_list<int> kinds)
{
    CKelTime b, e;
    b.SetHour(bh);
    b.SetMinute(bm);
    b.SetSecond(bs);
    e.SetHour(eh);
    e.SetMinute(em);
    e.SetSecond(es);
    CKelTimePeriod p(b, e);
    for (int k : kinds)
        p.SetEnable(k, true);
    return p;
}

QString Text(const CKelTime& t)
{
    return QStringLiteral("%1:%2:%3").arg(t.GetHour(), 2, 10, QLatin1Char('0')).arg(t.GetMinute(), 2, 10, QLatin1Char('0')).arg(t.GetSecond(), 2, 10, QLatin1Char('0'));
}

// "day begin-end kinds" per period, in schedule order.
QStringList Describe(const CKelAlarmScheduleCfg& s)
{
    QStringList out;
    for (int d = 0; d < 7; ++d) {
        for (int j = 0; j < s.GetPeriodCount(d); ++j) {
            const CKelTimePeriod* p = s.GetPeriod(d, j);
            QString kinds;
            for (int k : {4, 1, 2})
                kinds += p->IsEnabled(k) ? QString::number(k) : QString();
            out << QStringLiteral("%1 %2-%3 %4").arg(d).arg(Text(p->GetBeginTime()), Text(p->GetEndtime()), kinds);
        }
    }
    return out;
}

} // namespace

class TestRecordCfg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void defaultScheduleEveryDay();
    void worldFileSchedule();
    void writeThenRead();
    void malformedWriteChangesNothing_data();
    void malformedWriteChangesNothing();
    void unknownChannelRead();
    void offlineDevice();

private:
    int Read(int channel, CKelRecordCfg* cfg);
    KelWorldDevice m_device;
    KEL_DEVICE m_dev = nullptr;
};

void TestRecordCfg::initTestCase()
{
    m_device.name = QStringLiteral("IPC");
    m_device.port = DeviceWorldTest::FreePort();
    m_device.password = QStringLiteral("pw-rc");
    m_device.channels = {KelWorldChannel(QStringLiteral("One")), KelWorldChannel(QStringLiteral("Two"))};
    for (KelWorldChannel& c : m_device.channels)
        c.recordDays = 0;
    QCOMPARE(DeviceWorldTest::AddDevice(m_device), 0);
    const QByteArray url = "vesk://127.0.0.1:" + QByteArray::number(m_device.port);
    QCOMPARE(KelDeviceOpen(&m_dev, url.constData(), "admin", "pw-rc"), 0);
}

void TestRecordCfg::cleanupTestCase()
{
    KelDeviceClose(m_dev);
    DeviceWorldTest::RemoveDevice(m_device.address, m_device.port);
}

void TestRecordCfg::init()
{
    // Every test starts from the default schedules.
    QCOMPARE(DeviceWorldTest::AddDevice(m_device), 0);
    DeviceWorldTest::SetOnline(m_device.address, m_device.port, true);
}

int TestRecordCfg::Read(int channel, CKelRecordCfg* cfg)
{
    cfg->SetRelatedChannel(channel);
    return KelDeviceIoControl(m_dev, KelIoCode::RecordCfg, nullptr, cfg, 5000);
}

void TestRecordCfg::defaultScheduleEveryDay()
{
    CKelRecordCfg cfg;
    QCOMPARE(Read(1, &cfg), 0);
    QCOMPARE(cfg.GetRecChannelCount(), 1);
    QVERIFY(!cfg.FindRecChannel(0));
    CKelRecChannelInfo* info = cfg.FindRecChannel(1);
    QVERIFY(info);
    QStringList expected;
    for (int d = 0; d < 7; ++d)
        expected << QStringLiteral("%1 00:00:00-23:59:59 4").arg(d);
    QCOMPARE(Describe(*info->GetGuardSchedule()), expected);
}

void TestRecordCfg::worldFileSchedule()
{
    const QByteArray json = QStringLiteral(R"({"devices":[{"name":"W","port":%1,"httpPort":%2,"rtspPort":%3,"password":"pw-w","channels":[
        {"name":"A","recordings":0,"schedule":[{"day":1,"begin":"08:00:00","end":"12:00:00","kinds":["common","alarm"]},
                                 {"day":1,"begin":"13:00:00","end":"14:00:00","kinds":[]},
                                 {"day":9,"begin":"01:00:00","end":"02:00:00","kinds":["motion"]}]}]}]})")
                                .arg(DeviceWorldTest::FreePort())
                                .arg(DeviceWorldTest::FreePort())
                                .arg(DeviceWorldTest::FreePort())
                                .toUtf8();
    QCOMPARE(DeviceWorldTest::LoadJson(json), 0);
    const int port = QJsonDocument::fromJson(json).object().value("devices").toArray().at(0).toObject().value("port").toInt();
    KEL_DEVICE dev = nullptr;
    QCOMPARE(KelDeviceOpen(&dev, ("vesk://127.0.0.1:" + QByteArray::number(port)).constData(), "admin", "pw-w"), 0);
    CKelRecordCfg cfg;
    cfg.SetRelatedChannel(0);
    QCOMPARE(KelDeviceIoControl(dev, KelIoCode::RecordCfg, nullptr, &cfg, 5000), 0);
    KelDeviceClose(dev);
    QVERIFY(cfg.FindRecChannel(0));
    // A day out of the week is not part of the device's schedule; a period of no kind is.
    QCOMPARE(Describe(*cfg.FindRecChannel(0)->GetGuardSchedule()),
             QStringList({"1 08:00:00-12:00:00 42", "1 13:00:00-14:00:00 "}));
    DeviceWorldTest::Clear();
    QCOMPARE(DeviceWorldTest::AddDevice(m_device), 0);
}

void TestRecordCfg::writeThenRead()
{
    CKelRecordCfg cfg;
    QCOMPARE(Read(0, &cfg), 0);
    CKelAlarmScheduleCfg* guard = cfg.FindRecChannel(0)->GetGuardSchedule();
    guard->RemoveAllPeriods(2);
    guard->AddPeriod(2, Period(8, 0, 0, 12, 0, 0, {4, 2}));
    guard->AddPeriod(2, Period(10, 0, 0, 14, 0, 0, {1}));
    guard->AddPeriod(2, Period(15, 0, 0, 16, 0, 0, {}));
    // A period that ends before it begins travels as it is.
    guard->AddPeriod(2, Period(18, 0, 0, 17, 0, 0, {4}));
    for (int i = 4; i < CKelAlarmScheduleCfg::MaxPeriodsPerDay; ++i)
        guard->AddPeriod(2, Period(20, i, 0, 20, i, 30, {4}));
    const QStringList written = Describe(*guard);
    cfg.SetRelatedChannel(0);
    QCOMPARE(KelDeviceIoControl(m_dev, KelIoCode::WriteRecordCfg, &cfg, nullptr, 5000), 0);

    CKelRecordCfg again;
    QCOMPARE(Read(0, &again), 0);
    QCOMPARE(Describe(*again.FindRecChannel(0)->GetGuardSchedule()), written);
    // The other channel is untouched.
    CKelRecordCfg other;
    QCOMPARE(Read(1, &other), 0);
    QCOMPARE(other.FindRecChannel(1)->GetGuardSchedule()->GetPeriodCount(2), 1);
}

void TestRecordCfg::malformedWriteChangesNothing_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("periods");
    QTest::newRow("channel the device lacks") << 5 << 1 << 1;
    QTest::newRow("more periods than a day keeps") << 0 << 1 << CKelAlarmScheduleCfg::MaxPeriodsPerDay + 1;
    QTest::newRow("time out of the day") << 0 << 1 << -1;
}

void TestRecordCfg::malformedWriteChangesNothing()
{
    QFETCH(int, channel);
    QFETCH(int, day);
    QFETCH(int, periods);
    CKelRecordCfg before;
    QCOMPARE(Read(-1, &before), 0);
    const QStringList was0 = Describe(*before.FindRecChannel(0)->GetGuardSchedule());

    CKelRecordCfg cfg;
    QCOMPARE(Read(-1, &cfg), 0);
    // A valid change of channel 1 rides along: it must not be applied either.
    cfg.FindRecChannel(1)->GetGuardSchedule()->RemoveAllPeriods(0);
    CKelRecChannelInfo bad(channel);
    if (channel == 0)
        bad = *cfg.FindRecChannel(0);
    CKelAlarmScheduleCfg* guard = bad.GetGuardSchedule();
    guard->RemoveAllPeriods(day);
    if (periods < 0)
        guard->AddPeriod(day, Period(25, 0, 0, 26, 0, 0, {4}));
    for (int i = 0; i < periods; ++i)
        guard->AddPeriod(day, Period(1, i, 0, 1, i, 30, {4}));
    cfg.AddRecChannel(bad);
    QCOMPARE(KelDeviceIoControl(m_dev, KelIoCode::WriteRecordCfg, &cfg, nullptr, 5000), int(KelDeviceError::BadArgument));

    CKelRecordCfg after;
    QCOMPARE(Read(-1, &after), 0);
    QCOMPARE(Describe(*after.FindRecChannel(0)->GetGuardSchedule()), was0);
    QCOMPARE(after.FindRecChannel(1)->GetGuardSchedule()->GetPeriodCount(0), 1);
}

void TestRecordCfg::unknownChannelRead()
{
    CKelRecordCfg cfg;
    QCOMPARE(Read(7, &cfg), int(KelDeviceError::BadArgument));
}

void TestRecordCfg::offlineDevice()
{
    QVERIFY(DeviceWorldTest::SetOnline(m_device.address, m_device.port, false));
    CKelRecordCfg cfg;
    QCOMPARE(Read(0, &cfg), int(KelDeviceError::Unreachable));
    QCOMPARE(KelDeviceIoControl(m_dev, KelIoCode::WriteRecordCfg, &cfg, nullptr, 5000), int(KelDeviceError::Unreachable));
    QVERIFY(DeviceWorldTest::SetOnline(m_device.address, m_device.port, true));
}

QTEST_GUILESS_MAIN(TestRecordCfg)
#include "tst_RecordCfg.moc"

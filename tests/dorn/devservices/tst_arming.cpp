// Arm and disarm of the checked devices: modes, the eight-hour window, who is passed over, the
// notices, and the right that every device needs.
#include "DevServicesFixture.h"
#include "DevServicesTests.h"

#include "support/KeyTranslator.h"

#include <SightInfra/BusyLoading.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/VMSPermWidget.h>

#include <QtTest>

namespace {

struct Report
{
    int ret;
    QString info;
    QString message;
};

} // namespace

class TestArming : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServicesStore> m_store;
    std::unique_ptr<DevManagerForm> m_page;
    QList<Report> m_reports;

    DevManagerForm& page() { return *m_page; }

    // Runs arm or disarm and waits until its worker has ended.
    void run(bool arm)
    {
        if (arm)
            page().OnArming();
        else
            page().OnDisarm();
        QTRY_VERIFY_WITH_TIMEOUT(!page().findChild<INFRA::BusyLoading*>(), 30000);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        static KeyTranslator translator{{"K10370_ArmFail", 1}, {"K10371_DisarmFail", 1}, {"K10368_ArmSuccess", 0},
                                        {"K10369_DisarmSuccess", 0}, {"K4755_ErrNoPri", 0}, {"K0446_TotalSelection", 2}};
        qApp->installTranslator(&translator);
    }

    void init()
    {
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        INFRA::MultiMessageBox::Instance()->ResetLast();
        DeviceWorldTest::Clear();
        m_store.reset(new ServicesStore);
        QVERIFY(m_store->ok());
        m_page.reset(new DevManagerForm);
        m_reports.clear();
        // Reports come from the worker's thread; they are taken here as the page gets them.
        connect(m_page.get(), &DevManagerForm::SignalReportError, this,
                [this](int ret, QString info, QString message) { m_reports << Report{ret, info, message}; });
    }

    void cleanup()
    {
        m_page.reset();
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    void modes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<quint64>("ability");
        QTest::addColumn<bool>("arm");
        QTest::addColumn<int>("mode");
        const quint64 both = DevManagerForm::ArmAbility | DevManagerForm::NvrDisarmAbility;
        QTest::newRow("IPC arm") << 0 << both << true << 0;
        QTest::newRow("IPC disarm, even with the recorder bit") << 0 << both << false << 3;
        QTest::newRow("NVR arm") << 1 << both << true << 0;
        QTest::newRow("NVR disarm with 0x1000000") << 1 << both << false << 1;
        QTest::newRow("NVR disarm without it") << 1 << quint64(DevManagerForm::ArmAbility) << false << 3;
    }

    void modes()
    {
        QFETCH(int, type);
        QFETCH(quint64, ability);
        QFETCH(bool, arm);
        QFETCH(int, mode);
        QCOMPARE(DevManagerForm::ArmingMode(type, ability, arm), mode);
    }

    void window_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("over midnight") << QDateTime(QDate(2024, 5, 1), QTime(22, 30)) << "2024-05-01 22:30:00"
                                       << "2024-05-02 06:30:00";
        QTest::newRow("into a leap day") << QDateTime(QDate(2024, 2, 28), QTime(23, 59, 59)) << "2024-02-28 23:59:59"
                                         << "2024-02-29 07:59:59";
        QTest::newRow("into the new year") << QDateTime(QDate(2024, 12, 31), QTime(16, 0, 1)) << "2024-12-31 16:00:01"
                                           << "2025-01-01 00:00:01";
        QTest::newRow("morning") << QDateTime(QDate(2024, 5, 2), QTime(1, 2, 3)) << "2024-05-02 01:02:03"
                                 << "2024-05-02 09:02:03";
    }

    void window()
    {
        QFETCH(QDateTime, start);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QPair<QString, QString> w = DevManagerForm::ArmingWindow(start);
        QCOMPARE(w.first, from);
        QCOMPARE(w.second, to);
    }

    // An NVR and an IPC that can arm, an offline NVR and a camera without the ability: the two
    // get their modes and the window, the others are passed over, one success toast.
    void armAndDisarmReachTheDevices_data()
    {
        QTest::addColumn<bool>("arm");
        QTest::addColumn<int>("nvrMode");
        QTest::addColumn<int>("ipcMode");
        QTest::addColumn<QString>("success");
        QTest::newRow("arm") << true << 0 << 0 << "K10368_ArmSuccess";
        QTest::newRow("disarm") << false << 1 << 3 << "K10369_DisarmSuccess";
    }

    void armAndDisarmReachTheDevices()
    {
        QFETCH(bool, arm);
        QFETCH(int, nvrMode);
        QFETCH(int, ipcMode);
        QFETCH(QString, success);
        // Each device joins the world before the next asks for a free port.
        KelWorldDevice nvr = WorldDevice(QStringLiteral("NVR-A"), 1, {23, 24});
        nvr.armingNumber = QStringLiteral("7");
        QCOMPARE(DeviceWorldTest::AddDevice(nvr), 0);
        KelWorldDevice ipc = WorldDevice(QStringLiteral("IPC-B"), 0, {23});
        QCOMPARE(DeviceWorldTest::AddDevice(ipc), 0);
        KelWorldDevice away = WorldDevice(QStringLiteral("NVR-off"), 1, {23, 24});
        QCOMPARE(DeviceWorldTest::AddDevice(away), 0);
        KelWorldDevice plain = WorldDevice(QStringLiteral("ONVIF-C"), 0, {23});
        QCOMPARE(DeviceWorldTest::AddDevice(plain), 0);
        const quint64 both = DevManagerForm::ArmAbility | DevManagerForm::NvrDisarmAbility;
        const unsigned nvrId = m_store->AddWorld(nvr, {{"ability", both}});
        const unsigned ipcId = m_store->AddWorld(ipc, {{"ability", quint64(DevManagerForm::ArmAbility)}});
        const unsigned awayId = m_store->AddWorld(away, {{"ability", both}});
        // The stored camera lacks the bit (the device itself could): it is passed over.
        const unsigned plainId = m_store->AddWorld(plain, {{"ability", 0}});
        InitPage(page());
        for (unsigned id : {nvrId, ipcId, plainId})
            SendState(page(), id, 28);
        for (unsigned id : {nvrId, ipcId, awayId, plainId})
            CheckRow(page(), id);

        const QDateTime before = QDateTime::currentDateTime();
        run(arm);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports[0].ret, 2);
        QCOMPARE(m_reports[0].info, QStringLiteral("K4503_Success"));
        QCOMPARE(m_reports[0].message, success);

        const KelWorldDevice nvrNow = FindWorld(nvr.port);
        QCOMPARE(nvrNow.armMode, nvrMode);
        QCOMPARE(nvrNow.armNumber, QStringLiteral("7"));
        const QDateTime start = QDateTime::fromString(nvrNow.armStart, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const QDateTime end = QDateTime::fromString(nvrNow.armEnd, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QVERIFY2(start.isValid() && end.isValid(), qPrintable(nvrNow.armStart + QLatin1Char('/') + nvrNow.armEnd));
        QVERIFY(start.secsTo(before) <= 1);
        QCOMPARE(start.secsTo(end), 28800);

        const KelWorldDevice ipcNow = FindWorld(ipc.port);
        QCOMPARE(ipcNow.armMode, ipcMode);
        QCOMPARE(ipcNow.armNumber, QString());
        QCOMPARE(ipcNow.armEnd.size(), 19);
        QCOMPARE(FindWorld(away.port).armMode, -1);
        QCOMPARE(FindWorld(plain.port).armMode, -1);
    }

    // Each failing device gets one notice with its name; then no success toast.
    void failuresAreNamedAndStopTheSuccessToast_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("device without the arming feature") << "refuses";
        QTest::newRow("device that does not answer") << "unreachable";
        QTest::newRow("recorder without its number") << "number";
    }

    void failuresAreNamedAndStopTheSuccessToast()
    {
        QFETCH(QString, why);
        KelWorldDevice good = WorldDevice(QStringLiteral("IPC-good"), 0, {23});
        QCOMPARE(DeviceWorldTest::AddDevice(good), 0);
        KelWorldDevice bad = WorldDevice(QStringLiteral("Bad-one"), why == QLatin1String("number") ? 1 : 0,
                                         why == QLatin1String("refuses") ? QList<int>{} : QList<int>{23});
        if (why == QLatin1String("number"))
            bad.abilities = {24}; // no arming ability: the number call is refused as well
        QCOMPARE(DeviceWorldTest::AddDevice(bad), 0);
        if (why == QLatin1String("unreachable"))
            QVERIFY(DeviceWorldTest::SetOnline(bad.address, bad.port, false));
        const QVariantMap ability{{"ability", quint64(DevManagerForm::ArmAbility)}};
        const unsigned goodId = m_store->AddWorld(good, ability);
        const unsigned badId = m_store->AddWorld(bad, ability);
        InitPage(page());
        for (unsigned id : {goodId, badId}) {
            SendState(page(), id, 28);
            CheckRow(page(), id);
        }
        run(true);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports[0].ret, 1);
        QCOMPARE(m_reports[0].info, QStringLiteral("K4505_Fail"));
        QCOMPARE(m_reports[0].message, QStringLiteral("K10370_ArmFail[Bad-one]"));
        QCOMPARE(FindWorld(good.port).armMode, 0);
        // The notice reaches the operator as a failure notice.
        QTRY_COMPARE(INFRA::MultiMessageBox::Instance()->LastNotice().text, QStringLiteral("K10370_ArmFail[Bad-one]"));
    }

    // Right 11 on each device: one device without it cancels the run before anything is sent.
    void aMissingRightSendsNothing()
    {
        KelWorldDevice a = WorldDevice(QStringLiteral("IPC-a"), 0, {23});
        QCOMPARE(DeviceWorldTest::AddDevice(a), 0);
        KelWorldDevice b = WorldDevice(QStringLiteral("IPC-b"), 0, {23});
        QCOMPARE(DeviceWorldTest::AddDevice(b), 0);
        const QVariantMap ability{{"ability", quint64(DevManagerForm::ArmAbility)}};
        const unsigned aId = m_store->AddWorld(a, ability);
        const unsigned bId = m_store->AddWorld(b, ability);
        InitPage(page());
        for (unsigned id : {aId, bId}) {
            SendState(page(), id, 28);
            CheckRow(page(), id);
        }
        __AolAct onA{1, aId, 0, 0};
        INFRA::VMSPermWidget::ApplyUserAOL({{11, {onA}}, {1, {}}}, IVMSDataUSR::Operator);
        page().OnDisarm();
        QVERIFY(!page().findChild<INFRA::BusyLoading*>());
        QCOMPARE(INFRA::MultiMessageBox::Instance()->LastNotice().text, QStringLiteral("K4755_ErrNoPri"));
        QCoreApplication::processEvents();
        QVERIFY(m_reports.isEmpty());
        QCOMPARE(FindWorld(a.port).armMode, -1);
        QCOMPARE(FindWorld(b.port).armMode, -1);

        // With the right on both the same run goes through.
        __AolAct onB{1, bId, 0, 0};
        INFRA::VMSPermWidget::ApplyUserAOL({{11, {onA, onB}}}, IVMSDataUSR::Operator);
        run(false);
        QCOMPARE(FindWorld(a.port).armMode, 3);
        QCOMPARE(FindWorld(b.port).armMode, 3);
    }

    // No checked device qualifies: no run, no notice.
    void nothingQualifiesNothingHappens()
    {
        const unsigned off = m_store->Add({{"name", "offline"}, {"ability", quint64(DevManagerForm::ArmAbility)}});
        const unsigned dvr = m_store->Add({{"name", "dvr"}, {"type", 2}, {"ability", quint64(DevManagerForm::ArmAbility)}});
        InitPage(page());
        SendState(page(), dvr, 28);
        CheckRow(page(), off);
        CheckRow(page(), dvr);
        QVERIFY(page().ArmTargets().isEmpty());
        page().OnArming();
        QVERIFY(!page().findChild<INFRA::BusyLoading*>());
        QCoreApplication::processEvents();
        QVERIFY(m_reports.isEmpty());
        QCOMPARE(INFRA::MultiMessageBox::Instance()->LastNotice().text, QString());
    }
};

int RunArmingTests(int argc, char** argv)
{
    TestArming test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_arming.moc"

// A device taken from a cloud account with the console and the management server in two
// processes: the SightServer program and the device simulator program of the build (its world
// the shipped one, its cloud platforms on loopback), this test as the console. The server logs
// in to the device through the relay with its own login to the account, the device comes online
// and its channels join the default group, and the console's quick preview plays it with the
// session key the server's login got.
#include "cells/VideoPanelEngine.h"
#include "cloud/CloudDeviceEntry.h"
#include "core/CVMSApplication.h"
#include "devices/preview/PreviewForm.h"
#include "dorn/cloud/CloudTestPlatform.h"
#include "support/ProgramDir.h"
#include "support/WorldOfThisRun.h"

#include <DevSimPorts.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>
#include <test/FrameStamp.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

constexpr int WaitMs = 60000;
// A live picture comes within this once the device is online.
constexpr int PictureMs = 20000;
const char* const AdminPassword = "Cloud-Server-Phrase4";
// The world's device of the account, and its size of picture.
const char* const CloudId = "VK10000001";
const int MainWidth = 640, MainHeight = 360;

bool Answers(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(500);
}

QString SuiteConfig(const QString& file)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/SightSuite/") + file;
}

template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

// The stamp of the picture a cell shows, read at the main stream's size.
bool ShownStamp(INFRA::VideoGrid* cell, FrameStamp::Stamp* s)
{
    QWidget* view = cell ? cell->GetPlayView() : nullptr;
    if (!view || !view->isVisible() || !cell->IsPlaying())
        return false;
    const QImage img = view->grab()
                           .toImage()
                           .scaled(MainWidth, MainHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    return FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
}

} // namespace

class TestCloudServer : public QObject
{
    Q_OBJECT

    ChildProcess m_simulator;
    ChildProcess m_server;
    QTemporaryDir m_dir;
    QStringList m_addresses;
    DORN_HANDLE m_h = nullptr;
    unsigned m_entry = 0;

    KelRefPtr<IVMSDataDEV> Entry() const
    {
        auto dev = Make<IVMSDataDEV>();
        return DornGetDev(m_h, m_entry, dev.Get()) == 0 ? dev : KelRefPtr<IVMSDataDEV>();
    }

    int DefaultGroupItems() const
    {
        auto group = Make<IVMSDataGRP>();
        return DornGetGroup(m_h, IVMSDataGRP::DefaultGroupId, group.Get()) == 0 ? group->GetVideoItemCount() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString programs = ProgramDir();
        const QByteArray world = WorldOfThisRun(QDir(programs).filePath(QStringLiteral("devworld.json")), &m_addresses);
        QVERIFY(!world.isEmpty());
        const QString worldFile = m_dir.filePath(QStringLiteral("world.json"));
        QFile out(worldFile);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(world) == world.size());
        out.close();

        m_simulator.setProgram(QDir(programs).filePath(QStringLiteral("DeviceSimulator")));
        m_simulator.setArguments({QStringLiteral("--world"), worldFile, QStringLiteral("--search-port"), QStringLiteral("0"),
                                  QStringLiteral("--relay-port"), QStringLiteral("0"), QStringLiteral("--control-port"),
                                  QStringLiteral("0"), QStringLiteral("--netparam-port"), QStringLiteral("-1"),
                                  QStringLiteral("--main-size"), QStringLiteral("%1x%2").arg(MainWidth).arg(MainHeight),
                                  QStringLiteral("--sub-size"), QStringLiteral("320x180")});
        m_simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_simulator.start();
        QVERIFY2(m_simulator.waitForStarted(WaitMs), qPrintable(m_simulator.errorString()));
        QString printed;
        const QRegularExpression ca(QStringLiteral("cloud ca (\\S+)\\n"));
        QElapsedTimer clock;
        clock.start();
        while (!(ca.match(printed).hasMatch() && printed.contains(m_addresses.last() + QLatin1Char(':'))) && clock.elapsed() < WaitMs) {
            m_simulator.waitForReadyRead(200);
            printed += QString::fromUtf8(m_simulator.readAllStandardOutput());
        }
        const QRegularExpressionMatch relay = QRegularExpression(QStringLiteral("relay 127\\.0\\.0\\.1:(\\d+) vesk")).match(printed);
        const QRegularExpressionMatch platform1 = QRegularExpression(QStringLiteral("cloud 127\\.0\\.0\\.1:(\\d+) platform 1")).match(printed);
        const QRegularExpressionMatch platform2 = QRegularExpression(QStringLiteral("cloud 127\\.0\\.0\\.1:(\\d+) platform 2")).match(printed);
        QVERIFY2(relay.hasMatch() && platform1.hasMatch() && platform2.hasMatch() && ca.match(printed).hasMatch(), qPrintable(printed));

        // The shipped world's platforms have their certificate where the programs look for it
        // when no setting names one.
        QCOMPARE(ca.match(printed).captured(1),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/devsim/cloud-ca.pem"));
        // The suite's client options, which SightServer reads as the console does: the relay and
        // the platforms as the simulator printed them.
        {
            QSettings client(SuiteConfig(QStringLiteral("client.ini")), QSettings::IniFormat);
            client.setValue(QStringLiteral("Devices/CloudRelayPort"), relay.captured(1).toInt());
            for (const auto& p : {qMakePair(1, platform1.captured(1)), qMakePair(2, platform2.captured(1))}) {
                client.setValue(QStringLiteral("CloudPlatform%1/Server").arg(p.first), QStringLiteral("127.0.0.1"));
                client.setValue(QStringLiteral("CloudPlatform%1/Port").arg(p.first), p.second.toInt());
                client.setValue(QStringLiteral("CloudPlatform%1/Scheme").arg(p.first), QStringLiteral("https"));
            }
            client.setValue(QStringLiteral("Cloud/TimeoutMs"), 20000);
        }
        const int port = DevSimPorts::ReserveWithOffsets({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        QVERIFY(port > 0);
        {
            QSettings server(SuiteConfig(QStringLiteral("SightServer.ini")), QSettings::IniFormat);
            server.setValue(QStringLiteral("PgConfigData/port"), port);
        }

        m_server.setProgram(QDir(programs).filePath(QStringLiteral("SightServer")));
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DORN_MESSAGEBOX_AUTOCLOSE_MS"), QStringLiteral("50"));
        m_server.setProcessEnvironment(env);
        m_server.start();
        QVERIFY2(m_server.waitForStarted(WaitMs), qPrintable(m_server.errorString()));
        // The server takes the port or one of the next ten, and saves the one it took.
        int listening = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QSettings server(SuiteConfig(QStringLiteral("SightServer.ini")), QSettings::IniFormat);
                listening = server.value(QStringLiteral("PgConfigData/port")).toInt();
                return Answers(listening);
            }(),
            WaitMs);

        MediaHelper::InstallVideoPanelEngine();
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        const QByteArray address = QStringLiteral("127.0.0.1:%1").arg(listening).toUtf8();
        QCOMPARE(DornCreateServer(address.constData(), &m_h), int(DornResult::Ok));
        if (DornNeedsFirstAdmin(m_h) == 1)
            QCOMPARE(DornCreateFirstAdmin(m_h, AdminPassword), 0);
        QCOMPARE(DornUserLogin(m_h, "admin", AdminPassword, nullptr), 0);
        CVMSApplication::GetInstance()->SetServerHandle(m_h);

        // The account of the shipped world, its password saved (the server logs in with it), and
        // the entry of its recorder, taken from the account.
        const KelRefPtr<IVMSDataCloud> account =
            CloudTest::StoreAccount(m_h, QStringLiteral("operator@sight.test"), QStringLiteral("Cloud-pass1"));
        QVERIFY(account);
        auto taken = Make<IVMSDataCloudDev>();
        taken->SetCloudId(QLatin1String(CloudId));
        taken->SetName(QStringLiteral("NVR-Lobby"));
        QCOMPARE(CloudDeviceEntry::Store(m_h, account.Get(), {taken.Get()}), 0);
        auto devices = Make<IVMSList>();
        DornGetVMSObjectAll(m_h, VMSType::Device, devices.Get());
        for (int i = 0; i < devices->GetCount(); ++i) {
            const auto* d = VMSDataCast<IVMSDataDEV>(devices->GetDataByIndex(i));
            if (d && d->GetCloudID() == QLatin1String(CloudId))
                m_entry = d->GetID();
        }
        QVERIFY(m_entry != 0);
    }

    void cleanupTestCase()
    {
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        if (m_h)
            DornDeleteServer(m_h);
        for (QProcess* p : {static_cast<QProcess*>(&m_server), static_cast<QProcess*>(&m_simulator)}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            ::kill(pid_t(p->processId()), SIGTERM);
            if (!p->waitForFinished(WaitMs))
                p->kill();
        }
    }

    // The server's login to the device: online in device management, with the session key it
    // got, and the recorder's four channels in the default group.
    void entryComesOnlineInTheDefaultGroup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(Entry() && Entry()->GetOnline() == 1, WaitMs);
        const KelRefPtr<IVMSDataDEV> entry = Entry();
        QVERIFY(entry->GetUser().isEmpty());
        QVERIFY(!entry->GetAccessKey().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(DefaultGroupItems(), 4, WaitMs);
    }

    void quickPreviewPlays_data()
    {
        QTest::addColumn<bool>("fromGroup");
        QTest::newRow("device row") << false;
        QTest::newRow("default group row") << true;
    }

    // The device table's and the group page's preview of the entry: the first channel's live
    // pictures, not "Login failed".
    void quickPreviewPlays()
    {
        QFETCH(bool, fromGroup);
        QTRY_VERIFY_WITH_TIMEOUT(Entry() && Entry()->GetOnline() == 1 && !Entry()->GetAccessUrl().isEmpty(), WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(DefaultGroupItems(), 4, WaitMs);
        KelRefPtr<IVMSData> shown;
        auto group = Make<IVMSDataGRP>();
        if (fromGroup) {
            QCOMPARE(DornGetGroup(m_h, IVMSDataGRP::DefaultGroupId, group.Get()), 0);
            shown = KelRefPtr<IVMSData>::Retain(group->GetVideoItemByIndex(0));
            QVERIFY(shown);
        } else {
            shown = KelRefPtr<IVMSData>::Retain(Entry().Get());
        }
        PreviewForm form;
        form.resize(800, 500);
        QCOMPARE(form.SetPreviewData(shown.Get(), false, false), 0);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.StartView(1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!form.findChild<INFRA::BusyLoading*>(), WaitMs);
        INFRA::VideoGrid* cell = form.Panel()->GetIndexGrid(0, false);
        QVERIFY(cell);
        FrameStamp::Stamp s;
        QTRY_VERIFY2_WITH_TIMEOUT(ShownStamp(cell, &s) && s.channel == 1 && !s.recorded,
                                  qPrintable(QStringLiteral("cell error %1").arg(cell->GetErr())), PictureMs);
        QCOMPARE(s.devicePort, 37001);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestCloudServer test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cloud_server.moc"

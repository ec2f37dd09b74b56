// A new operator's first session, end to end: a fresh home, the device simulator program with
// the shipped world, the console on the X platform (a virtual X server of this test), the first
// login that sets the administrator password, a LAN search whose results are all added in one
// batch with "Add to Group", one group per device, and live video on the main view from a
// double-click on a channel, all within that first session.

#include "AllModules.h"
#include "cells/VideoPanelEngine.h"
#include "core/CVMSApplication.h"
#include "core/PageCommonSettings.h"
#include "devices/DevManagerForm.h"
#include "devices/SearchDataModel.h"
#include "devices/adddevice/AddDeviceBySearch.h"
#include "devices/adddevice/AddDeviceDialog.h"
#include "download/PicturePicker.h"
#include "download/PlaybackDialogs.h"
#include "groups/CreateGroupByDeviceDlg.h"
#include "groups/GroupChanWidget.h"
#include "groups/PageGroupManager.h"
#include "groups/VideoItemPanelPreview.h"
#include "preview/PagePreview.h"
#include "support/VirtualDisplay.h"
#include "support/WorldOfThisRun.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelTime.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelPlayer.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/CLoginDlg.h>
#include <SightInfra/ClientCfg.h>
#include <PellServer/PellServer.h>
#include <SightInfra/VideoPanel.h>
#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QTextCodec>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const AdminPassword = "First-Session-9";
constexpr int WaitMs = 60000;

// The virtual X server of this run: started before the application object, so that the console
// runs on the xcb platform as on a desktop.
VirtualDisplay g_display;

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

template <class T>
T* Visible()
{
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    }
    return nullptr;
}

// Runs act on the dialog of type T once it shows (the caller then opens it modally).
template <class T>
void WhenShown(const std::function<void(T*)>& act)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (T* dialog = Visible<T>()) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start();
}

QList<KelRefPtr<IVMSDataDEV>> StoredDevices(DORN_HANDLE h)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(h, list.Get());
    QList<KelRefPtr<IVMSDataDEV>> out;
    for (IVMSData* d : list->GetTable()) {
        if (auto* dev = VMSDataCast<IVMSDataDEV>(d); dev && dev->GetType() != 51 && dev->GetType() != 50)
            out << KelRefPtr<IVMSDataDEV>::Retain(dev);
    }
    return out;
}

int ChannelCount(DORN_HANDLE h, unsigned devId)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVideoChnList(h, devId, list.Get());
    return list->GetCount();
}

QModelIndex FindText(const QAbstractItemModel* model, const QString& text, const QModelIndex& parent = {})
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex i = model->index(row, 0, parent);
        if (i.data(Qt::DisplayRole).toString() == text)
            return i;
        const QModelIndex below = FindText(model, text, i);
        if (below.isValid())
            return below;
    }
    return {};
}

} // namespace

class TestFirstSession : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    PELL_HANDLE m_server = nullptr;
    ChildProcess m_simulator;
    QStringList m_addresses;
    QWidget* window() const { return app()->GetMainWindow(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(g_display.pid > 0, qPrintable(g_display.error));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // This machine's management server, in this process: the console logs in to it.
        PellInitialize();
        PellSetDataFolder(m_dir.filePath(QStringLiteral("server")).toUtf8().constData());
        m_server = PellCreateServer(0);
        QVERIFY(PellStartServer(m_server) >= 0);
        ClientCfg::GetInstance()->SetServerAddress(QStringLiteral("127.0.0.1:%1").arg(PellServerPort(m_server)));
        ClientCfg::GetInstance()->OnSave();
        const QString programs = qEnvironmentVariable("DORN_TEST_PROGRAM_DIR");
        const QByteArray world = WorldOfThisRun(QDir(programs).filePath(QStringLiteral("devworld.json")), &m_addresses);
        QVERIFY(!world.isEmpty());
        const QString worldFile = m_dir.filePath(QStringLiteral("world.json"));
        QFile out(worldFile);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(world) == world.size());
        out.close();

        // The simulator program, its search, relay and control ports chosen by the system.
        m_simulator.setProgram(QDir(programs).filePath(QStringLiteral("DeviceSimulator")));
        m_simulator.setArguments({QStringLiteral("--world"), worldFile, QStringLiteral("--search-port"), QStringLiteral("0"),
                                  QStringLiteral("--relay-port"), QStringLiteral("0"), QStringLiteral("--control-port"),
                                  QStringLiteral("0"), QStringLiteral("--netparam-port"), QStringLiteral("-1"),
                                  QStringLiteral("--sub-size"), QStringLiteral("320x180")});
        m_simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_simulator.start();
        QVERIFY2(m_simulator.waitForStarted(WaitMs), qPrintable(m_simulator.errorString()));
        int searchPort = 0;
        QString printed;
        QElapsedTimer clock;
        clock.start();
        // Ready once it printed every device's ports.
        auto allPrinted = [this, &printed] {
            for (const QString& a : qAsConst(m_addresses))
                if (!printed.contains(a + QLatin1Char(':')))
                    return false;
            return true;
        };
        while (!allPrinted() && clock.elapsed() < WaitMs) {
            m_simulator.waitForReadyRead(200);
            printed += QString::fromUtf8(m_simulator.readAllStandardOutput());
        }
        const QRegularExpressionMatch search = QRegularExpression(QStringLiteral("search 127\\.0\\.0\\.1:(\\d+) udp")).match(printed);
        QVERIFY2(search.hasMatch(), qPrintable(printed));
        searchPort = search.captured(1).toInt();
        QVERIFY2(allPrinted(), qPrintable(printed));

        // What the client's [Devices] settings give the program: search at the simulator.
        KelDeviceNetSettings s = KelDeviceGetNetSettings();
        s.probeAddress = QStringLiteral("127.0.0.1");
        s.probePort = searchPort;
        KelDeviceSetNetSettings(s);
    }

    void cleanupTestCase()
    {
        if (app())
            app()->DestroyWindows();
        VMSUtility::uninit();
        DornInvalidate();
        if (m_server) {
            PellStopServer(m_server);
            PellReleaseServer(m_server);
        }
        m_simulator.kill();
        m_simulator.waitForFinished(WaitMs);
    }

    void firstSession()
    {
        // The first login on a fresh home asks for the administrator's password.
        WhenShown<CLoginDlg>([](CLoginDlg* login) {
            // The dialog asks the server for its mode on a worker once it shows.
            QTRY_VERIFY_WITH_TIMEOUT(!login->IsBusy(), WaitMs);
            QVERIFY(login->IsFirstRun());
            login->findChild<QLineEdit*>(QStringLiteral("editNewPassword"))->setText(QLatin1String(AdminPassword));
            login->findChild<QLineEdit*>(QStringLiteral("editConfirmPassword"))->setText(QLatin1String(AdminPassword));
            QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("btnLogin")), Qt::LeftButton);
        });
        QVERIFY(app()->ShowLogin());
        QVERIFY(app()->CreateMainWindow());
        QCOMPARE(app()->LoadMeta(), 0);
        DORN_HANDLE h = app()->GetServerHandle();
        QVERIFY(h);
        QTRY_VERIFY_WITH_TIMEOUT(window()->isVisible(), WaitMs);

        // Device manager: a LAN search with both protocols, every result added in one batch with
        // "Add to Group".
        QTest::mouseClick(window()->findChild<QToolButton*>(QStringLiteral("pageDevicemanageButton")), Qt::LeftButton);
        DevManagerForm* devices = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((devices = Visible<DevManagerForm>()) != nullptr, WaitMs);
        devices->findChild<QCheckBox*>(QStringLiteral("chkpronvif"))->setChecked(true);
        QTest::mouseClick(devices->findChild<QPushButton*>(QStringLiteral("m_BtnSearch")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!devices->IsSearching() && devices->GetSearchModel()->rowCount() == m_addresses.size(), WaitMs);
        devices->SrhHeaderCheckChange(true);
        WhenShown<AddDeviceDialog>([](AddDeviceDialog* add) {
            // The dialog's page for search results (each page has a form of its own).
            auto* page = add->findChild<AddDeviceBySearch*>();
            QVERIFY(page && page->isVisible());
            page->findChild<QLineEdit*>(QStringLiteral("m_EdtDevPwd"))->setText(QStringLiteral("world1234"));
            QCheckBox* batch = page->findChild<QCheckBox*>(QStringLiteral("m_ChkBatchAdd"));
            QCheckBox* toGroup = page->findChild<QCheckBox*>(QStringLiteral("m_ChkSyncGroup"));
            QVERIFY(batch && batch->isVisible());
            QVERIFY(toGroup && toGroup->isChecked());
            batch->setChecked(true);
            QTest::mouseClick(add->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
        });
        QTest::mouseClick(devices->findChild<QPushButton*>(QStringLiteral("m_BtnAddTo")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(StoredDevices(h).size(), m_addresses.size(), WaitMs);
        // Each device is named after its address; the recorders and cameras of the private
        // protocol report their channels at their first login.
        QSet<QString> names;
        for (const KelRefPtr<IVMSDataDEV>& d : StoredDevices(h)) {
            names << d->GetName();
            if (d->GetProtocal() == QLatin1String("vesk"))
                QTRY_VERIFY2_WITH_TIMEOUT(ChannelCount(h, d->GetID()) > 0, qPrintable(d->GetName()), WaitMs);
        }
        QCOMPARE(names, QSet<QString>(m_addresses.begin(), m_addresses.end()));

        // Maintenance, device groups: one group per device.
        auto* maintenance = window()->findChild<PageCommonSettings*>();
        QVERIFY(maintenance);
        maintenance->GetNavigationBox()->SetCurrentTab(0, 1);
        PageGroupManager* groups = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((groups = Visible<PageGroupManager>()) != nullptr, WaitMs);
        WhenShown<CreateGroupByDeviceDlg>([](CreateGroupByDeviceDlg* byDevice) {
            byDevice->DevDlgHeaderCheckChange(true);
            QTest::mouseClick(byDevice->findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton);
        });
        QTest::mouseClick(groups->findChild<QPushButton*>(QStringLiteral("btnCreateGroupByDev")), Qt::LeftButton);
        auto groupNames = [h] {
            auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            DornGetGroupList(h, list.Get(), 0);
            QStringList out;
            for (IVMSData* d : list->GetTable())
                if (d->GetID() != IVMSDataGRP::DefaultGroupId)
                    out << static_cast<IVMSDataGRP*>(d)->GetName();
            out.sort();
            return out;
        };
        QStringList expected = m_addresses;
        expected.sort();
        QTRY_COMPARE_WITH_TIMEOUT(groupNames(), expected, WaitMs);

        // Main view: a double-click on the recorder's first channel plays it.
        auto* controlTab = window()->findChild<QToolButton*>(QStringLiteral("SubPreviewButton"));
        QVERIFY(controlTab);
        QTest::mouseClick(controlTab, Qt::LeftButton);
        PagePreview* live = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((live = Visible<PagePreview>()) != nullptr, WaitMs);
        auto* tree = live->findChild<GroupChanWidget*>(QStringLiteral("groupTree"))->findChild<QTreeView*>();
        QVERIFY(tree);
        // The recorder's channels are in the default group too (added "to a group"): the one
        // played is under the recorder's own group.
        const auto ownGroup = [tree, this] {
            for (int row = 0; row < tree->model()->rowCount(); ++row)
                if (tree->model()->index(row, 0).data(Qt::DisplayRole).toString() == m_addresses.first())
                    return tree->model()->index(row, 0);
            return QModelIndex();
        };
        QModelIndex lobby;
        QTRY_VERIFY_WITH_TIMEOUT(ownGroup().isValid() &&
                                     (lobby = FindText(tree->model(), QStringLiteral("Lobby"), ownGroup())).isValid(),
                                 WaitMs);
        QCOMPARE(lobby.parent().data(Qt::DisplayRole).toString(), m_addresses.first());
        tree->expand(lobby.parent());
        tree->scrollTo(lobby);
        QTest::qWait(200);
        const QPoint at = tree->visualRect(lobby).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        auto* panel = live->findChild<INFRA::VideoPanel*>(QStringLiteral("videoPanel"));
        QVERIFY(panel);
        // When the cell's player showed its last picture (null before the first).
        auto shownAt = [panel] {
            INFRA::VideoGrid* cell = panel->GetIndexGrid(0, false);
            unsigned state = 0;
            CKelTime at;
            if (!cell || !cell->IsPlaying() || KelPlayerGetState(cell->GetPlayer(), &state) != 0 || !(state & 0x10) ||
                KelPlayerGetPlaybackTime(cell->GetPlayer(), &at) != 0 || at.IsEmpty())
                return QDateTime();
            return at.ToQDateTime();
        };
        // Pictures of the channel are shown, one after another.
        QTRY_VERIFY_WITH_TIMEOUT(shownAt().isValid(), WaitMs);
        const QDateTime first = shownAt();
        QTRY_VERIFY_WITH_TIMEOUT(shownAt() > first, WaitMs);
        QVERIFY(panel->GetIndexGrid(0, false)->GetUrl().contains(m_addresses.first().toUtf8()));

        // The ONVIF camera came with its channel too.
        int onvif = 0;
        for (const KelRefPtr<IVMSDataDEV>& d : StoredDevices(h)) {
            if (d->GetProtocal() != QLatin1String("onvif"))
                continue;
            ++onvif;
            QTRY_COMPARE_WITH_TIMEOUT(ChannelCount(h, d->GetID()), 1, WaitMs);
        }
        QCOMPARE(onvif, 1);
    }
};

int main(int argc, char** argv)
{
    g_display.Start();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // What the program puts together before its application object.
    RegisterAllModules();
    MediaHelper::InstallVideoPanelEngine();
    VideoItemPanelPreview::Install();
    InstallPicturePicker();
    InstallPlaybackDialogs();
    int status = 1;
    {
        CVMSApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        DornInitialize();
        TestFirstSession test;
        status = QTest::qExec(&test, argc, argv);
    }
    g_display.Stop();
    return status;
}

#include "tst_firstsession.moc"

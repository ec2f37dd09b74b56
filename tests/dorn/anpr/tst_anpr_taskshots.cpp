// The monitoring-task tab of the licence-plate page at 1280 x 720 against the in-process device
// simulator: a recorder channel's tasks, the library choice of a task and a camera's library
// switches, each channel picked in the group tree. Every text on screen is shown whole. The
// pictures go to DORN_SHOT_DIR (or the temporary folder).
#include "core/CVMSApplication.h"
#include "groups/DornGroupTreeView.h"
#include "groups/GroupChanWidget.h"
#include "smart/PageAnpr.h"
#include "smart/anpr/LprData.h"
#include "smart/anpr/LprTableModels.h"
#include "smart/anpr/LprUptMonitorTask.h"
#include "smart/anpr/PageLprMonitorTask.h"

#include "../ShippedStyleSheet.h"
#include "AnprShots.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QResource>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

QJsonObject Library(int id, const char* name)
{
    return QJsonObject{{"id", id}, {"name", name}, {"plates", QJsonArray{}}};
}

using AnprShots::CutTexts;

} // namespace

// One test walks through the whole tab, so the set-up is made once: the look, the store, two
// simulated devices and the group they are picked from.
class TestAnprTaskShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    KelWorldDevice m_nvr, m_ipc;
    QString m_dir;
    std::unique_ptr<ShippedLook> m_look;

    DORN_HANDLE h() const { return m_store->h; }

    // A picture that cannot be saved marks the test as failed but returns from this helper only,
    // so the remaining pictures are still attempted.
    void Shot(QWidget* w, const QString& name) { QVERIFY(AnprShots::Save(w, m_dir, name)); }

    // The device must have been added to the simulated world first, because its port is read here.
    // The returned id is the one the client's store knows the device by.
    unsigned storeDevice(const KelWorldDevice& w)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(w.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(w.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(w.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetType(w.type);
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        DornCreateData(h(), VMSCategory::Device, dev.Get());
        return dev->GetID();
    }

    // Presses a channel of the "Plates" group as the operator does, and waits for the device.
    void pick(PageLprMonitorTask* page, int row)
    {
        // The row counts from 0 within the group: 0 to 3 are the recorder's channels and 4 is the
        // camera's. Expanding the group and setting the current index make the selection visible
        // in the picture; the press handler is what loads the channel.
        DornGroupTreeView* view = page->GroupTree()->Tree();
        QAbstractItemModel* tree = view->model();
        QModelIndex plates;
        for (int r = 0; r < tree->rowCount(); ++r)
            if (tree->index(r, 0).data().toString().startsWith(QStringLiteral("Plates")))
                plates = tree->index(r, 0);
        QVERIFY(plates.isValid());
        view->expand(plates);
        const QModelIndex channel = tree->index(row, 0, plates);
        view->setCurrentIndex(channel);
        page->GroupTree()->on_treeViewGroup_pressed(channel);
        QTRY_VERIFY_WITH_TIMEOUT(!page->Busy(), 30000);
    }

private slots:
    void initTestCase()
    {
        // Loaded before any window is made and kept in a member, so that the look holds for all
        // pictures.
        m_look = std::make_unique<ShippedLook>();
        QVERIFY(m_look->loaded);
        m_dir = AnprShots::Folder();
        m_store.reset(new DornTestStore("Plate-Task-Shot-Phrase1"));
        QVERIFY(m_store->ok());
        // The application gets the connection and the user's rights before PageAnpr is built.
        CVMSApplication::GetInstance()->SetServerHandle(h());
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        DeviceWorldTest::Clear();
        m_nvr.name = QStringLiteral("NVR-Lobby");
        m_nvr.password = QStringLiteral("lobby-secret-19");
        m_nvr.type = 1;
        m_nvr.channels = {KelWorldChannel(QStringLiteral("Lobby")), KelWorldChannel(QStringLiteral("Entrance")),
                          KelWorldChannel(QStringLiteral("Stairs")), KelWorldChannel(QStringLiteral("Parking"))};
        m_nvr.abilities = {17, 22};
        // "Entrance" is channel 2 and so one of the two plate channels. No tasks are given for it;
        // the rows the test counts are the ones the simulator supplies by itself.
        m_nvr.plates = QJsonObject{{"channels", QJsonArray{2, 4}}, {"libraries", QJsonArray{Library(1, "Residents"), Library(2, "Suppliers")}}};
        m_ipc.name = QStringLiteral("IPC-Gate");
        m_ipc.password = QStringLiteral("gate-secret-19");
        m_ipc.channels = {KelWorldChannel(QStringLiteral("Gate"))};
        m_ipc.abilities = {17, 22};
        m_ipc.plates = QJsonObject{{"channels", QJsonArray{1}}, {"libraries", QJsonArray{Library(1, "Allowlist"), Library(2, "Blocklist")}}};
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(m_ipc), 0);
        const unsigned nvr = storeDevice(m_nvr), ipc = storeDevice(m_ipc);
        for (unsigned d : {nvr, ipc})
            QVERIFY(DornTest::WaitDeviceState(h(), d, 28, 0, 20000));
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Plates"));
        // The recorder first, then the camera. The numbers passed to pick() depend on this order.
        for (unsigned d : {nvr, ipc}) {
            auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            DornGetVideoChnList(h(), d, channels.Get());
            auto device = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, d));
            for (IVMSData* c : channels->GetTable())
                group->InsertItem(VMSDataCast<IVMSDataDEV>(device.Get()), c);
        }
        QCOMPARE(DornAddGroup(h(), group.Get()), 0);
        QVERIFY(DornTest::WaitIdle(h(), 5000));
    }

    void cleanupTestCase()
    {
        // The store may not exist if the look failed to load in initTestCase. Otherwise pending
        // work ends first and the application lets go of the handle before the store that owns it
        // is destroyed.
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
    }

    void monitorTasks()
    {
        PageAnpr anpr(113);
        anpr.resize(1280, 720);
        anpr.show();
        // The window must be laid out before a picture is taken or its texts are measured.
        QVERIFY(QTest::qWaitForWindowExposed(&anpr));
        PageLprMonitorTask* page = anpr.MonitorTasks();
        QVERIFY(page);
        anpr.Tabs()->setCurrentIndex(2);
        page->GroupTree()->ReloadGroups();

        pick(page, 1); // Entrance
        QCOMPARE(page->RecorderTable()->model()->rowCount(), 2);
        Shot(&anpr, QStringLiteral("anpr-tasks-recorder.png"));
        // The texts are checked after the picture is saved, so a text that is cut off can be
        // looked at in the picture.
        QVERIFY2(CutTexts(&anpr).isEmpty(), qPrintable(CutTexts(&anpr).join(QStringLiteral("; "))));

        // Filled from the page's own choices for task 1 and opened with show(), which returns at
        // once. Going through ModifyTask would wait for an answer from the operator.
        LprUptMonitorTask dialog;
        dialog.SetLibraries(page->ChoicesFor(page->Model()->FindTask(1)));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Shot(&dialog, QStringLiteral("anpr-tasks-choice.png"));
        QVERIFY2(CutTexts(&dialog).isEmpty(), qPrintable(CutTexts(&dialog).join(QStringLiteral("; "))));
        dialog.close();

        // Row 4 follows the recorder's four channels. The same window changes to the camera's
        // pane.
        pick(page, 4); // Gate
        QCOMPARE(page->CameraTable()->model()->rowCount(), 2);
        Shot(&anpr, QStringLiteral("anpr-tasks-camera.png"));
        QVERIFY2(CutTexts(&anpr).isEmpty(), qPrintable(CutTexts(&anpr).join(QStringLiteral("; "))));
    }
};

int main(int argc, char** argv)
{
    // A platform given from outside is kept, so the pictures can also be made on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestAnprTaskShots test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_anpr_taskshots.moc"

// One-cell live panels and live dialogs deleted while the open of their cell still runs, against
// the in-process device simulator: the panel defers its cells' deletion, their queued open
// results still run after the panel has gone, and none of them may reach it.

#include "CellDataAccess.h"
#include "PreviewCell.h"
#include "PreviewCellPanel.h"
#include "PreviewDlg.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QPointer>
#include <QtTest>

#include <memory>

class TestLiveTeardown : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    KelWorldDevice m_cam;
    unsigned m_camId = 0;
    unsigned m_chnId = 0;

private slots:
    void initTestCase();
    void cleanupTestCase();

    void deletedWhileOpening_data();
    void deletedWhileOpening();
};

void TestLiveTeardown::initTestCase()
{
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);
    m_store.reset(new DornTestStore("Live-Teardown-Phrase3"));
    QVERIFY(m_store->ok());
    CVMSApplication::GetInstance()->SetServerHandle(m_store->h);

    DeviceWorldTest::Clear();
    m_cam.name = QStringLiteral("Lobby camera");
    m_cam.port = DeviceWorldTest::FreePort();
    m_cam.password = QStringLiteral("lobby-pass-412");
    m_cam.mainWidth = m_cam.subWidth = 320;
    m_cam.mainHeight = m_cam.subHeight = 180;
    m_cam.fps = 10;
    m_cam.channels << KelWorldChannel(QStringLiteral("Lobby"));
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
    QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, dev.Get()), 0);
    m_camId = dev->GetID();
    QVERIFY(DornTest::WaitDeviceState(m_store->h, m_camId, 28, 0, 20000));
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(m_store->h, m_camId, list.Get()) >= 1, 10000);
    auto* chn = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(0));
    QVERIFY(chn);
    m_chnId = chn->GetID();
    KelCoreSettings settings = KelCoreGetSettings();
    settings.openTimeoutMs = 30000;
    KelCoreSetSettings(settings);
}

void TestLiveTeardown::cleanupTestCase()
{
    if (m_store) {
        DornTest::WaitIdle(m_store->h, 5000);
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        m_store.reset();
    }
    DeviceWorldTest::Clear();
}

void TestLiveTeardown::deletedWhileOpening_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("delayMs");
    for (int delay : {0, 1, 3, 10}) {
        QTest::addRow("panel, %d ms", delay) << "panel" << delay;
        QTest::addRow("dialog, %d ms", delay) << "dialog" << delay;
        QTest::addRow("dialog closed, %d ms", delay) << "closed" << delay;
    }
}

// Each open is deleted a few milliseconds after it started; the open itself takes a good part of
// a second (the first picture), so its result always comes after the panel has gone.
void TestLiveTeardown::deletedWhileOpening()
{
    QFETCH(QString, owner);
    QFETCH(int, delayMs);
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(CellData::Lookup<IVMSDataCHN>(VMSType::Channel, m_chnId));
    QVERIFY(chn);
    // 17 rounds in each of the 12 rows: about 200 deletions in all.
    for (int i = 0; i < 17; ++i) {
        QPointer<PreviewCell> cell;
        if (owner == "panel") {
            auto* panel = new PreviewCellPanel;
            panel->resize(320, 180);
            panel->SetGridLayout(1, 1, 1, 1);
            panel->show();
            panel->OpenChannels(0, PreviewCellInfos{PreviewCellInfo(0, m_camId, m_chnId, 1, 2, 2, 0, 1, 0)});
            cell = panel->LiveCell(0);
            QTest::qWait(delayMs);
            delete panel;
        } else {
            auto* dlg = new PreviewDlg;
            dlg->show();
            dlg->SetData(chn.Get());
            cell = dlg->Panel()->LiveCell(0);
            QTest::qWait(delayMs);
            if (owner == "closed")
                dlg->OnClose();
            delete dlg;
        }
        QVERIFY(cell);
        // The cell's queued results run, then its deferred deletion.
        QVERIFY(QTest::qWaitFor([&cell] { return !cell; }, 20000));
    }
    // Nothing of the opens is left behind.
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_cam.port, 1, 1), 0, 20000);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestLiveTeardown test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_liveteardown.moc"

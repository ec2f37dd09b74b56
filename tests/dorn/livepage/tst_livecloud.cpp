// The live page with a device taken from a cloud account, against an in-process store, the
// in-process device world and the loopback stand-in of the cloud platforms: the device's entry
// holds no address and no device account, yet its channels, in the default group, play in the
// page's cells once the default group is dropped on them.
#include "LivePageTestKit.h"
#include "AllModules.h"
#include "cloud/CloudDeviceDetails.h"
#include "cloud/CloudDeviceEntry.h"
#include "cloud/CloudServers.h"
#include "cloud/DevSimCloud.h"
#include "dorn/cloud/CloudTestPlatform.h"
#include "core/CVMSApplication.h"
#include "groups/GroupChanWidget.h"
#include "preview/PagePreview.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSCloudAccountNimbo.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>
#include <VideoPanelEngine.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>

#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

using namespace LivePageTest;

// Made anew by init() for each test function and each data row, so entries, groups and screens of
// one run never reach the next.
struct Store : AppStore
{
    Store() : AppStore("Live-Cloud-Phrase1") {}
};

} // namespace

class TestLiveCloud : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Lives from initTestCase() to the end of the test object, across all tests and rows, so its
    // accounts, devices and shares pile up while the stores come and go.
    std::unique_ptr<DevSimCloud> m_cloud;
    // Null outside init() to cleanup(), so h() may be called only from within a test or after the
    // reset in init().
    std::unique_ptr<Store> m_store;

    DORN_HANDLE h() { return m_store->h; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The current settings are read first and written back whole, so only the open timeout
        // changes. Its 30 seconds equal the time the tests give a cell to show its channel.
        KelCoreSettings settings = KelCoreGetSettings();
        settings.openTimeoutMs = 30000;
        KelCoreSetSettings(settings);
        MediaHelper::InstallVideoPanelEngine();
        m_cloud.reset(new DevSimCloud(DevSimCloudOptions()));
        QVERIFY(m_cloud->Start(0, 0));
        // The certificate file lies in the temporary directory, which is why that directory is
        // checked first; it is removed along with m_dir.
        QVERIFY(CloudTest::TrustPlatform(*m_cloud, m_dir.filePath(QStringLiteral("ca.pem")), 20000));
        // The relay lets accounts in to their devices with the tokens of their logins.
        CloudTest::HookRelay(m_cloud.get(), true);
        DornTest::SetDeviceRecheckInterval(100);
    }

    // The relay hook was handed the bare pointer of m_cloud, so it is taken off here, while that
    // object still exists.
    void cleanupTestCase()
    {
        CloudTest::UnhookRelay();
        DeviceWorldTest::Clear();
    }

    // Qt Test runs this before each test function and each data row. The store's result code is
    // checked before its handle is used, and every new store has to be pointed at the local
    // platform again.
    void init()
    {
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        QCOMPARE(CloudTest::PointStoreAt(h(), *m_cloud), 0);
    }

    // Runs after a failed test too. The test's page is a local variable and is already gone by
    // then, so the order is page, store, then the simulated devices the store was connected to.
    void cleanup()
    {
        PagePreview::SetViewNameAsker(nullptr);
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    // The cells' addresses come from the entry's access address, which names no account: they
    // open with the session key of the account's relay login, and each cell shows its channel.
    void takenDevicePlaysInTheDefaultGroupsCells()
    {
        // Filled by hand, since AddWorldSite() would create an entry with an address and a user.
        // ShowsChannel() reads only cam.port from it, and cam is a reference, so the simulator
        // call and the later check work on the same object.
        WorldSite site;
        KelWorldDevice& cam = site.cam;
        cam.name = QStringLiteral("Taken yard");
        cam.password = QStringLiteral("yard-secret-77");
        cam.cloudId = QStringLiteral("VK-LIVE77");
        // ShownStamp() scales each grabbed picture to this size before decoding, so the camera has
        // to send exactly this size for the stamp to line up.
        cam.mainWidth = cam.subWidth = WorldWidth;
        cam.mainHeight = cam.subHeight = WorldHeight;
        cam.fps = 10;
        cam.channels << KelWorldChannel(QStringLiteral("Yard 1")) << KelWorldChannel(QStringLiteral("Yard 2"));
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("viewer@sight.test"), QStringLiteral("viewer-pass7")));
        DevSimCloud::Device bound;
        // The cloud id is what ties the three sides together: the simulated camera, the platform's
        // bound device and the store's entry all carry the same one.
        bound.cloudId = cam.cloudId;
        bound.name = cam.name;
        bound.owner = QStringLiteral("viewer@sight.test");
        bound.online = true;
        bound.channels = 2;
        m_cloud->AddDevice(2, bound);
        const auto account = CloudTest::StoreAccount(h(), QStringLiteral("viewer@sight.test"), QStringLiteral("viewer-pass7"));
        QVERIFY(account);
        auto dev = Make<IVMSDataCloudDev>();
        dev->SetCloudId(cam.cloudId);
        dev->SetName(cam.name);
        QCOMPARE(CloudDeviceEntry::Store(h(), account.Get(), {dev.Get()}), 0);
        auto devices = Make<IVMSList>();
        DornGetVMSObjectAll(h(), VMSType::Device, devices.Get());
        QCOMPARE(devices->GetCount(), 1);
        const auto* entry = VMSDataCast<IVMSDataDEV>(devices->GetDataByIndex(0));
        // Rules out a direct connection: with neither address nor user in the entry, the pictures
        // checked below can only come by way of the account. The entry belongs to the devices
        // list, which must outlive this pointer.
        QVERIFY(entry->GetAddress().isEmpty() && entry->GetUser().isEmpty());
        site.dev = entry->GetID();
        QVERIFY(DornTest::WaitDeviceState(h(), site.dev, 28, 0, 20000));
        auto group = Make<IVMSDataGRP>();
        // The whole condition is evaluated again on every poll, so the group is fetched afresh
        // each time, and its count is read only after a successful fetch.
        QTRY_VERIFY_WITH_TIMEOUT(DornGetGroup(h(), IVMSDataGRP::DefaultGroupId, group.Get()) == 0 &&
                                     group->GetVideoItemCount() == 2,
                                 20000);

        const unsigned screen = AddScreen(*m_store);
        auto page = OpenPage(screen, 0);
        QVERIFY(WaitRecords(h(), page.get(), 0));
        page->show();
        // ShownStamp() rejects a view that is not visible, so the page must be on screen before
        // any picture is compared.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // Source 0 drags a whole group, whose id stands both as the group and as the only id in
        // the list. Dropped on cell 0, its two channels fill cells 0 and 1.
        QCOMPARE(page->OnAddChannelIndex(0, DragMessage(0, IVMSDataGRP::DefaultGroupId, {IVMSDataGRP::DefaultGroupId})), 0);
        QVERIFY(WaitRecords(h(), page.get(), 2));
        for (int i = 0; i < 2; ++i) {
            INFRA::VideoGrid* cell = page->VideoPanel()->GetIndexGrid(i, false);
            QVERIFY(cell && cell->GetGridData());
            // Cells count from 0 and channels from 1, so cell 0 must show channel 1 and cell 1
            // channel 2.
            QTRY_VERIFY2_WITH_TIMEOUT(ShowsChannel(cell, site, i + 1),
                                      qPrintable(QStringLiteral("cell %1: error %2").arg(i).arg(cell->GetErr())), 30000);
        }
        page->OnCloseAllWnd();
        QVERIFY(WaitRecords(h(), page.get(), 0));
    }

    // Qt Test pairs this with the test by the _data suffix. The column's name and type must match
    // the QFETCH in the test.
    void givenUpShareLeavesCellsGroupsAndRelay_data()
    {
        QTest::addColumn<bool>("byGiver");
        QTest::newRow("given up by its receiver") << false;
        QTest::newRow("ended by its giver") << true;
    }

    // A share that ends: the device's relay ends the receiver's session at once, and the
    // receiver's entry then goes as a device deletion goes: the cells of its channels close, its
    // channels leave the default group and the page's group tree.
    void givenUpShareLeavesCellsGroupsAndRelay()
    {
        QFETCH(bool, byGiver);
        // The platform outlives the rows: each row has accounts and a device of its own.
        const QString row = QLatin1String(byGiver ? "g" : "r");
        const QString lender = QStringLiteral("lender-%1@sight.test").arg(row);
        WorldSite site;
        KelWorldDevice& cam = site.cam;
        cam.name = QStringLiteral("Lent lobby");
        cam.password = QStringLiteral("lobby-secret-78");
        // Row "r" gives an id ending in R and row "g" one ending in G, so the second row does not
        // meet the device or the ended share of the first.
        cam.cloudId = QStringLiteral("VK-LENT78") + row.toUpper();
        cam.mainWidth = cam.subWidth = WorldWidth;
        cam.mainHeight = cam.subHeight = WorldHeight;
        cam.fps = 10;
        cam.channels << KelWorldChannel(QStringLiteral("Lobby 1")) << KelWorldChannel(QStringLiteral("Lobby 2"));
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        QVERIFY(m_cloud->AddAccount(2, lender, QStringLiteral("lender-pass8")));
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("borrower-%1@sight.test").arg(row), QStringLiteral("borrower-pass8")));
        DevSimCloud::Device bound;
        bound.cloudId = cam.cloudId;
        bound.name = cam.name;
        bound.owner = lender;
        bound.online = true;
        bound.channels = 2;
        m_cloud->AddDevice(2, bound);
        DevSimCloud::Share share;
        share.cloudId = cam.cloudId;
        share.giver = bound.owner;
        share.receiver = QStringLiteral("borrower-%1@sight.test").arg(row);
        share.state = 1;
        m_cloud->AddShare(2, share);
        // Only the receiver's account enters the store; the giver is known to the platform alone.
        const auto account = CloudTest::StoreAccount(h(), share.receiver, QStringLiteral("borrower-pass8"));
        QVERIFY(account);
        auto dev = Make<IVMSDataCloudDev>();
        dev->SetCloudId(cam.cloudId);
        dev->SetName(cam.name);
        dev->SetFromShare(true);
        dev->SetState(2);
        QCOMPARE(CloudDeviceEntry::Store(h(), account.Get(), {dev.Get()}), 0);
        auto devices = Make<IVMSList>();
        DornGetVMSObjectAll(h(), VMSType::Device, devices.Get());
        QCOMPARE(devices->GetCount(), 1);
        site.dev = devices->GetDataByIndex(0)->GetID();
        QVERIFY(DornTest::WaitDeviceState(h(), site.dev, 28, 0, 20000));
        auto group = Make<IVMSDataGRP>();
        QTRY_VERIFY_WITH_TIMEOUT(DornGetGroup(h(), IVMSDataGRP::DefaultGroupId, group.Get()) == 0 &&
                                     group->GetVideoItemCount() == 2,
                                 20000);
        // Sessions are counted per device and account. Without this check, the zero expected after
        // the share ends would also pass if no session had ever been opened.
        const int sessionsBefore = DeviceWorldTest::Simulator()->CloudSessions(cam.cloudId, share.receiver);
        QVERIFY(sessionsBefore > 0);

        const unsigned screen = AddScreen(*m_store);
        auto page = OpenPage(screen, 0);
        QVERIFY(WaitRecords(h(), page.get(), 0));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QCOMPARE(page->OnAddChannelIndex(0, DragMessage(0, IVMSDataGRP::DefaultGroupId, {IVMSDataGRP::DefaultGroupId})), 0);
        QVERIFY(WaitRecords(h(), page.get(), 2));
        QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(page->VideoPanel()->GetIndexGrid(0, false), site, 1), 30000);
        QTreeView* tree = page->GroupTree()->findChild<QTreeView*>();
        QVERIFY(tree);
        // Adds up the rows one level below the top, the channels under each group: a lone default
        // group with two channels gives 2. The model is asked for on each call, and the tree must
        // still exist, so the page has to outlive the lambda's use.
        const auto treeChannels = [tree] {
            QAbstractItemModel* m = tree->model();
            int n = 0;
            for (int r = 0; r < m->rowCount(); ++r)
                n += m->rowCount(m->index(r, 0));
            return n;
        };
        QTRY_COMPARE(treeChannels(), 2);

        // Given up on the platform, then its entries go, as the details window does it.
        const KelRefPtr<VMSCloudConfig> config = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(2));
        QVERIFY(config);
        // The receiver's side of the request: the device plus the login kept in the store. Only
        // the branch where the receiver gives up the share uses it.
        auto request = Make<IVMSDataDEV>();
        request->SetCloudID(cam.cloudId);
        request->SetAccount(account->GetUser());
        request->SetAccountPwd(account->GetPwd());
        // The giver signs in with its own login and names the receiver in the record; the receiver
        // signs in as itself and names only the device.
        if (byGiver) {
            tag_NimboCLOUD_SHARE_DEVICE record;
            // Zeroed so that the fields not filled below hold no stray bytes.
            memset(&record, 0, sizeof(record));
            VMSCloudAccountNimbo::CopyText(record.cloudId, sizeof(record.cloudId), cam.cloudId.toUtf8());
            VMSCloudAccountNimbo::CopyText(record.account, sizeof(record.account), share.receiver.toUtf8());
            QCOMPARE(VMSCloudAccountNimbo::CancelFriendShare(lender.toUtf8().constData(), "lender-pass8", config.Get(), &record), 0);
        } else {
            QCOMPARE(VMSCloudAccountNimbo::ExitDeviceShare(request.Get(), config.Get()), 0);
        }
        // Compared once, without retrying: when either call returns, the share and the receiver's
        // relay sessions must already be gone.
        QVERIFY(m_cloud->Shares(2).isEmpty());
        QCOMPARE(DeviceWorldTest::Simulator()->CloudSessions(cam.cloudId, share.receiver), 0);
        // The window is never shown; it serves only to remove the entry by cloud id, with the
        // account set and an empty device list.
        CloudDeviceDetails details;
        auto none = Make<IVMSArray>();
        details.SetCloudDevices(account.Get(), none.Get());
        QCOMPARE(details.RemoveLocalDevices(cam.cloudId), 0);

        // Nothing here tells the page to close its cells, so the count can fall from 2 to 0 only
        // because the page follows the entry's removal.
        QVERIFY(WaitRecords(h(), page.get(), 0));
        for (int i = 0; i < 2; ++i) {
            INFRA::VideoGrid* cell = page->VideoPanel()->GetIndexGrid(i, false);
            // A cell that no longer exists counts as closed, as does one left without data.
            QVERIFY(!cell || !cell->GetGridData());
        }
        auto all = Make<IVMSList>();
        // The default group itself stays, as the only group, and is merely emptied.
        QCOMPARE(DornGetGroupList(h(), all.Get(), 0), 1);
        QCOMPARE(VMSDataCast<IVMSDataGRP>(all->GetDataByIndex(0))->GetVideoItemCount(), 0);
        // Retried, unlike the store's count above, because the tree may catch up with the store a
        // little later.
        QTRY_COMPARE(treeChannels(), 0);
    }
};

// The platform variable has to be set before the application object is built, since Qt reads it
// then; offscreen lets the pages open without a display. The test object is declared after the
// application and so is destroyed before it. The exit code is qExec's result, 0 when every test
// passed.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    TestLiveCloud test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livecloud.moc"

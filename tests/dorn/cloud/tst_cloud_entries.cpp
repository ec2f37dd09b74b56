// Device-list entries of devices taken from a cloud account, against an in-process store, the
// in-process device world and the loopback stand-in of the cloud platforms: the entries' channels
// join the default group at their first login, and play in a live cell although the entry holds
// no address and no device account (only the account's login through the relay).
#include "PreviewActionCtrl.h"
#include "PreviewCell.h"
#include "PreviewCellPanel.h"
#include "cloud/AddCloudDevice.h"
#include "cloud/CloudDeviceDetails.h"
#include "cloud/CloudDeviceEntry.h"
#include "cloud/CloudServers.h"
#include "cloud/DevSimCloud.h"
#include "dorn/cloud/CloudTestPlatform.h"
#include "core/CVMSApplication.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/RenderView.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const int SubWidth = 320, SubHeight = 180, MainWidth = 640, MainHeight = 360;

bool StampAt(PreviewCell* cell, FrameStamp::Stamp* s, int width, int height)
{
    INFRA::RenderView* view = cell->GetRenderView(0);
    if (!view || !view->isVisible())
        return false;
    const QImage img = cell->grab(view->geometry())
                           .toImage()
                           .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    return FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
}

// The stamp of the picture the cell shows, main or sub.
bool StampOf(PreviewCell* cell, FrameStamp::Stamp* s)
{
    return StampAt(cell, s, SubWidth, SubHeight) || StampAt(cell, s, MainWidth, MainHeight);
}

KelRefPtr<IVMSList> All(DORN_HANDLE h, int type)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(h, type, list.Get());
    return list;
}

} // namespace

class TestCloudEntries : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<DevSimCloud> m_cloud;
    std::unique_ptr<DornTestStore> m_store;
    int m_serial = 0;

    // A world device of two channels on platform 2, bound to a new account unless it is left
    // free to be bound; the account is stored with its saved password (the device link logs in
    // with it). The account's object.
    KelRefPtr<IVMSDataCloud> BoundDevice(KelWorldDevice* w, bool owned = true)
    {
        const QString n = QString::number(++m_serial);
        const QString user = QStringLiteral("taker%1@sight.test").arg(n);
        const QString password = QStringLiteral("taker-pass%1").arg(n);
        if (!m_cloud->AddAccount(2, user, password))
            return {};
        w->name = QStringLiteral("Yard ") + n;
        w->password = QStringLiteral("yard-secret-") + n;
        w->cloudId = QStringLiteral("VK-TAKEN%1").arg(n);
        w->mainWidth = MainWidth;
        w->mainHeight = MainHeight;
        w->subWidth = SubWidth;
        w->subHeight = SubHeight;
        w->fps = 10;
        w->channels << KelWorldChannel(QStringLiteral("Gate")) << KelWorldChannel(QStringLiteral("Drive"));
        if (DeviceWorldTest::AddDevice(*w) != 0)
            return {};
        DevSimCloud::Device bound;
        bound.cloudId = w->cloudId;
        bound.name = w->name;
        bound.code = QStringLiteral("CODE") + n;
        bound.deviceUser = w->user;
        bound.devicePassword = w->password;
        bound.owner = owned ? user : QString();
        bound.online = true;
        bound.channels = 2;
        m_cloud->AddDevice(2, bound);
        return CloudTest::StoreAccount(m_store->h, user, password);
    }

    // The device-list entry of a cloud id, null when there is none.
    KelRefPtr<IVMSDataDEV> EntryOf(const QString& cloudId)
    {
        const KelRefPtr<IVMSList> all = All(m_store->h, VMSType::Device);
        for (int i = 0; i < all->GetCount(); ++i) {
            auto* d = VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(i));
            if (d && d->GetCloudID() == cloudId)
                return KelRefPtr<IVMSDataDEV>::Retain(d);
        }
        return {};
    }

    // The channel ids of a device by channel number, once the device reported them.
    QHash<int, unsigned> ChannelsOf(unsigned devId, int count)
    {
        QHash<int, unsigned> out;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (int tries = 0; tries < 200 && DornGetVideoChnList(m_store->h, devId, list.Get()) < count; ++tries) {
            list->Clear();
            QTest::qWait(50);
        }
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* chn = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(i)))
                out.insert(chn->GetChnIndex(), chn->GetID());
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        DornConfiguration::GetDornConfig()->GetFileOption().picturePath = m_dir.filePath(QStringLiteral("pictures"));
        DornConfiguration::GetDornConfig()->GetFileOption().recordPath = m_dir.filePath(QStringLiteral("records"));
        m_cloud.reset(new DevSimCloud(DevSimCloudOptions()));
        QVERIFY(m_cloud->Start(0, 0));
        QVERIFY(CloudTest::TrustPlatform(*m_cloud, m_dir.filePath(QStringLiteral("ca.pem")), 20000));
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        DeviceWorldTest::Clear();
        // The relay lets accounts in to their devices with the tokens of their logins.
        CloudTest::HookRelay(m_cloud.get());
        DornTest::SetDeviceRecheckInterval(100);
    }

    void cleanupTestCase()
    {
        CloudTest::UnhookRelay();
        DeviceWorldTest::Clear();
    }

    void init()
    {
        m_store.reset(new DornTestStore("cloud-entries-only1"));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(m_store->h);
        QCOMPARE(CloudTest::PointStoreAt(m_store->h, *m_cloud), 0);
    }

    void cleanup()
    {
        if (m_store)
            DornTest::WaitIdle(m_store->h, 5000);
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        m_store.reset();
    }

    // Taken from the account's device list ("Add to List" of the details window), or bound by
    // its verification code with "add to the device list" ticked: at its first login through
    // the relay the entry's channels join the default group, as those of other devices added
    // to a group do.
    void entryJoinsTheDefaultGroup_data()
    {
        QTest::addColumn<bool>("bind");
        QTest::newRow("added from the account's list") << false;
        QTest::newRow("bound by its code") << true;
    }

    void entryJoinsTheDefaultGroup()
    {
        QFETCH(bool, bind);
        KelWorldDevice w;
        const KelRefPtr<IVMSDataCloud> account = BoundDevice(&w, !bind);
        QVERIFY(account);
        if (bind) {
            DevSimCloud::Device free;
            QVERIFY(m_cloud->FindDevice(w.cloudId, &free));
            AddCloudDevice dialog;
            dialog.SetCloudDevice(account.Get(), nullptr);
            dialog.findChild<QLineEdit*>(QStringLiteral("devNameEdt"))->setText(w.name);
            dialog.findChild<QLineEdit*>(QStringLiteral("cloudIdEdt"))->setText(w.cloudId);
            dialog.findChild<QComboBox*>(QStringLiteral("methodCbx"))->setCurrentIndex(0);
            dialog.findChild<QLineEdit*>(QStringLiteral("codeEdt"))->setText(free.code);
            dialog.OnAddDevice();
            QCOMPARE(dialog.GetResult(), 0);
        } else {
            VMSCloudAccount* service = account->GetAccount();
            auto config = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(2));
            QVERIFY(config);
            service->SetConfig(config.Get());
            service->SetCredentials(account->GetUser(), account->GetPwd());
            auto devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
            QCOMPARE(service->LoadDevices(devices.Get(), true), 0);
            QCOMPARE(devices->GetCount(), 1);
            CloudDeviceDetails details;
            details.SetCloudDevices(account.Get(), devices.Get());
            QCOMPARE(details.AddDevices({VMSDataCast<IVMSDataCloudDev>(details.OwnModel()->GetRowData(0))}), 0);
        }
        const KelRefPtr<IVMSDataDEV> entry = EntryOf(w.cloudId);
        QVERIFY(entry);
        QVERIFY(entry->IsGrouped());
        QVERIFY(DornTest::WaitDeviceState(m_store->h, entry->GetID(), 28, 0, 20000));
        const QHash<int, unsigned> channels = ChannelsOf(entry->GetID(), 2);
        QCOMPARE(channels.size(), 2);
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        QTRY_VERIFY_WITH_TIMEOUT(DornGetGroup(m_store->h, IVMSDataGRP::DefaultGroupId, group.Get()) == 0 &&
                                     group->GetVideoItem(channels.value(1)) && group->GetVideoItem(channels.value(2)),
                                 10000);
        DeviceWorldTest::RemoveDevice(w.address, w.port);
    }

    // The entry holds no address and no device account: its channel opens in a live cell with
    // what the account's login through the relay gave, and the device's pictures arrive.
    void takenChannelPlaysInALiveCell()
    {
        KelWorldDevice w;
        const KelRefPtr<IVMSDataCloud> account = BoundDevice(&w);
        QVERIFY(account);
        auto dev = KelRefPtr<IVMSDataCloudDev>::Adopt(IVMSDataCloudDev::CreateObject());
        dev->SetCloudId(w.cloudId);
        dev->SetName(w.name);
        QCOMPARE(CloudDeviceEntry::Store(m_store->h, account.Get(), {dev.Get()}), 0);
        const KelRefPtr<IVMSDataDEV> entry = EntryOf(w.cloudId);
        QVERIFY(entry);
        QVERIFY(entry->GetAddress().isEmpty() && entry->GetUser().isEmpty());
        QVERIFY(DornTest::WaitDeviceState(m_store->h, entry->GetID(), 28, 0, 20000));
        const QHash<int, unsigned> channels = ChannelsOf(entry->GetID(), 2);
        QCOMPARE(channels.size(), 2);

        PreviewCellPanel panel;
        panel.resize(640, 360);
        panel.SetGridLayout(1, 1, 1, 1);
        panel.show();
        panel.OpenChannels(0, PreviewCellInfos{PreviewCellInfo(0, entry->GetID(), channels.value(2), 2, 2, 2, 0, 1, 0)});
        PreviewCell* cell = panel.LiveCell(0);
        QVERIFY(cell);
        FrameStamp::Stamp s;
        QTRY_VERIFY2_WITH_TIMEOUT(StampOf(cell, &s) && s.channel == 2 && !s.recorded,
                                  qPrintable(QStringLiteral("cell error %1 %2")
                                                 .arg(cell->Status().GetStream().errorCode)
                                                 .arg(cell->Status().GetStream().errorText)),
                                  30000);
        QCOMPARE(cell->Status().GetStream().errorCode, 0);
        QVERIFY(cell->Ctrl()->LiveState().liveOpen > 0);
        DeviceWorldTest::RemoveDevice(w.address, w.port);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestCloudEntries test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cloud_entries.moc"

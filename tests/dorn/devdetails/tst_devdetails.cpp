// The device details dialog against devices of the simulated world: online users, disks and
// recording states read from the device, the device row, failures and the channel delegate.
#include "../ShippedPictures.h"
#include "../TextsWhole.h"
#include "support/ShotDir.h"
#include "core/CVMSApplication.h"
#include "devices/details/DeviceDetailInfo.h"
#include "devices/details/DeviceInfoModel.h"
#include "devices/details/OnlineUserModel.h"
#include "devices/details/RecordStatusModel.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableView.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>

#include <QDateTime>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <test/DornTestStore.h>

#include <memory>

namespace {

const char* const AdminPassword = "Details-Admin-Phrase1";
// Used for the simulated device and for its stored record. Both must agree, or the device link
// could not log in.
const QString DevicePassword = QStringLiteral("Device-Phrase-7");
// An upper limit only; the waits end as soon as their condition holds.
constexpr int WaitMs = 10000;
// A fixed time, so that the login column can be compared with an exact text.
const unsigned LoginTime = 1700000000;

// Needs the application object that main creates; Store hands its server handle to the client code
// through it.
CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// An NVR of the simulator on free ports; tag gives its name.
KelWorldDevice Nvr(int tag)
{
    KelWorldDevice w;
    // The tag only makes the name, for example "NVR-47101" in the dialog's title. It is not the
    // port, which is picked from the free ones.
    w.name = QStringLiteral("NVR-%1").arg(tag);
    w.port = DeviceWorldTest::FreePort();
    w.type = IVMSDataDEV::NVR;
    w.password = DevicePassword;
    w.mac = QStringLiteral("00:11:22:33:44:55");
    w.version = QStringLiteral("V1.2 Build:2020-01-02");
    for (int i = 1; i <= 3; ++i) {
        KelWorldChannel c;
        c.name = QStringLiteral("Lane %1").arg(i);
        // Channels 1 and 3 record and channel 2 does not, so the expected column reads on, off, on
        // and a shifted row would show.
        c.recording = i != 2;
        w.channels << c;
    }
    // Size and used space in megabytes. Together 2097152 MB are 2.00TB, and with 524288 MB used,
    // 1572864 MB or 1.50TB are free, which gives the expected text "1.50TB/2.00TB".
    w.disks << KelWorldDisk{QStringLiteral("HDD1"), 1048576, 524288, false, 0}
            << KelWorldDisk{QStringLiteral("HDD2"), 1048576, 0, false, 0};
    w.onlineUsers << KelWorldUser{QStringLiteral("admin"), QStringLiteral("127.0.0.1"), QStringLiteral("CMS"), LoginTime}
                  << KelWorldUser{QStringLiteral("viewer"), QStringLiteral("127.0.0.2"), QStringLiteral("WEB"),
                                  LoginTime + 60};
    w.alarmInputs << QStringLiteral("Door");
    w.alarmOutputs = 2;
    return w;
}

// A logged-in store in a temporary folder, as the application's connection.
struct Store : DornTestStore
{
    Store()
        : DornTestStore(AdminPassword)
    {
        // The handle is opened by the base class, whose constructor has already run here. From now
        // on the client code finds this store through the application.
        app()->SetServerHandle(h);
    }
    // Runs before the destructor of the base class, so the application no longer holds the handle
    // when the store behind it goes away.
    ~Store()
    {
        app()->SetServerHandle(nullptr);
    }
    // Stores a record with the address, port and login of the simulated device. Returns the new
    // id, or 0 if the store refuses it, which AddOnline takes as a failure.
    unsigned Add(const KelWorldDevice& w)
    {
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(w.name);
        dev->SetAddress(w.address);
        dev->SetIPPort(w.port);
        dev->SetUser(w.user);
        dev->SetPwd(DevicePassword);
        dev->SetProtocal(w.protocol);
        dev->SetType(w.type);
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        return DornCreateData(h, VMSCategory::Device, dev.Get()) == 0 ? dev->GetID() : 0;
    }
    // Reads the record anew on each call, so the result shows what is stored now. Gives null when
    // the read fails.
    KelRefPtr<IVMSDataDEV> Get(unsigned id)
    {
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        return DornGetDev(h, id, dev.Get()) == 0 ? dev : nullptr;
    }
    // The stored device once the device link has brought it online (with its channels).
    KelRefPtr<IVMSDataDEV> AddOnline(KelWorldDevice w)
    {
        // The simulated device is set up before its record is stored, so that there is something
        // to connect to when the link first tries.
        DeviceWorldTest::AddDevice(w);
        const unsigned id = Add(w);
        if (!id || !DornTest::WaitDeviceState(h, id, 28, 0, WaitMs))
            return nullptr;
        // Read again only after the wait, because the object built in Add knows nothing of the
        // channels the link has brought in.
        return Get(id);
    }

};

QString Cell(QAbstractItemModel* model, int row, int column)
{
    return model->index(row, column).data().toString();
}

// Takes the whole column from top to bottom, so one comparison checks the values, their order and
// the number of rows. An empty model gives an empty list.
QStringList Column(QAbstractItemModel* model, int column)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << Cell(model, r, column);
    return out;
}

// A device that is neither stored nor simulated. Its fixed counts are the source of the texts
// "1/2" for audio and "4/3" for alarm in deviceRow, and its MAC address is left unset on purpose
// for the same test.
KelRefPtr<IVMSDataDEV> PlainDevice(int type, const QString& protocol, const QString& version)
{
    KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetType(type);
    dev->SetProtocal(protocol);
    dev->SetNewVersion(version);
    dev->SetPortIAudioNumber(1);
    dev->SetPortOAudioNumber(2);
    dev->SetPortINumber(4);
    dev->SetPortONumber(3);
    return dev;
}

} // namespace

// Each test gets an empty device world, a new store and a new dialog from init. Most then bring a
// simulated NVR online with AddOnline, show it with load and compare the models and labels of the
// dialog with the values set in Nvr.
class TestDevDetails : public QObject
{
    Q_OBJECT

    std::unique_ptr<Store> m_store;
    // Declared after the store, so it is destroyed first here as well; its URL source reads from
    // m_store.
    std::unique_ptr<DeviceDetailInfo> m_dialog;
    QString m_cgiOverride;
    // A flag of its own, because an empty override is meaningful too: it stands for a device
    // without a CGI URL.
    bool m_useOverride = false;

    DeviceDetailInfo& dialog() { return *m_dialog; }
    // A new dialog (its texts in the language installed now).
    void makeDialog()
    {
        m_dialog = std::make_unique<DeviceDetailInfo>();
        // The device manager page answers the URL in the client; here the store does.
        dialog().SetCgiUrlSource([this](unsigned id) {
            // Checked at each call and not when the dialog is made, so a test can change the URL
            // between two reads of the same dialog.
            if (m_useOverride)
                return m_cgiOverride;
            KelRefPtr<IVMSDataDEV> dev = m_store->Get(id);
            // A record that cannot be read gives an empty URL, the same answer as for a device
            // that has none.
            return dev ? dev->GetCgiUrl() : QString();
        });
    }
    QString storageText() { return dialog().findChild<QLabel*>(QStringLiteral("storage_lbl"))->text(); }

    // Shows the device and waits for its read to come back.
    bool load(IVMSDataDEV* dev)
    {
        // A refused device ends here at once, without waiting for a read that was never started.
        if (dialog().SetDevice(dev) != 0)
            return false;
        dialog().LoadDeviceInfo();
        // Both the loading state and the busy display must be gone. True only means that the read
        // is over, not that it went well: the tests of failed reads expect true here and then look
        // at the notice.
        return QTest::qWaitFor([this] { return !dialog().IsLoading() && !dialog().findChild<INFRA::BusyLoading*>(); },
                               WaitMs);
    }

private slots:
    // A short interval lets the link notice devices going on and off quickly; without it the waits
    // for a state could take much longer. Set once for all tests.
    void initTestCase() { DornTest::SetDeviceRecheckInterval(50); }

    // The world is cleared first, so no device of the last test is left when the new store opens.
    // If the store does not open, Qt Test skips the test function.
    void init()
    {
        DeviceWorldTest::Clear();
        m_store = std::make_unique<Store>();
        QVERIFY(m_store->ok());
        m_useOverride = false;
        makeDialog();
    }

    void cleanup()
    {
        // The dialog goes before the store, as its URL source and its reads still use the store.
        m_dialog.reset();
        m_store.reset();
    }

    void setDeviceRefusesOtherObjects()
    {
        QCOMPARE(dialog().SetDevice(nullptr), -1);
        KelRefPtr<IVMSDataCHN> chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        // An object of another type has its own result, different from the -1 for null, and
        // neither call may leave a device behind in the dialog.
        QCOMPARE(dialog().SetDevice(chn.Get()), -4);
        QVERIFY(!dialog().GetDevice());
        KelRefPtr<IVMSDataDEV> dev = PlainDevice(0, QStringLiteral("vesk"), QString());
        QCOMPARE(dialog().SetDevice(dev.Get()), 0);
        QCOMPARE(dialog().GetDevice(), dev.Get());
        // One reference is held by this test and one by the dialog. The dialog shares the object
        // and does not copy it, so the caller may release its own pointer.
        QCOMPARE(dev->GetRef(), 2);
    }

    void readsUsersDisksAndRecordingStates()
    {
        KelRefPtr<IVMSDataDEV> dev = m_store->AddOnline(Nvr(47101));
        QVERIFY(dev);
        QVERIFY(load(dev.Get()));
        // No language is installed in this test, so texts appear as their keys. The title is the
        // key followed by a dash and the device's name.
        QCOMPARE(dialog().GetTitle(), QStringLiteral("K0451_DevStatus-NVR-47101"));

        OnlineUserModel* users = dialog().GetOnlineUserModel();
        QCOMPARE(users->rowCount(), 2);
        QCOMPARE(Column(users, OnlineUserModel::ColNumber), QStringList({"1", "2"}));
        QCOMPARE(Column(users, OnlineUserModel::ColUser), QStringList({"admin", "viewer"}));
        QCOMPARE(Column(users, OnlineUserModel::ColIP), QStringList({"127.0.0.1", "127.0.0.2"}));
        // The device reports "CMS" for the first user, and the model turns it into "CMS/VMS";
        // "WEB" is shown as it came.
        QCOMPARE(Column(users, OnlineUserModel::ColLoginType), QStringList({"CMS/VMS", "WEB"}));
        // The expected text is made in local time as well, so the test holds in any time zone.
        QCOMPARE(Cell(users, 0, OnlineUserModel::ColLoginTime),
                 QDateTime::fromSecsSinceEpoch(LoginTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));

        // Two disks of 1 TB, one half used: free first.
        QCOMPARE(storageText(), QStringLiteral("K9431_Record_Storage: 1.50TB/2.00TB"));

        RecordStatusModel* channels = dialog().GetRecordStatusModel();
        QCOMPARE(Column(channels, RecordStatusModel::ColNumber), QStringList({"1", "2", "3"}));
        QCOMPARE(Column(channels, RecordStatusModel::ColName), QStringList({"Lane 1", "Lane 2", "Lane 3"}));
        // The cell holds a state number and no text; onlineStateIsDrawnAsAColouredMark checks what
        // is painted for it.
        QCOMPARE(Column(channels, RecordStatusModel::ColOnline), QStringList({"2", "2", "2"}));
        QCOMPARE(Column(channels, RecordStatusModel::ColRecord),
                 QStringList({"K4523_BtnStartServer", "K6556_OFF", "K4523_BtnStartServer"}));

        DeviceInfoModel* row = dialog().GetDeviceModel();
        QCOMPARE(row->rowCount(), 1);
        QCOMPARE(Cell(row, 0, DeviceInfoModel::ColMac), QStringLiteral("00:11:22:33:44:55"));
        // Taken from the end of the version text "V1.2 Build:2020-01-02", not from a field of its
        // own.
        QCOMPARE(Cell(row, 0, DeviceInfoModel::ColBuildDate), QStringLiteral("2020-01-02"));

        // Refresh reads the device again.
        QVERIFY(DeviceWorldTest::SetRecording(dev->GetAddress(), dev->GetIPPort(), 2, true));
        dialog().OnRefreshBtnClick();
        QVERIFY(QTest::qWaitFor([this] { return !dialog().IsLoading(); }, WaitMs));
        // Channel 2 of the device is row 1 of the model. The comparison is repeated for a while,
        // in case the row changes a little after the loading state ends.
        QTRY_COMPARE(Cell(channels, 1, RecordStatusModel::ColRecord), QStringLiteral("K4523_BtnStartServer"));
    }

    // The rows come from the channels of the device shown, the recording states from the CGI side.
    // The two are set apart here through the URL, so that there are fewer states than rows.
    void channelsPastTheRecordStatesShowNoState()
    {
        KelRefPtr<IVMSDataDEV> dev = m_store->AddOnline(Nvr(47111));
        QVERIFY(dev);
        // The CGI side answers for a device with one channel only.
        KelWorldDevice small = Nvr(47112);
        small.channels = {small.channels.first()};
        QCOMPARE(DeviceWorldTest::AddDevice(small), 0);
        m_useOverride = true;
        // The port is read after AddDevice has taken the small device. The dialog still shows the
        // first NVR, and only its CGI calls go to the other one.
        m_cgiOverride = QStringLiteral("http://127.0.0.1:%1").arg(small.httpPort);
        QVERIFY(load(dev.Get()));
        QCOMPARE(Column(dialog().GetRecordStatusModel(), RecordStatusModel::ColRecord),
                 QStringList({"K4523_BtnStartServer", "--", "--"}));

        // No CGI connection at all: every channel without a state, users still shown.
        m_cgiOverride = QStringLiteral("http://127.0.0.1:1");
        // Nothing is expected to answer on port 1. The read still counts as done: the states are
        // lost, but the two users remain because they do not come over this URL.
        QVERIFY(load(dev.Get()));
        QCOMPARE(Column(dialog().GetRecordStatusModel(), RecordStatusModel::ColRecord),
                 QStringList({"--", "--", "--"}));
        QCOMPARE(dialog().GetOnlineUserModel()->rowCount(), 2);
    }

    void deviceChangedDuringAReadShowsTheNewOne()
    {
        KelRefPtr<IVMSDataDEV> first = m_store->AddOnline(Nvr(47161));
        KelWorldDevice other = Nvr(47162);
        // A single user with a name the first device does not have, so any row left from the first
        // read would be seen.
        other.onlineUsers = {KelWorldUser{QStringLiteral("guest"), QStringLiteral("127.0.0.3"), QStringLiteral("WEB"), 0}};
        KelRefPtr<IVMSDataDEV> second = m_store->AddOnline(other);
        QVERIFY(first && second);
        QCOMPARE(dialog().SetDevice(first.Get()), 0);
        // Started without waiting, so this read may still be running when the second device is
        // set. Its late answer must not end up in the dialog.
        dialog().LoadDeviceInfo();
        // The owner switches devices before the first read may have come back.
        QVERIFY(load(second.Get()));
        QCOMPARE(Column(dialog().GetOnlineUserModel(), OnlineUserModel::ColUser), QStringList{"guest"});
        QCOMPARE(dialog().GetTitle(), QStringLiteral("K0451_DevStatus-NVR-47162"));
    }

    void failedReadKeepsTheSameDevicesRows_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("device went offline") << true;
        // An empty URL makes the whole read fail with a notice, unlike a URL that nobody answers,
        // which only costs the recording states.
        QTest::newRow("no CGI URL") << false;
    }
    void failedReadKeepsTheSameDevicesRows()
    {
        QFETCH(bool, offline);
        KelRefPtr<IVMSDataDEV> dev = m_store->AddOnline(Nvr(47121));
        QVERIFY(dev);
        QVERIFY(load(dev.Get()));
        QCOMPARE(dialog().GetOnlineUserModel()->rowCount(), 2);

        if (offline)
            QVERIFY(DeviceWorldTest::SetOnline(dev->GetAddress(), dev->GetIPPort(), false));
        m_useOverride = !offline;
        m_cgiOverride.clear();
        // The notifier is shared by all tests and keeps counting, so only the difference tells
        // something. A failed read must give exactly one notice.
        const int before = INFRA::NotifierManager::instance()->NoticeCount();
        QVERIFY(load(dev.Get()));
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), before + 1);
        const INFRA::NotifierManager::Notice notice = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(notice.title, QStringLiteral("K0487_NetCfgFail"));
        QCOMPARE(notice.text, QStringLiteral("K0492_NetCfgBadDevice"));
        QCOMPARE(notice.kind, 1);
        // Same device: what was read before stays.
        QCOMPARE(dialog().GetOnlineUserModel()->rowCount(), 2);
        QCOMPARE(dialog().GetRecordStatusModel()->rowCount(), 3);
        // The storage text belongs to the last good read too and must not fall back to "--/--".
        QCOMPARE(storageText(), QStringLiteral("K9431_Record_Storage: 1.50TB/2.00TB"));
    }

    // The counterpart to failedReadKeepsTheSameDevicesRows: old values may stay only while the
    // device is the same. Otherwise the users and disks of the first NVR would stand under the
    // title of the second.
    void failedReadOfAnotherDeviceShowsNothingOfTheFirst()
    {
        KelRefPtr<IVMSDataDEV> first = m_store->AddOnline(Nvr(47131));
        KelRefPtr<IVMSDataDEV> second = m_store->AddOnline(Nvr(47132));
        QVERIFY(first && second);
        QVERIFY(load(first.Get()));
        QCOMPARE(dialog().GetOnlineUserModel()->rowCount(), 2);

        // Goes offline only now, since AddOnline had to bring it up to get a complete record.
        QVERIFY(DeviceWorldTest::SetOnline(second->GetAddress(), second->GetIPPort(), false));
        QVERIFY(load(second.Get()));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("K0487_NetCfgFail"));
        QCOMPARE(dialog().GetTitle(), QStringLiteral("K0451_DevStatus-NVR-47132"));
        QCOMPARE(dialog().GetOnlineUserModel()->rowCount(), 0);
        QCOMPARE(dialog().GetRecordStatusModel()->rowCount(), 0);
        QCOMPARE(storageText(), QStringLiteral("K9431_Record_Storage: --/--"));
    }

    void serverAfterADeviceShowsNothingLeftOver()
    {
        KelRefPtr<IVMSDataDEV> nvr = m_store->AddOnline(Nvr(47141));
        QVERIFY(nvr);
        QVERIFY(load(nvr.Get()));
        QCOMPARE(dialog().GetOnlineUserModel()->rowCount(), 2);

        KelRefPtr<IVMSDataDEV> server = PlainDevice(IVMSDataDEV::RecordServer, QStringLiteral("vesk"), QString());
        server->SetName(QStringLiteral("Recorder"));
        QVERIFY(load(server.Get()));
        QCOMPARE(dialog().GetOnlineUserModel()->rowCount(), 0);
        // Zero sizes stand for a read that went well and found no disks. A failed read would show
        // "--/--".
        QCOMPARE(storageText(), QStringLiteral("K9431_Record_Storage: 0.00MB/0.00MB"));
        QCOMPARE(dialog().GetRecordStatusModel()->rowCount(), 0);
    }

    void deviceRow_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shownVersion");
        QTest::addColumn<QString>("buildDate");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("alarm");
        // The version is cut right before the build mark, so the space in front of it stays: "V1.2
        // ". Without a mark, as in the next row, the text is trimmed on both sides.
        QTest::newRow("version with build date") << 1 << "vesk" << "V1.2 Build:2020-01-02" << "V1.2 " << "2020-01-02"
                                                 << "1/2" << "4/3";
        QTest::newRow("no build mark") << 0 << "vesk" << "  V3.0.1  " << "V3.0.1" << "-/-" << "1/2" << "4/3";
        // With the mark at the very start nothing would be left as version, so the whole text is
        // shown and the build date stays "-/-".
        QTest::newRow("build mark first") << 0 << "vesk" << "Build:2020" << "Build:2020" << "-/-" << "1/2" << "4/3";
        QTest::newRow("no version") << 0 << "vesk" << "" << "-/-" << "-/-" << "1/2" << "4/3";
        // PlainDevice sets audio counts for each row, so the "-/-" here comes from the protocol
        // and not from missing numbers.
        QTest::newRow("onvif") << 0 << "onvif" << "" << "-/-" << "-/-" << "-/-" << "4/3";
        QTest::newRow("rtsp") << 0 << "rtsp" << "" << "-/-" << "-/-" << "-/-" << "4/3";
        QTest::newRow("event server") << 51 << "vesk" << "" << "-/-" << "-/-" << "-/-" << "4/3";
        // This type hides the alarm counts as well, while the event server above hides only audio.
        QTest::newRow("decoder") << 5 << "vesk" << "" << "-/-" << "-/-" << "-/-" << "-/-";
    }
    void deviceRow()
    {
        QFETCH(int, type);
        QFETCH(QString, protocol);
        QFETCH(QString, version);
        KelRefPtr<IVMSDataDEV> dev = PlainDevice(type, protocol, version);
        // The model is given no device to show; GetColumnData works out each text from the device
        // passed in, so no dialog or store is needed.
        DeviceInfoModel model;
        QCOMPARE(model.columnCount(), 6);
        QTEST(model.GetColumnData(dev.Get(), DeviceInfoModel::ColVersion).toString(), "shownVersion");
        QTEST(model.GetColumnData(dev.Get(), DeviceInfoModel::ColBuildDate).toString(), "buildDate");
        QTEST(model.GetColumnData(dev.Get(), DeviceInfoModel::ColAudio).toString(), "audio");
        QTEST(model.GetColumnData(dev.Get(), DeviceInfoModel::ColAlarm).toString(), "alarm");
        QCOMPARE(model.GetColumnData(dev.Get(), DeviceInfoModel::ColMac).toString(), QStringLiteral("-/-"));
    }

    void storageSize_data()
    {
        QTest::addColumn<unsigned>("megabytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0u << "0.00MB";
        QTest::newRow("below a GB") << 1023u << "1023.00MB";
        QTest::newRow("one GB") << 1024u << "1.00GB";
        // The unit is chosen before rounding: 1048575 MB is just below a TB, so it stays in GB,
        // and 1023.999 is rounded to 1024.00.
        QTest::newRow("below a TB") << 1048575u << "1024.00GB";
        QTest::newRow("one and a half TB") << 1572864u << "1.50TB";
    }
    void storageSize()
    {
        QFETCH(unsigned, megabytes);
        QTEST(DeviceDetailInfo::FormatStorageSize(megabytes), "text");
    }

    void onlineStateIsDrawnAsAColouredMark()
    {
        KelRefPtr<IVMSDataDEV> dev = m_store->AddOnline(Nvr(47151));
        QVERIFY(dev);
        // The table must be shown and laid out before its cells have a place that can be looked up
        // and painted.
        dialog().show();
        QVERIFY(load(dev.Get()));
        auto* table = dialog().findChild<INFRA::TableView*>(QStringLiteral("m_table_recordstatus"));
        QVERIFY(table);
        QCoreApplication::processEvents();
        // visualRect gives positions inside the viewport, which is why the viewport is grabbed
        // below and not the whole table with its header.
        const QRect cell = table->visualRect(dialog().GetRecordStatusModel()->index(0, RecordStatusModel::ColOnline));
        const QImage image = table->viewport()->grab().toImage();
        // Five pixels in from the corner lies inside the mark, so one pixel is enough to tell its
        // colour.
        QCOMPARE(QColor(image.pixel(cell.topLeft() + QPoint(5, 5))), QColor(Qt::green));
    }

    // The dialog of an NVR read from the device, in English with the program's font and style:
    // every text whole.
    void screenshot()
    {
        // Comes before makeDialog because a dialog takes its texts when it is made; the one from
        // init was made before the language was loaded.
        ShippedEnglishLook shipped;
        QVERIFY(shipped.loaded);
        makeDialog();
        KelRefPtr<IVMSDataDEV> dev = m_store->AddOnline(Nvr(47153));
        QVERIFY(dev);
        dialog().show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog()));
        QVERIFY(load(dev.Get()));
        QCoreApplication::processEvents();
        QVERIFY(dialog().GetRecordStatusModel()->rowCount() > 0);
        const QImage shot = dialog().grab().toImage();
        QCOMPARE(shot.size(), dialog().size());
        QVERIFY(shot.save(ShotPath(QStringLiteral("devdetails.png"))));
        // Checked after the picture is saved, so that a cut text can still be looked at in it.
        VERIFY_TEXTS_WHOLE(&dialog());
    }

    // The device row shows each value whole (a MAC address is not cut to "02:00:5e:...").
    void deviceRowTextsAreWhole()
    {
        KelRefPtr<IVMSDataDEV> dev = m_store->AddOnline(Nvr(47152));
        QVERIFY(dev);
        dialog().show();
        QVERIFY(load(dev.Get()));
        auto* table = dialog().findChild<INFRA::TableView*>(QStringLiteral("m_table_deviceinfo"));
        QVERIFY(table);
        const QAbstractItemModel* model = table->model();
        QVERIFY(model->rowCount() > 0);
        const QFontMetrics metrics(table->font());
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString text = model->index(0, column).data().toString();
            // An empty cell has nothing that could be cut.
            if (text.isEmpty())
                continue;
            // The column must be 12 pixels wider than the text itself: a text of 100 pixels needs
            // a column of at least 112. On failure the message names the column, the text and both
            // widths.
            QVERIFY2(metrics.horizontalAdvance(text) + 12 <= table->columnWidth(column),
                     qPrintable(QStringLiteral("column %1: %2 (%3 in %4)").arg(column).arg(text).arg(metrics.horizontalAdvance(text)).arg(table->columnWidth(column))));
        }
    }
};

int main(int argc, char** argv)
{
    // Must be set before the application is created, because Qt picks its platform there. The
    // tests then run without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Written out instead of using the Qt Test macro, because app() and the dialog need a
    // CVMSApplication and not a plain QApplication.
    CVMSApplication application(argc, argv);
    TestDevDetails test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devdetails.moc"

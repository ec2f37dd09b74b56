// The quick preview: what it lists and plays for a managed device, a group's video item and a LAN
// search result, the stream switch, fixed cloud credentials, login failures and their texts.
#include "core/CVMSApplication.h"
#include "devices/preview/PreviewForm.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/ToastLabel.h>
#include <SightInfra/VideoPanel.h>
#include <SysConfigPage.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Upper bound in milliseconds for waits on the form. The waits return as soon as their condition
// holds, so a large value costs time only when a test is about to fail.
constexpr int WaitMs = 15000;
const char* const DevicePassword = "Preview-Phrase-3";

// The tests reach the application through its own singleton because they need SetServerHandle.
// main constructs the object before the first test runs, so the pointer is there for init and
// cleanup.
CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// Hands the raw pointer from CreateObject straight to a KelRefPtr, so a test that leaves early
// through a failed check still lets go of its object. Calls that want a plain pointer get it with
// Get().
template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

} // namespace

// A test works with two separate things: a record in the store, written by AddDevice below, and,
// where a login has to succeed, a simulated device added with DeviceWorldTest::AddDevice. The two
// meet through m_port and the password. Tests that add no simulated device check what the form
// does with the record alone.
class TestPreviewForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // The three ports are drawn anew for each test row. m_port is both the port of the stored
    // record and the one the simulated device listens on, m_httpPort serves the CGI address, and
    // m_rtspPort goes into the stream URLs of the stored channels.
    int m_port = 0;
    int m_httpPort = 0;
    int m_rtspPort = 0;

    // Dereferences m_store without a check, so it may be used only between init, which creates the
    // store, and the reset in cleanup.
    DORN_HANDLE h() const { return m_store->h; }

    // Writes a device record with its channels into the store and returns the record, or null when
    // the store refuses the device. No simulated device is started here. For the second name in
    // the list the channel gets index 2 and URLs with "ch2".
    KelRefPtr<IVMSDataDEV> AddDevice(const QString& name, const QString& protocol, const QString& password,
                                     const QStringList& channelNames)
    {
        auto dev = Make<IVMSDataDEV>();
        dev->SetName(name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(password);
        dev->SetProtocal(protocol);
        dev->SetChanNumber(channelNames.size());
        dev->SetManualDisc(true); // the device link leaves it alone
        // The device has to be created before its channels, because each channel is tied to it
        // through dev->GetID().
        if (DornCreateData(h(), VMSCategory::Device, dev.Get()) != 0)
            return nullptr;
        for (int i = 0; i < channelNames.size(); ++i) {
            auto chn = Make<IVMSDataCHN>();
            chn->SetDeviceId(dev->GetID());
            // The literal name "zero channel" marks the channel that gets index 0; the others get
            // their position plus one. The list {"zero channel", "Lobby"} therefore yields the
            // indices 0 and 2, not 0 and 1.
            chn->SetChnIndex(channelNames[i] == QLatin1String("zero channel") ? 0 : i + 1);
            chn->SetChnName(channelNames[i]);
            // The main stream comes first and the sub stream second; the tests rely on this order
            // when they ask for stream 1 or 2. The number in the path is the position plus one, so
            // the zero channel has a "ch1" address as well. Credentials are left out, the form has
            // to add them.
            chn->SetStreamURLs({QStringLiteral("rtsp://127.0.0.1:%1/ch%2/main").arg(m_rtspPort).arg(i + 1),
                                QStringLiteral("rtsp://127.0.0.1:%1/ch%2/sub").arg(m_rtspPort).arg(i + 1)});
            DornCreateData(h(), VMSCategory::Channel, chn.Get());
        }
        return dev;
    }

    // The form counts as busy while it has a BusyLoading child. Without such a child the wait
    // succeeds at once, so it says something only after a call such as StartView that begins the
    // opening.
    static bool WaitOpen(PreviewForm& form)
    {
        return QTest::qWaitFor([&] { return !form.findChild<INFRA::BusyLoading*>(); }, WaitMs);
    }

    // Copies the texts of the channel box in their shown order, so that a single comparison covers
    // the number of entries, their labels and their order.
    static QStringList Entries(PreviewForm& form)
    {
        QStringList out;
        for (int i = 0; i < form.ChannelList()->count(); ++i)
            out << form.ChannelList()->itemText(i);
        return out;
    }

private slots:
    // Qt Test calls this once, ahead of the first init, so the interval is in place before any
    // store exists.
    void initTestCase() { DornTest::SetDeviceRecheckInterval(50); }

    // Runs before each test row. Simulated devices of the row before are cleared first, then a new
    // store is opened and its handle given to the application before any form is built. When a
    // check fails in here, Qt Test skips the test function of that row.
    void init()
    {
        DeviceWorldTest::Clear();
        m_store = std::make_unique<DornTestStore>("preview-store-1");
        QVERIFY(m_store->ok());
        app()->SetServerHandle(h());
        m_port = DeviceWorldTest::FreePort();
        m_httpPort = DeviceWorldTest::FreePort();
        m_rtspPort = DeviceWorldTest::FreePort();
        // The last toast outlives the form that showed it. Without the reset, a toast of an
        // earlier row could satisfy a comparison or break one that expects an empty text.
        INFRA::ToastLabel::ResetLast();
    }

    // The application gives up the handle before the store behind it is destroyed; in the opposite
    // order it would hold a handle to a closed store for a moment.
    void cleanup()
    {
        app()->SetServerHandle(nullptr);
        m_store.reset();
    }

    // Each row pairs a login result with the text key it must give. The row "other" stands for a
    // code without an entry and expects an empty key, which in turn must suppress the toast.
    void loginErrorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("key");
        QTest::newRow("-1") << -1 << "K6311_UserPwderror!";
        QTest::newRow("-2") << -2 << "K0463_TimeoutErr";
        QTest::newRow("-27") << -27 << "K0467_BusyErr";
        QTest::newRow("-29") << -29 << "K0461_PasswordErr";
        QTest::newRow("-30") << -30 << "K0462_AccountErr";
        QTest::newRow("-31") << -31 << "K0464_ReloginErr";
        QTest::newRow("-32") << -32 << "K0465_LockErr";
        QTest::newRow("-33") << -33 << "K0466_BlacklistErr";
        QTest::newRow("-34") << -34 << "K0468_NotFoundHostErr";
        QTest::newRow("-35") << -35 << "K0469_InactiveErr";
        QTest::newRow("-36") << -36 << "K0470_CustomerNumErr";
        QTest::newRow("other") << -99 << "";
    }

    // Checks the mapping twice, through the static function and through the toast the form shows.
    // Code -2 must give "K0460_LoginFail,K0463_TimeoutErr", while -99 must leave the toast empty.
    // The texts are compared as keys, which works as long as no translation is loaded.
    void loginErrorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, key);
        QCOMPARE(QString::fromLatin1(PreviewForm::LoginErrorKey(code)), key);
        PreviewForm form;
        form.OnShowNotifyWindow(code);
        QCOMPARE(INFRA::ToastLabel::LastText(), key.isEmpty() ? QString() : QStringLiteral("K0460_LoginFail,") + key);
    }

    void finishStreamUrl_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("expected");
        // The five asterisks are the place of the password in a URL. A password takes their place;
        // with an empty password the colon goes too, so that "admin:*****@" turns into "admin@".
        QTest::newRow("mask replaced") << QByteArray("vesk://admin:*****@h:1/mode=real&idc=1&ids=1") << QByteArray("pw")
                                       << QByteArray("vesk://admin:pw@h:1/mode=real&idc=1&ids=1");
        QTest::newRow("empty password, mask") << QByteArray("vesk://admin:*****@h:1/x") << QByteArray()
                                              << QByteArray("vesk://admin@h:1/x");
        QTest::newRow("empty password, user&") << QByteArray("rtsp://h/ch1?user=admin&pwd=") << QByteArray()
                                               << QByteArray("rtsp://h/ch1?user=adminpwd=");
        QTest::newRow("nothing to do") << QByteArray("rtsp://admin:pw@h/ch1") << QByteArray("pw")
                                       << QByteArray("rtsp://admin:pw@h/ch1");
    }

    void finishStreamUrl()
    {
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, expected);
        QCOMPARE(PreviewForm::FinishStreamUrl(url, "admin", password), expected);
    }

    // A private-protocol device: the sub stream changes only "&ids=" of the URL and the title.
    void deviceAndStreamSwitch()
    {
        KelWorldDevice w;
        w.port = m_port;
        w.httpPort = m_httpPort;
        w.rtspPort = m_rtspPort;
        w.password = QString::fromLatin1(DevicePassword);
        w.channels << KelWorldChannel(QStringLiteral("Gate")) << KelWorldChannel(QStringLiteral("Yard"));
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        KelRefPtr<IVMSDataDEV> dev = AddDevice(QStringLiteral("NVR-A"), QStringLiteral("vesk"), QString::fromLatin1(DevicePassword),
                                               {QStringLiteral("Gate"), QStringLiteral("Yard")});
        QVERIFY(dev);
        PreviewForm form;
        // The channel is chosen by its index, counted from 1, before the data is set. Filling the
        // box then has to select the matching entry, so index 2 ends up as row 1.
        form.SetChannelIndex(2);
        QCOMPARE(form.SetPreviewData(dev.Get(), false, false), 0);
        QCOMPARE(form.GetDeviceId(), dev->GetID());
        QCOMPARE(Entries(form), (QStringList{QStringLiteral("1 Gate"), QStringLiteral("2 Yard")}));
        QCOMPARE(form.ChannelList()->currentIndex(), 1);
        // Minus one names no particular stream; the URL checked below shows that it ends in the
        // main stream, "ids=1".
        QCOMPARE(form.StartView(-1), 0);
        // The address is put together from the record: user and password, host and port, then
        // "idc" with the channel index 2 and "ids" with the stream number 1.
        const QByteArray main = QStringLiteral("vesk://admin:%1@127.0.0.1:%2/mode=real&idc=2&ids=1").arg(DevicePassword).arg(m_port).toUtf8();
        QCOMPARE(form.StreamUrl(), main);
        QVERIFY(WaitOpen(form));
        QVERIFY(!form.IsLoginRowShown());
        QCOMPARE(form.GetTitle(), QStringLiteral("NVR-A  :  vesk://127.0.0.1:%1/mode=real&idc=2&ids=1").arg(m_port));
        // A click drives the same path as a user would. The stream number becomes 2 while the
        // playing entry stays the second one, so the switch must not fall back to the first
        // channel.
        form.findChild<QRadioButton*>(QStringLiteral("m_radiobuttonSubStream"))->click();
        QCOMPARE(form.PlayingStream(), 2);
        QByteArray sub = main;
        sub.replace("&ids=1", "&ids=2");
        QCOMPARE(form.StreamUrl(), sub);
        QCOMPARE(form.PlayingIndex(), 1);
        // The title follows, still without credentials.
        QCOMPARE(form.GetTitle(), QStringLiteral("NVR-A  :  vesk://127.0.0.1:%1/mode=real&idc=2&ids=2").arg(m_port));
    }

    // A private-protocol device without a stream key gets its CGI's, else the default key.
    void streamKeyOfADeviceWithoutOne_data()
    {
        QTest::addColumn<bool>("withCgi");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("from the CGI") << true << QByteArray("StreamKey-77");
        QTest::newRow("default key") << false << QByteArray("5274093816502947");
    }

    void streamKeyOfADeviceWithoutOne()
    {
        QFETCH(bool, withCgi);
        QFETCH(QByteArray, key);
        KelWorldDevice w;
        w.port = m_port;
        w.httpPort = m_httpPort;
        w.rtspPort = m_rtspPort;
        w.password = QString::fromLatin1(DevicePassword);
        // The simulated device has this key in both rows. Which key the cell ends up with depends
        // solely on whether the record carries a CGI address to ask.
        w.streamKey = QStringLiteral("StreamKey-77");
        w.channels << KelWorldChannel(QStringLiteral("Gate"));
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        KelRefPtr<IVMSDataDEV> dev = AddDevice(QStringLiteral("NVR-K"), QStringLiteral("vesk"), QString::fromLatin1(DevicePassword),
                                               {QStringLiteral("Gate")});
        // The address is set on the object after it was stored. That is enough, since the form is
        // given this very object.
        if (withCgi)
            dev->SetCgiUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_httpPort));
        PreviewForm form;
        QCOMPARE(form.SetPreviewData(dev.Get(), false, false), 0);
        QCOMPARE(form.StartView(1), 0);
        QVERIFY(WaitOpen(form));
        INFRA::VideoGrid* cell = form.Panel()->GetIndexGrid(0, false);
        QVERIFY(cell && cell->GetGridData());
        // The key is polled for instead of compared once, because it may reach the cell after the
        // busy box has gone. The cell and its data are checked for null first, as GetIndexGrid is
        // asked with false here.
        QTRY_COMPARE_WITH_TIMEOUT(cell->GetGridData()->GetAccessKey(), key, WaitMs);
    }

    void zeroChannelAndRtsp()
    {
        KelRefPtr<IVMSDataDEV> dev = AddDevice(QStringLiteral("CAM-R"), QStringLiteral("rtsp"), QStringLiteral("pw"),
                                               {QStringLiteral("zero channel"), QStringLiteral("Lobby")});
        PreviewForm form;
        QCOMPARE(form.SetPreviewData(dev.Get(), false, false), 0);
        // A channel with index 0 is listed under the fixed text for the zero channel and not under
        // its stored name. The other entry shows its index in front of the name, here 2.
        QCOMPARE(Entries(form), (QStringList{QStringLiteral("K6060_ChannelZero"), QStringLiteral("2 Lobby")}));
        // The form is never shown in this test, so isVisible would be false for any child.
        // isHidden tells whether the button itself was hidden.
        QVERIFY(form.findChild<QRadioButton*>(QStringLiteral("m_radiobuttonMainStream"))->isHidden());
        QVERIFY(form.findChild<QRadioButton*>(QStringLiteral("m_radiobuttonSubStream"))->isHidden());
        // An RTSP device is not opened: the stream plays at once.
        QCOMPARE(form.StartView(2), 0);
        // The first entry is selected and stream 2 asked for, so the second stored URL of that
        // channel is used, with user and password put in front of the host.
        QCOMPARE(form.StreamUrl(), QStringLiteral("rtsp://admin:pw@127.0.0.1:%1/ch1/sub").arg(m_rtspPort).toUtf8());
        QVERIFY(WaitOpen(form));
        QVERIFY(!form.IsLoginRowShown());
    }

    // ONVIF streams have no "&ids=": a switch opens the other stream's URL.
    void onvifSwitchReopens()
    {
        // The empty password matters for the expected URLs: the user stands there without a colon,
        // as "admin@".
        KelRefPtr<IVMSDataDEV> dev = AddDevice(QStringLiteral("CAM-O"), QStringLiteral("onvif"), QString(), {QStringLiteral("Door")});
        PreviewForm form;
        QCOMPARE(form.SetPreviewData(dev.Get(), false, false), 0);
        QCOMPARE(form.StartView(1), 0);
        QCOMPARE(form.StreamUrl(), QStringLiteral("rtsp://admin@127.0.0.1:%1/ch1/main").arg(m_rtspPort).toUtf8());
        QVERIFY(WaitOpen(form));
        form.findChild<QRadioButton*>(QStringLiteral("m_radiobuttonSubStream"))->click();
        QCOMPARE(form.StreamUrl(), QStringLiteral("rtsp://admin@127.0.0.1:%1/ch1/sub").arg(m_rtspPort).toUtf8());
        QVERIFY(WaitOpen(form));
    }

    void wrongPasswordShowsTheLoginRow()
    {
        KelWorldDevice w;
        w.port = m_port;
        w.httpPort = m_httpPort;
        w.rtspPort = m_rtspPort;
        w.password = QString::fromLatin1(DevicePassword);
        w.lockAfter = 0;
        w.channels << KelWorldChannel(QStringLiteral("Gate"));
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        KelRefPtr<IVMSDataDEV> dev = AddDevice(QStringLiteral("NVR-B"), QStringLiteral("vesk"), QStringLiteral("not-it"), {QStringLiteral("Gate")});
        PreviewForm form;
        QCOMPARE(form.SetPreviewData(dev.Get(), false, false), 0);
        // StartView reports 0 although the login is going to fail: the result says that the
        // opening began. The refusal arrives later, which is why the login row is waited for.
        QCOMPARE(form.StartView(1), 0);
        QVERIFY(WaitOpen(form));
        QTRY_VERIFY_WITH_TIMEOUT(form.IsLoginRowShown(), WaitMs);
        QCOMPARE(INFRA::ToastLabel::LastText(), QStringLiteral("K0460_LoginFail,K0461_PasswordErr"));
        // Other credentials typed in the login row open it.
        form.findChild<QLineEdit*>(QStringLiteral("m_lineEditPassword"))->setText(QString::fromLatin1(DevicePassword));
        // The click starts a second opening with the typed password. That the row vanishes shows
        // the login went through, and the URL must carry the new password in place of the stored
        // one.
        form.findChild<QPushButton*>(QStringLiteral("m_btnLogin"))->click();
        QVERIFY(WaitOpen(form));
        QTRY_VERIFY_WITH_TIMEOUT(!form.IsLoginRowShown(), WaitMs);
        QVERIFY(form.StreamUrl().contains(DevicePassword));
    }

    // A cloud device reached with the platform's account: fixed credentials, no login row, the
    // title is the name alone.
    void cloudDeviceKeepsItsAccount()
    {
        KelRefPtr<IVMSDataDEV> dev = AddDevice(QStringLiteral("CLOUD-1"), QStringLiteral("vesk"), QStringLiteral("pw"), {QStringLiteral("Gate")});
        dev->SetCloud(20000);
        dev->SetCloudLoginType(1);
        PreviewForm form;
        // The record holds an ordinary user and password, yet once the cloud values are set the
        // form must ignore them. The fixed account is known as soon as the data is set, before
        // anything is opened.
        QCOMPARE(form.SetPreviewData(dev.Get(), false, false), 0);
        QVERIFY(form.HasFixedCredentials());
        QCOMPARE(form.StartView(1), 0);
        QVERIFY(form.StreamUrl().startsWith("vesk://pluvora:pluvora@"));
        QVERIFY(WaitOpen(form));
        // No simulated device is listening, so this opening cannot succeed. The login row has to
        // stay hidden even so, because there are no credentials the user could change.
        QVERIFY(!form.IsLoginRowShown());
        QCOMPARE(form.GetTitle(), QStringLiteral("CLOUD-1"));
    }

    // A LAN result without a managed device: one channel named after it; a good login reports
    // the working credentials with the row's id once.
    void searchResult()
    {
        KelWorldDevice w;
        w.port = m_port;
        w.httpPort = m_httpPort;
        w.rtspPort = m_rtspPort;
        w.password = QString::fromLatin1(DevicePassword);
        w.channels << KelWorldChannel(QStringLiteral("Gate"));
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        auto srh = Make<IVMSDataDEVSrh>();
        // The id is the search row's own and comes back as the first argument of UpdateDevPwd, so
        // whoever listens can tell which row the credentials belong to.
        srh->SetID(41);
        srh->SetIP(QStringLiteral("127.0.0.1"), 0, 0);
        srh->SetPort(m_port);
        srh->SetDeviceProtocol(QStringLiteral("vesk"));
        srh->SetSrhUsr(QStringLiteral("admin"));
        srh->SetSrhPwd(QString::fromLatin1(DevicePassword));
        PreviewForm form;
        // The spy has to be connected before StartView, since the signal is sent while the device
        // is being opened.
        QSignalSpy reported(&form, &PreviewForm::UpdateDevPwd);
        QCOMPARE(form.SetPreviewData(srh.Get(), false, false), 0);
        QCOMPARE(Entries(form), QStringList{QStringLiteral("127.0.0.1-1")});
        QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("m_lineEditUserName"))->text(), QStringLiteral("admin"));
        QCOMPARE(form.StartView(1), 0);
        QVERIFY(WaitOpen(form));
        QTRY_COMPARE_WITH_TIMEOUT(reported.count(), 1, WaitMs);
        QCOMPARE(reported.first().at(0).toUInt(), 41u);
        // A second start with the same working credentials must not report them again, hence the
        // count is still 1 after the opening has ended.
        QCOMPARE(form.StartView(1), 0);
        QVERIFY(WaitOpen(form));
        QCOMPARE(reported.count(), 1);
    }

    void groupVideoItem()
    {
        KelRefPtr<IVMSDataDEV> dev = AddDevice(QStringLiteral("NVR-G"), QStringLiteral("vesk"), QStringLiteral("pw"),
                                               {QStringLiteral("Gate"), QStringLiteral("Yard")});
        // The group is filled with the channels as the store returns them, since a group item
        // needs the ids given there. It is then stored and read back into a fresh object, so the
        // form works on what the store kept and not on the object built here.
        auto list = Make<IVMSList>();
        DornQueryDataByObj(h(), VMSType::Channel, list.Get(), VMSType::Device, dev->GetID(), false);
        auto g = Make<IVMSDataGRP>();
        g->SetName(QStringLiteral("Entrances"));
        for (int i = 0; i < list->GetCount(); ++i)
            g->InsertItem(dev.Get(), list->GetDataByIndex(i));
        QCOMPARE(DornAddGroup(h(), g.Get()), 0);
        auto stored = Make<IVMSDataGRP>();
        QCOMPARE(DornGetGroup(h(), g->GetID(), stored.Get()), 0);
        IVMSDataGRPVideoItem* second = stored->GetVideoItemByIndex(1);
        QVERIFY(second);
        PreviewForm form;
        QCOMPARE(form.SetPreviewData(second, false, false), 0);
        QCOMPARE(Entries(form), (QStringList{QStringLiteral("1 Gate"), QStringLiteral("2 Yard")}));
        QCOMPARE(form.ChannelList()->currentIndex(), 1);
        // A group item stands for one given channel. The box lists both channels of the device for
        // orientation, but is disabled so that the selection stays on the item's channel.
        QVERIFY(!form.ChannelList()->isEnabled());
        QCOMPARE(form.GetDeviceId(), dev->GetID());
        QCOMPARE(second->GetDevPwd(), QStringLiteral("pw"));
        QCOMPARE(form.StartView(2), 0);
        QCOMPARE(form.StreamUrl(), QStringLiteral("vesk://admin:pw@127.0.0.1:%1/mode=real&idc=2&ids=2").arg(m_port).toUtf8());
        QVERIFY(WaitOpen(form));
    }

    // The form listens to saved settings while it lives, and only then.
    void settingsSignal()
    {
        // NotifyConfigChanged returns a number that grows by one with each listening form. The
        // value taken first makes the test independent of other listeners, and the inner block
        // ends the form's life so that its disconnection shows in the last comparison.
        const int before = SysConfigPage::NotifyConfigChanged(SysConfigPage::VideoPage);
        {
            PreviewForm form;
            QCOMPARE(SysConfigPage::NotifyConfigChanged(SysConfigPage::VideoPage), before + 1);
            QCOMPARE(form.OnConfigChanged(SysConfigPage::VideoPage), 0);
            QCOMPARE(form.OnConfigChanged(5), 0);
        }
        QCOMPARE(SysConfigPage::NotifyConfigChanged(SysConfigPage::VideoPage), before);
    }

    void nothingToShow()
    {
        // Null and an object of a kind the form does not preview, here a bare channel, are both
        // refused with -1. StartView after such a refusal has nothing to play and gives -1 as
        // well.
        PreviewForm form;
        QCOMPARE(form.SetPreviewData(nullptr, false, false), -1);
        QCOMPARE(form.StartView(1), -1);
        auto chn = Make<IVMSDataCHN>();
        QCOMPARE(form.SetPreviewData(chn.Get(), false, false), -1);
    }
};

// The platform variable must be set before the application object exists, as Qt reads it during
// construction. The tests need a CVMSApplication, so this main replaces the one Qt Test could
// provide.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestPreviewForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewform.moc"

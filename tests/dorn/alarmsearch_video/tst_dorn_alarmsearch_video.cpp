// Recording operations of an event: the search window, rights and refusals, playback in the
// clip player on the event's span and downloads into the download queue, against a simulated
// device on loopback.

#include "core/CVMSApplication.h"
#include "download/DornPlayer.h"
#include "download/DownloadRecManager.h"
#include "eventcenter/EventVideoDownload.h"
#include "eventcenter/EventVideoOPT.h"
#include "playback/RecordClipDialog.h"

#include <DornClient/DornClient.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <DeviceSimulator.h>
#include <KelCore/KelDevice.h>
#include <test/DornTestStore.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The cast is unchecked: it holds because main() constructs a CVMSApplication before any test
// runs, so qApp is that object.
CVMSApplication* app()
{
    return static_cast<CVMSApplication*>(qApp);
}

// Local midnight of a past day: the device's recordings are laid out from it.
qint64 Base()
{
    return QDateTime(QDate(2025, 3, 1), QTime(0, 0)).toMSecsSinceEpoch();
}

// Read through a function rather than kept in a variable, so that the QTRY macros fetch the latest
// notice on each poll. init() resets the notice, so the text read belongs to the current row.
QString LastToastText()
{
    return INFRA::NotifierManager::instance()->LastNotice().text;
}

} // namespace

// Stands in for the maintenance page, which relays the download start on.
class DownloadReceiver : public QObject
{
    Q_OBJECT
signals:
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);
};

// Qt Test runs initTestCase() once, then init() before each data row or test function, and
// cleanupTestCase() at the end. A slot named X_data supplies the rows for X. The simulated device,
// its stored record and the rights ids are built once and shared, so a test that changes them
// affects those after it.
class TestAlarmSearchVideo : public QObject
{
    Q_OBJECT

    DornTestStore* m_store = nullptr;
    // Ids given out when the store creates the records. They are 0 until initTestCase() has run,
    // and Event() and the rights in refusals() depend on them.
    unsigned m_dev = 0;
    unsigned m_group = 0;
    unsigned m_item1 = 0;
    KelWorldDevice m_sim;
    QTemporaryDir m_folder;
    DownloadReceiver m_receiver;
    QList<QStringList> m_downloads; // devid, chn, target, key

    // Builds an event on the stored device. Times are milliseconds since the epoch, and channel
    // counts from 1 like the stored channel records. The names set here also appear in the player
    // title that playOpensThePlayerOnTheSpan() expects, so change both together.
    KelRefPtr<IVMSEvent> Event(int channel, qint64 fromMs, qint64 toMs)
    {
        auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        e->SetID(1);
        e->SetDevID(m_dev);
        e->SetChnID(channel);
        e->SetSrcID(channel);
        e->SetEvent(0x3010002);
        e->SetCode(1);
        e->SetTimeS(fromMs);
        e->SetTimeE(toMs);
        e->SetDeviceName(QStringLiteral("gate"));
        e->SetChannelName(QStringLiteral("Gate 1"));
        return e;
    }

private slots:
    // The order matters: the device record must exist before channels can refer to its id,
    // channels before the group can hold them, and the group before its item id can be looked up.
    // A failed check here makes Qt Test skip the test functions.
    void initTestCase()
    {
        m_store = new DornTestStore();
        QVERIFY(m_store->ok());
        app()->SetServerHandle(m_store->h);
        app()->SetCurrentUser(m_store->user.Get());
        // Nobody is there to press a button, so a message box must close itself or the run would
        // hang on it.
        INFRA::MessageBox::SetAutoCloseMs(50);
        m_sim.name = QStringLiteral("gate");
        m_sim.port = DeviceWorldTest::FreePort();
        // Every port free, not the service port's neighbours, so parallel tests do not collide.
        m_sim.httpPort = DeviceWorldTest::FreePort();
        m_sim.rtspPort = DeviceWorldTest::FreePort();
        m_sim.password = QStringLiteral("event-video-1");
        KelWorldChannel one(QStringLiteral("Gate 1"));
        // Recordings are given in seconds while events use milliseconds, hence the division. The
        // only recording runs from 01:00:00 to 01:10:00 local time on channel 1. Channel 2 stays
        // empty on purpose: a row of refusals() needs a channel with nothing recorded.
        const qint64 b = Base() / 1000;
        one.recordings = {{b + 3600, b + 3600 + 600, KelWorldRecordType::Motion}};
        m_sim.channels = {one, KelWorldChannel(QStringLiteral("Gate 2"))};
        QCOMPARE(DeviceWorldTest::AddDevice(m_sim), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(QStringLiteral("gate"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_sim.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(m_sim.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(false);
        dev->SetType(0);
        dev->SetChanNumber(2);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, dev.Get()), 0);
        // The id is read only after the create call has succeeded, as the channel records and the
        // events point to it.
        m_dev = dev->GetID();
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (int c = 1; c <= 2; ++c) {
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            chn->SetDeviceId(m_dev);
            chn->SetChnIndex(c);
            chn->SetChnName(QStringLiteral("Gate %1").arg(c));
            DornCreateData(m_store->h, VMSCategory::Channel, chn.Get());
        }
        // Reads the channels back from the store. The count of 2 expected from InsertList below
        // therefore also shows that both were stored.
        DornQueryDataByObj(m_store->h, VMSType::Channel, channels.Get(), VMSType::Device, m_dev, false);
        // Another device's group comes first; the event's channel is in the second group.
        auto other = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        other->SetName(QStringLiteral("Empty"));
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Group, other.Get()), 0);
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Gate"));
        QCOMPARE(group->InsertList(dev.Get(), channels.Get()), 2);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Group, group.Get()), 0);
        // Both start at 0 so that a lookup that finds nothing fails the check below.
        unsigned itemId = 0;
        unsigned groupId = 0;
        EventVideoOPT::FindEventGroupItem(Event(1, 0, 0).Get(), itemId, groupId);
        QVERIFY(itemId != 0 && groupId != 0);
        m_item1 = itemId;
        m_group = groupId;
        // Keeps the downloads inside the temporary folder. downloadTargetAndQueue() expects its
        // files under "rec/Cut" there.
        DornConfiguration::GetDornConfig()->GetFileOption().recordPath = m_folder.filePath(QStringLiteral("rec"));
        EventVideoDownload::SetDownloadReceiver(&m_receiver);
        connect(&m_receiver, &DownloadReceiver::signalDownLoadStar, this,
                [this](long devid, uint chn, const char* dst, const char* key) {
                    // The texts are copied into QStrings at once, so the list does not depend on
                    // how long the sender keeps its buffers.
                    m_downloads << QStringList{QString::number(devid), QString::number(chn), QString::fromUtf8(dst),
                                               QString::fromUtf8(key)};
                });
    }

    // Clears what a previous row may have left behind. An old toast could satisfy the next
    // comparison, and old entries in m_downloads would shift the indexes. The dialog runners
    // capture locals of the test by reference, so they must not outlive it.
    void init()
    {
        INFRA::NotifierManager::instance()->ResetLast();
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        EventVideoOPT::SetDialogRunner({});
        m_downloads.clear();
    }

    // Both ends are cut to whole seconds first, and an end that then equals the start moves on by
    // one second. For example 10300 and 10700 both become 10000, so the window is 10000 to 11000,
    // while 10999 and 25500 give 10000 to 25000.
    void searchWindow_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::newRow("end equals start") << qint64(10000) << qint64(10000) << qint64(10000) << qint64(11000);
        QTest::newRow("0.4 s apart, milliseconds cleared") << qint64(10300) << qint64(10700) << qint64(10000) << qint64(11000);
        QTest::newRow("one second keeps its end") << qint64(10000) << qint64(11000) << qint64(10000) << qint64(11000);
        QTest::newRow("longer keeps its end") << qint64(10999) << qint64(25500) << qint64(10000) << qint64(25000);
    }
    void searchWindow()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        qint64 f = 0;
        qint64 t = 0;
        EventVideoOPT::SearchWindow(start, end, f, t);
        QCOMPARE(f, from);
        QCOMPARE(t, to);
    }

    // The first row uses channel 12, which was never stored, and expects a return of -1 with no
    // toast. The two rights rows each grant just the right that the other operation needs, so
    // having some right is not enough.
    void refusals_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("right"); // the one right the user has, -1 all
        QTest::addColumn<QString>("toast");
        QTest::newRow("channel in no group: silent") << "play" << 2 + 10 << -1 << "";
        QTest::newRow("playback needs right 2") << "play" << 1 << 13 << "K4755_ErrNoPri";
        QTest::newRow("download needs right 13") << "download" << 1 << 2 << "K4755_ErrNoPri";
        QTest::newRow("no end time") << "play" << 1 << -1 << "K3585_NoRecord";
        QTest::newRow("nothing recorded in the span") << "play" << 2 << -1 << "K3585_NoRecord";
    }
    void refusals()
    {
        QFETCH(QString, op);
        QFETCH(int, channel);
        QFETCH(int, right);
        QFETCH(QString, toast);
        // Grants a single right, on the group item of channel 1. With -1 the rights set by init()
        // stay in place.
        if (right >= 0)
            INFRA::VMSPermWidget::ApplyUserAOL({{right, {__AolAct{1, m_item1, m_group, 0}}}}, 3);
        // 3700 s after midnight is 01:01:40, inside the recording of channel 1, so a refusal there
        // cannot come from missing footage.
        const qint64 start = Base() + 3700 * 1000LL;
        // The row is recognised by its tag, so renaming "no end time" in the data needs the same
        // change here.
        KelRefPtr<IVMSEvent> e = Event(channel, start, QTest::currentDataTag() == QByteArray("no end time") ? 0 : start + 5000);
        int dialogs = 0;
        EventVideoOPT::SetDialogRunner([&](INFRA::FrameLessDialog*, int) { ++dialogs; return 1; });
        KelRefPtr<EventVideoOPT> run = op == QLatin1String("play")
                                           ? KelRefPtr<EventVideoOPT>::Adopt(EventVideoPlayback::Create(e.Get()))
                                           : KelRefPtr<EventVideoOPT>::Adopt(EventVideoDownload::Create(e.Get()));
        const int rc = run->Run(nullptr);
        // The test gives up its reference before the search has returned, so the later toast must
        // not depend on the caller keeping the operation.
        run.Reset();
        // A missing recording can be reported in two ways: at once with -1, or after Run() has
        // returned 0 and the background search ends. Only the second needs waiting for.
        if (toast == QLatin1String("K3585_NoRecord") && rc == 0) {
            // Found nothing in the background: told when the search returns.
            QTRY_COMPARE_WITH_TIMEOUT(LastToastText(), toast, 20000);
        } else {
            QCOMPARE(rc, -1);
            QCOMPARE(LastToastText(), toast);
        }
        QCOMPARE(dialogs, 0);
    }

    // The values just outside 1 to 64, one on each side.
    void channelsTheMaskCannotName_data()
    {
        QTest::addColumn<int>("channel");
        QTest::newRow("0") << 0;
        QTest::newRow("65") << 65;
    }
    void channelsTheMaskCannotName()
    {
        QFETCH(int, channel);
        KelRefPtr<IVMSEvent> e = Event(channel, Base() + 3700000, Base() + 3705000);
        auto op = KelRefPtr<EventVideoOPT>::Adopt(EventVideoPlayback::Create(e.Get()));
        // Prepare() is called directly to show that the channel is refused before anything runs
        // and that no device is left set on the operation.
        QCOMPARE(op->Prepare(), -1);
        QCOMPARE(LastToastText(), QStringLiteral("K3585_NoRecord"));
        QVERIFY(!op->GetDevice());
    }

    void playOpensThePlayerOnTheSpan()
    {
        // The 250 ms are there to be cleared: the event starts at 01:01:40.250 and must read
        // 01:01:40.000 after the run.
        const qint64 start = Base() + 3700 * 1000LL + 250;
        KelRefPtr<IVMSEvent> e = Event(1, start, start + 20000);
        QString title;
        int files = 0;
        qint64 first = 0;
        int shown = 0;
        // Stands in for showing the dialog. The title is copied here, while the player is at hand,
        // and the counter tells the test that the search has led to a player.
        EventVideoOPT::SetDialogRunner([&](INFRA::FrameLessDialog* dialog, int mode) {
            auto* player = qobject_cast<DornPlayer*>(dialog);
            if (player && mode == INFRA::ShowWaitClose) {
                ++shown;
                title = player->windowTitle();
            }
            return 1;
        });
        auto op = KelRefPtr<EventVideoOPT>::Adopt(EventVideoPlayback::Create(e.Get()));
        CKelFileDescList* list = op->GetFileList();
        QCOMPARE(op->Run(nullptr), 0);
        QTRY_COMPARE_WITH_TIMEOUT(shown, 1, 20000);
        // The list was obtained from the operation, so it is read before op.Reset() and only after
        // the player has been shown.
        files = list ? list->GetCount() : 0;
        if (files > 0)
            first = list->GetHead()->GetTimeS().GetTimeMS();
        op.Reset();
        QVERIFY(files >= 1);
        // The recording began at 01:00:00, before the event, so a file may start ahead of the
        // span. It just must not start after the span ends.
        QVERIFY(first <= start + 20000);
        // The event's own times became the search window.
        QCOMPARE(e->GetTimeS(), start - 250);
        // Only the part before the first space is compared, here "Gate". The full text is checked
        // against PlayerTitle() next.
        QVERIFY2(title.contains(EventVideoPlayback::PlayerTitle(e.Get()).section(QLatin1Char(' '), 0, 0)), qPrintable(title));
        QCOMPARE(EventVideoPlayback::PlayerTitle(e.Get()),
                 QStringLiteral("Gate 1_gate_1 %1 (01:01:40 - 01:02:00)").arg(QStringLiteral("K6062_MotionDetection")));
    }

    void downloadTargetAndQueue()
    {
        const qint64 start = Base() + 3700 * 1000LL;
        int formats = 0;
        EventVideoOPT::SetDialogRunner([&](INFRA::FrameLessDialog* dialog, int) {
            if (auto* clip = qobject_cast<RecordClipDialog*>(dialog)) {
                ++formats;
                // Chosen by the item's data, not its position, so reordering the box does no harm.
                // Value 2 is what yields "format=avi" in the target below.
                clip->FormatBox()->setCurrentIndex(clip->FormatBox()->findData(2));
            }
            return 1;
        });
        // The list may still be null here, which counts as empty. Comparing with this number keeps
        // tasks already queued out of the result.
        const int queued = DownloadRecManager::GetInstance()->GetTaskList()
                               ? int(DownloadRecManager::GetInstance()->GetTaskList()->size()) : 0;
        for (int i = 0; i < 2; ++i) {
            // Two separate spans inside the recording: 01:01:40 to 01:01:45 and 01:01:50 to
            // 01:01:55.
            KelRefPtr<IVMSEvent> e = Event(1, start + i * 10000, start + i * 10000 + 5000);
            auto op = KelRefPtr<EventVideoOPT>::Adopt(EventVideoDownload::Create(e.Get()));
            QCOMPARE(op->Run(nullptr), 0);
        }
        QCOMPARE(formats, 2);
        // The second one waits behind the first and is announced all the same.
        QTRY_COMPARE_WITH_TIMEOUT(m_downloads.size(), 2, 20000);
        const QString folder = m_folder.filePath(QStringLiteral("rec")) + QStringLiteral("/Cut");
        QCOMPARE(m_downloads.at(0).at(0), QString::number(m_dev));
        QCOMPARE(m_downloads.at(0).at(1), QStringLiteral("1"));
        QCOMPARE(m_downloads.at(0).at(2),
                 QStringLiteral("filew://local/type=rec&format=avi&merge=true&pathname=") + folder);
        QVERIFY(QFileInfo(folder).isDir());
        // The target is handed on as plain text, so the device password must not appear in it.
        for (const QStringList& d : qAsConst(m_downloads))
            QVERIFY(!d.at(2).contains(m_sim.password));
        QVERIFY(DownloadRecManager::GetInstance()->GetTaskList());
        QVERIFY(int(DownloadRecManager::GetInstance()->GetTaskList()->size()) >= queued + 1);
    }

    void targetFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pathname");
        QTest::addColumn<bool>("made");
        // '&' and '=' separate the fields of the target, so in a folder name they have to be
        // encoded, and '%' as well because it introduces the codes.
        QTest::newRow("separators are encoded") << "a&b=c%d" << "a%26b%3Dc%25d" << true;
        QTest::newRow("too long is refused, not cut") << QString(600, QLatin1Char('x')) << "" << false;
    }
    void targetFolders()
    {
        QFETCH(QString, folder);
        QFETCH(QString, pathname);
        QFETCH(bool, made);
        auto op = KelRefPtr<EventVideoDownload2>::Adopt(EventVideoDownload2::Create(Event(1, 1, 2).Get()));
        const QString dir = m_folder.filePath(folder);
        op->SetSaveDir(dir);
        op->SetFormat(1);
        // Must still be empty after a refusal, so a caller never gets a shortened path.
        QByteArray target;
        QCOMPARE(op->MakeTargetUri(target), made);
        if (made)
            QCOMPARE(QString::fromLocal8Bit(target),
                     QStringLiteral("filew://local/type=rec&format=dav&merge=true&pathname=")
                         + QString(m_folder.path()).replace(QLatin1Char('%'), QStringLiteral("%25")) + QLatin1Char('/') + pathname);
        else
            QVERIFY(target.isEmpty());
    }

    // The simulator's test entry for a steady stream of events: exactly rate x seconds arrive.
    void simulatorSendsEventsASecond()
    {
        KEL_DEVICE session = nullptr;
        QCOMPARE(KelDeviceLoginTo(&session, QStringLiteral("127.0.0.1"), m_sim.port, QStringLiteral("admin"),
                                  m_sim.password, false, nullptr), 0);
        // Subscribing comes before the command, otherwise the first events could be sent before
        // the session listens.
        QCOMPARE(KelDeviceSubscribe(session), 0);
        // Asks for motion events on channel 2 at 200 a second for 1 second, so 200 in all.
        const QString answer = DeviceWorldTest::Simulator()->Command(
            QStringLiteral("events 127.0.0.1:%1 motion 2 200 1").arg(m_sim.port));
        QVERIFY2(answer.startsWith(QLatin1String("ok")), qPrintable(answer));
        int received = 0;
        QElapsedTimer waited;
        waited.start();
        KelDeviceEvent event;
        // A wait that brings no event just tries again; the 30 s limit ends the loop if some never
        // arrive.
        while (received < 200 && waited.elapsed() < 30000) {
            if (KelDeviceWaitEvent(session, 1000, &event) == 0) {
                QCOMPARE(event.type, QStringLiteral("motion"));
                QCOMPARE(event.channel, 2);
                ++received;
            }
        }
        QCOMPARE(received, 200);
        // One more wait has to time out, which shows that no more than 200 were sent.
        QCOMPARE(KelDeviceWaitEvent(session, 500, &event), int(KelDeviceError::TimedOut));
        QVERIFY(DeviceWorldTest::Simulator()->Command(QStringLiteral("events 127.0.0.1:%1 motion 2 x").arg(m_sim.port))
                    .startsWith(QLatin1String("error")));
        KelDeviceClose(session);
    }

    // The download manager goes first, while the device and the store still exist. The
    // application's handle and user come from the store, so they are cleared before it is deleted.
    void cleanupTestCase()
    {
        DownloadRecManager::ReleaseInstance();
        DeviceWorldTest::RemoveDevice(m_sim.address, m_sim.port);
        app()->SetServerHandle(nullptr);
        app()->SetCurrentUser(nullptr);
        delete m_store;
    }
};

int main(int argc, char** argv)
{
    // Has to be set before the application object is constructed, because Qt picks its platform
    // plugin then. It lets the dialogs work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication app(argc, argv);
    TestAlarmSearchVideo test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dorn_alarmsearch_video.moc"

// The classic playback page and its frame against the in-process device simulator: settings
// from custom.ini, the state after construction, channels and groups dropped on windows,
// playing a searched window with its spans on the time bar, transport (speeds, 30 s jumps, the
// position slider, the sync limit), closing (unload, a device going offline), layouts, and the
// frame's four items.
//
// Most cases answer the search hook with the engine's own search of the simulated recorder, as
// the search manager does for a device; the panel cases leave the hook to the page's record
// search panel and its search manager (workers, their fixed pause and all).

#include "support/ProgramDir.h"
#include "support/UiLatency.h"
#include "support/ShotDir.h"
#include "CDisplayManager.h"
#include "PageImageViewer.h"
#include "PagePlayback.h"
#include "PagePlaybackFrame.h"
#include "VMSDataPBGrid.h"
#include "VideoPanelPlayback.h"
#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "dorn/ShippedStyleSheet.h"
#include "dorn/TextsWhole.h"
#include "DownloadRecManager.h"
#include "RecordClipDialog.h"
#include "RecordClipRange.h"
#include "PlaybackResultModel.h"
#include "WidgetResult.h"
#include "RecordSearch.h"
#include "RecordSearchManager.h"
#include "SearchManager.h"
#include "SearchObject.h"
#include "preview/ViewSelectWnd.h"

#include <DornClient/DornClient.h>
#include <test/DornTest.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelPlayer.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <Platform/Platform.h>
#include <SightInfra/CombineWidget.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/CommonInfoTile.h>
#include <SightInfra/MenuButton.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/TimeBar2.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>
#include <SightInfra/VMSUtility.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/KelPlayerTest.h>
#include <test/SightInfraTest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QStyle>
#include <QApplication>
#include <QStyleOptionComboBox>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QDateEdit>
#include <SightInfra/FullScreenToolbar.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/TableWidget.h>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QResource>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTimer>
#include <QWindow>
#include <Platform/Platform.h>

#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(std::shared_ptr<CKelTime>)

namespace {

const char* const StorePassword = "Classic-Playback-Phrase1";
const char* const CamPassword = "classic-cam-311";
const int Channels = 6;

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

QString lastToast()
{
    return INFRA::NotifierManager::instance()->LastNotice().text;
}

// Writes custom.ini into the current folder (the test's own temporary one) for the pages made
// while it lives, and takes it away after.
struct CustomIni
{
    explicit CustomIni(const QList<QPair<QString, QString>>& values)
    {
        QFile::remove(path());
        QSettings ini(path(), QSettings::IniFormat);
        for (const auto& [key, value] : values)
            ini.setValue(key, value);
    }
    ~CustomIni() { QFile::remove(path()); }
    static QString path() { return QDir::currentPath() + QStringLiteral("/custom.ini"); }
};

QString dragChannel(unsigned channel, unsigned group)
{
    auto msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg);
    msg->SetSourceType(PreviewDragDropMSg::SourceGroupChannels);
    msg->SetIDs({channel});
    msg->SetGroupId(group);
    return QString::fromStdString(msg->ToJsonString());
}

QString dragGroup(unsigned group)
{
    auto msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg);
    msg->SetSourceType(PreviewDragDropMSg::SourceGroup);
    msg->SetIDs({group});
    return QString::fromStdString(msg->ToJsonString());
}

// Runs fn on the clip dialog once it shows (it runs modally); the caller deletes the watch.
QTimer* OnClipDialog(std::function<void(RecordClipDialog*)> fn)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fn] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<RecordClipDialog*>(w);
            if (!d || !d->isVisible())
                continue;
            timer->stop();
            fn(d);
            return;
        }
    });
    timer->start();
    return timer;
}

int taskCount()
{
    DownloadRecManager::TaskList* list = DownloadRecManager::GetInstance()->GetTaskList();
    return list ? int(list->size()) : 0;
}

bool enabled(PagePlayback& page, const char* name)
{
    return page.Control(name)->isEnabled();
}

bool checked(PagePlayback& page, const char* name)
{
    return qobject_cast<QAbstractButton*>(page.Control(name))->isChecked();
}

} // namespace

class TestClassicPlayback : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    QTemporaryDir m_folder;
    KelWorldDevice m_cam;
    KelWorldDevice m_evCam; // one channel with a motion span, answering smart searches
    unsigned m_evDev = 0, m_evGroup = 0, m_evItem = 0;
    KelWorldDevice m_iot; // an IoT device: only channel 2 recorded in the afternoon
    unsigned m_iotDev = 0;
    KelWorldDevice m_minutes; // two channels recorded 09:00-09:03, in one-minute files
    unsigned m_minutesDev = 0, m_minutesGroup = 0;
    QList<unsigned> m_minuteItems;
    qint64 m_day = 0; // midnight of yesterday, local
    unsigned m_devId = 0, m_otherDev = 0, m_group = 0;
    QList<unsigned> m_items;
    QTranslator m_english;

    DORN_HANDLE h() const { return m_store->h; }

    CKelTime At(int hour, int minute = 0, int second = 0) const
    {
        CKelTime t;
        t.SetTimeMS((m_day + hour * 3600 + minute * 60 + second) * 1000);
        return t;
    }

    // The page with its search hook answered by the engine's search of the recorder.
    struct Rig
    {
        std::unique_ptr<PagePlayback> page;
        QList<QPair<unsigned, int>> searches; // channel (0 a group), window
    };
    std::unique_ptr<Rig> MakeRig(int pageId = 104)
    {
        auto r = std::make_unique<Rig>();
        r->page = std::make_unique<PagePlayback>(pageId);
        r->page->resize(1280, 720);
        r->page->show();
        const QDate day = QDate::currentDate().addDays(-1);
        r->page->SetSearchDay(day.year(), day.month(), day.day());
        Rig* rig = r.get();
        r->page->SetSearchHook([this, rig](unsigned channel, unsigned, int window) {
            rig->searches << qMakePair(channel, window);
            if (channel != 0)
                Search(*rig->page, window);
        });
        return r;
    }

    // What the record search does for one window: its channel's files of the day into the
    // window, then the end.
    void Search(PagePlayback& page, int window)
    {
        CDisplayManager* m = page.DisplayManager();
        VMSDataPBGrid* record = m->GetWindowData(window);
        if (!record)
            return;
        const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/").arg(m_cam.port).toUtf8();
        IKelFSSearchParam param(1);
        param.SetMediaType(1);
        param.SetRecordType(0xFFFF);
        param.AddChannel(0, record->GetChanIndex());
        param.SetStreamType(1);
        param.SetTimeS(At(0));
        param.SetTimeE(At(23, 59, 59));
        auto* list = new CKelFileDescList(true);
        if (KelMediaSearch(url.constData(), &param, list, 0, "admin", CamPassword) != 0) {
            delete list;
            page.OnWindowSearchEnd(window, -18);
            return;
        }
        m->SetWindowFiles(window, list);
        page.OnWindowSearchEnd(window, 0);
    }

    // Window w of the page plays channel c of the recorder from 09:30.
    void OpenWindow(PagePlayback& page, int w, int c)
    {
        CDisplayManager* m = page.DisplayManager();
        m->SetWindowChannel(w, int(m_items[c - 1]), int(m_group), int(m_devId), c);
        Search(page, w);
        CKelTime t = At(9, 30);
        page.PlayWindowAt(w, &t, false);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<std::shared_ptr<CKelTime>>();
        QVERIFY(m_english.load(QDir(ProgramDir())
                                   .filePath(QStringLiteral("res/translations/sight_en.qm"))));
        QCoreApplication::installTranslator(&m_english);
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        INFRA::MessageBox::SetAutoCloseMs(10);
        SightInfraTest::SetRecordPictureOpens(true);
        QVERIFY(m_folder.isValid());
        QVERIFY(QDir::setCurrent(m_folder.path()));
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        app()->SetServerHandle(h());
        DeviceWorldTest::Clear();
        m_day = QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
        m_cam.name = QStringLiteral("Classic recorder");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QString::fromLatin1(CamPassword);
        m_cam.subWidth = 320;
        m_cam.subHeight = 180;
        m_cam.fps = 10;
        for (int c = 1; c <= Channels; ++c) {
            KelWorldChannel ch(QStringLiteral("Gate %1").arg(c));
            ch.recordings = {KelWorldSpan{m_day + 9 * 3600, m_day + 11 * 3600, KelWorldRecordType::Schedule}};
            m_cam.channels << ch;
        }
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);

        auto addDevice = [this](const QString& name, int port, const QString& cgi = QString()) -> KelRefPtr<IVMSDataDEV> {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            dev->SetName(name);
            dev->SetAddress(QStringLiteral("127.0.0.1"));
            dev->SetIPPort(port);
            dev->SetUser(QStringLiteral("admin"));
            dev->SetPwd(QString::fromLatin1(CamPassword));
            dev->SetProtocal(QStringLiteral("vesk"));
            dev->SetEnabled(true);
            dev->SetAddressMode(1);
            dev->SetCgiUrl(cgi);
            if (DornCreateData(h(), VMSCategory::Device, dev.Get()) != 0)
                return {};
            return dev;
        };
        auto dev = addDevice(m_cam.name, m_cam.port);
        QVERIFY(dev);
        m_devId = dev->GetID();
        m_otherDev = addDevice(QStringLiteral("Other recorder"), DeviceWorldTest::FreePort())->GetID();
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Six"));
        for (int i = 1; i <= Channels; ++i) {
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            chn->SetDeviceId(m_devId);
            chn->SetChnIndex(i);
            chn->SetChnName(QStringLiteral("Gate %1").arg(i));
            QCOMPARE(DornCreateData(h(), VMSCategory::Channel, chn.Get()), 0);
            QVERIFY(group->InsertItem(dev.Get(), chn.Get()));
        }
        QCOMPARE(DornCreateData(h(), VMSCategory::Group, group.Get()), 0);
        m_group = group->GetID();
        auto stored = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        QCOMPARE(DornGetGroup(h(), m_group, stored.Get()), 0);
        QCOMPARE(stored->GetVideoItemCount(), Channels);
        for (int i = 0; i < Channels; ++i)
            m_items << stored->GetVideoItemByIndex(i)->GetID();

        m_evCam.name = QStringLiteral("Yard recorder");
        m_evCam.port = DeviceWorldTest::FreePort();
        m_evCam.password = QString::fromLatin1(CamPassword);
        m_evCam.subWidth = 320;
        m_evCam.subHeight = 180;
        m_evCam.fps = 10;
        m_evCam.smartSearch = 1;
        KelWorldChannel yard(QStringLiteral("Yard"));
        yard.recordings = {KelWorldSpan{m_day + 9 * 3600, m_day + 10 * 3600, KelWorldRecordType::Schedule},
                           KelWorldSpan{m_day + 10 * 3600, m_day + 10 * 3600 + 300, KelWorldRecordType::Motion},
                           KelWorldSpan{m_day + 10 * 3600 + 300, m_day + 11 * 3600, KelWorldRecordType::Schedule}};
        m_evCam.channels << yard;
        QCOMPARE(DeviceWorldTest::AddDevice(m_evCam), 0);
        // The CGI address as the device link stores it after a login: without an account.
        auto evDev = addDevice(m_evCam.name, m_evCam.port, QStringLiteral("http://127.0.0.1:%1").arg(m_evCam.httpPort));
        QVERIFY(evDev);
        m_evDev = evDev->GetID();
        auto yardChn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        yardChn->SetDeviceId(m_evDev);
        yardChn->SetChnIndex(1);
        yardChn->SetChnName(QStringLiteral("Yard"));
        QCOMPARE(DornCreateData(h(), VMSCategory::Channel, yardChn.Get()), 0);
        auto yardGroup = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        yardGroup->SetName(QStringLiteral("Yard"));
        QVERIFY(yardGroup->InsertItem(evDev.Get(), yardChn.Get()));
        QCOMPARE(DornCreateData(h(), VMSCategory::Group, yardGroup.Get()), 0);
        m_evGroup = yardGroup->GetID();
        auto storedYard = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        QCOMPARE(DornGetGroup(h(), m_evGroup, storedYard.Get()), 0);
        QCOMPARE(storedYard->GetVideoItemCount(), 1);
        m_evItem = storedYard->GetVideoItemByIndex(0)->GetID();

        m_iot.name = QStringLiteral("Field sensor");
        m_iot.port = DeviceWorldTest::FreePort();
        m_iot.password = QString::fromLatin1(CamPassword);
        m_iot.type = 3;
        for (int c = 1; c <= 3; ++c) {
            KelWorldChannel ch(QStringLiteral("Field %1").arg(c));
            const qint64 from = m_day + (c == 2 ? 13 : 9) * 3600;
            ch.recordings = {KelWorldSpan{from, from + 3600, KelWorldRecordType::Schedule}};
            m_iot.channels << ch;
        }
        QCOMPARE(DeviceWorldTest::AddDevice(m_iot), 0);
        auto iot = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        iot->SetName(m_iot.name);
        iot->SetAddress(QStringLiteral("127.0.0.1"));
        iot->SetIPPort(m_iot.port);
        iot->SetUser(QStringLiteral("admin"));
        iot->SetPwd(QString::fromLatin1(CamPassword));
        iot->SetProtocal(QStringLiteral("vesk"));
        iot->SetEnabled(true);
        iot->SetAddressMode(1);
        iot->SetIOTDev(true);
        iot->SetCgiUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_iot.httpPort));
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, iot.Get()), 0);
        m_iotDev = iot->GetID();

        m_minutes.name = QStringLiteral("Minute recorder");
        m_minutes.port = DeviceWorldTest::FreePort();
        m_minutes.password = QString::fromLatin1(CamPassword);
        m_minutes.subWidth = 320;
        m_minutes.subHeight = 180;
        m_minutes.fps = 10;
        m_minutes.fileSeconds = 60;
        for (int c = 1; c <= 2; ++c) {
            KelWorldChannel ch(QStringLiteral("Minute %1").arg(c));
            ch.recordings = {KelWorldSpan{m_day + 9 * 3600, m_day + 9 * 3600 + 180, KelWorldRecordType::Schedule}};
            m_minutes.channels << ch;
        }
        QCOMPARE(DeviceWorldTest::AddDevice(m_minutes), 0);
        auto minutesDev = addDevice(m_minutes.name, m_minutes.port);
        QVERIFY(minutesDev);
        m_minutesDev = minutesDev->GetID();
        // A group of two devices: the minute recorder's two channels and the yard.
        auto minutes = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        minutes->SetName(QStringLiteral("Minutes"));
        for (int i = 1; i <= 2; ++i) {
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            chn->SetDeviceId(m_minutesDev);
            chn->SetChnIndex(i);
            chn->SetChnName(QStringLiteral("Minute %1").arg(i));
            QCOMPARE(DornCreateData(h(), VMSCategory::Channel, chn.Get()), 0);
            QVERIFY(minutes->InsertItem(minutesDev.Get(), chn.Get()));
        }
        QVERIFY(minutes->InsertItem(evDev.Get(), yardChn.Get()));
        QCOMPARE(DornCreateData(h(), VMSCategory::Group, minutes.Get()), 0);
        m_minutesGroup = minutes->GetID();
        auto storedMinutes = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        QCOMPARE(DornGetGroup(h(), m_minutesGroup, storedMinutes.Get()), 0);
        QCOMPARE(storedMinutes->GetVideoItemCount(), 3);
        for (int i = 0; i < 3; ++i)
            m_minuteItems << storedMinutes->GetVideoItemByIndex(i)->GetID();

        // The panel's searches take a device's address from its login: both recorders are online.
        for (unsigned id : {m_devId, m_evDev, m_minutesDev}) {
            auto online = [this, id] {
                auto d = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
                return DornGetDev(h(), id, d.Get()) == 0 && d->GetOnline() == 1 && !d->GetDeviceURL().isEmpty();
            };
            QTRY_VERIFY_WITH_TIMEOUT(online(), 30000);
        }
    }

    void cleanupTestCase()
    {
        KelPlayerTest::Reset();
        DornTest::WaitIdle(h(), 5000);
        app()->SetServerHandle(nullptr);
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    void customSettings_data()
    {
        QTest::addColumn<QStringList>("ini"); // key=value
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("syncLimit");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("normalSheet");
        QTest::newRow("no file") << QStringList() << 9 << 4 << "#0cbfc2" << "background-color: #0CBFC2;";
        QTest::newRow("two windows lower the sync limit")
            << QStringList{"Playback/maxWndNum=2", "Playback/maxSyncNum=4"} << 2 << 2 << "#0cbfc2"
            << "background-color: #0CBFC2;";
        QTest::newRow("sync limit below the windows") << QStringList{"Playback/maxSyncNum=3"} << 9 << 3 << "#0cbfc2"
                                                      << "background-color: #0CBFC2;";
        QTest::newRow("colour without #") << QStringList{"Color/ColorNormal=0CBFC2"} << 9 << 4 << ""
                                          << "background-color: 0CBFC2;";
        QTest::newRow("colour of the file") << QStringList{"Color/ColorNormal=#123456"} << 9 << 4 << "#123456"
                                            << "background-color: #123456;";
    }
    void customSettings()
    {
        QFETCH(QStringList, ini);
        QFETCH(int, windows);
        QFETCH(int, syncLimit);
        QFETCH(QString, normal);
        QFETCH(QString, normalSheet);
        QList<QPair<QString, QString>> values;
        for (const QString& line : ini)
            values << qMakePair(line.section('=', 0, 0), line.section('=', 1));
        CustomIni file(values);
        PagePlayback page(104);
        QCOMPARE(page.WindowCount(), windows);
        QCOMPARE(page.SyncLimit(), syncLimit);
        QCOMPARE(page.GetSyncMax(), syncLimit);
        QCOMPARE(page.DisplayManager()->GetWindowCount(), windows);
        QCOMPARE(page.NormalColor().isValid() ? page.NormalColor().name() : QString(), normal);
        QCOMPARE(page.findChild<QLabel*>("label_normalColor")->styleSheet(), normalSheet);
        QCOMPARE(page.AlarmColor(), QColor("#7D0000"));
        QCOMPARE(page.IntelligentColor(), QColor("#22AC38"));
        QCOMPARE(page.DefaultTimeColor(), QColor("#3C3C3C"));
        QCOMPARE(page.TimeBar()->DefaultTimeColor(), QColor("#3C3C3C"));
    }

    void parseColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::newRow("record") << "#0CBFC2" << "#0cbfc2";
        QTest::newRow("lower case") << "#a40010" << "#a40010";
        QTest::newRow("no #") << "0CBFC2" << "";
        QTest::newRow("short") << "#0CBFC" << "";
        QTest::newRow("with alpha") << "#FF0CBFC2" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not hex") << "#0CBFZZ" << "";
        QTest::newRow("name") << "#orange" << "";
    }
    void parseColor()
    {
        QFETCH(QString, text);
        QFETCH(QString, colour);
        const QColor c = PagePlayback::ParseColor(text);
        QCOMPARE(c.isValid() ? c.name() : QString(), colour);
    }

    void recordTypeColours()
    {
        PagePlayback page(104);
        QCOMPARE(page.RecordTypeColor(0), QColor("#0CBFC2"));
        QCOMPARE(page.RecordTypeColor(4), QColor("#0CBFC2"));
        QCOMPARE(page.RecordTypeColor(1), QColor("#7D0000"));
        QCOMPARE(page.RecordTypeColor(2), QColor("#7D0000"));
        QCOMPARE(page.RecordTypeColor(33), QColor("#22AC38"));
        QVERIFY(!page.RecordTypeColor(5).isValid());
    }

    // With no window open every transport control is disabled, Async is checked and the device
    // tool bar shows.
    void startState()
    {
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        for (const char* name : {"m_btnPlay", "m_btnPause", "m_btnBackPlay", "m_btnStop", "m_btnNext", "m_btnSlower",
                                 "m_btnFast", "m_btnBackward30", "m_btnForward30", "m_btnRecord", "m_btnCapture",
                                 "m_btnVoice", "m_btnZoom", "m_sliderDlg"})
            QVERIFY2(!enabled(page, name), name);
        QVERIFY(checked(page, "m_btnAsyn"));
        QVERIFY(!checked(page, "m_btnSync"));
        QVERIFY(!checked(page, "m_btnRecord"));
        QCOMPARE(page.findChild<QStackedWidget*>("stackedWidgetPlayCtrl")->currentIndex(), 0);
        QVERIFY(page.Control("timebar")->isVisible());
        QVERIFY(!page.Control("timeShaftWidget")->isVisible());
        QCOMPARE(page.CurrentLayout().GetGridCount(), 4);
        QCOMPARE(page.VideoPanel()->GridCount(), 4);
        QCOMPARE(page.findChild<QLabel*>("label_localtime")->text(), QStringLiteral(" "));
        QCOMPARE(page.objectName(), QStringLiteral("K0026_Playback"));
    }

    // A channel dropped on window 0 is searched and plays; its recordings are the time bar's
    // spans in the record colour; a click on the bar moves the window there.
    void dropPlaysWithSpans()
    {
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        page.VideoPanel()->SetCurrentGrid(0);
        page.onAddChannel(0, dragChannel(m_items[0], m_group));
        QCOMPARE(r->searches.size(), 1);
        QCOMPARE(r->searches[0], qMakePair(m_items[0], 0));
        CDisplayManager* m = page.DisplayManager();
        QVERIFY(m->GetWindowPlayer(0));
        QCOMPARE(m->GetChanID(0), int(m_items[0]));
        const QVector<TimeBar2::Span> spans = page.TimeBar()->Spans(0);
        // The recorder keeps the two hours as two files: 09:00-10:00 and 10:00-11:00.
        QCOMPARE(spans.size(), 2);
        QCOMPARE(spans.first().start, 9 * 3600);
        QCOMPARE(spans.last().end, 11 * 3600);
        for (const TimeBar2::Span& s : spans)
            QCOMPARE(s.color, QColor("#0CBFC2"));
        QVERIFY(enabled(page, "m_btnPause"));
        QVERIFY(enabled(page, "m_btnStop"));

        // The 1000 ms tick brings the cursor onto the played time.
        QTRY_VERIFY_WITH_TIMEOUT(page.TimeBar()->GetCurTime(0) >= 9 * 3600, 10000);

        // A click on the bar at 10:00 asks the window to play from there.
        QSignalSpy asked(&page, &PagePlayback::signalPlaybackByTime);
        emit page.TimeBar()->signalGetTime(10 * 3600, true);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][0].toInt(), 0);
        const auto t = asked[0][1].value<std::shared_ptr<CKelTime>>();
        QCOMPARE(t->ToQDateTime(), QDateTime(QDate::currentDate().addDays(-1), QTime(10, 0)));
        // Outside every span nothing is asked.
        emit page.TimeBar()->signalGetTime(12 * 3600, false);
        QCOMPARE(asked.size(), 1);
    }

    // A group of six dropped on window 7 of nine, in the four-cell layout: the layout grows to
    // the nine-cell one and only windows 7 and 8 get channels.
    void groupOnWindow7()
    {
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        QCOMPARE(page.WindowCount(), 9);
        page.onAddChannel(7, dragGroup(m_group));
        QCOMPARE(page.CurrentLayout().GetGridCount(), 9);
        QCOMPARE(page.VideoPanel()->GridCount(), 9);
        CDisplayManager* m = page.DisplayManager();
        for (int w = 0; w < 9; ++w)
            QCOMPARE(m->GetWindowData(w) ? m->GetChanID(w) : 0, w == 7 ? int(m_items[0]) : w == 8 ? int(m_items[1]) : 0);
        QCOMPARE(r->searches.size(), 1);
        QCOMPARE(r->searches[0], qMakePair(0u, 7));
    }

    // Two channels of one manually disconnected device in a group: one name in the toast, their
    // windows stay free, the usable channel before them takes window 0.
    void groupWithDisconnectedDevice()
    {
        auto off = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        off->SetName(QStringLiteral("Parked recorder"));
        off->SetAddress(QStringLiteral("127.0.0.1"));
        off->SetIPPort(DeviceWorldTest::FreePort());
        off->SetProtocal(QStringLiteral("vesk"));
        off->SetEnabled(true);
        off->SetManualDisc(true);
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, off.Get()), 0);
        auto cam = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(h(), m_devId, cam.Get()), 0);
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Mixed"));
        auto addChannel = [this, &group](IVMSDataDEV* dev, int index) {
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            chn->SetDeviceId(dev->GetID());
            chn->SetChnIndex(index);
            chn->SetChnName(QStringLiteral("M%1").arg(index));
            QCOMPARE(DornCreateData(h(), VMSCategory::Channel, chn.Get()), 0);
            QVERIFY(group->InsertItem(dev, chn.Get()));
        };
        addChannel(cam.Get(), 1);
        addChannel(off.Get(), 1);
        addChannel(off.Get(), 2);
        QCOMPARE(DornCreateData(h(), VMSCategory::Group, group.Get()), 0);

        auto r = MakeRig();
        PagePlayback& page = *r->page;
        INFRA::NotifierManager::instance()->ResetLast();
        const int notices = INFRA::NotifierManager::instance()->NoticeCount();
        page.onAddChannel(0, dragGroup(group->GetID()));
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount() - notices, 1);
        QCOMPARE(lastToast(), QStringLiteral("Disconnected-[Parked recorder]"));
        CDisplayManager* m = page.DisplayManager();
        QVERIFY(m->GetWindowData(0));
        QCOMPARE(m->GetWindowData(0)->GetDevID(), int(m_devId));
        QVERIFY(!m->GetWindowData(1) || m->GetChanID(1) == 0);
        QCOMPARE(r->searches, (QList<QPair<unsigned, int>>{qMakePair(0u, 0)}));
    }

    void speedLabels_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("faster five times") << "m_btnFast" << QStringList{"x2", "x4", "x8", "x16", "x1"};
        QTest::newRow("slower four times") << "m_btnSlower" << QStringList{"x1/2", "x1/4", "x1/8", "x1"};
    }
    void speedLabels()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, labels);
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        OpenWindow(page, 0, 1);
        QVERIFY(page.DisplayManager()->GetWindowPlayer(0));
        auto* b = qobject_cast<QAbstractButton*>(page.Control(button.toLatin1().constData()));
        QVERIFY(b->isEnabled());
        QStringList shown;
        for (int i = 0; i < labels.size(); ++i) {
            b->click();
            shown << page.ShownSpeedText();
        }
        QCOMPARE(shown, labels);
        QCOMPARE(page.findChild<QLabel*>("m_playSpeed1")->text(), labels.last());
    }

    void jumpsClamp_data()
    {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QTime>("lands");
        QTest::newRow("forward at 23:59:50") << 86390 << true << QTime(23, 59, 59);
        QTest::newRow("backward at 00:00:10") << 10 << false << QTime(0, 0, 0);
        QTest::newRow("forward at 09:30") << 9 * 3600 + 1800 << true << QTime(9, 30, 30);
        QTest::newRow("backward at 09:30") << 9 * 3600 + 1800 << false << QTime(9, 29, 30);
    }
    void jumpsClamp()
    {
        QFETCH(int, cursor);
        QFETCH(bool, forward);
        QFETCH(QTime, lands);
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        page.VideoPanel()->SetCurrentGrid(1);
        page.TimeBar()->SetTime(1, cursor);
        QSignalSpy asked(&page, &PagePlayback::signalPlaybackByTime);
        if (forward)
            page.on_m_btnForward30_clicked();
        else
            page.on_m_btnBackward30_clicked();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][0].toInt(), 1);
        const auto t = asked[0][1].value<std::shared_ptr<CKelTime>>();
        QCOMPARE(t->ToQDateTime(), QDateTime(QDate::currentDate().addDays(-1), lands));
    }

    // More playing windows than Playback/maxSyncNum: Sync is refused with the limit in the toast
    // and Async stays; at the limit Sync goes on.
    void syncLimit_data()
    {
        QTest::addColumn<int>("playing");
        QTest::addColumn<bool>("synced");
        QTest::newRow("five of limit 4") << 5 << false;
        QTest::newRow("four of limit 4") << 4 << true;
    }
    void syncLimit()
    {
        QFETCH(int, playing);
        QFETCH(bool, synced);
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        page.ApplyLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(9), 0);
        for (int w = 0; w < playing; ++w)
            OpenWindow(page, w, w + 1);
        QCOMPARE(page.DisplayManager()->GetActiveWindowCount(), playing);
        INFRA::NotifierManager::instance()->ResetLast();
        qobject_cast<QAbstractButton*>(page.Control("m_btnSync"))->click();
        QCOMPARE(page.DisplayManager()->IsSyncMode(), synced);
        QCOMPARE(checked(page, "m_btnSync"), synced);
        QCOMPARE(checked(page, "m_btnAsyn"), !synced);
        QCOMPARE(lastToast(), synced ? QString() : QStringLiteral("At most 4 windows play in sync."));
    }

    // Unloading closes every window; the process-wide download queue outlives the page.
    void unloadClosesAll()
    {
        DownloadRecManager* queue = DownloadRecManager::GetInstance();
        {
            auto r = MakeRig();
            PagePlayback& page = *r->page;
            OpenWindow(page, 0, 1);
            OpenWindow(page, 2, 3);
            QVERIFY(page.DisplayManager()->GetWindowPlayer(0));
            QVERIFY(page.DisplayManager()->GetWindowPlayer(2));
            page.OnUnload();
            for (int w = 0; w < 4; ++w)
                QVERIFY(!page.DisplayManager()->GetWindowPlayer(w));
            QVERIFY(!page.VideoPanel()->GetIndexGrid(0)->GetGridData());
            QVERIFY(!enabled(page, "m_btnPlay"));
        }
        QCOMPARE(DownloadRecManager::Existing(), queue);
    }

    // A device that goes offline (kind 29) closes its windows, 0 and 3 here; another device's
    // window and other kinds stay.
    void offlineDeviceClosesItsWindows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("asList");
        QTest::addColumn<QList<bool>>("open"); // windows 0..3 after the event
        QTest::newRow("offline") << 29 << false << QList<bool>{false, true, true, false};
        QTest::newRow("offline in a list") << 29 << true << QList<bool>{false, true, true, false};
        QTest::newRow("online") << 28 << false << QList<bool>{true, true, true, true};
    }
    void offlineDeviceClosesItsWindows()
    {
        QFETCH(int, kind);
        QFETCH(bool, asList);
        QFETCH(QList<bool>, open);
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        OpenWindow(page, 0, 1);
        OpenWindow(page, 3, 2);
        CDisplayManager* m = page.DisplayManager();
        // Windows 1 and 2 show a channel of the other device (assigned, loading).
        for (int w : {1, 2}) {
            m->SetWindowChannel(w, 900 + w, int(m_group), int(m_otherDev), w);
            page.VideoPanel()->GetIndexGrid(w)->SetLoading(true);
        }
        auto evt = KelRefPtr<IVMSDataEVT>::Adopt(IVMSDataEVT::CreateObject());
        evt->SetDevice(m_devId);
        evt->SetType(kind);
        VMSAppEvent event(VMSAppEventType::SystemData);
        KelRefPtr<IVMSList> list;
        if (asList) {
            list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            list->Add(evt.Get());
            event.SetData(list.Get());
        } else {
            event.SetData(evt.Get());
        }
        QCOMPARE(page.OnAppEvent(&event), 0);
        QList<bool> now;
        for (int w = 0; w < 4; ++w)
            now << (m->GetWindowPlayer(w) != nullptr || page.VideoPanel()->GetIndexGrid(w)->IsLoading());
        QCOMPARE(now, open);
    }

    void layouts_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<bool>("taken");
        QTest::newRow("16 cells refused at 9") << 16 << false;
        QTest::newRow("9 cells") << 9 << true;
        QTest::newRow("single") << 1 << true;
    }
    void layouts()
    {
        QFETCH(int, cells);
        QFETCH(bool, taken);
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        INFRA::NotifierManager::instance()->ResetLast();
        const bool ok = page.OnSelectCustomizedLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(cells));
        QCOMPARE(ok, taken);
        QCOMPARE(page.CurrentLayout().GetGridCount(), taken ? cells : 4);
        QCOMPARE(page.VideoPanel()->GridCount(), taken ? cells : 4);
        QCOMPARE(lastToast(), taken ? QString() : QStringLiteral("Playback shows at most 9 windows."));
    }

    // A predefined layout is a temporary switch: the layout and window before it come back.
    void predefinedAndRestore()
    {
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        page.onGridSelected(2);
        page.ApplyPredefinedLayout(1, 2);
        QCOMPARE(page.CurrentLayout().GetGridCount(), 1);
        QCOMPARE(page.SavedLayout().GetGridCount(), 4);
        QCOMPARE(page.SavedWindow(), 2);
        page.RestoreLayout();
        QCOMPARE(page.CurrentLayout().GetGridCount(), 4);
        QCOMPARE(page.VideoPanel()->GetCurrentGrid(), 2);
    }

    // The local position slider at its end closes the window instead of seeking; a file of no
    // length shows no position.
    void positionSlider()
    {
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        OpenWindow(page, 0, 1);
        QVERIFY(page.DisplayManager()->GetWindowPlayer(0));
        page.on_m_sliderDlg_sliderMoved(1000);
        QVERIFY(!page.DisplayManager()->GetWindowPlayer(0));
        page.ShowFilePosition(0, 0);
        QCOMPARE(page.findChild<QLabel*>("label_localtime")->text(), QStringLiteral(" "));
        page.ShowFilePosition(1500, 3600000);
        QCOMPARE(page.findChild<QLabel*>("label_localtime")->text(),
                 QStringLiteral("<font color = #2285CE>00:00:01:500</font> / <font color = #000000>01:00:00:000</font>"));
    }


    void cutCases_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<QString>("recordFolder"); // under the test's folder; "" none, "long" 300 bytes
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("pathname"); // of the announced target; "" none announced
        QTest::addColumn<bool>("othersWaiting"); // another channel's download waits in the queue
        QTest::newRow("equal times") << QTime(9, 30) << QTime(9, 30) << "" << true
                                     << "The start and end of the cut are the same." << "" << false;
        QTest::newRow("ordered span") << QTime(9, 30) << QTime(9, 40) << "" << true << "" << "c:/Record/Cut/" << false;
        QTest::newRow("end before start") << QTime(9, 40) << QTime(9, 30) << "" << true << "" << "c:/Record/Cut/" << false;
        QTest::newRow("cancelled") << QTime(9, 30) << QTime(9, 40) << "" << false << "" << "" << false;
        QTest::newRow("no recordings in the span") << QTime(20, 0) << QTime(20, 10) << "" << true
                                                   << "The file could not be downloaded." << "" << true;
        QTest::newRow("record folder") << QTime(9, 30) << QTime(9, 40) << "records" << true << "" << "records/Cut" << false;
        QTest::newRow("folder over 255 bytes") << QTime(9, 30) << QTime(9, 40) << "long" << true
                                               << "The file could not be downloaded." << "" << false;
    }
    void cutCases()
    {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(QString, recordFolder);
        QFETCH(bool, accept);
        QFETCH(QString, warning);
        QFETCH(QString, pathname);
        QFETCH(bool, othersWaiting);
        Dorn::FileSaveOption& files = DornConfiguration::GetDornConfig()->GetFileOption();
        const QString before = files.recordPath;
        QString folder;
        if (recordFolder == QLatin1String("long"))
            folder = m_folder.filePath(QString(300, QLatin1Char('r')));
        else if (!recordFolder.isEmpty())
            folder = m_folder.filePath(recordFolder);
        files.recordPath = folder;
        auto restore = qScopeGuard([&files, before] { files.recordPath = before; });

        auto r = MakeRig();
        PagePlayback& page = *r->page;
        OpenWindow(page, 0, 1);
        CDisplayManager* m = page.DisplayManager();
        m->SetSelectedWindow(0);
        *m->GetClipStart() = At(from.hour(), from.minute());
        *m->GetClipEnd() = At(to.hour(), to.minute());
        QStringList announced;
        connect(&page, &PagePlayback::signalDownLoadStar, this,
                [&announced](long, uint chn, const char* target, const char*) {
                    announced << QStringLiteral("%1 %2").arg(chn).arg(QLatin1String(target));
                });
        bool dialogShown = false;
        std::unique_ptr<QTimer> watch(OnClipDialog([&dialogShown, accept](RecordClipDialog* d) {
            dialogShown = true;
            QCOMPARE(d->GetMode(), 1);
            if (accept)
                d->OnConfirm();
            else
                d->OnCancel();
        }));
        // Another channel's download, queued and not started yet: a cut that queued nothing must
        // not start it.
        DownloadRecManager* queue = DownloadRecManager::GetInstance();
        if (othersWaiting) {
            OpenWindow(page, 3, 2);
            const CKelFileDescList* other = m->GetWindowData(3)->GetFileList();
            QVERIFY(other && other->GetCount() > 0);
            QCOMPARE(queue->AddSingleTask(other, int(m_otherDev), 2, 3, 1), 0);
        }
        auto dropOthers = qScopeGuard([queue, othersWaiting, this] {
            if (othersWaiting) {
                queue->StopDown(int(m_otherDev), 2, 0, 0);
                queue->DelTask(int(m_otherDev), 2, 0);
            }
        });
        const int tasks = taskCount();
        const int boxes = INFRA::MessageBox::ShownCount();
        page.CutSelectedWindow();
        // The device search runs on the page's busy worker.
        QTRY_VERIFY(!page.CutSearching());
        QCOMPARE(INFRA::MessageBox::ShownCount() - boxes, warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QCOMPARE(INFRA::MessageBox::LastText(), warning);
        QCOMPARE(dialogShown, from != to);
        QCOMPARE(taskCount() - tasks, pathname.isEmpty() ? 0 : 1);
        if (pathname.isEmpty()) {
            QCOMPARE(announced, QStringList());
            QVERIFY(!queue->HasRunningTask());
            return;
        }
        QCOMPARE(announced.size(), 1);
        // Without a record folder the default folder maps to its place here, never a "c:" folder
        // under the current one.
        const QString expected = recordFolder.isEmpty() ? Platform::LocalFolder(pathname) : m_folder.filePath(pathname);
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("c:"))));
        QVERIFY2(announced[0].startsWith(QStringLiteral("1 filew://local/type=rec&format=")), qPrintable(announced[0]));
        QVERIFY2(announced[0].endsWith(QStringLiteral("&merge=true&pathname=") + expected), qPrintable(announced[0]));
        QVERIFY(QDir(expected).exists());
        // The span is ordered whichever end was marked first.
        QCOMPARE(page.ClipRange().GetStartTime().ToQDateTime().time(), std::min(from, to));
        QCOMPARE(page.ClipRange().GetEndTime().ToQDateTime().time(), std::max(from, to));
        DownloadRecManager::GetInstance()->StopDown(int(m_devId), 1, 0, 0);
    }

    void localFileUris_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("uri");
        QTest::newRow("mp4") << "/v/a.mp4" << QByteArray("filer://local/type=rec&format=mp4&filename=/v/a.mp4");
        QTest::newRow("dav") << "/v/a.dav" << QByteArray("filer://local/type=rec&format=dav&filename=/v/a.dav");
        QTest::newRow("avi") << "/v/a.avi" << QByteArray("filer://local/type=rec&format=avi&filename=/v/a.avi");
        QTest::newRow("DAV has no format") << "/v/a.DAV" << QByteArray("filer://local/type=rec&format=/v/a.DAV");
        QTest::newRow("over 255 bytes") << "/v/" + QString(260, QLatin1Char('a')) + ".mp4" << QByteArray();
        QTest::newRow("255 bytes") << "/v/" + QString(248, QLatin1Char('a')) + ".mp4"
                                   << "filer://local/type=rec&format=mp4&filename=/v/" + QByteArray(248, 'a') + ".mp4";
    }
    void localFileUris()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, uri);
        QCOMPARE(PagePlayback::LocalFileUri(path), uri);
    }

    // A file without a known ending (upper-case DAV) or with an over-long path is not played:
    // "K4757_OpenFileFailed", and the window stays closed.
    void openLocalFileRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("upper-case DAV") << "clip.DAV";
        QTest::newRow("over 255 bytes") << QString(300, QLatin1Char('c')) + ".mp4";
    }
    void openLocalFileRefused()
    {
        QFETCH(QString, name);
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        OpenWindow(page, 0, 1);
        QString caption, filter;
        SightInfraTest::SetOpenFileAnswer([&](const QString& c, const QString&, const QString& f) {
            caption = c;
            filter = f;
            return QDir::current().filePath(name);
        });
        auto restore = qScopeGuard([] { SightInfraTest::SetOpenFileAnswer(nullptr); });
        const int boxes = INFRA::MessageBox::ShownCount();
        page.on_m_btnOpenFile_clicked();
        QCOMPARE(caption, QStringLiteral("Open File"));
        QCOMPARE(filter, QStringLiteral("Record files(*.dav *.mp4 *.avi)"));
        QCOMPARE(INFRA::MessageBox::ShownCount() - boxes, 1);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("The file could not be opened."));
        QVERIFY(!page.DisplayManager()->GetWindowPlayer(0));
        QCOMPARE(page.PanelSource(), 0);
    }

    // A snapshot of the playing window is saved as a jpg and handed to the desktop's program.
    void snapshotOpensPicture()
    {
        Dorn::FileSaveOption& files = DornConfiguration::GetDornConfig()->GetFileOption();
        const QString before = files.snapshotPath;
        files.snapshotPath = m_folder.filePath(QStringLiteral("shots"));
        auto restore = qScopeGuard([&files, before] { files.snapshotPath = before; });
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        OpenWindow(page, 0, 1);
        page.DisplayManager()->SetSelectedWindow(0);
        const int opened = SightInfraTest::OpenedPictures().size();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&page] {
                CKelTime t;
                return page.DisplayManager()->QueryPlaybackTime(0, &t) == 0;
            }(),
            10000);
        page.on_m_btnCapture_clicked();
        QTRY_COMPARE_WITH_TIMEOUT(SightInfraTest::OpenedPictures().size(), opened + 1, 5000);
        const QString path = SightInfraTest::OpenedPictures().last();
        QVERIFY2(path.startsWith(files.snapshotPath), qPrintable(path));
        QVERIFY2(path.endsWith(QLatin1String(".jpg")), qPrintable(path));
        QVERIFY(QFile::exists(path));
    }

    // The frame at 1280 x 720 with the shipped style: record playback with two windows playing;
    // every button and label text fits its widget.
    void screenshot()
    {
        const QString pictures = QDir(ProgramDir()).filePath(QStringLiteral("vmsres.xdll"));
        QVERIFY(QResource::registerResource(pictures));
        const QString oldSheet = qApp->styleSheet();
        qApp->setStyleSheet(ShippedStyleSheet());
        auto restore = qScopeGuard([oldSheet, pictures] {
            qApp->setStyleSheet(oldSheet);
            QResource::unregisterResource(pictures);
        });
        PagePlaybackFrame frame(119);
        frame.resize(1280, 720);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        PagePlayback* page = frame.Playback();
        const QDate day = QDate::currentDate().addDays(-1);
        page->SetSearchDay(day.year(), day.month(), day.day());
        OpenWindow(*page, 0, 1);
        OpenWindow(*page, 1, 2);
        page->onGridSelected(0);
        QTRY_VERIFY_WITH_TIMEOUT(page->TimeBar()->GetCurTime(0) >= 9 * 3600, 10000);
        QTest::qWait(300);
        QVERIFY(frame.grab().save(ShotPath(QStringLiteral("classic-playback-1280x720.png"))));
        const QStringList cut = TextsWhole::CutTexts(&frame);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(" | "))));
    }

    // Every shown text of the frame is translated and whole: buttons, labels, combo boxes, line
    // edits and spin boxes (date and time edits among them) hold their text in the width and
    // height of the part that shows it, and the widget lies wholly inside each of its parents.
    static void CheckTexts(QWidget& frame)
    {
        for (QWidget* w : frame.findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            QString text;
            QRect room = w->contentsRect();
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                text = b->text();
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                text = l->textFormat() == Qt::RichText ? QString() : l->text();
            } else if (auto* c = qobject_cast<QComboBox*>(w)) {
                text = c->currentText();
                QStyleOptionComboBox opt;
                opt.initFrom(c);
                opt.editable = c->isEditable();
                room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
            } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
                text = s->text();
                room = s->findChild<QLineEdit*>()->contentsRect();
            } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                // The edit of a spin box or combo box is measured with its owner.
                if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || qobject_cast<QComboBox*>(e->parentWidget()))
                    continue;
                text = e->text();
            }
            if (text.trimmed().isEmpty())
                continue;
            const QString what = w->metaObject()->className() + QLatin1Char(' ') + w->objectName() + QLatin1Char(' ') + text;
            QVERIFY2(!text.startsWith(QLatin1Char('K')) || !text.contains(QLatin1Char('_')), qPrintable(text));
            const QFontMetrics fm = w->fontMetrics();
            QVERIFY2(fm.horizontalAdvance(text) <= room.width(), qPrintable(what));
            QVERIFY2(fm.height() <= w->height(), qPrintable(what));
            // The text's place (centred on buttons, as aligned on labels, at the start of edits)
            // is not cut by a parent's edge.
            Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
            if (qobject_cast<QAbstractButton*>(w))
                align = Qt::AlignCenter;
            else if (auto* l = qobject_cast<QLabel*>(w))
                align = l->alignment();
            const QRect place = QStyle::alignedRect(w->layoutDirection(), align,
                                                    QSize(fm.horizontalAdvance(text), fm.height()).boundedTo(room.size()), room);
            for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
                const QRect inParent = place.translated(w->mapTo(p, QPoint(0, 0)));
                QVERIFY2(p->rect().contains(inParent), qPrintable(what + QStringLiteral(" cut by ") + p->objectName()));
                if (p == &frame)
                    break;
            }
        }
    }

    // The four items at 1280 x 720 with the panel searching: a record search playing, an event
    // playing from the event table, smart hits of a motion search, and the picture item.
    void screenshotsOfItems()
    {
        const QString pictures = QDir(ProgramDir()).filePath(QStringLiteral("vmsres.xdll"));
        QVERIFY(QResource::registerResource(pictures));
        const QString oldSheet = qApp->styleSheet();
        const QFont oldFont = QApplication::font();
        // The program's font and style sheet, as the client sets them at start.
        QApplication::setFont(ShippedFont());
        qApp->setStyleSheet(ShippedStyleSheet());
        auto restore = qScopeGuard([oldSheet, oldFont, pictures] {
            qApp->setStyleSheet(oldSheet);
            QApplication::setFont(oldFont);
            QResource::unregisterResource(pictures);
        });
        PagePlaybackFrame frame(119);
        frame.resize(1280, 720);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        PagePlayback* page = frame.Playback();
        RecordSearch* panel = page->SearchPanel();
        panel->findChild<QDateEdit*>(QStringLiteral("m_dateEdit"))->setDate(QDate::currentDate().addDays(-1));
        INFRA::CombineToolBox* box = frame.GetNavigationBox();
        auto menu = [&](int tab) { return box->GetIconBtn(tab)->findChild<INFRA::MenuButton*>(); };

        page->onAddChannel(0, dragChannel(m_items[0], m_group));
        QVERIFY(WaitPlaying(*page, 0));
        QTRY_VERIFY_WITH_TIMEOUT(page->TimeBar()->GetCurTime(0) >= 9 * 3600, 10000);
        QTRY_COMPARE(panel->ResultModel()->rowCount(), 2);
        // The results button shows the window's files beside the panel.
        qobject_cast<QAbstractButton*>(page->Control("hidePanelButtonSR"))->click();
        QVERIFY(page->GetResultContainer()->IsAnchored());
        QTest::qWait(300);
        QVERIFY(frame.grab().save(ShotPath(QStringLiteral("classic-record-1280x720.png"))));
        CheckTexts(frame);
        if (QTest::currentTestFailed())
            return;

        menu(1)->click();
        QComboBox* style = panel->findChild<QComboBox*>(QStringLiteral("m_ComboxPlayStyle"));
        style->setCurrentIndex(style->findData(0, RecordSearch::ValueRole));
        QVERIFY(panel->findChild<GroupTreeView*>(QStringLiteral("treeViewGroup"))->setItemCheckState(m_evGroup, m_evItem, Qt::Checked));
        panel->on_devSearchButton_clicked();
        auto* table = page->GetResultWidget()->findChild<INFRA::TableWidget*>(QStringLiteral("m_listEventResult"));
        QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() > 0, 20000);
        emit table->itemDoubleClicked(table->item(0, 2));
        QVERIFY(WaitPlaying(*page, 0));
        QTRY_VERIFY_WITH_TIMEOUT(page->TimeBar()->GetCurTime(0) >= 10 * 3600 - 5, 10000);
        page->SearchPanel()->ApplyResultLayout(1);
        QTest::qWait(300);
        QVERIFY(frame.grab().save(ShotPath(QStringLiteral("classic-event-1280x720.png"))));
        CheckTexts(frame);
        if (QTest::currentTestFailed())
            return;

        menu(2)->click();
        page->onAddChannel(0, dragChannel(m_evItem, m_evGroup));
        QVERIFY(WaitPlaying(*page, 0));
        QTRY_VERIFY_WITH_TIMEOUT(page->DisplayManager()->GetPlayState(0) == 1, 10000);
        qobject_cast<QAbstractButton*>(page->Control("m_btnSmartMotionFull"))->click();
        qobject_cast<QAbstractButton*>(page->Control("m_btnSmartSearch"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!page->HitPeriods().isEmpty(), 20000);
        QTest::qWait(300);
        QVERIFY(frame.grab().save(ShotPath(QStringLiteral("classic-smart-1280x720.png"))));
        CheckTexts(frame);
        if (QTest::currentTestFailed())
            return;

        menu(3)->click();
        QTest::qWait(300);
        QVERIFY(frame.grab().save(ShotPath(QStringLiteral("classic-picture-1280x720.png"))));
        CheckTexts(frame);
        if (QTest::currentTestFailed())
            return;
    }

    // Smart hits: runs of hit seconds become periods on row 0 of the time bar; the focus map
    // widens each by the advance and delay and is cut at the day's ends.
    void smartHits_data()
    {
        QTest::addColumn<QList<int>>("runs"); // first, last second of each run
        QTest::addColumn<int>("advance");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QList<int>>("periods");
        QTest::addColumn<QList<int>>("focus"); // first, last focus second of each stretch
        QTest::newRow("10:00:00-10:00:10, 5 and 5") << QList<int>{36000, 36010} << 5 << 5 << QList<int>{36000, 36010}
                                                   << QList<int>{35995, 36015};
        QTest::newRow("a hit at 00:00:00") << QList<int>{0, 3} << 5 << 5 << QList<int>{0, 3} << QList<int>{0, 8};
        QTest::newRow("a run to 23:59:59") << QList<int>{86390, 86399} << 5 << 5 << QList<int>{86390, 86399}
                                           << QList<int>{86385, 86399};
        QTest::newRow("two runs merge in the map") << QList<int>{100, 110, 118, 120} << 5 << 5
                                                   << QList<int>{100, 110, 118, 120} << QList<int>{95, 125};
        QTest::newRow("no advance or delay") << QList<int>{500, 500} << 0 << 0 << QList<int>{500, 500}
                                             << QList<int>{500, 500};
    }
    void smartHits()
    {
        QFETCH(QList<int>, runs);
        QFETCH(int, advance);
        QFETCH(int, delay);
        QFETCH(QList<int>, periods);
        QFETCH(QList<int>, focus);
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        page.TimeBar()->AddTime(0, 0, 86399, QColor("#0CBFC2")); // recordings all day
        page.SmartPlaybackSettings().advance = advance;
        page.SmartPlaybackSettings().delay = delay;
        QByteArray flags(86400, '\0');
        for (int i = 0; i < runs.size(); i += 2)
            for (int s = runs[i]; s <= runs[i + 1]; ++s)
                flags[s] = 1;
        page.BuildSmartHitMap(reinterpret_cast<const unsigned char*>(flags.constData()));
        QList<int> got;
        for (const auto& p : page.HitPeriods())
            got << p.first << p.second;
        QCOMPARE(got, periods);
        QList<int> bar;
        for (const TimeBar2::Span& sp : page.TimeBar()->Spans(0))
            if (sp.color == QColor("#22AC38"))
                bar << sp.start << sp.end;
        QCOMPARE(bar, periods);
        QList<int> stretches;
        const QByteArray& map = page.HitMap();
        QCOMPARE(map.size(), 86400);
        for (int s = 0; s < 86400; ++s) {
            if (!map[s])
                continue;
            int e = s;
            while (e + 1 < 86400 && map[e + 1])
                ++e;
            stretches << s << e;
            s = e;
        }
        QCOMPARE(stretches, focus);
    }

    // Inside a hit the window plays at the focus speed, outside at the non-focus speed; with
    // skipping on, the window closes once the play time passes the last hit.
    void smartPlaybackSpeeds()
    {
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        OpenWindow(page, 0, 1);
        CDisplayManager* m = page.DisplayManager();
        m->SetSelectedWindow(0);
        page.onChooseTab(2, -1);
        OpenWindow(page, 0, 1);
        m->SetSelectedWindow(0);
        QByteArray flags(86400, '\0');
        for (int s = 36000; s <= 36010; ++s)
            flags[s] = 1;
        page.BuildSmartHitMap(reinterpret_cast<const unsigned char*>(flags.constData()));
        CKelTime outside = At(9, 30);
        page.ApplySmartPlayback(&outside);
        QCOMPARE(m->GetSpeedLevel(0), 3);
        QCOMPARE(page.ShownSpeedText(), QStringLiteral("x8"));
        CKelTime inside = At(10, 0, 5);
        page.ApplySmartPlayback(&inside);
        QCOMPARE(m->GetSpeedLevel(0), 0);
        QCOMPARE(page.ShownSpeedText(), QStringLiteral("x1"));
        CKelTime after = At(10, 0, 20);
        QVERIFY(!page.IsPastLastHit(&after)); // skipping is off
        page.SmartPlaybackSettings().skipNonFocus = true;
        QVERIFY(page.IsPastLastHit(&after));
        QVERIFY(!page.IsPastLastHit(&inside));
        CKelTime next;
        QVERIFY(page.NextSmartHit(outside, &next));
        QCOMPARE(next.ToQDateTime().time(), QTime(9, 59, 55));
        QVERIFY(!page.NextSmartHit(after, &next));
    }

    // The frame: the playback page (104) and the picture page (111) inside it; an item click
    // sets the playback page's kind (an unchanged kind keeps the windows); unloading reaches
    // the playback page; its download requests leave the frame unchanged.
    // A cut of an IoT device's window searches its CGI for the window's own channel: the
    // files of the cut span are channel 2's, with the device's file addresses.
    void cutIotSearchesWindowChannel()
    {
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        page.DisplayManager()->SetWindowChannel(0, 1, 1, int(m_iotDev), 2);
        page.ClipRange().SetStartTime(At(12));
        page.ClipRange().SetEndTime(At(15));
        CKelFileDescList files(true);
        page.getCutFileList(0, files);
        QVERIFY(files.GetCount() > 0);
        for (int i = 0; i < files.GetCount(); ++i) {
            QVERIFY2(files.GetAt(i)->GetUri().ToQString().contains(QLatin1String("mode=file&type=rec&filename=")),
                     qPrintable(files.GetAt(i)->GetUri().ToQString().section(QLatin1Char('@'), -1)));
            QVERIFY(CKelTime::Compare(files.GetAt(i)->GetTimeS(), At(13)) >= 0);
        }
    }

    // A cut of a device that holds its answer: the UI thread goes on while the device searches,
    // and the download is queued once it answers.
    void cutSearchWaitsOffTheUiThread()
    {
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        CDisplayManager* m = page.DisplayManager();
        m->SetWindowChannel(0, 1, 1, int(m_iotDev), 2);
        m->SetSelectedWindow(0);
        *m->GetClipStart() = At(12);
        *m->GetClipEnd() = At(15);
        std::unique_ptr<QTimer> watch(OnClipDialog([](RecordClipDialog* d) { d->OnConfirm(); }));
        QVERIFY(DeviceWorldTest::HoldCgi(m_iot.address, m_iot.port, "/cgi-bin/mediasearch", true));
        auto release = qScopeGuard([this] { DeviceWorldTest::HoldCgi(m_iot.address, m_iot.port, "/cgi-bin/mediasearch", false); });
        const int tasks = taskCount();
        UiLatencyProbe probe;
        probe.Start();
        page.CutSelectedWindow();
        QTRY_VERIFY(DeviceWorldTest::HeldCgi(m_iot.address, m_iot.port) > 0);
        QTest::qWait(20);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        QCOMPARE(taskCount(), tasks);
        release.dismiss();
        QVERIFY(DeviceWorldTest::HoldCgi(m_iot.address, m_iot.port, "/cgi-bin/mediasearch", false));
        QTRY_COMPARE(taskCount(), tasks + 1);
        DownloadRecManager::GetInstance()->StopDown(int(m_iotDev), 2, 0, 0);
        DownloadRecManager::GetInstance()->DelTask(int(m_iotDev), 2, 0);
    }

    // A cut of a window searched on the recording servers: the server's address is asked with
    // the search, on the busy worker, so a server that holds its answer does not hold the UI
    // thread; once it answers (here: the device has no recording server) the operator is told.
    void cutRecorderLookupWaitsOffTheUiThread()
    {
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        QVERIFY(page.SearchPanel());
        page.SearchPanel()->SelectSearchLocation(1);
        QCOMPARE(page.SearchPanel()->GetSearchLocation(), int(RecordSearch::RecordingServers));
        CDisplayManager* m = page.DisplayManager();
        m->SetWindowChannel(0, 1, 1, int(m_iotDev), 2);
        m->SetSelectedWindow(0);
        *m->GetClipStart() = At(12);
        *m->GetClipEnd() = At(15);
        std::unique_ptr<QTimer> watch(OnClipDialog([](RecordClipDialog* d) { d->OnConfirm(); }));
        DornTest::HoldNext("DornRECGetDeviceURL", 20000);
        auto release = qScopeGuard([] { DornTest::ReleaseHolds(); });
        const int tasks = taskCount();
        const int boxes = INFRA::MessageBox::ShownCount();
        UiLatencyProbe probe;
        probe.Start();
        page.CutSelectedWindow();
        QTRY_COMPARE_WITH_TIMEOUT(DornTest::HeldCalls(), 1, 30000);
        QTest::qWait(20);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        QVERIFY(page.CutSearching());
        DornTest::ReleaseHolds();
        QTRY_VERIFY_WITH_TIMEOUT(!page.CutSearching(), 30000);
        QCOMPARE(taskCount(), tasks);
        QCOMPARE(INFRA::MessageBox::ShownCount() - boxes, 1);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("The file could not be downloaded."));
    }

    // ---- the record search panel on the page ----

    // The page with its own panel searching (no test hook), the panel on yesterday.
    std::unique_ptr<PagePlayback> MakePanelPage()
    {
        auto page = std::make_unique<PagePlayback>(104);
        page->resize(1280, 720);
        page->show();
        if (auto* date = page->findChild<QDateEdit*>(QStringLiteral("m_dateEdit")))
            date->setDate(QDate::currentDate().addDays(-1));
        return page;
    }

    // Waits for the window to play (a search takes the worker's fixed pause first).
    static bool WaitPlaying(PagePlayback& page, int window)
    {
        return QTest::qWaitFor([&] { return page.DisplayManager()->GetWindowPlayer(window) != nullptr; }, 20000);
    }

    // A channel dropped on a window is searched by the page's panel through its search manager;
    // the window plays, its spans are on the time bar and its files in the result table. A
    // second drop while that search runs changes nothing.
    void panelSearchesDrop()
    {
        auto page = MakePanelPage();
        QVERIFY(page->findChild<QDateEdit*>(QStringLiteral("m_dateEdit")));
        page->onAddChannel(0, dragChannel(m_items[0], m_group));
        CDisplayManager* m = page->DisplayManager();
        QCOMPARE(m->GetChanID(0), int(m_items[0]));
        page->onAddChannel(0, dragChannel(m_items[1], m_group));
        QCOMPARE(m->GetChanID(0), int(m_items[0]));
        QVERIFY(WaitPlaying(*page, 0));
        QCOMPARE(m->GetChanID(0), int(m_items[0]));
        const QVector<TimeBar2::Span> spans = page->TimeBar()->Spans(0);
        QCOMPARE(spans.size(), 2);
        QCOMPARE(spans.first().start, 9 * 3600);
        QCOMPARE(spans.last().end, 11 * 3600);
        for (const TimeBar2::Span& sp : spans)
            QCOMPARE(sp.color, QColor("#0CBFC2"));
        QCOMPARE(page->SearchDay().ToQDateTime(), QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
        RecordSearch* panel = page->SearchPanel();
        QVERIFY(panel);
        QTRY_COMPARE(panel->ResultModel()->rowCount(), 2);
        QCOMPARE(panel->GetCurrentWindow(), 0);
        // A file row played from the table moves the window to its start.
        QSignalSpy started(panel, &RecordSearch::playbackStart);
        panel->OpenResultRow(1);
        QCOMPARE(started.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(page->TimeBar()->GetCurTime(0) >= 10 * 3600, 10000);
    }

    // The row of the file a window plays carries the play mark: the file the window opens in,
    // the file a played row seeks to, and the next file the player goes on to by itself.
    void markFollowsThePlayingFile()
    {
        auto page = MakePanelPage();
        page->onAddChannel(0, dragChannel(m_minuteItems[0], m_minutesGroup));
        QVERIFY(WaitPlaying(*page, 0));
        RecordSearch* panel = page->SearchPanel();
        PlaybackResultModel* model = panel->ResultModel();
        QTRY_COMPARE(model->rowCount(), 3);
        auto playing = [&] { return model->GetPlayingRow(); };
        QTRY_COMPARE_WITH_TIMEOUT(playing(), 0, 10000);
        panel->OpenResultRow(2);
        QTRY_COMPARE_WITH_TIMEOUT(playing(), 2, 10000);
        panel->OpenResultRow(0);
        QTRY_COMPARE_WITH_TIMEOUT(playing(), 0, 10000);
        QCOMPARE(panel->GetCurrentRow(), 0);
        // Eight seconds before the first file ends: the player goes on into the second.
        CKelTime late = At(9, 0, 52);
        page->PlayWindowAt(0, &late, true);
        QTRY_VERIFY_WITH_TIMEOUT(page->TimeBar()->GetCurTime(0) >= 9 * 3600 + 60, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(playing(), 1, 10000);
        QCOMPARE(panel->GetCurrentRow(), 1);
        CKelFileDesc file;
        QCOMPARE(page->DisplayManager()->GetCurrentFile(0, &file), 0);
        QCOMPARE(file.GetTimeS().ToQDateTime(), At(9, 1).ToQDateTime());
    }

    // A group of two devices: each channel plays in a window of its own. The table shows the
    // files of one window (after the search, the one whose search ended last; then the one picked
    // in the result's window list) with the row of the file that window plays marked, also while
    // another window is selected and where another channel has files of the same times.
    void markFollowsTheShownWindow()
    {
        auto page = MakePanelPage();
        page->onAddChannel(0, dragGroup(m_minutesGroup));
        CDisplayManager* m = page->DisplayManager();
        for (int w = 0; w < 3; ++w)
            QVERIFY(WaitPlaying(*page, w));
        QCOMPARE(m->GetChanID(1), int(m_minuteItems[1]));
        QCOMPARE(m->GetChanID(2), int(m_minuteItems[2]));
        RecordSearch* panel = page->SearchPanel();
        PlaybackResultModel* model = panel->ResultModel();
        auto* windows = page->GetResultWidget()->findChild<QComboBox*>(QStringLiteral("m_cmbChannel"));
        QVERIFY(windows);
        auto show = [&](int window) {
            const int i = windows->findData(window, Qt::UserRole);
            QVERIFY(i >= 0);
            emit windows->activated(i);
            QCOMPARE(panel->GetCurrentWindow(), window);
            QCOMPARE(m->GetSelectedWindow(), window);
        };
        auto row = [&](int r) { return dynamic_cast<IOrvoFileInfoAV*>(model->GetRowData(r)); };
        QTRY_COMPARE(model->rowCount(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(model->GetPlayingRow(), 0, 10000);

        // The window the table shows plays on from its first file into the second, whichever
        // window is selected.
        const int shown = panel->GetCurrentWindow();
        QVERIFY(shown >= 0 && shown < 3);
        CKelTime late;
        late.SetTimeMS(CKelTime(&row(0)->GetInfo().end, 0).GetTimeMS() - 8000);
        m->RequestSeek(shown, late, false);
        QTRY_COMPARE_WITH_TIMEOUT(model->GetPlayingRow(), 1, 30000);
        QCOMPARE(panel->GetCurrentWindow(), shown);

        // The second channel has files of the same times as the first: its third one plays.
        show(1);
        QCOMPARE(model->rowCount(), 3);
        panel->OpenResultRow(2);
        QTRY_COMPARE_WITH_TIMEOUT(model->GetPlayingRow(), 2, 10000);
        CKelFileDesc file;
        QCOMPARE(m->GetCurrentFile(0, &file), 0);
        QVERIFY(file.GetTimeS().ToQDateTime() < At(9, 2).ToQDateTime());
        show(0);
        QCOMPARE(model->GetPlayingRow(), shown == 0 ? 1 : 0);
        // The other device's channel: its files are an hour long, a motion file among them.
        show(2);
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(CKelTime(&row(1)->GetInfo().start, 0).ToQDateTime(), At(10).ToQDateTime());
        QCOMPARE(model->GetPlayingRow(), shown == 2 ? 1 : 0);
        show(1);
        QCOMPARE(model->GetPlayingRow(), 2);
        // A closed window has no files: no row, no mark.
        QCOMPARE(m->CloseWindow(2, true), 0);
        show(2);
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(model->GetPlayingRow(), -1);
    }

    // The kind the page shows reaches the window searches (they search the devices for kind 2).
    void publishedKind_data()
    {
        QTest::addColumn<QList<int>>("kinds");
        QTest::newRow("event") << QList<int>{1};
        QTest::newRow("smart") << QList<int>{2};
        QTest::newRow("smart and back") << QList<int>{2, 0};
    }
    void publishedKind()
    {
        QFETCH(QList<int>, kinds);
        auto r = MakeRig();
        for (int k : kinds)
            r->page->onChooseTab(k, -1);
        QCOMPARE(SearchManager::PublishedSearchKind(), kinds.last());
        QCOMPARE(PagePlayback::PublishedSearchKind(), kinds.last());
        r->page->onChooseTab(0, -1);
        QCOMPARE(SearchManager::PublishedSearchKind(), 0);
    }

    // Event item: a search of the ticked channel fills the event table in the single window; a
    // double click on a row plays window 0 from the before span ahead of the event.
    void eventItemPlaysRow()
    {
        auto page = MakePanelPage();
        page->onChooseTab(1, -1);
        RecordSearch* panel = page->SearchPanel();
        QVERIFY(panel);
        QComboBox* style = panel->findChild<QComboBox*>(QStringLiteral("m_ComboxPlayStyle"));
        style->setCurrentIndex(style->findData(0, RecordSearch::ValueRole));
        QVERIFY(panel->findChild<GroupTreeView*>(QStringLiteral("treeViewGroup"))->setItemCheckState(m_evGroup, m_evItem, Qt::Checked));
        panel->on_devSearchButton_clicked();
        QCOMPARE(page->CurrentLayout().GetGridCount(), 1);
        auto* table = page->GetResultWidget()->findChild<INFRA::TableWidget*>(QStringLiteral("m_listEventResult"));
        QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() > 0, 20000);
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Yard"));
        emit table->itemDoubleClicked(table->item(0, 2));
        QCOMPARE(panel->GetPlayingEventRow(), 0);
        QVERIFY(!table->item(0, 1)->icon().isNull());
        QCOMPARE(page->DisplayManager()->GetChanID(0), int(m_evItem));
        QVERIFY(WaitPlaying(*page, 0));
        // Five seconds before the event at 10:00:00.
        QTRY_VERIFY_WITH_TIMEOUT(page->TimeBar()->GetCurTime(0) >= 10 * 3600 - 5, 10000);
        QVERIFY(page->TimeBar()->GetCurTime(0) < 10 * 3600 + 60);
        // The window closes: the row loses its play mark.
        panel->OnChangeFile(-1);
        QVERIFY(table->item(0, 1)->icon().isNull());
    }

    // Smart item: the single window, the smart column; a motion search over the whole picture
    // of the playing window gives the motion span as hits in the intelligent colour; clear
    // takes them away.
    void smartItemHits()
    {
        auto page = MakePanelPage();
        page->onChooseTab(2, -1);
        QCOMPARE(page->CurrentLayout().GetGridCount(), 1);
        QVERIFY(page->Control("m_btnSmartMotionFull")->isVisible());
        QVERIFY(page->Control("m_btnSmartSearch")->isVisible());
        auto* full = qobject_cast<QAbstractButton*>(page->Control("m_btnSmartMotionFull"));
        // Nothing plays: the button does not stay checked.
        full->click();
        QVERIFY(!full->isChecked());
        page->onAddChannel(0, dragChannel(m_evItem, m_evGroup));
        QVERIFY(WaitPlaying(*page, 0));
        QTRY_VERIFY_WITH_TIMEOUT(page->DisplayManager()->GetPlayState(0) == 1, 10000);
        full->click();
        QVERIFY(full->isChecked());
        QCOMPARE(page->SmartKind(), 1);
        QCOMPARE(page->GetSmartKind(), 1);
        qobject_cast<QAbstractButton*>(page->Control("m_btnSmartSearch"))->click();
        QVERIFY(!page->SearchPanel()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!page->HitPeriods().isEmpty(), 20000);
        QVERIFY(page->SearchPanel()->isEnabled());
        QCOMPARE(page->HitPeriods().size(), 1);
        QCOMPARE(page->HitPeriods().first(), qMakePair(10 * 3600, 10 * 3600 + 299));
        bool intelligent = false;
        for (const TimeBar2::Span& sp : page->TimeBar()->Spans(0))
            intelligent = intelligent || (sp.color == page->IntelligentColor() && sp.start == 10 * 3600);
        QVERIFY(intelligent);
        qobject_cast<QAbstractButton*>(page->Control("m_btnSmartClear"))->click();
        QVERIFY(!full->isChecked());
        QCOMPARE(page->SmartKind(), -1);
        QVERIFY(page->HitPeriods().isEmpty());
        for (const TimeBar2::Span& sp : page->TimeBar()->Spans(0))
            QVERIFY(sp.color != page->IntelligentColor());
    }

    // The snapshot name of a group item: its device, channel index and stream.
    void saveFileNameOfItem_data()
    {
        QTest::addColumn<int>("stream");
        QTest::addColumn<QString>("name");
        QTest::newRow("automatic") << 0 << "%1-3-0-20261227-093005.jpg";
        QTest::newRow("sub stream") << 2 << "%1-3-2-20261227-093005.jpg";
    }
    void saveFileNameOfItem()
    {
        QFETCH(int, stream);
        QFETCH(QString, name);
        auto item = KelRefPtr<IVMSDataGRPVideoItem>::Adopt(IVMSDataGRPVideoItem::CreateObject());
        item->SetDevId(m_devId);
        item->SetChnIndex(3);
        item->SetStreamType(stream);
        CKelTime t(QDateTime(QDate(2026, 12, 27), QTime(9, 30, 5)));
        QCOMPARE(VMSUtility::getSaveFileName(item.Get(), t, false, true, true), name.arg(m_devId));
        QCOMPARE(VMSUtility::getSaveFileName(static_cast<IVMSDataGRPItem*>(nullptr), t, false, true, true), QString());
    }

    // ---- side panels, popups, full screen ----

    // What the tool bars show for each kind: the smart kind has its column and no zoom, back
    // play, next frame or speeds; events and smart hits have no layout picker and no sync.
    void kindControls_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("smart");
        QTest::addColumn<bool>("single");
        QTest::newRow("record") << 0 << false << false;
        QTest::newRow("event") << 1 << false << true;
        QTest::newRow("smart") << 2 << true << true;
    }
    void kindControls()
    {
        QFETCH(int, kind);
        QFETCH(bool, smart);
        QFETCH(bool, single);
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        page.onChooseTab(kind == 0 ? 1 : 0, -1);
        page.onChooseTab(kind, -1);
        for (const char* name : {"m_btnSmartLine", "m_btnSmartArea", "m_btnSmartMotion", "m_btnSmartMotionFull",
                                 "m_btnSmartClear", "m_btnSmartSearch", "m_btnSmartSetting"})
            QVERIFY2(page.Control(name)->isVisible() == smart, name);
        for (const char* name : {"m_btnZoom", "m_btnBackPlay", "m_btnNext", "m_btnFast", "m_btnSlower"})
            QVERIFY2(page.Control(name)->isVisible() == !smart, name);
        for (const char* name : {"m_btnSelectView", "m_btnAsyn", "m_btnSync"})
            QVERIFY2(page.Control(name)->isVisible() == !single, name);
        // The smart column stands left of the video area.
        if (smart) {
            QTRY_VERIFY(page.Control("verticalLayoutWidget")->width() == 32);
            QVERIFY(page.Control("verticalLayoutWidget")->geometry().right() < page.Control("videoWindowCtrl")->geometry().left());
        }
    }

    // The result button beside the video area shows and hides the results; a press elsewhere
    // on the page closes them.
    void resultPopup()
    {
        auto page = MakePanelPage();
        page->SearchPanel()->ApplyResultLayout(1);
        INFRA::HelperContainer* results = page->GetResultContainer();
        QVERIFY(results);
        QVERIFY(results->IsAnchored());
        auto* button = qobject_cast<QAbstractButton*>(page->Control("hidePanelButtonSR"));
        button->click();
        QVERIFY(!results->IsAnchored());
        qobject_cast<QAbstractButton*>(page->Control("m_btnDwonList"))->click();
        QVERIFY(results->IsAnchored());
        QTest::mouseClick(page.get(), Qt::LeftButton, {}, QPoint(5, page->height() - 5));
        QVERIFY(!results->IsAnchored());
    }

    // The settings button opens the playback settings beside the page; its hide button closes
    // them.
    void settingsPopup()
    {
        auto r = MakeRig();
        qobject_cast<QAbstractButton*>(r->page->Control("m_btnSetting"))->click();
        INFRA::HelperContainer* popup = r->page->SettingPopup();
        QVERIFY(popup);
        QVERIFY(popup->IsAnchored());
        auto* hide = popup->findChild<QAbstractButton*>(QStringLiteral("m_btnconfighide"));
        QVERIFY(hide);
        hide->click();
        QVERIFY(!popup->IsAnchored());
    }

    // The layout picker offers the layouts; one of more cells than windows is refused.
    void layoutPicker_data()
    {
        QTest::addColumn<uint>("id");
        QTest::addColumn<int>("cells");
        QTest::newRow("single") << 1u << 1;
        QTest::newRow("nine") << 9u << 9;
        QTest::newRow("sixteen of nine refused") << 16u << 4;
    }
    void layoutPicker()
    {
        QFETCH(uint, id);
        QFETCH(int, cells);
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        qobject_cast<QAbstractButton*>(page.Control("m_btnSelectView"))->click();
        QVERIFY(page.LayoutPicker() && page.LayoutPicker()->isVisible());
        page.OnSelectGridView(id);
        QVERIFY(!page.LayoutPicker()->isVisible());
        QCOMPARE(page.CurrentLayout().GetGridCount(), cells);
        QCOMPARE(page.VideoPanel()->GridCount(), cells);
    }

    // Fisheye on a normal window warns; full screen comes and goes (the tool bar's exit and
    // Escape both leave it).
    void fisheyeAndFullScreen()
    {
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        qobject_cast<QAbstractButton*>(page.Control("m_btnFisheye"))->click();
        QCOMPARE(lastToast(), QCoreApplication::translate("PagePlayback", "K9167_FisheyeNote"));
        QVERIFY(!page.FisheyePopup());
        qobject_cast<QAbstractButton*>(page.Control("m_btnFullScreen"))->click();
        QVERIFY(page.IsFullScreenOn());
        QVERIFY(page.VideoPanel()->IsFullScreen());
        page.onFullScreenTollBarBtnClicked(FullScreenToolbar::BtnExitFullScreen, false);
        QVERIFY(!page.IsFullScreenOn());
        QVERIFY(!page.VideoPanel()->IsFullScreen());
        page.SwitchFullScreen();
        QVERIFY(page.IsFullScreenOn());
        page.SwitchFullScreen();
        QVERIFY(!page.IsFullScreenOn());
    }

    // Full screen shows the video area alone, as a window of its own over the screen, not the
    // page's whole window. Leaving it (the tool bar's exit, or Escape, which the panel takes
    // itself) puts the area back into the page where it was, and full screen comes again.
    void fullScreenVideoAreaAlone_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("tool bar exit") << false;
        QTest::newRow("Escape") << true;
    }
    void fullScreenVideoAreaAlone()
    {
        QFETCH(bool, escape);
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        OpenWindow(page, 0, 1);
        QWidget* area = page.Control("videoWindowCtrl");
        QVERIFY(area);
        const QRect before = area->geometry();
        auto* button = qobject_cast<QAbstractButton*>(page.Control("m_btnFullScreen"));
        button->click();
        QVERIFY(page.IsFullScreenOn());
        QVERIFY(area->isWindow());
        QVERIFY(area->windowState() & Qt::WindowFullScreen);
        QCOMPARE(area->size(), page.window()->windowHandle()->screen()->geometry().size());
        QVERIFY(!(page.window()->windowState() & Qt::WindowFullScreen));
        QVERIFY(area->isAncestorOf(page.VideoPanel()));
        if (escape)
            QTest::keyClick(page.VideoPanel(), Qt::Key_Escape);
        else
            page.onFullScreenTollBarBtnClicked(FullScreenToolbar::BtnExitFullScreen, false);
        QVERIFY(!page.IsFullScreenOn());
        QVERIFY(!page.VideoPanel()->IsFullScreen());
        QVERIFY(!area->isWindow());
        QVERIFY(page.isAncestorOf(area));
        QVERIFY(area->isVisible());
        QCOMPARE(area->geometry(), before);
        button->click();
        QVERIFY(page.IsFullScreenOn());
        QVERIFY(area->isWindow());
        page.ExitFullScreen();
        QVERIFY(!area->isWindow());
    }

    // A window playing a channel marks the channel's row in the panel's group tree. The mark
    // stays while another window still plays that channel and goes when the last one closes;
    // the channels no window plays carry none.
    void groupTreePlayMarks()
    {
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        auto* tree = page.SearchPanel()->findChild<GroupTreeView*>(QStringLiteral("treeViewGroup"));
        QVERIFY(tree);
        auto row = [&](int c) -> QModelIndex {
            QAbstractItemModel* m = tree->model();
            for (int g = 0; g < m->rowCount(); ++g) {
                const QModelIndex top = m->index(g, 0);
                IVMSData* group = tree->GetItemBindingData(top);
                if (!group || group->GetID() != m_group)
                    continue;
                for (int i = 0; i < m->rowCount(top); ++i) {
                    const QModelIndex at = m->index(i, 0, top);
                    IVMSData* item = tree->GetItemBindingData(at);
                    if (item && item->GetID() == m_items[c - 1])
                        return at;
                }
            }
            return {};
        };
        auto marked = [&](int c) {
            const QModelIndex at = row(c);
            return at.data(GroupTreeView::PlayStatusRole).toInt() == 1 && !at.data(Qt::DecorationRole).value<QIcon>().isNull();
        };
        for (int c = 1; c <= 3; ++c)
            QVERIFY(row(c).isValid());
        OpenWindow(page, 0, 1);
        OpenWindow(page, 1, 2);
        OpenWindow(page, 2, 1);
        QVERIFY(page.DisplayManager()->GetWindowPlayer(2));
        QVERIFY(marked(1));
        QVERIFY(marked(2));
        QVERIFY(!marked(3));
        QVERIFY(row(3).data(GroupTreeView::PlayStatusRole).isNull());

        page.close(0, true);
        page.close(1, true);
        QTRY_VERIFY(!marked(2));
        QCOMPARE(row(2).data(GroupTreeView::PlayStatusRole).toInt(), 0);
        QVERIFY(row(2).data(Qt::DecorationRole).isNull());
        QVERIFY(marked(1)); // window 2 still plays it
        page.close(2, true);
        QTRY_VERIFY(!marked(1));
    }

    // The panel's group tree follows the group notices: a new group comes as a collapsed row
    // with its video items (its alarm inputs hidden), a changed group's row is built again from
    // it, a removed group's row goes.
    void groupTreeFollowsNotices()
    {
        auto r = MakeRig();
        RecordSearch* panel = r->page->SearchPanel();
        auto* tree = panel->findChild<GroupTreeView*>(QStringLiteral("treeViewGroup"));
        QVERIFY(tree);
        auto rowOf = [&](unsigned id) -> QModelIndex {
            for (int g = 0; g < tree->model()->rowCount(); ++g) {
                const QModelIndex top = tree->model()->index(g, 0);
                IVMSData* group = tree->GetItemBindingData(top);
                if (group && group->GetID() == id)
                    return top;
            }
            return {};
        };
        auto shownChildren = [&](const QModelIndex& top) {
            QStringList names;
            for (int i = 0; i < tree->model()->rowCount(top); ++i)
                if (!tree->isRowHidden(i, top))
                    names << tree->model()->index(i, 0, top).data().toString();
            return names;
        };
        auto notify = [&](int code, IVMSData* group, IVMSData* previous) {
            VMSAppEvent event(VMSAppEventType::DataChanged);
            event.SetId(VMSCategory::Group);
            event.SetCode(code);
            event.SetData(group, previous);
            static_cast<DornDispatcher*>(panel)->OnDataChangeEvent(&event);
        };
        auto six = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        QCOMPARE(DornGetGroup(h(), m_group, six.Get()), 0);
        QVERIFY(rowOf(m_group).isValid());
        const int groups = tree->model()->rowCount();

        auto porch = KelRefPtr<IVMSDataGRP>::Adopt(static_cast<IVMSDataGRP*>(six->Duplicate()));
        porch->SetID(m_group + 1000);
        porch->SetName(QStringLiteral("Porch"));
        QCOMPARE(porch->DeleteItem(VMSType::GroupVideoItem, m_items[0]), 0);
        notify(VMSNotice::Added, porch.Get(), nullptr);
        QCOMPARE(tree->model()->rowCount(), groups + 1);
        const QModelIndex added = rowOf(porch->GetID());
        QVERIFY(added.isValid());
        QCOMPARE(added.data().toString(), QStringLiteral("Porch"));
        QVERIFY(!tree->isExpanded(added));
        QCOMPARE(shownChildren(added), (QStringList{"Gate 2", "Gate 3", "Gate 4", "Gate 5", "Gate 6"}));

        auto fewer = KelRefPtr<IVMSDataGRP>::Adopt(static_cast<IVMSDataGRP*>(six->Duplicate()));
        QCOMPARE(fewer->DeleteItem(VMSType::GroupVideoItem, m_items[5]), 0);
        notify(VMSNotice::Changed, fewer.Get(), six.Get());
        QCOMPARE(shownChildren(rowOf(m_group)), (QStringList{"Gate 1", "Gate 2", "Gate 3", "Gate 4", "Gate 5"}));

        notify(VMSNotice::Removed, porch.Get(), nullptr);
        QCOMPARE(tree->model()->rowCount(), groups);
        QVERIFY(!rowOf(porch->GetID()).isValid());
    }

    // Shown again, the page has its selected window listen again when it was listening; a
    // window that was not listening stays silent.
    void showRestartsListening_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("listening") << true;
        QTest::newRow("silent") << false;
    }
    void showRestartsListening()
    {
        QFETCH(bool, listening);
        auto r = MakeRig();
        PagePlayback& page = *r->page;
        OpenWindow(page, 0, 1);
        CDisplayManager* m = page.DisplayManager();
        QVERIFY(m->GetWindowPlayer(0));
        QCOMPARE(m->SetSelectedWindow(0), 1);
        if (listening) {
            // The simulated recordings carry no sound: the engine answers this one as done.
            KelPlayerTest::FailNext("Listen", 0);
            QCOMPARE(m->StartListen(0, 50, true), 0);
        }
        page.hide();
        KelPlayerTest::StartLog();
        page.show();
        const QStringList calls = KelPlayerTest::Calls();
        KelPlayerTest::StopLog();
        QCOMPARE(calls.contains(QStringLiteral("Listen 1")), listening);
        QCOMPARE(m->IsListening(0), listening);
    }

    void frame()
    {
        PagePlaybackFrame frame(119);
        frame.resize(1280, 720);
        frame.show();
        PagePlayback* page = frame.Playback();
        QVERIFY(page);
        QCOMPARE(page->GetId(), 104);
        QCOMPARE(frame.ImageViewer()->GetId(), 111);
        QCOMPARE(frame.GetId(), 119);
        QVERIFY(frame.isAncestorOf(page));
        QVERIFY(frame.isAncestorOf(frame.ImageViewer()));
        INFRA::CombineToolBox* box = frame.GetNavigationBox();
        QCOMPARE(box->GetCurrentTab(), 0);
        QCOMPARE(box->GetClient(0), page);
        QCOMPARE(box->GetClient(3), frame.ImageViewer());
        QCOMPARE(page->SearchKind(), 0);

        auto menu = [&](int tab) { return box->GetIconBtn(tab)->findChild<INFRA::MenuButton*>(); };
        QVERIFY(menu(0) && menu(3));
        OpenWindow(*page, 0, 1);
        QVERIFY(page->DisplayManager()->GetWindowPlayer(0));
        menu(0)->click(); // the current item again
        QVERIFY(page->DisplayManager()->GetWindowPlayer(0));
        menu(1)->click();
        QCOMPARE(page->SearchKind(), 1);
        QVERIFY(!page->DisplayManager()->GetWindowPlayer(0));
        menu(3)->click();
        QCOMPARE(page->SearchKind(), 3);
        QCOMPARE(box->GetCurrentTab(), 3);
        menu(0)->click();
        QCOMPARE(page->SearchKind(), 0);

        OpenWindow(*page, 1, 2);
        QVERIFY(page->DisplayManager()->GetWindowPlayer(1));
        frame.OnUnload();
        QVERIFY(!page->DisplayManager()->GetWindowPlayer(1));

        // The texts are read while the signal runs (they are gone after it).
        QStringList forwarded;
        connect(&frame, &PagePlaybackFrame::signalDownLoadStar, this,
                [&forwarded](long dev, uint chn, const char* target, const char*) {
                    forwarded << QStringLiteral("%1 %2 %3").arg(dev).arg(chn).arg(QLatin1String(target));
                });
        {
            const QByteArray target = "filew://local/type=rec&format=mp4&merge=true&pathname=c:/Record/Cut/";
            emit page->signalDownLoadStar(long(m_devId), 1u, target.constData(), "");
        }
        QCOMPARE(forwarded, QStringList{QStringLiteral("%1 1 filew://local/type=rec&format=mp4&merge=true&pathname=c:/Record/Cut/").arg(m_devId)});
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestClassicPlayback test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_classicplayback.moc"

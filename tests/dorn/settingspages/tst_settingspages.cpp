/*
 * Tests the notices that the option store sends to open settings windows, then the video page and
 * the alarm sound page. The tests build SysConfig windows, work the form or call the store, and
 * compare widgets, stored options, raised toasts and recorded codes. Store and notice manager are
 * shared by the process, so init() resets them each time. initTestCase() moves the home folders
 * and asks for an alarm type name while the language is loaded, an order that translateAlarmType()
 * depends on. SoundDesk takes the place of the file dialog and the sound output, and must outlive
 * the windows that use it.
 */
#include "AlarmConfig.h"
#include "AlarmModel.h"
#include "PlaybackConfig.h"
#include "SysConfig.h"
#include "SysConfigForm.h"
#include "SysConfigPage.h"
#include "VideoConfig.h"
#include "dorn/clipplayer/ClipTestSupport.h"

#include <KelBase/IKelCallback.h>
#include <KelCore/KelPlayer.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/ComboBox.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/DornEventOptions.h>
#include <SightInfra/LineEditByLimit.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSUtility.h>

#include "support/SettingsListeners.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QListWidget>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

namespace {

// Records the option store's notices with the thread that delivered each.
// Answers the alarm page's file dialog and records what it plays, while it lives.
struct SoundDesk
{
    QStringList answers; // taken in order; none left: the dialog is cancelled
    QStringList played;
    QStringList captions;
    SoundDesk()
    {
        // Both hooks are static on AlarmConfig and their lambdas keep a pointer to this object, so
        // a desk must stay where it was built, and a second one would take the hooks away from the
        // first.
        AlarmConfig::SetFileChooser([this](QWidget*, const QString& caption, const QString& filter) {
            captions << caption + QLatin1Char('|') + filter;
            // takeFirst() must not be called on an empty list; the empty string returned instead
            // is what the page takes as a cancelled dialog.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
        AlarmConfig::SetSoundPlayer([this](const QString& file) { played << file; });
    }
    ~SoundDesk()
    {
        // Empty functions replace the lambdas, which would otherwise point to a dead desk. The
        // tests declare the desk before the window, so the window is destroyed first.
        AlarmConfig::SetFileChooser({});
        AlarmConfig::SetSoundPlayer({});
    }
};

// The store is asked for on each call. savedListSurvivesRestart() tears the configuration down
// midway, and a reference kept from before that would be left pointing at the old one.
Dorn::PlaybackOption& StoredPlayback()
{
    return DornConfiguration::GetDornConfig()->GetPlaybackOption();
}

Dorn::VideoOption& StoredVideo()
{
    return DornConfiguration::GetDornConfig()->GetVideoOption();
}

Dorn::AlarmOption& StoredAlarm()
{
    return DornConfiguration::GetDornConfig()->GetAlarmOption();
}

INFRA::NotifierManager::Notice Last()
{
    return INFRA::NotifierManager::instance()->LastNotice();
}

int Notices()
{
    return INFRA::NotifierManager::instance()->NoticeCount();
}

// Finds the button laid over a cell: column 3 chooses a file, 4 plays and 5 deletes. The result is
// null where the cell has no widget. Look the button up anew after a save or refill rather than
// keeping the pointer, because the refill gives the table its row buttons again.
QPushButton* RowButton(SysConfig& w, int row, int column)
{
    QTableView* view = w.Form()->tvAlarmOption;
    return qobject_cast<QPushButton*>(view->indexWidget(view->model()->index(row, column)));
}

// Reads the model and not the screen, so it works with the window hidden; a row that does not
// exist gives an empty string.
QString Cell(SysConfig& w, int row, int column)
{
    return w.Form()->tvAlarmOption->model()->index(row, column).data().toString();
}

// Runs fn on a thread of its own and waits for it.
template <class Fn>
void OnOtherThread(Fn fn)
{
    // Joining at once means that the call has returned and its thread has ended before the test
    // goes on, so what the test sees next does not depend on timing.
    std::thread t(fn);
    t.join();
}

} // namespace

class TestSettingsPages : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase();
    void init();

    // option store notices
    void noticeInEveryWindow_data();
    void noticeInEveryWindow();
    void switchNoticeReachesSidePanel();
    void switchConfigSendsRowNotice_data();
    void switchConfigSendsRowNotice();
    void noticeFromOtherThreadArrivesOnUiThread();
    void queuedNoticeDroppedWithItsStore();
    void closedWindowGetsNoNotice();

    // video page
    void playModeRows();
    void storedValuesShown_data();
    void storedValuesShown();
    void decoderToast_data();
    void decoderToast();
    void decoderLineInPageConfig();
    void dewarpedFisheye();
    void videoLeaveCheck_data();
    void videoLeaveCheck();
    void sidePanelSaveReachesTwins();
    void videoRestore();
    void playModeReachesPlayer_data();
    void playModeReachesPlayer();

    // alarm sound page
    void translateAlarmType_data();
    void translateAlarmType();
    void addAndDeleteRenumbers();
    void builtInRowsFixed();
    void specialCharsRefuseSave_data();
    void specialCharsRefuseSave();
    void savedListSurvivesRestart();
    void saveTellsListeners();
    void playUsesSavedSound();
    void cancelledDialogChangesNothing();
    void alarmLeaveCheck_data();
    void alarmLeaveCheck();
    void toolTipsOfLongTexts();

    void lookAt1280x720_data();
    void lookAt1280x720();
};

void TestSettingsPages::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    // As in the program, the alarm type names are first asked for with the language loaded;
    // they stay as taken then.
    ShippedLook look;
    // The look is local, so the language goes away when this function returns. Later tests then
    // see bare keys, except for the alarm type names taken by the call below and in tests that
    // load a look of their own.
    QVERIFY(look.loaded);
    QCOMPARE(AlarmConfig::TranslateAlarmType(QStringLiteral("K2220_MobeileDetection")),
             QStringLiteral("Motion Detection"));
}

void TestSettingsPages::init()
{
    // The resets also give the expectations their base: playback source, decoder and display scale
    // all start at 0, and the edits in the tests are chosen to differ from that.
    StoredPlayback().reset(true);
    StoredVideo().reset(true);
    StoredAlarm().reset(true);
    INFRA::NotifierManager::instance()->ResetLast();
}

void TestSettingsPages::noticeInEveryWindow_data()
{
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<bool>("refilled");
    QTest::addColumn<int>("row");
    // A code with 0x10000 set asks for the row in its low bits, here 4. The pages are not
    // refilled, so the unsaved edit on the row left behind stays.
    QTest::newRow("alarm page") << 0x10004u << false << 4;
    QTest::newRow("reload") << 2u << true << 2;
    // Row 6 is 4 plus 2, so this code holds the reload bit as well, and the pages are refilled in
    // addition to the switch. The 4 in the first data row does not hold that bit.
    QTest::newRow("reload, then e-mail page") << 0x10006u << true << 6;
    QTest::newRow("no bit of ours") << 1u << false << 2;
    // Row 9 lies outside 0-7, so the window stays on row 2. As 9 is 8 plus 1, the reload bit is
    // not set either.
    QTest::newRow("row out of range") << 0x10009u << false << 2;
}

void TestSettingsPages::noticeInEveryWindow()
{
    QFETCH(unsigned, code);
    QFETCH(bool, refilled);
    QFETCH(int, row);
    SysConfig a, b;
    for (SysConfig* w : {&a, &b}) {
        w->Form()->listWidget->setCurrentRow(2);
        // An edit not saved: a refill puts the stored source back.
        w->Form()->wheresearch->setCurrentIndex(1);
    }
    // Both windows hold the unsaved index 1 while the store has 0, so afterwards 0 in the box
    // means refilled and 1 means left alone.
    DornConfiguration::GetDornConfig()->Notify(code);
    for (SysConfig* w : {&a, &b}) {
        QCOMPARE(w->CurrentRow(), row);
        QCOMPARE(w->Form()->stackWidgetSysConfig->currentIndex(), row);
        QCOMPARE(w->Form()->wheresearch->currentIndex(), refilled ? 0 : 1);
    }
    // Sending a notice writes nothing: the unsaved edits have not reached the store.
    QCOMPARE(StoredPlayback().playbackSource, 0);
}

void TestSettingsPages::switchNoticeReachesSidePanel()
{
    // A side panel shows its page without moving the list, which stays on row 0.
    SysConfig panel;
    panel.HidePageList();
    panel.SwitchToPageId(SysConfigPage::VideoPage);
    QCOMPARE(panel.CurrentRow(), 3);
    QCOMPARE(panel.Form()->listWidget->currentRow(), 0);
    // The list is already on row 0 here, and selecting the row it is on emits no change signal.
    // The panel must therefore turn the page itself and cannot leave that to the list.
    DornConfiguration::GetDornConfig()->Notify(DornConfiguration::NoticeSwitchPage | 0);
    QCOMPARE(panel.CurrentRow(), 0);
    QCOMPARE(panel.Form()->stackWidgetSysConfig->currentIndex(), 0);
    DornConfiguration::GetDornConfig()->OnSwitchConfig(4);
    QCOMPARE(panel.CurrentRow(), 4);
    QCOMPARE(panel.Form()->listWidget->currentRow(), 4);
}

void TestSettingsPages::switchConfigSendsRowNotice_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<unsigned>>("codes");
    QTest::newRow("alarm sounds") << 4 << QList<unsigned>{0x10004u};
    QTest::newRow("first row") << 0 << QList<unsigned>{0x10000u};
    QTest::newRow("negative") << -1 << QList<unsigned>{};
    // The row travels in the low eight bits. Cut to eight bits, 256 would be 0 and open the first
    // row, so it is expected to send nothing.
    QTest::newRow("beyond 8 bits") << 256 << QList<unsigned>{};
}

void TestSettingsPages::switchConfigSendsRowNotice()
{
    QFETCH(int, row);
    QFETCH(QList<unsigned>, codes);
    NoticeRecorder recorder;
    DornConfiguration::GetDornConfig()->OnSwitchConfig(row);
    QCOMPARE(recorder.codes, codes);
}

void TestSettingsPages::noticeFromOtherThreadArrivesOnUiThread()
{
    NoticeRecorder recorder;
    SysConfig window;
    OnOtherThread([] { DornConfiguration::GetDornConfig()->OnSwitchConfig(4); });
    // Queued, not told on the sender's thread.
    QVERIFY(recorder.codes.isEmpty());
    // The wait runs the event loop, which is what delivers the queued notice. It ends as soon as
    // the row is 4 and gives up after ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentRow(), 4, 10000);
    QCOMPARE(recorder.codes, QList<unsigned>{0x10004u});
    QCOMPARE(recorder.threads.value(0), QThread::currentThread());
}

void TestSettingsPages::queuedNoticeDroppedWithItsStore()
{
    OnOtherThread([] { DornConfiguration::GetDornConfig()->Notify(DornConfiguration::NoticeReload); });
    // The store goes before the event loop has run, so the notice is still queued at this point.
    // Handling events between the two lines would deliver it early, and the test would show
    // nothing.
    DornConfiguration::Teardown();
    NoticeRecorder recorder; // attached to the store that follows
    QCoreApplication::processEvents();
    // A second pass also delivers what the first one may have posted.
    QCoreApplication::processEvents();
    QVERIFY(recorder.codes.isEmpty());
}

void TestSettingsPages::closedWindowGetsNoNotice()
{
    // The recorder shows that the notice really went out; without it the test would pass even if
    // nothing was sent.
    NoticeRecorder recorder;
    auto window = std::make_unique<SysConfig>();
    window.reset();
    // A detached window is not called (a freed one would crash under the sanitizers).
    DornConfiguration::GetDornConfig()->OnSwitchConfig(4);
    QCOMPARE(recorder.codes, QList<unsigned>{0x10004u});
}

// --- video page ---

void TestSettingsPages::playModeRows()
{
    SysConfig w;
    w.show();
    w.Form()->listWidget->setCurrentRow(3);
    Ui_SysConfig* ui = w.Form();
    QVERIFY(!ui->playdelay->isVisible());
    ui->playmode->setCurrentIndex(1);
    QVERIFY(ui->playdelay->isVisible());
    QVERIFY(ui->lDelayTips->isVisible());
    QVERIFY(ui->label_warn->isVisible());
    QCOMPARE(ui->label_warn->toolTip(), QStringLiteral("K9376_PlayMode_Note"));
    ui->playmode->setCurrentIndex(0);
    QVERIFY(!ui->playdelay->isVisible());
    QVERIFY(!ui->lDelayTips->isVisible());
    QVERIFY(!ui->label_warn->isVisible());
    // A stored fluent mode shows the rows when the page is filled, even with the index unchanged.
    ui->playmode->blockSignals(true);
    // With its signals blocked the box reaches index 1 while the delay rows are still hidden.
    // Filling the page then sets the index the box already has, which emits nothing, so the rows
    // can appear only if the fill itself updates them.
    ui->playmode->setCurrentIndex(1);
    ui->playmode->blockSignals(false);
    StoredVideo().playMode = 2;
    StoredVideo().playDelay = 30;
    w.GetVideoConfigPage()->ShowPage();
    QVERIFY(ui->playdelay->isVisible());
    QCOMPARE(ui->playdelay->text(), QStringLiteral("30"));
}

// Interval n sits at index n - 1 and count n at index n - 2: interval 10 is index 9, count 10 is
// index 8. Formats 1, 2 and 3 read as dav, avi and mp4. The saved columns are what an unedited
// save writes back, which differs from the stored value in the last two rows: format 9 becomes 3,
// interval 0 becomes 1 and count 40 becomes 10.
void TestSettingsPages::storedValuesShown_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("intervalIndex");
    QTest::addColumn<int>("countIndex");
    QTest::addColumn<QString>("formatText");
    QTest::addColumn<int>("savedInterval");
    QTest::addColumn<int>("savedCount");
    QTest::addColumn<int>("savedFormat");
    QTest::newRow("lowest count, highest interval") << 10 << 2 << 1 << 9 << 0 << "dav" << 10 << 2 << 1;
    QTest::newRow("highest count, lowest interval") << 1 << 10 << 2 << 0 << 8 << "avi" << 1 << 10 << 2;
    // A format no item carries keeps the box on its previous item (mp4 at first).
    QTest::newRow("unknown format") << 5 << 5 << 9 << 4 << 3 << "mp4" << 5 << 5 << 3;
    // Values outside the lists pick the nearest item rather than an empty box.
    QTest::newRow("out of range") << 0 << 40 << 3 << 0 << 8 << "mp4" << 1 << 10 << 3;
}

void TestSettingsPages::storedValuesShown()
{
    QFETCH(int, interval);
    QFETCH(int, count);
    QFETCH(int, format);
    SysConfig w;
    StoredVideo().snapshotInterval = interval;
    StoredVideo().snapshotCount = count;
    StoredVideo().recordFormat = format;
    // The window was built before the store was changed; selecting the row is what fills the page
    // with the new values.
    w.Form()->listWidget->setCurrentRow(3);
    Ui_SysConfig* ui = w.Form();
    QTEST(ui->snapshotInterval->currentIndex(), "intervalIndex");
    QTEST(ui->snapshots->currentIndex(), "countIndex");
    QTEST(ui->cbxrecfmt->currentText(), "formatText");
    QCOMPARE(w.GetVideoConfigPage()->Save(), 0);
    QTEST(StoredVideo().snapshotInterval, "savedInterval");
    QTEST(StoredVideo().snapshotCount, "savedCount");
    QTEST(StoredVideo().recordFormat, "savedFormat");
}

// The toasts column counts what one OnSave() raises: the success toast, plus the decoder's own
// when the chosen index differs from the stored 0.
void TestSettingsPages::decoderToast_data()
{
    QTest::addColumn<int>("decoderIndex");
    QTest::addColumn<int>("toasts");
    QTest::newRow("changed") << 1 << 2;
    QTest::newRow("same") << 0 << 1;
}

void TestSettingsPages::decoderToast()
{
    QFETCH(int, decoderIndex);
    QFETCH(int, toasts);
    SysConfig w;
    SignalCounter signal;
    w.Form()->listWidget->setCurrentRow(3);
    w.Form()->harddecoder->setCurrentIndex(decoderIndex);
    const int before = Notices();
    w.OnSave();
    // The decoder's toast comes first: the window's success toast is the last one.
    QCOMPARE(Notices() - before, toasts);
    QCOMPARE(Last().title, QStringLiteral("K2354_Success"));
    QCOMPARE(StoredVideo().hardDecoder, decoderIndex);
    QCOMPARE(signal.codes, QList<int>{3});
    // The page's own toast, seen alone.
    StoredVideo().hardDecoder = 1 - decoderIndex;
    QCOMPARE(w.GetVideoConfigPage()->Save(), 0);
    QCOMPARE(Last().title, QString());
    QCOMPARE(Last().text, QStringLiteral("K9124_DecoderChangeTip"));
    QCOMPARE(Last().kind, 1);
    QCOMPARE(Last().link, QStringLiteral("#"));
}

void TestSettingsPages::decoderLineInPageConfig()
{
    SysConfig w;
    w.Form()->listWidget->setCurrentRow(3);
    w.Form()->harddecoder->setCurrentIndex(1);
    w.OnSave();
    const QString file = DornConfiguration::FilePath();
    QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("PageConfig.ini"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(f.readAll());
    const int section = text.indexOf(QStringLiteral("[VideoOption]"));
    QVERIFY(section >= 0);
    // The newline on either side ties the match to a whole line, so neither a longer key ending in
    // harddecoder nor a value such as 10 can match.
    const int line = text.indexOf(QStringLiteral("\nharddecoder=1\n"), section);
    QVERIFY2(line > section, qPrintable(text));
    const int next = text.indexOf(QStringLiteral("\n["), section + 1);
    // The line has to come before the next section header; a negative position means that no other
    // section follows.
    QVERIFY(next < 0 || line < next);
}

void TestSettingsPages::dewarpedFisheye()
{
    SysConfig w;
    w.show();
    const int before = Notices();
    w.SwitchToPageId(SysConfigPage::VideoPage);
    VideoConfig* video = w.GetVideoConfigPage();
    Ui_SysConfig* ui = w.Form();
    QVERIFY(ui->smartreg->isChecked());
    video->SetDewarpActive(true);
    for (QWidget* c : std::initializer_list<QWidget*>{ui->lDisplayScale, ui->videoratio, ui->lIntelligentRuleDisplay,
                                                      ui->smartreg})
        QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
    QVERIFY(!ui->smartreg->isChecked());
    // Smart rules held off by the view are no edit: hiding gives no unsaved toast.
    w.hide();
    QCOMPARE(Notices(), before);
    QVERIFY(!ui->smartreg->isChecked());
    w.show();
    QCOMPARE(video->Save(), 0);
    // A save made while the view is dewarped stores the box as it stands, so smart rules are off
    // in the store from here on.
    QCOMPARE(StoredVideo().showSmartRules, false);
    video->SetDewarpActive(false);
    for (QWidget* c : std::initializer_list<QWidget*>{ui->lDisplayScale, ui->videoratio, ui->lIntelligentRuleDisplay,
                                                      ui->smartreg})
        QVERIFY(c->isEnabled());
    // The box keeps its state until the page is filled again.
    QVERIFY(!ui->smartreg->isChecked());
}

// The control column is the object name of a widget on the page. Record format, snapshot interval
// and snapshot count may be changed without a warning on hiding; the other seven controls warn.
void TestSettingsPages::videoLeaveCheck_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("warns");
    QTest::newRow("snapshot format") << "picfmt" << true;
    QTest::newRow("display scale") << "videoratio" << true;
    QTest::newRow("decoder") << "harddecoder" << true;
    QTest::newRow("play mode") << "playmode" << true;
    QTest::newRow("record format") << "cbxrecfmt" << false;
    QTest::newRow("snapshot interval") << "snapshotInterval" << false;
    QTest::newRow("snapshot count") << "snapshots" << false;
    QTest::newRow("file minutes") << "editrecfileduration" << true;
    QTest::newRow("play delay") << "playdelay" << true;
    QTest::newRow("smart rules") << "smartreg" << true;
}

void TestSettingsPages::videoLeaveCheck()
{
    QFETCH(QString, control);
    QFETCH(bool, warns);
    SysConfig w;
    w.show();
    w.Form()->listWidget->setCurrentRow(3);
    // Searching inside the page's own widget keeps an object of the same name elsewhere in the
    // form from being found.
    QWidget* c = w.Form()->VideoOption->findChild<QWidget*>(control);
    QVERIFY(c);
    if (auto* box = qobject_cast<QComboBox*>(c))
        box->setCurrentIndex(1);
    else if (auto* edit = qobject_cast<QLineEdit*>(c))
        edit->setText(QStringLiteral("45"));
    else if (auto* check = qobject_cast<QCheckBox*>(c))
        check->setChecked(!check->isChecked());
    const int before = Notices();
    // Leaving for another row never warns; hiding does, and puts the stored values back.
    w.Form()->listWidget->setCurrentRow(2);
    QCOMPARE(Notices(), before);
    w.Form()->listWidget->setCurrentRow(3);
    // Coming back to the row has refilled the page, so the edit is made again. The smart rules box
    // shows this: it is checked, toggled to unchecked, refilled to checked, and this toggle
    // unchecks it once more. Without the refill the two toggles would cancel out and no warning
    // would come.
    if (auto* box = qobject_cast<QComboBox*>(c))
        box->setCurrentIndex(1);
    else if (auto* edit = qobject_cast<QLineEdit*>(c))
        edit->setText(QStringLiteral("45"));
    else if (auto* check = qobject_cast<QCheckBox*>(c))
        check->setChecked(!check->isChecked());
    w.hide();
    QCOMPARE(Notices() - before, warns ? 1 : 0);
    if (warns) {
        QCOMPARE(Last().title, QStringLiteral("K2352_Unsaved"));
        QCOMPARE(Last().text, QStringLiteral("K2353_ChangesLost K6860_VideoSetting"));
    }
    Dorn::VideoOption shown;
    // ReadForm() collects what the widgets show, so comparing it with the store tells whether
    // hiding put the stored values back.
    w.GetVideoConfigPage()->ReadForm(&shown);
    QCOMPARE(shown.pictureFormat, StoredVideo().pictureFormat);
    QCOMPARE(shown.playMode, StoredVideo().playMode);
    QCOMPARE(shown.showSmartRules, StoredVideo().showSmartRules);
}

void TestSettingsPages::sidePanelSaveReachesTwins()
{
    SysConfig full;
    SysConfig panel;
    panel.HidePageList();
    panel.SwitchToPageId(SysConfigPage::VideoPage);
    // The full window has its video page open before the panel saves, so new values in it come
    // from the save and not from opening the page.
    full.Form()->listWidget->setCurrentRow(3);
    SignalCounter signal;
    panel.Form()->videoratio->setCurrentIndex(4);
    panel.Form()->playmode->setCurrentIndex(1);
    panel.Form()->playdelay->setText(QStringLiteral("20"));
    panel.Form()->editrecfileduration->setText(QStringLiteral("15"));
    panel.Form()->btnSave->click();
    QCOMPARE(Last().title, QStringLiteral("K2354_Success"));
    QCOMPARE(signal.codes, QList<int>{3});
    QCOMPARE(StoredVideo().displayScale, 4);
    // The stored mode is one above the box index: index 1 is stored as 2, and the twin window
    // turns it back into index 1.
    QCOMPARE(StoredVideo().playMode, 2);
    QCOMPARE(StoredVideo().playDelay, 20);
    QCOMPARE(StoredVideo().recordFileMinutes, 15);
    QCOMPARE(full.Form()->videoratio->currentIndex(), 4);
    QCOMPARE(full.Form()->playmode->currentIndex(), 1);
    QCOMPARE(full.Form()->playdelay->text(), QStringLiteral("20"));
    // A minute count beyond the field's range is stored at its bound.
    panel.Form()->editrecfileduration->setText(QStringLiteral("3"));
    panel.GetVideoConfigPage()->Save();
    QCOMPARE(StoredVideo().recordFileMinutes, 5);
}

void TestSettingsPages::videoRestore()
{
    SysConfig w;
    SignalCounter signal;
    StoredVideo().displayScale = 3;
    StoredVideo().save();
    w.Form()->listWidget->setCurrentRow(3);
    QCOMPARE(w.Form()->videoratio->currentIndex(), 3);
    w.Form()->btnDefault->click();
    QCOMPARE(StoredVideo().displayScale, 0);
    QCOMPARE(w.Form()->videoratio->currentIndex(), 0);
    // Default on this page writes the default values to the store but sends no signal code,
    // whereas a save of the same page sends 3.
    QVERIFY(signal.codes.isEmpty());
}

// Mode 1 drops the delay, so a stored 30 reaches the player as 0. Mode 2 passes the delay on up to
// 50, which turns 500 into 50.
void TestSettingsPages::playModeReachesPlayer_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("playerMode");
    QTest::addColumn<int>("playerDelay");
    QTest::newRow("real time") << 1 << 30 << 1 << 0;
    QTest::newRow("fluent") << 2 << 30 << 2 << 30;
    QTest::newRow("fluent, delay kept to its range") << 2 << 500 << 2 << 50;
}

void TestSettingsPages::playModeReachesPlayer()
{
    QFETCH(int, mode);
    QFETCH(int, delay);
    KEL_PLAYER player = nullptr;
    QCOMPARE(KelPlayerCreate(&player, nullptr, nullptr), 0);
    StoredVideo().playMode = mode;
    StoredVideo().playDelay = delay;
    QCOMPARE(VMSUtility::SetPlayMode(player), 0);
    // The data rows expect neither of these start values, so a call that left them unset could not
    // pass.
    int m = 0, d = -1;
    QCOMPARE(KelPlayerGetPlayMode(player, &m, &d), 0);
    QTEST(m, "playerMode");
    QTEST(d, "playerDelay");
    QVERIFY(KelPlayerSetPlayMode(player, 3, 0) != 0);
    QVERIFY(KelPlayerSetPlayMode(player, 2, -1) != 0);
    KelPlayerDelete(player);
    QCOMPARE(VMSUtility::SetPlayMode(nullptr), -4);
}

// --- alarm sound page ---

void TestSettingsPages::translateAlarmType_data()
{
    // The keys have to be spelled as they stand, odd letters included, since the lookup goes by
    // the exact text. Text that is no alarm type key comes back unchanged.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("motion") << "K2220_MobeileDetection" << "Motion Detection";
    QTest::newRow("device") << "K2225_DeviceErr" << "Device Exception";
    QTest::newRow("user defined") << "K2228_UserDefineType" << "User Defined";
    QTest::newRow("other key") << "K2224_NotAType" << "K2224_NotAType";
    QTest::newRow("free text") << "Doorbell" << "Doorbell";
    QTest::newRow("empty") << "" << "";
}

void TestSettingsPages::translateAlarmType()
{
    // The language was unloaded after the first call: the names stay as they were taken.
    QFETCH(QString, key);
    QTEST(AlarmConfig::TranslateAlarmType(key), "text");
    // An ordinary translation now gives the key back, which proves that the language is gone and
    // that the name compared above was a kept one.
    QCOMPARE(QCoreApplication::translate("AlarmConfig", "K2220_MobeileDetection"),
             QStringLiteral("K2220_MobeileDetection"));
}

void TestSettingsPages::addAndDeleteRenumbers()
{
    SoundDesk desk;
    desk.answers << QStringLiteral("/snd/a.wav") << QStringLiteral("/snd/b.wav");
    SysConfig w;
    w.Form()->listWidget->setCurrentRow(4);
    AlarmConfig* page = static_cast<AlarmConfig*>(w.PageAt(4));
    const int builtIn = page->BuiltInCount();
    QCOMPARE(builtIn, StoredAlarm().GetAlarmList().size());
    w.Form()->addAudio->click();
    w.Form()->addAudio->click();
    QCOMPARE(desk.captions.value(0), QStringLiteral("K2214_SelectAudioFile|K3544_Audio (*.wav)"));
    QTableView* view = w.Form()->tvAlarmOption;
    QCOMPARE(view->model()->rowCount(), builtIn + 2);
    QCOMPARE(Cell(w, builtIn, 0), QString::number(builtIn + 1));
    QCOMPARE(Cell(w, builtIn, 1), QStringLiteral("K2228_UserDefineType1"));
    QCOMPARE(Cell(w, builtIn + 1, 1), QStringLiteral("K2228_UserDefineType2"));
    QCOMPARE(Cell(w, builtIn + 1, 2), QStringLiteral("/snd/b.wav"));
    // Delete the first added row: the last one takes its number and its buttons act on it.
    RowButton(w, builtIn, 5)->click();
    QCOMPARE(view->model()->rowCount(), builtIn + 1);
    QCOMPARE(Cell(w, builtIn, 0), QString::number(builtIn + 1));
    QCOMPARE(Cell(w, builtIn, 2), QStringLiteral("/snd/b.wav"));
    // A button finds its row through this property, so the three buttons of the row that moved up
    // must get the new number. Left at builtIn + 1, they would point past the end of the table.
    for (int c = 3; c <= 5; ++c)
        QCOMPARE(RowButton(w, builtIn, c)->property("row").toInt(), builtIn);
    RowButton(w, builtIn, 4)->click();
    // The new row's type has no saved sound yet, so the play button falls back on the file in the
    // row.
    QCOMPARE(desk.played, QStringList{QStringLiteral("/snd/b.wav")});
    QCOMPARE(w.PageAt(4)->Save(), 0);
    const QList<Dorn::CustomizeAlarm> saved = StoredAlarm().GetAlarmList();
    QCOMPARE(saved.size(), builtIn + 1);
    QCOMPARE(saved.last().type, builtIn + 1);
    // The name keeps the 2 it was added with; only the type number follows the row.
    QCOMPARE(saved.last().name, QStringLiteral("K2228_UserDefineType2"));
    QCOMPARE(saved.last().file, QStringLiteral("/snd/b.wav"));
    // The save has refilled the table, so this click also shows that the delete button works on a
    // stored row.
    RowButton(w, builtIn, 5)->click();
    QCOMPARE(view->model()->rowCount(), builtIn);
}

void TestSettingsPages::builtInRowsFixed()
{
    SysConfig w;
    w.Form()->listWidget->setCurrentRow(4);
    auto* page = static_cast<AlarmConfig*>(w.PageAt(4));
    const Dorn::AlarmOption defaults;
    for (int row = 0; row < page->BuiltInCount(); ++row) {
        QVERIFY(!RowButton(w, row, 5)->isEnabled());
        QVERIFY(RowButton(w, row, 3)->isEnabled());
        QCOMPARE(RowButton(w, row, 5)->size(), QSize(29, 32));
        QVERIFY(!(page->Model()->item(row, 1)->flags() & Qt::ItemIsEditable));
        QVERIFY(!(page->Model()->item(row, 0)->flags() & Qt::ItemIsEditable));
        QCOMPARE(Cell(w, row, 1), AlarmConfig::TranslateAlarmType(defaults.GetAlarmList().at(row).name));
    }
    // Whatever the cell says, a built-in row keeps the default list's name.
    page->Model()->item(0, 1)->setText(QStringLiteral("Renamed"));
    // Setting the text by code passes over the item's read-only flag, so the page itself has to
    // guard the name when saving. What is stored is the key from the default list, not its
    // translation.
    QCOMPARE(page->Save(), 0);
    QCOMPARE(StoredAlarm().GetAlarmList().at(0).name, defaults.GetAlarmList().at(0).name);
}

void TestSettingsPages::specialCharsRefuseSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("stored");
    QTest::newRow("slash") << "Front/door" << -2 << "";
    QTest::newRow("bar") << "a|b" << -2 << "";
    QTest::newRow("backslash") << "a\\b" << -2 << "";
    QTest::newRow("trimmed") << "  Doorbell  " << 0 << "Doorbell";
}

void TestSettingsPages::specialCharsRefuseSave()
{
    QFETCH(QString, name);
    QFETCH(int, result);
    QFETCH(QString, stored);
    SoundDesk desk;
    desk.answers << QStringLiteral("/snd/door.wav");
    SysConfig w;
    w.Form()->listWidget->setCurrentRow(4);
    auto* page = static_cast<AlarmConfig*>(w.PageAt(4));
    w.Form()->addAudio->click();
    const int row = page->BuiltInCount();
    page->Model()->item(row, 1)->setText(name);
    const QList<Dorn::CustomizeAlarm> before = StoredAlarm().GetAlarmList();
    const int notices = Notices();
    // Saving goes through the window here to show who raises the toast: the page when it refuses
    // the name, the window when the save succeeds.
    w.OnSave();
    if (result == -2) {
        // Only the page's own toast: the window adds none.
        QCOMPARE(Notices(), notices + 1);
        QCOMPARE(Last().title, QStringLiteral("K2356_Fail"));
        QCOMPARE(Last().text, QStringLiteral("K0103_SpecChars"));
        QCOMPARE(Last().kind, 1);
        QCOMPARE(StoredAlarm().GetAlarmList().size(), before.size());
    } else {
        QCOMPARE(Last().title, QStringLiteral("K2354_Success"));
        // value() gives an empty entry when the row is missing, so a lost row fails the comparison
        // rather than reading out of range.
        QCOMPARE(StoredAlarm().GetAlarmList().value(row).name, stored);
    }
}

void TestSettingsPages::savedListSurvivesRestart()
{
    SoundDesk desk;
    desk.answers << QStringLiteral("/snd/door.wav");
    {
        // The inner block ends the window's life before Teardown(), because the window is attached
        // to the store that is taken down.
        SysConfig w;
        w.Form()->listWidget->setCurrentRow(4);
        auto* page = static_cast<AlarmConfig*>(w.PageAt(4));
        w.Form()->addAudio->click();
        page->Model()->item(page->BuiltInCount(), 1)->setText(QStringLiteral("Door"));
        // A built-in type without a file keeps its row.
        page->Model()->setItem(1, 2, new QStandardItem(QString()));
        QCOMPARE(page->Save(), 0);
    }
    // Kept as a copy, since the store it came from is taken down on the next line. The
    // StoredAlarm() call after that gets a new store, which can know the list only from what was
    // written to disk.
    const QList<Dorn::CustomizeAlarm> saved = StoredAlarm().GetAlarmList();
    DornConfiguration::Teardown();
    const QList<Dorn::CustomizeAlarm> loaded = StoredAlarm().GetAlarmList();
    QCOMPARE(loaded.size(), saved.size());
    for (int i = 0; i < saved.size(); ++i) {
        QCOMPARE(loaded[i].type, saved[i].type);
        QCOMPARE(loaded[i].name, saved[i].name);
        QCOMPARE(loaded[i].file, saved[i].file);
    }
    QCOMPARE(loaded.last().name, QStringLiteral("Door"));
    QCOMPARE(loaded.value(1).file, QString());
    QCOMPARE(StoredAlarm().GetSoundName(loaded.last().type), QStringLiteral("Door"));
}

void TestSettingsPages::saveTellsListeners()
{
    SysConfig a, b;
    for (SysConfig* w : {&a, &b})
        w->Form()->listWidget->setCurrentRow(4);
    // An edit in the other window's video page is dropped by the refill the notice asks for.
    b.Form()->listWidget->setCurrentRow(3);
    b.Form()->videoratio->setCurrentIndex(2);
    // The listeners start only after the rows were opened and the edit was made, so they hold just
    // what the save causes.
    NoticeRecorder notices;
    SignalCounter signal;
    QCOMPARE(a.PageAt(4)->Save(), 0);
    QCOMPARE(notices.codes, QList<unsigned>{2u});
    QCOMPARE(signal.codes, QList<int>{6});
    QCOMPARE(b.Form()->videoratio->currentIndex(), 0);
    // The refill gives the saved table its row buttons back.
    QVERIFY(RowButton(a, 0, 3));
    QVERIFY(RowButton(a, 0, 4));
    // Defaults are told as well.
    a.OnRestore();
    // Default adds a second reload notice but no second signal code. The extra parentheses keep
    // the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(notices.codes, (QList<unsigned>{2u, 2u}));
    QCOMPARE(signal.codes, QList<int>{6});
}

void TestSettingsPages::playUsesSavedSound()
{
    SoundDesk desk;
    desk.answers << QStringLiteral("/snd/new.wav");
    SysConfig w;
    w.Form()->listWidget->setCurrentRow(4);
    // Type numbers are one above the row, so type 1 belongs to row 0 and type 2 to row 1.
    const QString saved = StoredAlarm().GetAlarmSound(1);
    QVERIFY(!saved.isEmpty());
    RowButton(w, 0, 3)->click();
    QCOMPARE(Cell(w, 0, 2), QStringLiteral("/snd/new.wav"));
    auto* page = static_cast<AlarmConfig*>(w.PageAt(4));
    QVERIFY(page->Model()->item(0, 2)->isEditable());
    // The test plays the type's saved sound, not the file chosen since.
    RowButton(w, 0, 4)->click();
    QCOMPARE(desk.played, QStringList{saved});
    // A type with no saved sound plays the row's file.
    StoredAlarm().SetAlarmSound(2, QString());
    page->Model()->setItem(1, 2, new QStandardItem(QStringLiteral("/snd/row.wav")));
    RowButton(w, 1, 4)->click();
    QCOMPARE(desk.played.value(1), QStringLiteral("/snd/row.wav"));
}

void TestSettingsPages::cancelledDialogChangesNothing()
{
    SoundDesk desk; // no answers: every dialog is cancelled
    SysConfig w;
    w.Form()->listWidget->setCurrentRow(4);
    const int rows = w.Form()->tvAlarmOption->model()->rowCount();
    const QString file = Cell(w, 0, 2);
    w.Form()->addAudio->click();
    RowButton(w, 0, 3)->click();
    QCOMPARE(w.Form()->tvAlarmOption->model()->rowCount(), rows);
    QCOMPARE(Cell(w, 0, 2), file);
    // Two captions show that both dialogs were really asked for, so the unchanged table is due to
    // the cancelling.
    QCOMPARE(desk.captions.size(), 2);
}

// Choosing another file for an existing row gives no warning when the window hides, while an added
// row does. Both cases use up the one answer the desk holds.
void TestSettingsPages::alarmLeaveCheck_data()
{
    QTest::addColumn<bool>("addRow");
    QTest::addColumn<bool>("warns");
    QTest::newRow("only a file changed") << false << false;
    QTest::newRow("a row added") << true << true;
}

void TestSettingsPages::alarmLeaveCheck()
{
    QFETCH(bool, addRow);
    QFETCH(bool, warns);
    SoundDesk desk;
    desk.answers << QStringLiteral("/snd/x.wav");
    SysConfig w;
    w.show();
    w.Form()->listWidget->setCurrentRow(4);
    const int rows = w.Form()->tvAlarmOption->model()->rowCount();
    if (addRow)
        w.Form()->addAudio->click();
    else
        RowButton(w, 0, 3)->click();
    const int before = Notices();
    w.hide();
    QCOMPARE(Notices() - before, warns ? 1 : 0);
    if (warns)
        QCOMPARE(Last().text, QStringLiteral("K2353_ChangesLost K2200_AlarmSound"));
    // Hidden, the page shows the stored list again.
    QCOMPARE(w.Form()->tvAlarmOption->model()->rowCount(), rows);
    // In the case without a warning the changed file in row 0 is dropped too, and the saved sound
    // of type 1 shows again.
    QCOMPARE(Cell(w, 0, 2), StoredAlarm().GetAlarmSound(1));
}

void TestSettingsPages::toolTipsOfLongTexts()
{
    AlarmModel model;
    model.setColumnCount(3);
    model.appendRow({new QStandardItem(QStringLiteral("1")), new QStandardItem(QStringLiteral("A rather long name")),
                     new QStandardItem(QStringLiteral("/a/very/long/path/alarm.wav"))});
    QCOMPARE(model.index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("A rather long name"));
    QCOMPARE(model.index(0, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("/a/very/long/path/alarm.wav"));
    // Column 0 answers with an invalid value, so no tool tip appears over the row number.
    QVERIFY(!model.index(0, 0).data(Qt::ToolTipRole).isValid());
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("/a/very/long/path/alarm.wav"));
}

void TestSettingsPages::lookAt1280x720_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("file");
    QTest::newRow("video") << 3 << "settings-video.png";
    QTest::newRow("alarm sounds") << 4 << "settings-alarm.png";
}

void TestSettingsPages::lookAt1280x720()
{
    QFETCH(int, row);
    QFETCH(QString, file);
    ShippedLook look;
    QVERIFY(look.loaded);
    SoundDesk desk;
    desk.answers << QStringLiteral("/snd/doorbell.wav");
    // Fluent mode is stored so that the delay row is visible and its texts take part in the checks
    // and the picture.
    StoredVideo().playMode = 2;
    StoredVideo().playDelay = 20;
    // Files of an installed program, not of wherever the build tree happens to be.
    for (const Dorn::CustomizeAlarm& entry : StoredAlarm().GetAlarmList())
        StoredAlarm().SetAlarmSound(entry.type, QStringLiteral("/opt/sight/res/sound/alarm%1.wav").arg(entry.type));
    SysConfig w;
    w.resize(1280, 720);
    w.Form()->listWidget->setCurrentRow(row);
    if (row == 4)
        w.Form()->addAudio->click();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView* view = w.Form()->tvAlarmOption;
    // The sound files take the room the wide window leaves, once the table has its size.
    if (row == 4)
        QTRY_VERIFY(view->columnWidth(2) > 300);
    const QStringList cut = CutTexts(&w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(" | "))));
    // Collects texts that are still untranslated keys, recognised by a leading K and an
    // underscore. Labels count only when visible within the page, so rows that the page hides do
    // not matter; combo boxes are searched through their whole item lists, not just the current
    // choice.
    const auto keys = [](QWidget* page) {
        QStringList found;
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->isVisibleTo(page) && l->text().startsWith(QLatin1Char('K')) && l->text().contains(QLatin1Char('_')))
                found << l->text();
        for (QComboBox* c : page->findChildren<QComboBox*>())
            for (int i = 0; i < c->count(); ++i)
                if (c->itemText(i).startsWith(QLatin1Char('K')) && c->itemText(i).contains(QLatin1Char('_')))
                    found << c->itemText(i);
        return found;
    };
    QWidget* page = w.Form()->stackWidgetSysConfig->widget(row);
    QVERIFY2(keys(page).isEmpty(), qPrintable(keys(page).join(QLatin1String(", "))));
    if (row == 4) {
        // The loop ends at column 4: the header of the delete column, 5, is left out.
        for (int c = 0; c < 5; ++c) {
            const QString header = view->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(!header.isEmpty() && !header.contains(QLatin1Char('_')), qPrintable(header));
        }
        QVERIFY(!Cell(w, 0, 1).contains(QLatin1Char('_')));
        QCOMPARE(view->columnWidth(0), 75);
        QCOMPARE(view->columnWidth(3), 150);
        QVERIFY(view->columnWidth(5) >= 29);
        // The delete buttons keep their size and stay inside the table.
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            QPushButton* del = RowButton(w, r, 5);
            QCOMPARE(del->size(), QSize(29, 32));
            // Index widgets are children of the viewport, so both numbers use its coordinates.
            // right() is the last pixel column inside the button and must therefore be below the
            // width.
            QVERIFY(del->geometry().right() < view->viewport()->width());
        }
        QVERIFY(!RowButton(w, 0, 4)->icon().isNull());
    } else {
        QVERIFY(w.Form()->playdelay->isVisible());
        QVERIFY(!w.Form()->label_warn->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(w.Form()->harddecoder->itemText(1), QStringLiteral("Hardware Decoding"));
    }
    const QImage shot = w.grab().toImage();
    QCOMPARE(shot.size(), QSize(1280, 720));
    const QString folder =
        qEnvironmentVariableIsSet("PLAYPAGE_SHOTS") ? qEnvironmentVariable("PLAYPAGE_SHOTS") : m_home.path();
    QVERIFY(shot.save(QDir(folder).filePath(file)));
}

// The moc output is included after this because the class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_MAIN(TestSettingsPages)
#include "tst_settingspages.moc"

/*
 * Drives the settings window as an operator would: the tests build real SysConfig windows, work
 * their form widgets and compare the result with the option store, the notices raised and the
 * signal codes recorded. The store behind Stored() and the notice manager are shared by the whole
 * process and outlive the windows, so init() puts both back before a test or data row runs.
 * initTestCase() must come first, because it moves the home and configuration folders into a
 * temporary directory. A function ending in _data supplies the rows that the test of the same name
 * fetches by column name.
 */
#include "PlaybackConfig.h"
#include "SysConfig.h"
#include "SysConfigForm.h"
#include "SysConfigPage.h"
#include "dorn/clipplayer/ClipTestSupport.h"

#include <KelBase/IKelCallback.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/LineEditByLimit.h>
#include <SightInfra/NotifierManager.h>

#include "support/SettingsListeners.h"
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLayout>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Hands out the live option, not a copy, so a test can change what the windows will read by
// assigning through it.
Dorn::PlaybackOption& Stored()
{
    return DornConfiguration::GetDornConfig()->GetPlaybackOption();
}

int Notices()
{
    return INFRA::NotifierManager::instance()->NoticeCount();
}

} // namespace

class TestSettingsBase : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase();
    void init();

    void freshForm_data();
    void freshForm();
    void formLimits();
    void rowsAndPageIds_data();
    void rowsAndPageIds();
    void backupRowHidesButtons();
    void saveToastsAndSignal();
    void saveRefillsTwinWindows();
    void destroyedWindowLeavesRegistry();
    void restoreCommitsOnlyForPlayback();
    void leaveCheck_data();
    void leaveCheck();
    void eventTimeAndSpeeds_data();
    void eventTimeAndSpeeds();
    void hiddenOlderRows();
    void lookAt1280x720();
};

void TestSettingsBase::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The option store writes under the user's folders: keep it in the test's own.
    qputenv("HOME", m_home.path().toLocal8Bit());
    // On Unix, Qt's test mode places its paths below the home folder and leaves the XDG variables
    // out of account, so HOME has to move as well. The two XDG variables cover code that reads
    // them itself.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
}

void TestSettingsBase::init()
{
    // Without this, a source saved by one test, such as index 1 in saveToastsAndSignal(), would be
    // the starting value in the next.
    Stored().reset(true);
    INFRA::NotifierManager::instance()->ResetLast();
}

// The first column is the object name of a combo box, the second the text it must show. The texts
// are bare keys because no language is loaded in this test.
void TestSettingsBase::freshForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("log keep time") << "keeplogtime" << "K2004_OneDay";
    QTest::newRow("merge mode") << "mergerate" << "K2111_MergeNIL";
    QTest::newRow("source") << "wheresearch" << "K0506_DevTypeOrvo";
    QTest::newRow("event playback") << "priorplay" << "K2131_OneSecond";
    QTest::newRow("snapshot format") << "picfmt" << "K2102_JPEG";
    QTest::newRow("display scale") << "videoratio" << "K6344_Adaptive";
    QTest::newRow("play mode") << "playmode" << "K9372_PlayMode_Realtime";
    QTest::newRow("quality") << "quality" << "K2161_Vsmooth";
}

void TestSettingsBase::freshForm()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    // Only the form is set up here, without a SysConfig and so without controllers. The values
    // checked are those of the form itself and not of the option store.
    QWidget root;
    Ui_SysConfig ui;
    ui.setupUi(&root);
    auto* box = root.findChild<QComboBox*>(name);
    QVERIFY(box);
    QCOMPARE(box->currentText(), text);
    // The form gives its items no data; the controllers count by index.
    QVERIFY(!box->currentData().isValid());
    QCOMPARE(ui.stackWidgetSysConfig->currentIndex(), 3);
    QCOMPARE(ui.leditAdvance->text(), QStringLiteral("5"));
    QCOMPARE(ui.leditDelay->text(), QStringLiteral("5"));
    for (QCheckBox* on : {ui.offpreview, ui.smartreg, ui.showonstartup, ui.openfullscreen, ui.verifypwd})
        QVERIFY2(on->isChecked(), qPrintable(on->objectName()));
    QVERIFY(ui.noEncrypt->isChecked());
    QCOMPARE(root.objectName(), QStringLiteral("SysConfig"));
}

void TestSettingsBase::formLimits()
{
    QWidget root;
    Ui_SysConfig ui;
    ui.setupUi(&root);
    ui.port->setValue(65535);
    QCOMPARE(ui.port->value(), 65535);
    ui.port->setValue(65536);
    QCOMPARE(ui.port->value(), 65535);
    ui.framerate->setValue(100);
    QCOMPARE(ui.framerate->value(), 99);
    // The playback page's controller sets the pre-play range.
    SysConfig window;
    // The field is emptied first, or the typed digits would join the value already there. Key
    // clicks are used so that the limit acts as it does on an operator's typing: 900 ends as 600.
    window.Form()->leditAdvance->clear();
    QTest::keyClicks(window.Form()->leditAdvance, QStringLiteral("900"));
    QCOMPARE(window.Form()->leditAdvance->text(), QStringLiteral("600"));
}

// Page ids and list rows count differently: id 4 is row 0 and id 0 is row 6, while 2 and 3 are the
// same in both. Row -1 marks an id that has no page.
void TestSettingsBase::rowsAndPageIds_data()
{
    QTest::addColumn<int>("pageId");
    QTest::addColumn<int>("row");
    QTest::newRow("general") << 4 << 0;
    QTest::newRow("e-mail") << 0 << 6;
    QTest::newRow("playback") << 2 << 2;
    QTest::newRow("video") << 3 << 3;
    QTest::newRow("no such page") << 8 << -1;
}

void TestSettingsBase::rowsAndPageIds()
{
    QFETCH(int, pageId);
    QFETCH(int, row);
    SysConfig window;
    QCOMPARE(window.CurrentRow(), 0);
    // Starting from row 1 makes a switch visible. From row 0 the general page, which is row 0
    // itself, would pass even if SwitchToPageId() did nothing.
    window.OnSwitchPage(1);
    window.SwitchToPageId(pageId);
    const int expected = row < 0 ? 1 : row;
    QCOMPARE(window.CurrentRow(), expected);
    QCOMPARE(window.Form()->stackWidgetSysConfig->currentIndex(), expected);
    // The list's selection stays where the operator left it.
    QCOMPARE(window.Form()->listWidget->currentRow(), 0);
    // The tool bar row is never listed.
    QVERIFY(window.Form()->listWidget->isRowHidden(5));
    // Nobody is logged in here: the backup row needs a listed super account or administrator.
    QVERIFY(window.Form()->listWidget->isRowHidden(7));
    QCOMPARE(window.Form()->listWidget->item(2)->toolTip(), window.Form()->listWidget->item(2)->text());
}

void TestSettingsBase::backupRowHidesButtons()
{
    SysConfig window;
    // isVisible() is false for a child of a window not shown, so without this the first two checks
    // would pass for nothing and the later two would fail.
    window.show();
    window.OnSwitchPage(7);
    QVERIFY(!window.Form()->btnSave->isVisible());
    QVERIFY(!window.Form()->btnDefault->isVisible());
    window.OnSwitchPage(2);
    QVERIFY(window.Form()->btnSave->isVisible());
    QVERIFY(window.Form()->btnDefault->isVisible());
    // Rows outside 0-7 are ignored.
    window.OnSwitchPage(9);
    QCOMPARE(window.CurrentRow(), 2);
}

void TestSettingsBase::saveToastsAndSignal()
{
    SysConfig window;
    QSignalSpy saved(&window, &SysConfig::sigSave);
    SignalCounter signal;
    window.SwitchToPageId(SysConfigPage::PlaybackPage);
    window.Form()->wheresearch->setCurrentIndex(1);
    window.Form()->btnSave->click();
    QCOMPARE(saved.count(), 1);
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("K2354_Success"));
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().kind, 0);
    QCOMPARE(signal.codes, QList<int>{2});
    QCOMPARE(Stored().playbackSource, 1);
    // A page that stores nothing (the backup page) reports the failure, and commits nothing.
    window.OnSwitchPage(7);
    // The Save button is hidden on this row, so the slot is called directly. sigSave still goes
    // out and its count becomes 2: the signal tells that a save was asked for, not that it
    // succeeded.
    window.OnSave();
    QCOMPARE(saved.count(), 2);
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("K2356_Fail"));
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K2357_SaveFailed"));
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().kind, 1);
    QCOMPARE(signal.codes, QList<int>{2});
}

void TestSettingsBase::saveRefillsTwinWindows()
{
    SysConfig a, b;
    SignalCounter signal;
    // Window b fills its page before the save and is not touched again, so the new values found in
    // it later can only come from the save in window a.
    b.SwitchToPageId(SysConfigPage::PlaybackPage);
    QCOMPARE(b.Form()->wheresearch->currentIndex(), 0);
    a.SwitchToPageId(SysConfigPage::PlaybackPage);
    a.Form()->wheresearch->setCurrentIndex(1);
    a.Form()->cbxSkipNonfocus->setChecked(true);
    a.Form()->leditDelay->setText(QStringLiteral("42"));
    QCOMPARE(a.GetPlaybackConfigPage()->Save(), 0);
    QCOMPARE(b.Form()->wheresearch->currentIndex(), 1);
    QVERIFY(b.Form()->cbxSkipNonfocus->isChecked());
    QCOMPARE(b.Form()->leditDelay->text(), QStringLiteral("42"));
    QCOMPARE(signal.codes, QList<int>{2});
    // Other pages of the other window are not touched by a playback save.
    QCOMPARE(Stored().lagSeconds, 42);
}

void TestSettingsBase::destroyedWindowLeavesRegistry()
{
    // The registry is shared, so the counts are relative to what it already holds. A window adds
    // eight pages, hence 16 for two windows and 8 once a is gone.
    const int before = SysConfigPage::RegisteredPages().size();
    auto a = std::make_unique<SysConfig>();
    SysConfig b;
    QCOMPARE(SysConfigPage::RegisteredPages().size(), before + 16);
    // The addresses are gathered while a is alive. After the reset they are only compared with the
    // registry's entries and must not be dereferenced.
    const QVector<SysConfigPage*> ofA = [&] {
        QVector<SysConfigPage*> pages;
        for (int row = 0; row < 8; ++row)
            pages << a->PageAt(row);
        return pages;
    }();
    a.reset();
    QCOMPARE(SysConfigPage::RegisteredPages().size(), before + 8);
    for (SysConfigPage* page : ofA)
        QVERIFY(!SysConfigPage::RegisteredPages().contains(page));
    // A save in the window left reaches no freed controller (a crash under the sanitizers).
    b.SwitchToPageId(SysConfigPage::PlaybackPage);
    QCOMPARE(b.GetPlaybackConfigPage()->Save(), 0);
}

void TestSettingsBase::restoreCommitsOnlyForPlayback()
{
    SysConfig window;
    SignalCounter signal;
    // The window already exists when the store is changed. That index 1 shows up below proves that
    // switching to the page fills it from the store.
    Stored().focusSpeed = 8;
    Stored().playbackSource = 1;
    Stored().save();
    window.SwitchToPageId(SysConfigPage::PlaybackPage);
    QCOMPARE(window.Form()->wheresearch->currentIndex(), 1);
    window.Form()->btnDefault->click();
    QCOMPARE(signal.codes, QList<int>{2});
    const Dorn::PlaybackOption defaults;
    QCOMPARE(Stored().focusSpeed, defaults.focusSpeed);
    QCOMPARE(window.Form()->wheresearch->currentIndex(), defaults.playbackSource);
    // No toast from Default.
    QCOMPARE(Notices(), 0);
    // Rows 0 and 7 take the same call without sending a code: the list keeps the single 2 from the
    // playback page.
    window.OnSwitchPage(0);
    window.OnRestore();
    window.OnSwitchPage(7);
    window.OnRestore();
    QCOMPARE(signal.codes, QList<int>{2});
}

// The change column names the edit that leaveCheck() makes, or is empty for none; warns tells
// whether hiding the window must raise the unsaved notice. Restoring leaves form and store alike,
// so it gives no notice.
void TestSettingsBase::leaveCheck_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("warns");
    QTest::newRow("nothing changed") << "" << false;
    QTest::newRow("source") << "source" << true;
    QTest::newRow("skip flag") << "skip" << false;
    QTest::newRow("a speed") << "speed" << false;
    QTest::newRow("pre-play") << "advance" << false;
    QTest::newRow("event playback time") << "event" << true;
    QTest::newRow("restored") << "restore" << false;
}

void TestSettingsBase::leaveCheck()
{
    QFETCH(QString, change);
    QFETCH(bool, warns);
    SysConfig window;
    window.HidePageList();
    window.SwitchToPageId(SysConfigPage::PlaybackPage);
    // Hiding is what triggers the check, and a window that was never shown gets no hide event, so
    // the test waits until it is on screen.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Ui_SysConfig* ui = window.Form();
    // Taken as a copy: a reference to the live option would compare with itself at the end and
    // prove nothing.
    const Dorn::PlaybackOption stored = Stored();
    if (change == QLatin1String("source"))
        ui->wheresearch->setCurrentIndex(1);
    else if (change == QLatin1String("skip"))
        ui->cbxSkipNonfocus->setChecked(true);
    else if (change == QLatin1String("speed"))
        ui->cbConcernSpeed->setCurrentIndex(3);
    else if (change == QLatin1String("advance"))
        ui->leditAdvance->setText(QStringLiteral("77"));
    else if (change == QLatin1String("event"))
        ui->priorplay->setCurrentIndex(5);
    else if (change == QLatin1String("restore")) {
        ui->wheresearch->setCurrentIndex(1);
        window.OnRestore();
    }
    // Switching rows never warns.
    window.OnSwitchPage(3);
    window.OnSwitchPage(2);
    QCOMPARE(Notices(), 0);
    // The source edit is made again so that it is pending when the window hides, even if coming
    // back to the row has refilled the form. In the other cases the box is given the index it
    // already has, which changes nothing.
    if (change != QLatin1String("restore"))
        ui->wheresearch->setCurrentIndex(change == QLatin1String("source") ? 1 : ui->wheresearch->currentIndex());
    if (change == QLatin1String("event"))
        ui->priorplay->setCurrentIndex(5);
    window.hide();
    QCOMPARE(Notices(), warns ? 1 : 0);
    if (warns) {
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("K2352_Unsaved"));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text,
                 QStringLiteral("K2353_ChangesLost K6861_PlaybackConfig"));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().kind, 1);
    }
    // Hiding drops what was not saved: the stored values show again, and the store is unchanged.
    QCOMPARE(ui->wheresearch->currentIndex(), Stored().playbackSource);
    if (change != QLatin1String("restore"))
        QCOMPARE(Stored().playbackSource, stored.playbackSource);
    // Without warn the check says nothing.
    ui->wheresearch->setCurrentIndex(1 - ui->wheresearch->currentIndex());
    // The index was just turned over, 0 into 1 or 1 into 0, so form and store differ whichever
    // value the hide put back. Even so, the notice count must not move.
    window.GetPlaybackConfigPage()->CheckLeave(false);
    QCOMPARE(Notices(), warns ? 1 : 0);
}

// priorIndex is the item shown for a stored time, and savedSeconds is what an unedited save then
// writes. A stored 45 lands on index 7, so it comes back as 3600. A focus speed without an item is
// handled otherwise: the box keeps its earlier choice.
void TestSettingsBase::eventTimeAndSpeeds_data()
{
    QTest::addColumn<int>("eventSeconds");
    QTest::addColumn<int>("priorIndex");
    QTest::addColumn<int>("savedSeconds");
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("savedFocus");
    QTest::newRow("listed values") << 30 << 3 << 30 << 4 << 4;
    QTest::newRow("45 s reads as an hour") << 45 << 7 << 3600 << 2 << 2;
    QTest::newRow("half an hour") << 1800 << 6 << 1800 << 8 << 8;
    // A speed no item carries leaves the previous item (8 from the first fill).
    QTest::newRow("focus speed 3") << 1 << 0 << 1 << 3 << 8;
}

void TestSettingsBase::eventTimeAndSpeeds()
{
    QFETCH(int, eventSeconds);
    QFETCH(int, priorIndex);
    QFETCH(int, savedSeconds);
    QFETCH(int, focus);
    QFETCH(int, savedFocus);
    SysConfig window;
    PlaybackConfig* page = window.GetPlaybackConfigPage();
    // Filling from a local option first puts the focus box on the item for 8. The last data row
    // relies on it: a stored 3 has no item, so 8 stays and is saved.
    Dorn::PlaybackOption first;
    first.focusSpeed = 8;
    page->FillForm(&first);
    Stored().eventPlaySeconds = eventSeconds;
    Stored().focusSpeed = focus;
    Stored().save();
    window.SwitchToPageId(SysConfigPage::PlaybackPage);
    QCOMPARE(window.Form()->priorplay->currentIndex(), priorIndex);
    QCOMPARE(page->Save(), 0);
    QCOMPARE(Stored().eventPlaySeconds, savedSeconds);
    QCOMPARE(Stored().focusSpeed, savedFocus);
    // Text that is no number reads as 0.
    window.Form()->leditAdvance->setText(QString());
    Dorn::PlaybackOption out;
    page->ReadForm(&out);
    QCOMPARE(out.leadSeconds, 0);
}

void TestSettingsBase::hiddenOlderRows()
{
    SysConfig window;
    window.resize(1190, 740);
    window.SwitchToPageId(SysConfigPage::PlaybackPage);
    window.show();
    Ui_SysConfig* ui = window.Form();
    for (QWidget* hidden : std::initializer_list<QWidget*>{ui->mergerate, ui->cbRecordFmt, ui->priorplay,
                                                           ui->orvopriority, ui->smartrecord, ui->offpreview})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    for (QWidget* shown : std::initializer_list<QWidget*>{ui->wheresearch, ui->cbxSkipNonfocus, ui->cbNonConcernSpeed,
                                                          ui->cbConcernSpeed, ui->leditAdvance, ui->leditDelay})
        QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
    QCOMPARE(ui->cbRecordFmt->count(), 3);
    QCOMPARE(ui->cbRecordFmt->itemData(1).toInt(), 1);
    QCOMPARE(ui->cbNonConcernSpeed->itemData(0).toInt(), 8);
    QCOMPARE(ui->cbConcernSpeed->itemData(0).toInt(), 1);
    // The side panel's margins.
    window.SetPanelMargins();
    QCOMPARE(ui->PreviewOption->layout()->contentsMargins(), QMargins(18, 26, 18, 0));
    // The older page's source follows the search panel.
    window.GetPlaybackConfigPage()->setSearchLocation(1);
    QCOMPARE(ui->wheresearch->currentIndex(), 1);
}

void TestSettingsBase::lookAt1280x720()
{
    // The look is set up before the window, so that the window is built with the translated texts,
    // and as it is declared first it also outlives the window.
    ShippedLook look;
    QVERIFY(look.loaded);
    SysConfig window;
    window.resize(1280, 720);
    window.SwitchToPageId(SysConfigPage::PlaybackPage);
    // SwitchToPageId() leaves the list's selection alone, so the row is selected separately for
    // the picture to match the page.
    window.Form()->listWidget->setCurrentRow(2);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList cut = CutTexts(&window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(" | "))));
    // Every list row and control speaks English, not keys.
    for (int row = 0; row < 8; ++row)
        QVERIFY2(!window.Form()->listWidget->item(row)->text().contains(QLatin1Char('_')),
                 qPrintable(window.Form()->listWidget->item(row)->text()));
    QCOMPARE(window.Form()->lVideoSearchMode->text(), QStringLiteral("Source"));
    const QImage shot = window.grab().toImage();
    QCOMPARE(shot.size(), QSize(1280, 720));
    // The picture goes to the folder named by PLAYPAGE_SHOTS when that is set. Otherwise it lands
    // in the temporary home and goes away with it.
    const QString folder = qEnvironmentVariableIsSet("PLAYPAGE_SHOTS") ? qEnvironmentVariable("PLAYPAGE_SHOTS") : m_home.path();
    QVERIFY(shot.save(QDir(folder).filePath(QStringLiteral("settings-playback.png"))));
}

QTEST_MAIN(TestSettingsBase)
#include "tst_settingsbase.moc"

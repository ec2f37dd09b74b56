// SightRecorder's window on the recording service of the test process: its start-up, the
// settings, the tray and title bar, and the disk, channel, block and record pages.
#include "OrvoRecordServer.h"
#include "RecordServerPages.h"
#include "PanelUtils.h"
#include "RecorderStartup.h"
#include "ui_OrvoRecordServer.h"

#include "VMRChnModel.h"
#include "VMRDiskModel.h"

#include "CommandChannel.h"
#include "dorn/TextsWhole.h"

#include <DevSimPorts.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelMedia.h>
#include <KelCore/KelSearch.h>
#include <KelFS/KelFS.h>
#include <KelFSBase/KelFSBase.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataREC.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/Customization.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/ShareMemory.h>
#include <SightInfra/TableHeaderView.h>
#include <test/KelFSTest.h>
#include <test/SightInfraTest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTcpServer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUuid>
#include <QtTest>

#include <memory>

namespace {

// Uses the same file name that initTestCase registers as the program's settings, so what a case
// writes here is what the window under test reads.
QString Ini()
{
    return PanelUtils::SettingsPath(QStringLiteral("SightRecorder.ini"));
}

// An invalid QVariant removes the key; that is how a case gets the state of a setting that was
// never stored. The QSettings object ends with the function, which writes the change out before a
// window is made.
void SetIni(const QString& key, const QVariant& value)
{
    QSettings s(Ini(), QSettings::IniFormat);
    if (value.isValid())
        s.setValue(key, value);
    else
        s.remove(key);
}

// An absent key comes back as an invalid QVariant, whose toInt() is 0, so a comparison with 0
// cannot tell a stored 0 from no entry.
QVariant IniValue(const QString& key)
{
    QSettings s(Ini(), QSettings::IniFormat);
    return s.value(key);
}

// Asks the process's file system itself, not the settings file, so a case can tell a policy that
// was applied from one that was only stored. The reference received is released again.
uint32_t FileSystemPolicy()
{
    CKelFileSystem* fs = nullptr;
    KelFSGetFileSystem(&fs);
    // 99 stands for no file system. It differs from the policies 0 and 1 the cases compare with,
    // so such a comparison fails instead of following a null pointer.
    const uint32_t p = fs ? fs->GetDiskFullPolicy() : 99;
    if (fs)
        fs->Release();
    return p;
}

// Needs a file system to be present, because the pointer is used without a check. init calls this
// before each case, so cleanup has to end the missing state that noFileSystem sets.
void SetFileSystemPolicy(uint32_t policy)
{
    CKelFileSystem* fs = nullptr;
    KelFSGetFileSystem(&fs);
    fs->SetDiskFullPolicy(&policy);
    fs->Release();
}

// Reads the recorder's command block as the poll would find it. The text ends at the first zero
// byte: a block holding "show" and then zeros gives those four bytes, a cleared block gives an
// empty array.
QByteArray Block()
{
    SHAREMEMORY_HANDLE h = ShareMemoryCreate(CommandChannel::BlockName(CommandChannel::RecorderService).toStdString().c_str(), 1);
    QByteArray data(ShareMemoryBlockSize, '\0');
    ShareMemoryRead(h, 1, data.data(), data.size());
    ShareMemoryDelete(h);
    return data.left(int(qstrlen(data.constData())));
}

// Writes the whole block, not just the word: the zeros behind it wipe what a longer earlier word
// left and end the text for Block(). An empty word clears the block. The word must not be longer
// than ShareMemoryBlockSize.
void WriteBlock(const QByteArray& word)
{
    SHAREMEMORY_HANDLE h = ShareMemoryCreate(CommandChannel::BlockName(CommandChannel::RecorderService).toStdString().c_str(), 1);
    QByteArray data(ShareMemoryBlockSize, '\0');
    std::memcpy(data.data(), word.constData(), size_t(word.size()));
    ShareMemoryWrite(h, ShareMemoryBlockSize, 1, data.constData(), data.size());
    ShareMemoryDelete(h);
}

// Disks count from 1 here while table rows count from 0, so disk 2 is row 1 of an unsorted table.
// The cases take the existence of this file as the sign that the disk is formatted.
QString DiskIndex(int n)
{
    return RecorderDataFolder() + QStringLiteral("/disk%1/.kelfs/index.json").arg(n);
}

// What the record search hands the recording services' engine search.
struct SearchSpy
{
    // The start values can be told from a real search: no calls, and stream -1, which is neither
    // of the indexes 0 and 1 that recordSearch chooses.
    int calls = 0;
    int stream = -1;
    uint64_t masks[4] = {0, 0, 0, 0};
    QStringList cuids;
};
// Global because the search hook is a plain function that gets no test object. recordSearch resets
// it just before its search, so the call count covers that search alone.
SearchSpy g_spy;

// Stands in for the engine search: it copies what the parameter object holds into g_spy and
// touches neither the file list nor the strings. The values are copied because the case looks at
// them after the search has ended.
int SpySearch(void*, const char*, IKelFSSearchParam* param, CKelFileDescList*, const char*, const char*)
{
    ++g_spy.calls;
    g_spy.stream = param->GetStreamType();
    // The channel mask comes as four words of 64 bits, 256 channels in all.
    for (int w = 0; w < 4; ++w)
        g_spy.masks[w] = param->GetChannelMask(w);
    g_spy.cuids.clear();
    for (const CKelString& c : param->GetCUIDs())
        g_spy.cuids << c.ToQString();
    // Reporting that nothing was found ends the search without a file, which is why recordSearch
    // expects an empty result table.
    return KelMediaError::NotFound;
}

} // namespace

// Each window case makes its own window with Make(), which starts the one recording service of the
// process, and cleanup stops that service so that the next case can listen on the same port.
// Settings, command block, file system policy and disks outlive a case, so init and cleanup put
// them back. A window is a local of its case and is gone by the time cleanup runs.
class TestRecorderWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_programs;
    int m_port = 0;

    // Makes the window with its question box replaced, since a modal question would wait for a
    // user who is not there. Each question is kept in m_asked as "title|text".
    std::unique_ptr<OrvoRecordServer> Make()
    {
        auto w = std::make_unique<OrvoRecordServer>();
        // The answer is read when the question is asked, not when the window is made, so a case
        // may still change m_answer after Make().
        w->askUser = [this](const QString& title, const QString& text, QMessageBox::StandardButtons) {
            m_asked << title + QLatin1Char('|') + text;
            return m_answer;
        };
        return w;
    }

    // Formatting, reading blocks and searching run as a job of the pages, so their results may be
    // checked only after this wait.
    void WaitJob(OrvoRecordServer& w)
    {
        // No job at all counts as finished, so this also serves cases where the question was
        // answered No. The macro runs the event loop while it waits, which lets the job's signals
        // arrive.
        QTRY_VERIFY_WITH_TIMEOUT(!w.Pages().RunningWork() || !w.Pages().RunningWork()->IsRunning(), 20000);
        // The follow-up is delivered on a later turn of the loop.
        QTest::qWait(50);
    }

    // The questions in the order asked, emptied before each case. Comparing the whole list also
    // shows that no second question came.
    QStringList m_asked;
    int m_answer = QMessageBox::Yes;

private slots:
    // The program folder is set first: the temporary directory takes the place of the program's
    // own, and later cases put their SightServer and pairing files there.
    void initTestCase()
    {
        QVERIFY(m_programs.isValid());
        PanelUtils::SetProgramFolder(m_programs.path());
        PanelUtils::SetProgramSettings(QStringLiteral("SightRecorder.ini"));
        // Message boxes close by themselves after 30 ms. Without this, a case that brings one up
        // would wait for a click.
        INFRA::MessageBox::SetAutoCloseMs(30);
        // The port has to stay below 32768, because ReadPortSetting replaces larger values with
        // the default and the window would then listen elsewhere than m_port says.
        m_port = DevSimPorts::ReserveBelow(32768);
        QVERIFY(m_port > 0);
        ApplyRecorderServiceSettings();
        PellRecInitialize(nullptr);
    }

    // Gives every case and every data row the same start: the reserved port, no stored disk-full
    // choice, the answer Yes, policy 0, and no SightServer file, so the window is standalone
    // unless the case makes that file.
    void init()
    {
        SetIni(QStringLiteral("port"), m_port);
        SetIni(QStringLiteral("HDDFull"), QVariant());
        m_asked.clear();
        m_answer = QMessageBox::Yes;
        QFile::remove(m_programs.filePath(QStringLiteral("SightServer")));
        SetFileSystemPolicy(0);
        // Every case starts with disk 2 unformatted (the file system reads that at its start).
        QFile::remove(DiskIndex(2));
    }

    // Stops the service to free the port, brings the file system back for init's policy call, and
    // clears the command block, because a leftover "show" or "stop" would act on the next case's
    // window.
    void cleanup()
    {
        PellRecStop();
        KelFSTest::SetProcessFileSystemMissing(false);
        WriteBlock(QByteArray());
    }

    // The limits sit at both ends: 0 and -5 are too small, 32767 is the largest value shown to be
    // kept, and 40000 lies above it. Text that is no number is treated like a missing key.
    void portSetting_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("port");
        QTest::newRow("missing") << QVariant() << 8431;
        QTest::newRow("0") << QVariant(0) << 8431;
        QTest::newRow("-5") << QVariant(-5) << 8431;
        QTest::newRow("40000 does not fit") << QVariant(40000) << 8431;
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << 8431;
        QTest::newRow("1234 stays") << QVariant(1234) << 1234;
        QTest::newRow("32767 stays") << QVariant(32767) << 32767;
    }

    // ReadPortSetting must not only return the port but also store it. With "abc" in the file it
    // returns 8431, and the file must then hold 8431; an untouched "abc" would read as 0 and fail.
    void portSetting()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, port);
        SetIni(QStringLiteral("port"), stored);
        QCOMPARE(int(OrvoRecordServer::ReadPortSetting()), port);
        QSettings s(Ini(), QSettings::IniFormat);
        // Either spelling of the key passes here, since an INI file keeps ungrouped keys in its
        // General section. The next check accepts only the plain key.
        QCOMPARE(s.value(QStringLiteral("General/port")).toInt() == port || s.value(QStringLiteral("port")).toInt() == port,
                 true);
        QCOMPARE(s.value(QStringLiteral("port")).toInt(), port);
    }

    // A start without formatting leaves two disks in different states, disk 1 formatted and disk 2
    // not. The format cases further down build on this pair.
    void firstStartMakesTheDefaultDisks()
    {
        auto w = Make();
        QVERIFY(w->IsServiceStarted());
        QCOMPARE(PellRecProcessService()->Port(), quint16(m_port));
        // No translator is installed, so texts appear as their keys. The cases compare keys for
        // that reason; only pagesShowWholeTexts loads a language.
        QCOMPARE(NotifierManagerText(), QStringLiteral("K3744_OrvoStart"));
        VMSDataModel* disks = w->Pages().Model(RecordServerPages::DiskTable);
        QCOMPARE(disks->rowCount(), 2);
        QVERIFY(QFileInfo::exists(DiskIndex(1)));
        QVERIFY(!QFileInfo::exists(DiskIndex(2)));
        // A formatted, empty disk shows 0/1024 and an unformatted one 0/0.
        // formatCheckedFormatsOnlyUnformatted sees the second disk's cell go from 0/0 to 0/1024.
        QCOMPARE(disks->index(0, 3).data().toString(), QStringLiteral("0/1024"));
        QCOMPARE(disks->index(1, 3).data().toString(), QStringLiteral("0/0"));
        QCOMPARE(w->Form()->m_lbl_portvalue->text(), QString::number(m_port));
        QCOMPARE(w->Form()->m_edit_port->text(), QString::number(m_port));
        // The port is shown but cannot be changed in the window: the field is locked and the
        // button for editing it is hidden.
        QVERIFY(!w->Form()->m_edit_port->isEnabled());
        QVERIFY(w->Form()->m_button_edit->isHidden());
    }

    // A listening socket holds the reserved port before the window is made. It is declared before
    // the window and so outlives it, then releases the port at the end of the case.
    void aTakenPortIsAFailedStart()
    {
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost, quint16(m_port)));
        // The notifier is shared by all cases, so notices are counted from here rather than from
        // zero.
        const int before = INFRA::NotifierManager::instance()->NoticeCount();
        auto w = Make();
        QVERIFY(!w->IsServiceStarted());
        QVERIFY(!PellRecProcessService());
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), before + 1);
        const auto notice = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(notice.title, QStringLiteral("K3745_Error"));
        QCOMPARE(notice.text, QStringLiteral("K3746_OrvoFail"));
        QCOMPARE(notice.kind, 1);
        // No pages: nothing polls a service that is not there.
        QVERIFY(!w->Pages().Model(RecordServerPages::DiskTable));
    }

    // The missing state must be set before Make(), since the start of the service is what has to
    // fail. The result matches a taken port: one notice and no service.
    void noFileSystem()
    {
        KelFSTest::SetProcessFileSystemMissing(true);
        const int before = INFRA::NotifierManager::instance()->NoticeCount();
        auto w = Make();
        QVERIFY(!w->IsServiceStarted());
        QVERIFY(!PellRecProcessService());
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), before + 1);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K3746_OrvoFail"));
        // No poll: "show" stays in the block, the window stays hidden and the run time as it was.
        WriteBlock("show");
        // Run time counts each poll as one second, so two and a half seconds leave room for a
        // poll, if there were one, to take the word, show the window and move the clock.
        QTest::qWait(2500);
        QCOMPARE(Block(), QByteArray("show"));
        QVERIFY(w->isHidden());
        QCOMPARE(w->Form()->m_lbl_runtimevalue->text(), QStringLiteral("00:00:00"));
        // Still one notice after the wait: the failed start is reported once and not repeated.
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), before + 1);
    }

    // Follows one number through three places: the stored HDDFull value, the index of the box and
    // the policy of the file system. Index 1 is the overwrite entry and policy 1.
    void hddFullIsShownAndApplied()
    {
        SetIni(QStringLiteral("HDDFull"), 1);
        auto w = Make();
        QCOMPARE(w->Form()->m_cbHDDFull->currentIndex(), 1);
        QCOMPARE(w->Form()->m_cbHDDFull->currentText(), QStringLiteral("K6107_Overwrite"));
        // The stored policy is the file system's from the start.
        QCOMPARE(FileSystemPolicy(), 1u);
        // A language change refills the box: the file system and the file are told nothing.
        SetFileSystemPolicy(0);
        // The file system now says 0 while the box and the file say 1. If refilling the box passed
        // its choice on again, the policy would jump back to 1 and the check below would catch it.
        // sendEvent returns only after the event is handled, so no wait is needed.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(w.get(), &change);
        QCOMPARE(w->Form()->m_cbHDDFull->currentIndex(), 1);
        QCOMPARE(FileSystemPolicy(), 0u);
        QCOMPARE(IniValue(QStringLiteral("HDDFull")).toInt(), 1);
        // The user's choice acts at once and is kept.
        w->Form()->m_cbHDDFull->setCurrentIndex(0);
        // The policy was 0 already, so this step shows itself in the stored value going from 1 to
        // 0. The next step to index 1 then has to move both.
        QCOMPARE(FileSystemPolicy(), 0u);
        QCOMPARE(IniValue(QStringLiteral("HDDFull")).toInt(), 0);
        w->Form()->m_cbHDDFull->setCurrentIndex(1);
        QCOMPARE(FileSystemPolicy(), 1u);
        QCOMPARE(IniValue(QStringLiteral("HDDFull")).toInt(), 1);
    }

    void ownedOrStandalone_data()
    {
        QTest::addColumn<bool>("owned");
        QTest::newRow("SightServer beside it") << true;
        QTest::newRow("standalone") << false;
    }

    // A file named SightServer in the program folder is what makes the window owned; its content
    // does not matter, so an empty one will do. It has to exist before Make().
    void ownedOrStandalone()
    {
        QFETCH(bool, owned);
        if (owned) {
            QFile f(m_programs.filePath(QStringLiteral("SightServer")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        auto w = Make();
        QCOMPARE(w->IsStandalone(), !owned);
        // isHidden() tells whether the button itself was hidden. isVisible() would be false for
        // both buttons here, because the window around them is not shown yet. Owned, the window
        // has a close button and no tray icon; standalone, a minimise button and the tray icon.
        QCOMPARE(w->Form()->BtnMinimize->isHidden(), owned);
        QCOMPARE(w->Form()->BtnClose->isHidden(), !owned);
        QCOMPARE(w->TrayIcon()->isVisible(), !owned);
        QVERIFY(w->isHidden());
        // The title bar's button only hides the window; the service keeps running.
        w->show();
        QTest::mouseClick(owned ? w->Form()->BtnClose : w->Form()->BtnMinimize, Qt::LeftButton);
        if (owned)
            QVERIFY(w->isHidden());
        QVERIFY(PellRecProcessService());
        // "show" brings it up and is cleared.
        w->hide();
        // The window is hidden first, so that its becoming visible can only come from the word in
        // the block. The wait below runs the event loop, which the poll needs.
        WriteBlock("show");
        QTRY_VERIFY_WITH_TIMEOUT(w->isVisible(), 5000);
        QCOMPARE(Block(), QByteArray());
    }

    // No SightServer file exists here, so the window is standalone and has its tray icon. The
    // entries are taken by position: 0 opens the window, 1 asks whether to exit.
    void trayMenu()
    {
        auto w = Make();
        const QList<QAction*> actions = w->TrayIcon()->contextMenu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("K3740_Config"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("K3740_Exit"));
        actions.at(0)->trigger();
        QVERIFY(w->isVisible());
        w->hide();
        // The slot is called directly, as a test cannot click a desktop's tray. The context reason
        // belongs to the menu and must not bring up the window; a double click does.
        w->OnSystemTrayActivate(QSystemTrayIcon::Context);
        QVERIFY(w->isHidden());
        w->OnSystemTrayActivate(QSystemTrayIcon::DoubleClick);
        QVERIFY(w->isVisible());
        // The exit question answered No: nothing happens.
        m_answer = QMessageBox::No;
        // The answer No takes effect although the window already exists, because the replaced
        // question reads m_answer when called. One question is recorded and the service stays.
        actions.at(1)->trigger();
        QCOMPARE(m_asked, QStringList{QStringLiteral("K3741_Msg|K3742_MsgContent")});
        QVERIFY(!w->IsExiting());
        QVERIFY(PellRecProcessService());
    }

    // The run time counts the status polls since the service started.
    void runTimeCountsPolls()
    {
        auto w = Make();
        // The event loop has not run since Make(), so the window's own timer has not yet added a
        // poll.
        QCOMPARE(w->TickCount(), quint64(0));
        // 172800 + 10800 + 240 + 5 gives 183845 polls. Taking out two days leaves 11045, three
        // hours leave 245, and that is four minutes and five seconds.
        const quint64 polls = 2 * 86400 + 3 * 3600 + 4 * 60 + 5;
        // Calling the slot directly replaces two days of waiting. The count has to be exact: one
        // poll more would show 03:04:06.
        for (quint64 i = 0; i < polls; ++i)
            w->OnTimer();
        QCOMPARE(w->Form()->m_lbl_runtimevalue->text(), QStringLiteral("2 K6590_Day 03:04:05"));
    }

    // Checks the state kept on the maximise button, not the window's size, which would depend on
    // the window system. The second double click must undo the first.
    void titleBarDoubleClickMaximises()
    {
        auto w = Make();
        w->show();
        QTest::mouseDClick(w->Form()->titleWidget, Qt::LeftButton);
        QCOMPARE(w->Form()->BtnMaximize->property("MaximizeState").toBool(), true);
        QTest::mouseDClick(w->Form()->titleWidget, Qt::LeftButton);
        QCOMPARE(w->Form()->BtnMaximize->property("MaximizeState").toBool(), false);
    }

    // The word "stop" ends the program without the exit question that the tray menu asks. It is
    // cleared once taken, as "show" is.
    void stopInTheBlockEndsTheService()
    {
        auto w = Make();
        QVERIFY(PellRecProcessService());
        WriteBlock("stop");
        QTRY_VERIFY_WITH_TIMEOUT(w->IsExiting(), 5000);
        QCOMPARE(Block(), QByteArray());
        QVERIFY(!w->TrayIcon());
        QVERIFY(w->isHidden());
        // The service ends some time after the window has begun to exit, so it gets its own,
        // longer wait.
        QTRY_VERIFY_WITH_TIMEOUT(!PellRecProcessService(), 20000);
    }

    // --- Pages -----------------------------------------------------------------------------

    void formatWithNoDiskChecked()
    {
        auto w = Make();
        // Disk 1 is formatted from the start, so only the time of its index can show whether it
        // was formatted again.
        const QDateTime index = Stamp(1);
        const int shown = INFRA::MessageBox::ShownCount();
        // The slot is called directly because the button is disabled while no disk is checked. The
        // slot keeps its own check: it shows a message, asks nothing and starts no job.
        w->Pages().OnDiskFormat();
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K6948_SelectDisk"));
        QVERIFY(m_asked.isEmpty());
        QVERIFY(!w->Pages().RunningWork());
        QVERIFY(!QFileInfo::exists(DiskIndex(2)));
        QCOMPARE(Stamp(1), index);
        QVERIFY(!w->Form()->m_button_format->isEnabled());
    }

    // The header's check box checks both disks, yet only disk 2, at 0/0, may be formatted. One
    // question covers the whole selection, not one for each disk.
    void formatCheckedFormatsOnlyUnformatted()
    {
        auto w = Make();
        VMSDataModel* disks = w->Pages().Model(RecordServerPages::DiskTable);
        const QDateTime index = Stamp(1);
        QVERIFY(!QFileInfo::exists(DiskIndex(2)));
        w->Pages().OnDiskHeaderCheckChange(true);
        QVERIFY(w->Form()->m_button_format->isEnabled());
        w->Pages().OnDiskFormat();
        QCOMPARE(m_asked, QStringList{QStringLiteral("K4777_DiskFormat|K4778_DiskFormatInfo")});
        WaitJob(*w);
        QVERIFY(QFileInfo::exists(DiskIndex(2)));
        // The disk with space was left alone, and the list read again.
        QCOMPARE(Stamp(1), index);
        QCOMPARE(disks->index(1, 3).data().toString(), QStringLiteral("0/1024"));
    }

    // The window's wiring: a header's check box checks its whole table, the disk header also
    // the format button, and the format button asks for a disk while none is checked.
    void headersAndButtonsReachTheirSlots()
    {
        auto w = Make();
        // Finds a table's header by its page constant. The cast gives null if the table has some
        // other header, so the window must have set its own kind before these signals can be sent.
        const auto header = [&w](int table) {
            return qobject_cast<INFRA::TableHeaderView*>(w->Pages().Table(table)->horizontalHeader());
        };
        VMSDataModel* disks = w->Pages().Model(RecordServerPages::DiskTable);
        VMSDataModel* states = w->Pages().Model(RecordServerPages::DiskStatusTable);
        QVERIFY(disks->rowCount() > 0);
        QVERIFY(states->rowCount() > 0);
        // Sending the header's signal by hand stands for a click on its check box, and so tests
        // the connection rather than the drawing. Only the disk table may react; the disk state
        // table stays at 0 until its own header is used.
        emit header(RecordServerPages::DiskTable)->checkStausChange(true);
        QCOMPARE(disks->GetDetailCheckedCount(), disks->rowCount());
        QVERIFY(w->Form()->m_button_format->isEnabled());
        QCOMPARE(states->GetDetailCheckedCount(), 0);
        emit header(RecordServerPages::DiskStatusTable)->checkStausChange(true);
        QCOMPARE(states->GetDetailCheckedCount(), states->rowCount());
        emit header(RecordServerPages::DiskTable)->checkStausChange(false);
        QCOMPARE(disks->GetDetailCheckedCount(), 0);
        QVERIFY(!w->Form()->m_button_format->isEnabled());
        const int shown = INFRA::MessageBox::ShownCount();
        // A click on a disabled button does nothing, so the button is enabled by hand to reach its
        // slot with no disk checked.
        w->Form()->m_button_format->setEnabled(true);
        w->Form()->m_button_format->click();
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K6948_SelectDisk"));
    }

    // The question depends on the disk's space: disk 2 at 0/0 gets the plain format question, disk
    // 1, which has space, gets the other text. Each is answered with Yes and with No.
    void singleDiskTexts_data()
    {
        QTest::addColumn<int>("disk");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::newRow("0/0, yes") << 2 << "K4778_DiskFormatInfo" << int(QMessageBox::Yes);
        QTest::newRow("0/0, no") << 2 << "K4778_DiskFormatInfo" << int(QMessageBox::No);
        QTest::newRow("used, yes") << 1 << "K9620_Server_Operationnote" << int(QMessageBox::Yes);
        QTest::newRow("used, no") << 1 << "K9620_Server_Operationnote" << int(QMessageBox::No);
    }

    void singleDiskTexts()
    {
        QFETCH(int, disk);
        QFETCH(QString, text);
        QFETCH(int, answer);
        auto w = Make();
        m_answer = answer;
        // The index's time shows whether the used disk was formatted again.
        const QDateTime before = Stamp(1);
        QTableView* table = w->Pages().Table(RecordServerPages::DiskTable);
        const int row = disk - 1;
        // Column 4 of the disk table holds the row's buttons, and the last argument 0 picks the
        // first of them, which formats.
        w->Pages().OnActionTriggered(table, w->Pages().Model(RecordServerPages::DiskTable)->index(row, 4), 0);
        QCOMPARE(m_asked, QStringList{QStringLiteral("K4777_DiskFormat|") + text});
        WaitJob(*w);
        const bool formatted = answer == QMessageBox::Yes;
        // Disk 2 has no index before it is formatted, so the file's existence tells the outcome.
        // Disk 1 has one either way, so there the changed time tells it.
        if (disk == 2)
            QCOMPARE(QFileInfo::exists(DiskIndex(2)), formatted);
        else
            QCOMPARE(Stamp(1) != before, formatted);
    }

    // The row clicked in a sorted table is not the disk's place in the service's list. Sorted
    // downwards, row 0 is disk 2; using that 0 as the place in the list would format disk 1, which
    // its index time would show.
    void formatFollowsTheDiskAfterSorting()
    {
        auto w = Make();
        QTableView* table = w->Pages().Table(RecordServerPages::DiskTable);
        table->sortByColumn(1, Qt::DescendingOrder);
        VMSDataModel* disks = w->Pages().Model(RecordServerPages::DiskTable);
        QCOMPARE(disks->index(0, 1).data().toString(), QStringLiteral("2"));
        const QDateTime first = Stamp(1);
        w->Pages().OnActionTriggered(table, disks->index(0, 4), 0);
        WaitJob(*w);
        // The row shown first is disk 2, the second of the service's list.
        QVERIFY(QFileInfo::exists(DiskIndex(2)));
        QCOMPARE(Stamp(1), first);
    }

    // The first button means something else here than in the disk table: it lists the disk's
    // blocks. No question and no index for disk 2 show that nothing was formatted.
    void diskStatusFirstButtonShowsBlocks()
    {
        auto w = Make();
        QTableView* table = w->Pages().Table(RecordServerPages::DiskStatusTable);
        table->sortByColumn(1, Qt::DescendingOrder);
        VMSDataModel* status = w->Pages().Model(RecordServerPages::DiskStatusTable);
        // Row 1 now shows disk 1.
        QCOMPARE(status->index(1, 1).data().toString(), QStringLiteral("1"));
        w->Pages().OnActionTriggered(table, status->index(1, 5), 0);
        WaitJob(*w);
        QVERIFY(m_asked.isEmpty());
        QVERIFY(!QFileInfo::exists(DiskIndex(2)));
        // The row kept is the one in the sorted table, 1, while the label names the disk by its
        // number, which is also 1 here.
        QCOMPARE(w->Pages().BlockDiskRow(), 1);
        QCOMPARE(w->Form()->m_lbl_block_status->text(), QStringLiteral("K3711_DiskNo : 1"));
        QVERIFY(w->Pages().Model(RecordServerPages::BlockTable)->rowCount() > 0);
        // The block table has no buttons: its operation column is hidden.
        QVERIFY(w->Pages().Table(RecordServerPages::BlockTable)->isColumnHidden(7));
    }

    // A shown value of -1 means the click changes nothing. Three streams give two rows, so the
    // third is not listed.
    void channelStreams_data()
    {
        QTest::addColumn<int>("streams");
        QTest::addColumn<int>("shown");
        QTest::newRow("none") << 0 << -1;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("three") << 3 << 2;
    }

    // Fills the channel table from a hand-made list, so the number of streams is free and no
    // channel has to be put into the service.
    void channelStreams()
    {
        QFETCH(int, streams);
        QFETCH(int, shown);
        auto w = Make();
        // A text the window would not set itself, so a click that does nothing can be told from
        // one that rewrites the label.
        w->Form()->m_lbl_stream_status->setText(QStringLiteral("before"));
        // Adopt takes over the reference that CreateObject hands out. The channel and the streams
        // are plain pointers instead, so each is released by hand once its container has been
        // given it.
        KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        IOrvoChanInfo* channel = IOrvoChanInfo::CreateObject();
        channel->SetID(1);
        channel->SetCUID(CKelString("cam-x"));
        for (int i = 0; i < streams; ++i) {
            IOrvoStreamInfo* s = IOrvoStreamInfo::CreateObject();
            s->SetID(unsigned(i + 1));
            channel->AddStream(s);
            s->Release();
        }
        list->Add(channel, false, false);
        channel->Release();
        VMSDataModel* channels = w->Pages().Model(RecordServerPages::ChannelTable);
        // Clears out what the window loaded at its start, so row 0 is the channel made here.
        channels->Clear(true);
        channels->SetupModelData(list.Get());
        w->Pages().OnActionTriggered(w->Pages().Table(RecordServerPages::ChannelTable), channels->index(0, 4), 0);
        if (shown < 0) {
            QCOMPARE(w->Form()->m_lbl_stream_status->text(), QStringLiteral("before"));
            QCOMPARE(w->Pages().ChannelRow(), -1);
            QCOMPARE(w->Pages().Model(RecordServerPages::StreamTable)->rowCount(), 0);
        } else {
            QCOMPARE(w->Form()->m_lbl_stream_status->text(), QStringLiteral("CUID : cam-x"));
            QCOMPARE(w->Pages().ChannelRow(), 0);
            QCOMPARE(w->Pages().Model(RecordServerPages::StreamTable)->rowCount(), shown);
        }
    }

    // The comparison is exact: "CAM-B" is not taken for "cam-b" and is replaced by the first
    // entry, like a wholly unknown name.
    void cuidKeptOrReplaced_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("listed CUID kept") << "cam-b" << "cam-b";
        QTest::newRow("unknown CUID replaced by the first") << "cam-zz" << "cam-a";
        QTest::newRow("case matters") << "CAM-B" << "cam-a";
    }

    void cuidKeptOrReplaced()
    {
        QFETCH(QString, typed);
        QFETCH(QString, after);
        auto w = Make();
        for (const char* cuid : {"cam-a", "cam-b"})
            QCOMPARE(PutPlan(cuid), 0);
        w->Pages().OnChnRefresh();
        // Counts exactly the two channels put above, so no channel of another case may still be
        // listed at this point.
        QCOMPARE(w->Form()->m_cmb_cuid->count(), 2);
        QCOMPARE(w->Pages().Model(RecordServerPages::ChannelTable)->rowCount(), 2);
        // Changes only the text in the box and chooses no entry, as typing would. The refresh then
        // looks for that text among the channels: "cam-b" is found and stays, "cam-zz" gives way
        // to "cam-a".
        w->Form()->m_cmb_cuid->setEditText(typed);
        w->Pages().OnChnRefresh();
        QCOMPARE(w->Form()->m_cmb_cuid->currentText(), after);
    }

    // The streams shown belong to a channel, not to a row number. Sorting and refreshing may move
    // the channel to another row, and both the label and ChannelRow() have to follow it.
    void shownStreamsFollowTheChannel()
    {
        auto w = Make();
        QCOMPARE(PutPlan("cam-m"), 0);
        QCOMPARE(PutPlan("cam-n"), 0);
        w->Pages().OnChnRefresh();
        QTableView* table = w->Pages().Table(RecordServerPages::ChannelTable);
        VMSDataModel* channels = w->Pages().Model(RecordServerPages::ChannelTable);
        table->sortByColumn(1, Qt::DescendingOrder);
        // Looks a channel up by the CUID in column 2 of the table as it stands now, or gives -1.
        // It is called again after the refresh because the row may have changed.
        const auto rowOf = [channels](const QString& cuid) {
            for (int r = 0; r < channels->rowCount(); ++r)
                if (channels->index(r, 2).data().toString() == cuid)
                    return r;
            return -1;
        };
        const int row = rowOf(QStringLiteral("cam-m"));
        QVERIFY(row >= 0);
        w->Pages().OnActionTriggered(table, channels->index(row, 4), 0);
        QCOMPARE(w->Form()->m_lbl_stream_status->text(), QStringLiteral("CUID : cam-m"));
        // The refresh fills the table in the service's order: the streams shown stay cam-m's.
        w->Pages().OnChnRefresh();
        QCOMPARE(w->Form()->m_lbl_stream_status->text(), QStringLiteral("CUID : cam-m"));
        QCOMPARE(w->Pages().ChannelRow(), rowOf(QStringLiteral("cam-m")));
    }

    // An empty box has to give an empty list, not a list with one empty CUID, which would be a
    // filter.
    void recordSearch_data()
    {
        QTest::addColumn<int>("streamIndex");
        QTest::addColumn<QString>("cuid");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("empty CUID: no filter") << 0 << "" << QStringList();
        QTest::newRow("sub stream with a CUID") << 1 << "cam-s" << QStringList{"cam-s"};
    }

    void recordSearch()
    {
        QFETCH(int, streamIndex);
        QFETCH(QString, cuid);
        QFETCH(QStringList, sent);
        auto w = Make();
        // The spy is put in after the window has started the service and taken out once the job is
        // done.
        KelCoreSetRecorderSearch(&SpySearch, nullptr);
        g_spy = SearchSpy();
        w->Form()->m_cmb_stream->setCurrentIndex(streamIndex);
        w->Form()->m_cmb_cuid->setEditText(cuid);
        w->Pages().OnRecordFileSearch();
        WaitJob(*w);
        // The real search goes back in before the first check, because a failing QCOMPARE leaves
        // the function at once and would keep the spy in place for the following cases.
        PellRecRegisterEngineSearch();
        QCOMPARE(g_spy.calls, 1);
        // The index of the stream box is passed on as the stream type, 0 or 1.
        QCOMPARE(g_spy.stream, streamIndex);
        // All bits of all four words are set, so no channel is left out by number and only the
        // CUID list narrows the search.
        for (int m = 0; m < 4; ++m)
            QCOMPARE(g_spy.masks[m], ~uint64_t(0));
        QCOMPARE(g_spy.cuids, sent);
        // Nothing found: the table stays empty and no message is shown.
        QCOMPARE(w->Pages().Model(RecordServerPages::RecordFileTable)->rowCount(), 0);
    }

    // The time set is one second before the year 2000. The field then takes its minimum, the first
    // moment of that year, instead of keeping its earlier value.
    void dateMinimum()
    {
        auto w = Make();
        for (QDateTimeEdit* edit : {w->Form()->m_dateTimeEdit_stime, w->Form()->m_dateTimeEdit_etime}) {
            edit->setDateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
            QCOMPARE(edit->dateTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)));
        }
    }

    // Each refused row but the one that is no XML at all is the good file with one thing changed,
    // so the refusal can be put down to that change.
    void pairingFileImport_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("taken");
        // A new random server id and a key of 32 bytes in base64. The id has to be new so that a
        // pairing taken can be recognised by it.
        const QByteArray good = "<?xml version=\"1.0\"?><ServerPairing version=\"1\"><ServerId>" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) +
                                "</ServerId><Address>127.0.0.1</Address><Port>8088</Port><PairingKey>" +
                                QByteArray(32, 'k').toBase64() + "</PairingKey></ServerPairing>";
        QTest::newRow("SightServer's file") << good << true;
        QTest::newRow("not XML") << QByteArray("{\"user\":\"admin\",\"password\":\"x\"}") << false;
        // The replacement changes the opening and the closing tag alike, so the text stays
        // well-formed and only the name of the root is wrong. The row without a server id renames
        // both tags for the same reason.
        QTest::newRow("another root") << QByteArray(good).replace("ServerPairing", "Other") << false;
        QTest::newRow("short key") << QByteArray(good).replace(QByteArray(32, 'k').toBase64(), QByteArray(8, 'k').toBase64()) << false;
        QTest::newRow("no server id") << QByteArray(good).replace("<ServerId>", "<ServerIdX>").replace("</ServerId>", "</ServerIdX>") << false;
    }

    // The file dialog is replaced by a function that returns the path. A refused file must leave
    // the pairing as it was, so the paired server is read before the import.
    void pairingFileImport()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, taken);
        auto w = Make();
        const QString path = m_programs.filePath(QStringLiteral("pairing.xml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        const QString before = PellRecProcessService()->PairedServer();
        w->choosePairingFile = [path] { return path; };
        w->OnSecurityFileImport();
        const auto notice = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(notice.text, taken ? QStringLiteral("K3766_ImportSecurityOK") : QStringLiteral("K3765_ImportSecurityFail"));
        const QString after = PellRecProcessService()->PairedServer();
        // The emptiness check is needed, since every text contains the empty one and a failed
        // pairing would otherwise pass.
        if (taken)
            QVERIFY(!after.isEmpty() && content.contains(after.toLatin1()));
        else
            QCOMPARE(after, before);
        // Cancelled: no call, no notice.
        const int count = INFRA::NotifierManager::instance()->NoticeCount();
        // An empty path is what a cancelled dialog returns.
        w->choosePairingFile = [] { return QString(); };
        w->OnSecurityFileImport();
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), count);
    }

    // The number is both the row in the navigation list and the index in the stacked widget; the
    // case checks that choosing one brings up the other.
    void pagesShowWholeTexts_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("disks") << 0;
        QTest::newRow("channels") << 1;
        QTest::newRow("disk states") << 2;
        QTest::newRow("record search") << 3;
        QTest::newRow("settings") << 4;
    }

    // Shows a page as a user sees it and measures whether each text fits its place. Translation,
    // font and style sheet go in before the window is made, because all of them affect the widths.
    void pagesShowWholeTexts()
    {
        QFETCH(int, page);
        QTranslator english;
        QVERIFY(english.load(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR") + "/Languages/English.qm"));
        QCoreApplication::installTranslator(&english);
        // With the programs' font and style sheet, as the program shows them.
        SightInfraTest::SetCustomizationFile(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR") + QStringLiteral("/custom.ini"));
        const QFont font = QApplication::font();
        QApplication::setFont(INFRA::Customization().GetFont());
        const QString qss = qEnvironmentVariable("DORN_TEST_PROGRAM_DIR") + QStringLiteral("/res/default/qss/");
        qApp->setStyleSheet(PanelUtils::BuildStyleSheet(ReadText(qss + QStringLiteral("default.qss")),
                                                        ReadText(qss + QStringLiteral("picture.qss"))));
        auto w = Make();
        // As on a 1280 x 720 screen, where the program shows maximised.
        w->resize(1280, 720);
        w->show();
        // Sizes are measured only once the window is on screen, when its layout has been worked
        // out.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->Form()->m_listWidget->setCurrentRow(page);
        QCOMPARE(w->Form()->stackedWidget->currentIndex(), page);
        QTest::qWait(50);
        QWidget* shown = w->Form()->stackedWidget->currentWidget();
        // Saves a picture to the named folder if one is given, otherwise to the temporary
        // directory, which is removed together with the test object.
        const QString dir = qEnvironmentVariableIsSet("DORN_SCREENSHOT_DIR") ? qEnvironmentVariable("DORN_SCREENSHOT_DIR")
                                                                              : m_programs.path();
        QVERIFY(w->grab().save(QDir(dir).filePath(QStringLiteral("tst_recorder_page%1.png").arg(page))));
        const QStringList cut = TextsWhole::CutTexts(shown);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        QList<QWidget*> widgets = shown->findChildren<QWidget*>();
        // The status and title bars lie outside the page, so they are added to the widgets checked
        // with it.
        widgets += w->Form()->statusWidget->findChildren<QWidget*>();
        widgets += w->Form()->titleWidget->findChildren<QWidget*>();
        int checked = 0;
        for (QWidget* widget : widgets) {
            if (!widget->isVisible())
                continue;
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(widget))
                text = b->text();
            else if (auto* l = qobject_cast<QLabel*>(widget))
                text = l->text();
            else
                continue;
            ++checked;
            // No key is left untranslated, and no text is cut.
            QVERIFY2(!QRegularExpression(QStringLiteral("K\\d{4}_")).match(text).hasMatch(),
                     qPrintable(widget->objectName() + ": " + text));
            // Character 2026 is the ellipsis that stands in for the rest of a shortened text.
            QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(widget->objectName() + ": " + text));
            // This button may show a shortened form of its text and keeps the whole one apart, so
            // comparing the two reveals a cut even without an ellipsis.
            if (auto* b = qobject_cast<autoFitPushButton*>(widget))
                QVERIFY2(b->text() == b->fullText(), qPrintable(widget->objectName() + ": " + b->fullText()));
            if (auto* l = qobject_cast<QLabel*>(widget))
                QVERIFY2(l->fontMetrics().horizontalAdvance(text) <= l->width() || l->wordWrap(),
                         qPrintable(widget->objectName() + ": " + text));
        }
        // Guards the loop itself: if it found no visible button or label, every check above would
        // pass without having looked at anything.
        QVERIFY(checked > 0);
        // The tables' headers: every column but the stretched last one holds its title whole.
        for (QTableView* table : shown->findChildren<QTableView*>()) {
            // The page's own tables (not the calendars' views).
            if (!qobject_cast<VMSDataModel*>(table->model()))
                continue;
            QHeaderView* header = table->horizontalHeader();
            const int count = table->model()->columnCount();
            // Starts at column 1, so the first column is not measured, and stops before the last,
            // which takes whatever width is left.
            for (int c = 1; c < count - 1; ++c) {
                if (table->isColumnHidden(c))
                    continue;
                const QString title = table->model()->headerData(c, Qt::Horizontal).toString();
                QVERIFY2(!title.startsWith(QLatin1Char('K')) || !title.contains(QLatin1Char('_')), qPrintable(title));
                QVERIFY2(header->fontMetrics().horizontalAdvance(title) + 8 <= header->sectionSize(c),
                         qPrintable(table->objectName() + ": " + title));
            }
            // And every cell text, the last column's too (the table scrolls rather than cut).
            for (int r = 0; r < table->model()->rowCount(); ++r) {
                // Unlike the titles, the cells are measured up to the last column, with 6 pixels
                // to spare. Empty cells and hidden columns are passed over.
                for (int c = 1; c < count; ++c) {
                    const QString text = table->model()->index(r, c).data().toString();
                    if (table->isColumnHidden(c) || text.isEmpty())
                        continue;
                    QVERIFY2(table->fontMetrics().horizontalAdvance(text) + 6 <= header->sectionSize(c),
                             qPrintable(table->objectName() + ": " + text));
                }
            }
        }
        // A disk's path under an ordinary home folder shows whole beside the other columns, without
        // scrolling to it (the test's own folder is longer: the table scrolls to show that one).
        if (page == 2) {
            // Page 2 is the disk states, whose last column holds the path.
            QTableView* table = w->Pages().Table(RecordServerPages::DiskStatusTable);
            const int last = table->model()->columnCount() - 1;
            const QString path = QStringLiteral("/home/operator/.local/share/SightSuite/SightRecorder/disk1");
            // Adds the left edge of the last column, the width of the path and 6 pixels. With the
            // column at 500 and a path 380 wide that is 886, which must not exceed the width of
            // the visible area.
            QVERIFY2(table->columnViewportPosition(last) + table->fontMetrics().horizontalAdvance(path) + 6
                         <= table->viewport()->width(),
                     qPrintable(QStringLiteral("%1 from %2 in %3").arg(path).arg(table->columnViewportPosition(last))
                                    .arg(table->viewport()->width())));
        }
        // The navigation holds its five names whole.
        QListWidget* list = w->Form()->m_listWidget;
        for (int i = 0; i < list->count(); ++i) {
            const QRect r = list->visualItemRect(list->item(i));
            QVERIFY2(list->fontMetrics().horizontalAdvance(list->item(i)->text()) + list->iconSize().width() <= r.width(),
                     qPrintable(list->item(i)->text()));
        }
        // Translator, style sheet, font and customisation file belong to the whole application,
        // and the other cases expect texts as bare keys, so all four are put back.
        QCoreApplication::removeTranslator(&english);
        qApp->setStyleSheet(QString());
        QApplication::setFont(font);
        SightInfraTest::SetCustomizationFile(QString());
    }

    // A path that does not fit the import's 1024-byte buffer whole is refused, not cut short: the
    // file its first 1023 bytes would name is a pairing file too, and is not taken either.
    void pairingFileOnALongPath()
    {
        auto w = Make();
        QString folder = m_programs.path();
        // Each turn adds 201 bytes until the folder has at least 803, so from a shorter start it
        // ends between 803 and 1003. Bytes of the encoded name are counted, not characters,
        // because the buffer holds bytes.
        while (QFile::encodeName(folder).size() < 1023 - 220)
            folder += QLatin1Char('/') + QString(200, QLatin1Char('d'));
        QVERIFY(QDir().mkpath(folder));
        // The separator, 240 letters and the ending add 245 bytes, which gives 1048 to 1248 in
        // all, always more than 1023. Folder and file names each stay under the usual limit of 255
        // bytes for one name.
        const QString path = folder + QLatin1Char('/') + QString(240, QLatin1Char('p')) + QStringLiteral(".xml");
        const QString cut = QFile::decodeName(QFile::encodeName(path).left(1023));
        // The cut has to fall inside the file name, or the second file would lie in another
        // folder. With at most 1004 bytes up to the separator, at least 19 letters of the name
        // remain.
        QVERIFY(cut.startsWith(folder + QLatin1Char('/')));
        const auto write = [](const QString& file, const QByteArray& id) {
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write("<ServerPairing version=\"1\"><ServerId>" + id + "</ServerId><PairingKey>" +
                    QByteArray(32, 'k').toBase64() + "</PairingKey></ServerPairing>");
            return true;
        };
        // Both files carry an id of their own, so pairing from either one would change
        // PairedServer().
        QVERIFY(write(path, QUuid::createUuid().toByteArray(QUuid::WithoutBraces)));
        QVERIFY(write(cut, QUuid::createUuid().toByteArray(QUuid::WithoutBraces)));
        const QString before = PellRecProcessService()->PairedServer();
        w->choosePairingFile = [path] { return path; };
        w->OnSecurityFileImport();
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K3765_ImportSecurityFail"));
        QCOMPARE(PellRecProcessService()->PairedServer(), before);
    }

private:
    // A file that cannot be read gives an empty text, so the page is then shown without that part
    // of the style.
    static QString ReadText(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static QString NotifierManagerText() { return INFRA::NotifierManager::instance()->LastNotice().text; }

    // When disk n's index was last written; a pause first, so that a write after it shows.
    static QDateTime Stamp(int n)
    {
        QTest::qWait(20);
        // A new QFileInfo each time reads the time from disk instead of repeating a remembered
        // one. For a missing index the result is an invalid time.
        return QFileInfo(DiskIndex(n)).lastModified();
    }

    // Puts a channel into the running service, with the CUID serving as its name too. Call it
    // after Make(), and expect 0 for success.
    static int PutPlan(const char* cuid)
    {
        // Shared by all calls of the run: the first plan gets 101 and no number comes twice, so
        // two channels never collide by id.
        static unsigned next = 100;
        KelRefPtr<IVMSDataCHNRec> plan = KelRefPtr<IVMSDataCHNRec>::Adopt(IVMSDataCHNRec::CreateObject());
        plan->SetID(++next);
        plan->SetCUID(QString::fromLatin1(cuid));
        plan->SetName(QString::fromLatin1(cuid));
        return PellRecPutPlan(nullptr, plan.Get(), 5000);
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the class with Q_OBJECT is defined in this source file, not in a header.
QTEST_MAIN(TestRecorderWindow)
#include "tst_recorder_window.moc"

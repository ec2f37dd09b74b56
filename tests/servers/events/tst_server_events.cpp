// SightEvents' window: the start of the event service with the settings of its file, the
// service's notices, the owned and standalone shells, the settings page and the device table.

#include "BriskApplication.h"
#include "EventsStartup.h"
#include "PanelUtils.h"
#include "ui_BriskApplication.h"

#include <DevSimPorts.h>
#include <PellEvent/PellEClient.h>
#include <PellEvent/PellEService.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/SingleApp.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QJsonArray>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QTimer>
#include <QApplication>
#include <QtTest>

namespace {

// The window with its questions answered and the service's start arguments recorded; the
// service itself runs on a port this process holds whatever port the file names.
class Window : public BriskApplication
{
public:
    // Holds what one StartService call was asked for. The paths are kept as QString copies, so
    // they stay readable after the caller's char buffers are gone.
    struct Start
    {
        quint16 port = 0;
        quint16 maxDevices = 0;
        quint16 days = 0;
        quint32 rows = 0;
        QString pic, dbs;
    };
    // Shared by every Window, so init() clears it before each test and index 0 is then the first
    // start of the running test.
    static QList<Start> starts;
    static int servicePort; // the port the service really takes; 0: the port asked for
    // Has to be set before a Window is made, because the constructor already performs the start.
    static bool failStart;
    // What Ask() returns. With No as the default, a question that a test did not expect is
    // declined.
    int answer = QMessageBox::No;
    int asked = 0;

    // The start is made in this body and not by the base constructor: only once the Window part is
    // being constructed do virtual calls reach the StartService override below. Overrides of a
    // class derived from Window are not yet active at this point.
    Window() : BriskApplication(nullptr, nullptr) { StartEventServer(); }
    // A window deleted without its exit sequence leaves its service running, as the program's
    // does; the next test needs the port.
    ~Window() override
    {
        // StopService goes by port and not by handle. Without this check a window whose start
        // failed would stop the service that someone else runs on the held port, as in the second
        // window of startResultIsChecked.
        if (ServerHandle())
            StopService(Port());
    }

protected:
    int Ask(const QString&, const QString&) override
    {
        // Counting the questions lets a test tell a question answered No from a save that never
        // asked.
        ++asked;
        return answer;
    }
    // Stands between the window and the service library, so a test sees the values the window
    // derived from its file while the real service takes a port that is known to be free.
    PELLE_HANDLE StartService(quint16 port, quint16 maxDevices, quint16 days, quint32 rows, const char* pathPic,
                              const char* pathDbs) override
    {
        // Recorded before the failure switch and before the port is replaced, so the entry shows
        // the port the window asked for, even when no service comes up.
        starts << Start{port, maxDevices, days, rows, QString::fromLocal8Bit(pathPic), QString::fromLocal8Bit(pathDbs)};
        if (failStart)
            return nullptr;
        // With servicePort at 40000 and a file that names no port, the entry above says 8432 while
        // the service listens on 40000.
        return PellEStart(quint16(servicePort ? servicePort : port), maxDevices, days, rows, pathPic, pathDbs);
    }
    // Uses the same replacement as StartService. Passing the port unchanged would address the port
    // of the file, where no service of this test runs.
    void StopService(quint16 port) override { PellEStop(quint16(servicePort ? servicePort : port)); }
};
QList<Window::Start> Window::starts;
int Window::servicePort = 0;
bool Window::failStart = false;

// The caller owns the returned object; both helpers below hold it in a QScopedPointer. The UTF-8
// codec is set before any key is read or written, since it governs how the file's text is decoded.
QSettings* Ini()
{
    auto* s = new QSettings(BriskApplication::SettingsFile(), QSettings::IniFormat);
    s->setIniCodec("UTF-8");
    return s;
}

// Makes the map the whole content of the settings file. An empty map leaves no stored key, which
// is how tests get the window's defaults.
void WriteIni(const QMap<QString, QVariant>& values)
{
    // Keys that an earlier test or a window's save left behind would otherwise mix with the new
    // values.
    QFile::remove(BriskApplication::SettingsFile());
    QScopedPointer<QSettings> s(Ini());
    for (auto it = values.begin(); it != values.end(); ++it)
        s->setValue(it.key(), it.value());
    // Written out now, because the window made next reads the file through a settings object of
    // its own.
    s->sync();
}

// A missing key comes back as an invalid QVariant, which portOfTheFile uses to show that no port
// was written.
QVariant ReadIni(const QString& key)
{
    QScopedPointer<QSettings> s(Ini());
    return s->value(key);
}

PellENotice Notice(const char* text)
{
    return PellENotice{0, text};
}

} // namespace

// Qt Test calls initTestCase once, then init before each data row, and the slots in the order they
// are declared. The tests share one program folder, one settings file and one held port, so each
// writes the settings it needs before it makes a window and leaves the port free at its end.
class TestServerEvents : public QObject
{
    Q_OBJECT
    QTemporaryDir m_program;
    // The port the service really uses in these tests, 0 until initTestCase has reserved it.
    int m_held = 0;

    QString WorkPath() { return QString::fromLocal8Bit(PellEGetWorkPath()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_program.isValid());
        // Set before the first window, so that the lookup of a program beside this one goes to the
        // temporary folder, where shells() creates and removes that file.
        PanelUtils::SetProgramFolder(m_program.path() + "/");
        QVERIFY(QDir::setCurrent(m_program.path()));
        // No one is there to answer a message box, so one that does appear closes by itself after
        // 30 ms and cannot hang the run.
        INFRA::MessageBox::SetAutoCloseMs(30);
        PellEInitialize(0);
        m_held = DevSimPorts::Reserve();
        QVERIFY(m_held > 0);
    }
    // Pairs with the last PellEInitialize. The tests that call RunSightEvents initialise the
    // library again because that function releases it.
    void cleanupTestCase() { PellEInvalidate(); }
    void init()
    {
        // Runs before each data row too, so a changed servicePort or failStart does not carry over
        // to the next row.
        Window::starts.clear();
        Window::servicePort = m_held;
        Window::failStart = false;
    }

    void portOfTheFile_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: no key
        QTest::addColumn<int>("used");
        QTest::newRow("missing") << QVariant() << 8432;
        // The port is cut to 16 bits: 70000 - 65536 = 4464.
        QTest::newRow("70000 keeps its low 16 bits") << QVariant(70000) << 4464;
        // A negative number wraps the same way: 65536 - 5 = 65531.
        QTest::newRow("-5") << QVariant(-5) << 65531;
        // The -1 is only a marker. The test replaces both columns with values made from the port
        // that was reserved at run time.
        QTest::newRow("held port") << QVariant(-1) << -1;
    }
    void portOfTheFile()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, used);
        if (used == -1) {
            // The real service on the port the file names, one above 65535 included.
            stored = m_held + 65536;
            used = m_held;
            // With 0 the service takes the port it is asked for, so this row proves the whole way
            // from the file to the listening socket. A held port of 40000 is stored as 105536 and
            // cut back to 40000.
            Window::servicePort = 0;
        }
        QMap<QString, QVariant> values;
        // The key is left out for the "missing" row instead of being written with an empty value.
        if (stored.isValid())
            values.insert("port", stored);
        WriteIni(values);
        Window w;
        QCOMPARE(w.Port(), quint16(used));
        QCOMPARE(Window::starts.size(), 1);
        QCOMPARE(int(Window::starts[0].port), used);
        // The file names no device maximum, and the start is still given the largest 16-bit
        // number.
        QCOMPARE(int(Window::starts[0].maxDevices), 65535);
        QVERIFY(w.ServerHandle());
        QCOMPARE(w.Form()->m_edit_port->text(), QString::number(used));
        // Until the first tick the label keeps 8432 whatever the file says; the rows with another
        // port show the difference.
        QCOMPARE(w.Form()->m_lbl_portvalue->text(), QStringLiteral("8432"));
        // Called by hand instead of waiting for the timer: one tick brings the used port into the
        // label and the run time to one second.
        w.OnTimer();
        QCOMPARE(w.Form()->m_lbl_portvalue->text(), QString::number(used));
        QCOMPARE(w.Form()->m_lbl_runtimevalue->text(), QStringLiteral("00:00:01"));
        // The program never writes a default port back.
        QCOMPARE(ReadIni("port"), stored);
        // Only the last row has the service on the window's own port, so only there does a client
        // connect to it.
        if (Window::servicePort == 0) {
            PellEClient c;
            QVERIFY(c.Connect("127.0.0.1", quint16(m_held)));
            // The default of -9 makes an answer without "rc" fail; a plain toInt() would turn it
            // into 0 and look like success.
            QCOMPARE(c.Call("ping").value("rc").toInt(-9), 0);
        }
    }

    void startResultIsChecked()
    {
        WriteIni({});
        auto* toasts = INFRA::NotifierManager::instance();
        // The notifier is one object for the whole process and still holds the last toast of an
        // earlier test.
        toasts->ResetLast();
        // A service that did not start: the error toast with its own text, never the start toast.
        Window::failStart = true;
        {
            Window w;
            QVERIFY(!w.ServerHandle());
            QCOMPARE(toasts->LastNotice().title, QStringLiteral("K3745_Error"));
            QCOMPARE(toasts->LastNotice().text, QStringLiteral("K5029_BriskStartFail"));
            QCOMPARE(toasts->LastNotice().kind, 1);
            // Without a service the table stays empty and a save does nothing.
            w.Form()->m_editmaxpicday->setText("3");
            w.answer = QMessageBox::Yes;
            w.SaveEventHostSettings();
            // The field was changed and the answer would be Yes, yet no question came: the save
            // ends before it asks when there is no service.
            QCOMPARE(w.asked, 0);
            QCOMPARE(ReadIni("EventHost/MaxPicDays").toString(), QString());
        }
        // A port another listener holds: PellEStart itself refuses.
        Window::failStart = false;
        // Takes the held port first, so the next window's start is refused by the library itself
        // and not by failStart.
        PELLE_HANDLE other = PellEStart(quint16(m_held), 65535, 1, 0, nullptr, nullptr);
        QVERIFY(other);
        {
            Window w;
            QVERIFY(!w.ServerHandle());
            QCOMPARE(toasts->LastNotice().title, QStringLiteral("K3745_Error"));
        }
        // The port has to be free again before the third window, which is expected to start.
        PellEStop(quint16(m_held));
        {
            Window w;
            QVERIFY(w.ServerHandle());
            QCOMPARE(toasts->LastNotice().title, QStringLiteral("K3741_Msg"));
            QCOMPARE(toasts->LastNotice().text, QStringLiteral("K5028_BriskStart"));
        }
    }

    // Codes 1 to 3 are known and give 0, others give -1. Codes 2 and 3 without a record still give
    // 0 but must announce nothing, so the result alone does not tell whether a signal was sent.
    void notices_data()
    {
        QTest::addColumn<unsigned>("code");
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("bound");
        QTest::newRow("1 device") << 1u << true << 0 << QString();
        QTest::newRow("2 server") << 2u << true << 0 << QStringLiteral("127.0.0.1:8088");
        QTest::newRow("2 without record") << 2u << false << 0 << QString();
        QTest::newRow("3 client") << 3u << true << 0 << QString();
        QTest::newRow("3 without record") << 3u << false << 0 << QString();
        QTest::newRow("other") << 4u << true << -1 << QString();
        QTest::newRow("0") << 0u << true << -1 << QString();
    }
    void notices()
    {
        QFETCH(unsigned, code);
        QFETCH(bool, withRecord);
        QFETCH(int, result);
        QFETCH(QString, bound);
        WriteIni({});
        Window w;
        // The spies are attached after the constructor, so what the window emits while it starts
        // is not counted.
        QSignalSpy devices(&w, &BriskApplication::SigDeviceLogin);
        QSignalSpy servers(&w, &BriskApplication::SigServerLogin);
        QSignalSpy clients(&w, &BriskApplication::SigClientLogin);
        PellENotice record = Notice("127.0.0.1:8088");
        // The callback is static and finds its window through the first argument. It is called
        // here as the service would call it, and the signals and the label are compared at once,
        // without an event loop.
        QCOMPARE(BriskApplication::OnEventServerNotice(&w, code, nullptr, withRecord ? &record : nullptr, nullptr), result);
        QCOMPARE(devices.count(), code == 1 ? 1 : 0);
        QCOMPARE(servers.count(), code == 2 && withRecord ? 1 : 0);
        QCOMPARE(clients.count(), code == 3 && withRecord ? 1 : 0);
        QCOMPARE(w.Form()->m_labbindservalvalue->text(), bound);
    }

    void serviceNoticesReachTheWindow()
    {
        WriteIni({});
        Window w;
        PellEClient server;
        // The client goes to the held port, where StartService put the service, and not to the
        // port that the window shows.
        QVERIFY(server.Connect("127.0.0.1", quint16(m_held)));
        const QJsonArray devices{QJsonObject{{"id", 1}, {"name", "gate"}, {"address", "127.0.0.5"}, {"port", 1}, {"type", 1}}};
        // Logging in with the server role gives the service both an address and a device list,
        // which the window should show without any call from the test.
        QCOMPARE(server.Call("login", {{"role", "server"}, {"address", "127.0.0.1:8088"}, {"devices", devices}})
                     .value("rc").toInt(-9), 0);
        // The window is hidden: the table is refilled all the same.
        QVERIFY(w.isHidden());
        QTRY_COMPARE(w.Form()->m_labbindservalvalue->text(), QStringLiteral("127.0.0.1:8088"));
        // Waits for the row before its cells are read, because item() returns null for a row that
        // is not there yet.
        QTRY_COMPARE(w.DeviceModel()->rowCount(), 1);
        QCOMPARE(w.DeviceModel()->item(0, 0)->text(), QStringLiteral("gate"));
        QCOMPARE(w.DeviceModel()->item(0, 1)->text(), QStringLiteral("127.0.0.5"));
        QCOMPARE(w.DeviceModel()->item(0, 2)->text(), QStringLiteral("K0504_DevTypeNVR"));
        QCOMPARE(w.DeviceModel()->item(0, 3)->text(), QStringLiteral("K0429_Offline"));
    }

    // Numbers without a type of their own, such as 7 and -1, get the unknown text.
    void typeTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("key");
        QTest::newRow("0") << 0 << "K0503_DevTypeIPC";
        QTest::newRow("1") << 1 << "K0504_DevTypeNVR";
        QTest::newRow("2") << 2 << "K0505_DevTypeUVR";
        QTest::newRow("3") << 3 << "K8741_DeviceTypeIOT";
        QTest::newRow("7") << 7 << "K0508_DevTypeUNK";
        QTest::newRow("50") << 50 << "K0506_DevTypeOrvo";
        // The keys for 50 and 51 begin with the same K0506 and differ only in the name after it,
        // so the comparison has to take the whole key.
        QTest::newRow("51") << 51 << "K0506_DevTypeBrisk";
        QTest::newRow("-1") << -1 << "K0508_DevTypeUNK";
    }
    void typeTexts()
    {
        QFETCH(int, type);
        QFETCH(QString, key);
        QCOMPARE(BriskApplication::TypeText(type), key);
    }

    void shells_data()
    {
        QTest::addColumn<bool>("sightServerBeside");
        QTest::newRow("standalone") << false;
        QTest::newRow("owned") << true;
    }
    void shells()
    {
        QFETCH(bool, sightServerBeside);
        WriteIni({});
        const QString beside = m_program.filePath("SightServer");
        // A file left by a failed earlier row would turn the standalone row into the owned one.
        QFile::remove(beside);
        // An empty file is enough: what counts for the window is that something of this name lies
        // in its program folder. It must exist before the window is made.
        if (sightServerBeside) {
            QFile f(beside);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        Window w;
        QCOMPARE(w.IsStandalone(), !sightServerBeside);
        QVERIFY(w.TrayIcon());
        // Owned: no tray icon ever; standalone: shown where a tray exists.
        if (sightServerBeside)
            QVERIFY(!w.TrayIcon()->isVisible());
        // The two shells swap their buttons: a window beside SightServer has Close and no
        // Minimize, a standalone one has Minimize and no Close.
        QCOMPARE(w.Form()->BtnClose->isHidden(), !sightServerBeside);
        QCOMPARE(w.Form()->BtnMinimize->isHidden(), sightServerBeside);
        QCOMPARE(w.ConfigAction()->text(), QStringLiteral("K3740_Config"));
        QCOMPARE(w.ExitAction()->text(), QStringLiteral("K3740_Exit"));
        QVERIFY(w.isHidden());
        w.show();
        (sightServerBeside ? w.Form()->BtnClose : w.Form()->BtnMinimize)->click();
        // A standalone window is expected to hide only where a tray exists to bring it back. An
        // owned one hides in either case.
        if (sightServerBeside || QSystemTrayIcon::isSystemTrayAvailable())
            QVERIFY(w.isHidden());
        QFile::remove(beside);
    }

    // 100000 is the smallest number of rows accepted. Lower input, negative numbers included, is
    // raised to it, and the limit itself and larger numbers stay as typed.
    void maxEventRows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("5") << "5" << "100000";
        QTest::newRow("-5") << "-5" << "100000";
        QTest::newRow("99999") << "99999" << "100000";
        QTest::newRow("100000") << "100000" << "100000";
        QTest::newRow("150000") << "150000" << "150000";
    }
    void maxEventRows()
    {
        QFETCH(QString, typed);
        QFETCH(QString, after);
        WriteIni({});
        Window w;
        QLineEdit* edit = w.Form()->m_editmaxevtrows;
        edit->setText(typed);
        // setText() does not emit editingFinished, so the signal is sent by hand to run the
        // correction that normally follows when the user leaves the field.
        emit edit->editingFinished();
        QCOMPARE(edit->text(), after);
        // The validator takes no number past the signed 32-bit range.
        int pos = 0;
        // This is 2^31, one more than the largest signed 32-bit number, 2147483647. It is a
        // variable because validate() takes its text and position by reference.
        QString big = QStringLiteral("2147483648");
        QVERIFY(edit->validator()->validate(big, pos) != QValidator::Acceptable);
    }

    void loadFillsEmptyPathsWithTheWorkFolder()
    {
        // One path is stored empty and the other is not stored at all; both have to end up as the
        // work folder.
        WriteIni({{"EventHost/MaxEventRows", "200000"}, {"EventHost/PathDbs", ""}});
        Window w;
        // The library may return backslashes, while the fields and the file hold forward slashes.
        const QString work = WorkPath().replace('\\', '/');
        QVERIFY(!work.isEmpty());
        QCOMPARE(w.Form()->m_editpathdbs->text(), work);
        QCOMPARE(w.Form()->m_editpathpic->text(), work);
        // Loading also writes the filled path back, so the file no longer holds the empty text.
        QCOMPARE(ReadIni("EventHost/PathDbs").toString(), work);
        QCOMPARE(ReadIni("EventHost/PathPic").toString(), work);
        QCOMPARE(w.Form()->m_editmaxevtrows->text(), QStringLiteral("200000"));
        QVERIFY(w.Form()->m_editmaxdevnum->isHidden());
        // The service got the work folder too.
        QCOMPARE(Window::starts[0].dbs, work);
        // The file's row limit reaches the service as a number along with the paths, so the
        // settings are loaded before the start.
        QCOMPARE(Window::starts[0].rows, 200000u);
        // Refresh puts the stored values back over edits.
        w.Form()->m_editmaxevtrows->setText("300000");
        w.Form()->m_btnrefresh->click();
        QCOMPARE(w.Form()->m_editmaxevtrows->text(), QStringLiteral("200000"));
    }

    // The folders show whole in their fields at 1280 x 720 (the fields are not as narrow as the
    // number fields beside them).
    void pathFieldsShowTheirFolders()
    {
        const QString dbs = QStringLiteral("/home/operator/.local/share/SightSuite/SightEvents/database");
        const QString pic = QStringLiteral("/home/operator/.local/share/SightSuite/SightEvents/pictures");
        WriteIni({{"EventHost/PathDbs", dbs}, {"EventHost/PathPic", pic}});
        Window w;
        w.resize(1280, 720);
        w.show();
        // The fields get their final widths only when the shown window has been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QLineEdit* edit : {static_cast<QLineEdit*>(w.Form()->m_editpathdbs), static_cast<QLineEdit*>(w.Form()->m_editpathpic)}) {
            QTRY_VERIFY(edit->isVisible());
            const int need = edit->fontMetrics().horizontalAdvance(edit->text());
            // Of the field's inner width 8 pixels are not counted as room for text: a folder of
            // 400 pixels needs a field at least 408 wide inside.
            QVERIFY2(edit->contentsRect().width() - 8 >= need,
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(edit->objectName()).arg(edit->contentsRect().width()).arg(need)));
        }
    }

    void picDaysKeepTheTextAndPassTheLow16Bits()
    {
        WriteIni({{"EventHost/MaxPicDays", "70000"}});
        Window w;
        QCOMPARE(w.Form()->m_editmaxpicday->text(), QStringLiteral("70000"));
        // Only the value passed on is cut, 70000 - 65536 = 4464. The field and the file keep
        // 70000, so loading does not rewrite what the user stored.
        QCOMPARE(int(Window::starts[0].days), 4464);
        QCOMPARE(ReadIni("EventHost/MaxPicDays").toString(), QStringLiteral("70000"));
    }

    void save_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<int>("answer");
        // The answer is Yes on purpose: with nothing changed no question may come, so the answer
        // must not matter.
        QTest::newRow("unchanged") << false << int(QMessageBox::Yes);
        QTest::newRow("No restores") << true << int(QMessageBox::No);
        QTest::newRow("Yes restarts") << true << int(QMessageBox::Yes);
    }
    void save()
    {
        QFETCH(bool, change);
        QFETCH(int, answer);
        // Both values lie within the accepted range, so the form shows them unchanged and only the
        // test's own edit counts as a change.
        WriteIni({{"EventHost/MaxEventRows", "100000"}, {"EventHost/MaxPicDays", "30"}});
        Window w;
        // The service knows a device: the hidden maximum still lets the save through.
        PellEClient server;
        QVERIFY(server.Connect("127.0.0.1", quint16(m_held)));
        const QJsonArray devices{QJsonObject{{"id", 1}, {"name", "gate"}, {"address", "127.0.0.5"}, {"port", 1}}};
        QCOMPARE(server.Call("login", {{"role", "server"}, {"devices", devices}}).value("rc").toInt(-9), 0);
        // The client is gone before the save, so the stop of the service does not have to deal
        // with its open connection.
        server.Close();
        if (change)
            w.Form()->m_editmaxpicday->setText("7");
        w.answer = answer;
        auto* toasts = INFRA::NotifierManager::instance();
        // The count goes on through the whole run, so the test compares it with its value just
        // before the save: none of the three cases may show a toast.
        const int before = toasts->NoticeCount();
        QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);
        int code = -100;
        // Only this case ends the event loop. An exit request does nothing while no loop runs, so
        // the click is queued first and takes place inside exec(); in the other cases exec() would
        // not return.
        if (change && answer == QMessageBox::Yes) {
            // The loop ends with the restart code once the service has stopped.
            QTimer::singleShot(0, &w, [&w] { w.Form()->m_btnsave->click(); });
            code = QCoreApplication::exec();
        } else {
            w.Form()->m_btnsave->click();
        }
        QCOMPARE(toasts->NoticeCount(), before);
        QCOMPARE(w.asked, change ? 1 : 0);
        if (!change)
            return;
        // No takes the edit back in the field and leaves the file and the running service alone.
        if (answer == QMessageBox::No) {
            QCOMPARE(w.Form()->m_editmaxpicday->text(), QStringLiteral("30"));
            QCOMPARE(ReadIni("EventHost/MaxPicDays").toString(), QStringLiteral("30"));
            QVERIFY(w.ServerHandle());
            return;
        }
        QCOMPARE(code, BriskApplication::RestartCode);
        QCOMPARE(ReadIni("EventHost/MaxPicDays").toString(), QStringLiteral("7"));
        // The handle is cleared by the save, so the destructor of Window does not stop the service
        // a second time.
        QVERIFY(!w.ServerHandle());
        // Stopped in order: the port is free for the new copy.
        PELLE_HANDLE again = PellEStart(quint16(m_held), 65535, 1, 0, nullptr, nullptr);
        QVERIFY(again);
        PellEStop(quint16(m_held));
    }

    void deviceTableRows()
    {
        WriteIni({});
        // Feeds the table with records and a return code of the test's choice in place of the
        // service's answer.
        struct Table : Window
        {
            // The Window constructor could not reach the override below, so the table is filled
            // once more here. The members are already initialised, so this fill sees an empty
            // list.
            Table() { OnDeviceLogin(); }
            int rc = 0;
            std::vector<EventDeviceRecord> records;
            int DeviceTable(std::vector<EventDeviceRecord>& out) override
            {
                out = records;
                return rc;
            }
        } w;
        const auto record = [](const char* name, int type, uint8_t online) {
            EventDeviceRecord r;
            r.name = name;
            r.address = "127.0.0.3";
            r.type = type;
            r.online = online;
            return r;
        };
        // The literal is split after \xa9 because a hexadecimal escape takes in every hex digit
        // that follows, and the c of "cole" is one. The online value 2 is there to show that any
        // value but 0 reads as online, not just 1.
        w.records = {record("odd", 7, 0), record("recorder", 50, 1), record("events", 51, 2), record("\xc3\xa9" "cole", -3, 0)};
        emit w.SigDeviceLogin();
        QTRY_COMPARE(w.DeviceModel()->rowCount(), 4);
        const QStringList types{"K0508_DevTypeUNK", "K0506_DevTypeOrvo", "K0506_DevTypeBrisk", "K0508_DevTypeUNK"};
        const QStringList online{"K0429_Offline", "K0475_Online", "K0475_Online", "K0429_Offline"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w.DeviceModel()->item(i, 2)->text(), types[i]);
            QCOMPARE(w.DeviceModel()->item(i, 3)->text(), online[i]);
        }
        QCOMPARE(w.DeviceModel()->item(3, 0)->text(), QString::fromUtf8("\xc3\xa9" "cole"));
        QCOMPARE(w.DeviceModel()->columnCount(), 4);
        // A failed read leaves the table empty.
        w.rc = -1;
        // The records are still in place, so the empty table comes from the return code alone.
        w.OnDeviceLogin();
        QCOMPARE(w.DeviceModel()->rowCount(), 0);
    }

    void pairingImportToasts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        // The key is filler: 32 equal bytes, which Base64 turns into 44 characters.
        QTest::newRow("SightServer's file")
            << QByteArray("<ServerPairing version=\"1\"><ServerId>6b1e2f3a-4c5d-4e6f-8a9b-0c1d2e3f4a5b</ServerId><PairingKey>") + QByteArray(32, 'k').toBase64() +
                   "</PairingKey></ServerPairing>"
            << "K3741_Msg";
        QTest::newRow("foreign") << QByteArray("<Other/>") << "K3745_Error";
        // An empty body means that the dialog returned no file. The import must then stay silent,
        // hence the empty title.
        QTest::newRow("cancelled") << QByteArray() << "";
    }
    void pairingImportToasts()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        WriteIni({});
        // Answers the open dialog with a fixed path, so the import button can be clicked without
        // any dialog appearing.
        struct Importer : Window
        {
            QString file;
            QString SelectOpenFile(const QString& filter) override
            {
                // The entries of the filter are separated by ";;" and one of them must be exactly
                // "*.xml". If not, the import gets a name that is no pairing file, and the
                // expected toast does not come.
                return filter.split(QStringLiteral(";;")).contains(QStringLiteral("*.xml")) ? file : QStringLiteral("wrong filter");
            }
        } w;
        if (!body.isEmpty()) {
            w.file = m_program.filePath("pair.xml");
            QFile f(w.file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(body);
        }
        auto* toasts = INFRA::NotifierManager::instance();
        // Reset after the window is made, since its start has just shown a toast with the same
        // title that a good import gives.
        toasts->ResetLast();
        w.Form()->m_button_import->click();
        QCOMPARE(toasts->LastNotice().title, title);
        // The tests after this one speak to an unpaired service.
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/SightEvents/pairing.ini");
    }

    // The open dialog lists pairing files that were saved without their ".xml" too.
    void pairingImportListsFilesWithoutSuffix()
    {
        WriteIni({});
        struct Importer : Window
        {
            QStringList filters;
            QString SelectOpenFile(const QString& filter) override
            {
                // Queued before the base method opens the dialog. That call blocks in the dialog's
                // own event loop, and this loop then runs the lambda.
                QTimer::singleShot(0, this, [this] {
                    for (QWidget* widget : QApplication::topLevelWidgets())
                        if (auto* d = qobject_cast<QFileDialog*>(widget); d && d->isVisible()) {
                            filters = d->nameFilters();
                            // Closing the dialog lets the blocked SelectOpenFile return, so the
                            // import ends as if the user had cancelled.
                            d->reject();
                        }
                });
                return BriskApplication::SelectOpenFile(filter);
            }
        } w;
        w.Form()->m_button_import->click();
        QVERIFY(!w.filters.isEmpty());
        QVERIFY(w.filters.contains(QStringLiteral("*.xml")));
        bool listed = false;
        // At least one filter has to match a name without a suffix. "*.xml" does not match it,
        // while a pattern such as "*" would.
        for (const QString& f : qAsConst(w.filters))
            listed = listed || QRegExp(f, Qt::CaseSensitive, QRegExp::Wildcard).exactMatch(QStringLiteral("K4525_LbCetification 20261228142447"));
        QVERIFY(listed);
    }

    void startUp_data()
    {
        QTest::addColumn<int>("loopCode");
        QTest::addColumn<int>("restarts");
        QTest::newRow("exit") << 0 << 0;
        QTest::newRow("773 starts one new copy") << int(BriskApplication::RestartCode) << 1;
    }
    void startUp()
    {
        QFETCH(int, loopCode);
        QFETCH(int, restarts);
        // RunSightEvents makes its own window and not the Window class of these tests, so
        // servicePort has no effect and the held port has to come from the file.
        WriteIni({{"port", m_held}});
        int restarted = 0;
        bool guardFree = false;
        bool serviceRan = false;
        EventsStartupHooks hooks;
        hooks.warn = [](const QString& text) { QFAIL(qPrintable("unexpected warning " + text)); };
        // Takes the place of the event loop: it notes whether the service was up and returns the
        // row's code at once.
        hooks.exec = [&](BriskApplication& w) {
            serviceRan = w.ServerHandle() != nullptr;
            // The loop's end as a settings save leaves it: the service still runs.
            return loopCode;
        };
        // The order is what is tested here: guard and service have to be released before the new
        // copy is started, or it would end as a second copy.
        hooks.restart = [&] {
            ++restarted;
            // The new copy must find the guard free and the port too.
            guardFree = !SingleApp(QStringLiteral("SightEvents")).IsRunning();
        };
        // main's arguments are writable and end with a null pointer, so a local array and a
        // closing nullptr imitate them.
        char name[] = "SightEvents";
        char* argv[] = {name, nullptr};
        QCOMPARE(RunSightEvents(1, argv, hooks), loopCode);
        PellEInitialize(0); // RunSightEvents released the library
        QVERIFY(serviceRan);
        QCOMPARE(restarted, restarts);
        // guardFree stays false when no restart is made, so both rows can be told by one
        // comparison.
        QCOMPARE(guardFree, restarts == 1);
        PELLE_HANDLE again = PellEStart(quint16(m_held), 65535, 1, 0, nullptr, nullptr);
        // The loop returned with the service still running, so a start on the same port succeeds
        // only if RunSightEvents stopped it on the way out.
        QVERIFY(again);
        PellEStop(quint16(m_held));
    }

    void aSecondCopyEndsWithMinusOne()
    {
        // Holds the guard until the end of the test, so RunSightEvents finds a copy already
        // running.
        SingleApp first(QStringLiteral("SightEvents"));
        QVERIFY(!first.IsRunning());
        QString warned;
        EventsStartupHooks hooks;
        hooks.warn = [&](const QString& text) { warned = text; };
        hooks.exec = [](BriskApplication&) {
            // QFAIL contains a return without a value, which does not compile in a lambda that
            // returns int. The inner lambda returns nothing and so can hold it.
            [] { QFAIL("a second copy made a window"); }();
            return 0;
        };
        char name[] = "SightEvents";
        char* argv[] = {name, nullptr};
        QCOMPARE(RunSightEvents(1, argv, hooks), -1);
        // The library is released on this early way out as well, and cleanupTestCase expects it
        // initialised.
        PellEInitialize(0);
        QVERIFY(warned.endsWith(QStringLiteral(" K6859_Runnig")));
    }
};

QTEST_MAIN(TestServerEvents)
#include "tst_server_events.moc"

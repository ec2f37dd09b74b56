// The login dialog against a real embedded store in a temporary folder.
#include <SightInfra/Applicatioin.h>
#include <SightInfra/CLoginDlg.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/VMSPermWidget.h>

#include <DornClient/DornClient.h>
#include <PellServer/PellServer.h>

#include "devsim/DevSimPorts.h"
#include "support/UiLatency.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

namespace {

// One value serves the account made by CreateAdmin, the started server's default account and the
// login typed into the dialog, so the three always match. rememberStoresTokenNotPassword also
// searches the settings file for these bytes, so pick a text that cannot turn up there by chance.
const char* const kAdminPassword = "Corr3ct-horse";

// How long the UI thread may go without its events while the dialog waits for a server.
constexpr qint64 MaxGapMs = 200;
// A login's whole wait for a silent local server (its tries for the started server included).
constexpr int SilentLoginMs = 40000;

// The application of the test: starting the local servers starts a management server in this
// process on the port the test names.
class TestApplication : public INFRA::Applicatioin
{
public:
    using INFRA::Applicatioin::Applicatioin;
    // A failed check leaves its test method early, possibly with a server still running. It is
    // stopped here, while the base application still exists.
    ~TestApplication() override { StopServer(); }
    // The result is 0 whether or not a server came up, so the dialog can learn of a failed start
    // only by trying to connect.
    int StartLocalServers() override
    {
        // Counted before any condition: this is the number of requests, not of running servers. A
        // call with port 0 still adds one.
        ++starts;
        // A server already held is left alone, and port 0 stands for a machine whose servers do
        // not come up.
        if (!server && port) {
            server = PellCreateServer(quint16(port));
            // A failed start gives the handle back and clears it, so a later call may try again.
            if (PellStartServer(server) < 0)
                StopServer();
        }
        return 0;
    }
    // May be called at any time and repeatedly: the null handle marks that there is nothing to
    // stop.
    void StopServer()
    {
        if (server) {
            PellStopServer(server);
            PellReleaseServer(server);
            server = nullptr;
        }
    }
    int starts = 0;
    // Set by a test before the dialog looks for its server. It outlives the test, so a test that
    // depends on it sets it itself.
    int port = 0;
    PELL_HANDLE server = nullptr;
};

// The cast is unchecked and holds because main creates a TestApplication and no other application
// object.
TestApplication* testApp()
{
    return static_cast<TestApplication*>(INFRA::Applicatioin::GetApp());
}

// The mask drops the file type bits, so a regular file of mode 0100600 gives 0600. A file that
// cannot be examined gives -1, which equals no mode and fails the comparison.
int FileMode(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

// QtTest calls init and cleanup around each test and around each data row, so every run starts
// with a new store path, no settings file and no rights. Most tests fill the dialog's fields by
// object name, press a button through Click and then compare three places: the dialog, the
// application's server handle and what was written to disk. The application object itself is
// shared by the whole run, so whatever a test changes there has to be put back or set anew.
class TestLoginDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstRunPasswordRules_data();
    void firstRunPasswordRules();
    void wrongPasswordKeepsDialogOpen();
    void rememberStoresTokenNotPassword();
    void autoLoginWithToken();
    void autoLoginRefusedToken();
    void autoLoginNeedsTheSetting();
    void cancelRejects();
    void askingCreatesNoStore();
    void typingStartsInThePasswordField();
    void languageChoiceReachesApplication();
    void silentLocalServerIsStarted();
    void silentServerLeavesTheDialogAnswering_data();
    void silentServerLeavesTheDialogAnswering();

private:
    // A store with the admin account made.
    void CreateAdmin();
    // The caller owns the dialog. It comes back settled, not shown, and pointed at m_store.
    std::unique_ptr<CLoginDlg> NewDialog();
    // Clicks and waits for the dialog's answer.
    void Click(CLoginDlg& dlg, const char* button);
    void Settle(CLoginDlg& dlg);
    QLineEdit* Edit(CLoginDlg& dlg, const char* name);
    // Closes the connection a successful login left with the application.
    void ReleaseAppHandle();

    // Held by pointer so that init can swap in a new folder; the old one is deleted with its store
    // at that moment.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only a path: no file exists there until CreateAdmin or a first login makes one.
    QString m_store;
};

void TestLoginDlg::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = m_dir->filePath("store.db");
    // The loaded settings are dropped along with their file. With either one left, the next
    // GetInstance could bring back the user, token or automatic login of the previous test.
    ClientCfg::Teardown();
    QFile::remove(ClientCfg::FilePath());
    // The rights are static and survive the dialog that set them. Left over, they would let the
    // rights check of firstRunPasswordRules pass without a login.
    INFRA::VMSPermWidget::ClearCurrentRights();
}

void TestLoginDlg::cleanup()
{
    // Runs after failed tests too, so an early return does not hand an open connection to the next
    // test.
    ReleaseAppHandle();
    ClientCfg::Teardown();
}

void TestLoginDlg::ReleaseAppHandle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    if (app->GetServerHandle()) {
        DornDeleteServer(app->GetServerHandle());
        // Cleared so that a second call does nothing. Tests that release the handle themselves are
        // followed by cleanup, which would otherwise delete it twice.
        app->SetServerHandle(nullptr);
    }
}

void TestLoginDlg::CreateAdmin()
{
    DORN_HANDLE h = nullptr;
    QCOMPARE(DornCreateServer(m_store.toUtf8().constData(), &h), 0);
    // A new store has to report that it lacks its admin; the same question, asked through the
    // dialog, is what selects the first-run mode.
    QCOMPARE(DornNeedsFirstAdmin(h), 1);
    QCOMPARE(DornCreateFirstAdmin(h, kAdminPassword), 0);
    // Closed here so that the dialog opens the store through a handle of its own.
    DornDeleteServer(h);
}

std::unique_ptr<CLoginDlg> TestLoginDlg::NewDialog()
{
    auto dlg = std::make_unique<CLoginDlg>();
    dlg->findChild<QLineEdit*>("editServer")->setText(m_store);
    // The look at the store is answered later by a worker, so IsFirstRun says something about this
    // address only after Settle.
    dlg->RefreshMode();
    Settle(*dlg);
    return dlg;
}

// QVERIFY returns from this helper and not from the calling test, so after a missing button the
// test goes on with its own checks.
void TestLoginDlg::Click(CLoginDlg& dlg, const char* button)
{
    QPushButton* b = dlg.findChild<QPushButton*>(button);
    QVERIFY(b);
    b->click();
    Settle(dlg);
}

void TestLoginDlg::Settle(CLoginDlg& dlg)
{
    // The macro runs the event loop between its checks, which lets the worker's answer reach the
    // dialog. A plain sleep would hold that answer back until the time ran out.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsBusy(), SilentLoginMs);
}

QLineEdit* TestLoginDlg::Edit(CLoginDlg& dlg, const char* name)
{
    // Gives null for an unknown name, and the callers use the result unchecked, so the names must
    // match the dialog's object names.
    return dlg.findChild<QLineEdit*>(name);
}

void TestLoginDlg::askingCreatesNoStore()
{
    auto dlg = NewDialog();
    QVERIFY(dlg->IsFirstRun());
    QVERIFY(!QFile::exists(m_store)); // only the first login creates it
}

void TestLoginDlg::typingStartsInThePasswordField()
{
    // With the account present the dialog comes up in its normal mode, the one that offers
    // editPassword.
    CreateAdmin();
    auto dlg = NewDialog();
    QVERIFY(!dlg->IsFirstRun());
    Edit(*dlg, "editUser")->setText("admin");
    dlg->show();
    // Waits for activation and not just exposure, because QApplication::focusWidget is null while
    // no window of the program is active.
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Edit(*dlg, "editPassword")));
}

void TestLoginDlg::firstRunPasswordRules_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("empty") << "" << "" << false;
    // Seven characters with capital, small letter and digits; the good row has nine of the same
    // kinds. Length is thus the only thing that separates the two.
    QTest::newRow("too short") << "Abc1234" << "Abc1234" << false;
    // The two texts differ in the last character alone, and each would pass by itself.
    QTest::newRow("mismatch") << "Abcd12345" << "Abcd12346" << false;
    QTest::newRow("good") << "Abcd12345" << "Abcd12345" << true;
}

void TestLoginDlg::firstRunPasswordRules()
{
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(bool, accepted);

    auto dlg = NewDialog();
    QVERIFY(dlg->IsFirstRun());
    // In first-run mode the name is given and locked, since the account to be made is the admin.
    QCOMPARE(Edit(*dlg, "editUser")->text(), QString("admin"));
    QVERIFY(Edit(*dlg, "editUser")->isReadOnly());
    QCOMPARE(Edit(*dlg, "editNewPassword")->echoMode(), QLineEdit::Password);

    Edit(*dlg, "editNewPassword")->setText(password);
    Edit(*dlg, "editConfirmPassword")->setText(confirm);
    Click(*dlg, "btnLogin");

    QCOMPARE(dlg->result() == QDialog::Accepted, accepted);
    QCOMPARE(dlg->IsLogin(), accepted);
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    QCOMPARE(app->GetServerHandle() != nullptr, accepted);

    // A second handle asks the store itself rather than the dialog. A refused password must not
    // leave a half-made account: the store still answers 1, while the accepted row answers 0.
    DORN_HANDLE probe = nullptr;
    QCOMPARE(DornCreateServer(m_store.toUtf8().constData(), &probe), 0);
    QCOMPARE(DornNeedsFirstAdmin(probe), accepted ? 0 : 1);
    DornDeleteServer(probe);

    if (accepted) {
        // Dialog and application hold the very same handle, not two connections.
        QCOMPARE(app->GetServerHandle(), dlg->GetServerHandle());
        QVERIFY(dlg->GetLoginUser());
        QCOMPARE(dlg->GetLoginUser()->GetName(), QString("admin"));
        // The first account is the super user, who holds every right.
        QVERIFY(INFRA::VMSPermWidget::VerifyUserRolePermission(12));
    } else {
        // Still in first-run mode, so the user can correct the password in the same dialog.
        QVERIFY(dlg->IsFirstRun());
        QVERIFY(!dlg->ErrorText().isEmpty());
    }
}

void TestLoginDlg::wrongPasswordKeepsDialogOpen()
{
    CreateAdmin();
    auto dlg = NewDialog();
    QVERIFY(!dlg->IsFirstRun());
    dlg->show();
    // The visibility checks below mean something only once the window has really been shown.
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));

    Edit(*dlg, "editUser")->setText("admin");
    Edit(*dlg, "editPassword")->setText("not-the-password");
    Click(*dlg, "btnLogin");
    QVERIFY(dlg->isVisible());
    QVERIFY(!dlg->IsLogin());
    QVERIFY(!dlg->ErrorText().isEmpty());
    // The refused password is wiped, while the user name stays: the second try below fills in the
    // password only.
    QVERIFY(Edit(*dlg, "editPassword")->text().isEmpty());
    // The application gets a handle from a successful login only, so a refused one leaves it at
    // null.
    QVERIFY(!INFRA::Applicatioin::GetApp()->GetServerHandle());

    Edit(*dlg, "editPassword")->setText(kAdminPassword);
    Click(*dlg, "btnLogin");
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QVERIFY(dlg->IsLogin());
    QVERIFY(INFRA::Applicatioin::GetApp()->GetServerHandle());
    // The message of the first try must not outlive the successful one.
    QVERIFY(dlg->ErrorText().isEmpty());
}

void TestLoginDlg::rememberStoresTokenNotPassword()
{
    CreateAdmin();
    auto dlg = NewDialog();
    Edit(*dlg, "editUser")->setText("admin");
    Edit(*dlg, "editPassword")->setText(kAdminPassword);
    dlg->findChild<QCheckBox*>("chkRemember")->setChecked(true);
    Click(*dlg, "btnLogin");
    QVERIFY(dlg->IsLogin());

    // Drops the settings in memory, so the values below are read back from the file.
    ClientCfg::Teardown();
    ClientCfg* cfg = ClientCfg::GetInstance();
    QVERIFY(cfg->GetRememberPassword());
    // Remembering and automatic login are separate choices; checking the first must not switch on
    // the second.
    QVERIFY(!cfg->GetAutoLogin());
    QCOMPARE(cfg->GetUserName(), QString("admin"));
    QCOMPARE(cfg->GetServerAddress(), m_store);
    QVERIFY(!cfg->GetLoginToken().isEmpty());

    QFile f(ClientCfg::FilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(!text.contains(kAdminPassword));
    // The token opens the account without a password, so the file is readable and writable by its
    // owner alone.
    QCOMPARE(FileMode(ClientCfg::FilePath()), 0600);

    // Without the check the token is dropped again.
    ReleaseAppHandle();
    auto again = NewDialog();
    QVERIFY(again->findChild<QCheckBox*>("chkRemember")->isChecked());
    again->findChild<QCheckBox*>("chkRemember")->setChecked(false);
    // No user name is typed here: it comes from the saved settings, and the login succeeds with
    // it.
    Edit(*again, "editPassword")->setText(kAdminPassword);
    Click(*again, "btnLogin");
    QVERIFY(again->IsLogin());
    QVERIFY(ClientCfg::GetInstance()->GetLoginToken().isEmpty());
    QVERIFY(!ClientCfg::GetInstance()->GetRememberPassword());
}

void TestLoginDlg::autoLoginWithToken()
{
    CreateAdmin();
    {
        auto dlg = NewDialog();
        Edit(*dlg, "editUser")->setText("admin");
        Edit(*dlg, "editPassword")->setText(kAdminPassword);
        // Only this box is checked by the test. The login must still store a token, or AutoLogin
        // further down would have nothing to present.
        dlg->findChild<QCheckBox*>("chkAutoLogin")->setChecked(true);
        Click(*dlg, "btnLogin");
        QVERIFY(dlg->IsLogin());
    }
    // The handle is cleared first, so finding one after AutoLogin proves that the automatic login
    // set it.
    ReleaseAppHandle();
    ClientCfg::Teardown();
    QVERIFY(ClientCfg::GetInstance()->GetAutoLogin());

    CLoginDlg dlg;
    // The address, the name and the token all come from the settings file; this dialog is neither
    // shown nor filled in. The result is returned directly, so no Settle is needed.
    QVERIFY(dlg.AutoLogin());
    QVERIFY(dlg.IsLogin());
    QVERIFY(INFRA::Applicatioin::GetApp()->GetServerHandle());
    QVERIFY(dlg.GetLoginUser());
    QCOMPARE(dlg.GetLoginUser()->GetName(), QString("admin"));
}

void TestLoginDlg::autoLoginRefusedToken()
{
    CreateAdmin();
    ClientCfg* cfg = ClientCfg::GetInstance();
    cfg->SetServerAddress(m_store);
    cfg->SetUserName("admin");
    // The account is real and the token is not, so the store's refusal is the only reason for the
    // failure.
    cfg->SetLoginToken("forged-token");
    cfg->SetRememberPassword(true);
    cfg->SetAutoLogin(true);
    QVERIFY(cfg->OnSave());

    CLoginDlg dlg;
    QVERIFY(!dlg.AutoLogin());
    QVERIFY(!dlg.IsLogin());
    QVERIFY(!INFRA::Applicatioin::GetApp()->GetServerHandle());
    QVERIFY(!dlg.ErrorText().isEmpty());
    // A refused token is not offered again at the next start.
    QVERIFY(!cfg->GetAutoLogin());
    // The dialog changes the shared settings object, so the pointer taken at the start of the test
    // sees the cleared token.
    QVERIFY(cfg->GetLoginToken().isEmpty());
}

void TestLoginDlg::autoLoginNeedsTheSetting()
{
    CreateAdmin();
    ClientCfg* cfg = ClientCfg::GetInstance();
    cfg->SetServerAddress(m_store);
    cfg->SetUserName("admin");
    cfg->SetLoginToken("some-token");
    // Address, name and token are all set, which leaves this flag as the only thing in the way.
    cfg->SetAutoLogin(false);
    CLoginDlg dlg;
    QVERIFY(!dlg.AutoLogin());
    // No message here: a login that was not attempted differs from a refused one, which leaves an
    // error text.
    QVERIFY(dlg.ErrorText().isEmpty());
}

void TestLoginDlg::cancelRejects()
{
    auto dlg = NewDialog();
    dlg->show();
    Click(*dlg, "btnCancel");
    // Rejected is also the result a new dialog starts with, so the closed window below is the
    // stronger sign that Cancel worked.
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY(!dlg->isVisible());
    QVERIFY(!dlg->IsLogin());
}

void TestLoginDlg::languageChoiceReachesApplication()
{
    auto dlg = NewDialog();
    QComboBox* combo = dlg->findChild<QComboBox*>("cboLanguage");
    QVERIFY(combo);
    // Looks for the item's data, not its visible text, and gives -1 when there is none.
    const int chinese = combo->findData("Chinese");
    QVERIFY(chinese >= 0);
    combo->setCurrentIndex(chinese);
    QCOMPARE(INFRA::Applicatioin::GetApp()->GetLanguage(), QString("Chinese"));
    QCOMPARE(ClientCfg::GetInstance()->GetLanguage(), QString("Chinese"));
    // The application outlives this test, and a later one compares an English error text, so the
    // language goes back to English.
    combo->setCurrentIndex(combo->findData("English"));
    QCOMPARE(INFRA::Applicatioin::GetApp()->GetLanguage(), QString("English"));
}

void TestLoginDlg::silentLocalServerIsStarted()
{
    // A held port: connections are refused until the server this process starts listens there.
    QTemporaryDir data;
    PellInitialize();
    // Folder and default password are set before the dialog can ask for a server, because
    // StartLocalServers creates and starts it in one go.
    PellSetDataFolder(data.path().toUtf8().constData());
    PellSetDefaultPassword(kAdminPassword);
    testApp()->port = DevSimPorts::Reserve();
    testApp()->starts = 0;
    QVERIFY(testApp()->port > 0);
    const QString address = QStringLiteral("127.0.0.1:%1").arg(testApp()->port);
    // NewDialog is not used because it would look at the store file in m_store first.
    auto dlg = std::make_unique<CLoginDlg>();
    dlg->findChild<QLineEdit*>("editServer")->setText(address);
    dlg->RefreshMode(); // starts the servers without waiting for them
    Settle(*dlg);
    QCOMPARE(testApp()->starts, 1);
    dlg->RefreshMode(); // the started server answers and has made its admin account
    Settle(*dlg);
    QCOMPARE(testApp()->starts, 1);
    QVERIFY(!dlg->IsFirstRun());
    Edit(*dlg, "editUser")->setText("admin");
    Edit(*dlg, "editPassword")->setText(kAdminPassword);
    Click(*dlg, "btnLogin");
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(testApp()->starts, 1); // it answers now: nothing is started again
    // The connection is closed before the server behind it is stopped.
    ReleaseAppHandle();

    // A server that stays silent: the login reports it after the wait.
    testApp()->StopServer();
    // From here a start request is only counted and no server follows, so the login has to use up
    // its wait.
    testApp()->port = 0;
    dlg->findChild<QLineEdit*>("editServer")->setText(QStringLiteral("127.0.0.1:%1").arg(DevSimPorts::Reserve()));
    Click(*dlg, "btnLogin");
    // The count goes from 1 to 2: one login asks for the servers once, however often it tries to
    // connect.
    QCOMPARE(testApp()->starts, 2);
    QVERIFY(!dlg->ErrorText().isEmpty());
    PellSetDefaultPassword("");
}

void TestLoginDlg::silentServerLeavesTheDialogAnswering_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("the error shows") << false;
    QTest::newRow("cancel closes at once") << true;
}

// A server that takes the connection and never answers (a frozen SightServer): the dialog's
// look at the mode and the login wait on the worker, the dialog shows the login's stage with
// its Cancel on, and either tells that the server cannot be opened or closes at Cancel at once.
void TestLoginDlg::silentServerLeavesTheDialogAnswering()
{
    QFETCH(bool, cancel);
    QTcpServer silent;
    // Port 0 lets the system pick a free port, which serverPort reports below.
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    // The sockets are kept open and never read, so the client sees neither an answer nor a
    // hang-up. The count tells the test how far the dialog has come.
    connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket* s = silent.nextPendingConnection()) {
            s->setParent(&silent);
            ++connections;
        }
    });
    testApp()->port = 0; // the local servers started for it do not come
    // NewDialog would wait for the look at the mode to end, and this test needs to press the
    // button while it is still waiting.
    auto dlg = std::make_unique<CLoginDlg>();
    Edit(*dlg, "editServer")->setText(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
    Edit(*dlg, "editUser")->setText("admin");
    Edit(*dlg, "editPassword")->setText(kAdminPassword);

    UiLatencyProbe probe;
    ProcessLateness process;
    process.Start();
    // Measuring begins before the dialog shows, so its first look at the server counts as well.
    probe.Start();
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    // The look at the mode has reached the server.
    QTRY_VERIFY_WITH_TIMEOUT(connections >= 1, 10000);
    // The login is recognised by a connection beyond this number: with one look counted, the
    // second connection belongs to it.
    const int looked = connections;
    // Pressed directly, because Click would return only after the login is over, and the busy
    // state has to be seen.
    dlg->findChild<QPushButton*>("btnLogin")->click();
    QVERIFY(dlg->IsBusy());
    QVERIFY(!dlg->StatusText().isEmpty());
    QVERIFY(!dlg->findChild<QPushButton*>("btnLogin")->isEnabled());
    QVERIFY(!Edit(*dlg, "editPassword")->isEnabled());
    QVERIFY(dlg->findChild<QPushButton*>("btnCancel")->isEnabled());
    // The login has reached the server too.
    QTRY_VERIFY_WITH_TIMEOUT(connections > looked, 10000);
    if (cancel) {
        // Connected before the click, as the signal is expected during the click itself.
        QSignalSpy settled(dlg.get(), &CLoginDlg::Settled);
        dlg->findChild<QPushButton*>("btnCancel")->click();
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QVERIFY(!dlg->isVisible());
        // No event loop has run since the click, so Cancel must have ended the busy state by
        // itself without waiting for the worker.
        QVERIFY(!dlg->IsBusy());
        QVERIFY(settled.count() >= 1);
        QVERIFY(dlg->findChild<QPushButton*>("btnLogin")->isEnabled());
        QVERIFY(dlg->StatusText().isEmpty());
    } else {
        Settle(*dlg);
        QVERIFY(dlg->isVisible());
        // Only the start of the message is compared; what follows it is free to vary.
        QVERIFY2(dlg->ErrorText().startsWith("Cannot open the server"), qPrintable(dlg->ErrorText()));
        QVERIFY(dlg->StatusText().isEmpty());
        QVERIFY(dlg->findChild<QPushButton*>("btnLogin")->isEnabled());
        QVERIFY(Edit(*dlg, "editPassword")->isEnabled());
    }
    QVERIFY(!dlg->IsLogin());
    QVERIFY(!INFRA::Applicatioin::GetApp()->GetServerHandle());
    // A dialog that goes while its dropped login still waits does not wait for it either.
    dlg.reset();
    // Taken after the dialog is destroyed, so a destructor that waited for the worker would show
    // up as a long gap.
    const qint64 worst = probe.Stop();
    const qint64 machine = process.Stop();
    // The lateness of the process as a whole is added to the limit, so a loaded machine does not
    // fail the test. If the process was 50 ms late, the UI thread may be held for less than 250
    // ms.
    QVERIFY2(worst < MaxGapMs + machine,
             qPrintable(QStringLiteral("the UI thread was held %1 ms (the process %2 ms)").arg(worst).arg(machine)));
}

int main(int argc, char** argv)
{
    // Created before the test object, since the tests reach the application through GetApp.
    TestApplication app(argc, argv);
    app.setApplicationName("tst_logindlg");
    TestLoginDlg t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_logindlg.moc"

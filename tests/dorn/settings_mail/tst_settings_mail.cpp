/*
 * Drives the real settings window through its widgets and compares the result with the option
 * store behind it, mostly for the e-mail page, with a few cases for the playback, video and alarm
 * pages. A typical case writes the stored record, builds the window so that the page loads it,
 * works the widgets, then reads back the record, the last notice or the transcript of a loopback
 * SMTP server. The store and the notifier are shared by the whole process, so init() resets both
 * before each case. The order matters: values put in the record after the window is built are not
 * in the fields yet.
 */
#include "AlarmConfig.h"
#include "ComboBoxDelegate.h"
#include "EmailConfig.h"
#include "SysConfig.h"
#include "SysConfigForm.h"
#include "SysConfigPage.h"
#include "dorn/alarm_smtp/LoopbackSmtpServer.h"
#include "dorn/clipplayer/ClipTestSupport.h"

#include <KelBase/IKelCallback.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/DornEventOptions.h>
#include <SightInfra/NotifierManager.h>

#include "support/SettingsListeners.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QComboBox>
#include <QTest>

namespace {

// Generous: a TLS handshake on a loaded machine; a mail that never reports fails the wait anyway.
constexpr int MailWaitMs = 60000;

// Looks the record up on each call instead of keeping it, so that after a Teardown() the caller
// gets the record of the newly made store.
Dorn::EmailOption& StoredMail()
{
    return DornConfiguration::GetDornConfig()->GetEmailOption();
}

int StoredVideoDecoder()
{
    return DornConfiguration::GetDornConfig()->GetVideoOption().hardDecoder;
}

INFRA::NotifierManager::Notice Last()
{
    return INFRA::NotifierManager::instance()->LastNotice();
}

// The cases compare this with fixed numbers such as 0 and 1, which relies on ResetLast() setting
// the count back to zero.
int Notices()
{
    return INFRA::NotifierManager::instance()->NoticeCount();
}

// A settings window with the e-mail row in front.
struct MailWindow
{
    SysConfig w;
    // Must stay declared after w: members are initialised in declaration order, and this one calls
    // w.Form().
    Ui_SysConfig* ui = w.Form();
    MailWindow() { ui->listWidget->setCurrentRow(6); }
    // The cast is unchecked, so page 6 has to be the e-mail page. The same 6 is used as list row
    // in the constructor and in unwritableFileFailsSave, and as stack index in lookAt1280x720.
    EmailConfig* Page() { return static_cast<EmailConfig*>(w.PageAt(6)); }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot named like another
// plus "_data" fills the table of rows for it.
class TestSettingsMail : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed before the folder that was handed to it. The
    // servers only get a raw pointer, which stays valid because the certificate lives as long as
    // the test object.
    std::unique_ptr<TestCertificate> m_cert;

private slots:
    void initTestCase();
    void init();

    // The page over the stored record.
    void storedValuesShownAndSaved();
    void portFollowsEncryption();
    void storedSslChecksHiddenButton();
    void leaveCheck_data();
    void leaveCheck();
    void restoreShowsDefaults();
    void addressCompletions();

    // The test mail.
    void testMailRefused_data();
    void testMailRefused();
    void testMailOutcome_data();
    void testMailOutcome();
    void testMailNeedsNoSave();

    // The option store's records of the pages.
    void unwritableFileFailsSave_data();
    void unwritableFileFailsSave();
    void alarmRecordSaveTellsListeners();
    void linkageReceiversSkipEmptyFields();

    // The alarm sound table in a host narrower than the whole screen.
    void alarmRowButtonsReachable_data();
    void alarmRowButtonsReachable();

    // The video page's decoder hint, told just before the save's outcome.
    void decoderHintStaysReadable();

    void lookAt1280x720();
};

// Runs once before the first case. If a check fails here, Qt Test runs none of the cases, so they
// can rely on the folder and the certificate.
void TestSettingsMail::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_cert = std::make_unique<TestCertificate>(m_dir.path());
    QVERIFY(!m_cert->certificate.isNull());
}

// Runs before each case and each data row. The store is dropped before its file is removed, so the
// one StoredMail() then creates finds no values of an earlier case. The notifier is reset last, so
// that nothing raised by the steps before it is counted.
void TestSettingsMail::init()
{
    DornConfiguration::Teardown();
    QFile::remove(DornConfiguration::FilePath());
    StoredMail().reset(true);
    INFRA::NotifierManager::instance()->ResetLast();
}

void TestSettingsMail::storedValuesShownAndSaved()
{
    Dorn::EmailOption& s = StoredMail();
    s.server = QStringLiteral("mail.corp.lan");
    s.encryption = 2;
    // Ports are kept per encryption (0 none, 1 SSL, 2 STARTTLS), so with encryption 2 the page
    // must show 40587. That number is above 32767 on purpose: squeezed into a signed 16-bit value
    // it would turn into -24949.
    s.ports = {{0, 25}, {2, 40587}};
    s.sender = QStringLiteral("cams@corp.lan");
    s.user = QStringLiteral("cams");
    s.password = QStringLiteral("s3cret-Pw");
    s.subject = QStringLiteral("Alarm");
    // The empty first entry holds the place of receiver1. If it were dropped on loading, the
    // guard's address would move up into the first field.
    s.receivers = QStringList{QString(), QStringLiteral("guard@corp.lan")};
    MailWindow m;
    QCOMPARE(m.ui->smtpAddr->text(), s.server);
    QVERIFY(m.ui->smartTLS->isChecked());
    QCOMPARE(m.ui->port->value(), 40587);
    QCOMPARE(m.ui->receiver1->text(), QString());
    QCOMPARE(m.ui->receiver2->text(), QStringLiteral("guard@corp.lan"));
    QCOMPARE(m.ui->password->echoMode(), QLineEdit::Password);
    // isVisibleTo() asks whether the button would show if the window did. The window is never
    // shown here, so isVisible() would be false for any button and prove nothing.
    QVERIFY(!m.ui->ssl->isVisibleTo(&m.w));

    // Edits are saved as shown (not trimmed), each receiver in its own place.
    m.ui->subject->setText(QStringLiteral(" Alarm at gate "));
    m.ui->receiver2->clear();
    m.ui->receiver3->setText(QStringLiteral("night@corp.lan"));
    m.ui->port->setValue(65535);
    // Created after the edits, so it collects only what Save() emits: one code, equal to the 0
    // that Save() returns.
    SignalCounter signal;
    QCOMPARE(m.Page()->Save(), 0);
    QCOMPARE(signal.codes, QList<int>{0});
    // Forces the checks below to read what was written to the file and not what was still in
    // memory. The reference s was taken from the old store and is not used from here on.
    DornConfiguration::Teardown();
    const Dorn::EmailOption& loaded = StoredMail();
    QCOMPARE(loaded.subject, QStringLiteral(" Alarm at gate "));
    QCOMPARE(loaded.receivers, (QStringList{QString(), QString(), QStringLiteral("night@corp.lan")}));
    QCOMPARE(loaded.ports.value(2), quint16(65535));
    // Saving changes only the port of the chosen encryption; the entry for no encryption keeps its
    // 25.
    QCOMPARE(loaded.ports.value(0), quint16(25));
    QCOMPARE(loaded.password, QStringLiteral("s3cret-Pw"));
    // The password never lies in the file in the clear.
    QFile file(DornConfiguration::FilePath());
    // The password was loaded back correctly above, so the file does hold it, but in a form that
    // differs from the typed text.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("s3cret-Pw"));
}

// Switching the encryption reloads the port from the record each time, so a typed number lives
// only until the next switch or save.
void TestSettingsMail::portFollowsEncryption()
{
    StoredMail().ports = {{0, 2525}, {2, 587}};
    StoredMail().encryption = 2;
    MailWindow m;
    QCOMPARE(m.ui->port->value(), 587);
    m.ui->port->setValue(1234);
    // The number typed for STARTTLS is dropped: no encryption shows its own stored port.
    m.ui->noEncrypt->setChecked(true);
    QCOMPARE(m.ui->port->value(), 2525);
    m.ui->smartTLS->setChecked(true);
    QCOMPARE(m.ui->port->value(), 587);
    // An encryption without a stored port gets one of 0 (the box shows its lowest port).
    StoredMail().ports.remove(0);
    m.ui->noEncrypt->setChecked(true);
    // Checked apart from the value, because value(0) also returns 0 for a missing key and could
    // not tell an added entry from none.
    QVERIFY(StoredMail().ports.contains(0));
    QCOMPARE(StoredMail().ports.value(0), quint16(0));
    QCOMPARE(m.ui->port->value(), m.ui->port->minimum());
}

void TestSettingsMail::storedSslChecksHiddenButton()
{
    StoredMail().encryption = 1;
    StoredMail().ports = {{1, 465}};
    MailWindow m;
    QVERIFY(m.ui->ssl->isChecked());
    // With stored SSL neither of these two choices is marked. The hidden button carries the value,
    // and without it the save below would have nothing from which to keep encryption 1.
    QVERIFY(!m.ui->noEncrypt->isChecked() && !m.ui->smartTLS->isChecked());
    QCOMPARE(m.ui->port->value(), 465);
    // Saved untouched, it stays SSL.
    QCOMPARE(m.Page()->Save(), 0);
    QCOMPARE(StoredMail().encryption, 1);
}

void TestSettingsMail::leaveCheck_data()
{
    // Any other non-empty name must be the object name of a QLineEdit in the window, since
    // leaveCheck() looks it up with findChild() and uses the result without a null check.
    QTest::addColumn<QString>("field"); // line edit to change, or "port" / "encryption"
    QTest::addColumn<bool>("warns");
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("password only") << "password" << true;
    QTest::newRow("receiver 3") << "receiver3" << true;
    QTest::newRow("server") << "smtpAddr" << true;
    QTest::newRow("port") << "port" << true;
    QTest::newRow("encryption") << "encryption" << true;
}

void TestSettingsMail::leaveCheck()
{
    QFETCH(QString, field);
    QFETCH(bool, warns);
    StoredMail().server = QStringLiteral("mail.corp.lan");
    StoredMail().password = QStringLiteral("old");
    StoredMail().receivers = QStringList{QStringLiteral("a@corp.lan")};
    MailWindow m;
    // The unsaved check is set off by hiding the window, so the window has to be on screen first.
    m.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m.w));
    // Port and encryption are handled apart because they are not line edits. From the default of
    // 25 the port goes to 26, which is enough to count as a change.
    if (field == QLatin1String("port"))
        m.ui->port->setValue(m.ui->port->value() + 1);
    else if (field == QLatin1String("encryption"))
        m.ui->smartTLS->setChecked(true);
    else if (!field.isEmpty())
        m.w.findChild<QLineEdit*>(field)->setText(QStringLiteral("changed"));
    // Clears whatever was raised while showing and editing, so that the count below belongs to
    // hide() alone.
    INFRA::NotifierManager::instance()->ResetLast();
    m.w.hide();
    QCOMPARE(Notices(), warns ? 1 : 0);
    if (warns) {
        QCOMPARE(Last().title, QStringLiteral("K2352_Unsaved"));
        QCOMPARE(Last().text, QStringLiteral("K2353_ChangesLost K2300_E-MAIL"));
        QCOMPARE(Last().kind, 1);
    }
    // Nothing is stored; the page shows the stored values again.
    QCOMPARE(StoredMail().password, QStringLiteral("old"));
    // Holds for all rows: after a changed password the page has gone back to the record, and after
    // any other change the field still shows what was stored.
    QCOMPARE(m.ui->password->text(), QStringLiteral("old"));
}

void TestSettingsMail::restoreShowsDefaults()
{
    StoredMail().server = QStringLiteral("mail.corp.lan");
    StoredMail().encryption = 2;
    MailWindow m;
    SignalCounter signal;
    // Restoring writes the defaults to the record at once, without a Save(): the stored server is
    // empty right afterwards. Unlike Save(), it emits no code.
    m.w.OnRestore();
    QCOMPARE(m.ui->smtpAddr->text(), QString());
    QVERIFY(m.ui->noEncrypt->isChecked());
    QCOMPARE(m.ui->port->value(), 25);
    QCOMPARE(StoredMail().server, QString());
    QVERIFY(signal.codes.isEmpty());
}

void TestSettingsMail::addressCompletions()
{
    MailWindow m;
    m.ui->smtpAddr->setText(QStringLiteral("smtp.corp.lan"));
    m.ui->receiver1->setText(QStringLiteral("guard@site.lan"));
    QStandardItemModel* model = m.Page()->AddressModel();
    m.ui->sender->setText(QStringLiteral("bob"));
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->index(r, 0).data(Qt::EditRole).toString();
    // Each domain is put on top in turn: the last one comes first.
    QCOMPARE(rows, (QStringList{QStringLiteral("bob@site.lan"), QStringLiteral("bob@corp.lan")}));
    // With an at sign the list is left as it is.
    m.ui->sender->setText(QStringLiteral("bob@"));
    QCOMPARE(model->rowCount(), 2);
    // A server named by its address gives no domain.
    m.ui->smtpAddr->setText(QStringLiteral("127.0.0.1"));
    m.ui->sender->setText(QStringLiteral("bo"));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("bo@site.lan"));
    // The chosen text replaces the whole sender field; it is not appended to the "bo" already
    // typed.
    m.Page()->OnEmailChoosed(QStringLiteral("bob@corp.lan"));
    QCOMPARE(m.ui->sender->text(), QStringLiteral("bob@corp.lan"));
    // The completer's rows are tall enough to pick.
    QAbstractItemView* popup = m.Page()->AddressCompleter()->popup();
    QVERIFY(qobject_cast<ComboBoxDelegate*>(popup->itemDelegate()));
    QStyleOptionViewItem option;
    // A bare style option does not carry the popup's font, and the height asked for below should
    // be the one for the font really used.
    option.font = popup->font();
    QVERIFY(popup->itemDelegate()->sizeHint(option, model->index(0, 0)).height() >= 30);
}

void TestSettingsMail::testMailRefused_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("text");
    // Each row leaves one field at fault and uses spaces, not an empty text, so the page must trim
    // before it decides that a field is empty.
    QTest::newRow("no server") << "  " << "a@corp.lan" << "K6935_SMTPNotEmpty";
    QTest::newRow("no receiver") << "127.0.0.1" << "   " << "K6929_EmailNotEmpty";
}

void TestSettingsMail::testMailRefused()
{
    QFETCH(QString, server);
    QFETCH(QString, receiver);
    QFETCH(QString, text);
    MailWindow m;
    m.ui->smtpAddr->setText(server);
    m.ui->receiver2->setText(receiver);
    m.ui->btnSendTestEmail->click();
    // There is no wait: the refusal has to be reported within click() itself, before any
    // connection is tried.
    QCOMPARE(Notices(), 1);
    QCOMPARE(Last().title, QStringLiteral("K2356_Fail"));
    QCOMPARE(Last().text, text);
    QCOMPARE(Last().kind, 1);
    // No sender was started: the button stays usable.
    QVERIFY(m.ui->btnSendTestEmail->isEnabled());
}

void TestSettingsMail::testMailOutcome_data()
{
    QTest::addColumn<int>("mode");        // LoopbackSmtpServer::Mode
    QTest::addColumn<int>("encryption");  // the page's choice: 0 none, 1 SSL (stored), 2 STARTTLS
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("refuseLogin");
    QTest::addColumn<QString>("refuseReceiver");
    QTest::addColumn<QStringList>("receivers");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The RCPT lines expected in the server's transcript, in order. A refused receiver is listed
    // too, because the command was sent before the server turned it down.
    QTest::addColumn<QStringList>("rcpts");
    const QStringList three{QStringLiteral("a@corp.lan"), QStringLiteral("b@corp.lan"), QStringLiteral("c@corp.lan")};
    const QStringList one{three[0]};
    const QStringList two{three[0], three[1]};
    QTest::newRow("sent, no encryption") << int(LoopbackSmtpServer::Plain) << 0 << QString() << false << QString()
                                         << three << "K2354_Success" << "K2359_SendSuccess"
                                         << QStringList{"RCPT TO:<a@corp.lan>", "RCPT TO:<b@corp.lan>",
                                                        "RCPT TO:<c@corp.lan>"};
    // The spaces around the address must be trimmed and the empty fields skipped, leaving one RCPT
    // line.
    QTest::newRow("receiver 2 alone") << int(LoopbackSmtpServer::Plain) << 0 << QString() << false << QString()
                                      << QStringList{QString(), QStringLiteral(" b@corp.lan "), QString()}
                                      << "K2354_Success" << "K2359_SendSuccess"
                                      << QStringList{"RCPT TO:<b@corp.lan>"};
    // Login comes before the receivers in the SMTP dialogue, so a refused one leaves no RCPT line
    // at all.
    QTest::newRow("login refused") << int(LoopbackSmtpServer::StartTls) << 2 << "cams" << true << QString()
                                   << one << "K2356_Fail" << "K0461_PasswordErr" << QStringList{};
    QTest::newRow("sent after login") << int(LoopbackSmtpServer::StartTls) << 2 << "cams" << false << QString()
                                      << one << "K2354_Success" << "K2359_SendSuccess"
                                      << QStringList{"RCPT TO:<a@corp.lan>"};
    QTest::newRow("stored SSL") << int(LoopbackSmtpServer::ImplicitTls) << 1 << "cams" << false << QString()
                                << one << "K2354_Success" << "K2359_SendSuccess"
                                << QStringList{"RCPT TO:<a@corp.lan>"};
    // One refused receiver out of two makes the whole test mail a failure, although the first was
    // accepted.
    QTest::newRow("receiver refused") << int(LoopbackSmtpServer::Plain) << 0 << QString() << false << "b@corp.lan"
                                      << two << "K2356_Fail" << "K2359_SendErr(4)"
                                      << QStringList{"RCPT TO:<a@corp.lan>", "RCPT TO:<b@corp.lan>"};
    // A user and a server without STARTTLS: nothing is sent, and the text says why.
    QTest::newRow("login without STARTTLS") << int(LoopbackSmtpServer::Plain) << 0 << "cams" << false << QString()
                                            << one << "K2356_Fail" << "K2359_SendErr(8) : K2361_SmtpNoStartTls"
                                            << QStringList{};
    QTest::newRow("STARTTLS chosen, not offered") << int(LoopbackSmtpServer::Plain) << 2 << QString() << false << QString()
                                                  << one << "K2356_Fail" << "K2359_SendErr(2) : K2362_SmtpTlsFailed"
                                                  << QStringList{};
}

// Runs one row against a server on the local host: the record gets port and CA file, the fields
// get the rest, and a click starts the mail. The outcome is then checked on both sides, in the
// notice shown and in what the server received.
void TestSettingsMail::testMailOutcome()
{
    QFETCH(int, mode);
    QFETCH(int, encryption);
    QFETCH(QString, user);
    QFETCH(bool, refuseLogin);
    QFETCH(QString, refuseReceiver);
    QFETCH(QStringList, receivers);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, rcpts);
    LoopbackSmtpServer server(m_cert.get());
    server.mode = LoopbackSmtpServer::Mode(mode);
    server.refuseLogin = refuseLogin;
    server.refuseReceiver = refuseReceiver.toUtf8();
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    // The port the system gave: on Linux one above 32767, which must reach the sender whole.
    const quint16 port = server.serverPort();
    // Lets the sender accept the test certificate in the TLS rows. It goes straight into the
    // record, as does the port, and both are set before the window is built.
    StoredMail().caFile = m_cert->caFile;
    StoredMail().encryption = encryption;
    StoredMail().ports[encryption] = port;

    MailWindow m;
    QCOMPARE(m.ui->port->value(), int(port));
    // The spaces must be trimmed before connecting, otherwise this is no valid address.
    m.ui->smtpAddr->setText(QStringLiteral(" 127.0.0.1 "));
    m.ui->user->setText(user);
    m.ui->password->setText(QStringLiteral("pw"));
    m.ui->sender->setText(QStringLiteral("cams@corp.lan"));
    m.ui->subject->setText(QStringLiteral("Gate"));
    // value() returns an empty text beyond the end of the list, so a row with one receiver leaves
    // the other two fields empty.
    m.ui->receiver1->setText(receivers.value(0));
    m.ui->receiver2->setText(receivers.value(1));
    m.ui->receiver3->setText(receivers.value(2));
    m.ui->btnSendTestEmail->click();
    // One mail at a time: the button waits for the outcome.
    QVERIFY(!m.ui->btnSendTestEmail->isEnabled());
    // The click only starts the mail; this runs the event loop until the button is usable again.
    // The notice must have been raised by then, since it is checked right after without another
    // wait.
    QTRY_VERIFY_WITH_TIMEOUT(m.ui->btnSendTestEmail->isEnabled(), MailWaitMs);
    QCOMPARE(Notices(), 1);
    QCOMPARE(Last().title, title);
    QCOMPARE(Last().text, text);
    QCOMPARE(Last().kind, title == QLatin1String("K2354_Success") ? 0 : 1);
    QStringList sentRcpts;
    for (const QString& line : server.transcript)
        if (line.startsWith(QLatin1String("RCPT")))
            sentRcpts << line;
    QCOMPARE(sentRcpts, rcpts);
    if (title == QLatin1String("K2354_Success")) {
        QCOMPARE(server.mails, 1);
        QVERIFY(server.message.contains("A test email from vms!"));
        QVERIFY(server.message.contains("From: cams@corp.lan"));
    }
    // Whenever a login is expected, refused or not, the connection must already have been
    // encrypted when the credentials were sent.
    if (!user.isEmpty() && mode != LoopbackSmtpServer::Plain)
        QVERIFY(server.tlsDuringAuth);
    // On a server without encryption the login must not even be tried, so the password never
    // crosses the line in the clear.
    if (mode == LoopbackSmtpServer::Plain && !user.isEmpty())
        QVERIFY(!server.transcript.join('\n').contains(QLatin1String("AUTH")));
}

// The test mail uses the fields as they stand. Server and port are typed but not saved, and
// afterwards the record still has its empty server and port 25.
void TestSettingsMail::testMailNeedsNoSave()
{
    LoopbackSmtpServer server(m_cert.get());
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    MailWindow m;
    m.ui->smtpAddr->setText(QStringLiteral("127.0.0.1"));
    m.ui->port->setValue(server.serverPort());
    m.ui->receiver1->setText(QStringLiteral("a@corp.lan"));
    m.ui->btnSendTestEmail->click();
    QTRY_VERIFY_WITH_TIMEOUT(m.ui->btnSendTestEmail->isEnabled(), MailWaitMs);
    QCOMPARE(Last().text, QStringLiteral("K2359_SendSuccess"));
    QCOMPARE(StoredMail().server, QString());
    QCOMPARE(StoredMail().ports.value(0), quint16(25));
}

void TestSettingsMail::unwritableFileFailsSave_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("playback") << 2;
    QTest::newRow("video") << 3;
    QTest::newRow("alarm sounds") << 4;
    QTest::newRow("e-mail") << 6;
}

void TestSettingsMail::unwritableFileFailsSave()
{
    QFETCH(int, row);
    DornConfiguration* store = DornConfiguration::GetDornConfig();
    // Indexed by the row of the settings list. Rows 0, 1 and 5 have no record here, so the data
    // table must not name them: the pointer is used without a check.
    Dorn::OptionRecord* records[] = {nullptr, nullptr, &store->GetPlaybackOption(), &store->GetVideoOption(),
                                     &store->GetAlarmOption(), nullptr, &store->GetEmailOption()};
    Dorn::OptionRecord* record = records[row];
    // A folder that cannot be made: its parent is a file.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    {
        // Opening for writing creates the file, and the inner scope closes it. A path below it,
        // "blocker/PageConfig.ini", can then never be created.
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString good = record->File();
    record->SetFile(blocker + QStringLiteral("/PageConfig.ini"));
    // Proves that the record itself reports the failure, so that the window's notice below tests
    // only how the page passes it on.
    QCOMPARE(record->save(), -1);
    SysConfig w;
    w.Form()->listWidget->setCurrentRow(row);
    INFRA::NotifierManager::instance()->ResetLast();
    w.OnSave();
    QCOMPARE(Last().text, QStringLiteral("K2357_SaveFailed"));
    // The same window saves again after the path is repaired: a failed save must not leave the
    // page unable to save later.
    record->SetFile(good);
    INFRA::NotifierManager::instance()->ResetLast();
    w.OnSave();
    QCOMPARE(Last().text, QStringLiteral("K2355_SaveSuccessfully"));
}

void TestSettingsMail::alarmRecordSaveTellsListeners()
{
    Dorn::AlarmOption& alarm = DornConfiguration::GetDornConfig()->GetAlarmOption();
    SysConfig w;
    w.Form()->listWidget->setCurrentRow(4);
    QTableView* view = w.Form()->tvAlarmOption;
    const int rows = view->model()->rowCount();
    NoticeRecorder notices;
    // Saved by another part of the client (not the settings page): listeners hear of it all the same.
    alarm.SetAlarmSound(rows + 1, QStringLiteral("/snd/extra.wav"));
    QCOMPARE(alarm.save(), 0);
    QCOMPARE(notices.codes, QList<unsigned>{2u});
    QCOMPARE(view->model()->rowCount(), rows + 1);
    // Defaults saved are told as well; a record of no file is nobody's.
    alarm.reset(true);
    QCOMPARE(notices.codes, (QList<unsigned>{2u, 2u}));
    Dorn::AlarmOption loose;
    QCOMPARE(loose.save(), -1);
    QCOMPARE(notices.codes.size(), 2);
}

void TestSettingsMail::linkageReceiversSkipEmptyFields()
{
    MailWindow m;
    m.ui->receiver1->setText(QStringLiteral("a@corp.lan"));
    m.ui->receiver3->setText(QStringLiteral("c@corp.lan"));
    QCOMPARE(m.Page()->Save(), 0);
    QCOMPARE(StoredMail().receivers, (QStringList{QStringLiteral("a@corp.lan"), QString(), QStringLiteral("c@corp.lan")}));
    // The alarm mail goes to the set receivers only.
    QCOMPARE(StoredMail().ComposeReceiver(), QStringLiteral("a@corp.lan;c@corp.lan"));
}

void TestSettingsMail::alarmRowButtonsReachable_data()
{
    QTest::addColumn<int>("width");
    // The maintenance page leaves the settings window about 1090 pixels of a 1280 screen.
    QTest::newRow("maintenance page") << 1090;
    QTest::newRow("whole screen") << 1280;
    QTest::newRow("small screen") << 900;
}

void TestSettingsMail::alarmRowButtonsReachable()
{
    QFETCH(int, width);
    // Stands in for the file dialog that adding a sound would open, which would block the test
    // waiting for a user.
    AlarmConfig::SetFileChooser([](QWidget*, const QString&, const QString&) {
        return QStringLiteral("/home/operator/sounds/doorbell.wav");
    });
    SysConfig w;
    w.resize(width, 720);
    w.Form()->listWidget->setCurrentRow(4);
    w.Form()->addAudio->click();
    // Taken back before the first check, because a failing QVERIFY leaves the function at once and
    // the chooser would stay set for later cases.
    AlarmConfig::SetFileChooser({});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView* view = w.Form()->tvAlarmOption;
    const int last = view->model()->rowCount() - 1;
    // Lets pending layout work finish, so that the button positions read below are final.
    QApplication::processEvents();
    // Every button of an added row lies inside the table, the delete button whole.
    for (int c = 3; c <= 5; ++c) {
        QWidget* button = view->indexWidget(view->model()->index(last, c));
        QVERIFY(button);
        // right() is the last pixel inside the button, not one past it. In a viewport 900 wide a
        // button may end at 899, and 900 is already cut.
        QVERIFY2(button->geometry().right() < view->viewport()->width(),
                 qPrintable(QStringLiteral("column %1 ends at %2 of %3")
                                .arg(c)
                                .arg(button->geometry().right())
                                .arg(view->viewport()->width())));
    }
    QVERIFY(view->indexWidget(view->model()->index(last, 5))->isEnabled());
    // These widths must be the same at all three window sizes, so the 325 pixels they take are
    // fixed and the remaining columns have to absorb the difference.
    QCOMPARE(view->columnWidth(0), 75);
    QCOMPARE(view->columnWidth(3), 150);
    QCOMPARE(view->columnWidth(4), 100);
}

void TestSettingsMail::decoderHintStaysReadable()
{
    DornConfiguration::GetDornConfig()->GetVideoOption().reset(true);
    SysConfig w;
    w.Form()->listWidget->setCurrentRow(3);
    w.Form()->harddecoder->setCurrentIndex(1);
    // Notices of earlier cases are gone by now on screen.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("NotifierWindow"))
            top->hide();
    w.OnSave();
    // processEvents() does not by itself delete objects given to deleteLater(), so those are
    // flushed first and cannot be mistaken for notices on screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    // Both notices are on screen, the hint above the outcome, neither covering the other.
    QList<QWidget*> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("NotifierWindow") && top->isVisible())
            shown << top;
    QCOMPARE(shown.size(), 2);
    const auto text = [](QWidget* notice) {
        return notice->findChild<QLabel*>(QStringLiteral("NotifierText"))->text();
    };
    // The order of topLevelWidgets() is not defined, so the two are told apart by their text. If
    // neither is the hint, the comparison below fails.
    QWidget* hint = text(shown[0]) == QLatin1String("K9124_DecoderChangeTip") ? shown[0] : shown[1];
    QWidget* outcome = hint == shown[0] ? shown[1] : shown[0];
    QCOMPARE(text(hint), QStringLiteral("K9124_DecoderChangeTip"));
    QCOMPARE(text(outcome), QStringLiteral("K2355_SaveSuccessfully"));
    // Screen coordinates grow downwards and bottom() is the last row inside the notice, so the
    // strict comparison means that they share no row of pixels.
    QVERIFY(hint->geometry().bottom() < outcome->geometry().top());
    QCOMPARE(StoredVideoDecoder(), 1);
}

void TestSettingsMail::lookAt1280x720()
{
    ShippedLook look;
    QVERIFY(look.loaded);
    // Fills the fields with ordinary values, so that the cut text check also covers a page in use.
    StoredMail().server = QStringLiteral("mail.corp.lan");
    StoredMail().encryption = 2;
    StoredMail().sender = QStringLiteral("cameras@corp.lan");
    StoredMail().user = QStringLiteral("cameras");
    StoredMail().password = QStringLiteral("pw");
    StoredMail().subject = QStringLiteral("Alarm");
    StoredMail().receivers = QStringList{QStringLiteral("guard@corp.lan")};
    MailWindow m;
    m.w.resize(1280, 720);
    m.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m.w));
    QCOMPARE(m.ui->stackWidgetSysConfig->currentIndex(), 6);
    const QStringList cut = CutTexts(&m.w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(" | "))));
    QWidget* page = m.ui->EmailOption;
    // A visible label that starts with K and contains an underscore, like "K2353_ChangesLost", is
    // a text key that was never translated. For buttons below, any underscore counts.
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisibleTo(page))
            QVERIFY2(!l->text().startsWith(QLatin1Char('K')) || !l->text().contains(QLatin1Char('_')),
                     qPrintable(l->text()));
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(page))
            QVERIFY2(!b->text().contains(QLatin1Char('_')), qPrintable(b->text()));
    const QImage shot = m.w.grab().toImage();
    // Also fails if the contents forced the window to grow beyond the requested size. It assumes a
    // device pixel ratio of 1; at 2 the grabbed image would be 2560 by 1440.
    QCOMPARE(shot.size(), QSize(1280, 720));
    // Set the variable to keep the picture in a folder of your choice. Otherwise it goes into the
    // temporary folder, which is removed at the end of the run.
    const QString folder =
        qEnvironmentVariableIsSet("PLAYPAGE_SHOTS") ? qEnvironmentVariable("PLAYPAGE_SHOTS") : m_dir.path();
    QVERIFY(shot.save(QDir(folder).filePath(QStringLiteral("settings-email.png"))));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSettingsMail)
#include "tst_settings_mail.moc"

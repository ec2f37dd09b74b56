// The SMTP sender of alarm mails against a loopback server of the test's own.

#include "LoopbackSmtpServer.h"

#include <SightInfra/DornSmtp.h>

#include <QSignalSpy>
#include <QtTest>

// Checks DornSmtp from the outside: what status it signals, and what the server saw on the wire.
// Client and server share the test's thread, so Send keeps the event loop turning until the status
// arrives. Each test makes its own server, sets its switches, listens, calls Send and then
// compares the Result with the server's records. The certificate is shared by all tests, made in
// initTestCase and deleted in cleanupTestCase.
class TestAlarmSmtp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    TestCertificate* m_cert = nullptr;

    struct Result
    {
        // Stays -100 with count 0 when no status arrives, so a missing signal shows up in the
        // comparisons.
        int code = -100;
        bool notify = false;
        bool writeLog = false;
        int count = 0;
        // Sampled inside the slot, since only there can one tell whether the 221 came before or
        // after the status.
        int quitsAnsweredAtStatus = -1;
    };

    // Sends one mail and waits for its status. The server must already listen, because its port is
    // read here. The rows use encryption 0 for none, 1 for implicit TLS and 2 for STARTTLS. With
    // withCa false the client is not told of the test certificate.
    Result Send(LoopbackSmtpServer& server, quint8 encryption, const QString& user, const QString& to,
                const QString& subject, const QString& body, bool withCa = true, int timeoutMs = 60000)
    {
        DornSmtp smtp(QStringLiteral("127.0.0.1"), user, QStringLiteral("s3cret"), server.serverPort(), encryption);
        smtp.SetNotify(true);
        smtp.SetWriteLog(false);
        if (withCa)
            smtp.SetCaFile(m_cert->caFile);
        smtp.SetTimeout(timeoutMs);
        Result result;
        // Connected before SendMail, so a status emitted during that call is caught too. The
        // lambda holds references to locals; smtp is itself a local, so the connection ends with
        // this call.
        connect(&smtp, &DornSmtp::SignalStatus, this, [&](int code, bool notify, bool writeLog, void* sender) {
            result.code = code;
            result.notify = notify;
            result.writeLog = writeLog;
            result.quitsAnsweredAtStatus = server.quitsAnswered;
            ++result.count;
            // A failed QCOMPARE leaves only the lambda. The count is raised before it, so the wait
            // below still ends.
            QCOMPARE(sender, static_cast<void*>(&smtp));
        });
        smtp.SendMail(QStringLiteral("vms@example.test"), to, subject, body);
        if (!QTest::qWaitFor([&] { return result.count > 0; }, 60000))
            qWarning("no status");
        // Exactly one status: nothing more comes after a while of events.
        QCoreApplication::processEvents();
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QSslSocket::supportsSsl());
        QVERIFY(m_dir.isValid());
        // The CA file is written into m_dir, so the folder is checked first.
        m_cert = new TestCertificate(m_dir.path());
        QVERIFY(!m_cert->certificate.isNull());
    }
    void cleanupTestCase() { delete m_cert; }

    void sendsOverEachEncryption_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("encryption");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("startTls");
        QTest::newRow("none, no user") << int(LoopbackSmtpServer::Plain) << 0 << QString() << false;
        QTest::newRow("implicit TLS with login") << int(LoopbackSmtpServer::ImplicitTls) << 1 << "alarm" << false;
        QTest::newRow("STARTTLS with login") << int(LoopbackSmtpServer::StartTls) << 2 << "alarm" << true;
        // Even with encryption 0 the client takes an offered STARTTLS, which is what lets it log
        // in here; the failures test has the opposite case, a server that offers none.
        QTest::newRow("none upgrades when offered") << int(LoopbackSmtpServer::StartTls) << 0 << "alarm" << true;
    }
    void sendsOverEachEncryption()
    {
        QFETCH(int, mode);
        QFETCH(int, encryption);
        QFETCH(QString, user);
        QFETCH(bool, startTls);
        LoopbackSmtpServer server(m_cert);
        server.mode = LoopbackSmtpServer::Mode(mode);
        // Port 0 lets the system pick a free one, which Send reads back through serverPort.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const Result r = Send(server, quint8(encryption), user, QStringLiteral("a@example.test; b@example.test"),
                              QStringLiteral("Alarm"), QStringLiteral("line one\nline two\n"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.count, 1);
        QVERIFY(r.notify);
        QVERIFY(!r.writeLog);
        // Two receivers, one mail: both RCPT lines belong to the same transaction.
        QCOMPARE(server.mails, 1);
        QVERIFY(server.transcript.first().startsWith(QStringLiteral("EHLO ")));
        // "EHLO " is 5 characters, so a longer line proves that a name follows it.
        QVERIFY(server.transcript.first().size() > 5);
        QCOMPARE(server.transcript.contains(QStringLiteral("STARTTLS")), startTls);
        QCOMPARE(server.transcript.filter(QStringLiteral("RCPT TO:")),
                 (QStringList{"RCPT TO:<a@example.test>", "RCPT TO:<b@example.test>"}));
        if (!user.isEmpty()) {
            // The login must have run under TLS in every row that has a user, and the user name
            // appears in the transcript as its Base64 answer line.
            QVERIFY(server.tlsDuringAuth);
            QVERIFY(server.transcript.contains(QString::fromLatin1(QByteArray("alarm").toBase64())));
        }
        // The session ended with QUIT, and its 221 came before the status.
        QCOMPARE(server.transcript.last(), QStringLiteral("QUIT"));
        QCOMPARE(r.quitsAnsweredAtStatus, 1);
        // The empty line ends the headers, and the "\n" breaks of the body have become CR LF.
        QVERIFY(server.message.contains("\r\n\r\nline one\r\nline two\r\n"));
        QVERIFY(server.message.contains("Content-Type: text/plain; charset=UTF-8\r\n"));
    }

    // Each row is one way to fail, with the status it must give. credentialSent tells whether the
    // password may have reached the server: only the refused login gets that far.
    void failures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("encryption");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("setup");   // 1 refuse login, 2 refuse b@, 3 drop in DATA, 4 no CA
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("credentialSent");
        const int plain = LoopbackSmtpServer::Plain;
        const int tls = LoopbackSmtpServer::StartTls;
        QTest::newRow("535 is a refused login") << tls << 2 << "alarm" << "a@x.test" << "s" << 1
                                                << int(DornSmtp::LoginRefused) << true;
        QTest::newRow("refused receiver") << plain << 0 << "" << "a@x.test,b@x.test" << "s" << 2
                                          << int(DornSmtp::ReceiverRefused) << false;
        QTest::newRow("drop mid-DATA") << plain << 0 << "" << "a@x.test" << "s" << 3
                                       << int(DornSmtp::ConnectionLost) << false;
        // Put into the header as it is, this subject would add a Bcc line of its own, so the
        // client must refuse it.
        QTest::newRow("CR LF in the subject") << plain << 0 << "" << "a@x.test" << "s\r\nBcc: evil@x.test" << 0
                                              << int(DornSmtp::BadArgument) << false;
        QTest::newRow("line break in a receiver") << plain << 0 << "" << "a@x.test\nb@x.test" << "s" << 0
                                                  << int(DornSmtp::BadArgument) << false;
        QTest::newRow("no login over a plain line") << plain << 0 << "alarm" << "a@x.test" << "s" << 0
                                                    << int(DornSmtp::NoSecureLogin) << false;
        // A missing STARTTLS offer must end the attempt; going on in plain text would expose the
        // login.
        QTest::newRow("STARTTLS asked, not offered") << plain << 2 << "alarm" << "a@x.test" << "s" << 0
                                                     << int(DornSmtp::TlsFailed) << false;
        // The server offers STARTTLS, but without the CA file the client cannot verify the
        // certificate and must stop before the login.
        QTest::newRow("unknown certificate") << tls << 2 << "alarm" << "a@x.test" << "s" << 4
                                             << int(DornSmtp::TlsFailed) << false;
    }
    void failures()
    {
        QFETCH(int, mode);
        QFETCH(int, encryption);
        QFETCH(QString, user);
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(int, setup);
        QFETCH(int, code);
        QFETCH(bool, credentialSent);
        LoopbackSmtpServer server(m_cert);
        server.mode = LoopbackSmtpServer::Mode(mode);
        // setup picks one switch at most; with 0 the server behaves normally and the failure comes
        // from the arguments or the encryption asked for.
        server.refuseLogin = setup == 1;
        server.refuseReceiver = setup == 2 ? QByteArray("b@x.test") : QByteArray();
        server.dropInData = setup == 3;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const Result r = Send(server, quint8(encryption), user, to, subject, QStringLiteral("body"), setup != 4);
        QCOMPARE(r.code, code);
        QCOMPARE(r.count, 1);
        QCOMPARE(server.mails, 0);
        // The transcript keeps login answers as they came, so the Base64 form is what to look for.
        const QString password = QString::fromLatin1(QByteArray("s3cret").toBase64());
        QCOMPARE(server.transcript.contains(password), credentialSent);
        if (setup == 2) // every receiver is tried before the refusal is reported
            QCOMPARE(server.transcript.filter(QStringLiteral("RCPT")).size(), 2);
    }

    // The server accepted the mail: a close instead of 221 does not make it a failure.
    void unansweredQuitStillReportsTheMailSent()
    {
        // answerQuit false makes the server abort on QUIT, after it has counted the mail.
        LoopbackSmtpServer server(m_cert);
        server.answerQuit = false;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const Result r = Send(server, 0, QString(), QStringLiteral("a@x.test"), QStringLiteral("s"),
                              QStringLiteral("body"));
        QCOMPARE(r.code, int(DornSmtp::Sent));
        QCOMPARE(r.count, 1);
        QCOMPARE(server.mails, 1);
        QCOMPARE(server.transcript.last(), QStringLiteral("QUIT"));
    }

    // First the two static helpers on their own, then a whole mail that goes through them and the
    // server's unstuffing.
    void wireFormat()
    {
        // Lone LF and CR LF both come out as CR LF, a leading dot is doubled ("." to "..", "..b"
        // to "...b"), and the last line gets its missing line end.
        QCOMPARE(DornSmtp::DotStuff(QStringLiteral("a\n.\n..b\r\nc")), QByteArray("a\r\n..\r\n...b\r\nc\r\n"));
        // A pure ASCII subject stays as it is; only other text is wrapped as an encoded word.
        QCOMPARE(DornSmtp::EncodeSubject(QStringLiteral("Alarm")), QByteArray("Alarm"));
        const QString utf = QStringLiteral("Alarm \u00e9v\u00e9nement");
        QCOMPARE(DornSmtp::EncodeSubject(utf), "=?UTF-8?B?" + utf.toUtf8().toBase64() + "?=");

        // A body line "." travels stuffed and arrives as typed.
        LoopbackSmtpServer server(m_cert);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const Result r = Send(server, 0, QString(), QStringLiteral("a@x.test"), utf, QStringLiteral("x\n.\ny"));
        QCOMPARE(r.code, 0);
        // Sent unstuffed, the "." would have ended the mail there and "y" would have been read as
        // a command.
        QVERIFY(server.message.contains("\r\nx\r\n.\r\ny\r\n"));
        QVERIFY(server.message.contains("Subject: =?UTF-8?B?"));
    }
};

// QTEST_MAIN runs the private slots as tests. The class is declared in a .cpp file, so its moc
// output has to be included below it.
QTEST_MAIN(TestAlarmSmtp)
#include "tst_alarm_smtp.moc"

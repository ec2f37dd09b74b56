// The blocking SMTP client with attachments against a loopback server of the test's own (plain
// and STARTTLS). The client runs on a thread of its own while the server serves the test's loop.

#include "LoopbackSmtpServer.h"

#include "eventcenter/SocketSmtpClient.h"

#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

// Checks SocketSmtpClient by its return codes and by what the server recorded. Its send calls
// block, so Run puts them on a worker thread while the main thread's event loop drives the server.
// The server is therefore touched by the main thread alone, and its records can be read without a
// lock. Tests start listening first, then call Configure, then change single settings, then send.
class TestSocketSmtp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    TestCertificate* m_cert = nullptr;

    // Runs call on a worker thread and serves the server meanwhile; its result.
    int Run(const std::function<int()>& call)
    {
        // Atomic because the worker sets it while the main thread polls it.
        std::atomic<bool> done{false};
        int result = -100;
        std::thread worker([&] {
            result = call();
            done = true;
        });
        // The client's own time-outs (set below) end the call well before this.
        (void)QTest::qWaitFor([&] { return done.load(); }, 180000);
        // Joining is needed even after a timed-out wait: the worker uses the locals here by
        // reference, and a std::thread still joinable at its destruction ends the program. It also
        // makes result visible to this thread.
        worker.join();
        return result;
    }

    // Settings for a send that should work, so a test changes only what it is about. The server
    // must listen already, or the port would be 0. The content has a line "." to exercise
    // dot-stuffing.
    void Configure(SocketSmtpClient& client, const LoopbackSmtpServer& server)
    {
        client.SetServer(QStringLiteral("127.0.0.1"));
        client.SetPort(server.serverPort());
        client.SetSender(QStringLiteral("vms@example.test"));
        client.SetPassword(QStringLiteral("s3cret"));
        client.SetSubject(QStringLiteral("Alarm"));
        client.SetContent(QStringLiteral("line one\n.\nline three"));
        client.SetCaFile(m_cert->caFile);
        client.SetTimeout(60000);
    }

    // Returns the full path, or an empty string when the file could not be opened or written
    // whole. Empty data is fine: 0 bytes written equals size 0.
    QString WriteFile(const QString& name, const QByteArray& data)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return QString();
        return path;
    }

    // The password of Configure in the form the login sends it, for searches in the transcript.
    static QByteArray Password() { return QByteArray("s3cret").toBase64(); }

    // The base64 lines of the part whose file name is name, as they came.
    static QList<QByteArray> PartLines(const QByteArray& message, const QByteArray& name)
    {
        const int head = message.indexOf(" filename=\"" + name + "\"\r\n");
        // An unknown name gives an empty list, the same as a part without content.
        if (head < 0)
            return {};
        const int start = message.indexOf("\r\n\r\n", head) + 4;
        // Base64 text has no "-", so the boundary cannot match inside the data. If no boundary
        // follows, end is -1, the length turns negative and mid takes the rest.
        const int end = message.indexOf("--qwertyuiop", start);
        QList<QByteArray> lines = message.mid(start, end - start).split('\n');
        for (QByteArray& line : lines)
            line = line.trimmed();
        // The line break before the boundary leaves empty entries at the end; dropping them makes
        // an empty file give an empty list.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QSslSocket::supportsSsl());
        QVERIFY(m_dir.isValid());
        m_cert = new TestCertificate(m_dir.path());
        QVERIFY(!m_cert->certificate.isNull());
    }
    void cleanupTestCase() { delete m_cert; }

    void mailsEveryReceiverWithAttachments_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("allowPlain");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("STARTTLS before the login") << int(LoopbackSmtpServer::StartTls) << false << true;
        // The one case where a login without TLS is wanted: the server offers no STARTTLS and the
        // client is told to allow it.
        QTest::newRow("plain login where allowed") << int(LoopbackSmtpServer::Plain) << true << false;
    }
    void mailsEveryReceiverWithAttachments()
    {
        QFETCH(int, mode);
        QFETCH(bool, allowPlain);
        QFETCH(bool, encrypted);
        LoopbackSmtpServer server(m_cert);
        server.mode = LoopbackSmtpServer::Mode(mode);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // 12000 bytes become 16000 Base64 characters, enough for many lines. The pattern includes
        // NUL, CR and LF: i = 0 gives 0, i = 75 gives 525, kept as 13, and i = 38 gives 266, kept
        // as 10. The i / 251 term shifts it slowly.
        QByteArray big(12000, '\0');
        for (int i = 0; i < big.size(); ++i)
            big[i] = char(i * 7 + i / 251);
        const QString one = WriteFile(QStringLiteral("one.bin"), "x");
        const QString large = WriteFile(QStringLiteral("large.bin"), big);
        const QString empty = WriteFile(QStringLiteral("empty.bin"), QByteArray());

        SocketSmtpClient client;
        Configure(client, server);
        client.SetAllowPlainLogin(allowPlain);
        client.AddReceiver(QStringLiteral("a@example.test"));
        client.AddReceiver(QStringLiteral("b@example.test"));
        // A duplicate on purpose: the list must keep the first entry, in order, and send no third
        // mail.
        client.AddReceiver(QStringLiteral("a@example.test"));
        QCOMPARE(client.Receivers(), (QStringList{"a@example.test", "b@example.test"}));
        QVERIFY(client.AddAttachment(one));
        QVERIFY(client.AddAttachment(large));
        QVERIFY(client.AddAttachment(empty));
        QCOMPARE(Run([&] { return client.SendToAll(); }), 0);
        // One result per receiver, in a list as long as Receivers.
        QCOMPARE(client.LastResults(), (QList<int>{0, 0}));
        // Two mails and two answered QUITs: each receiver gets a session of its own.
        QCOMPARE(server.mails, 2);
        QCOMPARE(server.quitsAnswered, 2);
        QCOMPARE(server.tlsDuringAuth, encrypted);
        QCOMPARE(server.transcript.contains(QStringLiteral("STARTTLS")), encrypted);
        // EHLO carries the whole sender, the login its local part alone.
        QVERIFY(server.transcript.contains(QStringLiteral("EHLO vms@example.test")));
        QVERIFY(server.transcript.contains(QString::fromLatin1(QByteArray("vms").toBase64())));
        QVERIFY(server.transcript.contains(QString::fromLatin1(Password())));
        // One receiver per mail, alone in To.
        QCOMPARE(server.transcript.filter(QStringLiteral("RCPT")),
                 (QStringList{"RCPT TO: <a@example.test>", "RCPT TO: <b@example.test>"}));
        // server.message holds both mails one after the other, so a count of 1 for each address
        // shows that neither mail names the other's receiver.
        QCOMPARE(server.message.count("To: a@example.test\r\n"), 1);
        QCOMPARE(server.message.count("To: b@example.test\r\n"), 1);
        QVERIFY(server.message.contains("Content-Type: multipart/mixed;boundary=qwertyuiop\r\n"));
        // The text part arrives as typed: the line "." was stuffed on the wire.
        QVERIFY(server.message.contains("charset=\"gb2312\"\r\n"));
        QVERIFY(server.message.contains("\r\n\r\nline one\r\n.\r\nline three\r\n"));

        // Cut down to the second mail, as PartLines would otherwise find the first one's parts. It
        // also shows that the attachments are sent again in full for a later receiver.
        const QByteArray second = server.message.mid(server.message.lastIndexOf("To: b@example.test"));
        const QList<QByteArray> lines = PartLines(second, "large.bin");
        QByteArray decoded;
        for (const QByteArray& line : lines) {
            // 76 characters is the MIME limit for a Base64 line. Each line is decoded alone, which
            // gives the right bytes only if it holds whole groups of four: 76 / 4 = 19 groups, 57
            // bytes.
            QVERIFY2(line.size() <= 76, line.constData());
            decoded += QByteArray::fromBase64(line);
        }
        QCOMPARE(decoded, big);
        QCOMPARE(PartLines(second, "one.bin"), (QList<QByteArray>{"eA=="}));
        QVERIFY(PartLines(second, "empty.bin").isEmpty());
        QVERIFY(second.contains("--qwertyuiop--\r\n"));
    }

    // An empty loginRefusal means the login is accepted. passwordSent is true just where the
    // session got as far as the login; the other rows must stop before it.
    void refusals_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("startTls");
        QTest::addColumn<bool>("withCa");
        QTest::addColumn<QByteArray>("loginRefusal");
        QTest::addColumn<bool>("missingAttachment");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("passwordSent");
        const int plain = LoopbackSmtpServer::Plain;
        const int tls = LoopbackSmtpServer::StartTls;
        QTest::newRow("535 refused login") << tls << true << true << QByteArray("535 5.7.8 authentication failed")
                                           << false << int(SocketSmtpClient::LoginRefused535) << true;
        QTest::newRow("550 refused login") << tls << true << true << QByteArray("550 5.7.1 not allowed")
                                           << false << int(SocketSmtpClient::LoginRefused550) << true;
        // The login succeeds here, so the password is sent; the failure comes later, while the
        // attachments are written.
        QTest::newRow("missing attachment") << tls << true << true << QByteArray() << true
                                            << int(SocketSmtpClient::AttachmentUnreadable) << true;
        QTest::newRow("no STARTTLS offered") << plain << true << true << QByteArray() << false
                                             << int(SocketSmtpClient::NoSecureLogin) << false;
        // The offer alone is not enough: with the setting off and plain login not allowed, the
        // client has no permitted way to log in.
        QTest::newRow("STARTTLS offered, setting off") << tls << false << true << QByteArray() << false
                                                       << int(SocketSmtpClient::NoSecureLogin) << false;
        QTest::newRow("certificate not trusted") << tls << true << false << QByteArray() << false
                                                 << int(SocketSmtpClient::Failed) << false;
    }
    void refusals()
    {
        QFETCH(int, mode);
        QFETCH(bool, startTls);
        QFETCH(bool, withCa);
        QFETCH(QByteArray, loginRefusal);
        QFETCH(bool, missingAttachment);
        QFETCH(int, result);
        QFETCH(bool, passwordSent);
        LoopbackSmtpServer server(m_cert);
        server.mode = LoopbackSmtpServer::Mode(mode);
        // The reply text doubles as the switch, so a row cannot refuse a login without saying how.
        server.refuseLogin = !loginRefusal.isEmpty();
        server.loginRefusal = loginRefusal;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        SocketSmtpClient client;
        Configure(client, server);
        // Set after Configure, as is the CA file below, since Configure fills in the path that
        // this test may have to clear.
        client.SetStartTls(startTls);
        if (!withCa)
            client.SetCaFile(QString());
        client.SetReceiver(QStringLiteral("a@example.test"));
        if (missingAttachment) {
            QVERIFY(client.AddAttachment(WriteFile(QStringLiteral("there.bin"), "abc")));
            // Adding does not check that the file exists; it is missed only when the mail is sent.
            QVERIFY(client.AddAttachment(m_dir.filePath(QStringLiteral("missing.bin"))));
        }
        QCOMPARE(Run([&] { return client.SendOneMail(); }), result);
        QCOMPARE(server.mails, 0);
        QCOMPARE(server.transcript.contains(QString::fromLatin1(Password())), passwordSent);
        if (missingAttachment) {
            // The first file went out, and the missing one's part header before the failure
            // (the client waits for no reply there: the server may still be reading).
            QTRY_VERIFY_WITH_TIMEOUT(server.message.contains(" filename=\"missing.bin\"\r\n"), 60000);
            // The file holds "abc", three bytes, so its part is a single Base64 line of four
            // characters without padding.
            QCOMPARE(PartLines(server.message, "there.bin"), (QList<QByteArray>{"YWJj"}));
        }
    }

    // Needs no server: these calls must be turned down for their arguments, so they run directly
    // on the test's thread instead of through Run.
    void argumentsAndLists()
    {
        SocketSmtpClient client;
        QCOMPARE(client.SendToAll(), int(SocketSmtpClient::NoReceivers));
        client.SetServer(QStringLiteral("127.0.0.1"));
        client.SetReceiver(QStringLiteral("a@example.test"));
        // A line break would let the subject add a header, and in the receiver below an SMTP
        // command; both must give BadArgument.
        client.SetSubject(QStringLiteral("Alarm\r\nBcc: other@example.test"));
        QCOMPARE(client.SendOneMail(), int(SocketSmtpClient::BadArgument));
        client.SetSubject(QStringLiteral("Alarm"));
        client.SetReceiver(QStringLiteral("a@example.test\nRCPT TO: <other@example.test>"));
        QCOMPARE(client.SendOneMail(), int(SocketSmtpClient::BadArgument));

        // Backslash and slash paths are both taken, and neither file has to exist.
        QVERIFY(client.AddAttachment(QStringLiteral("C:\\Picture\\alarm.jpg")));
        QVERIFY(client.AddAttachment(QStringLiteral("/tmp/a.jpg")));
        // This path has 1 + 255 = 256 characters. The next two fix the limit of the name alone:
        // 128 characters are refused, 127 accepted.
        QVERIFY(!client.AddAttachment(QStringLiteral("/") + QString(255, QLatin1Char('p'))));
        QVERIFY(!client.AddAttachment(QStringLiteral("/tmp/") + QString(128, QLatin1Char('n'))));
        QVERIFY(client.AddAttachment(QStringLiteral("/tmp/") + QString(127, QLatin1Char('n'))));
        // Three of the five calls were accepted; the refused ones must leave nothing in the list.
        QCOMPARE(client.AttachmentCount(), 3);
        client.RemoveAttachment(QStringLiteral("/tmp/a.jpg"));
        QCOMPARE(client.AttachmentCount(), 2);
        client.RemoveAllAttachments();
        QCOMPARE(client.AttachmentCount(), 0);
    }
};

// Without a GUI application; the QCoreApplication it makes supplies the event loop that the
// server's sockets need.
QTEST_GUILESS_MAIN(TestSocketSmtp)
#include "tst_socket_smtp.moc"

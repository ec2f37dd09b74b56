/*
 * Builds a throwaway TLS identity and plays the server side of scripted SMTP sessions on the
 * thread's event loop. TestCertificate is made first; the server keeps only a pointer to it, so it
 * must outlive the server. A test sets the public switches before a client connects.
 * incomingConnection then wires the socket to OnRead, which cuts the bytes into lines and either
 * collects them as mail text or hands them to Command for a reply. The public records pile up over
 * sessions, while socket, buffer and DATA flag are set anew for each connection.
 */
#pragma once

// A small SMTP server on 127.0.0.1 for the tests: plain, implicit TLS or with STARTTLS, with its
// own self-signed certificate (made at start, valid for 127.0.0.1). It records the transcript
// and can refuse a login, a receiver, or drop the connection in the middle of DATA.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

struct TestCertificate
{
    QSslCertificate certificate;
    QSslKey key;
    QString caFile;

    explicit TestCertificate(const QString& folder)
    {
        EVP_PKEY* pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048));
        X509* x509 = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
        // Validity starts an hour back, so a clock slightly behind still accepts it, and ends 3600
        // * 24 * 365 = 31,536,000 seconds from now.
        X509_gmtime_adj(X509_getm_notBefore(x509), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x509), 3600L * 24 * 365);
        X509_set_pubkey(x509, pkey);
        X509_NAME* name = X509_get_subject_name(x509);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        // Issuer equals subject and the key signs itself, so this one certificate is both the
        // server's and the CA a client has to load.
        X509_set_issuer_name(x509, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, x509, x509, nullptr, nullptr, 0);
        // A client that connects by address matches it against an IP entry here. X509_add_ext
        // stores a copy, so ext is freed at once.
        if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
            X509_add_ext(x509, ext, -1);
            X509_EXTENSION_free(ext);
        }
        if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_basic_constraints, "critical,CA:TRUE")) {
            X509_add_ext(x509, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // The signature covers the names, dates and extensions, so it has to come after all of
        // them are set.
        X509_sign(x509, pkey, EVP_sha256());
        BIO* certBio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(certBio, x509);
        BIO* keyBio = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(keyBio, pkey, nullptr, nullptr, 0, nullptr, nullptr);
        char* data = nullptr;
        // data points into the BIO's own memory; the QByteArray copies it, which must happen
        // before BIO_free.
        long len = BIO_get_mem_data(certBio, &data);
        const QByteArray certPem(data, int(len));
        len = BIO_get_mem_data(keyBio, &data);
        const QByteArray keyPem(data, int(len));
        BIO_free(certBio);
        BIO_free(keyBio);
        X509_free(x509);
        EVP_PKEY_free(pkey);
        certificate = QSslCertificate(certPem, QSsl::Pem);
        key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
        // Only the certificate goes to disk, for clients to load as their CA; the private key
        // stays in memory.
        caFile = folder + QStringLiteral("/test-ca.pem");
        QFile file(caFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(certPem);
    }
};

class LoopbackSmtpServer : public QTcpServer
{
    Q_OBJECT
public:
    enum Mode { Plain, ImplicitTls, StartTls };

    Mode mode = Plain;
    bool refuseLogin = false;
    QByteArray loginRefusal = "535 5.7.8 authentication failed"; // the reply of a refused login
    QByteArray refuseReceiver;      // this RCPT gets 550
    bool dropInData = false;        // close after the first line of the message
    bool answerQuit = true;         // false: QUIT gets no answer, the server just closes
    int quitsAnswered = 0;          // 221 replies sent
    QStringList transcript;         // every command line the client sent (AUTH answers included)
    // Never cleared here: a second mail is appended after the first.
    QByteArray message;             // the DATA part without the final dot line
    bool tlsDuringAuth = false;
    int mails = 0;

    LoopbackSmtpServer(const TestCertificate* cert) : m_cert(cert) {}

protected:
    // Takes the socket over itself instead of queueing a pending connection. The newest connection
    // becomes m_socket, the one that Reply and OnRead work on.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        QSslConfiguration config = socket->sslConfiguration();
        config.setLocalCertificate(m_cert->certificate);
        config.setPrivateKey(m_cert->key);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->setSslConfiguration(config);
        m_socket = socket;
        m_inData = false;
        m_buffer.clear();
        connect(socket, &QSslSocket::readyRead, this, &LoopbackSmtpServer::OnRead);
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        if (mode == ImplicitTls) {
            // With implicit TLS the greeting must wait for the handshake, so it hangs on the
            // encrypted signal.
            connect(socket, &QSslSocket::encrypted, this, [this] { Reply("220 loopback ESMTP ready"); });
            socket->startServerEncryption();
        } else {
            Reply("220 loopback ESMTP ready");
        }
    }

private:
    void Reply(const QByteArray& line)
    {
        if (m_socket)
            m_socket->write(line + "\r\n");
    }

    // A read may bring half a line or several, so the bytes gather in m_buffer and only lines
    // ended by CR LF are taken out. Mail text never reaches the transcript.
    void OnRead()
    {
        m_buffer += m_socket->readAll();
        int end;
        // m_socket is tested on each round because Command can drop the connection and set it to
        // null.
        while (m_socket && (end = m_buffer.indexOf("\r\n")) >= 0) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            if (m_inData) {
                // The end mark is compared before unstuffing: "." ends the mail, while ".." is
                // text and becomes ".".
                if (line == ".") {
                    m_inData = false;
                    ++mails;
                    Reply("250 2.0.0 queued");
                    continue;
                }
                // Undo the dot-stuffing as a real server does.
                message += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
                // The final dot line is never reached on this path, so mails is not raised.
                if (dropInData) {
                    m_socket->abort();
                    m_socket = nullptr;
                    return;
                }
                continue;
            }
            transcript << QString::fromUtf8(line);
            Command(line);
        }
    }

    void Command(const QByteArray& line)
    {
        // The verb runs to the first space, or is the whole line without one: "RCPT TO:<a>" gives
        // "RCPT". Upper-casing makes it case-insensitive.
        const QByteArray verb = line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' ')).toUpper();
        // Login answers are data, not commands, so they are taken before the verb is looked at.
        if (m_authStep == 1) {
            m_authStep = 2;
            return Reply("334 UGFzc3dvcmQ6");
        }
        if (m_authStep == 2) {
            m_authStep = 0;
            return Reply(refuseLogin ? loginRefusal : QByteArray("235 2.7.0 accepted"));
        }
        if (verb == "EHLO") {
            // A multi-line reply, read whole by the client.
            Reply("250-loopback greets you");
            Reply("250-8BITMIME");
            // Offered only before the upgrade; the EHLO sent again under TLS no longer lists it.
            if (mode == StartTls && !m_socket->isEncrypted())
                Reply("250-STARTTLS");
            return Reply("250 AUTH LOGIN PLAIN");
        }
        if (verb == "STARTTLS") {
            // The go-ahead has to leave unencrypted, hence before the handshake starts.
            Reply("220 2.0.0 ready for TLS");
            m_socket->startServerEncryption();
            return;
        }
        if (verb == "AUTH") {
            tlsDuringAuth = m_socket->isEncrypted();
            m_authStep = 1;
            return Reply("334 VXNlcm5hbWU6");
        }
        if (verb == "MAIL")
            return Reply("250 2.1.0 ok");
        if (verb == "RCPT") {
            // The empty check matters: every line contains an empty pattern, so without it each
            // receiver would be refused.
            if (!refuseReceiver.isEmpty() && line.contains(refuseReceiver))
                return Reply("550 5.1.1 no such user");
            return Reply("250 2.1.5 ok");
        }
        if (verb == "DATA") {
            m_inData = true;
            return Reply("354 end with <CRLF>.<CRLF>");
        }
        if (verb == "QUIT") {
            if (!answerQuit) {
                m_socket->abort();
                m_socket = nullptr;
                return;
            }
            ++quitsAnswered;
            Reply("221 bye");
            // Unlike abort, this lets the pending 221 go out before the socket closes.
            m_socket->disconnectFromHost();
            return;
        }
        Reply("502 5.5.2 unknown");
    }

    const TestCertificate* m_cert;
    QSslSocket* m_socket = nullptr;
    QByteArray m_buffer;
    bool m_inData = false;
    // 0 outside a login, 1 while the first answer is awaited, 2 while the second is.
    int m_authStep = 0;
};

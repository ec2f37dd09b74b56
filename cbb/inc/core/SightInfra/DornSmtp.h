#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QSslConfiguration;
class QSslSocket;
class QTimer;

// Sends one plain-text mail over SMTP (Qt Network). Encryption 0 none (STARTTLS is used when the
// server offers it, and required before a user name and password go out), 1 implicit TLS, 2
// STARTTLS. The server's certificate is verified (system CAs plus an optional extra CA file).
// EHLO names this host; every reply is checked; one RCPT per receiver (split at ";" or ",");
// the body is UTF-8, dot-stuffed, with CR LF line ends; the subject is RFC 2047 encoded.
// After the message is accepted the session ends with QUIT and its 221 (or the time-out, at most
// 10 s). One SignalStatus per SendMail, on the thread the sender lives on.
class DornSmtp : public QObject
{
    Q_OBJECT
public:
    enum Status {
        Sent = 0,
        LoginRefused = -1,
        ConnectFailed = 1,      // no connection, or the greeting or EHLO refused
        TlsFailed = 2,          // STARTTLS refused or the TLS handshake / certificate failed
        SenderRefused = 3,
        ReceiverRefused = 4,    // a RCPT refused (every receiver is tried first)
        DataRefused = 5,        // DATA or the message refused
        ConnectionLost = 6,     // closed by the server before the end
        TimedOut = 7,
        NoSecureLogin = 8,      // a user is set but the server offers no STARTTLS
        BadArgument = 9,        // empty server or receivers, line breaks in sender, receivers or subject
        Busy = 10,              // SendMail while a mail is under way
    };

    DornSmtp(const QString& server, const QString& user, const QString& password, quint16 port,
             quint8 encryption, QObject* parent = nullptr);

    // The TLS set-up of a mail server's socket: peers verified against the system's CAs plus
    // those of caFile (PEM), when given.
    static QSslConfiguration SslConfiguration(const QString& caFile);
    ~DornSmtp() override;

    void SetNotify(bool notify) { m_notify = notify; }
    void SetWriteLog(bool writeLog) { m_writeLog = writeLog; }
    void SetCaFile(const QString& file) { m_caFile = file; }
    void SetTimeout(int ms) { m_timeoutMs = ms; }
    // The name EHLO gives (this host's by default).
    void SetHeloName(const QString& name) { m_helo = name; }

    // Starts sending; 0, or the status (also signalled) when it cannot start.
    int SendMail(const QString& from, const QString& to, const QString& subject, const QString& body);

    // Both helpers are what SendMail sends (for the tests of the wire format).
    static QByteArray EncodeSubject(const QString& subject);
    static QByteArray DotStuff(const QString& body);

signals:
    void SignalStatus(int code, bool notify, bool writelog, void* smtp);

private:
    enum class Step { Idle, Greeting, Ehlo, StartTls, Ehlo2, AuthLogin, AuthUser, AuthPass, MailFrom, Rcpt, Data, Body, Quit };

    void OnReadyRead();
    void OnReply(int code, const QStringList& lines);
    void OnEncrypted();
    void OnDisconnected();
    void Send(const QByteArray& line);
    void SendEhlo();
    void AfterEhlo(const QStringList& lines);
    void StartAuthOrMail();
    void SendNextRcpt();
    void Finish(int status);

    QString m_server;
    QString m_user;
    QString m_password;
    quint16 m_port;
    quint8 m_encryption;
    bool m_notify = false;
    bool m_writeLog = false;
    QString m_caFile;
    int m_timeoutMs = 30000;
    QString m_helo;

    QSslSocket* m_socket = nullptr;
    QTimer* m_timer = nullptr;
    Step m_step = Step::Idle;
    QByteArray m_buffer;
    QStringList m_replyLines;
    bool m_tls = false;
    bool m_finished = true;
    QByteArray m_from;
    QList<QByteArray> m_receivers;
    int m_rcptIndex = 0;
    int m_rcptRefused = 0;
    QByteArray m_message;
};

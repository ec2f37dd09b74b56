#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QSslSocket;

// Sends a plain-text mail with file attachments to each of its receivers, one mail and one
// connection per receiver, logging in with AUTH LOGIN (the login name is the sender address up
// to its "@"). The calls block (sockets with their own waits), so run them on a worker thread.
//
// Protection of the login: when the server offers STARTTLS and SetStartTls is on (the default),
// the session is encrypted before AUTH, and the server's certificate is verified (system CAs plus
// an optional CA file). A user name and password never cross a plain connection unless
// SetAllowPlainLogin(true) says so; otherwise SendOneMail ends with NoSecureLogin before AUTH.
//
// The text part is sent as GB2312 when every character fits, else as UTF-8; lines are dot-stuffed
// with CR LF ends. Attachments are base64 in lines of 76 characters. Lines exchanged are written
// to the debug log, never the login name or the password.
class SocketSmtpClient
{
public:
    enum Result {
        NoReceivers = -1,          // SendToAll with an empty receiver list
        Sent = 0,
        Failed = 1,                // no connection, a transfer failure, or a reply refusing the mail
        LoginRefused550 = 2,       // the login's last reply holds "550"
        LoginRefused535 = 3,       // the login's last reply holds "535"
        AttachmentUnreadable = 4,  // an attachment file cannot be opened
        NoSecureLogin = 5,         // the login would go out unencrypted and that is not allowed
        BadArgument = 6,           // no server, or a line break in sender, receiver or subject
    };

    SocketSmtpClient();
    SocketSmtpClient(int port, const QString& server, const QString& sender, const QString& password,
                     const QString& receiver, const QString& subject, const QString& content);
    ~SocketSmtpClient();
    SocketSmtpClient(const SocketSmtpClient&) = delete;
    SocketSmtpClient& operator=(const SocketSmtpClient&) = delete;

    void SetPort(int port) { m_port = port; }
    void SetServer(const QString& server) { m_server = server; }
    void SetSender(const QString& sender) { m_sender = sender; }
    void SetPassword(const QString& password) { m_password = password; }
    void SetReceiver(const QString& receiver) { m_receiver = receiver; }
    void SetSubject(const QString& subject) { m_subject = subject; }
    void SetContent(const QString& content) { m_content = content; }

    void SetStartTls(bool startTls) { m_startTls = startTls; }
    void SetAllowPlainLogin(bool allow) { m_allowPlainLogin = allow; }
    void SetCaFile(const QString& file) { m_caFile = file; }
    // Time each connect, handshake, send and reply may take (ms).
    void SetTimeout(int ms) { m_timeoutMs = ms; }

    // Appends the address unless an equal one is listed.
    void AddReceiver(const QString& address);
    QStringList Receivers() const { return m_receivers; }
    // Records the path and its file name (after the last "/" or "\"); a path of 256 bytes or more
    // or a file name of 128 bytes or more is not recorded (false).
    bool AddAttachment(const QString& path);
    // Forgets the first attachment of this path.
    void RemoveAttachment(const QString& path);
    void RemoveAllAttachments();
    int AttachmentCount() const { return m_attachments.size(); }

    // One mail per receiver, in list order; NoReceivers for an empty list, else 0 (the results
    // of the single mails are in LastResults).
    int SendToAll();
    QList<int> LastResults() const { return m_lastResults; }
    // One mail to the current receiver (SetReceiver); a Result.
    int SendOneMail();

private:
    struct Attachment
    {
        QString name;
        QString path;
    };

    bool Connect();
    int Login();
    bool SendHead();
    bool SendTextBody();
    int SendAttachments();
    bool SendEnd();
    bool SendText(const QByteArray& text, bool logged = true);
    // Reads one whole reply (all its lines); false on a socket error or time-out.
    bool ReceiveReply();
    bool ReplyIs(char firstDigit) const;
    void Close();

    int m_port = 25;
    QString m_server;
    QString m_sender;
    QString m_password;
    QString m_receiver;
    QString m_subject;
    QString m_content;
    bool m_startTls = true;
    bool m_allowPlainLogin = false;
    QString m_caFile;
    int m_timeoutMs = 30000;

    std::unique_ptr<QSslSocket> m_socket;
    QByteArray m_reply; // the last reply, its lines joined by "\n"
    QStringList m_receivers;
    QList<Attachment> m_attachments;
    QList<int> m_lastResults;
};

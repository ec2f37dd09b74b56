/*
 * Sends mails over a blocking SMTP session, one connection per receiver. SendOneMail runs the
 * steps in the order the protocol needs: connect and greeting, login (with STARTTLS when wanted
 * and offered), envelope and header, text part, attachments, closing boundary. The steps share the
 * socket and m_reply, which ReceiveReply overwrites, so a reply has to be examined before the next
 * one is read. The first step that fails ends the mail, and its result is returned after the
 * socket is closed.
 */
#include "eventcenter/SocketSmtpClient.h"

#include <SightInfra/DornSmtp.h>

#include <QFile>
#include <QLoggingCategory>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTextCodec>

Q_LOGGING_CATEGORY(lcSocketSmtp, "dorn.smtp.socket")

namespace {

// The header, the opening line of each part and the closing line have to carry the same boundary.
const char* const kBoundary = "qwertyuiop";
// Bytes of an attachment read at a time: a whole number of 57-byte groups, each one base64
// line of 76 characters.
const int kLineBytes = 57;
// 5700 bytes, which make 100 lines. As 57 is divisible by three, base64 padding can appear only on
// the last line of a file.
const int kReadBytes = kLineBytes * 100;
// A reply longer than this is no SMTP server's.
const int kMaxReply = 64 * 1024;

// Addresses and subject are put into single command or header lines; a line break inside one would
// end that line early and turn the rest into a line of its own.
bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// A file name as it may stand between the quotes of a part header.
QByteArray QuotedName(const QString& name)
{
    // Control characters, quotes and backslashes become underscores, since they would end or alter
    // the quoted string.
    QString safe;
    for (QChar c : name)
        safe += c.unicode() < 0x20 || c == QLatin1Char('"') || c == QLatin1Char('\\') ? QLatin1Char('_') : c;
    return DornSmtp::EncodeSubject(safe);
}

} // namespace

SocketSmtpClient::SocketSmtpClient() = default;

SocketSmtpClient::SocketSmtpClient(int port, const QString& server, const QString& sender, const QString& password,
                                   const QString& receiver, const QString& subject, const QString& content)
    : m_port(port), m_server(server), m_sender(sender), m_password(password), m_receiver(receiver),
      m_subject(subject), m_content(content)
{
}

SocketSmtpClient::~SocketSmtpClient()
{
    RemoveAllAttachments();
    Close();
    m_password.fill(QLatin1Char('\0'));
}

void SocketSmtpClient::AddReceiver(const QString& address)
{
    if (!m_receivers.contains(address))
        m_receivers.append(address);
}

bool SocketSmtpClient::AddAttachment(const QString& path)
{
    // The last separator of either kind counts. Without one the index is -1, and mid(0) takes the
    // whole path as the name.
    const int slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    // Both limits count UTF-8 bytes, not characters: a path may have up to 255 and a name up to
    // 127.
    if (path.toUtf8().size() >= 256 || name.toUtf8().size() >= 128)
        return false;
    m_attachments.append({name, path});
    return true;
}

void SocketSmtpClient::RemoveAttachment(const QString& path)
{
    for (int i = 0; i < m_attachments.size(); ++i) {
        // Only the first match goes. AddAttachment accepts the same path twice, and such a pair
        // needs two calls.
        if (m_attachments.at(i).path == path) {
            m_attachments.removeAt(i);
            return;
        }
    }
}

void SocketSmtpClient::RemoveAllAttachments()
{
    m_attachments.clear();
}

int SocketSmtpClient::SendToAll()
{
    // Gets one result per receiver, in the order of m_receivers. A failed mail does not stop the
    // following ones, and the return value of 0 says only that all were tried.
    m_lastResults.clear();
    if (m_receivers.isEmpty())
        return NoReceivers;
    for (const QString& receiver : qAsConst(m_receivers)) {
        m_receiver = receiver;
        m_lastResults.append(SendOneMail());
    }
    return 0;
}

int SocketSmtpClient::SendOneMail()
{
    // Checked before connecting, so bad input costs no network wait.
    if (m_server.trimmed().isEmpty() || m_receiver.trimmed().isEmpty() || HasLineBreak(m_sender)
        || HasLineBreak(m_receiver) || HasLineBreak(m_subject))
        return BadArgument;
    // The steps run in a lambda so that each early return still passes through Close below.
    const int result = [this] {
        if (!Connect())
            return int(Failed);
        const int login = Login();
        if (login != 0)
            return login;
        if (!SendHead() || !SendTextBody())
            return int(Failed);
        const int attachments = SendAttachments();
        if (attachments != 0)
            return attachments;
        return SendEnd() ? int(Sent) : int(Failed);
    }();
    Close();
    return result;
}

void SocketSmtpClient::Close()
{
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
}

bool SocketSmtpClient::Connect()
{
    Close();
    m_socket = std::make_unique<QSslSocket>();
    m_socket->setSslConfiguration(DornSmtp::SslConfiguration(m_caFile));
    m_socket->setPeerVerifyName(m_server);
    // Opens a plain TCP connection; encryption starts only in Login, after STARTTLS.
    m_socket->connectToHost(m_server, quint16(m_port));
    if (!m_socket->waitForConnected(m_timeoutMs)) {
        qCDebug(lcSocketSmtp) << "connect to" << m_server << m_port << "failed:" << m_socket->errorString();
        return false;
    }
    // The greeting: a server that turns the session down says so here.
    return ReceiveReply() && ReplyIs('2');
}

int SocketSmtpClient::Login()
{
    const QByteArray ehlo = "EHLO " + m_sender.toUtf8() + "\r\n";
    if (!SendText(ehlo) || !ReceiveReply() || !ReplyIs('2'))
        return Failed;
    // A server that does not offer STARTTLS is no failure yet: the session goes on unencrypted,
    // and the check before the login decides whether it may continue.
    if (m_startTls && m_reply.toUpper().contains("STARTTLS")) {
        if (!SendText("STARTTLS\r\n") || !ReceiveReply() || !ReplyIs('2'))
            return Failed;
        m_socket->startClientEncryption();
        if (!m_socket->waitForEncrypted(m_timeoutMs)) {
            qCDebug(lcSocketSmtp) << "TLS handshake failed:" << m_socket->errorString();
            return Failed;
        }
        // The capabilities before TLS no longer count.
        if (!SendText(ehlo) || !ReceiveReply() || !ReplyIs('2'))
            return Failed;
    }
    // Stands before AUTH because base64 hides nothing: on a plain connection the password could be
    // read. Without m_allowPlainLogin the login ends here.
    if (!m_socket->isEncrypted() && !m_allowPlainLogin) {
        qCDebug(lcSocketSmtp) << "no login over an unencrypted connection";
        return NoSecureLogin;
    }
    // The login name is the sender up to the first @, or the whole sender when there is none.
    const int at = m_sender.indexOf(QLatin1Char('@'));
    const QByteArray login = (at < 0 ? m_sender : m_sender.left(at)).toUtf8().toBase64();
    bool ok = SendText("AUTH LOGIN\r\n") && ReceiveReply();
    if (!ok)
        return Failed;
    // A server that does not ask for the name (no 334) gets neither name nor password.
    if (ReplyIs('3')) {
        // Passing false keeps the name, and the password below, out of the debug log.
        if (!SendText(login + "\r\n", false) || !ReceiveReply())
            return Failed;
        if (ReplyIs('3') && (!SendText(m_password.toUtf8().toBase64() + "\r\n", false) || !ReceiveReply()))
            return Failed;
    }
    // These two refusals have results of their own, so they are looked for before the general
    // test, which would report them as Failed.
    if (m_reply.contains("550"))
        return LoginRefused550;
    if (m_reply.contains("535"))
        return LoginRefused535;
    return ReplyIs('2') ? int(Sent) : int(Failed);
}

bool SocketSmtpClient::SendHead()
{
    // The envelope has a fixed order, sender, receiver, then DATA. DATA is answered with a 3xx
    // code, which asks for the mail itself, where the other two need 2xx.
    if (!SendText("MAIL FROM: <" + m_sender.toUtf8() + ">\r\n") || !ReceiveReply() || !ReplyIs('2'))
        return false;
    if (!SendText("RCPT TO: <" + m_receiver.toUtf8() + ">\r\n") || !ReceiveReply() || !ReplyIs('2'))
        return false;
    if (!SendText("DATA\r\n") || !ReceiveReply() || !ReplyIs('3'))
        return false;
    QByteArray header;
    header += "From: " + m_sender.toUtf8() + "\r\n";
    header += "To: " + m_receiver.toUtf8() + "\r\n";
    header += "Subject: " + DornSmtp::EncodeSubject(m_subject) + "\r\n";
    header += "MIME-Version: 1.0\r\n";
    header += QByteArray("Content-Type: multipart/mixed;boundary=") + kBoundary + "\r\n";
    // The empty line ends the mail's header; what follows belongs to the body.
    header += "\r\n";
    return SendText(header);
}

bool SocketSmtpClient::SendTextBody()
{
    QTextCodec* gb = QTextCodec::codecForName("GB2312");
    // GB2312 is used only if it can encode the whole text, otherwise UTF-8. The same flag picks
    // the charset named in the part's header, so the two agree.
    const bool useGb = gb && gb->canEncode(m_content);
    QString text = m_content;
    // The pairs are replaced first; the other way round, "\r\n" would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Dot-stuffed, so that a line "." in the text does not end the mail.
    QByteArray body;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = useGb ? gb->fromUnicode(lines.at(i)) : lines.at(i).toUtf8();
        if (line.startsWith('.'))
            line.prepend('.');
        body += line;
        if (i + 1 < lines.size())
            body += "\r\n";
    }
    QByteArray part = QByteArray("--") + kBoundary + "\r\n";
    part += useGb ? "Content-Type: text/plain;charset=\"gb2312\"\r\n" : "Content-Type: text/plain;charset=\"UTF-8\"\r\n";
    part += "Content-Transfer-Encoding: 8bit\r\n\r\n";
    part += body + "\r\n\r\n";
    return SendText(part);
}

int SocketSmtpClient::SendAttachments()
{
    for (const Attachment& a : qAsConst(m_attachments)) {
        const QByteArray name = QuotedName(a.name);
        QByteArray head = QByteArray("--") + kBoundary + "\r\n";
        head += "Content-Type: application/octet-stream;\r\n";
        head += " name=\"" + name + "\"\r\n";
        head += "Content-Transfer-Encoding: base64\r\n";
        head += "Content-Disposition: attachment;\r\n";
        head += " filename=\"" + name + "\"\r\n";
        head += "\r\n";
        if (!SendText(head))
            return Failed;
        QFile file(a.path);
        // The part's head is already sent by now, so the mail cannot go on without the file.
        // Returning here skips SendEnd, and without its final dot the server has no complete mail.
        if (!file.open(QIODevice::ReadOnly)) {
            qCDebug(lcSocketSmtp) << "attachment cannot be opened:" << a.path;
            return AttachmentUnreadable;
        }
        qint64 total = 0;
        for (;;) {
            const QByteArray block = file.read(kReadBytes);
            // A file of exactly 5700 bytes fills the first block, so the second read is empty and
            // ends the loop here. An empty file has total 0, gets past this and sends one empty
            // line.
            if (block.isEmpty() && total > 0)
                break;
            QByteArray lines;
            for (int i = 0; i < block.size(); i += kLineBytes)
                lines += block.mid(i, kLineBytes).toBase64() + "\r\n";
            if (block.isEmpty())
                lines = "\r\n"; // an empty file: an empty part
            if (!SendText(lines, false))
                return Failed;
            total += block.size();
            // A short block is the last: 6000 bytes are read as 5700 and 300, with no third read.
            if (block.size() < kReadBytes)
                break;
        }
        // A read error also ends the loop with a short or empty block, so only this check tells it
        // from the end of the file.
        if (file.error() != QFileDevice::NoError)
            return AttachmentUnreadable;
        qCDebug(lcSocketSmtp) << "attachment sent:" << a.name << total << "bytes";
    }
    return 0;
}

bool SocketSmtpClient::SendEnd()
{
    // The parts before end with a line break, so the boundary starts a line. The lone dot ends
    // DATA, and the 2xx reply to it is the server's acceptance.
    if (!SendText(QByteArray("--") + kBoundary + "--\r\n.\r\n") || !ReceiveReply() || !ReplyIs('2'))
        return false;
    // The mail is accepted; QUIT and its 221 end the session as the server expects, and a
    // server that closes instead does not undo the mail.
    if (SendText("QUIT\r\n"))
        ReceiveReply();
    return true;
}

bool SocketSmtpClient::SendText(const QByteArray& text, bool logged)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    if (m_socket->write(text) != text.size())
        return false;
    // Waits until the socket has passed on all bytes; the timeout applies to each wait, not to the
    // whole text.
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(m_timeoutMs)) {
            qCDebug(lcSocketSmtp) << "send failed:" << m_socket->errorString();
            return false;
        }
    }
    if (logged)
        qCDebug(lcSocketSmtp).noquote() << "C:" << QString::fromUtf8(text).trimmed();
    return true;
}

bool SocketSmtpClient::ReceiveReply()
{
    m_reply.clear();
    if (!m_socket)
        return false;
    for (;;) {
        while (!m_socket->canReadLine()) {
            // Stops a server that sends without a line end from filling memory; the size check
            // further down does the same for a reply of very many lines.
            if (m_socket->bytesAvailable() > kMaxReply || !m_socket->waitForReadyRead(m_timeoutMs)) {
                qCDebug(lcSocketSmtp) << "no reply:" << m_socket->errorString();
                return false;
            }
        }
        QByteArray line = m_socket->readLine(kMaxReply);
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        qCDebug(lcSocketSmtp).noquote() << "S:" << QString::fromUtf8(line);
        // Lines are joined with a single '\n', which ReplyIs relies on to find the last one.
        if (!m_reply.isEmpty())
            m_reply += '\n';
        m_reply += line;
        if (m_reply.size() > kMaxReply)
            return false;
        // "ddd-" continues a reply; "ddd " or a bare "ddd" ends it.
        if (line.size() < 4 || line.at(3) != '-')
            return true;
    }
}

bool SocketSmtpClient::ReplyIs(char firstDigit) const
{
    // The code of a multi-line reply is on its last line.
    const int last = m_reply.lastIndexOf('\n') + 1;
    // An empty reply has no first digit and matches nothing.
    return m_reply.size() > last && m_reply.at(last) == firstDigit;
}

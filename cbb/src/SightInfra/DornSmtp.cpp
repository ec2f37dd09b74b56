/*
 * Sends one plain text mail at a time over SMTP without blocking, driven by socket signals and so
 * by the event loop. SendMail checks the input, builds the whole message and starts the
 * connection. OnReadyRead then puts the server's replies together, and OnReply checks each against
 * m_step, the step whose answer is awaited, before it sends the next command. Success, refusal,
 * timeout and lost connection all end in Finish, which closes the socket and emits SignalStatus
 * once for each started mail.
 */
#include "SightInfra/DornSmtp.h"

#include <QDateTime>
#include <QFile>
#include <QHostInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace {

// A line break inside a header value or an address would end that line and begin a new header or
// command, so SendMail refuses such input.
bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

QByteArray Address(const QString& text)
{
    QString address = text.trimmed();
    // "Name <a@b>" gives a@b.
    const int open = address.lastIndexOf(QLatin1Char('<'));
    const int close = address.lastIndexOf(QLatin1Char('>'));
    // Text without a bracket pair in this order is used whole.
    if (open >= 0 && close > open)
        address = address.mid(open + 1, close - open - 1).trimmed();
    return address.toUtf8();
}

} // namespace

DornSmtp::DornSmtp(const QString& server, const QString& user, const QString& password, quint16 port,
                   quint8 encryption, QObject* parent)
    : QObject(parent), m_server(server), m_user(user), m_password(password), m_port(port),
      m_encryption(encryption), m_helo(QHostInfo::localHostName())
{
}

DornSmtp::~DornSmtp()
{
    if (m_socket) {
        // Signals are cut first, because abort can emit disconnected, which would run Finish and
        // emit a status from an object being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

QByteArray DornSmtp::EncodeSubject(const QString& subject)
{
    bool ascii = true;
    for (QChar c : subject) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            ascii = false;
    }
    // A plain subject containing "=?" is encoded too, as a mail reader could take it for an
    // already encoded word.
    if (ascii && !subject.contains(QStringLiteral("=?")))
        return subject.toLatin1();
    return "=?UTF-8?B?" + subject.toUtf8().toBase64() + "?=";
}

QByteArray DornSmtp::DotStuff(const QString& body)
{
    QString text = body;
    // Pairs are replaced before single CRs; the other way round, one CRLF would become two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Text ending in a line break leaves an empty last piece, which is not a line of its own.
        // An empty body gives no lines at all.
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        QByteArray line = lines[i].toUtf8();
        // A line with a single dot ends the mail in SMTP, so a leading dot is doubled and the
        // server takes one off again: ".b" travels as "..b".
        if (line.startsWith('.'))
            line.prepend('.');
        out += line + "\r\n";
    }
    return out;
}

// A return of 0 means only that the send has started; the result comes later through SignalStatus.
// Busy and BadArgument are both returned and emitted before the call returns.
int DornSmtp::SendMail(const QString& from, const QString& to, const QString& subject, const QString& body)
{
    if (!m_finished) {
        emit SignalStatus(Busy, m_notify, m_writeLog, this);
        return Busy;
    }
    m_receivers.clear();
    const QStringList parts = to.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (!part.trimmed().isEmpty())
            m_receivers.append(Address(part));
    }
    if (m_server.trimmed().isEmpty() || m_receivers.isEmpty() || HasLineBreak(from) || HasLineBreak(to)
        || HasLineBreak(subject) || HasLineBreak(m_user)) {
        m_finished = true;
        emit SignalStatus(BadArgument, m_notify, m_writeLog, this);
        return BadArgument;
    }
    m_from = Address(from);
    m_message = "From: " + from.trimmed().toUtf8() + "\r\n";
    m_message += "To: " + to.trimmed().toUtf8() + "\r\n";
    m_message += "Subject: " + EncodeSubject(subject) + "\r\n";
    {
        const QDateTime now = QDateTime::currentDateTime();
        // The offset is in minutes, and sign and digits are formed apart: -210 gives -0330. The C
        // locale keeps day and month names English, as the mail format demands.
        const int offset = now.offsetFromUtc() / 60;
        m_message += "Date: " + QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1();
        m_message += QStringLiteral("%1%2%3\r\n")
                         .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                         .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                         .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'))
                         .toLatin1();
    }
    m_message += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                 "Content-Transfer-Encoding: 8bit\r\n\r\n";
    m_message += DotStuff(body);
    // The closing dot must stand on its own line. It does, because the headers and every line from
    // DotStuff end in CRLF, even with an empty body.
    m_message += ".\r\n";

    m_finished = false;
    m_tls = false;
    m_rcptIndex = 0;
    m_rcptRefused = 0;
    m_buffer.clear();
    m_replyLines.clear();
    delete m_socket;
    m_socket = new QSslSocket(this);
    m_socket->setSslConfiguration(SslConfiguration(m_caFile));
    m_socket->setPeerVerifyName(m_server);
    connect(m_socket, &QSslSocket::readyRead, this, &DornSmtp::OnReadyRead);
    connect(m_socket, &QSslSocket::encrypted, this, &DornSmtp::OnEncrypted);
    connect(m_socket, &QSslSocket::disconnected, this, &DornSmtp::OnDisconnected);
    // A close by the server may arrive both here and as disconnected; Finish acts on the first.
    // Other errors before the greeting is answered count as a failed connection, or as a TLS
    // failure when encryption is 1, and later ones as a lost connection.
    connect(m_socket, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) {
                if (error == QAbstractSocket::RemoteHostClosedError)
                    return OnDisconnected();
                Finish(m_step == Step::Idle || m_step == Step::Greeting ? (m_encryption == 1 ? TlsFailed : ConnectFailed)
                                                                        : ConnectionLost);
            });
    // No certificate error is ignored; the first one ends the send before any mail data goes out.
    connect(m_socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this,
            [this](const QList<QSslError>&) { Finish(TlsFailed); });
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] { Finish(TimedOut); });
    }
    // Replies do not restart the timer, so this limit covers everything from connecting to the
    // mail being accepted.
    m_timer->start(m_timeoutMs);
    m_step = Step::Greeting;
    if (m_encryption == 1) {
        // TLS comes before the first SMTP line here, so m_tls is set now and AfterEhlo does not
        // ask for STARTTLS.
        m_tls = true;
        m_socket->connectToHostEncrypted(m_server, m_port);
    } else {
        m_socket->connectToHost(m_server, m_port);
    }
    return 0;
}

void DornSmtp::Send(const QByteArray& line)
{
    if (m_socket)
        m_socket->write(line + "\r\n");
}

void DornSmtp::OnReadyRead()
{
    if (!m_socket || m_finished)
        return;
    m_buffer += m_socket->readAll();
    int end;
    // Data arrives in pieces of any size, and an unfinished line waits in m_buffer. m_finished is
    // tested each time because OnReply can end the session while lines are still left.
    while (!m_finished && (end = m_buffer.indexOf('\n')) >= 0) {
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() < 3)
            continue;
        m_replyLines.append(QString::fromUtf8(line.mid(4)));
        // A multi-line reply continues with "ddd-"; the reply ends with "ddd ".
        if (line.size() > 3 && line.at(3) == '-')
            continue;
        // The last line's code speaks for the whole reply: "250-mx" and "250 STARTTLS" give one
        // call with 250 and both texts. An unreadable code becomes 0, which no step expects.
        bool ok = false;
        const int code = line.left(3).toInt(&ok);
        const QStringList lines = m_replyLines;
        m_replyLines.clear();
        OnReply(ok ? code : 0, lines);
    }
}

void DornSmtp::SendEhlo()
{
    Send("EHLO " + (m_helo.isEmpty() ? QByteArray("localhost") : m_helo.toUtf8()));
}

void DornSmtp::OnReply(int code, const QStringList& lines)
{
    switch (m_step) {
    case Step::Greeting:
        if (code != 220)
            return Finish(ConnectFailed);
        m_step = Step::Ehlo;
        return SendEhlo();
    case Step::Ehlo:
    case Step::Ehlo2:
        if (code != 250)
            return Finish(ConnectFailed);
        return AfterEhlo(lines);
    case Step::StartTls:
        if (code != 220)
            return Finish(TlsFailed);
        m_tls = true;
        // Nothing is sent until OnEncrypted, which says EHLO again because what the server
        // announced before TLS no longer counts.
        m_socket->startClientEncryption();
        return;
    case Step::AuthLogin:
        // AUTH LOGIN prompts twice with 334, first for the user and then for the password, each
        // answered in Base64.
        if (code != 334)
            return Finish(LoginRefused);
        m_step = Step::AuthUser;
        return Send(m_user.toUtf8().toBase64());
    case Step::AuthUser:
        if (code != 334)
            return Finish(LoginRefused);
        m_step = Step::AuthPass;
        return Send(m_password.toUtf8().toBase64());
    case Step::AuthPass:
        if (code != 235)
            return Finish(LoginRefused);
        m_step = Step::MailFrom;
        return Send("MAIL FROM:<" + m_from + ">");
    case Step::MailFrom:
        if (code != 250)
            return Finish(SenderRefused);
        m_step = Step::Rcpt;
        return SendNextRcpt();
    case Step::Rcpt:
        // 251 also accepts the receiver: the server forwards the mail. A refusal is only counted,
        // so the rest are still asked, but one refusal among three receivers ends the send before
        // DATA and nobody gets the mail.
        if (code != 250 && code != 251)
            ++m_rcptRefused;
        ++m_rcptIndex;
        if (m_rcptIndex < m_receivers.size())
            return SendNextRcpt();
        if (m_rcptRefused > 0)
            return Finish(ReceiverRefused);
        m_step = Step::Data;
        return Send("DATA");
    case Step::Data:
        if (code != 354)
            return Finish(DataRefused);
        m_step = Step::Body;
        // Written directly, as m_message already ends with the closing dot line and Send would add
        // another line break.
        if (m_socket)
            m_socket->write(m_message);
        return;
    case Step::Body:
        if (code != 250)
            return Finish(DataRefused);
        // The mail is accepted; QUIT ends the session the way the server expects (221), so it
        // does not log an aborted connection. The answer is waited for, within a short time.
        m_step = Step::Quit;
        // With a limit of 30000 the wait for the answer is 10000; a limit of 5000 stays. Running
        // out still reports Sent.
        if (m_timer)
            m_timer->start(qMin(m_timeoutMs, 10000));
        return Send("QUIT");
    case Step::Quit:
        return Finish(Sent);
    default:
        return;
    }
}

void DornSmtp::AfterEhlo(const QStringList& lines)
{
    bool startTls = false;
    for (const QString& line : lines) {
        if (line.trimmed().compare(QLatin1String("STARTTLS"), Qt::CaseInsensitive) == 0)
            startTls = true;
    }
    if (!m_tls) {
        // Encryption 2 insists on STARTTLS, while 0 uses it when offered and otherwise goes on in
        // plain text, for mail without a login only.
        if (m_encryption == 2 && !startTls)
            return Finish(TlsFailed);
        if (startTls) {
            m_step = Step::StartTls;
            return Send("STARTTLS");
        }
        // No credential goes out over a plain connection.
        if (!m_user.isEmpty())
            return Finish(NoSecureLogin);
    }
    StartAuthOrMail();
}

void DornSmtp::StartAuthOrMail()
{
    if (!m_user.isEmpty()) {
        m_step = Step::AuthLogin;
        return Send("AUTH LOGIN");
    }
    m_step = Step::MailFrom;
    Send("MAIL FROM:<" + m_from + ">");
}

void DornSmtp::SendNextRcpt()
{
    Send("RCPT TO:<" + m_receivers.at(m_rcptIndex) + ">");
}

void DornSmtp::OnEncrypted()
{
    if (m_finished)
        return;
    // With encryption 1 this signal comes during the greeting step, where the server speaks first,
    // so nothing is sent.
    if (m_step == Step::StartTls) {
        m_step = Step::Ehlo2;
        SendEhlo();
    }
}

void DornSmtp::OnDisconnected()
{
    if (!m_finished)
        Finish(m_step == Step::Greeting && m_encryption == 1 ? TlsFailed : ConnectionLost);
}

void DornSmtp::Finish(int status)
{
    if (m_finished)
        return;
    // After the server accepted the mail, nothing that happens to QUIT undoes that.
    if (m_step == Step::Quit)
        status = Sent;
    // Set before the socket is closed, so whatever closing triggers returns at the check above and
    // no second status goes out.
    m_finished = true;
    m_step = Step::Idle;
    if (m_timer)
        m_timer->stop();
    if (m_socket) {
        m_socket->disconnect(this);
        // After success the socket may still write out what is pending; after a failure the
        // connection is dropped at once.
        if (status == Sent)
            m_socket->disconnectFromHost();
        else
            m_socket->abort();
        // Finish often runs inside one of the socket's own signals, so the socket must not be
        // deleted directly.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_password.fill(QLatin1Char('\0'));
    m_password.clear();
    // Emitted last, when the socket is gone and the object is idle again.
    emit SignalStatus(status, m_notify, m_writeLog, this);
}

QSslConfiguration DornSmtp::SslConfiguration(const QString& caFile)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (!caFile.isEmpty()) {
        QList<QSslCertificate> cas = config.caCertificates();
        // The certificates from the file join the default ones instead of replacing them. If the
        // file yields none, the defaults alone apply.
        cas += QSslCertificate::fromPath(caFile, QSsl::Pem);
        config.setCaCertificates(cas);
    }
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return config;
}

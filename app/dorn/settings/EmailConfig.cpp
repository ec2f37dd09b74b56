#include "EmailConfig.h"

#include "ComboBoxDelegate.h"
#include "SysConfig.h"
#include "SysConfigForm.h"

#include <KelBase/CKelString.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/DornEventOptions.h>
#include <SightInfra/DornSmtp.h>
#include <SightInfra/NotifierManager.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QHostAddress>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStandardItemModel>

namespace {

constexpr int MaxDomains = 6;

bool SameText(const QString& a, const QString& b)
{
    return CKelString::IsEqual(a.toUtf8().constData(), b.toUtf8().constData());
}

// The domain part of a mail address, or of a mail server's host name without its first label
// ("smtp.corp.lan" gives "corp.lan"); empty when there is none.
QString DomainOf(const QString& text, bool host)
{
    const QString t = text.trimmed();
    if (!host) {
        const int at = t.lastIndexOf(QLatin1Char('@'));
        return at >= 0 ? t.mid(at + 1) : QString();
    }
    // A server named by its address has no mail domain.
    if (!QHostAddress(t).isNull())
        return QString();
    const QStringList labels = t.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (labels.size() < 3)
        return labels.size() == 2 ? t : QString();
    return labels.mid(1).join(QLatin1Char('.'));
}

} // namespace

EmailConfig::EmailConfig(int pageId, SysConfig* owner) : SysConfigPage(pageId, owner)
{
    m_option = &DornConfiguration::GetDornConfig()->GetEmailOption();
    SetEmailFmt();
    Ui()->ssl->hide();
}

EmailConfig::~EmailConfig()
{
    // A test mail still under way would report to a page that is gone.
    delete m_testMail.data();
}

Ui_SysConfig* EmailConfig::Ui() const
{
    return GetOwner()->Form();
}

Dorn::EmailOption* EmailConfig::Stored() const
{
    return static_cast<Dorn::EmailOption*>(m_option);
}

void EmailConfig::SetEmailFmt()
{
    Ui_SysConfig* ui = Ui();
    ui->port->setRange(1, 65535);

    if (!m_addressModel) {
        m_addressModel = new QStandardItemModel(0, 1, this);
        m_completer = new QCompleter(m_addressModel, this);
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
        m_completer->popup()->setStyleSheet(QStringLiteral("background-color: #232323;\t color: #ffffff;\t "
                                                           "border: 1px solid #434343;\t "
                                                           "selection-background-color:#434343"));
        m_completer->popup()->setItemDelegate(new ComboBoxDelegate(m_completer->popup()));
        // Letters, digits, "_" and "-" on both sides of the "@", at least one dotted part after it.
        m_mailValidator = new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*@[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)+$")),
            this);
        m_hostValidator = new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^[A-Za-z0-9]+(\\.[A-Za-z0-9]+)*$")), this);
        m_codeValidator = new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^[A-Za-z0-9@!#$%&=+?*_-]{16}$")), this);
        // The sender field offers the completions; picking one puts it there.
        ui->sender->setCompleter(m_completer);
        connect(m_completer, QOverload<const QString&>::of(&QCompleter::activated), this,
                &EmailConfig::OnEmailChoosed);
    }

    ui->password->setEchoMode(QLineEdit::Password);

    for (QRadioButton* b : {ui->noEncrypt, ui->ssl, ui->smartTLS})
        connect(b, &QRadioButton::toggled, this, &EmailConfig::SwichPortNum, Qt::UniqueConnection);
    connect(ui->btnSendTestEmail, &QPushButton::clicked, this, &EmailConfig::SendTestEmail, Qt::UniqueConnection);
    for (QLineEdit* e : {ui->sender, ui->receiver1, ui->receiver2, ui->receiver3})
        connect(e, &QLineEdit::textChanged, this, &EmailConfig::OnEmailChanged, Qt::UniqueConnection);
}

int EmailConfig::ShownEncryption() const
{
    Ui_SysConfig* ui = Ui();
    if (ui->noEncrypt->isChecked())
        return 0;
    return ui->ssl->isChecked() ? 1 : 2;
}

void EmailConfig::ShowPage()
{
    FillForm(nullptr);
}

void EmailConfig::FillForm(const void*)
{
    // Every window edits the store's one record: the stored values are what a twin shows.
    Dorn::EmailOption& r = *Stored();
    Ui_SysConfig* ui = Ui();
    ui->smtpAddr->setText(r.server);
    if (r.encryption == 1)
        ui->ssl->setChecked(true);
    else if (r.encryption == 2)
        ui->smartTLS->setChecked(true);
    else
        ui->noEncrypt->setChecked(true);
    ui->port->setValue(r.Port(r.encryption));
    ui->sender->setText(r.sender);
    ui->user->setText(r.user);
    ui->password->setText(r.password);
    ui->subject->setText(r.subject);
    ui->receiver1->setText(r.receivers.value(0));
    ui->receiver2->setText(r.receivers.value(1));
    ui->receiver3->setText(r.receivers.value(2));
}

void EmailConfig::ReadForm(void* record)
{
    Dorn::EmailOption& r = record ? *static_cast<Dorn::EmailOption*>(record) : *Stored();
    Ui_SysConfig* ui = Ui();
    r.server = ui->smtpAddr->text();
    r.encryption = ShownEncryption();
    r.Port(r.encryption) = quint16(ui->port->value());
    r.sender = ui->sender->text();
    r.user = ui->user->text();
    r.password = ui->password->text();
    r.subject = ui->subject->text();
    QStringList receivers{ui->receiver1->text(), ui->receiver2->text(), ui->receiver3->text()};
    // Each field keeps its place; only empty ones at the end are left out.
    while (!receivers.isEmpty() && receivers.last().isEmpty())
        receivers.removeLast();
    r.receivers = receivers;
}

void EmailConfig::SwichPortNum()
{
    Ui()->port->setValue(Stored()->Port(ShownEncryption()));
}

int EmailConfig::SaveRecord()
{
    return Stored()->save() == 0 ? 0 : -1;
}

int EmailConfig::Save()
{
    return SaveSequence();
}

void EmailConfig::Restore()
{
    Stored()->reset(true);
    FillForm(nullptr);
}

void EmailConfig::CheckLeave(bool warn)
{
    if (!warn)
        return;
    Dorn::EmailOption shown;
    ReadForm(&shown);
    Dorn::EmailOption& s = *Stored();
    bool differs = shown.encryption != s.encryption || shown.Port(shown.encryption) != s.Port(s.encryption);
    const QString texts[][2] = {{shown.server, s.server},
                                {shown.sender, s.sender},
                                {shown.user, s.user},
                                {shown.password, s.password},
                                {shown.subject, s.subject},
                                {shown.receivers.value(0), s.receivers.value(0)},
                                {shown.receivers.value(1), s.receivers.value(1)},
                                {shown.receivers.value(2), s.receivers.value(2)}};
    for (const auto& pair : texts)
        differs = differs || !SameText(pair[0], pair[1]);
    if (differs)
        WarnUnsaved("K2300_E-MAIL");
}

void EmailConfig::SendTestEmail()
{
    Ui_SysConfig* ui = Ui();
    const QString server = ui->smtpAddr->text().trimmed();
    if (server.isEmpty()) {
        INFRA::NotifierManager::instance()->notify(QObject::tr("K2356_Fail"), QObject::tr("K6935_SMTPNotEmpty"), 1,
                                                   QStringLiteral("#"));
        return;
    }
    const QStringList to{ui->receiver1->text().trimmed(), ui->receiver2->text().trimmed(),
                         ui->receiver3->text().trimmed()};
    if (to.join(QString()).isEmpty()) {
        INFRA::NotifierManager::instance()->notify(QObject::tr("K2356_Fail"), QObject::tr("K6929_EmailNotEmpty"), 1,
                                                   QStringLiteral("#"));
        return;
    }
    ui->btnSendTestEmail->setEnabled(false);
    const quint8 type = ui->ssl->isChecked() ? 1 : (ui->smartTLS->isChecked() ? 2 : 0);
    // The spin box holds 1-65535: the whole port reaches the sender (ports above 32767 too).
    const quint16 port = quint16(ui->port->value());
    auto* smtp = new DornSmtp(server, ui->user->text().trimmed(), ui->password->text().trimmed(), port, type);
    // The server's certificate may chain to the account's own CA file.
    smtp->SetCaFile(Stored()->caFile);
    smtp->SetTimeout(Stored()->timeoutMs);
    m_testMail = smtp;
    connect(smtp, &DornSmtp::SignalStatus, this, &EmailConfig::EmailSendReturn);
    smtp->SendMail(ui->sender->text().trimmed(), to.join(QLatin1Char(';')), ui->subject->text().trimmed(),
                   QStringLiteral("A test email from vms!"));
}

void EmailConfig::EmailSendReturn(int code, bool, bool, void* smtp)
{
    Ui()->btnSendTestEmail->setEnabled(true);
    auto* notifier = INFRA::NotifierManager::instance();
    if (code == -1)
        notifier->notify(QObject::tr("K2356_Fail"), QObject::tr("K0461_PasswordErr"), 1, QStringLiteral("#"));
    else if (code == 0)
        notifier->notify(QObject::tr("K2354_Success"), QObject::tr("K2359_SendSuccess"), 0, QStringLiteral("#"));
    else
        notifier->notify(QObject::tr("K2356_Fail"), SendFailureText(code), 1, QStringLiteral("#"));
    if (smtp) {
        auto* sender = static_cast<DornSmtp*>(smtp);
        if (m_testMail == sender)
            m_testMail.clear();
        sender->deleteLater();
    }
}

QString EmailConfig::SendFailureText(int code)
{
    QString text = QStringLiteral("%1(%2)").arg(QObject::tr("K2359_SendErr")).arg(code);
    // Where the operator can do something about it, the text says why.
    if (code == DornSmtp::NoSecureLogin)
        text += QStringLiteral(" : ") + QObject::tr("K2361_SmtpNoStartTls");
    else if (code == DornSmtp::TlsFailed)
        text += QStringLiteral(" : ") + QObject::tr("K2362_SmtpTlsFailed");
    return text;
}

void EmailConfig::OnEmailChanged(QString str)
{
    if (str.contains(QLatin1Char('@')))
        return;
    // The domains this account already uses: the mail server's and those of the addresses.
    Ui_SysConfig* ui = Ui();
    QStringList domains;
    const QString candidates[] = {DomainOf(ui->smtpAddr->text(), true), DomainOf(ui->sender->text(), false),
                                  DomainOf(ui->receiver1->text(), false), DomainOf(ui->receiver2->text(), false),
                                  DomainOf(ui->receiver3->text(), false)};
    for (const QString& d : candidates)
        if (!d.isEmpty() && !domains.contains(d, Qt::CaseInsensitive) && domains.size() < MaxDomains)
            domains << d;
    m_addressModel->removeRows(0, m_addressModel->rowCount());
    const QString name = str.trimmed();
    if (name.isEmpty())
        return;
    for (const QString& d : domains) {
        m_addressModel->insertRow(0);
        m_addressModel->setData(m_addressModel->index(0, 0), name + QLatin1Char('@') + d, Qt::EditRole);
    }
}

void EmailConfig::OnEmailChoosed(QString email)
{
    Ui()->sender->clear();
    Ui()->sender->setText(email);
}

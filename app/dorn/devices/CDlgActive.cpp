#include "devices/CDlgActive.h"

#include "ui_CDlgActive.h"

#include <SightInfra/MessageBox.h>

#include <QColor>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

const QColor kGrey(170, 170, 170);
const QColor kRed(255, 0, 0);
const QColor kOlive(144, 144, 8);
const QColor kGreen(8, 128, 8);

QString BarSheet(const QString& objectName, const QColor& c)
{
    return QStringLiteral("QLabel#") + objectName + QStringLiteral("{background:rgb(") + QString::number(c.red())
        + QLatin1Char(',') + QString::number(c.green()) + QLatin1Char(',') + QString::number(c.blue())
        + QStringLiteral(");}");
}

} // namespace

CDlgActive::CDlgActive(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::CDlgActive)
{
    ui->setupUi(GetMainWidget());
    SetTitle(tr("titles.activate"));
    ui->editAccount->setText(QStringLiteral("admin"));

    // Characters a device accepts in a password.
    const QRegularExpression allowed(QStringLiteral("^[0-9a-zA-Z_!?@#$%^&*+=;<>/:,-.|]+$"));
    for (QLineEdit* edit : {ui->editPassword, ui->editPasswordConfirm}) {
        edit->setMaxLength(64);
        edit->setValidator(new QRegularExpressionValidator(allowed, edit));
    }

    ui->level1->setObjectName(QStringLiteral("active_level1"));
    ui->staticLevel->setObjectName(QStringLiteral("active_staticlevel"));
    ui->level3->setObjectName(QStringLiteral("active_level3"));
    for (QLabel* bar : {ui->level1, ui->staticLevel, ui->level3})
        bar->setStyleSheet(BarSheet(bar->objectName(), kGrey));

    // The form lives on the content widget, so its by-name connection does not reach this slot.
    connect(ui->editPassword, &QLineEdit::textChanged, this, &CDlgActive::on_editPassword_textChanged);

    m_ruleText = tr("K6174_PasswordRule");
    ui->label_4->setText(m_ruleText);
    setFixedSize(560, 360);
    SetDefaultButton(3);
}

CDlgActive::~CDlgActive()
{
    delete ui;
}

void CDlgActive::SetPasswordRule(const DevPasswordRule& rule)
{
    m_rule = rule;
    m_ruleText = BuildRuleText(tr("K6174_PasswordRule"), rule);
    ui->label_4->setText(m_ruleText);
}

QString CDlgActive::BuildRuleText(const QString& translated, const DevPasswordRule& rule)
{
    QString text = translated;
    if (!rule.IsOn())
        return text;
    // The template names 2 kinds and 6 characters; the device's numbers take their places.
    const int kindsAt = text.indexOf(QLatin1Char('2'));
    if (kindsAt < 0)
        return text;
    const QString kinds = QString::number(rule.minKinds);
    text.replace(kindsAt, 1, kinds);
    const int lengthAt = text.indexOf(QLatin1Char('6'), kindsAt + kinds.size());
    if (lengthAt >= 0)
        text.replace(lengthAt, 1, QString::number(rule.minLength));
    return text;
}

int CDlgActive::CountKinds(const QString& text)
{
    bool digit = false, lower = false, upper = false, other = false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            digit = true;
        else if (u >= 'a' && u <= 'z')
            lower = true;
        else if (u >= 'A' && u <= 'Z')
            upper = true;
        else
            other = true;
    }
    return int(digit) + int(lower) + int(upper) + int(other);
}

QString CDlgActive::StrengthLetter(const QString& text)
{
    const int kinds = CountKinds(text);
    if (text.isEmpty() || kinds == 0)
        return QString();
    const int length = text.size();
    QString letter = QStringLiteral("L");
    if (length >= 7 && length <= 12) {
        if (kinds >= 4)
            letter = QStringLiteral("H");
        else if (kinds >= 3)
            letter = QStringLiteral("M");
    } else if (length >= 13) {
        if (kinds >= 3)
            letter = QStringLiteral("H");
        else if (kinds >= 2)
            letter = QStringLiteral("M");
    }
    return letter;
}

void CDlgActive::on_editPassword_textChanged(const QString& text)
{
    const QString letter = StrengthLetter(text);
    QColor colour = kGrey;
    if (letter == QLatin1String("L"))
        colour = kRed;
    else if (letter == QLatin1String("M"))
        colour = kOlive;
    else if (letter == QLatin1String("H"))
        colour = kGreen;
    ui->staticLevel->setText(letter);
    for (QLabel* bar : {ui->level1, ui->staticLevel, ui->level3})
        bar->setStyleSheet(BarSheet(bar->objectName(), colour));
}

void CDlgActive::OnConfirm()
{
    const QString password = ui->editPassword->text();
    const QString confirm = ui->editPasswordConfirm->text();
    if (password.size() != confirm.size()) {
        INFRA::MessageBox::Warning(this, QString(), tr("K0056_PasswordIsNotMatched"));
        return;
    }
    if (m_rule.IsOn()) {
        if (password.size() < m_rule.minLength || CountKinds(password) < m_rule.minKinds) {
            INFRA::MessageBox::Warning(this, QString(), m_ruleText);
            return;
        }
    } else if (password.size() <= 5 || confirm.size() <= 5) {
        INFRA::MessageBox::Warning(this, QString(), tr("K8576_PasswordShot"));
        return;
    }
    if (password != confirm) {
        INFRA::MessageBox::Warning(this, QString(), tr("K0056_PasswordIsNotMatched!"));
        return;
    }
    if (CountKinds(password) < 2) {
        INFRA::MessageBox::Warning(this, QString(), tr("K8577_PasswdIllegal"));
        return;
    }
    m_password = password;
    INFRA::FrameLessDialog::OnConfirm();
}

void CDlgActive::OnCancel()
{
    INFRA::FrameLessDialog::reject();
}

/*
 * Asks for a backup password in a modal dialog, either a new one typed twice or an existing one
 * typed once. Problem holds the rules for both modes; Check turns its answer into the note and the
 * state of the OK button after every change, and Password uses it again before handing out the
 * text. Ask wraps all this in one call.
 */
#include "BackupPasswordDialog.h"

#include <SightInfra/ConfigBackup.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BackupPasswordDialog::BackupPasswordDialog(bool confirm, QWidget* parent) : QDialog(parent), m_confirmMode(confirm)
{
    setObjectName(QStringLiteral("BackupPasswordDialog"));
    setWindowTitle(confirm ? tr("Backup password") : tr("Password of the backup"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(confirm ? tr("The backup holds the accounts and device passwords of this installation. "
                                          "Choose a password of at least %1 characters; the backup cannot be "
                                          "imported without it.")
                                           .arg(ConfigBackup::MinPasswordLength)
                                     : tr("This backup is protected by a password."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("backupPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(tr("Password"), m_password);
    if (confirm) {
        // Exists only when a new password is chosen; otherwise m_confirm stays null, so code using
        // it must check the mode or the pointer first.
        m_confirm = new QLineEdit(this);
        m_confirm->setObjectName(QStringLiteral("backupPasswordConfirm"));
        m_confirm->setEchoMode(QLineEdit::Password);
        form->addRow(tr("Confirm password"), m_confirm);
    }
    layout->addLayout(form);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("backupPasswordNote"));
    m_note->setWordWrap(true);
    layout->addWidget(m_note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_password, &QLineEdit::textChanged, this, &BackupPasswordDialog::Check);
    if (m_confirm)
        connect(m_confirm, &QLineEdit::textChanged, this, &BackupPasswordDialog::Check);
    setMinimumWidth(420);
    // Run once by hand, after the note and the OK button exist, because no text has changed yet
    // and OK must start disabled.
    Check();
}

QString BackupPasswordDialog::Password() const
{
    return Problem().isEmpty() ? m_password->text() : QString();
}

// Returns the first rule broken, or an empty string when the input is acceptable. Length is tested
// before equality, so a short password is reported as short even if the two fields also differ.
QString BackupPasswordDialog::Problem() const
{
    const QString text = m_password->text();
    if (!m_confirmMode)
        return text.isEmpty() ? tr("Enter the backup's password.") : QString();
    if (text.size() < ConfigBackup::MinPasswordLength)
        return tr("The password needs at least %1 characters.").arg(ConfigBackup::MinPasswordLength);
    if (m_confirm->text() != text)
        return tr("The two passwords are not the same.");
    return QString();
}

void BackupPasswordDialog::Check()
{
    const QString problem = Problem();
    // OK follows the rules even while the note is still empty, so an untouched dialog cannot be
    // accepted.
    m_ok->setEnabled(problem.isEmpty());
    // Nothing is said before the operator typed.
    m_note->setText(m_password->text().isEmpty() ? QString() : problem);
}

// An empty result means the dialog was cancelled: it cannot stand for an accepted password, since
// an empty field keeps OK disabled.
QString BackupPasswordDialog::Ask(QWidget* parent, bool confirm)
{
    BackupPasswordDialog dialog(confirm, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.Password() : QString();
}

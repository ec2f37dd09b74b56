#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the password of a configuration backup: twice when a backup is made (both the same,
// at least ConfigBackup::MinPasswordLength characters), once when one is imported. OK stays
// disabled until the entry is acceptable, and the reason shows under the fields.
class BackupPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    BackupPasswordDialog(bool confirm, QWidget* parent = nullptr);

    QString Password() const;
    QLineEdit* PasswordField() const { return m_password; }
    QLineEdit* ConfirmField() const { return m_confirm; }
    QPushButton* OkButton() const { return m_ok; }
    QString Problem() const;

    // The password asked with a modal dialog; empty when the operator cancelled.
    static QString Ask(QWidget* parent, bool confirm);

private:
    void Check();

    bool m_confirmMode;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_ok = nullptr;
};

#pragma once

#include <SightInfra/FrameLessDialog.h>

class IVMSDataUSR;

namespace Ui {
class ModifyPassword;
}

// Changes the password of one account of the management server. The caller selects the default
// button set, hands in the account (SetUser) and runs the dialog; afterwards getErrorCode() holds
// the store's answer. The change runs on a worker; the dialog closes with its answer. The store
// checks the old password (carried in the record's OldPwd field);
// the client never compares passwords with stored ones.
class ModifyPassword : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit ModifyPassword(QWidget* parent);
    ~ModifyPassword() override;

    // Whether the old password is asked for; call before SetUser.
    void SetVerifyOldPassword(bool verify);
    // The account to change; one reference is taken. A null user changes nothing.
    void SetUser(IVMSDataUSR* user);
    // Releases the held account and the edited copy.
    void ReleaseUsers();

    // The change was sent to the server and is not answered yet.
    bool IsBusy() const { return m_pending > 0; }

    // New passwords are at most this long.
    static constexpr int MaxPasswordLength = 32;

public slots:
    void on_lineEditPassword_textChanged(const QString& text);
    void OnConfirm() override;
    void OnCancel() override;

private:
    void Answered(int rc);

    Ui::ModifyPassword* m_ui = nullptr;
    IVMSDataUSR* m_user = nullptr;
    IVMSDataUSR* m_edited = nullptr;
    bool m_verifyOldPassword = true;
    int m_pending = 0;
    bool m_abandoned = false;
};

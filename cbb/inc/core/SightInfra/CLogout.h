#pragma once

#include <SightInfra/FrameLessDialog.h>

class QLabel;

namespace INFRA {

class PasswordEdit;

// Confirmation of exiting or switching the user. With SetLogoutNeedPassword(true) it also asks
// for the current user's password and checks it with a login on a temporary connection to the
// configured store (ClientCfg's server address), which is dropped right after; the password is
// wiped from memory and never kept. exec answers 1 when confirmed (and verified).
class CLogout : public FrameLessDialog
{
    Q_OBJECT
public:
    explicit CLogout(QWidget* parent = nullptr);
    ~CLogout() override;

    void SetLogoutNeedPassword(bool need);
    bool GetLogoutNeedPassword() const { return m_needPassword; }
    // Text of the question above the password. By default it follows the password request: a plain
    // confirmation without it, the request for the password with it; an empty text restores that.
    void SetText(const QString& text);
    QString GetText() const;

    PasswordEdit* GetPasswordEdit() const { return m_password; }
    QLabel* GetErrorLabel() const { return m_error; }

    // The login check used on confirm: 0 when user and password log in to the configured store.
    static int VerifyPassword(const QString& user, const QByteArray& password);

public slots:
    void OnConfirm() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateText();

    QString m_customText;
    QLabel* m_text = nullptr;
    QLabel* m_error = nullptr;
    PasswordEdit* m_password = nullptr;
    bool m_needPassword = false;
};

} // namespace INFRA

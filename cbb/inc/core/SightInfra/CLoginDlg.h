#pragma once

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The client's login dialog. Logs in to the server named in the server field (empty or "local"
// = the embedded store). A store without accounts switches the dialog to first-run mode, where
// the "admin" password is chosen (twice, at least 8 characters) before the first login.
// A successful login hands the server handle to the application (SetServerHandle) and accepts.
// "Remember password" keeps the user name and a server-issued login token, never the password.
class CLoginDlg : public QDialog
{
    Q_OBJECT
public:
    enum { MinPasswordLength = 8 };

    explicit CLoginDlg(QWidget* parent = nullptr);
    ~CLoginDlg() override;

    // Logs in with the remembered token when the configuration asks for automatic login;
    // false when it does not or the token is refused (the dialog is then shown normally).
    bool AutoLogin();

    bool IsLogin() const;
    void SetLogin(bool login);

    // The account of the last successful login (borrowed; null before).
    IVMSDataUSR* GetLoginUser() const;
    DORN_HANDLE GetServerHandle() const;

    // First-run mode: the store at the server field's address has no account yet.
    bool IsFirstRun() const;
    // Asks the store at the server field's address whether it has accounts and switches mode.
    void RefreshMode();

    QString ErrorText() const;

public slots:
    void OnLogin();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildUi();
    void RetranslateUi();
    void SetFirstRun(bool on);
    void ShowError(const QString& text);
    // Gives the dialog the height its rows take now (rows come and go with the mode and the note).
    void FitContents();
    void OnLanguageChanged(int index);
    bool FinishLogin(DORN_HANDLE handle, IVMSDataUSR* user);
    QByteArray ServerAddress() const;

    QLabel* m_title = nullptr;
    QLabel* m_serverLabel = nullptr;
    QLabel* m_userLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLabel* m_newLabel = nullptr;
    QLabel* m_confirmLabel = nullptr;
    QLabel* m_languageLabel = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_newPassword = nullptr;
    QLineEdit* m_confirmPassword = nullptr;
    QCheckBox* m_remember = nullptr;
    QCheckBox* m_autoLogin = nullptr;
    QComboBox* m_language = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_passwordBox = nullptr;
    QWidget* m_firstRunBox = nullptr;

    bool m_firstRun = false;
    bool m_isLogin = false;
    DORN_HANDLE m_handle = nullptr;
    KelRefPtr<IVMSDataUSR> m_loginUser;
};

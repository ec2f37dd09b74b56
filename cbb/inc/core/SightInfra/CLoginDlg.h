#pragma once

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
template <typename T>
class QFutureWatcher;

namespace INFRA {
namespace LoginSupport {
struct LoginJob;
}
} // namespace INFRA

// The client's login dialog. Logs in to the server named in the server field (empty or "local"
// = the embedded store). A store without accounts switches the dialog to first-run mode, where
// the "admin" password is chosen (twice, at least 8 characters) before the first login.
// A successful login hands the server handle to the application (SetServerHandle) and accepts.
// "Remember password" keeps the user name and a server-issued login token, never the password.
//
// The server is asked on a worker: the dialog's look at the mode, the login (connect, key
// exchange, password check, the session's first fill) and the automatic login never hold the UI
// thread. While a login runs the dialog shows its stage, keeps its fields and Login button off and
// Cancel on; Cancel (or closing) rejects at once and the late answer is dropped, its connection
// closed on the worker.
class CLoginDlg : public QDialog
{
    Q_OBJECT
public:
    enum { MinPasswordLength = 8 };

    explicit CLoginDlg(QWidget* parent = nullptr);
    ~CLoginDlg() override;

    // Logs in with the remembered token when the configuration asks for automatic login;
    // false when it does not or the token is refused (the dialog is then shown normally). The
    // exchange runs on a worker; the UI thread goes on with its events (not user input) meanwhile.
    bool AutoLogin();

    bool IsLogin() const;
    void SetLogin(bool login);

    // The account of the last successful login (borrowed; null before).
    IVMSDataUSR* GetLoginUser() const;
    DORN_HANDLE GetServerHandle() const;

    // First-run mode: the store at the server field's address has no account yet.
    bool IsFirstRun() const;
    // Asks the store at the server field's address whether it has accounts and switches mode
    // with the answer (on a worker; Settled follows).
    void RefreshMode();
    // A login or a look at the mode is in flight.
    bool IsBusy() const;

    QString ErrorText() const;
    // The stage of the running login ("Connecting to the server..."), empty when none runs.
    QString StatusText() const;

signals:
    // The last answer in flight came (or was dropped): the dialog waits for nothing.
    void Settled();

public slots:
    void OnLogin();

public:
    void done(int result) override;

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

    using Job = INFRA::LoginSupport::LoginJob;
    // Runs job on the login worker; answer gets it on the UI thread unless it is dropped first.
    QFutureWatcher<void>* Start(const std::shared_ptr<Job>& job, void (CLoginDlg::*answer)());
    void OnAnswer();
    void OnProbeAnswer();
    void ApplyLogin(Job& job);
    bool ApplyAutoLogin(Job& job);
    void FocusInput();
    // Drops the running login (its answer is not waited for) and the look at the mode.
    void DropLogin();
    void DropProbe();
    void SetBusy(bool busy);
    void ShowStage();
    void EmitIfSettled();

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
    QLabel* m_status = nullptr;
    QTimer* m_stageTimer = nullptr;

    bool m_firstRun = false;
    bool m_isLogin = false;
    DORN_HANDLE m_handle = nullptr;
    KelRefPtr<IVMSDataUSR> m_loginUser;

    std::shared_ptr<Job> m_job;
    QFutureWatcher<void>* m_jobWatcher = nullptr;
    std::shared_ptr<Job> m_probe;
    QFutureWatcher<void>* m_probeWatcher = nullptr;
};

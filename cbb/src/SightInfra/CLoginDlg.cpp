#include "LoginSupport.h"

#include <SightInfra/Applicatioin.h>
#include <SightInfra/CLoginDlg.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/EndingPool.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>

#include <KelBase/CKelString.h>
#include <KelBase/KelUiThreadCheck.h>

#include <QFileInfo>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace INFRA {
namespace LoginSupport {

// One exchange of the dialog with the server, run on the login worker: a copy of what the
// dialog asked, and the answer. It never touches the dialog; a dropped job (Cancel, a later
// look at the mode) ends on its own, bounded by the connection's time-outs, and closes its
// connection on the worker.
struct LoginJob
{
    enum Kind { Probe, Password, Token };
    enum Stage { Connecting, WaitingForServer, LoggingIn };
    enum Outcome { OpenFailed, ModeChanged, Problem, CreateFailed, LoginFailed, LoggedIn, Probed };

    Kind kind = Password;
    QByteArray address;
    bool firstRun = false;
    // The fault of the typed input, found on the UI thread; told after the server's mode, as
    // the mode decides which input counts.
    QString problem;
    QByteArray user;
    QByteArray secret; // the password or the token, wiped once used
    bool remember = false;

    std::atomic<bool> cancelled{false};
    std::atomic<int> stage{Connecting};

    Outcome outcome = OpenFailed;
    int rc = DornResult::Failed;
    bool needsAdmin = false;
    // Owned by the job until the dialog takes them.
    DORN_HANDLE handle = nullptr;
    IVMSDataUSR* account = nullptr;
    QByteArray token;

    ~LoginJob();
    void Run();

private:
    int Open(bool wait, DORN_HANDLE* h);
    void Close();
};

} // namespace LoginSupport
} // namespace INFRA

namespace {
using INFRA::LoginSupport::IsEmbedded;
using INFRA::LoginSupport::LoginJob;
using INFRA::LoginSupport::Wipe;

const char* const kAdmin = "admin";

// How long a login waits for this machine's server after starting it.
constexpr int LocalServerWaitMs = 15000;
// How often the dialog shows the stage of a running login.
constexpr int StageTickMs = 100;

// The login's own threads: a server that does not answer holds one of them, never the
// toolkit's shared pool. At the program's end the exchanges still running (each bounded by its
// connection's time-outs) finish and close their connections.
INFRA::EndingPool g_pool(4);

QThreadPool* LoginPool()
{
    return g_pool.Get();
}

QFuture<void> RunJob(const std::shared_ptr<LoginJob>& job)
{
    return QtConcurrent::run(LoginPool(), [job] { job->Run(); });
}

} // namespace

namespace INFRA {
namespace LoginSupport {

LoginJob::~LoginJob()
{
    Wipe(secret);
    Wipe(token);
    if (!handle && !account)
        return;
    // An answer nobody took: its connection closes on a worker, never on the UI thread.
    auto release = [h = handle, a = account] {
        if (a)
            a->Release();
        if (h)
            DornDeleteServer(h);
    };
    if (KelUiThread::OnGuiThread())
        QtConcurrent::run(LoginPool(), release);
    else
        release();
}

// A handle on the server of the address. When this machine's server does not answer, the
// application starts the local server programs (on its own thread) and, with wait, the job
// waits for the server to answer. Without wait it only starts them (the dialog's first look at
// the server must not hold it up).
int LoginJob::Open(bool wait, DORN_HANDLE* h)
{
    int r = DornCreateServer(address.constData(), h);
    if (r == DornResult::Ok || !DornIsLocalServerAddress(address.constData()))
        return r;
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    if (!app)
        return r;
    QMetaObject::invokeMethod(app, [app] { app->StartLocalServers(); }, Qt::QueuedConnection);
    if (!wait)
        return r;
    stage = WaitingForServer;
    QElapsedTimer waited;
    waited.start();
    while (r != DornResult::Ok && waited.elapsed() < LocalServerWaitMs && !cancelled) {
        // The pace of the tries while the started server comes up.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        r = DornCreateServer(address.constData(), h);
    }
    return r;
}

void LoginJob::Close()
{
    if (account) {
        account->Release();
        account = nullptr;
    }
    if (handle) {
        DornDeleteServer(handle);
        handle = nullptr;
    }
}

void LoginJob::Run()
{
    if (kind == Probe) {
        outcome = Probed;
        // Asking must not create a store: a named store that does not exist yet is a first run.
        if (!DornIsServerAddress(address.constData()) &&
            !QFileInfo::exists(DornStorePath(address.constData()).ToQString())) {
            needsAdmin = true;
            return;
        }
        DORN_HANDLE h = nullptr;
        if (Open(false, &h) != DornResult::Ok || !h)
            return;
        needsAdmin = DornNeedsFirstAdmin(h) == 1;
        DornDeleteServer(h);
        return;
    }

    rc = Open(true, &handle);
    if (rc != DornResult::Ok || !handle) {
        outcome = OpenFailed;
        Close();
        return;
    }
    if (cancelled)
        return;
    if (kind == Password) {
        needsAdmin = DornNeedsFirstAdmin(handle) == 1;
        if (needsAdmin != firstRun) {
            // The store changed under the dialog: it shows the mode that fits and lets the user retry.
            outcome = ModeChanged;
            Close();
            return;
        }
        if (!problem.isEmpty()) {
            outcome = Problem;
            Close();
            return;
        }
        if (firstRun) {
            rc = DornCreateFirstAdmin(handle, secret.constData());
            if (rc != DornResult::Ok) {
                Wipe(secret);
                outcome = CreateFailed;
                Close();
                return;
            }
            user = QByteArray(kAdmin);
        }
    }
    if (cancelled)
        return;
    stage = LoggingIn;
    rc = kind == Token ? DornUserLoginToken(handle, user.constData(), secret.constData(), &account)
                       : DornUserLogin(handle, user.constData(), secret.constData(), &account);
    Wipe(secret);
    if (rc != DornResult::Ok) {
        outcome = LoginFailed;
        Close();
        return;
    }
    if (remember) {
        CKelString issued;
        if (DornIssueLoginToken(handle, issued) == DornResult::Ok)
            token = issued.ToQString().toUtf8();
    }
    outcome = LoggedIn;
}

} // namespace LoginSupport
} // namespace INFRA

CLoginDlg::CLoginDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CLoginDlg"));
    BuildUi();
    RetranslateUi();

    ClientCfg* cfg = ClientCfg::GetInstance();
    m_server->setText(cfg->GetServerAddress());
    m_user->setText(cfg->GetUserName());
    m_remember->setChecked(cfg->GetRememberPassword());
    m_autoLogin->setChecked(cfg->GetAutoLogin());
    const QString language = cfg->GetLanguage();
    const int index = m_language->findData(language.isEmpty() ? QStringLiteral("English") : language);
    if (index >= 0) {
        QSignalBlocker block(m_language);
        m_language->setCurrentIndex(index);
    }
}

CLoginDlg::~CLoginDlg()
{
    // Answers still to come are dropped; their connections close on the worker.
    for (std::shared_ptr<Job>* job : {&m_job, &m_probe}) {
        if (*job)
            (*job)->cancelled = true;
        job->reset();
    }
    delete m_jobWatcher;
    delete m_probeWatcher;
}

void CLoginDlg::BuildUi()
{
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_serverLabel = new QLabel(this);
    m_userLabel = new QLabel(this);
    m_passwordLabel = new QLabel(this);
    m_newLabel = new QLabel(this);
    m_confirmLabel = new QLabel(this);
    m_languageLabel = new QLabel(this);

    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("editServer"));
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("editUser"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("editPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_newPassword = new QLineEdit(this);
    m_newPassword->setObjectName(QStringLiteral("editNewPassword"));
    m_newPassword->setEchoMode(QLineEdit::Password);
    m_confirmPassword = new QLineEdit(this);
    m_confirmPassword->setObjectName(QStringLiteral("editConfirmPassword"));
    m_confirmPassword->setEchoMode(QLineEdit::Password);

    m_remember = new QCheckBox(this);
    m_remember->setObjectName(QStringLiteral("chkRemember"));
    m_autoLogin = new QCheckBox(this);
    m_autoLogin->setObjectName(QStringLiteral("chkAutoLogin"));
    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("cboLanguage"));
    const QStringList languages = VMSUtility::GetLanguages();
    for (const QString& l : languages)
        m_language->addItem(l, l);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("lblError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color:#e04040;"));
    m_error->hide();

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_status->hide();
    m_stageTimer = new QTimer(this);
    m_stageTimer->setInterval(StageTickMs);
    connect(m_stageTimer, &QTimer::timeout, this, &CLoginDlg::ShowStage);

    m_login = new QPushButton(this);
    m_login->setObjectName(QStringLiteral("btnLogin"));
    m_login->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));

    // The password rows of the two modes sit in boxes of their own, so the hidden mode leaves
    // no gap; the labels share one width so the fields line up across the boxes.
    auto* top = new QFormLayout;
    top->addRow(m_serverLabel, m_server);
    top->addRow(m_userLabel, m_user);
    m_passwordBox = new QWidget(this);
    auto* pwdForm = new QFormLayout(m_passwordBox);
    pwdForm->setContentsMargins(0, 0, 0, 0);
    pwdForm->addRow(m_passwordLabel, m_password);
    m_firstRunBox = new QWidget(this);
    m_firstRunBox->setObjectName(QStringLiteral("firstRunBox"));
    auto* firstForm = new QFormLayout(m_firstRunBox);
    firstForm->setContentsMargins(0, 0, 0, 0);
    firstForm->addRow(m_newLabel, m_newPassword);
    firstForm->addRow(m_confirmLabel, m_confirmPassword);
    auto* bottom = new QFormLayout;
    bottom->addRow(m_languageLabel, m_language);

    auto* checks = new QHBoxLayout;
    checks->addWidget(m_remember);
    checks->addWidget(m_autoLogin);
    checks->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(m_cancel);

    auto* root = new QVBoxLayout(this);
    root->addWidget(m_title);
    root->addLayout(top);
    root->addWidget(m_passwordBox);
    root->addWidget(m_firstRunBox);
    root->addLayout(bottom);
    root->addLayout(checks);
    root->addWidget(m_error);
    root->addWidget(m_status);
    root->addLayout(buttons);

    m_firstRunBox->hide();

    connect(m_login, &QPushButton::clicked, this, &CLoginDlg::OnLogin);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_server, &QLineEdit::editingFinished, this, &CLoginDlg::RefreshMode);
    connect(m_language, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CLoginDlg::OnLanguageChanged);
    // Automatic login needs a remembered login.
    connect(m_autoLogin, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_remember->setChecked(true);
    });
    connect(m_remember, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            m_autoLogin->setChecked(false);
    });
}

void CLoginDlg::RetranslateUi()
{
    setWindowTitle(tr("Login"));
    m_title->setText(m_firstRun ? tr("Set the administrator password") : tr("Log in to the server"));
    m_serverLabel->setText(tr("Server"));
    m_server->setPlaceholderText(tr("local"));
    m_userLabel->setText(tr("User"));
    m_passwordLabel->setText(tr("Password"));
    m_newLabel->setText(tr("New password"));
    m_confirmLabel->setText(tr("Confirm password"));
    m_languageLabel->setText(tr("Language"));
    m_remember->setText(tr("Remember password"));
    m_autoLogin->setText(tr("Automatic login"));
    m_login->setText(m_firstRun ? tr("Create and log in") : tr("Login"));
    m_cancel->setText(tr("Cancel"));
    ShowStage();

    int width = 0;
    for (QLabel* l : {m_serverLabel, m_userLabel, m_passwordLabel, m_newLabel, m_confirmLabel, m_languageLabel}) {
        l->setMinimumWidth(0);
        width = qMax(width, l->sizeHint().width());
    }
    for (QLabel* l : {m_serverLabel, m_userLabel, m_passwordLabel, m_newLabel, m_confirmLabel, m_languageLabel})
        l->setMinimumWidth(width);
}

void CLoginDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QDialog::changeEvent(event);
}

void CLoginDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RefreshMode();
    FocusInput();
}

void CLoginDlg::FocusInput()
{
    // The operator starts typing where the dialog needs input, never in the server field.
    if (m_firstRun)
        m_newPassword->setFocus();
    else if (m_user->text().isEmpty())
        m_user->setFocus();
    else
        m_password->setFocus();
}

void CLoginDlg::done(int result)
{
    // Cancel and closing do not wait for a login in flight.
    if (result != QDialog::Accepted) {
        DropLogin();
        DropProbe();
    }
    QDialog::done(result);
}

bool CLoginDlg::IsBusy() const
{
    return m_job || m_probe;
}

QString CLoginDlg::StatusText() const
{
    return m_status->isVisibleTo(this) ? m_status->text() : QString();
}

QFutureWatcher<void>* CLoginDlg::Start(const std::shared_ptr<Job>& job, void (CLoginDlg::*answer)())
{
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, answer);
    watcher->setFuture(RunJob(job));
    return watcher;
}

void CLoginDlg::DropLogin()
{
    if (!m_job)
        return;
    m_job->cancelled = true;
    m_job.reset();
    delete m_jobWatcher;
    m_jobWatcher = nullptr;
    SetBusy(false);
    EmitIfSettled();
}

void CLoginDlg::DropProbe()
{
    if (!m_probe)
        return;
    m_probe->cancelled = true;
    m_probe.reset();
    delete m_probeWatcher;
    m_probeWatcher = nullptr;
    EmitIfSettled();
}

void CLoginDlg::EmitIfSettled()
{
    if (!IsBusy())
        emit Settled();
}

void CLoginDlg::SetBusy(bool busy)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_server, m_user, m_password, m_newPassword, m_confirmPassword,
                                                      m_remember, m_autoLogin, m_language, m_login})
        w->setEnabled(!busy);
    if (busy)
        m_stageTimer->start();
    else
        m_stageTimer->stop();
    ShowStage();
    FitContents();
}

void CLoginDlg::ShowStage()
{
    if (!m_job) {
        m_status->clear();
        m_status->hide();
        return;
    }
    QString text;
    switch (m_job->stage.load()) {
    case Job::WaitingForServer:
        text = tr("Starting the server on this computer...");
        break;
    case Job::LoggingIn:
        text = tr("Logging in...");
        break;
    default:
        text = tr("Connecting to the server...");
        break;
    }
    if (text != m_status->text())
        m_status->setText(text);
    if (!m_status->isVisibleTo(this)) {
        m_status->show();
        FitContents();
    }
}

bool CLoginDlg::IsLogin() const
{
    return m_isLogin;
}

void CLoginDlg::SetLogin(bool login)
{
    m_isLogin = login;
    if (!login) {
        m_handle = nullptr;
        m_loginUser.Reset();
    }
}

IVMSDataUSR* CLoginDlg::GetLoginUser() const
{
    return m_loginUser.Get();
}

DORN_HANDLE CLoginDlg::GetServerHandle() const
{
    return m_handle;
}

bool CLoginDlg::IsFirstRun() const
{
    return m_firstRun;
}

QString CLoginDlg::ErrorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

QByteArray CLoginDlg::ServerAddress() const
{
    const QString address = m_server->text().trimmed();
    return IsEmbedded(address) ? QByteArray() : address.toUtf8();
}

void CLoginDlg::RefreshMode()
{
    // A login in flight finds the mode itself.
    if (m_job)
        return;
    DropProbe();
    m_probe = std::make_shared<Job>();
    m_probe->kind = Job::Probe;
    m_probe->address = ServerAddress();
    m_probeWatcher = Start(m_probe, &CLoginDlg::OnProbeAnswer);
}

void CLoginDlg::OnProbeAnswer()
{
    const std::shared_ptr<Job> job = std::move(m_probe);
    m_probe.reset();
    if (m_probeWatcher) {
        m_probeWatcher->deleteLater();
        m_probeWatcher = nullptr;
    }
    if (job && !m_job)
        SetFirstRun(job->needsAdmin);
    EmitIfSettled();
}

void CLoginDlg::SetFirstRun(bool on)
{
    if (on == m_firstRun)
        return;
    m_firstRun = on;
    m_passwordBox->setVisible(!on);
    m_firstRunBox->setVisible(on);
    m_user->setReadOnly(on);
    if (on) {
        m_user->setText(QString::fromLatin1(kAdmin));
        m_newPassword->setFocus();
    } else {
        m_newPassword->clear();
        m_confirmPassword->clear();
    }
    RetranslateUi();
    FitContents();
}

void CLoginDlg::ShowError(const QString& text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
    FitContents();
}

void CLoginDlg::FitContents()
{
    QLayout* root = layout();
    if (!root || !isVisible())
        return;
    // A box shown while the dialog is on screen asks for its rows only when its layout runs:
    // run them all now, then take the height the rows need at the present width (the note
    // wraps, so its height follows the width).
    for (QLayout* l : findChildren<QLayout*>())
        l->activate();
    root->activate();
    const int width = qMax(this->width(), root->totalMinimumSize().width());
    const int height = qMax(root->totalMinimumSize().height(),
                            root->hasHeightForWidth() ? root->totalHeightForWidth(width) : root->totalSizeHint().height());
    resize(width, height);
}

void CLoginDlg::OnLanguageChanged(int index)
{
    const QString language = m_language->itemData(index).toString();
    if (INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp())
        app->SetLanguage(language);
    ClientCfg* cfg = ClientCfg::GetInstance();
    cfg->SetLanguage(language);
    cfg->OnSave();
}

void CLoginDlg::OnLogin()
{
    if (m_job)
        return;
    DropProbe();
    ShowError(QString());
    auto job = std::make_shared<Job>();
    job->kind = Job::Password;
    job->address = ServerAddress();
    job->firstRun = m_firstRun;
    job->remember = m_remember->isChecked();
    if (m_firstRun) {
        const QString pwd = m_newPassword->text();
        if (pwd.isEmpty())
            job->problem = tr("Enter a password.");
        else if (pwd.size() < MinPasswordLength)
            job->problem = tr("The password needs at least %1 characters.").arg(int(MinPasswordLength));
        else if (pwd != m_confirmPassword->text())
            job->problem = tr("The two passwords differ.");
        else
            job->secret = pwd.toUtf8();
    } else {
        job->user = m_user->text().trimmed().toUtf8();
        job->secret = m_password->text().toUtf8();
        if (job->user.isEmpty())
            job->problem = tr("Enter the user name.");
    }
    m_job = job;
    SetBusy(true);
    m_jobWatcher = Start(m_job, &CLoginDlg::OnAnswer);
}

void CLoginDlg::OnAnswer()
{
    const std::shared_ptr<Job> job = std::move(m_job);
    m_job.reset();
    if (m_jobWatcher) {
        m_jobWatcher->deleteLater();
        m_jobWatcher = nullptr;
    }
    SetBusy(false);
    if (job)
        ApplyLogin(*job);
    EmitIfSettled();
}

void CLoginDlg::ApplyLogin(Job& job)
{
    switch (job.outcome) {
    case Job::OpenFailed:
        ShowError(tr("Cannot open the server \"%1\" (%2).")
                      .arg(job.address.isEmpty() ? tr("local") : QString::fromUtf8(job.address))
                      .arg(job.rc));
        FocusInput();
        return;
    case Job::ModeChanged:
        SetFirstRun(job.needsAdmin);
        ShowError(job.needsAdmin ? tr("This server has no account yet. Choose the administrator password.")
                                 : tr("The administrator account exists already. Log in with it."));
        FocusInput();
        return;
    case Job::Problem:
        if (m_firstRun)
            m_confirmPassword->clear();
        ShowError(job.problem);
        FocusInput();
        return;
    case Job::CreateFailed:
        ShowError(tr("The administrator account could not be created (%1).").arg(job.rc));
        FocusInput();
        return;
    default:
        break;
    }

    m_password->clear();
    m_newPassword->clear();
    m_confirmPassword->clear();
    if (job.outcome != Job::LoggedIn) {
        if (job.rc == DornResult::WrongPassword || job.rc == DornResult::NotFound)
            ShowError(tr("The user name or the password is wrong."));
        else if (job.rc == DornResult::Locked)
            ShowError(tr("The account is locked. Try again later."));
        else
            ShowError(tr("Login failed (%1).").arg(job.rc));
        m_password->setFocus();
        return;
    }

    ClientCfg* cfg = ClientCfg::GetInstance();
    cfg->SetServerAddress(m_server->text().trimmed());
    cfg->SetUserName(QString::fromUtf8(job.user));
    cfg->SetLanguage(m_language->currentData().toString());
    const bool remembered = !job.token.isEmpty();
    cfg->SetLoginToken(remembered ? QString::fromUtf8(job.token) : QString());
    cfg->SetRememberPassword(remembered);
    cfg->SetAutoLogin(remembered && m_autoLogin->isChecked());
    cfg->OnSave();

    DORN_HANDLE h = job.handle;
    IVMSDataUSR* account = job.account;
    job.handle = nullptr;
    job.account = nullptr;
    FinishLogin(h, account);
    accept();
}

bool CLoginDlg::AutoLogin()
{
    ClientCfg* cfg = ClientCfg::GetInstance();
    const QString token = cfg->GetLoginToken();
    const QString user = cfg->GetUserName();
    if (!cfg->GetAutoLogin() || token.isEmpty() || user.isEmpty())
        return false;

    const QString address = cfg->GetServerAddress().trimmed();
    auto job = std::make_shared<Job>();
    job->kind = Job::Token;
    job->address = IsEmbedded(address) ? QByteArray() : address.toUtf8();
    job->user = user.toUtf8();
    job->secret = token.toUtf8();
    // The program has nothing on screen yet that takes input: the UI thread only goes on with
    // its events while the worker logs in.
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(RunJob(job));
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return ApplyAutoLogin(*job);
}

bool CLoginDlg::ApplyAutoLogin(Job& job)
{
    if (job.outcome == Job::OpenFailed) {
        ShowError(tr("Automatic login failed: the server cannot be reached."));
        return false;
    }
    if (job.outcome != Job::LoggedIn) {
        // A refused token is of no further use; the user logs in by password and may remember
        // the login again.
        if (job.rc == DornResult::WrongPassword || job.rc == DornResult::NotFound) {
            ClientCfg* cfg = ClientCfg::GetInstance();
            cfg->SetLoginToken(QString());
            cfg->SetAutoLogin(false);
            cfg->SetRememberPassword(false);
            cfg->OnSave();
            m_remember->setChecked(false);
        }
        ShowError(tr("Automatic login failed. Log in with your password."));
        return false;
    }
    DORN_HANDLE h = job.handle;
    IVMSDataUSR* account = job.account;
    job.handle = nullptr;
    job.account = nullptr;
    return FinishLogin(h, account);
}

bool CLoginDlg::FinishLogin(DORN_HANDLE handle, IVMSDataUSR* user)
{
    m_handle = handle;
    m_loginUser.Reset(user);
    if (user)
        INFRA::VMSPermWidget::SetCurrentRights(user->GetAuthority(), user->GetType());
    if (INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp())
        app->SetServerHandle(handle);
    SetLogin(true);
    ShowError(QString());
    return true;
}

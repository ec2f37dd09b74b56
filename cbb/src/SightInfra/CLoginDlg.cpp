#include "LoginSupport.h"

#include <SightInfra/Applicatioin.h>
#include <SightInfra/CLoginDlg.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>

#include <KelBase/CKelString.h>

#include <QFileInfo>
#include <QCoreApplication>
#include <QThread>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using INFRA::LoginSupport::IsEmbedded;
using INFRA::LoginSupport::Wipe;

const char* const kAdmin = "admin";

// How long a login waits for this machine's server after starting it.
constexpr int LocalServerWaitMs = 15000;

// A handle on the server of the address. When this machine's server does not answer, the
// application starts the local server programs and the dialog waits for the server to answer.
// wait false: only starts them (the dialog's first look at the server must not hold it up).
int OpenServer(const QByteArray& address, DORN_HANDLE* h, bool wait = true)
{
    int r = DornCreateServer(address.constData(), h);
    if (r == DornResult::Ok || !DornIsLocalServerAddress(address.constData()))
        return r;
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    if (!app)
        return r;
    app->StartLocalServers();
    if (!wait)
        return r;
    QElapsedTimer waited;
    waited.start();
    while (r != DornResult::Ok && waited.elapsed() < LocalServerWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 100);
        QThread::msleep(100);
        r = DornCreateServer(address.constData(), h);
    }
    return r;
}

} // namespace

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

CLoginDlg::~CLoginDlg() = default;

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
    // The operator starts typing where the dialog needs input, never in the server field.
    if (m_firstRun)
        m_newPassword->setFocus();
    else if (m_user->text().isEmpty())
        m_user->setFocus();
    else
        m_password->setFocus();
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
    // Asking must not create a store: a named store that does not exist yet is a first run.
    const QByteArray address = ServerAddress();
    if (!DornIsServerAddress(address.constData()) &&
        !QFileInfo::exists(DornStorePath(address.constData()).ToQString())) {
        SetFirstRun(true);
        return;
    }
    DORN_HANDLE h = nullptr;
    if (OpenServer(address, &h, false) != DornResult::Ok || !h) {
        SetFirstRun(false);
        return;
    }
    SetFirstRun(DornNeedsFirstAdmin(h) == 1);
    DornDeleteServer(h);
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
    ShowError(QString());
    DORN_HANDLE h = nullptr;
    const QByteArray address = ServerAddress();
    int r = OpenServer(address, &h);
    if (r != DornResult::Ok || !h) {
        ShowError(tr("Cannot open the server \"%1\" (%2).")
                      .arg(address.isEmpty() ? tr("local") : QString::fromUtf8(address))
                      .arg(r));
        return;
    }

    const bool needsAdmin = DornNeedsFirstAdmin(h) == 1;
    if (needsAdmin != m_firstRun) {
        // The store changed under the dialog: show the mode that fits it and let the user retry.
        DornDeleteServer(h);
        SetFirstRun(needsAdmin);
        ShowError(needsAdmin ? tr("This server has no account yet. Choose the administrator password.")
                             : tr("The administrator account exists already. Log in with it."));
        return;
    }

    QByteArray user;
    QByteArray password;
    if (m_firstRun) {
        const QString pwd = m_newPassword->text();
        QString problem;
        if (pwd.isEmpty())
            problem = tr("Enter a password.");
        else if (pwd.size() < MinPasswordLength)
            problem = tr("The password needs at least %1 characters.").arg(int(MinPasswordLength));
        else if (pwd != m_confirmPassword->text())
            problem = tr("The two passwords differ.");
        if (!problem.isEmpty()) {
            DornDeleteServer(h);
            m_confirmPassword->clear();
            ShowError(problem);
            return;
        }
        password = pwd.toUtf8();
        r = DornCreateFirstAdmin(h, password.constData());
        if (r != DornResult::Ok) {
            Wipe(password);
            DornDeleteServer(h);
            ShowError(tr("The administrator account could not be created (%1).").arg(r));
            return;
        }
        user = QByteArray(kAdmin);
    } else {
        user = m_user->text().trimmed().toUtf8();
        password = m_password->text().toUtf8();
        if (user.isEmpty()) {
            DornDeleteServer(h);
            ShowError(tr("Enter the user name."));
            return;
        }
    }

    IVMSDataUSR* account = nullptr;
    r = DornUserLogin(h, user.constData(), password.constData(), &account);
    Wipe(password);
    m_password->clear();
    m_newPassword->clear();
    m_confirmPassword->clear();
    if (r != DornResult::Ok) {
        if (account)
            account->Release();
        DornDeleteServer(h);
        if (r == DornResult::WrongPassword || r == DornResult::NotFound)
            ShowError(tr("The user name or the password is wrong."));
        else if (r == DornResult::Locked)
            ShowError(tr("The account is locked. Try again later."));
        else
            ShowError(tr("Login failed (%1).").arg(r));
        m_password->setFocus();
        return;
    }

    ClientCfg* cfg = ClientCfg::GetInstance();
    cfg->SetServerAddress(m_server->text().trimmed());
    cfg->SetUserName(QString::fromUtf8(user));
    cfg->SetLanguage(m_language->currentData().toString());
    bool remembered = false;
    if (m_remember->isChecked()) {
        CKelString token;
        if (DornIssueLoginToken(h, token) == DornResult::Ok && !token.ToQString().isEmpty()) {
            cfg->SetLoginToken(token.ToQString());
            remembered = true;
        }
    }
    if (!remembered)
        cfg->SetLoginToken(QString());
    cfg->SetRememberPassword(remembered);
    cfg->SetAutoLogin(remembered && m_autoLogin->isChecked());
    cfg->OnSave();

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
    const QByteArray addr = IsEmbedded(address) ? QByteArray() : address.toUtf8();
    DORN_HANDLE h = nullptr;
    if (OpenServer(addr, &h) != DornResult::Ok || !h) {
        ShowError(tr("Automatic login failed: the server cannot be reached."));
        return false;
    }
    IVMSDataUSR* account = nullptr;
    QByteArray tokenBytes = token.toUtf8();
    const int r = DornUserLoginToken(h, user.toUtf8().constData(), tokenBytes.constData(), &account);
    Wipe(tokenBytes);
    if (r != DornResult::Ok) {
        if (account)
            account->Release();
        DornDeleteServer(h);
        // A refused token is of no further use; the user logs in by password and may remember
        // the login again.
        if (r == DornResult::WrongPassword || r == DornResult::NotFound) {
            cfg->SetLoginToken(QString());
            cfg->SetAutoLogin(false);
            cfg->SetRememberPassword(false);
            cfg->OnSave();
            m_remember->setChecked(false);
        }
        ShowError(tr("Automatic login failed. Log in with your password."));
        return false;
    }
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

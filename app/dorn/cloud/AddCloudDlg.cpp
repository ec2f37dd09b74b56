#include "cloud/AddCloudDlg.h"

#include "SightInfra/Customization.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString Text(const char* key)
{
    return QCoreApplication::translate("cloudlogin", key);
}

} // namespace

void AddCloudDlg::BuildForm()
{
    auto* form = new QWidget(GetMainWidget());
    form->setObjectName(QStringLiteral("cloudlogin"));
    form->setWindowTitle(QStringLiteral("Form"));
    form->resize(369, 191);
    auto* outer = new QVBoxLayout(GetMainWidget());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(form);
    auto* grid = new QGridLayout(form);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* userLabel = new QLabel(Text("K0001_Username"), form);
    userLabel->setObjectName(QStringLiteral("label"));
    m_user = new QLineEdit(form);
    m_user->setObjectName(QStringLiteral("edtusr"));
    auto* passwordLabel = new QLabel(Text("K0005_Password"), form);
    passwordLabel->setObjectName(QStringLiteral("label_2"));
    m_password = new QLineEdit(form);
    m_password->setObjectName(QStringLiteral("edtpwd"));
    m_password->setEchoMode(QLineEdit::Password);
    m_enable = new QCheckBox(Text("K6235_Enable"), form);
    m_enable->setObjectName(QStringLiteral("checkBox"));
    m_enable->setChecked(true);
    m_autoLogin = new QCheckBox(Text("K0084_AutoLogin"), form);
    m_autoLogin->setObjectName(QStringLiteral("checkBox_AutoLogin"));
    m_autoLogin->setChecked(true);
    m_savePassword = new QCheckBox(Text("K0083_LoginSave"), form);
    m_savePassword->setObjectName(QStringLiteral("checkBox_Save"));
    m_savePassword->setChecked(true);
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(m_user, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(m_enable, 2, 0, 1, 2);
    grid->addWidget(m_autoLogin, 3, 0, 1, 2);
    grid->addWidget(m_savePassword, 4, 0, 1, 2);
    resize(380, 240);
    // The login of a cloud account says so in its title, in both modes.
    SetTitle(Text("K0441_CloudAdd"));
    SetDefaultButton(1);
    const INFRA::Customization custom;
    m_autoLoginSwitch = custom.GetCloudAutoLogin() != 0;
    m_savePasswordSwitch = custom.GerSavePassword() != 0;
}

AddCloudDlg::AddCloudDlg(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    BuildForm();
    connect(m_enable, &QCheckBox::clicked, this, &AddCloudDlg::OnEnableClicked);
    connect(m_autoLogin, &QCheckBox::toggled, this, &AddCloudDlg::OnAutoLoginToggled);
    connect(m_savePassword, &QCheckBox::toggled, this, &AddCloudDlg::OnSavePasswordToggled);
    InitAutoLoginBox();
    InitSavePasswordBox();
}

AddCloudDlg::AddCloudDlg(const QString& user, const QString& password, bool autoLogin, bool savePassword,
                         QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    BuildForm();
    connect(m_autoLogin, &QCheckBox::toggled, this, &AddCloudDlg::OnAutoLoginToggled);
    connect(m_savePassword, &QCheckBox::toggled, this, &AddCloudDlg::OnSavePasswordToggled);
    m_enable->hide();
    m_user->setEnabled(false);
    m_user->setText(user);
    m_password->setText(password);
    // The handlers run on these changes: automatic login without a saved password ends cleared
    // where saving passwords is allowed.
    m_autoLogin->setChecked(autoLogin);
    m_savePassword->setChecked(savePassword);
    InitAutoLoginBox();
    InitSavePasswordBox();
}

QString AddCloudDlg::GetUser() const
{
    return m_user->text();
}

QString AddCloudDlg::GetPassword() const
{
    return m_password->text();
}

bool AddCloudDlg::IsEnableChecked() const
{
    return m_enable->isChecked();
}

bool AddCloudDlg::IsAutoLoginChecked() const
{
    return m_autoLogin->isChecked();
}

bool AddCloudDlg::IsSavePasswordChecked() const
{
    return m_savePassword->isChecked();
}

void AddCloudDlg::InitAutoLoginBox()
{
    m_autoLogin->setText(Text("K0084_AutoLogin"));
    if (m_autoLoginSwitch) {
        m_autoLogin->show();
    } else {
        m_autoLogin->hide();
        m_autoLogin->setChecked(false);
    }
}

void AddCloudDlg::InitSavePasswordBox()
{
    m_savePassword->setText(Text("K0083_LoginSave"));
    if (m_savePasswordSwitch) {
        m_savePassword->show();
    } else {
        m_savePassword->hide();
        m_savePassword->setChecked(false);
    }
}

void AddCloudDlg::OnEnableClicked()
{
    if (m_enable->isChecked()) {
        m_password->setEnabled(true);
    } else {
        m_password->setEnabled(false);
        m_password->setText(QString());
    }
}

void AddCloudDlg::OnAutoLoginToggled(bool)
{
    // Automatic login needs a saved password.
    if (m_autoLogin->isChecked() && m_savePasswordSwitch)
        m_savePassword->setChecked(true);
}

void AddCloudDlg::OnSavePasswordToggled(bool)
{
    if (m_autoLogin->isChecked() && !m_savePassword->isChecked() && m_savePasswordSwitch)
        m_autoLogin->setChecked(false);
}

#include "core/ModifyPassword.h"

#include "ui_ModifyPassword.h"

#include "core/ServerCall.h"

#include <DornClient/DornClient.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PasswordEdit.h>
#include <SightInfra/ToastLabel.h>

#include <QPushButton>

namespace {
constexpr int ToastOrientation = 0;
constexpr int ToastFontSize = 12;
constexpr int ToastMs = 3000;
} // namespace

ModifyPassword::ModifyPassword(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , m_ui(new Ui::ModifyPassword)
{
    m_ui->setupUi(GetMainWidget());
    SetTitle(tr("K0006_ModifyPassword"));
    m_ui->lineEditPassword->setMaxLength(MaxPasswordLength);
    m_ui->lineEditConfirmPassword->setMaxLength(MaxPasswordLength);
    m_verifyOldPassword = true;
    resize(556, 315);
    connect(m_ui->lineEditPassword, &QLineEdit::textChanged, this, &ModifyPassword::on_lineEditPassword_textChanged);
}

ModifyPassword::~ModifyPassword()
{
    ReleaseUsers();
    delete m_ui;
}

void ModifyPassword::SetVerifyOldPassword(bool verify)
{
    m_verifyOldPassword = verify;
}

void ModifyPassword::SetUser(IVMSDataUSR* user)
{
    if (!user)
        return;
    m_ui->lineEditOldPassword->clear();
    m_ui->lineEditPassword->clear();
    m_ui->lineEditConfirmPassword->clear();
    user->AddRef();
    if (m_user)
        m_user->Release();
    m_user = user;
    m_ui->labelUsernameValue->setText(m_user->GetName());
    m_ui->labelSafety->setText(QString());
    if (!m_verifyOldPassword) {
        m_ui->labelOldPassword->hide();
        m_ui->lineEditOldPassword->hide();
    }
}

void ModifyPassword::ReleaseUsers()
{
    if (m_user) {
        m_user->Release();
        m_user = nullptr;
    }
    if (m_edited) {
        m_edited->Release();
        m_edited = nullptr;
    }
}

void ModifyPassword::on_lineEditPassword_textChanged(const QString& text)
{
    QString label;
    QColor colour(170, 170, 170);
    switch (INFRA::PasswordEdit::checkPasswordFormat(text)) {
    case PASSWORD_LEVEL_WEAK:
        label = tr("K0036_Weak");
        colour = QColor(255, 0, 0);
        break;
    case PASSWORD_LEVEL_MIDDLE:
        label = tr("K0037_Middle");
        colour = QColor(144, 144, 8);
        break;
    case PASSWORD_LEVEL_STRONG:
        label = tr("K0035_Strong");
        colour = QColor(8, 128, 8);
        break;
    default:
        break;
    }
    m_ui->labelSafety->setText(label);
    QPalette palette = m_ui->labelSafety->palette();
    palette.setColor(QPalette::Text, colour);
    // A label paints its text in WindowText; give it the same colour so the rating shows.
    palette.setColor(QPalette::WindowText, colour);
    m_ui->labelSafety->setPalette(palette);
}

void ModifyPassword::OnConfirm()
{
    if (m_pending > 0)
        return;
    if (m_edited) {
        m_edited->Release();
        m_edited = nullptr;
    }
    m_edited = IVMSDataUSR::CreateObject();
    if (m_user)
        m_edited->Copy(m_user, 1);

    auto toast = [](QWidget* field, const QString& text) {
        INFRA::ToastLabel::pop(field, text, ToastOrientation, ToastFontSize, ToastMs);
    };
    const QString oldText = m_verifyOldPassword ? m_ui->lineEditOldPassword->text() : QString();
    const QString newText = m_ui->lineEditPassword->text();

    // The old password goes to the store with the change and the store refuses a wrong one;
    // only an empty one is known to be wrong here already.
    if (m_verifyOldPassword) {
        if (oldText.isEmpty()) {
            toast(m_ui->lineEditOldPassword, tr("K0060_OldPasswordIsWrong"));
            return;
        }
        m_edited->SetOldPwd(oldText);
    }
    if (INFRA::PasswordEdit::checkPasswordFormat(newText) == PASSWORD_LEVEL_INVALID) {
        toast(m_ui->lineEditPassword, tr("K0053_PasswordRuleDesc"));
        return;
    }
    if (m_ui->lineEditConfirmPassword->text() != newText) {
        toast(m_ui->lineEditConfirmPassword, tr("K0056_PasswordIsNotMatched"));
        return;
    }
    if (oldText == newText) {
        toast(m_ui->lineEditConfirmPassword, tr("K6933_PwdSame"));
        return;
    }

    m_edited->SetPwd(newText);
    // The change goes to the server on the worker, with its own reference to the edited copy;
    // the confirm button is off until the answer. The copy keeps no secret afterwards.
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    DORN_HANDLE h = app ? app->GetServerHandle() : nullptr;
    IVMSDataUSR* edited = m_edited;
    edited->AddRef();
    m_abandoned = false;
    if (QPushButton* confirm = GetDefaultButton(0))
        confirm->setEnabled(false);
    ServerCall::Run<int>(
        this, &m_pending,
        [h, edited] {
            const int rc = DornModifyUser(h, edited);
            edited->SetPwd(QString());
            edited->SetOldPwd(QString());
            edited->Release();
            return rc;
        },
        [this](const int& rc) { Answered(rc); });
}

void ModifyPassword::Answered(int rc)
{
    if (QPushButton* confirm = GetDefaultButton(0))
        confirm->setEnabled(true);
    setErrorCode(rc);
    // Closed meanwhile: the answer only leaves its code for the caller.
    if (m_abandoned)
        return;
    auto toast = [](QWidget* field, const QString& text) {
        INFRA::ToastLabel::pop(field, text, ToastOrientation, ToastFontSize, ToastMs);
    };
    if (rc == DornResult::WrongPassword && m_verifyOldPassword) {
        toast(m_ui->lineEditOldPassword, tr("K0060_OldPasswordIsWrong"));
        return;
    }
    if (rc == DornResult::Ok)
        INFRA::NotifierManager::instance()->notify(tr("K4602_LbTitle"), tr("K6403_OperationSuccess"),
                                                   INFRA::NotifierManager::Success, QStringLiteral("#"));
    else
        INFRA::NotifierManager::instance()->notify(tr("K4602_LbTitle"), tr("K6404_OperationFail"),
                                                   INFRA::NotifierManager::Failure, QStringLiteral("#"));
    accept();
}

void ModifyPassword::OnCancel()
{
    m_abandoned = m_pending > 0;
    reject();
}

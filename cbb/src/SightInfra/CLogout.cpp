/*
 * Asks the user to confirm leaving, either with a plain question or with the current user's
 * password. showEvent resets the fields for each showing. OnConfirm then closes the dialog with 1,
 * at once when no password is needed, otherwise only after VerifyPassword has logged in to the
 * server over a temporary connection. m_needPassword decides the default text, the visible field
 * and the path taken.
 */
#include "LoginSupport.h"

#include <SightInfra/Applicatioin.h>
#include <SightInfra/CLogout.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/PasswordEdit.h>

#include <DornClient/DornClient.h>
#include <SightCore/VMSDataTypes.h>

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace INFRA {

using LoginSupport::IsEmbedded;
using LoginSupport::Wipe;

CLogout::CLogout(QWidget* parent)
    : FrameLessDialog(parent)
{
    setObjectName(QStringLiteral("CLogout"));
    SetDefaultButton(1);
    auto* layout = new QVBoxLayout(GetMainWidget());
    m_text = new QLabel(GetMainWidget());
    m_text->setObjectName(QStringLiteral("logoutText"));
    m_text->setWordWrap(true);
    m_password = new PasswordEdit(GetMainWidget());
    m_password->setObjectName(QStringLiteral("logoutPassword"));
    m_password->setPlaceholderText(tr("K0008_Password"));
    m_error = new QLabel(GetMainWidget());
    m_error->setObjectName(QStringLiteral("logoutError"));
    layout->addWidget(m_text);
    layout->addWidget(m_password);
    layout->addWidget(m_error);
    m_password->hide();
    m_error->hide();
    UpdateText();
}

CLogout::~CLogout() = default;

void CLogout::SetLogoutNeedPassword(bool need)
{
    m_needPassword = need;
    m_password->setVisible(need);
    UpdateText();
}

void CLogout::SetText(const QString& text)
{
    m_customText = text;
    UpdateText();
}

QString CLogout::GetText() const
{
    return m_text->text();
}

void CLogout::UpdateText()
{
    // The text must fit the dialog as shown: no word of a password unless its field is there.
    if (!m_customText.isEmpty())
        m_text->setText(m_customText);
    else if (m_needPassword)
        m_text->setText(tr("K0086_ConfirmExitText"));
    else
        m_text->setText(tr("K0081_ConfirmExitQuestion"));
}

void CLogout::showEvent(QShowEvent* event)
{
    // A dialog that is shown again must not offer the password or the error of its last use.
    m_password->clear();
    m_error->clear();
    m_error->hide();
    m_password->setVisible(m_needPassword);
    if (m_needPassword)
        m_password->setFocus();
    FrameLessDialog::showEvent(event);
}

// Returns the code of the step that failed, or the login's own code. A create call that reports Ok
// but yields no handle becomes -1, so a missing handle cannot pass for success.
int CLogout::VerifyPassword(const QString& user, const QByteArray& password)
{
    const QString address = ClientCfg::GetInstance()->GetServerAddress().trimmed();
    // For an embedded server the address is an empty array, whose constData() is still a valid
    // pointer to an empty string, not null.
    const QByteArray addr = IsEmbedded(address) ? QByteArray() : address.toUtf8();
    DORN_HANDLE h = nullptr;
    int rc = DornCreateServer(addr.constData(), &h);
    if (rc != DornResult::Ok || !h)
        return rc != DornResult::Ok ? rc : -1;
    IVMSDataUSR* account = nullptr;
    rc = DornUserLogin(h, user.toUtf8().constData(), password.constData(), &account);
    // The account is released before its server handle is deleted. Only the login's return code is
    // of use here.
    if (account)
        account->Release();
    // The temporary connection has done its job; it is not a session of the client.
    DornDeleteServer(h);
    return rc;
}

void CLogout::OnConfirm()
{
    if (!m_needPassword) {
        done(1);
        return;
    }
    IVMSDataUSR* user = Applicatioin::GetApp() ? Applicatioin::GetApp()->GetCurrentUser() : nullptr;
    QByteArray secret = m_password->text().toUtf8();
    // The field is emptied before the check, so a refused attempt starts again from an empty
    // field.
    m_password->clear();
    // Without a current user or with an empty password the result is -1 and no server is
    // contacted.
    const int rc = (user && !secret.isEmpty()) ? VerifyPassword(user->GetName(), secret) : -1;
    Wipe(secret);
    setErrorCode(rc);
    if (rc == DornResult::Ok) {
        done(1);
        return;
    }
    // The dialog stays open after a refusal, so the user can try again.
    m_error->setText(tr("K0089_PasswordError"));
    m_error->show();
}

} // namespace INFRA

#include "ExportImportConfig.h"

#include "BackupPasswordDialog.h"
#include "ExportImportThread.h"
#include "SysConfig.h"
#include "SysConfigForm.h"

#include <Platform/Platform.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/ConfigBackup.h>
#include <SightInfra/Customization.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/VMSUtility.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace {

ExportImportConfig::ChooseFn g_chooser;
ExportImportConfig::AskFn g_asker;
ExportImportConfig::RestartFn g_restarter;
ExportImportConfig::PasswordFn g_passwordAsker;

QString Text(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

QString PageText(const char* key)
{
    return QCoreApplication::translate("ExportImportConfig", key);
}

QString Desktop()
{
    return VMSUtility::DefaultSaveFolder();
}

} // namespace

ExportImportConfig::ExportImportConfig(int pageId, SysConfig* owner) : SysConfigPage(pageId, owner)
{
    m_worker = new ExportImportThread(this);
    Ui_SysConfig* ui = owner->Form();
    ui->btnExportCfg->setText(Text("K9679_ImportExportConfig_Export"));
    ui->btnImportCfg->setText(Text("K9678_ImportExportConfig_Import"));
    connect(ui->btnExportCfg, &QPushButton::clicked, this, &ExportImportConfig::OnExportClicked);
    connect(ui->btnImportCfg, &QPushButton::clicked, this, &ExportImportConfig::OnImportClicked);
    connect(m_worker, &ExportImportThread::onResult, this, &ExportImportConfig::OnResult, Qt::QueuedConnection);
    ShowAllowed();
}

ExportImportConfig::~ExportImportConfig()
{
    // A job in progress ends before its page goes (the worker is a child of the page).
    m_worker->wait();
}

QString ExportImportConfig::DefaultFileName(const QDateTime& now)
{
    return QStringLiteral("Config_") + now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".bak");
}

void ExportImportConfig::SetFileChooser(ChooseFn fn)
{
    g_chooser = std::move(fn);
}

void ExportImportConfig::SetAsker(AskFn fn)
{
    g_asker = std::move(fn);
}

void ExportImportConfig::SetRestarter(RestartFn fn)
{
    g_restarter = std::move(fn);
}

void ExportImportConfig::SetPasswordAsker(PasswordFn fn)
{
    g_passwordAsker = std::move(fn);
}

bool ExportImportConfig::CurrentUserMay()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    IVMSDataUSR* user = app ? app->GetCurrentUser() : nullptr;
    if (!user)
        return false;
    if (user->GetType() == IVMSDataUSR::SuperUser)
        return true;
    return user->GetType() == IVMSDataUSR::Administrator && user->HaveAuthority(UA_AccountManager) &&
           user->HaveAuthority(UA_LogSearch);
}

QString ExportImportConfig::RefusalText()
{
    if (CurrentUserMay())
        return QString();
    return QCoreApplication::translate("ExportImportConfig",
                                       "Only the super account, or an administrator who holds the rights of account "
                                       "management and log search, may export or import the configuration.");
}

void ExportImportConfig::ShowPage()
{
    SysConfigPage::ShowPage();
    ShowAllowed();
}

void ExportImportConfig::ShowAllowed()
{
    Ui_SysConfig* ui = GetOwner()->Form();
    const QString refusal = RefusalText();
    const bool on = refusal.isEmpty() && !m_busy;
    ui->btnExportCfg->setEnabled(on);
    ui->btnImportCfg->setEnabled(on);
    ui->btnExportCfg->setToolTip(refusal);
    ui->btnImportCfg->setToolTip(refusal);
    ui->lblExportImportNote->setText(refusal);
    ui->lblExportImportNote->setVisible(!refusal.isEmpty());
}

QWidget* ExportImportConfig::Window() const
{
    return GetOwner() ? GetOwner()->window() : nullptr;
}

bool ExportImportConfig::MayRun() const
{
    // A backup holds the whole installation's data, the store's accounts and keys among them.
    if (CurrentUserMay())
        return true;
    INFRA::MessageBox::Warning(Window(), Text("K4705_Message"), Text("K4755_ErrNoPri"));
    return false;
}

void ExportImportConfig::SetButtonsEnabled(bool on)
{
    m_busy = !on;
    ShowAllowed();
}

void ExportImportConfig::OnExportClicked()
{
    if (m_busy || !MayRun())
        return;
    const QString caption = PageText("K9679_ImportExportConfig_Export");
    const QString proposed = Desktop() + QLatin1Char('/') + DefaultFileName(QDateTime::currentDateTime());
    const QString filter = PageText("*.bak");
    const QString path = g_chooser ? g_chooser(Window(), true, caption, proposed, filter)
                                   : QFileDialog::getSaveFileName(Window(), caption, proposed, filter);
    if (path.isEmpty())
        return;
    const QString password = g_passwordAsker ? g_passwordAsker(Window(), true) : BackupPasswordDialog::Ask(Window(), true);
    if (password.size() < ConfigBackup::MinPasswordLength)
        return;
    SetButtonsEnabled(false);
    m_worker->StartExport(path, QDir::currentPath(), password);
}

void ExportImportConfig::OnImportClicked()
{
    if (m_busy || !MayRun())
        return;
    const bool yes = g_asker ? g_asker(Window())
                             : INFRA::MessageBox::Information(Window(), Text("K4705_Message"), 500,
                                                              Text("K9682_ImportExportConfig_ImportNote"),
                                                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!yes)
        return;
    const QString caption = PageText("K9678_ImportExportConfig_Import");
    const QString filter = PageText("*.bak");
    const QString path = g_chooser ? g_chooser(Window(), false, caption, Desktop(), filter)
                                   : QFileDialog::getOpenFileName(Window(), caption, Desktop(), filter);
    if (path.isEmpty())
        return;
    // Only the header of a regular file is read here; anything else goes to the worker, which
    // refuses it with the import's own message.
    QString password;
    if (ConfigBackup::KindOf(path) == ConfigBackup::Kind::Password) {
        password = g_passwordAsker ? g_passwordAsker(Window(), false) : BackupPasswordDialog::Ask(Window(), false);
        if (password.isEmpty())
            return;
    }
    SetButtonsEnabled(false);
    m_worker->StartImport(path, QDir::currentPath(), password);
}

void ExportImportConfig::OnResult(int res, QString msg, bool bkillexe)
{
    SetButtonsEnabled(true);
    if (res != 0)
        INFRA::MessageBox::Warning(Window(), Text("K4705_Message"), msg);
    else
        INFRA::MessageBox::Information(Window(), Text("K4705_Message"), msg);
    if (!bkillexe)
        return;
    if (g_restarter)
        g_restarter();
    else
        RestartAfterImport(VMSUtility::GetModuleFileInformations());
}

void ExportImportConfig::RestartAfterImport(const QString& programFolder)
{
    if (INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp())
        app->Logout();
    // This user's copies run from this installation only; programs of the same names elsewhere
    // or of other users are left alone.
    const INFRA::Customization custom;
    Platform::EndPrograms(programFolder, {custom.GetEventServerName(), custom.GetRecorderServerName(),
                                          QStringLiteral("Watcher"), custom.GetSightServer()});
    QCoreApplication::exit(551);
}

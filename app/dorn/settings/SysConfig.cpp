#include "SysConfig.h"

#include "AlarmConfig.h"
#include "CommonConfig.h"
#include "EmailConfig.h"
#include "FileConfig.h"
#include "ExportImportConfig.h"
#include "PlaybackConfig.h"
#include "SysConfigForm.h"
#include "SysConfigPage.h"
#include "ToolbarConfig.h"
#include "VideoConfig.h"

#include <KelBase/IKelCallback.h>
#include <SightInfra/DornConfiguration.h>

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSUtility.h>

#include <QFormLayout>
#include <QHideEvent>
#include <QListWidget>
#include <QStackedWidget>

#include <atomic>
#include <memory>

namespace {

// Row -> page id of the controller behind it.
constexpr int RowPageIds[8] = {SysConfigPage::CommonPage, SysConfigPage::FilePage,    SysConfigPage::PlaybackPage,
                               SysConfigPage::VideoPage,  SysConfigPage::AlarmPage,   SysConfigPage::ToolbarPage,
                               SysConfigPage::EmailPage,  SysConfigPage::ExportImportPage};

// The backup page exports and replaces the whole installation's configuration: it is offered
// only to a logged-in account found in the user list as a super account or an administrator.
// When the list cannot be read or the account is not in it, the row stays hidden. A server call:
// run off the UI thread.
bool MayBackUpConfiguration(DORN_HANDLE server, const QString& name)
{
    KelRefPtr<IVMSList> users = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (DornGetUserList(server, users.Get(), true) < 0)
        return false;
    for (int i = 0; i < users->GetCount(); ++i) {
        const auto* user = static_cast<const IVMSDataUSR*>(users->GetDataByIndex(i));
        if (user && user->GetName() == name)
            return user->GetType() == IVMSDataUSR::SuperUser || user->GetType() == IVMSDataUSR::Administrator;
    }
    return false;
}

std::atomic<int> g_backupLookups{0};

} // namespace

int SysConfig::BackupLookupsRunning()
{
    return g_backupLookups.load();
}

SysConfig::SysConfig(QWidget* parent) : INFRA::VMSPermWidget(parent), m_ui(std::make_unique<Ui_SysConfig>())
{
    m_ui->setupUi(this);
    InitPages();
    m_changeCallback = std::make_unique<IKelCallback>(this, &SysConfig::OnConfigNotice);
    DornConfiguration::GetDornConfig()->Attach(m_changeCallback.get());
}

SysConfig::~SysConfig()
{
    DornConfiguration::GetDornConfig()->Detach(m_changeCallback.get());
    m_changeCallback.reset();
    // Out of the registry before they go, so that no other window's save refills them.
    for (auto& page : m_pages)
        SysConfigPage::Unregister(page.second.get());
    m_pages.clear();
}

void SysConfig::InitPages()
{
    QListWidget* list = m_ui->listWidget;
    list->setDragEnabled(false);
    for (int row = 0; row < 8; ++row) {
        // Pages whose options are not edited here yet keep the base controller: they show their
        // controls, and Save reports that nothing was stored.
        std::unique_ptr<SysConfigPage> page;
        if (RowPageIds[row] == SysConfigPage::PlaybackPage)
            page = std::make_unique<PlaybackConfig>(RowPageIds[row], this);
        else if (RowPageIds[row] == SysConfigPage::VideoPage)
            page = std::make_unique<VideoConfig>(RowPageIds[row], this);
        else if (RowPageIds[row] == SysConfigPage::AlarmPage)
            page = std::make_unique<AlarmConfig>(RowPageIds[row], this);
        else if (RowPageIds[row] == SysConfigPage::CommonPage)
            page = std::make_unique<CommonConfig>(RowPageIds[row], this);
        else if (RowPageIds[row] == SysConfigPage::FilePage)
            page = std::make_unique<FileConfig>(RowPageIds[row], this);
        else if (RowPageIds[row] == SysConfigPage::ToolbarPage)
            page = std::make_unique<ToolbarConfig>(RowPageIds[row], this);
        else if (RowPageIds[row] == SysConfigPage::EmailPage)
            page = std::make_unique<EmailConfig>(RowPageIds[row], this);
        else if (RowPageIds[row] == SysConfigPage::ExportImportPage)
            page = std::make_unique<ExportImportConfig>(RowPageIds[row], this);
        else
            page = std::make_unique<SysConfigPage>(RowPageIds[row], this);
        m_pages[row] = std::move(page);
        m_pageWidgets[row] = m_ui->stackWidgetSysConfig->widget(row);
    }
    list->setRowHidden(5, true);
    // Hidden until the user list says the account may back up.
    list->setRowHidden(7, true);
    LookUpBackupRight();
    for (int row = 0; row < 8; ++row)
        list->item(row)->setToolTip(list->item(row)->text());
    connect(list, &QListWidget::currentRowChanged, this, &SysConfig::OnSwitchPage);
    connect(m_ui->btnSave, &QPushButton::clicked, this, &SysConfig::OnSave);
    connect(m_ui->btnDefault, &QPushButton::clicked, this, &SysConfig::OnRestore);
    list->setCurrentRow(0);
    m_ui->btnDefault->setFocusPolicy(Qt::NoFocus);
    // Row 0 was current before the list knew it; show its page once more.
    OnSwitchPage(0);
}

void SysConfig::LookUpBackupRight()
{
    const QString name = VMSUtility::GetUser();
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    if (name.isEmpty() || !app)
        return;
    const DORN_HANDLE server = app->GetServerHandle();
    auto allowed = std::make_shared<bool>(false);
    // No overlay: the window stays usable while the server answers; a window closed meanwhile
    // does not wait for it.
    ++g_backupLookups;
    INFRA::BusyLoading* lookup = INFRA::BusyLoading::run(nullptr, [server, name, allowed] {
        *allowed = MayBackUpConfiguration(server, name);
        --g_backupLookups;
        return 0;
    });
    m_backupLookup = lookup;
    connect(lookup, &INFRA::BusyLoading::returned, this, [this, allowed](int) {
        if (*allowed && m_pageWidgets.value(7))
            m_ui->listWidget->setRowHidden(7, false);
    });
}

void SysConfig::HidePageList()
{
    m_ui->listWidget->hide();
}

void SysConfig::ShowPageList()
{
    m_ui->listWidget->show();
}

void SysConfig::SwitchToPageId(int pageId)
{
    for (const auto& page : m_pages)
        if (page.second->GetPageId() == pageId) {
            OnSwitchPage(page.first);
            return;
        }
}

void SysConfig::SetPanelMargins()
{
    // A reduced window may have dropped either page.
    if (m_pageWidgets.value(2))
        m_ui->PreviewOption->layout()->setContentsMargins(18, 26, 18, 0);
    if (m_pageWidgets.value(3))
        m_ui->VideoOption->layout()->setContentsMargins(4, 12, 4, 0);
}

PlaybackConfig* SysConfig::GetPlaybackConfigPage() const
{
    return static_cast<PlaybackConfig*>(PageAt(2));
}

VideoConfig* SysConfig::GetVideoConfigPage() const
{
    return static_cast<VideoConfig*>(PageAt(3));
}

SysConfigPage* SysConfig::PageAt(int row) const
{
    const auto it = m_pages.find(row);
    return it == m_pages.end() ? nullptr : it->second.get();
}

void SysConfig::OnSwitchPage(int index)
{
    // Rows outside 0-7, and rows a reduced window has dropped, are ignored.
    SysConfigPage* page = PageAt(index);
    QWidget* widget = m_pageWidgets.value(index);
    if (!page || !widget)
        return;
    if (index != m_row && PageAt(m_row))
        PageAt(m_row)->CheckLeave(false);
    m_ui->btnDefault->setVisible(index != 7);
    m_ui->btnSave->setVisible(index != 7);
    m_row = index;
    page->ShowPage();
    m_ui->stackWidgetSysConfig->setCurrentWidget(widget);
}

void SysConfig::RemovePage(int row)
{
    const auto it = m_pages.find(row);
    if (it != m_pages.end()) {
        SysConfigPage::Unregister(it->second.get());
        m_pages.erase(it);
    }
    if (QWidget* widget = m_pageWidgets.take(row)) {
        m_ui->stackWidgetSysConfig->removeWidget(widget);
        delete widget;
    }
}

void SysConfig::OnSave()
{
    SysConfigPage* page = PageAt(m_row);
    if (!page)
        return;
    const int result = page->Save();
    emit sigSave();
    if (result == 0)
        INFRA::NotifierManager::instance()->notify(tr("K2354_Success"), tr("K2355_SaveSuccessfully"), 0,
                                                   QStringLiteral("#"));
    else if (result == -1)
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K2357_SaveFailed"), 1, QStringLiteral("#"));
}

void SysConfig::OnRestore()
{
    if (SysConfigPage* page = PageAt(m_row))
        page->Restore();
}

void SysConfig::CheckUnsaved()
{
    SysConfigPage* page = PageAt(m_row);
    if (!page)
        return;
    page->CheckLeave(true);
    page->ShowPage();
}

void SysConfig::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    CheckUnsaved();
}

int SysConfig::OnConfigNotice(void* context, unsigned code, void*, void*, void*)
{
    auto* window = static_cast<SysConfig*>(context);
    if (!window)
        return 0;
    if (code & DornConfiguration::NoticeReload)
        window->ReloadAllPages();
    if (code & DornConfiguration::NoticeSwitchPage) {
        const int row = int(code & 0xFF);
        QListWidget* list = window->m_ui->listWidget;
        // The backup page stays out of reach where its row is hidden from the user.
        if (row > 7 || (row == 7 && list->isRowHidden(7)))
            return 0;
        if (list->currentRow() != row)
            list->setCurrentRow(row); // brings the page forward through OnSwitchPage
        else if (window->m_row != row)
            window->OnSwitchPage(row); // a host put another page forward without the list
    }
    return 0;
}

void SysConfig::ReloadAllPages()
{
    for (auto& page : m_pages)
        page.second->Reload();
}

#include "core/PageCommonSettings.h"

#include "devices/DevManagerForm.h"
#include "eventcenter/EventManager.h"
#include "eventcenter/PageEventServerManager.h"
#include "groups/PageGroupManager.h"
#include "record/RecordManager.h"
#include "settings/PageLogManager.h"
#include "settings/PageUserManage.h"
#include "settings/SysConfig.h"

#include "SightCore/VMSDebug.h"
#include "SightInfra/ToolBoxWidget.h"
#include "SightInfra/VMSUtility.h"

#include <QEvent>
#include <QLayout>

namespace {

// User rights (indexes of the user record) that guard the maintenance tabs.
enum Right {
    RightAccount = 0,
    RightDevice = 1,
    RightLog = 6,
    RightRecordPlan = 8,
    RightConfig = 10,
    RightAlarm = 11,
    RightGroup = 15,
};

bool HasRight(int right)
{
    return INFRA::VMSPermWidget::VerifyUserPermission(right);
}

} // namespace

PageCommonSettings::PageCommonSettings(int pageId, QWidget* parent)
    : INFRA::CombineWidget(pageId, parent, Qt::WindowFlags())
    , DornDispatcher(QStringLiteral("PageCommonSettings"), {}, true)
{
    VMSDBG_Printf_f(0x7fff, 2, "PageCommonSettings::PageCommonSettings", "==>PageCommonSettings Creating");

    SetLabelText(tr("K0454_Maintain"));
    const QString style = VMSUtility::GetStyleFolder();
    INFRA::CombineToolBox* nav = GetNavigationBox();

    // Every entry of a tile's quick menu selects its target in the navigation box.
    auto connectEntry = [nav](INFRA::MenuButton* entry, int tab, int section) {
        entry->SetTabIndex(tab);
        entry->SetSubIndex(section);
        connect(entry, &INFRA::MenuButton::clicked, nav,
                [nav](int t, int s) { nav->SetCurrentTab(t, s); });
    };
    // A tab whose header stands for one client.
    auto addSingleTab = [&](const char* icon, const char* title, QWidget* client) {
        INFRA::ToolBoxWidget* tab = nav->AddItem(style + QLatin1String(icon), tr(title));
        tab->GetHeader()->BindClient(client);
        INFRA::CommonInfoTile* tile = nav->GetIconBtn(tab->GetTabIndex());
        tile->SetIconSubnum(0);
        connectEntry(tile->addmainitem(tr(title)), tab->GetTabIndex(), -1);
    };

    // Tab 0: devices and device groups.
    {
        INFRA::ToolBoxWidget* tab = nav->AddItem(style + QLatin1String("image/icons/commsettings/devmgr_normal.png"),
                                                 tr("K0022_DeviceManager"));
        INFRA::CommonInfoTile* tile = nav->GetIconBtn(0);
        tile->SetIconSubnum(2);
        tile->addmainitem(tr("K0022_DeviceManager"));

        auto* form = new DevManagerForm(nullptr);
        connect(form, &DevManagerForm::signalDownLoadStar, this, &PageCommonSettings::signalDownLoadStar);
        connect(form, &DevManagerForm::SignalReconnect, this, &PageCommonSettings::SignalReconnect);
        connect(form, &DevManagerForm::SignalDevLogin, this, &PageCommonSettings::SignalDevLogin);
        connect(form, &DevManagerForm::SignalChannelStatusChanged, this,
                &PageCommonSettings::SignalChannelStatusChanged, Qt::DirectConnection);
        connect(this, &PageCommonSettings::SignalPreviewGroupTreeInit, form, &DevManagerForm::OnPreviewGroupTreeInit);
        tab->addItem(form, tr("K0433_Device"));
        m_devManagerForm = form;
        connectEntry(tile->addsubitem(tr("K0433_Device")), 0, 0);

        auto* groups = new PageGroupManager(nullptr);
        tab->addItem(groups, tr("K0453_DevGroup"));
        connect(groups, &PageGroupManager::SignalGroupChanged, form, &DevManagerForm::OnGroupChanged);
        connectEntry(tile->addsubitem(tr("K0453_DevGroup")), 0, 1);
    }

    addSingleTab("image/icons/commsettings/usrmgr_normal.png", "K0021_AccountManager", new PageUserManage(nullptr));
    addSingleTab("image/icons/commsettings/sysconfig_normal.png", "K0023_Configuration", new SysConfig(nullptr));

    // Tab 3: alarm manager and event servers.
    {
        INFRA::ToolBoxWidget* tab = nav->AddItem(style + QLatin1String("image/icons/commsettings/eventmgr_normal.png"),
                                                 tr("K0025_AlarmManager"));
        INFRA::CommonInfoTile* tile = nav->GetIconBtn(3);
        tile->SetIconSubnum(2);
        tile->addmainitem(tr("K0025_AlarmManager"));
        tab->addItem(new EventManager(nullptr), tr("K0025_AlarmManager"));
        connectEntry(tile->addsubitem(tr("K0025_AlarmManager")), 3, 0);
        tab->addItem(new PageEventServerManager(nullptr), tr("K5019_EventServer"));
        connectEntry(tile->addsubitem(tr("K5019_EventServer")), 3, 1);
    }

    auto* records = new RecordManager(nullptr);
    addSingleTab("image/icons/commsettings/storage_normal.png", "K0024_RecordManager", records);
    connect(records, &RecordManager::signalDownLoadStar, this, &PageCommonSettings::signalDownLoadStar);

    addSingleTab("image/icons/commsettings/logmgr_noraml.png", "K0031_LogSearch", new PageLogManager(nullptr));

    nav->SetCurrentTab(0, 0);
    nav->GetToolBox()->SetTabAlign(Qt::AlignLeft);

    const QPixmap icon = VMSUtility::clip(240, 0, 30, 30, style + QLatin1String("image/common/tabicon.png"));
    SetIcon(0, icon);
    SetIcon(2, icon);

    if (QLayout* box = layout())
        box->setContentsMargins(2, 2, 2, 7);
}

PageCommonSettings::~PageCommonSettings()
{
    VMSDBG_Printf_f(0x7fff, 2, "PageCommonSettings::~PageCommonSettings", "==>PageCommonSettings destructure");
}

// The page base keeps the id, so a caller holding the page as INFRA::PageBase sets the same one.
void PageCommonSettings::SetSubID(int id)
{
    INFRA::CombineWidget::SetSubID(id);
}

int PageCommonSettings::GetSubID() const
{
    return INFRA::CombineWidget::GetSubID();
}

PageCommonSettings::SubPage PageCommonSettings::SubPageOf(int pageId)
{
    switch (pageId) {
    case 3: return {0, 1, RightGroup};
    case 4: return {1, -1, RightAccount};
    case 5: return {2, -1, RightConfig};
    case 100: return {3, -1, RightAlarm};
    case 101: return {4, -1, RightRecordPlan};
    case 105: return {5, -1, RightLog};
    default: return {0, 0, RightDevice};
    }
}

int PageCommonSettings::LoadSubPage()
{
    const SubPage target = SubPageOf(GetSubID());
    if (!HasRight(target.right))
        return -1;
    GetNavigationBox()->SetCurrentTab(target.tab, target.section);
    INFRA::CombineWidget::OnLoad();
    return 0;
}

void PageCommonSettings::OnLoad()
{
    LoadSubPage();
}

void PageCommonSettings::OnApplyPermissionRoles()
{
    INFRA::CombineToolBox* nav = GetNavigationBox();
    const bool devices = HasRight(RightDevice);
    const bool groups = HasRight(RightGroup);
    if (devices || groups) {
        nav->SetEnable(0, -1, true);
        nav->SetEnable(0, 0, devices);
        nav->SetEnable(0, 1, groups);
    } else {
        nav->SetEnable(0, -1, false);
    }
    nav->SetEnable(1, -1, HasRight(RightAccount));
    nav->SetEnable(2, -1, HasRight(RightConfig));
    nav->SetEnable(4, -1, HasRight(RightRecordPlan));
    nav->SetEnable(3, -1, HasRight(RightAlarm));
    nav->SetEnable(5, -1, HasRight(RightLog));
    INFRA::CombineWidget::OnApplyPermissionRoles();
}

int PageCommonSettings::OnDataInitEvent(VMSAppEvent* event)
{
    OnApplyPermissionRoles();
    return DornDispatcher::OnDataInitEvent(event);
}

void PageCommonSettings::changeEvent(QEvent* event)
{
    // The texts stay as built; only the navigation box is drawn again in the new language.
    if (event->type() == QEvent::LanguageChange)
        GetNavigationBox()->update();
}

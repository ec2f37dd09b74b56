/*
 * Builds the six-tab maintenance page and maps page ids to its tabs. The constructor creates the
 * sections through the module registry, adds them to the navigation box and relays some of their
 * signals as the page's own. LoadSubPage takes the stored sub id, looks it up in SubPageOf, tests
 * the user's right and selects the tab. The tab numbers in SubPageOf and OnApplyPermissionRoles
 * follow the order in which the constructor adds the tabs, so the three have to change together.
 */
#include "core/PageCommonSettings.h"

#include "core/ModuleRegistry.h"

#include "SightCore/VMSDebug.h"
#include "SightInfra/ToolBoxWidget.h"
#include "SightInfra/VMSUtility.h"

#include <QEvent>
#include <QLayout>

namespace {

// User rights (indexes of the user record) that guard the maintenance tabs.
enum Right {
    // The values go unchanged to VerifyUserPermission, so they cannot be renumbered here;
    // PageControlPanel uses the same numbers as literals.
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

// The section a module registered under the id; an empty one when the module is not there.
QWidget* CreateSection(const char* id, bool* made = nullptr)
{
    QWidget* section = ModuleRegistry::CreateAs<QWidget>(QLatin1String(id));
    if (made)
        *made = section != nullptr;
    if (!section) {
        section = new QWidget(nullptr);
        section->setObjectName(QLatin1String(id));
    }
    return section;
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
        // The index is read from the new tab, so the order of the addSingleTab calls is what makes
        // these tabs 1, 2, 4 and 5. Section -1 addresses the tab as a whole, as it does in
        // SubPageOf.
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

        bool formMade = false;
        QWidget* form = CreateSection(ModuleId::DevManagerForm, &formMade);
        if (formMade) {
            // These connect a signal to a signal: what the form emits, the page emits again, so
            // listeners need to know the page but not the module's class.
            ModuleRegistry::ConnectChecked(form, SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)), this,
                                           SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)));
            ModuleRegistry::ConnectChecked(form, SIGNAL(SignalReconnect(uint)), this, SIGNAL(SignalReconnect(uint)));
            ModuleRegistry::ConnectChecked(form, SIGNAL(SignalDevLogin(uint)), this, SIGNAL(SignalDevLogin(uint)));
            // A direct connection runs the receivers inside the emit. A queued one could deliver
            // the raw pointer after the object behind it is gone.
            ModuleRegistry::ConnectChecked(form, SIGNAL(SignalChannelStatusChanged(void*)), this,
                                           SIGNAL(SignalChannelStatusChanged(void*)), Qt::DirectConnection);
            ModuleRegistry::ConnectChecked(this, SIGNAL(SignalPreviewGroupTreeInit()), form,
                                           SLOT(OnPreviewGroupTreeInit()));
            m_devManagerForm = form;
        }
        tab->addItem(form, tr("K0433_Device"));
        connectEntry(tile->addsubitem(tr("K0433_Device")), 0, 0);

        bool groupsMade = false;
        QWidget* groups = CreateSection(ModuleId::PageGroupManager, &groupsMade);
        tab->addItem(groups, tr("K0453_DevGroup"));
        // Both ends have to be real sections; a plain QWidget has neither the signal nor the slot,
        // and the attempt would just log a warning.
        if (groupsMade && formMade)
            ModuleRegistry::ConnectChecked(groups, SIGNAL(SignalGroupChanged(int)), form, SLOT(OnGroupChanged(int)));
        connectEntry(tile->addsubitem(tr("K0453_DevGroup")), 0, 1);
    }

    addSingleTab("image/icons/commsettings/usrmgr_normal.png", "K0021_AccountManager",
                 CreateSection(ModuleId::PageUserManage));
    addSingleTab("image/icons/commsettings/sysconfig_normal.png", "K0023_Configuration",
                 CreateSection(ModuleId::SysConfig));

    // Tab 3: alarm manager and event servers.
    {
        INFRA::ToolBoxWidget* tab = nav->AddItem(style + QLatin1String("image/icons/commsettings/eventmgr_normal.png"),
                                                 tr("K0025_AlarmManager"));
        INFRA::CommonInfoTile* tile = nav->GetIconBtn(3);
        tile->SetIconSubnum(2);
        tile->addmainitem(tr("K0025_AlarmManager"));
        tab->addItem(CreateSection(ModuleId::EventManager), tr("K0025_AlarmManager"));
        connectEntry(tile->addsubitem(tr("K0025_AlarmManager")), 3, 0);
        tab->addItem(CreateSection(ModuleId::PageEventServerManager), tr("K5019_EventServer"));
        connectEntry(tile->addsubitem(tr("K5019_EventServer")), 3, 1);
    }

    bool recordsMade = false;
    QWidget* records = CreateSection(ModuleId::RecordManager, &recordsMade);
    addSingleTab("image/icons/commsettings/storage_normal.png", "K0024_RecordManager", records);
    if (recordsMade)
        ModuleRegistry::ConnectChecked(records, SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)), this,
                                       SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)));

    addSingleTab("image/icons/commsettings/logmgr_noraml.png", "K0031_LogSearch",
                 CreateSection(ModuleId::PageLogManager));

    // Comes after the tabs are added, so the page starts on the device section until LoadSubPage
    // picks another.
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

// Section -1 selects the tab without naming a section. Id 3 gives tab 0, section 1 (the device
// groups) and 101 gives tab 4; ids 1 and 2, like unknown ones, fall to the device section.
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

// The right is tested before anything is selected, so a refused id leaves the current tab in place
// and CombineWidget::OnLoad does not run.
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
    // Tab 0 serves two rights and stays enabled while either is held. A user with right 15 but not
    // right 1 gets tab 0 and section 1 enabled and section 0 disabled.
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

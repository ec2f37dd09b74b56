/*
 * Runs the start page: it creates the module pages, offers tiles for them and asks for a page to
 * be opened by emitting SignalOpenPage. m_pages finds a page by id and can hold one page under
 * several ids, while m_pageSet holds each page once for teardown. m_livePages and m_screenButtons
 * pair a live page and a tile by screen id. Adding or deleting a screen changes the stored record
 * first; tile and page follow when OnDataChangeEvent reports it. OnTeardown unloads the pages,
 * empties the registries and deletes the pages.
 */
#include "core/PageControlPanel.h"
#include "core/DornLogging.h"

#include "core/BindScreenWidget.h"
#include "core/IDeviceManagerForm.h"
#include "core/ILivePage.h"
#include "core/ModuleRegistry.h"
#include "core/PageCommonSettings.h"
#include "core/PageHelpCenter.h"
#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/AuxiliaryWindow.h>
#include <SightInfra/Customization.h>
#include <SightInfra/IVMSScreenManager.h>
#include <SightInfra/NavigationButton.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PageMainWindow.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Name of the screen the client creates for a user without any; shown as the main view.
const char kDefaultScreenName[] = "5109DD2D-5F1E-4CED-81A5-5BF7DA678353";
// A live page's id is this base plus its screen id, so screen 3 gets page 504. The ids written out
// in RegisterModulePages end at 119, well below it.
constexpr int kLivePageBase = 501;
// Loading makes tiles for at most this many stored screens.
constexpr int kMaxLoadedScreens = 5;
// OnAddSubView refuses a new screen once this many tiles exist: with 3 it opens the dialog, with 4
// it shows a notice.
constexpr int kMaxAddedScreens = 4;
constexpr int kViewCategory = 10;

INFRA::Applicatioin* app()
{
    return INFRA::Applicatioin::GetApp();
}

DORN_HANDLE serverHandle()
{
    return app() ? app()->GetServerHandle() : nullptr;
}

IVMSDataUSR* currentUser()
{
    return app() ? app()->GetCurrentUser() : nullptr;
}

void splash(const QString& text)
{
    if (app())
        app()->ShowSplashMessage(text, 100);
}

// CheckPageRight asks this when a page is about to open, while OnApplyPermissionRoles asks
// userRight when it disables tiles. Both take the same right numbers but query different
// functions.
bool roleRight(int right)
{
    return INFRA::VMSPermWidget::VerifyUserRolePermission(right);
}

bool userRight(int right)
{
    return INFRA::VMSPermWidget::VerifyUserPermission(right);
}

// The monitor binding of a live page, kept on the page where its own code reads it.
void setBinding(INFRA::PageBase* page, int screenNo, const QString& screenName)
{
    if (auto* live = dynamic_cast<ILivePage*>(page)) {
        live->SetBindScreenNo(screenNo);
        live->SetScreen(screenName);
    }
}

// The page a module registered under the id; without the module an empty page of the same id
// stands in, so its tile still opens a tab.
INFRA::PageBase* createPage(const char* id, int pageId)
{
    if (auto* page = ModuleRegistry::CreateAs<INFRA::PageBase>(QLatin1String(id), pageId, nullptr))
        return page;
    return new INFRA::PageBase(pageId, nullptr);
}

IDeviceManagerForm* deviceForm(QObject* container)
{
    // The result is null for another kind of container, for a maintenance page without the devices
    // module, and for a form that lacks the interface, so callers need a single test.
    auto* settings = qobject_cast<PageCommonSettings*>(container);
    return settings ? dynamic_cast<IDeviceManagerForm*>(settings->GetDevManagerForm()) : nullptr;
}

QString displayName(const QString& name)
{
    // The stored name stays the same string in every language and is translated when shown; other
    // names are shown as they are.
    return name == QLatin1String(kDefaultScreenName) ? PageControlPanel::tr("K0032_MainView") : name;
}

} // namespace

// The widgets of the page; the style sheets address them by their object names.
struct PageControlPanel::Form
{
    QWidget* widget_main = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QWidget* widget_left = nullptr;
    QVBoxLayout* verticalLayout_left = nullptr;
    QWidget* widget_separator = nullptr;
    QWidget* widget_right = nullptr;
    QVBoxLayout* verticalLayout_right = nullptr;

    QWidget* widget_preview = nullptr;
    QLabel* label_preview = nullptr;
    QHBoxLayout* horizontalLayout_preview = nullptr;
    NavigationButton* pageAddViewButtion = nullptr;
    NavigationButton* alarmPopupButton = nullptr;

    QWidget* widget_generalapp = nullptr;
    QLabel* label_generalapp = nullptr;
    NavigationButton* pagePlaybackButton = nullptr;
    NavigationButton* pageClassicPlaybackButton = nullptr;
    NavigationButton* pageEMMapButton = nullptr;
    NavigationButton* pageEventCenterButton = nullptr;
    NavigationButton* pageMonitorProject = nullptr;
    NavigationButton* pageBroadcastButton = nullptr;
    NavigationButton* pageVideoWallButton = nullptr;

    QWidget* widget_smartapp = nullptr;
    QLabel* label_smartapp = nullptr;
    QFrame* line_3 = nullptr;
    NavigationButton* pageFaceSmartButton = nullptr;
    NavigationButton* pageSmartHumanShape = nullptr;
    NavigationButton* pageSmartLPR = nullptr;
    NavigationButton* pageFaceSearchButton = nullptr;
    NavigationButton* pagePeopleCounting = nullptr;

    QLabel* label_maintain = nullptr;
    NavigationButtonH* pageDevicemanageButton = nullptr;
    NavigationButtonH* pageUsermanageButton = nullptr;
    NavigationButtonH* pageConfigurationButton = nullptr;
    NavigationButtonH* pageAlarmmanagerButton = nullptr;
    NavigationButtonH* pageRecordbackupconfigButton = nullptr;
    NavigationButtonH* pageAlarmlogseachButton = nullptr;

    QList<NavigationButton*> allButtons() const
    {
        // InitNavigationButtons connects the clicks from this list, so a page tile missing here
        // would do nothing when clicked.
        return {pageAddViewButtion, alarmPopupButton, pagePlaybackButton, pageClassicPlaybackButton, pageEMMapButton, pageEventCenterButton,
                pageMonitorProject, pageBroadcastButton, pageVideoWallButton, pageFaceSmartButton,
                pageSmartHumanShape, pageSmartLPR, pageFaceSearchButton, pagePeopleCounting,
                pageDevicemanageButton, pageUsermanageButton, pageConfigurationButton, pageAlarmmanagerButton,
                pageRecordbackupconfigButton, pageAlarmlogseachButton};
    }

    // One section of the left column: title row (label and line) over a row of tiles.
    QWidget* section(QWidget* parent, const char* name, const char* labelName, const char* lineName,
                     const char* rowName, QLabel*& label, QFrame*& line, QHBoxLayout*& row)
    {
        // label, line and row are results for the caller, who adds the tiles to row afterwards.
        // The stretch of 1 gives the line the width that the label leaves free.
        auto* w = new QWidget(parent);
        w->setObjectName(QLatin1String(name));
        auto* v = new QVBoxLayout(w);
        v->setSpacing(20);
        auto* title = new QHBoxLayout;
        title->setSpacing(30);
        label = new QLabel(w);
        label->setObjectName(QLatin1String(labelName));
        label->setMinimumHeight(35);
        QFont f = label->font();
        f.setPointSize(9);
        f.setBold(false);
        label->setFont(f);
        line = new QFrame(w);
        line->setObjectName(QLatin1String(lineName));
        line->setFrameShape(QFrame::HLine);
        line->setFixedHeight(1);
        title->addWidget(label);
        title->addWidget(line, 1);
        v->addLayout(title);
        row = new QHBoxLayout;
        row->setObjectName(QLatin1String(rowName));
        row->setSpacing(40);
        row->setContentsMargins(0, 0, 0, 0);
        v->addLayout(row);
        return w;
    }

    static NavigationButton* tile(QWidget* parent, QHBoxLayout* row, const char* name)
    {
        auto* b = new NavigationButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(130, 130);
        row->addWidget(b);
        return b;
    }

    static NavigationButtonH* bar(QWidget* parent, QVBoxLayout* column, const char* name)
    {
        auto* b = new NavigationButtonH(parent);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(180, 36);
        b->setMaximumSize(240, 36);
        column->addWidget(b);
        return b;
    }

    void setupUi(QWidget* page)
    {
        page->setObjectName(QStringLiteral("PageControlPanel"));
        page->resize(1516, 1013);
        auto* outer = new QVBoxLayout(page);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        widget_main = new QWidget(page);
        widget_main->setObjectName(QStringLiteral("widget_main"));
        outer->addWidget(widget_main);
        horizontalLayout_5 = new QHBoxLayout(widget_main);
        horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
        horizontalLayout_5->setSpacing(0);
        horizontalLayout_5->setContentsMargins(0, 0, 0, 0);

        widget_left = new QWidget(widget_main);
        widget_left->setObjectName(QStringLiteral("widget_left"));
        verticalLayout_left = new QVBoxLayout(widget_left);
        verticalLayout_left->setObjectName(QStringLiteral("verticalLayout_left"));
        verticalLayout_left->setSpacing(0);
        verticalLayout_left->setContentsMargins(0, 0, 0, 0);
        // Has to stay item 0: InitPanel removes the first item of this column when it puts in a
        // stretching spacer.
        verticalLayout_left->addItem(new QSpacerItem(20, 50, QSizePolicy::Minimum, QSizePolicy::Fixed));

        // Each section() call overwrites line and row, so the tiles and the spacer of one row are
        // added before the next call. The third line alone is kept, in line_3, because
        // InitNavigationButtons hides it together with the smart section's title.
        QFrame* line = nullptr;
        QHBoxLayout* row = nullptr;
        widget_preview = section(widget_left, "widget_preview", "label_preview", "line_1", "horizontalLayout_preview",
                                 label_preview, line, row);
        widget_preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        horizontalLayout_preview = row;
        pageAddViewButtion = tile(widget_preview, row, "pageAddViewButtion");
        alarmPopupButton = tile(widget_preview, row, "alarmPopupButton");
        // The decoders' wall beside the computer's own screens: the general row is full at 1280 px.
        pageVideoWallButton = tile(widget_preview, row, "pageVideoWallButton");
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout_left->addWidget(widget_preview);

        widget_generalapp = section(widget_left, "widget_generalapp", "label_generalapp", "line_2",
                                    "horizontalLayout_generalapp", label_generalapp, line, row);
        widget_generalapp->setMaximumHeight(390);
        pagePlaybackButton = tile(widget_generalapp, row, "pagePlaybackButton");
        pageClassicPlaybackButton = tile(widget_generalapp, row, "pageClassicPlaybackButton");
        // Six tiles in this row: closer together so that every title fits a 1280 px screen.
        row->setSpacing(20);
        pageEMMapButton = tile(widget_generalapp, row, "pageEMMapButton");
        pageEventCenterButton = tile(widget_generalapp, row, "pageEventCenterButton");
        pageMonitorProject = tile(widget_generalapp, row, "pageMonitorProject");
        pageBroadcastButton = tile(widget_generalapp, row, "pageBroadcastButton");
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout_left->addWidget(widget_generalapp);

        widget_smartapp = section(widget_left, "widget_smartapp", "label_smartapp", "line_3",
                                  "horizontalLayout_smartapp", label_smartapp, line_3, row);
        pageFaceSmartButton = tile(widget_smartapp, row, "pageFaceSmartButton");
        pageSmartHumanShape = tile(widget_smartapp, row, "pageSmartHumanShape");
        pageSmartLPR = tile(widget_smartapp, row, "pageSmartLPR");
        pageFaceSearchButton = tile(widget_smartapp, row, "pageFaceSearchButton");
        pagePeopleCounting = tile(widget_smartapp, row, "pagePeopleCounting");
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout_left->addWidget(widget_smartapp);
        verticalLayout_left->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        horizontalLayout_5->addWidget(widget_left);

        widget_separator = new QWidget(widget_main);
        widget_separator->setObjectName(QStringLiteral("widget_separator"));
        widget_separator->setMinimumWidth(1);
        widget_separator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        horizontalLayout_5->addWidget(widget_separator);

        widget_right = new QWidget(widget_main);
        widget_right->setObjectName(QStringLiteral("widget_right"));
        verticalLayout_right = new QVBoxLayout(widget_right);
        verticalLayout_right->setObjectName(QStringLiteral("verticalLayout_right"));
        verticalLayout_right->setSpacing(20);
        verticalLayout_right->setContentsMargins(20, 0, 20, 0);
        verticalLayout_right->addItem(new QSpacerItem(20, 50, QSizePolicy::Minimum, QSizePolicy::Fixed));
        label_maintain = new QLabel(widget_right);
        label_maintain->setObjectName(QStringLiteral("label_maintain"));
        label_maintain->setMinimumSize(200, 40);
        verticalLayout_right->addWidget(label_maintain);
        pageDevicemanageButton = bar(widget_right, verticalLayout_right, "pageDevicemanageButton");
        pageUsermanageButton = bar(widget_right, verticalLayout_right, "pageUsermanageButton");
        pageConfigurationButton = bar(widget_right, verticalLayout_right, "pageConfigurationButton");
        pageAlarmmanagerButton = bar(widget_right, verticalLayout_right, "pageAlarmmanagerButton");
        pageRecordbackupconfigButton = bar(widget_right, verticalLayout_right, "pageRecordbackupconfigButton");
        pageAlarmlogseachButton = bar(widget_right, verticalLayout_right, "pageAlarmlogseachButton");
        verticalLayout_right->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        horizontalLayout_5->addWidget(widget_right);
        // The row now holds the left column, the separator, the right column and this spacer as
        // items 0 to 3; InitPanel relies on that order when it mirrors the row.
        horizontalLayout_5->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

        retranslateUi(page);
    }

    // The form's own texts, in the form's translation context.
    void retranslateUi(QWidget* page)
    {
        // Form is not a QObject and has no tr(), so the translation context is named by hand.
        auto t = [](const char* text) { return QCoreApplication::translate("PageControlPanel", text); };
        page->setWindowTitle(t("Form"));
        label_preview->setText(t("OperationAndControl"));
        label_generalapp->setText(t("MaintenanceAndManagement"));
        label_smartapp->setText(t("ApplicationManager"));
        label_maintain->setText(t("MaintenanceAndManagement"));
    }
};

// The order of the steps matters. InitPanel creates the widgets that the other steps use, and
// until then the pointers in Form are null. RegisterModulePages creates the pages that the button
// ids set in InitNavigationButtons refer to. Retranslate then gives the tiles their texts.
PageControlPanel::PageControlPanel(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageControlPanel"), {kViewCategory}, false)
    , m_form(new Form)
{
    InitPanel();
    RegisterModulePages();
    InitNavigationButtons();
    Retranslate();
}

PageControlPanel::~PageControlPanel()
{
    // The main window's close runs OnTeardown, which deletes the pages; a window destroyed
    // without it (a failed start, a test) still takes its pages along rather than leaving them
    // as hidden windows.
    if (!m_pageSet.isEmpty())
        OnTeardown();
    // The widgets of the form go with this widget.
    delete m_form;
    // The popup is destroyed here when InitNavigationButtons had it created; one that already
    // existed is left alone.
    if (m_alarmPopupCreated)
        ModuleRegistry::Call(ModuleId::AlarmPopupDestroy);
}

void PageControlPanel::InitPanel()
{
    m_form->setupUi(this);
    SetLabelText(tr("K0082_CtrlPanel"));
    splash(tr("K2501_RegisterPanel"));

    const QPixmap icon = VMSUtility::clip(0, 0, 30, 30, VMSUtility::GetStyleFolder() + "image/common/tabicon.png");
    if (!icon.isNull()) {
        SetIcon(0, icon);
        SetIcon(2, icon);
    }

    if (INFRA::Customization().GetMaintenancePosition() == 1) {
        // Maintenance column first: drop the trailing spacer and mirror the row.
        QHBoxLayout* row = m_form->horizontalLayout_5;
        // Items left, separator, right and spacer first lose the spacer. Taking from the front and
        // prepending then gives right, separator, left, and they are added back in that order.
        // takeAt hands over ownership, so the removed spacer has to be deleted.
        if (row->count() > 3)
            delete row->takeAt(3);
        QList<QLayoutItem*> items;
        while (row->count() > 0)
            items.prepend(row->takeAt(0));
        for (QLayoutItem* item : items)
            row->addItem(item);
    }

    const QString background = QStringLiteral(":res/default/image/controlpanel/panel_background.png");
    // The pixmap is null when the resource is absent, and the layout then stays as built. With the
    // picture, the fixed 50 px spacer at the top gives way to an expanding one, which shares the
    // free height with the expanding spacer at the bottom, so the sections sit near the middle.
    if (!QPixmap(background).isNull()) {
        QVBoxLayout* left = m_form->verticalLayout_left;
        delete left->takeAt(0);
        left->insertItem(0, new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        m_form->widget_left->setStyleSheet(QStringLiteral("#widget_left{border-image:url(%1)}").arg(background));
    }
}

void PageControlPanel::RegisterModulePages()
{
    auto loading = [](const char* key) { return QStringLiteral("%1 %2").arg(tr("K2504_Loading"), tr(key)); };

    splash(tr("K2502_RegisterMaintaintence"));
    // Created first because the event download hook below receives it. One object serves eight
    // ids: m_pages gets eight entries, m_pageSet just one, so it is torn down and deleted once. It
    // is built with id 1, which OnOpenPage recognises in order to pass the requested id on as the
    // sub id.
    m_commonSettings = new PageCommonSettings(1, nullptr);
    for (int id : {1, 2, 3, 4, 5, 100, 101, 105})
        RegisterPage(id, m_commonSettings);
    // Middle part of a relay from the device form to the live pages: the form's signal is repeated
    // by m_commonSettings, then by this panel, and AddPreViewButton connects the panel's signal to
    // each live page.
    connect(m_commonSettings, &PageCommonSettings::SignalReconnect, this, &PageControlPanel::SignalReconnect);
    connect(m_commonSettings, &PageCommonSettings::SignalDevLogin, this, &PageControlPanel::SignalDevLogin);
    // Direct at each step of the relay, so the raw pointer is used while the emit that carries it
    // is still running.
    connect(m_commonSettings, &PageCommonSettings::SignalChannelStatusChanged, this,
            &PageControlPanel::SignalChannelStatusChanged, Qt::DirectConnection);
    // The opposite way: a live page's SignalGroupTreeInit becomes this signal, then that of
    // m_commonSettings, and ends in the device form's OnPreviewGroupTreeInit.
    connect(this, &PageControlPanel::SignalPreviewGroupTreeInit, m_commonSettings,
            &PageCommonSettings::SignalPreviewGroupTreeInit);

    splash(loading("K0043_AlarmCenter"));
    // One page under three ids, like the maintenance container: it is built with 107, which
    // OnOpenPage recognises, and the requested id goes to it as the sub id.
    INFRA::PageBase* eventCenter = createPage(ModuleId::PageEventCenter, 107);
    for (int id : {107, 108, 109})
        RegisterPage(id, eventCenter);
    // Event-linked recording downloads announce themselves through the maintenance container,
    // which the main window wires to the download dialog.
    ModuleRegistry::Call(ModuleId::EventDownloadReceiver, m_commonSettings);

    splash(tr("K2503_RegisterPlayback"));
    RegisterPage(104, createPage(ModuleId::PagePlayback, 104));
    // Classic playback: its frame holds its own playback (104) and picture (111) pages, which
    // are not registered here.
    RegisterPage(119, createPage(ModuleId::PagePlaybackClassic, 119));
    splash(tr("K2506_ResigerHelpCenter"));
    auto* help = new PageHelpCenter(nullptr);
    RegisterPage(help->GetId(), help);
    splash(tr("K2511_RegisterEMap"));
    RegisterPage(106, createPage(ModuleId::PageEMap, 106));
    splash(loading("K0029_MonitorProject"));
    RegisterPage(103, createPage(ModuleId::PageMonitorProject, 103));
    splash(loading("K9290_Broadcast_Broadcast"));
    RegisterPage(115, createPage(ModuleId::PageBroadcast, 115));
    splash(loading("K9304_Wall_VideoWall"));
    RegisterPage(116, createPage(ModuleId::PageVideoWall, 116));
    splash(loading("K9530_PeopleCounting"));
    RegisterPage(117, createPage(ModuleId::PagePeopleCounting, 117));
    splash(loading("K8032_FaceSmartMoudle"));
    RegisterPage(110, createPage(ModuleId::PageFaceSmart, 110));
    splash(loading("K8044_FaceSearchModel"));
    RegisterPage(112, createPage(ModuleId::PageFaceSearch, 112));
    splash(loading("K8047_LPDetectModel"));
    RegisterPage(113, createPage(ModuleId::PageAnpr, 113));
    splash(loading("K8045_AIDetectModel"));
    RegisterPage(114, createPage(ModuleId::PageSmartDetect, 114));
}

void PageControlPanel::InitNavigationButtons()
{
    Form& f = *m_form;
    // A click hands this id to OnOpenPage, so it has to be one that RegisterModulePages registers;
    // for an unknown id GetPage gives null and the click has no effect. alarmPopupButton gets -1
    // because it opens no page, and pageAddViewButtion is absent because OnAddSubView takes no id.
    const QList<QPair<NavigationButton*, int>> ids = {
        {f.pageDevicemanageButton, 2},   {f.pageUsermanageButton, 4},    {f.pageConfigurationButton, 5},
        {f.pagePlaybackButton, 104},     {f.pageClassicPlaybackButton, 119}, {f.pageEMMapButton, 106},       {f.pageAlarmlogseachButton, 105},
        {f.pageRecordbackupconfigButton, 101}, {f.pageAlarmmanagerButton, 100}, {f.pageEventCenterButton, 107},
        {f.pageFaceSmartButton, 110},    {f.pageFaceSearchButton, 112},  {f.pageMonitorProject, 103},
        {f.pageBroadcastButton, 115},    {f.pageVideoWallButton, 116},   {f.pagePeopleCounting, 117},
        {f.pageSmartLPR, 113},           {f.pageSmartHumanShape, 114},   {f.alarmPopupButton, -1},
    };
    for (const auto& [button, id] : ids)
        button->SetButtonId(id);

    // Each tile shows its module's picture over its text; the maintenance column the pictures of
    // the maintenance container's sections.
    const QList<QPair<NavigationButton*, const char*>> pictures = {
        {f.pageAddViewButtion, ":res/default/image/controlpanel/btn_AddView.png"},
        {f.alarmPopupButton, ":res/default/image/controlpanel/btn_AlarmPopup.png"},
        {f.pagePlaybackButton, ":res/default/image/controlpanel/btn_Playback.png"},
        {f.pageClassicPlaybackButton, ":res/default/image/controlpanel/btn_Playback.png"},
        {f.pageEMMapButton, ":res/default/image/controlpanel/btn_EMap.png"},
        {f.pageEventCenterButton, ":res/default/image/controlpanel/btn_EventCenter.png"},
        {f.pageMonitorProject, ":res/default/image/controlpanel/btn_MonitorProject.png"},
        {f.pageBroadcastButton, ":res/default/image/controlpanel/btn_Broadcast.png"},
        {f.pageVideoWallButton, ":res/default/image/controlpanel/btn_VideoWall.png"},
        {f.pageFaceSmartButton, ":res/default/image/controlpanel/btn_Face.png"},
        {f.pageSmartHumanShape, ":res/default/image/controlpanel/btn_AI.png"},
        {f.pageSmartLPR, ":res/default/image/controlpanel/btn_VehicleManagement.png"},
        {f.pageFaceSearchButton, ":res/default/image/controlpanel/btn_FaceSearch.png"},
        {f.pagePeopleCounting, ":res/default/image/controlpanel/btn_PeopleCounting.png"},
        {f.pageDevicemanageButton, ":res/default/image/icons/commsettings/devmgr_normal.png"},
        {f.pageUsermanageButton, ":res/default/image/icons/commsettings/usrmgr_normal.png"},
        {f.pageConfigurationButton, ":res/default/image/icons/commsettings/sysconfig_normal.png"},
        {f.pageAlarmmanagerButton, ":res/default/image/icons/commsettings/eventmgr_normal.png"},
        {f.pageRecordbackupconfigButton, ":res/default/image/icons/commsettings/storage_normal.png"},
        {f.pageAlarmlogseachButton, ":res/default/image/icons/commsettings/logmgr_noraml.png"},
    };
    for (const auto& [button, picture] : pictures)
        button->SetIconPixmap(QPixmap(QLatin1String(picture)));

    const INFRA::Customization custom;
    const bool smartDetect = custom.GetShowSmartDetect() != 0;
    const bool faceSmart = custom.GetShowFaceSmart() != 0;
    const bool faceSearch = custom.GetShowFaceSearch() != 0;
    const bool broadcast = custom.GetShowBroadcast() != 0;
    const bool anpr = custom.GetShowANPR() != 0;
    const bool peopleCounting = custom.GetShowPeopleCounting() != 0;
    const bool alarmPopup = custom.GetShowAlarmPopup() != 0;
    // The video wall is offered like the broadcast: shown by its switch, opening page 116.
    const bool videoWall = custom.GetShowVideoWall() != 0;

    // The optional widgets are hidden first and then shown by their switches, so one whose switch
    // is 0 simply stays hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{f.label_smartapp, f.line_3, f.pageFaceSmartButton,
                                                      f.pageSmartHumanShape, f.pageSmartLPR, f.pageFaceSearchButton,
                                                      f.pagePeopleCounting, f.pageBroadcastButton,
                                                      f.pageVideoWallButton, f.alarmPopupButton})
        w->setVisible(false);

    // The title and the line appear as soon as one of the five smart switches is on. With anpr
    // alone, the section shows its title, its line and pageSmartLPR.
    if (smartDetect || faceSmart || faceSearch || anpr || peopleCounting) {
        f.label_smartapp->setVisible(true);
        f.line_3->setVisible(true);
        f.pageSmartHumanShape->setVisible(smartDetect);
        f.pageFaceSmartButton->setVisible(faceSmart);
        f.pageFaceSearchButton->setVisible(faceSearch);
        f.pageSmartLPR->setVisible(anpr);
        f.pagePeopleCounting->setVisible(peopleCounting);
    }
    if (broadcast)
        f.pageBroadcastButton->setVisible(true);
    if (videoWall)
        f.pageVideoWallButton->setVisible(true);

    if (alarmPopup) {
        // The flag becomes true when no popup existed and the hook made one, and the destructor
        // reads it to decide whether to destroy the popup. Without the module both calls give
        // null, the flag is false, and a click on the tile finds no popup to show.
        if (!ModuleRegistry::Call(ModuleId::AlarmPopupGet))
            m_alarmPopupCreated = ModuleRegistry::Call(ModuleId::AlarmPopupCreate) != nullptr;
        f.alarmPopupButton->setVisible(true);
        connect(f.alarmPopupButton, &NavigationButton::clicked, this, &PageControlPanel::OnOpenAlarmPopup);
    }

    for (NavigationButton* button : f.allButtons()) {
        // These two have handlers of their own: the popup is not a registered page, and the add
        // tile creates a screen instead of opening one.
        if (button == f.alarmPopupButton || button == f.pageAddViewButtion)
            continue;
        connect(button, &NavigationButton::clicked, this, qOverload<int>(&PageControlPanel::OnOpenPage));
    }
    connect(f.pageAddViewButtion, &NavigationButton::clicked, this, &PageControlPanel::OnAddSubView);
}

void PageControlPanel::Retranslate()
{
    // The form's own texts come first; the tr() keys below then replace the four section labels,
    // so the window title is what remains of them. Swapping the two steps would bring the form's
    // label texts back.
    Form& f = *m_form;
    f.retranslateUi(this);
    f.label_preview->setText(tr("K0040_Preview"));
    f.pageAddViewButtion->SetMainText(tr("K0041_AddAuxiliaryscreen"));
    f.label_generalapp->setText(tr("K0044_GeneralApplication"));
    f.pagePlaybackButton->SetMainText(tr("K0042_Playback"));
    f.pageClassicPlaybackButton->SetMainText(tr("K3576_PagePlayback"));
    f.pageEMMapButton->SetMainText(tr("K0030_EMap"));
    f.pageEventCenterButton->SetMainText(tr("K0043_AlarmCenter"));
    f.pageMonitorProject->SetMainText(tr("K0029_MonitorProject"));
    f.pageBroadcastButton->SetMainText(tr("K9290_Broadcast_Broadcast"));
    f.pageVideoWallButton->SetMainText(tr("K9304_Wall_VideoWall"));
    f.pagePeopleCounting->SetMainText(tr("K9530_PeopleCounting"));
    f.label_smartapp->setText(tr("K9223_ANPR_Smart"));
    f.pageFaceSmartButton->SetMainText(tr("K8033_FaceSmart"));
    f.pageFaceSearchButton->SetMainText(tr("K3549_FaceSearch"));
    f.pageSmartLPR->SetMainText(tr("K9224_ANPR_ANPR"));
    f.pageSmartHumanShape->SetMainText(tr("K3563_IADetect"));
    f.label_maintain->setText(tr("K0454_Maintain"));
    f.pageAlarmlogseachButton->SetMainText(tr("K0031_LogSearch"));
    f.pageUsermanageButton->SetMainText(tr("K0021_AccountManager"));
    f.pageDevicemanageButton->SetMainText(tr("K0022_DeviceManager"));
    f.pageConfigurationButton->SetMainText(tr("K0023_Configuration"));
    f.pageRecordbackupconfigButton->SetMainText(tr("K0024_RecordManager"));
    f.pageAlarmmanagerButton->SetMainText(tr("K0025_AlarmManager"));
    f.alarmPopupButton->SetMainText(tr("K9361_Popup_Popup"));
}

void PageControlPanel::closeEvent(QCloseEvent* event)
{
    INFRA::PageBase::closeEvent(event);
}

void PageControlPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

// --- Page registry ----------------------------------------------------------------------------

int PageControlPanel::RegisterPage(int pageId, QObject* page)
{
    if (!page)
        return -4;
    // An id that is taken keeps its first page, and the result is 0 all the same, so 0 does not
    // tell a caller that its page was stored.
    if (m_pages.contains(pageId))
        return 0;
    if (pageId > 500)
        qCDebug(lcDornPanel, "==============================>pageid = %d\n", pageId);
    m_pages.insert(pageId, page);
    m_pageSet.insert(page);
    return 0;
}

QObject* PageControlPanel::GetPage(int pageId)
{
    if (pageId < 0)
        return nullptr;
    return m_pages.value(pageId, nullptr);
}

// QMap keeps its keys sorted, so index counts live pages by ascending screen id: with screens 7, 2
// and 5, index 0 is the page of screen 2. The range test comes first because stepping past the end
// of the map is undefined.
INFRA::PageBase* PageControlPanel::GetPageAt(int index)
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return std::next(m_livePages.cbegin(), index).value();
}

int PageControlPanel::GetPageCount()
{
    return m_livePages.size();
}

void PageControlPanel::OpenFirstPreview()
{
    if (!m_livePages.isEmpty())
        emit SignalOpenPage(m_livePages.first());
}

void PageControlPanel::ExitAllFullScreen()
{
    for (INFRA::PageBase* page : qAsConst(m_livePages))
        page->ExitFullScreen();
}

void PageControlPanel::GetDeviceCgiUrl(unsigned devId, CKelString& url)
{
    // Id 2 finds the maintenance container, as its other ids would. Without the devices module
    // there is no form, and url stays as the caller passed it.
    if (IDeviceManagerForm* form = deviceForm(GetPage(2)))
        form->GetDeviceCgiUrl(devId, url);
}

void PageControlPanel::GetDeviceAccessUrl(unsigned devId, CKelString& url)
{
    if (IDeviceManagerForm* form = deviceForm(GetPage(2)))
        form->GetDeviceAccessUrl(devId, url);
}

// --- Opening pages and rights -------------------------------------------------------------------

void PageControlPanel::OnOpenPage(int pageId, bool tip)
{
    auto* page = qobject_cast<INFRA::PageBase*>(GetPage(pageId));
    if (!page)
        return;
    // 1 and 107 are the ids of the two pages registered under several ids. The sub id has to be
    // set before CheckPageRight reads it: opening 101 finds the container with id 1, stores 101
    // and so asks for right 8. PageCommonSettings::LoadSubPage later selects its tab from the same
    // value.
    if (page->GetId() == 1 || page->GetId() == 107)
        page->SetSubID(pageId);

    if (CheckPageRight(page))
        emit SignalOpenPage(page);
    else if (tip)
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1, QStringLiteral("#"));
}

void PageControlPanel::OnOpenPage(int pageId)
{
    OnOpenPage(pageId, true);
}

bool PageControlPanel::CheckPageRight(INFRA::PageBase* page)
{
    if (!page)
        return false;
    switch (page->GetId()) {
    case 1: {
        // The maintenance entries share page id 1, so the sub id decides which right is asked for;
        // the pairs match those in PageCommonSettings::SubPageOf.
        const int sub = page->GetSubID();
        switch (sub) {
        case 3: return roleRight(15);
        case 4: return roleRight(0);
        case 5: return roleRight(10);
        case 100: return roleRight(11);
        case 101: return roleRight(8);
        case 105: return roleRight(6);
        default:
            // Reached for the device entry, ids 1 and 2. Right 1 opens it as it is. Right 15 alone
            // is enough too, but then the sub id becomes 3, because LoadSubPage would otherwise
            // look for the device right and select nothing. The button's new id sends later clicks
            // to case 3. This check therefore changes state as well as giving an answer.
            if (roleRight(1))
                return true;
            if (!m_form->pageDevicemanageButton->isEnabled())
                return false;
            if (!roleRight(15))
                return false;
            // Group management alone: the device entry opens the device groups from now on.
            m_form->pageDevicemanageButton->SetButtonId(3);
            page->SetSubID(3);
            return true;
        }
    }
    case 103: return roleRight(5);
    case 104: return roleRight(2);
    case 119: return roleRight(2);
    case 106: return roleRight(7);
    case 107: return roleRight(4);
    case 110: return roleRight(14);
    case 112: return roleRight(16);
    case 113: return roleRight(18);
    case 114: return roleRight(17);
    case 115: return roleRight(20);
    case 117: return roleRight(19);
    case kLivePageBase: return roleRight(9);
    default: return true;
    }
}

// Disables what the user may not use; a right that is held changes nothing. Right 9 covers
// widget_preview as a whole. Qt disables children with their parent, so the screen tiles go with
// it, including those inserted later, and so do the add, popup and video wall tiles.
void PageControlPanel::OnApplyPermissionRoles()
{
    Form& f = *m_form;
    const QList<QPair<int, QWidget*>> table = {
        {0, f.pageUsermanageButton},    {2, f.pagePlaybackButton},       {2, f.pageClassicPlaybackButton},       {4, f.pageEventCenterButton},
        {5, f.pageMonitorProject},      {6, f.pageAlarmlogseachButton},  {7, f.pageEMMapButton},
        {8, f.pageRecordbackupconfigButton}, {9, f.widget_preview},      {10, f.pageConfigurationButton},
        {11, f.pageAlarmmanagerButton}, {14, f.pageFaceSmartButton},     {16, f.pageFaceSearchButton},
        {17, f.pageSmartHumanShape},    {18, f.pageSmartLPR},            {19, f.pagePeopleCounting},
        {20, f.pageBroadcastButton},
    };
    for (const auto& [right, widget] : table)
        if (!userRight(right))
            widget->setEnabled(false);
    // This tile leads to the devices or, through the change of id in CheckPageRight, to the device
    // groups, so it is disabled when both rights are missing.
    if (!userRight(1) && !userRight(15))
        f.pageDevicemanageButton->setEnabled(false);
    INFRA::PageBase::OnApplyPermissionRoles();
}

void PageControlPanel::OnOpenAlarmPopup()
{
    // Asked for on each click, so the panel keeps no pointer to the popup that could go stale.
    auto* popup = qobject_cast<QWidget*>(ModuleRegistry::Call(ModuleId::AlarmPopupGet));
    if (!popup)
        return;
    if (popup->isHidden())
        popup->show();
    popup->raise();
}

// --- Data events --------------------------------------------------------------------------------

int PageControlPanel::OnDataInitEvent(VMSAppEvent* event)
{
    splash(tr("K2502_RegisterPreview"));
    LoadPreviewScreens();
    OnApplyPermissionRoles();
    return DornDispatcher::OnDataInitEvent(event);
}

// Returns 0 for an event it handled and -1 for one it ignored or that failed. An event has to pass
// several tests: the page is initialised, the category is the view category, the record belongs to
// the current user, and it is a preview screen. A screen that another user adds therefore makes no
// tile here.
int PageControlPanel::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!IsInitialised() || !event || !event->GetData())
        return -1;
    const int category = event->GetSingleId();
    if (!GetDependencies().contains(category) || category != kViewCategory)
        return -1;
    IVMSDataUSR* user = currentUser();
    IVMSData* object = event->GetData();
    if (!user || object->GetRelateDataID(VMSType::User) != user->GetID())
        return -1;
    if (object->GetObjectID() != VMSType::PreviewScreen)
        return -1;
    // The cast itself checks nothing; the object id test above is what makes it valid.
    auto* screen = static_cast<IVMSDataPreviewScreen*>(object);
    const int screenId = static_cast<int>(screen->GetID());

    // Code 0 adds a screen, 1 removes it and 2 renews its monitor binding. Code 2 leaves the texts
    // of tile and page alone; OnSetPreviewScreen sets those.
    switch (event->GetCode()) {
    case 0:
        AddPreViewButton(screen);
        // The new live page is late: this gives it its data initialisation.
        PostAppEvent(new VMSAppEvent(VMSAppEventType::CategoryReady));
        return 0;
    case 1: {
        SubPreviewButton* button = m_screenButtons.value(screenId, nullptr);
        // A screen without a tile was not loaded here, for example one beyond the loading limit,
        // or is already gone, so a repeated removal stops at this point.
        if (!button)
            return -1;
        RemoveScreenButton(button);
        if (INFRA::PageBase* page = m_livePages.value(screenId, nullptr))
            DropLivePage(page);
        // RemoveScreenButton and DropLivePage delete the objects but do not touch these two maps.
        // Both entries have to go, or a later lookup by screen id would return a deleted object.
        m_livePages.remove(screenId);
        m_screenButtons.remove(screenId);
        return DornDeletePreviewMeta(serverHandle(), screen->GetMeta()) > 0 ? 0 : -1;
    }
    case 2:
        if (INFRA::PageBase* page = m_livePages.value(screenId, nullptr)) {
            setBinding(page, screen->GetScreenNo(), screen->GetScreenName());
        }
        return 0;
    default:
        return -1;
    }
}

int PageControlPanel::OnDataResetEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // While data are pending, tiles and pages are kept and the event counts as handled.
    if (IsDataPending())
        return 0;
    for (SubPreviewButton* button : qAsConst(m_screenButtons))
        RemoveScreenButton(button);
    m_screenButtons.clear();
    // The map is copied and emptied before the pages go. DropLivePage emits SignalPreviewRemoved
    // for each of them, and a slot that calls GetPageCount or GetPageAt during this loop then
    // finds no page that is about to be deleted.
    const QMap<int, INFRA::PageBase*> pages = m_livePages;
    m_livePages.clear();
    for (INFRA::PageBase* page : pages) {
        page->setParent(nullptr);
        DropLivePage(page);
    }
    return DornDispatcher::OnDataResetEvent(event);
}

void PageControlPanel::RemoveScreenButton(SubPreviewButton* button)
{
    m_form->horizontalLayout_preview->removeWidget(button);
    button->setParent(nullptr);
    delete button;
}

void PageControlPanel::DropLivePage(INFRA::PageBase* page)
{
    // The signal goes out while the page is still whole, so directly connected receivers can use
    // the pointer. The page leaves m_pages and m_pageSet before it is deleted; left in m_pageSet,
    // it would be deleted a second time by OnTeardown. Updating m_livePages is up to the caller.
    emit SignalPreviewRemoved(page);
    m_pages.remove(page->GetId());
    m_pageSet.remove(page);
    delete page;
}

// --- Preview screens ----------------------------------------------------------------------------

void PageControlPanel::LoadPreviewScreens()
{
    IVMSDataUSR* user = currentUser();
    if (!user || user->GetID() == 0)
        return;
    DORN_HANDLE handle = serverHandle();
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornQueryDataByObj(handle, VMSType::PreviewScreen, list.Get(), VMSType::User, VMSQueryKey{user->GetID(), true});

    const int count = list->GetCount();
    if (count > 0) {
        // With 7 stored screens, the first five in the list's order get tiles. Any non-empty
        // result returns below, so the default screen is not created beside existing ones.
        for (int i = 0; i < qMin(count, kMaxLoadedScreens); ++i) {
            IVMSData* item = list->GetDataByIndex(i);
            if (item && item->GetObjectID() == VMSType::PreviewScreen)
                AddPreViewButton(static_cast<IVMSDataPreviewScreen*>(item));
        }
        return;
    }
    // Reached when the user has no stored screen. The record gets the fixed name that displayName
    // translates. This method makes no tile for it; that happens when OnDataChangeEvent receives
    // the new screen with code 0.
    auto screen = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
    screen->SetUsrID(user->GetID());
    screen->SetMeta(0);
    screen->SetName(QLatin1String(kDefaultScreenName));
    screen->SetScreenNo(1);
    DornCreatePreviewScreen(handle, screen.Get());
    qCDebug(lcDornPanel, "-------------------> create screen");
}

void PageControlPanel::AddPreViewButton(IVMSDataPreviewScreen* screen)
{
    if (!screen)
        return;
    const int screenId = static_cast<int>(screen->GetID());
    // A screen can arrive from LoadPreviewScreens and again from an add event. The second arrival
    // stops here, which keeps one tile and one page for each screen id.
    if (m_screenButtons.contains(screenId))
        return;

    const QString text = displayName(screen->GetName());
    auto* button = new SubPreviewButton(this);
    button->setObjectName(QStringLiteral("SubPreviewButton"));
    button->SetButtonId(screenId);
    button->SetMainText(text);
    button->setMinimumSize(130, 130);
    button->SetIconPixmap(QPixmap(QStringLiteral(":res/default/image/controlpanel/btn_Preview.png")));
    m_screenButtons.insert(screenId, button);
    QHBoxLayout* row = m_form->horizontalLayout_preview;
    // Inserting at the add tile's index pushes that tile to the right, so it stays behind the
    // screens. With two screens at 0 and 1 it sits at 2; the third screen takes 2 and the add tile
    // moves to 3.
    row->insertWidget(row->indexOf(m_form->pageAddViewButtion), button);
    button->setVisible(true);

    INFRA::PageBase* page = createPage(ModuleId::PagePreview, kLivePageBase + screenId);
    qCDebug(lcDornPanel, "PageControlPanel::AddPreViewButton: PageControlPanel -register==>previewform: %p",
           static_cast<void*>(page));
    // Enters the page in m_pages and m_pageSet for opening and teardown by page id, while
    // m_livePages below finds it by screen id. For screen 3 the keys are 504 and 3.
    RegisterPage(page->GetId(), page);
    page->SetLabelText(text);
    m_livePages.insert(screenId, page);
    setBinding(page, screen->GetScreenNo(), screen->GetScreenName());
    if (auto* live = dynamic_cast<ILivePage*>(page)) {
        live->InitData(static_cast<int>(screen->GetMeta()));
        live->SetLatePage(true);
        // Last part of the relay that RegisterModulePages sets up. Signals and slots are matched
        // by name because the page's class belongs to a module that is not included here.
        ModuleRegistry::ConnectChecked(this, SIGNAL(SignalReconnect(uint)), page, SLOT(OnReconnect(uint)));
        ModuleRegistry::ConnectChecked(this, SIGNAL(SignalDevLogin(uint)), page, SLOT(OnDevLogin(uint)));
        ModuleRegistry::ConnectChecked(this, SIGNAL(SignalChannelStatusChanged(void*)), page,
                                       SLOT(OnChannelStatusChanged(void*)), Qt::DirectConnection);
        ModuleRegistry::ConnectChecked(page, SIGNAL(SignalGroupTreeInit()), this, SIGNAL(SignalPreviewGroupTreeInit()));
        // Goes straight to the device form, past the container. m_commonSettings is null after
        // OnTeardown and the form is null without its module; this one link is then left out.
        if (QWidget* form = m_commonSettings ? m_commonSettings->GetDevManagerForm() : nullptr)
            ModuleRegistry::ConnectChecked(page, SIGNAL(SignalViewUpdate(int)), form, SLOT(OnGroupChanged(int)));
    }
    // OnOpenPreview gets the screen id as the signal's argument; the other three slots take it
    // from the tile that sent the signal, through ScreenIdOfSender.
    connect(button, &NavigationButton::clicked, this, &PageControlPanel::OnOpenPreview);
    connect(button, &SubPreviewButton::SignalDeletePreview, this, &PageControlPanel::OnDeletePreview);
    connect(button, &SubPreviewButton::SignalSetPreviewScreen, this, &PageControlPanel::OnSetPreviewScreen);
    connect(button, &SubPreviewButton::SignalPreviewRecall, this, &PageControlPanel::OnScreenRecall);
}

void PageControlPanel::OnOpenPreview(int screenId)
{
    if (INFRA::PageBase* page = m_livePages.value(screenId, nullptr))
        emit SignalOpenPage(page);
}

// Refuses an empty name with a notice. screenNo plays no part, and a name already in use is found
// later, in OnAddSubView.
bool PageControlPanel::ValidatePreviewName(const QString& name, int screenNo)
{
    Q_UNUSED(screenNo)
    if (name.isEmpty()) {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K0870_PreviewNameEmpty"), 1,
                                                   QStringLiteral("#"));
        return false;
    }
    return true;
}

void PageControlPanel::ShowFailToast(const QString& text)
{
    INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), text, 1, QStringLiteral("#"));
}

void PageControlPanel::OnAddSubView()
{
    if (m_screenButtons.size() >= kMaxAddedScreens) {
        ShowFailToast(tr("K2602_PreviewFull"));
        return;
    }
    BindScreenWidget dialog(this, 0);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString name;
    int screenNo = 0;
    // The dialog has been accepted once before the loop starts. An empty name brings a notice and
    // the same dialog again, and cancelling it ends the action, so leaving by break means that the
    // name is not empty. The user is read anew in each round because exec() runs an event loop,
    // during which the current user can change.
    for (;;) {
        name = dialog.GetPreviewName();
        screenNo = dialog.GetScreenNo();
        IVMSDataUSR* user = currentUser();
        if (!user || user->GetID() == 0)
            return;
        if (ValidatePreviewName(name, screenNo))
            break;
        if (dialog.exec() != QDialog::Accepted)
            return;
    }

    IVMSDataUSR* user = currentUser();
    auto screen = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
    screen->SetMeta(0);
    screen->SetUsrID(user->GetID());
    screen->SetScreenNo(screenNo);
    screen->SetName(name);
    screen->SetScreenName(dialog.GetScreenName());

    // The name is compared with the text shown on the tiles, so the default screen counts under
    // its translated name. A match ends the action with a notice; the dialog does not open again.
    for (SubPreviewButton* button : qAsConst(m_screenButtons)) {
        if (button->GetMainText() == name) {
            ShowFailToast(tr("K0517_AddFail"));
            return;
        }
    }
    // No tile is made here. 0 means success, and the tile appears when OnDataChangeEvent gets the
    // new screen with code 0, so a failed create leaves nothing to undo.
    if (DornCreatePreviewScreen(serverHandle(), screen.Get()) != 0)
        ShowFailToast(tr("K0517_AddFail"));
}

// sender() is set while a slot runs for a signal, so this has to be called from within the slots
// connected to the tiles. Without a tile as sender the result is -1, for which the callers' map
// lookups find nothing.
int PageControlPanel::ScreenIdOfSender() const
{
    auto* button = qobject_cast<NavigationButton*>(sender());
    return button ? button->GetButtonId() : -1;
}

void PageControlPanel::OnSetPreviewScreen()
{
    const int screenId = ScreenIdOfSender();
    SubPreviewButton* button = m_screenButtons.value(screenId, nullptr);
    if (!button)
        return;
    DORN_HANDLE handle = serverHandle();
    // The record is read again so that the dialog starts from the stored name and monitor, not
    // from the text on the tile.
    auto screen = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
    if (DornGetPreviewScreen(handle, static_cast<unsigned>(screenId), screen.Get()) != 0)
        return;

    // Index of the bound monitor, found by name. With monitors A, B and C and a screen bound to C,
    // position becomes 2; a name that is not in the list leaves it at 0, the first monitor.
    int position = 0;
    if (INFRA::IVMSScreenManager* screens = INFRA::IVMSScreenManager::instance()) {
        int index = 0;
        const auto monitors = screens->GetScreens();
        for (const INFRA::VMSScreen& monitor : monitors) {
            if (monitor.name == screen->GetScreenName()) {
                position = index;
                break;
            }
            ++index;
        }
    }

    BindScreenWidget dialog(this, position);
    dialog.SetPreviewName(screen->GetName());
    if (dialog.exec() != QDialog::Accepted)
        return;

    const QString name = dialog.GetPreviewName();
    // Tile and page take the new name here because a change event with code 2 brings just the
    // monitor number and name to the page.
    button->SetMainText(name);
    if (INFRA::PageBase* page = m_livePages.value(screenId, nullptr))
        page->SetLabelText(name);
    screen->SetName(name);
    screen->SetScreenNo(dialog.GetScreenNo());
    screen->SetScreenName(dialog.GetScreenName());
    auto update = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
    update->Copy(screen.Get(), 1);
    DornUpdatePreviewScreen(handle, update.Get());
}

void PageControlPanel::OnDeletePreview()
{
    const int screenId = ScreenIdOfSender();
    if (!m_livePages.contains(screenId))
        return;
    DORN_HANDLE handle = serverHandle();
    auto screen = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
    if (DornGetPreviewScreen(handle, static_cast<unsigned>(screenId), screen.Get()) != 0) {
        ShowFailToast(tr("K0515_DeleteFail"));
        return;
    }
    // Success is a value above 0 here, whereas the get call before it reports success with 0. Tile
    // and page stay as they are for now; OnDataChangeEvent removes them when the deletion arrives
    // with code 1.
    if (DornDeletePreviewScreen(handle, static_cast<unsigned>(screenId)) <= 0)
        ShowFailToast(tr("K0515_DeleteFail"));
}

void PageControlPanel::OnScreenRecall()
{
    INFRA::PageBase* page = m_livePages.value(ScreenIdOfSender(), nullptr);
    if (!page)
        return;
    // The cast gives null when the page has no window or another kind of window, and there is then
    // nothing to recall.
    if (auto* window = qobject_cast<INFRA::AuxiliaryWindow*>(page->GetAuxiliaryWindow()))
        window->Recall();
}

// --- Teardown -----------------------------------------------------------------------------------

void PageControlPanel::OnTeardown()
{
    // In this first pass the pages are unloaded and torn down while the others still exist, so
    // pages that refer to one another find valid objects. Going through m_pages instead would
    // handle the maintenance container eight times, once for each id. An object that is not a
    // PageBase is skipped here but still deleted below.
    for (QObject* object : qAsConst(m_pageSet)) {
        auto* page = qobject_cast<INFRA::PageBase*>(object);
        if (!page || page == this)
            continue;
        page->SetIsServerExit(GetIsServerExit());
        page->OnUnload();
        page->OnTeardown();
    }
    m_livePages.clear();
    // The registries are emptied before the deletes, so a lookup made while a page is being
    // destroyed finds nothing instead of a deleted object. The empty m_pageSet also tells the
    // destructor that the teardown is done. m_commonSettings is reset because the container is
    // among the pages deleted here.
    const QSet<QObject*> pages = m_pageSet;
    m_pageSet.clear();
    m_pages.clear();
    m_commonSettings = nullptr;
    for (QObject* page : pages) {
        if (page == this)
            continue;
        qCDebug(lcDornPanel, "PageControlPanel::OnTeardown: PageControlPanel deleting==> %p", static_cast<void*>(page));
        delete page;
    }
}

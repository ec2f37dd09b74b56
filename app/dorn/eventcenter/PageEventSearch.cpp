/*
 * Searches the stored events by the conditions in the left panel and shows the hits as a filtered,
 * paged table with details, notes and a picture below. OnSearch copies the conditions into
 * m_search, SearchWorker runs the query on those copies, and OnEventQueryReturn takes the worker's
 * list over as m_result and gives it to the model. The model's rows refer to events held by
 * m_result, so the model is emptied before that list goes. Rows coming from the view are proxy
 * rows and pass through SourceRow before an event is read. The condition trees are filled by the
 * dispatcher's init and change events, not by the constructor.
 */
#include "eventcenter/EventNotes.h"
#include "core/DornLogging.h"
#include "eventcenter/PageEventSearch.h"

#include "eventcenter/EventCodes.h"
#include "eventcenter/EventDelegate.h"
#include "eventcenter/EventDetailLoad.h"
#include "eventcenter/EventHandleDelegate.h"
#include "eventcenter/EventHandleModel.h"
#include "eventcenter/EventModel.h"
#include "eventcenter/EventVideoDownload.h"
#include "eventcenter/EventVideoOPT.h"
#include "eventcenter/PagePicView.h"

#include "core/CVMSApplication.h"
#include "core/MultiComboBox.h"
#include "devices/preview/PreviewForm.h"

#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/Customization.h>
#include <SightInfra/DeviceTreeView.h>
#include <SightInfra/EventHandleMsgWidget.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PageNavigator.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>

#include <QThreadPool>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <map>
#include <utility>

namespace {

constexpr int kPageId = 109;

using EventPage::ServerHandle;

using EventPage::Toast;

// The list is made on the first call and shared from then on, so its texts stay in the language
// loaded at that moment. The order agrees with the action numbers in OnActionTriggered: 0
// previews, 1 plays, 2 downloads. Change both together.
QList<ActionInfo>* RowActions()
{
    static QList<ActionInfo> actions{
        ActionInfo(20, QStringLiteral(":res/default/image/event/preview.png"), PageEventSearch::tr("K0092_TipPreview"), -1),
        ActionInfo(20, QStringLiteral(":res/default/image/event/playback.png"), PageEventSearch::tr("K3533_Play"), -1),
        ActionInfo(20, QStringLiteral(":res/default/image/event/download.png"), PageEventSearch::tr("K0069_strDownLoad"), -1)};
    return &actions;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, bool lite)
{
    auto* button = new AutoPushButton(text, parent);
    button->SetFulltextWithIcon(true);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    button->setObjectName(QLatin1String(name));
    // A dynamic property, which a style sheet can select on. It is set before the button is first
    // shown, so the style needs no second polish.
    if (lite)
        button->setProperty("uitype", QStringLiteral("LiteButton"));
    return button;
}

// The box starts checked, so an untouched form asks for all three priorities and passes the test
// at the top of OnSearch.
QCheckBox* MakePriority(QWidget* parent, const char* name, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(text);
    box->setChecked(true);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

using EventPage::SetupTable;

// Source number offsets of the tree item kinds.
int SourceOffset(int objectType)
{
    // Sources of one device share one set of numbers, and the offsets keep the kinds apart there:
    // index 3 gives 3 for a video item, 515 for an alarm input and 2003 for kind 772. This holds
    // as long as a video index stays below 512. -1 marks a kind that SearchEvents skips.
    switch (objectType) {
    case VMSType::GroupVideoItem: return 0;
    case VMSType::GroupAlarmInItem: return 512;
    case 772: return 2000;
    default: return -1;
    }
}

// Copies the calendar fields as the edit shows them, with no time zone arithmetic here.
// Milliseconds are cut off: 12:00:05.700 becomes 12:00:05.000, for the end of the span as well as
// for its start.
CKelTime WallTime(const QDateTime& dt)
{
    CKelTime t;
    const QDate d = dt.date();
    const QTime tm = dt.time();
    t.SetYear(d.year());
    t.SetMonth(d.month());
    t.SetDay(d.day());
    t.SetHour(tm.hour());
    t.SetMinute(tm.minute());
    t.SetSecond(tm.second());
    t.SetMS(0);
    return t;
}

// A static inside a function is built on first use, so a runner can be installed at any point of
// the start-up. It is empty until SetDialogRunner fills it, and one runner serves all pages of the
// process.
PageEventSearch::DialogRunner& Runner()
{
    static PageEventSearch::DialogRunner runner;
    return runner;
}

} // namespace

// What one search works on: the conditions as they stood at the click, and the list that the
// worker fills. The page owns it through m_search while the worker uses a plain pointer, so it may
// be deleted only when no worker is running.
struct PageEventSearch::SearchInput
{
    EventSearchConditions conditions;
    KelRefPtr<IVMSList> list;
};

// Replaces the runner for all pages at once. Passing an empty function brings back the dialog's
// own exec.
void PageEventSearch::SetDialogRunner(DialogRunner runner)
{
    Runner() = std::move(runner);
}

// An installed runner stands in for the dialog: exec is not called, and the runner's result is
// returned as if the dialog had given it.
int RunSearchPageDialog(EventHandleMsgWidget* dialog, int mode)
{
    if (Runner())
        return Runner()(dialog, mode);
    return dialog->exec(mode);
}

PageEventSearch::PageEventSearch(QWidget* parent)
    : INFRA::PageBase(kPageId, parent)
    , DornDispatcher(QStringLiteral("PageEventSearch"), {3, 1}, false)
{
    setObjectName(QStringLiteral("PageEventSearch"));
    m_detailLoad = new EventDetailLoad(this, [this](const EventDetailLoad::Answer& a) { ShowDetailAnswer(a); });
    // The widgets have to exist before InitUi, which connects and fills them through the member
    // pointers set here.
    BuildForm();
    // From here to the destructor m_result is never null: OnEventQueryReturn reads its count
    // without a check, and whoever takes the list away puts another in its place.
    m_result = IVMSList::CreateObject();
    InitUi();
}

PageEventSearch::~PageEventSearch()
{
    // A running worker still reads the conditions and fills the list inside m_search, so the page
    // waits for it before deleting that object.
    if (m_busy)
        m_busy->wait();
    delete m_search;
    delete m_batch;
    if (m_result)
        m_result->Release();
    qCDebug(lcDornEvents, "(~PageEventSearch)This should be call");
}

// Makes the widgets and layouts only. Models, signals and the texts of the three result buttons,
// which are left empty here, follow in InitUi.
void PageEventSearch::BuildForm()
{
    resize(1094, 730);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // Conditions.
    m_leftWidget = new QWidget(this);
    m_leftWidget->setObjectName(QStringLiteral("m_LeftWidget"));
    auto* left = new QVBoxLayout(m_leftWidget);
    left->addWidget(MakeLabel(m_leftWidget, "label", tr("K4759_Time")));
    m_startTime = new QDateTimeEdit(m_leftWidget);
    m_startTime->setObjectName(QStringLiteral("m_StartTime"));
    m_endTime = new QDateTimeEdit(m_leftWidget);
    m_endTime->setObjectName(QStringLiteral("m_EndTime"));
    for (QDateTimeEdit* edit : {m_startTime, m_endTime}) {
        edit->setCalendarPopup(true);
        left->addWidget(edit);
    }
    left->addWidget(MakeLabel(m_leftWidget, "label_alarm_type", tr("K6234_EventType")));
    m_comboType = new QComboBox(m_leftWidget);
    m_comboType->setObjectName(QStringLiteral("comboBox_type"));
    m_comboType->setMinimumHeight(31);
    left->addWidget(m_comboType);
    m_labelAlarmName = MakeLabel(m_leftWidget, "label_alarm_name", tr("K5018_EventName"));
    left->addWidget(m_labelAlarmName);
    m_alarmNames = new MultiComboBox(m_leftWidget, true);
    m_alarmNames->setObjectName(QStringLiteral("lineEditMultiCb_AlarmName"));
    m_alarmNames->setMinimumHeight(31);
    left->addWidget(m_alarmNames);
    m_groupFilter = new QLineEdit(m_leftWidget);
    m_groupFilter->setObjectName(QStringLiteral("m_GroupFilter"));
    m_groupFilter->setMinimumHeight(32);
    m_groupFilter->setPlaceholderText(tr("K0624_Filter"));
    left->addWidget(m_groupFilter);
    // Both trees are put in the same place of the panel and one of them is hidden: ShowGroupTree
    // sets the first state, OnAlarmTypeChanged switches between them.
    m_groupTree = new INFRA::GroupTreeView(m_leftWidget);
    m_groupTree->setObjectName(QStringLiteral("m_GroupTreeView"));
    m_devTree = new INFRA::DeviceTreeView(m_leftWidget);
    m_devTree->setObjectName(QStringLiteral("m_DevTreeView"));
    left->addWidget(m_groupTree, 1);
    left->addWidget(m_devTree, 1);
    left->addWidget(MakeLabel(m_leftWidget, "label_handle_status", tr("K5017_HandleStatus")));
    m_comboHandle = new QComboBox(m_leftWidget);
    m_comboHandle->setObjectName(QStringLiteral("comboBox_handle_status"));
    m_comboHandle->setMinimumHeight(31);
    left->addWidget(m_comboHandle);
    left->addWidget(MakeLabel(m_leftWidget, "label_2", tr("K5005_EventUrgentType")));
    // One under the other: the panel is too narrow for three texts side by side.
    auto* priorities = new QVBoxLayout;
    m_chkUrgent = MakePriority(m_leftWidget, "m_ChkUrgent", tr("K5006_Urgent"));
    m_chkImportant = MakePriority(m_leftWidget, "m_ChkImportant", tr("K5007_Important"));
    m_chkImportant->setStyleSheet(QStringLiteral("QCheckBox {\n    spacing: 5px;\n}\n"));
    m_chkNormal = MakePriority(m_leftWidget, "m_ChkNormal", tr("K5008_Normal"));
    for (QCheckBox* box : {m_chkUrgent, m_chkImportant, m_chkNormal})
        priorities->addWidget(box);
    left->addLayout(priorities);
    m_btnSearch = MakeButton(m_leftWidget, "m_BtnSearch", tr("K3916_Search"), false);
    left->addWidget(m_btnSearch);
    outer->addWidget(m_leftWidget);

    // Results.
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("m_RightWidget"));
    auto* layout = new QVBoxLayout(right);
    auto* bar = new QHBoxLayout;
    m_btnBatchHandle = MakeButton(right, "m_BtnBatchHandle", QString(), true);
    m_btnClear = MakeButton(right, "m_BtnClear", QString(), true);
    m_btnBackup = MakeButton(right, "m_BtnBackup", QString(), true);
    bar->addWidget(m_btnBatchHandle);
    bar->addWidget(m_btnClear);
    bar->addWidget(m_btnBackup);
    bar->addStretch(1);
    m_eventFilter = new QLineEdit(right);
    m_eventFilter->setObjectName(QStringLiteral("m_EventFilter"));
    m_eventFilter->setPlaceholderText(tr("K0624_Filter"));
    m_eventFilter->setMinimumSize(274, 32);
    bar->addWidget(m_eventFilter);
    layout->addLayout(bar);
    m_eventTable = new QTableView(right);
    m_eventTable->setObjectName(QStringLiteral("m_EventTable"));
    layout->addWidget(m_eventTable, 1);
    m_navigator = new INFRA::PageNavigator(right, 0, 20, 1);
    m_navigator->setObjectName(QStringLiteral("pageNavigatorEvtSearch"));
    m_navigator->setMinimumHeight(18);
    layout->addWidget(m_navigator);

    auto* strip = new QHBoxLayout;
    strip->addWidget(MakeLabel(right, "label_11", tr("K5012_EventDetail")));
    strip->addWidget(MakeLabel(right, "labelSy", QStringLiteral(" : ")));
    m_lblIcon = MakeLabel(right, "m_LblIcon", QString());
    m_lblIcon->setFixedSize(20, 20);
    m_lblIcon->setScaledContents(true);
    m_lblEvtName = MakeLabel(right, "m_LblEvtName", QString());
    m_lblDevice = MakeLabel(right, "m_LblDevice", QString());
    strip->addWidget(m_lblIcon);
    strip->addWidget(m_lblEvtName);
    strip->addWidget(m_lblDevice);
    strip->addStretch(1);
    m_btnEmail = MakeButton(right, "btnemail", tr("K5013_SendEMail"), false);
    m_btnEmail->setMinimumWidth(110);
    m_btnHandle = MakeButton(right, "m_BtnHandle", tr("K5014_Handle"), false);
    m_btnDetailOpen = new QPushButton(right);
    m_btnDetailOpen->setObjectName(QStringLiteral("m_BtnDetailOpen"));
    m_btnDetailOpen->setProperty("uitype", QStringLiteral("LiteButton"));
    strip->addWidget(m_btnEmail);
    strip->addWidget(m_btnHandle);
    strip->addWidget(m_btnDetailOpen);
    layout->addLayout(strip);

    m_widgetDetail = new QWidget(right);
    m_widgetDetail->setObjectName(QStringLiteral("m_WidgetDetail"));
    m_widgetDetail->setMinimumHeight(200);
    auto* detail = new QHBoxLayout(m_widgetDetail);
    detail->setContentsMargins(0, 0, 0, 0);
    m_playback = new QWidget(m_widgetDetail);
    m_playback->setObjectName(QStringLiteral("wgtplayback"));
    auto* playback = new QVBoxLayout(m_playback);
    playback->addWidget(MakeLabel(m_playback, "lblplayback", tr("K3572_EventPlayback")));
    m_playbackView = new QWidget(m_playback);
    m_playbackView->setObjectName(QStringLiteral("m_PlaybackView"));
    // A layout made with a widget as its parent installs itself there, so no pointer is kept.
    // InitUi fetches it with layout() to add the video panel and would get null without this line.
    new QVBoxLayout(m_playbackView);
    playback->addWidget(m_playbackView, 1);
    auto* picBox = new QWidget(m_widgetDetail);
    auto* pic = new QVBoxLayout(picBox);
    pic->addWidget(MakeLabel(picBox, "label_9", tr("K5015_Pic")));
    m_picView = new PagePicView(picBox);
    m_picView->setObjectName(QStringLiteral("m_PicView"));
    pic->addWidget(m_picView, 1);
    auto* logBox = new QWidget(m_widgetDetail);
    auto* log = new QVBoxLayout(logBox);
    log->addWidget(MakeLabel(logBox, "label_10", tr("K5016_HandleLog")));
    m_handleLogTable = new QTableView(logBox);
    m_handleLogTable->setObjectName(QStringLiteral("m_HandleLogTable"));
    log->addWidget(m_handleLogTable, 1);
    detail->addWidget(m_playback, 1);
    detail->addWidget(picBox, 1);
    detail->addWidget(logBox, 1);
    layout->addWidget(m_widgetDetail);
    outer->addWidget(right, 1);
}

// Gives the event codes that can be searched for, with their translated names. Rows marked as
// plate are left out unless the customization answers 1: 0x3030036 then disappears, while
// 0x303000E is not marked and stays. The map sorts by code, so the order of the table below does
// not affect the order of the names.
QMap<unsigned, QString> PageEventSearch::SearchableEventNames()
{
    struct Row
    {
        unsigned code;
        // Looked up with QObject::tr, so the translation has to stand in the context QObject and
        // not in that of this page.
        const char* key;
        // True for the rows that are offered only when GetShowPlate gives 1.
        bool plate;
    };
    static const Row rows[] = {
        {0x1000003, "K6182_IPConfilict", false}, {0x1000004, "K6921_DiskFull", false},
        {0x1000005, "info_log.no_disk", false}, {0x1000006, "K6922_DiskError", false},
        {0x1000007, "K6082_HardDiskSmart", false}, {0x2000001, "K0050_AlarmIn", false},
        {0x2010001, "K6065_NetAlarm", false}, {0x3010001, "K3561_VideoLost", false},
        {0x3010002, "K6062_MotionDetection", false}, {0x3010003, "K3560_VideoShelter", false},
        {0x3010004, "K6078_BlurredDetection", false}, {0x3010005, "K6076_SceneChangeDetection", false},
        {0x3020001, "K6079_AudioExceptionDetection", false}, {0x3020002, "K6713_StrongSoundIntensity", false},
        {0x3020003, "K6715_SoundIntensityDroppedSharply", false}, {0x3030001, "K3565_LineCrossing", false},
        {0x3030002, "K3566_AreaIntrusion", false}, {0x3030003, "K6069_RegionEntrance", false},
        {0x3030004, "K6070_RegionExiting", false}, {0x3030005, "K6071_FastMoving", false},
        {0x3030006, "K6067_UnattendedObject", false}, {0x3030007, "K6068_ObjectMissing", false},
        {0x3030008, "K6072_FaceRecognition", false}, {0x3030009, "K6073_LoiteringDetection", false},
        {0x303000A, "K6075_ParkingDetection", false}, {0x303000B, "K6074_PeopleGatheringDetection", false},
        {0x303000C, "K6872_FaceCompare", false}, {0x303000D, "K6077_BodyDetection", false},
        {0x303000E, "K8035_LPR", false}, {0x303000F, "K8038_LicencePlateCompare", false},
        {0x3030010, "K8034_VehicleShapeDetection", false}, {0x3030011, "K8502_SDMHuman", false},
        {0x3030012, "K8503_SDMVehc", false}, {0x3030013, "K8504_PPCrosslineHuman", false},
        {0x3030014, "K8505_PPCrosslineVehc", false}, {0x3030015, "K8506_PPAreaIntrusionHuman", false},
        {0x3030016, "K8507_PPAreaIntrusionVehc", false}, {0x3030017, "K8508_PPAreaInHuman", false},
        {0x3030018, "K8509_PPAreaInVehc", false}, {0x3030019, "K8510_PPAreaOutHuman", false},
        {0x303001A, "K8511_PPAreaOutVehc", false}, {0x303001C, "K8781_MotionDetectionBike", false},
        {0x303001D, "K8782_PPCrossLineBike", false}, {0x303001E, "K8783_PPAreaIntrusionBike", false},
        {0x303001F, "K8784_PPAreaInBike", false}, {0x3030020, "K8785_PPAreaOutBike", false},
        {0x3030023, "K9046_PeopleEnteredMinorAlarm", false}, {0x3030024, "K9047_PeopleEnteredMajorAlarm", false},
        {0x3030025, "K9048_PeopleEnteredCriticalAlarm", false}, {0x3030026, "K9049_PeopleExitedMinorAlarm", false},
        {0x3030027, "K9050_PeopleExitedMajorAlarm", false}, {0x3030028, "K9051_PeopleExitedCriticalAlarm", false},
        {0x3030029, "K9052_PeopleStayingMinorAlarm", false}, {0x303002A, "K9053_PeopleStayingMajorAlarm", false},
        {0x303002B, "K9054_PeopleStayingCriticalAlarm", false}, {0x303002D, "K9061_CrowdMinorAlarm", false},
        {0x303002E, "K9062_CrowdMajorAlarm", false}, {0x303002F, "K9063_CrowdCriticalAlarm", false},
        {0x3030030, "K10335_TemperatureDetectionAlarm", false}, {0x3030031, "K10336_TemperatureComparisonAlarm", false},
        {0x3030032, "K10037_FireDetection", false}, {0x3030033, "K10038_SmokingDetection", false},
        {0x3030034, "K10028_SmokeandFireDetection", false}, {0x3030036, "K10695_LPR", true},
        {0x3030037, "K10746_LPRBlockAlarm", true}, {0x3030038, "K10745_LPRAllowAlarm", true},
        {0x3030039, "K10673_LicensePlateDetection", false}, {0x303003A, "K10748_StrangePlate", true},
        {0x303003B, "K10747_SuccessfulRecognition", true},
    };
    const bool plate = INFRA::Customization().GetShowPlate() == 1;
    QMap<unsigned, QString> names;
    for (const Row& row : rows) {
        if (!row.plate || plate)
            names.insert(row.code, QObject::tr(row.key));
    }
    return names;
}

// Second half of the construction, run once after BuildForm. The table and its proxy come first,
// because slots connected further down, such as OnEventFiltering, use them without a check.
void PageEventSearch::InitUi()
{
    InitEventTable();
    m_btnBatchHandle->setText(tr("K5009_BatchHandle"));
    m_btnClear->setText(tr("K3550_Clear"));
    m_btnBackup->setText(tr("K6947_EventBackUp"));
    m_leftWidget->setFixedWidth(250);
    m_btnDetailOpen->setText(QString());
    m_btnDetailOpen->setIcon(QIcon(QStringLiteral(":res/default/image/event/down_normal.png")));
    m_groupTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_btnDetailOpen, &QPushButton::clicked, this, &PageEventSearch::OnEventDetailShow);
    connect(m_btnSearch, &QPushButton::clicked, this, &PageEventSearch::OnSearch);
    connect(m_groupFilter, &QLineEdit::textChanged, this, &PageEventSearch::FilterConditionTree);
    connect(m_groupTree, &QAbstractItemView::pressed, this, &PageEventSearch::OnGroupTreeSelected);
    connect(m_eventTable, &QTableView::clicked, this, &PageEventSearch::OnEventRowClicked);
    connect(m_eventTable, &QTableView::clicked, this, &PageEventSearch::OnEventLineSelected);
    connect(m_btnClear, &QPushButton::clicked, this, &PageEventSearch::OnEventClear);
    connect(m_btnHandle, &QPushButton::clicked, this, &PageEventSearch::OnEventHandle);
    connect(m_btnBatchHandle, &QPushButton::clicked, this, &PageEventSearch::OnEventBatchHandle);
    connect(m_btnBackup, &QPushButton::clicked, this, &PageEventSearch::OnEventBackup);
    connect(m_btnEmail, &QPushButton::clicked, this, &PageEventSearch::OnSendEmail);
    connect(m_comboType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PageEventSearch::OnAlarmTypeChanged);
    connect(m_eventFilter, &QLineEdit::textChanged, this, &PageEventSearch::OnEventFiltering);

    m_videoPanel = new INFRA::VideoDisplayPanel(m_playbackView);
    m_videoPanel->SetGridLayout(1, 1);
    m_playbackView->layout()->addWidget(m_videoPanel);
    m_batchDialog = new EventHandleMsgWidget(this, true);
    connect(m_batchDialog, &EventHandleMsgWidget::SigEventHandleOnConfirmed, this,
            &PageEventSearch::OnEventBatchHandleConfirmed);

    // No row is checked yet. OnTableItemCheckStateChange enables these buttons with the first
    // checked row.
    m_btnHandle->setEnabled(false);
    m_btnEmail->setEnabled(false);
    m_btnBatchHandle->setEnabled(false);
    m_playback->hide();

    // The index signal is connected already, and the first item moves the index from -1 to 0, so
    // OnAlarmTypeChanged(0) runs here. The position carries the meaning: 0 searches by the group
    // tree, 1 by the device tree.
    m_comboType->addItem(tr("K5002_EventAlarm"));
    m_comboType->addItem(tr("K6065_NetAlarm"));
    // The order counts, since TakeConditions passes on the position less one: all becomes -1,
    // unhandled 0 and handled 1.
    m_comboHandle->addItem(tr("K0019_All"));
    m_comboHandle->addItem(tr("K5025_UnHandled"));
    m_comboHandle->addItem(tr("K5025_Handled"));

    m_eventNames = SearchableEventNames();
    // The code goes along as the item's data. TakeConditions reads those codes back, so the search
    // does not depend on the translated names.
    for (auto it = m_eventNames.cbegin(); it != m_eventNames.cend(); ++it)
        m_alarmNames->AddItem(it.value(), it.key());
    m_alarmNames->SetCheckedItems(m_eventNames.values());
    // One form serves all rows: PreviewEventChannel gives it a new channel and device before each
    // run.
    m_preview = new PreviewForm(this);
    ShowGroupTree();
}

// Builds the chain from m_model, which holds all hits, through m_proxy, which filters and pages
// them, to the view. An index that the view hands out is therefore a proxy index, while m_model
// counts in source rows.
void PageEventSearch::InitEventTable()
{
    m_eventHeader = EventPage::MakeEventHeader(m_eventTable);
    m_model = new EventModel(nullptr, this, 1);
    SetupTable(m_eventTable);
    m_delegate = EventPage::MakeEventDelegate(m_eventTable, this, RowActions);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &PageEventSearch::OnActionTriggered);
    connect(m_eventHeader, &INFRA::TableHeaderView::checkStausChange, this, &PageEventSearch::OnHeaderCheckStateChange);
    connect(m_delegate, &VMSDelegate::SignalItemCheckStateChange, this, &PageEventSearch::OnTableItemCheckStateChange);
    connect(this, &PageEventSearch::OnSigTableItemChecked, this, &PageEventSearch::OnTableItemChecked);
    m_proxy = EventPage::MakeEventProxy(m_model, this);
    // The view needs its model before the columns are set up below, because a header has no
    // sections to size until then.
    m_eventTable->setModel(m_proxy);
    m_navigator->SetModel(m_proxy);
    EventPage::SetEventColumns(m_eventTable, m_eventHeader,
                               {{0, 40}, {1, 40}, {2, 50}, {3, 120}, {4, 180}, {5, 180}, {6, 100}, {9, 180}, {10, 180}});

    for (QDateTimeEdit* edit : {m_startTime, m_endTime}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        edit->setMinimumDateTime(QDateTime::fromString(QStringLiteral("2000-01-01 00:00:00"),
                                                       QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }
    // The clock is read once for both ends, so the first span runs from ten days before to ten
    // days after the same moment: opened at noon on the 15th, it goes from noon on the 5th to noon
    // on the 25th.
    const QDateTime now = QDateTime::currentDateTime();
    m_startTime->setDateTime(now.addDays(-10));
    m_endTime->setDateTime(now.addDays(10));
}

// Can be called as often as wanted: the first call makes header, model and delegate, later ones
// return at once. m_noteModel is null until then, so code that clears the notes calls this first.
void PageEventSearch::InitHandleLogTable()
{
    if (m_logHeader)
        return;
    const EventPage::NoteTable notes = EventPage::SetupNoteTable(m_handleLogTable, this);
    m_logHeader = notes.header;
    m_noteModel = notes.model;
    m_noteDelegate = notes.delegate;
}

// --- trees ---

void PageEventSearch::LoadGroupTree()
{
    // CreateObject hands over a reference and Adopt takes it without adding another, so this
    // function's hold on the list ends when it returns.
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList(ServerHandle(), list.Get(), 0);
    for (IVMSData* data : list->GetTable()) {
        auto* group = static_cast<IVMSDataGRP*>(data);
        // The default group appears under a translated name in place of the stored one. The change
        // is made on the fetched objects, so it has to come before the tree is created from them.
        if (group->GetID() == IVMSDataGRP::DefaultGroupId)
            group->SetName(tr("K6927_DefaultGroup"));
    }
    m_groupTree->hideRtsp(true);
    m_groupTree->setItemType(48);
    m_groupTree->setUserRole(256);
    m_groupTree->setDragEnabled(false);
    m_groupTree->setCheckable(true);
    m_groupTree->setDefaultCheckState(Qt::Unchecked);
    m_groupTree->create(list.Get());
    m_groupTree->setVisible(16);
}

// Fills the device tree with those devices of the server that pass the IsSupport test. The others
// are not shown, so they cannot be chosen for a network alarm search.
void PageEventSearch::LoadNetAlarmDevices()
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(ServerHandle(), list.Get());
    if (list->GetCount() == 0)
        return;
    auto copies = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSData* data : list->GetTable()) {
        auto* dev = static_cast<IVMSDataDEV*>(data);
        if (!dev->IsSupport(11))
            continue;
        // The tree works on copies and not on the objects fetched from the server. The local
        // reference ends with each pass of the loop, and from then on the list holds the copy.
        auto copy = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        copy->Copy(dev, 1);
        copies->Add(copy.Get());
    }
    m_devTree->setCheckable(true);
    m_devTree->setDefaultCheckState(Qt::Unchecked);
    // The network-alarm items under each device come with the device tree's own items.
    m_devTree->create(copies.Get());
}

void PageEventSearch::ShowGroupTree()
{
    m_devTree->hide();
    m_groupTree->show();
    m_groupTree->setVisible(48);
}

// Index 0 goes with the group tree and the event names, another index with the device tree alone.
// InitUi triggers this slot while the page is still being built, so it may touch only widgets that
// BuildForm has made.
void PageEventSearch::OnAlarmTypeChanged(int index)
{
    const bool net = index != 0;
    m_devTree->setVisible(net);
    // The group tree's own setVisible takes a number, as in ShowGroupTree. The qualified call
    // makes sure that the flag sets the visibility of the widget and is not taken for such a
    // number.
    m_groupTree->QWidget::setVisible(!net);
    m_labelAlarmName->setVisible(!net);
    m_alarmNames->setVisible(!net);
}

void PageEventSearch::OnGroupTreeSelected(QModelIndex)
{
}

// Filters the tree that belongs to the chosen alarm type, on its top rows and their direct
// children. A top row stays if its own text or that of a child matches, a child only by its own
// text. With a group Gate holding Cam and Door, the filter Door leaves Gate with Door, and the
// filter Gate leaves Gate alone. Case counts, and a blank filter shows all rows again.
void PageEventSearch::FilterConditionTree(const QString& filter)
{
    const QString text = filter.trimmed();
    VMSTreeView* tree = m_comboType->currentIndex() == 1 ? static_cast<VMSTreeView*>(m_devTree)
                                                         : static_cast<VMSTreeView*>(m_groupTree);
    QStandardItemModel* model = tree->itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* top = model->item(r);
        bool childMatched = false;
        for (int c = 0; c < top->rowCount(); ++c) {
            const bool show = text.isEmpty() || top->child(c)->text().contains(text, Qt::CaseSensitive);
            tree->setRowHidden(c, top->index(), !show);
            childMatched = childMatched || (show && !text.isEmpty());
        }
        const bool show = text.isEmpty() || tree->getItemText(top).contains(text, Qt::CaseSensitive) || childMatched;
        tree->setRowHidden(r, QModelIndex(), !show);
    }
}

// --- search ---

EventSearchConditions PageEventSearch::TakeConditions() const
{
    // Reads the widgets on the UI thread and returns plain copies, so that the worker needs no
    // widget.
    EventSearchConditions c;
    c.alarmType = m_comboType->currentIndex();
    auto checked = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    (c.alarmType != 0 ? static_cast<VMSTreeView*>(m_devTree) : static_cast<VMSTreeView*>(m_groupTree))
        ->getCheckedItems(checked.Get(), false);
    // The local list goes when this function returns while the search still needs the items, so
    // each one gets a reference of its own.
    for (IVMSData* item : checked->GetTable())
        c.items << KelRefPtr<IVMSData>::Retain(item);
    c.start = m_startTime->dateTime();
    c.end = m_endTime->dateTime();
    for (const QVariant& v : m_alarmNames->GetCheckedData())
        c.codes << v.toUInt();
    c.handled = m_comboHandle->currentIndex() - 1;
    // One bit for each priority: urgent 1, important 2, normal 4, so urgent with normal gives 5.
    // OnSearch turns down a choice without a single bit before it comes here.
    if (m_chkUrgent->isChecked())
        c.priorityMask |= 1;
    if (m_chkImportant->isChecked())
        c.priorityMask |= 2;
    if (m_chkNormal->isChecked())
        c.priorityMask |= 4;
    return c;
}

// Starts a search and returns at once; the outcome arrives in OnEventQueryReturn. The table is
// emptied right away, so a search that fails leaves it empty and does not bring the former hits
// back.
void PageEventSearch::OnSearch()
{
    // This refusal ends here: no worker starts, the table keeps its rows and SearchFinished is not
    // emitted.
    if (!m_chkUrgent->isChecked() && !m_chkImportant->isChecked() && !m_chkNormal->isChecked()) {
        ShowSearchError(-2);
        return;
    }
    // A click during a search is ignored. Going on would delete m_search below while the worker is
    // still using it.
    if (m_busy && m_busy->IsRunning())
        return;
    m_model->Clear(true);
    delete m_search;
    m_search = new SearchInput;
    m_search->conditions = TakeConditions();
    m_search->list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    m_busy = INFRA::BusyLoading::animate(m_leftWidget, this, &PageEventSearch::SearchWorker, m_search);
    // Centres the indicator on the button from left to right and ends it 5 pixels above the
    // button's lower edge. A button at x 10 with width 230 and an indicator 30 wide give 10 + 115
    // - 15 = 110.
    m_busy->move(m_btnSearch->x() + m_btnSearch->width() / 2 - m_busy->width() / 2,
                 m_btnSearch->y() + m_btnSearch->height() - m_busy->height() - 5);
    connect(m_busy, &INFRA::BusyLoading::returned, this, &PageEventSearch::OnEventQueryReturn);
}

// Works on the object that OnSearch prepared and touches no widget. Its return value is the code
// that OnEventQueryReturn receives.
int PageEventSearch::SearchWorker(void* p)
{
    auto* input = static_cast<SearchInput*>(p);
    return input ? SearchEvents(input->conditions, input->list.Get()) : -1;
}

// Turns the checked items into one query per device and sends them together. The codes in the
// order tested: -1 no list or nothing checked, -5 no item accepted, -3 no device found for the
// accepted ones, -4 start after end, -6 some items refused, otherwise the service's own code. The
// caller may pass sent to see the queries that were built.
int PageEventSearch::SearchEvents(const EventSearchConditions& c, IVMSList* list, IVMSArray* sent)
{
    if (!list)
        return -1;
    list->Clear();
    // The service answers at once; the pause of a remote service's first answer is not
    // imitated, so a search costs what the query costs.
    if (c.items.isEmpty())
        return -1;
    DORN_HANDLE h = ServerHandle();
    int accepted = 0;
    int refused = 0;
    // Store device id -> sources. Devices are told apart by their id in the store: most have
    // no GUID, and their events are stored under their id all the same.
    std::map<unsigned, std::set<unsigned>> pairs;
    // Keeps each lookup, a failed one too, so a device is fetched once however many of its
    // channels are checked.
    QHash<unsigned, KelRefPtr<IVMSDataDEV>> devices;
    for (const KelRefPtr<IVMSData>& data : c.items) {
        const int offset = SourceOffset(data->GetObjectID());
        auto* item = dynamic_cast<IVMSDataGRPItem*>(data.Get());
        if (offset < 0 || !item)
            continue;
        const __AolAct act{1, item->GetID(), item->GetGroupId(), data->GetObjectID() == VMSType::GroupVideoItem ? 0u : 1u};
        // Permission is asked for item by item and ahead of the device lookup. Items of another
        // kind were skipped above and count neither as accepted nor as refused.
        if (!INFRA::VMSPermWidget::VerifyUserPermission(4, act, nullptr)) {
            ++refused;
            continue;
        }
        ++accepted;
        const unsigned devId = item->GetDevId();
        const unsigned source = unsigned(item->GetChnIndex() + offset);
        if (!devices.contains(devId))
            devices.insert(devId, KelRefPtr<IVMSDataDEV>::Adopt(
                                      static_cast<IVMSDataDEV*>(DornGetVMSObject(h, VMSType::Device, devId))));
        const KelRefPtr<IVMSDataDEV>& dev = devices[devId];
        // The item has been counted as accepted by now. If this happens to all of them, the search
        // ends with -3, the missing device, and not with -5, the missing permission.
        if (!dev)
            continue;
        // A channel checked in two groups is entered once. Video channels 0 and 3 and alarm input
        // 1 of device 7 give pairs[7] = {0, 3, 513}.
        pairs[devId].insert(source);
    }
    if (accepted == 0)
        return -5;
    if (pairs.empty())
        return -3;
    if (c.start > c.end)
        return -4;
    auto queries = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    // Source numbers count within their device. If device 7 with source 0 and device 8 with source
    // 3 shared a query, it could not say which source belongs to which device, so each device gets
    // its own.
    for (const auto& pair : pairs) {
        auto q = KelRefPtr<IVMSEventQuery>::Adopt(IVMSEventQuery::CreateObject());
        q->GetTimeS() = WallTime(c.start);
        q->GetTimeE() = WallTime(c.end);
        q->GetTableDevId().insert(pair.first);
        q->GetEventSRC() = pair.second;
        for (unsigned code : c.codes)
            q->GetEventName().insert(code);
        q->SetHandleStatus(c.handled);
        // The chosen bits are added to those a new query starts with, which are kept.
        q->SetPriorityMask(q->GetPriorityMask() | c.priorityMask);
        queries->Add(q.Get());
        if (sent)
            sent->Add(q.Get());
    }
    const int rc = DornEQueryEvents2(DornEVTGetHandle(h), 0, queries.Get(), list, 5000);
    // Tested after the query and ahead of its result, so a refusal outweighs a success: with three
    // channels allowed and one refused, the caller gets -6 and an empty list.
    if (refused > 0) {
        // A partly refused search shows nothing of what it found.
        list->Clear();
        return -6;
    }
    return rc;
}

void PageEventSearch::OnEventQueryReturn(int code)
{
    // Takes a reference of its own to the worker's list before m_search is deleted, because the
    // list would otherwise go with it.
    KelRefPtr<IVMSList> list = m_search ? m_search->list : KelRefPtr<IVMSList>();
    delete m_search;
    m_search = nullptr;
    // The previous result's events are freed on a pool thread once the query is done: with a
    // large result that took longer than showing the new first page. Nothing of the page points
    // at them now (the model let them go when the search started; dialogs hold their own
    // references).
    if (m_result->GetCount() > 0) {
        // The task captures the bare pointer and not the page, so it can still run after the page
        // is gone. m_result gets an empty list at once and stays usable meanwhile.
        IVMSList* old = m_result;
        m_result = IVMSList::CreateObject();
        QThreadPool::globalInstance()->start([old] { old->Release(); });
    }
    if (code != 0) {
        // The table was emptied when the search began; the counter says so too.
        RefreshPaging();
        ShowSearchError(code);
        emit SearchFinished(code);
        return;
    }
    // No hits is a success too: the model stays empty as OnSearch left it, and SearchFinished
    // still reports 0.
    if (list && list->GetCount() > 0) {
        // The worker's list becomes the result list as it is.
        m_result->Release();
        // Detach hands the reference over without releasing it, so m_result ends up with exactly
        // one to release later. The empty list it held until now was released just before.
        m_result = list.Detach();
        m_model->SetupModelData(m_result);
    }
    RefreshPaging();
    // Emitted last, so that a listener finds the table and the paging in their final state.
    emit SearchFinished(code);
}

// Puts a code into words for the user. -2 comes from OnSearch, the other named codes from
// SearchEvents; one that is not listed comes from the event service and is shown as its number.
void PageEventSearch::ShowSearchError(int code)
{
    QString text;
    switch (code) {
    case -1: text = tr("K4765_ErrMsgSelectChn"); break;
    case -2: text = tr("K5029_ErrSelectPriority"); break;
    case -3: text = tr("K0649_PleaseSelectChannels"); break;
    case -4: text = tr("K4754_ErrMsgAboutTime"); break;
    case -5: text = tr("K4755_ErrNoPri"); break;
    case -6: text = tr("K0215_TheresChannelNoAuth"); break;
    default: text = QStringLiteral("PageEventSearch,error code = %1").arg(code); break;
    }
    Toast(tr("K4505_Fail"), text, 1);
}

// Splits the text at white space and joins the words as alternatives, so one matching word is
// enough: "door  gate" becomes ".*door.*|.*gate.*". The words are not escaped and act as
// expressions. Blank text gives an empty pattern, which matches everything.
QString PageEventSearch::BuildFilterPattern(const QString& text)
{
    QStringList parts;
    const QStringList words = text.trimmed().split(QRegularExpression(QStringLiteral("[\\s\\t]+")), Qt::SkipEmptyParts);
    for (const QString& word : words)
        parts << QStringLiteral(".*") + word + QStringLiteral(".*");
    return parts.join(QLatin1Char('|'));
}

void PageEventSearch::OnEventFiltering(QString text)
{
    // The text "(a" becomes ".*(a.*", which is not valid, and is then matched as "\(a". The
    // fallback takes the whole trimmed text, so several words are no longer alternatives but one
    // phrase.
    QRegExp pattern(BuildFilterPattern(text), Qt::CaseSensitive, QRegExp::RegExp);
    // Words act as expressions; one that is no valid expression is matched as it stands
    // instead of hiding every row.
    if (!pattern.isValid())
        pattern = QRegExp(QRegExp::escape(text.trimmed()), Qt::CaseSensitive, QRegExp::RegExp);
    m_proxy->setFilterRegExp(pattern);
    // The filter changes how many rows there are to page through, so the page figures are worked
    // out again after it is set.
    RefreshPaging();
}

void PageEventSearch::RefreshPaging()
{
    m_navigator->GetPageInfo();
    m_navigator->UpdatePageInfo();
}

// --- rows ---

IVMSEvent* PageEventSearch::EventAtSourceRow(int row) const
{
    // Gives null for row data that is missing or is no event; callers have to reckon with that.
    return dynamic_cast<IVMSEvent*>(m_model->GetRowData(row));
}

int PageEventSearch::SourceRow(const QModelIndex& proxyIndex) const
{
    // A view row counts within the filtered page on show, a source row within all hits. An invalid
    // index gives -1, which the row actions turn down.
    return proxyIndex.isValid() ? m_proxy->MapToSourceRow(proxyIndex) : -1;
}

IVMSEvent* PageEventSearch::SelectedEvent() const
{
    // Goes by the view's current row and not by the check boxes, so it can name an event that is
    // not checked.
    return EventAtSourceRow(SourceRow(m_eventTable->currentIndex()));
}

void PageEventSearch::OnEventRowClicked(QModelIndex index)
{
    ShowEventDetail(SourceRow(index), true);
}

void PageEventSearch::OnEventLineSelected(QModelIndex)
{
}

// Fills name, icon and device at once from what the page already holds, and asks for the rest,
// which arrives in ShowDetailAnswer. The old notes are removed first, so they do not stand under
// the new event's name while the answer is awaited. Without picture, the one on show is left
// alone.
void PageEventSearch::ShowEventDetail(int row, bool picture)
{
    IVMSEvent* event = EventAtSourceRow(row);
    if (!event)
        return;
    const QModelIndex icon = m_model->index(row, EventModel::ColIcon);
    const unsigned code = m_model->data(icon, EventModel::CodeRole).toUInt();
    const unsigned state = m_model->data(icon, EventModel::StateRole).toUInt();
    m_lblIcon->setPixmap(QPixmap(EventCodeIcon(code, int(state))));
    m_lblEvtName->setText(EventCodeName(event->GetEvent()));
    const QString address = event->GetAddress();
    // The device name takes the place of an address that tells the user nothing: an empty one, the
    // literal text "(null)" or the loopback address.
    const bool useName = address.isEmpty() || address == QLatin1String("(null)") || address == QLatin1String("127.0.0.1");
    m_lblDevice->setText(QStringLiteral("   :   ") + (useName ? event->GetDeviceName() : address));
    InitHandleLogTable();
    m_noteModel->Clear(true);
    if (picture)
        m_picView->SetPicture(nullptr, 0);
    // The notes and the picture come from the event's server: they fill in once it answers.
    m_detailLoad->Load(event->GetEVTDeviceID(), event->GetID(), true, picture);
}

// Applies the parts that the answer carries. A missing part leaves its view as it is, so an answer
// without a picture does not wipe the one on show.
void PageEventSearch::ShowDetailAnswer(const EventDetailLoad::Answer& answer)
{
    if (answer.notes)
        m_noteModel->SetupModelData(answer.notes.Get());
    if (answer.picture)
        m_picView->SetPicture(answer.picture->FrameGetData(), quint32(answer.picture->FrameGetLength()));
}

void PageEventSearch::OnActionTriggered(QAbstractItemView*, QModelIndex index, int action)
{
    const int row = SourceRow(index);
    switch (action) {
    case 0: PreviewEventChannel(row); break;
    case 1: PlayEventRecord(row); break;
    case 2: DownloadEventRecord(row); break;
    default: break;
    }
}

// Returns 0 once the preview has been run and -1 if it could not be. A missing row, event or group
// item ends it without a message; a refused permission is shown to the user.
int PageEventSearch::PreviewEventChannel(int row)
{
    if (row < 0)
        return -1;
    IVMSEvent* event = EventAtSourceRow(row);
    if (!event)
        return -1;
    // Both ids are filled in by reference. If one is still 0 there is no group item to check the
    // permission against, and the preview ends.
    unsigned itemId = 0;
    unsigned groupId = 0;
    EventVideoOPT::FindEventGroupItem(event, itemId, groupId);
    if (itemId == 0 || groupId == 0)
        return -1;
    if (!INFRA::VMSPermWidget::VerifyUserPermission(9, __AolAct{1, itemId, groupId, 0}, nullptr)) {
        Toast(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return -1;
    }
    auto device = KelRefPtr<IVMSDataDEV>::Adopt(
        static_cast<IVMSDataDEV*>(DornGetVMSObject(ServerHandle(), VMSType::Device, event->GetDevID())));
    m_preview->SetChannelIndex(event->GetChnID());
    m_preview->SetPreviewData(device.Get(), false, false);
    EventVideoOPT::RunDialog(m_preview, INFRA::ShowWaitClose);
    return 0;
}

// The page keeps the operation only for the length of this call: Adopt takes the reference that
// Create gives and drops it after Run has returned. DownloadEventRecord works the same way.
int PageEventSearch::PlayEventRecord(int row)
{
    if (row < 0)
        return -1;
    KelRefPtr<EventVideoOPT> op = KelRefPtr<EventVideoOPT>::Adopt(EventVideoPlayback::Create(EventAtSourceRow(row)));
    return op->Run(nullptr);
}

int PageEventSearch::DownloadEventRecord(int row)
{
    if (row < 0)
        return -1;
    KelRefPtr<EventVideoOPT> op = KelRefPtr<EventVideoOPT>::Adopt(EventVideoDownload::Create(EventAtSourceRow(row)));
    return op->Run(nullptr);
}

// --- check state, detail, clear ---

void PageEventSearch::OnHeaderCheckStateChange(bool checkstate)
{
    m_model->SetAllItemCheckState(checkstate);
    // Goes through the same counting as a click on a single row, so the header is set by what is
    // really checked. In an empty table a tick in the header is taken back, since 0 checked gives
    // state 0.
    OnTableItemCheckStateChange(m_eventTable, QModelIndex());
}

// Works out the header's state from the counts, in the values of Qt::CheckState. Of 20 rows, 20
// checked give 2, 3 give 1 and none gives 0. The first test asks for more than zero, so that an
// empty table counts as unchecked and not as fully checked.
void PageEventSearch::OnTableItemCheckStateChange(QAbstractItemView*, QModelIndex)
{
    // Both counts come from the model and not from the proxy, so rows on other pages or hidden by
    // the filter count as well.
    const int checked = m_model->GetDetailCheckedCount();
    const int rows = m_model->GetRowCount();
    int state = -1;
    if (checked == rows && checked > 0)
        state = 2;
    else if (checked > 0 && checked < rows)
        state = 1;
    else if (checked == 0)
        state = 0;
    if (state >= 0) {
        m_eventHeader->setChecked(state);
        for (QPushButton* b : {m_btnHandle, m_btnEmail, m_btnBatchHandle})
            b->setEnabled(state != 0);
    }
    emit OnSigTableItemChecked(checked);
}

void PageEventSearch::OnTableItemChecked(int rowcount)
{
    m_btnBatchHandle->setEnabled(rowcount != 0);
}

void PageEventSearch::OnEventDetailShow()
{
    // Uses its own flag because isVisible also gives false while the page itself is hidden.
    if (m_detailShown) {
        m_widgetDetail->hide();
        m_detailShown = false;
        m_btnDetailOpen->setIcon(QIcon(QStringLiteral(":res/default/image/event/up_normal.png")));
    } else {
        m_widgetDetail->show();
        m_detailShown = true;
        m_btnDetailOpen->setIcon(QIcon(QStringLiteral(":res/default/image/event/down_normal.png")));
    }
}

// Empties the table and the details. Pending detail requests are forgotten first, so a late answer
// does not fill the views just cleared. m_result is not touched here; it is replaced when a next
// search returns.
void PageEventSearch::OnEventClear()
{
    m_detailLoad->Forget();
    m_model->Clear(false);
    InitHandleLogTable();
    m_noteModel->Clear(true);
    m_picView->SetPicture(nullptr, 0);
    m_btnHandle->setEnabled(false);
    m_btnEmail->setEnabled(false);
    RefreshPaging();
}

// Drops what belongs to a chosen event, namely pending requests, notes, buttons and selection.
// Unlike OnEventClear it leaves the result rows and the picture in place.
void PageEventSearch::ResetDetail()
{
    m_detailLoad->Forget();
    InitHandleLogTable();
    m_noteModel->Clear(true);
    m_btnHandle->setEnabled(false);
    m_btnEmail->setEnabled(false);
    m_eventTable->clearSelection();
}

// --- page and dispatcher ---

void PageEventSearch::OnLoad()
{
    // Opening the page again keeps the last result but starts without a chosen event.
    ResetDetail();
}

void PageEventSearch::OnUnload()
{
    // The base class does its unloading only for a page that is open, so a further call does
    // nothing.
    if (IsOpened())
        INFRA::PageBase::OnUnload();
}

int PageEventSearch::OnServerReady(VMSAppEvent*)
{
    return 0;
}

// First fill of both trees, once the data is there. The base class handles the event last, with
// the trees already built, and its result is returned.
int PageEventSearch::OnDataInitEvent(VMSAppEvent* event)
{
    LoadGroupTree();
    LoadNetAlarmDevices();
    ShowGroupTree();
    InitHandleLogTable();
    // Without an application object only the splash message is left out; the trees are loaded
    // either way.
    if (INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(tr("K2504_Loading"), tr("K0025_AlarmManager")), 50);
    return DornDispatcher::OnDataInitEvent(event);
}

// Uses the event only to see that there is one, and does not look at what changed. Both lists are
// fetched again within this call.
int PageEventSearch::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // Groups and devices change rarely; the trees are read again whole.
    const bool netTree = m_devTree->isVisible();
    LoadGroupTree();
    LoadNetAlarmDevices();
    if (!netTree)
        ShowGroupTree();
    return 0;
}

// Empties the trees and then lets the base class handle the reset. Without an event, or while data
// is still pending, neither happens. The hits in the table are not touched.
int PageEventSearch::OnDataResetEvent(VMSAppEvent* event)
{
    if (!event || IsDataPending())
        return 0;
    m_groupTree->clearModel();
    m_devTree->clearModel();
    return DornDispatcher::OnDataResetEvent(event);
}

void PageEventSearch::showEvent(QShowEvent* event)
{
    // Runs at each show, before the base class handles it. The text is looked up in the context
    // EventHandleModel, so it is the same translation that tr gives inside that class.
    EventPage::WidenColumns(m_eventTable, m_handleLogTable, QCoreApplication::translate("EventHandleModel", "K0001_Username"));
    INFRA::PageBase::showEvent(event);
}

// Null until the first search; after that it gives the indicator of the latest one as long as
// m_busy still points at it.
INFRA::BusyLoading* PageEventSearch::GetBusy() const
{
    return m_busy.data();
}

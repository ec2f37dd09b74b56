/*
 * Drives the page on which a channel's recording plan is edited, in one tab as kept for a
 * recording server and in the other as the device's own schedule. A press in the group tree starts
 * one background job that reads both, and OnLoadReturned moves its results into the page's members
 * and editors. While m_job is set, saving, copying and further loads are held back. The server
 * plan is saved for one channel or a whole group, but a device schedule goes back only to the
 * device and channel it was read from. Data events keep the tree and the server box current.
 */
#include "record/RecordManager.h"

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "groups/GroupCopyTo.h"
#include "record/DeviceScheduleConvert.h"
#include "record/PageRecordServerConfig.h"
#include "record/RecordSchedule.h"
#include "record/RecordScheduleDev.h"

#include <DornClient/DornClient.h>
#include <KelConfig/CKelRecordCfg.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataREC.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/NotifierManager.h>

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Used for the write to the device as well as for the read.
constexpr int ReadTimeoutMs = 5000;
constexpr int RightRecord = 8;
// The group with this ID is shown under a translated name instead of the one it carries.
constexpr unsigned DefaultGroupId = 99999999;

// Asked for at each use rather than kept, so callers get the application's present handle, or null
// when there is no application object.
DORN_HANDLE Server()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

KelRefPtr<IVMSList> NewList()
{
    return KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
}

KelRefPtr<IVMSDataCHNRec> NewRecord()
{
    return KelRefPtr<IVMSDataCHNRec>::Adopt(IVMSDataCHNRec::CreateObject());
}

// The device of a channel item (one reference, released by the holder).
KelRefPtr<IVMSDataDEV> ChannelDevice(IVMSData* item)
{
    auto* gi = dynamic_cast<IVMSDataGRPItem*>(item);
    if (!gi)
        return {};
    KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Device, gi->GetDevId()));
    // obj gives up its reference when this function returns, so the result takes one of its own.
    return KelRefPtr<IVMSDataDEV>::Retain(VMSDataCast<IVMSDataDEV>(obj.Get()));
}

// The first plan of the channel that the server keeps, copied into record (cleared first).
void QueryServerPlan(unsigned channelId, unsigned serverId, IVMSDataCHNRec* record)
{
    // Cleared before the query, so that a channel without a plan on this server shows an empty
    // plan and not the one loaded before it.
    record->Clear();
    auto list = NewList();
    DornQueryDataByObj(Server(), VMSType::RecordChannel, list.Get(), VMSType::Channel, VMSQueryKey{channelId, false});
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* plan = VMSDataCast<IVMSDataCHNRec>(list->GetDataByIndex(i));
        // The query goes by channel alone and may give plans of several servers; the server is
        // picked here.
        if (plan && plan->GetRecID() == serverId) {
            record->Copy(plan, 1);
            return;
        }
    }
}

// Takes the handle by reference and sets it to null, so a second call on the same variable does
// nothing.
void ReleaseDeviceHandle(void*& handle)
{
    if (handle) {
        IVMSDataDEV::Close(handle);
        handle = nullptr;
    }
}

// A device read of one channel, made off the UI thread.
struct DeviceRead
{
    std::unique_ptr<CKelRecordCfg> cfg;
    KelRefPtr<IVMSDataCHNRec> plan;
    // The device ID and the zero-based channel that the configuration was read for;
    // WriteDeviceSchedule later compares them with its target.
    unsigned device = 0;
    int channel = -1;
};

// Opens the channel's device, reads its recording configuration and converts the guard schedule
// into a plan record. out is touched only after every check has passed, so on -1 it keeps what it
// held. It uses no widget, which lets the load job run it on a worker.
int ReadDevice(IVMSData* item, DeviceRead* out)
{
    auto* gi = dynamic_cast<IVMSDataGRPItem*>(item);
    if (!gi)
        return -1;
    KelRefPtr<IVMSDataDEV> dev = ChannelDevice(item);
    if (!dev || !dev->IsOnline())
        return -1;
    // Channel items count from 1 and the device configuration from 0: index 4 becomes channel 3,
    // while index 0 becomes -1 and is refused.
    const int channel = gi->GetChnIndex() - 1;
    if (channel < 0)
        return -1;
    // The device's own login: a password-protected device lets no one in without it.
    void* handle = dev->Open(dev->GetUser(), dev->GetPwd());
    if (!handle)
        return -1;
    auto cfg = std::make_unique<CKelRecordCfg>();
    cfg->SetRelatedChannel(channel);
    const int rc = KelDeviceIoControl(handle, KelIoCode::RecordCfg, nullptr, cfg.get(), ReadTimeoutMs);
    // Closed before the result is looked at, so that neither a failed read nor a missing entry
    // leaves the device open.
    IVMSDataDEV::Close(handle);
    if (rc != 0)
        return -1;
    CKelRecChannelInfo* entry = cfg->FindRecChannel(channel);
    // An answer without the channel's entry gives nothing to show or to write back.
    if (!entry)
        return -1;
    out->plan = NewRecord();
    DeviceScheduleConvert::ToPlanRecord(*entry->GetGuardSchedule(), out->plan.Get());
    out->cfg = std::move(cfg);
    out->device = dev->GetID();
    out->channel = channel;
    return 0;
}

// A tab's page in a scroll area: the week rows keep their least width and height, and the page
// still fits a smaller maintenance window.
QWidget* Scrolled(QWidget* page)
{
    auto* area = new QScrollArea;
    // The area's name is built from the page's, so a page must have its name before it is passed
    // in.
    area->setObjectName(page->objectName() + QStringLiteral("_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

QString ElidedTab(const QFont& font, const QString& text)
{
    // The text is cut to 130 pixels; InitTexts puts the full text in the tab's tooltip.
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, 130);
}

} // namespace

// What one load takes in and gives back. The page and the worker's closure share it, so the worker
// needs none of the page's members, and the job lasts until both have let go of it.
struct RecordManager::LoadJob
{
    KelRefPtr<IVMSData> item;
    // The server chosen at the moment of the press; OnLoadReturned compares it with the one chosen
    // when the load ends.
    unsigned serverId = 0;
    KelRefPtr<IVMSDataCHNRec> serverPlan;
    DeviceRead device;
};

RecordManager::RecordManager(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("RecordManager"), QSet<int>{3, 1, 7}, false)
    , m_recordCfg(std::make_unique<CKelRecordCfg>())
    , m_serverPlan(NewRecord())
    , m_devicePlan(NewRecord())
{
    // BuildForm comes first because the other two calls use the widgets it makes. The
    // configuration and both plan records already exist by then, so slots connected in InitWidgets
    // can use them without a null test. The lists are filled later, in OnDataInitEvent.
    BuildForm();
    setObjectName(QStringLiteral("RecordManager"));
    InitWidgets();
    InitTexts();
}

RecordManager::~RecordManager()
{
    // The worker fills only its job, but it must end before the page goes.
    if (m_loading)
        m_loading->wait();
    if (m_saving)
        m_saving->wait();
    // The members, and with them m_recordCfg, are destroyed before the base class deletes the
    // child widgets. The editor must therefore let go of the guard schedule here, or it would
    // outlive the configuration it points into.
    m_devSchedule->DropScheduleCfg();
}

// Builds the form in code, with the filter and group tree on the left and the tabs above the
// button row on the right. Visible texts are left to InitTexts, so that a language change can set
// them again. The order of the tabs is fixed: saving, copying and OnLoadDevice tell the server tab
// as 0 and the device tab as 1.
void RecordManager::BuildForm()
{
    resize(1420, 901);
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->setContentsMargins(10, 0, 0, 0);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("label"));
    m_heading->setMinimumSize(300, 40);
    auto* label8 = new QLabel(this);
    label8->setObjectName(QStringLiteral("label_8"));
    label8->setMinimumWidth(276);
    heading->addWidget(m_heading);
    heading->addWidget(label8, 1);
    outer->addLayout(heading);
    auto* line2 = new QFrame(this);
    line2->setObjectName(QStringLiteral("line2"));
    line2->setFrameShape(QFrame::HLine);
    line2->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line2);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    outer->addLayout(columns, 1);

    auto* groupWidget = new QWidget(this);
    groupWidget->setObjectName(QStringLiteral("m_GroupWidget"));
    auto* left = new QVBoxLayout(groupWidget);
    left->setSpacing(2);
    m_filter = new QLineEdit(groupWidget);
    m_filter->setObjectName(QStringLiteral("lineEdit"));
    m_filter->setMinimumSize(274, 32);
    m_tree = new INFRA::GroupTreeView(groupWidget);
    m_tree->setObjectName(QStringLiteral("m_GroupTreeView"));
    m_tree->setMinimumWidth(276);
    left->addWidget(m_filter);
    left->addWidget(m_tree, 1);
    columns->addWidget(groupWidget);
    auto* vline = new QFrame(this);
    vline->setObjectName(QStringLiteral("line"));
    vline->setFrameShape(QFrame::VLine);
    vline->setFrameShadow(QFrame::Sunken);
    columns->addWidget(vline);

    auto* config = new QWidget(this);
    config->setObjectName(QStringLiteral("m_RecordConfig"));
    auto* right = new QVBoxLayout(config);
    right->setContentsMargins(6, 6, 6, 6);
    auto* scheduleWidget = new QWidget(config);
    scheduleWidget->setObjectName(QStringLiteral("m_ScheduleWidget"));
    auto* scheduleLayout = new QVBoxLayout(scheduleWidget);
    scheduleLayout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(scheduleWidget);
    m_tabs->setObjectName(QStringLiteral("m_tabWidgetSchedule"));
    m_tabs->setTabShape(QTabWidget::Triangular);
    scheduleLayout->addWidget(m_tabs);
    right->addWidget(scheduleWidget, 1);

    // Tab 0: the recording server's plan.
    m_tabServer = new QWidget;
    m_tabServer->setObjectName(QStringLiteral("m_widgetRecordServer"));
    auto* serverLayout = new QVBoxLayout(m_tabServer);
    serverLayout->setContentsMargins(9, 3, 9, 3);
    auto* select = new QWidget(m_tabServer);
    select->setObjectName(QStringLiteral("m_widgetServerSelect"));
    auto* selectLayout = new QHBoxLayout(select);
    selectLayout->setContentsMargins(0, 0, 0, 0);
    m_lblid_orvo = new QLabel(select);
    m_lblid_orvo->setObjectName(QStringLiteral("m_lblid_orvo"));
    m_lblid_orvo->setMinimumWidth(100);
    m_orvolist = new QComboBox(select);
    m_orvolist->setObjectName(QStringLiteral("m_orvolist"));
    m_orvolist->setMinimumWidth(200);
    m_buttonServerSet = new QPushButton(select);
    m_buttonServerSet->setObjectName(QStringLiteral("m_buttonServerSet"));
    m_buttonServerSet->setCheckable(true);
    m_buttonServerSet->setMinimumWidth(70);
    m_buttonServerSet->setProperty("uitype", QStringLiteral("LiteButton"));
    selectLayout->addWidget(m_lblid_orvo);
    selectLayout->addWidget(m_orvolist);
    selectLayout->addWidget(m_buttonServerSet);
    selectLayout->addStretch(1);
    serverLayout->addWidget(select);
    auto* streams = new QWidget(m_tabServer);
    streams->setObjectName(QStringLiteral("m_widgetServerSelect_3"));
    auto* grid = new QGridLayout(streams);
    grid->setContentsMargins(0, 0, 0, 0);
    m_lblid_recordm = new QLabel(streams);
    m_lblid_recordm->setObjectName(QStringLiteral("m_lblid_recordm"));
    m_streamtypeM = new QComboBox(streams);
    m_streamtypeM->setObjectName(QStringLiteral("m_streamtypeM"));
    m_lblid_recorda = new QLabel(streams);
    m_lblid_recorda->setObjectName(QStringLiteral("m_lblid_recorda"));
    m_streamtypeA = new QComboBox(streams);
    m_streamtypeA->setObjectName(QStringLiteral("m_streamtypeA"));
    m_lblid_records = new QLabel(streams);
    m_lblid_records->setObjectName(QStringLiteral("m_lblid_records"));
    m_lblid_records->setMinimumWidth(120);
    m_streamtypeS = new QComboBox(streams);
    m_streamtypeS->setObjectName(QStringLiteral("m_streamtypeS"));
    m_streamtypeS->setMinimumWidth(200);
    grid->addWidget(m_lblid_recordm, 0, 0);
    grid->addWidget(m_streamtypeM, 0, 1);
    grid->addWidget(m_lblid_recorda, 1, 0);
    grid->addWidget(m_streamtypeA, 1, 1);
    grid->addWidget(m_lblid_records, 2, 0);
    grid->addWidget(m_streamtypeS, 2, 1);
    // The empty third column takes the spare width, so labels and boxes stay together on the left.
    grid->setColumnStretch(2, 1);
    serverLayout->addWidget(streams);
    m_schedule = new RecordSchedule(m_tabServer);
    m_schedule->setObjectName(QStringLiteral("m_tabServerRecordSchedule"));
    serverLayout->addWidget(m_schedule, 1);
    // Added without a text, which InitTexts sets by index; the server page must therefore stay the
    // first one added.
    m_tabs->addTab(Scrolled(m_tabServer), QString());

    // Tab 1: the device's own schedule.
    m_tabDevice = new QWidget;
    m_tabDevice->setObjectName(QStringLiteral("m_widgetDevRecord"));
    auto* deviceLayout = new QVBoxLayout(m_tabDevice);
    m_devSchedule = new RecordScheduleDev(m_tabDevice);
    m_devSchedule->setObjectName(QStringLiteral("m_tabDevRecordSchedule"));
    deviceLayout->addWidget(m_devSchedule);
    // Takes the spare height, so that the device editor stays at the top of its page.
    deviceLayout->addStretch(1);
    m_tabs->addTab(Scrolled(m_tabDevice), QString());

    auto* saveWidget = new QWidget(config);
    saveWidget->setObjectName(QStringLiteral("m_ScheduleSaveWidget"));
    auto* saveLayout = new QHBoxLayout(saveWidget);
    m_btnCopyTo = new QPushButton(saveWidget);
    m_btnCopyTo->setObjectName(QStringLiteral("m_btnCopyTo"));
    m_buttonsave = new QPushButton(saveWidget);
    m_buttonsave->setObjectName(QStringLiteral("m_buttonsave"));
    saveLayout->addWidget(m_btnCopyTo);
    saveLayout->addStretch(1);
    saveLayout->addWidget(m_buttonsave);
    right->addWidget(saveWidget);
    columns->addWidget(config, 1);
}

void RecordManager::InitWidgets()
{
    // Without focus on click, pressing Save or Copy leaves the keyboard focus in the field being
    // edited.
    m_buttonsave->setFocusPolicy(Qt::NoFocus);
    m_btnCopyTo->setFocusPolicy(Qt::NoFocus);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setCheckable(false);
    m_buttonServerSet->setIcon(QIcon(QStringLiteral(":res/default/image/icons/dev/table/config_normal.png")));
    // The manual and event rows are hidden, yet their boxes stay in use: they are set from each
    // loaded plan and written back into stream slots 1 and 2 on saving.
    m_lblid_recordm->hide();
    m_lblid_recorda->hide();
    m_streamtypeM->hide();
    m_streamtypeA->hide();
    m_lblid_records->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Takes the wider of the two minimum widths; with 120 and 100 from BuildForm the result is
    // 120.
    m_lblid_records->setMinimumWidth(qMax(m_lblid_records->minimumWidth(), m_lblid_orvo->minimumWidth()));
    m_tabs->setCurrentIndex(0);

    connect(m_buttonsave, &QPushButton::clicked, this, &RecordManager::OnRecordSave);
    connect(m_tree, &QAbstractItemView::pressed, this, &RecordManager::OnGroupTreeSelected);
    connect(m_tabs, &QTabWidget::tabBarClicked, this, &RecordManager::OnLoadDevice);
    connect(m_buttonServerSet, &QPushButton::clicked, this, &RecordManager::OnRecordServerRemote);
    // Filling the box fires this too. Clearing a filled box gives -1, which the slot drops, and
    // the first item added gives 0, which reads that server's plan if a channel is selected.
    connect(m_orvolist, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RecordManager::OnRecordServerSelectChanged);
    connect(m_btnCopyTo, &QPushButton::clicked, this, &RecordManager::OnCopyTo);
    connect(m_filter, &QLineEdit::textChanged, this, &RecordManager::FilterTree);
}

void RecordManager::InitTexts()
{
    m_heading->setText(tr("K3768_DeviceGroup"));
    m_filter->setPlaceholderText(tr("K0624_Filter"));
    m_lblid_orvo->setText(tr("K2121_VCLOUD"));
    m_lblid_recordm->setText(tr("K3731_ManualRecord"));
    m_lblid_recorda->setText(tr("K3733_EventRecord"));
    m_lblid_records->setText(tr("K3732_ScheduleRecord"));
    const QString server = tr("K2121_VCLOUD"), device = tr("K2122_VOrvo");
    m_tabs->setTabText(0, ElidedTab(font(), server));
    m_tabs->setTabToolTip(0, server);
    m_tabs->setTabText(1, ElidedTab(font(), device));
    m_tabs->setTabToolTip(1, device);
    m_btnCopyTo->setText(tr("K0640_CopyTo"));
    m_buttonsave->setText(tr("K0009_Save"));
}

void RecordManager::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        InitTexts();
    // The base class gets every change event, including the language change handled above.
    INFRA::VMSPermWidget::changeEvent(event);
}

// Ties a plan's stream slots to their boxes: 0 is scheduled, 1 manual and 2 event recording, the
// same numbers that GetRecSTM and SetRecSTM are called with. Another number gives null.
QComboBox* RecordManager::StreamBox(int slot) const
{
    switch (slot) {
    case 0:
        return m_streamtypeS;
    case 1:
        return m_streamtypeM;
    case 2:
        return m_streamtypeA;
    default:
        return nullptr;
    }
}

// --- Dispatcher --------------------------------------------------------------------------------

int RecordManager::OnDataInitEvent(VMSAppEvent* event)
{
    // The servers come before the tree, so that a channel pressed later finds a server already
    // chosen, if there is one.
    LoadRecordServers();
    LoadGroups();
    InitStreamTypes();
    if (CVMSApplication* app = CVMSApplication::GetInstance())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(tr("K2504_Loading"), tr("K0024_RecordManager")), 50);
    return DornDispatcher::OnDataInitEvent(event);
}

int RecordManager::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // The second object may be missing or of another type and is then passed on as null, which
    // stops only changes of kind 2.
    DispatchDataChange(event->GetCode(), event->GetData(), dynamic_cast<IVMSData*>(event->GetSecond()));
    return 0;
}

int RecordManager::OnDataResetEvent(VMSAppEvent* event)
{
    if (!event || IsDataPending())
        return 0;
    m_tree->clearModel();
    return DornDispatcher::OnDataResetEvent(event);
}

int RecordManager::OnServerReady(VMSAppEvent*)
{
    return 0;
}

// --- Lists -------------------------------------------------------------------------------------

int RecordManager::QueryRecordServers(IVMSList* list) const
{
    auto all = NewList();
    DornQueryDataByObj(Server(), VMSType::Device, all.Get(), VMSType::Device, VMSQueryKey{IVMSDataDEV::RecordServer, false});
    // Only recording servers, whatever else the query gives.
    int n = 0;
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* dev = VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(i));
        if (dev && dev->GetType() == IVMSDataDEV::RecordServer) {
            // Only entries that passed the cast are added, which is why callers use the cast of
            // these items without a null test. The returned count tells them whether there is a
            // server at all.
            list->Add(dev);
            ++n;
        }
    }
    return n;
}

// Fills the box anew on start and whenever a recording server is added, deleted or changed. After
// the refill the first server is the current one, whichever was chosen before.
void RecordManager::LoadRecordServers()
{
    m_orvolist->clear();
    auto list = NewList();
    QueryRecordServers(list.Get());
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* dev = VMSDataCast<IVMSDataDEV>(list->GetDataByIndex(i));
        // The device ID travels as item data; CurrentServerId reads it back from there.
        m_orvolist->addItem(dev->GetName(), dev->GetID());
    }
}

void RecordManager::LoadGroups()
{
    auto list = NewList();
    DornGetGroupList(Server(), list.Get(), 0);
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* group = VMSDataCast<IVMSDataGRP>(list->GetDataByIndex(i));
        // Renamed before create is called, so that the tree is built with the translated name.
        if (group && group->GetID() == DefaultGroupId)
            group->SetName(tr("K6927_DefaultGroup"));
    }
    m_tree->setItemType(INFRA::GroupTreeView::VideoItems);
    m_tree->setUserRole(256);
    m_tree->setDragEnabled(false);
    // Channels are picked by pressing them; the tree shows no check boxes.
    m_tree->setCheckable(false);
    m_tree->setDefaultCheckState(Qt::Unchecked);
    m_tree->create(list.Get());
    m_tree->setVisible(INFRA::GroupTreeView::VideoItems);
}

// The item data equals the index, 0 for main and 1 for sub stream. StreamBoxesFromRecord relies on
// this when it uses a stored stream number as an index, while saving reads the data.
void RecordManager::InitStreamTypes()
{
    for (QComboBox* box : {m_streamtypeA, m_streamtypeM, m_streamtypeS}) {
        box->clear();
        box->addItem(tr("K0435_MainStream"), 0);
        box->addItem(tr("K0436_SubStream"), 1);
    }
}

// Hides rows without removing them, so selection data and plans are untouched. Upper and lower
// case count as different, and blanks around the text are ignored.
void RecordManager::FilterTree(const QString& text)
{
    const QString t = text.trimmed();
    QStandardItemModel* m = m_tree->itemModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStandardItem* group = m->item(r);
        bool anyShown = false;
        for (int c = 0; c < group->rowCount(); ++c) {
            // Rows that are not channels stay hidden even when the filter is empty.
            const bool channel = m_tree->getItemType(group->child(c)->index()) == INFRA::GroupTreeView::KindVideoItem;
            const bool shown = channel && (t.isEmpty() || group->child(c)->text().contains(t, Qt::CaseSensitive));
            m_tree->setRowHidden(c, group->index(), !shown);
            anyShown |= shown;
        }
        // A group shows if its own name matches or if one of its channels does. Its channels are
        // still judged one by one: a group found only by its name appears without any channel
        // under it.
        const bool groupShown = t.isEmpty() || m_tree->getItemText(group).contains(t, Qt::CaseSensitive) || anyShown;
        m_tree->setRowHidden(r, QModelIndex(), !groupShown);
    }
}

// --- Channel selection and load ----------------------------------------------------------------

IVMSData* RecordManager::FirstChannel(QStandardItem* groupRow) const
{
    if (!groupRow)
        return nullptr;
    // Looks at direct children only and passes over rows without data or of another type; a group
    // without channels gives null.
    for (int c = 0; c < groupRow->rowCount(); ++c) {
        IVMSData* child = m_tree->getItemData(groupRow->child(c));
        if (child && child->GetObjectID() == VMSType::GroupVideoItem)
            return child;
    }
    return nullptr;
}

// A selected group stands for its first channel, the same rule as for a press in the tree, so that
// callers work on the channel whose plan was loaded. The pointer is handed out without a reference
// of its own; code that outlasts the tree row must retain it.
IVMSData* RecordManager::CurrentChannelItem() const
{
    const QModelIndex index = m_tree->currentIndex();
    if (!index.isValid())
        return nullptr;
    IVMSData* data = m_tree->getItemData(m_tree->itemModel()->itemFromIndex(index));
    if (!data)
        return nullptr;
    if (data->GetObjectID() == VMSType::Group)
        return FirstChannel(m_tree->itemModel()->itemFromIndex(index));
    return data->GetObjectID() == VMSType::GroupVideoItem ? data : nullptr;
}

unsigned RecordManager::CurrentServerId() const
{
    // An empty box has index -1 and gives 0, which stands for no server.
    return m_orvolist->currentIndex() >= 0 ? m_orvolist->currentData().toUInt() : 0;
}

bool RecordManager::IsLoading() const
{
    // From the press until the load is applied, not only while the worker runs.
    return m_job != nullptr;
}

// Starts the load for a pressed row. It packs what the worker needs into a job, switches off the
// two buttons and leaves the rest to OnLoadReturned.
void RecordManager::OnGroupTreeSelected(const QModelIndex& index)
{
    QStandardItem* row = m_tree->itemModel()->itemFromIndex(index);
    IVMSData* data = row ? m_tree->getItemData(row) : nullptr;
    if (!data)
        return;
    if (data->GetObjectID() == VMSType::Group) {
        m_tree->expand(index);
        // A press on a group loads its first channel; a group without channels is only expanded.
        data = FirstChannel(row);
        if (!data)
            return;
    }
    // One load at a time; a press during a load waits for the next press.
    if (IsLoading())
        return;
    m_schedule->UnlockAll();
    m_devSchedule->ClearAll();

    auto job = std::make_shared<LoadJob>();
    // Retained, because a data event may delete the tree row while the worker still reads the
    // item.
    job->item = KelRefPtr<IVMSData>::Retain(data);
    // Read here and stored, since the worker must not touch the combo box.
    job->serverId = CurrentServerId();
    job->serverPlan = NewRecord();
    // From this line until OnLoadReturned takes the job out, IsLoading is true.
    m_job = job;
    m_buttonsave->setEnabled(false);
    m_btnCopyTo->setEnabled(false);
    // The closure holds the job and not the page. The server plan is read first and its outcome is
    // not part of the result, so a failed device read still leaves a server plan to show; the
    // result speaks for the device read.
    m_loading = INFRA::BusyLoading::run(m_tree, [job] {
        if (!job->item)
            return -1;
        QueryServerPlan(job->item->GetID(), job->serverId, job->serverPlan.Get());
        return ReadDevice(job->item.Get(), &job->device);
    });
    connect(m_loading.data(), &INFRA::BusyLoading::returned, this, &RecordManager::OnLoadReturned);
}

// A negative stored number selects the first entry: qMax(0, -1) gives 0, the main stream.
void RecordManager::StreamBoxesFromRecord(IVMSDataCHNRec* record)
{
    m_streamtypeM->setCurrentIndex(qMax(0, record->GetRecSTM(1)));
    m_streamtypeS->setCurrentIndex(qMax(0, record->GetRecSTM(0)));
    m_streamtypeA->setCurrentIndex(qMax(0, record->GetRecSTM(2)));
}

void RecordManager::OnLoadReturned(int result)
{
    // Taking the job out ends the loading state at once, so the code below and the receivers of
    // SigLoadApplied already find IsLoading false.
    std::shared_ptr<LoadJob> job = std::move(m_job);
    m_buttonsave->setEnabled(true);
    m_btnCopyTo->setEnabled(true);
    if (!job)
        return;
    // The page takes over the job's own record, not a copy; the worker has finished with it by
    // now.
    m_serverPlan = job->serverPlan;
    // The server was changed while the load ran: show the plan of the one chosen now.
    if (job->serverId != CurrentServerId() && job->item)
        QueryServerPlan(job->item->GetID(), CurrentServerId(), m_serverPlan.Get());
    // The server tab is filled whatever the result, since a failure of the device read says
    // nothing about the server plan.
    m_schedule->ClearAll();
    m_schedule->SetRecSchedule(m_serverPlan.Get());
    StreamBoxesFromRecord(m_serverPlan.Get());
    m_devSchedule->ClearAll();
    // The editor lets go of the old guard schedule before its configuration is replaced.
    m_devSchedule->DropScheduleCfg();
    if (result == 0 && job->device.cfg) {
        m_recordCfg = std::move(job->device.cfg);
        // m_guard points into m_recordCfg, so the two are always replaced together. The entry is
        // sure to exist, because ReadDevice fails when the channel has none.
        m_guard = m_recordCfg->FindRecChannel(job->device.channel)->GetGuardSchedule();
        m_devicePlan = job->device.plan;
        m_readDevice = job->device.device;
        m_readChannel = job->device.channel;
        m_devSchedule->SetScheduleCfg(m_guard);
        m_devSchedule->SetRecSchedule(m_devicePlan.Get());
    } else {
        // What the page holds belongs to another channel: nothing to edit or write back.
        m_readDevice = 0;
        // WriteDeviceSchedule refuses negative channels before it compares, so -1 here can match
        // no target and blocks the write.
        m_readChannel = -1;
    }
    // Sent last, when members and editors hold the new state, and also after a failed device read,
    // with the failing result.
    emit SigLoadApplied(result);
}

// Reads on the calling thread, straight into m_serverPlan. With show false the record changes but
// the editor and the stream boxes keep their content.
void RecordManager::LoadServerPlan(IVMSData* item, unsigned serverId, bool show)
{
    if (!item)
        return;
    QueryServerPlan(item->GetID(), serverId, m_serverPlan.Get());
    if (show) {
        m_schedule->ClearAll();
        m_schedule->SetRecSchedule(m_serverPlan.Get());
        StreamBoxesFromRecord(m_serverPlan.Get());
    }
}

// Makes the same device read as the load job, but on the calling thread. A failure returns before
// anything on the page is changed, so the former configuration and its editor stay usable.
int RecordManager::ReadDeviceSchedule(IVMSData* item)
{
    DeviceRead read;
    const int rc = ReadDevice(item, &read);
    if (rc != 0)
        return rc;
    // Must come before the next assignment, which destroys the configuration the editor still
    // points into.
    m_devSchedule->DropScheduleCfg();
    m_recordCfg = std::move(read.cfg);
    m_guard = m_recordCfg->FindRecChannel(read.channel)->GetGuardSchedule();
    m_devicePlan = read.plan;
    m_readDevice = read.device;
    m_readChannel = read.channel;
    m_devSchedule->SetScheduleCfg(m_guard);
    return 0;
}

void RecordManager::OnLoadDevice(int index)
{
    m_tree->setCheckable(false);
    // Copying is offered for server plans, so the button is hidden on the device tab; OnCopyTo
    // tests the tab again.
    m_btnCopyTo->setVisible(index != 1);
}

void RecordManager::OnRecordServerSelectChanged(int index)
{
    // A choice made during a load is not lost: OnLoadReturned sees that the server ID differs from
    // the job's and reads the plan of the new one.
    if (index < 0 || IsLoading())
        return;
    IVMSData* channel = CurrentChannelItem();
    if (!channel)
        return;
    LoadServerPlan(channel, m_orvolist->itemData(index).toUInt(), true);
}

// --- Save --------------------------------------------------------------------------------------

void RecordManager::Notify(const char* title, const QString& text, int kind)
{
    // The title comes as an untranslated key, marked with QT_TR_NOOP by the callers, and is
    // translated here; the text arrives translated. Callers pass kind 0 for success and 1 for a
    // failure.
    INFRA::NotifierManager::instance()->notify(tr(title), text, kind, QStringLiteral("#"));
    emit SigNotified(tr(title), text, kind);
}

// Asks about one channel within its group, so callers repeat it for each channel they write. An
// item that is no group item is asked about with group 0.
bool RecordManager::HasRight8(IVMSData* item) const
{
    auto* gi = dynamic_cast<IVMSDataGRPItem*>(item);
    __AolAct act;
    act.kind = 1;
    act.a = item ? item->GetID() : 0;
    act.b = gi ? gi->GetGroupId() : 0;
    return INFRA::VMSPermWidget::VerifyUserPermission(RightRecord, act, nullptr);
}

void RecordManager::OnRecordSave()
{
    // A plan half loaded is never saved.
    if (IsLoading())
        return;
    // Only the tab in front is saved; edits in the other one stay unsaved.
    if (m_tabs->currentIndex() == 0)
        SavePlan(true);
    else if (m_tabs->currentIndex() == 1)
        WriteDeviceSchedule();
}

// Saves the drawn plan for the selected channel or, with a group selected, for its channels in
// turn. It returns 0 on success, -2 when a check stops it, and otherwise the failing result. With
// report false the messages are held back, except for an offline server and a missing right, which
// are told in any case.
int RecordManager::SavePlan(bool report)
{
    if (IsLoading())
        return -2;
    const QModelIndex index = m_tree->currentIndex();
    QStandardItem* row = index.isValid() ? m_tree->itemModel()->itemFromIndex(index) : nullptr;
    IVMSData* current = row ? m_tree->getItemData(row) : nullptr;
    const unsigned serverId = CurrentServerId();

    auto servers = NewList();
    if (QueryRecordServers(servers.Get()) == 0) {
        // Nothing can keep the drawn plan: say so rather than drop it without a word.
        if (report)
            Notify(QT_TR_NOOP("K4505_Fail"), tr("K6917_NoRecordServer"), 1);
        return -2;
    }
    for (int i = 0; i < servers->GetCount(); ++i) {
        auto* dev = VMSDataCast<IVMSDataDEV>(servers->GetDataByIndex(i));
        // Only the chosen server has to be online; others in the list may be offline.
        if (dev->GetID() == serverId && !dev->IsOnline()) {
            Notify(QT_TR_NOOP("K4505_Fail"), tr("K6915_RecorderOffline"), 1);
            return -2;
        }
    }
    // The drawn schedule goes into m_serverPlan before any channel is saved, because
    // SaveChannelPlan asks this record whether the schedule is empty.
    m_schedule->GetRecSchedule(m_serverPlan.Get());
    m_serverPlan->SetRecSTM(0, m_streamtypeS->currentData().toInt());
    m_serverPlan->SetRecSTM(1, m_streamtypeM->currentData().toInt());
    m_serverPlan->SetRecSTM(2, m_streamtypeA->currentData().toInt());

    if (!current) {
        if (report)
            Notify(QT_TR_NOOP("K4505_Fail"), tr("K0649_PleaseSelectChannels"), 1);
        return -2;
    }
    int result = -2;
    if (current->GetObjectID() == VMSType::Group) {
        // Remains -1 if the group has no channels, so that saving an empty group is told as a
        // failure.
        result = -1;
        QStandardItem* node = m_tree->getItem(current);
        // Ends at the first shared device, missing right or failed save. Channels saved before
        // that point keep their new plan; nothing is rolled back.
        for (int c = 0; node && c < node->rowCount(); ++c) {
            IVMSData* channel = m_tree->getItemData(node->child(c));
            if (!channel || channel->GetObjectID() != VMSType::GroupVideoItem)
                continue;
            KelRefPtr<IVMSDataDEV> dev = ChannelDevice(channel);
            if (dev && dev->IsFromShare()) {
                if (report)
                    Notify(QT_TR_NOOP("K4505_Fail"), tr("K8682_SharedDeviceNoSupport"), 1);
                return -2;
            }
            if (!HasRight8(channel)) {
                Notify(QT_TR_NOOP("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
                return -2;
            }
            result = SaveChannelPlan(channel, serverId);
            if (result != 0)
                break;
        }
    } else if (current->GetObjectID() == VMSType::GroupVideoItem) {
        // The same two checks as for the channels of a group, in the same order: shared device
        // first, then the right.
        KelRefPtr<IVMSDataDEV> dev = ChannelDevice(current);
        if (dev && dev->IsFromShare()) {
            if (report)
                Notify(QT_TR_NOOP("K4505_Fail"), tr("K8682_SharedDeviceNoSupport"), 1);
            return -2;
        }
        if (!HasRight8(current)) {
            Notify(QT_TR_NOOP("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
            return -2;
        }
        result = SaveChannelPlan(current, serverId);
    } else {
        if (report)
            Notify(QT_TR_NOOP("K4505_Fail"), tr("K0645_SaveFailed"), 1);
        return -2;
    }
    if (report) {
        if (result == 0)
            Notify(QT_TR_NOOP("K4503_Success"), tr("K0646_SaveSuccess"), 0);
        else
            Notify(QT_TR_NOOP("K4505_Fail"), tr("K0645_SaveFailed"), 1);
    }
    return result;
}

// Writes the fields that depend on the channel and the editor, but leaves the record's ID and
// server ID alone. That way it serves a new record as well as a clone of a stored one, which must
// keep both.
void RecordManager::FillPlanRecord(IVMSDataCHNRec* record, IVMSData* channel)
{
    auto* gi = dynamic_cast<IVMSDataGRPItem*>(channel);
    auto* video = VMSDataCast<IVMSDataGRPVideoItem>(channel);
    record->SetChnID(channel->GetID());
    record->SetDevID(gi ? gi->GetDevId() : 0);
    record->SetRecSTM(0, m_streamtypeS->currentData().toInt());
    record->SetRecSTM(1, m_streamtypeM->currentData().toInt());
    record->SetRecSTM(2, m_streamtypeA->currentData().toInt());
    record->SetName(gi ? gi->GetName() : QString());
    // The device's secrets go into the plan and nowhere else.
    if (KelRefPtr<IVMSDataDEV> dev = ChannelDevice(channel)) {
        // When the device cannot be found these fields are left as they were; a cloned plan then
        // keeps its stored ones.
        record->SetUsername(dev->GetUser());
        record->SetPassword(dev->GetPwd());
        record->SetCUID(dev->GetCUID(gi ? gi->GetChnIndex() : 0));
        record->SetKey(dev->GetAccessKey());
    }
    // Record slots count from 0 and the item's URLs from 1: slot 0 takes URL 1 and slot 2 takes
    // URL 3. An item that is no video item gives empty texts.
    for (int i = 0; i < 3; ++i)
        record->SetURL(i, video ? video->GetURL(i + 1) : QString());
    // The schedule comes from the editor, so each channel saved in a group or a copy gets the one
    // now drawn.
    m_schedule->GetRecSchedule(record);
}

void RecordManager::NewPlanRecord(IVMSDataCHNRec* record, unsigned serverId, IVMSData* channel)
{
    // Sets the two IDs that FillPlanRecord leaves untouched.
    record->SetID(0);
    record->SetRecID(serverId);
    FillPlanRecord(record, channel);
}

// Chooses what to send from two facts: whether the drawn schedule is empty and whether the channel
// already has a plan on this server. An empty schedule deletes the stored plan, or counts as
// success when there is none; any other updates or creates one. m_serverPlan must already hold the
// drawn schedule, which SavePlan sees to.
int RecordManager::SaveChannelPlan(IVMSData* channel, unsigned serverId)
{
    if (!channel)
        return -1;
    KelRefPtr<IVMSDataCHNRec> existing;
    {
        auto list = NewList();
        DornQueryDataByObj(Server(), VMSType::RecordChannel, list.Get(), VMSType::Channel, VMSQueryKey{channel->GetID(), false});
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* plan = VMSDataCast<IVMSDataCHNRec>(list->GetDataByIndex(i));
            if (plan && plan->GetRecID() == serverId) {
                // Cloned, because the list is released at the end of this block and the record is
                // changed afterwards.
                existing = KelRefPtr<IVMSDataCHNRec>::Adopt(static_cast<IVMSDataCHNRec*>(plan->Clone()));
                break;
            }
        }
    }
    if (m_serverPlan->IsScheduleEmpty()) {
        if (!existing)
            return 0;
        // The delete call's nonzero answer is taken as success and turned into this method's 0;
        // the results of update and create are passed on as they are.
        return DornRECDeleteChan(Server(), existing->GetID()) != 0 ? 0 : -1;
    }
    if (existing) {
        FillPlanRecord(existing.Get(), channel);
        return DornRECUpdateChan(Server(), existing.Get());
    }
    auto record = NewRecord();
    NewPlanRecord(record.Get(), serverId, channel);
    return DornRECCreateChan(Server(), record.Get());
}

// --- Copy to -----------------------------------------------------------------------------------

void RecordManager::OnCopyTo()
{
    // Only server plans are copied, and m_serverPlan must not be used while a load is about to
    // replace it.
    if (m_tabs->currentIndex() != 0 || IsLoading())
        return;
    const unsigned serverId = CurrentServerId();
    auto servers = NewList();
    if (QueryRecordServers(servers.Get()) == 0)
        return;
    for (int i = 0; i < servers->GetCount(); ++i) {
        auto* dev = VMSDataCast<IVMSDataDEV>(servers->GetDataByIndex(i));
        if (dev->GetID() == serverId && !dev->IsOnline()) {
            Notify(QT_TR_NOOP("K4505_Fail"), tr("K6915_RecorderOffline"), 1);
            return;
        }
    }
    IVMSData* source = CurrentChannelItem();
    if (!source)
        return;
    // A shared source is refused before the dialog opens, so that the user does not pick targets
    // in vain.
    if (KelRefPtr<IVMSDataDEV> dev = ChannelDevice(source)) {
        if (dev->IsFromShare()) {
            Notify(QT_TR_NOOP("K4505_Fail"), tr("K8682_SharedDeviceNoSupport"), 1);
            return;
        }
    }
    GroupCopyTo dialog(this);
    dialog.Init(source);
    // Leaving the dialog this way ends the copy before anything has been saved, the source
    // included.
    if (dialog.exec(2) == 0)
        return;
    auto targets = NewList();
    if (dialog.GetCheckedGroups(targets.Get()) != 0 || targets->GetCount() == 0)
        return;
    // The source is saved first; a failure there is told, not dropped.
    const int sourceResult = SavePlan(false);
    // -2 means that a check stopped the save and gets no message here. In either case the copy
    // goes on to the targets, each of which has its own checks and its own save.
    if (sourceResult != 0 && sourceResult != -2)
        Notify(QT_TR_NOOP("K4505_Fail"), tr("K0645_SaveFailed"), 1);

    // A shared device is named once, however many of its channels are among the targets: three
    // channels of one device give a single message.
    QSet<unsigned> sharedTold;
    int noRight = 0, succeeded = 0, considered = 0;
    for (int i = 0; i < targets->GetCount(); ++i) {
        IVMSData* item = targets->GetDataByIndex(i);
        if (!item)
            continue;
        ++considered;
        KelRefPtr<IVMSDataDEV> dev = ChannelDevice(item);
        if (dev && dev->IsFromShare()) {
            if (!sharedTold.contains(dev->GetID())) {
                sharedTold.insert(dev->GetID());
                Notify(QT_TR_NOOP("K4505_Fail"), QStringLiteral("%1 [%2]").arg(tr("K8682_SharedDeviceNoSupport"), dev->GetName()), 1);
            }
            continue;
        }
        if (!HasRight8(item)) {
            ++noRight;
            continue;
        }
        // A failed target is told and the loop goes on, unlike saving a group, which stops at its
        // first failure.
        if (SaveChannelPlan(item, serverId) != 0)
            Notify(QT_TR_NOOP("K4505_Fail"), tr("K0645_SaveFailed"), 1);
        else
            ++succeeded;
    }
    // Tells a full refusal from a partial one: 3 targets with 3 refusals give one message and end
    // here, while 3 with 1 refusal give the partial message and, if others were saved, the success
    // message too. A shared target is considered but not counted as refused.
    if (considered > 0 && noRight == considered) {
        Notify(QT_TR_NOOP("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    if (noRight > 0)
        Notify(QT_TR_NOOP("K2356_Fail"), tr("K0215_TheresChannelNoAuth"), 1);
    if (succeeded > 0)
        Notify(QT_TR_NOOP("K4503_Success"), tr("K0646_SaveSuccess"), 0);
}

// --- Recording-server configuration ------------------------------------------------------------

void RecordManager::OnRecordServerRemote()
{
    // A checkable button that only opens a dialog: it never stays checked.
    m_buttonServerSet->setChecked(false);
    auto servers = NewList();
    if (QueryRecordServers(servers.Get()) == 0)
        return;
    const unsigned serverId = CurrentServerId();
    // Points into servers without a reference of its own; that list lives until the end of the
    // method and so outlasts the dialog.
    IVMSDataDEV* server = nullptr;
    for (int i = 0; i < servers->GetCount(); ++i) {
        auto* dev = VMSDataCast<IVMSDataDEV>(servers->GetDataByIndex(i));
        if (dev->GetID() == serverId)
            server = dev;
    }
    if (!server || !server->IsOnline() || server->GetType() != IVMSDataDEV::RecordServer)
        return;
    PageRecordServerConfig dialog(this);
    // The server is set before Init, and a refusal ends here, so the dialog does not open without
    // its server.
    if (dialog.SetRecordServer(server) != 0)
        return;
    // Download signals from the dialog are passed on as the page's own, so receivers need to know
    // only the page.
    const auto link = connect(&dialog, &PageRecordServerConfig::signalDownLoadStar, this, &RecordManager::signalDownLoadStar);
    dialog.Init();
    dialog.exec(2);
    disconnect(link);
}

// --- Data changes ------------------------------------------------------------------------------

void RecordManager::DispatchDataChange(int kind, IVMSData* object, IVMSData* second)
{
    if (!object)
        return;
    const int type = object->GetObjectID();
    // A changed plan record is not taken over, so the plan being edited is not replaced by an
    // event.
    if (type == VMSType::RecordChannel)
        return;
    const auto* dev = VMSDataCast<IVMSDataDEV>(object);
    const bool recorder = dev && dev->GetType() == IVMSDataDEV::RecordServer;
    // Kind 0 is an addition, 1 a deletion and 2 a change. Groups alter single tree rows, while for
    // a recording server the box is refilled as a whole; other objects change nothing.
    switch (kind) {
    case 0:
        if (type == VMSType::Group)
            OnGroupAdded(object);
        else if (recorder)
            LoadRecordServers();
        break;
    case 1:
        if (type == VMSType::Group)
            m_tree->deleteItem(object);
        else if (recorder)
            LoadRecordServers();
        break;
    case 2:
        // A change needs the second object, because OnGroupChanged finds the tree row by it.
        if (!second)
            return;
        if (type == VMSType::Group)
            OnGroupChanged(object, second);
        else if (recorder)
            LoadRecordServers();
        break;
    default:
        break;
    }
}

void RecordManager::OnGroupAdded(IVMSData* group)
{
    auto* g = VMSDataCast<IVMSDataGRP>(group);
    if (!g)
        return;
    // Renamed before the copy is made, so that the row in the tree carries the translated name.
    if (g->GetID() == DefaultGroupId)
        g->SetName(tr("K6927_DefaultGroup"));
    // The tree is given the filtered group, a new object that this method holds and releases; no
    // result means no row.
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(g->FilterZeroChannel(true));
    if (!copy)
        return;
    if (QStandardItem* node = m_tree->addItem(copy.Get())) {
        m_tree->setCheckable(false);
        // The new group starts closed, whatever the tree does on adding; a press on it opens it.
        m_tree->collapse(node->index());
    }
}

void RecordManager::OnGroupChanged(IVMSData* group, IVMSData* second)
{
    auto* g = VMSDataCast<IVMSDataGRP>(group);
    if (!g)
        return;
    if (g->GetID() == DefaultGroupId)
        g->SetName(tr("K6927_DefaultGroup"));
    // The row is looked up by the second object but then gets the data of the first.
    QStandardItem* node = m_tree->getItem(second);
    if (!node)
        return;
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(g->FilterZeroChannel(true));
    if (!copy)
        return;
    m_tree->setItemData(node, copy.Get());
    // The row keeps its text through setItemData; a renamed group shows its new name.
    node->setText(copy->GetName());
}

// --- Device schedule write ---------------------------------------------------------------------

void RecordManager::WriteDeviceSchedule()
{
    if (IsLoading())
        return;
    // With a group selected, this is its first channel alone; unlike a server plan, a device
    // schedule is not written to the whole group.
    IVMSData* item = CurrentChannelItem();
    if (!item) {
        Notify(QT_TR_NOOP("K4505_Fail"), tr("K0649_PleaseSelectChannels"), 1);
        return;
    }
    if (!HasRight8(item)) {
        Notify(QT_TR_NOOP("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    auto* gi = dynamic_cast<IVMSDataGRPItem*>(item);
    // The same shift as in ReadDevice, so that both ends mean the same channel: item index 1 is
    // device channel 0. An item without an index ends up as -1 and is refused.
    const int channel = gi ? gi->GetChnIndex() - 1 : -1;
    if (channel < 0) {
        Notify(QT_TR_NOOP("K4505_Fail"), tr("K0645_SaveFailed"), 1);
        return;
    }
    KelRefPtr<IVMSDataDEV> dev = ChannelDevice(item);
    if (!dev) {
        Notify(QT_TR_NOOP("K4505_Fail"), tr("K0645_SaveFailed"), 1);
        return;
    }
    if (!dev->IsOnline()) {
        Notify(QT_TR_NOOP("K4505_Fail"), tr("K1005_DevOffline"), 1);
        return;
    }
    if (dev->IsFromShare()) {
        Notify(QT_TR_NOOP("K4505_Fail"), tr("K8682_SharedDeviceNoSupport"), 1);
        return;
    }
    if (dev->IsIOTDev()) {
        Notify(QT_TR_NOOP("K4505_Fail"), tr("K8742_IOTDeviceNoSupport"), 1);
        return;
    }
    // Only a configuration read from this device for this channel goes back to it.
    if (m_readDevice != dev->GetID() || m_readChannel != channel || !m_recordCfg->FindRecChannel(channel)) {
        Notify(QT_TR_NOOP("K4505_Fail"), tr("K0645_SaveFailed"), 1);
        return;
    }
    // A write still held in m_saving keeps a second one from starting.
    if (m_saving)
        return;
    m_recordCfg->SetRelatedChannel(channel);
    // The write goes out on the worker pool with a copy of the configuration and of the device,
    // under the page's overlay; the editor keeps its own configuration meanwhile.
    auto cfg = std::make_shared<CKelRecordCfg>();
    // The copy is built from the channel entries alone; the related channel is not part of them
    // and is set separately afterwards.
    for (int i = 0; i < m_recordCfg->GetRecChannelCount(); ++i)
        cfg->AddRecChannel(*m_recordCfg->GetRecChannel(i));
    cfg->SetRelatedChannel(channel);
    auto device = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(dev->Duplicate()));
    m_saving = INFRA::BusyLoading::run(this, [device, cfg] {
        void* handle = device->Open(device->GetUser(), device->GetPwd());
        if (!handle)
            return -1;
        // Sends the copied configuration as input and expects no output, the reverse of the read
        // in ReadDevice.
        const int rc = KelDeviceIoControl(handle, KelIoCode::WriteRecordCfg, cfg.get(), nullptr, ReadTimeoutMs);
        ReleaseDeviceHandle(handle);
        return rc;
    });
    // The page is the context object, so Qt drops this connection when the page is destroyed. rc
    // is the result of the write, or -1 when the device could not be opened.
    connect(m_saving.data(), &INFRA::BusyLoading::returned, this, [this](int rc) {
        if (rc == 0)
            Notify(QT_TR_NOOP("K4503_Success"), tr("K0646_SaveSuccess"), 0);
        else
            Notify(QT_TR_NOOP("K4505_Fail"), tr("K0645_SaveFailed"), 1);
    });
}

#include "smart/anpr/PageLprMonitorTask.h"

#include "smart/anpr/LprData.h"
#include "smart/anpr/LprTableModels.h"

#include "devices/DeviceUrls.h"
#include "groups/GroupChanWidget.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/ToolBoxWidget.h>
#include <SightInfra/VMSDelegate.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

Q_LOGGING_CATEGORY(lcLprTask, "dorn.smart.anpr.task")

namespace {

DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

QString TextOf(const char* field, size_t width)
{
    return QString::fromUtf8(field, int(strnlen(field, width)));
}

// Copies text whole into a zero-filled field; false (field left zero) when it does not fit with
// its terminating zero.
bool PutWhole(char* field, size_t width, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::memset(field, 0, width);
    if (size_t(bytes.size()) >= width)
        return false;
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    return true;
}

// A flag text as a Qt variant of it reads: empty, "0" and "false" are off.
bool FlagOf(const char* field, size_t width)
{
    return QVariant(TextOf(field, width)).toBool();
}

const char* FlagText(bool on)
{
    return on ? "true" : "false";
}

const QString RetractIcon = QStringLiteral(":res/default/image/preview/btn_gud_retract.png");
const QString ExpandIcon = QStringLiteral(":res/default/image/preview/btn_gud_expand.png");

QList<ActionInfo>& ModifyButtons()
{
    static QList<ActionInfo> list{ActionInfo(20, QStringLiteral(":res/default/image/anpr/edit.png"), PageLprMonitorTask::tr("K6936_Modify"))};
    return list;
}

QList<ActionInfo>& OnButtons()
{
    static QList<ActionInfo> list{
        ActionInfo(20, QStringLiteral(":res/default/image/config/button_on.png"), PageLprMonitorTask::tr("K0107_CloudLogout"))};
    return list;
}

QList<ActionInfo>& OffButtons()
{
    static QList<ActionInfo> list{
        ActionInfo(20, QStringLiteral(":res/default/image/config/button_off.png"), PageLprMonitorTask::tr("K0108_CloudLogin"))};
    return list;
}

QFrame* Bar(const char* name, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFixedSize(3, 16);
    line->setFrameShape(QFrame::NoFrame);
    line->setStyleSheet(QStringLiteral("background: #2f7fd6;"));
    return line;
}

} // namespace

PageLprMonitorTask::PageLprMonitorTask(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageLprMonitorTask"))
{
    BuildForm();
    m_model = new LprMtkModel(nullptr, this);
    m_proxy = new LprMtkProxyModel(this);
    m_proxy->setSourceModel(m_model);
    SetupTable(m_tableIpc, {0, 1});
    SetupTable(m_tableNvr, {1});
    m_tableIpc->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_tableIpc->setColumnHidden(0, true);
    m_tableIpc->setColumnHidden(2, true);
    m_model->Clear(true);
    m_stack->setCurrentWidget(m_page3);
    connect(m_checkBox, &QCheckBox::stateChanged, this, &PageLprMonitorTask::OnStrangeStateChanged);
    connect(m_btnShowOrHide, &QToolButton::clicked, this, &PageLprMonitorTask::ToggleLeftPanel);
    connect(m_groupTree, &GroupChanWidget::SigDevChnSelected, this, &PageLprMonitorTask::OnChannelSelected);
    m_chooser = [](const QMap<int, LibraryChoice>& choices, QStringList* ticked) {
        LprUptMonitorTask dialog(nullptr);
        dialog.SetLibraries(choices);
        if (dialog.exec() != 1)
            return false;
        *ticked = dialog.TickedLibraries();
        return true;
    };
}

PageLprMonitorTask::~PageLprMonitorTask()
{
    // A job works on the context: it ends before the context goes.
    if (m_busy)
        m_busy->wait();
}

void PageLprMonitorTask::BuildForm()
{
    setObjectName(QStringLiteral("PageLprMonitorTask"));
    resize(1158, 778);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(6);
    auto* wallpaper = new QWidget(this);
    wallpaper->setObjectName(QStringLiteral("wallpaper"));
    outer->addWidget(wallpaper);
    auto* row = new QHBoxLayout(wallpaper);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);

    m_toolBox = new INFRA::ToolBox(wallpaper);
    m_toolBox->setObjectName(QStringLiteral("wLeftCtrlBox"));
    m_toolBox->setFixedWidth(276);
    m_toolBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(m_toolBox);
    m_btnShowOrHide = new QToolButton(wallpaper);
    m_btnShowOrHide->setObjectName(QStringLiteral("btnShowOrHide"));
    m_btnShowOrHide->setFixedSize(10, 40);
    m_btnShowOrHide->setIconSize(QSize(6, 40));
    m_btnShowOrHide->setIcon(QIcon(RetractIcon));
    row->addWidget(m_btnShowOrHide);
    m_stack = new QStackedWidget(wallpaper);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    row->addWidget(m_stack, 1);

    m_page1 = new QWidget(m_stack);
    m_page1->setObjectName(QStringLiteral("page1"));
    auto* p1 = new QVBoxLayout(m_page1);
    p1->setContentsMargins(0, 0, 0, 0);
    m_tableIpc = new QTableView(m_page1);
    m_tableIpc->setObjectName(QStringLiteral("tableViewIpc"));
    p1->addWidget(m_tableIpc);
    m_stack->addWidget(m_page1);

    m_page2 = new QWidget(m_stack);
    m_page2->setObjectName(QStringLiteral("page2"));
    auto* p2 = new QVBoxLayout(m_page2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->setSpacing(3);
    auto* top = new QWidget(m_page2);
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    auto* topTitle = new QHBoxLayout;
    topTitle->setSpacing(6);
    topTitle->addWidget(Bar("line1", top));
    auto* labRecognition = new QLabel(tr("Successful Recognition"), top);
    labRecognition->setObjectName(QStringLiteral("labRecogntion"));
    labRecognition->setMinimumHeight(25);
    topTitle->addWidget(labRecognition, 1);
    topColumn->addLayout(topTitle);
    m_tableNvr = new QTableView(top);
    m_tableNvr->setObjectName(QStringLiteral("tableViewNvr"));
    topColumn->addWidget(m_tableNvr);
    QSizePolicy half(QSizePolicy::Preferred, QSizePolicy::Expanding);
    half.setVerticalStretch(1);
    top->setSizePolicy(half);
    p2->addWidget(top, 1);
    auto* bottom = new QWidget(m_page2);
    auto* bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(0, 0, 0, 0);
    auto* bottomTitle = new QHBoxLayout;
    bottomTitle->setSpacing(6);
    bottomTitle->addWidget(Bar("line2", bottom));
    auto* labStrange = new QLabel(tr("Strange Plate"), bottom);
    labStrange->setObjectName(QStringLiteral("labStrange"));
    labStrange->setMinimumHeight(25);
    bottomTitle->addWidget(labStrange, 1);
    bottomColumn->addLayout(bottomTitle);
    auto* content = new QWidget(bottom);
    content->setObjectName(QStringLiteral("wgtContent"));
    m_checkBox = new QCheckBox(content);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setGeometry(110, 13, 45, 20);
    m_enableLabel = new QLabel(tr("Enable"), content);
    m_enableLabel->setObjectName(QStringLiteral("label"));
    // Up to the switch: room for the text in wider fonts.
    m_enableLabel->setGeometry(30, 10, 78, 26);
    bottomColumn->addWidget(content, 1);
    bottom->setSizePolicy(half);
    p2->addWidget(bottom, 1);
    m_stack->addWidget(m_page2);

    m_page3 = new QWidget(m_stack);
    m_page3->setObjectName(QStringLiteral("page3"));
    m_stack->addWidget(m_page3);

    m_toolBox->SetHeaderAlign(Qt::AlignLeft);
    INFRA::ToolBoxWidget* tab = m_toolBox->AddTab(QString(), tr("K0453_DevGroup"));
    tab->ShowNoIcon();
    tab->SetEnableClick(false);
    m_toolBox->SetCollapse(0, false);
    // The group tab takes the box's height (the box keeps its room below the tabs otherwise).
    if (auto* box = qobject_cast<QBoxLayout*>(m_toolBox->layout())) {
        box->setStretch(box->indexOf(tab), 1);
        box->setStretch(box->count() - 1, 0);
    }
    m_groupTree = new GroupChanWidget(tab, parentWidget());
    m_groupTree->setObjectName(QStringLiteral("groupTree"));
    m_groupTree->SetExpandsOnDoubleClick(false);
    m_groupTree->SetGroupActivatable(true);
    tab->AddClient(m_groupTree);
    tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_groupTree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_groupTree->SetShowChannelState(true);
    // Channels of plate devices only (ability 17); decoders are dropped.
    m_groupTree->SetFeatureType(19);
    m_groupTree->AddDependencies({3, 5});
    m_groupTree->SetItemActionsVisible(false);
}

void PageLprMonitorTask::SetupTable(QTableView* table, const QSet<int>& sortable)
{
    auto* delegate = new VMSDelegate(table, table, true);
    LprMtkProxyModel* proxy = m_proxy;
    LprMtkModel* model = m_model;
    delegate->SetActionButtonRepo([proxy, model](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) -> QList<ActionInfo>* {
        const QModelIndex source = proxy->mapToSource(index);
        if (source.column() == 2)
            return &ModifyButtons();
        if (source.column() == LprMtkModel::EnableColumn) {
            const auto* row = dynamic_cast<IVMSDataMTK*>(model->GetRowData(source.row()));
            return row && row->GetEnabled() ? &OnButtons() : &OffButtons();
        }
        return nullptr;
    });
    connect(delegate, &VMSDelegate::SignalActionTriggered, this, &PageLprMonitorTask::OnTableAction);
    table->setItemDelegate(delegate);
    auto* header = new INFRA::TableHeaderView(0, Qt::Horizontal, table);
    header->setFixedHeight(45);
    header->SetCheckable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSortableColumns(sortable, 4, false);
    table->setHorizontalHeader(header);
    table->setModel(m_proxy);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(28);
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    // The device's order: ascending ids.
    table->sortByColumn(0, Qt::AscendingOrder);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    header->setVisible(true);
    const int widths[4] = {120, 320, 120, 120};
    for (int c = 0; c < 4; ++c)
        table->setColumnWidth(c, widths[c]);
    header->setStretchLastSection(true);
}

void PageLprMonitorTask::resizeEvent(QResizeEvent* event)
{
    // The group tab fills the page's height less 15. A cap, not a fixed height: a fixed one would
    // keep the page from ever getting smaller than it once was.
    if (INFRA::ToolBoxWidget* tab = m_toolBox->GetTab(0))
        tab->setMaximumHeight(qMax(0, event->size().height() - 15));
    INFRA::PageBase::resizeEvent(event);
}

bool PageLprMonitorTask::ResolveUrl()
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (DornGetDev(Server(), unsigned(m_deviceId), dev.Get()) != 0) {
        m_ctx.url.clear();
        return false;
    }
    // The URL carries the device's password: it stays in memory and is never logged.
    m_ctx.url = CgiUrlWithAccount(DeviceCgiUrlOf(dev.Get()).ToByteArray(), dev->GetUser(), dev->GetPwd());
    return true;
}

void PageLprMonitorTask::OnChannelSelected(int devId, int chnIndex, int chnId)
{
    if (devId <= 0 || chnIndex <= 0 || chnId <= 0 || m_busy)
        return;
    m_deviceId = devId;
    m_chnIndex = chnIndex;
    m_chnId = chnId;
    m_model->Clear(true);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    DornGetDev(Server(), unsigned(devId), dev.Get());
    const int type = dev->GetType();
    if (type != 0 && type != 1) {
        m_stack->setCurrentWidget(m_page3);
        return;
    }
    ResolveUrl();
    if (type == 0) {
        std::memset(&m_ctx.libReq, 0, sizeof m_ctx.libReq);
        m_ctx.libReq.operation = LprLibReq::List;
        StartLibraryJob();
        m_stack->setCurrentWidget(m_page1);
        return;
    }
    std::memset(&m_ctx.taskReq, 0, sizeof m_ctx.taskReq);
    std::memset(&m_ctx.taskList, 0, sizeof m_ctx.taskList);
    m_ctx.libraryTasks.clear();
    m_ctx.taskReq.channel = chnIndex;
    m_ctx.taskReq.operation = LprTaskReq::List;
    m_ctx.recorder = 1;
    std::memset(&m_ctx.libReq, 0, sizeof m_ctx.libReq);
    std::memset(&m_ctx.libList, 0, sizeof m_ctx.libList);
    m_ctx.libReq.operation = LprLibReq::List;
    StartTaskJob(false);
    m_stack->setCurrentWidget(m_page2);
}

void PageLprMonitorTask::StartLibraryJob()
{
    m_busy = INFRA::BusyLoading::animate(this, this, &PageLprMonitorTask::RunLibraryJob, nullptr);
    connect(m_busy, &INFRA::BusyLoading::returned, this, &PageLprMonitorTask::OnLibraryReturned);
}

void PageLprMonitorTask::StartTaskJob(bool refresh)
{
    m_busy = INFRA::BusyLoading::animate(this, this, &PageLprMonitorTask::RunTaskJob, reinterpret_cast<void*>(quintptr(refresh ? 1 : 0)));
    connect(m_busy, &INFRA::BusyLoading::returned, this, &PageLprMonitorTask::OnTaskReturned);
}

int PageLprMonitorTask::ListLibraries()
{
    const int rc = KelCGIOptPlateLib(m_ctx.handle, &m_ctx.libReq, &m_ctx.libList);
    if (rc == 0 && m_ctx.libReq.operation == LprLibReq::List) {
        m_ctx.libraryIds.clear();
        const int count = qBound(0, int(m_ctx.libList.count), int(LprLibList::MaxLibraries));
        for (int i = 0; i < count; ++i) {
            const LprLibItem& l = m_ctx.libList.entries[i];
            m_ctx.libraryIds.insert(TextOf(l.name, sizeof l.name), l.number);
        }
    }
    return rc;
}

int PageLprMonitorTask::RunLibraryJob(void*)
{
    int rc = KelCGIConfigCreate(&m_ctx.handle, m_ctx.url.constData());
    if (rc != 0)
        return rc;
    rc = ListLibraries();
    KelCGIConfigDelete(m_ctx.handle);
    m_ctx.handle = nullptr;
    return rc;
}

int PageLprMonitorTask::RunTaskJob(void* refresh)
{
    int rc = KelCGIConfigCreate(&m_ctx.handle, m_ctx.url.constData());
    if (rc != 0) {
        m_ctx.recorder = 0;
        return rc;
    }
    rc = KelCGIOptMonitorTask(m_ctx.handle, &m_ctx.taskReq, &m_ctx.taskList);
    if (rc == 0 && m_ctx.recorder)
        ListLibraries(); // keeps the name -> id map current; its own result does not count
    KelCGIConfigDelete(m_ctx.handle);
    m_ctx.handle = nullptr;
    m_ctx.recorder = 0;
    if (rc == 0 && quintptr(refresh) == 1) {
        const int channel = m_ctx.taskReq.channel;
        std::memset(&m_ctx.taskReq, 0, sizeof m_ctx.taskReq);
        std::memset(&m_ctx.taskList, 0, sizeof m_ctx.taskList);
        m_ctx.taskReq.channel = channel;
        m_ctx.taskReq.operation = LprTaskReq::List;
        return RunTaskJob(nullptr);
    }
    return rc;
}

void PageLprMonitorTask::Fail(int code)
{
    INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"), QStringLiteral("%1, ret = %2").arg(tr("K4711_Fail")).arg(code), 1,
                                               QStringLiteral("#"));
}

void PageLprMonitorTask::OnLibraryReturned(int code)
{
    if (code != 0) {
        qCDebug(lcLprTask) << "library request" << m_ctx.libReq.operation << "of device" << m_deviceId << "failed:" << code;
        Fail(code);
        return;
    }
    if (m_ctx.libReq.operation == LprLibReq::List) {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        const int count = qBound(0, int(m_ctx.libList.count), int(LprLibList::MaxLibraries));
        for (int i = 0; i < count; ++i) {
            const LprLibItem& l = m_ctx.libList.entries[i];
            auto row = KelRefPtr<IVMSDataMTK>::Adopt(IVMSDataMTK::CreateObject());
            row->SetKind(0);
            row->SetTaskId(l.number);
            row->SetLibraries({TextOf(l.name, sizeof l.name)});
            row->SetEnabled(FlagOf(l.enabled, sizeof l.enabled));
            list->Add(row.Get());
        }
        m_model->SetupModelData(list.Get());
    } else if (m_ctx.libReq.operation == LprLibReq::Update) {
        m_model->SetTaskEnabled(m_ctx.libReq.library, FlagOf(m_ctx.libReq.enabled, sizeof m_ctx.libReq.enabled));
    }
}

void PageLprMonitorTask::OnTaskReturned(int code)
{
    if (code != 0) {
        ShowStrangeState();
        m_enableLabel->hide();
        m_checkBox->hide();
        qCDebug(lcLprTask) << "task request" << m_ctx.taskReq.operation << "of channel" << m_chnIndex << "failed:" << code;
        if (code == 1)
            INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"), tr("K11848_ANPR_ChanneNotSupportANPR"), 1, QStringLiteral("#"));
        else
            Fail(code);
        return;
    }
    if (m_ctx.taskReq.operation == LprTaskReq::List) {
        m_ctx.libraryTasks.clear();
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // The record holds five tasks, whatever count the device wrote.
        const int count = qBound(0, int(m_ctx.taskList.count), int(LprTaskList::MaxTasks));
        for (int i = 0; i < count; ++i) {
            const LprTaskItem& t = m_ctx.taskList.tasks[i];
            auto row = KelRefPtr<IVMSDataMTK>::Adopt(IVMSDataMTK::CreateObject());
            row->SetKind(1);
            const QStringList names = TextOf(t.libraries, sizeof t.libraries).split(QLatin1Char(','));
            row->SetLibraries(names);
            row->SetEnabled(FlagOf(t.enable, sizeof t.enable));
            row->SetTaskId(t.taskId);
            for (const QString& name : names)
                m_ctx.libraryTasks.insert(name, t.taskId);
            list->Add(row.Get());
        }
        m_model->SetupModelData(list.Get());
        if (const IVMSDataMTK* strange = m_model->FindTask(0)) {
            const QSignalBlocker block(m_checkBox);
            m_enableLabel->show();
            m_checkBox->show();
            m_checkBox->setChecked(strange->GetEnabled());
        }
    } else if (m_ctx.taskReq.operation == LprTaskReq::Update) {
        m_model->SetTaskEnabled(m_ctx.taskReq.taskId, FlagOf(m_ctx.taskReq.enable, sizeof m_ctx.taskReq.enable));
    }
}

void PageLprMonitorTask::PrepareTaskUpdate(int taskId, bool enable)
{
    std::memset(&m_ctx.taskReq, 0, sizeof m_ctx.taskReq);
    std::memset(&m_ctx.taskList, 0, sizeof m_ctx.taskList);
    m_ctx.taskReq.operation = LprTaskReq::Update;
    m_ctx.taskReq.channel = m_chnIndex;
    m_ctx.taskReq.taskId = taskId;
    PutWhole(m_ctx.taskReq.enable, sizeof m_ctx.taskReq.enable, QString::fromLatin1(FlagText(enable)));
}

int PageLprMonitorTask::SwitchRow(IVMSDataMTK* row, bool enable)
{
    if (!row || m_busy)
        return -1;
    if (row->GetKind() == 0) {
        const QString name = row->GetLibraries().value(0);
        const int id = m_ctx.libraryIds.value(name, 0);
        // A library the last listing did not name has no id to send: nothing goes to the device.
        if (id <= 0) {
            Fail(-7);
            return -1;
        }
        std::memset(&m_ctx.libReq, 0, sizeof m_ctx.libReq);
        std::memset(&m_ctx.libList, 0, sizeof m_ctx.libList);
        m_ctx.libReq.operation = LprLibReq::Update;
        m_ctx.libReq.library = id;
        PutWhole(m_ctx.libReq.enabled, sizeof m_ctx.libReq.enabled, QString::fromLatin1(FlagText(enable)));
        PutWhole(m_ctx.libReq.name, sizeof m_ctx.libReq.name, name);
        StartLibraryJob();
        return 0;
    }
    if (row->GetKind() == 1) {
        PrepareTaskUpdate(row->GetTaskId(), enable);
        // A set of names longer than the field would be cut into another set: not sent.
        if (!PutWhole(m_ctx.taskReq.libraries, sizeof m_ctx.taskReq.libraries, row->GetLibraries().join(QLatin1Char(',')))) {
            Fail(KelDeviceError::BadArgument);
            return -1;
        }
        StartTaskJob(false);
        return 0;
    }
    return -1;
}

QMap<int, LibraryChoice> PageLprMonitorTask::ChoicesFor(const IVMSDataMTK* row) const
{
    QMap<int, LibraryChoice> choices;
    for (auto it = m_ctx.libraryIds.constBegin(); it != m_ctx.libraryIds.constEnd(); ++it) {
        LibraryChoice c;
        c.name = it.key();
        if (m_ctx.libraryTasks.contains(it.key()))
            c.state = row && row->GetLibraries().contains(it.key()) ? 1 : 2;
        choices.insert(it.value(), c);
    }
    return choices;
}

int PageLprMonitorTask::ModifyTask(IVMSDataMTK* row)
{
    if (!row || row->GetKind() != 1 || m_busy)
        return -1;
    QStringList ticked;
    if (!m_chooser || !m_chooser(ChoicesFor(row), &ticked))
        return -1;
    PrepareTaskUpdate(row->GetTaskId(), row->GetEnabled());
    if (!PutWhole(m_ctx.taskReq.libraries, sizeof m_ctx.taskReq.libraries, ticked.join(QLatin1Char(',')))) {
        Fail(KelDeviceError::BadArgument);
        return -1;
    }
    StartTaskJob(true);
    return 0;
}

void PageLprMonitorTask::OnTableAction(QAbstractItemView*, const QModelIndex& index, int)
{
    const QModelIndex source = index.model() == m_proxy ? m_proxy->mapToSource(index) : index;
    auto* row = dynamic_cast<IVMSDataMTK*>(m_model->GetRowData(source.row()));
    if (!row)
        return;
    if (source.column() == 2)
        ModifyTask(row);
    else if (source.column() == LprMtkModel::EnableColumn)
        SwitchRow(row, !row->GetEnabled());
}

void PageLprMonitorTask::OnStrangeStateChanged(int state)
{
    if (SwitchRow(m_model->FindTask(0), state == Qt::Checked) != 0)
        ShowStrangeState();
}

void PageLprMonitorTask::ShowStrangeState()
{
    // The switch shows what the device last confirmed.
    const IVMSDataMTK* strange = m_model->FindTask(0);
    const QSignalBlocker block(m_checkBox);
    m_checkBox->setChecked(strange && strange->GetEnabled());
}

void PageLprMonitorTask::ToggleLeftPanel()
{
    m_leftShown = !m_leftShown;
    m_btnShowOrHide->setIcon(QIcon(m_leftShown ? RetractIcon : ExpandIcon));
    m_toolBox->setFixedWidth(m_leftShown ? 276 : 0);
    m_toolBox->setVisible(m_leftShown);
}

#include "smart/face/FaceMonitoringTask.h"
#include "smart/face/FaceWork.h"

#include "smart/face/FaceDeviceUrl.h"
#include "smart/face/FaceTaskDialogs.h"

#include "devices/DeviceChanWidget.h"
#include "devices/DeviceTreeModel.h"
#include "devices/DornDeviceTreeView.h"
#include "devices/FaceSmartV2DevCreator.h"
#include "devices/IVMSDataDevNode.h"

#include "core/VMSAppEvent.h"

#include <SightCore/IVMSList.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/TableHeaderView.h>
#include "FaceTableLook.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcFaceTask, "dorn.face.tasks")

FaceMonitoringTask::TaskEditor& Editor()
{
    static FaceMonitoringTask::TaskEditor editor;
    return editor;
}

FaceMonitoringTask::CopyChooser& CopyChooserHook()
{
    static FaceMonitoringTask::CopyChooser chooser;
    return chooser;
}

bool Run(AddFaceTask& dialog)
{
    return Editor() ? Editor()(dialog) : dialog.exec(INFRA::ShowAppModal) == 1;
}

bool Run(TaskCopyTo& dialog)
{
    return CopyChooserHook() ? CopyChooserHook()(dialog) : dialog.exec(INFRA::ShowAppModal) == 1;
}

QString Text(const std::string& s)
{
    return QString::fromUtf8(s.data(), int(s.size()));
}

} // namespace

IVMSDataMonitoringTask::IVMSDataMonitoringTask()
    : IVMSData(int(0xFFFFFFFF))
{
}

IVMSDataMonitoringTask::~IVMSDataMonitoringTask() = default;

void IVMSDataMonitoringTask::SetRecord(const FaceTaskRecord& record)
{
    m_record = record;
    SetID(record.id);
}

QString IVMSDataMonitoringTask::Name() const
{
    return Text(m_record.name);
}

QString IVMSDataMonitoringTask::Memo() const
{
    return Text(m_record.memo);
}

QString IVMSDataMonitoringTask::ListsText(uint32_t mask, const QMap<uint32_t, QString>& lists)
{
    QString text;
    for (uint32_t i = 0; i < 16; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const QString name = lists.value(i);
        if (text.isEmpty())
            text = name;
        else
            text += QStringLiteral(", ") + name;
    }
    return text;
}

void IVMSDataMonitoringTask::BuildListsText(const QMap<uint32_t, QString>& lists)
{
    m_listsText = ListsText(m_record.listMask, lists);
}

MonitoringTaskModel::MonitoringTaskModel(QObject* parent)
    : VMSTableDataModel(nullptr, parent)
{
    SetHeaderLabels({{0, QString()},
                     {1, tr("K9591_ANPR_TaskName")},
                     {2, tr("K9654_Face_AlarmThreshold")},
                     {3, tr("K6842_FaceDatabase")},
                     {4, tr("K10129_MonitoringType")},
                     {5, tr("K6166_Memo")},
                     {6, tr("K10130_MonitoringStatus")},
                     {7, tr("K0474_Operation")}});
}

MonitoringTaskModel::~MonitoringTaskModel() = default;

int MonitoringTaskModel::columnCount(const QModelIndex&) const
{
    return 8;
}

QVariant MonitoringTaskModel::GetColumnData(IVMSData* row, int column) const
{
    auto* task = dynamic_cast<IVMSDataMonitoringTask*>(row);
    if (!task)
        return QVariant();
    switch (column) {
    case 1:
        return task->Name();
    case 2:
        return task->Threshold();
    case 3:
        return task->ListsText();
    case 4:
        switch (task->Type()) {
        case 0:
            return tr("K9595_ANPR_Match");
        case 1:
            return tr("K9596_ANPR_NotMatch");
        case 2:
            return tr("K9717_ANPR_All");
        default:
            return QVariant();
        }
    case 5:
        return task->Memo();
    case 6:
        return task->Enabled();
    default:
        return QVariant();
    }
}

QVariant MonitoringTaskModel::GetUserData(const QModelIndex&) const
{
    return QVariant();
}

bool MonitoringTaskModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.column() != 6) {
        VMSDataModel::setData(index, value, role);
        return true;
    }
    if (auto* task = dynamic_cast<IVMSDataMonitoringTask*>(GetRowData(index.row()))) {
        task->SetEnabled(value.toBool());
        emit dataChanged(index, index, {});
    }
    return true;
}

MonitoringTaskDelegate::MonitoringTaskDelegate(QTableView* table, QObject* parent)
    : VMSTableDelegate(table, parent)
{
    static QList<ActionInfo> buttons{
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/edit.png"), tr("K6936_Modify")),
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/delete.png"), tr("K0008_Delete"))};
    SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) -> QList<ActionInfo>* {
        return index.column() == 7 ? &buttons : nullptr;
    });
}

MonitoringTaskDelegate::~MonitoringTaskDelegate() = default;

void MonitoringTaskDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != 6) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem plain = option;
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    const QString picture = index.data().toBool() ? QStringLiteral(":res/default/image/common/switch_open_normal.png")
                                                   : QStringLiteral(":res/default/image/common/switch_close_normal.png");
    const QRect r(option.rect.left(), option.rect.top() + 4, 42, option.rect.height() - 8);
    painter->drawPixmap(r, QPixmap(picture));
}

bool MonitoringTaskDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
    if (index.column() != 6)
        return VMSTableDelegate::editorEvent(event, model, option, index);
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->pos())) {
            model->setData(index, !index.data().toBool(), Qt::DisplayRole);
            emit SignalEnabledStatusChanged(index);
        }
    }
    return false;
}

void FaceMonitoringTask::SetTaskEditor(TaskEditor editor)
{
    Editor() = std::move(editor);
}

void FaceMonitoringTask::SetCopyChooser(CopyChooser chooser)
{
    CopyChooserHook() = std::move(chooser);
}

FaceMonitoringTask::FaceMonitoringTask(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("FaceMonitoringTask"), QSet<int>{3}, true)
{
    m_worker.setMaxThreadCount(1);
    setObjectName(QStringLiteral("FaceMonitoringTaskClass"));
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(6);
    outer->setContentsMargins(2, 2, 2, 2);
    m_left = new QWidget(this);
    m_left->setObjectName(QStringLiteral("widget_left"));
    m_left->setFixedWidth(276);
    auto* leftLayout = new QVBoxLayout(m_left);
    leftLayout->setContentsMargins(1, 0, 1, 0);
    m_devices = new DeviceChanWidget(m_left);
    m_devices->SetNodeCreator(new FaceSmartV2DevCreator);
    leftLayout->addWidget(m_devices);
    outer->addWidget(m_left);
    m_showOrHide = new QToolButton(this);
    m_showOrHide->setObjectName(QStringLiteral("btnShowOrHide"));
    m_showOrHide->setFixedSize(10, 40);
    m_showOrHide->setIconSize(QSize(6, 40));
    m_showOrHide->setIcon(QIcon(QStringLiteral(":res/default/image/preview/btn_gud_retract.png")));
    outer->addWidget(m_showOrHide);

    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("widget_right"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 3);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 0, 6, 0);
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(tr(text), right);
        b->setObjectName(QLatin1String(name));
        b->setEnabled(false);
        buttons->addWidget(b);
        return b;
    };
    m_add = button("btnAdd", "K0007_Add");
    m_delete = button("btnDelete", "K0008_Delete");
    m_copyTo = button("btnCopyTo", "K0640_CopyTo");
    buttons->addStretch(1);
    rightLayout->addLayout(buttons);
    m_table = new QTableView(right);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_model = new MonitoringTaskModel(this);
    m_table->setModel(m_model);
    INFRA::TableHeaderView* header = SetUpFaceTable(m_table);
    // 120 wide, or wider where a title needs it beside the style's padding.
    header->ensurePolished();
    for (int c = 1; c < 8; ++c) {
        const QString title = m_model->headerData(c, Qt::Horizontal).toString();
        header->resizeSection(c, qMax(120, header->fontMetrics().horizontalAdvance(title) + 32));
    }
    m_delegate = new MonitoringTaskDelegate(m_table, m_table);
    m_table->setItemDelegate(m_delegate);
    rightLayout->addWidget(m_table, 1);
    BuildPagingBar(right, rightLayout);
    outer->addWidget(right, 1);

    connect(m_devices, &DeviceChanWidget::sigDoubleClicked, this, &FaceMonitoringTask::on_treeViewDoubleClicked);
    connect(m_showOrHide, &QToolButton::clicked, this, &FaceMonitoringTask::on_btnShowOrHide);
    connect(m_add, &QPushButton::clicked, this, &FaceMonitoringTask::on_btnAdd_clicked);
    connect(m_delete, &QPushButton::clicked, this, &FaceMonitoringTask::on_btnDelete_clicked);
    connect(m_copyTo, &QPushButton::clicked, this, &FaceMonitoringTask::on_btnCopyTo_clicked);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &FaceMonitoringTask::OnTableAction);
    connect(m_delegate, &MonitoringTaskDelegate::SignalEnabledStatusChanged, this, &FaceMonitoringTask::OnEnableStatusChanged);
    connect(m_model, &VMSDataModel::SignalItemCheckStateChange, this, &FaceMonitoringTask::OnsigItemCheckStateChange);
    connect(header, &INFRA::TableHeaderView::checkStausChange, this, &FaceMonitoringTask::OnHeaderCheckChange);
}

void FaceMonitoringTask::BuildPagingBar(QWidget* right, QVBoxLayout* rightLayout)
{
    // The table lists every task of the channel at once: the paging bar stays hidden and none
    // of its controls acts.
    auto* bar = new QWidget(right);
    bar->setObjectName(QStringLiteral("widget_bottom"));
    auto* layout = new QHBoxLayout(bar);
    layout->addStretch(1);
    const QString total = tr("K0446_Total");
    auto* totalLabel = new QLabel(total.contains(QLatin1String("%1")) ? total.arg(0) : total, bar);
    totalLabel->setObjectName(QStringLiteral("label_TotalCount"));
    auto* previous = new QToolButton(bar);
    previous->setObjectName(QStringLiteral("btnPrePage"));
    previous->setText(QStringLiteral("<"));
    auto* current = new QLabel(QStringLiteral("1"), bar);
    current->setObjectName(QStringLiteral("label_CurrentPage"));
    current->setAlignment(Qt::AlignCenter);
    auto* next = new QToolButton(bar);
    next->setObjectName(QStringLiteral("btnNextPage"));
    next->setText(QStringLiteral(">"));
    QComboBox* perPage = MakeFacePerPageBox(bar, QStringLiteral("cbBox_PerPageNum"));
    perPage->show(); // the bar as a whole is hidden
    auto* gotoLabel = new QLabel(tr("K1981_ButtonGoJump"), bar);
    gotoLabel->setObjectName(QStringLiteral("label_goto"));
    auto* pageNum = new QLineEdit(bar);
    pageNum->setObjectName(QStringLiteral("lineEdit_PageNum"));
    pageNum->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pageNum));
    pageNum->setMaximumWidth(50);
    auto* pageLabel = new QLabel(tr("K6961_Page"), bar);
    pageLabel->setObjectName(QStringLiteral("label_page"));
    for (QWidget* w : std::initializer_list<QWidget*>{totalLabel, previous, current, next, perPage, gotoLabel, pageNum, pageLabel})
        layout->addWidget(w);
    layout->addStretch(1);
    rightLayout->addWidget(bar);
    bar->hide();
    connect(previous, &QToolButton::clicked, this, &FaceMonitoringTask::on_btnPrePage_clicked);
    connect(next, &QToolButton::clicked, this, &FaceMonitoringTask::on_btnNextPage_clicked);
    connect(pageNum, &QLineEdit::returnPressed, this, &FaceMonitoringTask::on_lineEdit_PageNum_returnPressed);
    connect(perPage, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FaceMonitoringTask::on_cbBox_perpageNum_currentIndexChanged);
}

void FaceMonitoringTask::on_btnPrePage_clicked() {}
void FaceMonitoringTask::on_btnNextPage_clicked() {}
void FaceMonitoringTask::on_lineEdit_PageNum_returnPressed() {}
void FaceMonitoringTask::on_cbBox_perpageNum_currentIndexChanged(int) {}

FaceMonitoringTask::~FaceMonitoringTask()
{
    m_worker.waitForDone();
    KelCGIConfigDelete(m_cgi);
}

int FaceMonitoringTask::OnDataResetEvent(VMSAppEvent* event)
{
    if (event)
        m_model->Clear(true);
    return DornDispatcher::OnDataResetEvent(event);
}

void FaceMonitoringTask::RunSerial(std::function<int()> work, std::function<void(int)> done)
{
    FaceWork::RunSerial(this, &m_worker, &m_pending, std::move(work), std::move(done));
}

void FaceMonitoringTask::on_treeViewDoubleClicked(const QModelIndex& index)
{
    Load(index, true);
}

void FaceMonitoringTask::Load(const QModelIndex& index, bool clear)
{
    if (clear) {
        m_model->Clear(true);
        m_lists.clear();
    }
    // The tree is read here, on the UI thread; the worker gets the channel and a reference on
    // the device, never the tree's nodes.
    IVMSDataDevNode* node = index.isValid() ? m_devices->GetTreeView()->GetModel()->NodeFromIndex(index) : nullptr;
    IVMSData* data = node ? node->GetData() : nullptr;
    auto* channel = dynamic_cast<IVMSDataCHN*>(data);
    IVMSDataDevNode* parentNode = node ? node->GetParent() : nullptr;
    auto* device = parentNode ? dynamic_cast<IVMSDataDEV*>(parentNode->GetData()) : nullptr;
    if (!node || IVMSDataDevNode::GetVMSDataStatus(data) != 2 || !channel || !device) {
        qCDebug(lcFaceTask, "no online channel of a device at that row");
        emit LoadFinished(-1);
        return;
    }
    m_channel = uint32_t(channel->GetChnIndex());
    m_device = KelRefPtr<IVMSDataDEV>::Retain(device);
    m_deviceName = device->GetName();
    const QByteArray url = FaceDeviceCgiUrl(device);
    const KEL_CGI old = m_cgi;
    m_cgi = nullptr;
    const uint32_t chn = m_channel;
    struct Loaded
    {
        KEL_CGI cgi = nullptr;
        QMap<uint32_t, QString> lists;
        std::vector<FaceTaskRecord> tasks;
    };
    auto loaded = std::make_shared<Loaded>();
    ++m_pending;
    setEnabled(false);
    QPointer<FaceMonitoringTask> self(this);
    m_worker.start([self, loaded, old, url, chn] {
        KelCGIConfigDelete(old);
        KelCGIConfigCreate(&loaded->cgi, url.constData());
        int ret = -1;
        std::vector<FACE_LIST_INFO> lists;
        if (KelCGIGetFaceList(loaded->cgi, &lists) == 0) {
            for (const FACE_LIST_INFO& l : lists)
                loaded->lists.insert(l.id, Text(l.name));
            // A channel without tasks is loaded too: its first task can then be added.
            FaceTaskList list;
            if (KelCGIGetFaceTask(loaded->cgi, chn, &list) == 0) {
                loaded->tasks = std::move(list.tasks);
                ret = 0;
            }
        }
        QMetaObject::invokeMethod(self.data(), [self, loaded, ret] {
            if (!self)
                return;
            if (--self->m_pending == 0)
                self->setEnabled(true);
            self->m_cgi = loaded->cgi;
            self->OnLoadFinished(ret, loaded->lists, loaded->tasks);
        }, Qt::QueuedConnection);
    });
}

void FaceMonitoringTask::OnLoadFinished(int ret, const QMap<uint32_t, QString>& lists, const std::vector<FaceTaskRecord>& tasks)
{
    m_lists = lists;
    if (ret != 0) {
        emit LoadFinished(ret);
        return;
    }
    m_add->setEnabled(true);
    auto rows = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (const FaceTaskRecord& t : tasks) {
        auto row = KelRefPtr<IVMSDataMonitoringTask>::Adopt(new IVMSDataMonitoringTask);
        row->SetRecord(t);
        row->BuildListsText(m_lists);
        rows->Add(row.Get());
    }
    m_model->SetupModelData(rows.Get());
    OnsigItemCheckStateChange();
    emit LoadFinished(0);
}

void FaceMonitoringTask::on_btnShowOrHide()
{
    const bool hide = m_left->isVisible();
    m_left->setVisible(!hide);
    m_showOrHide->setIcon(QIcon(hide ? QStringLiteral(":res/default/image/preview/btn_gud_expand.png")
                                     : QStringLiteral(":res/default/image/preview/btn_gud_retract.png")));
}

void FaceMonitoringTask::on_btnAdd_clicked()
{
    AddFaceTask dialog(0);
    dialog.SetFaceLists(m_deviceName, m_lists, 0);
    if (!Run(dialog))
        return;
    auto task = std::make_shared<FaceTaskRecord>();
    dialog.GetTask(task.get());
    const KEL_CGI cgi = m_cgi;
    const uint32_t channel = m_channel;
    RunSerial([cgi, channel, task] { return KelCGIAddFaceTask(cgi, channel, task.get()); },
              [this, task, channel](int rc) {
                  if (rc == -8) {
                      INFRA::MessageBox::Warning(this, QString(), tr("K9993_ComparisonTaskSupperLimit"));
                      return;
                  }
                  if (rc != 0) {
                      INFRA::MessageBox::Warning(this, QString(), tr("K9709_ANPR_Failed"));
                      return;
                  }
                  if (channel != m_channel)
                      return;
                  auto row = KelRefPtr<IVMSDataMonitoringTask>::Adopt(new IVMSDataMonitoringTask);
                  row->SetRecord(*task);
                  row->BuildListsText(m_lists);
                  m_model->OnInsert(row.Get());
                  const QModelIndex current = m_devices->CurrentIndex();
                  if (current.isValid())
                      Load(current, false);
              });
}

namespace {
// The row of a task now: the table may have changed while the device answered.
int RowOfTask(VMSTableDataModel* model, uint32_t id)
{
    for (int r = 0; r < model->GetRowCount(); ++r)
        if (auto* t = dynamic_cast<IVMSDataMonitoringTask*>(model->GetRowData(r)))
            if (t->TaskId() == id)
                return r;
    return -1;
}
} // namespace

void FaceMonitoringTask::OnTableAction(QAbstractItemView*, const QModelIndex& index, int action)
{
    if (!index.isValid())
        return;
    if (action == 0) {
        ModifyRow(index.row());
    } else if (action == 1) {
        auto* task = dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(index.row()));
        if (!task)
            return;
        const uint32_t id = task->TaskId();
        const KEL_CGI cgi = m_cgi;
        const uint32_t channel = m_channel;
        RunSerial([cgi, channel, id] { return KelCGIDeleteFaceTask(cgi, channel, {id}); },
                  [this, channel, id](int rc) {
                      const int row = rc == 0 && channel == m_channel ? RowOfTask(m_model, id) : -1;
                      if (row >= 0)
                          m_model->RemoveRow(row);
                  });
    }
}

void FaceMonitoringTask::ModifyRow(int row)
{
    auto* task = dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(row));
    if (!m_cgi || !task)
        return;
    FaceTaskRecord record = task->Record();
    AddFaceTask dialog(1);
    dialog.SetTask(record);
    dialog.SetFaceLists(m_deviceName, m_lists, record.listMask);
    if (!Run(dialog))
        return;
    auto changed = std::make_shared<FaceTaskRecord>(record);
    dialog.GetTask(changed.get());
    const KEL_CGI cgi = m_cgi;
    const uint32_t channel = m_channel;
    RunSerial([cgi, channel, changed] { return KelCGIModifyFaceTask(cgi, channel, changed.get()); },
              [this, channel, changed](int rc) {
                  const int now = rc == 0 && channel == m_channel ? RowOfTask(m_model, changed->id) : -1;
                  auto* shown = now >= 0 ? dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(now)) : nullptr;
                  if (!shown)
                      return;
                  auto updated = KelRefPtr<IVMSDataMonitoringTask>::Adopt(new IVMSDataMonitoringTask);
                  updated->SetRecord(*changed);
                  updated->BuildListsText(m_lists);
                  m_model->OnUpdate(shown, updated.Get(), false);
              });
}

void FaceMonitoringTask::OnEnableStatusChanged(const QModelIndex& index)
{
    auto* task = dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(index.row()));
    if (!m_cgi || !task)
        return;
    const bool on = index.data().toBool();
    task->SetEnabled(on);
    auto record = std::make_shared<FaceTaskRecord>(task->Record());
    const KEL_CGI cgi = m_cgi;
    const uint32_t channel = m_channel;
    RunSerial([cgi, channel, record] { return KelCGIModifyFaceTask(cgi, channel, record.get()); },
              [this, channel, record, on](int rc) {
                  if (rc == 0 || channel != m_channel)
                      return;
                  // The device kept the old state: the switch goes back, and the operator is told.
                  const int row = RowOfTask(m_model, record->id);
                  if (auto* shown = row >= 0 ? dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(row)) : nullptr) {
                      shown->SetEnabled(!on);
                      const QModelIndex cell = m_model->index(row, 6);
                      emit m_model->dataChanged(cell, cell, {});
                  }
                  INFRA::MessageBox::Warning(this, QString(), tr("K9709_ANPR_Failed"));
              });
}

void FaceMonitoringTask::on_btnDelete_clicked()
{
    std::vector<uint32_t> ids;
    for (int r = m_model->GetRowCount() - 1; r >= 0; --r)
        if (m_model->IsRowChecked(r))
            if (auto* task = dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(r)))
                ids.push_back(task->TaskId());
    const KEL_CGI cgi = m_cgi;
    const uint32_t channel = m_channel;
    RunSerial([cgi, channel, ids] { return KelCGIDeleteFaceTask(cgi, channel, ids); },
              [this, channel, ids](int rc) {
                  if (rc != 0 || channel != m_channel)
                      return;
                  for (uint32_t id : ids) {
                      const int row = RowOfTask(m_model, id);
                      if (row >= 0)
                          m_model->RemoveRow(row);
                  }
                  OnsigItemCheckStateChange();
              });
}

void FaceMonitoringTask::on_btnCopyTo_clicked()
{
    std::vector<uint32_t> ids;
    for (int r = 0; r < m_model->GetRowCount(); ++r)
        if (m_model->IsRowChecked(r))
            if (auto* task = dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(r)))
                ids.push_back(task->TaskId());
    TaskCopyTo dialog;
    dialog.SetDevice(m_device.Get());
    if (!Run(dialog))
        return;
    QList<int> channels;
    dialog.GetCheckedChannels(&channels);
    const std::vector<int> targets(channels.begin(), channels.end());
    const KEL_CGI cgi = m_cgi;
    const uint32_t channel = m_channel;
    RunSerial([cgi, channel, targets, ids] { return KelCGICopyToForTask(cgi, channel, targets, ids); },
              [this](int rc) {
                  if (rc == 0)
                      INFRA::MessageBox::Information(this, QString(), tr("K0646_SaveSuccess"));
                  else
                      INFRA::MessageBox::Warning(this, QString(), tr("K0645_SaveFailed"));
              });
}

void FaceMonitoringTask::OnHeaderCheckChange(bool checked)
{
    m_model->SetAllItemCheckState(checked);
    OnsigItemCheckStateChange();
}

void FaceMonitoringTask::OnsigItemCheckStateChange()
{
    const int n = m_model->GetDetailCheckedCount(), rows = m_model->GetRowCount();
    if (auto* header = qobject_cast<INFRA::TableHeaderView*>(m_table->horizontalHeader()))
        header->setChecked(n > 0 && n == rows ? 2 : n > 0 ? 1 : 0);
    m_delete->setEnabled(n > 0);
    m_copyTo->setEnabled(n > 0);
}

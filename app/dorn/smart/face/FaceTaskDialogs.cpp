#include "smart/face/FaceTaskDialogs.h"

#include "smart/face/FaceListTree.h"

#include "core/CVMSApplication.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DeviceTreeView.h>
#include <SightInfra/MessageBox.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

std::string Std(const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

DORN_HANDLE ServerOf(void*)
{
    return CVMSApplication::GetInstance()->GetServerHandle();
}

} // namespace

AddFaceTask::AddFaceTask(int mode, QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("AddFaceTaskClass"));
    QWidget* main = GetMainWidget();
    auto* layout = new QVBoxLayout(main);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    auto* form = new QWidget(main);
    form->setObjectName(QStringLiteral("widget"));
    auto* formLayout = new QFormLayout(form);
    formLayout->setSpacing(6);
    formLayout->setContentsMargins(11, 11, 11, 11);
    m_enable = new QCheckBox(tr("K6235_Enable"), form);
    m_enable->setObjectName(QStringLiteral("ckBoxEnable"));
    formLayout->addRow(m_enable);
    m_name = new QLineEdit(form);
    m_name->setObjectName(QStringLiteral("lineEditTaskName"));
    m_name->setMaxLength(20);
    formLayout->addRow(new QLabel(tr("K9591_ANPR_TaskName"), form), m_name);
    m_type = new QComboBox(form);
    m_type->setObjectName(QStringLiteral("cbType"));
    m_type->addItem(tr("K9595_ANPR_Match"), 0);
    m_type->addItem(tr("K9596_ANPR_NotMatch"), 1);
    m_type->addItem(tr("K9717_ANPR_All"), 2);
    formLayout->addRow(new QLabel(tr("K10129_MonitoringType"), form), m_type);
    auto* thresholdRow = new QWidget(form);
    thresholdRow->setObjectName(QStringLiteral("widget_2"));
    thresholdRow->setMaximumHeight(40);
    auto* rowLayout = new QHBoxLayout(thresholdRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Horizontal, thresholdRow);
    m_slider->setObjectName(QStringLiteral("sliderThreshold"));
    m_spin = new QSpinBox(thresholdRow);
    m_spin->setObjectName(QStringLiteral("spinBoxThreshold"));
    for (auto* range : std::initializer_list<QAbstractSlider*>{m_slider})
        range->setRange(0, 100);
    m_spin->setRange(0, 100);
    m_slider->setValue(50);
    m_spin->setValue(50);
    rowLayout->addWidget(m_slider, 1);
    rowLayout->addWidget(m_spin);
    auto* thresholdLabel = new QLabel(tr("K10128_AlarmThreshold"), form);
    thresholdLabel->setMinimumHeight(27);
    formLayout->addRow(thresholdLabel, thresholdRow);
    m_remark = new QLineEdit(form);
    m_remark->setObjectName(QStringLiteral("lineEditRemark"));
    m_remark->setMaxLength(20);
    formLayout->addRow(new QLabel(tr("K6166_Memo"), form), m_remark);
    layout->addWidget(form);
    m_tree = new FaceListTree(main);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    layout->addWidget(m_tree, 1);
    connect(m_slider, &QSlider::valueChanged, m_spin, &QSpinBox::setValue);
    connect(m_spin, QOverload<int>::of(&QSpinBox::valueChanged), m_slider, &QSlider::setValue);
    resize(500, 550);
    SetDefaultButton(3);
    if (mode == 0)
        SetTitle(tr("K9593_ANPR_TaskConfig"));
    else if (mode == 1)
        SetTitle(tr("K5302_ModifyMonitorMission"));
}

AddFaceTask::~AddFaceTask() = default;

void AddFaceTask::SetTask(const FaceTaskRecord& task)
{
    m_enable->setChecked(task.enable);
    m_name->setText(QString::fromUtf8(task.name.data(), int(task.name.size())));
    m_slider->setValue(task.threshold);
    m_type->setCurrentIndex(task.type);
    m_remark->setText(QString::fromUtf8(task.memo.data(), int(task.memo.size())));
}

void AddFaceTask::SetFaceLists(const QString& deviceName, const QMap<uint32_t, QString>& lists, uint32_t mask)
{
    QTreeWidgetItem* device = m_tree->AddDeviceLists(deviceName, 0, lists);
    for (int c = 0; c < device->childCount(); ++c) {
        const uint32_t id = device->child(c)->data(0, Qt::UserRole + 1).toUInt();
        if (id < 16 && (mask & (1u << id)))
            device->child(c)->setCheckState(0, Qt::Checked);
    }
    m_tree->expandAll();
}

void AddFaceTask::GetTask(FaceTaskRecord* task) const
{
    if (!task)
        return;
    task->enable = m_enable->isChecked();
    task->name = Std(m_name->text());
    task->threshold = m_slider->value();
    task->type = m_type->currentData().toInt();
    task->memo = Std(m_remark->text());
    uint32_t mask = 0;
    if (QTreeWidgetItem* device = m_tree->topLevelItem(0))
        for (int c = 0; c < device->childCount(); ++c) {
            const uint32_t id = device->child(c)->data(0, Qt::UserRole + 1).toUInt();
            if (device->child(c)->checkState(0) == Qt::Checked && id < 16)
                mask |= 1u << id;
        }
    task->listMask = mask & 0xFFFF;
}

void AddFaceTask::OnConfirm()
{
    int ticked = 0;
    if (QTreeWidgetItem* device = m_tree->topLevelItem(0))
        for (int c = 0; c < device->childCount(); ++c)
            ticked += device->child(c)->checkState(0) == Qt::Checked;
    if (ticked == 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K10194_AtleastOneFaceLibrary"));
        return;
    }
    INFRA::FrameLessDialog::OnConfirm();
}

TaskCopyTo::TaskCopyTo(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TaskCopyToClass"));
    QWidget* main = GetMainWidget();
    auto* layout = new QVBoxLayout(main);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_tree = new INFRA::DeviceTreeView(main);
    m_tree->setObjectName(QStringLiteral("devTreeView"));
    layout->addWidget(m_tree);
    SetTitle(tr("K4717_WeekCopyTo"));
    SetDefaultButton(3);
    resize(400, 600);
}

TaskCopyTo::~TaskCopyTo() = default;

void TaskCopyTo::SetDevice(IVMSDataDEV* device)
{
    if (!device)
        return;
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    list->Add(device);
    m_tree->setItemType(4);
    m_tree->setUserRole(256);
    m_tree->setDragEnabled(false);
    m_tree->setServer(&ServerOf, this);
    m_tree->setCheckable(true);
    m_tree->create(list.Get());
    m_tree->expandAll();
}

void TaskCopyTo::GetCheckedChannels(QList<int>* channels) const
{
    if (!channels)
        return;
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    m_tree->getCheckedItems(list.Get(), false);
    for (int i = 0; i < list->GetCount(); ++i)
        if (auto* channel = dynamic_cast<IVMSDataCHN*>(list->GetDataByIndex(i)))
            channels->append(int(channel->GetChnIndex()));
}

void TaskCopyTo::OnConfirm()
{
    INFRA::FrameLessDialog::OnConfirm();
}

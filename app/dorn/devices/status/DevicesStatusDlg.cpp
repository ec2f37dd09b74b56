#include "devices/status/DevicesStatusDlg.h"

#include "ui_DevicesStatusDlg.h"

#include "core/CVMSApplication.h"
#include "devices/DeviceUrls.h"
#include "devices/status/DevicesStatusDelegate.h"
#include "devices/status/DevicesStatusText.h"
#include "devices/status/DevicesStatusThread.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

#include <QHeaderView>
#include <QMutexLocker>
#include <QStandardItemModel>
#include <QTimerEvent>
#include <QTreeView>

namespace {

constexpr int kRole = 257;

QList<ActionInfo>* RefreshAction()
{
    static QList<ActionInfo> actions{ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/title/refresh_normal.png"),
                                                DevicesStatusDlg::tr("K0414_Refresh"), -1, QString(), QString())};
    return &actions;
}

IVMSDataDEV* DeviceOf(const QStandardItem* item)
{
    return item ? reinterpret_cast<IVMSDataDEV*>(item->data(kRole).toLongLong()) : nullptr;
}

} // namespace

DevicesStatusDlg::DevicesStatusDlg(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::DevicesStatusDlgClass)
{
    qRegisterMetaType<DevicesStatus*>("DevicesStatus*");
    ui->setupUi(GetMainWidget());
    SetTitle(tr("K6208_Status"));
    resize(1200, 750);
    ui->chkAutoRefresh->setText(tr("K10473_Refreshevery"));
    ui->lblSeconds->setText(QCoreApplication::translate("DevicesStatusDlgClass", "S"));
    ui->btnRefresh->setText(tr("K0414_Refresh"));
    ui->btnCancel->setText(tr("K0421_Cancel"));

    m_model = new QStandardItemModel(0, ColumnCount, this);
    m_model->setHorizontalHeaderLabels({tr("K0623_Name"), tr("K0402_DeviceType"), tr("K0403_IPAddress"),
                                        tr("K10472_SecurityLevel"), tr("K6033_Network"), tr("K10516_Recording"),
                                        tr("K9431_Record_Storage"), tr("K6030_OnlineUser"), tr("K0414_Refresh")});
    ui->treeView->setModel(m_model);
    ui->treeView->setColumnWidth(ColName, 150);
    ui->treeView->setColumnWidth(ColAddress, 150);
    ui->treeView->setColumnWidth(ColStorage, 250);
    ui->treeView->setColumnWidth(ColUsers, 100);
    ui->treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_delegate = new DevicesStatusDelegate(ui->treeView);
    m_delegate->setParent(this);
    m_delegate->SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
        return index.column() == ColRefresh ? RefreshAction() : nullptr;
    });
    ui->treeView->setItemDelegate(m_delegate);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &DevicesStatusDlg::OnActionTriggered);
    connect(ui->chkAutoRefresh, &QCheckBox::stateChanged, this, &DevicesStatusDlg::OnStateChanged);
    connect(ui->btnRefresh, &QPushButton::clicked, this, &DevicesStatusDlg::OnRefresh);
    connect(ui->btnCancel, &QPushButton::clicked, this, &DevicesStatusDlg::OnCancel);
}

DevicesStatusDlg::~DevicesStatusDlg()
{
    StopTimer();
    // Workers not started yet are dropped; running ones end early and are awaited, so none
    // outlives the dialog, its records or the device list.
    m_stopping = true;
    m_pool.clear();
    m_pool.waitForDone();
    delete ui;
}

CKelString DevicesStatusDlg::CgiUrl(IVMSDataDEV* dev) const
{
    CKelString url;
    if (m_urls)
        m_urls(dev->GetID(), url);
    else
        url = DeviceCgiUrlOf(dev);
    return url;
}

DevicesStatus* DevicesStatusDlg::NewStatus(IVMSDataDEV* dev)
{
    auto status = std::make_unique<DevicesStatus>(dev);
    DevicesStatus* raw = status.get();
    QMutexLocker lock(&m_statusLock);
    m_statuses.push_back(std::move(status));
    return raw;
}

void DevicesStatusDlg::Report(DevicesStatus* status)
{
    QMetaObject::invokeMethod(this, "OnUpdateRowStatus", Qt::QueuedConnection, Q_ARG(DevicesStatus*, status));
}

void DevicesStatusDlg::LoadDevices(IVMSList* devices)
{
    m_devices = devices;
    if (!devices)
        return;
    for (int i = 0; i < devices->GetCount(); ++i) {
        if (auto* dev = VMSDataCast<IVMSDataDEV>(devices->GetDataByIndex(i)))
            AppendDevice(dev);
    }
}

void DevicesStatusDlg::FillDeviceRow(const QList<QStandardItem*>& row, IVMSDataDEV* dev)
{
    row[ColName]->setText(dev->GetName());
    row[ColName]->setData(qlonglong(reinterpret_cast<quintptr>(dev)), kRole);
    row[ColType]->setText(DevicesStatusText::DeviceTypeText(dev->GetType()));
    row[ColAddress]->setText(dev->GetAddress());
    row[ColSecurity]->setText(DevicesStatusText::PasswordStrengthText(dev->GetPwd()));
    row[ColNetwork]->setText(QString());
    row[ColNetwork]->setData(dev->IsOnline() == 1 ? 2 : 0, kRole);
    row[ColRecording]->setText(QString());
    row[ColRecording]->setData(-1, kRole);
    row[ColStorage]->setText(QStringLiteral("--"));
    row[ColStorage]->setToolTip(QString());
    row[ColUsers]->setText(QStringLiteral("--"));
}

void DevicesStatusDlg::AddChannelRows(QStandardItem* deviceItem, IVMSDataDEV* dev)
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    DORN_HANDLE h = app ? app->GetServerHandle() : nullptr;
    if (!h)
        return;
    KelRefPtr<IVMSList> channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornQueryDataByObj(h, VMSType::Channel, channels.Get(), VMSType::Device, {dev->GetID(), false});
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* chn = VMSDataCast<IVMSDataCHN>(channels->GetDataByIndex(i));
        if (!chn)
            continue;
        QList<QStandardItem*> row;
        for (int c = 0; c < ColumnCount; ++c)
            row << new QStandardItem;
        row[ColName]->setText(chn->GetChnName());
        row[ColType]->setText(tr("K8758_Camera"));
        row[ColNetwork]->setData(int(chn->GetChnStatus()), kRole);
        row[ColRecording]->setText(QStringLiteral("--"));
        deviceItem->appendRow(row);
    }
}

void DevicesStatusDlg::AppendDevice(IVMSDataDEV* dev)
{
    QList<QStandardItem*> row;
    for (int c = 0; c < ColumnCount; ++c)
        row << new QStandardItem;
    FillDeviceRow(row, dev);
    m_model->appendRow(row);
    AddChannelRows(row[ColName], dev);
    StartWorker(dev);
}

void DevicesStatusDlg::StartWorker(IVMSDataDEV* dev)
{
    if (!m_stopping)
        m_pool.start(new DevicesStatusThread(this, dev), 0);
}

void DevicesStatusDlg::OnUpdateRowStatus(DevicesStatus* status)
{
    if (!status || !status->device || m_model->rowCount() == 0)
        return;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStandardItem* item = m_model->item(r, ColName);
        IVMSDataDEV* dev = DeviceOf(item);
        if (!dev || (dev != status->device && !dev->Equals(status->device)))
            continue;
        QStandardItem* storage = m_model->item(r, ColStorage);
        QStandardItem* users = m_model->item(r, ColUsers);
        if (!storage || !users)
            continue;
        if (status->hasRecords) {
            for (int j = 0; j < status->records.count && j < item->rowCount(); ++j) {
                if (QStandardItem* rec = item->child(j, ColRecording))
                    rec->setData(int(status->records.entries[j].recording), kRole);
            }
        }
        qint64 total = 0;
        qint64 free = 0;
        if (status->hasIot) {
            total = status->iot.totalMB;
            free = status->iot.freeMB;
            storage->setText(tr("K10474_NormalFreeTotal")
                                 .arg(DevicesStatusText::FormatStorageSize(quint64(qMax<qint64>(0, free))),
                                      DevicesStatusText::FormatStorageSize(quint64(qMax<qint64>(0, total)))));
        }
        if (status->hasDisks) {
            QString lines;
            for (int j = 0; j < status->disks.GetHDDCount(); ++j) {
                const CKelHDDInfo* disk = status->disks.GetHDD(j);
                total += disk->GetCapacity();
                free += qint64(disk->GetCapacity()) - qint64(disk->GetUsedSpace());
                lines += tr("Disk %1: %2\n").arg(j + 1).arg(DevicesStatusText::DiskStateText(disk));
            }
            storage->setText(tr("K10474_NormalFreeTotal")
                                 .arg(DevicesStatusText::FormatStorageSize(quint64(qMax<qint64>(0, free))),
                                      DevicesStatusText::FormatStorageSize(quint64(qMax<qint64>(0, total)))));
            lines.chop(1);
            storage->setToolTip(lines);
        }
        if ((status->hasIot || status->hasDisks) && total == 0)
            storage->setText(tr("K0298_No_HardDisk"));
        if (status->hasUsers)
            users->setText(QString::number(status->users.GetOnlineUserCount()));
        return;
    }
}

void DevicesStatusDlg::OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action)
{
    Q_UNUSED(view)
    Q_UNUSED(index)
    if (action == 0)
        OnRefreshRow();
}

void DevicesStatusDlg::OnRefreshRow()
{
    const QModelIndex current = ui->treeView->currentIndex();
    if (!current.isValid())
        return;
    // A channel row's button refreshes the device it belongs to.
    const QModelIndex top = current.parent().isValid() ? current.parent() : current;
    QStandardItem* name = m_model->item(top.row(), ColName);
    IVMSDataDEV* dev = DeviceOf(name);
    if (!dev)
        return;
    QList<QStandardItem*> row;
    for (int c = 0; c < ColumnCount; ++c)
        row << m_model->item(top.row(), c);
    FillDeviceRow(row, dev);
    name->removeRows(0, name->rowCount());
    AddChannelRows(name, dev);
    StartWorker(dev);
}

void DevicesStatusDlg::OnStateChanged(int state)
{
    StopTimer();
    if (state == Qt::Checked)
        m_timer = startTimer(ui->spinSeconds->text().toInt() * 1000, Qt::CoarseTimer);
}

void DevicesStatusDlg::StopTimer()
{
    if (m_timer != -1)
        killTimer(m_timer);
    m_timer = -1;
}

void DevicesStatusDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        OnRefresh();
    INFRA::FrameLessDialog::timerEvent(event);
}

void DevicesStatusDlg::OnRefresh()
{
    m_model->removeRows(0, m_model->rowCount());
    LoadDevices(m_devices);
}

void DevicesStatusDlg::OnCancel()
{
    hide();
}

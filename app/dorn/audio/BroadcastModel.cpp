/*
 * Shows the channels of a broadcast as table rows and decides which devices and channels its tree
 * offers. Each row wraps a channel and carries a broadcast state and code; the model turns these
 * into texts and tool tips. The state itself travels to the delegate through the model's user
 * role, where it picks the text colour. The tree's checks stand apart from the table and rest on
 * device type and supported abilities.
 */
#include "audio/BroadcastModel.h"

#include "devices/IVMSDataDevNode.h"

#include <SightCore/VMSDataTypes.h>

#include <QColor>
#include <QTableView>

IVMSDataBC::IVMSDataBC(IVMSData* channel) : IVMSData(-1)
{
    // The row holds its own reference to the channel; without a channel the pointer stays empty,
    // which DeviceId answers with 0.
    if (channel)
        m_channel = KelRefPtr<IVMSData>::Retain(channel);
}

int IVMSDataBC::ChannelIndex() const
{
    // A channel is either a video or an IPS one, and each type has its own index getter; anything
    // else answers 0.
    if (auto* chn = VMSDataCast<IVMSDataCHN>(m_channel.Get()))
        return chn->GetChnIndex();
    if (auto* ips = VMSDataCast<IVMSDataIPS>(m_channel.Get()))
        return ips->GetChnIndex();
    return 0;
}

unsigned IVMSDataBC::DeviceId() const
{
    return m_channel ? m_channel->GetRelateDataID(VMSType::Device) : 0;
}

void IVMSDataBC::Clear()
{
    // The row drops its channel here but can live on, so code that reads a row has to cope with an
    // empty channel.
    m_channel.Reset();
    IVMSData::Clear();
}

// ---------------------------------------------------------------------------------------------

BroadcastModel::BroadcastModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaderLabels({{ColCheck, QString()},
                     {ColNo, tr("K4738_No")},
                     {ColName, tr("K9234_ANPR_ChannelName")},
                     {ColType, tr("K3903_ChnType")},
                     {ColState, tr("K9861_BroadcastStatus")},
                     {ColOnline, tr("K6054_ChannelStatus")},
                     {ColOperation, tr("K0474_Operation")}});
}

QString BroadcastModel::StateText(int state)
{
    switch (state) {
    case IVMSDataBC::Pending:
        return tr("K9867_BroadcastPending");
    case IVMSDataBC::InUse:
        return tr("K9868_Broadcastinuse");
    case IVMSDataBC::Failed:
        return tr("K9869_Broadcastfailed");
    default:
        return QString();
    }
}

QString BroadcastModel::StateTip(int state, int code)
{
    // The code matters only for a failed broadcast; other states repeat the text of the column. A
    // code without a text of its own, such as 42, is shown as the failure text followed by "Code =
    // 42".
    if (state != IVMSDataBC::Failed)
        return StateText(state);
    switch (code) {
    case 1:
        return tr("K0461_PasswordErr");
    case 2:
        return tr("K0462_AccountErr");
    case 4:
        return tr("K0465_LockErr");
    case 5:
        return tr("K0466_BlacklistErr");
    case 7:
        return tr("K0470_CustomerNumErr");
    case 11:
        return tr("K0467_BusyErr");
    case 110:
        return tr("K1006_OprNotSupport");
    default:
        return QStringLiteral("%1, Code = %2").arg(tr("K9869_Broadcastfailed")).arg(code);
    }
}

QVariant BroadcastModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::UserRole) {
        // The state column answers its state (the delegate's colour); no other column does.
        if (index.column() != ColState)
            return QVariant();
        // The cast is unchecked: every row put into this model has to be an IVMSDataBC.
        auto* row = static_cast<IVMSDataBC*>(GetRowData(index.row()));
        return row ? QVariant(uint(row->GetState())) : QVariant();
    }
    return VMSTableDataModel::data(index, role);
}

QVariant BroadcastModel::GetColumnData(IVMSData* data, int column) const
{
    auto* row = static_cast<IVMSDataBC*>(data);
    if (!row)
        return QVariant();
    switch (column) {
    case ColNo:
        return row->GetID();
    case ColName:
        return QString::fromUtf8(IVMSDataDevNode::GetVMSDataName(row->GetChannel()));
    case ColType:
        // Video channels show as cameras, audio channels as IPS.
        if (row->ChannelType() == VMSType::IpsChannel)
            return tr("K9848_IPS");
        if (row->ChannelType() == VMSType::Channel)
            return tr("K0503_DevTypeIPC");
        return tr("K0508_DevTypeUNK");
    case ColState:
        return StateText(row->GetState());
    case ColOnline:
        // Only status 2 counts as online; any other value reads as offline.
        return IVMSDataDevNode::GetVMSDataStatus(row->GetChannel()) == 2 ? tr("K0475_Online") : tr("K0088_Offline");
    // The check and operation columns have no text of their own.
    default:
        return QVariant();
    }
}

QVariant BroadcastModel::GetToolTip(const QModelIndex& index) const
{
    if (index.column() != ColState)
        return QVariant();
    auto* row = static_cast<IVMSDataBC*>(GetRowData(index.row()));
    return row ? QVariant(StateTip(row->GetState(), row->GetCode())) : QVariant();
}

// ---------------------------------------------------------------------------------------------

BroadcastDelegate::BroadcastDelegate(QTableView* table) : VMSTableDelegate(table, table) {}

QColor BroadcastDelegate::StateColor(int state)
{
    switch (state) {
    case IVMSDataBC::Pending:
        return QColor(QStringLiteral("#e67e22"));
    case IVMSDataBC::InUse:
        return QColor(QStringLiteral("#3498db"));
    case IVMSDataBC::Failed:
        return QColor(QStringLiteral("#e74c3c"));
    // An invalid colour tells drawTextColor to leave the choice to the base class.
    default:
        return QColor();
    }
}

QVector<ActionInfo>* BroadcastDelegate::GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(option)
    if (index.column() != BroadcastModel::ColOperation)
        return nullptr;
    // Built once per process, on the first use.
    static QVector<ActionInfo> actions{
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/delete.png"), BroadcastModel::tr("K0008_Delete"), -1)};
    // The list is shared by all rows and stays owned by this function, so callers must not delete
    // it. Its text keeps the language of the first use.
    return &actions;
}

void BroadcastDelegate::drawTextColor(const QModelIndex& index, QPalette::ColorRole& role, QColor& color) const
{
    if (index.column() == BroadcastModel::ColState) {
        // The user role gives the state as a number rather than its translated text, so the colour
        // does not depend on the language.
        const QColor c = StateColor(index.data(Qt::UserRole).toInt());
        if (c.isValid()) {
            role = QPalette::Text;
            color = c;
            // Returning here keeps the base class from replacing the state's colour.
            return;
        }
    }
    VMSTableDelegate::drawTextColor(index, role, color);
}

// ---------------------------------------------------------------------------------------------

bool BCDeviceTreeView::createDevice(IVMSData* device) const
{
    auto* dev = VMSDataCast<IVMSDataDEV>(device);
    if (!dev)
        return false;
    const int type = dev->GetType();
    // The device itself must support ability 28, whichever of the three types it has; the two
    // checks below ask for it again for each channel.
    return (type == IVMSDataDEV::IPC || type == IVMSDataDEV::NVR || type == IVMSDataDEV::IPS) && dev->IsSupport(28);
}

bool BCDeviceTreeView::checkVideoData(IVMSData* device, IVMSData* object) const
{
    auto* dev = VMSDataCast<IVMSDataDEV>(device);
    auto* chn = VMSDataCast<IVMSDataCHN>(object);
    if (!dev || !chn)
        return false;
    // For an IPC the device's ability is enough. An NVR's channel must also support ability 1
    // itself, so one NVR can offer some of its channels and hold back others. An IPS device offers
    // no video channels.
    if (dev->GetType() == IVMSDataDEV::IPC)
        return dev->IsSupport(28);
    if (dev->GetType() == IVMSDataDEV::NVR)
        return dev->IsSupport(28) && chn->IsSupport(1);
    return false;
}

bool BCDeviceTreeView::checkIpsData(IVMSData* device, IVMSData* object) const
{
    auto* dev = VMSDataCast<IVMSDataDEV>(device);
    auto* ips = VMSDataCast<IVMSDataIPS>(object);
    if (!dev || !ips)
        return false;
    // The mirror of the video check: here the IPS device needs only its own ability, an NVR's IPS
    // channel needs ability 1 as well, and an IPC offers none.
    if (dev->GetType() == IVMSDataDEV::NVR)
        return dev->IsSupport(28) && ips->IsSupport(1);
    if (dev->GetType() == IVMSDataDEV::IPS)
        return dev->IsSupport(28);
    return false;
}

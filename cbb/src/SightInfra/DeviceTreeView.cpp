#include <SightInfra/DeviceTreeView.h>

#include <SightCore/VMSDataTypes.h>

#include <QStandardItemModel>

namespace INFRA {

bool DeviceTreeView::setItemCheckState(unsigned devId, Qt::CheckState state)
{
    QStandardItemModel* model = itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* dev = model->item(r);
        IVMSData* object = getItemData(dev);
        if (object && object->GetObjectID() == VMSType::Device && object->GetID() == devId) {
            dev->setCheckState(state);
            return true;
        }
    }
    return false;
}

QStandardItem* DeviceTreeView::getItemByChn(unsigned devId, int chnIndex) const
{
    QStandardItemModel* model = itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* dev = model->item(r);
        IVMSData* object = getItemData(dev);
        if (!object || object->GetObjectID() != VMSType::Device || object->GetID() != devId)
            continue;
        for (int c = 0; c < dev->rowCount(); ++c) {
            auto* chn = VMSDataCast<IVMSDataCHN>(getItemData(dev->child(c)));
            if (chn && chn->GetChnIndex() == chnIndex)
                return dev->child(c);
        }
    }
    return nullptr;
}

int DeviceTreeView::createNetAlarmItem(QStandardItem* deviceItem)
{
    auto* dev = VMSDataCast<IVMSDataDEV>(getItemData(deviceItem));
    const int count = DornNetAlarmCount(dev);
    for (int i = 1; i <= count; ++i) {
        auto alarm = KelRefPtr<IVMSDataGRPNetAlarmItem>::Adopt(IVMSDataGRPNetAlarmItem::CreateObject());
        alarm->SetID(dev->GetID() * 10000u + unsigned(i));
        alarm->SetDevId(dev->GetID());
        alarm->SetChnIndex(i);
        alarm->SetName(QStringLiteral("%1").arg(i));
        QStandardItem* row = MakeItem(alarm.Get());
        row->setText(alarm->GetName());
        deviceItem->appendRow(row);
    }
    return count;
}

} // namespace INFRA

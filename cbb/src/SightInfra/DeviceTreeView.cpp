#include <SightInfra/DeviceTreeView.h>

#include <SightCore/VMSDataTypes.h>

#include <QStandardItemModel>

namespace INFRA {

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

} // namespace INFRA

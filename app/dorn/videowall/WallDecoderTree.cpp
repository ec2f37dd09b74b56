/*
 * Makes the drag message for a row of the decoder tree, from the channel data stored on its item.
 */
#include "videowall/WallDecoderTree.h"

#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DevTreeDragMsg.h>

#include <QStandardItemModel>

DornDragDropMessage* WallDecoderTree::GenerateDragMessage(const QModelIndex& index)
{
    auto* model = qobject_cast<QStandardItemModel*>(this->model());
    // Rows that carry no channel, such as a device row, give null here, and so does a model of
    // another type; then no message is made.
    auto* channel = model ? VMSDataCast<IVMSDataCHN>(getItemData(model->itemFromIndex(index))) : nullptr;
    if (!channel)
        return nullptr;
    auto* message = new DevTreeDragMsg(channel->GetDeviceId(), unsigned(channel->GetChnIndex()));
    message->SetSourceType(DevTreeDragMsg::SourceVideoChannel);
    message->SetChnName(channel->GetChnName().toStdString());
    return message;
}

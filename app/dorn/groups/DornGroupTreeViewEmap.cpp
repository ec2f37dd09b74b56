#include "groups/DornGroupTreeViewEmap.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataHIR.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSTreeModel.h>

IVMSDataHIR* DornGroupTreeViewEmap::CreateGroupNode(IVMSData* data)
{
    auto* group = VMSDataCast<IVMSDataGRP>(data);
    if (!group)
        return nullptr;
    IVMSDataHIR* node = IVMSDataHIR::CreateObject();
    node->SetData(group);
    if (group->GetEMapBinderID() > 0) {
        INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
        auto binder = KelRefPtr<IVMSDataEMAPBinder>::Adopt(IVMSDataEMAPBinder::CreateObject());
        if (DornGetEMapBinder(app ? app->GetServerHandle() : nullptr, group->GetEMapBinderID(), binder.Get()) == 0) {
            auto child = KelRefPtr<IVMSDataHIR>::Adopt(IVMSDataHIR::CreateObject());
            child->SetData(binder.Get());
            node->AppendChild(child.Get(), false);
        }
    }
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        auto child = KelRefPtr<IVMSDataHIR>::Adopt(IVMSDataHIR::CreateObject());
        child->SetData(item);
        child->SetChnStatus(item->GetState() - 1);
        node->AppendChild(child.Get(), false);
    }
    for (int i = 0; i < group->GetAlarmInItemCount(); ++i) {
        auto child = KelRefPtr<IVMSDataHIR>::Adopt(IVMSDataHIR::CreateObject());
        child->SetData(group->GetAlarmInItemByIndex(i));
        node->AppendChild(child.Get(), false);
    }
    return node;
}

void DornGroupTreeViewEmap::InitData(IVMSList* groups)
{
    if (!groups)
        return;
    // Straight under the root node; the model is rebuilt from it once.
    for (IVMSData* g : groups->GetTable()) {
        auto node = KelRefPtr<IVMSDataHIR>::Adopt(CreateGroupNode(g));
        if (node)
            Root()->AppendChild(node.Get(), false);
    }
    m_model->SetRoot(Root(), true);
    SortIfOrdered();
}

PreviewDragDropMSg* DornGroupTreeViewEmap::GenerateDragMessage(const QModelIndex& index)
{
    if (!index.isValid() || !model())
        return nullptr;
    auto* object = reinterpret_cast<IVMSData*>(quintptr(model()->data(index, Qt::UserRole).toLongLong()));
    if (!object)
        return nullptr;
    auto* msg = new PreviewDragDropMSg();
    switch (object->GetObjectID()) {
    case VMSType::GroupAlarmInItem:
        msg->SetSourceType(PreviewDragDropMSg::SourceAlarmIn);
        msg->SetGroupId(static_cast<IVMSDataGRPItem*>(object)->GetGroupId());
        msg->SetIDs({object->GetID()});
        break;
    case VMSType::GroupVideoItem:
        msg->SetSourceType(PreviewDragDropMSg::SourceGroupChannels);
        msg->SetGroupId(static_cast<IVMSDataGRPItem*>(object)->GetGroupId());
        msg->SetIDs({object->GetID()});
        break;
    case VMSType::MapBinder:
        msg->SetSourceType(PreviewDragDropMSg::SourceMapBinder);
        msg->SetGroupId(static_cast<IVMSDataEMAPBinder*>(object)->GetGroupId());
        msg->SetIDs({object->GetID()});
        break;
    default:
        break;
    }
    return msg;
}

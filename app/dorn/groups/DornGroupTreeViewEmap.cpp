/*
 * Builds a group tree in which a group's map binder comes before its items, and supplies the text
 * the binder record lacks by reading the map's name from the client library. CreateGroupNode
 * assembles the subtree of one group; InitData hangs such subtrees under the shared root, resets
 * the model and sorts last. The model subclass turns the object behind a row into text and an icon
 * and caches both. RefreshMapNodes therefore has to clear the cached names before it announces the
 * rows as changed.
 */
#include "groups/DornGroupTreeViewEmap.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataEMAP.h>
#include <SightCore/VMSDataHIR.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSTreeModel.h>

#include <QHash>
#include <QIcon>

namespace {

// Rows of map binders show the name of the binder's map. The record comes whole from the store
// (picture included), so each map's name is read once and kept until the owner says the maps
// changed; every other row keeps the plain model's text.
class EmapTreeModel : public INFRA::VMSTreeModel
{
public:
    using INFRA::VMSTreeModel::VMSTreeModel;

    void ForgetMapNames() { m_mapNames.clear(); }

protected:
    QString NodeText(IVMSData* object) const override
    {
        auto* binder = object && object->GetObjectID() == VMSType::MapBinder
            ? VMSDataCast<IVMSDataEMAPBinder>(object)
            : nullptr;
        if (!binder)
            return INFRA::VMSTreeModel::NodeText(object);
        // A binder without a map (id 0 or below) gets empty text and costs no lookup.
        const int mapId = binder->GetMapId();
        if (mapId <= 0)
            return QString();
        auto known = m_mapNames.constFind(mapId);
        if (known != m_mapNames.constEnd())
            return known.value();
        INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
        auto map = KelRefPtr<IVMSDataEMAP>::Adopt(IVMSDataEMAP::CreateObject());
        const bool read = DornGetEMap(app ? app->GetServerHandle() : nullptr, unsigned(mapId), map.Get()) == 0;
        // A failed read is not kept: the map may still be on its way.
        if (!read)
            return QString();
        m_mapNames.insert(mapId, map->GetName());
        return map->GetName();
    }

    // Group rows show the group picture, cameras whether their channel is online, alarm inputs
    // the alarm-input picture; map rows show none.
    QVariant NodeIcon(IVMSData* object) const override
    {
        QString path;
        switch (object ? object->GetObjectID() : 0) {
        case VMSType::Group:
            path = QStringLiteral(":res/default/image/group/group.png");
            break;
        case VMSType::GroupVideoItem:
            // State 2 is the only value drawn as online; all others get the offline picture.
            path = static_cast<IVMSDataGRPItem*>(object)->GetState() == 2
                       ? QStringLiteral(":res/default/image/common/chn_video_online.png")
                       : QStringLiteral(":res/default/image/common/chn_video_offline.png");
            break;
        case VMSType::GroupAlarmInItem:
            path = QStringLiteral(":res/default/image/common/chn_alarm_in.png");
            break;
        default:
            // Returning here keeps the empty path out of the icon cache.
            return {};
        }
        // Keyed by picture path, so rows with the same picture share one QIcon.
        auto known = m_icons.constFind(path);
        if (known == m_icons.constEnd())
            known = m_icons.insert(path, QIcon(path));
        return known.value();
    }

private:
    // Mutable because the const NodeText fills it on first use. Entries leave only through
    // ForgetMapNames.
    mutable QHash<int, QString> m_mapNames;
    mutable QHash<QString, QIcon> m_icons;
};

} // namespace

// RefreshMapNodes casts m_model back to EmapTreeModel without a check, so the model passed here
// must stay of that type.
DornGroupTreeViewEmap::DornGroupTreeViewEmap(QWidget* parent)
    : DornGroupTreeView(parent, new EmapTreeModel())
{
}

void DornGroupTreeViewEmap::RefreshMapNodes()
{
    static_cast<EmapTreeModel*>(m_model)->ForgetMapNames();
    const QModelIndex top = RootIndex();
    for (int row = 0; row < m_model->rowCount(top); ++row) {
        const QModelIndex group = m_model->index(row, 0, top);
        // Only the first row of a group can be its binder, because CreateGroupNode appends the
        // binder before the items. If that order changes, this lookup must change too.
        const QModelIndex first = m_model->index(0, 0, group);
        IVMSData* object = m_model->NodeByIndex(first);
        if (object && object->GetObjectID() == VMSType::MapBinder)
            emit m_model->dataChanged(first, first, {Qt::DisplayRole});
    }
}

IVMSDataHIR* DornGroupTreeViewEmap::CreateGroupNode(IVMSData* data)
{
    auto* group = VMSDataCast<IVMSDataGRP>(data);
    if (!group)
        return nullptr;
    IVMSDataHIR* node = IVMSDataHIR::CreateObject();
    node->SetData(group);
    // A group without a binder id, or whose binder cannot be read, still gets its node and items;
    // only the map row is left out.
    if (group->GetEMapBinderID() > 0) {
        INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
        auto binder = KelRefPtr<IVMSDataEMAPBinder>::Adopt(IVMSDataEMAPBinder::CreateObject());
        if (DornGetEMapBinder(app ? app->GetServerHandle() : nullptr, group->GetEMapBinderID(), binder.Get()) == 0) {
            auto child = KelRefPtr<IVMSDataHIR>::Adopt(IVMSDataHIR::CreateObject());
            child->SetData(binder.Get());
            node->AppendChild(child.Get(), false);
        }
    }
    // The mask is fixed, so SetItemTypes has no effect on the nodes built here.
    AppendItemNodes(node, group, VideoItems | AlarmInItems);
    return node;
}

void DornGroupTreeViewEmap::InitData(IVMSList* groups)
{
    if (!groups)
        return;
    // Straight under the root node; the model is rebuilt from it once.
    for (IVMSData* g : groups->GetTable()) {
        // Entries that are not groups come back as null and are skipped.
        auto node = KelRefPtr<IVMSDataHIR>::Adopt(CreateGroupNode(g));
        if (node)
            Root()->AppendChild(node.Get(), false);
    }
    m_model->SetRoot(Root(), true);
    SortIfOrdered();
}

PreviewDragDropMSg* DornGroupTreeViewEmap::GenerateDragMessage(const QModelIndex& index)
{
    IVMSData* object = DragObject(index);
    if (!object)
        return nullptr;
    auto* msg = new PreviewDragDropMSg();
    switch (object->GetObjectID()) {
    case VMSType::GroupAlarmInItem:
        SetGroupItemSource(msg, PreviewDragDropMSg::SourceAlarmIn, static_cast<IVMSDataGRPItem*>(object));
        break;
    case VMSType::GroupVideoItem:
        SetGroupItemSource(msg, PreviewDragDropMSg::SourceGroupChannels, static_cast<IVMSDataGRPItem*>(object));
        break;
    case VMSType::MapBinder:
        msg->SetSourceType(PreviewDragDropMSg::SourceMapBinder);
        msg->SetGroupId(static_cast<IVMSDataEMAPBinder*>(object)->GetGroupId());
        msg->SetIDs({object->GetID()});
        break;
    // A group row ends up here: it yields a message with no source type or ids set by this method,
    // not null.
    default:
        break;
    }
    return msg;
}

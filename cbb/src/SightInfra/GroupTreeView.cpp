#include <SightInfra/GroupTreeView.h>

#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

#include <QStandardItemModel>

namespace INFRA {

namespace {

int KindBit(int kind)
{
    switch (kind) {
    case GroupTreeView::KindVideoFolder: return GroupTreeView::VideoFolder;
    case GroupTreeView::KindAlarmInFolder: return GroupTreeView::AlarmInFolder;
    case GroupTreeView::KindVideoItem: return GroupTreeView::VideoItems;
    case GroupTreeView::KindAlarmInItem: return GroupTreeView::AlarmInItems;
    default: return 0;
    }
}

} // namespace

GroupTreeView::GroupTreeView(QWidget* parent)
    : VMSTreeView(parent)
    , m_videoFolderText(QStringLiteral("K0049_EncodeChannel"))
    , m_alarmFolderText(QStringLiteral("K0050_AlarmIn"))
{
    setItemType(VideoFolder | AlarmInFolder);
}

void GroupTreeView::SetFolderTexts(const QString& video, const QString& alarmIn)
{
    m_videoFolderText = video;
    m_alarmFolderText = alarmIn;
}

QStandardItem* GroupTreeView::MakeFolder(IVMSDataGRP* group, int kind)
{
    auto* folder = new QStandardItem(kind == KindVideoFolder ? m_videoFolderText : m_alarmFolderText);
    folder->setEditable(false);
    folder->setData(qlonglong(reinterpret_cast<quintptr>(group)), Qt::UserRole);
    folder->setData(group->GetObjectID(), ObjectTypeRole);
    folder->setData(kind, KindRole);
    return folder;
}

void GroupTreeView::AddChildren(QStandardItem* row, IVMSDataGRP* group)
{
    const int types = itemType();
    QStandardItem* videoParent = row;
    QStandardItem* alarmParent = row;
    if (types & VideoFolder) {
        videoParent = MakeFolder(group, KindVideoFolder);
        row->appendRow(videoParent);
    }
    if (types & AlarmInFolder) {
        alarmParent = MakeFolder(group, KindAlarmInFolder);
        row->appendRow(alarmParent);
    }
    if (types & VideoItems) {
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
            if (IsExcluded(item))
                continue;
            QStandardItem* r = MakeItem(item);
            r->setData(int(KindVideoItem), KindRole);
            videoParent->appendRow(r);
        }
    }
    if (types & AlarmInItems) {
        for (int i = 0; i < group->GetAlarmInItemCount(); ++i) {
            IVMSDataGRPAlarmInItem* item = group->GetAlarmInItemByIndex(i);
            if (IsExcluded(item))
                continue;
            QStandardItem* r = MakeItem(item);
            r->setData(int(KindAlarmInItem), KindRole);
            alarmParent->appendRow(r);
        }
    }
}

QStandardItem* GroupTreeView::MakeGroupRow(IVMSDataGRP* group)
{
    QStandardItem* row = MakeItem(group);
    row->setEditable(true);
    row->setData(int(KindGroup), KindRole);
    AddChildren(row, group);
    return row;
}

void GroupTreeView::create(IVMSList* groups)
{
    clearModel();
    if (!groups)
        return;
    m_updating = true;
    for (IVMSData* object : groups->GetTable()) {
        auto* group = VMSDataCast<IVMSDataGRP>(object);
        if (group && !IsExcluded(group))
            itemModel()->appendRow(MakeGroupRow(group));
    }
    m_updating = false;
    if (m_visibleMask != -1)
        setVisible(m_visibleMask);
}

int GroupTreeView::getItemType(const QModelIndex& index) const
{
    if (!index.isValid())
        return KindNone;
    return index.data(KindRole).toInt();
}

QStandardItem* GroupTreeView::addItem(IVMSData* object)
{
    auto* group = VMSDataCast<IVMSDataGRP>(object);
    if (!group)
        return nullptr;
    m_updating = true;
    QStandardItem* row = MakeGroupRow(group);
    itemModel()->appendRow(row);
    m_updating = false;
    if (m_visibleMask != -1)
        setVisible(m_visibleMask);
    return row;
}

bool GroupTreeView::deleteItem(IVMSData* group)
{
    if (!group)
        return false;
    QStandardItemModel* m = itemModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        IVMSData* bound = getItemData(m->item(r));
        if (bound && bound->GetObjectID() == group->GetObjectID() && bound->GetID() == group->GetID()) {
            m->removeRow(r);
            return true;
        }
    }
    return false;
}

void GroupTreeView::setItemData(QStandardItem* item, IVMSData* object)
{
    auto* group = VMSDataCast<IVMSDataGRP>(object);
    if (!item || !group)
        return;
    HoldObject(group);
    m_updating = true;
    item->setData(qlonglong(reinterpret_cast<quintptr>(group)), Qt::UserRole);
    item->removeRows(0, item->rowCount());
    AddChildren(item, group);
    m_updating = false;
    if (m_visibleMask != -1)
        setVisible(m_visibleMask);
}

IVMSData* GroupTreeView::GetItemBindingData(const QModelIndex& index) const
{
    return index.isValid() ? getItemData(itemModel()->itemFromIndex(index)) : nullptr;
}

void GroupTreeView::setVisible(int mask)
{
    m_visibleMask = mask;
    QStandardItemModel* m = itemModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStandardItem* group = m->item(r);
        setRowHidden(r, QModelIndex(), false);
        for (int c = 0; c < group->rowCount(); ++c) {
            QStandardItem* child = group->child(c);
            setRowHidden(c, group->index(), !(KindBit(child->data(KindRole).toInt()) & mask));
            for (int g = 0; g < child->rowCount(); ++g)
                setRowHidden(g, child->index(), !(KindBit(child->child(g)->data(KindRole).toInt()) & mask));
        }
    }
}

// --- Check boxes of the playback page's tree ----------------------------------------------

void GroupTreeView::SetCheckVisible(bool visible, Qt::CheckState state)
{
    setCheckable(visible);
    QStandardItemModel* model = itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* top = model->item(r);
        QList<QStandardItem*> rows{top};
        for (int c = 0; c < top->rowCount(); ++c)
            rows << top->child(c);
        for (QStandardItem* row : rows) {
            row->setCheckable(visible);
            if (visible)
                row->setCheckState(state);
            else
                row->setData(QVariant(), Qt::CheckStateRole);
        }
    }
}

bool GroupTreeView::setItemCheckState(unsigned groupId, unsigned chnId, Qt::CheckState state)
{
    QStandardItemModel* model = itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* top = model->item(r);
        IVMSData* group = getItemData(top);
        if (!group || group->GetID() != groupId)
            continue;
        for (int c = 0; c < top->rowCount(); ++c) {
            IVMSData* item = getItemData(top->child(c));
            if (item && item->GetID() == chnId) {
                top->child(c)->setCheckState(state);
                return true;
            }
        }
    }
    return false;
}

// --- Play marks ---------------------------------------------------------------------------

bool GroupTreeView::setItemPlayStatus(unsigned groupId, unsigned chnId, int status)
{
    QStandardItemModel* model = itemModel();
    bool found = false;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* top = model->item(r);
        IVMSData* group = getItemData(top);
        if (!group || group->GetID() != groupId)
            continue;
        // Video items sit under the group or under its video folder.
        QList<QStandardItem*> rows;
        for (int c = 0; c < top->rowCount(); ++c) {
            QStandardItem* child = top->child(c);
            rows << child;
            if (child->data(KindRole).toInt() == KindVideoFolder)
                for (int g = 0; g < child->rowCount(); ++g)
                    rows << child->child(g);
        }
        for (QStandardItem* row : rows) {
            if (row->data(KindRole).toInt() != KindVideoItem)
                continue;
            IVMSData* item = getItemData(row);
            if (!item || item->GetID() != chnId)
                continue;
            // A mark is no check change: the check handling stays out of it.
            const bool updating = m_updating;
            m_updating = true;
            row->setData(status, PlayStatusRole);
            row->setData(status == 1 && !m_playMark.isNull() ? QVariant(m_playMark) : QVariant(), Qt::DecorationRole);
            m_updating = updating;
            found = true;
        }
    }
    return found;
}

} // namespace INFRA

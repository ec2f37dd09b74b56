#include "smart/face/FaceListTree.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

namespace {

QString Utf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), int(s.size()));
}

// The four button lists, built once.
struct TreeButtons
{
    QVector<ActionInfo> device, dynamicOff, dynamicOn, ordinary;

    static const TreeButtons& Get()
    {
        static const TreeButtons buttons = [] {
            auto button = [](const char* icon) { return ActionInfo(20, QString::fromLatin1(icon), QString()); };
            TreeButtons b;
            b.device = {button(":res/default/image/face/plus.png")};
            b.ordinary = {button(":res/default/image/anpr/delete.png"), button(":res/default/image/anpr/edit.png")};
            b.dynamicOff = b.ordinary;
            b.dynamicOff.append(button(":res/default/image/face/pic.png"));
            b.dynamicOn = b.ordinary;
            b.dynamicOn.append(button(":res/default/image/face/pic_hover.png"));
            return b;
        }();
        return buttons;
    }
};

} // namespace

FaceListTreeModel::FaceListTreeModel(QObject* parent)
    : QStandardItemModel(parent)
{
    // clear() deletes the device node; the model forgets it with it.
    connect(this, &QStandardItemModel::modelReset, this, [this] {
        m_device = nullptr;
        m_lists.clear();
    });
}

FaceListTreeModel::~FaceListTreeModel() = default;

QString FaceListTreeModel::RowText(const FACE_LIST_INFO& list)
{
    return Utf8(list.name) + QStringLiteral("(%1)").arg(list.count);
}

void FaceListTreeModel::SetRow(QStandardItem* item, const FACE_LIST_INFO& list)
{
    item->setText(RowText(list));
    item->setData(list.dynamic ? 1 : 2, KindRole);
    item->setData(list.autoImport, AutoImportRole);
}

void FaceListTreeModel::SetDevice(const QString& deviceName, const std::vector<FACE_LIST_INFO>& lists)
{
    // clear() by the caller deleted the old node with the rest of the model.
    m_device = new QStandardItem(deviceName);
    m_device->setEditable(false);
    m_lists.clear();
    for (const FACE_LIST_INFO& l : lists)
        AddList(l);
    appendRow(m_device);
}

void FaceListTreeModel::AddList(const FACE_LIST_INFO& list)
{
    if (!m_device)
        return;
    m_lists.insert(list.id, list);
    auto* item = new QStandardItem;
    item->setEditable(false);
    item->setData(list.id, IdRole);
    SetRow(item, list);
    m_device->appendRow(item);
}

void FaceListTreeModel::RemoveList(uint32_t id)
{
    m_lists.remove(id);
    if (!m_device)
        return;
    for (int r = 0; r < m_device->rowCount(); ++r)
        if (m_device->child(r)->data(IdRole).toUInt() == id) {
            m_device->removeRow(r);
            return;
        }
}

void FaceListTreeModel::GetList(uint32_t id, FACE_LIST_INFO* out) const
{
    const auto it = m_lists.constFind(id);
    if (out && it != m_lists.constEnd())
        *out = *it;
}

void FaceListTreeModel::UpdateList(uint32_t id, const FACE_LIST_INFO& list)
{
    const auto it = m_lists.find(id);
    if (it != m_lists.end())
        *it = list;
    if (!m_device)
        return;
    for (int r = 0; r < m_device->rowCount(); ++r)
        if (m_device->child(r)->data(IdRole).toUInt() == id) {
            SetRow(m_device->child(r), list);
            return;
        }
}

TreeItemDelegate::TreeItemDelegate(QObject* parent)
    : VMSDelegate(nullptr, parent, true)
{
}

TreeItemDelegate::~TreeItemDelegate() = default;

QVector<ActionInfo>* TreeItemDelegate::GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!(option.state & QStyle::State_MouseOver) || !index.isValid())
        return nullptr;
    auto& b = const_cast<TreeButtons&>(TreeButtons::Get());
    if (!index.parent().isValid())
        return &b.device;
    if (index.data(FaceListTreeModel::KindRole).toInt() == 1)
        return index.data(FaceListTreeModel::AutoImportRole).toBool() ? &b.dynamicOn : &b.dynamicOff;
    return &b.ordinary;
}

bool TreeItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (option.rect.contains(mouse->pos())) {
            emit itemDoubleClicked(index);
            return true;
        }
    }
    return VMSDelegate::editorEvent(event, model, option, index);
}

void TreeItemDelegate::drawFocus(QPainter* painter, const QStyleOptionViewItem&, const QRect& rect) const
{
    painter->fillRect(rect, Qt::red);
}

FaceListTree::FaceListTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    connect(this, &QTreeWidget::itemChanged, this, &FaceListTree::onItemChanged);
}

FaceListTree::~FaceListTree() = default;

QTreeWidgetItem* FaceListTree::AddDevice(const QString& deviceName, int deviceId)
{
    auto* device = new QTreeWidgetItem(0);
    device->setText(0, deviceName);
    device->setIcon(0, QIcon(QStringLiteral(":res/default/image/common/device.png")));
    device->setCheckState(0, Qt::Unchecked);
    device->setData(0, Qt::UserRole + 1, deviceId);
    addTopLevelItem(device);
    return device;
}

void FaceListTree::AddListItem(QTreeWidgetItem* device, const QString& name, uint32_t id)
{
    auto* item = new QTreeWidgetItem(0);
    item->setText(0, name);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, Qt::UserRole + 1, id);
    device->addChild(item);
}

QTreeWidgetItem* FaceListTree::AddDeviceLists(const QString& deviceName, int deviceId, const QMap<uint32_t, QString>& lists)
{
    QTreeWidgetItem* device = AddDevice(deviceName, deviceId);
    for (auto it = lists.constBegin(); it != lists.constEnd(); ++it)
        AddListItem(device, it.value(), it.key());
    return device;
}

QTreeWidgetItem* FaceListTree::AddDeviceFaceLists(const QString& deviceName, int deviceId, const std::vector<FACE_LIST_INFO>& lists)
{
    QTreeWidgetItem* device = AddDevice(deviceName, deviceId);
    for (const FACE_LIST_INFO& l : lists)
        AddListItem(device, Utf8(l.name), l.id);
    return device;
}

void FaceListTree::GetCheckedLists(std::map<int, std::vector<uint32_t>>* out) const
{
    if (!out)
        return;
    out->clear();
    for (int d = 0; d < topLevelItemCount(); ++d) {
        const QTreeWidgetItem* device = topLevelItem(d);
        if (device->checkState(0) == Qt::Unchecked)
            continue;
        std::vector<uint32_t>& ids = (*out)[device->data(0, Qt::UserRole + 1).toInt()];
        for (int c = 0; c < device->childCount(); ++c)
            if (device->child(c)->checkState(0) == Qt::Checked)
                ids.push_back(device->child(c)->data(0, Qt::UserRole + 1).toUInt());
    }
}

void FaceListTree::onItemChanged(QTreeWidgetItem* item, int column)
{
    if (!item)
        return;
    const Qt::CheckState state = item->checkState(column);
    if (item->childCount() == 0) {
        QTreeWidgetItem* parent = item->parent();
        if (!parent)
            return;
        int ticked = 0, clear = 0;
        for (int c = 0; c < parent->childCount(); ++c) {
            const Qt::CheckState s = parent->child(c)->checkState(0);
            ticked += s == Qt::Checked;
            clear += s == Qt::Unchecked;
        }
        const int n = parent->childCount();
        const Qt::CheckState parentState = ticked == n ? Qt::Checked : clear == n ? Qt::Unchecked : Qt::PartiallyChecked;
        if (parent->checkState(0) != parentState)
            parent->setCheckState(0, parentState);
        return;
    }
    if (state == Qt::PartiallyChecked)
        return;
    for (int c = 0; c < item->childCount(); ++c)
        if (item->child(c)->checkState(0) != state)
            item->child(c)->setCheckState(0, state);
}

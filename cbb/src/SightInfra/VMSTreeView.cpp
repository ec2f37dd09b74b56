#include <SightInfra/VMSTreeView.h>

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>

#include <QStandardItemModel>

namespace INFRA {

namespace {

bool SameObject(IVMSData* a, IVMSData* b)
{
    return a && b && a->GetObjectID() == b->GetObjectID() && a->GetID() == b->GetID();
}

QString ObjectText(IVMSData* object)
{
    if (auto* dev = VMSDataCast<IVMSDataDEV>(object))
        return dev->GetName();
    if (auto* chn = VMSDataCast<IVMSDataCHN>(object))
        return chn->GetChnName();
    if (auto* port = VMSDataCast<IVMSDataPORT>(object))
        return port->GetPortName();
    if (auto* ips = VMSDataCast<IVMSDataIPS>(object))
        return ips->GetChnName();
    if (auto* grp = VMSDataCast<IVMSDataGRP>(object))
        return grp->GetName();
    if (auto* v = VMSDataCast<IVMSDataGRPVideoItem>(object))
        return v->GetName();
    if (auto* a = VMSDataCast<IVMSDataGRPAlarmInItem>(object))
        return a->GetName();
    return {};
}

} // namespace

VMSTreeView::VMSTreeView(QWidget* parent) : DragableTreeView(parent), m_model(new QStandardItemModel(this))
{
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(m_model);
    connect(m_model, &QStandardItemModel::itemChanged, this, &VMSTreeView::OnItemChanged);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { Report(m_model->itemFromIndex(index), true); });
}

VMSTreeView::~VMSTreeView() = default;

DORN_HANDLE VMSTreeView::ServerHandle() const
{
    Applicatioin* app = Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

void VMSTreeView::HoldObject(IVMSData* object)
{
    if (object)
        m_objects.append(KelRefPtr<IVMSData>::Retain(object));
}

bool VMSTreeView::IsExcluded(IVMSData* object) const
{
    for (const KelRefPtr<IVMSData>& e : m_excluded)
        if (SameObject(e.Get(), object))
            return true;
    return false;
}

QStandardItem* VMSTreeView::MakeItem(IVMSData* object)
{
    m_objects.append(KelRefPtr<IVMSData>::Retain(object));
    auto* item = new QStandardItem(ObjectText(object));
    item->setEditable(false);
    item->setData(qlonglong(reinterpret_cast<quintptr>(object)), Qt::UserRole);
    item->setData(object->GetObjectID(), ObjectTypeRole);
    if (m_checkable) {
        item->setCheckable(true);
        item->setCheckState(m_defaultState);
    }
    return item;
}

void VMSTreeView::create(IVMSList* devices)
{
    clearModel();
    if (!devices)
        return;
    m_updating = true;
    for (IVMSData* object : devices->GetTable())
        if (QStandardItem* row = MakeDeviceRow(object))
            m_model->appendRow(row);
    m_updating = false;
}

QStandardItem* VMSTreeView::MakeDeviceRow(IVMSData* object)
{
    auto* dev = VMSDataCast<IVMSDataDEV>(object);
    if (!dev || IsExcluded(dev) || (m_hideRtsp && dev->GetProtocal().compare("rtsp", Qt::CaseInsensitive) == 0)
        || !createDevice(dev))
        return nullptr;
    const std::pair<int, int (*)(DORN_HANDLE, unsigned, IVMSList*)> kinds[] = {
        {VideoChannels, &DornGetVideoChnList}, {AlarmInputs, &DornGetAlarmInList}, {IpsChannels, &DornGetIpsChnList}};
    DORN_HANDLE h = ServerHandle();
    // The device's combined state is kept by OnItemChanged, not by the item itself.
    QStandardItem* devItem = MakeItem(dev);
    for (const auto& kind : kinds) {
        if (!(m_itemType & kind.first))
            continue;
        KelRefPtr<IVMSList> children = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        kind.second(h, dev->GetID(), children.Get());
        for (IVMSData* child : children->GetTable())
            if (child && !IsExcluded(child)
                && (kind.first != VideoChannels || checkVideoData(dev, child))
                && (kind.first != IpsChannels || checkIpsData(dev, child)))
                devItem->appendRow(MakeItem(child));
    }
    return devItem;
}

int VMSTreeView::DeviceRowOf(IVMSData* device) const
{
    if (!device)
        return -1;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (SameObject(getItemData(m_model->item(r)), device))
            return r;
    return -1;
}

QStandardItem* VMSTreeView::addDevice(IVMSData* device)
{
    if (DeviceRowOf(device) >= 0)
        return nullptr;
    m_updating = true;
    QStandardItem* row = MakeDeviceRow(device);
    if (row)
        m_model->appendRow(row);
    m_updating = false;
    return row;
}

bool VMSTreeView::updateDevice(IVMSData* device)
{
    const int r = DeviceRowOf(device);
    if (r < 0)
        return false;
    m_updating = true;
    const bool expanded = isExpanded(m_model->index(r, 0));
    m_model->removeRow(r);
    // A device the tree now leaves out (an address changed to rtsp) loses its row.
    if (QStandardItem* row = MakeDeviceRow(device)) {
        m_model->insertRow(r, row);
        setExpanded(m_model->index(r, 0), expanded);
    }
    m_updating = false;
    return true;
}

bool VMSTreeView::removeDevice(IVMSData* device)
{
    const int r = DeviceRowOf(device);
    if (r < 0)
        return false;
    m_model->removeRow(r);
    return true;
}

void VMSTreeView::clearModel()
{
    m_model->clear();
    m_objects.clear();
}

void VMSTreeView::SetAllItemCheckState(Qt::CheckState state)
{
    m_updating = true;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStandardItem* dev = m_model->item(r);
        if (!dev->isCheckable())
            continue;
        dev->setCheckState(state);
        for (int c = 0; c < dev->rowCount(); ++c)
            dev->child(c)->setCheckState(state);
    }
    m_updating = false;
}

void VMSTreeView::setExcludeItem(IVMSData* object)
{
    if (object)
        m_excluded.append(KelRefPtr<IVMSData>::Retain(object));
}

void VMSTreeView::filterItem(const QString& text)
{
    const QString t = text.trimmed();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStandardItem* dev = m_model->item(r);
        const bool devMatches = dev->text().contains(t, Qt::CaseInsensitive);
        bool anyChild = false;
        for (int c = 0; c < dev->rowCount(); ++c) {
            const bool shown = devMatches || dev->child(c)->text().contains(t, Qt::CaseInsensitive);
            setRowHidden(c, dev->index(), !shown);
            anyChild |= shown;
        }
        setRowHidden(r, QModelIndex(), !(devMatches || anyChild));
    }
}

QStandardItem* VMSTreeView::getItem(IVMSData* object) const
{
    if (!object)
        return nullptr;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStandardItem* dev = m_model->item(r);
        if (SameObject(getItemData(dev), object))
            return dev;
        for (int c = 0; c < dev->rowCount(); ++c)
            if (SameObject(getItemData(dev->child(c)), object))
                return dev->child(c);
    }
    return nullptr;
}

IVMSData* VMSTreeView::getItemData(QStandardItem* item) const
{
    return item ? reinterpret_cast<IVMSData*>(quintptr(item->data(Qt::UserRole).toLongLong())) : nullptr;
}

IVMSData* VMSTreeView::getCurrentItemData() const
{
    return getItemData(m_model->itemFromIndex(currentIndex()));
}

QString VMSTreeView::getItemText(QStandardItem* item) const
{
    return item ? item->text() : QString();
}

int VMSTreeView::getCheckedItems(IVMSList* out, bool devices) const
{
    if (!out)
        return 0;
    int count = 0;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStandardItem* dev = m_model->item(r);
        if (devices && dev->checkState() == Qt::Checked) {
            out->Add(getItemData(dev));
            ++count;
        }
        for (int c = 0; c < dev->rowCount(); ++c) {
            if (dev->child(c)->checkState() == Qt::Checked) {
                out->Add(getItemData(dev->child(c)));
                ++count;
            }
        }
    }
    return count;
}

int VMSTreeView::CheckedChildCount() const
{
    int count = 0;
    for (int r = 0; r < m_model->rowCount(); ++r)
        for (int c = 0; c < m_model->item(r)->rowCount(); ++c)
            count += m_model->item(r)->child(c)->checkState() == Qt::Checked;
    return count;
}

void VMSTreeView::OnItemChanged(QStandardItem* item)
{
    if (m_updating || !item || !item->isCheckable())
        return;
    m_updating = true;
    if (!item->parent()) {
        // A device row passes its state on to its children (not the mixed state of its own).
        if (item->checkState() != Qt::PartiallyChecked)
            for (int c = 0; c < item->rowCount(); ++c)
                item->child(c)->setCheckState(item->checkState());
    }
    bool refused = false;
    if (m_maxChecked > 0 && CheckedChildCount() > m_maxChecked) {
        // Undo the check: every child of this row (or the row itself) goes back to unchecked.
        if (!item->parent())
            for (int c = 0; c < item->rowCount(); ++c)
                item->child(c)->setCheckState(Qt::Unchecked);
        item->setCheckState(Qt::Unchecked);
        refused = true;
    }
    // The device row shows the combined state of its children.
    if (QStandardItem* dev = item->parent() ? item->parent() : item) {
        int checked = 0;
        for (int c = 0; c < dev->rowCount(); ++c)
            checked += dev->child(c)->checkState() == Qt::Checked;
        if (dev->rowCount() > 0)
            dev->setCheckState(checked == 0 ? Qt::Unchecked
                               : checked == dev->rowCount() ? Qt::Checked : Qt::PartiallyChecked);
    }
    m_updating = false;
    if (refused)
        emit sigMaxChecked();
    else
        Report(item, false);
}

void VMSTreeView::Report(QStandardItem* item, bool clicked)
{
    IVMSData* object = getItemData(item);
    if (!object)
        return;
    const bool isDevice = object->GetObjectID() == VMSType::Device;
    const uint devId = isDevice ? object->GetID() : object->GetRelateDataID(VMSType::Device);
    const uint chnId = isDevice ? 0 : object->GetID();
    const int state = item->isCheckable() ? int(item->checkState()) : -1;
    if (clicked)
        emit itemClicked(object->GetObjectID(), devId, chnId, state);
    else
        emit itemChecked(object->GetObjectID(), devId, chnId, state);
}

} // namespace INFRA

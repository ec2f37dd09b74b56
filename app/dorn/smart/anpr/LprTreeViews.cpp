/*
 * Fills and runs two trees with check boxes: a device with its channels, and nested plate
 * libraries. Both build standard items from data objects, and in both a changed tick enters
 * OnDataChanged, which carries it to children or parents while the model's signals are blocked.
 * Callers read the result from the items' check states. The device tree copies what it needs into
 * its items, while the library tree stores node addresses and therefore holds a reference on the
 * root.
 */
#include "smart/anpr/LprTreeViews.h"

#include "smart/anpr/LprData.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>

#include <QHeaderView>
#include <QStandardItemModel>

#include <functional>

namespace {

DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// Children are visited even below an item that has no check box; only that item's own state is
// left alone.
void SetDown(QStandardItem* item, Qt::CheckState state)
{
    for (int r = 0; r < item->rowCount(); ++r)
        SetDown(item->child(r), state);
    if (item->isCheckable())
        item->setCheckState(state);
}

// Goes from the nearest parent outwards, because each level is worked out from the states of the
// level below, which must already be up to date.
void SetUp(QStandardItem* item)
{
    for (QStandardItem* parent = item->parent(); parent; parent = parent->parent())
        parent->setCheckState(LprChildrenState(parent));
}

QStandardItem* NewItem(const QString& text, const QString& icon)
{
    auto* item = new QStandardItem(QIcon(icon), text);
    item->setToolTip(text);
    item->setCheckable(true);
    item->setEditable(false);
    return item;
}

} // namespace

// A null or childless parent counts as checked. Otherwise one partial child, or a ticked and an
// unticked one together, settles it as partial: checked, unchecked, checked is decided at the
// second child.
Qt::CheckState LprChildrenState(const QStandardItem* parent)
{
    if (!parent || parent->rowCount() == 0)
        return Qt::Checked;
    bool ticked = false, unticked = false;
    for (int r = 0; r < parent->rowCount(); ++r) {
        const Qt::CheckState s = parent->child(r)->checkState();
        if (s == Qt::PartiallyChecked)
            return Qt::PartiallyChecked;
        ticked |= s == Qt::Checked;
        unticked |= s == Qt::Unchecked;
        if (ticked && unticked)
            return Qt::PartiallyChecked;
    }
    return unticked ? Qt::Unchecked : Qt::Checked;
}

// --- LprDevModelView ---------------------------------------------------------------------

LprDevModelView::LprDevModelView(QWidget* parent)
    : QTreeView(parent)
    , m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("LprDevModelView"));
    setModel(m_model);
    header()->hide();
    connect(m_model, &QStandardItemModel::dataChanged, this, &LprDevModelView::OnDataChanged);
}

QString LprDevModelView::ChannelIcon(int status)
{
    return status == 2 ? QStringLiteral(":res/default/image/common/chn_video_online.png")
                       : QStringLiteral(":res/default/image/common/chn_video.png");
}

void LprDevModelView::SetDevice(IVMSData* device)
{
    // Cleared before the cast, so null or an object that is no device leaves an empty tree.
    m_model->clear();
    auto* dev = dynamic_cast<IVMSDataDEV*>(device);
    if (!dev)
        return;
    m_deviceId = int(dev->GetID());
    QStandardItem* top = NewItem(dev->GetName(), QStringLiteral(":res/default/image/common/device.png"));
    top->setData(m_deviceId, IdRole);
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVideoChnList(Server(), dev->GetID(), list.Get());
    // These pointers are used only while the list is in scope; the items keep name, icon and
    // index, not the row.
    QList<IVMSDataCHN*> channels;
    for (IVMSData* d : list->GetTable()) {
        if (auto* c = dynamic_cast<IVMSDataCHN*>(d))
            channels.append(c);
    }
    for (IVMSDataCHN* c : channels) {
        // Index 0 gets no item, so GetSelection has no channel 0 to report.
        if (c->GetChnIndex() == 0)
            continue;
        QStandardItem* item = NewItem(c->GetChnName(), ChannelIcon(c->GetChnStatus()));
        item->setData(c->GetChnIndex(), IdRole);
        top->appendRow(item);
    }
    // Attached only once complete, so setting up the items does not set off OnDataChanged. With no
    // channels the device item stands alone.
    m_model->appendRow(top);
    expandAll();
}

// Either output may be null, and both are reset first, so a failure leaves -1 and an empty list.
// Device 3 with channels 1, 2 and 5, of which 1 and 5 are ticked, gives 3, {1, 5} and 0. The
// result is also 0 when nothing is ticked.
int LprDevModelView::GetSelection(int* deviceId, QList<int>* channels) const
{
    if (deviceId)
        *deviceId = -1;
    if (channels)
        channels->clear();
    if (m_model->rowCount() == 0)
        return -1;
    QStandardItem* top = m_model->item(0);
    if (!top)
        return -2;
    if (deviceId)
        *deviceId = top->data(IdRole).toInt();
    for (int r = 0; r < top->rowCount(); ++r) {
        if (channels && top->child(r)->checkState() == Qt::Checked)
            channels->append(top->child(r)->data(IdRole).toInt());
    }
    return 0;
}

void LprDevModelView::UpdateChannelState(int deviceId, int chnIndex, int status)
{
    // The row count matters as well as the number: after a clear without a new device, m_deviceId
    // still holds the last one.
    if (deviceId != m_deviceId || m_model->rowCount() == 0)
        return;
    QStandardItem* top = m_model->item(0);
    for (int r = 0; top && r < top->rowCount(); ++r) {
        if (top->child(r)->data(IdRole).toInt() == chnIndex) {
            top->child(r)->setIcon(QIcon(ChannelIcon(status)));
            return;
        }
    }
}

void LprDevModelView::OnDataChanged(const QModelIndex& first, const QModelIndex&, const QVector<int>& roles)
{
    // Changes of icon, as from UpdateChannelState, end here; only ticks spread.
    if (!roles.contains(Qt::CheckStateRole))
        return;
    QStandardItem* item = m_model->itemFromIndex(first);
    if (!item)
        return;
    // Each setCheckState below would otherwise enter this slot again. The view does not hear the
    // blocked changes either, hence the explicit repaint at the end.
    m_model->blockSignals(true);
    if (item->hasChildren())
        SetDown(item, item->checkState());
    else
        SetUp(item);
    m_model->blockSignals(false);
    viewport()->update();
}

// --- LprPLibModelView --------------------------------------------------------------------

LprPLibModelView::LprPLibModelView(QWidget* parent)
    : QTreeView(parent)
    , m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("LprPLibModelView"));
    setModel(m_model);
    header()->hide();
    connect(m_model, &QStandardItemModel::dataChanged, this, &LprPLibModelView::OnDataChanged);
}

LprPLibModelView::~LprPLibModelView()
{
    if (m_root)
        m_root->Release();
}

// The items go first because they hold bare node addresses. The new root is referenced before the
// old one is released, so passing the current root again cannot drop its last reference in
// between.
void LprPLibModelView::SetLibraries(IVMSDataPLIB* root)
{
    m_model->clear();
    if (root)
        root->AddRef();
    if (m_root)
        m_root->Release();
    m_root = root;
    if (!root)
        return;
    // A std::function lets the lambda call itself. The root gets no item of its own; its children
    // become the top level. A child of another class is skipped with all below it.
    std::function<void(IVMSDataPLIB*, QStandardItem*)> fill = [&](IVMSDataPLIB* node, QStandardItem* parent) {
        IVMSArray* children = node->GetChildren();
        for (int i = 0; children && i < children->GetCount(); ++i) {
            auto* child = dynamic_cast<IVMSDataPLIB*>(children->Get(i));
            if (!child)
                continue;
            QStandardItem* item = NewItem(child->GetName().ToQString(), QStringLiteral(":res/default/image/group/group.png"));
            // The address is stored as a number without a reference of its own; LibraryAt turns it
            // back.
            item->setData(QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(child)), NodeRole);
            parent->appendRow(item);
            fill(child, item);
        }
    };
    fill(root, m_model->invisibleRootItem());
    expandAll();
}

// Null when the first item is asked for and the tree is empty, so callers check it.
QStandardItem* LprPLibModelView::ParentItem(bool underFirst) const
{
    return underFirst ? m_model->item(0) : m_model->invisibleRootItem();
}

// Looks at one level only, the direct children of the chosen parent. Partly ticked and hidden rows
// are left out.
int LprPLibModelView::GetSelectedLibraries(bool underFirst, IVMSList* out) const
{
    if (!model() || !out)
        return -1;
    QStandardItem* parent = ParentItem(underFirst);
    if (!parent)
        return 0;
    // For the invisible root this index is invalid, which is how isRowHidden addresses top-level
    // rows.
    const QModelIndex parentIndex = parent->index();
    for (int r = 0; r < parent->rowCount(); ++r) {
        QStandardItem* item = parent->child(r);
        if (!item->isCheckable() || item->checkState() != Qt::Checked || isRowHidden(r, parentIndex))
            continue;
        if (IVMSDataPLIB* node = LibraryAt(item->index()))
            out->Add(node, false, false);
    }
    return 0;
}

IVMSDataPLIB* LprPLibModelView::LibraryAt(const QModelIndex& index) const
{
    if (!model() || !index.isValid())
        return nullptr;
    return reinterpret_cast<IVMSDataPLIB*>(quintptr(index.data(NodeRole).toULongLong()));
}

// Only adds ticks: items not named keep theirs, and unknown names are ignored. Signals are not
// blocked here, so each new tick spreads through OnDataChanged.
void LprPLibModelView::CheckByNames(bool underFirst, const QStringList& names)
{
    QStandardItem* parent = ParentItem(underFirst);
    for (int r = 0; parent && r < parent->rowCount(); ++r) {
        IVMSDataPLIB* node = LibraryAt(parent->child(r)->index());
        if (node && names.contains(node->GetName().ToQString()))
            parent->child(r)->setCheckState(Qt::Checked);
    }
}

void LprPLibModelView::OnDataChanged(const QModelIndex& first, const QModelIndex&, const QVector<int>& roles)
{
    if (!roles.contains(Qt::CheckStateRole))
        return;
    QStandardItem* item = m_model->itemFromIndex(first);
    IVMSDataPLIB* node = item ? LibraryAt(first) : nullptr;
    if (!node)
        return;
    m_model->blockSignals(true);
    // The node's action mask sets the direction, not whether it has children as in the device
    // tree. A nonzero mask updates the parents and leaves the children; zero passes the tick down
    // and leaves the parents.
    if (node->GetActionMask() != 0)
        SetUp(item);
    else
        SetDown(item, item->checkState());
    m_model->blockSignals(false);
    viewport()->update();
}

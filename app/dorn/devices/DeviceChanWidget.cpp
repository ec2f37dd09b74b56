/*
 * Fills a filterable device tree from the server and keeps it in step. The init handler fetches
 * the devices in one batch, drops the servers and gives the rest to the tree. Later notices carry
 * one object at a time and are sorted by category and code into row adds, removals and updates,
 * with the same server test on the add path. A reset empties the tree, and a double click leaves
 * the widget as signals.
 */
#include "devices/DeviceChanWidget.h"

#include "core/VMSAppEvent.h"
#include "devices/DevNodeCreator.h"
#include "devices/DornDeviceTreeView.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornDragDropMessage.h>
#include <SightInfra/LineEditIgnoreDrop.h>

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QVBoxLayout>

namespace {

// Recording and event servers have no channels to pick, whether they come with the first load
// or are added later.
bool IsServer(const IVMSDataDEV* device)
{
    return device->GetType() == IVMSDataDEV::RecordServer || device->GetType() == IVMSDataDEV::EventServer;
}

} // namespace

// The two categories named here are the ones OnDataChangeEvent has cases for, so a further
// category needs a change in both places.
DeviceChanWidget::DeviceChanWidget(QWidget* parent)
    : INFRA::VMSPermWidget(parent),
      DornDispatcher(QStringLiteral("DeviceChanWidget"), {VMSCategory::Device, VMSCategory::Channel}, true)
{
    setMaximumWidth(275);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    m_filterEdit = new INFRA::LineEditIgnoreDrop(this);
    m_filterEdit->setPlaceholderText(QCoreApplication::translate("PageGroupManager", "K0624_Filter"));
    m_filterEdit->setMinimumSize(0, 32);
    // 16777215 is Qt's "no limit" size, so the width stays free while the equal minimum and
    // maximum fix the height at 32.
    m_filterEdit->setMaximumSize(16777215, 32);
    m_filterEdit->setText(QString());
    m_filterEdit->setMaxLength(64);
    layout->addWidget(m_filterEdit);

    m_tree = new DornDeviceTreeView(this);
    m_tree->SetNodeFlags(DevNodeCreator::VideoChannels);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_tree);
    layout->setStretch(0, 0);
    // The tree takes all spare height; with stretch 0 the filter line keeps its own.
    layout->setStretch(1, 1);

    connect(m_filterEdit, &QLineEdit::textChanged, m_tree, &DornDeviceTreeView::Filter);
    connect(m_tree, &QAbstractItemView::doubleClicked, this, &DeviceChanWidget::treeViewDoubleClicked);
}

DeviceChanWidget::~DeviceChanWidget()
{
    // Done in this body because, once it ends, virtual calls no longer reach this class's event
    // handlers and the tree is about to go.
    Unregister();
}

void DeviceChanWidget::SetNodeCreator(DevNodeCreator* creator)
{
    m_tree->SetNodeCreator(creator);
}

void DeviceChanWidget::SetNodeFlags(int flags)
{
    m_tree->SetNodeFlags(flags);
}

QList<QModelIndex> DeviceChanWidget::SelectedIndexes() const
{
    QList<QModelIndex> result;
    // A view without a model has no selection model; the result is then empty.
    if (!m_tree->selectionModel())
        return result;
    // The parent is tested too: a channel that passes the filter itself is still left out when its
    // device row is hidden.
    for (const QModelIndex& index : m_tree->selectionModel()->selectedIndexes())
        if (!m_tree->IsFilteredOut(index) && !m_tree->IsFilteredOut(index.parent()))
            result.append(index);
    return result;
}

QModelIndex DeviceChanWidget::CurrentIndex() const
{
    return m_tree->currentIndex();
}

int DeviceChanWidget::OnDataInitEvent(VMSAppEvent* event)
{
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // A failure leaves the list, and so the tree, empty.
    DornBatchGetDev(DevNodeCreator::ServerHandle(), list.Get());
    // Recording and event servers are never picked.
    for (int i = list->GetCount() - 1; i >= 0; --i) {
        // Walking from the end keeps the indexes still to visit valid: deleting entry 4 shifts
        // just the entries behind it, which are already checked. Entries that are not devices go
        // as well.
        auto* device = VMSDataCast<IVMSDataDEV>(list->GetDataByIndex(i));
        if (!device || IsServer(device))
            list->DelAt(i);
    }
    m_tree->AddDevices(list.Get());
    return DornDispatcher::OnDataInitEvent(event);
}

int DeviceChanWidget::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return 0;
    IVMSData* object = event->GetData();
    // Null when the notice has no second object or one of another type; an update without the
    // earlier state is then passed over.
    auto* previous = dynamic_cast<IVMSData*>(event->GetSecond());
    // Codes as the branches read them: 0 added, 1 removed, 2 changed. Other codes change nothing.
    const int kind = event->GetCode();
    switch (event->GetSingleId()) {
    case VMSCategory::Device: {
        auto* device = VMSDataCast<IVMSDataDEV>(object);
        auto* before = VMSDataCast<IVMSDataDEV>(previous);
        if (kind == 0 && device) {
            if (!IsServer(device))
                m_tree->AddDevice(device);
        } else if (kind == 1 && object) {
            m_tree->RemoveDevice(device);
            // Raised after the row is gone, so a directly connected listener finds the tree
            // without the device. Servers are reported too, although the load and the add branch
            // keep them out of the tree.
            emit sigDeviceDelete(object->GetID());
        } else if (kind == 2 && device && before) {
            // With an equal count the row is updated in place. If the count goes from 4 to 8, the
            // row is removed and added again.
            if (device->GetChanNumber() == before->GetChanNumber()) {
                m_tree->UpdateDevice(device, before);
            } else {
                // Another channel count: rebuild the row with its new children.
                m_tree->RemoveDevice(before);
                // The type is tested on the new state, so a device that now reports itself as a
                // server stays removed.
                if (!IsServer(device))
                    m_tree->AddDevice(device);
            }
            update();
        }
        break;
    }
    case VMSCategory::Channel:
        // Just changes are followed here; other codes for a channel are passed over.
        if (kind == 2)
            m_tree->OnChannelChanged(object, previous);
        break;
    default:
        break;
    }
    return 0;
}

int DeviceChanWidget::OnDataResetEvent(VMSAppEvent* event)
{
    // Nothing loaded yet: nothing to drop.
    if (IsDataPending())
        return 0;
    m_tree->Clear();
    return DornDispatcher::OnDataResetEvent(event);
}

void DeviceChanWidget::treeViewDoubleClicked(QModelIndex index)
{
    // Sent for whatever row was clicked, before the drag message is built; OnAddChannel follows
    // only when that message is valid.
    emit sigDoubleClicked(index);
    KelRefPtr<DornDragDropMessage> message = KelRefPtr<DornDragDropMessage>::Adopt(m_tree->GenerateDragMessage(index));
    if (message && message->IsValid())
        emit OnAddChannel(QString::fromUtf8(QByteArray::fromStdString(message->ToJsonString())));
}

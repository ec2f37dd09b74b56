// The e-map page's map display and items: showing a map and going back, adding items and hot
// zones, the items' and tree's channel states, and the alarms that make items and maps blink.
#include "emap/PageEMapCtrlView.h"
#include "emap/PageEMapCtrlViewSupport.h"

#include "cells/PreviewDlg.h"
#include "core/CVMSApplication.h"
#include "core/MessageCenter.h"
#include "core/TaskRun.h"
#include "core/VMSAppEvent.h"
#include "emap/AddHotzone.h"
#include "emap/EMapDrawArea.h"
#include "emap/EMapImageCtrl.h"
#include "emap/EMapItem.h"
#include "emap/EMapLogging.h"
#include "emap/EmGalleryItem.h"
#include "emap/EmGalleryWidget.h"
#include "emap/PicEditDlg.h"
#include "groups/DornGroupTreeViewEmap.h"

#include <KelBase/KelRefPtr.h>
#include <PellEvent/PellEvent.h>
#include <Platform/Platform.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataEMAP.h>
#include <SightCore/VMSDataHIR.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/HelperWidget.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSDelegate.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSTreeModel.h>
#include <SightInfra/VMSUtility.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QTimerEvent>
#include <QVBoxLayout>

using namespace EMapCtrlSupport;

namespace {
// Shared by all pages and read when StartBlink starts the timer, so a change takes effect with the
// next start and not on a running timer.
int s_blinkInterval = PageEMapCtrlView::BlinkIntervalMs;
// Binders whose overview node is flashing now. FlashOverviewNode adds to it and
// OnAlarmAnimationStoped removes, which prevents overlapping animations on one node.
QSet<int> s_flashingBinders;
} // namespace

void PageEMapCtrlView::SetBlinkInterval(int ms)
{
    // Zero or a negative value restores the default interval.
    s_blinkInterval = ms > 0 ? ms : BlinkIntervalMs;
}

const QSet<int>& PageEMapCtrlView::FlashingBinders()
{
    return s_flashingBinders;
}

// --- Display and navigation ---------------------------------------------------------------

QModelIndex PageEMapCtrlView::GroupIndex(int groupId) const
{
    for (int r = 0; r < m_treeModel->rowCount(m_tree->RootIndex()); ++r) {
        const QModelIndex i = m_treeModel->index(r, 0, m_tree->RootIndex());
        IVMSData* d = m_treeModel->NodeByIndex(i);
        // The type is compared as well as the id, because ids are looked up per object type. Just
        // the rows directly below the root are searched, and an unknown group gives an invalid
        // index.
        if (d && d->GetObjectID() == VMSType::Group && int(d->GetID()) == groupId)
            return i;
    }
    return QModelIndex();
}

// Takes the "on the map" marks off the rows of the group in m_groupId. ShowMap relies on calling
// this before it changes m_groupId, otherwise the marks of the group being left would remain.
void PageEMapCtrlView::ClearTreeMarks()
{
    const QModelIndex g = GroupIndex(m_groupId);
    IVMSDataHIR* node = m_treeModel->HierarchyNode(g);
    if (!node)
        return;
    for (const KelRefPtr<IVMSDataHIR>& child : node->Children())
        child->SetPlayStatus(0);
}

// Shows the map of a binder: reads the binder and its map, sets the picture, places the permitted
// items and updates the history. A binder id of 0 or less, or one whose binder, map or picture
// cannot be read, leads to ClearMap. Callers that want the back button must switch it on
// afterwards, since it is hidden here.
void PageEMapCtrlView::ShowMap(int binderId, bool resetHistory)
{
    ClearTreeMarks();
    ShowMapPanel();
    m_mapView->showBackButton(false);
    auto binder = Make<IVMSDataEMAPBinder>();
    auto map = Make<IVMSDataEMAP>();
    // The order matters: each read needs the id that the previous one supplied, and the first
    // failure skips the rest.
    if (binderId <= 0 || DornGetEMapBinder(Server(), unsigned(binderId), binder.Get()) != 0 ||
        binder->GetMapId() <= 0 || DornGetEMap(Server(), unsigned(binder->GetMapId()), map.Get()) != 0) {
        ClearMap();
        return;
    }
    if (binderId != m_binderId || !m_mapView->hasMap()) {
        CKelString bytes;
        QImage image;
        // The stored bytes must pass the same size check as a file picked in the dialog before
        // they are decoded. If a step fails, the image stays null and the map is cleared.
        if (bytes.BASE64Decode(map->Data().GetBuffer(), map->Data().GetLength()) &&
            PicEditDlg::PictureSizeAllowed(bytes.ToByteArray()))
            image.loadFromData(bytes.ToByteArray(), "JPG");
        if (image.isNull()) {
            ClearMap();
            return;
        }
        m_mapView->setPicture(image);
    }
    // Must be worked out before m_binderId is overwritten below.
    const bool changed = binderId != m_binderId;
    m_groupId = int(binder->GetGroupId());
    m_mapId = binder->GetMapId();
    m_lastBinderId = m_binderId;
    m_binderId = binderId;
    ShowEditButtons(m_editMode);
    if (changed)
        m_blinking.clear();
    BuildMapGraph();
    bool refused = false;
    for (int i = 0; i < binder->GetVideoChnCount(); ++i) {
        const EMapPointItem p = binder->FindVideoChnByIndex(i);
        // Points the user may not use are left out, and OnSave puts them back into the binder so
        // that saving does not lose them.
        if (MayUse(p.id, p.groupId, false))
            AddMapItem(1, p, false, true);
        else
            refused = true;
    }
    for (int i = 0; i < binder->GetAlarmPortCount(); ++i) {
        const EMapPointItem p = binder->FindAlarmPortByIndex(i);
        if (MayUse(p.id, p.groupId, true))
            AddMapItem(2, p, false, true);
        else
            refused = true;
    }
    for (int i = 0; i < binder->GetHotZoneCount(); ++i)
        AddMapItem(3, binder->FindHotZoneByIndex(i), false, true);
    // One message after both loops, however many points were left out.
    if (refused)
        Notify(tr("K2356_Fail"), tr("K0215_TheresChannelNoAuth"), 1);
    if (resetHistory)
        m_history.clear();
    // Reloading the same map, as RefreshMode does, must not add it twice. With [3, 7], showing 7
    // again leaves the list alone, while showing 9 makes it [3, 7, 9].
    if (m_history.isEmpty() || m_history.last() != binderId)
        m_history.append(binderId);
    // Runs after the items are placed, because it sets the icons of items found on the view and
    // marks their rows in the tree.
    RefreshItemStates(nullptr);
    m_mapView->updateSectorVisibility();
    ApplyEditMode();
}

// Leaves the page without a map. Binder and map ids become 0, and m_groupId falls back to the
// group selected in the tree. The history is not touched.
void PageEMapCtrlView::ClearMap()
{
    m_mapView->clearPicture();
    m_binderId = 0;
    m_groupId = CurrentGroupId();
    m_mapId = 0;
    ShowEditButtons(false);
    DeletePreviewDialogs();
}

// Opens a map by its binder and moves the tree's selection to the group that owns it. Returns -1
// when the binder or its group is not in the store, else 0. The history is kept, so the new map is
// appended to the trail.
int PageEMapCtrlView::OpenMap(int binderId)
{
    auto binder = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::MapBinder, unsigned(binderId)));
    auto* b = VMSDataCast<IVMSDataEMAPBinder>(binder.Get());
    if (!b)
        return -1;
    auto group = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Group, b->GetGroupId()));
    if (!group)
        return -1;
    const QModelIndex index = GroupIndex(int(b->GetGroupId()));
    if (index.isValid()) {
        ShowMap(binderId, false);
        m_tree->setCurrentIndex(index);
    }
    return 0;
}

void PageEMapCtrlView::showMapSlot(int binderid)
{
    // ShowMap hides the back button, so it is switched on after the map has been opened.
    if (OpenMap(binderid) != -1)
        m_mapView->showBackButton(true);
}

// Goes one step back in the trail. From [3, 7, 9] the 9 is removed and 7 is shown; ShowMap finds 7
// already last and adds nothing, which leaves [3, 7] and a visible back button. A single entry is
// not removed but shown again.
void PageEMapCtrlView::BacktolastMap()
{
    qCDebug(lcDornEMap) << "map history" << m_history;
    if (m_history.size() > 1)
        m_history.removeLast();
    if (m_history.isEmpty())
        return;
    const int binderId = m_history.last();
    auto binder = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::MapBinder, unsigned(binderId)));
    auto* b = VMSDataCast<IVMSDataEMAPBinder>(binder.Get());
    if (!b)
        return;
    const QModelIndex index = GroupIndex(int(b->GetGroupId()));
    if (index.isValid()) {
        ShowMap(binderId, false);
        m_tree->setCurrentIndex(index);
    }
    if (m_history.size() > 1)
        m_mapView->showBackButton(true);
}

void PageEMapCtrlView::selectGroup(const QModelIndex&)
{
    // Selecting a group starts a new trail. The binder is taken from the tree's current group and
    // not from the index passed in.
    ShowMap(CurrentGroupBinderId(), true);
    ApplyEditMode();
}

// Places one item on the view. The kind is 1 for a camera, 2 for an alarm input and 3 for a hot
// zone; loading is true for points that come from the stored binder. An item already on the view
// is just moved. The object found for a new item is handed on to addItem with its reference, so
// the early exits below must release it themselves.
void PageEMapCtrlView::AddMapItem(int kind, const EMapPointItem& point, bool fromView, bool loading)
{
    if (EMapItem* existing = m_mapView->findItem(int(point.id), kind)) {
        m_mapView->placeItem(existing, int(point.x), int(point.y), fromView);
        return;
    }
    QString name;
    IVMSData* data = nullptr;
    switch (ItemObjectType(kind)) {
    case VMSType::GroupVideoItem: {
        IVMSDataGRPVideoItem* item = FindVideoItem(int(point.groupId), int(point.id));
        if (!item)
            return;
        // A map takes cameras of its own group alone; an item of another group is released and
        // ignored.
        if (int(item->GetGroupId()) != m_groupId) {
            item->Release();
            return;
        }
        name = item->GetName();
        data = item;
        break;
    }
    case VMSType::GroupAlarmInItem: {
        IVMSDataGRPAlarmInItem* item = FindAlarmInItem(int(point.groupId), int(point.id));
        if (!item)
            return;
        // The same group rule for alarm inputs.
        if (int(item->GetGroupId()) != m_groupId) {
            item->Release();
            return;
        }
        name = item->GetName();
        data = item;
        break;
    }
    case VMSType::MapBinder: {
        IVMSData* obj = DornGetVMSObject(Server(), VMSType::MapBinder, point.id);
        auto* binder = VMSDataCast<IVMSDataEMAPBinder>(obj);
        if (!binder) {
            // An object of another type still carries a reference that has to be given back.
            if (obj)
                obj->Release();
            return;
        }
        name = MapName(binder->GetMapId());
        // A zone that is being added must lead to a map that may be linked. Stored zones skip the
        // test and the graph update, as ShowMap has just rebuilt the graph.
        if (!loading) {
            if (!IsLinkableMap(int(point.id))) {
                obj->Release();
                return;
            }
            // m_mapIndex gives the target's position in m_mapGraph. Recording the current map as a
            // parent lets the graph know of the link before the binder is saved.
            const auto it = m_mapIndex.constFind(int(point.id));
            if (it != m_mapIndex.constEnd())
                m_mapGraph[*it].parents.append(m_binderId);
        }
        data = obj;
        break;
    }
    default:
        return;
    }
    m_mapView->addItem(name, kind, point, data, fromView);
}

// Handles an item dropped on the map. The message names the source type, the group and the ids, of
// which the first is used. After the permission check the item is placed and, for a camera, its
// icon is brought up to date.
void PageEMapCtrlView::OnAddItem(const QPoint& pos, const QString& message)
{
    auto msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg);
    if (msg->LoadJsonString(message.toStdString()) != 0)
        qCDebug(lcDornEMap, "PageEMapCtrlView::OnAddItem !OnAddChannel- error data");
    const int source = msg->GetSoruceType();
    const unsigned group = msg->GetGroupId();
    if (msg->GetIDs().isEmpty())
        return;
    const unsigned id = msg->GetIDs().first();
    // Source type 2 is an alarm input, which MayUse is told through its last argument.
    if (!MayUse(id, group, source == 2)) {
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    EMapPointItem point;
    point.id = id;
    point.groupId = group;
    point.x = pos.x();
    point.y = pos.y();
    // The source types 1, 2 and 3 have the same numbers as AddMapItem's kinds, so 2 and 3 are
    // passed straight through below.
    if (source == 1) {
        AddMapItem(1, point, true, false);
        // The tree's item carries the channel's state (the stored group keeps none).
        IVMSDataHIR* node = m_treeModel->HierarchyNode(GroupIndex(int(group)));
        IVMSDataGRPItem* shown = nullptr;
        if (node) {
            for (const KelRefPtr<IVMSDataHIR>& child : node->Children()) {
                auto* item = GroupItem(child->GetSafeData());
                if (item && item->GetObjectID() == VMSType::GroupVideoItem && item->GetID() == id)
                    shown = item;
            }
        }
        if (shown) {
            RefreshItemState(shown);
        } else {
            // The camera has no row in the tree, so the stored item is used instead.
            // RefreshItemState accepts null if that is not found either.
            auto item = KelRefPtr<IVMSDataGRPVideoItem>::Adopt(FindVideoItem(int(group), int(id)));
            RefreshItemState(item.Get());
        }
    } else if (source == 2 || source == 3) {
        AddMapItem(source, point, true, false);
    } else {
        qCDebug(lcDornEMap, "PageEMapCtrlView::OnAddItem !OnAddChannel- error data[2]");
        return;
    }
    m_mapView->updateSectorVisibility();
}

// Opens the list of maps that a hot zone on this map can lead to. If there are none, or the right
// to the group is lacking, the operator gets a message and no panel.
void PageEMapCtrlView::OnAddHotZone()
{
    if (LinkableMaps(m_binderId).isEmpty()) {
        Notify(tr("K2356_Fail"), tr("K5218_NoHotZoneToAdd"), 1);
        return;
    }
    if (!HasGroupRight(CurrentGroupId())) {
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    // The picker is created once and kept. Its list depends on the current map and is loaded again
    // at each opening.
    if (!m_hotzonePicker)
        m_hotzonePicker = new AddHotzone(this, nullptr);
    m_hotzonePicker->LoadMaps(m_binderId);
    m_hotzonePicker->setFixedWidth(420);
    INFRA::HelperContainer* panel = INFRA::HelperWidget::RaiseHelper(this, m_hotzonePicker, true,
                                                                     Qt::WindowCloseButtonHint, Qt::Horizontal, true);
    if (!panel)
        return;
    // The panel must not delete the picker when it closes, because m_hotzonePicker is used again
    // next time.
    panel->SetAutoDeleteClient(false);
    panel->SetTitle(tr("K5215_OptionalMap"));
    // Drops the connection to the panel of an earlier opening, so that onClose closes the present
    // one alone. This removes everything connected to that signal.
    disconnect(m_hotzonePicker, &AddHotzone::onClose, nullptr, nullptr);
    connect(m_hotzonePicker, &AddHotzone::onClose, panel, &INFRA::HelperContainer::Close);
}

// Removes the selected item from the view, without looking at its kind. The operator confirms
// first and the group right is checked after that. OnSave then writes the binder from the items
// that are left.
void PageEMapCtrlView::DeleteHotZone()
{
    const int index = m_mapView->selectedIndex();
    if (index < 0) {
        INFRA::MessageBox::Information(this, tr("K4602_LbTitle"), tr("K6877_SelectAnArea"), QMessageBox::Yes);
        return;
    }
    if (INFRA::MessageBox::Warning(this, tr("K0008_Delete"), tr("K5217_ConfirmDelItem"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (HasGroupRight(CurrentGroupId()))
        m_mapView->deleteItem(index);
    else
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
}

// Finds the tree row of a group's item by searching below its group. The object must be a camera
// or alarm input item, since it is cast without a check to read its group id. Null or an unknown
// group gives an invalid index.
QModelIndex PageEMapCtrlView::NodeIndex(const IVMSData* object) const
{
    if (!object)
        return QModelIndex();
    const QModelIndex g = GroupIndex(int(static_cast<const IVMSDataGRPItem*>(object)->GetGroupId()));
    if (!g.isValid())
        return QModelIndex();
    return m_treeModel->IndexOf(const_cast<IVMSData*>(object), g);
}

void PageEMapCtrlView::RefreshItemStates(IVMSDataGRP* group)
{
    // Null stands for the group of the map now shown.
    QModelIndex g = group ? GroupIndex(int(group->GetID())) : GroupIndex(m_groupId);
    IVMSDataHIR* node = m_treeModel->HierarchyNode(g);
    if (!node)
        return;
    for (const KelRefPtr<IVMSDataHIR>& child : node->Children()) {
        auto* item = GroupItem(child->GetSafeData());
        // Rows without a group item, such as the map binder's, are passed over.
        if (item)
            RefreshItemState(item);
    }
    m_tree->viewport()->update();
}

// Updates one item in two places: its tree row is marked when the item is on the map, and its icon
// on the map is set from its state. The mark is cleared first, so an item that is no longer on the
// map loses it.
void PageEMapCtrlView::RefreshItemState(IVMSDataGRPItem* item)
{
    if (!item)
        return;
    IVMSDataHIR* node = m_treeModel->HierarchyNode(NodeIndex(item));
    if (node)
        node->SetPlayStatus(0);
    // Anything that is not a camera is treated as an alarm input.
    const bool video = item->GetObjectID() == VMSType::GroupVideoItem;
    EMapItem* shown = nullptr;
    for (EMapItem* e : m_mapView->items()) {
        // Group, id and type must all agree, since a camera and an alarm input could share an id.
        if (e->groupId() == int(item->GetGroupId()) && e->itemId() == int(item->GetID()) &&
            e->itemType() == (video ? 1 : 2))
            shown = e;
    }
    if (shown) {
        if (node)
            node->SetPlayStatus(1);
        // A blinking item keeps its phases; the blink ends on the normal icon.
        if (!m_blinking.contains(shown)) {
            if (video)
                shown->setState(item->GetState() == 2 ? 1 : 13);
            else
                shown->setState(item->GetState() == 2 ? 2 : 14);
        }
    }
    m_tree->viewport()->update();
}

// Copies the states of a group's cameras and alarm inputs to their tree rows. The icons on the map
// are left to RefreshItemStates.
void PageEMapCtrlView::RefreshTreeItemStates(IVMSDataGRP* group)
{
    if (!group)
        return;
    for (int i = 0; i < group->GetVideoItemCount(); ++i)
        RefreshTreeItemState(group->GetVideoItemByIndex(i));
    for (int i = 0; i < group->GetAlarmInItemCount(); ++i)
        RefreshTreeItemState(group->GetAlarmInItemByIndex(i));
}

void PageEMapCtrlView::RefreshTreeItemState(IVMSDataGRPItem* item)
{
    if (IVMSDataHIR* node = m_treeModel->HierarchyNode(NodeIndex(item)))
        node->SetChnStatus(item->GetState() - 1);
}

// --- Alarms -------------------------------------------------------------------------------

void PageEMapCtrlView::OnVMSEvent(void* d)
{
    if (!d)
        return;
    // The signal hands over one reference.
    auto data = KelRefPtr<IVMSData>::Adopt(static_cast<IVMSData*>(d));
    if (data->GetObjectID() == VMSType::List) {
        HandleEvents(static_cast<IVMSList*>(data.Get()));
    } else if (data->GetObjectID() == VMSType::Event) {
        // A single event is wrapped in a list so that HandleEvents has one form to deal with.
        // Objects of other types are ignored, and their reference is released on return.
        auto list = Make<IVMSList>();
        list->Add(data.Get());
        HandleEvents(list.Get());
    }
}

// Turns each event into an item id and a kind, then flashes the overview nodes of the maps
// concerned and starts or ends the blinking on the shown map. Events that are not meant for the
// e-map, or whose mode is neither 2 nor 3, are skipped.
void PageEMapCtrlView::HandleEvents(IVMSList* events)
{
    for (IVMSData* d : events->GetTable()) {
        auto* event = VMSDataCast<IVMSEvent>(d);
        if (!event || event->GetEventACTCopy().emap == 0)
            continue;
        const unsigned devId = event->GetDevID();
        const int eventId = int(event->GetID());
        int itemId = 0;
        int kind = 0;
        if (event->GetEventMode() == 3) {
            IVMSDataCHN* chn = nullptr;
            // The query hands back a reference through the pointer, and Adopt takes it over so
            // that it is released at the end of the block.
            DornQueryChanByIDX(Server(), devId, event->GetChnID(), &chn);
            auto channel = KelRefPtr<IVMSDataCHN>::Adopt(chn);
            // An unknown channel skips this event only.
            if (!channel)
                continue;
            itemId = int(channel->GetID());
            // This is the event's kind, not the view's: 3 means a camera here but a hot zone on
            // the map. StartItemAlarm and EndItemAlarm translate it.
            kind = 3;
        } else if (event->GetEventMode() == 2) {
            // Alarm inputs are looked up in the group of the shown map.
            auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Group, unsigned(m_groupId)));
            auto* group = VMSDataCast<IVMSDataGRP>(obj.Get());
            if (!group)
                continue;
            // An alarm input is numbered 512 + its index: in the channel number when the sender
            // put it there, else in the source number (the event service keeps alarm-input
            // events on channel 0 and names the input by its source).
            const int number = event->GetChnID() >= 512 ? int(event->GetChnID()) : int(event->GetSrcID());
            for (int i = 0; i < group->GetAlarmInItemCount(); ++i) {
                const IVMSDataGRPAlarmInItem* a = group->GetAlarmInItemByIndex(i);
                if (a->GetDevId() == devId && a->GetChnIndex() + 512 == number) {
                    itemId = int(a->GetID());
                    break;
                }
            }
            kind = 2;
        } else {
            continue;
        }
        // The overview flash looks the maps up by the resolved item id, the key of the indexes.
        if (event->GetCode() != 0) {
            // An id missing from the index yields an empty set, and nothing flashes.
            const QSet<int> binders = (kind == 3 ? m_videoMaps : m_alarmMaps).value(itemId);
            for (int b : binders)
                FlashOverviewNode(b);
        }
        // Code 1 starts an alarm and 0 ends it. Other codes flash the overview and leave the items
        // on the map alone.
        if (event->GetCode() == 1)
            StartItemAlarm(devId, itemId, kind, eventId);
        else if (event->GetCode() == 0)
            EndItemAlarm(devId, itemId, kind, eventId);
    }
}

// Starts the blinking for an alarm. Hot zones are examined first: one blinks when its target map
// holds the id among its cameras, so the alarm is noticed from this map too. Zones on the target
// map are not followed any further. The item itself blinks when it is on this map.
void PageEMapCtrlView::StartItemAlarm(unsigned devId, int itemId, int kind, int eventId)
{
    for (EMapItem* zone : m_mapView->items()) {
        if (zone->itemType() != 3)
            continue;
        auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::MapBinder, unsigned(zone->itemId())));
        auto* target = VMSDataCast<IVMSDataEMAPBinder>(obj.Get());
        // An unknown target skips that zone only.
        if (!target)
            continue;
        for (int i = 0; i < target->GetVideoChnCount(); ++i) {
            if (int(target->FindVideoChnByIndex(i).id) == itemId)
                StartBlink(zone, eventId);
        }
    }
    // Event kind 3 becomes view kind 1, and 2 stays 2.
    const int viewKind = kind == 3 ? 1 : (kind == 2 ? 2 : 0);
    if (viewKind == 0)
        return;
    EMapItem* item = m_mapView->findItem(itemId, viewKind);
    if (!item)
        return;
    if (viewKind == 1) {
        auto v = KelRefPtr<IVMSDataGRPVideoItem>::Adopt(FindVideoItem(item->groupId(), itemId));
        // The device has to match as well as the id. The stored item is fetched for this and
        // released on leaving the block.
        if (v && v->GetDevId() == devId)
            StartBlink(item, eventId);
    } else {
        auto a = KelRefPtr<IVMSDataGRPAlarmInItem>::Adopt(FindAlarmInItem(item->groupId(), itemId));
        if (a && a->GetDevId() == devId)
            StartBlink(item, eventId);
    }
}

// Ends the blinking of the item itself. The device id is not used, because StopBlink decides by
// the event id. Hot zones are not stopped here and blink until their steps run out.
void PageEMapCtrlView::EndItemAlarm(unsigned, int itemId, int kind, int eventId)
{
    const int viewKind = kind == 3 ? 1 : (kind == 2 ? 2 : 0);
    if (viewKind == 0)
        return;
    if (EMapItem* item = m_mapView->findItem(itemId, viewKind))
        StopBlink(item, eventId);
}

void PageEMapCtrlView::StartBlink(EMapItem* item, int eventId)
{
    // A new alarm on a blinking item replaces the event id and restarts the count, so from then on
    // it is the end of the later event that stops it.
    m_blinking[item] = BlinkState{eventId, BlinkSteps};
    // One timer serves all blinking items.
    if (!m_blinkTimerOn) {
        m_blinkTimerId = startTimer(s_blinkInterval, Qt::CoarseTimer);
        m_blinkTimerOn = true;
    }
}

void PageEMapCtrlView::StopBlink(EMapItem* item, int eventId)
{
    auto it = m_blinking.find(item);
    if (it != m_blinking.end() && it->eventId == eventId)
        it->stepsLeft = 0;
}

void PageEMapCtrlView::StopBlinkTimer()
{
    if (m_blinkTimerId > 0)
        killTimer(m_blinkTimerId);
    // With the id at -1, timerEvent hands any timer that still fires to the base class.
    m_blinkTimerId = -1;
    m_blinkTimerOn = false;
}

// Moves all blinking items on by one phase. When none are left, the following tick stops the
// timer.
void PageEMapCtrlView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_blinkTimerId || m_blinkTimerId < 0) {
        INFRA::PageBase::timerEvent(event);
        return;
    }
    if (m_blinking.isEmpty()) {
        StopBlinkTimer();
        return;
    }
    // The row is the item type minus 1, the column is stepsLeft % 5. A camera with 3 steps left
    // shows 5, then 4, then 0, and at 0 steps icon 1. Column 0 holds the icon on which a blink
    // ends, so it must stay the normal one.
    static const int phases[3][5] = {{1, 0, 4, 5, 4}, {2, 0, 7, 8, 7}, {3, 0, 12, 11, 10}};
    for (auto it = m_blinking.begin(); it != m_blinking.end();) {
        EMapItem* item = it.key();
        if (!item)
            break;
        const int type = item->itemType();
        if (type >= 1 && type <= 3)
            item->setState(phases[type - 1][it->stepsLeft % 5]);
        // The phase for 0 steps has been drawn by the time the count falls below zero. erase()
        // returns the next entry, which keeps the loop valid.
        if (--it->stepsLeft < 0)
            it = m_blinking.erase(it);
        else
            ++it;
    }
}

// The blink entries are keyed by item pointers, so they must go when the view's items do, before
// another tick uses them.
void PageEMapCtrlView::OnClearItems()
{
    StopBlinkTimer();
    m_blinking.clear();
}

// Rebuilds the indexes from item id to the binders of the groups that contain the item. They
// follow group membership and not the points on a map, so an item counts for its group's map even
// if it was not placed there. Later changes to groups show up after the next rebuild.
void PageEMapCtrlView::RebuildItemMapIndex()
{
    m_videoMaps.clear();
    m_alarmMaps.clear();
    auto list = Make<IVMSList>();
    DornGetVMSObjectAll(Server(), VMSType::Group, list.Get());
    for (IVMSData* d : list->GetTable()) {
        auto* group = VMSDataCast<IVMSDataGRP>(d);
        if (!group)
            continue;
        const int binder = int(group->GetEMapBinderID());
        for (int i = 0; i < group->GetVideoItemCount(); ++i)
            m_videoMaps[int(group->GetVideoItemByIndex(i)->GetID())].insert(binder);
        for (int i = 0; i < group->GetAlarmInItemCount(); ++i)
            m_alarmMaps[int(group->GetAlarmInItemByIndex(i)->GetID())].insert(binder);
    }
}

// Lets a map's node in the overview fade from yellow back to its usual colour within two seconds.
// A node already flashing is left to finish, so a burst of alarms does not restart it. Without a
// node for the map nothing happens.
void PageEMapCtrlView::FlashOverviewNode(int binderId)
{
    if (s_flashingBinders.contains(binderId))
        return;
    EmGalleryItem* node = FindOverviewNode(binderId);
    if (!node)
        return;
    auto* anim = new QPropertyAnimation(node, "background", this);
    anim->setKeyValueAt(0, QColor(Qt::yellow));
    // The end colour is fixed when the flash starts: red for the highlighted node, else the normal
    // colour.
    anim->setKeyValueAt(1, node->IsHighlighted() ? QColor(Qt::red) : EmGalleryItem::NormalColour());
    anim->setEasingCurve(QEasingCurve::OutQuad);
    anim->setDuration(2000);
    // OnAlarmAnimationStoped reads this property to learn which binder has finished.
    anim->setProperty("binder", binderId);
    s_flashingBinders.insert(binderId);
    connect(anim, &QPropertyAnimation::finished, this, &PageEMapCtrlView::OnAlarmAnimationStoped);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void PageEMapCtrlView::OnAlarmAnimationStoped()
{
    // sender() is null when the slot is called directly and not through a signal.
    if (QObject* s = sender())
        s_flashingBinders.remove(s->property("binder").toInt());
}

// How the live page's cells follow device, group and channel changes, channel states,
// reconnection and cloud login, and the event feed that flashes cells.
#include "preview/PagePreview.h"
#include "core/DornLogging.h"
#include "preview/PagePreviewSupport.h"

#include "core/MessageCenter.h"
#include "core/VMSAppEvent.h"
#include "groups/GroupChanWidget.h"
#include "preview/PanelGridControl.h"
#include "preview/PanelView.h"
#include "devices/adddevice/AddDeviceDialog.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelUrl.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>

#include <SightInfra/Customization.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>

#include <QMutexLocker>

using PreviewSupport::Server;
using PreviewSupport::DeviceOf;

namespace {

// The device's edit dialog, modal (mode 6, or 7 for a device reached through its cloud id).
void EditDevice(QWidget* parent, unsigned id, int mode)
{
    // Adopt takes over the reference the lookup returns, so the device is released when this
    // function ends. An id the server no longer knows gives null, and no dialog opens.
    auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Device, id));
    if (!dev)
        return;
    AddDeviceDialog dialog(parent, mode, dev.Get(), 0);
    dialog.exec(INFRA::ShowWaitClose);
}

// The editor sits in one function-local static handed out by reference, so SetDeviceEditor and
// OnGridReLogin work on the same object and a replacement applies to every page in the process.
std::function<void(QWidget*, unsigned, int)>& DeviceEditor()
{
    static std::function<void(QWidget*, unsigned, int)> editor = EditDevice;
    return editor;
}

// The URL before "/cloudid=" (the cloud part changes with every login).
QByteArray BeforeCloudId(const QByteArray& url)
{
    // indexOf gives -1 when the marker is absent, and the URL is then returned whole. For example,
    // "a/b/cloudid=7" becomes "a/b", while "a/b" stays as it is.
    const int at = url.indexOf("/cloudid=");
    return at < 0 ? url : url.left(at);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Data changes, channel states, reconnection and cloud login

int PagePreview::OnCellDataChange(VMSAppEvent* event)
{
    // Sorts a change by category. Only the device branch can return something other than 0, namely
    // the -1 of OnDeviceUpdated.
    const int kind = event->GetCode();
    // The second object is the state before the change. It may be null, and the cast then stays
    // null, so the handlers below test it themselves.
    auto* old = dynamic_cast<IVMSData*>(event->GetSecond());
    switch (event->GetSingleId()) {
    case VMSCategory::Device:
        if (auto* dev = VMSDataCast<IVMSDataDEV>(event->GetData()))
            return OnDeviceUpdated(dev, VMSDataCast<IVMSDataDEV>(old));
        return 0;
    case VMSCategory::Group:
        if (kind == int(VMSNotice::Removed) || kind == int(VMSNotice::Changed)) {
            auto* group = VMSDataCast<IVMSDataGRP>(event->GetData());
            auto* previous = VMSDataCast<IVMSDataGRP>(old);
            // A removal carries the group as it was: every item of it goes.
            if (kind == int(VMSNotice::Removed)) {
                KelRefPtr<IVMSDataGRP> empty = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
                if (group)
                    empty->SetID(group->GetID());
                // The saved views are trimmed first, then the live cells. The empty group has no
                // items to match, so every item of the removed group counts as gone.
                RemoveGroupItemsFromViews(empty.Get(), group);
                // The null second argument marks a removal: the group still lists its items, and
                // without this mark OnGroupUpdated would treat them as kept.
                OnGroupUpdated(group, nullptr);
            } else {
                RemoveGroupItemsFromViews(group, previous);
                if (group)
                    OnGroupUpdated(group, previous);
            }
        }
        return 0;
    case VMSCategory::Channel:
        if (kind == int(VMSNotice::Changed)) {
            auto* chn = VMSDataCast<IVMSDataCHN>(event->GetData());
            auto* before = VMSDataCast<IVMSDataCHN>(old);
            // With no earlier state to compare, the status counts as changed. Other channel edits
            // leave the trees alone.
            if (chn && (!before || before->GetChnStatus() != chn->GetChnStatus()))
                OnChannelUpdated(chn);
        }
        return 0;
    default:
        return 0;
    }
}

// Works in two passes: first the page's records of this device are rebuilt, then the cells showing
// them take the new values and replay. Without an earlier state there is nothing to compare, and
// the result is -1.
int PagePreview::OnDeviceUpdated(IVMSDataDEV* dev, IVMSDataDEV* old)
{
    if (!dev || !old)
        return -1;
    bool changed;
    const bool keyChanged = dev->GetAccessKey() != old->GetAccessKey();
    // Cloud devices, except login type 4, are compared by access URL. The others are compared by
    // coming online instead: a step from 0 to 1 counts as a change, a step from 1 to 0 does not.
    if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4)
        changed = dev->GetAccessUrl() != old->GetAccessUrl() || keyChanged || dev->GetPwd() != old->GetPwd() ||
                  dev->GetUser() != old->GetUser() || dev->IsPwdChanged() != old->IsPwdChanged();
    else
        changed = keyChanged || dev->GetPwd() != old->GetPwd() || dev->GetUser() != old->GetUser() ||
                  (dev->IsOnline() == 1 && old->IsOnline() != 1) || dev->IsPwdChanged() != old->IsPwdChanged();
    if (!previewData)
        return -1;
    if (!changed)
        return 0;
    qCDebug(lcDornPreview, "dev url/key changed");
    QList<int> cells;
    for (IVMSDataPanelGrid rec : previewData->Grids()) {
        if (unsigned(rec.GetDevID()) != dev->GetID())
            continue;
        FillPanelGridData(&rec, -1);
        if (INFRA::VideoGrid* cell = CellOfRecord(rec.GetIndex()))
            cell->SetPwdChange(dev->IsPwdChanged());
        // The loop variable is a copy, so the rebuilt record has to be handed back to previewData
        // or the second pass would read the old one.
        previewData->AddGrid(rec);
        cells << rec.GetIndex();
    }
    OnMetaUpdated(nullptr);
    // Cells are looked up again by index, after OnMetaUpdated has run, rather than kept as
    // pointers from the first pass.
    for (int index : cells)
        if (INFRA::VideoGrid* cell = CellOfRecord(index)) {
            // The cell takes the rebuilt record (new password or key) before it reopens.
            IVMSDataPanelGrid rec;
            if (previewData->GetGridByIndex(index, &rec) && cell->GetGridData()) {
                FillPanelGridData(&rec, rec.GetStream());
                // An automatic stream stays the one the cell chose for its size (the record is
                // built for the main stream).
                if (rec.GetStream() == 0 && !rec.GetStreamURL().isEmpty())
                    rec.SetStreamURL(cell->GetRealUrl(rec.GetStreamURL()));
                // Only the URL, stream password and key are carried over. The rest of the live
                // record, such as its listening and recording state, stays as the cell has it.
                IVMSDataPanelGrid* live = cell->GetGridData();
                live->SetStreamURL(rec.GetStreamURL());
                live->SetStreamPwd(rec.GetStreamPwd());
                live->SetAccessKey(rec.GetAccessKey());
            }
            // Must come after the live record is updated, because ReplayGrid opens whatever URL
            // that record holds.
            ReplayGrid(cell);
        }
    return 0;
}

void PagePreview::ReplayGrid(INFRA::VideoGrid* cell)
{
    // A cell whose stream the device has just refused (its old password) is replayed too, or it
    // would stay dark with the new password at hand.
    if (!cell || (!cell->IsPlaying() && cell->GetErr() == 0))
        return;
    IVMSDataPanelGrid* r = cell->GetGridData();
    cell->StopPlay(false);
    // A disabled record or an empty URL leaves the cell stopped.
    if (r && r->IsEnabled() && !r->GetStreamURL().isEmpty())
        cell->PlayLive(r->GetStreamURL(), nullptr, nullptr, true);
}

// Finds the items of old that group no longer has and drops their cells from the saved views.
// Items match on device id and channel index together: if old has device 5 with channels 0 and 1,
// and group has only device 5 with channel 1, then channel 0 is gone. A null group keeps nothing.
void PagePreview::RemoveGroupItemsFromViews(IVMSDataGRP* group, IVMSDataGRP* old)
{
    if (!old)
        return;
    QList<QPair<int, int>> gone; // (group id, channel index)
    for (int i = 0; i < old->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = old->GetVideoItemByIndex(i);
        if (!item)
            continue;
        bool kept = false;
        for (int j = 0; group && j < group->GetVideoItemCount() && !kept; ++j)
            if (IVMSDataGRPVideoItem* now = group->GetVideoItemByIndex(j))
                kept = now->GetChnIndex() == item->GetChnIndex() && now->GetDevId() == item->GetDevId();
        if (!kept)
            gone.append({int(old->GetID()), item->GetChnIndex()});
    }
    if (gone.isEmpty())
        return;
    auto views = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetViewList(Server(), views.Get());
    for (int i = 0; i < views->GetCount(); ++i) {
        auto* view = VMSDataCast<IVMSDataPanelVIEW>(views->GetDataByIndex(i));
        if (!view)
            continue;
        // The edit is made on a copy, and the listed view stays untouched. The copy reaches the
        // server only through DornUpdateView.
        auto copy = KelRefPtr<IVMSDataPanelVIEW>::Adopt(IVMSDataPanelVIEW::CreateObject());
        copy->Copy(view, 1);
        int removed = 0;
        for (const auto& g : gone)
            removed += copy->RemoveGridByChannel(g.first, g.second);
        // Only views that lost a cell are written (the others are as they were).
        if (removed > 0)
            DornUpdateView(Server(), copy.Get());
    }
}

// Brings the page's cells in line with a group. With old given, cells whose item remains may get a
// fresh URL and cells whose item is missing are closed. With old null, the cells of the group are
// closed even if their item is still listed.
void PagePreview::OnGroupUpdated(IVMSDataGRP* group, IVMSDataGRP* old)
{
    if (!previewData || !group)
        return;
    bool removedAny = false;
    for (const IVMSDataPanelGrid& rec : previewData->Grids()) {
        if (rec.GetGroupID() != int(group->GetID()))
            continue;
        IVMSDataGRPVideoItem* item = nullptr;
        for (int i = 0; i < group->GetVideoItemCount() && !item; ++i)
            if (IVMSDataGRPVideoItem* it = group->GetVideoItemByIndex(i))
                if (int(it->GetDevId()) == rec.GetDevID() && it->GetChnIndex() == rec.GetChanIndex())
                    item = it;
        INFRA::VideoGrid* cell = CellOfRecord(rec.GetIndex());
        if (item && old) {
            // A change: only a device reached with sub-device passwords gets a new URL.
            auto dev = DeviceOf(unsigned(rec.GetDevID()));
            // While cruising, or when the record has no cell on screen, there is no live stream
            // here to renew.
            if (!dev || !dev->GetSubDevPwd() || IsCruising() || !cell || !cell->GetGridData())
                continue;
            if (!dev->IsSupport(14) && !dev->GetSubDevPwd())
                continue;
            IVMSDataPanelGrid* live = cell->GetGridData();
            int stream = live->GetStream();
            // A negative stream means the cell has no choice of its own, so the item's stream type
            // is used.
            if (stream < 0)
                stream = item->GetStreamType();
            CKelString url;
            bool built;
            // Cloud devices, except login type 4, build the URL themselves. Otherwise the item
            // builds it with the device's current user and password; the temporary UTF-8 buffers
            // live until the call has returned.
            if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4)
                built = dev->GetStreamURL(url, item->GetChnIndex(), stream, true);
            else
                built = item->GetURL(stream, url, dev->GetUser().toUtf8().constData(), dev->GetPwd().toUtf8().constData());
            // A failed build becomes an empty URL, which the test below skips, so the cell goes on
            // playing its present stream.
            QByteArray fresh = built ? url.ToByteArray() : QByteArray();
            // Stream 0 is mapped to the URL the cell really plays, so that the comparison with the
            // live URL is like for like.
            if (live->GetStream() == 0 && !fresh.isEmpty())
                fresh = cell->GetRealUrl(fresh);
            const QByteArray before = live->GetStreamURL();
            // Two URLs that differ only after "/cloudid=" count as equal, so a new cloud login
            // alone does not interrupt the picture.
            if (fresh.isEmpty() || BeforeCloudId(fresh) == BeforeCloudId(before))
                continue;
            live->SetStreamURL(fresh);
            // Listening, recording and zoom are read before the stop and put back after the new
            // stream has been started, so the change of URL keeps them.
            const bool listening = live->GetListening();
            const bool recording = live->GetRecordStatus() > 0;
            const bool zoom = cell->GetZoomState();
            // Recording is ended while the old stream is still open, and started again only after
            // PlayLive.
            if (recording)
                gridControl->SetLocalRecord(cell, false);
            cell->StopPlay(false);
            cell->PlayLive(fresh, nullptr, nullptr, false);
            if (listening)
                gridControl->SetListen(cell, true);
            if (recording)
                gridControl->SetLocalRecord(cell, true);
            if (zoom)
                cell->SetZoomState(true);
            continue;
        }
        // A removed item closes its cells whatever the device.
        if (IsCruising())
            continue;
        CloseVideoGrid(cell);
        previewData->RemoveGridByIndex(rec.GetIndex());
        removedAny = true;
    }
    // One save covers all the removals of the loop. Renewed URLs alone do not cause a save here.
    if (removedAny)
        SaveMetaData(false, true);
}

// A channel can belong to several groups, so each group is searched for it and both trees are
// updated per match. The flush signal goes out once at the end, even if no group matched.
void PagePreview::OnChannelUpdated(IVMSDataCHN* chn)
{
    if (!chn)
        return;
    auto groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList2(Server(), groups.Get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i) {
        auto* group = VMSDataCast<IVMSDataGRP>(groups->GetDataByIndex(i));
        IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(chn->GetID()) : nullptr;
        if (!item)
            continue;
        groupTree->UpdateItemStatus(item, chn->GetChnStatus());
        viewTree->SetChannelStatus(item, chn->GetChnStatus());
    }
    emit sigGroupTreeFlush();
}

void PagePreview::ApplyChannelStates(const QVector<int>& triples)
{
    // The list is flat, with the status as the third value of each triple. An incomplete tail is
    // ignored: with 7 values, i takes 0 and 3, and 6 fails because 8 is not below 7.
    for (int i = 0; i + 2 < triples.size(); i += 3) {
        groupTree->SetGroupItemStatus(unsigned(triples[i]), unsigned(triples[i + 1]), triples[i + 2]);
        viewTree->SetGroupChannelStatus(unsigned(triples[i]), unsigned(triples[i + 1]), triples[i + 2]);
    }
    emit sigGroupTreeFlush();
}

void PagePreview::OnGridConnected(void* c)
{
    auto* cell = static_cast<INFRA::VideoGrid*>(c);
    // Goes on only if the panel has this very cell at the cell's own index.
    if (!cell || !videoPanel || videoPanel->GetIndexGrid(cell->Index(), false) != cell)
        return;
    IVMSDataPanelGrid* r = cell->GetGridData();
    if (!r || !r->IsEnabled() || r->GetStreamURL().isEmpty())
        return;
    // The record keeps the wanted state across the lost connection; recording, sound and zoom are
    // applied again from it now that the stream is back.
    if (r->GetRecordStatus() > 0)
        gridControl->RestartLocalRecord(cell);
    if (r->GetListening())
        gridControl->SetListen(cell, true);
    if (r->GetZoomIn())
        cell->SetZoomState(true);
}

void PagePreview::OnGridReLogin(void* c)
{
    auto* cell = static_cast<INFRA::VideoGrid*>(c);
    if (!cell || !videoPanel || videoPanel->GetIndexGrid(cell->Index(), false) != cell)
        return;
    IVMSDataPanelGrid* r = cell->GetGridData();
    if (!r)
        return;
    // The edit dialog is for device managers of that device only.
    __AolAct act;
    act.kind = 1;
    // The permission is checked for this one device id, not for device management in general.
    act.a = unsigned(r->GetDevID());
    if (!INFRA::VMSPermWidget::VerifyUserPermission(UA_DeviceManager, act, nullptr))
        return;
    auto dev = DeviceOf(unsigned(r->GetDevID()));
    if (!dev)
        return;
    const int mode = dev->GetAddressMode() == 5 ? 7 : 6;
    // An empty editor means no dialog; calling an empty std::function would throw.
    if (DeviceEditor())
        DeviceEditor()(this, dev->GetID(), mode);
}

// Replaces the editor for later logins. Passing an empty function turns the dialog off.
void PagePreview::SetDeviceEditor(std::function<void(QWidget*, unsigned, int)> editor)
{
    DeviceEditor() = std::move(editor);
}

void PagePreview::CollectCloudGrids()
{
    if (!INFRA::Customization().GetCloudAutoLogin() || !previewData)
        return;
    for (const IVMSDataPanelGrid& rec : previewData->Grids()) {
        // The protocol is read from the stored stream URL, so a record whose URL has neither of
        // the two schemes is not put on the waiting list.
        const CKelUrl url(rec.GetStreamURL().constData());
        const QString protocol = url.GetProtocol().ToQString();
        if (protocol == QLatin1String("umsp") || protocol == QLatin1String("nimbos"))
            WaitCloudLogin(uint(rec.GetDevID()), rec.GetIndex());
    }
}

bool PagePreview::IsCloudWaiting(int cell) const
{
    QMutexLocker lock(&m_lock);
    // The cell index is the value in this map, not the key, hence the linear search. The lock is
    // held throughout and released on either return.
    for (auto it = m_cloudWaiting.cbegin(); it != m_cloudWaiting.cend(); ++it)
        if (it.value() == cell)
            return true;
    return false;
}

void PagePreview::CreateMessageCenter()
{
    messageCenter = std::make_unique<MessageCenter>(true, this);
    // A batch is handed over on the feed's thread with one reference for the page. The hop to
    // the UI thread holds that reference itself, so a batch still queued when the page goes is
    // released rather than lost.
    connect(
        messageCenter.get(), &MessageCenter::OnMessage, this,
        [this](void* data) {
            // The direct connection runs this on the emitting thread, so the reference is adopted
            // before anything is queued. The shared pointer lets copies of the queued call share
            // that one reference, which is dropped with the last copy.
            auto batch = std::make_shared<KelRefPtr<IVMSData>>(KelRefPtr<IVMSData>::Adopt(static_cast<IVMSData*>(data)));
            QMetaObject::invokeMethod(this, [this, batch] { OnEventBatch(batch->Get()); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

// Accepts either a list of events or a single one. The collected event pointers hold no
// references, so the caller must keep the batch alive until this returns, as the queued call does.
void PagePreview::OnEventBatch(IVMSData* data)
{
    if (!data || INFRA::Customization().GetEventTriggerWndFlash() != 1 || !videoPanel)
        return;
    QList<IVMSEvent*> events;
    if (auto* list = dynamic_cast<IVMSList*>(data)) {
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* e = VMSDataCast<IVMSEvent>(list->GetDataByIndex(i)))
                events << e;
    } else if (auto* e = VMSDataCast<IVMSEvent>(data)) {
        events << e;
    }
    for (IVMSEvent* e : events) {
        // Only events of mode 3 make cells flash.
        if (e->GetEventMode() != 3)
            continue;
        // The search does not stop at the first match: a channel shown in two cells flashes in
        // both. Device and channel must both agree.
        for (int i = 0; i < videoPanel->GridCount(); ++i) {
            INFRA::VideoGrid* cell = videoPanel->GetIndexGrid(i, false);
            IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr;
            if (r && unsigned(r->GetDevID()) == e->GetDevID() && r->GetChanIndex() == e->GetChnID())
                cell->StartAlarm();
        }
    }
}

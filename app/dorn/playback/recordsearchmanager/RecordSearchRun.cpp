// The record search panel's searches: the group tree they start from and its filter, the
// searches by channel, group, smart event and device, and their ends.
#include "RecordSearch.h"
#include "RecordSearchSupport.h"

#include "IRecordSearchOwner.h"
#include "RecordSearchManager.h"
#include "SearchManager.h"
#include "ui_RecordSearch.h"

#include "CDisplayManager.h"
#include "PlaybackResultDelegate.h"
#include "PlaybackResultModel.h"
#include "WidgetResult.h"
#include "core/CVMSApplication.h"
#include "core/DornLogging.h"
#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <KelBase/CKelUrl.h>
#include <KelConfig/CKelPlayBackLock.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelDownload.h>
#include <DownloadRecManager.h>
#include <Platform/Platform.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/Customization.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/JalaaliCalendar.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/TableWidget.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VideoPanel.h>

#include <QDir>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <cstring>

using namespace RecordSearchSupport;

// ---- group tree ----

void RecordSearch::InitGroupTree()
{
    // Without a server handle the tree is not set up at all, so the settings below are skipped as
    // well.
    DORN_HANDLE h = ServerHandle();
    if (!h)
        return;
    auto groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList(h, groups.Get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i)
        if (auto* g = dynamic_cast<IVMSDataGRP*>(groups->GetDataByIndex(i)))
            if (g->GetID() == 99999999u)
                g->SetName(tr("K6927_DefaultGroup"));
    GroupTreeView* tree = m_ui->treeViewGroup;
    // Both kinds of item are put into the tree, but only the video items are shown at first. The
    // alarm inputs are there so that FilterGroupTree can switch to them by hiding rows, without
    // building the tree again.
    tree->setItemType(GroupTreeView::VideoItems | GroupTreeView::AlarmInItems);
    tree->setDragEnabled(true);
    tree->create(groups.Get());
    tree->SetCheckVisible(false, Qt::Unchecked);
    tree->setVisible(GroupTreeView::VideoItems);
    // The tree does not expand by itself on a double click, since on_treeViewGroup_doubleClicked
    // gives the click its own meaning and expands the row at its end.
    tree->setExpandsOnDoubleClick(false);
    tree->SetPlayMark(QIcon(QStringLiteral(":res/default/image/playback/playback-triplay.png")));
    OnCbSearchIndexChanged(0);
}

// Brings one changed group into the tree. Objects that are not groups are ignored, and the tree is
// given a filtered copy rather than the object of the notice.
void RecordSearch::UpdateGroupTree(int code, IVMSData* object, IVMSData* previous)
{
    auto* group = VMSDataCast<IVMSDataGRP>(object);
    if (!group)
        return;
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(group->FilterZeroChannel(true));
    if (!copy)
        return;
    if (copy->GetID() == 99999999u)
        copy->SetName(tr("K6927_DefaultGroup"));
    GroupTreeView* tree = m_ui->treeViewGroup;
    if (code == VMSNotice::Added) {
        if (QStandardItem* row = tree->addItem(copy.Get()))
            tree->collapse(row->index());
    } else if (code == VMSNotice::Removed) {
        tree->deleteItem(copy.Get());
    } else if (code == VMSNotice::Changed && previous) {
        if (QStandardItem* row = tree->getItem(previous))
            tree->setItemData(row, copy.Get());
    } else {
        return;
    }
    // New rows show only the item kind of the search, and the filter still holds.
    FilterGroupTree(m_ui->edtsearch->text().trimmed());
}

void RecordSearch::onPlayStatusChanged(uint groupId, uint chnId, int status)
{
    // The group is looked up first so that only a channel that is one of its video items changes
    // the mark in the tree.
    KelRefPtr<IVMSDataGRP> group = Object<IVMSDataGRP>(VMSType::Group, groupId);
    if (!group || !group->GetVideoItem(chnId))
        return;
    m_ui->treeViewGroup->setItemPlayStatus(groupId, chnId, status);
}

// The answer is 1 for empty and 0 otherwise. A tree that has no model yet counts as empty.
int RecordSearch::IsGroupTreeEmpty() const
{
    QAbstractItemModel* m = m_ui->treeViewGroup->model();
    return !m || m->rowCount() == 0 ? 1 : 0;
}

void RecordSearch::on_edtsearch_textChanged(const QString& text)
{
    // The cursor counts the hits of the old text, so a new text starts the stepping again from its
    // first hit.
    m_searchCursor = -1;
    FilterGroupTree(text.trimmed());
}

// Hides the rows that do not suit the search or the typed text; nothing is taken out of the model.
// It has to run again after rows are added, as UpdateGroupTree does, because hiding belongs to the
// row in the view.
void RecordSearch::FilterGroupTree(const QString& text)
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->itemModel();
    if (!model)
        return;
    // Alarm inputs are listed only in an event search whose chosen style has the value 6; every
    // other search starts from video items.
    const int kind = m_searchType == 1 && m_ui->m_ComboxPlayStyle->currentData(ValueRole).toInt() == 6 ? GroupTreeView::KindAlarmInItem
                                                                                                       : GroupTreeView::KindVideoItem;
    for (int g = 0; g < model->rowCount(); ++g) {
        QStandardItem* group = model->item(g);
        bool any = false;
        for (int c = 0; c < group->rowCount(); ++c) {
            QStandardItem* child = group->child(c);
            const bool ofKind = child->data(GroupTreeView::KindRole).toInt() == kind;
            const bool show = ofKind && (text.isEmpty() || child->text().contains(text, Qt::CaseSensitive));
            any = any || show;
            tree->setRowHidden(c, group->index(), !show);
        }
        // A group stays if one of its rows stays or if its own name contains the text. An empty
        // text shows all groups, even one without an item of the wanted kind.
        const bool showGroup = text.isEmpty() || any || group->text().contains(text, Qt::CaseSensitive);
        tree->setRowHidden(g, QModelIndex(), !showGroup);
    }
}

// Colours the hits of a text red and moves the selection among them. An empty text or one without
// hits clears the selection. With step set, the hit at m_searchCursor is selected.
void RecordSearch::searchDevcTreeByText(const QString& text, bool step)
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->itemModel();
    if (!model) {
        qCDebug(lcDornPlayback) << "Some error occured when obtain device tree item!";
        return;
    }
    const QModelIndexList all = model->match(model->index(0, 0), Qt::DisplayRole, QVariant(), -1, Qt::MatchWildcard | Qt::MatchRecursive);
    // The colours of the last search are set back to black before the new hits are coloured, or
    // rows that no longer match would stay red.
    for (const QModelIndex& i : all)
        model->setData(i, QColor(0, 0, 0), Qt::ForegroundRole);
    if (text.isEmpty()) {
        tree->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndexList hits = model->match(model->index(0, 0), Qt::DisplayRole, text, -1, Qt::MatchContains | Qt::MatchRecursive);
    for (const QModelIndex& i : hits)
        model->setData(i, QColor(255, 0, 0), Qt::ForegroundRole);
    if (hits.isEmpty()) {
        tree->setCurrentIndex(QModelIndex());
        return;
    }
    if (m_searchCursor == -1) {
        tree->setCurrentIndex(hits.first());
        m_searchCursor = 0;
    }
    if (step) {
        if (m_searchCursor < 0 || m_searchCursor >= hits.size()) {
            m_searchCursor = -1;
            return;
        }
        tree->setCurrentIndex(hits.at(m_searchCursor));
        // After the last hit the cursor goes back to -1, and the button's increment makes it 0
        // again, so the next press starts over. With three hits the presses select 0, 1, 2 and
        // then 0.
        if (m_searchCursor == hits.size() - 1)
            m_searchCursor = -1;
    }
}

void RecordSearch::on_btnsearch_clicked()
{
    const QString text = m_ui->edtsearch->text();
    if (text.isEmpty())
        return;
    // The cursor moves before the search, which takes it as the hit to select. From -1 the first
    // press gives 0, the first hit.
    ++m_searchCursor;
    searchDevcTreeByText(text, true);
}

// Sends a channel or a whole group to the owner for playing. Event searches start from the button
// instead, and a search of type 2 takes no whole group.
void RecordSearch::on_treeViewGroup_doubleClicked(const QModelIndex& index)
{
    if (m_searchType == 1 || !m_owner)
        return;
    GroupTreeView* tree = m_ui->treeViewGroup;
    const int kind = tree->getItemType(index);
    if (kind == GroupTreeView::KindGroup && m_searchType == 2)
        return;
    // A selected window below 0 counts as window 0. A window that is still searching takes no new
    // channel, so a second double click does not disturb the running search.
    const int window = m_display ? qMax(0, m_display->GetSelectedWindow()) : 0;
    if (m_search && m_search->IsSearching(window))
        return;
    IVMSData* data = tree->GetItemBindingData(index);
    // A group is passed as channel 0 with its own id, a channel with both its id and its group's.
    // Data of any other kind starts nothing.
    if (kind == GroupTreeView::KindGroup && data)
        m_owner->addChannel(0, data->GetID(), window);
    else if (auto* item = dynamic_cast<IVMSDataGRPItem*>(data))
        m_owner->addChannel(item->GetID(), item->GetGroupId(), window);
    tree->expand(index);
}

// ---- searches ----

void RecordSearch::Notify(const QString& title, const QString& text, int kind)
{
    INFRA::NotifierManager::instance()->notify(title, text, kind, QStringLiteral("#"));
}

void RecordSearch::SetWindowLoading(int window, bool on)
{
    INFRA::VideoDisplayPanel* panel = m_display ? m_display->GetVideoPanel() : nullptr;
    if (!panel)
        return;
    if (INFRA::VideoPanelGrid* cell = panel->GetIndexGrid(window))
        cell->SetLoading(on);
}

void RecordSearch::StartSearchBusy()
{
    // The overlay is made once even if a second search starts before the first has ended. The
    // button stays disabled until StopSearchBusy, which also clears the pointer so that the next
    // search gets a new overlay.
    if (!m_searchBusy)
        m_searchBusy = INFRA::BusyLoading::animate(this);
    m_ui->devSearchButton->setEnabled(false);
}

void RecordSearch::StopSearchBusy()
{
    // search_end calls this for every search, also for those that started no overlay, so the
    // pointer may be null here.
    if (m_searchBusy)
        m_searchBusy->stop();
    m_searchBusy = nullptr;
    m_ui->devSearchButton->setEnabled(true);
}

void RecordSearch::searchByGroupChn(uint groupId, uint chnId, int wnd)
{
    // The group is held until SearchGroupChannel returns, because the item passed on was taken
    // from it.
    auto group = Object<IVMSDataGRP>(VMSType::Group, groupId);
    if (!group)
        return;
    auto* item = group->GetItem(VMSType::GroupVideoItem, chnId);
    if (!item)
        return;
    SearchGroupChannel(item, wnd);
}

// Searches one channel for one window. The times are read before the manager is touched, so an
// invalid entry leaves its former search as it was and only ends the window's loading state.
void RecordSearch::SearchGroupChannel(IVMSDataGRPItem* item, int window)
{
    RecordSearchManager* m = m_search ? m_search->GetRecordSearchManager(window) : nullptr;
    if (!m)
        return;
    CKelTime start, end;
    if (!ReadSearchTimes(&start, &end)) {
        SetWindowLoading(window, false);
        INFRA::MessageBox::Warning(this, QString(), tr("K4764_InvalidTimeInfo"));
        return;
    }
    // The span is remembered for searchSmartEvent, which searches the same times and does not read
    // the date controls again.
    m_searchStart = start;
    m_searchEnd = end;
    m->Reset();
    m->SetType(m_searchType);
    m->SetSubtype(0);
    m->SetTimes(&start, &end);
    if (auto* video = dynamic_cast<IVMSDataGRPVideoItem*>(item))
        video->SetStreamType(SearchStream());
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    list->Add(item);
    m->CreateWorkers(list.Get(), GetSearchLocation());
    m->SetStream(SearchStream());
    m->SetLocal(m_local);
    m->SetSubStreamFirst(SubStreamFirstFlag());
    if (m->Start() != 0) {
        SetWindowLoading(window, false);
        Notify(tr("K4602_LbTitle"), tr("K3585_NoRecord"), 0);
        return;
    }
    // The old results are cleared only after the search has started. When Start fails, the rows of
    // the last search remain and the user is told that there is no record.
    emit signalSearchBegin(window);
    ClearResults();
    ClearEventResults();
}

void RecordSearch::searchByGroup(uint groupId, int wnd)
{
    auto group = Object<IVMSDataGRP>(VMSType::Group, groupId);
    if (!group || !m_search)
        return;
    // The channels without the right are deleted from a copy, so the shared group keeps all of its
    // channels.
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    copy->CopyFrom(group.Get(), 1);
    // The loop runs from the last item to the first, because a deletion moves the later items
    // down. Counting up would skip the item after each one deleted.
    for (int i = copy->GetVideoItemCount() - 1; i >= 0; --i) {
        IVMSDataGRPVideoItem* v = copy->GetVideoItemByIndex(i);
        // The right to play back is checked for each channel of the group.
        if (v && !VerifyUserPermission(2, __AolAct{1, v->GetID(), groupId, 0}, nullptr))
            copy->DeleteItem(VMSType::GroupVideoItem, v->GetID());
    }
    const int count = m_display ? m_display->GetWindowCount() : 0;
    CKelTime start, end;
    if (!ReadSearchTimes(&start, &end)) {
        // The channels take consecutive windows from wnd on, and those past the last window are
        // left out. With 4 channels from window 2 of 4, the loading state ends in windows 2 and 3.
        for (int w = wnd; w < wnd + copy->GetVideoItemCount() && w < count; ++w)
            SetWindowLoading(w, false);
        INFRA::MessageBox::Warning(this, QString(), tr("K4764_InvalidTimeInfo"));
        return;
    }
    m_searchStart = start;
    m_searchEnd = end;
    const int rc = m_search->SearchGroup(copy.Get(), wnd, m_searchType, &start, &end, SearchStream(), GetSearchLocation(), SubStreamFirstFlag());
    if (rc != 0) {
        if (m_display && m_display->GetVideoPanel())
            for (int w = wnd; w < wnd + copy->GetVideoItemCount() && w < count; ++w)
                SetWindowLoading(w, false);
        Notify(tr("K4602_LbTitle"), tr("K3585_NoRecord"), 0);
        return;
    }
    emit signalSearchBegin(wnd);
    ClearResults();
    ClearEventResults();
}

// Searches one channel for a smart event within the span of the last search. The region must come
// from new[] of unsigned char: it is deleted here when the search cannot be set up, and goes to
// the manager otherwise. The result is 0 only if Start succeeds.
int RecordSearch::searchSmartEvent(uint groupId, uint chnId, int, int smartType, void* param)
{
    auto* region = static_cast<unsigned char*>(param);
    auto group = Object<IVMSDataGRP>(VMSType::Group, groupId);
    IVMSDataGRPItem* item = group ? group->GetItem(VMSType::GroupVideoItem, chnId) : nullptr;
    if (!item || smartType == -1 || !m_search) {
        delete[] region;
        return -1;
    }
    ClearEventResults();
    RecordSearchManager* m = m_search->GetSmartSearchManager();
    m->Reset();
    m->SetType(m_searchType);
    m->SetSubtype(2);
    m->SetSmartType(smartType);
    m->SetSmartRegion(region);
    m->SetLocal(m_local);
    m->SetTimes(&m_searchStart, &m_searchEnd);
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    list->Add(item);
    m->CreateWorkers(list.Get(), GetSearchLocation());
    return m->Start() == 0 ? 0 : -1;
}

// Searches the ticked items for events. The windows are closed and the old results cleared before
// the input is checked, so a warning about the times or the selection leaves an empty panel.
void RecordSearch::on_devSearchButton_clicked()
{
    m_ui->devSearchButton->setFocus();
    emit closeAll(false);
    if (m_owner)
        m_owner->ApplyPredefinedLayout(1, 0);
    ClearResults();
    ClearEventResults();
    if (!m_search)
        return;
    RecordSearchManager* m = m_search->GetEventSearchManager();
    m->Reset();
    m->SetType(m_searchType);
    m->SetSubtype(1);
    CKelTime start, end;
    if (!ReadSearchTimes(&start, &end)) {
        SetWindowLoading(0, false);
        INFRA::MessageBox::Warning(this, QString(), tr("K4764_InvalidTimeInfo"));
        return;
    }
    m_searchStart = start;
    m_searchEnd = end;
    m->SetTimes(&start, &end);
    auto checked = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // Without a single ticked item there is nothing to search, and the user is asked to select a
    // channel.
    if (m_ui->treeViewGroup->getCheckedItems(checked.Get()) == 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K4765_ErrMsgSelectChn"));
        return;
    }
    auto kept = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QStringList disconnected;
    DORN_HANDLE h = ServerHandle();
    for (int i = 0; i < checked->GetCount(); ++i) {
        auto* item = dynamic_cast<IVMSDataGRPItem*>(checked->GetDataByIndex(i));
        if (!item)
            continue;
        // The right to play back is checked for each item. One without it is reported and left
        // out, and the search goes on with the rest.
        if (!VerifyUserPermission(2, __AolAct{1, item->GetID(), item->GetGroupId(), 0}, nullptr)) {
            Notify(tr("K2356_Fail"), item->GetName() + QLatin1Char(' ') + tr("K4755_ErrNoPri"), 1);
            continue;
        }
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        if (h && DornGetDev(h, item->GetDevId(), dev.Get()) == 0 && dev->GetManaulDisc()) {
            // Several channels may belong to one device, so its name is collected once and a
            // single notice names all disconnected devices. If the device cannot be looked up, the
            // item is kept.
            if (!disconnected.contains(dev->GetName()))
                disconnected << dev->GetName();
            continue;
        }
        kept->Add(item);
    }
    if (!disconnected.isEmpty())
        Notify(tr("K6003_Information"), QStringLiteral("%1-[%2]").arg(tr("K9835_Disconnect"), disconnected.join(QLatin1Char(','))), 1);
    if (kept->GetCount() == 0)
        return;
    const int kind = m_ui->m_ComboxPlayEvent->currentData(ValueRole).toInt();
    m->CreateWorkers(kept.Get(), GetSearchLocation(), m_personFilter ? SmartSubtypes(kind) : QList<int>{});
    // The stream is set only for the sub stream; otherwise the manager keeps what it has after
    // Reset.
    if (m_ui->m_chkSubStream->isChecked())
        m->SetStream(2);
    m->SetEventMask(uint32_t(GetRecordTypeMask()));
    m->SetSmartEvent(IsSmartKindSelected());
    m->SetLocal(m_local);
    if (m->Start() == 0)
        StartSearchBusy();
}

// Receives the end of every search and shows its outcome by result code, type and subtype. The
// busy state ends before the type is compared, so the button works again even if the user has
// changed to another search type meanwhile.
void RecordSearch::search_end(int ret, int type, int subtype, int wnd)
{
    emit SignalSearchSmartEnd();
    StopSearchBusy();
    if (type != m_searchType)
        return;
    VMSDataPBGrid* record = m_display ? m_display->GetWindowData(wnd) : nullptr;
    // A window without data gets its record here, as the tests and messages below read channel and
    // file count from it.
    if (!record && m_display)
        record = m_display->CreateWindowDataLocked(wnd);
    if (!record)
        return;
    QString prefix;
    DORN_HANDLE h = ServerHandle();
    if (h) {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        const bool haveChn = DornGetChn(h, unsigned(record->GetChanID()), chn.Get()) == 0;
        const bool haveDev = DornGetDev(h, unsigned(record->GetDevID()), dev.Get()) == 0;
        // The prefix names channel and device, as in Gate_Recorder1, and stays empty unless both
        // are found with a name. The messages then stand without it.
        if (haveChn && haveDev && !chn->GetChnName().isEmpty() && !dev->GetName().isEmpty())
            prefix = chn->GetChnName() + QLatin1Char('_') + dev->GetName() + QLatin1Char(' ');
    }
    if (ret == 0) {
        RecordSearchManager* events = m_search ? m_search->GetEventSearchManager() : nullptr;
        // Subtypes 0 and 3 are judged by the files of the window and subtype 1 by the event list.
        // Other subtypes are not tested here and go on to the branches below.
        const bool none = ((subtype == 0 || subtype == 3) && record->GetFileCount() == 0)
                          || (subtype == 1 && (!events || !events->GetEventResults() || events->GetEventResults()->isEmpty()));
        if (none) {
            Notify(tr("K4602_LbTitle"), prefix + tr("K3585_NoRecord"), 1);
            RenameWindowItem(wnd);
        } else if (subtype != 1 && m_owner && m_owner->IsSyncLimitReached()) {
            RenameWindowItem(wnd);
            record->Clear();
            QString text = tr("K8611_SyncSupportMax");
            // The text is a translation and may lack the placeholder; Qt warns when arg finds none
            // to replace, so the number is filled in only where it has a place.
            if (text.contains(QLatin1String("%1")))
                text = text.arg(m_owner->GetSyncMax());
            Notify(tr("K4711_Fail"), text, 1);
        } else if (subtype == 1) {
            // The table is filled before the layout shows it, and the 1 asks for the panel to be
            // opened for the events.
            FillEventTable();
            ApplyResultLayout(1);
        } else if (ShowWindowResults(wnd) == 0) {
            ApplyResultLayout(subtype);
        }
    } else if (ret == -18) {
        // The code -18 is told to the user as no record found, in the same words as an empty
        // result, and not as a failure.
        Notify(tr("K4602_LbTitle"), prefix + tr("K3585_NoRecord"), 1);
    } else if (ret == -10) {
        Notify(tr("K4602_LbTitle"), tr("K6865_DeviceNoSupportFunction"), 1);
    } else {
        // Any other code is shown as a number for the user to report; a result of -5 ends the text
        // with =-5.
        Notify(tr("K2356_Fail"), QStringLiteral("%1 %2=%3").arg(tr("K3568_FailedToSearch"), tr("K0074_ErrorCode")).arg(ret), 1);
    }
}

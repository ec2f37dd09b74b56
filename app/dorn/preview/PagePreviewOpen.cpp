// What the live page opens and keeps: channels into cells, groups and their items, stored views
// played and merged, the page saved as a view, and cells exchanged.
#include "preview/PagePreview.h"
#include "core/DornLogging.h"
#include "preview/PagePreviewSupport.h"

#include "core/CVMSApplication.h"
#include "core/MessageCenter.h"
#include "core/VMSAppEvent.h"
#include "groups/GroupChanWidget.h"
#include "preview/CustomizeGrid.h"
#include "preview/DornViewTreeView.h"
#include "preview/PagePreviewForm.h"
#include "preview/PanelGridControl.h"
#include "preview/SaveViewDlg.h"
#include "preview/ViewSelectWnd.h"
#include "ptz/CruiseManager.h"
#include "ptz/PTZWidget.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/IKelCallback.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataCruise.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/Customization.h>
#include <SightInfra/DornDragDropMessage.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/ToolBoxWidget.h>
#include <SightInfra/TreeComboBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QtDebug>

using PreviewSupport::Server;
using PreviewSupport::Tr;
using PreviewSupport::Toast;
using PreviewSupport::MayView;
using PreviewSupport::Stored;

namespace {

// Turns a drag message, a group, a list of its channels or a stored view into cell records, and
// the current page of cells back into a stored view. OnAddChannelIndex picks the path: OpenGroup
// and OpenGroupItems gather records and add them to previewData through MergeGrids, while playing
// a view replaces the records there. Both ways end in SaveMetaData. Saving runs in the other
// direction, through FillViewFromPage to the server. Opening, playing and saving are refused
// during a tour; exchanging two cells is not, but it is then left unsaved.
std::function<bool(QWidget*, QString*)>& ViewNameAsker()
{
    // One asker for the whole program, shared by all pages. It is empty until SetViewNameAsker
    // fills it.
    static std::function<bool(QWidget*, QString*)> asker;
    return asker;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Opening content

void PagePreview::OnAddChannel(const QString& info)
{
    // Into the current cell, whatever it shows: a channel open in another cell opens here too
    // (two cells of one channel share its stream). A cell that shows this very channel keeps
    // playing and the channel goes on to the next cell; nothing is closed without replacing it.
    OnAddChannelIndex(videoPanel->GetCurrentGrid(), info);
}

// index is the first cell to fill, and later channels take the cells after it. A dragged view
// ignores index, because its records bring their own cell positions.
int PagePreview::OnAddChannelIndex(int index, const QString& info)
{
    if (RefuseWhileCruising())
        return -1;
    KelRefPtr<PreviewDragDropMSg> msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg());
    if (msg->LoadJsonString(info.toStdString()) != 0)
        qWarning("PagePreview: a drag message that does not parse");
    // A message without ids opens nothing.
    if (msg->GetIDs().isEmpty() && msg->GetSoruceType() != PreviewDragDropMSg::SourceView)
        return -1;
    switch (msg->GetSoruceType()) {
    case PreviewDragDropMSg::SourceGroup:
        return OpenGroup(msg->GetIDs(), index);
    case PreviewDragDropMSg::SourceGroupChannels:
        return OpenGroupItems(msg->GetGroupId(), msg->GetIDs(), index);
    case PreviewDragDropMSg::SourceView:
        OnPlayView();
        return 0;
    default:
        qWarning("PagePreview: drag message of source %d not opened", msg->GetSoruceType());
        return -1;
    }
}

// Builds the item's URL from the stored device's user and password and compares it with the URL
// the cell holds. stream goes in and out: nonzero asks for the item's own stream type, 0 for the
// one the cell has. A cell without grid data returns early and leaves stream untouched, so
// OpenGroup then records its initial -1.
bool PagePreview::IsSameStream(INFRA::VideoGrid* cell, unsigned groupId, unsigned itemId, int& stream)
{
    if (!cell || !cell->GetGridData())
        return false;
    const QByteArray url = cell->GetUrl();
    KelRefPtr<IVMSDataGRP> group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    if (DornGetGroup(Server(), groupId, group.Get()) != 0)
        return false;
    IVMSDataGRPVideoItem* item = group->GetVideoItem(itemId);
    if (!item)
        return false;
    stream = stream != 0 ? item->GetStreamType() : cell->GetStream();
    auto dev = Stored<IVMSDataDEV>(VMSType::Device, item->GetDevId());
    if (!dev)
        return false;
    // Set before the URLs are compared, so the cell's password flag is refreshed even when the
    // answer is false. Only a cell that is not playing is locked; a running picture is left alone.
    cell->SetPwdChange(dev->IsPwdChanged());
    if (!cell->IsPlaying() && dev->IsPwdChanged())
        cell->SetLockState(true);
    if (url.isEmpty())
        return false;
    CKelString built;
    // Stream 0 is asked for as 1 and other values pass unchanged, so 0 gives 1 and 2 gives 2.
    item->GetURL(stream == 0 ? 1 : stream, built, dev->GetUser().toUtf8().constData(), dev->GetPwd().toUtf8().constData());
    return built.ToQString().toUtf8() == url;
}

// Opens the first group of ids, one item per cell from start on. An item that is skipped uses up
// no cell: with start 2 and items A, B, C where B is denied, A goes to cell 2 and C to cell 3.
int PagePreview::OpenGroup(const QList<unsigned>& ids, int start)
{
    if (ids.isEmpty())
        return -1;
    auto group = Stored<IVMSDataGRP>(VMSType::Group, ids.first());
    if (!group)
        return -1;
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QList<IVMSDataPanelGrid> records;
    int cell = start, considered = 0, denied = 0;
    for (int i = 0; i < group->GetVideoItemCount() && cell < MaxLiveCells; ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        if (!item)
            continue;
        KelRefPtr<IVMSDataCHN> chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        if (DornGetChn(Server(), item->GetID(), chn.Get()) != 0)
            continue;
        // Counted only once the channel is found, so items whose channel is gone cannot hide a
        // full refusal. With three items, one gone and two denied, both counts are 2 and the call
        // ends with -1.
        ++considered;
        if (!MayView(item->GetID(), group->GetID())) {
            ++denied;
            continue;
        }
        int stream = -1;
        // The cell already has this stream: it is stepped over without a record, so its picture is
        // not interrupted.
        if (IsSameStream(videoPanel->GetIndexGrid(cell, false), group->GetID(), item->GetID(), stream)) {
            ++cell;
            continue;
        }
        IVMSDataPanelGrid record;
        record.SetGroupID(int(group->GetID()));
        record.SetDevID(int(item->GetDevId()));
        record.SetChanID(int(item->GetID()));
        record.SetIndex(cell);
        record.SetStream(stream);
        if (FillPanelGridData(&record, stream) != 0)
            continue;
        // Records gathered here are not yet part of GlobalCellCount, so both are added up. On
        // reaching the limit the loop ends, but the records gathered so far are still opened
        // below.
        if (records.size() + GlobalCellCount() >= MaxLiveCells) {
            Toast("K2356_Fail", "K10908_PreviewLimit");
            break;
        }
        // Closed only after the rights, the record and the limit have passed; any earlier and a
        // failing item would leave the cell empty with nothing to replace it.
        CloseVideoGrid(videoPanel->GetIndexGrid(cell, false));
        records.append(record);
        ++cell;
    }
    if (considered > 0 && denied == considered) {
        Toast("K2356_Fail", "K4755_ErrNoPri");
        return -1;
    }
    if (denied > 0)
        Toast("K2356_Fail", "K0215_TheresChannelNoAuth");
    // The cell after the last one filled becomes current, so the next channel added carries on
    // from there. Past the last cell it goes back to 0.
    videoPanel->SetCurrentGrid(cell < videoPanel->GridCount() ? cell : 0);
    emit videoPanel->SignalGridSelected(videoPanel->GetCurrentGrid());
    auto view = KelRefPtr<IVMSDataPanelVIEW>::Adopt(IVMSDataPanelVIEW::CreateObject());
    view->SetGrids(records);
    list->Add(view.Get());
    MergeGrids(list.Get());
    return 0;
}

// Opens chosen items of one group by the same steps as OpenGroup, but takes the ids as given
// instead of walking the group. The record carries no device id or stream of its own;
// FillPanelGridData gets -1 for the stream.
int PagePreview::OpenGroupItems(unsigned groupId, const QList<unsigned>& ids, int start)
{
    QList<IVMSDataPanelGrid> records;
    int cell = start, denied = 0;
    for (unsigned id : ids) {
        if (!MayView(id, groupId)) {
            ++denied;
            continue;
        }
        // Any nonzero value makes IsSameStream compare with the item's own stream type. The result
        // serves only that comparison and does not reach the record.
        int stream = 1;
        if (IsSameStream(videoPanel->GetIndexGrid(cell, false), groupId, id, stream)) {
            ++cell;
            continue;
        }
        IVMSDataPanelGrid record;
        record.SetGroupID(int(groupId));
        record.SetChanID(int(id));
        record.SetIndex(cell);
        if (FillPanelGridData(&record, -1) != 0)
            continue;
        if (records.size() + GlobalCellCount() >= MaxLiveCells) {
            Toast("K2356_Fail", "K10908_PreviewLimit");
            break;
        }
        CloseVideoGrid(videoPanel->GetIndexGrid(cell, false));
        records.append(record);
        ++cell;
    }
    // Without the test for an empty list, 0 denied of 0 ids would count as a full refusal.
    if (!ids.isEmpty() && denied == ids.size()) {
        Toast("K2356_Fail", "K4755_ErrNoPri");
        return -1;
    }
    if (denied > 0)
        Toast("K2356_Fail", "K0215_TheresChannelNoAuth");
    videoPanel->SetCurrentGrid(cell);
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    auto view = KelRefPtr<IVMSDataPanelVIEW>::Adopt(IVMSDataPanelVIEW::CreateObject());
    view->SetGrids(records);
    list->Add(view.Get());
    MergeGrids(list.Get());
    return 0;
}

// records: one view whose cell records are the new ones (records are plain values here).
void PagePreview::MergeGrids(IVMSList* records)
{
    // Nothing is cleared first: the new records join those already in previewData, unlike in
    // OnPlayView. A view without records still leads to a save.
    if (!previewData || !records)
        return;
    for (int i = 0; i < records->GetCount(); ++i)
        if (auto* v = VMSDataCast<IVMSDataPanelVIEW>(records->GetDataByIndex(i)))
            for (const IVMSDataPanelGrid& g : v->Grids())
                previewData->AddGrid(g);
    SaveMetaData(true, true);
}

void PagePreview::OnPlayView(IVMSData* data)
{
    if (RefuseWhileCruising())
        return;
    auto* stored = VMSDataCast<IVMSDataPanelVIEW>(data);
    if (!stored || !previewData)
        return;
    // The cells the user may not see are dropped from a copy, so the stored view keeps its full
    // set.
    auto view = KelRefPtr<IVMSDataPanelVIEW>::Adopt(IVMSDataPanelVIEW::CreateObject());
    view->Copy(stored, 1);
    QList<IVMSDataPanelGrid> kept;
    for (const IVMSDataPanelGrid& g : view->Grids())
        if (MayView(unsigned(g.GetChanID()), unsigned(g.GetGroupID())))
            kept.append(g);
    // Refused only if the view had cells and none is left. A view stored without cells passes and
    // leaves the page empty.
    if (stored->GetGridsCount() > 0 && kept.isEmpty()) {
        Toast("K2356_Fail", "K4755_ErrNoPri");
        return;
    }
    if (kept.size() < stored->GetGridsCount())
        Toast("K2356_Fail", "K0215_TheresChannelNoAuth");
    view->SetGrids(kept);
    // All checks are done by now, so a refused view leaves the page as it was. Playback stops and
    // the old records go before the view is copied in, otherwise old cells would mix with the
    // view's.
    OnAllStopPlay();
    videoPanel->CloseAllPanel();
    previewData->ClearGrids();
    previewData->CopyfromView(view.Get());
    SaveMetaData(true, true);
    emit sigViewStatusChanged(false);
}

void PagePreview::OnPlayView()
{
    if (RefuseWhileCruising())
        return;
    OnPlayView(viewTree->GetCurrentData());
}

// Adds the records of the current page alone, with indexes counted from that page's first cell,
// and the page's layout. Returns -1 if there is no view or no page data.
int PagePreview::FillViewFromPage(IVMSDataPanelVIEW* view)
{
    if (!view || !previewData)
        return -1;
    const int per = qMax(1, videoPanel->GetGridLayout().GetGridCount());
    const int first = videoPanel->GetCurrentPage() * per;
    int smallest = 99999;
    for (int i = first; i < first + per && i < videoPanel->GridCount(); ++i)
        smallest = qMin(smallest, i);
    // With 4 cells a page and page 1 current, first and smallest are both 4, so the record of cell
    // 6 is stored with index 2. Cells without a record add nothing.
    for (int i = first; i < first + per; ++i) {
        IVMSDataPanelGrid g;
        if (previewData->GetGridByIndex(i, &g)) {
            g.SetIndex(i - smallest);
            view->AddGrid(g);
        }
    }
    const INFRA::VideoPanelLayout layout = videoPanel->GetGridPageLayout(videoPanel->GetCurrentPage());
    view->SetLayoutID(unsigned(layout.GetLayoutID()));
    // The layout id is stored together with whether it names a system or a user-defined layout;
    // the two must be kept in step.
    view->SetUserDefinedLayout(!layout.IsSysLayout());
    return 0;
}

void PagePreview::SaveView()
{
    if (RefuseWhileCruising())
        return;
    auto* selected = VMSDataCast<IVMSDataPanelVIEW>(viewTree->GetCurrentData());
    if (!selected)
        return;
    if (INFRA::MessageBox::Warning(this, Tr("K0009_Save"), Tr("K0855_SaveView"), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The page's cells go into a copy, so the tree's own object is unchanged if the server refuses
    // the update.
    auto copy = KelRefPtr<IVMSDataPanelVIEW>::Adopt(IVMSDataPanelVIEW::CreateObject());
    copy->Copy(selected, 1);
    copy->ClearGrids();
    FillViewFromPage(copy.Get());
    if (DornUpdateView(Server(), copy.Get()) != 0)
        Toast("K2356_Fail", "K0645_SaveFailed");
    else
        Toast("K2354_Success", "K0646_SaveSuccess", 0);
}

// A set asker takes the place of the name dialog when a view is saved; an empty function brings
// the dialog back.
void PagePreview::SetViewNameAsker(std::function<bool(QWidget*, QString*)> asker)
{
    ViewNameAsker() = std::move(asker);
}

void PagePreview::on_btnSaveView_clicked()
{
    if (RefuseWhileCruising() || !previewData)
        return;
    QString name;
    if (ViewNameAsker()) {
        // False means the user cancelled, and nothing is saved.
        if (!ViewNameAsker()(this, &name))
            return;
    } else {
        SaveViewDlg dialog(this);
        dialog.SetName(QString());
        if (dialog.exec(INFRA::ShowWaitClose) != QDialog::Accepted)
            return;
        name = dialog.viewName;
    }
    auto view = KelRefPtr<IVMSDataPanelVIEW>::Adopt(IVMSDataPanelVIEW::CreateObject());
    FillViewFromPage(view.Get());
    view->SetName(name);
    view->SetUsrID(previewData->GetUsrID());
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(Server(), VMSType::View, list.Get());
    bool exists = false;
    // The first view with exactly this name lends its id to the new one, so that saving overwrites
    // it instead of adding a second view of the same name. The user is asked before that happens.
    for (int i = 0; i < list->GetCount() && !exists; ++i) {
        auto* v = VMSDataCast<IVMSDataPanelVIEW>(list->GetDataByIndex(i));
        if (v && v->GetName() == name) {
            exists = true;
            view->SetID(v->GetID());
        }
    }
    if (exists && INFRA::MessageBox::Warning(this, Tr("K0874_TipDuplicateViewName"), Tr("K0873_DuplicateViewName"),
                                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const int rc = exists ? DornUpdateView(Server(), view.Get()) : DornCreateView(Server(), view.Get());
    if (rc != 0)
        Toast("K2356_Fail", "K0645_SaveFailed");
    else
        Toast("K2354_Success", "K0646_SaveSuccess", 0);
}

// Swaps the indexes of two cells' records. If only one of the cells has a record, that record
// simply moves to the other.
void PagePreview::OnExchangeGrid(int from, int to)
{
    if (!previewData)
        return;
    QList<IVMSDataPanelGrid> grids = previewData->Grids();
    for (IVMSDataPanelGrid& g : grids) {
        // One pass with else-if: for from 2 and to 5, a record moved to 5 is not tested again,
        // which would send it straight back to 2.
        if (g.GetIndex() == from)
            g.SetIndex(to);
        else if (g.GetIndex() == to)
            g.SetIndex(from);
    }
    previewData->SetGrids(grids);
    // During a tour the exchange stays in previewData and is not saved from here.
    if (!IsCruising())
        SaveMetaData(true, true);
}

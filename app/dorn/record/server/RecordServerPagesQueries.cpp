// The recording-server pages' queries: disks and their format, channels, streams and CUIDs,
// blocks, and the record-file search and playback.
#include "RecordServerPages.h"

#include "DornPlayer.h"
#include "PageRecordServerDiskStatus.h"
#include "VMRBlockModel.h"
#include "VMRChnModel.h"
#include "VMRDiskModel.h"
#include "VMRDiskStatusModel.h"
#include "VMRRecordFileModel.h"
#include "VMRStreamModel.h"
#include "VMRTableSetup.h"

#include <KelBase/CKelString.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataREC.h>
#include <SightInfra/MessageBox.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QTableView>

namespace {
constexpr int kTimeoutMs = 5000;
}

bool RecordServerPages::Address(CKelString& url, const char*& address) const
{
    address = nullptr;
    if (!serviceUrl)
        return true;
    if (serviceUrl(url) != 0)
        return false;
    address = url.GetBuffer();
    return true;
}

bool RecordServerPages::QueryList(ListQuery query, IVMSList*& list) const
{
    list = nullptr;
    CKelString url;
    const char* address = nullptr;
    if (!Address(url, address))
        return false;
    query(address, 0, &list, kTimeoutMs);
    return true;
}

// --- Disks ----------------------------------------------------------------------------------

void RecordServerPages::RefreshDisks()
{
    if (!m_diskModel || !m_diskStatusModel)
        return;
    IVMSList* list = nullptr;
    if (!QueryList(&PellRecGetDiskInfo, list) || !list)
        return;
    // Formats address a disk by its place in the service's list; the table may be sorted.
    m_diskOrder.clear();
    for (IVMSData* disk : list->GetTable())
        m_diskOrder.append(disk ? disk->GetID() : 0u);
    m_diskModel->Clear(true);
    m_diskStatusModel->Clear(true);
    m_diskModel->SetupModelData(list);
    m_diskStatusModel->SetupModelData(list);
    list->Release();
    OnItemCheckStateChange(m_w.tables[DiskTable], QModelIndex());
}

int RecordServerPages::LoadedPosition(unsigned diskId) const
{
    const int at = m_diskOrder.indexOf(diskId);
    return at < 0 ? 0 : at + 1;
}

int RecordServerPages::FreshPosition(unsigned diskId) const
{
    IVMSList* list = nullptr;
    if (!QueryList(&PellRecGetDiskInfo, list) || !list)
        return 0;
    int position = 0;
    const auto& table = list->GetTable();
    for (int i = 0; i < table.size(); ++i) {
        if (table.at(i) && table.at(i)->GetID() == diskId) {
            position = i + 1;
            break;
        }
    }
    list->Release();
    return position;
}

void RecordServerPages::StartFormat(const QVector<unsigned>& disks)
{
    if (m_busy && m_busy->IsRunning())
        return;
    m_formatDisks = disks;
    m_formatFresh = m_options.followsRefresh;
    m_formatOrder = m_diskOrder;
    RunJob(&RecordServerPages::FormatDisks, SLOT(RefreshDisksAndCuids()));
}

void RecordServerPages::OnDiskFormat()
{
    if (!m_diskModel)
        return;
    if (VMRViews::CheckedRowCount(m_diskModel) == 0) {
        INFRA::MessageBox::Information(m_owner, tr("K4777_DiskFormat"), tr("K6948_SelectDisk"), QMessageBox::Ok);
        return;
    }
    if (Ask(tr("K4777_DiskFormat"), tr("K4778_DiskFormatInfo"), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Checked disks that still read "0/0"; a disk showing a capacity is kept.
    QVector<unsigned> disks;
    for (int row = 0; row < m_diskModel->rowCount(); ++row) {
        const QModelIndex check = m_diskModel->index(row, 0);
        if (!check.data(VMSDataModel::CheckRole).toBool() || !VMRViews::DiskReadsUnformatted(check))
            continue;
        if (IVMSData* disk = m_diskModel->GetRowData(row))
            disks.append(disk->GetID());
    }
    StartFormat(disks);
}

void RecordServerPages::FormatRow(int row)
{
    if (!m_diskModel)
        return;
    IVMSData* disk = m_diskModel->GetRowData(row);
    if (!disk)
        return;
    const bool unformatted = VMRViews::DiskReadsUnformatted(m_diskModel->index(row, 3));
    const QString text = unformatted ? tr("K4778_DiskFormatInfo") : tr("K9620_Server_Operationnote");
    const unsigned diskId = disk->GetID();
    if (Ask(tr("K4777_DiskFormat"), text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // A disk no longer in the list the table shows is left alone.
    if (!m_options.followsRefresh && LoadedPosition(diskId) <= 0)
        return;
    StartFormat({diskId});
}

int RecordServerPages::FormatDisks(void*)
{
    for (unsigned diskId : qAsConst(m_formatDisks)) {
        // Pages that refresh themselves take the place afresh just before the request: the list
        // may have changed since the table was filled. A disk no longer listed is left alone.
        int position = 0;
        if (m_formatFresh) {
            position = FreshPosition(diskId);
        } else {
            const int at = m_formatOrder.indexOf(diskId);
            position = at < 0 ? 0 : at + 1;
        }
        if (position <= 0)
            continue;
        IOrvoDiskFormat* request = IOrvoDiskFormat::CreateObject();
        request->SetID(unsigned(position));
        request->SetAccess(0);
        CKelString url;
        const char* address = nullptr;
        if (Address(url, address)) {
            IVMSData* reply = nullptr;
            PellRecFormatDisk(address, request, &reply, kTimeoutMs);
            if (reply)
                reply->Release();
        }
        request->Release();
    }
    return 0;
}

void RecordServerPages::RefreshDisksAndCuids()
{
    RefreshDisks();
    RefreshCuids();
}

void RecordServerPages::OnDiskRefresh()
{
    RefreshDisks();
}

void RecordServerPages::OnDiskStatusRefresh()
{
    RefreshDisks();
}

void RecordServerPages::ShowDiskStatus(VMSDataModel* model, int row)
{
    auto* disk = VMSDataCast<IOrvoDiskInfo>(model ? model->GetRowData(row) : nullptr);
    if (!disk)
        return;
    PageRecordServerDiskStatus panel(m_owner);
    panel.SetState(disk->GetInfo().GetState());
    panel.ShowState();
    panel.exec(INFRA::ShowWaitClose);
}

// --- Channels, streams and CUIDs ------------------------------------------------------------

void RecordServerPages::RefreshChannels()
{
    if (!m_chnModel)
        return;
    IVMSList* list = nullptr;
    if (!QueryList(&PellRecGetChanInfo, list) || !list)
        return;
    // The shown streams belong to a channel by its CUID, not to a row: find it again.
    QString shownCuid;
    if (auto* shown = VMSDataCast<IOrvoChanInfo>(m_chnRow >= 0 ? m_chnModel->GetRowData(m_chnRow) : nullptr))
        shownCuid = shown->GetCUID().ToQString();
    m_chnModel->Clear(true);
    m_chnModel->SetupModelData(list);
    list->Release();
    if (!m_options.followsRefresh || m_chnRow < 0)
        return;
    int found = -1;
    for (int r = 0; r < m_chnModel->rowCount(); ++r) {
        auto* c = VMSDataCast<IOrvoChanInfo>(m_chnModel->GetRowData(r));
        if (c && c->GetCUID().ToQString() == shownCuid) {
            found = r;
            break;
        }
    }
    m_chnRow = found;
}

void RecordServerPages::RefreshCuids()
{
    IVMSList* list = nullptr;
    if (!QueryList(&PellRecGetCUIDInfo, list))
        return;
    const QString remembered = m_w.cuid->currentText();
    m_w.cuid->clear();
    if (!list)
        return;
    for (IVMSData* item : list->GetTable()) {
        if (auto* text = VMSDataCast<IVMSText>(item))
            m_w.cuid->addItem(QString::fromUtf8(text->GetText()), QVariant());
    }
    list->Release();
    if (!m_options.followsRefresh)
        return;
    const int at = m_w.cuid->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_w.cuid->setCurrentIndex(at >= 0 ? at : 0);
}

void RecordServerPages::ShowChannelStreams(int row)
{
    QString cuid;
    if (!VMRViews::ShowChannelStreams(m_chnModel, row, m_streamModel, cuid))
        return;
    m_w.streamStatus->setText(QStringLiteral("CUID : %1").arg(cuid));
    m_chnRow = row;
}

void RecordServerPages::OnChnRefresh()
{
    RefreshChannels();
    RefreshCuids();
    if (m_chnRow >= 0)
        ShowChannelStreams(m_chnRow);
}

// --- Blocks ---------------------------------------------------------------------------------

void RecordServerPages::StartBlockQuery(int row)
{
    if (!m_blockModel || !m_diskStatusModel)
        return;
    IVMSData* disk = m_diskStatusModel->GetRowData(row);
    if (!disk || (m_busy && m_busy->IsRunning()))
        return;
    m_blockDisk = disk->GetID();
    m_pendingBlockRow = row;
    RunJob(&RecordServerPages::QueryBlocks, SLOT(OnGetBlockInfoReturn(int)));
}

int RecordServerPages::QueryBlocks(void*)
{
    m_blockList->Clear();
    if (m_blockDisk == 0)
        return -1;
    CKelString url;
    const char* address = nullptr;
    if (!Address(url, address))
        return -1;
    PellRecGetBlockInfo(address, m_blockDisk, 0, &m_blockList, kTimeoutMs);
    return 0;
}

void RecordServerPages::OnGetBlockInfoReturn(int code)
{
    if (code != 0 || !m_blockModel)
        return;
    m_w.blockStatus->setText(tr("K3711_DiskNo") + QStringLiteral(" : %1").arg(m_blockDisk));
    m_blockDiskRow = m_pendingBlockRow;
    m_blockModel->Clear(true);
    m_blockModel->SetupModelData(m_blockList);
}

void RecordServerPages::OnBlockRefresh()
{
    if (m_blockDiskRow < 0 || !m_diskStatusModel)
        return;
    if (!m_options.followsRefresh) {
        StartBlockQuery(m_blockDiskRow);
        return;
    }
    // The disk whose blocks are shown, by its number: the rows may have moved since.
    for (int row = 0; row < m_diskStatusModel->rowCount(); ++row) {
        IVMSData* disk = m_diskStatusModel->GetRowData(row);
        if (disk && disk->GetID() == m_blockDisk) {
            StartBlockQuery(row);
            return;
        }
    }
}

// --- Record files ---------------------------------------------------------------------------

void RecordServerPages::OnRecordFileSearch()
{
    if (!m_fileModel || !searchFiles || (m_busy && m_busy->IsRunning()))
        return;
    m_fileModel->Clear(true);
    m_searchInput.start = m_w.start->dateTime();
    m_searchInput.end = m_w.end->dateTime();
    m_searchInput.stream = m_w.stream->currentData().toInt();
    m_searchInput.cuid = m_w.cuid->currentText().toUtf8();
    RunJob(&RecordServerPages::SearchRecordFiles, SLOT(OnSearchReturn(int)));
}

int RecordServerPages::SearchRecordFiles(void*)
{
    if (m_searchResult) {
        m_searchResult->Release();
        m_searchResult = nullptr;
    }
    return searchFiles(m_searchInput, m_searchResult);
}

void RecordServerPages::OnSearchReturn(int code)
{
    if (code == 0 && m_searchResult && m_fileModel) {
        m_fileModel->Clear(true);
        m_fileModel->SetupModelData(m_searchResult);
    }
    if (m_searchResult) {
        m_searchResult->Release();
        m_searchResult = nullptr;
    }
}

void RecordServerPages::OnPlayback(int row)
{
    auto* file = VMSDataCast<IOrvoFileInfoAV>(m_fileModel ? m_fileModel->GetRowData(row) : nullptr);
    if (!file)
        return;
    if (playFile) {
        playFile(file);
        return;
    }
    DornPlayer::PlayRecordFile(m_owner, file);
}

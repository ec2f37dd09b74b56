// Recording-server dialog, page 0: the disk query (which also fills the disk-status table),
// formats and the disk state panel.
#include "PageRecordServerConfig.h"

#include "ui_PageRecordServerConfig.h"

#include "PageRecordServerDiskStatus.h"
#include "VMRDiskModel.h"
#include "VMRDiskStatusModel.h"
#include "VMRTableSetup.h"

#include <KelBase/CKelString.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/TableHeaderView.h>

namespace {
constexpr int kTimeoutMs = 5000;
}

void PageRecordServerConfig::LoadDisks()
{
    CKelString url;
    if (GetServerUrl(url) != 0)
        return;
    IVMSList* list = nullptr;
    PellRecGetDiskInfo(url.GetBuffer(), 0, &list, kTimeoutMs);
    if (!list)
        return;
    // Formats address a disk by its place in the service's list; the table may be sorted.
    m_diskOrder.clear();
    // A null entry still takes a place, as 0, so that the ones after it keep theirs: IDs 7, null,
    // 9 are stored as 7, 0, 9, and disk 9 gets position 3.
    for (IVMSData* disk : list->GetTable())
        m_diskOrder.append(disk ? disk->GetID() : 0u);
    m_diskModel->Clear(true);
    m_diskStatusModel->Clear(true);
    // One answer fills both tables, which is why both refresh slots end in this method.
    m_diskModel->SetupModelData(list);
    m_diskStatusModel->SetupModelData(list);
    list->Release();
    // The rows are new, so the header check and the format button are brought in line with them.
    OnItemCheckStateChange(ui->m_table_vmr_disk, QModelIndex());
}

int PageRecordServerConfig::DiskPosition(IVMSData* disk) const
{
    if (!disk)
        return 0;
    // Positions count from 1, which leaves 0 for a null or unknown disk; both format paths drop a
    // 0 before any request is made.
    const int at = m_diskOrder.indexOf(disk->GetID());
    return at < 0 ? 0 : at + 1;
}

void PageRecordServerConfig::FormatDisk(int position)
{
    IOrvoDiskFormat* request = IOrvoDiskFormat::CreateObject();
    // The request carries the disk's position in the list, not the disk's own ID.
    request->SetID(unsigned(position));
    request->SetAccess(0);
    CKelString url;
    if (GetServerUrl(url) == 0) {
        IVMSData* answer = nullptr;
        PellRecFormatDisk(url.GetBuffer(), request, &answer, kTimeoutMs);
        if (answer)
            answer->Release();
    }
    request->Release();
}

int PageRecordServerConfig::FormatDiskOfRow(void*)
{
    // Like FormatCheckedDisks, this reads the positions stored before RunWork instead of the
    // table, whose rows may be sorted or reloaded.
    if (!m_formatPositions.isEmpty())
        FormatDisk(m_formatPositions.front());
    return 0;
}

int PageRecordServerConfig::FormatCheckedDisks(void*)
{
    for (int position : qAsConst(m_formatPositions))
        FormatDisk(position);
    return 0;
}

void PageRecordServerConfig::OnDiskFormat()
{
    if (!m_diskModel)
        return;
    // Counts checked rows of every kind. If all of them are already formatted, the test passes,
    // the list of positions stays empty and only the reload follows.
    if (VMRViews::CheckedRowCount(m_diskModel) == 0) {
        INFRA::MessageBox::Information(this, tr("K4777_DiskFormat"), tr("K6948_SelectDisk"), QMessageBox::Ok);
        return;
    }
    if (INFRA::MessageBox::Warning(this, tr("K4777_DiskFormat"), tr("K4778_DiskFormatInfo"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Only checked disks that are still unformatted; a disk showing a capacity is kept.
    QVector<int> positions;
    for (int row = 0; row < m_diskModel->rowCount(); ++row) {
        if (!m_diskModel->index(row, 0).data(VMSDataModel::CheckRole).toBool())
            continue;
        if (!VMRViews::DiskReadsUnformatted(m_diskModel->index(row, 3)))
            continue;
        const int position = DiskPosition(m_diskModel->GetRowData(row));
        if (position > 0)
            positions.append(position);
    }
    // Tested after the question, since other work may have begun while the box was open;
    // m_formatPositions must not change under a running format.
    if (m_busy && m_busy->IsRunning())
        return;
    m_formatPositions = positions;
    RunWork(&PageRecordServerConfig::FormatCheckedDisks, nullptr, SLOT(ReloadDisksAndCuids()));
}

void PageRecordServerConfig::FormatRowDisk(int row)
{
    if (!m_diskModel)
        return;
    IVMSData* disk = m_diskModel->GetRowData(row);
    if (!disk)
        return;
    // A disk that already shows a capacity can be formatted from its row, after a different
    // warning, while OnDiskFormat leaves such disks out.
    const bool unformatted = VMRViews::DiskReadsUnformatted(m_diskModel->index(row, 3));
    const QString text = unformatted ? tr("K4778_DiskFormatInfo") : tr("K9620_Server_Operationnote");
    if (INFRA::MessageBox::Warning(this, tr("K4777_DiskFormat"), text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Taken after the question, so the position comes from the list as it stands when the user
    // agrees.
    const int position = DiskPosition(disk);
    if (position <= 0 || (m_busy && m_busy->IsRunning()))
        return;
    m_formatPositions = {position};
    RunWork(&PageRecordServerConfig::FormatDiskOfRow, nullptr, SLOT(ReloadDisksAndCuids()));
}

void PageRecordServerConfig::ReloadDisksAndCuids()
{
    LoadDisks();
    LoadCuids();
}

void PageRecordServerConfig::OnDiskRefresh()
{
    LoadDisks();
}

void PageRecordServerConfig::OnDiskStatusRefresh()
{
    LoadDisks();
}

void PageRecordServerConfig::ShowDiskStatus(IVMSData* data)
{
    auto* disk = VMSDataCast<IOrvoDiskInfo>(data);
    // Data of another type opens no panel.
    if (!disk)
        return;
    PageRecordServerDiskStatus panel(this);
    panel.SetState(disk->GetInfo().GetState());
    panel.ShowState();
    panel.exec(INFRA::ShowWaitClose);
}

void PageRecordServerConfig::OnItemCheckStateChange(QAbstractItemView* table, QModelIndex)
{
    // The slot is told which table changed; only checks in the disk table bear on the header and
    // the format button.
    if (table != ui->m_table_vmr_disk || !m_diskModel || !m_diskHeader)
        return;
    VMRViews::ShowDiskChecks(m_diskModel, m_diskHeader, ui->m_button_format);
}

void PageRecordServerConfig::OnDiskHeaderCheckChange(bool check)
{
    if (!m_diskModel)
        return;
    m_diskModel->SetAllItemCheckState(check);
    // Called by hand with the disk table, so that the header and the format button follow the new
    // checks.
    OnItemCheckStateChange(ui->m_table_vmr_disk, QModelIndex());
}

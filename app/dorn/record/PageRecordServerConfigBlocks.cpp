// Recording-server dialog, page 2: the storage blocks of a disk.
#include "PageRecordServerConfig.h"

#include "ui_PageRecordServerConfig.h"

#include "VMRBlockModel.h"
#include "VMRDiskStatusModel.h"

#include <KelBase/CKelString.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/BusyLoading.h>

namespace {
constexpr int kTimeoutMs = 5000;
}

void PageRecordServerConfig::StartBlockQuery(int row)
{
    if (!m_blockModel || !m_diskStatusModel)
        return;
    IVMSData* disk = m_diskStatusModel->GetRowData(row);
    // The busy test comes before the members are changed, because QueryBlocks reads m_blockDiskId
    // while it runs.
    if (!disk || (m_busy && m_busy->IsRunning()))
        return;
    m_blockDiskId = disk->GetID();
    m_pendingBlockRow = row;
    RunWork(&PageRecordServerConfig::QueryBlocks, nullptr, SLOT(OnGetBlockInfoReturn(int)));
}

int PageRecordServerConfig::QueryBlocks(void*)
{
    // Emptied first, so that blocks of the disk asked for before are not left beside the new
    // answer.
    m_blockList->Clear();
    CKelString url;
    if (GetServerUrl(url) != 0)
        return -1;
    PellRecGetBlockInfo(url.GetBuffer(), m_blockDiskId, 0, &m_blockList, kTimeoutMs);
    return 0;
}

void PageRecordServerConfig::OnGetBlockInfoReturn(int code)
{
    // A failed query leaves the label, the table and m_blockDiskRow as they were, so a refresh
    // still goes to the row whose blocks were applied last, not to the pending one.
    if (code != 0)
        return;
    ui->m_lbl_block_status->setText(tr("K3711_DiskNo") + QStringLiteral(" : %1").arg(m_blockDiskId));
    m_blockDiskRow = m_pendingBlockRow;
    m_blockModel->Clear(true);
    m_blockModel->SetupModelData(m_blockList);
}

void PageRecordServerConfig::OnBlockRefresh()
{
    if (m_blockDiskRow >= 0)
        StartBlockQuery(m_blockDiskRow);
}

// Recording-server dialog, page 1: recorded channels, a channel's streams and the CUID box.
#include "PageRecordServerConfig.h"

#include "ui_PageRecordServerConfig.h"

#include "VMRChnModel.h"
#include "VMRStreamModel.h"
#include "VMRTableSetup.h"

#include <KelBase/CKelString.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataREC.h>

namespace {
constexpr int kTimeoutMs = 5000;
}

void PageRecordServerConfig::LoadChannels()
{
    if (!m_chnModel)
        return;
    CKelString url;
    if (GetServerUrl(url) != 0)
        return;
    IVMSList* list = nullptr;
    PellRecGetChanInfo(url.GetBuffer(), 0, &list, kTimeoutMs);
    // Without an answer the old rows stay, because the model is cleared only further down.
    if (!list)
        return;
    m_chnModel->Clear(true);
    m_chnModel->SetupModelData(list);
    list->Release();
}

void PageRecordServerConfig::ShowChannelStreams(int row)
{
    QString cuid;
    if (!VMRViews::ShowChannelStreams(m_chnModel, row, m_streamModel, cuid))
        return;
    ui->m_lbl_stream_status->setText(QStringLiteral("CUID : %1").arg(cuid));
    m_curChnRow = row;
}

void PageRecordServerConfig::LoadCuids()
{
    CKelString url;
    if (GetServerUrl(url) != 0)
        return;
    // Emptied before the query, so unlike the channel table the box ends up empty when no answer
    // comes.
    ui->m_cmb_cuid->clear();
    IVMSList* list = nullptr;
    PellRecGetCUIDInfo(url.GetBuffer(), 0, &list, kTimeoutMs);
    if (!list)
        return;
    for (IVMSData* item : list->GetTable()) {
        // Entries that are not IVMSText are skipped; the text is taken as UTF-8.
        if (auto* text = VMSDataCast<IVMSText>(item))
            ui->m_cmb_cuid->addItem(QString::fromUtf8(text->GetText()), QVariant());
    }
    list->Release();
}

void PageRecordServerConfig::OnChnRefresh()
{
    LoadChannels();
    LoadCuids();
    // Comes after LoadChannels because the streams are looked up through the reloaded channel
    // model; a negative row means that no channel's streams have been shown.
    if (m_curChnRow >= 0)
        ShowChannelStreams(m_curChnRow);
}

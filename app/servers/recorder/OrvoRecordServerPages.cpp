// SightRecorder's pages: disks and their format, channels and streams, disk states and blocks,
// record search and playback, the texts and the fifteen-second refresh. The service is the one
// of this process, so every query passes no address.
#include "OrvoRecordServer.h"

#include "PanelUtils.h"
#include "ui_OrvoRecordServer.h"

#include "DornPlayer.h"
#include "PageRecordServerDiskStatus.h"
#include "PlayerWidget.h"
#include "VMRBlockDelegate.h"
#include "VMRBlockModel.h"
#include "VMRChnDelegate.h"
#include "VMRChnModel.h"
#include "VMRDiskDelegate.h"
#include "VMRDiskModel.h"
#include "VMRDiskStatusDelegate.h"
#include "VMRDiskStatusModel.h"
#include "VMRRecordFileDelegate.h"
#include "VMRRecordFileModel.h"
#include "VMRStreamDelegate.h"
#include "VMRStreamModel.h"
#include "VMRTableSetup.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSUtility.h>

#include <QAction>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QTimerEvent>
#include <QToolButton>

Q_DECLARE_LOGGING_CATEGORY(lcRecorder)

namespace {

constexpr int kTimeoutMs = 5000;

using VMRViews::Action;
using VMRViews::DiskReadsUnformatted;
using VMRViews::FitColumns;

// The button lists, built once per process; Retranslate gives them the current language.
struct ButtonLists
{
    QList<ActionInfo> diskUnformatted{Action("icon_diskstatus.png", "K4777_DiskFormat"),
                                      Action("information.png", "K3713_DiskStatus")};
    QList<ActionInfo> diskFormatted{Action("icon_diskstatus_s.png", "K9619_Server_Freed"),
                                    Action("information.png", "K3713_DiskStatus")};
    QList<ActionInfo> channel{Action("information.png", "K6054_ChannelStatus")};
    QList<ActionInfo> diskStatus{Action("icon_diskstatus.png", "K4777_DiskFormat"),
                                 Action("information.png", "K3713_DiskStatus")};
    QList<ActionInfo> block{Action("play.png", "K3533_Play")};
    QList<ActionInfo> file{Action("play.png", "K3533_Play")};

    void Retranslate()
    {
        diskUnformatted[0].tooltip = QObject::tr("K4777_DiskFormat");
        diskUnformatted[1].tooltip = QObject::tr("K3713_DiskStatus");
        diskFormatted[0].tooltip = QObject::tr("K9619_Server_Freed");
        diskFormatted[1].tooltip = QObject::tr("K3713_DiskStatus");
        channel[0].tooltip = QObject::tr("K6054_ChannelStatus");
        diskStatus[0].tooltip = QObject::tr("K4777_DiskFormat");
        diskStatus[1].tooltip = QObject::tr("K3713_DiskStatus");
        block[0].tooltip = QObject::tr("K3533_Play");
        file[0].tooltip = QObject::tr("K3533_Play");
    }
};

ButtonLists& Buttons()
{
    static ButtonLists lists;
    return lists;
}

QList<ActionInfo>* DiskButtons(QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index)
{
    if (index.column() != 4)
        return nullptr;
    return DiskReadsUnformatted(index) ? &Buttons().diskUnformatted : &Buttons().diskFormatted;
}

QList<ActionInfo>* ChannelButtons(QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index)
{
    return index.column() == 4 ? &Buttons().channel : nullptr;
}

QList<ActionInfo>* DiskStatusButtons(QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index)
{
    return index.column() == 5 ? &Buttons().diskStatus : nullptr;
}

QList<ActionInfo>* BlockButtons(QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index)
{
    return index.column() == 7 ? &Buttons().block : nullptr;
}

QList<ActionInfo>* FileButtons(QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index)
{
    return index.column() == 8 ? &Buttons().file : nullptr;
}

// 1-based position of the disk numbered diskId in a fresh disk list of the service; 0 when it
// is no longer listed.
int DiskPosition(unsigned diskId)
{
    IVMSList* list = nullptr;
    PellRecGetDiskInfo(nullptr, 0, &list, kTimeoutMs);
    if (!list)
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

} // namespace

void OrvoRecordServer::InitRecorderPages()
{
    ApplyRecorderTexts();
    InitNavigation();
    InitTables();
    ConnectPageSignals();
    RefreshDisks();
    RefreshChannels();
    RefreshCUIDs();
    FillStreamTypes();
}

void OrvoRecordServer::InitNavigation()
{
    static const char* const icons[] = {"diskcfg.png", "chnmng.png", "diskstatus.png", "filesearch.png", "basiccfg.png"};
    static const char* const texts[] = {"K3719_DiskInit", "K3720_ChnManage", "K3713_DiskStatus", "K3721_RecordSearch"};
    for (int i = 0; i < 5 && i < m_ui->m_listWidget->count(); ++i) {
        m_ui->m_listWidget->setCurrentRow(i);
        QListWidgetItem* item = m_ui->m_listWidget->item(i);
        item->setIcon(VMRViews::NavigationIcon(QString::fromLatin1(icons[i])));
        if (i < 4)
            item->setText(tr(texts[i]));
    }
    m_ui->m_listWidget->item(0)->setToolTip(tr("K3719_DiskInit"));
    m_ui->m_listWidget->setCurrentRow(0);
    for (QDateTimeEdit* edit : {m_ui->m_dateTimeEdit_stime, m_ui->m_dateTimeEdit_etime}) {
        edit->setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
        auto* calendar = new QCalendarWidget(edit);
        edit->setCalendarWidget(calendar);
        for (QToolButton* b : calendar->findChildren<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))) {
            b->setArrowType(Qt::NoArrow);
            b->setStyleSheet(QStringLiteral("::menu-indicator{ image: none;}"));
            b->setPopupMode(QToolButton::InstantPopup);
        }
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        edit->setMinimumDateTime(QDateTime::fromString(QStringLiteral("2000-01-01 00:00:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }
    const QDateTime now = QDateTime::currentDateTime();
    m_ui->m_dateTimeEdit_stime->setDateTime(now.addDays(-10));
    m_ui->m_dateTimeEdit_etime->setDateTime(now.addDays(10));
}

void OrvoRecordServer::InitTables()
{
    m_ui->m_button_format->setEnabled(false);
    m_diskModel = new VMRDiskModel(nullptr, this);
    m_diskDelegate = new VMRDiskDelegate(m_ui->m_table_vmr_disk, this);
    VMRViews::SetupTable(m_ui->m_table_vmr_disk, m_headers[DiskTable], m_diskModel, m_diskDelegate, {0, 4}, 5,
               {{0, 40}, {1, 120}, {2, 120}, {3, 200}}, Qt::AlignLeft, false);

    m_chnModel = new VMRChnModel(nullptr, this);
    m_chnDelegate = new VMRChnDelegate(m_ui->m_table_channel, this);
    VMRViews::SetupTable(m_ui->m_table_channel, m_headers[ChannelTable], m_chnModel, m_chnDelegate, {4}, 8,
               {{0, 50}, {2, 150}, {3, 150}, {6, 150}}, Qt::AlignLeft, false);

    m_streamModel = new VMRStreamModel(nullptr, this);
    m_streamDelegate = new VMRStreamDelegate(m_ui->m_table_stream, this);
    VMRViews::SetupTable(m_ui->m_table_stream, m_headers[StreamTable], m_streamModel, m_streamDelegate, {9}, 10,
               {{0, 40}, {1, 50}, {2, 100}, {3, 100}, {4, 120}, {5, 100}, {6, 120}, {7, 100}, {8, 100}, {9, 100}}, Qt::AlignLeft, false);

    m_diskStatusModel = new VMRDiskStatusModel(nullptr, this);
    m_diskStatusDelegate = new VMRDiskStatusDelegate(m_ui->m_table_disk_status, this);
    VMRViews::SetupTable(m_ui->m_table_disk_status, m_headers[DiskStatusTable], m_diskStatusModel, m_diskStatusDelegate, {5}, 8,
               {{0, 40}, {1, 70}, {2, 80}, {3, 120}, {4, 60}, {5, 80}, {6, 110}, {7, 150}}, Qt::AlignLeft, false);

    m_blockModel = new VMRBlockModel(nullptr, this);
    m_blockDelegate = new VMRBlockDelegate(m_ui->m_table_block_status, this);
    VMRViews::SetupTable(m_ui->m_table_block_status, m_headers[BlockTable], m_blockModel, m_blockDelegate, {7}, 14,
               {{0, 40}, {1, 50}, {2, 50}, {3, 100}, {4, 120}, {5, 100}, {6, 100}, {7, 100}, {8, 150}, {9, 150},
                {10, 100}, {11, 100}, {12, 100}, {13, 100}}, Qt::AlignLeft, false);
    m_ui->m_table_block_status->setColumnHidden(7, true);

    m_fileModel = new VMRRecordFileModel(nullptr, this);
    m_fileDelegate = new VMRRecordFileDelegate(m_ui->m_table_record_files, this);
    VMRViews::SetupTable(m_ui->m_table_record_files, m_headers[RecordFileTable], m_fileModel, m_fileDelegate, {8}, 12,
               {{0, 40}, {1, 50}, {4, 130}, {5, 100}, {6, 100}, {7, 120}, {8, 100}, {2, 160}, {3, 160}, {10, 300}}, Qt::AlignLeft, false);
    InstallButtonLists();
}

void OrvoRecordServer::InstallButtonLists()
{
    Buttons().Retranslate();
    if (m_diskDelegate)
        m_diskDelegate->SetActionButtonRepo(&DiskButtons);
    if (m_chnDelegate)
        m_chnDelegate->SetActionButtonRepo(&ChannelButtons);
    if (m_diskStatusDelegate)
        m_diskStatusDelegate->SetActionButtonRepo(&DiskStatusButtons);
    if (m_fileDelegate)
        m_fileDelegate->SetActionButtonRepo(&FileButtons);
    if (m_blockDelegate)
        m_blockDelegate->SetActionButtonRepo(&BlockButtons);
}

void OrvoRecordServer::ConnectPageSignals()
{
    VMRViews::ConnectPage(this, m_ui,
                          {m_diskDelegate, m_chnDelegate, m_streamDelegate, m_diskStatusDelegate, m_blockDelegate, m_fileDelegate},
                          {m_headers[DiskTable], m_headers[ChannelTable], m_headers[StreamTable], m_headers[DiskStatusTable],
                           m_headers[BlockTable], m_headers[RecordFileTable]});
}

void OrvoRecordServer::ApplyRecorderTexts()
{
    if (m_configAction)
        m_configAction->setText(tr("K3740_Config"));
    if (m_exitAction)
        m_exitAction->setText(tr("K3740_Exit"));
    const QString colon = QStringLiteral(" : ");
    m_ui->m_button_format->setText(tr("K3718_Format"));
    for (QPushButton* b : {m_ui->m_button_refresh, m_ui->m_button_chn_refresh, m_ui->m_btn_diskstatus_refresh,
                           m_ui->m_btn_block_refresh})
        b->setText(tr("K0414_Refresh"));
    m_ui->m_lbl_chn_status->setText(tr("K3722_RecordChnList"));
    m_ui->m_lbl_diskstatus->setText(tr("K3713_DiskStatus"));
    m_ui->m_lbl_block_status->setText(tr("K3724_BlockStatus"));
    m_ui->m_lbl_starttime->setText(tr("K3703_StartTime") + colon);
    m_ui->m_lbl_endtime->setText(tr("K3704_EndTime") + colon);
    m_ui->m_lbl_streamtype->setText(tr("K0637_StreamType") + colon);
    m_ui->m_button_search->setText(tr("K0020_Search"));
    m_ui->m_lbl_tip->setText(tr("K3739_CUIDTip"));
    m_ui->m_lbl_ip->setText(tr("K0403_IPAddress") + colon);
    m_ui->m_lbl_port->setText(tr("K0405_PortNum") + colon);
    m_ui->m_lbl_runtime->setText(tr("K3747_RunTime") + colon);
    m_ui->m_lbl_ip1->setText(tr("K3776_LbIP") + colon);
    m_ui->m_lbl_edit_port->setText(tr("K3772_LbPortNum") + colon);
    m_ui->m_lbl_security->setText(tr("K3770_LbSecurity") + colon);
    m_ui->BtnMaximize->setToolTip(tr("K0071_strMaximize"));
    m_ui->BtnClose->setToolTip(tr("K0070_Close"));
    m_ui->BtnMinimize->setToolTip(tr("K0072_Str_MinWindow"));
    for (QPushButton* b : {m_ui->BtnMaximize, m_ui->BtnClose, m_ui->BtnMinimize})
        b->setToolTipDuration(10000);
    m_ui->m_labelHDD->setText(tr("K6090_HDDFull") + colon);
    ReadHDDFullSetting();
    FillStreamTypes();
    m_port = ReadPortSetting();
    m_ui->m_lbl_ipvalue->setText(PanelUtils::GetLocalIPAddress());
    m_ui->m_lab_ipvalue1->setText(PanelUtils::GetLocalIPAddress());
    m_ui->m_lbl_portvalue->setText(QString::number(m_port));
    const QString none = tr("");
    if (m_diskModel)
        m_diskModel->SetHeaderLabels({{0, none}, {1, tr("K3711_DiskNo")}, {2, tr("K3715_DiskName")}, {3, tr("K3712_DiskSpace")},
                                      {4, tr("K0474_Operation")}});
    if (m_chnModel)
        m_chnModel->SetHeaderLabels({{0, none}, {1, tr("K0478_Channel")}, {2, tr("K4763_CUID")}, {3, tr("K3725_ChnName")},
                                     {4, tr("K0474_Operation")}, {5, tr("K3734_BitRate")}, {6, tr("K3726_RecordStatus")}});
    if (m_streamModel)
        m_streamModel->SetHeaderLabels({{0, none}, {1, tr("K4779_ID")}, {2, tr("K0637_StreamType")}, {3, tr("K3705_RecordType")},
                                        {4, tr("K3527_EncodeingFormat")}, {5, tr("K3734_BitRate")}, {6, tr("K3735_FPS")},
                                        {7, tr("K3702_Resolution")}, {8, tr("K3726_RecordStatus")}, {9, none}});
    if (m_diskStatusModel)
        m_diskStatusModel->SetHeaderLabels({{0, none}, {1, tr("K3711_DiskNo")}, {2, tr("K3715_DiskName")},
                                            {3, tr("K3713_DiskStatus")}, {4, tr("K3714_DiskType")}, {5, tr("K0474_Operation")},
                                            {6, tr("K3712_DiskSpace")}, {7, tr("K3716_DiskPath")}});
    if (m_blockModel)
        m_blockModel->SetHeaderLabels({{0, none}, {1, tr("K4779_ID")}, {2, tr("K3711_DiskNo")}, {3, tr("K3724_BlockStatus")},
                                       {4, tr("K4763_CUID")}, {5, tr("K3738_MediaType")}, {6, tr("K0637_StreamType")},
                                       {7, tr("K0474_Operation")}, {8, tr("K3703_StartTime")}, {9, tr("K3704_EndTime")},
                                       {10, tr("K3705_RecordType")}, {11, tr("K3727_TotalTime")}, {12, tr("K3728_FileNum")},
                                       {13, tr("K3729_FrameNum")}});
    if (m_fileModel)
        m_fileModel->SetHeaderLabels({{0, none}, {1, tr("K3526_SerialNumber")}, {2, tr("K3703_StartTime")},
                                      {3, tr("K3704_EndTime")}, {4, tr("K4763_CUID")}, {5, tr("K3701_FileSize")},
                                      {6, tr("K3702_Resolution")}, {7, tr("K3527_EncodeingFormat")}, {8, tr("K0474_Operation")},
                                      {9, tr("K3705_RecordType")}, {10, tr("K3706_FileName")}, {11, none}});
    static const char* const tips[] = {"K3719_DiskInit", "K3720_ChnManage", "K3713_DiskStatus", "K3721_RecordSearch",
                                       "K3769_PgConfig"};
    const int current = m_ui->m_listWidget->currentRow();
    for (int i = 0; i < 5 && i < m_ui->m_listWidget->count(); ++i)
        m_ui->m_listWidget->item(i)->setToolTip(tr(tips[i]));
    m_ui->m_listWidget->setCurrentRow(current);
    InstallButtonLists();
    for (int t = DiskTable; t <= RecordFileTable; ++t) {
        if (Model(t))
            FitColumns(Table(t));
    }
}

void OrvoRecordServer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        ApplyRecorderTexts();
    }
    QWidget::changeEvent(event);
}

void OrvoRecordServer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_diskTimer && --m_diskCountdown <= 0) {
        m_diskCountdown = 15;
        if (m_diskModel)
            RefreshDisks();
    } else if (event->timerId() == m_chnTimer && --m_chnCountdown <= 0) {
        m_chnCountdown = 15;
        if (m_chnModel)
            OnChnRefresh();
    }
    QWidget::timerEvent(event);
}

QTableView* OrvoRecordServer::Table(int which) const
{
    return VMRViews::TableOf(m_ui, which);
}

VMSDataModel* OrvoRecordServer::Model(int which) const
{
    return VMRViews::ModelOf(which, {m_diskModel, m_chnModel, m_streamModel, m_diskStatusModel, m_blockModel, m_fileModel});
}

// --- Refreshes ----------------------------------------------------------------------------------

void OrvoRecordServer::RefreshDisks()
{
    if (!m_diskModel || !m_diskStatusModel)
        return;
    IVMSList* list = nullptr;
    PellRecGetDiskInfo(nullptr, 0, &list, kTimeoutMs);
    if (!list)
        return;
    m_diskModel->Clear(true);
    m_diskStatusModel->Clear(true);
    m_diskModel->SetupModelData(list);
    m_diskStatusModel->SetupModelData(list);
    list->Release();
    OnItemCheckStateChange(m_ui->m_table_vmr_disk, QModelIndex());
}

void OrvoRecordServer::RefreshChannels()
{
    if (!m_chnModel)
        return;
    IVMSList* list = nullptr;
    PellRecGetChanInfo(nullptr, 0, &list, kTimeoutMs);
    if (!list)
        return;
    // The shown streams belong to a channel by its CUID, not to a row: find it again.
    QString shownCuid;
    if (auto* shown = VMSDataCast<IOrvoChanInfo>(m_chnRow >= 0 ? m_chnModel->GetRowData(m_chnRow) : nullptr))
        shownCuid = shown->GetCUID().ToQString();
    m_chnModel->Clear(true);
    m_chnModel->SetupModelData(list);
    list->Release();
    if (m_chnRow >= 0) {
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
}

void OrvoRecordServer::RefreshCUIDs()
{
    const QString remembered = m_ui->m_cmb_cuid->currentText();
    m_ui->m_cmb_cuid->clear();
    IVMSList* list = nullptr;
    PellRecGetCUIDInfo(nullptr, 0, &list, kTimeoutMs);
    if (!list)
        return;
    for (IVMSData* item : list->GetTable()) {
        if (auto* text = VMSDataCast<IVMSText>(item))
            m_ui->m_cmb_cuid->addItem(QString::fromUtf8(text->GetText()), QVariant());
    }
    list->Release();
    const int at = m_ui->m_cmb_cuid->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_ui->m_cmb_cuid->setCurrentIndex(at >= 0 ? at : 0);
}

void OrvoRecordServer::FillStreamTypes()
{
    const int remembered = m_ui->m_cmb_stream->currentIndex();
    m_ui->m_cmb_stream->clear();
    m_ui->m_cmb_stream->addItem(tr("K0435_MainStream"), 0);
    m_ui->m_cmb_stream->addItem(tr("K0436_SubStream"), 1);
    m_ui->m_cmb_stream->setCurrentIndex(remembered < 0 ? 0 : remembered);
}

void OrvoRecordServer::OnChnRefresh()
{
    RefreshChannels();
    RefreshCUIDs();
    if (m_chnRow >= 0)
        ShowChannelStreams(m_chnRow);
}

void OrvoRecordServer::ShowChannelStreams(int row)
{
    QString cuid;
    if (!VMRViews::ShowChannelStreams(m_chnModel, row, m_streamModel, cuid))
        return;
    m_ui->m_lbl_stream_status->setText(QStringLiteral("CUID : %1").arg(cuid));
    m_chnRow = row;
}

void OrvoRecordServer::OnDiskRefresh()
{
    RefreshDisks();
}

void OrvoRecordServer::OnDiskStatusRefresh()
{
    RefreshDisks();
}

void OrvoRecordServer::RefreshDisksAndCUIDs()
{
    RefreshDisks();
    RefreshCUIDs();
}

// --- Row actions, check boxes ---------------------------------------------------------------

void OrvoRecordServer::OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action)
{
    const int row = index.row();
    if (view == m_ui->m_table_vmr_disk) {
        if (action == 0)
            FormatRow(row);
        else if (action == 1)
            ShowDiskStatusDialog(m_diskModel, row);
    } else if (view == m_ui->m_table_disk_status) {
        if (action == 0)
            StartBlockQuery(row);
        else if (action == 1)
            ShowDiskStatusDialog(m_diskStatusModel, row);
    } else if (view == m_ui->m_table_channel) {
        if (action == 0)
            ShowChannelStreams(row);
    } else if (view == m_ui->m_table_record_files) {
        if (action == 0)
            OnPlayback(row);
    }
}

void OrvoRecordServer::OnItemCheckStateChange(QAbstractItemView* table, QModelIndex)
{
    if (table != m_ui->m_table_vmr_disk || !m_diskModel || !m_headers[DiskTable])
        return;
    VMRViews::ShowDiskChecks(m_diskModel, m_headers[DiskTable], m_ui->m_button_format);
}

void OrvoRecordServer::OnDiskHeaderCheckChange(bool check)
{
    if (!m_diskModel)
        return;
    m_diskModel->SetAllItemCheckState(check);
    OnItemCheckStateChange(m_ui->m_table_vmr_disk, QModelIndex());
}

void OrvoRecordServer::OnChnHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_chnModel, check);
}

void OrvoRecordServer::OnStreamHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_streamModel, check);
}

void OrvoRecordServer::OnDiskStatusHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_diskStatusModel, check);
}

void OrvoRecordServer::OnBlockHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_blockModel, check);
}

void OrvoRecordServer::OnFileHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_fileModel, check);
}

void OrvoRecordServer::OnChnExport() {}
void OrvoRecordServer::OnDiskStatusExport() {}
void OrvoRecordServer::OnBlockExport() {}

// --- Disks ----------------------------------------------------------------------------------

bool OrvoRecordServer::RunJob(Job job, const char* followUp)
{
    return VMRViews::RunOverlayJob(m_busy, this, job, nullptr, followUp);
}

void OrvoRecordServer::FormatRow(int row)
{
    if (!m_diskModel)
        return;
    IVMSData* disk = m_diskModel->GetRowData(row);
    if (!disk)
        return;
    const bool unformatted = DiskReadsUnformatted(m_diskModel->index(row, 3));
    const QString text = unformatted ? tr("K4778_DiskFormatInfo") : tr("K9620_Server_Operationnote");
    const unsigned diskId = disk->GetID();
    if (Ask(tr("K4777_DiskFormat"), text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (m_busy && m_busy->IsRunning())
        return;
    m_formatDisks = {diskId};
    RunJob(&OrvoRecordServer::FormatDisks, SLOT(RefreshDisksAndCUIDs()));
}

void OrvoRecordServer::OnDiskFormat()
{
    if (!m_diskModel)
        return;
    if (VMRViews::CheckedRowCount(m_diskModel) == 0) {
        INFRA::MessageBox::Information(this, tr("K4777_DiskFormat"), tr("K6948_SelectDisk"), QMessageBox::Ok);
        return;
    }
    if (Ask(tr("K4777_DiskFormat"), tr("K4778_DiskFormatInfo"), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Checked disks that still read "0/0"; a disk with space is skipped.
    QVector<unsigned> disks;
    for (int row = 0; row < m_diskModel->rowCount(); ++row) {
        const QModelIndex check = m_diskModel->index(row, 0);
        if (!check.data(VMSDataModel::CheckRole).toBool() || !DiskReadsUnformatted(check))
            continue;
        if (IVMSData* disk = m_diskModel->GetRowData(row))
            disks.append(disk->GetID());
    }
    if (m_busy && m_busy->IsRunning())
        return;
    m_formatDisks = disks;
    RunJob(&OrvoRecordServer::FormatDisks, SLOT(RefreshDisksAndCUIDs()));
}

int OrvoRecordServer::FormatDisks(void*)
{
    for (unsigned diskId : qAsConst(m_formatDisks)) {
        // The position is taken afresh just before the request: the list may have changed since
        // the table was filled, and a disk no longer listed is left alone.
        const int position = DiskPosition(diskId);
        if (position <= 0)
            continue;
        IOrvoDiskFormat* request = IOrvoDiskFormat::CreateObject();
        request->SetID(unsigned(position));
        request->SetAccess(0);
        IVMSData* reply = nullptr;
        PellRecFormatDisk(nullptr, request, &reply, kTimeoutMs);
        if (reply)
            reply->Release();
        request->Release();
    }
    return 0;
}

void OrvoRecordServer::ShowDiskStatusDialog(VMSDataModel* model, int row)
{
    auto* disk = VMSDataCast<IOrvoDiskInfo>(model ? model->GetRowData(row) : nullptr);
    if (!disk)
        return;
    PageRecordServerDiskStatus dialog(this);
    dialog.SetDiskState(disk->GetInfo().GetState());
    dialog.ShowDiskState();
    dialog.exec(INFRA::ShowWaitClose);
}

// --- Blocks ---------------------------------------------------------------------------------

void OrvoRecordServer::StartBlockQuery(int row)
{
    if (!m_blockModel || !m_diskStatusModel)
        return;
    IVMSData* disk = m_diskStatusModel->GetRowData(row);
    if (!disk || (m_busy && m_busy->IsRunning()))
        return;
    m_blockDisk = disk->GetID();
    m_pendingBlockRow = row;
    RunJob(&OrvoRecordServer::QueryBlockInfo, SLOT(OnGetBlockInfoReturn(int)));
}

int OrvoRecordServer::QueryBlockInfo(void*)
{
    m_blockList->Clear();
    if (m_blockDisk == 0)
        return -1;
    PellRecGetBlockInfo(nullptr, m_blockDisk, 0, &m_blockList, kTimeoutMs);
    return 0;
}

void OrvoRecordServer::OnGetBlockInfoReturn(int code)
{
    if (code != 0 || !m_blockModel)
        return;
    m_ui->m_lbl_block_status->setText(tr("K3711_DiskNo") + QStringLiteral(" : %1").arg(m_blockDisk));
    m_blockDiskRow = m_pendingBlockRow;
    m_blockModel->Clear(true);
    m_blockModel->SetupModelData(m_blockList);
}

void OrvoRecordServer::OnBlockRefresh()
{
    if (m_blockDiskRow < 0 || !m_diskStatusModel)
        return;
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

void OrvoRecordServer::OnRecordFileSearch()
{
    if (!m_fileModel || (m_busy && m_busy->IsRunning()))
        return;
    m_fileModel->Clear(true);
    const QDateTime times[2] = {m_ui->m_dateTimeEdit_stime->dateTime(), m_ui->m_dateTimeEdit_etime->dateTime()};
    for (int i = 0; i < 2; ++i) {
        m_search.year[i] = times[i].date().year();
        m_search.month[i] = times[i].date().month();
        m_search.day[i] = times[i].date().day();
        m_search.hour[i] = times[i].time().hour();
        m_search.minute[i] = times[i].time().minute();
        m_search.second[i] = times[i].time().second();
    }
    m_search.stream = m_ui->m_cmb_stream->currentData(Qt::UserRole).toInt();
    m_search.cuid = m_ui->m_cmb_cuid->currentText().toUtf8();
    RunJob(&OrvoRecordServer::SearchRecordFiles, SLOT(OnSearchReturn(int)));
}

int OrvoRecordServer::SearchRecordFiles(void*)
{
    CKelTime times[2] = {CKelTime(nullptr, 0), CKelTime(nullptr, 0)};
    IKelFSSearchParam request(1);
    for (int i = 0; i < 2; ++i) {
        times[i].SetYear(m_search.year[i]);
        times[i].SetMonth(m_search.month[i]);
        times[i].SetDay(m_search.day[i]);
        times[i].SetHour(m_search.hour[i]);
        times[i].SetMinute(m_search.minute[i]);
        times[i].SetSecond(m_search.second[i]);
    }
    request.SetTimeS(times[0]);
    request.SetTimeE(times[1]);
    const int s = m_search.stream;
    const uint64_t all = ~uint64_t(0);
    request.SetMediaType(1);
    request.SetRecordType(0xFFFF);
    request.SetStreamType(s);
    request.SetChannelMask(s, all);
    request.SetChannelMaskEx128(s, all);
    request.SetChannelMaskEx192(s, all);
    request.SetChannelMaskEx256(s, all);
    if (!m_search.cuid.isEmpty())
        request.AddCUID(m_search.cuid.constData());
    KEL_MEDIASEARCH search = nullptr;
    const int rc = KelMediaSearchCreate(&search, "kelfs://localhost/media", &request, nullptr, nullptr);
    if (rc != 0 || !search) {
        qCDebug(lcRecorder, "KelMediaSearchCreate Fail[ret = %d]!", rc);
        KelMediaSearchDelete(search);
        return -1;
    }
    CKelFileDescList descs(1);
    // Until the search has nothing more; any other failure ends the fetch as well.
    for (;;) {
        const int next = KelMediaSearchNext(search, &descs, 256);
        if (next < 0)
            break;
    }
    KelMediaSearchDelete(search);
    if (descs.IsEmpty())
        return -1;
    m_fileList->Clear();
    PellRecFileDesc2OrvoFileInfo(&descs, m_fileList);
    return m_fileList->GetCount() > 0 ? 0 : -1;
}

void OrvoRecordServer::OnSearchReturn(int code)
{
    if (code != 0 || !m_fileModel)
        return;
    m_fileModel->Clear(true);
    m_fileModel->SetupModelData(m_fileList);
}

void OrvoRecordServer::OnPlayback(int row)
{
    IVMSData* file = m_fileModel ? m_fileModel->GetRowData(row) : nullptr;
    if (!file)
        return;
    if (playFile) {
        playFile(file);
        return;
    }
    DornPlayer::PlayRecordFile(this, file);
}

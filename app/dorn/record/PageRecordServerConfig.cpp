// Recording-server dialog: construction, the six tables, row actions and the workers' overlay.
#include "PageRecordServerConfig.h"

#include "ui_PageRecordServerConfig.h"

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

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSUtility.h>

#include <QDateTime>
#include <QFontMetrics>
#include <QPointer>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QTimer>

namespace {

using VMRViews::Action;

// Each list is built once per process and shared by every dialog.
QList<ActionInfo>* DiskActionsUnformatted()
{
    static QList<ActionInfo> list{Action("icon_diskstatus.png", "K4777_DiskFormat"),
                                  Action("information.png", "K3713_DiskStatus")};
    return &list;
}

QList<ActionInfo>* DiskActionsFormatted()
{
    static QList<ActionInfo> list{Action("icon_diskstatus_s.png", "K9619_Server_Freed"),
                                  Action("information.png", "K3713_DiskStatus")};
    return &list;
}

QList<ActionInfo>* DiskRowActions(QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index)
{
    if (index.column() != 4)
        return nullptr;
    return VMRViews::DiskReadsUnformatted(index) ? DiskActionsUnformatted() : DiskActionsFormatted();
}

QList<ActionInfo>* ChannelRowActions(QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index)
{
    static QList<ActionInfo> list{Action("information.png", "K6054_ChannelStatus")};
    return index.column() == 4 ? &list : nullptr;
}

QList<ActionInfo>* DiskStatusRowActions(QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index)
{
    static QList<ActionInfo> list{Action("icon_diskstatus.png", "K4777_DiskFormat"),
                                  Action("information.png", "K3713_DiskStatus")};
    return index.column() == 5 ? &list : nullptr;
}

QList<ActionInfo>* RecordFileRowActions(QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index)
{
    static QList<ActionInfo> list{Action("play.png", "K3533_Play"),
                                  Action("download.png", "K0069_strDownLoad")};
    return index.column() == 8 ? &list : nullptr;
}

} // namespace

PageRecordServerConfig::PageRecordServerConfig(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , ui(new Ui::PageRecordServerConfig)
{
    ui->setupUi(GetMainWidget());
    setObjectName(QStringLiteral("RecordServerConfig"));
    setMinimumSize(1024, 600);
    setSizeGripEnabled(true);
    ui->m_listWidget->setFixedWidth(180);
    ui->m_listWidget->setIconSize(QSize(30, 30));
    if (QLineEdit* edit = ui->m_cmb_cuid->lineEdit())
        edit->setStyleSheet(QStringLiteral("margin: 0; border: none; min-height: 26px; max-height: 32px; height: 26px;"));
    m_timer = new QTimer(this);
    connect(m_timer, SIGNAL(timeout()), this, SLOT(OnTimer()));
    m_timer->start(1000);
    m_blockList = IVMSList::CreateObject();
}

PageRecordServerConfig::~PageRecordServerConfig()
{
    // A worker still running reads and writes members: let it end before they go.
    if (m_busy)
        m_busy->wait();
    if (m_searchResult)
        m_searchResult->Release();
    // The headers belong to their tables; a table goes first, so no view is left with a
    // deleted header, model or delegate.
    for (int t = DiskTable; t <= RecordFileTable; ++t)
        delete Table(t);
    m_diskHeader = m_chnHeader = m_streamHeader = m_diskStatusHeader = m_blockHeader = m_fileHeader = nullptr;
    delete m_diskModel;
    delete m_diskDelegate;
    delete m_chnModel;
    delete m_chnDelegate;
    delete m_streamModel;
    delete m_streamDelegate;
    delete m_diskStatusModel;
    delete m_diskStatusDelegate;
    delete m_blockModel;
    delete m_blockDelegate;
    delete m_fileModel;
    delete m_fileDelegate;
    if (m_server)
        m_server->Release();
    delete m_timer;
    if (m_blockList)
        m_blockList->Release();
    delete ui;
}

int PageRecordServerConfig::SetRecordServer(IVMSData* device)
{
    if (!device)
        return -1;
    auto* dev = VMSDataCast<IVMSDataDEV>(device);
    if (!dev)
        return -4;
    dev->AddRef();
    if (m_server)
        m_server->Release();
    m_server = dev;
    m_serverId = dev->GetID();
    SetTitle(tr("K3737_RecordServer") + QStringLiteral(" : ") + dev->GetAddress());
    return 0;
}

int PageRecordServerConfig::GetServerUrl(CKelString& url)
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return DornRECGetDeviceURL(app ? app->GetServerHandle() : nullptr, m_serverId, url);
}

void PageRecordServerConfig::Init()
{
    InitTexts();
    InitNavigation();
    InitDiskTable();
    InitChannelTable();
    InitStreamTable();
    InitDiskStatusTable();
    InitBlockTable();
    InitRecordFileTable();
    ConnectSignals();
    LoadDisks();
    LoadChannels();
    LoadCuids();
    InitStreamBox();
}

void PageRecordServerConfig::InitTexts()
{
    ui->m_button_format->setText(tr("K3718_Format"));
    for (QPushButton* b : {static_cast<QPushButton*>(ui->m_button_refresh), static_cast<QPushButton*>(ui->m_button_chn_refresh),
                           static_cast<QPushButton*>(ui->m_btn_diskstatus_refresh), static_cast<QPushButton*>(ui->m_btn_block_refresh)})
        b->setText(tr("K0414_Refresh"));
    ui->m_lbl_chn_status->setText(tr("K3722_RecordChnList"));
    ui->m_lbl_diskstatus->setText(tr("K3713_DiskStatus"));
    ui->m_lbl_block_status->setText(tr("K3724_BlockStatus"));
    ui->m_lbl_starttime->setText(tr("K3703_StartTime"));
    ui->m_lbl_endtime->setText(tr("K3704_EndTime"));
    ui->m_lbl_streamtype->setText(tr("K0637_StreamType"));
    ui->m_button_search->setText(tr("K0020_Search"));
    ui->m_lbl_tip->setText(tr("K3739_CUIDTip"));
}

void PageRecordServerConfig::InitNavigation()
{
    static const char* const icons[] = {"diskcfg.png", "chnmng.png", "diskstatus.png", "filesearch.png"};
    static const char* const texts[] = {"K3719_DiskInit", "K3720_ChnManage", "K3713_DiskStatus", "K3721_RecordSearch"};
    for (int i = 0; i < 4 && i < ui->m_listWidget->count(); ++i) {
        QListWidgetItem* item = ui->m_listWidget->item(i);
        item->setIcon(VMRViews::NavigationIcon(QString::fromLatin1(icons[i])));
        item->setText(tr(texts[i]));
        item->setToolTip(tr(texts[i]));
    }
    ui->m_listWidget->setCurrentRow(0);
    ui->stackedWidget->setCurrentIndex(0);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    ui->m_dateTimeEdit_stime->setDisplayFormat(format);
    ui->m_dateTimeEdit_etime->setDisplayFormat(format);
    const QDateTime now = QDateTime::currentDateTime();
    ui->m_dateTimeEdit_stime->setDateTime(now.addDays(-10));
    ui->m_dateTimeEdit_etime->setDateTime(now.addDays(10));
}

void PageRecordServerConfig::InitDiskTable()
{
    ui->m_button_format->setEnabled(false);
    m_diskModel = new VMRDiskModel(nullptr, this);
    m_diskDelegate = new VMRDiskDelegate(ui->m_table_vmr_disk, this);
    m_diskDelegate->SetActionButtonRepo(&DiskRowActions);
    VMRViews::SetupTable(ui->m_table_vmr_disk, m_diskHeader, m_diskModel, m_diskDelegate, {0, 4}, 5, {{0, 40}, {1, 120}, {2, 120}, {3, 200}},
                         Qt::AlignLeft | Qt::AlignVCenter, true);
}

void PageRecordServerConfig::InitChannelTable()
{
    m_chnModel = new VMRChnModel(nullptr, this);
    m_chnDelegate = new VMRChnDelegate(ui->m_table_channel, this);
    m_chnDelegate->SetActionButtonRepo(&ChannelRowActions);
    VMRViews::SetupTable(ui->m_table_channel, m_chnHeader, m_chnModel, m_chnDelegate, {4}, 8, {{0, 50}, {2, 150}, {3, 150}, {6, 120}},
                         Qt::AlignLeft | Qt::AlignVCenter, true);
}

void PageRecordServerConfig::InitStreamTable()
{
    m_streamModel = new VMRStreamModel(nullptr, this);
    m_streamDelegate = new VMRStreamDelegate(ui->m_table_stream, this);
    VMRViews::SetupTable(ui->m_table_stream, m_streamHeader, m_streamModel, m_streamDelegate, {9}, 10,
               {{0, 40}, {1, 50}, {2, 80}, {5, 80}, {7, 80}, {8, 120}},
                         Qt::AlignLeft | Qt::AlignVCenter, true);
}

void PageRecordServerConfig::InitDiskStatusTable()
{
    m_diskStatusModel = new VMRDiskStatusModel(nullptr, this);
    m_diskStatusDelegate = new VMRDiskStatusDelegate(ui->m_table_disk_status, this);
    m_diskStatusDelegate->SetActionButtonRepo(&DiskStatusRowActions);
    VMRViews::SetupTable(ui->m_table_disk_status, m_diskStatusHeader, m_diskStatusModel, m_diskStatusDelegate, {5}, 8,
               {{0, 40}, {1, 80}, {2, 100}, {6, 120}, {7, 150}},
                         Qt::AlignLeft | Qt::AlignVCenter, true);
}

void PageRecordServerConfig::InitBlockTable()
{
    m_blockModel = new VMRBlockModel(nullptr, this);
    m_blockDelegate = new VMRBlockDelegate(ui->m_table_block_status, this);
    VMRViews::SetupTable(ui->m_table_block_status, m_blockHeader, m_blockModel, m_blockDelegate, {7}, 14,
               {{0, 40}, {1, 60}, {2, 60}, {4, 120}, {5, 60}, {6, 60}, {8, 150}, {9, 150}, {10, 60}},
                         Qt::AlignLeft | Qt::AlignVCenter, true);
    ui->m_table_block_status->setColumnHidden(7, true);
}

void PageRecordServerConfig::InitRecordFileTable()
{
    m_fileModel = new VMRRecordFileModel(nullptr, this);
    m_fileDelegate = new VMRRecordFileDelegate(ui->m_table_record_files, this);
    m_fileDelegate->SetActionButtonRepo(&RecordFileRowActions);
    VMRViews::SetupTable(ui->m_table_record_files, m_fileHeader, m_fileModel, m_fileDelegate, {8}, 12,
               {{0, 40}, {1, 50}, {2, 160}, {3, 160}, {4, 130}, {5, 100}, {6, 100}, {7, 80}, {8, 50}, {10, 300}},
                         Qt::AlignLeft | Qt::AlignVCenter, true);
}

void PageRecordServerConfig::InitStreamBox()
{
    ui->m_cmb_stream->clear();
    ui->m_cmb_stream->addItem(tr("K0435_MainStream"), 0);
    ui->m_cmb_stream->addItem(tr("K0436_SubStream"), 1);
    ui->m_cmb_stream->setCurrentIndex(0);
}

void PageRecordServerConfig::ConnectSignals()
{
    VMRViews::ConnectPage(this, ui,
                          {m_diskDelegate, m_chnDelegate, m_streamDelegate, m_diskStatusDelegate, m_blockDelegate, m_fileDelegate},
                          {m_diskHeader, m_chnHeader, m_streamHeader, m_diskStatusHeader, m_blockHeader, m_fileHeader});
}

QTableView* PageRecordServerConfig::Table(int which) const
{
    return VMRViews::TableOf(ui, which);
}

VMSDataModel* PageRecordServerConfig::Model(int which) const
{
    return VMRViews::ModelOf(which, {m_diskModel, m_chnModel, m_streamModel, m_diskStatusModel, m_blockModel, m_fileModel});
}

void PageRecordServerConfig::OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action)
{
    const int row = index.row();
    if (view == ui->m_table_vmr_disk) {
        if (action == 0)
            FormatRowDisk(row);
        else if (action == 1 && m_diskModel)
            ShowDiskStatus(m_diskModel->GetRowData(row));
    } else if (view == ui->m_table_channel) {
        if (action == 0)
            ShowChannelStreams(row);
    } else if (view == ui->m_table_disk_status) {
        if (action == 0)
            StartBlockQuery(row);
        else if (action == 1 && m_diskStatusModel)
            ShowDiskStatus(m_diskStatusModel->GetRowData(row));
    } else if (view == ui->m_table_record_files) {
        if (action == 0)
            OnPlayback(row);
        else if (action == 1)
            OnDownload(row);
    }
}

bool PageRecordServerConfig::RunWork(Work member, void* arg, const char* followUp)
{
    return VMRViews::RunOverlayJob(m_busy, this, member, arg, followUp);
}

void PageRecordServerConfig::OnTimer() {}
void PageRecordServerConfig::OnChnExport() {}
void PageRecordServerConfig::OnDiskStatusExport() {}
void PageRecordServerConfig::OnBlockExport() {}

void PageRecordServerConfig::OnChnHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_chnModel, check);
}

void PageRecordServerConfig::OnStreamHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_streamModel, check);
}

void PageRecordServerConfig::OnDiskStatusHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_diskStatusModel, check);
}

void PageRecordServerConfig::OnBlockHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_blockModel, check);
}

void PageRecordServerConfig::OnFileHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_fileModel, check);
}

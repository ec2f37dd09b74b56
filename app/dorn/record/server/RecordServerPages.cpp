// The recording-server pages: texts, navigation, the six tables and their row buttons, row
// actions, check boxes and the overlay of the jobs.
#include "RecordServerPages.h"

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

#include <SightCore/IVMSList.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/TableHeaderView.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace {

using VMRViews::Action;

// The row buttons, built once per process; Retranslate gives them the current language.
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
    QList<ActionInfo> fileWithDownload{Action("play.png", "K3533_Play"), Action("download.png", "K0069_strDownLoad")};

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
        fileWithDownload[0].tooltip = QObject::tr("K3533_Play");
        fileWithDownload[1].tooltip = QObject::tr("K0069_strDownLoad");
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
    return VMRViews::DiskReadsUnformatted(index) ? &Buttons().diskUnformatted : &Buttons().diskFormatted;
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

QList<ActionInfo>* FileButtonsWithDownload(QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index)
{
    return index.column() == 8 ? &Buttons().fileWithDownload : nullptr;
}

} // namespace

RecordServerPages::RecordServerPages(QWidget* owner, const Widgets& widgets, const Options& options)
    : QObject(owner), m_owner(owner), m_w(widgets), m_options(options)
{
    m_blockList = IVMSList::CreateObject();
}

RecordServerPages::~RecordServerPages()
{
    WaitForWork();
    if (m_searchResult)
        m_searchResult->Release();
    if (m_blockList)
        m_blockList->Release();
}

void RecordServerPages::WaitForWork()
{
    if (m_busy)
        m_busy->wait();
}

void RecordServerPages::ApplyTexts()
{
    m_w.format->setText(tr("K3718_Format"));
    for (QPushButton* b : {m_w.refresh, m_w.chnRefresh, m_w.diskStatusRefresh, m_w.blockRefresh})
        b->setText(tr("K0414_Refresh"));
    m_w.chnStatus->setText(tr("K3722_RecordChnList"));
    m_w.diskStatus->setText(tr("K3713_DiskStatus"));
    m_w.blockStatus->setText(tr("K3724_BlockStatus"));
    m_w.startTime->setText(tr("K3703_StartTime") + m_options.inputLabelSuffix);
    m_w.endTime->setText(tr("K3704_EndTime") + m_options.inputLabelSuffix);
    m_w.streamType->setText(tr("K0637_StreamType") + m_options.inputLabelSuffix);
    m_w.search->setText(tr("K0020_Search"));
    m_w.tip->setText(tr("K3739_CUIDTip"));
    FillStreamTypes();
    static const char* const tips[] = {"K3719_DiskInit", "K3720_ChnManage", "K3713_DiskStatus", "K3721_RecordSearch",
                                       "K3769_PgConfig"};
    for (int i = 0; i < 5 && i < m_w.navigation->count(); ++i)
        m_w.navigation->item(i)->setToolTip(tr(tips[i]));
    if (!m_diskModel)
        return;
    const QString none = tr("");
    m_diskModel->SetHeaderLabels({{0, none}, {1, tr("K3711_DiskNo")}, {2, tr("K3715_DiskName")}, {3, tr("K3712_DiskSpace")},
                                  {4, tr("K0474_Operation")}});
    m_chnModel->SetHeaderLabels({{0, none}, {1, tr("K0478_Channel")}, {2, tr("K4763_CUID")}, {3, tr("K3725_ChnName")},
                                 {4, tr("K0474_Operation")}, {5, tr("K3734_BitRate")}, {6, tr("K3726_RecordStatus")}});
    m_streamModel->SetHeaderLabels({{0, none}, {1, tr("K4779_ID")}, {2, tr("K0637_StreamType")}, {3, tr("K3705_RecordType")},
                                    {4, tr("K3527_EncodeingFormat")}, {5, tr("K3734_BitRate")}, {6, tr("K3735_FPS")},
                                    {7, tr("K3702_Resolution")}, {8, tr("K3726_RecordStatus")}, {9, none}});
    m_diskStatusModel->SetHeaderLabels({{0, none}, {1, tr("K3711_DiskNo")}, {2, tr("K3715_DiskName")},
                                        {3, tr("K3713_DiskStatus")}, {4, tr("K3714_DiskType")}, {5, tr("K0474_Operation")},
                                        {6, tr("K3712_DiskSpace")}, {7, tr("K3716_DiskPath")}});
    m_blockModel->SetHeaderLabels({{0, none}, {1, tr("K4779_ID")}, {2, tr("K3711_DiskNo")}, {3, tr("K3724_BlockStatus")},
                                   {4, tr("K4763_CUID")}, {5, tr("K3738_MediaType")}, {6, tr("K0637_StreamType")},
                                   {7, tr("K0474_Operation")}, {8, tr("K3703_StartTime")}, {9, tr("K3704_EndTime")},
                                   {10, tr("K3705_RecordType")}, {11, tr("K3727_TotalTime")}, {12, tr("K3728_FileNum")},
                                   {13, tr("K3729_FrameNum")}});
    m_fileModel->SetHeaderLabels({{0, none}, {1, tr("K3526_SerialNumber")}, {2, tr("K3703_StartTime")},
                                  {3, tr("K3704_EndTime")}, {4, tr("K4763_CUID")}, {5, tr("K3701_FileSize")},
                                  {6, tr("K3702_Resolution")}, {7, tr("K3527_EncodeingFormat")}, {8, tr("K0474_Operation")},
                                  {9, tr("K3705_RecordType")}, {10, tr("K3706_FileName")}, {11, none}});
    InstallButtonLists();
    for (int t = DiskTable; t < TableCount; ++t)
        VMRViews::FitColumns(Table(t));
}

void RecordServerPages::ShowNavigation(int count)
{
    static const char* const icons[] = {"diskcfg.png", "chnmng.png", "diskstatus.png", "filesearch.png", "basiccfg.png"};
    static const char* const texts[] = {"K3719_DiskInit", "K3720_ChnManage", "K3713_DiskStatus", "K3721_RecordSearch"};
    for (int i = 0; i < count && i < 5 && i < m_w.navigation->count(); ++i) {
        QListWidgetItem* item = m_w.navigation->item(i);
        item->setIcon(VMRViews::NavigationIcon(QString::fromLatin1(icons[i])));
        if (i < 4) {
            item->setText(tr(texts[i]));
            item->setToolTip(tr(texts[i]));
        }
    }
    m_w.navigation->setCurrentRow(0);
}

void RecordServerPages::ShowSearchTimes()
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    m_w.start->setDisplayFormat(format);
    m_w.end->setDisplayFormat(format);
    const QDateTime now = QDateTime::currentDateTime();
    m_w.start->setDateTime(now.addDays(-10));
    m_w.end->setDateTime(now.addDays(10));
}

void RecordServerPages::FillStreamTypes()
{
    const int remembered = m_w.stream->currentIndex();
    m_w.stream->clear();
    m_w.stream->addItem(tr("K0435_MainStream"), 0);
    m_w.stream->addItem(tr("K0436_SubStream"), 1);
    m_w.stream->setCurrentIndex(remembered < 0 ? 0 : remembered);
}

void RecordServerPages::SetUpTables()
{
    m_w.format->setEnabled(false);
    m_diskModel = new VMRDiskModel(nullptr, this);
    m_chnModel = new VMRChnModel(nullptr, this);
    m_streamModel = new VMRStreamModel(nullptr, this);
    m_diskStatusModel = new VMRDiskStatusModel(nullptr, this);
    m_blockModel = new VMRBlockModel(nullptr, this);
    m_fileModel = new VMRRecordFileModel(nullptr, this);
    m_diskDelegate = new VMRDiskDelegate(m_w.tables[DiskTable], this);
    m_chnDelegate = new VMRChnDelegate(m_w.tables[ChannelTable], this);
    m_streamDelegate = new VMRStreamDelegate(m_w.tables[StreamTable], this);
    m_diskStatusDelegate = new VMRDiskStatusDelegate(m_w.tables[DiskStatusTable], this);
    m_blockDelegate = new VMRBlockDelegate(m_w.tables[BlockTable], this);
    m_fileDelegate = new VMRRecordFileDelegate(m_w.tables[RecordFileTable], this);
    InstallButtonLists();

    struct Sorting
    {
        QSet<int> columns;
        int count;
    };
    // The sortable columns of each table and how many columns the header knows.
    static const Sorting sorting[TableCount] = {{{0, 4}, 5}, {{4}, 8}, {{9}, 10}, {{5}, 8}, {{7}, 14}, {{8}, 12}};
    QAbstractItemDelegate* const delegates[TableCount] = {m_diskDelegate,       m_chnDelegate,   m_streamDelegate,
                                                          m_diskStatusDelegate, m_blockDelegate, m_fileDelegate};
    for (int t = DiskTable; t < TableCount; ++t)
        VMRViews::SetupTable(m_w.tables[t], m_headers[t], Model(t), delegates[t], sorting[t].columns, sorting[t].count,
                             m_options.widths[t], m_options.headerAlignment, m_options.refitOnSort);
    m_w.tables[BlockTable]->setColumnHidden(7, true);
    ConnectPages();
}

void RecordServerPages::InstallButtonLists()
{
    Buttons().Retranslate();
    m_diskDelegate->SetActionButtonRepo(&DiskButtons);
    m_chnDelegate->SetActionButtonRepo(&ChannelButtons);
    m_diskStatusDelegate->SetActionButtonRepo(&DiskStatusButtons);
    m_fileDelegate->SetActionButtonRepo(m_options.fileDownloadButton ? &FileButtonsWithDownload : &FileButtons);
    if (m_options.blockPlayButton)
        m_blockDelegate->SetActionButtonRepo(&BlockButtons);
}

void RecordServerPages::ConnectPages()
{
    connect(m_w.format, SIGNAL(clicked()), this, SLOT(OnDiskFormat()));
    connect(m_w.refresh, SIGNAL(clicked()), this, SLOT(OnDiskRefresh()));
    connect(m_w.search, SIGNAL(clicked()), this, SLOT(OnRecordFileSearch()));
    connect(m_w.chnRefresh, SIGNAL(clicked()), this, SLOT(OnChnRefresh()));
    connect(m_w.diskStatusRefresh, SIGNAL(clicked()), this, SLOT(OnDiskStatusRefresh()));
    connect(m_w.blockRefresh, SIGNAL(clicked()), this, SLOT(OnBlockRefresh()));
    static const char* const headerSlots[TableCount] = {
        SLOT(OnDiskHeaderCheckChange(bool)),   SLOT(OnChnHeaderCheckChange(bool)),   SLOT(OnStreamHeaderCheckChange(bool)),
        SLOT(OnDiskStatusHeaderCheckChange(bool)), SLOT(OnBlockHeaderCheckChange(bool)), SLOT(OnFileHeaderCheckChange(bool)),
    };
    QObject* const delegates[TableCount] = {m_diskDelegate,       m_chnDelegate,   m_streamDelegate,
                                            m_diskStatusDelegate, m_blockDelegate, m_fileDelegate};
    for (int t = DiskTable; t < TableCount; ++t) {
        // The stream rows have no buttons.
        if (t != StreamTable)
            connect(delegates[t], SIGNAL(SignalActionTriggered(QAbstractItemView*, QModelIndex, int)), this,
                    SLOT(OnActionTriggered(QAbstractItemView*, QModelIndex, int)));
        connect(delegates[t], SIGNAL(SignalItemCheckStateChange(QAbstractItemView*, QModelIndex)), this,
                SLOT(OnItemCheckStateChange(QAbstractItemView*, QModelIndex)));
        connect(m_headers[t], SIGNAL(checkStausChange(bool)), this, headerSlots[t]);
    }
}

void RecordServerPages::Load()
{
    RefreshDisks();
    RefreshChannels();
    RefreshCuids();
}

QTableView* RecordServerPages::Table(int which) const
{
    return which >= 0 && which < TableCount ? m_w.tables[which] : nullptr;
}

VMSDataModel* RecordServerPages::Model(int which) const
{
    VMSDataModel* const models[TableCount] = {m_diskModel, m_chnModel, m_streamModel, m_diskStatusModel, m_blockModel, m_fileModel};
    return which >= 0 && which < TableCount ? models[which] : nullptr;
}

int RecordServerPages::Ask(const QString& title, const QString& text, QMessageBox::StandardButtons buttons)
{
    if (askUser)
        return askUser(title, text, buttons);
    return INFRA::MessageBox::Warning(m_owner, title, text, buttons);
}

bool RecordServerPages::RunJob(Job job, const char* followUp)
{
    if (m_busy && m_busy->IsRunning())
        return false;
    INFRA::BusyLoading* started = INFRA::BusyLoading::animate(m_owner, this, job, nullptr);
    m_busy = started;
    connect(started, SIGNAL(returned(int)), this, followUp);
    return true;
}

void RecordServerPages::OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action)
{
    const int row = index.row();
    if (view == m_w.tables[DiskTable]) {
        if (action == 0)
            FormatRow(row);
        else if (action == 1)
            ShowDiskStatus(m_diskModel, row);
    } else if (view == m_w.tables[ChannelTable]) {
        if (action == 0)
            ShowChannelStreams(row);
    } else if (view == m_w.tables[DiskStatusTable]) {
        if (action == 0)
            StartBlockQuery(row);
        else if (action == 1)
            ShowDiskStatus(m_diskStatusModel, row);
    } else if (view == m_w.tables[RecordFileTable]) {
        if (action == 0)
            OnPlayback(row);
        else if (action == 1 && m_options.fileDownloadButton && downloadFile)
            downloadFile(row);
    }
}

void RecordServerPages::OnItemCheckStateChange(QAbstractItemView* table, QModelIndex)
{
    if (table != m_w.tables[DiskTable] || !m_diskModel || !m_headers[DiskTable])
        return;
    VMRViews::ShowDiskChecks(m_diskModel, m_headers[DiskTable], m_w.format);
}

void RecordServerPages::OnDiskHeaderCheckChange(bool check)
{
    if (!m_diskModel)
        return;
    m_diskModel->SetAllItemCheckState(check);
    OnItemCheckStateChange(m_w.tables[DiskTable], QModelIndex());
}

void RecordServerPages::OnChnHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_chnModel, check);
}

void RecordServerPages::OnStreamHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_streamModel, check);
}

void RecordServerPages::OnDiskStatusHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_diskStatusModel, check);
}

void RecordServerPages::OnBlockHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_blockModel, check);
}

void RecordServerPages::OnFileHeaderCheckChange(bool check)
{
    VMRViews::SetAllChecked(m_fileModel, check);
}

#pragma once

#include <SightInfra/BusyLoading.h>

#include <QDateTime>
#include <QList>
#include <QMessageBox>
#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class CKelString;
class IVMSData;
class IVMSList;
class QAbstractItemView;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class VMRBlockDelegate;
class VMRBlockModel;
class VMRChnDelegate;
class VMRChnModel;
class VMRDiskDelegate;
class VMRDiskModel;
class VMRDiskStatusDelegate;
class VMRDiskStatusModel;
class VMRRecordFileDelegate;
class VMRRecordFileModel;
class VMRStreamDelegate;
class VMRStreamModel;
class VMSDataModel;

namespace INFRA {
class TableHeaderView;
} // namespace INFRA

// The four pages of a recording server, over the widgets of a form that names them as the
// client's server dialog and the recorder's own window do: disks and their format, recorded
// channels and their streams with the CUID box, disk states and storage blocks, and the record
// files, which are searched and played. The page that holds the form owns this object (as its
// child), gives the service's address and the file search, and keeps what is its own (title,
// navigation extras, settings, downloads).
//
// The queries of loading and refreshing block the UI thread for up to their time-out; a format,
// a block query and a file search run under the busy overlay of the owner, whose worker touches
// no widget: its inputs are taken before it starts and its result is applied in the follow-up.
class RecordServerPages : public QObject
{
    Q_OBJECT
public:
    enum TableId { DiskTable, ChannelTable, StreamTable, DiskStatusTable, BlockTable, RecordFileTable, TableCount };

    // The widgets of the pages in the form.
    struct Widgets
    {
        QListWidget* navigation = nullptr;
        QTableView* tables[TableCount] = {};
        QPushButton* format = nullptr;
        QPushButton* refresh = nullptr;
        QPushButton* search = nullptr;
        QPushButton* chnRefresh = nullptr;
        QPushButton* diskStatusRefresh = nullptr;
        QPushButton* blockRefresh = nullptr;
        QLabel* chnStatus = nullptr;
        QLabel* diskStatus = nullptr;
        QLabel* blockStatus = nullptr;
        QLabel* streamStatus = nullptr;
        QLabel* startTime = nullptr;
        QLabel* endTime = nullptr;
        QLabel* streamType = nullptr;
        QLabel* tip = nullptr;
        QComboBox* cuid = nullptr;
        QComboBox* stream = nullptr;
        QDateTimeEdit* start = nullptr;
        QDateTimeEdit* end = nullptr;

        template <class Form>
        static Widgets Of(const Form* form);
    };

    // What tells one program's pages from the other's.
    struct Options
    {
        // The least width of columns of each table (texts widen them), the headers' alignment and
        // whether a sort fits the columns again.
        QList<QPair<int, int>> widths[TableCount];
        Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool refitOnSort = true;
        // Row buttons besides the common ones: download of a record file, play of a block.
        bool fileDownloadButton = false;
        bool blockPlayButton = false;
        // Pages that refresh themselves on a timer: what the user chose follows the data across a
        // refresh (the shown channel by its CUID, the chosen CUID, the disk whose blocks are shown
        // by its number), and a format looks the disk's place up in a fresh list just before it
        // is sent. Otherwise a row stays the row, and a format takes the place the disk had in the
        // list the table was last filled from.
        bool followsRefresh = false;
        // Put after the labels of the search page's inputs.
        QString inputLabelSuffix;
    };

    // What a record-file search asks for, taken from the page when it starts.
    struct SearchInput
    {
        QDateTime start;
        QDateTime end;
        int stream = 0;
        QByteArray cuid;
    };

    RecordServerPages(QWidget* owner, const Widgets& widgets, const Options& options);
    ~RecordServerPages() override;

    // The service's address for every query; 0 when it has one, else the query is not made.
    // Unset: the service of this process, asked without an address.
    std::function<int(CKelString& url)> serviceUrl;
    // The record-file search, run on the overlay's worker: 0 with a list of at least one file in
    // found (the caller's from then on), else nonzero. It must be set before a search.
    std::function<int(const SearchInput& input, IVMSList*& found)> searchFiles;
    // Asks the user (the default is the toolkit's warning box); tests answer in its place.
    std::function<int(const QString& title, const QString& text, QMessageBox::StandardButtons buttons)> askUser;
    // Plays a record row (the default opens the clip player modally); tests look in its place.
    std::function<void(IVMSData* file)> playFile;
    // The download button of a record-file row.
    std::function<void(int row)> downloadFile;

    // The texts of the pages' labels and buttons, the navigation tips, the stream types and, once
    // the tables are set up, the headers, the row buttons' tips and the columns' widths; again on
    // a change of language.
    void ApplyTexts();
    // The navigation list: the icons of the first count items, the texts and tips of the four
    // pages (and the settings page's tip as a fifth); the first page is shown.
    void ShowNavigation(int count);
    // Display format of the search times, ten days either side of now.
    void ShowSearchTimes();
    // The six tables with their models, delegates, headers and row buttons, and every connection
    // of the pages.
    void SetUpTables();
    // The first query of disks, channels and CUIDs.
    void Load();

    QTableView* Table(int which) const;
    VMSDataModel* Model(int which) const;
    // The disk-status row whose blocks are shown and the channel row whose streams are; -1 for none.
    int BlockDiskRow() const { return m_blockDiskRow; }
    int ChannelRow() const { return m_chnRow; }
    // The overlay of the worker that runs now; null when none runs.
    INFRA::BusyLoading* RunningWork() const { return m_busy; }
    // Blocks until a running worker has ended (an owner calls it before its own members go).
    void WaitForWork();

    void RefreshDisks();
    void RefreshChannels();
    void RefreshCuids();
    void ShowChannelStreams(int row);

public slots:
    void OnGetBlockInfoReturn(int code);
    void OnSearchReturn(int code);
    void OnDiskFormat();
    void OnDiskRefresh();
    void OnRecordFileSearch();
    void OnChnRefresh();
    void OnDiskStatusRefresh();
    void OnBlockRefresh();
    void OnPlayback(int row);
    void OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action);
    void OnItemCheckStateChange(QAbstractItemView* table, QModelIndex index);
    void OnDiskHeaderCheckChange(bool check);
    void OnChnHeaderCheckChange(bool check);
    void OnStreamHeaderCheckChange(bool check);
    void OnDiskStatusHeaderCheckChange(bool check);
    void OnBlockHeaderCheckChange(bool check);
    void OnFileHeaderCheckChange(bool check);

private slots:
    void RefreshDisksAndCuids();

private:
    void FillStreamTypes();
    void InstallButtonLists();
    void ConnectPages();
    int Ask(const QString& title, const QString& text, QMessageBox::StandardButtons buttons);
    // The address of the queries in address (null for this process's service); false when the
    // service has none now.
    bool Address(CKelString& url, const char*& address) const;
    // A list query of the service (disks, channels, CUIDs): false, and nothing asked, when the
    // service has no address now; list stays null when the query fails.
    using ListQuery = int (*)(const char* url, int reserved, IVMSList** list, int timeoutMs);
    bool QueryList(ListQuery query, IVMSList*& list) const;

    // Disks (page 0, and the disk-status table of page 2).
    void FormatRow(int row);
    void StartFormat(const QVector<unsigned>& disks);
    // 1-based place of a disk in the service's list; 0 when it is not listed.
    int LoadedPosition(unsigned diskId) const;
    int FreshPosition(unsigned diskId) const;
    void ShowDiskStatus(VMSDataModel* model, int row);

    // Blocks (page 2).
    void StartBlockQuery(int row);

    // Overlay jobs: they read only the members set before they start.
    int FormatDisks(void*);
    int QueryBlocks(void*);
    int SearchRecordFiles(void*);
    using Job = int (RecordServerPages::*)(void*);
    bool RunJob(Job job, const char* followUp);

    QWidget* m_owner;
    Widgets m_w;
    Options m_options;
    INFRA::TableHeaderView* m_headers[TableCount] = {};
    VMRDiskModel* m_diskModel = nullptr;
    VMRChnModel* m_chnModel = nullptr;
    VMRStreamModel* m_streamModel = nullptr;
    VMRDiskStatusModel* m_diskStatusModel = nullptr;
    VMRBlockModel* m_blockModel = nullptr;
    VMRRecordFileModel* m_fileModel = nullptr;
    VMRDiskDelegate* m_diskDelegate = nullptr;
    VMRChnDelegate* m_chnDelegate = nullptr;
    VMRStreamDelegate* m_streamDelegate = nullptr;
    VMRDiskStatusDelegate* m_diskStatusDelegate = nullptr;
    VMRBlockDelegate* m_blockDelegate = nullptr;
    VMRRecordFileDelegate* m_fileDelegate = nullptr;
    int m_blockDiskRow = -1;
    int m_chnRow = -1;
    // Disk numbers in the order of the service's list the tables were last filled from.
    QVector<unsigned> m_diskOrder;
    IVMSList* m_blockList = nullptr;
    IVMSList* m_searchResult = nullptr;

    // Inputs of the overlay job, set on the UI thread before it starts.
    QPointer<INFRA::BusyLoading> m_busy;
    QVector<unsigned> m_formatDisks;
    QVector<unsigned> m_formatOrder; // m_diskOrder at the start
    bool m_formatFresh = false;
    unsigned m_blockDisk = 0;
    int m_pendingBlockRow = -1;
    SearchInput m_searchInput;
};

template <class Form>
RecordServerPages::Widgets RecordServerPages::Widgets::Of(const Form* form)
{
    Widgets w;
    w.navigation = form->m_listWidget;
    w.tables[DiskTable] = form->m_table_vmr_disk;
    w.tables[ChannelTable] = form->m_table_channel;
    w.tables[StreamTable] = form->m_table_stream;
    w.tables[DiskStatusTable] = form->m_table_disk_status;
    w.tables[BlockTable] = form->m_table_block_status;
    w.tables[RecordFileTable] = form->m_table_record_files;
    w.format = form->m_button_format;
    w.refresh = form->m_button_refresh;
    w.search = form->m_button_search;
    w.chnRefresh = form->m_button_chn_refresh;
    w.diskStatusRefresh = form->m_btn_diskstatus_refresh;
    w.blockRefresh = form->m_btn_block_refresh;
    w.chnStatus = form->m_lbl_chn_status;
    w.diskStatus = form->m_lbl_diskstatus;
    w.blockStatus = form->m_lbl_block_status;
    w.streamStatus = form->m_lbl_stream_status;
    w.startTime = form->m_lbl_starttime;
    w.endTime = form->m_lbl_endtime;
    w.streamType = form->m_lbl_streamtype;
    w.tip = form->m_lbl_tip;
    w.cuid = form->m_cmb_cuid;
    w.stream = form->m_cmb_stream;
    w.start = form->m_dateTimeEdit_stime;
    w.end = form->m_dateTimeEdit_etime;
    return w;
}

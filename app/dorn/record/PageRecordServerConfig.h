#pragma once

#include <SightInfra/BusyLoading.h>
#include <SightInfra/FrameLessDialog.h>

#include <QDateTime>

#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QVector>

class CKelString;
class DownloadRecManager;
class IKelFSSearchParam;
class IVMSData;
class IVMSDataDEV;
class IVMSList;
class QAbstractItemDelegate;
class QAbstractItemView;
class QTableView;
class QTimer;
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

namespace Ui {
class PageRecordServerConfig;
}

// The modal dialog that configures and inspects one recording server (a device of type 50):
// disks and formatting, recorded channels and their streams, disk states and storage blocks,
// and the record files, which can be searched, played and downloaded. The opener calls
// SetRecordServer, then (only on 0) Init, and runs it.
//
// The service calls of loading and refreshing block the UI thread for up to their time-out; a
// format, a block query and a file search run under the busy overlay, whose worker touches no
// widget: its inputs are taken before it starts and its result is applied in the follow-up.
class PageRecordServerConfig : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit PageRecordServerConfig(QWidget* parent = nullptr);
    ~PageRecordServerConfig() override;

    // 0; -1 for null, -4 for an object that is not a device. Keeps a reference.
    int SetRecordServer(IVMSData* device);
    void Init();
    // The recording service's address for the server; the client library's result.
    int GetServerUrl(CKelString& url);

    // The target the downloads of this page write to: the record folder of the file-saving
    // option plus "/Orvo" (or the platform's place of "c:/Record/Orvo"), format 3 mp4, 1 dav,
    // 2 avi, 4 jpg. Empty when the folder is too long for the engine to take whole.
    static QByteArray DownloadTarget(int format);
    // The record-file search request of the page's inputs (times to the second, channels 1 to
    // 16 of the stream, every record type; the CUID only when one is given).
    static void FillSearchRequest(const QDateTime& start, const QDateTime& end, int stream, const QByteArray& cuid,
                                  IKelFSSearchParam& request);
    // The folder part of DownloadTarget.
    static QString DownloadFolder();

    // For checks: the tables, their models and the last rows the page remembered.
    QTableView* Table(int which) const;
    VMSDataModel* Model(int which) const;
    int BlockDiskRow() const { return m_blockDiskRow; }
    int CurrentChannelRow() const { return m_curChnRow; }
    enum TableId { DiskTable, ChannelTable, StreamTable, DiskStatusTable, BlockTable, RecordFileTable };
    // The overlay of the worker that runs now; null when none runs.
    INFRA::BusyLoading* RunningWork() const { return m_busy; }

signals:
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);

public slots:
    void OnGetBlockInfoReturn(int code);
    void OnSearchReturn(int code);
    void OnTimer();
    void OnDiskFormat();
    void OnDiskRefresh();
    void OnRecordFileSearch();
    void OnChnRefresh();
    void OnChnExport();
    void OnDiskStatusRefresh();
    void OnDiskStatusExport();
    void OnBlockRefresh();
    void OnBlockExport();
    void OnPlayback(int row);
    void OnDownload(int row);
    void OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action);
    void OnItemCheckStateChange(QAbstractItemView* table, QModelIndex index);
    void OnDiskHeaderCheckChange(bool check);
    void OnChnHeaderCheckChange(bool check);
    void OnStreamHeaderCheckChange(bool check);
    void OnDiskStatusHeaderCheckChange(bool check);
    void OnBlockHeaderCheckChange(bool check);
    void OnFileHeaderCheckChange(bool check);

private slots:
    void ReloadDisksAndCuids();

private:
    void InitTexts();
    void InitNavigation();
    void InitDiskTable();
    void InitChannelTable();
    void InitStreamTable();
    void InitDiskStatusTable();
    void InitBlockTable();
    void InitRecordFileTable();
    void InitStreamBox();
    void ConnectSignals();

    // Disks (page 0, and the disk-status table of page 2).
    void LoadDisks();
    void FormatDisk(int position);
    // 1-based position of a disk in the service's list, whatever order the table shows.
    int DiskPosition(IVMSData* disk) const;
    void FormatRowDisk(int row);
    void ShowDiskStatus(IVMSData* disk);
    int FormatDiskOfRow(void* arg);
    int FormatCheckedDisks(void* arg);

    // Channels and streams (page 1).
    void LoadChannels();
    void ShowChannelStreams(int row);
    void LoadCuids();

    // Blocks (page 2).
    void StartBlockQuery(int row);
    int QueryBlocks(void* arg);

    // Record files (page 3).
    int SearchRecordFiles(void* arg);
    // Starts a worker under the overlay and connects its follow-up.
    using Work = int (PageRecordServerConfig::*)(void*);
    bool RunWork(Work member, void* arg, const char* followUp);

    Ui::PageRecordServerConfig* ui;
    INFRA::TableHeaderView* m_diskHeader = nullptr;
    VMRDiskModel* m_diskModel = nullptr;
    VMRDiskDelegate* m_diskDelegate = nullptr;
    INFRA::TableHeaderView* m_chnHeader = nullptr;
    VMRChnModel* m_chnModel = nullptr;
    VMRChnDelegate* m_chnDelegate = nullptr;
    INFRA::TableHeaderView* m_streamHeader = nullptr;
    VMRStreamModel* m_streamModel = nullptr;
    VMRStreamDelegate* m_streamDelegate = nullptr;
    INFRA::TableHeaderView* m_diskStatusHeader = nullptr;
    VMRDiskStatusModel* m_diskStatusModel = nullptr;
    VMRDiskStatusDelegate* m_diskStatusDelegate = nullptr;
    INFRA::TableHeaderView* m_blockHeader = nullptr;
    VMRBlockModel* m_blockModel = nullptr;
    VMRBlockDelegate* m_blockDelegate = nullptr;
    INFRA::TableHeaderView* m_fileHeader = nullptr;
    VMRRecordFileModel* m_fileModel = nullptr;
    VMRRecordFileDelegate* m_fileDelegate = nullptr;
    IVMSDataDEV* m_server = nullptr;
    int m_blockDiskRow = -1;
    int m_curChnRow = -1;
    QTimer* m_timer = nullptr;
    IVMSList* m_searchResult = nullptr;
    IVMSList* m_blockList = nullptr;
    DownloadRecManager* m_downloads = nullptr;

    // Inputs of the running worker, set on the UI thread before it starts.
    unsigned m_serverId = 0;
    QVector<unsigned> m_diskOrder;
    QVector<int> m_formatPositions;
    unsigned m_blockDiskId = 0;
    int m_pendingBlockRow = -1;
    struct SearchInput
    {
        QDateTime start;
        QDateTime end;
        int stream = 0;
        QByteArray cuid;
    } m_searchInput;
    QPointer<INFRA::BusyLoading> m_busy;
};

#pragma once

// The record search panel of the classic playback page: the operator picks a channel or group
// in the group tree, a day (Gregorian or Jalaali), a span of the day, the stream, where to
// search (recording servers or the devices) and the kind of records or events; the panel hands
// the searches to the page's search manager and shows the results in the page's result widget,
// which it creates, anchors over the video area or pops out.

#include "EventDownload.h"

#include "core/DornDispatcher.h"

#include <KelBase/CKelTime.h>
#include <KelCore/KelMedia.h>
#include <KelFSBase/KelFSBase.h>
#include <SightInfra/VMSPermWidget.h>

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QElapsedTimer>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <mutex>

class CDisplayManager;
class IVMSData;
class IRecordSearchOwner;
class IVMSDataGRPItem;
class PlaybackResultDelegate;
class PlaybackResultModel;
class QPushButton;
class QStandardItem;
class QTimer;
class SearchManager;
class VMSPagedFilterModel;
struct EventSearchItem;

namespace INFRA {
class BusyLoading;
class TableHeaderView;
class TableWidget;
}
namespace Ui {
class RecordSearch;
}

class RecordSearch : public INFRA::VMSPermWidget, public DornDispatcher, public EventDownloadHost
{
    Q_OBJECT
public:
    // Location values (role 257 of cbSearch).
    enum Location { RecordingServers = 0, Devices = 1 };
    static constexpr int ValueRole = 257;

    RecordSearch(QWidget* parent, IRecordSearchOwner* owner);
    ~RecordSearch() override;

    Ui::RecordSearch* Form() const { return m_ui; }
    void InitConnections(CDisplayManager* display, SearchManager* search);
    void SetSearchType(int type, int local);
    int GetSearchType() const { return m_searchType; }
    void SelectSearchLocation(int which);
    void LockSearchLocation(bool a, bool b);
    int GetSearchLocation() const;
    int GetRecordTypeMask() const;
    bool IsSmartKindSelected() const;
    // The smart subtypes of a kind (0 to 4); empty for other kinds.
    static QList<int> SmartSubtypes(int kind);
    static int RecordTypeMask(int style, int kind);
    bool ReadSearchTimes(CKelTime* start, CKelTime* end);
    int IsGroupTreeEmpty() const;
    void InitGroupTree();
    // A group notice (code 0 added, 1 removed, 2 changed with the object before) applied to the
    // tree: the group's row added collapsed, removed, or built again from the group; the
    // channels without a channel number are left out.
    void UpdateGroupTree(int code, IVMSData* group, IVMSData* previous);
    // The tree's rows matching text, red, the cursor's one current; step moves the cursor on.
    void searchDevcTreeByText(const QString& text, bool step);
    void FilterGroupTree(const QString& text);
    // The tree search button: the next match of the filter text.
    void on_btnsearch_clicked();
    // The result widget's download button: the checked files to the download queue, or the
    // recordings of the ticked events; during an event download, the stop question.
    void on_m_btnDownLoad_clicked();
    // The stream of a search: 2 sub, 1 main; and whether sub stream first applies.
    int SearchStream() const;
    int SubStreamFirstFlag() const;

    // Results (the page's result widget).
    int SetCurrentWindow(int window);
    int GetCurrentWindow() const { return m_currentWindow; }
    void OnWindowsExchanged(int a, int b);
    void ClearResults();
    void ClearEventResults();
    void ClearAllResults();
    int LoadWindowFiles(int window);
    int ShowWindowResults(int window);
    void RenameWindowItem(int window);
    int FillEventTable();
    void FilterEventRows(const QString& text);
    void ApplyResultLayout(int show);
    PlaybackResultModel* ResultModel() const { return m_model; }
    VMSPagedFilterModel* FilterModel() const { return m_filter; }
    // The filter text as a pattern: ".*" + word + ".*" per word (pattern characters escaped),
    // joined by "|"; the result list matches it case-sensitively.
    static QString FilterKeies(const QString& text);

    // Locks (force) or toggles the lock of the file of a result row on the window's device:
    // 0, -1 when something is missing or the operator may not download, else the device's code.
    int LockRecordFile(int row, bool force);
    // The folder downloads of a kind go to (0-2 records: the record folder option + "/Download"
    // + device + channel; 3 pictures: the picture folder option + "/Download" + device), made
    // when missing. Names pass ReplaceSpecialCharacters; "." and ".." and paths that would
    // leave the download folder or exceed 255 bytes are refused with -1 and no folder.
    int PrepareDownloadFolder(int kind, const QString& device, const QString& channel, QString* folder);
    QString GetRecordDownloadFolder() const { return m_recordFolder; }

    // Event downloads: the recordings around the ticked event rows go to target, one event
    // after another, with the progress shown as "index/count".
    bool StartEventDownload(const CKelString& target);
    // Ends the running file (force: the whole download, joining the worker); the next event's
    // number, or 0 when the download is over.
    int FinishEventDownload(bool force);
    bool IsEventDownloading() const { return m_downloading; }
    // How long a file may make no progress before it counts as done (30000 ms).
    void SetStallMs(int ms) { m_stallMs = ms; }
    EventDownload* EventDownloader() { return &m_eventDownloader; }
    // EventDownloadHost, on the worker's thread.
    bool BuildEventSearchParam(const tag_KelEVT* event, IKelFSSearchParam* param) override;
    void DownloadEventFiles(const CKelString& target, int index, int count, const QByteArray& key) override;
    QString GetPictureDownloadFolder() const { return m_pictureFolder; }
    static int PlayStyleFromLocation(int location);

    // Playing results. A file row plays in the page's selected window (playbackStart); an event
    // row closes the windows and searches window 0's channel around the event (the before and
    // after spans), marking the row; false when its group item is gone.
    void OpenResultRow(int row);
    bool PlayEventRow(int row);
    int GetCurrentRow() const { return m_currentRow; }
    int GetPlayingEventRow() const { return m_eventRow; }
    // A window moved to another file: its row becomes the playing one; in event mode -1 (the
    // window closed) takes the play mark off the current event row.
    void OnChangeFile(int wnd);

    // Record days of a month for the calendar's marks: the current tree channel's recordings
    // on the chosen location are counted on a worker (the busy overlay covers the panel) and
    // the days come back as the date field's mask. 0: the query started.
    int QueryRecordDays(int year, int month);
    // On the worker: the day bits of the query (arg, owned and deleted here); 0 on any failure.
    int CountRecordDays(void* arg);

public slots:
    void searchByGroup(uint groupId, int wnd);
    void searchByGroupChn(uint groupId, uint chnId, int wnd);
    int searchSmartEvent(uint groupId, uint chnId, int wnd, int smartType, void* param);
    void search_end(int ret, int type, int subtype, int wnd);
    void on_devSearchButton_clicked();
    void OnPopHelperWidget();
    void handleTimeout();
    void ShowDownloadProgress(int index, int count);
    void OnHideHelperWidget();
    void OnSearchResultFiltering(const QString& text);
    // A window started (status 1) or stopped (0) playing a video item of a group: the item's
    // row in the group tree shows or drops the play mark. Nothing for an unknown group or item.
    void onPlayStatusChanged(uint groupId, uint chnId, int status);

signals:
    void closeAll(bool clearData);
    void signalSearchBegin(int wnd);
    void channelChanged(int wnd);
    void BtnHidePanelSRState(bool hide);
    void DateEditPageChange(int year, int month);
    void searchLocationChanged(int index);
    void SignalSearchSmartEnd();
    void playbackStart(const tag_KelFILEAVINFO& info);
    // The progress shown: event index of count (count 0 when the download ended).
    void downloadProgress(int index, int count);

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

private slots:
    void on_cbSearch_activated(int index);
    void on_CheckPersian_clicked();
    void on_m_nMonth_currentIndexChanged(int index);
    void on_m_nYear_editingFinished();
    void on_m_ComboxPlayStyle_currentIndexChanged(int index);
    void on_m_ComboxPlayEvent_currentIndexChanged(int index);
    void on_edtsearch_textChanged(const QString& text);
    void on_treeViewGroup_doubleClicked(const QModelIndex& index);
    void OnCbSearchIndexChanged(int index);
    void OnSubStreamChecked(bool on);
    void OnSubstreamPriorityChecked(bool on);
    void OnChannelActivated(int index);
    void OnResultClicked(const QModelIndex& index);
    void OnResultDoubleClicked(const QModelIndex& index);

private:
    // Marks the row of the file the window plays (the table holds that window's files).
    void MarkPlayingRow(int wnd);

    void InitSearchControls();
    void InitResultTable();
    void InitResultControls();
    void InitResultPlay();
    void InitRecordDays();
    INFRA::TableWidget* EventTable() const;
    void RetranslateUi();
    void FillPlayStyles();
    void ShowGregorianDate();
    void ShowTodayDate();
    void FillPersianDays(int year, int month, int index);
    void UpdateSubStreamFirstVisibility();
    void ApplySearchTypeLayout();
    void SearchGroupChannel(IVMSDataGRPItem* item, int window);
    void SetWindowLoading(int window, bool on);
    void StartSearchBusy();
    void StopSearchBusy();
    void Notify(const QString& title, const QString& text, int kind);

    Ui::RecordSearch* m_ui;
    int m_currentWindow = -1;
    CDisplayManager* m_display = nullptr;
    SearchManager* m_search = nullptr;
    int m_local = 0;
    int m_searchType = 0;
    QDateTime m_dayStart;
    QDateTime m_dayEnd;
    CKelTime m_searchStart;
    CKelTime m_searchEnd;
    IRecordSearchOwner* m_owner;
    QPointer<INFRA::BusyLoading> m_searchBusy;
    INFRA::TableHeaderView* m_header = nullptr;
    PlaybackResultDelegate* m_delegate = nullptr;
    PlaybackResultModel* m_model = nullptr;
    VMSPagedFilterModel* m_filter = nullptr;
    QPushButton* m_btnPop = nullptr;
    QPushButton* m_btnHide = nullptr;
    int m_subStreamPriority = 0;
    int m_currentRow = -1;
    int m_eventRow = -1; // the event row that played last
    bool m_persianOn = false;
    int m_searchCursor = -1;
    bool m_personFilter = false;
    QVector<EventSearchItem> m_eventRows;
    QString m_recordFolder;
    QString m_pictureFolder;

    // Event downloads. The lock guards the handle and the progress values; the worker waits
    // for idle before it opens a file, the UI thread sets it when a file ended.
    EventDownload m_eventDownloader;
    CKelFileDescList m_eventFiles{true};
    std::atomic<bool> m_downloading{false};
    std::mutex m_dlLock;
    std::condition_variable m_idleCond;
    bool m_idle = true;
    KEL_DOWNLOAD m_handle = nullptr;
    int m_fileIndex = 0, m_fileCount = 0, m_progress = 0, m_lastProgress = 0;
    // Events of this download whose file was not written (nothing found, not opened, or ended
    // without completing): the end says the download failed when there is one.
    std::atomic<int> m_failedEvents{0};
    QTimer* m_pollTimer = nullptr;
    QElapsedTimer m_stall;
    int m_stallMs = 30000;
    int m_progressEventType = 0;
    std::atomic<int> m_beforeSeconds{5}, m_afterSeconds{5};
};

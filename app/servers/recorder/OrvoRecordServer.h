#pragma once

#include <SightInfra/BusyLoading.h>
#include <SightInfra/WardenLink.h>

#include <QMessageBox>
#include <QModelIndex>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QVector>
#include <QWidget>

#include <functional>

class CommandReceiver;
class IVMSData;
class IVMSList;
class QAbstractItemView;
class QAction;
class QTableView;
class QTimer;
class SingleApp;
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
class OrvoRecordServer;
}

// SightRecorder's window: the panel of the recording service that runs in this process. It
// starts the service (with the recorder-disk file system) on the port of "SightRecorder.ini"
// while it is built, shows its disks, channels and streams, disk states and blocks and searches
// and plays its files; the settings page shows the port and keeps the disk-full policy, the
// pairing file and the start at logon.
//
// Owned by SightServer (its program file lies in the program folder): no tray icon, shown only
// on "show" in the command block, and the close button only hides it. Standalone: a tray icon
// and a minimise button; without a system tray the window is shown at start instead. "stop" in
// the block ends the program without a question.
//
// Everything runs on the UI thread except the jobs of the busy overlay (format, block query,
// search), which read only the inputs taken before they start, and the service stop at the end.
class OrvoRecordServer : public QWidget
{
    Q_OBJECT
public:
    explicit OrvoRecordServer(QWidget* parent = nullptr);
    ~OrvoRecordServer() override;

    void SetSingleApp(SingleApp* guard) { m_guard = guard; }
    WardenLink& Warden() { return m_warden; }

    // The port of "SightRecorder.ini" by the rule of the panel: its low 16 bits as a signed
    // value; 0 or below becomes 8431, which is written back.
    static qint16 ReadPortSetting();

    // For checks and the program's start-up.
    Ui::OrvoRecordServer* Form() const { return m_ui; }
    bool IsStandalone() const { return m_standalone; }
    bool IsServiceStarted() const { return m_statusTimer != nullptr; }
    bool IsExiting() const { return m_exiting; }
    qint16 Port() const { return m_port; }
    QSystemTrayIcon* TrayIcon() const { return m_tray; }
    QAction* ConfigAction() const { return m_configAction; }
    QAction* ExitAction() const { return m_exitAction; }
    QTableView* Table(int which) const;
    VMSDataModel* Model(int which) const;
    enum TableId { DiskTable, ChannelTable, StreamTable, DiskStatusTable, BlockTable, RecordFileTable };
    int SelectedBlockDiskRow() const { return m_blockDiskRow; }
    int SelectedChannelRow() const { return m_chnRow; }
    // The overlay job that runs now, or null.
    INFRA::BusyLoading* RunningJob() const { return m_busy; }
    // The record file list the last search filled.
    IVMSList* RecordFileList() const { return m_fileList; }
    // What the last record search asked for (stream, CUID) and whether a search ran.
    struct SearchInput
    {
        int year[2] = {0, 0}, month[2] = {0, 0}, day[2] = {0, 0};
        int hour[2] = {0, 0}, minute[2] = {0, 0}, second[2] = {0, 0};
        int stream = 0;
        QByteArray cuid;
    };
    const SearchInput& LastSearchInput() const { return m_search; }
    // Seconds of running shown in the status bar.
    quint64 TickCount() const { return m_ticks; }

    // Asks the user (the default is the toolkit's warning box); tests answer in its place.
    std::function<int(const QString& title, const QString& text, QMessageBox::StandardButtons buttons)> askUser;
    // Plays a record row (the default opens the clip player modally); tests look in its place.
    std::function<void(IVMSData* file)> playFile;
    // The pairing file to import (the default asks with an open-file dialog).
    std::function<QString()> choosePairingFile;

    // The exit sequence without the question (a "stop" in the block, a termination signal):
    // runs once.
    void ExitWithoutQuestion();

    void RefreshDisks();
    void RefreshChannels();
    void RefreshCUIDs();
    void ShowChannelStreams(int row);

public slots:
    void OnGetBlockInfoReturn(int code);
    void OnSearchReturn(int code);
    void OnExitApp();
    void OnMinimize();
    void OnChangeOrvoPort();
    void OnAutoBoot();
    void OnMaximize();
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
    void OnSecurityFileImport();
    void OnSystemTrayActivate(QSystemTrayIcon::ActivationReason reason);
    void OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action);
    void OnItemCheckStateChange(QAbstractItemView* table, QModelIndex index);
    void OnCbLanguageChanged(QString curLanguage);
    void OnDiskHeaderCheckChange(bool check);
    void OnChnHeaderCheckChange(bool check);
    void OnStreamHeaderCheckChange(bool check);
    void OnDiskStatusHeaderCheckChange(bool check);
    void OnBlockHeaderCheckChange(bool check);
    void OnFileHeaderCheckChange(bool check);
    void OnCbHDDFullChanged(int nType);

protected:
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void RefreshDisksAndCUIDs();

private:
    void InitRecorderWindow();
    void CreateTrayIcon();
    void RemoveTrayIcon();
    int StartRecorderService();
    int StopRecorderService();
    void ReadHDDFullSetting();
    void ShutdownRecorder();

    // The pages.
    void InitRecorderPages();
    void ApplyRecorderTexts();
    void InitNavigation();
    void InitTables();
    void ConnectPageSignals();
    void FillStreamTypes();
    void InstallButtonLists();
    void FormatRow(int row);
    void ShowDiskStatusDialog(VMSDataModel* model, int row);
    void StartBlockQuery(int row);
    int Ask(const QString& title, const QString& text, QMessageBox::StandardButtons buttons);

    // Overlay jobs: they read only the members set before they start.
    int FormatDisks(void* arg);
    int QueryBlockInfo(void* arg);
    int SearchRecordFiles(void* arg);
    using Job = int (OrvoRecordServer::*)(void*);
    bool RunJob(Job job, const char* followUp);

    Ui::OrvoRecordServer* m_ui;
    qint16 m_port = 0;
    bool m_standalone = false;
    bool m_maximised = false;
    bool m_exitDialogOpen = false;
    bool m_exiting = false;
    quint64 m_ticks = 0;
    QTimer* m_statusTimer = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QAction* m_configAction = nullptr;
    QAction* m_exitAction = nullptr;
    SingleApp* m_guard = nullptr;
    CommandReceiver* m_block = nullptr;
    WardenLink m_warden;

    INFRA::TableHeaderView* m_headers[6] = {};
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
    IVMSList* m_fileList = nullptr;
    IVMSList* m_blockList = nullptr;
    int m_diskTimer = 0, m_chnTimer = 0;
    int m_diskCountdown = 15, m_chnCountdown = 15;

    // Inputs of the overlay job, set on the UI thread before it starts.
    QPointer<INFRA::BusyLoading> m_busy;
    QVector<unsigned> m_formatDisks; // disk numbers, mapped to list positions just before sending
    unsigned m_blockDisk = 0;
    int m_pendingBlockRow = -1;
    SearchInput m_search;
};

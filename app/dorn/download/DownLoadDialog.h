#pragma once

#include <QMap>
#include <QString>

#include <cstdint>
#include <functional>

#include "SightInfra/FrameLessDialog.h"
#include "core/IDownloadDialog.h"

class DornPlayer;
class DownLoadItemWidget;
class DownloadRecManager;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QVBoxLayout;
struct DownloadTask;

// The main window's popup list of download tasks. The engine keeps the tasks; this list shows
// a row per task, polls the running one once a second, seals a finished transfer and starts the
// next, moves a stalled transfer to the end, and carries out the operator's commands.
class DownLoadDialog : public INFRA::FrameLessDialog, public IDownloadDialog
{
    Q_OBJECT
public:
    // The engine calls the list makes, each for the row's task id; tests put fakes in their place.
    struct EngineCalls
    {
        std::function<int(int devId, unsigned chn, int& status, int& percent, uint32_t& bitrate, uint64_t& downloaded,
                          uint64_t& total, uint64_t& secondsLeft, int64_t taskId)>
            progress;
        std::function<int(int devId, unsigned chn, const char* dst, const char* key, int64_t taskId)> start;
        std::function<int(int devId, unsigned chn, int64_t taskId, int finalState)> stop;
    };
    // How a finished file is played; the default runs the player modally.
    using PlayerRunner = std::function<void(DornPlayer* player)>;

    explicit DownLoadDialog(QWidget* parent = nullptr);
    ~DownLoadDialog() override;

    bool IsDownloading() const override;
    void ClearAll() { SlotClearAll(); }
    void NotifyDeviceKeyChanged(uint devId, const QString& key) override { emit SignalDeviceKeyChanged(devId, key); }

    // Empty members keep the engine's own call.
    void SetEngineCalls(const EngineCalls& calls);
    static PlayerRunner SetPlayerRunner(PlayerRunner runner);

    // Rows from the top; the overall percent of the engine's tasks.
    QList<DownLoadItemWidget*> Rows() const;
    QListWidget* List() const { return m_list; }
    int OverallPercent() const;

public slots:
    void slotDownloadStar(long devid, uint chn, const char* strDst, const char* szKey);
    void slotDownloadStop();
    void checkIsHaveTask();
    void slotDelItemAndTask();
    void slotShowFile();
    void slotPlayFile();
    void slotOrderUp();
    void slotOrderDown();
    void SlotQuickTop();
    void SlotQuickBottom(DownLoadItemWidget* itemWidget);
    void SlotClearAll() override;
    void SlotDownloadRetry();
    void MenuTriggered(QAction* action);
    void OnDevKeyChanged(uint devid, QString key);

signals:
    void signal_hideDownLoadDialog();
    void signal_showwholeprogress(int progress);
    // A device's access key changed (raised by the device manager page).
    void SignalDeviceKeyChanged(uint devid, QString key);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct StallRecord
    {
        int percent = 0;
        int unchanged = 0;
        uint64_t downloaded = 0;
    };
    using TextMap = QMap<int64_t, QByteArray>; // by task id

    DownLoadItemWidget* SenderRow() const;
    DownLoadItemWidget* RowAt(int index) const;
    int IndexOf(DownLoadItemWidget* row) const;
    DownloadTask* TaskOf(const DownLoadItemWidget* row) const;
    DownLoadItemWidget* AppendRow(int devId, int chn, const char* dst, const char* key, const DownloadTask* task,
                                  int timerId);
    // The row's name and title after a start, which may have made the task's name free.
    void ShowTaskName(DownLoadItemWidget* row) const;
    void ConnectRow(DownLoadItemWidget* row);
    // Starts the row's task; a refused start shows the row failed with its re-download button.
    bool StartRow(DownLoadItemWidget* row);
    // Starts the row at index when it is waiting, and makes the one behind it unmovable.
    void StartNextAt(int index);
    void HideOrderOf(DownLoadItemWidget* row);
    void CollectTexts(TextMap& dsts, TextMap& keys) const;
    void Rebuild(const TextMap& dsts, const TextMap& keys);
    void RemoveRow(DownLoadItemWidget* row);
    bool FolderAndPath(const DownLoadItemWidget* row, QString& path) const;

    QVBoxLayout* m_layout;
    QLabel* m_labelNoTask;
    QListWidget* m_list;
    DownloadRecManager* m_downloadManager;
    QMap<int, StallRecord> m_stallRecords;
    QMenu* m_menu;
    QAction* m_actionClearAll;
    EngineCalls m_calls;
};

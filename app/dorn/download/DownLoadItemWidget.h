#pragma once

#include <QWidget>

#include <cstdint>

class QAction;
class QListWidgetItem;
class QMenu;
namespace Ui { class DownLoadItemWidget; }

// One row of the download task list: the task's file name, progress bar, status line and the
// buttons that act on it. The row only emits signals; the task list does the work. It keeps the
// data the list needs to start the task again (device, channel, destination, key, task id and name).
class DownLoadItemWidget : public QWidget
{
    Q_OBJECT
public:
    enum State { Waiting = 0, Downloading = 1, Finished = 2, Failed = 3 };

    explicit DownLoadItemWidget(QWidget* parent = nullptr);
    ~DownLoadItemWidget() override;

    void SetDevId(int devId) { m_devId = devId; }
    int GetDevId() const { return m_devId; }
    void SetChanId(int chn) { m_chn = chn; }
    int GetChanId() const { return m_chn; }
    // The three texts are kept as the engine's 8-bit text, at most 511 bytes; null keeps the old.
    void SetDst(const char* dst);
    const char* GetDst() const { return m_dst; }
    void SetKey(const char* key);
    const char* GetKey() const { return m_key; }
    void SetTaskName(const char* name);
    const char* GetTaskName() const { return m_taskName; }
    // The engine's id of the row's task: the row acts on that task whatever its name.
    void SetTaskId(int64_t id) { m_taskId = id; }
    int64_t GetTaskId() const { return m_taskId; }
    void SetListItem(QListWidgetItem* item) { m_item = item; }
    QListWidgetItem* GetListItem() const { return m_item; }
    // Shown at the next status line.
    void SetErrorCode(int code) { m_errorCode = code; }
    int GetErrorCode() const { return m_errorCode; }

    void SetTitle(const QString& title);
    void SetProgress(int percent);
    void SetOrderVisible(bool visible);
    void SetState(int state);
    int GetState() const { return m_state; }
    // bitrate in bits per second; all zero shows the waiting text, 4294967295 an empty line.
    void SetProgressInfo(uint32_t bitrate, uint64_t downloaded, uint64_t total, uint64_t secondsLeft);
    void SetPacked(bool packed);
    void SetEncryptMember(bool member);
    bool IsPacked() const { return m_packed; }
    bool IsEncryptMember() const { return m_encryptMember; }

    // The pieces of the status line.
    static QString SpeedText(uint32_t bitrate);
    static QString SizeText(uint64_t bytes);
    static QString TimeLeftText(uint64_t seconds);
    static QString FailureText(int code);

signals:
    void signal_stopDown();
    void signal_delTask();
    void signal_showFile();
    void signal_playfile();
    void signal_orderUp();
    void signal_orderDown();
    void signal_quicktop();
    void signal_clear();
    void signal_downloadretry();

public slots:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void OnMenuTriggered(QAction* action);

private:
    void UpdatePlayButton();

    int m_devId = 0;
    int m_chn = -1;
    char m_dst[512] = {};
    char m_key[512] = {};
    char m_taskName[512] = {};
    int64_t m_taskId = 0;
    int m_state = Waiting;
    QListWidgetItem* m_item = nullptr;
    Ui::DownLoadItemWidget* ui;
    QMenu* m_menu;
    QAction* m_actionQuickTop;
    QAction* m_actionClearAll;
    int m_errorCode = 0;
    bool m_packed = false;
    bool m_encryptMember = false;
};

#pragma once

#include <QList>
#include <QString>

#include "SightInfra/FrameLessDialog.h"
#include "core/IDownloadDialog.h"

// Download task dialog of the main window: recording downloads queue here as tasks.
class DownLoadDialog : public INFRA::FrameLessDialog, public IDownloadDialog
{
    Q_OBJECT
public:
    explicit DownLoadDialog(QWidget* parent = nullptr);
    ~DownLoadDialog() override;

    // True while a task runs (state 1) or is paused (state 3).
    bool IsDownloading() const override;
    void NotifyDeviceKeyChanged(uint devId, const QString& key) override { emit SignalDeviceKeyChanged(devId, key); }
    int TaskCount() const { return m_tasks.size(); }

public slots:
    // Queues a recording download of channel chn of device devid into strDst.
    void slotDownloadStar(long devid, uint chn, const char* strDst, const char* szKey);
    // Stops the running task and removes every row and task.
    void SlotClearAll() override;

signals:
    void signal_hideDownLoadDialog();
    void signal_showwholeprogress(int progress);
    // A device's access key changed (raised by the device manager page).
    void SignalDeviceKeyChanged(uint devid, QString key);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct Task {
        long devId;
        uint channel;
        QString target;
        QByteArray key;
        int state; // 0 waiting, 1 running, 2 done, 3 paused, 4 failed
    };
    QList<Task> m_tasks;
};

#pragma once

#include "devices/status/DevicesStatus.h"

#include <SightInfra/FrameLessDialog.h>

#include <QModelIndex>
#include <QMutex>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CKelString;
class DevicesStatusDelegate;
class IVMSList;
class QAbstractItemView;
class QStandardItem;
class QStandardItemModel;
namespace Ui {
class DevicesStatusDlgClass;
}

// Status overview of the devices ticked in the device manager: one row per device with its
// channels below it, filled at once from the store; the states the devices have to tell
// (recording, storage, logged-in users) come from one worker per device on the dialog's own
// pool. The workers are stopped and awaited when the dialog goes.
class DevicesStatusDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    enum Column { ColName, ColType, ColAddress, ColSecurity, ColNetwork, ColRecording, ColStorage, ColUsers, ColRefresh, ColumnCount };

    explicit DevicesStatusDlg(QWidget* parent = nullptr);
    ~DevicesStatusDlg() override;

    // Where the workers get a device's CGI URL (any thread); the application object's service
    // when none is set.
    using UrlService = std::function<void(uint devId, CKelString& url)>;
    void SetUrlService(UrlService service) { m_urls = std::move(service); }

    // Remembers the list (the caller keeps it alive until the dialog is gone) and fills the table.
    void LoadDevices(IVMSList* devices);

    QStandardItemModel* GetModel() const { return m_model; }
    int TimerId() const { return m_timer; }

    // For the workers (any thread).
    bool IsStopping() const { return m_stopping.load(); }
    CKelString CgiUrl(IVMSDataDEV* dev) const;
    DevicesStatus* NewStatus(IVMSDataDEV* dev);
    void Report(DevicesStatus* status);

public slots:
    void OnUpdateRowStatus(DevicesStatus* status);
    void OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action);
    void OnStateChanged(int state);
    void OnRefreshRow();
    void OnRefresh();
    void OnCancel() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void AppendDevice(IVMSDataDEV* dev);
    void FillDeviceRow(const QList<QStandardItem*>& row, IVMSDataDEV* dev);
    void AddChannelRows(QStandardItem* deviceItem, IVMSDataDEV* dev);
    void StartWorker(IVMSDataDEV* dev);
    void StopTimer();

    Ui::DevicesStatusDlgClass* ui = nullptr;
    QStandardItemModel* m_model = nullptr;
    DevicesStatusDelegate* m_delegate = nullptr;
    IVMSList* m_devices = nullptr;
    int m_timer = -1;
    UrlService m_urls;
    QThreadPool m_pool;
    std::atomic<bool> m_stopping{false};
    QMutex m_statusLock;
    std::vector<std::unique_ptr<DevicesStatus>> m_statuses;
};

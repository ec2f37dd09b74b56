#pragma once

#include "core/DornDispatcher.h"

#include <KelBase/CKelMutex.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/VMSDataCloud.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/VMSTableDataModel.h>

#include <QList>
#include <QPointer>
#include <QThread>
#include <QWidget>

class QTimer;

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class CloudAccountManager;
class CloudDeviceDetails;
class QAbstractItemView;
class QTableView;


namespace INFRA {
class StatePushButton;
class TableView;
}

// The accounts of the table (one per row): user name, status text, enable and row buttons.
class CloudAccoundModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit CloudAccoundModel(QObject* parent = nullptr);
    QVariant GetColumnData(IVMSData* row, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;
    // The translated text of an account status; empty for a value without one.
    static QString StatusText(int status);
};

// Logs one account in on its own thread and reports the result.
class LoginThread : public QThread
{
    Q_OBJECT
public:
    LoginThread(CloudAccountManager* manager, IVMSDataCloud* account);
    // The platform type the login settled (the manager takes it on the UI thread).
    int SettledType() const { return m_type.load(); }
    unsigned AccountId() const { return m_id; }

signals:
    void SignalLoginRet(int id, int ret);

protected:
    void run() override;

private:
    CloudAccountManager* m_manager;
    KelRefPtr<IVMSDataCloud> m_account; // the thread's own copy (it shares the service)
    unsigned m_id = 0;
    std::atomic<int> m_type{-1};
};

// The operator's cloud accounts: lists, adds, enables, disables and deletes them, verifies their
// passwords on the platform, logs them in automatically at start-up (one thread each) and opens
// the device window of an account.
class CloudAccountManager : public QWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit CloudAccountManager(QWidget* parent = nullptr);
    ~CloudAccountManager() override;

    int OnAppEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // One login of an account (any thread): tries platform 2 then 1 for an unknown type. out
    // receives {wait, tries}. The account's type is settled in the object given.
    int LoginAccount(IVMSDataCloud* account, int* out);
    int TryLogin(IVMSDataCloud* account, int* out);

    CloudAccoundModel* Model() const { return m_model; }
    INFRA::TableView* Table() const { return m_table; }
    CloudDeviceDetails* DeviceWindow() const { return m_details; }
    IVMSDataCloud* CurrentAccount() const { return m_current.Get(); }
    void SetCurrentAccount(IVMSDataCloud* account);
    int RunningLogins() const { return m_running; }
    // The running busy-loading work (verification or device load), for owners that wait on it.
    INFRA::BusyLoading* RunningWork() const { return m_busy.data(); }
    // Header check state from the rows' check marks.
    void UpdateHeaderCheck();
    // The row buttons of a cell (delegate's list provider).
    QList<ActionInfo>* AccountActionButtons(QAbstractItemView* view, const QModelIndex& index);
    // Verification and device load, as the busy-loading worker runs them.
    int OnVerifyCloud(void*);
    int OnLoadDevice(void*);

signals:
    void SignalBizWorking(bool busy);
    void SignalEnable(bool enable);

public slots:
    void OnAddAccount();
    void OnDeleteAccount();
    void OnEnableAccount(int index);
    void OnGetAccountInfo(int index);
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int button);
    void OnItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);
    void OnVerifyCloudReturn2(int code);
    void OnLoadDeviceReturn(int code);
    void OnShowCloudDevice(int index);
    void OnShowCloudDevice();
    void OnDeleteCloudAccount(int index);
    void OnUpdateCloudPwd(int index);
    void OnLoginRet(int id, int ret);
    // Applies the oldest login result waiting (OnLoginRet queues them; one per turn of the
    // event loop, so that many logins ending together do not stall the UI).
    void ApplyLoginResult();
    void OnSelectAccount(QTableView* table, int rowcount);
    void OnCloudManagerBusy(bool busy);
    void OnSlotEnable(bool enable);
    void OnRegister();

private:
    void StartAutoLogins(IVMSList* accounts);
    void StartLoginThread(IVMSDataCloud* account);
    // The starter thread: starts the queued login threads in order until the manager goes.
    void StarterRun();
    void StartVerification(QWidget* overlay);
    void OnAccountCreated(IVMSCloudChange* change);
    void ApplyCloudChange(IVMSCloudChange* change);
    IVMSDataCloud* RowAccount(int row) const;
    // Stores the account / sends the change; without save password the store gets no password.
    int StoreAccount(IVMSDataCloud* account, bool create);
    int SendChange(IVMSCloudChange* change, const IVMSDataCloud* account);
    void SetChangeUser(IVMSCloudChange* change);

    QWidget* m_form = nullptr;
    INFRA::StatePushButton* m_btnAdd = nullptr;
    INFRA::StatePushButton* m_btnDelete = nullptr;
    INFRA::StatePushButton* m_btnRegister = nullptr;
    INFRA::TableView* m_table = nullptr;
    CloudAccoundModel* m_model = nullptr;
    CloudDeviceDetails* m_details = nullptr;
    KelRefPtr<IVMSArray> m_devices;
    KelRefPtr<IVMSDataCloud> m_current;
    KelRefPtr<IVMSCloudChange> m_pending;
    QList<LoginThread*> m_threads;
    // Login threads made and not started yet; the starter thread starts them, because a thread
    // start costs the thread that makes it milliseconds on a loaded machine and a start-up with
    // many accounts would stall the UI. Guarded by m_startMutex.
    QList<LoginThread*> m_toStart;
    std::mutex m_startMutex;
    std::condition_variable m_startWake;
    bool m_stopStarter = false;
    std::thread m_starter;
    struct LoginResult
    {
        unsigned id = 0;
        int ret = 0;
        int settledType = -1;
    };
    QList<LoginResult> m_results;
    QTimer* m_resultTimer = nullptr;
    int m_running = 0;
    CKelMutex m_runningLock;
    bool m_autoLoginSwitch = true;
    bool m_savePasswordSwitch = true;
    int m_aws = 0;
    int m_loginOut[2] = {0, 0};
    QList<ActionInfo> m_actions;
    QPointer<INFRA::BusyLoading> m_busy;
};

// The accounts dialog of the main window's cloud button.
class CloudAccountDialog : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CloudAccountDialog(QWidget* parent = nullptr);
    ~CloudAccountDialog() override;
    CloudAccountManager* Manager() const { return m_manager; }

public slots:
    void OnSlotEnable(bool enable);

private:
    CloudAccountManager* m_manager = nullptr;
};

#include "cloud/CloudAccountManager.h"

#include "cloud/AddCloudDlg.h"
#include "cloud/CloudDeviceDetails.h"
#include "cloud/CloudServers.h"
#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelGuard.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSCloudAccountNimbo.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/Customization.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/StatePushButton.h>
#include <SightInfra/TableView.h>
#include <SightInfra/VMSDelegate.h>

#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString Tr(const char* key)
{
    return QCoreApplication::translate("CloudAccountManager", key);
}

DORN_HANDLE Server()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

bool IsGuest(const QString& user)
{
    return user.startsWith(QLatin1String("Guest"));
}

void Notify(const QString& text, const QString& extra = QStringLiteral("#"))
{
    if (INFRA::NotifierManager* n = INFRA::NotifierManager::instance())
        n->notify(Tr("K2356_Fail"), text, 1, extra);
}

} // namespace

// --- Model ------------------------------------------------------------------------------------

CloudAccoundModel::CloudAccoundModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaderLabels({{0, Tr("")},
                     {1, Tr("K0001_Username")},
                     {2, Tr("K0433_Device")},
                     {3, Tr("K6235_Enable")},
                     {4, Tr("K4737_CloudDevStatus")},
                     {5, Tr("K0474_Operation")}});
}

QString CloudAccoundModel::StatusText(int status)
{
    switch (status) {
    case VMSCloudStatus::Disabled: return Tr("K6284_Disable");
    case VMSCloudStatus::LoggedIn: return Tr("K9826_CloudPassword_Loginin");
    case VMSCloudStatus::Locked: return Tr("K0068_strLock");
    case VMSCloudStatus::Failed:
    case VMSCloudStatus::PasswordRejected: return Tr("K9827_CloudPassword_IncorrectNote");
    case VMSCloudStatus::PasswordChanged: return Tr("K9833_CloudPassword_Passwordchanged");
    case VMSCloudStatus::TimedOut: return Tr("K8689_ConnectTimeout");
    default: return QString();
    }
}

QVariant CloudAccoundModel::GetColumnData(IVMSData* row, int column) const
{
    const auto* account = VMSDataCast<IVMSDataCloud>(row);
    if (!account)
        return QString();
    switch (column) {
    case 1: return account->GetUser();
    case 2: return account->GetTotalDevice();
    case 4: return StatusText(account->GetStatus());
    default: return QString();
    }
}

QVariant CloudAccoundModel::GetToolTip(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() != 4)
        return QVariant();
    const auto* account = VMSDataCast<IVMSDataCloud>(GetRowData(index.row()));
    return account ? StatusText(account->GetStatus()) : QString();
}

// --- Login thread ------------------------------------------------------------------------------

LoginThread::LoginThread(CloudAccountManager* manager, IVMSDataCloud* account)
    : QThread(nullptr),
      m_manager(manager),
      m_account(KelRefPtr<IVMSDataCloud>::Adopt(static_cast<IVMSDataCloud*>(account->Duplicate()))),
      m_id(account->GetID()),
      m_type(account->GetType())
{
}

namespace {

// A start-up with many accounts runs all their logins at once; at the UI thread's weight their
// TLS handshakes would keep it waiting for a core, so a login thread weighs less (nice 5).
void GiveWayToTheUi()
{
#ifdef Q_OS_LINUX
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 5);
#endif
}

} // namespace

void LoginThread::run()
{
    GiveWayToTheUi();
    int out[2] = {0, 0};
    const int rc = m_manager->LoginAccount(m_account.Get(), out);
    m_type.store(m_account->GetType());
    emit SignalLoginRet(int(m_id), rc);
}

// --- Manager -----------------------------------------------------------------------------------

CloudAccountManager::CloudAccountManager(QWidget* parent)
    : QWidget(parent), DornDispatcher(QStringLiteral("CloudAccountManager"), {VMSCategory::Cloud}, false)
{
    setObjectName(QStringLiteral("cldaccount"));
    resize(524, 278);
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(0);
    vertical->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout();
    bar->setObjectName(QStringLiteral("horizontalLayout_2"));
    bar->setSpacing(8);
    bar->setContentsMargins(8, 0, 8, -1);
    m_btnAdd = new INFRA::StatePushButton(this);
    m_btnAdd->setObjectName(QStringLiteral("btnadd"));
    m_btnDelete = new INFRA::StatePushButton(this);
    m_btnDelete->setObjectName(QStringLiteral("btndelete"));
    m_btnRegister = new INFRA::StatePushButton(this);
    m_btnRegister->setObjectName(QStringLiteral("btnregister"));
    bar->addWidget(m_btnAdd);
    bar->addWidget(m_btnDelete);
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bar->addWidget(m_btnRegister);
    vertical->addLayout(bar);
    m_table = new INFRA::TableView(this);
    m_table->setObjectName(QStringLiteral("tblcloud"));
    vertical->addWidget(m_table);

    const std::pair<INFRA::StatePushButton*, const char*> buttons[] = {
        {m_btnAdd, "K0007_Add"}, {m_btnDelete, "K0008_Delete"}, {m_btnRegister, "K009_Register"}};
    for (const auto& b : buttons) {
        b.first->setProperty("uitype", QStringLiteral("LiteButton"));
        b.first->setText(Tr(b.second));
    }
    m_btnDelete->setEnabled(false);
    connect(m_btnAdd, &QPushButton::clicked, this, &CloudAccountManager::OnAddAccount);
    connect(m_btnDelete, &QPushButton::clicked, this, &CloudAccountManager::OnDeleteAccount);
    connect(m_btnRegister, &QPushButton::clicked, this, &CloudAccountManager::OnRegister);
    connect(this, &CloudAccountManager::SignalBizWorking, this, &CloudAccountManager::OnCloudManagerBusy);
    connect(this, &CloudAccountManager::SignalEnable, this, &CloudAccountManager::OnSlotEnable);
    connect(m_table, &INFRA::TableView::SignalRowSelectionChanged, this, &CloudAccountManager::OnSelectAccount);

    m_model = new CloudAccoundModel(this);
    m_table->setModel(m_model);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_table->SetColumnWidth(QSet<int>{80, 100, 100, 120, 120, 120});
    m_table->setColumnWidth(1, 300);
    m_table->show();
    m_table->setColumnHidden(2, true);
    m_table->SetSortableColumns({1}, 5, false);
    auto empty = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    m_model->SetupModelData(empty.Get());

    auto* delegate = new VMSDelegate(m_table, this);
    delegate->SetActionButtonRepo([this](QAbstractItemView* view, const QStyleOptionViewItem&, const QModelIndex& index) {
        return AccountActionButtons(view, index);
    });
    m_table->setItemDelegate(delegate);
    connect(delegate, &VMSDelegate::SignalActionTriggered, this, &CloudAccountManager::OnActionTriggered);
    connect(delegate, &VMSDelegate::SignalItemCheckStateChange, this, &CloudAccountManager::OnItemCheckStateChange);

    m_details = new CloudDeviceDetails(this);
    connect(m_details, &CloudDeviceDetails::SigRefresh, this, QOverload<>::of(&CloudAccountManager::OnShowCloudDevice));

    m_devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    m_pending = KelRefPtr<IVMSCloudChange>::Adopt(IVMSCloudChange::CreateObject());
    const INFRA::Customization custom;
    m_autoLoginSwitch = custom.GetCloudAutoLogin() != 0;
    m_savePasswordSwitch = custom.GerSavePassword() != 0;
    m_aws = custom.GetAwsEnable();
    VMSCloudAccountNimbo::SetAwsEnable(m_aws);
}

CloudAccountManager::~CloudAccountManager()
{
    // Work on the worker and the login threads end by themselves (each request is bounded by the
    // cloud time-out); they are waited for, never terminated, and their results reach no one.
    if (m_busy)
        m_busy->wait();
    // Threads not started yet never start.
    {
        std::lock_guard<std::mutex> lock(m_startMutex);
        m_toStart.clear();
        m_stopStarter = true;
    }
    m_startWake.notify_all();
    if (m_starter.joinable())
        m_starter.join();
    for (LoginThread* thread : m_threads) {
        disconnect(thread, nullptr, this, nullptr);
        thread->requestInterruption();
    }
    for (LoginThread* thread : m_threads) {
        thread->wait();
        delete thread;
    }
    m_threads.clear();
    m_current.Reset();
    m_devices.Reset();
    m_pending.Reset();
    VMSCloudAccount::UninServer();
    Unregister();
}

int CloudAccountManager::OnAppEvent(VMSAppEvent*)
{
    return 0;
}

void CloudAccountManager::SetCurrentAccount(IVMSDataCloud* account)
{
    m_current = KelRefPtr<IVMSDataCloud>::Retain(account);
}

IVMSDataCloud* CloudAccountManager::RowAccount(int row) const
{
    IVMSArray* rows = m_model->GetRawData();
    if (!rows || row < 0 || row >= rows->GetCount())
        return nullptr;
    return VMSDataCast<IVMSDataCloud>(rows->Get(row));
}

int CloudAccountManager::StoreAccount(IVMSDataCloud* account, bool create)
{
    DORN_HANDLE h = Server();
    if (!h || !account)
        return DornResult::NoHandle;
    if (account->GetSavePassword()) {
        const int rc = create ? DornCreateData(h, VMSCategory::Cloud, account) : DornUpdateData(h, VMSCategory::Cloud, account);
        return rc;
    }
    // The password stays in memory for the session; the store never gets it.
    auto copy = KelRefPtr<IVMSDataCloud>::Adopt(static_cast<IVMSDataCloud*>(account->Duplicate()));
    copy->SetPwd(QString());
    const int rc = create ? DornCreateData(h, VMSCategory::Cloud, copy.Get()) : DornUpdateData(h, VMSCategory::Cloud, copy.Get());
    if (create)
        account->SetID(copy->GetID());
    return rc;
}

int CloudAccountManager::SendChange(IVMSCloudChange* change, const IVMSDataCloud* account)
{
    DORN_HANDLE h = Server();
    if (!h || !change)
        return DornResult::NoHandle;
    if (account && account->GetSavePassword())
        return DornUpdateCloundAccont(h, change);
    auto copy = KelRefPtr<IVMSCloudChange>::Adopt(static_cast<IVMSCloudChange*>(change->Duplicate()));
    copy->SetAccoundPwd(QString());
    return DornUpdateCloundAccont(h, copy.Get());
}

void CloudAccountManager::SetChangeUser(IVMSCloudChange* change)
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    IVMSDataUSR* user = app ? app->GetCurrentUser() : nullptr;
    change->SetUserId(change->IsEnabled() && user ? user->GetID() : 0);
}

int CloudAccountManager::OnDataInitEvent(VMSAppEvent* event)
{
    m_model->Clear(true);
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (event && event->GetSingleId() == VMSCategory::Cloud) {
        auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        if (DORN_HANDLE h = Server())
            DornGetVMSObjectAll(h, VMSType::CloudAccount, all.Get());
        QStringList seen;
        for (int i = 0; i < all->GetCount(); ++i) {
            auto* account = VMSDataCast<IVMSDataCloud>(all->GetDataByIndex(i));
            if (!account || seen.contains(account->GetUser()))
                continue;
            seen << account->GetUser();
            list->Add(account);
        }
    }
    m_model->SetupModelData(list.Get());
    InitCloudServers();
    StartAutoLogins(list.Get());
    return DornDispatcher::OnDataInitEvent(event);
}

void CloudAccountManager::StartAutoLogins(IVMSList* accounts)
{
    for (int i = 0; accounts && i < accounts->GetCount(); ++i) {
        auto* account = VMSDataCast<IVMSDataCloud>(accounts->GetDataByIndex(i));
        if (!account)
            continue;
        const int status = account->GetStatus();
        if (IsGuest(account->GetUser())) {
            StartLoginThread(account);
        } else if (m_autoLoginSwitch && account->GetAutoLogin() && account->IsEnabled() &&
                   (status == VMSCloudStatus::Disabled || status == VMSCloudStatus::LoggedIn ||
                    status == VMSCloudStatus::Failed)) {
            StartLoginThread(account);
        } else if (auto* row = VMSDataCast<IVMSDataCloud>(m_model->GetRowDataByID(account->GetID()))) {
            row->SetEnabled(false);
        }
    }
    if (m_running > 0)
        emit SignalEnable(false);
    update();
}

void CloudAccountManager::StartLoginThread(IVMSDataCloud* account)
{
    auto* thread = new LoginThread(this, account);
    connect(thread, &LoginThread::SignalLoginRet, this, &CloudAccountManager::OnLoginRet);
    m_threads.append(thread);
    {
        CKelGuard guard(m_runningLock);
        ++m_running;
    }
    {
        std::lock_guard<std::mutex> lock(m_startMutex);
        m_toStart.append(thread);
        if (!m_starter.joinable())
            m_starter = std::thread([this] { StarterRun(); });
    }
    m_startWake.notify_one();
}

void CloudAccountManager::StarterRun()
{
    std::unique_lock<std::mutex> lock(m_startMutex);
    for (;;) {
        m_startWake.wait(lock, [this] { return m_stopStarter || !m_toStart.isEmpty(); });
        if (m_stopStarter)
            return;
        LoginThread* thread = m_toStart.takeFirst();
        // The manager's destructor waits for this thread before it deletes the login threads.
        lock.unlock();
        thread->start(QThread::InheritPriority);
        lock.lock();
    }
}

int CloudAccountManager::LoginAccount(IVMSDataCloud* account, int* out)
{
    if (!account)
        return -4;
    if (account->GetType() == -1) {
        account->SetType(CloudPlatformAccount);
        const int rc = TryLogin(account, out);
        if (rc == 0 || rc == -29)
            return rc;
        account->SetType(CloudPlatformCloudId);
    }
    return TryLogin(account, out);
}

int CloudAccountManager::TryLogin(IVMSDataCloud* account, int* out)
{
    if (!account)
        return -1;
    QElapsedTimer clock;
    clock.start();
    VMSDBG_Printf_f(0x7fff, 1, "CloudAccountManager::TryLogin", "cam==>login user=%s type=%d",
                    account->GetUser().toUtf8().constData(), account->GetType());
    const auto config = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(account->GetType()));
    VMSCloudAccount* service = account->GetAccount();
    if (!config || !service)
        return -3;
    KelRefPtr<VMSCloudConfig> idConfig;
    if (account->GetType() == CloudPlatformAccount) {
        idConfig = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(CloudPlatformCloudId));
        service->SetHSConfig(idConfig.Get());
    }
    service->SetConfig(config.Get());
    service->SetAwsEnable(m_aws);
    service->SetCredentials(account->GetUser(), account->GetPwd());
    account->SetAccount(service);
    if (out)
        out[0] = out[1] = 0;
    const int rc = service->Login(0, out);
    VMSDBG_Printf_f(0x7fff, 1, "CloudAccountManager::TryLogin", "cam==>end>> login used time=%d\n", int(clock.elapsed()));
    return rc;
}

void CloudAccountManager::OnLoginRet(int id, int ret)
{
    auto* thread = qobject_cast<LoginThread*>(sender());
    m_results.append({unsigned(id), ret, thread ? thread->SettledType() : -1});
    if (!m_resultTimer) {
        // A zero timer, not a queued call: the turns of the event loop between two results
        // also serve the UI's own timers and painting.
        m_resultTimer = new QTimer(this);
        m_resultTimer->setInterval(0);
        connect(m_resultTimer, &QTimer::timeout, this, &CloudAccountManager::ApplyLoginResult);
    }
    if (!m_resultTimer->isActive())
        m_resultTimer->start();
}

void CloudAccountManager::ApplyLoginResult()
{
    if (m_results.isEmpty()) {
        m_resultTimer->stop();
        return;
    }
    const LoginResult result = m_results.takeFirst();
    if (m_results.isEmpty())
        m_resultTimer->stop();
    const int ret = result.ret;
    {
        CKelGuard guard(m_runningLock);
        --m_running;
    }
    if (m_running == 0)
        emit SignalEnable(true);
    auto* row = VMSDataCast<IVMSDataCloud>(m_model->GetRowDataByID(result.id));
    if (!row)
        return;
    if (result.settledType != -1)
        row->SetType(result.settledType);
    bool enabled = false;
    bool changed = false;
    if (ret >= 0) {
        row->SetStatus(VMSCloudStatus::LoggedIn);
        enabled = true;
    } else if (ret == -29) {
        row->SetStatus(VMSCloudStatus::PasswordChanged);
        changed = true;
    } else if (ret == -32) {
        row->SetStatus(VMSCloudStatus::Locked);
    } else {
        row->SetStatus(VMSCloudStatus::Failed);
    }
    row->SetEnabled(m_autoLoginSwitch ? true : enabled);
    auto change = KelRefPtr<IVMSCloudChange>::Adopt(IVMSCloudChange::CreateObject());
    change->SetAccountId(row->GetID());
    change->SetFlags(1);
    change->SetAccount(row->GetUser());
    change->SetEnabled(enabled);
    change->SetPwdCHG(changed);
    change->SetAccoundPwd(row->GetPwd());
    SendChange(change.Get(), row);
    StoreAccount(row, false);
    m_table->viewport()->update();
}

void CloudAccountManager::OnAddAccount()
{
    AddCloudDlg dialog(this);
    if (dialog.exec(2) != 1)
        return;
    const QString user = dialog.GetUser();
    if (user.isEmpty()) {
        Notify(Tr("K0051_UsernameIsEmpty"));
        return;
    }
    auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
    account->Clear();
    account->SetType(user.contains(QLatin1Char('@')) ? -1 : CloudPlatformCloudId);
    account->SetUser(user);
    account->SetPwd(dialog.GetPassword());
    account->SetEnabled(dialog.IsEnableChecked());
    account->SetAutoLogin(dialog.IsAutoLoginChecked());
    account->SetSavePassword(dialog.IsSavePasswordChecked());
    if (!m_pending)
        m_pending = KelRefPtr<IVMSCloudChange>::Adopt(IVMSCloudChange::CreateObject());
    m_pending->Clear();
    m_pending->SetAccount(user);
    m_pending->SetAccoundPwd(dialog.GetPassword());
    m_pending->SetEnabled(account->IsEnabled());
    // The pending change keeps the password for the verification that follows the server's
    // report; the store gets it only when it is to be saved.
    if (StoreAccount(account.Get(), true) != 0)
        Notify(Tr("K0517_AddFail"));
}

void CloudAccountManager::OnAccountCreated(IVMSCloudChange* change)
{
    VMSDBG_Printf_f(0x7fff, 1, "CloudAccountManager::OnAccountCreated", "cam============>updater return");
    IVMSDataCloud* row = nullptr;
    for (int i = 0; i < m_model->GetRowCount() && !row; ++i) {
        auto* account = VMSDataCast<IVMSDataCloud>(m_model->GetRowData(i));
        if (account && account->GetID() == change->GetAccountId())
            row = account;
    }
    if (!row)
        return;
    row->SetPwd(change->GetAccountPwd());
    SetChangeUser(change);
    m_pending = KelRefPtr<IVMSCloudChange>::Retain(change);
    if (!change->IsEnabled())
        return;
    SetCurrentAccount(row);
    VMSDBG_Printf_f(0x7fff, 2, "CloudAccountManager::OnAccountCreated", "verify new account, enabled=%d",
                    int(change->IsEnabled()));
    StartVerification(this);
}

void CloudAccountManager::StartVerification(QWidget* overlay)
{
    m_busy = INFRA::BusyLoading::animate(overlay, this, &CloudAccountManager::OnVerifyCloud, nullptr);
    connect(m_busy, &INFRA::BusyLoading::returned, this, &CloudAccountManager::OnVerifyCloudReturn2);
}

int CloudAccountManager::OnVerifyCloud(void*)
{
    emit SignalBizWorking(true);
    VMSDBG_Printf_f(0x7fff, 1, "CloudAccountManager::OnVerifyCloud", "cam============>verify1");
    IVMSDataCloud* account = m_current.Get();
    if (!account)
        return 0;
    const int noted = account->GetType();
    VMSDBG_Printf_f(0x7fff, 1, "CloudAccountManager::OnVerifyCloud", "cam============>verify2, ==>type = %d", noted);
    int out[2] = {0, 0};
    int rc = 0;
    if (noted == -1) {
        account->SetType(CloudPlatformAccount);
        rc = TryLogin(account, out);
        if (rc != 0 && rc != -29 && rc != -32) {
            account->SetType(CloudPlatformCloudId);
            rc = TryLogin(account, out);
        }
    } else {
        rc = TryLogin(account, out);
    }
    m_loginOut[0] = out[0];
    m_loginOut[1] = out[1];
    if ((rc != 0 && rc != -29 && rc != -32) || !account->GetAccount()) {
        // Neither platform answered for the account: it stays unassigned, so the next try asks
        // both again (the account is stored disabled after this).
        if (noted == -1)
            account->SetType(noted);
        return -1;
    }
    m_devices->Clear();
    account->GetAccount()->Logout();
    if (account->GetType() != noted) {
        VMSDBG_Printf_f(0x7fff, 1, "CloudAccountManager::OnVerifyCloud",
                        "cam============>verify3, ==>cloud account type changed = %d", noted);
        auto clone = KelRefPtr<IVMSDataCloud>::Adopt(static_cast<IVMSDataCloud*>(account->Duplicate()));
        StoreAccount(clone.Get(), false);
    }
    return rc == -29 || rc == -32 ? rc : 0;
}

void CloudAccountManager::OnVerifyCloudReturn2(int code)
{
    emit SignalBizWorking(false);
    IVMSDataCloud* account = m_current.Get();
    if (!account || !m_pending)
        return;
    if (code == 0) {
        account->SetStatus(VMSCloudStatus::LoggedIn);
    } else {
        account->SetEnabled(false);
        const QString user = QString::fromStdString(account->GetAccount()->GetUser());
        QString message;
        if (code == -29) {
            message = m_loginOut[1] > 0 ? Tr("K9443_CloudSecurityAccess_passwordincorrect").arg(user).arg(m_loginOut[1])
                                        : Tr("K4706_ErrPassword");
            account->SetStatus(VMSCloudStatus::PasswordRejected);
        } else if (code == -32) {
            message = Tr("K9444_CloudSecurityAccess_tryagain").arg(user).arg(m_loginOut[0]);
            account->SetStatus(VMSCloudStatus::Locked);
        } else {
            message = Tr("K0115_CloudAccountErr");
            account->SetStatus(VMSCloudStatus::Failed);
        }
        Notify(message, QStringLiteral("160"));
        m_pending->SetEnabled(false);
        account->SetPwd(QString());
        m_pending->SetAccoundPwd(QString());
    }
    VMSDBG_Printf_f(0x7fff, 2, "CloudAccountManager::OnVerifyCloudReturn2", "change enabled=%d",
                    int(m_pending->IsEnabled()));
    const int sent = SendChange(m_pending.Get(), account);
    account->SetEnabled(sent == 0 ? m_pending->IsEnabled() : false);
    StoreAccount(account, false);
    m_table->viewport()->update();
    m_pending->Clear();
}

void CloudAccountManager::OnEnableAccount(int index)
{
    IVMSDataCloud* row = RowAccount(index);
    DORN_HANDLE h = Server();
    if (!row || !h)
        return;
    auto stored = KelRefPtr<IVMSDataCloud>::Adopt(
        static_cast<IVMSDataCloud*>(DornGetVMSObject(h, VMSType::CloudAccount, row->GetID())));
    if (!stored || IsGuest(stored->GetUser()))
        return;
    const bool autoLogin = m_autoLoginSwitch && stored->GetAutoLogin();
    const bool savePassword = m_savePasswordSwitch && stored->GetSavePassword();
    const QString shown = autoLogin || savePassword ? stored->GetPwd() : QString();
    auto change = KelRefPtr<IVMSCloudChange>::Adopt(IVMSCloudChange::CreateObject());
    change->SetAccountId(row->GetID());
    change->SetEnabled(!row->IsEnabled());
    change->SetFlags(~0u);
    change->SetAccount(row->GetUser());
    const bool enabling = !row->IsEnabled();
    if (enabling) {
        AddCloudDlg dialog(row->GetUser(), shown, autoLogin, savePassword, this);
        if (dialog.exec(2) != 1 || dialog.GetPassword().isEmpty())
            return;
        change->SetAccoundPwd(dialog.GetPassword());
        row->SetPwd(dialog.GetPassword());
        row->SetAutoLogin(dialog.IsAutoLoginChecked());
        row->SetSavePassword(dialog.IsSavePasswordChecked());
    }
    SetChangeUser(change.Get());
    m_pending = change;
    VMSDBG_Printf_f(0x7fff, 1, "CloudAccountManager::OnEnableAccount", "cam============>updater load and verify cloud account");
    if (enabling) {
        SetCurrentAccount(row);
        StartVerification(this);
        row->SetEnabled(true);
        StoreAccount(row, false);
    } else {
        row->SetStatus(VMSCloudStatus::Disabled);
        SendChange(change.Get(), row);
        row->SetEnabled(false);
        StoreAccount(row, false);
    }
}

void CloudAccountManager::OnGetAccountInfo(int) {}

void CloudAccountManager::OnActionTriggered(QAbstractItemView*, const QModelIndex& index, int button)
{
    if (!RowAccount(index.row()))
        return;
    if (index.column() == 3) {
        OnEnableAccount(index.row());
    } else if (index.column() == 5) {
        if (button == 0)
            OnShowCloudDevice(index.row());
        else if (button == 1)
            OnDeleteCloudAccount(index.row());
        else if (button == 2)
            OnUpdateCloudPwd(index.row());
    }
    m_table->viewport()->update();
}

void CloudAccountManager::OnItemCheckStateChange(QAbstractItemView*, const QModelIndex&) {}

void CloudAccountManager::OnShowCloudDevice(int index)
{
    auto* account = VMSDataCast<IVMSDataCloud>(m_model->GetRowData(index));
    if (!account)
        return;
    SetCurrentAccount(account);
    m_busy = INFRA::BusyLoading::animate(this, this, &CloudAccountManager::OnLoadDevice, nullptr);
    connect(m_busy, &INFRA::BusyLoading::returned, this, &CloudAccountManager::OnLoadDeviceReturn);
}

void CloudAccountManager::OnShowCloudDevice()
{
    if (!m_current)
        return;
    m_busy = INFRA::BusyLoading::animate(m_details, this, &CloudAccountManager::OnLoadDevice, nullptr);
    connect(m_busy, &INFRA::BusyLoading::returned, this, &CloudAccountManager::OnLoadDeviceReturn);
}

int CloudAccountManager::OnLoadDevice(void*)
{
    emit SignalBizWorking(true);
    m_devices->Clear();
    IVMSDataCloud* account = m_current.Get();
    if (!account || !account->IsEnabled())
        return -1;
    VMSCloudAccount* service = account->GetAccount();
    if (!service)
        return 0;
    service->SetAwsEnable(m_aws);
    TryLogin(account, nullptr);
    const int rc = service->LoadDevices(m_devices.Get(), true);
    service->Logout();
    return rc != 0 ? -2 : 0;
}

void CloudAccountManager::OnLoadDeviceReturn(int code)
{
    emit SignalBizWorking(false);
    if (code == 0) {
        m_details->SetCloudDevices(m_current.Get(), m_devices.Get());
        m_details->show();
        m_details->raise();
    } else {
        Notify(Tr("K0105_CloudDeviceErr"));
    }
}

void CloudAccountManager::OnDeleteAccount()
{
    if (INFRA::MessageBox::Warning(this, Tr("K0008_Delete"), Tr("K0111_DeleteCloud"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    QVector<unsigned> ids;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        if (!m_table->IsRowSelected(row))
            continue;
        const auto* account = VMSDataCast<IVMSDataCloud>(m_model->GetRowData(row));
        if (account && !IsGuest(account->GetUser()))
            ids.append(account->GetID());
    }
    if (DORN_HANDLE h = Server())
        DornDeleteDataBatch(h, VMSCategory::Cloud, VMSType::CloudAccount, ids);
}

void CloudAccountManager::OnDeleteCloudAccount(int index)
{
    const auto* account = VMSDataCast<IVMSDataCloud>(m_model->GetRowData(index));
    if (!account || IsGuest(account->GetUser()))
        return;
    if (INFRA::MessageBox::Warning(this, Tr("K0008_Delete"), Tr("K0111_DeleteCloud"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    if (DORN_HANDLE h = Server())
        DornDeleteDataBatch(h, VMSCategory::Cloud, VMSType::CloudAccount, {account->GetID()});
}

void CloudAccountManager::OnUpdateCloudPwd(int index)
{
    IVMSDataCloud* row = RowAccount(index);
    if (!row)
        return;
    const QString shown = !m_autoLoginSwitch && !m_savePasswordSwitch ? QString() : row->GetPwd();
    AddCloudDlg dialog(row->GetUser(), shown, row->GetAutoLogin(), row->GetSavePassword(), this);
    if (dialog.exec(2) != 1 || dialog.GetPassword().isEmpty())
        return;
    auto change = KelRefPtr<IVMSCloudChange>::Adopt(IVMSCloudChange::CreateObject());
    change->SetAccountId(row->GetID());
    change->SetFlags(1);
    change->SetAccount(row->GetUser());
    change->SetAccoundPwd(dialog.GetPassword());
    SendChange(change.Get(), row);
}

void CloudAccountManager::OnSelectAccount(QTableView*, int rowcount)
{
    m_btnDelete->setEnabled(rowcount > 0);
}

void CloudAccountManager::OnCloudManagerBusy(bool busy)
{
    m_btnAdd->setEnabled(!busy);
}

void CloudAccountManager::OnSlotEnable(bool enable)
{
    m_btnAdd->setVisible(enable);
    m_btnDelete->setVisible(enable);
    m_table->setEnabled(enable);
}

void CloudAccountManager::OnRegister()
{
    const QString address = INFRA::Customization().GetCloudWebAddr();
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

QList<ActionInfo>* CloudAccountManager::AccountActionButtons(QAbstractItemView* view, const QModelIndex& index)
{
    if (!view || !view->model())
        return nullptr;
    const auto* account = VMSDataCast<IVMSDataCloud>(m_model->GetRowData(index.row()));
    if (!m_model->GetRawData() || !account)
        return nullptr;
    m_actions.clear();
    if (index.column() == 3) {
        if (account->IsEnabled())
            m_actions.append(ActionInfo(20, QStringLiteral(":res/default/image/config/button_on.png"), Tr("K0107_CloudLogout")));
        else
            m_actions.append(ActionInfo(20, QStringLiteral(":res/default/image/config/button_off.png"), Tr("K0108_CloudLogin")));
        return &m_actions;
    }
    if (index.column() == 5) {
        m_actions.append(ActionInfo(20, QStringLiteral(":res/default/image/common/device.png"), Tr("K0106_CloudDevList")));
        m_actions.append(ActionInfo(20,
                                    IsGuest(account->GetUser()) ? QStringLiteral(":res/default/image/log/clearlog_disable.png")
                                                                : QStringLiteral(":res/default/image/log/clearlog.png"),
                                    Tr("K0096_TipDelete")));
        return &m_actions;
    }
    return nullptr;
}

void CloudAccountManager::UpdateHeaderCheck()
{
    const int rows = m_model->GetRowCount();
    int checked = 0;
    for (int i = 0; i < rows; ++i)
        checked += m_model->IsRowChecked(i) ? 1 : 0;
    m_table->SetHeaderChecked(rows == 0 || checked == 0 ? Qt::Unchecked
                              : checked == rows         ? Qt::Checked
                                                        : Qt::PartiallyChecked);
}

void CloudAccountManager::ApplyCloudChange(IVMSCloudChange* change)
{
    for (int i = 0; i < m_model->GetRowCount(); ++i) {
        auto* account = VMSDataCast<IVMSDataCloud>(m_model->GetRowData(i));
        if (account && account->GetID() == change->GetAccountId()) {
            account->SetEnabled(change->IsEnabled());
            break;
        }
    }
}

int CloudAccountManager::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || event->GetSingleId() != VMSCategory::Cloud)
        return DornDispatcher::OnDataChangeEvent(event);
    if (auto* change = VMSDataCast<IVMSCloudChange>(event->GetData())) {
        if (event->GetCode() != 2)
            return 0;
        ApplyCloudChange(change);
        m_table->viewport()->update();
        return DornDispatcher::OnDataChangeEvent(event);
    }
    auto* account = VMSDataCast<IVMSDataCloud>(event->GetData());
    if (!account)
        return -1;
    if (event->GetCode() == 0) {
        VMSDBG_Printf_f(0x7fff, 1, "CloudAccountManager::OnDataChangeEvent", "========>!!cloud account-vms_dbs_add");
        if (!m_model->GetRowDataByID(account->GetID()))
            m_model->OnInsert(account);
        if (m_pending && account->GetUser() == m_pending->GetAccount()) {
            auto clone = KelRefPtr<IVMSCloudChange>::Adopt(static_cast<IVMSCloudChange*>(m_pending->Duplicate()));
            clone->SetAccountId(account->GetID());
            OnAccountCreated(clone.Get());
        }
    } else if (event->GetCode() == 1) {
        m_model->OnDelete(m_model->GetRowDataByID(account->GetID()));
    } else if (event->GetCode() == 2) {
        auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        if (DORN_HANDLE h = Server())
            DornGetVMSObjectAll(h, VMSType::CloudChange, all.Get());
        const IVMSCloudChange* found = nullptr;
        for (int i = 0; i < all->GetCount() && !found; ++i) {
            const auto* c = VMSDataCast<IVMSCloudChange>(all->GetDataByIndex(i));
            if (c && c->GetAccountId() == account->GetID())
                found = c;
        }
        if (found) {
            auto next = KelRefPtr<IVMSDataCloud>::Adopt(static_cast<IVMSDataCloud*>(account->Duplicate()));
            next->SetEnabled(found->IsEnabled());
            next->SetPwd(found->GetAccountPwd());
            auto* row = VMSDataCast<IVMSDataCloud>(m_model->GetRowDataByID(account->GetID()));
            // A record without a password (an unsaved one, or one from an earlier failed
            // verification that a newer password has since replaced) leaves the password held
            // in memory; a refused password is cleared where the refusal is handled.
            if (row && next->GetPwd().isEmpty())
                next->SetPwd(row->GetPwd());
            if (row) {
                next->SetStatus(row->GetStatus());
                m_model->OnUpdate(row, next.Get(), true);
            }
        } else {
            VMSDBG_Printf_f(0x7fff, 1, "CloudAccountManager::OnDataChangeEvent",
                            "fatal===========>cannot get updater info for account!!=>  %s, user == > %s",
                            account->GetName().toUtf8().constData(), account->GetUser().toUtf8().constData());
        }
        m_table->viewport()->update();
        return DornDispatcher::OnDataChangeEvent(event);
    }
    UpdateHeaderCheck();
    m_table->viewport()->update();
    return DornDispatcher::OnDataChangeEvent(event);
}

int CloudAccountManager::OnDataResetEvent(VMSAppEvent* event)
{
    m_model->Clear(true);
    return DornDispatcher::OnDataResetEvent(event);
}

// --- Dialog ------------------------------------------------------------------------------------

CloudAccountDialog::CloudAccountDialog(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    SetDefaultButton(0);
    setObjectName(QStringLiteral("cloudaccountdlg"));
    m_manager = new CloudAccountManager(this);
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_manager);
    SetTitle(QCoreApplication::translate("CloudAccountDialog", "K0441_CloudAdd"));
    setSizeGripEnabled(true);
    resize(800, 480);
    connect(m_manager, &CloudAccountManager::SignalEnable, this, &CloudAccountDialog::OnSlotEnable);
}

CloudAccountDialog::~CloudAccountDialog() = default;

void CloudAccountDialog::OnSlotEnable(bool enable)
{
    SetTitle(enable ? QCoreApplication::translate("CloudAccountDialog", "K0441_CloudAdd")
                    : QCoreApplication::translate("CloudAccountDialog", "K0084_AutoLogin") + QStringLiteral("..."));
}

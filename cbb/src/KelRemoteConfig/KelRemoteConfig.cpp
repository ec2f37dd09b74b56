/*
 * Logs in to a device on a background thread, reads its settings and lets the user view and change
 * them in a tabbed widget. initRemoteConfig starts the thread, which stores the session and what
 * it read in one process-wide Module and then reports through the registered callback. After a
 * successful notice RemoteConfigShow copies that state into the pages, and the save buttons write
 * back over the same session. RemoteConfigDeviceClose waits for the thread and drops the session;
 * initRemoteConfig calls it first, so there is at most one connection at a time.
 */
#include <KelRemoteConfig/KelRemoteConfig.h>

#include <KelConfig/CKelChannelsName.h>
#include <KelConfig/CKelNetCfg.h>
#include <KelCore/KelDevice.h>
#include <test/KelRemoteConfigTest.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace {

QString T(const char* key)
{
    return QCoreApplication::translate("KelRemoteConfig", key);
}

// What the connection read; UI thread after the notice.
struct DeviceState
{
    KelDeviceInfo info;
    CKelNetCfg net;
    CKelChannelsName names;
    QString password;
};

// Two separate locks: callbackMutex guards the callback pair, sessionMutex guards session and
// state. Notices go out with sessionMutex released, so a callback may use functions that take it.
struct Module
{
    std::mutex callbackMutex; // held while a notice is delivered
    RemoteConfigCallbackFn fn = nullptr;
    void* context = nullptr;

    std::mutex sessionMutex;
    KEL_DEVICE session = nullptr;
    std::shared_ptr<DeviceState> state;
    std::thread connector;

    // Turns null by itself when the widget's parent deletes it, so the next
    // CreateRemoteConfigWidget builds a new one instead of returning a dangling pointer.
    QPointer<KelRemoteConfigWidget> widget;
    std::atomic<bool> silent{false};
    std::atomic<int> starts{0};

    // At exit a connection may still be on its way; the session itself is left to the process.
    ~Module()
    {
        // Destroying a std::thread that is still joinable ends the process through std::terminate.
        if (connector.joinable())
            connector.join();
    }
};

Module& M()
{
    static Module m;
    return m;
}

// Runs the callback on the calling thread: the connector for a login result (kind 1 for success, 0
// for failure), the UI thread for a changed password (kind 2). Holding the lock during the call
// means that once RemoteConfigSetCallback returns, the previous callback is neither running nor
// called again. For the same reason a callback must not call RemoteConfigSetCallback itself, since
// the mutex isn't recursive.
void Notify(int code, int kind)
{
    Module& m = M();
    std::lock_guard<std::mutex> lock(m.callbackMutex);
    if (m.fn)
        m.fn(m.context, code, kind);
}

// Takes a fixed-size text field up to its first NUL, or all of it when it is full and has no
// terminator, so the read never runs into the next field.
QByteArray Field(const char* record, int offset, int size)
{
    return QByteArray(record + offset, int(qstrnlen(record + offset, uint(size))));
}

void JoinConnector()
{
    Module& m = M();
    if (m.connector.joinable())
        m.connector.join();
}

} // namespace

// The tabs are built once with empty controls; Fill writes the device's values into them on each
// show.
class KelRemoteConfigWidget::Pages : public QTabWidget
{
public:
    explicit Pages(KelRemoteConfigWidget* owner)
        : QTabWidget(owner)
        , m_owner(owner)
    {
        setObjectName(QStringLiteral("remoteConfigPages"));
        auto* info = new QWidget(this);
        auto* infoForm = new QFormLayout(info);
        // The order of these keys fixes the indexes 0 to 3 that Fill uses on m_info.
        // QT_TRANSLATE_NOOP only marks the literal for the translation tools; T looks it up at run
        // time.
        for (const char* key : {QT_TRANSLATE_NOOP("KelRemoteConfig", "K0400_DeviceName"), QT_TRANSLATE_NOOP("KelRemoteConfig", "K0402_DeviceType"), QT_TRANSLATE_NOOP("KelRemoteConfig", "K0427_DevVer"),
                                QT_TRANSLATE_NOOP("KelRemoteConfig", "K0448_MacAddr")}) {
            auto* value = new QLabel(info);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            infoForm->addRow(T(key), value);
            m_info << value;
        }
        addTab(info, T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K6003_Information")));

        auto* net = new QWidget(this);
        auto* netForm = new QFormLayout(net);
        m_ip = new QLineEdit(net);
        m_ip->setObjectName(QStringLiteral("rcIP"));
        m_mask = new QLineEdit(net);
        m_mask->setObjectName(QStringLiteral("rcMask"));
        m_gateway = new QLineEdit(net);
        m_gateway->setObjectName(QStringLiteral("rcGateway"));
        netForm->addRow(T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0403_IPAddress")), m_ip);
        netForm->addRow(T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0480_SubnetMask")), m_mask);
        netForm->addRow(T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0484_Gateway")), m_gateway);
        auto* saveNet = new QPushButton(T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0420_Confirm")), net);
        saveNet->setObjectName(QStringLiteral("rcSaveNetwork"));
        netForm->addRow(saveNet);
        m_netResult = new QLabel(net);
        netForm->addRow(m_netResult);
        connect(saveNet, &QPushButton::clicked, this, [this] { SaveNetwork(); });
        addTab(net, T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K6033_Network")));

        m_names = new QListWidget(this);
        m_names->setObjectName(QStringLiteral("rcChannelNames"));
        addTab(m_names, T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K6791_ChannelName")));

        auto* pwd = new QWidget(this);
        auto* pwdForm = new QFormLayout(pwd);
        m_old = new QLineEdit(pwd);
        m_old->setObjectName(QStringLiteral("rcOldPassword"));
        m_new = new QLineEdit(pwd);
        m_new->setObjectName(QStringLiteral("rcNewPassword"));
        m_confirm = new QLineEdit(pwd);
        m_confirm->setObjectName(QStringLiteral("rcConfirmPassword"));
        for (QLineEdit* e : {m_old, m_new, m_confirm})
            e->setEchoMode(QLineEdit::Password);
        pwdForm->addRow(T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0002_OldPassword")), m_old);
        pwdForm->addRow(T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0004_NewPassword")), m_new);
        pwdForm->addRow(T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0003_ConfirmPassword")), m_confirm);
        auto* savePwd = new QPushButton(T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0420_Confirm")), pwd);
        savePwd->setObjectName(QStringLiteral("rcSavePassword"));
        pwdForm->addRow(savePwd);
        m_pwdResult = new QLabel(pwd);
        m_pwdResult->setObjectName(QStringLiteral("rcPasswordResult"));
        pwdForm->addRow(m_pwdResult);
        connect(savePwd, &QPushButton::clicked, this, [this] { SavePassword(); });
        addTab(pwd, T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0005_Password")));
    }

    // Also clears typed passwords and old result messages, so nothing from an earlier session or
    // attempt is shown with the new data.
    void Fill(const DeviceState& s)
    {
        m_info[0]->setText(s.info.name);
        // A device that gives no model name is shown by its numeric type instead.
        m_info[1]->setText(s.info.model.isEmpty() ? QString::number(s.info.type) : s.info.model);
        m_info[2]->setText(s.info.version);
        m_info[3]->setText(s.info.mac);
        const QList<CKelNetAdapterCfg>& adapters = s.net.GetNetAdapterCfgList();
        const int eth = s.net.GetDefaultEth();
        // The index comes from the device, so it is checked against the list before use;
        // SaveNetwork refuses to write under the same condition.
        if (eth >= 0 && eth < adapters.size()) {
            m_ip->setText(QString::fromLatin1(adapters[eth].GetHostIP()));
            m_mask->setText(QString::fromLatin1(adapters[eth].GetSubMask()));
            m_gateway->setText(QString::fromLatin1(adapters[eth].GetGateway()));
        }
        m_names->clear();
        // Channels are indexed from 0 and shown from 1, so index 0 named Gate reads "1 Gate". The
        // name is put in last, which keeps a % sequence inside it as plain text.
        for (int i = 0; i < s.names.GetChannelCount(); ++i)
            m_names->addItem(QStringLiteral("%1 %2").arg(i + 1).arg(QString::fromUtf8(s.names.GetChannelName(i))));
        m_old->clear();
        m_new->clear();
        m_confirm->clear();
        m_pwdResult->clear();
        m_netResult->clear();
    }

private:
    // Edits a copy of the stored configuration and keeps it only after the device has accepted it,
    // so a failed write leaves the state as last read. The session lock is held across both device
    // calls, which keeps RemoteConfigDeviceClose from closing the session in between.
    void SaveNetwork()
    {
        Module& m = M();
        std::unique_lock<std::mutex> lock(m.sessionMutex);
        if (!m.session || !m.state)
            return m_netResult->setText(T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0487_NetCfgFail")));
        // The whole configuration is sent back, so the settings this page doesn't show go out as
        // they were read.
        CKelNetCfg cfg = m.state->net;
        QList<CKelNetAdapterCfg>& adapters = cfg.GetNetAdapterCfgList();
        const int eth = cfg.GetDefaultEth();
        if (eth < 0 || eth >= adapters.size())
            return m_netResult->setText(T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0487_NetCfgFail")));
        const QByteArray ip = m_ip->text().toLatin1(), mask = m_mask->text().toLatin1(), gw = m_gateway->text().toLatin1();
        adapters[eth].SetHostIP(ip.constData(), ip.size());
        adapters[eth].SetSubMask(mask.constData(), mask.size());
        adapters[eth].SetGateway(gw.constData(), gw.size());
        if (KelDeviceIoControl(m.session, KelIoCode::WriteNetCfg, &cfg, nullptr, 5000) != 0)
            return m_netResult->setText(T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0487_NetCfgFail")));
        m.state->net = cfg;
        // A device takes a new network only with a restart.
        KelDeviceIoControl(m.session, KelIoCode::Reboot, nullptr, nullptr, 5000);
        // Released before the signal, because a directly connected slot that closes the session
        // would otherwise wait for a lock its own thread holds.
        lock.unlock();
        emit m_owner->configReboot();
    }

    // An empty or mismatched new password is turned down before the device is contacted, and the
    // typed text stays. After an attempt the three fields are cleared whatever the result.
    void SavePassword()
    {
        if (m_new->text().isEmpty() || m_new->text() != m_confirm->text())
            return m_pwdResult->setText(T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0056_PasswordIsNotMatched")));
        Module& m = M();
        // Stays -1 when there is no session, so that case ends in the same message as a refusal by
        // the device.
        int rc = -1;
        {
            std::lock_guard<std::mutex> lock(m.sessionMutex);
            if (m.session) {
                KelDevicePasswordChange change{m_old->text(), m_new->text()};
                rc = KelDeviceIoControl(m.session, KelIoCode::ChangePassword, &change, nullptr, 5000);
            }
        }
        m_old->clear();
        m_new->clear();
        m_confirm->clear();
        m_pwdResult->setText(rc == 0 ? T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0489_NetCfgSucess")) : T(QT_TRANSLATE_NOOP("KelRemoteConfig", "K0060_OldPasswordIsWrong")));
        // The session lock was released with the block above, so the callback may take it.
        if (rc == 0)
            Notify(10, 2);
    }

    KelRemoteConfigWidget* m_owner;
    QList<QLabel*> m_info;
    QLineEdit *m_ip, *m_mask, *m_gateway, *m_old, *m_new, *m_confirm;
    QLabel *m_netResult, *m_pwdResult;
    QListWidget* m_names;
};

KelRemoteConfigWidget::KelRemoteConfigWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KelRemoteConfigWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new Pages(this);
    layout->addWidget(m_pages);
}

KelRemoteConfigWidget::~KelRemoteConfigWidget() = default;

// There is one widget for the whole process: while it exists, later calls return it and ignore
// their parent argument.
QWidget* CreateRemoteConfigWidget(QWidget* parent, unsigned devId)
{
    Q_UNUSED(devId)
    Module& m = M();
    if (!m.widget)
        m.widget = new KelRemoteConfigWidget(parent);
    return m.widget;
}

// Waits for a notice in progress, so the old context may be released once this returns. A null fn
// turns notices off.
void RemoteConfigSetCallback(RemoteConfigCallbackFn fn, void* context)
{
    Module& m = M();
    std::lock_guard<std::mutex> lock(m.callbackMutex);
    m.fn = fn;
    m.context = context;
}

// Returns 0 as soon as the thread has started, which says nothing about the login; that result
// comes through the callback. A null record gives -6 and leaves a current session alone.
int initRemoteConfig(const void* record)
{
    if (!record)
        return -6;
    Module& m = M();
    // Must come before the assignment to connector below, since assigning to a std::thread that is
    // still joinable terminates the process.
    RemoteConfigDeviceClose();
    const char* r = static_cast<const char*>(record);
    // Both fields are copied here and captured by value, so the caller's record is needed only
    // during this call.
    const QUrl url = QUrl::fromEncoded(Field(r, KelRemoteConfigRecord::DeviceUrl, 256));
    const QString key = QString::fromUtf8(Field(r, KelRemoteConfigRecord::AccessKey, 256));
    ++m.starts;
    const bool silent = m.silent;
    m.connector = std::thread([url, key, silent] {
        if (silent)
            return;
        auto state = std::make_shared<DeviceState>();
        KEL_DEVICE h = nullptr;
        KelDeviceLogin login;
        int rc = -1;
        // The access key is tried first if there is one, then the user name and password from the
        // URL. Without a valid URL and host no login is tried, rc stays -1 and a failure is
        // reported.
        if (url.isValid() && !url.host().isEmpty()) {
            if (!key.isEmpty())
                rc = KelDeviceLoginTo(&h, url.host(), url.port(0), QString(), key, true, &login);
            if (rc != 0)
                rc = KelDeviceLoginTo(&h, url.host(), url.port(0), url.userName(), url.password(), false, &login);
        }
        if (rc == 0) {
            state->info = login.device;
            state->password = url.password();
            KelDeviceIoControl(h, KelIoCode::NetCfg, nullptr, &state->net, 5000);
            KelDeviceIoControl(h, KelIoCode::ChannelsName, nullptr, &state->names, 5000);
            // The state is filled before it is stored, and both members are set under one lock, so
            // other threads see the session and its data together or not at all.
            Module& mod = M();
            std::lock_guard<std::mutex> lock(mod.sessionMutex);
            mod.session = h;
            mod.state = state;
        }
        Notify(10, rc == 0 ? 1 : 0);
    });
    return 0;
}

// Returns -1 until the widget has been created and a login has succeeded. Call it on the UI
// thread, as it touches widgets.
int RemoteConfigShow(QWidget* dialog)
{
    Module& m = M();
    std::shared_ptr<DeviceState> state;
    {
        std::lock_guard<std::mutex> lock(m.sessionMutex);
        // Sharing ownership keeps the data alive while the pages are filled, even if the session
        // is closed meanwhile.
        state = m.state;
    }
    if (!m.widget || !state)
        return -1;
    m.widget->GetPages()->Fill(*state);
    m.widget->show();
    if (dialog)
        dialog->show();
    return 0;
}

void RemoteConfigDeviceClose()
{
    Module& m = M();
    // Joined before the lock is taken: the connector needs sessionMutex to store its session, so
    // waiting with it held would deadlock. Joining first also means a session stored at the last
    // moment is closed below. The wait lasts as long as a login under way, and a callback running
    // on the connector must not get here, as a thread can't join itself.
    JoinConnector();
    std::lock_guard<std::mutex> lock(m.sessionMutex);
    KelDeviceClose(m.session);
    m.session = nullptr;
    m.state.reset();
}

namespace KelRemoteConfigTest {
// Read once when initRemoteConfig starts its thread, so it affects later starts and not one
// already running. A silent start makes no connection and sends no notice, yet StartCount includes
// it.
void SetSilent(bool silent)
{
    M().silent = silent;
}
int StartCount()
{
    return M().starts;
}
bool SessionOpen()
{
    Module& m = M();
    std::lock_guard<std::mutex> lock(m.sessionMutex);
    return m.session != nullptr;
}
} // namespace KelRemoteConfigTest

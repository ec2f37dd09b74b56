/*
 * Keeps the client's settings in memory for the whole program, loaded from client.ini through one
 * shared instance. The constructor first brings over files from an earlier folder and then calls
 * Reload; setters change memory only, and OnSave writes the login and language values back.
 * m_mutex guards the values, so getters return copies. ApplyDeviceOptions and ApplyCloudDefaults
 * pass the settings on to the device and cloud libraries, which see a reloaded value only when
 * these are called again.
 */
#include <SightInfra/ClientCfg.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <SightCore/VMSCloudAccount.h>
#include <QStandardPaths>

#include <DornClient/DornClient.h>
#include <KelCore/KelDevice.h>
#include <Platform/Platform.h>

namespace {

ClientCfg* g_instance = nullptr;
// Guards the pointer only, while it is created or deleted. The values behind it have their own
// mutex.
QMutex g_instanceMutex;

// The part before the slash is the section in the INI file. Renaming a key means that values
// already stored under the old name are no longer read.
const char* const kSwitchLogin = "Login/SwitchLogin";
const char* const kServer = "Login/Server";
const char* const kUser = "Login/User";
const char* const kToken = "Login/Token";
const char* const kRemember = "Login/Remember";
const char* const kAutoLogin = "Login/AutoLogin";
const char* const kLanguage = "General/Language";
const char* const kDeviceWorld = "Devices/World";

} // namespace

// The lock spans both the test and the creation, so two threads cannot create two instances. It is
// not recursive: the constructor, and what it calls, must not call GetInstance, or the thread
// would block itself.
ClientCfg* ClientCfg::GetInstance()
{
    QMutexLocker lock(&g_instanceMutex);
    if (!g_instance)
        g_instance = new ClientCfg();
    return g_instance;
}

// Pointers obtained earlier from GetInstance are invalid after this, so no other thread may still
// be using one. Changes not saved are lost, and the next GetInstance reads the file anew.
void ClientCfg::Teardown()
{
    QMutexLocker lock(&g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

QString ClientCfg::FilePath()
{
    return Platform::SuiteConfigFolder() + QStringLiteral("/client.ini");
}

// Copies the settings files from Qt's standard config folder into the suite's folder and leaves
// the originals in place.
void ClientCfg::AdoptEarlierFiles()
{
    const QString earlier = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString now = QFileInfo(FilePath()).absolutePath();
    if (earlier.isEmpty() || QDir(earlier) == QDir(now))
        return;
    for (const char* name : {"client.ini", "PageConfig.ini"}) {
        const QString from = earlier + QLatin1Char('/') + QLatin1String(name);
        const QString to = now + QLatin1Char('/') + QLatin1String(name);
        const QFileInfo source(from);
        // A file already present at the new place is kept, so the copy does not overwrite newer
        // settings on later starts. Symbolic links and anything that is not a regular file are
        // passed over.
        if (QFileInfo::exists(to) || !source.isFile() || source.isSymLink())
            continue;
        QDir().mkpath(now);
        // The copied client.ini can hold a login token, so the copy is readable and writable by
        // its owner only.
        if (QFile::copy(from, to))
            QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

ClientCfg::ClientCfg()
{
    // Must run before Reload, or the first start would read defaults instead of the adopted file.
    AdoptEarlierFiles();
    Reload();
}

// Replaces the values in memory with those of the file, so setter changes not yet saved are lost.
// A missing key gives the default named here, or an empty string.
void ClientCfg::Reload()
{
    QSettings s(FilePath(), QSettings::IniFormat);
    QMutexLocker lock(&m_mutex);
    m_switchLogin = s.value(kSwitchLogin, 0).toInt();
    m_server = s.value(kServer).toString();
    m_user = s.value(kUser).toString();
    m_token = s.value(kToken).toString();
    m_remember = s.value(kRemember, false).toBool();
    m_autoLogin = s.value(kAutoLogin, false).toBool();
    m_language = s.value(kLanguage).toString();
    m_deviceWorld = s.value(kDeviceWorld).toString();
    for (int type = 1; type <= 2; ++type) {
        const QString group = QStringLiteral("CloudPlatform%1/").arg(type);
        // Platform types count from 1 and the array from 0: the section CloudPlatform1 fills
        // m_cloud[0].
        CloudPlatform& p = m_cloud[type - 1];
        p.server = s.value(group + QStringLiteral("Server")).toString().trimmed();
        p.port = s.value(group + QStringLiteral("Port"), 0).toInt();
        p.scheme = s.value(group + QStringLiteral("Scheme")).toString().trimmed();
        p.account = s.value(group + QStringLiteral("Account")).toString();
    }
    m_cloudCaFile = s.value(QStringLiteral("Cloud/CaFile")).toString().trimmed();
    m_cloudTimeoutMs = s.value(QStringLiteral("Cloud/TimeoutMs"), 0).toInt();
    m_cloudAppUser = s.value(QStringLiteral("Cloud/AppUser"), QStringLiteral("adminapp")).toString().trimmed();
    // The default given to value() applies only to a missing key; a key that is present but blank
    // needs this second step.
    if (m_cloudAppUser.isEmpty())
        m_cloudAppUser = QStringLiteral("adminapp");
    m_cloudPreviewUser = s.value(QStringLiteral("Preview/CloudUser"), QStringLiteral("pluvora")).toString();
    m_cloudPreviewPassword = s.value(QStringLiteral("Preview/CloudPassword"), QStringLiteral("pluvora")).toString();
    // Cleared first, so that an option removed from the file also disappears here on a reload.
    m_deviceOptions.clear();
    s.beginGroup(QStringLiteral("Devices"));
    for (const QString& key : s.childKeys())
        m_deviceOptions.insert(key, s.value(key));
    s.endGroup();
}

// Writes only the login and language values. The cloud, preview and device sections are not
// touched, and QSettings keeps them as they stand in the file. False means that the folder, the
// file or the write failed.
bool ClientCfg::OnSave()
{
    const QString path = FilePath();
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        return false;
    // The execute bit is what lets the owner enter the folder.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The file holds a login token: it is made owner-only before anything is written to it.
    if (!QFileInfo::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.close();
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        // Both objects live only inside this block, so the writing is over before the file mode is
        // set below.
        QSettings s(path, QSettings::IniFormat);
        QMutexLocker lock(&m_mutex);
        s.setValue(kSwitchLogin, m_switchLogin);
        s.setValue(kServer, m_server);
        s.setValue(kUser, m_user);
        // With an empty token the key itself is removed, so a token saved earlier does not stay on
        // disk.
        if (m_token.isEmpty())
            s.remove(kToken);
        else
            s.setValue(kToken, m_token);
        s.setValue(kRemember, m_remember);
        s.setValue(kAutoLogin, m_autoLogin);
        s.setValue(kLanguage, m_language);
        // Forces the write now, so that status() can report its failure; the write by the
        // destructor would come after the check.
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    // QSettings replaces the file on save; the new one gets the owner-only mode again.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Defines a getter and setter pair that hold m_mutex for the copy. Returning by value matters: a
// reference would be read after the lock is gone, while another thread may be setting the member.
#define DORN_CFG_ACCESS(Type, Get, Set, member)      \
    Type ClientCfg::Get() const                      \
    {                                                \
        QMutexLocker lock(&m_mutex);                 \
        return member;                               \
    }                                                \
    void ClientCfg::Set(const Type& value)           \
    {                                                \
        QMutexLocker lock(&m_mutex);                 \
        member = value;                              \
    }

int ClientCfg::GetSwitchLogin() const
{
    QMutexLocker lock(&m_mutex);
    return m_switchLogin;
}

void ClientCfg::SetSwitchLogin(int value)
{
    QMutexLocker lock(&m_mutex);
    m_switchLogin = value;
}

bool ClientCfg::GetRememberPassword() const
{
    QMutexLocker lock(&m_mutex);
    return m_remember;
}

void ClientCfg::SetRememberPassword(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_remember = on;
}

bool ClientCfg::GetAutoLogin() const
{
    QMutexLocker lock(&m_mutex);
    return m_autoLogin;
}

void ClientCfg::SetAutoLogin(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_autoLogin = on;
}

DORN_CFG_ACCESS(QString, GetServerAddress, SetServerAddress, m_server)

QString ClientCfg::GetDeviceWorld() const
{
    QMutexLocker lock(&m_mutex);
    return m_deviceWorld;
}

QString ClientCfg::GetCloudPreviewUser() const
{
    QMutexLocker lock(&m_mutex);
    return m_cloudPreviewUser;
}

QString ClientCfg::GetCloudPreviewPassword() const
{
    QMutexLocker lock(&m_mutex);
    return m_cloudPreviewPassword;
}

QString ClientCfg::GetCloudAppUser() const
{
    QMutexLocker lock(&m_mutex);
    return m_cloudAppUser;
}

ClientCfg::CloudPlatform ClientCfg::GetCloudPlatform(int platformType) const
{
    QMutexLocker lock(&m_mutex);
    // Types other than 1 and 2 get a default-constructed platform instead of an index outside the
    // array.
    return platformType == 1 || platformType == 2 ? m_cloud[platformType - 1] : CloudPlatform();
}

QVariant ClientCfg::GetDeviceOption(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    // An unknown key gives an invalid QVariant, which converts to an empty string and fails toInt.
    // ApplyDeviceOptions relies on both to recognise an option that is not set.
    return m_deviceOptions.value(key);
}

DORN_CFG_ACCESS(QString, GetUserName, SetUserName, m_user)
DORN_CFG_ACCESS(QString, GetLoginToken, SetLoginToken, m_token)
DORN_CFG_ACCESS(QString, GetLanguage, SetLanguage, m_language)

#undef DORN_CFG_ACCESS

// Where the devices are reached: the "Devices" options, else the defaults (the device
// simulator on 127.0.0.1).
void ClientCfg::ApplyDeviceOptions() const
{
    // Starts from the settings in force, so an option that is missing or refused leaves its value
    // as it was.
    KelDeviceNetSettings s = KelDeviceGetNetSettings();
    // A value outside the range is dropped, not clamped: a SearchPort of 70000 keeps the current
    // probePort. Each read takes m_mutex through GetDeviceOption, so this function must not hold
    // it.
    auto number = [this](const char* key, int fallback, int low, int high) {
        bool ok = false;
        const int v = GetDeviceOption(QLatin1String(key)).toInt(&ok);
        return ok && v >= low && v <= high ? v : fallback;
    };
    const QString search = GetDeviceOption(QStringLiteral("SearchAddress")).toString().trimmed();
    if (!search.isEmpty())
        s.probeAddress = search;
    s.probePort = number("SearchPort", s.probePort, 1, 65535);
    s.probeWaitMs = number("SearchWaitMs", s.probeWaitMs, 100, 20000);
    const QString relay = GetDeviceOption(QStringLiteral("CloudRelayAddress")).toString().trimmed();
    if (!relay.isEmpty())
        s.cloudRelayAddress = relay;
    s.cloudRelayPort = number("CloudRelayPort", s.cloudRelayPort, 1, 65535);
    s.connectTimeoutMs = number("ConnectTimeoutMs", s.connectTimeoutMs, 100, 60000);
    s.ioTimeoutMs = number("IoTimeoutMs", s.ioTimeoutMs, 100, 600000);
    s.heartbeatMs = number("HeartbeatMs", s.heartbeatMs, 100, 600000);
    // The settings are handed over in one piece, after all options have been merged.
    KelDeviceSetNetSettings(s);
}

// Where a new store's cloud platforms point: these options over the library's defaults.
void ClientCfg::ApplyCloudDefaults() const
{
    for (int type : {1, 2}) {
        // Taken as a copy, with the lock released again, so no lock is held during the library
        // calls. Only fields that are set replace the library's values; a port of 0 counts as not
        // set.
        const CloudPlatform set = GetCloudPlatform(type);
        DornCloudDefaults defaults = DornGetCloudDefaults(type);
        if (!set.server.isEmpty())
            defaults.server = set.server;
        if (set.port > 0)
            defaults.port = set.port;
        if (!set.scheme.isEmpty())
            defaults.scheme = set.scheme;
        if (!set.account.isEmpty())
            defaults.account = set.account;
        DornSetCloudDefaults(type, defaults);
    }
    // The cloud account services verify the platforms against this file (relative paths from
    // the program folder).
    QString caFile;
    int timeoutMs = 0;
    {
        // The lock covers just these two copies, not the file checks and library calls that
        // follow.
        QMutexLocker lock(&m_mutex);
        caFile = m_cloudCaFile;
        timeoutMs = m_cloudTimeoutMs;
    }
    if (!caFile.isEmpty() && QFileInfo(caFile).isRelative())
        caFile = QDir(QCoreApplication::applicationDirPath()).filePath(caFile);
    // Without a setting, the certificates the device simulator writes into its data folder for
    // its stand-in platforms; without that file the system's certificates.
    if (caFile.isEmpty()) {
        const QString simulator =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/devsim/cloud-ca.pem");
        if (QFileInfo::exists(simulator))
            caFile = simulator;
    }
    VMSCloudAccount::SetCaFile(caFile);
    // Zero, the value for a missing key, or a negative number leaves the library's own timeout in
    // force.
    if (timeoutMs > 0)
        VMSCloudAccount::SetTimeoutMs(timeoutMs);
}

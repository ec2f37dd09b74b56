#include "DornServer.h"

#include "DornCrypto.h"
#include "DornRemote.h"
#include <PellEvent/PellEvent.h>
#include <SightCore/VMSDataGRP.h>

#include <SightCore/IVMSList.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_maxFailures{DornLockout::DefaultMaxFailures};
std::atomic<int> g_lockSeconds{DornLockout::DefaultSeconds};

constexpr qint64 TokenLifetimeMs = qint64(DornLockout::TokenLifetimeDays) * 24 * 3600 * 1000;

// Categories that DornSyncronizeData(h, -1, true) loads, in the order it announces them.
const int SyncCategories[] = {1, 2, 3, 4, 5, 7, 10, 11, 12, 13, 14};

// Types whose objects must have distinct names (maps, cruise tasks and plans). Running cruises
// all carry the same name and are never checked.
bool NeedsUniqueName(int type)
{
    return type == VMSType::Map || type == VMSType::CruiseTask || type == VMSType::CruiseSchedule;
}

qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Credentials inside objects (a device's "pwd" and its session key, the account passwords of
// devices and cloud configurations) are stored sealed, never as written.
const QString SecretFields[] = {QStringLiteral("pwd"), QStringLiteral("accesskey"), QStringLiteral("accountpwd"),
                                QStringLiteral("subdevpwd")};
const QString SealedPrefix = QStringLiteral("sealed:");

QByteArray ToJsonBytes(const IVMSData* obj, const QByteArray& key)
{
    QJsonObject o = obj->ToJson();
    for (const QString& field : SecretFields) {
        const QString secret = o.value(field).toString();
        if (secret.isEmpty())
            continue;
        QByteArray plain = secret.toUtf8();
        const QByteArray sealed = DornCrypto::Seal(key, plain);
        DornCrypto::Wipe(plain);
        if (sealed.isEmpty())
            return QByteArray();
        o.insert(field, SealedPrefix + QString::fromLatin1(sealed.toBase64()));
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

KelRefPtr<IVMSData> FromJsonBytes(int type, unsigned id, const QByteArray& json, const QByteArray& key)
{
    KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(VMSCreateObject(type));
    if (!obj)
        return obj;
    QJsonObject o = QJsonDocument::fromJson(json).object();
    for (const QString& field : SecretFields) {
        const QString stored = o.value(field).toString();
        if (!stored.startsWith(SealedPrefix))
            continue;
        QByteArray plain;
        const QByteArray sealed = QByteArray::fromBase64(stored.mid(SealedPrefix.size()).toLatin1());
        // A value that does not open (another key) reads as no password rather than as garbage.
        o.insert(field, DornCrypto::Unseal(key, sealed, &plain) ? QString::fromUtf8(plain) : QString());
        DornCrypto::Wipe(plain);
    }
    obj->FromJson(o);
    obj->SetID(id);
    obj->SetDirty(false);
    return obj;
}

// The objects parsed from the stored rows of this process's stores, each beside the row it
// was read from: every session of a server reads the whole store at its login, and a row read
// again as it was is copied rather than parsed (and its secrets opened) again. A store's
// entries of a category are those of its last whole read.
class ParsedRows
{
public:
    // Per row, the object parsed from the same bytes before, or null.
    QVector<KelRefPtr<IVMSData>> Find(const QByteArray& store, const QVector<DornStore::ObjectRow>& rows)
    {
        QVector<KelRefPtr<IVMSData>> found(rows.size());
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto byStore = m_stores.constFind(store);
        if (byStore == m_stores.constEnd())
            return found;
        for (int i = 0; i < rows.size(); ++i) {
            const auto it = byStore->constFind(Key(rows[i]));
            if (it != byStore->constEnd() && it->json == rows[i].json)
                found[i] = it->obj;
        }
        return found;
    }
    // The objects of a whole read of the rows' categories, in place of what was kept of them.
    void Keep(const QByteArray& store, const QVector<DornStore::ObjectRow>& rows, const QVector<KelRefPtr<IVMSData>>& objects)
    {
        QSet<int> categories;
        for (const DornStore::ObjectRow& row : rows)
            categories.insert(row.type >> 8);
        std::lock_guard<std::mutex> lock(m_mutex);
        auto& kept = m_stores[store];
        for (auto it = kept.begin(); it != kept.end();)
            it = categories.contains(int(it.key() >> 40)) ? kept.erase(it) : std::next(it);
        for (int i = 0; i < rows.size(); ++i) {
            if (objects[i])
                kept.insert(Key(rows[i]), Entry{rows[i].json, objects[i]});
        }
    }

private:
    static quint64 Key(const DornStore::ObjectRow& row) { return quint64(quint32(row.type)) << 32 | row.id; }
    struct Entry
    {
        QByteArray json;
        KelRefPtr<IVMSData> obj; // never handed out: callers get copies
    };
    std::mutex m_mutex;
    QHash<QByteArray, QHash<quint64, Entry>> m_stores; // by store and key digest
};

ParsedRows& Parsed()
{
    static ParsedRows parsed;
    return parsed;
}

// The elements a create/update/delete call works on: the object itself or a list's elements.
bool Items(IVMSData* objOrList, QVector<IVMSData*>* out)
{
    if (!objOrList)
        return false;
    if (IVMSList* list = VMSDataCast<IVMSList>(objOrList))
        *out = list->GetTable();
    else
        out->append(objOrList);
    for (IVMSData* d : *out) {
        if (!d || d->GetObjectID() == VMSType::List || d->GetObjectID() == VMSType::Array)
            return false;
    }
    return true;
}

// The lookups of the endpoint check (EndpointTaken gives the rules they follow).
bool ReachedByAddress(const IVMSDataDEV* dev)
{
    return dev->GetType() != IVMSDataDEV::CloudIdDevice && !dev->GetAddress().trimmed().isEmpty();
}

bool ReachedByCloudId(const IVMSDataDEV* dev)
{
    return (dev->GetAddress().trimmed().isEmpty() || dev->GetType() == IVMSDataDEV::CloudIdDevice) &&
           !dev->GetCloudID().trimmed().isEmpty();
}

QString AddressKey(const QString& address, int port)
{
    return address.trimmed().toCaseFolded() + QLatin1Char('|') + QString::number(port);
}

QString CloudKey(const QString& cloudId)
{
    return cloudId.trimmed().toCaseFolded();
}

// Object types kept per owning device.
bool OwnedByDevice(int type)
{
    return type == VMSType::Channel || type == VMSType::AlarmIn || type == VMSType::IpsChannel;
}

QString NormalisedMac(QString mac)
{
    mac.remove(QLatin1Char(':')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    return mac.trimmed().toLower();
}

} // namespace

int DornSetLoginLockout(int maxFailures, int lockSeconds)
{
    if (maxFailures < 1 || lockSeconds < 1)
        return DornResult::BadArgument;
    g_maxFailures = maxFailures;
    g_lockSeconds = lockSeconds;
    return DornResult::Ok;
}

namespace {

struct CloudDefaults
{
    std::mutex mutex;
    DornCloudDefaults platforms[2] = {
        {QStringLiteral("127.0.0.1"), 7100, QStringLiteral("https"), QString()},
        {QStringLiteral("127.0.0.1"), 7200, QStringLiteral("https"), QString()},
    };
};

CloudDefaults& TheCloudDefaults()
{
    static CloudDefaults* defaults = new CloudDefaults();
    return *defaults;
}

bool IsCloudPlatform(int type)
{
    return type == CloudPlatformCloudId || type == CloudPlatformAccount;
}

// A host name or address and a URL scheme that cannot carry other parts of a URL.
bool IsPlainHost(const QString& server)
{
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9.:\\-\\[\\]]+$"));
    return host.match(server).hasMatch();
}

bool IsPlainScheme(const QString& scheme)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*$"));
    return scheme.isEmpty() || re.match(scheme).hasMatch();
}

} // namespace

int DornSetCloudDefaults(int platformType, const DornCloudDefaults& defaults)
{
    DornCloudDefaults checked = defaults;
    checked.server = checked.server.trimmed();
    checked.scheme = checked.scheme.trimmed();
    if (!IsCloudPlatform(platformType) || !IsPlainHost(checked.server) || !IsPlainScheme(checked.scheme) ||
        checked.port < 1 || checked.port > 65535)
        return DornResult::BadArgument;
    CloudDefaults& d = TheCloudDefaults();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.platforms[platformType - 1] = checked;
    return DornResult::Ok;
}

DornCloudDefaults DornGetCloudDefaults(int platformType)
{
    if (!IsCloudPlatform(platformType))
        return DornCloudDefaults();
    CloudDefaults& d = TheCloudDefaults();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.platforms[platformType - 1];
}

bool DornServer::Open(const QString& path)
{
    return Open(DornStoreConfig(), path);
}

bool DornServer::Open(const DornStoreConfig& config, const QString& path)
{
    if (!m_store.Open(config, path))
        return false;
    // Without its defaults a store still opens: the pages then see no cloud platform.
    SeedCloudConfigs();
    return true;
}

bool DornServer::SeedCloudConfigs()
{
    for (const DornStore::ObjectRow& row : m_store.LoadCategory(VMSCategory::Cloud)) {
        if (row.type == VMSType::CloudConfig)
            return true;
    }
    // A store without cloud configurations gets one per platform, the cloud-id platform first.
    if (!m_store.Begin())
        return false;
    for (int type : {int(CloudPlatformCloudId), int(CloudPlatformAccount)}) {
        const DornCloudDefaults defaults = DornGetCloudDefaults(type);
        auto config = KelRefPtr<VMSCloudConfig>::Adopt(VMSCloudConfig::CreateObject());
        config->SetType(type);
        config->SetServer(defaults.server);
        config->SetPort(defaults.port);
        config->SetScheme(defaults.scheme);
        config->SetAccount(defaults.account);
        const unsigned id = m_store.NextId(VMSType::CloudConfig);
        config->SetID(id);
        const QByteArray json = ToJsonBytes(config.Get(), m_store.SecretKey());
        if (id == 0 || json.isEmpty() || !m_store.PutObject(VMSType::CloudConfig, id, VMSCategory::Cloud, json)) {
            m_store.Rollback();
            return false;
        }
    }
    if (!m_store.Commit()) {
        m_store.Rollback();
        return false;
    }
    return true;
}

// --- Accounts -------------------------------------------------------------------------------

KelRefPtr<IVMSDataUSR> DornServer::UserFromRow(const DornStore::UserRow& row)
{
    KelRefPtr<IVMSDataUSR> user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    user->FromJson(QJsonDocument::fromJson(row.json).object());
    user->SetID(row.id);
    user->SetName(row.name);
    user->SetType(row.type);
    user->SetPwd(QString());
    user->SetOldPwd(QString());
    user->SetDirty(false);
    return user;
}

QByteArray DornServer::UserJson(const IVMSDataUSR* user)
{
    QJsonObject o = user->ToJson();
    o.remove(QStringLiteral("pwd"));
    o.remove(QStringLiteral("oldpwd"));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

int DornServer::NeedsFirstAdmin()
{
    const int count = m_store.UserCount();
    return count < 0 ? int(DornResult::StoreError) : (count == 0 ? 1 : 0);
}

int DornServer::CreateFirstAdmin(const QByteArray& password)
{
    if (password.isEmpty())
        return DornResult::BadArgument;
    const int count = m_store.UserCount();
    if (count != 0)
        return count < 0 ? int(DornResult::StoreError) : int(DornResult::Failed);

    KelRefPtr<IVMSDataUSR> admin = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    admin->SetName(QStringLiteral("admin"));
    admin->SetType(IVMSDataUSR::SuperUser);
    QList<int> rights;
    for (int r = 0; r <= 22; ++r)
        rights.append(r);
    admin->SetAuthority(rights);

    DornStore::UserRow row;
    row.salt = DornCrypto::RandomBytes(DornCrypto::SaltSize);
    row.iterations = DornCrypto::DefaultIterations;
    row.hash = DornCrypto::HashPassword(password, row.salt, row.iterations);
    if (row.salt.isEmpty() || row.hash.isEmpty())
        return DornResult::Failed;
    if (!m_store.Begin())
        return DornResult::StoreError;
    row.id = m_store.NextId(VMSType::User);
    admin->SetID(row.id);
    row.name = admin->GetName();
    row.type = admin->GetType();
    row.json = UserJson(admin.Get());
    if (row.id == 0 || !m_store.InsertUser(row) || !m_store.Commit()) {
        m_store.Rollback();
        return DornResult::StoreError;
    }
    return DornResult::Ok;
}

namespace {

// Failed password checks of the logins from a source (a server's connections), by store,
// account and source, in this process only.
struct SourceFailures
{
    int failures = 0;
    qint64 lockedUntil = 0;
    qint64 last = 0;
};
std::mutex g_sourceMutex;
QHash<QString, SourceFailures> g_sourceFailures;

QString SourceKey(const QString& store, unsigned userId, const QString& source)
{
    return store + QLatin1Char('\n') + QString::number(userId) + QLatin1Char('\n') + source;
}

} // namespace

bool DornServer::LockedOut(const DornStore::UserRow& row) const
{
    if (loginSource.isEmpty())
        return row.lockedUntil > NowMs();
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    const auto it = g_sourceFailures.constFind(SourceKey(m_store.Path(), row.id, loginSource));
    return it != g_sourceFailures.constEnd() && it->lockedUntil > NowMs();
}

int DornServer::CheckPassword(const DornStore::UserRow& row, const QByteArray& password)
{
    if (LockedOut(row))
        return DornResult::Locked;
    return CountPasswordCheck(row, DornCrypto::VerifyPassword(password, row.salt, row.iterations, row.hash));
}

int DornServer::CountPasswordCheck(const DornStore::UserRow& row, bool matches)
{
    const qint64 now = NowMs();
    if (LockedOut(row))
        return DornResult::Locked;
    if (!loginSource.isEmpty()) {
        // The same rule, counted for this source alone.
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        const QString key = SourceKey(m_store.Path(), row.id, loginSource);
        if (matches) {
            g_sourceFailures.remove(key);
            return DornResult::Ok;
        }
        SourceFailures& f = g_sourceFailures[key];
        f.last = now;
        if (++f.failures >= g_maxFailures) {
            f.failures = 0;
            f.lockedUntil = now + qint64(g_lockSeconds) * 1000;
        }
        if (g_sourceFailures.size() > 4096) {
            for (auto it = g_sourceFailures.begin(); it != g_sourceFailures.end();)
                it = it->lockedUntil <= now && now - it->last > qint64(g_lockSeconds) * 1000 ? g_sourceFailures.erase(it)
                                                                                         : std::next(it);
        }
        return DornResult::WrongPassword;
    }
    if (matches) {
        if (row.failures != 0 || row.lockedUntil != 0)
            m_store.UpdateUserFailures(row.id, 0, 0);
        return DornResult::Ok;
    }
    const int failures = row.failures + 1;
    if (failures >= g_maxFailures)
        m_store.UpdateUserFailures(row.id, 0, now + qint64(g_lockSeconds) * 1000);
    else
        m_store.UpdateUserFailures(row.id, failures, 0);
    return DornResult::WrongPassword;
}

int DornServer::StartSession(const DornStore::UserRow& row, IVMSDataUSR** outUser)
{
    m_userId = row.id;
    m_userType = row.type;
    if (outUser)
        *outUser = UserFromRow(row).Detach();
    Link().Start();
    QueueLog(0, 32767, 5);
    return DornResult::Ok;
}

int DornServer::Login(const QString& name, const QByteArray& password, IVMSDataUSR** outUser)
{
    DornStore::UserRow row;
    const bool known = m_store.FindUser(name, &row);
    if (known && LockedOut(row))
        return DornResult::Locked;
    // The password check is slow by design (tens of milliseconds). It runs beside the read of
    // the store's objects that every session begins with, so that the first synchronisation
    // finds them loaded. They are read whatever the outcome, so the time taken tells nothing
    // about the name or the password, and no call reaches them without a session.
    bool matches = false;
    std::thread check([&] {
        if (known) {
            matches = DornCrypto::VerifyPassword(password, row.salt, row.iterations, row.hash);
        } else {
            // Same work and the same answer as a wrong password: no hint that the name is unknown.
            const QByteArray salt(DornCrypto::SaltSize, '\x5a');
            DornCrypto::HashPassword(password, salt, DornCrypto::DefaultIterations);
        }
    });
    for (int c : SyncCategories)
        EnsureLoaded(c);
    check.join();
    if (!known)
        return DornResult::WrongPassword;
    const int rc = CountPasswordCheck(row, matches);
    if (rc != DornResult::Ok)
        return rc;
    if (row.iterations < DornCrypto::DefaultIterations) {
        // Older hashes are strengthened while the password is at hand.
        const QByteArray salt = DornCrypto::RandomBytes(DornCrypto::SaltSize);
        const QByteArray hash = DornCrypto::HashPassword(password, salt, DornCrypto::DefaultIterations);
        if (!salt.isEmpty() && !hash.isEmpty())
            m_store.UpdateUserSecret(row.id, salt, hash, DornCrypto::DefaultIterations);
    }
    return StartSession(row, outUser);
}

int DornServer::IssueToken(QString* token)
{
    const QByteArray raw = DornCrypto::RandomBytes(32);
    if (raw.isEmpty())
        return DornResult::Failed;
    const QByteArray text = raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (!m_store.AddToken(m_userId, DornCrypto::Sha256(text), NowMs()))
        return DornResult::StoreError;
    *token = QString::fromLatin1(text);
    return DornResult::Ok;
}

int DornServer::LoginToken(const QString& name, const QByteArray& token, IVMSDataUSR** outUser)
{
    DornStore::UserRow row;
    if (token.isEmpty() || !m_store.FindUser(name, &row))
        return DornResult::WrongPassword;
    if (LockedOut(row))
        return DornResult::Locked;
    const QByteArray hash = DornCrypto::Sha256(token);
    bool found = false;
    for (const QByteArray& stored : m_store.Tokens(row.id, NowMs() - TokenLifetimeMs))
        found = DornCrypto::Equal(stored, hash) || found; // no early exit: same time for every token
    if (!found)
        return DornResult::WrongPassword;
    return StartSession(row, outUser);
}

int DornServer::Logout()
{
    QueueLog(0, 32767, 6);
    // The device link's results go through the lock again, where they find no session.
    ++m_epoch;
    m_userId = 0;
    m_userType = 0;
    return DornResult::Ok;
}

bool DornServer::CanManage(int targetType) const
{
    return (m_userType == IVMSDataUSR::SuperUser || m_userType == IVMSDataUSR::Administrator) &&
           m_userType <= targetType;
}

int DornServer::CreateUserRow(IVMSDataUSR* user, QVector<Change>& changes)
{
    const int type = user->GetType() == 0 ? int(IVMSDataUSR::Operator) : user->GetType();
    if (user->GetName().trimmed().isEmpty() || user->GetPwd().isEmpty() || type < IVMSDataUSR::SuperUser ||
        type > IVMSDataUSR::Operator)
        return DornResult::BadArgument;
    if (!CanManage(type) || !SessionHolds(UA_AccountManager))
        return DornResult::NoRight;
    // The store holds at most MaxAccounts accounts, whatever the client counted.
    const int count = m_store.UserCount();
    if (count < 0)
        return DornResult::StoreError;
    if (count >= DornMaxAccounts)
        return DornResult::NoRight;
    {
        KelRefPtr<IVMSDataUSR> asked = KelRefPtr<IVMSDataUSR>::Adopt(static_cast<IVMSDataUSR*>(user->Duplicate()));
        asked->SetType(type);
        if (const int refused = CheckAccountGrant(nullptr, asked.Get()))
            return refused;
    }
    if (m_store.FindUser(user->GetName(), nullptr))
        return DornResult::NameExists;

    DornStore::UserRow row;
    row.id = m_store.NextId(VMSType::User);
    if (row.id == 0)
        return DornResult::StoreError;
    QByteArray password = user->GetPwd().toUtf8();
    row.salt = DornCrypto::RandomBytes(DornCrypto::SaltSize);
    row.iterations = DornCrypto::DefaultIterations;
    row.hash = DornCrypto::HashPassword(password, row.salt, row.iterations);
    DornCrypto::Wipe(password);
    if (row.salt.isEmpty() || row.hash.isEmpty())
        return DornResult::Failed;

    KelRefPtr<IVMSDataUSR> stored = KelRefPtr<IVMSDataUSR>::Adopt(static_cast<IVMSDataUSR*>(user->Duplicate()));
    stored->SetID(row.id);
    stored->SetType(type);
    stored->SetPwd(QString());
    stored->SetOldPwd(QString());
    row.name = stored->GetName();
    row.type = type;
    row.json = UserJson(stored.Get());
    if (!m_store.InsertUser(row))
        return DornResult::StoreError;
    user->SetID(row.id);
    changes.append({VMSNotice::Added, KelRefPtr<IVMSData>(std::move(stored)), nullptr});
    return DornResult::Ok;
}

int DornServer::ModifyUserRow(IVMSDataUSR* user, QVector<Change>& changes)
{
    DornStore::UserRow row;
    if (!m_store.FindUser(user->GetID(), &row))
        return DornResult::NotFound;
    const bool self = row.id == m_userId;
    if (!self && (!CanManage(row.type) || !SessionHolds(UA_AccountManager)))
        return DornResult::NoRight;

    KelRefPtr<IVMSDataUSR> before = UserFromRow(row);
    KelRefPtr<IVMSDataUSR> after = KelRefPtr<IVMSDataUSR>::Adopt(static_cast<IVMSDataUSR*>(user->Duplicate()));
    after->SetPwd(QString());
    after->SetOldPwd(QString());
    if (after->GetName().trimmed().isEmpty())
        after->SetName(row.name);
    if (after->GetType() == 0)
        after->SetType(row.type);
    if (self && m_userType != IVMSDataUSR::SuperUser) {
        // Nobody raises their own rank or rights; only the profile and password are theirs.
        after->SetType(row.type);
        after->CopyAuthority(before.Get());
    }
    if (after->GetType() < IVMSDataUSR::SuperUser || after->GetType() > IVMSDataUSR::Operator)
        return DornResult::BadArgument;
    if (after->GetType() < m_userType)
        return DornResult::NoRight;
    // One's own profile and password change without a look at the rights, which stay as they are.
    if (!self || m_userType == IVMSDataUSR::SuperUser) {
        if (const int refused = CheckAccountGrant(before.Get(), after.Get()))
            return refused;
    }
    DornStore::UserRow other;
    if (m_store.FindUser(after->GetName(), &other) && other.id != row.id)
        return DornResult::NameExists;

    if (!user->GetPwd().isEmpty()) {
        if (self) {
            QByteArray old = user->GetOldPwd().toUtf8();
            const int rc = CheckPassword(row, old);
            DornCrypto::Wipe(old);
            if (rc != DornResult::Ok)
                return rc;
        }
        QByteArray password = user->GetPwd().toUtf8();
        const QByteArray salt = DornCrypto::RandomBytes(DornCrypto::SaltSize);
        const QByteArray hash = DornCrypto::HashPassword(password, salt, DornCrypto::DefaultIterations);
        DornCrypto::Wipe(password);
        if (salt.isEmpty() || hash.isEmpty())
            return DornResult::Failed;
        // A new password ends every remembered login of the account.
        if (!m_store.UpdateUserSecret(row.id, salt, hash, DornCrypto::DefaultIterations) ||
            !m_store.RemoveTokens(row.id))
            return DornResult::StoreError;
    }
    if (!m_store.UpdateUserProfile(row.id, after->GetName(), after->GetType(), UserJson(after.Get())))
        return DornResult::StoreError;
    after->SetDirty(false);
    changes.append({VMSNotice::Changed, KelRefPtr<IVMSData>(std::move(after)), KelRefPtr<IVMSData>(std::move(before))});
    return DornResult::Ok;
}

int DornServer::DeleteUserRow(unsigned id, QVector<Change>& changes)
{
    DornStore::UserRow row;
    if (!m_store.FindUser(id, &row))
        return DornResult::NotFound;
    if (row.id == m_userId)
        return DornResult::Failed; // the logged-in account cannot remove itself
    if (!CanManage(row.type) || !SessionHolds(UA_AccountManager))
        return DornResult::NoRight;
    if (!m_store.RemoveUser(row.id))
        return DornResult::StoreError;
    changes.append({VMSNotice::Removed, KelRefPtr<IVMSData>(UserFromRow(row)), nullptr});
    return DornResult::Ok;
}

int DornServer::AddUser(IVMSDataUSR* user)
{
    return Apply(Op::Create, user);
}

int DornServer::ModifyUser(IVMSDataUSR* user)
{
    return Apply(Op::Update, user);
}

int DornServer::DeleteUser(unsigned id)
{
    KelRefPtr<IVMSDataUSR> key = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    key->SetID(id);
    return Apply(Op::Delete, key.Get());
}

// --- Object cache ---------------------------------------------------------------------------

void DornServer::EnsureLoaded(int category)
{
    if (category == VMSCategory::User || m_loaded.contains(category))
        return;
    // Whatever a background read (Preload) filed before it gave up goes first.
    Invalidate(category);
    m_loadedVersion.insert(category, m_store.DataVersion());
    const QVector<DornStore::ObjectRow> rows = m_store.LoadCategory(category);
    File(rows, Parse(rows, m_store.SecretKey(), m_store.Path()));
    m_loaded.insert(category);
}

QVector<KelRefPtr<IVMSData>> DornServer::Parse(const QVector<DornStore::ObjectRow>& rows, const QByteArray& key,
                                               const QString& store)
{
    // The rows are read apart from each other: a large category is parsed on a few threads.
    QVector<KelRefPtr<IVMSData>> objects(rows.size());
    const QByteArray storeKey = store.toUtf8() + '\n' + DornCrypto::Sha256(key);
    const QVector<KelRefPtr<IVMSData>> cached = Parsed().Find(storeKey, rows);
    // What was parsed here, to be kept for the next read.
    QVector<KelRefPtr<IVMSData>> fresh(rows.size());
    // Each thread writes its own elements through the bare arrays (no container call on them).
    KelRefPtr<IVMSData>* out = objects.data();
    KelRefPtr<IVMSData>* made = fresh.data();
    const KelRefPtr<IVMSData>* seen = cached.constData();
    const DornStore::ObjectRow* in = rows.constData();
    auto parse = [out, made, seen, in, &key](int first, int end) {
        for (int i = first; i < end; ++i) {
            if (seen[i]) {
                out[i] = KelRefPtr<IVMSData>::Adopt(seen[i]->Duplicate());
                out[i]->SetID(in[i].id);
                out[i]->SetDirty(false);
            } else {
                out[i] = FromJsonBytes(in[i].type, in[i].id, in[i].json, key);
                if (out[i])
                    made[i] = KelRefPtr<IVMSData>::Adopt(out[i]->Duplicate());
            }
            if (auto* dev = VMSDataCast<IVMSDataDEV>(out[i].Get()))
                dev->SetUpgState(NoUpgradeState);
        }
    };
    constexpr int RowsPerThread = 250;
    const int threads = qBound(1, rows.size() / RowsPerThread, qMax(1, std::min(8, QThread::idealThreadCount())));
    if (threads == 1) {
        parse(0, rows.size());
    } else {
        std::vector<std::thread> workers;
        const int per = (rows.size() + threads - 1) / threads;
        for (int t = 1; t < threads; ++t)
            workers.emplace_back(parse, t * per, qMin(rows.size(), (t + 1) * per));
        parse(0, qMin(rows.size(), per));
        for (std::thread& w : workers)
            w.join();
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (!fresh[i])
            fresh[i] = cached[i];
    }
    Parsed().Keep(storeKey, rows, fresh);
    return objects;
}

void DornServer::File(const QVector<DornStore::ObjectRow>& rows, const QVector<KelRefPtr<IVMSData>>& objects)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (objects[i])
            CachePut(rows[i].type, rows[i].id, objects[i]);
    }
}

void DornServer::Preload(int category)
{
    QVector<DornStore::ObjectRow> rows;
    int version = -1;
    quint64 epoch = 0;
    QByteArray key;
    // In pages, each under a short hold of the lock; a change of the file meanwhile ends it.
    constexpr int PageRows = 2000;
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex);
        if (!LinkActive() || category == VMSCategory::User || m_loaded.contains(category))
            return;
        const int now = m_store.DataVersion();
        if (version == -1) {
            // What an earlier read left filed half way goes first.
            Invalidate(category);
            version = now;
            epoch = m_epoch;
        }
        if (now == -1 || now != version || epoch != m_epoch)
            return;
        const QVector<DornStore::ObjectRow> page =
            m_store.LoadCategory(category, rows.isEmpty() ? DornStore::ObjectRow() : rows.last(), PageRows);
        rows += page;
        if (page.size() < PageRows) {
            key = m_store.SecretKey();
            break;
        }
    }
    const QVector<KelRefPtr<IVMSData>> objects = Parse(rows, key, m_store.Path());
    DornCrypto::Wipe(key);
    // Filed in pages too. Until the last one the category does not count as loaded, so every
    // call still loads it whole first (over what is filed, with the same objects).
    for (int first = 0;; first += PageRows) {
        std::unique_lock<std::mutex> lock(mutex);
        // A change of this handle's cache (a write, or a category dropped after a failed batch)
        // moves the epoch, another connection's commit the version: either way the rows read
        // may not be what the store holds now.
        if (m_loaded.contains(category) || version == -1 || m_store.DataVersion() != version || epoch != m_epoch)
            return;
        const int end = qMin(first + PageRows, rows.size());
        for (int i = first; i < end; ++i) {
            if (objects[i])
                CachePut(rows[i].type, rows[i].id, objects[i]);
        }
        epoch = m_epoch; // this handle's own filing
        if (end == rows.size()) {
            m_loaded.insert(category);
            m_loadedVersion.insert(category, version);
            return;
        }
    }
}

void DornServer::Invalidate(int category)
{
    ++m_epoch;
    m_loaded.remove(category);
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if ((it.key() >> 8) == category) {
            m_byDevice.remove(it.key());
            if (it.key() == VMSType::Device) {
                m_devByAddress.clear();
                m_devByCloudId.clear();
            }
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
}

void DornServer::CachePut(int type, unsigned id, const KelRefPtr<IVMSData>& obj)
{
    ++m_epoch;
    auto& objects = m_cache[type];
    const auto it = objects.find(id);
    if (it != objects.end()) {
        Unindex(type, it->Get());
        *it = obj;
    } else {
        objects.insert(id, obj);
    }
    Index(type, obj);
}

void DornServer::CacheRemove(int type, unsigned id)
{
    ++m_epoch;
    auto& objects = m_cache[type];
    const auto it = objects.find(id);
    if (it == objects.end())
        return;
    Unindex(type, it->Get());
    objects.erase(it);
}

void DornServer::Index(int type, const KelRefPtr<IVMSData>& obj)
{
    if (OwnedByDevice(type)) {
        m_byDevice[type][obj->GetRelateDataID(VMSType::Device)].insert(obj->GetID(), obj);
    } else if (const auto* dev = VMSDataCast<IVMSDataDEV>(obj.Get())) {
        if (ReachedByAddress(dev))
            m_devByAddress[AddressKey(dev->GetAddress(), dev->GetIPPort())].insert(dev->GetID());
        if (ReachedByCloudId(dev))
            m_devByCloudId[CloudKey(dev->GetCloudID())].insert(dev->GetID());
    }
}

void DornServer::Unindex(int type, const IVMSData* obj)
{
    auto dropFrom = [](auto& hash, const auto& key, unsigned id) {
        const auto it = hash.find(key);
        if (it == hash.end())
            return;
        it->remove(id);
        if (it->isEmpty())
            hash.erase(it);
    };
    if (OwnedByDevice(type)) {
        auto& owners = m_byDevice[type];
        dropFrom(owners, obj->GetRelateDataID(VMSType::Device), obj->GetID());
    } else if (const auto* dev = VMSDataCast<IVMSDataDEV>(obj)) {
        if (ReachedByAddress(dev))
            dropFrom(m_devByAddress, AddressKey(dev->GetAddress(), dev->GetIPPort()), dev->GetID());
        if (ReachedByCloudId(dev))
            dropFrom(m_devByCloudId, CloudKey(dev->GetCloudID()), dev->GetID());
    }
}

bool DornServer::Has(int type, unsigned id)
{
    EnsureLoaded(type >> 8);
    const auto it = m_cache.constFind(type);
    return it != m_cache.constEnd() && it->contains(id);
}

QVector<KelRefPtr<IVMSDataDEV>> DornServer::DeviceSnapshot()
{
    QVector<KelRefPtr<IVMSDataDEV>> devices;
    EnsureLoaded(VMSCategory::Device);
    const auto it = m_cache.constFind(VMSType::Device);
    if (it == m_cache.constEnd())
        return devices;
    devices.reserve(it->size());
    for (const KelRefPtr<IVMSData>& obj : *it) {
        if (auto* dev = VMSDataCast<IVMSDataDEV>(obj.Get()))
            devices.append(KelRefPtr<IVMSDataDEV>::Retain(dev));
    }
    return devices;
}

KelRefPtr<IVMSDataDEV> DornServer::StoredDevice(unsigned id)
{
    EnsureLoaded(VMSCategory::Device);
    const auto it = m_cache.constFind(VMSType::Device);
    if (it == m_cache.constEnd())
        return nullptr;
    return KelRefPtr<IVMSDataDEV>::Retain(VMSDataCast<IVMSDataDEV>(it->value(id).Get()));
}

void DornServer::ForEach(int type, const std::function<void(const IVMSData*)>& f)
{
    if (type == VMSType::User) {
        for (const DornStore::UserRow& row : m_store.Users())
            f(UserFromRow(row).Get());
        return;
    }
    EnsureLoaded(type >> 8);
    const auto it = m_cache.constFind(type);
    if (it == m_cache.constEnd())
        return;
    for (const KelRefPtr<IVMSData>& obj : *it)
        f(obj.Get());
}

int DornServer::Synchronise(int category)
{
    QVector<int> categories;
    if (category == -1) {
        for (int c : SyncCategories)
            categories.append(c);
    } else if (std::find(std::begin(SyncCategories), std::end(SyncCategories), category) != std::end(SyncCategories)) {
        categories.append(category);
    } else {
        return DornResult::BadArgument;
    }
    for (int c : categories) {
        // A category the client already holds is dropped first (reset), so that its pages
        // load it again when the synchronised notice follows.
        if (m_announced.contains(c))
            notifier.PostNotice(VMSNotice::Code(unsigned(c), VMSNotice::Reset), nullptr, nullptr);
        // What this handle holds is read again unless the file is as it was read: every change
        // made through this handle is in the cache already, and another connection's commits
        // change the data version.
        if (!m_loaded.contains(c) || m_loadedVersion.value(c, -1) == -1 ||
            m_loadedVersion.value(c) != m_store.DataVersion()) {
            Invalidate(c);
            EnsureLoaded(c);
        }
        notifier.PostNotice(VMSNotice::Code(unsigned(c), VMSNotice::Synchronised), nullptr, nullptr);
        m_announced.insert(c);
    }
    return DornResult::Ok;
}

IVMSData* DornServer::GetObject(int type, unsigned id)
{
    if (type == VMSType::User) {
        DornStore::UserRow row;
        return m_store.FindUser(id, &row) ? UserFromRow(row).Detach() : nullptr;
    }
    EnsureLoaded(type >> 8);
    const auto it = m_cache.constFind(type);
    if (it == m_cache.constEnd())
        return nullptr;
    const KelRefPtr<IVMSData> obj = it->value(id);
    return obj ? obj->Duplicate() : nullptr;
}

int DornServer::GetAll(int type, IVMSList* list)
{
    int count = 0;
    ForEach(type, [&](const IVMSData* obj) {
        list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
        ++count;
    });
    return count;
}

int DornServer::GetBatch(int type, const QVector<unsigned>& ids, IVMSList* list)
{
    int count = 0;
    for (unsigned id : ids) {
        KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(GetObject(type, id));
        if (obj) {
            list->Add(obj.Get());
            ++count;
        }
    }
    return count;
}

int DornServer::QueryByOwner(int resultType, IVMSList* list, int ownerType, unsigned ownerId)
{
    int count = 0;
    if (ownerType == VMSType::Device && OwnedByDevice(resultType)) {
        EnsureLoaded(resultType >> 8);
        const auto owners = m_byDevice.constFind(resultType);
        if (owners == m_byDevice.constEnd())
            return 0;
        const auto objects = owners->constFind(ownerId);
        if (objects == owners->constEnd())
            return 0;
        for (const KelRefPtr<IVMSData>& obj : *objects) {
            list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
            ++count;
        }
        return count;
    }
    // Devices "owned" by a device key: the devices of that type (50 the recording servers).
    if (resultType == VMSType::Device && ownerType == VMSType::Device) {
        ForEach(resultType, [&](const IVMSData* obj) {
            const auto* dev = VMSDataCast<IVMSDataDEV>(obj);
            if (dev && unsigned(dev->GetType()) == ownerId) {
                list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
                ++count;
            }
        });
        return count;
    }
    ForEach(resultType, [&](const IVMSData* obj) {
        if (obj->GetRelateDataID(ownerType) == ownerId) {
            list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
            ++count;
        }
    });
    return count;
}

int DornServer::QueryByKey(int type, IVMSList* list, int keyKind, const QString& key)
{
    QString field;
    switch (keyKind) {
    case DornKey::Guid: field = QStringLiteral("guid"); break;
    case DornKey::Mac: field = QStringLiteral("mac"); break;
    case DornKey::Ip: field = QStringLiteral("addr"); break;
    case DornKey::CloudId: field = QStringLiteral("cloudid"); break;
    default: return DornResult::BadArgument;
    }
    const QString wanted = keyKind == DornKey::Mac ? NormalisedMac(key) : key.trimmed();
    if (wanted.isEmpty())
        return 0;
    int count = 0;
    ForEach(type, [&](const IVMSData* obj) {
        QString value;
        if (const auto* dev = VMSDataCast<IVMSDataDEV>(obj)) {
            // The device's own fields of those keys, without building its JSON.
            value = keyKind == DornKey::Guid ? dev->GetGUID()
                    : keyKind == DornKey::Mac ? dev->GetMAC()
                    : keyKind == DornKey::Ip  ? dev->GetAddress()
                                              : dev->GetCloudID();
        } else {
            value = obj->ToJson().value(field).toString();
        }
        const bool match = keyKind == DornKey::Mac ? NormalisedMac(value) == wanted : value.trimmed() == wanted;
        if (match) {
            list->Add(KelRefPtr<IVMSData>::Adopt(obj->Duplicate()).Get());
            ++count;
        }
    });
    return count;
}

int DornServer::QueryChannel(unsigned devId, int chnIndex, IVMSDataCHN** out)
{
    IVMSDataCHN* found = nullptr;
    EnsureLoaded(VMSCategory::Channel);
    const auto objects = m_byDevice.value(VMSType::Channel).value(devId);
    for (const KelRefPtr<IVMSData>& obj : objects) {
        const auto* chn = static_cast<const IVMSDataCHN*>(obj.Get());
        if (chn->GetChnIndex() == chnIndex) {
            found = static_cast<IVMSDataCHN*>(chn->Duplicate());
            break;
        }
    }
    if (!found)
        return DornResult::NotFound;
    *out = found;
    return DornResult::Ok;
}

// --- Changes --------------------------------------------------------------------------------

bool DornServer::NameTaken(const IVMSData* item)
{
    if (!NeedsUniqueName(item->GetObjectID()))
        return false;
    const QString name = item->ToJson().value(QStringLiteral("name")).toString();
    bool taken = false;
    ForEach(item->GetObjectID(), [&](const IVMSData* obj) {
        if (obj->GetID() != item->GetID() && obj->ToJson().value(QStringLiteral("name")).toString() == name)
            taken = true;
    });
    return taken;
}

namespace {
// false also when either is no device: then EndpointTaken decides (it passes non-devices).
bool SameEndpoint(const IVMSData* a, const IVMSData* b)
{
    const auto* x = VMSDataCast<IVMSDataDEV>(a);
    const auto* y = VMSDataCast<IVMSDataDEV>(b);
    return x && y && x->GetType() == y->GetType() && x->GetIPPort() == y->GetIPPort() &&
           x->GetAddress().trimmed().compare(y->GetAddress().trimmed(), Qt::CaseInsensitive) == 0 &&
           x->GetCloudID().trimmed().compare(y->GetCloudID().trimmed(), Qt::CaseInsensitive) == 0;
}
} // namespace

int DornServer::EndpointTaken(const IVMSData* item)
{
    const auto* dev = VMSDataCast<IVMSDataDEV>(item);
    if (!dev)
        return DornResult::Ok;
    const QString address = dev->GetAddress().trimmed();
    const bool byAddress = !address.isEmpty() && dev->GetType() != IVMSDataDEV::CloudIdDevice;
    const QString cloudId = dev->GetCloudID().trimmed();
    if (!byAddress && cloudId.isEmpty())
        return DornResult::Ok;
    EnsureLoaded(VMSCategory::Device);
    // A device reached by address meets the others reached at the same address and port; one
    // reached by cloud id those reached by the same cloud id (both ignoring case).
    const QSet<unsigned> holders =
        byAddress ? m_devByAddress.value(AddressKey(address, dev->GetIPPort())) : m_devByCloudId.value(CloudKey(cloudId));
    for (unsigned id : holders) {
        if (id != dev->GetID())
            return byAddress ? int(DornDeviceResult::IpExists) : int(DornDeviceResult::CloudExists);
    }
    return DornResult::Ok;
}

int DornServer::CreateOne(IVMSData* item, QVector<Change>& changes)
{
    if (IVMSDataUSR* user = VMSDataCast<IVMSDataUSR>(item))
        return CreateUserRow(user, changes);
    const int type = item->GetObjectID();
    const int category = type >> 8;
    EnsureLoaded(category);
    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(item->Duplicate());
    stored->SetID(0);
    if (auto* dev = VMSDataCast<IVMSDataDEV>(stored.Get())) {
        // What the device is like is for the device link to find out (an event server's state
        // too: whether its service answers).
        dev->SetOnline(0);
        dev->SetLoginErrorCode(0);
        // A cloud-id device's access key binds it to its platform and comes with it; any other
        // device's key is a session key of the link.
        if (dev->GetType() != IVMSDataDEV::CloudIdDevice)
            dev->SetAccessKey(QString());
        dev->SetUpgState(NoUpgradeState);
    }
    if (NameTaken(stored.Get()))
        return DornResult::NameExists;
    if (const int taken = EndpointTaken(stored.Get()))
        return taken;
    if (type == VMSType::Device && StoredDeviceCount() >= deviceLimit.load())
        return int(DornDeviceResult::DeviceLimit);
    const unsigned id = m_store.NextId(type);
    if (id == 0)
        return DornResult::StoreError;
    stored->SetID(id);
    stored->SetDirty(false);
    if (auto* group = VMSDataCast<IVMSDataGRP>(stored.Get())) {
        // Items made before the group had its id carry 0: the added notice and later reads of
        // the cache give them the group's id, as a group read back from the file has.
        for (int i = 0; i < group->GetVideoItemCount(); ++i)
            group->GetVideoItemByIndex(i)->SetGroupId(id);
        for (int i = 0; i < group->GetAlarmInItemCount(); ++i)
            group->GetAlarmInItemByIndex(i)->SetGroupId(id);
    }
    const QByteArray json = ToJsonBytes(stored.Get(), m_store.SecretKey());
    if (json.isEmpty() || !m_store.PutObject(type, id, category, json))
        return DornResult::StoreError;
    CachePut(type, id, stored);
    item->SetID(id);
    changes.append({VMSNotice::Added, std::move(stored), nullptr});
    return DornResult::Ok;
}

int DornServer::StoredDeviceCount()
{
    EnsureLoaded(VMSCategory::Device);
    const auto devices = m_cache.constFind(VMSType::Device);
    return devices == m_cache.constEnd() ? 0 : devices->size();
}

int DornServer::UpdateOne(IVMSData* item, QVector<Change>& changes)
{
    if (IVMSDataUSR* user = VMSDataCast<IVMSDataUSR>(item))
        return ModifyUserRow(user, changes);
    const int type = item->GetObjectID();
    const int category = type >> 8;
    EnsureLoaded(category);
    auto& objects = m_cache[type];
    const auto it = objects.find(item->GetID());
    if (it == objects.end())
        return DornResult::NotFound;
    if (NameTaken(item))
        return DornResult::NameExists;
    if (!SameEndpoint(it->Get(), item)) {
        // Only a device moved to another address, port or cloud id can meet another one there;
        // the link's frequent state writes never do.
        if (const int taken = EndpointTaken(item))
            return taken;
    }
    if (auto* assigned = VMSDataCast<IVMSDataDEV>(item)) {
        const auto* was = static_cast<const IVMSDataDEV*>(it->Get());
        if (!m_linkWriting && assigned->GetEventSVR() != 0 && assigned->GetEventSVR() != was->GetEventSVR()) {
            if (const int refused = CheckEventServerAssign(assigned))
                return refused;
        }
    }
    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(item->Duplicate());
    stored->SetDirty(false);
    const auto base = m_linkWriting ? m_linkBases.constFind(qMakePair(type, item->GetID())) : m_linkBases.constEnd();
    if (base != m_linkBases.constEnd()) {
        // The link's copy was read from this handle's cache, which may not have another
        // handle's change yet: the row as stored now (within this transaction) takes what the
        // link changed against the copy it read, and keeps the rest.
        DornStore::ObjectRow row;
        bool gone = false;
        if (!m_store.LoadObject(type, item->GetID(), &row, &gone, true)) {
            // Removed meanwhile: nothing is written back (its removal notice follows), and the
            // batch's other states are stored.
            return gone ? int(DornResult::Ok) : int(DornResult::StoreError);
        }
        const KelRefPtr<IVMSData> now = FromJsonBytes(type, item->GetID(), row.json, m_store.SecretKey());
        if (!now)
            return DornResult::StoreError;
        QJsonObject merged = now->ToJson();
        const QJsonObject mine = item->ToJson();
        for (auto k = mine.constBegin(); k != mine.constEnd(); ++k) {
            if (base->value(k.key()) != k.value())
                merged.insert(k.key(), k.value());
        }
        stored = KelRefPtr<IVMSData>::Adopt(now->Duplicate());
        stored->FromJson(merged);
        stored->SetID(item->GetID());
        stored->SetDirty(false);
    }
    auto* dev = VMSDataCast<IVMSDataDEV>(stored.Get());
    if (dev && !m_linkWriting) {
        // The connection state belongs to the device link; a caller's copy may be older.
        const auto* was = static_cast<const IVMSDataDEV*>(it->Get());
        dev->SetOnline(was->GetOnline());
        dev->SetLoginErrorCode(was->GetLoginErrorCode());
        dev->SetAccessKey(was->GetAccessKey());
        dev->SetLogginFailedTryTimes(was->GetLogginFailedTryTimes());
        dev->SetLogginFailedInterval(was->GetLogginFailedInterval());
        dev->SetUpgState(was->GetUpgState());
        dev->SetUpgPercent(was->GetUpgPercent());
    }
    const QByteArray json = ToJsonBytes(stored.Get(), m_store.SecretKey());
    if (json.isEmpty() || !m_store.PutObject(type, item->GetID(), category, json))
        return DornResult::StoreError;
    KelRefPtr<IVMSData> before = *it;
    CachePut(type, item->GetID(), stored);
    changes.append({VMSNotice::Changed, std::move(stored), std::move(before)});
    return DornResult::Ok;
}

int DornServer::DeleteOne(IVMSData* item, QVector<Change>& changes)
{
    if (VMSDataCast<IVMSDataUSR>(item))
        return DeleteUserRow(item->GetID(), changes);
    const int type = item->GetObjectID();
    EnsureLoaded(type >> 8);
    auto& objects = m_cache[type];
    const auto it = objects.find(item->GetID());
    if (it == objects.end())
        return DornResult::NotFound;
    if (!m_store.RemoveObject(type, item->GetID()))
        return DornResult::StoreError;
    KelRefPtr<IVMSData> before = *it;
    CacheRemove(type, item->GetID());
    changes.append({VMSNotice::Removed, std::move(before), nullptr});
    if (type == VMSType::Device)
        return DeleteDeviceObjects(item->GetID(), changes);
    return DornResult::Ok;
}

int DornServer::DeleteDeviceObjects(unsigned devId, QVector<Change>& changes)
{
    for (int type : {int(VMSType::Channel), int(VMSType::AlarmIn), int(VMSType::IpsChannel)}) {
        EnsureLoaded(type >> 8);
        // A copy: the removals change the lookup.
        const QMap<unsigned, KelRefPtr<IVMSData>> owned = m_byDevice.value(type).value(devId);
        for (auto it = owned.constBegin(); it != owned.constEnd(); ++it) {
            if (!m_store.RemoveObject(type, it.key()))
                return DornResult::StoreError;
            changes.append({VMSNotice::Removed, *it, nullptr});
            CacheRemove(type, it.key());
        }
    }
    return DornResult::Ok;
}

int DornServer::Apply(Op op, IVMSData* objOrList)
{
    QVector<IVMSData*> items;
    if (!Items(objOrList, &items))
        return DornResult::BadArgument;
    if (items.isEmpty())
        return DornResult::Ok;
    if (const int refused = CheckWriteRights(items))
        return refused;
    if (!m_store.Begin())
        return DornResult::StoreError;
    QVector<Change> changes;
    int rc = DornResult::Ok;
    for (IVMSData* item : items) {
        rc = op == Op::Create ? CreateOne(item, changes) : op == Op::Update ? UpdateOne(item, changes)
                                                                           : DeleteOne(item, changes);
        if (op == Op::Create && items.size() > 1 &&
            (rc == int(DornDeviceResult::IpExists) || rc == int(DornDeviceResult::CloudExists))) {
            // A list (an import) keeps the devices already there and stores the rest.
            item->SetID(0);
            rc = DornResult::Ok;
        }
        if (rc != DornResult::Ok)
            break;
    }
    if (rc == DornResult::Ok && !m_store.Commit())
        rc = DornResult::StoreError;
    if (rc != DornResult::Ok) {
        m_store.Rollback();
        // The cache may hold part of the batch: read the touched categories again.
        for (IVMSData* item : items)
            Invalidate(item->GetCategory());
        for (const Change& c : changes)
            Invalidate(c.now->GetCategory());
        return rc;
    }
    Announce(changes);
    return DornResult::Ok;
}

int DornServer::ApplyWith(int op, IVMSData* item, const std::function<int(IVMSData*)>& alsoDo)
{
    QVector<IVMSData*> items;
    if (!item || !Items(item, &items) || items.size() != 1 || op < 0 || op > 2)
        return DornResult::BadArgument;
    if (const int refused = CheckWriteRights(items))
        return refused;
    if (!m_store.Begin())
        return DornResult::StoreError;
    QVector<Change> changes;
    int rc = op == 0 ? CreateOne(item, changes) : op == 1 ? UpdateOne(item, changes) : DeleteOne(item, changes);
    if (rc == DornResult::Ok)
        rc = alsoDo(item);
    if (rc == DornResult::Ok && !m_store.Commit())
        rc = DornResult::StoreError;
    if (rc != DornResult::Ok) {
        m_store.Rollback();
        Invalidate(item->GetCategory());
        if (op == 0)
            item->SetID(0);
        return rc;
    }
    Announce(changes);
    return DornResult::Ok;
}

void DornServer::Announce(const QVector<Change>& changes)
{
    // The link hears of a call's devices once: created, forgotten, or only woken.
    QVector<unsigned> created, removed;
    bool changed = false;
    for (const Change& c : changes) {
        if (c.now->GetObjectID() != VMSType::Device || m_linkWriting)
            continue;
        if (c.kind == VMSNotice::Added)
            created.append(c.now->GetID());
        else if (c.kind == VMSNotice::Removed)
            removed.append(c.now->GetID());
        else
            changed = true;
    }
    LogChanges(changes);
    if (!removed.isEmpty())
        Link().Forget(removed);
    if (!created.isEmpty())
        Link().NoteCreated(created);
    else if (changed)
        Link().Wake();
    for (const Change& c : changes) {
        // Receivers get their own copies: the cached objects stay with this thread.
        KelRefPtr<IVMSData> now = KelRefPtr<IVMSData>::Adopt(c.now->Duplicate());
        KelRefPtr<IVMSData> before = c.before ? KelRefPtr<IVMSData>::Adopt(c.before->Duplicate()) : nullptr;
        notifier.PostNotice(VMSNotice::Code(unsigned(c.now->GetCategory()), c.kind), now.Get(), before.Get());
        // Each handle's own link writes its own copy of the state; the host's link writes it
        // for every handle.
        if (peerNotice && (!m_linkWriting || m_linkHost))
            peerNotice(VMSNotice::Code(unsigned(c.now->GetCategory()), c.kind), now.Get(), before.Get());
        if (c.kind == VMSNotice::Changed && c.now->GetObjectID() == VMSType::User && c.now->GetID() == m_userId) {
            m_userType = static_cast<IVMSDataUSR*>(c.now.Get())->GetType();
            notifier.PostNotice(VMSNotice::Code(VMSCategory::System, VMSNotice::CurrentUserChanged), now.Get(), nullptr);
        }
    }
}

int DornServer::Create(IVMSData* objOrList)
{
    return Apply(Op::Create, objOrList);
}

int DornServer::Update(IVMSData* objOrList)
{
    return Apply(Op::Update, objOrList);
}

int DornServer::Delete(IVMSData* objOrList)
{
    return Apply(Op::Delete, objOrList);
}

int DornServer::WriteLinkState(IVMSData* objOrList, const LinkBases& bases)
{
    m_linkWriting = true;
    m_linkBases = bases;
    const int rc = Apply(Op::Update, objOrList);
    m_linkBases.clear();
    m_linkWriting = false;
    return rc;
}

void DornServer::SetEventServiceRunning(bool running)
{
    // The event servers' rows follow their own services (the device link asks them); this
    // process's reading of device events says nothing about them.
    m_eventServiceRunning = running;
}

void DornServer::StopDeviceSide()
{
    m_probe.Stop();
    m_link->Stop();
}

int DornServer::CheckEventServerAssign(const IVMSDataDEV* dev) const
{
    const auto devices = m_cache.constFind(VMSType::Device);
    if (devices == m_cache.constEnd())
        return DornResult::Failed;
    const KelRefPtr<IVMSData> found = devices->value(dev->GetEventSVR());
    const auto* server = VMSDataCast<IVMSDataDEV>(found.Get());
    if (!server || server->GetType() != IVMSDataDEV::EventServer)
        return DornResult::Failed;
    if (server->IsOnline() != 1)
        return int(DornDeviceResult::EventServerOffline);
    int served = 0;
    for (const KelRefPtr<IVMSData>& obj : *devices) {
        const auto* other = static_cast<const IVMSDataDEV*>(obj.Get());
        if (other->GetID() != dev->GetID() && other->GetEventSVR() == server->GetID())
            ++served;
    }
    return served >= eventServerDeviceLimit.load() ? int(DornDeviceResult::EventServerFull) : int(DornResult::Ok);
}

// --- The store's own log records -----------------------------------------------------------

QString DornServer::CurrentUserName()
{
    DornStore::UserRow row;
    return m_userId != 0 && m_store.FindUser(m_userId, &row) ? row.name : QString();
}

bool DornServer::LogRightHeld()
{
    if (m_userId == 0)
        return false;
    if (m_userType == IVMSDataUSR::SuperUser)
        return true;
    DornStore::UserRow row;
    return m_store.FindUser(m_userId, &row) && UserFromRow(row)->HaveAuthority(6);
}

void DornServer::QueueLog(int logType, int module, int operation, const IVMSData* object)
{
    auto log = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
    tag_LOGITEM& v = log->GetValue();
    v.logType = logType;
    v.module = module;
    v.operation = operation;
    VMSCopyLogText(v.userName, CurrentUserName());
    if (object) {
        switch (object->GetObjectID()) {
        case VMSType::Device: {
            const auto* dev = static_cast<const IVMSDataDEV*>(object);
            VMSCopyLogText(v.deviceName, dev->GetName());
            v.deviceType = dev->GetType();
            break;
        }
        case VMSType::Group:
            VMSCopyLogText(v.groupName, static_cast<const IVMSDataGRP*>(object)->GetName());
            break;
        case VMSType::User:
            VMSCopyLogText(v.objectName, static_cast<const IVMSDataUSR*>(object)->GetName());
            break;
        default:
            break;
        }
    }
    log->SetTime(NowMs());
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_queuedLogs.append(log);
}

QVector<KelRefPtr<IVMSDataLOG>> DornServer::TakeQueuedLogs()
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    QVector<KelRefPtr<IVMSDataLOG>> taken;
    taken.swap(m_queuedLogs);
    return taken;
}

void DornServer::LogChanges(const QVector<Change>& changes)
{
    // What the device link writes (connection state) is no one's operation.
    if (m_linkWriting)
        return;
    for (const Change& c : changes) {
        const int type = c.now->GetObjectID();
        const int module = type == VMSType::Device ? 1 : type == VMSType::User ? 2 : type == VMSType::Group ? 3 : 0;
        if (module == 0)
            continue;
        const int operation = c.kind == VMSNotice::Added ? 0 : c.kind == VMSNotice::Removed ? 1 : 2;
        QueueLog(1, module, operation, c.now.Get());
    }
}

// --- Changes of other handles of the store -------------------------------------------------------

DornServer::DornServer() = default;
DornServer::~DornServer() = default;

void DornServer::ApplyPeerChange(unsigned code, IVMSData* now, IVMSData* before, bool readStored)
{
    if (!now)
        return;
    const unsigned kind = code & 0xFFFFu;
    const int type = now->GetObjectID();
    // The store's row is at least as new as the notice (it was sent after its commit) and
    // holds what this handle stored meanwhile, which the notice's copy would undo.
    KelRefPtr<IVMSData> stored;
    bool gone = false;
    if (readStored && type != VMSType::User && (kind == VMSNotice::Added || kind == VMSNotice::Changed)) {
        DornStore::ObjectRow row;
        if (m_store.LoadObject(type, now->GetID(), &row, &gone))
            stored = FromJsonBytes(type, now->GetID(), row.json, m_store.SecretKey());
    }
    if (gone)
        return; // removed since: its own notice follows
    if (stored)
        now = stored.Get();
    // Accounts are read from the store each time; other categories follow once loaded here.
    if (type != VMSType::User && m_loaded.contains(now->GetCategory())) {
        if (kind == VMSNotice::Removed)
            CacheRemove(type, now->GetID());
        else if (kind == VMSNotice::Added || kind == VMSNotice::Changed)
            CachePut(type, now->GetID(), KelRefPtr<IVMSData>::Adopt(now->Duplicate()));
    }
    // The link looks again at a device a client stored (its created and removed devices the
    // client's handle told the link itself, before this cache had them).
    if (m_linkHost && type == VMSType::Device)
        m_link->Wake();
    notifier.PostNotice(code, now, before);
    if (kind == VMSNotice::Changed && type == VMSType::User && now->GetID() == m_userId && m_userId != 0) {
        m_userType = static_cast<IVMSDataUSR*>(now)->GetType();
        notifier.PostNotice(VMSNotice::Code(VMSCategory::System, VMSNotice::CurrentUserChanged), now, nullptr);
    }
}

// --- The device link of a server's handles -------------------------------------------------------

void DornServer::HostDeviceLink()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        m_linkHost = true;
    }
    m_link->Start();
}

void DornServer::PostLinkNotice(unsigned code, IVMSData* events)
{
    notifier.PostNotice(code, events, nullptr);
    if (linkNotice)
        linkNotice(code, events);
}

void DornServer::ApplyLinkNotice(unsigned code, IVMSData* events)
{
    if (LoggedIn())
        notifier.PostNotice(code, events, nullptr);
}

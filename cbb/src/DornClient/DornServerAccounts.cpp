// The store's server core: its accounts, the first administrator, the login by password or
// by remembered token with the lock-out after failed checks, and the account changes.
#include "DornServer.h"

#include "DornCrypto.h"
#include "DornServerParts.h"

#include <QJsonDocument>

#include <atomic>
#include <thread>

using namespace DornServerParts;

namespace {

// Both limits are shared by the whole process, and calls on different handles, each under its own
// mutex, read them, so they are atomic.
std::atomic<int> g_maxFailures{DornLockout::DefaultMaxFailures};
std::atomic<int> g_lockSeconds{DornLockout::DefaultSeconds};

// The cast comes first so that the product is computed in 64 bits: from 25 days on (2,160,000,000
// ms) it would no longer fit a 32-bit int.
constexpr qint64 TokenLifetimeMs = qint64(DornLockout::TokenLifetimeDays) * 24 * 3600 * 1000;

} // namespace

// Sets the limits for later checks. A lock already given keeps its end, because the end is stored
// as a point in time and not worked out from g_lockSeconds again.
int DornSetLoginLockout(int maxFailures, int lockSeconds)
{
    // Either value below 1 refuses the call before anything is stored, so both limits stay as they
    // were. With maxFailures 1 the first wrong password locks.
    if (maxFailures < 1 || lockSeconds < 1)
        return DornResult::BadArgument;
    g_maxFailures = maxFailures;
    g_lockSeconds = lockSeconds;
    return DornResult::Ok;
}

// Rebuilds an account object from its row. The JSON is read first and the row's own id, name and
// type are set over it, so the columns win where the two differ. The password fields are blanked
// and the dirty flag is cleared last, after the setters have run.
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

// The JSON kept in the row must not carry a password, so both password keys are taken out whatever
// the object held. The secret lives only in the row's salt, iterations and hash.
QByteArray DornServer::UserJson(const IVMSDataUSR* user)
{
    QJsonObject o = user->ToJson();
    o.remove(QStringLiteral("pwd"));
    o.remove(QStringLiteral("oldpwd"));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The answer has three values: 1 when there are no accounts, 0 when there are some, and StoreError
// when the count is negative. It must not be read as a plain yes or no.
int DornServer::NeedsFirstAdmin()
{
    const int count = m_store.UserCount();
    return count < 0 ? int(DornResult::StoreError) : (count == 0 ? 1 : 0);
}

// Needs no session, as nobody could hold one yet; the empty account table is what permits the
// call.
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
    // Both ends are included, so the list holds 23 rights, 0 to 22.
    for (int r = 0; r <= 22; ++r)
        rights.append(r);
    admin->SetAuthority(rights);

    DornStore::UserRow row;
    row.salt = DornCrypto::RandomBytes(DornCrypto::SaltSize);
    row.iterations = DornCrypto::DefaultIterations;
    row.hash = DornCrypto::HashPassword(password, row.salt, row.iterations);
    // Salt and hash are made and tested before Begin, so the slow hashing does not hold a
    // transaction open and a failure here has nothing to undo.
    if (row.salt.isEmpty() || row.hash.isEmpty())
        return DornResult::Failed;
    if (!m_store.Begin())
        return DornResult::StoreError;
    row.id = m_store.NextId(VMSType::User);
    admin->SetID(row.id);
    row.name = admin->GetName();
    row.type = admin->GetType();
    row.json = UserJson(admin.Get());
    // The steps run left to right and stop at the first failure: an id of 0 is never inserted, and
    // Commit runs only after a successful insert. A failed Commit also ends in the Rollback.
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
    // Counts the failures since the last success or the last lock; a lock sets it back to 0.
    int failures = 0;
    qint64 lockedUntil = 0;
    // Time of the latest failed check, by which the clean-up in CountPasswordCheck recognises
    // stale entries.
    qint64 last = 0;
};
// Guards g_sourceFailures, which handles with different mutexes reach. It is not recursive, so
// LockedOut must not be called while it is held.
std::mutex g_sourceMutex;
QHash<QString, SourceFailures> g_sourceFailures;

// The line breaks keep the parts apart: without them account 1 with source "23" and account 12
// with source "3" would both end in "123" and share one count.
QString SourceKey(const QString& store, unsigned userId, const QString& source)
{
    return store + QLatin1Char('\n') + QString::number(userId) + QLatin1Char('\n') + source;
}

} // namespace

// Without a login source the lock is the one in the row as the caller read it; with a source only
// the table in memory decides. A lock ends at the very millisecond of lockedUntil, as the
// comparison is strict.
bool DornServer::LockedOut(const DornStore::UserRow& row) const
{
    if (loginSource.isEmpty())
        return row.lockedUntil > NowMs();
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    const auto it = g_sourceFailures.constFind(SourceKey(m_store.Path(), row.id, loginSource));
    return it != g_sourceFailures.constEnd() && it->lockedUntil > NowMs();
}

// A locked account is answered before any hashing, so even the right password gets Locked.
int DornServer::CheckPassword(const DornStore::UserRow& row, const QByteArray& password)
{
    if (LockedOut(row))
        return DornResult::Locked;
    return CountPasswordCheck(row, DornCrypto::VerifyPassword(password, row.salt, row.iterations, row.hash));
}

int DornServer::CountPasswordCheck(const DornStore::UserRow& row, bool matches)
{
    const qint64 now = NowMs();
    // Tested again although Login has already done so: while the password was being hashed,
    // another connection of the same source may have reached the limit. A right password is then
    // refused too.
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
        // A first failure creates the entry here with zeros.
        SourceFailures& f = g_sourceFailures[key];
        f.last = now;
        // With a limit of 3, the first two failures only count. The third sets the lock and clears
        // the count but still answers WrongPassword; the next try gets Locked. After the lock has
        // run out, three new tries are open.
        if (++f.failures >= g_maxFailures) {
            f.failures = 0;
            f.lockedUntil = now + qint64(g_lockSeconds) * 1000;
        }
        // Keeps the table from growing without end. An entry goes when its lock is over and its
        // last failure is older than the lock time: with 60 seconds, one from 61 seconds ago goes
        // and one from 59 seconds ago stays. The entry just counted has last equal to now, so it
        // stays.
        if (g_sourceFailures.size() > 4096) {
            for (auto it = g_sourceFailures.begin(); it != g_sourceFailures.end();)
                it = it->lockedUntil <= now && now - it->last > qint64(g_lockSeconds) * 1000 ? g_sourceFailures.erase(it)
                                                                                         : std::next(it);
        }
        return DornResult::WrongPassword;
    }
    if (matches) {
        // The row is written only when there is something to clear, so an ordinary login costs no
        // write here.
        if (row.failures != 0 || row.lockedUntil != 0)
            m_store.UpdateUserFailures(row.id, 0, 0);
        return DornResult::Ok;
    }
    // Counts on from the row as the caller read it. Reaching the limit stores the lock with a
    // count of 0; below it the new count is stored without a lock.
    const int failures = row.failures + 1;
    if (failures >= g_maxFailures)
        m_store.UpdateUserFailures(row.id, 0, now + qint64(g_lockSeconds) * 1000);
    else
        m_store.UpdateUserFailures(row.id, failures, 0);
    return DornResult::WrongPassword;
}

// The common end of both logins. The session fields are set first, because LoggedIn and the log
// record that follows depend on them. The caller takes over the reference put in outUser and may
// pass null when it wants none.
int DornServer::StartSession(const DornStore::UserRow& row, IVMSDataUSR** outUser)
{
    m_userId = row.id;
    m_userType = row.type;
    if (outUser)
        *outUser = UserFromRow(row).Detach();
    // Link() gives the host's link when this handle uses one, so the start then goes to that link.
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
    // The thread works on locals by reference and does not touch the store, which stays with the
    // calling thread. Nothing may read matches, or leave the function, before the join.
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
    // Only here does the outcome count against the account; an unknown name has no row to count on
    // and has already returned.
    const int rc = CountPasswordCheck(row, matches);
    if (rc != DornResult::Ok)
        return rc;
    if (row.iterations < DornCrypto::DefaultIterations) {
        // Older hashes are strengthened while the password is at hand.
        const QByteArray salt = DornCrypto::RandomBytes(DornCrypto::SaltSize);
        const QByteArray hash = DornCrypto::HashPassword(password, salt, DornCrypto::DefaultIterations);
        // If no new salt or hash could be made, the old secret stays valid and the login still
        // goes on.
        if (!salt.isEmpty() && !hash.isEmpty())
            m_store.UpdateUserSecret(row.id, salt, hash, DornCrypto::DefaultIterations);
    }
    return StartSession(row, outUser);
}

// Makes a remembered login for the account of the current session, so one must be held. The 32
// random bytes become 43 characters of URL-safe Base64 without padding.
int DornServer::IssueToken(QString* token)
{
    const QByteArray raw = DornCrypto::RandomBytes(32);
    if (raw.isEmpty())
        return DornResult::Failed;
    const QByteArray text = raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // The store gets only the hash, taken over the text and not the raw bytes, so LoginToken can
    // hash what it is handed without decoding it.
    if (!m_store.AddToken(m_userId, DornCrypto::Sha256(text), NowMs()))
        return DornResult::StoreError;
    *token = QString::fromLatin1(text);
    return DornResult::Ok;
}

// An empty token, an unknown name and a token that does not match all get the same answer. A lock
// holds for tokens as well as for passwords.
int DornServer::LoginToken(const QString& name, const QByteArray& token, IVMSDataUSR** outUser)
{
    DornStore::UserRow row;
    if (token.isEmpty() || !m_store.FindUser(name, &row))
        return DornResult::WrongPassword;
    if (LockedOut(row))
        return DornResult::Locked;
    const QByteArray hash = DornCrypto::Sha256(token);
    bool found = false;
    // Equal stands to the left of the "or" on purpose: with the operands swapped it would be
    // skipped after the first match.
    for (const QByteArray& stored : m_store.Tokens(row.id, NowMs() - TokenLifetimeMs))
        found = DornCrypto::Equal(stored, hash) || found; // no early exit: same time for every token
    if (!found)
        return DornResult::WrongPassword;
    return StartSession(row, outUser);
}

int DornServer::Logout()
{
    // Queued before the session fields are cleared, since the record names the acting account.
    QueueLog(0, 32767, 6);
    // The device link's results go through the lock again, where they find no session.
    ++m_epoch;
    m_userId = 0;
    m_userType = 0;
    return DornResult::Ok;
}

// A smaller type number is a higher rank. An account that may manage at all reaches its own rank
// and those below it, never one above.
bool DornServer::CanManage(int targetType) const
{
    return (m_userType == IVMSDataUSR::SuperUser || m_userType == IVMSDataUSR::Administrator) &&
           m_userType <= targetType;
}

int DornServer::CreateUserRow(IVMSDataUSR* user, QVector<Change>& changes)
{
    // Type 0 means that none was given and becomes Operator before the range and rights checks, so
    // these judge the type that will be stored.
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
        // The grant check gets a copy with the resolved type, which leaves the caller's object as
        // it was.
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
    // Wiped before the result is tested, so that the failure return does not leave the copy
    // behind.
    DornCrypto::Wipe(password);
    if (row.salt.isEmpty() || row.hash.isEmpty())
        return DornResult::Failed;

    // The object that goes into the change list is a separate copy without passwords, so later
    // changes to the caller's object do not reach it.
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
    // The caller's object learns its id only once the row is in.
    user->SetID(row.id);
    changes.append({VMSNotice::Added, KelRefPtr<IVMSData>(std::move(stored)), nullptr});
    return DornResult::Ok;
}

// Works out the account as it will be, checks it, and only then writes the secret and the profile.
// An account may change itself without the account right, but within narrower limits.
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
    // A blank name or a type of 0 means that the stored value is kept.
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
    // No session can give an account a higher rank than its own.
    if (after->GetType() < m_userType)
        return DornResult::NoRight;
    // One's own profile and password change without a look at the rights, which stay as they are.
    if (!self || m_userType == IVMSDataUSR::SuperUser) {
        if (const int refused = CheckAccountGrant(before.Get(), after.Get()))
            return refused;
    }
    DornStore::UserRow other;
    // Finding the account itself under the name is no clash, which lets it keep its name or store
    // it again.
    if (m_store.FindUser(after->GetName(), &other) && other.id != row.id)
        return DornResult::NameExists;

    // An empty password leaves the secret and the remembered logins alone.
    if (!user->GetPwd().isEmpty()) {
        // Only a change of one's own password asks for the old one; a manager sets another
        // account's without it.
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
    // Both objects are moved into the change and must not be used after this.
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
    // The row is gone by now, so the notice carries an object built from the copy read at the
    // start.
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

// Apply takes objects, so the id travels in an otherwise empty account; DeleteUserRow needs only
// the id and reads the rest from the store.
int DornServer::DeleteUser(unsigned id)
{
    KelRefPtr<IVMSDataUSR> key = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    key->SetID(id);
    return Apply(Op::Delete, key.Get());
}

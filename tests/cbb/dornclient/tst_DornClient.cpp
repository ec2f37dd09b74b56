/*
 * Drives the client library through its public calls and checks result codes, objects read back
 * and notices delivered. Most cases build a Session, which opens a new store in a temporary
 * folder, creates the first administrator and normally logs in, since the data calls are refused
 * without a login. Notices arrive on another thread and gather in a NoticeRecorder, so a test
 * waits with Idle before it reads them. Login limits and injected failures are not tied to one
 * handle and are therefore reset around every test. The last case replaces the store by
 * MuteServer, a local server that leaves calls unanswered.
 */
#include "NoticeRecorder.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DornTest.h>

#include <DornClient/DornProtocol.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Mixed case and distinctive on purpose of two checks: login tries the same phrase in lower case
// and must fail, and noPasswordStored searches the stored bytes for it, where a common word could
// turn up by chance.
const char* const AdminPassword = "Adm1n-Secret-Phrase";

// Builds a notice code from the category in the upper 16 bits and the kind in the lower 16.
// Code(5, 32) is 5 * 65536 + 32 = 327712. A kind of 65536 or more would spill into the category.
constexpr unsigned Code(unsigned category, unsigned kind)
{
    return category << 16 | kind;
}

// A management server on 127.0.0.1 that takes one connection, exchanges keys and answers its
// pings, but no call: a call to it waits for as long as the connection lives.
class MuteServer
{
public:
    // The address is zeroed, so the port is 0 and the system picks a free one; getsockname then
    // reads back which. The thread starts only when the whole chain succeeded, and callers must
    // check Listening before they use the address.
    MuteServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof in;
        // The chain stops at the first failing step, so m_listening is true only if the socket
        // exists, is bound, listens and its port is known.
        m_listening = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0 &&
                      ::listen(m_fd, 1) == 0 && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&in), &length) == 0;
        m_port = ntohs(in.sin_port);
        if (m_listening)
            m_thread = std::thread([this] { Serve(); });
    }
    // The order matters. The flag ends the receive loop, the shutdown wakes a thread still blocked
    // in accept, and the descriptor is closed after the join, so that its number cannot be reused
    // while the thread may still be using it.
    ~MuteServer()
    {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        // The thread was never started if the socket could not listen, and joining such a thread
        // object would throw.
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }
    bool Listening() const { return m_listening; }
    QByteArray Address() const { return "127.0.0.1:" + QByteArray::number(m_port); }
    // Calls received so far.
    int Calls() const { return m_calls.load(); }

private:
    // Runs on the server's own thread for a single connection. It returns when accept fails, the
    // key exchange fails, the link breaks or the destructor sets the stop flag.
    void Serve()
    {
        const int conn = ::accept(m_fd, nullptr, nullptr);
        if (conn < 0)
            return;
        DornProtocol::Link link(conn);
        if (!link.HandshakeAsServer(5000))
            return;
        // The short receive time-out lets the loop look at the stop flag regularly even when the
        // client sends nothing, so the destructor's join does not hang on a quiet connection.
        while (!m_stop) {
            QJsonObject message;
            const int got = link.Receive(&message, 50);
            if (got < 0)
                break;
            // The ping's value is sent back as the pong, which keeps the client from taking the
            // connection for dead. A call is merely counted, so its sender stays blocked, and the
            // test can tell from the count how many callers are waiting.
            if (got == 1 && message.contains(QStringLiteral("ping")))
                link.Send(QJsonObject{{QStringLiteral("pong"), message.value(QStringLiteral("ping"))}});
            else if (got == 1 && message.contains(QStringLiteral("call")))
                ++m_calls;
        }
    }

    int m_fd = -1;
    quint16 m_port = 0;
    bool m_listening = false;
    // Atomic because two threads share them: the destructor sets the flag that Serve reads, and
    // Serve raises the counter that the test polls.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_calls{0};
    std::thread m_thread;
};

// A store in a temporary folder with the first account set up and logged in.
class Session
{
public:
    // Runs the steps in order and stops at the first failure, whose code stays in rc for the test
    // to check. With login false the store has its administrator but the handle is not logged in,
    // which is what the login and refusal tests need.
    explicit Session(bool login = true)
    {
        // The store subfolder does not exist yet; the library creates it when it opens the file,
        // as storePath checks.
        path = dir.filePath(QStringLiteral("store/dorn.db"));
        const QByteArray a = path.toUtf8();
        rc = DornCreateServer(a.constData(), &h);
        if (rc == DornResult::Ok)
            rc = DornCreateFirstAdmin(h, AdminPassword);
        if (rc == DornResult::Ok && login)
            rc = DornUserLogin(h, "admin", AdminPassword, nullptr);
    }
    // The body runs before the members are destroyed, so the store is closed before QTemporaryDir
    // removes its folder.
    ~Session() { Close(); }
    // May be called more than once. The handle is cleared after the delete, and deleting a null
    // handle answers Ok, so a test can close early, inspect the file and leave the rest to the
    // destructor.
    void Close()
    {
        DornDeleteServer(h);
        h = nullptr;
    }
    bool Attach(NoticeRecorder& r) { return DornAttachServer(h, &r.holder) == DornResult::Ok; }
    // Waits until the notices queued so far are delivered, for at most 5 seconds. Without it a
    // test could read the recorder before the notice thread has run and see too few entries.
    bool Idle() { return DornTest::WaitIdle(h, 5000); }

    QTemporaryDir dir;
    QString path;
    DORN_HANDLE h = nullptr;
    int rc = DornResult::Failed;
};

// Adopt takes over the reference that CreateObject returns, so the result has a count of 1;
// deleteWithPendingNotices relies on that. Without an address or cloud id the device occupies no
// endpoint, so several of them can be stored side by side.
KelRefPtr<IVMSDataDEV> MakeDevice(const QString& name)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(name);
    return dev;
}

// The device id is not checked against stored devices: queryByOwner and queryChanByIDX store
// channels of devices 1 and 2 without creating either. The index counts from 1 within its device.
KelRefPtr<IVMSDataCHN> MakeChannel(unsigned devId, int index, const QString& name)
{
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
    chn->SetDeviceId(devId);
    chn->SetChnIndex(index);
    chn->SetChnName(name);
    return chn;
}

// An empty password is refused when an account is added but accepted when one is changed, as
// accounts and modifyUser show. The id stays 0, so a change needs SetID first.
KelRefPtr<IVMSDataUSR> MakeUser(const QString& name, const QString& pwd, int type)
{
    auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    user->SetName(name);
    user->SetPwd(pwd);
    user->SetType(type);
    return user;
}

// Keeps the order of the list, which the tests compare as well. It reads the JSON form and so
// works for any object type; an object without the key contributes an empty string instead of
// being left out.
QStringList Names(IVMSList* list, const char* key = "name")
{
    QStringList names;
    for (IVMSData* d : list->GetTable())
        names << d->ToJson().value(QLatin1String(key)).toString();
    return names;
}

} // namespace

class TestDornClient : public QObject
{
    Q_OBJECT

private slots:
    // A failure injected by a test that stopped early would otherwise hit the next test's first
    // matching call.
    void init() { DornTest::ClearFailures(); }
    // Runs after failed tests too, so the limits that lockout sets cannot lock out the logins of
    // later tests.
    void cleanup() { DornSetLoginLockout(DornLockout::DefaultMaxFailures, DornLockout::DefaultSeconds); }

    void storePath();
    void firstAdmin();
    void login_data();
    void login();
    void lockout();
    void tokenLogin();
    void noPasswordStored();
    void deviceCredentialsSealed();
    void cloudConfigsSeeded();
    void cloudDefaultsFromSettings();
    void cloudSecretsSealed();
    void crudNotices();
    void failedBatchChangesNothing();
    void oneDevicePerEndpoint_data();
    void oneDevicePerEndpoint();
    void listSkipsTakenEndpoints();
    void batchRefusesDuplicateEndpoints_data();
    void batchRefusesDuplicateEndpoints();
    void lookupsFollowChanges();
    void lookupsAfterFailedBatch();
    void resyncShowsWhatTheStoreHolds();
    void laterSessionsReadChangedRows();
    void syncAnnouncesCategories();
    void queryByOwner();
    void previewScreens();
    void queryByKey_data();
    void queryByKey();
    void queryChanByIDX_data();
    void queryChanByIDX();
    void modifyUser();
    void accounts();
    void sessionRequired_data();
    void sessionRequired();
    void eventFeed();
    void detachWaitsForCallback();
    void deleteWithPendingNotices();
    void failNext();
    void deleteEndsCallsWaitingInside();
};

void TestDornClient::storePath()
{
    // A server address names the server's store; any other text is a store file.
    const QString local = DornStorePath("local").ToQString();
    // Only the end of the path is compared, since the folder in front of it depends on the machine
    // and the account that runs the test.
    QVERIFY(local.endsWith(QLatin1String("/SightServer/dorn.db")));
    QCOMPARE(DornStorePath("").ToQString(), local);
    QCOMPARE(DornStorePath("127.0.0.1:8090").ToQString(), local);
    QCOMPARE(DornStorePath("/tmp/x/other.db").ToQString(), QStringLiteral("/tmp/x/other.db"));
    QCOMPARE(DornStorePath("other.db").ToQString(), QStringLiteral("other.db"));

    // A file address opens its store in this process, creating its folders.
    QTemporaryDir dir;
    const QByteArray file = dir.filePath(QStringLiteral("deep/store/dorn.db")).toUtf8();
    DORN_HANDLE h = nullptr;
    QCOMPARE(DornCreateServer(file.constData(), &h), int(DornResult::Ok));
    QVERIFY(h);
    // (On a database server the file's place keeps the store's key.)
    const QString created = QString::fromUtf8(file);
    QVERIFY(QFile::exists(DornTest::StoresOnServer() ? created + QStringLiteral(".key") : created));
    QCOMPARE(DornDeleteServer(h), int(DornResult::Ok));
    // Session::Close depends on this: its second call passes a null handle.
    QCOMPARE(DornDeleteServer(nullptr), int(DornResult::Ok));

    // A server address where nothing listens: a port this test holds without listening on it.
    const int held = ::socket(AF_INET, SOCK_STREAM, 0);
    // Binding without listening keeps other processes off the port while a connection to it is
    // still refused. Taking just any unused number would leave a gap in which something else could
    // start listening there.
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof in;
    QVERIFY(::bind(held, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0);
    QVERIFY(::getsockname(held, reinterpret_cast<sockaddr*>(&in), &size) == 0);
    const QByteArray silent = "127.0.0.1:" + QByteArray::number(ntohs(in.sin_port));
    // After the delete above, h still holds the old value. It is cleared so that the check after
    // the failed open speaks about that open.
    h = nullptr;
    QCOMPARE(DornCreateServer(silent.constData(), &h), int(DornResult::StoreError));
    QVERIFY(!h);
    ::close(held);
}

// Follows a store from empty to its first account: a login before setup, a refused empty password,
// the setup itself, a second setup that must change nothing, and the same account after reopening.
void TestDornClient::firstAdmin()
{
    Session s(false);
    QCOMPARE(s.rc, int(DornResult::Ok));
    // The fixture has created the admin already: check the flow on a second, empty store.
    QTemporaryDir dir;
    DORN_HANDLE h = nullptr;
    QCOMPARE(DornCreateServer(dir.filePath("a.db").toUtf8().constData(), &h), int(DornResult::Ok));
    QCOMPARE(DornNeedsFirstAdmin(h), 1);
    // With no account at all a login answers WrongPassword, like any other failed login.
    // DornNeedsFirstAdmin is the call that tells an empty store apart.
    QCOMPARE(DornUserLogin(h, "admin", "anything", nullptr), int(DornResult::WrongPassword));
    // The refused empty password does not use up the setup: the next call still succeeds.
    QCOMPARE(DornCreateFirstAdmin(h, ""), int(DornResult::BadArgument));
    QCOMPARE(DornCreateFirstAdmin(h, "first-choice"), int(DornResult::Ok));
    QCOMPARE(DornNeedsFirstAdmin(h), 0);
    // The second setup must fail, and the login after it shows that the refused call did not
    // replace the first password either.
    QVERIFY(DornCreateFirstAdmin(h, "second-choice") < 0);
    QCOMPARE(DornUserLogin(h, "admin", "second-choice", nullptr), int(DornResult::WrongPassword));

    KelRefPtr<IVMSDataUSR> user;
    QCOMPARE(DornUserLogin(h, "admin", "first-choice", user.Out()), int(DornResult::Ok));
    QVERIFY(user);
    // A count of 1 means that the caller holds the sole reference, so user is the caller's own
    // object and the library keeps no hold on it.
    QCOMPARE(user->GetRef(), 1);
    QCOMPARE(user->GetName(), QStringLiteral("admin"));
    QCOMPARE(user->GetType(), int(IVMSDataUSR::SuperUser));
    // The first account has every right from 0 to 22, that is 23 checks; the message names the one
    // that is missing.
    for (int right = 0; right <= 22; ++right)
        QVERIFY2(user->HaveAuthority(right), qPrintable(QString::number(right)));
    // Objects handed out have their password blanked, even the one returned to the account that
    // has just logged in.
    QVERIFY(user->GetPwd().isEmpty());
    DornDeleteServer(h);

    // The account survives reopening the store.
    QCOMPARE(DornCreateServer(dir.filePath("a.db").toUtf8().constData(), &h), int(DornResult::Ok));
    QCOMPARE(DornNeedsFirstAdmin(h), 0);
    QCOMPARE(DornUserLogin(h, "admin", "first-choice", nullptr), int(DornResult::Ok));
    DornDeleteServer(h);
}

// The rows pin down that names ignore case and passwords do not. An unknown user gets the same
// code as a wrong password, so the answer does not reveal which accounts exist.
void TestDornClient::login_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("result");
    QTest::newRow("right") << "admin" << AdminPassword << int(DornResult::Ok);
    QTest::newRow("name case") << "ADMIN" << AdminPassword << int(DornResult::Ok);
    QTest::newRow("wrong password") << "admin" << "adm1n-secret-phrase" << int(DornResult::WrongPassword);
    QTest::newRow("empty password") << "admin" << "" << int(DornResult::WrongPassword);
    QTest::newRow("unknown user") << "nobody" << AdminPassword << int(DornResult::WrongPassword);
}

void TestDornClient::login()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, result);
    Session s(false);
    QCOMPARE(s.rc, int(DornResult::Ok));
    KelRefPtr<IVMSDataUSR> out;
    QCOMPARE(DornUserLogin(s.h, user.toUtf8().constData(), password.toUtf8().constData(), out.Out()), result);
    // The user object is handed out on success alone; after a refused login the pointer stays
    // null.
    QCOMPARE(bool(out), result == DornResult::Ok);
    // Only a successful login opens the session.
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The list call returns the number of accounts when logged in and a negative code otherwise,
    // so its sign shows whether the session is open.
    QCOMPARE(DornGetUserList(s.h, list.Get()) >= 0, result == DornResult::Ok);
}

void TestDornClient::lockout()
{
    // Both the number of failures and the number of seconds must be above zero; each is tried with
    // 0 while the other is valid.
    QCOMPARE(DornSetLoginLockout(0, 1), int(DornResult::BadArgument));
    QCOMPARE(DornSetLoginLockout(5, 0), int(DornResult::BadArgument));
    {
        // A lock far longer than the test, so no check below races its end.
        Session s(false);
        QCOMPARE(DornSetLoginLockout(5, 600), int(DornResult::Ok));

        // Failures that do not reach the limit are forgotten after a good login.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(DornUserLogin(s.h, "admin", "bad", nullptr), int(DornResult::WrongPassword));
        // Four failures, a good login and four more make eight failures without a lock. If the
        // good login did not reset the count, the fifth failure overall would lock the account and
        // the next good login would answer Locked.
        QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, nullptr), int(DornResult::Ok));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(DornUserLogin(s.h, "admin", "bad", nullptr), int(DornResult::WrongPassword));
        QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, nullptr), int(DornResult::Ok));

        // The failure that reaches the limit still answers WrongPassword; the lock shows from the
        // following call. From then on even the right password gets Locked, so the answer does not
        // tell whether a guess was right.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(DornUserLogin(s.h, "admin", "bad", nullptr), int(DornResult::WrongPassword));
        QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, nullptr), int(DornResult::Locked));
        QCOMPARE(DornUserLogin(s.h, "admin", "bad", nullptr), int(DornResult::Locked));

        // The lock holds for every handle of the store.
        DORN_HANDLE other = nullptr;
        // A second handle on the same path meets the same lock, so opening the store again is no
        // way round it.
        QCOMPARE(DornCreateServer(s.path.toUtf8().constData(), &other), int(DornResult::Ok));
        QCOMPARE(DornUserLogin(other, "admin", AdminPassword, nullptr), int(DornResult::Locked));
        DornDeleteServer(other);
    }
    {
        // ... and ends after the lock time.
        Session s(false);
        QCOMPARE(DornSetLoginLockout(5, 1), int(DornResult::Ok));
        for (int i = 0; i < 5; ++i)
            QVERIFY(DornUserLogin(s.h, "admin", "bad", nullptr) != int(DornResult::Ok));
        // Polls until the one-second lock is over. Attempts made during the lock must not keep
        // extending it, or this would never succeed.
        QTRY_COMPARE_WITH_TIMEOUT(DornUserLogin(s.h, "admin", AdminPassword, nullptr), int(DornResult::Ok), 10000);
        // One wrong password after the lock is an ordinary failure again: the earlier five no
        // longer count, otherwise the account would lock at once.
        QCOMPARE(DornUserLogin(s.h, "admin", "bad", nullptr), int(DornResult::WrongPassword));
    }
}

void TestDornClient::tokenLogin()
{
    Session s;
    QCOMPARE(s.rc, int(DornResult::Ok));
    CKelString token;
    QCOMPARE(DornIssueLoginToken(s.h, token), int(DornResult::Ok));
    QVERIFY(token.GetLength() >= 43);
    CKelString second;
    // Issuing a second token must give a different one and leave the first valid, since the first
    // is used for the login further down.
    QCOMPARE(DornIssueLoginToken(s.h, second), int(DornResult::Ok));
    QVERIFY(token != second);
    // Logging out closes the session but leaves the issued tokens usable; the token logins below
    // start from this closed session.
    QCOMPARE(DornUserLogout(s.h, "admin", ""), int(DornResult::Ok));

    QCOMPARE(DornUserLoginToken(s.h, "admin", "not-a-token", nullptr), int(DornResult::WrongPassword));
    QCOMPARE(DornUserLoginToken(s.h, "admin", "", nullptr), int(DornResult::WrongPassword));
    // The token is valid here, but the account name is not. The refusal has the same code as a
    // made-up or an empty token.
    QCOMPARE(DornUserLoginToken(s.h, "nobody", token.GetBuffer(), nullptr), int(DornResult::WrongPassword));
    KelRefPtr<IVMSDataUSR> user;
    QCOMPARE(DornUserLoginToken(s.h, "admin", token.GetBuffer(), user.Out()), int(DornResult::Ok));
    QVERIFY(user);
    QCOMPARE(user->GetName(), QStringLiteral("admin"));
    QVERIFY(user->GetPwd().isEmpty());

    // A new password revokes the remembered logins.
    KelRefPtr<IVMSDataUSR> change = KelRefPtr<IVMSDataUSR>::Adopt(static_cast<IVMSDataUSR*>(user->Duplicate()));
    // The copy carries the account's id. As this is the logged-in account's own password, the old
    // one has to be given as well.
    change->SetPwd(QStringLiteral("Another-Pass-1"));
    change->SetOldPwd(QString::fromUtf8(AdminPassword));
    QCOMPARE(DornModifyUser(s.h, change.Get()), int(DornResult::Ok));
    QCOMPARE(DornUserLoginToken(s.h, "admin", token.GetBuffer(), nullptr), int(DornResult::WrongPassword));
    // This token was never used before, so its refusal can come only from the password change and
    // not from a token wearing out by use.
    QCOMPARE(DornUserLoginToken(s.h, "admin", second.GetBuffer(), nullptr), int(DornResult::WrongPassword));
}

// Looks for passwords in every place they could leak to: objects read back, lists, both objects of
// each notice, and finally the raw bytes of the closed store.
void TestDornClient::noPasswordStored()
{
    const QString operatorPwd = QStringLiteral("Op3rator-Unique-Word");
    const QString changedPwd = QStringLiteral("Changed-Unique-Word9");
    Session s;
    NoticeRecorder rec;
    QVERIFY(s.Attach(rec));
    KelRefPtr<IVMSDataUSR> op = MakeUser(QStringLiteral("op"), operatorPwd, IVMSDataUSR::Operator);
    QCOMPARE(DornAddUser(s.h, op.Get()), int(DornResult::Ok));
    QVERIFY(op->GetID() != 0);
    // Here the administrator changes another account, so no old password is needed. The login that
    // follows proves that the new password took effect before its absence from the store is
    // checked.
    KelRefPtr<IVMSDataUSR> change = MakeUser(QStringLiteral("op"), changedPwd, IVMSDataUSR::Operator);
    change->SetID(op->GetID());
    QCOMPARE(DornModifyUser(s.h, change.Get()), int(DornResult::Ok));
    QCOMPARE(DornUserLogin(s.h, "op", changedPwd.toUtf8().constData(), nullptr), int(DornResult::Ok));

    // Objects handed out carry no secret.
    auto noSecret = [](const QJsonObject& o) { return o.value("pwd").toString().isEmpty() && o.value("oldpwd").toString().isEmpty(); };
    KelRefPtr<IVMSData> got = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::User, op->GetID()));
    QVERIFY(got);
    QVERIFY(noSecret(got->ToJson()));
    KelRefPtr<IVMSList> all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // Two accounts are expected, the administrator and the operator. The exact count also keeps
    // the loop below from passing on an empty list.
    QCOMPARE(DornGetVMSObjectAll(s.h, VMSType::User, all.Get()), 2);
    for (IVMSData* d : all->GetTable())
        QVERIFY(noSecret(d->ToJson()));
    QVERIFY(s.Idle());
    // Adding and changing the account must have produced at least two notices; without this check
    // the loop would prove nothing if none had arrived.
    QVERIFY(rec.Count() >= 2);
    for (const NoticeRecorder::Entry& e : rec.Entries()) {
        QVERIFY(noSecret(e.json));
        QVERIFY(noSecret(e.secondJson));
    }
    // Closes the store before its bytes are read, so that the search looks at what remains on
    // disk.
    s.Close();

    const QByteArray bytes = DornTest::StoredBytes(s.path);
    // A control for the search: the account name is stored readable, so finding it shows that the
    // right bytes were read and that the misses below mean something.
    QVERIFY(bytes.contains("admin"));
    for (const QString& secret : {QString::fromUtf8(AdminPassword), operatorPwd, changedPwd}) {
        QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(secret));
        // Builds the two-byte form of the secret from the QString's own storage.
        // Op3rator-Unique-Word has 20 characters and gives 40 bytes, which a search for the
        // one-byte form would miss.
        const QByteArray utf16(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2);
        QVERIFY2(!bytes.contains(utf16), qPrintable(secret));
        QVERIFY2(!bytes.contains(secret.toUtf8().toBase64()), qPrintable(secret));
    }
}

// Unlike an account's password, a device's password has to be recoverable, because the link must
// present it to the device. So it must be missing from the stored bytes and yet come back whole
// after reopening.
void TestDornClient::deviceCredentialsSealed()
{
    const QString devicePwd = QStringLiteral("Device-Login-Word-5");
    Session s;
    KelRefPtr<IVMSDataDEV> dev = MakeDevice(QStringLiteral("cam"));
    dev->SetUser(QStringLiteral("viewer"));
    dev->SetPwd(devicePwd);
    QCOMPARE(DornCreateData(s.h, 1, dev.Get()), int(DornResult::Ok));
    s.Close();

    const QByteArray bytes = DornTest::StoredBytes(s.path);
    // The device's user name is stored readable. Finding it shows that the device's row is among
    // the bytes searched.
    QVERIFY(bytes.contains("viewer"));
    QVERIFY(!bytes.contains(devicePwd.toUtf8()));
    QVERIFY(!bytes.contains(devicePwd.toUtf8().toBase64()));
    // The key lies in a file of its own beside the store, and neither the group nor others may
    // read it. Whoever has the store alone then still lacks the key.
    QCOMPARE(QFile::permissions(s.path + ".key") & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());

    // The device can still log in: its password comes back after reopening.
    QCOMPARE(DornCreateServer(s.path.toUtf8().constData(), &s.h), int(DornResult::Ok));
    QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, nullptr), int(DornResult::Ok));
    // Read through a new handle, so the password comes from the store and not from anything the
    // first handle had in memory.
    KelRefPtr<IVMSData> got = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::Device, dev->GetID()));
    QVERIFY(got);
    QCOMPARE(static_cast<IVMSDataDEV*>(got.Get())->GetPwd(), devicePwd);
}

namespace {

// The result code is dropped: a failed read leaves the list empty, and the callers notice it by
// checking the count before they index into the list.
KelRefPtr<IVMSList> CloudConfigs(DORN_HANDLE h)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(h, VMSType::CloudConfig, list.Get());
    return list;
}

// A new handle starts without a session, so both steps are needed before any data call. If the
// open fails, the login is not tried.
bool Reopen(const QString& path, DORN_HANDLE* h)
{
    return DornCreateServer(path.toUtf8().constData(), h) == DornResult::Ok &&
           DornUserLogin(*h, "admin", AdminPassword, nullptr) == DornResult::Ok;
}

} // namespace

void TestDornClient::cloudConfigsSeeded()
{
    Session s;
    KelRefPtr<IVMSList> configs = CloudConfigs(s.h);
    // Checked first because the loop indexes both entries.
    QCOMPARE(configs->GetCount(), 2);
    const int ports[] = {7100, 7200};
    for (int i = 0; i < 2; ++i) {
        auto* config = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(i));
        QVERIFY(config);
        // Type and port go by position: index 0 is type 1 on port 7100, index 1 is type 2 on port
        // 7200. Other tests rely on this order when they take index 1 for the account platform.
        QCOMPARE(config->GetType(), i + 1); // cloud-id platform first
        QCOMPARE(config->GetServer(), QStringLiteral("127.0.0.1"));
        QCOMPARE(config->GetPort(), ports[i]);
        QCOMPARE(config->GetScheme(), QStringLiteral("https"));
        QVERIFY(config->GetAccountPwd().isEmpty());
    }

    // Opening again adds nothing; a store whose configurations were removed gets them back.
    s.Close();
    QVERIFY(Reopen(s.path, &s.h));
    configs = CloudConfigs(s.h);
    QCOMPARE(configs->GetCount(), 2);
    const unsigned firstId = configs->GetDataByIndex(0)->GetID();
    QCOMPARE(DornDeleteData(s.h, VMSCategory::Cloud, configs.Get()), int(DornResult::Ok));
    // Still empty within the same session, so the defaults are filled in when a store is opened
    // and not whenever they are read.
    QCOMPARE(CloudConfigs(s.h)->GetCount(), 0);
    s.Close();
    QVERIFY(Reopen(s.path, &s.h));
    configs = CloudConfigs(s.h);
    QCOMPARE(configs->GetCount(), 2);
    // The restored entries are new rows with higher ids. An id remembered from before the removal
    // does not point to the replacement.
    QVERIFY(configs->GetDataByIndex(0)->GetID() > firstId);
    QCOMPARE(static_cast<VMSCloudConfig*>(configs->GetDataByIndex(1))->GetType(), 2);
}

void TestDornClient::cloudDefaultsFromSettings()
{
    // The defaults apply to every store opened afterwards, not to one handle, so they are saved
    // here and the one that is changed is put back at the end.
    const DornCloudDefaults saved[] = {DornGetCloudDefaults(1), DornGetCloudDefaults(2)};
    // Platform types are 1 and 2; 3 is refused although the values passed with it are valid.
    QCOMPARE(DornSetCloudDefaults(3, saved[0]), int(DornResult::BadArgument));
    // A server name of blanks counts as empty. Port 0 is tried next, with a server that is
    // accepted further down, so the port alone causes that refusal.
    QCOMPARE(DornSetCloudDefaults(1, DornCloudDefaults{QStringLiteral(" "), 7100, QString(), QString()}),
             int(DornResult::BadArgument));
    QCOMPARE(DornSetCloudDefaults(2, DornCloudDefaults{QStringLiteral("::1"), 0, QString(), QString()}),
             int(DornResult::BadArgument));
    // Neither may smuggle other parts into the platform's URLs.
    QCOMPARE(DornSetCloudDefaults(2, DornCloudDefaults{QStringLiteral("127.0.0.1/x?y"), 7200, QString(), QString()}),
             int(DornResult::BadArgument));
    QCOMPARE(DornSetCloudDefaults(2, DornCloudDefaults{QStringLiteral("u@127.0.0.1"), 7200, QString(), QString()}),
             int(DornResult::BadArgument));
    QCOMPARE(DornSetCloudDefaults(2, DornCloudDefaults{QStringLiteral("127.0.0.1"), 7200, QStringLiteral("http://"),
                                                       QString()}),
             int(DornResult::BadArgument));
    // The refused calls must not have stored part of their values: the server is still the one
    // from before.
    QCOMPARE(DornGetCloudDefaults(2).server, saved[1].server);
    QCOMPARE(DornSetCloudDefaults(2, DornCloudDefaults{QStringLiteral("::1"), 9443, QStringLiteral("https"),
                                                       QStringLiteral("Guest7")}),
             int(DornResult::Ok));
    {
        // The session is created after the defaults are set, because a store takes them over when
        // it is first opened.
        Session s;
        KelRefPtr<IVMSList> configs = CloudConfigs(s.h);
        QCOMPARE(configs->GetCount(), 2);
        auto* account = static_cast<VMSCloudConfig*>(configs->GetDataByIndex(1));
        QCOMPARE(account->GetServer(), QStringLiteral("::1"));
        QCOMPARE(account->GetPort(), 9443);
        QCOMPARE(account->GetScheme(), QStringLiteral("https"));
        QCOMPARE(account->GetAccount(), QStringLiteral("Guest7"));
        // Changing type 2 leaves the entry of type 1 as it was.
        QCOMPARE(static_cast<VMSCloudConfig*>(configs->GetDataByIndex(0))->GetPort(), saved[0].port);
    }
    QCOMPARE(DornSetCloudDefaults(2, saved[1]), int(DornResult::Ok));
}

// Covers three secrets in two kinds of object: the platform password of a cloud configuration, and
// the account password and binding key of a cloud-id device. None may be readable in the store,
// and all must return after reopening.
void TestDornClient::cloudSecretsSealed()
{
    const QString platformPwd = QStringLiteral("Cloud-Account-Word-7");
    const QString deviceAccountPwd = QStringLiteral("Device-Account-Word-8");
    const QString bindKey = QStringLiteral("Cloud-Bind-Key-9");
    Session s;
    KelRefPtr<IVMSList> configs = CloudConfigs(s.h);
    QCOMPARE(configs->GetCount(), 2);
    auto* account = static_cast<VMSCloudConfig*>(configs->GetDataByIndex(1));
    account->SetAccount(QStringLiteral("platform-login"));
    account->SetAccountPwd(platformPwd);
    QCOMPARE(DornUpdateData(s.h, VMSCategory::Cloud, account), int(DornResult::Ok));

    // A cloud-id device keeps the access key that binds it; an address device's key is the
    // device link's business.
    KelRefPtr<IVMSDataDEV> cloud = MakeDevice(QStringLiteral("cloud cam"));
    // The type decides what happens to the access key: it is kept for this device and dropped for
    // the plain one below, although the caller sets it on both.
    cloud->SetType(IVMSDataDEV::CloudIdDevice);
    cloud->SetAddress(QStringLiteral("127.0.0.1"));
    cloud->SetCloudID(QStringLiteral("CID-SEAL"));
    cloud->SetCloud(20000);
    cloud->SetAccount(QStringLiteral("platform-login"));
    cloud->SetAccountPwd(deviceAccountPwd);
    cloud->SetAccessKey(bindKey);
    cloud->SetBinded(true);
    QCOMPARE(DornCreateData(s.h, VMSCategory::Device, cloud.Get()), int(DornResult::Ok));
    KelRefPtr<IVMSDataDEV> plain = MakeDevice(QStringLiteral("plain cam"));
    plain->SetAddress(QStringLiteral("127.0.0.1"));
    plain->SetIPPort(34567);
    plain->SetAccessKey(QStringLiteral("caller-key"));
    QCOMPARE(DornCreateData(s.h, VMSCategory::Device, plain.Get()), int(DornResult::Ok));
    s.Close();

    const QByteArray bytes = DornTest::StoredBytes(s.path);
    // The login name is stored readable and serves as the control that the searched bytes include
    // these rows.
    QVERIFY(bytes.contains("platform-login"));
    for (const QString& secret : {platformPwd, deviceAccountPwd, bindKey}) {
        QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(secret));
        QVERIFY2(!bytes.contains(secret.toUtf8().toBase64()), qPrintable(secret));
    }

    QVERIFY(Reopen(s.path, &s.h));
    configs = CloudConfigs(s.h);
    QCOMPARE(configs->GetCount(), 2);
    QCOMPARE(static_cast<VMSCloudConfig*>(configs->GetDataByIndex(1))->GetAccountPwd(), platformPwd);
    auto got = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::Device, cloud->GetID()));
    auto* dev = VMSDataCast<IVMSDataDEV>(got.Get());
    QVERIFY(dev);
    QCOMPARE(dev->GetAccountPwd(), deviceAccountPwd);
    QCOMPARE(dev->GetAccessKey(), bindKey);
    QVERIFY(dev->IsBinded());
    got = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::Device, plain->GetID()));
    // The key given by the caller for an address device was not stored, so it comes back empty.
    QVERIFY(VMSDataCast<IVMSDataDEV>(got.Get())->GetAccessKey().isEmpty());
}

// Creates, changes and deletes through one handle, then compares the notices with that history:
// one per object, in the order of the calls, all from the library's notice thread.
void TestDornClient::crudNotices()
{
    Session s;
    NoticeRecorder rec;
    QVERIFY(s.Attach(rec));

    KelRefPtr<IVMSDataDEV> dev = MakeDevice(QStringLiteral("gate"));
    QCOMPARE(DornCreateData(s.h, VMSCategory::Device, dev.Get()), int(DornResult::Ok));
    // The new id is written into the caller's own object. The later update and delete depend on it
    // to find the row.
    QCOMPARE(dev->GetID(), 1u);

    KelRefPtr<IVMSList> chans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    chans->Add(MakeChannel(1, 1, QStringLiteral("c1")).Get());
    chans->Add(MakeChannel(1, 2, QStringLiteral("c2")).Get());
    QCOMPARE(DornCreateData(s.h, VMSCategory::Channel, chans.Get()), int(DornResult::Ok));
    // One call stores the whole list; the ids follow the order of the list and are written back
    // into its elements.
    QCOMPARE(chans->GetDataByIndex(0)->GetID(), 1u);
    QCOMPARE(chans->GetDataByIndex(1)->GetID(), 2u);

    dev->SetName(QStringLiteral("front gate"));
    QCOMPARE(DornUpdateData(s.h, VMSCategory::Device, dev.Get()), int(DornResult::Ok));
    // The first delete succeeds and the same delete again answers NotFound. The refused one adds
    // no notice to the sequence expected below.
    QCOMPARE(DornDeleteData(s.h, VMSCategory::Channel, chans->GetDataByIndex(0)), int(DornResult::Ok));
    QCOMPARE(DornDeleteData(s.h, VMSCategory::Channel, chans->GetDataByIndex(0)), int(DornResult::NotFound));

    // A second device gets the next id; the deleted channel's id is not given again.
    KelRefPtr<IVMSDataCHN> c3 = MakeChannel(1, 3, QStringLiteral("c3"));
    QCOMPARE(DornCreateData(s.h, VMSCategory::Channel, c3.Get()), int(DornResult::Ok));
    QCOMPARE(c3->GetID(), 3u);

    QVERIFY(s.Idle());
    // Kind 0 is a creation, 1 a deletion and 2 a change. In order: the device, channels c1 and c2,
    // the rename of the device, the deletion of c1, the creation of c3. The list of two channels
    // gives two notices, not one.
    const QVector<unsigned> expected{Code(1, 0), Code(5, 0), Code(5, 0), Code(1, 2), Code(5, 1), Code(5, 0)};
    QCOMPARE(rec.Codes(), expected);
    const QVector<NoticeRecorder::Entry> entries = rec.Entries();
    const QVector<unsigned> ids{1, 1, 2, 1, 1, 3};
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i].id, ids[i]);
        // The callback must not run inside the calling thread, and every notice comes from the one
        // thread that the library names, so the notices of a handle are not delivered in parallel.
        QVERIFY(entries[i].thread != QThread::currentThreadId());
        QCOMPARE(entries[i].thread, DornTest::NoticeThreadId(s.h));
    }
    // A change notice carries the new state as its first object and the state before as its
    // second, so a receiver can compare them without keeping a copy.
    QCOMPARE(entries[3].json.value("name").toString(), QStringLiteral("front gate"));
    QCOMPARE(entries[3].secondJson.value("name").toString(), QStringLiteral("gate"));

    // Copies for the caller: one reference, and changing them leaves the store alone.
    KelRefPtr<IVMSData> got = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::Device, 1));
    QVERIFY(got);
    QCOMPARE(got->GetRef(), 1);
    // Changes the caller's copy without an update call; the next read must still return the stored
    // name.
    static_cast<IVMSDataDEV*>(got.Get())->SetName(QStringLiteral("changed locally"));
    KelRefPtr<IVMSData> again = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::Device, 1));
    QCOMPARE(static_cast<IVMSDataDEV*>(again.Get())->GetName(), QStringLiteral("front gate"));
    // An unknown id gives a null pointer, and so does the id of the channel deleted above.
    QVERIFY(!DornGetVMSObject(s.h, VMSType::Device, 99));
    QVERIFY(!DornGetVMSObject(s.h, VMSType::Channel, 1));

    KelRefPtr<IVMSList> batch = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // Asks for 3, 1 and 2 while 1 is deleted. The missing id is skipped without failing the call,
    // the result is the number found, and the objects keep the order of the request: c3, then c2.
    QCOMPARE(DornGetVMSObjectBatch(s.h, VMSType::Channel, {3, 1, 2}, batch.Get()), 2);
    QCOMPARE(Names(batch.Get()), QStringList({"c3", "c2"}));

    // The store keeps everything when reopened.
    s.Close();
    QCOMPARE(DornCreateServer(s.path.toUtf8().constData(), &s.h), int(DornResult::Ok));
    QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, nullptr), int(DornResult::Ok));
    KelRefPtr<IVMSList> all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornGetVMSObjectAll(s.h, VMSType::Channel, all.Get()), 2);
    // Reading all channels returns them by id, so c2 comes before c3 here, unlike in the batch
    // above.
    QCOMPARE(Names(all.Get()), QStringList({"c2", "c3"}));
}

void TestDornClient::failedBatchChangesNothing()
{
    Session s;
    NoticeRecorder rec;
    QVERIFY(s.Attach(rec));
    KelRefPtr<IVMSDataDEV> dev = MakeDevice(QStringLiteral("d"));
    QCOMPARE(DornCreateData(s.h, 1, dev.Get()), int(DornResult::Ok));

    // The second element does not exist: the first one is not changed either.
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // Changes the caller's object only. The valid element goes first in the list, so it has
    // already been dealt with when the second one fails, and its change must be undone.
    dev->SetName(QStringLiteral("renamed"));
    list->Add(dev.Get());
    KelRefPtr<IVMSDataDEV> ghost = MakeDevice(QStringLiteral("ghost"));
    ghost->SetID(42);
    list->Add(ghost.Get());
    QCOMPARE(DornUpdateData(s.h, 1, list.Get()), int(DornResult::NotFound));
    KelRefPtr<IVMSData> got = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::Device, dev->GetID()));
    // Still the old name, so the first element was rolled back along with the failure.
    QCOMPARE(static_cast<IVMSDataDEV*>(got.Get())->GetName(), QStringLiteral("d"));
    QCOMPARE(DornCreateData(s.h, 1, nullptr), int(DornResult::BadArgument));
    QVERIFY(s.Idle());
    // The creation is the sole notice. The failed batch must not announce the rename it gave up,
    // or receivers would show a name the store does not hold.
    QCOMPARE(rec.Codes(), QVector<unsigned>({Code(1, 0)}));
}

void TestDornClient::oneDevicePerEndpoint_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("cloudId");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("result");
    // The rows expect 0 where the endpoint is free. Addresses are compared without surrounding
    // blanks and letter case, cloud ids without letter case, and devices with neither do not
    // conflict at all.
    const int ipExists = int(DornDeviceResult::IpExists);
    const int cloudExists = int(DornDeviceResult::CloudExists);
    // Stored: "cam" 127.0.0.1:8000, "boxed" host.example.test:8000, cloud-id device "CLOUD7".
    QTest::newRow("same address and port") << "127.0.0.1" << 8000 << "" << 0 << ipExists;
    QTest::newRow("blanks around the address") << " 127.0.0.1 " << 8000 << "" << 0 << ipExists;
    QTest::newRow("host name in other case") << "HOST.example.test" << 8000 << "" << 0 << ipExists;
    QTest::newRow("other port") << "127.0.0.1" << 8001 << "" << 0 << 0;
    QTest::newRow("other address") << "127.0.0.2" << 8000 << "" << 0 << 0;
    QTest::newRow("same cloud id") << "" << 0 << "cloud7" << int(IVMSDataDEV::CloudIdDevice) << cloudExists;
    QTest::newRow("other cloud id") << "" << 0 << "CLOUD8" << int(IVMSDataDEV::CloudIdDevice) << 0;
    QTest::newRow("no address, no cloud id") << "" << 0 << "" << 0 << 0;
}

// Tries every row in two ways, by moving a stored device onto the endpoint and by creating a
// device there, and expects the same answer from both.
void TestDornClient::oneDevicePerEndpoint()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, cloudId);
    QFETCH(int, type);
    QFETCH(int, result);
    Session s;
    // QCOMPARE returns from the function it stands in, here the lambda. That works because the
    // lambda returns nothing; a failure marks the test as failed but does not leave it at once.
    auto stored = [&](const char* name, const char* addr, int p, const char* cloud, int t) {
        KelRefPtr<IVMSDataDEV> d = MakeDevice(QString::fromLatin1(name));
        d->SetAddress(QString::fromLatin1(addr));
        d->SetIPPort(p);
        d->SetCloudID(QString::fromLatin1(cloud));
        d->SetType(t);
        QCOMPARE(DornCreateData(s.h, 1, d.Get()), int(DornResult::Ok));
    };
    stored("cam", "127.0.0.1", 8000, "", 0);
    stored("boxed", "host.example.test", 8000, "", 0);
    stored("cloud", "", 0, "CLOUD7", IVMSDataDEV::CloudIdDevice);
    // The second stored device without any endpoint is what the row with neither address nor cloud
    // id must not collide with.
    stored("blank", "", 0, "", 0);

    // Moving a stored device onto the endpoint answers as creating one there; its own is no conflict.
    KelRefPtr<IVMSDataDEV> other = MakeDevice(QStringLiteral("other"));
    other->SetAddress(QStringLiteral("127.0.0.3"));
    other->SetIPPort(9000);
    QCOMPARE(DornCreateData(s.h, 1, other.Get()), int(DornResult::Ok));
    // Storing the device again unchanged succeeds: the check has to leave out the device's own
    // row.
    QCOMPARE(DornUpdateDev(s.h, other.Get()), int(DornResult::Ok));
    // Works on a copy so that other keeps its own endpoint and can be used to move the device
    // back.
    KelRefPtr<IVMSDataDEV> moved = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(other->Duplicate()));
    moved->SetAddress(address);
    moved->SetIPPort(port);
    moved->SetCloudID(cloudId);
    moved->SetType(type);
    QCOMPARE(DornUpdateDev(s.h, moved.Get()), result);
    QCOMPARE(DornUpdateDev(s.h, other.Get()), int(DornResult::Ok));

    KelRefPtr<IVMSDataDEV> d = MakeDevice(QStringLiteral("new"));
    d->SetAddress(address);
    d->SetIPPort(port);
    d->SetCloudID(cloudId);
    d->SetType(type);
    QCOMPARE(DornCreateData(s.h, 1, d.Get()), result);
    // A refused device keeps the id 0, so callers can tell from the object whether it was stored.
    QCOMPARE(d->GetID() != 0, result == 0);
}

void TestDornClient::listSkipsTakenEndpoints()
{
    Session s;
    KelRefPtr<IVMSDataDEV> first = MakeDevice(QStringLiteral("first"));
    first->SetAddress(QStringLiteral("127.0.0.1"));
    first->SetIPPort(8000);
    QCOMPARE(DornCreateData(s.h, 1, first.Get()), int(DornResult::Ok));

    // An import list: one device is there already, one is listed twice, one is new.
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // Port 8000 belongs to the device stored above, the first 8001 is free, the second repeats it,
    // and 8002 is free. So the elements are skipped, created, skipped, created.
    const int ports[] = {8000, 8001, 8001, 8002};
    for (int i = 0; i < 4; ++i) {
        KelRefPtr<IVMSDataDEV> d = MakeDevice(QStringLiteral("listed %1").arg(i));
        d->SetAddress(QStringLiteral("127.0.0.1"));
        d->SetIPPort(ports[i]);
        list->Add(d.Get());
    }
    // A list answers Ok although some elements were skipped, while a single device on a taken
    // endpoint gets an error code. The caller has to look at the ids to see which elements were
    // stored.
    QCOMPARE(DornCreateData(s.h, 1, list.Get()), int(DornResult::Ok));
    QVector<bool> created;
    for (IVMSData* d : list->GetTable())
        created << (d->GetID() != 0);
    QCOMPARE(created, (QVector<bool>{false, true, false, true}));
    KelRefPtr<IVMSList> all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The device from before plus the two created from the list.
    QCOMPARE(DornBatchGetDev(s.h, all.Get()), 3);
}

void TestDornClient::batchRefusesDuplicateEndpoints_data()
{
    QTest::addColumn<QStringList>("endpoints"); // "address:port" or "#cloud id"
    QTest::addColumn<QVector<bool>>("created");
    QTest::newRow("host name in two cases") << QStringList{"Cam.example.test:80", "cam.EXAMPLE.test:80", "cam.example.test:81"}
                                            << QVector<bool>{true, false, true};
    QTest::newRow("blanks around the address") << QStringList{"127.0.0.1:90", " 127.0.0.1 :90"} << QVector<bool>{true, false};
    QTest::newRow("cloud ids in two cases") << QStringList{"#ab12", "#AB12", "#ab13"} << QVector<bool>{true, false, true};
    // Addresses and cloud ids are kept apart: the same text used once as an address and once as a
    // cloud id is no duplicate.
    QTest::newRow("address and cloud id apart") << QStringList{"127.0.0.1:91", "#127.0.0.1"} << QVector<bool>{true, true};
}

void TestDornClient::batchRefusesDuplicateEndpoints()
{
    QFETCH(QStringList, endpoints);
    QFETCH(QVector<bool>, created);
    Session s;
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (const QString& e : endpoints) {
        KelRefPtr<IVMSDataDEV> d = MakeDevice(e);
        if (e.startsWith(QLatin1Char('#'))) {
            d->SetCloudID(e.mid(1));
            d->SetType(IVMSDataDEV::CloudIdDevice);
        } else {
            d->SetAddress(e.section(QLatin1Char(':'), 0, 0));
            d->SetIPPort(e.section(QLatin1Char(':'), 1).toInt());
        }
        list->Add(d.Get());
    }
    QCOMPARE(DornCreateData(s.h, 1, list.Get()), int(DornResult::Ok));
    QVector<bool> got;
    for (IVMSData* d : list->GetTable())
        got << (d->GetID() != 0);
    QCOMPARE(got, created);
    // The same list again: every endpoint is taken now.
    for (IVMSData* d : list->GetTable())
        d->SetID(0);
    // The ids were set back to 0 just before, so an id other than 0 after this call would mean
    // that the element was stored a second time.
    QCOMPARE(DornCreateData(s.h, 1, list.Get()), int(DornResult::Ok));
    for (IVMSData* d : list->GetTable())
        QCOMPARE(d->GetID(), 0u);
    KelRefPtr<IVMSList> all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The total equals the number of elements expected from the first pass. For the first row,
    // {true, false, true}, that is 2; a larger number would mean that the repeat had stored
    // something.
    QCOMPARE(DornBatchGetDev(s.h, all.Get()), int(std::count(created.begin(), created.end(), true)));
}

namespace {

// Returns null when the store refuses the device, which lets tests use it to ask whether an
// endpoint is free. A successful probe leaves a device behind and so takes the endpoint.
KelRefPtr<IVMSDataDEV> DeviceAt(DORN_HANDLE h, const QString& name, const QString& address, int port)
{
    KelRefPtr<IVMSDataDEV> d = MakeDevice(name);
    d->SetAddress(address);
    d->SetIPPort(port);
    return DornCreateData(h, 1, d.Get()) == DornResult::Ok ? d : nullptr;
}

// Gives the channel names in the order the library returns them. An unknown or deleted device
// gives an empty list, as the result code is not looked at.
QStringList ChannelsOf(DORN_HANDLE h, unsigned devId)
{
    KelRefPtr<IVMSList> out = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVideoChnList(h, devId, out.Get());
    return Names(out.Get());
}

// Every object of the handle, as JSON, by type and id: what a client sees.
QMap<QString, QJsonObject> Contents(DORN_HANDLE h)
{
    QMap<QString, QJsonObject> all;
    for (int type : {int(VMSType::Device), int(VMSType::Channel), int(VMSType::AlarmIn), int(VMSType::IpsChannel)}) {
        KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVMSObjectAll(h, type, list.Get());
        // The id is padded to six digits, so id 7 ends in /000007 and the map, which sorts its
        // keys as text, keeps the objects of a type in number order. laterSessionsReadChangedRows
        // builds the same key by hand and must be changed together with this.
        for (IVMSData* d : list->GetTable())
            all.insert(QStringLiteral("%1/%2").arg(type).arg(d->GetID(), 6, 10, QLatin1Char('0')), d->ToJson());
    }
    return all;
}

} // namespace

// Moves and deletes channels and devices, and checks after each step that lookups by device, by
// index and by endpoint follow. A lookup left at its old state would find an object in the wrong
// place or keep a freed port taken.
void TestDornClient::lookupsFollowChanges()
{
    Session s;
    KelRefPtr<IVMSDataDEV> a = DeviceAt(s.h, "a", "127.0.0.1", 7001);
    KelRefPtr<IVMSDataDEV> b = DeviceAt(s.h, "b", "127.0.0.1", 7002);
    QVERIFY(a && b);
    KelRefPtr<IVMSList> chans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    chans->Add(MakeChannel(a->GetID(), 1, "a1").Get());
    chans->Add(MakeChannel(a->GetID(), 2, "a2").Get());
    chans->Add(MakeChannel(b->GetID(), 1, "b1").Get());
    QCOMPARE(DornBatchAddChn(s.h, chans.Get(), false), int(DornResult::Ok));

    // A channel moved to the other device is found there, under its index there, and only there.
    auto* a2 = static_cast<IVMSDataCHN*>(chans->GetDataByIndex(1));
    // The list still owns this object, so the raw pointer stays valid while chans lives. Device
    // and index change together: b already has a channel at index 1, and the moved one becomes its
    // index 2.
    a2->SetDeviceId(b->GetID());
    a2->SetChnIndex(2);
    KelRefPtr<IVMSList> moved = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    moved->Add(a2);
    QCOMPARE(DornBatchUpdateChn(s.h, moved.Get()), int(DornResult::Ok));
    QCOMPARE(ChannelsOf(s.h, a->GetID()), QStringList{"a1"});
    // In id order, as a device's list always is: a2 was stored before b1.
    QCOMPARE(ChannelsOf(s.h, b->GetID()), QStringList({"a2", "b1"}));
    // A missing output pointer is a wrong argument, even though the channel asked for does not
    // exist either; the next call gets NotFound for the same channel.
    QCOMPARE(DornQueryChanByIDX(s.h, a->GetID(), 2, nullptr), int(DornResult::BadArgument));
    KelRefPtr<IVMSDataCHN> found;
    QCOMPARE(DornQueryChanByIDX(s.h, a->GetID(), 2, found.Out()), int(DornResult::NotFound));
    QCOMPARE(DornQueryChanByIDX(s.h, b->GetID(), 2, found.Out()), int(DornResult::Ok));
    QCOMPARE(found->GetChnName(), QStringLiteral("a2"));

    // A device moved to another port frees its old endpoint and takes the new one.
    b->SetIPPort(7003);
    // Moves b from port 7002 to 7003. Creating c on 7002 must then work and creating d on 7003
    // must be refused.
    QCOMPARE(DornUpdateDev(s.h, b.Get()), int(DornResult::Ok));
    QVERIFY(DeviceAt(s.h, "c", "127.0.0.1", 7002));
    QVERIFY(!DeviceAt(s.h, "d", "127.0.0.1", 7003));

    // A deleted device takes its channels with it and frees its endpoint.
    QCOMPARE(DornDeleteDev(s.h, b->GetID()), int(DornResult::Ok));
    // The channels went with the device: its list is empty, and index 1, which held b1, is no
    // longer found.
    QCOMPARE(ChannelsOf(s.h, b->GetID()), QStringList());
    QCOMPARE(DornQueryChanByIDX(s.h, b->GetID(), 1, found.Out()), int(DornResult::NotFound));
    QVERIFY(DeviceAt(s.h, "e", "127.0.0.1", 7003));
    KelRefPtr<IVMSList> all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // Of the three channels only a1 is left; b1 and the moved a2 were deleted with b.
    QCOMPARE(DornGetVMSObjectAll(s.h, VMSType::Channel, all.Get()), 1);
}

void TestDornClient::lookupsAfterFailedBatch()
{
    Session s;
    KelRefPtr<IVMSDataDEV> a = DeviceAt(s.h, "a", "127.0.0.1", 7101);
    KelRefPtr<IVMSDataDEV> b = DeviceAt(s.h, "b", "127.0.0.1", 7102);
    QVERIFY(a && b);
    KelRefPtr<IVMSDataCHN> chn = MakeChannel(a->GetID(), 1, "a1");
    QCOMPARE(DornCreateData(s.h, 5, chn.Get()), int(DornResult::Ok));

    // A batch that fails half way changes nothing: neither the move of the channel nor the
    // move of device a onto a free port before the failing element.
    chn->SetDeviceId(b->GetID());
    // Port 7103 is free, so this element is valid by itself. It comes before the unknown id in the
    // list, so the call fails with the move already prepared.
    a->SetIPPort(7103);
    KelRefPtr<IVMSDataDEV> ghost = MakeDevice(QStringLiteral("ghost"));
    ghost->SetID(4242);
    KelRefPtr<IVMSList> devs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    devs->Add(a.Get());
    devs->Add(ghost.Get());
    QCOMPARE(DornUpdateData(s.h, 1, devs.Get()), int(DornResult::NotFound));
    KelRefPtr<IVMSList> chans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    chans->Add(chn.Get());
    // The same pattern for channels: the valid move of a1 to device b comes first, then an element
    // with an unknown id.
    KelRefPtr<IVMSDataCHN> other = MakeChannel(b->GetID(), 1, "nowhere");
    other->SetID(4242);
    chans->Add(other.Get());
    QCOMPARE(DornBatchUpdateChn(s.h, chans.Get()), int(DornResult::NotFound));

    QCOMPARE(ChannelsOf(s.h, a->GetID()), QStringList{"a1"});
    QCOMPARE(ChannelsOf(s.h, b->GetID()), QStringList());
    // Device a still holds 7101, so that port is refused, and 7103 must be free again. These two
    // probes would catch an endpoint lookup that kept the given-up move while the stored row was
    // restored.
    QVERIFY(!DeviceAt(s.h, "on a's port", "127.0.0.1", 7101));
    QVERIFY(DeviceAt(s.h, "on the port a did not get", "127.0.0.1", 7103));
}

void TestDornClient::resyncShowsWhatTheStoreHolds()
{
    Session s;
    KelRefPtr<IVMSDataDEV> a = DeviceAt(s.h, "a", "127.0.0.1", 7201);
    QVERIFY(a);
    QCOMPARE(DornCreateData(s.h, 5, MakeChannel(a->GetID(), 1, "a1").Get()), int(DornResult::Ok));
    // Gives this handle a complete view before the store changes behind its back; the comparison
    // further down needs a view that can go out of date.
    QCOMPARE(DornSyncronizeData(s.h, -1, true), int(DornResult::Ok));

    // A second connection to the same file adds, renames, moves and deletes meanwhile.
    DORN_HANDLE other = nullptr;
    QCOMPARE(DornCreateServer(s.path.toUtf8().constData(), &other), int(DornResult::Ok));
    QCOMPARE(DornUserLogin(other, "admin", AdminPassword, nullptr), int(DornResult::Ok));
    KelRefPtr<IVMSDataDEV> b = DeviceAt(other, "b", "127.0.0.1", 7202);
    QVERIFY(b);
    KelRefPtr<IVMSList> chans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVideoChnList(other, a->GetID(), chans.Get());
    QCOMPARE(chans->GetCount(), 1);
    auto* a1 = static_cast<IVMSDataCHN*>(chans->GetDataByIndex(0));
    // Moves the channel to the new device and renames it in one update, so the first handle has to
    // replace both its owner and its name.
    a1->SetDeviceId(b->GetID());
    a1->SetChnName(QStringLiteral("b1"));
    QCOMPARE(DornBatchUpdateChn(other, chans.Get()), int(DornResult::Ok));
    KelRefPtr<IVMSDataDEV> renamed = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    QCOMPARE(DornGetDev(other, a->GetID(), renamed.Get()), int(DornResult::Ok));
    renamed->SetName(QStringLiteral("a renamed"));
    QCOMPARE(DornUpdateDev(other, renamed.Get()), int(DornResult::Ok));
    // Taken before the second handle closes: this is the state the first handle must show after
    // its sync.
    const QMap<QString, QJsonObject> written = Contents(other);
    DornDeleteServer(other);

    // Before a sync the first connection still holds its own view; after it, the store's.
    QCOMPARE(ChannelsOf(s.h, a->GetID()), QStringList{"a1"});
    QCOMPARE(DornSyncronizeData(s.h, -1, true), int(DornResult::Ok));
    QCOMPARE(ChannelsOf(s.h, a->GetID()), QStringList());
    // b was created through the other handle, yet its id works here after the sync, and so does
    // the check of its endpoint on the next line.
    QCOMPARE(ChannelsOf(s.h, b->GetID()), QStringList{"b1"});
    QVERIFY(!DeviceAt(s.h, "on b's port", "127.0.0.1", 7202));
    const QMap<QString, QJsonObject> seen = Contents(s.h);
    // The keys are compared first, so an object present on one side alone is caught here; the loop
    // then compares contents.
    QCOMPARE(seen.keys(), written.keys());
    for (const QString& key : seen.keys()) {
        QJsonObject x = seen.value(key), y = written.value(key);
        // The link of each connection writes its own view of the devices: whether one answered
        // and how many channels it has.
        for (const char* state : {"online", "loginerr", "status", "upgstate", "upgpercent", "accesskey", "chans"}) {
            x.remove(QLatin1String(state));
            y.remove(QLatin1String(state));
        }
        QCOMPARE(x, y);
    }
    // A sync with nothing changed elsewhere keeps every change made through this handle.
    KelRefPtr<IVMSDataDEV> c = DeviceAt(s.h, "c", "127.0.0.1", 7203);
    QVERIFY(c);
    QCOMPARE(DornSyncronizeData(s.h, 1, false), int(DornResult::Ok));
    KelRefPtr<IVMSList> all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // Devices a, b and c. The sync must not drop c, which was created through this handle after
    // the full sync.
    QCOMPARE(DornBatchGetDev(s.h, all.Get()), 3);
    QVERIFY(!DeviceAt(s.h, "on c's port", "127.0.0.1", 7203));
}

// Sessions that read the same store one after the other each see the rows as stored then: a
// device renamed and given a new password in between, one added, one deleted.
void TestDornClient::laterSessionsReadChangedRows()
{
    Session s;
    KelRefPtr<IVMSDataDEV> kept = DeviceAt(s.h, "kept", "127.0.0.1", 7301);
    KelRefPtr<IVMSDataDEV> changed = DeviceAt(s.h, "before", "127.0.0.1", 7302);
    KelRefPtr<IVMSDataDEV> gone = DeviceAt(s.h, "gone", "127.0.0.1", 7303);
    QVERIFY(kept && changed && gone);
    // Opens a handle, logs in, syncs, reads everything and closes again, while s.h stays open and
    // does the writing. A failure returns an empty map, which the comparisons below do not accept.
    const auto session = [&] {
        DORN_HANDLE h = nullptr;
        if (DornCreateServer(s.path.toUtf8().constData(), &h) != DornResult::Ok ||
            DornUserLogin(h, "admin", AdminPassword, nullptr) != DornResult::Ok ||
            DornSyncronizeData(h, -1, true) != DornResult::Ok) {
            DornDeleteServer(h);
            return QMap<QString, QJsonObject>();
        }
        const QMap<QString, QJsonObject> seen = Contents(h);
        DornDeleteServer(h);
        return seen;
    };
    const QMap<QString, QJsonObject> first = session();
    // Three devices and nothing else, as no channels were stored.
    QCOMPARE(first.size(), 3);

    changed->SetName(QStringLiteral("after"));
    changed->SetPwd(QStringLiteral("new-device-pass"));
    QCOMPARE(DornUpdateDev(s.h, changed.Get()), int(DornResult::Ok));
    QCOMPARE(DornDeleteData(s.h, 1, gone.Get()), int(DornResult::Ok));
    KelRefPtr<IVMSDataDEV> added = DeviceAt(s.h, "added", "127.0.0.1", 7304);
    QVERIFY(added);
    const QMap<QString, QJsonObject> later = session();
    QStringList names;
    for (const QJsonObject& o : later)
        names << o.value(QStringLiteral("name")).toString() + QLatin1Char(':') + o.value(QStringLiteral("pwd")).toString();
    names.sort();
    // Each entry is the name, a colon and the password. The two devices without a password end at
    // the colon, so the new password must show up with the renamed device and nowhere else.
    QCOMPARE(names, QStringList({"added:", "after:new-device-pass", "kept:"}));

    // A change that leaves a row as long as it was, and a removal alone, are read too.
    changed->SetName(QStringLiteral("AFTER"));
    QCOMPARE(DornUpdateDev(s.h, changed.Get()), int(DornResult::Ok));
    // Must have the form of the keys made by Contents: the type, a slash and the id padded to six
    // digits.
    const QString key = QStringLiteral("%1/%2").arg(int(VMSType::Device)).arg(changed->GetID(), 6, 10, QLatin1Char('0'));
    QCOMPARE(session().value(key).value(QStringLiteral("name")).toString(), QString("AFTER"));
    QCOMPARE(DornDeleteData(s.h, 1, added.Get()), int(DornResult::Ok));
    names.clear();
    for (const QJsonObject& o : session())
        names << o.value(QStringLiteral("name")).toString();
    names.sort();
    // Capital letters sort before small ones, so AFTER comes first. The removed device is gone
    // although nothing was added in the same step.
    QCOMPARE(names, QStringList({"AFTER", "kept"}));
}

void TestDornClient::syncAnnouncesCategories()
{
    Session s;
    NoticeRecorder rec;
    QVERIFY(s.Attach(rec));
    // A category the handle already announced is reset before it is announced again.
    QCOMPARE(DornSyncronizeData(s.h, 5, false), int(DornResult::Ok));
    // -1 stands for all categories, which are announced in rising order. Category 5 was announced
    // by the call before, so it is the one that gets a reset first.
    QCOMPARE(DornSyncronizeData(s.h, -1, true), int(DornResult::Ok));
    QCOMPARE(DornSyncronizeData(s.h, 5, false), int(DornResult::Ok));
    // An unknown category is refused and leaves no notice in the list below.
    QCOMPARE(DornSyncronizeData(s.h, 99, false), int(DornResult::BadArgument));
    QVERIFY(s.Idle());
    // Kind 32 announces a category and kind 16 resets it. The first call gives one notice, the
    // full sync twelve (eleven categories and the reset of 5), the last call a reset and an
    // announcement: 15 in all.
    QVector<unsigned> expected{Code(5, 32)};
    for (unsigned c : {1u, 2u, 3u, 4u, 5u, 7u, 10u, 11u, 12u, 13u, 14u}) {
        if (c == 5)
            expected.append(Code(c, 16));
        expected.append(Code(c, 32));
    }
    expected << Code(5, 16) << Code(5, 32);
    QCOMPARE(rec.Codes(), expected);
    for (const NoticeRecorder::Entry& e : rec.Entries())
        QVERIFY(e.thread != QThread::currentThreadId());
}

void TestDornClient::queryByOwner()
{
    Session s;
    KelRefPtr<IVMSList> chans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    chans->Add(MakeChannel(1, 1, "a1").Get());
    chans->Add(MakeChannel(2, 1, "b1").Get());
    chans->Add(MakeChannel(1, 2, "a2").Get());
    QCOMPARE(DornCreateData(s.h, 5, chans.Get()), int(DornResult::Ok));

    KelRefPtr<IVMSList> out = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The owner may be given as an id with a flag or, as below, as a VMSQueryKey. Both forms
    // return the number of matches. Channel b1 was stored between a1 and a2 and must not appear.
    QCOMPARE(DornQueryDataByObj(s.h, VMSType::Channel, out.Get(), VMSType::Device, 1u, false), 2);
    QCOMPARE(Names(out.Get()), QStringList({"a1", "a2"}));
    out = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornQueryDataByObj(s.h, VMSType::Channel, out.Get(), VMSType::Device, VMSQueryKey{2, false}), 1);
    QCOMPARE(Names(out.Get()), QStringList({"b1"}));
    // An owner without channels gives 0, not an error.
    QCOMPARE(DornQueryDataByObj(s.h, VMSType::Channel, out.Get(), VMSType::Device, 7u, false), 0);
}

void TestDornClient::previewScreens()
{
    Session s;
    auto screen = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
    // The user id makes the screen belong to an account. The second screen belongs to user 2 and
    // must be missing from the query for user 1.
    screen->SetUsrID(1);
    screen->SetName("Lobby");
    screen->SetScreenNo(2);
    QCOMPARE(DornCreatePreviewScreen(s.h, screen.Get()), int(DornResult::Ok));
    QVERIFY(screen->GetID() != 0);
    auto other = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
    other->SetUsrID(2);
    other->SetName("Elsewhere");
    QCOMPARE(DornCreatePreviewScreen(s.h, other.Get()), int(DornResult::Ok));

    KelRefPtr<IVMSList> mine = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornQueryDataByObj(s.h, VMSType::PreviewScreen, mine.Get(), VMSType::User, VMSQueryKey{1, true}), 1);
    QCOMPARE(Names(mine.Get()), QStringList{"Lobby"});

    auto read = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
    QCOMPARE(DornGetPreviewScreen(s.h, screen->GetID(), read.Get()), int(DornResult::Ok));
    QCOMPARE(read->GetScreenNo(), 2);
    read->SetName("Hall");
    QCOMPARE(DornUpdatePreviewScreen(s.h, read.Get()), int(DornResult::Ok));
    QCOMPARE(DornGetPreviewScreen(s.h, screen->GetID(), read.Get()), int(DornResult::Ok));
    QCOMPARE(read->GetName(), QString("Hall"));

    // A delete returns a positive number when it removed something. The same delete again returns
    // 0 or less, as does deleting an unknown preview meta entry.
    QVERIFY(DornDeletePreviewScreen(s.h, screen->GetID()) > 0);
    QVERIFY(DornDeletePreviewScreen(s.h, screen->GetID()) <= 0);
    QVERIFY(DornGetPreviewScreen(s.h, screen->GetID(), read.Get()) != int(DornResult::Ok));
    QVERIFY(DornDeletePreviewMeta(s.h, 12345) <= 0);
}

// A MAC address matches whatever its letter case and separators. An address can belong to several
// devices on different ports, so it may return more than one. An empty key finds nothing.
void TestDornClient::queryByKey_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("guid") << int(DornKey::Guid) << "guid-b" << QStringList{"b"};
    QTest::newRow("mac exact") << int(DornKey::Mac) << "00:11:22:AA:BB:CC" << QStringList{"a"};
    QTest::newRow("mac other case") << int(DornKey::Mac) << "00:11:22:aa:bb:cc" << QStringList{"a"};
    QTest::newRow("mac dashes") << int(DornKey::Mac) << "00-11-22-aa-bb-cc" << QStringList{"a"};
    QTest::newRow("ip shared") << int(DornKey::Ip) << "127.0.0.1" << QStringList{"a", "c"};
    QTest::newRow("ip none") << int(DornKey::Ip) << "127.0.0.9" << QStringList{};
    QTest::newRow("cloud id") << int(DornKey::CloudId) << "CLOUD7" << QStringList{"c"};
    QTest::newRow("empty key") << int(DornKey::Guid) << "" << QStringList{};
}

void TestDornClient::queryByKey()
{
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(QStringList, found);
    Session s;
    struct Row { const char* name; const char* guid; const char* mac; const char* ip; int port; const char* cloud; };
    const Row rows[] = {{"a", "guid-a", "00:11:22:AA:BB:CC", "127.0.0.1", 8000, ""},
                        {"b", "guid-b", "00:11:22:AA:BB:CD", "127.0.0.2", 8000, ""},
                        {"c", "guid-c", "", "127.0.0.1", 8001, "CLOUD7"}};
    KelRefPtr<IVMSList> devs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (const Row& r : rows) {
        KelRefPtr<IVMSDataDEV> d = MakeDevice(r.name);
        d->SetGUID(r.guid);
        d->SetMAC(r.mac);
        d->SetAddress(r.ip);
        d->SetIPPort(r.port);
        d->SetCloudID(r.cloud);
        devs->Add(d.Get());
    }
    QCOMPARE(DornCreateData(s.h, 1, devs.Get()), int(DornResult::Ok));
    KelRefPtr<IVMSList> out = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The result is the number of matches, and the names come in the order in which the devices
    // were stored.
    QCOMPARE(DornQueryDataByKey(s.h, VMSType::Device, out.Get(), kind, key.toLatin1().constData(), false), found.size());
    QCOMPARE(Names(out.Get()), found);
    // An unknown kind of key is refused with a negative code, which is different from the 0 of a
    // search without a match.
    QVERIFY(DornQueryDataByKey(s.h, VMSType::Device, out.Get(), 3, "x", false) < 0);
}

void TestDornClient::queryChanByIDX_data()
{
    QTest::addColumn<unsigned>("devId");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("found");
    QTest::newRow("first of device 1") << 1u << 1 << "a1";
    QTest::newRow("second of device 1") << 1u << 2 << "a2";
    QTest::newRow("first of device 2") << 2u << 1 << "b1";
    // Device 2 has a single channel, so index 2 is not found. Indexes start at 1, which is why
    // index 0 of device 1 is not found either.
    QTest::newRow("index past the end") << 2u << 2 << "";
    QTest::newRow("index 0") << 1u << 0 << "";
    QTest::newRow("unknown device") << 9u << 1 << "";
}

void TestDornClient::queryChanByIDX()
{
    QFETCH(unsigned, devId);
    QFETCH(int, index);
    QFETCH(QString, found);
    Session s;
    KelRefPtr<IVMSList> chans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // Stored in reverse on purpose: index 1 must find a1 although a2 was stored first. A lookup by
    // position in the store would mix them up.
    chans->Add(MakeChannel(1, 2, "a2").Get());
    chans->Add(MakeChannel(1, 1, "a1").Get());
    chans->Add(MakeChannel(2, 1, "b1").Get());
    QCOMPARE(DornCreateData(s.h, 5, chans.Get()), int(DornResult::Ok));

    KelRefPtr<IVMSDataCHN> chn;
    const int rc = DornQueryChanByIDX(s.h, devId, index, chn.Out());
    // An empty name in a row means that nothing is to be found; then the code is NotFound and the
    // pointer stays null.
    QCOMPARE(rc, found.isEmpty() ? int(DornResult::NotFound) : int(DornResult::Ok));
    QCOMPARE(chn ? chn->GetChnName() : QString(), found);
    if (chn)
        QCOMPARE(chn->GetRef(), 1);
    // The second form returns the object directly and null when there is none. The caller owns the
    // returned reference, so it is adopted here.
    KelRefPtr<IVMSDataCHN> viaWrapper = KelRefPtr<IVMSDataCHN>::Adopt(DornQueryChanByIDX(s.h, devId, index));
    QCOMPARE(bool(viaWrapper), !found.isEmpty());
}

// Checks who may change what: an account's own password, another account changed by the
// administrator, and an operator reaching above its rank. The notices show which changes concern
// the logged-in account.
void TestDornClient::modifyUser()
{
    Session s;
    NoticeRecorder rec;
    QVERIFY(s.Attach(rec));
    KelRefPtr<IVMSDataUSR> me;
    QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, me.Out()), int(DornResult::Ok));

    // Own password: the old one must be right.
    KelRefPtr<IVMSDataUSR> change = KelRefPtr<IVMSDataUSR>::Adopt(static_cast<IVMSDataUSR*>(me->Duplicate()));
    change->SetPwd(QStringLiteral("New-Admin-Pass"));
    change->SetOldPwd(QStringLiteral("not the old one"));
    QCOMPARE(DornModifyUser(s.h, change.Get()), int(DornResult::WrongPassword));
    // An empty old password is refused like a wrong one, so leaving it out does not get round the
    // check.
    change->SetOldPwd(QString());
    QCOMPARE(DornModifyUser(s.h, change.Get()), int(DornResult::WrongPassword));
    QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, nullptr), int(DornResult::Ok));
    QVERIFY(s.Idle());
    // The refused changes sent no notice, and the login above shows that the old password still
    // holds.
    QCOMPARE(rec.Count(), 0);

    change->SetOldPwd(QString::fromUtf8(AdminPassword));
    QCOMPARE(DornModifyUser(s.h, change.Get()), int(DornResult::Ok));
    QVERIFY(s.Idle());
    // A change of the logged-in account sends two notices: the ordinary one of category 2, then
    // one with category 0x7FFF for the current user. Changing another account sends just the
    // first, as checked below.
    QCOMPARE(rec.Codes(), QVector<unsigned>({Code(2, 2), Code(0x7FFF, 2)}));
    QCOMPARE(rec.Entries().at(1).json.value("name").toString(), QStringLiteral("admin"));
    QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, nullptr), int(DornResult::WrongPassword));
    QCOMPARE(DornUserLogin(s.h, "admin", "New-Admin-Pass", nullptr), int(DornResult::Ok));

    // Another account: the administrator needs no old password; the change is no current-user notice.
    KelRefPtr<IVMSDataUSR> op = MakeUser("op", "op-pass-1", IVMSDataUSR::Operator);
    QCOMPARE(DornAddUser(s.h, op.Get()), int(DornResult::Ok));
    KelRefPtr<IVMSDataUSR> opChange = MakeUser("operator", "op-pass-2", IVMSDataUSR::Operator);
    opChange->SetID(op->GetID());
    // Waits before clearing; otherwise the notice of the added account could arrive after the
    // clear and be counted with the change.
    QVERIFY(s.Idle());
    rec.Clear();
    QCOMPARE(DornModifyUser(s.h, opChange.Get()), int(DornResult::Ok));
    QVERIFY(s.Idle());
    QCOMPARE(rec.Codes(), QVector<unsigned>({Code(2, 2)}));
    QCOMPARE(rec.Entries().at(0).json.value("name").toString(), QStringLiteral("operator"));
    QCOMPARE(rec.Entries().at(0).secondJson.value("name").toString(), QStringLiteral("op"));

    // The operator may not change the administrator, nor raise its own rank.
    QCOMPARE(DornUserLogin(s.h, "operator", "op-pass-2", nullptr), int(DornResult::Ok));
    KelRefPtr<IVMSDataUSR> attack = MakeUser("admin", "taken-over", IVMSDataUSR::SuperUser);
    attack->SetID(me->GetID());
    QCOMPARE(DornModifyUser(s.h, attack.Get()), int(DornResult::NoRight));
    KelRefPtr<IVMSDataUSR> raise = MakeUser("operator", "", IVMSDataUSR::SuperUser);
    raise->SetID(op->GetID());
    // The call answers Ok, yet the higher rank is ignored. The result code does not show this, so
    // the stored type is read back.
    QCOMPARE(DornModifyUser(s.h, raise.Get()), int(DornResult::Ok));
    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::User, op->GetID()));
    QCOMPARE(static_cast<IVMSDataUSR*>(stored.Get())->GetType(), int(IVMSDataUSR::Operator));
    QCOMPARE(DornUserLogin(s.h, "admin", "New-Admin-Pass", nullptr), int(DornResult::Ok));
}

void TestDornClient::accounts()
{
    Session s;
    KelRefPtr<IVMSDataUSR> op = MakeUser("op", "p1", IVMSDataUSR::Operator);
    QCOMPARE(DornAddUser(s.h, op.Get()), int(DornResult::Ok));
    // The first administrator has id 1, so this account gets 2.
    QCOMPARE(op->GetID(), 2u);
    // Names are unique whatever their letter case, in line with the login, which ignores case too.
    QCOMPARE(DornAddUser(s.h, MakeUser("OP", "p2", IVMSDataUSR::Operator).Get()), int(DornResult::NameExists));
    QCOMPARE(DornAddUser(s.h, MakeUser("nopass", "", IVMSDataUSR::Operator).Get()), int(DornResult::BadArgument));

    // Accounts also go through the generic calls of category 2.
    KelRefPtr<IVMSDataUSR> viewer = MakeUser("viewer", "p3", IVMSDataUSR::Administrator);
    QCOMPARE(DornCreateData(s.h, VMSCategory::User, viewer.Get()), int(DornResult::Ok));
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The administrator, op and viewer; the two refused accounts left nothing behind.
    QCOMPARE(DornGetUserList(s.h, list.Get()), 3);
    QCOMPARE(Names(list.Get()), QStringList({"admin", "op", "viewer"}));

    QVERIFY(DornDeleteUser(s.h, 1) < 0); // the logged-in account itself
    QVERIFY(DornDeleteUser(s.h, op->GetID()) >= 0);
    QCOMPARE(DornUserLogin(s.h, "op", "p1", nullptr), int(DornResult::WrongPassword));
    // From here on the handle acts as viewer, an administrator by type. That rank can neither add
    // a super user nor delete the first account.
    QCOMPARE(DornUserLogin(s.h, "viewer", "p3", nullptr), int(DornResult::Ok));
    QCOMPARE(DornAddUser(s.h, MakeUser("boss", "p4", IVMSDataUSR::SuperUser).Get()), int(DornResult::NoRight));
    QCOMPARE(DornDeleteUser(s.h, 1), int(DornResult::NoRight));
}

namespace {
using SessionCall = std::function<int(DORN_HANDLE)>;
// A table of calls that need a login, each with the name used for its test row. A new pair gets
// its row in sessionRequired without further code.
const QVector<QPair<const char*, SessionCall>>& SessionCalls()
{
    // Static, so the lambdas can use these objects without capturing them and they are shared by
    // all rows. Since every call is expected to be refused, the rows do not depend on one another.
    static IVMSList* list = IVMSList::CreateObject();
    static IVMSDataDEV* dev = IVMSDataDEV::CreateObject();
    static NoticeRecorder rec;
    static const QVector<QPair<const char*, SessionCall>> calls = {
        {"DornAttachServer", [](DORN_HANDLE h) { return DornAttachServer(h, &rec.holder); }},
        {"DornSyncronizeData", [](DORN_HANDLE h) { return DornSyncronizeData(h, -1, true); }},
        {"DornGetVMSObjectAll", [](DORN_HANDLE h) { return DornGetVMSObjectAll(h, 257, list); }},
        {"DornQueryDataByObj", [](DORN_HANDLE h) { return DornQueryDataByObj(h, 1281, list, 257, 1u, false); }},
        {"DornQueryDataByKey", [](DORN_HANDLE h) { return DornQueryDataByKey(h, 257, list, 0, "g", false); }},
        {"DornCreateData", [](DORN_HANDLE h) { return DornCreateData(h, 1, dev); }},
        {"DornUpdateData", [](DORN_HANDLE h) { return DornUpdateData(h, 1, dev); }},
        {"DornDeleteData", [](DORN_HANDLE h) { return DornDeleteData(h, 1, dev); }},
        {"DornQueryChanByIDX", [](DORN_HANDLE h) { IVMSDataCHN* c = nullptr; return DornQueryChanByIDX(h, 1, 1, &c); }},
        {"DornModifyUser", [](DORN_HANDLE h) { return DornModifyUser(h, MakeUser("admin", "x", 1).Get()); }},
        {"DornGetUserList", [](DORN_HANDLE h) { return DornGetUserList(h, list); }},
        {"DornEVTAttach", [](DORN_HANDLE h) { return DornEVTAttach(h, &rec.holder); }},
        {"DornUserLogout", [](DORN_HANDLE h) { return DornUserLogout(h, "admin", ""); }},
        {"DornIssueLoginToken", [](DORN_HANDLE h) { CKelString t; return DornIssueLoginToken(h, t); }},
    };
    return calls;
}
} // namespace

void TestDornClient::sessionRequired_data()
{
    // The row carries the position in the table, and the test fetches the call itself from there.
    QTest::addColumn<int>("call");
    for (int i = 0; i < SessionCalls().size(); ++i)
        QTest::newRow(SessionCalls()[i].first) << i;
}

void TestDornClient::sessionRequired()
{
    QFETCH(int, call);
    const SessionCall& f = SessionCalls()[call].second;
    // A null handle has a code of its own, so callers can tell it from a handle that is not logged
    // in.
    QCOMPARE(f(nullptr), int(DornResult::NoHandle));
    Session s(false);
    QCOMPARE(f(s.h), int(DornResult::NotLoggedIn));
    // This call returns a pointer and does not fit the table, so it is checked here: without a
    // login it gives null.
    QVERIFY(!DornGetVMSObject(s.h, 257, 1));
    // After a logout the session is closed again.
    QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, nullptr), int(DornResult::Ok));
    QCOMPARE(DornUserLogout(s.h, "admin", ""), int(DornResult::Ok));
    // A handle that was logged in before is refused in the same way as one that never was, so
    // nothing of the old session remains usable.
    QCOMPARE(f(s.h), int(DornResult::NotLoggedIn));
    // Detaching always works.
    QCOMPARE(DornAttachServer(s.h, nullptr), int(DornResult::Ok));
}

// Attaches two receivers to the event feed and detaches one between two events, so that the counts
// show who got what.
void TestDornClient::eventFeed()
{
    Session s;
    NoticeRecorder a;
    NoticeRecorder b;
    QCOMPARE(DornEVTAttach(s.h, &a.holder), int(DornResult::Ok));
    QCOMPARE(DornEVTAttach(s.h, &b.holder), int(DornResult::Ok));
    KelRefPtr<IVMSEvent> ev = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
    ev->SetID(7);
    ev->SetEvent(1001);
    QCOMPARE(DornTest::PostEvent(s.h, 2818, ev.Get()), int(DornResult::Ok));
    // The first event must be delivered before a is detached, because pending ones may be dropped
    // and a would then count 0.
    QVERIFY(s.Idle());
    QCOMPARE(DornEVTDetach(s.h, &a.holder), int(DornResult::Ok));
    // Detaching a receiver twice answers NotFound and does not disturb b, which still gets the
    // second event.
    QCOMPARE(DornEVTDetach(s.h, &a.holder), int(DornResult::NotFound));
    QCOMPARE(DornTest::PostEvent(s.h, 2818, ev.Get()), int(DornResult::Ok));
    QVERIFY(s.Idle());
    // a was attached for the first event alone, b for both.
    QCOMPARE(a.Count(), 1);
    QCOMPARE(b.Count(), 2);
    // The code given to PostEvent arrives unchanged, together with the object's id and type.
    QCOMPARE(a.Entries().at(0).code, 2818u);
    QCOMPARE(a.Entries().at(0).id, 7u);
    QCOMPARE(a.Entries().at(0).type, int(VMSType::Event));
    QVERIFY(a.Entries().at(0).thread != QThread::currentThreadId());
    // The library let go of its references once delivered.
    QCOMPARE(ev->GetRef(), 1);
    QCOMPARE(DornEVTDetach(s.h, &b.holder), int(DornResult::Ok));
    QCOMPARE(DornEVTDetach(nullptr, &b.holder), int(DornResult::NoHandle));
}

// Once a detach has returned, no callback may be running or start, because the owner may destroy
// the receiver right away. The recorder is on the heap so that the test can do exactly that.
void TestDornClient::detachWaitsForCallback()
{
    Session s;
    auto* rec = new NoticeRecorder;
    // With 20 ms per call the 50 notices need at least a second, so plenty are still waiting when
    // the detach comes.
    rec->delayMs = 20;
    QVERIFY(s.Attach(*rec));
    for (int i = 0; i < 50; ++i)
        DornTest::PostNotice(s.h, Code(0x7FFF, 3), nullptr);
    // Waits for the first call to begin, so that the detach meets a running callback or at least a
    // busy queue, not one that has not started yet.
    QTRY_VERIFY(rec->calls > 0);
    QCOMPARE(DornAttachServer(s.h, nullptr), int(DornResult::Ok));
    // Must be 0 at once, without another wait: the detach itself has to wait for a callback in
    // progress.
    QCOMPARE(rec->running.load(), 0);
    const int calls = rec->calls;
    delete rec; // safe: nothing of the holder runs any more
    QVERIFY(s.Idle());
    // Fewer than 50 calls means that the waiting notices were dropped and not delivered during the
    // detach.
    QVERIFY(calls < 50);
}

void TestDornClient::deleteWithPendingNotices()
{
    Session s;
    NoticeRecorder rec;
    // 100 notices of 10 ms each need at least a second, so the close happens with most of them
    // pending.
    rec.delayMs = 10;
    QVERIFY(s.Attach(rec));
    KelRefPtr<IVMSDataDEV> dev = MakeDevice("d");
    for (int i = 0; i < 100; ++i)
        DornTest::PostNotice(s.h, Code(1, 2), dev.Get(), dev.Get());
    QTRY_VERIFY(rec.calls > 0);
    // Closing while notices wait must end the running callback, drop the rest and release the
    // objects they carry.
    s.Close();
    QCOMPARE(rec.running.load(), 0);
    const int calls = rec.calls;
    QVERIFY(calls < 100);
    QTest::qWait(100);
    // The pause would have been long enough for several more calls, so an unchanged count shows
    // that delivery has stopped.
    QCOMPARE(rec.calls.load(), calls);
    // Dropped notices gave their references back.
    QCOMPARE(dev->GetRef(), 1);
}

// Checks the test aid that makes the next call of a given name return a chosen result once, for
// calls returning a code, a handle or an object.
void TestDornClient::failNext()
{
    Session s(false);
    DornTest::FailNext("DornUserLogin", -77);
    QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, nullptr), -77);
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The injected result replaces the login, so no session was opened although the password was
    // right. The next login works, as the failure is used up by one call.
    QCOMPARE(DornGetUserList(s.h, list.Get()), int(DornResult::NotLoggedIn));
    QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, nullptr), int(DornResult::Ok));

    DornTest::FailNext("DornCreateServer", DornResult::StoreError);
    // Starts with a value that is not null, so the check below shows that a failed open clears the
    // caller's handle.
    DORN_HANDLE h = reinterpret_cast<DORN_HANDLE>(1);
    QCOMPARE(DornCreateServer(s.path.toUtf8().constData(), &h), int(DornResult::StoreError));
    QVERIFY(!h);

    KelRefPtr<IVMSDataDEV> dev = MakeDevice("d");
    QCOMPARE(DornCreateData(s.h, 1, dev.Get()), int(DornResult::Ok));
    // For a call that returns an object, 0 stands for a null pointer. The read after it works
    // again.
    DornTest::FailNext("DornGetVMSObject", 0);
    QVERIFY(!DornGetVMSObject(s.h, VMSType::Device, dev->GetID()));
    KelRefPtr<IVMSData> got = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(s.h, VMSType::Device, dev->GetID()));
    QVERIFY(got);

    DornTest::FailNext("DornUpdateData", 0x80010012);
    // The value does not fit a signed int, so the returned int is compared in its unsigned form.
    QCOMPARE(unsigned(DornUpdateData(s.h, 1, dev.Get())), 0x80010012u);
    // An unused failure is forgotten by ClearFailures.
    DornTest::FailNext("DornDeleteData", -1);
    DornTest::ClearFailures();
    QCOMPARE(DornDeleteData(s.h, 1, dev.Get()), int(DornResult::Ok));
}

// A connection deleted while calls of other threads wait inside it for a server that does not
// answer: the calls end failed, nothing of the handle is used once it is gone, and the delete
// does not wait for the server.
void TestDornClient::deleteEndsCallsWaitingInside()
{
    // Declared first, so it is destroyed last and the connection has its server for the whole
    // test.
    MuteServer server;
    QVERIFY(server.Listening());
    DORN_HANDLE h = nullptr;
    QCOMPARE(DornCreateServer(server.Address().constData(), &h), int(DornResult::Ok));
    constexpr int Callers = 8;
    std::atomic<int> failed{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < Callers; ++i) {
        // The handle is captured by value and the counter by reference, so every thread has to be
        // joined before the function returns.
        callers.emplace_back([h, &failed] {
            if (DornNeedsFirstAdmin(h) == DornResult::Failed)
                ++failed;
        });
    }
    // Waits until the server has received all eight calls. Only then is it certain that every
    // caller is blocked inside the handle when the delete begins.
    QTRY_COMPARE_WITH_TIMEOUT(server.Calls(), Callers, 20000);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(DornDeleteServer(h), int(DornResult::Ok));
    // Taken before the joins, so that the figure covers the delete alone.
    const qint64 deleteMs = clock.elapsed();
    for (std::thread& t : callers)
        t.join();
    // Each caller must come back with the general failure code. A call left waiting would already
    // have hung the joins above.
    QCOMPARE(failed.load(), Callers);
    QVERIFY2(deleteMs < 500, qPrintable(QStringLiteral("the delete took %1 ms").arg(deleteMs)));
}


QTEST_GUILESS_MAIN(TestDornClient)
#include "tst_DornClient.moc"

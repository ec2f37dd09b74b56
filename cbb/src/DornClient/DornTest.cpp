/*
 * Lets tests steer and observe the client library from outside. A test arms a result or a pause
 * under a call's name, and DornTakeFailure, given that name, first sits out the pause and then
 * hands over the result. One mutex guards both tables, while atomic counters let calls pass
 * without locking when nothing is armed. Other helpers post straight to a handle's notifier or
 * wait until its queue and, with a remote, the server's have drained. The store helpers open or
 * dump a store's tables wherever DornStoreConfig::ForStoreFile puts them.
 */
#include <test/DornTest.h>

#include "DornFailPoint.h"
#include "DornRemote.h"
#include "DornServer.h"
#include "DornSql.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Guards Failures(), Holds(), g_held and g_releases; the two pending counters also change only
// under it.
std::mutex g_failMutex;
std::atomic<int> g_failPending{0};
// Results queue up per call name: arming the same name twice gives two failures, taken in the
// order they were armed.
QHash<QByteArray, QList<int>>& Failures()
{
    static QHash<QByteArray, QList<int>> failures;
    return failures;
}

std::atomic<int> g_holdPending{0};
std::condition_variable g_holdChanged;
int g_held = 0;
// Counts releases instead of flagging one. A waiter that saw 3 leaves when it reads 4, so one
// release frees all present waiters, later holds are unaffected, and no flag needs resetting.
quint64 g_releases = 0;
QHash<QByteArray, QList<int>>& Holds()
{
    static QHash<QByteArray, QList<int>> holds;
    return holds;
}

// A hold armed for the call: the calling thread waits for the release, at most its time.
void TakeHold(const char* callName)
{
    std::unique_lock<std::mutex> lock(g_failMutex);
    auto it = Holds().find(QByteArray(callName));
    if (it == Holds().end() || it->isEmpty())
        return;
    // Taken off the list before the wait, so another call of the same name meets the next hold or
    // none.
    const int ms = it->takeFirst();
    if (it->isEmpty())
        Holds().erase(it);
    --g_holdPending;
    const quint64 release = g_releases;
    ++g_held;
    g_holdChanged.notify_all();
    // The wait gives up g_failMutex, so other threads can still arm, count and release while this
    // one is parked.
    g_holdChanged.wait_for(lock, std::chrono::milliseconds(ms), [release] { return g_releases != release; });
    --g_held;
    g_holdChanged.notify_all();
}

} // namespace

// Returns true and sets *result only when a failure was armed for this name; otherwise *result is
// untouched. Failures are looked up after the hold, so one armed while the call was parked still
// applies to it.
bool DornTakeFailure(const char* callName, int* result)
{
    if (g_holdPending.load() != 0)
        TakeHold(callName);
    if (g_failPending.load() == 0)
        return false;
    std::lock_guard<std::mutex> lock(g_failMutex);
    auto it = Failures().find(QByteArray(callName));
    if (it == Failures().end() || it->isEmpty())
        return false;
    *result = it->takeFirst();
    if (it->isEmpty())
        Failures().erase(it);
    --g_failPending;
    return true;
}

namespace DornTest {

int PostNotice(DORN_HANDLE h, unsigned code, IVMSData* obj, IKelRef* second)
{
    if (!h)
        return DornResult::NoHandle;
    h->notifier.PostNotice(code, obj, second);
    return DornResult::Ok;
}

int PostEvent(DORN_HANDLE h, unsigned code, IVMSData* event)
{
    if (!h)
        return DornResult::NoHandle;
    h->notifier.PostEvent(code, event);
    return DornResult::Ok;
}

void FailNext(const char* callName, int result)
{
    if (!callName)
        return;
    std::lock_guard<std::mutex> lock(g_failMutex);
    Failures()[QByteArray(callName)].append(result);
    ++g_failPending;
}

// Leaves armed and running holds alone; ReleaseHolds deals with those.
void ClearFailures()
{
    std::lock_guard<std::mutex> lock(g_failMutex);
    Failures().clear();
    g_failPending = 0;
}

// A negative time becomes 0: the hold is still used up, but the call goes on at once.
void HoldNext(const char* callName, int maxMs)
{
    if (!callName)
        return;
    std::lock_guard<std::mutex> lock(g_failMutex);
    Holds()[QByteArray(callName)].append(qMax(0, maxMs));
    ++g_holdPending;
}

// Counts calls parked at this moment, not holds still waiting to be taken, so a test can poll it
// until its call has really stopped.
int HeldCalls()
{
    std::lock_guard<std::mutex> lock(g_failMutex);
    return g_held;
}

// Frees the parked calls and also drops holds no call has taken yet.
void ReleaseHolds()
{
    std::lock_guard<std::mutex> lock(g_failMutex);
    Holds().clear();
    g_holdPending = 0;
    ++g_releases;
    g_holdChanged.notify_all();
}

Qt::HANDLE NoticeThreadId(DORN_HANDLE h)
{
    return h ? h->notifier.ThreadId() : nullptr;
}

// The server's queue goes first, because its notices end up in the local one. Both steps get the
// full ms, so the whole can take about twice that. False for a null handle.
bool WaitIdle(DORN_HANDLE h, int ms)
{
    if (h && h->remote && h->LoggedIn()) {
        // The server's notices of this handle are sent before its answer; once they arrived
        // here they wait in this handle's queue. Before a login the server holds nothing for it.
        const QJsonArray args{ms};
        if (h->remote->Call("DornWaitNotices", args, nullptr) != DornResult::Ok)
            return false;
    }
    return h && h->notifier.WaitIdle(ms);
}

bool WaitKeptObjects(DORN_HANDLE h, int ms)
{
    return h && h->remote && h->remote->Replica().WaitFilled(ms);
}

int KeptObjectCount(DORN_HANDLE h)
{
    return h && h->remote ? h->remote->Replica().Count() : 0;
}

void SetKeepObjects(bool keep)
{
    DornReplica::SetEnabled(keep);
}

void SetDeviceRecheckInterval(int ms)
{
    DornDeviceLink::SetRecheckInterval(ms);
}

void SetDeviceLinkWriteHook(std::function<void(bool written)> hook)
{
    DornDeviceLink::SetWriteHook(std::move(hook));
}

// With a remote the server does the waiting for the state, and only the local queue is waited for
// here. Otherwise the link's last result is polled every 5 ms until both type and code match.
bool WaitDeviceState(DORN_HANDLE h, unsigned devId, int type, int code, int ms)
{
    if (!h)
        return false;
    if (h->remote) {
        const QJsonArray args{double(devId), type, code, ms};
        return h->remote->Call("DornWaitDeviceState", args, nullptr) == DornResult::Ok &&
               h->notifier.WaitIdle(ms);
    }
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        int t = 0, c = 0;
        if (h->Link().LastResult(devId, &t, &c) && t == type && c == code) {
            // The link posts its events before it lets go of the handle it writes to.
            { std::lock_guard<std::mutex> lock(h->LinkServer().mutex); }
            // Passes on what is left of the time: 50 after 150 of 200 ms. Once the time is used up
            // it passes 1, not zero or a negative number.
            return h->notifier.WaitIdle(int(qMax<qint64>(1, ms - timer.elapsed())));
        }
        // Tested after the comparison, so even ms = 0 looks at the state once.
        if (timer.elapsed() >= ms)
            return false;
        QThread::msleep(5);
    }
}

} // namespace DornTest

namespace DornTest {

bool StoresOnServer()
{
    // The path only shapes the schema name; whether a server is used does not depend on it.
    return DornStoreConfig::ForStoreFile(QStringLiteral("/")).IsServer();
}

// Events have a file of their own only beside a SQLite store: "a.db" leads to "a.db.events". On a
// server the flag changes nothing, as the schema comes from storePath alone. The caller removes
// the connection called name.
bool OpenStoreTables(const QString& storePath, bool events, const QString& name)
{
    const DornStoreConfig config = DornStoreConfig::ForStoreFile(storePath);
    const QString file = events && !config.IsServer() ? storePath + QStringLiteral(".events") : storePath;
    return DornSql::Open(config, file, name);
}

// For SQLite these are the raw bytes of the main file, without rows still in a write-ahead log. On
// a server they are the column values of four tables, each followed by a newline. Empty when the
// store cannot be opened.
QByteArray StoredBytes(const QString& storePath)
{
    if (!StoresOnServer()) {
        QFile file(storePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    const QString name = QStringLiteral("dorn-test-stored-bytes");
    QByteArray bytes;
    if (!OpenStoreTables(storePath, false, name))
        return bytes;
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        for (const char* table : {"meta", "objects", "users", "tokens"}) {
            // A table that cannot be read is skipped, and the others still count.
            if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))))
                continue;
            while (q.next()) {
                for (int i = 0; i < q.record().count(); ++i)
                    bytes += q.value(i).toByteArray() + '\n';
            }
        }
    }
    // The block above has ended the query by now, as removing the connection requires.
    QSqlDatabase::removeDatabase(name);
    return bytes;
}

} // namespace DornTest

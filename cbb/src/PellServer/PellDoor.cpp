/*
 * Carries connections from accept to login with one poll loop and a pool of workers. Run() accepts
 * sockets, reads frames and keeps m_pending; Dispatch() queues a connection in m_jobs, a worker
 * runs its next step, and the result returns through m_done and a byte on the wake pipe. While a
 * connection is Busy the door thread neither reads, drops nor times it out, so the two sides do
 * not work on it at once. m_all also holds the connections whose session has started and has a
 * mutex of its own.
 */
#include "PellDoor.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QSettings>

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcPell)

namespace {

// A missing, unreadable or out-of-range value gives the fallback and is not clamped:
// LoginTimeoutMs=100 yields the default 10000, not the lower bound 500.
int Bounded(const QSettings& ini, const char* key, int fallback, int low, int high)
{
    bool ok = false;
    const int v = ini.value(QLatin1String(key)).toInt(&ok);
    return ok && v >= low && v <= high ? v : fallback;
}

// A source address as the client list shows it: an IPv4 peer on an IPv6 socket as IPv4.
QString AddressText(const sockaddr_storage& peer)
{
    // Admit() compares these texts to count the connections of one source, so both forms of an
    // IPv4 peer must give the same string.
    const QHostAddress address(reinterpret_cast<const sockaddr*>(&peer));
    bool v4 = false;
    const quint32 mapped = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(mapped).toString() : address.toString();
}

// Failures of an address are forgotten after this long without one.
constexpr auto ForgetAfter = std::chrono::minutes(10);

} // namespace

PellLimits PellLimits::Read(const QString& iniPath)
{
    PellLimits limits;
    if (iniPath.isEmpty())
        return limits;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Server"));
    limits.maxConnections = Bounded(ini, "MaxConnections", limits.maxConnections, 1, 65536);
    limits.maxPerAddress = Bounded(ini, "MaxConnectionsPerAddress", limits.maxPerAddress, 1, 65536);
    limits.maxSessions = Bounded(ini, "MaxSessions", limits.maxSessions, 1, 4096);
    limits.loginTimeoutMs = Bounded(ini, "LoginTimeoutMs", limits.loginTimeoutMs, 500, 600000);
    limits.loginThreads = Bounded(ini, "LoginThreads", limits.loginThreads, 1, 64);
    return limits;
}

// --- Throttle ---------------------------------------------------------------------------------

PellThrottle::Clock::duration PellThrottle::Delay(int failures)
{
    // Four failures give 100 << 3 = 800 ms, eight give 12800 ms, and nine would give 25600 ms and
    // are cut to 15000. Capping the shift at 10 keeps a huge count from overflowing.
    if (failures <= 0)
        return Clock::duration::zero();
    // 100 ms after the first failure, doubling up to 15 s.
    return std::chrono::milliseconds(std::min<qint64>(15000, qint64(100) << std::min(failures - 1, 10)));
}

PellThrottle::Clock::time_point PellThrottle::NotBefore(const QString& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.constFind(address);
    // An address without failures gets the clock's epoch, which lies in the past, so its login is
    // due at once.
    if (it == m_entries.constEnd())
        return Clock::time_point();
    return it->last + Delay(it->failures);
}

void PellThrottle::Count(const QString& address, bool ok)
{
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ok) {
        // A success from an address does not clear what others tried from there.
        return;
    }
    Entry& e = m_entries[address];
    // The old count is dropped before the new failure is added, so the first failure after a long
    // quiet counts as one and costs 100 ms again.
    if (e.failures > 0 && now - e.last > ForgetAfter)
        e.failures = 0;
    ++e.failures;
    e.last = now;
    // The table stays small: addresses quiet for long go first.
    if (m_entries.size() > 4096) {
        for (auto it = m_entries.begin(); it != m_entries.end();)
            it = now - it->last > ForgetAfter ? m_entries.erase(it) : std::next(it);
    }
}

// --- Door -------------------------------------------------------------------------------------

PellDoor::PellDoor(PellHost* host, const PellLimits& limits) : m_host(host), m_limits(limits) {}

PellDoor::~PellDoor()
{
    Stop();
}

bool PellDoor::Start(int listenFd)
{
    // Neither end may block: a worker must not hang in Wake() on a full pipe, and the draining
    // loop in Run() ends only when a read finds the pipe empty.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    // The accept loop in Run() goes on until accept4 fails, so a blocking listener would hold the
    // door thread there once the queue is empty.
    m_listenFd = listenFd;
    ::fcntl(m_listenFd, F_SETFL, ::fcntl(m_listenFd, F_GETFL) | O_NONBLOCK);
    m_stop = false;
    m_workersStop = false;
    for (int i = 0; i < m_limits.loginThreads; ++i)
        m_workers.emplace_back([this] { Work(); });
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool PellDoor::Stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit Stop().
    if (!m_thread.joinable() && m_workers.empty())
        return false;
    {
        // Setting the flag under the mutex keeps a worker from missing it between testing its
        // condition and falling asleep. The door thread reads the same flag at the top of its
        // loop, and Wake() gets it out of poll.
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_workersStop = true;
    }
    m_jobWake.notify_all();
    Wake();
    if (m_thread.joinable())
        m_thread.join();
    for (std::thread& w : m_workers)
        w.join();
    // The door thread and the workers have been joined, so their containers can be cleared without
    // a lock.
    m_workers.clear();
    m_jobs.clear();
    m_done.clear();
    m_pending.clear();
    std::list<std::shared_ptr<PellConnection>> all;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        all.swap(m_all);
    }
    // Every connection is closed before the first is joined, so the sessions can wind down side by
    // side instead of one after another.
    for (auto& c : all)
        c->Close();
    bool hadSessions = false;
    for (auto& c : all) {
        hadSessions = hadSessions || c->LoggedIn();
        c->Join();
    }
    all.clear();
    // The pipe goes last because a session that is ending may still call Wake(); with -1 in place
    // a later call does nothing.
    for (int& fd : m_wake) {
        ::close(fd);
        fd = -1;
    }
    return hadSessions;
}

void PellDoor::Wake()
{
    // The byte's value has no meaning. If the pipe is full the write fails, which loses nothing,
    // because the unread bytes already make poll return.
    if (m_wake[1] >= 0) {
        const char wake = 1;
        (void)!::write(m_wake[1], &wake, 1);
    }
}

void PellDoor::ForEach(const std::function<void(PellConnection&)>& f)
{
    // The callback runs with m_listMutex held, so it must not call ForEach() or Connections(): the
    // mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_listMutex);
    for (auto& c : m_all)
        f(*c);
}

std::vector<std::shared_ptr<PellConnection>> PellDoor::Connections()
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    // The copied pointers keep the connections alive even if the door drops them while the caller
    // is still using the list.
    return std::vector<std::shared_ptr<PellConnection>>(m_all.begin(), m_all.end());
}

void PellDoor::Work()
{
    std::unique_lock<std::mutex> lock(m_jobMutex);
    for (;;) {
        m_jobWake.wait(lock, [&] { return m_workersStop || !m_jobs.empty(); });
        // Stop comes before work: jobs still queued are left for Stop() to clear.
        if (m_workersStop)
            return;
        std::shared_ptr<PellConnection> c = std::move(m_jobs.front());
        m_jobs.pop_front();
        // The step runs unlocked so that other workers and the door thread can reach the queues
        // meanwhile.
        lock.unlock();
        const PellConnection::Step step = c->Work();
        lock.lock();
        m_done.emplace_back(std::move(c), step);
        Wake();
    }
}

void PellDoor::Dispatch(Pending& p)
{
    p.state = State::Busy;
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_jobs.push_back(p.connection);
    }
    m_jobWake.notify_one();
}

void PellDoor::Drop(size_t index)
{
    // Declared before the lock, this reference is released after it, so if it is the last one the
    // connection is destroyed without m_listMutex held.
    std::shared_ptr<PellConnection> c = std::move(m_pending[index].connection);
    m_pending.erase(m_pending.begin() + std::ptrdiff_t(index));
    std::lock_guard<std::mutex> lock(m_listMutex);
    m_all.remove(c);
}

void PellDoor::Reap()
{
    std::list<std::shared_ptr<PellConnection>> ended;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        for (auto it = m_all.begin(); it != m_all.end();) {
            if ((*it)->Ended()) {
                ended.push_back(std::move(*it));
                it = m_all.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joining can take time, so it happens outside the lock and does not block callers that want
    // the list.
    for (auto& c : ended)
        c->Join();
}

void PellDoor::Admit(int fd, const QString& address)
{
    int ofAddress = 0;
    int total = 0;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        total = int(m_all.size());
        for (const auto& c : m_all)
            ofAddress += c->Peer() == address ? 1 : 0;
    }
    if (ofAddress >= m_limits.maxPerAddress) {
        qCDebug(lcPell) << "refused a connection of" << address << ": it holds" << ofAddress;
        ::close(fd);
        return;
    }
    if (total >= m_limits.maxConnections) {
        // Full: the newest connection takes the place of the oldest waiting one of the address
        // that holds the most waiting, when that address holds more than this one; so a flood
        // from some addresses never keeps another address's login out.
        QHash<QString, int> waiting;
        // Sessions have left m_pending and Busy entries belong to a worker, so neither can be
        // displaced.
        for (const Pending& p : m_pending)
            if (p.state != State::Busy)
                ++waiting[p.connection->Peer()];
        QString most;
        int mostCount = 0;
        for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
            if (it.value() > mostCount) {
                most = it.key();
                mostCount = it.value();
            }
        }
        // With the server full, a newcomer whose address has 2 waiting displaces one of an address
        // with 10, but is refused if the largest count is 2. With nobody waiting it is 0 <= 0,
        // again a refusal.
        if (mostCount <= waiting.value(address)) {
            qCDebug(lcPell) << "refused a connection of" << address << ": the server holds" << total;
            ::close(fd);
            return;
        }
        // New entries are appended and erasing keeps the order, so the first match is the oldest.
        for (size_t i = 0; i < m_pending.size(); ++i) {
            if (m_pending[i].state != State::Busy && m_pending[i].connection->Peer() == most) {
                qCDebug(lcPell) << "dropped the oldest waiting connection of" << most << "for one of" << address;
                Drop(i);
                break;
            }
        }
    }
    Pending p;
    p.connection = std::make_shared<PellConnection>(m_host, fd, address);
    p.deadline = PellConnection::Clock::now() + std::chrono::milliseconds(m_limits.loginTimeoutMs);
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        m_all.push_back(p.connection);
    }
    m_pending.push_back(p);
    Dispatch(m_pending.back());
}

void PellDoor::Run()
{
    using Clock = PellConnection::Clock;
    std::vector<pollfd> fds;
    std::vector<size_t> which;
    // When the last wait came back: a turn far longer than its wait means the door itself was
    // held (a stopped or starved process, a session slow to end), not that a peer was slow.
    Clock::time_point lastBack = Clock::now();
    for (;;) {
        // What the workers finished.
        std::deque<std::pair<std::shared_ptr<PellConnection>, PellConnection::Step>> done;
        {
            std::lock_guard<std::mutex> lock(m_jobMutex);
            if (m_workersStop)
                return;
            done.swap(m_done);
        }
        for (auto& d : done) {
            // Looked up afresh for each result, since an earlier one may have erased an entry and
            // shifted the rest.
            const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                         [&](const Pending& p) { return p.connection == d.first; });
            if (it == m_pending.end())
                continue;
            const size_t index = size_t(it - m_pending.begin());
            switch (d.second) {
            case PellConnection::Step::Again:
                it->state = State::Reading;
                break;
            case PellConnection::Step::Later:
                it->state = State::Waiting;
                it->wakeAt = d.first->NotBefore();
                break;
            case PellConnection::Step::Close:
                Drop(index);
                break;
            case PellConnection::Step::Session:
                // From here the door no longer reads the connection or applies the login deadline;
                // it stays in m_all until Reap() finds it ended.
                m_pending.erase(it);
                d.first->StartSession();
                break;
            }
        }
        Reap();

        // Time-outs and throttled logins whose time came.
        const Clock::time_point now = Clock::now();
        Clock::time_point next = now + std::chrono::seconds(1);
        for (size_t i = 0; i < m_pending.size();) {
            Pending& p = m_pending[i];
            if (p.state != State::Busy && now >= p.deadline) {
                qCDebug(lcPell) << p.connection->Peer() << "did not log in within" << m_limits.loginTimeoutMs << "ms";
                Drop(i);
                // No increment here: the following entry has moved into index i.
                continue;
            }
            if (p.state == State::Waiting && now >= p.wakeAt)
                Dispatch(p);
            // Tested after the dispatch above, so an entry just made Busy no longer shortens the
            // wait; its worker will wake the door.
            if (p.state != State::Busy)
                next = std::min(next, p.deadline);
            if (p.state == State::Waiting)
                next = std::min(next, p.wakeAt);
            ++i;
        }

        fds.clear();
        which.clear();
        // Out of descriptors, the listener stays unread a moment rather than spin.
        const bool acceptPaused = Clock::now() < m_acceptAfter;
        if (acceptPaused)
            next = std::min(next, m_acceptAfter);
        // poll ignores a negative descriptor, so a paused listener still fills slot 0. The wake
        // pipe is always slot 1 and connections start at 2, which is why which is indexed with k -
        // 2.
        fds.push_back({acceptPaused ? -1 : m_listenFd, POLLIN, 0});
        fds.push_back({m_wake[0], POLLIN, 0});
        for (size_t i = 0; i < m_pending.size(); ++i) {
            if (m_pending[i].state == State::Reading) {
                fds.push_back({m_pending[i].connection->Descriptor(), POLLIN, 0});
                which.push_back(i);
            }
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        // The cast cuts off fractions, so 2.7 ms left becomes 2; the added one makes the wait 3 ms
        // and avoids waking just before the deadline and spinning.
        const int waitMs = int(std::max<qint64>(0, wait)) + 1;
        const int n = ::poll(fds.data(), nfds_t(fds.size()), waitMs);
        const Clock::time_point back = Clock::now();
        // A turn of 5000 ms with a wait of 1001 ms was held for 3999 ms, which is then added to
        // the deadlines. An early return of poll makes this negative.
        const auto held = back - lastBack - std::chrono::milliseconds(waitMs);
        lastBack = back;
        if (held > std::chrono::seconds(1)) {
            // The time the door could not look counts against no peer's login time.
            qCDebug(lcPell) << "the door was held"
                            << std::chrono::duration_cast<std::chrono::milliseconds>(held).count()
                            << "ms; the logins in progress get that time again";
            for (Pending& p : m_pending)
                p.deadline += held;
        }
        if (n < 0 && errno != EINTR)
            continue;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(m_wake[0], drain, sizeof drain) > 0) {
            }
        }
        // Reading first: indexes stay valid until every ready connection was read.
        std::vector<size_t> gone;
        for (size_t k = 2; k < fds.size(); ++k) {
            // Any event counts, not just POLLIN, so hang-ups and errors also reach ReadFrame().
            if (!fds[k].revents)
                continue;
            Pending& p = m_pending[which[k - 2]];
            const int got = p.connection->ReadFrame();
            if (got < 0)
                gone.push_back(which[k - 2]);
            else if (got == 1)
                Dispatch(p);
        }
        // The indexes are in rising order; dropping from the back keeps the smaller ones right.
        // Dropping 2 before 5 would make 5 name another connection.
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            Drop(*it);
        if (fds[0].revents & POLLIN) {
            for (;;) {
                sockaddr_storage peer{};
                socklen_t length = sizeof peer;
                const int fd = ::accept4(m_listenFd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
                if (fd < 0) {
                    // Other errors, such as EAGAIN on an empty queue, end the loop without a
                    // pause.
                    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                        m_acceptAfter = Clock::now() + std::chrono::milliseconds(100);
                    break;
                }
                Admit(fd, AddressText(peer));
            }
        }
    }
}

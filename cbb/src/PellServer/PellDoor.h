#pragma once
// The door of the management server: one thread accepts the connections and reads what peers
// send before they log in, and a few workers run their key exchanges and logins. Until its
// login a connection holds a descriptor and a few kilobytes, no thread and no store handle;
// connections are capped in total and per source address, and one that has not finished its
// key exchange and login within the login time is closed.

#include "PellConnection.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The caps of one server: the [Server] group of its settings file.
struct PellLimits
{
    int maxConnections = 256; // MaxConnections: logged in or not
    int maxPerAddress = 64;   // MaxConnectionsPerAddress: of one source address
    int maxSessions = 64;     // MaxSessions: store handles (on PostgreSQL a database connection each)
    int loginTimeoutMs = 10000; // LoginTimeoutMs: from the accept to the end of the login
    int loginThreads = 4;     // LoginThreads: the workers of key exchanges and logins

    // The caps of the settings file (defaults for what it does not say or puts out of range).
    static PellLimits Read(const QString& iniPath);
};

// Failed logins per source address: each makes the next login from there wait longer. An
// address's count is forgotten after a quiet while.
class PellThrottle
{
public:
    using Clock = std::chrono::steady_clock;
    // The wait after that many failures in a row (none after none).
    static Clock::duration Delay(int failures);
    Clock::time_point NotBefore(const QString& address);
    void Count(const QString& address, bool ok);

private:
    struct Entry
    {
        int failures = 0;
        Clock::time_point last;
    };
    std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
};

class PellDoor
{
public:
    PellDoor(PellHost* host, const PellLimits& limits);
    ~PellDoor();
    PellDoor(const PellDoor&) = delete;
    PellDoor& operator=(const PellDoor&) = delete;

    // Serves the listening socket (the caller keeps it open until Stop returned).
    bool Start(int listenFd);
    // Ends the door and its workers, closes every connection and waits for the sessions to
    // end. True when one of them was logged in.
    bool Stop();
    // The door looks again at once (a session ended).
    void Wake();
    // Every connection, logged in or not: under the door's lock for a short look, or as a copy
    // of the list to work on without it (a handle lock may be held for long).
    void ForEach(const std::function<void(PellConnection&)>& f);
    std::vector<std::shared_ptr<PellConnection>> Connections();

private:
    enum class State { Reading, Busy, Waiting };
    struct Pending
    {
        std::shared_ptr<PellConnection> connection;
        PellConnection::Clock::time_point deadline;
        PellConnection::Clock::time_point wakeAt;
        State state = State::Busy;
    };
    void Run();
    void Work();
    void Admit(int fd, const QString& address);
    void Dispatch(Pending& p);
    void Drop(size_t index);
    void Reap();

    PellHost* m_host;
    const PellLimits m_limits;
    int m_listenFd = -1;
    int m_wake[2] = {-1, -1};
    bool m_stop = false; // the door thread's
    std::thread m_thread;
    std::vector<Pending> m_pending; // the door thread's
    PellConnection::Clock::time_point m_acceptAfter{}; // the door thread's

    std::mutex m_listMutex; // guards m_all
    std::list<std::shared_ptr<PellConnection>> m_all;

    std::mutex m_jobMutex; // guards the jobs, the results and m_workersStop
    std::condition_variable m_jobWake;
    std::deque<std::shared_ptr<PellConnection>> m_jobs;
    std::deque<std::pair<std::shared_ptr<PellConnection>, PellConnection::Step>> m_done;
    bool m_workersStop = false;
    std::vector<std::thread> m_workers;
};

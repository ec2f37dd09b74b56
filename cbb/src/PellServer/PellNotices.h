#pragma once
// The notice thread of one server: log lines (code 1) and session changes (code 2) go to every
// attached holder in order, never on the thread that caused them.

#include <KelBase/IKelCallback.h>

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class PellNotices
{
public:
    PellNotices();
    ~PellNotices();
    PellNotices(const PellNotices&) = delete;
    PellNotices& operator=(const PellNotices&) = delete;

    void Attach(IKelCallback* holder, KelCallbackFn fn);
    // Returns when the holder is no longer called (at once from inside its own callback).
    bool Detach(IKelCallback* holder, KelCallbackFn fn);
    void Post(unsigned code, const QString& line);
    // Waits until every posted notice was delivered; false on time-out.
    bool WaitIdle(int ms);

private:
    void Run();

    struct Notice
    {
        unsigned code = 0;
        QString line;
    };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Notice> m_queue;
    std::vector<std::pair<IKelCallback*, KelCallbackFn>> m_holders;
    IKelCallback* m_running = nullptr;
    bool m_delivering = false;
    bool m_stop = false;
    std::thread::id m_threadId;
    std::thread m_thread;
};

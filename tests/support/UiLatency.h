#pragma once
// Test-only: how long the UI thread was kept from its events, and a device that takes the
// connection and never answers.

#include <KelCore/KelDevice.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// A 10 ms timer on the calling thread; Worst() is the largest lateness of a tick since Start().
class UiLatencyProbe
{
public:
    UiLatencyProbe()
    {
        m_tick.setInterval(10);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            if (!m_while || m_while())
                m_worst = std::max(m_worst, now - m_last - m_tick.interval());
            m_last = now;
        });
    }
    // Counts only the ticks at which counted() holds (asked at the tick, on this thread): the
    // lateness of a phase, not of the work that follows it.
    void CountWhile(std::function<bool()> counted) { m_while = std::move(counted); }
    void Start()
    {
        m_worst = 0;
        m_last = 0;
        m_clock.start();
        m_tick.start();
    }
    // Stops the timer; the worst lateness in ms, counting the time since the last tick.
    qint64 Stop()
    {
        if (!m_while || m_while())
            m_worst = std::max(m_worst, m_clock.elapsed() - m_last - m_tick.interval());
        m_tick.stop();
        return m_worst;
    }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
    std::function<bool()> m_while;
};

// The worst lateness of a 10 ms sleep on a thread of its own between Start and Stop: how long
// the process was kept from running at all (a machine loaded past its cores, the sanitizer's
// memory work), which no page's thread causes.
class ProcessLateness
{
public:
    ~ProcessLateness() { Stop(); }
    void Start()
    {
        m_worst = 0;
        m_run = true;
        m_thread = std::thread([this] {
            QElapsedTimer clock;
            clock.start();
            qint64 last = 0;
            while (m_run) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                const qint64 now = clock.elapsed();
                m_worst = qMax<qint64>(m_worst, now - last - 10);
                last = now;
            }
        });
    }
    qint64 Stop()
    {
        m_run = false;
        if (m_thread.joinable())
            m_thread.join();
        return m_worst;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_run{false};
    std::atomic<qint64> m_worst{0};
};

// A listener on 127.0.0.1 (port chosen by the system) whose connections are taken and never
// answered: a login to it waits for the whole login time-out, which this object raises to
// loginMs while it lives, so that a thread it holds is held far longer than a test allows.
class SilentDevice
{
public:
    explicit SilentDevice(int loginMs = 8000) : m_saved(KelDeviceGetNetSettings())
    {
        m_listening = m_server.listen(QHostAddress::LocalHost, 0);
        KelDeviceNetSettings slow = m_saved;
        slow.connectTimeoutMs = loginMs;
        KelDeviceSetNetSettings(slow);
    }
    ~SilentDevice() { KelDeviceSetNetSettings(m_saved); }
    bool IsListening() const { return m_listening; }
    int Port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    KelDeviceNetSettings m_saved;
    bool m_listening = false;
};

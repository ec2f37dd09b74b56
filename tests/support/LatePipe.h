#pragma once
// A named pipe whose writer opens it only when told to: a read of it blocks until then, so a
// test can show that a page's file read waits off the UI thread. When the read holds the UI
// thread (and the test cannot tell the writer), the writer opens it after ten seconds anyway,
// so that such a failure ends instead of hanging.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/stat.h>

class LatePipe
{
public:
    // Makes the pipe at path (true when it could) and starts its writer, which writes bytes.
    LatePipe(const QString& path, const QByteArray& bytes) : m_path(path)
    {
        m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        if (!m_made)
            return;
        m_writer = std::thread([this, bytes] {
            {
                std::unique_lock<std::mutex> l(m_lock);
                m_told.wait_for(l, std::chrono::seconds(10), [this] { return m_go; });
            }
            QFile f(m_path);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        });
    }
    ~LatePipe() { Release(); }
    LatePipe(const LatePipe&) = delete;
    LatePipe& operator=(const LatePipe&) = delete;

    bool Made() const { return m_made; }
    // Lets the writer open the pipe and waits until it has written.
    void Release()
    {
        {
            std::lock_guard<std::mutex> l(m_lock);
            m_go = true;
        }
        m_told.notify_all();
        if (m_writer.joinable())
            m_writer.join();
    }

private:
    const QString m_path;
    bool m_made = false;
    std::mutex m_lock;
    std::condition_variable m_told;
    bool m_go = false;
    std::thread m_writer;
};

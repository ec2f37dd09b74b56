#pragma once

#include <KelCore/KelMedia.h>

#include <QObject>
#include <QString>

#include <deque>
#include <memory>

class CKelFile;
class CKelTime;
class QTimer;

// The clip export queue: one export at a time through the media engine, the next when it ends.
// A task reports its end once, by the signal done: cmd 1 complete, 3 disk full, 2 other failure,
// with the source's path and the written file.
class CDownloadManager : public QObject
{
    Q_OBJECT
public:
    static CDownloadManager* GetInstance();
    explicit CDownloadManager(QObject* parent = nullptr);
    ~CDownloadManager() override;

    // Queues the entry's span (start to end) for export into folder as format (0 DAV, 1 AVI).
    // For a local record file, fileStart (the file's own start) makes the span a part of the
    // file; without it the whole file is written. 0 and *task the queued task's id; -4 without
    // entry or folder.
    int AddTask(quint64* task, const CKelFile* entry, const QString& folder, int format,
                const CKelTime* fileStart = nullptr);
    int Pending() const { return int(m_queue.size()) + (m_running ? 1 : 0); }

signals:
    void done(quint64 task, unsigned cmd, const QString& source, const QString& path);

private:
    struct Task
    {
        quint64 id;
        QByteArray uri;
        QString source;
        QByteArray startIso, endIso;
        QString folder;
        int format;
        qint64 clipFrom = -1, clipTo = -1;
    };
    void StartNext();
    void Poll();

    std::deque<Task> m_queue;
    std::unique_ptr<Task> m_running;
    KEL_DOWNLOAD m_download = nullptr;
    QTimer* m_poll;
    quint64 m_next = 1;
};

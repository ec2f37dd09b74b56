#include "DownloadManager.h"

#include "KelFile.h"
#include "PlayerConfig.h"

#include <KelBase/CKelTime.h>
#include <KelCore/KelDownload.h>
#include <KelFSBase/KelFSBase.h>

#include <QDir>
#include <QTimer>

CDownloadManager* CDownloadManager::GetInstance()
{
    static CDownloadManager manager;
    return &manager;
}

CDownloadManager::CDownloadManager(QObject* parent) : QObject(parent), m_poll(new QTimer(this))
{
    m_poll->setInterval(200);
    connect(m_poll, &QTimer::timeout, this, &CDownloadManager::Poll);
}

CDownloadManager::~CDownloadManager()
{
    if (m_download)
        KelDownloadClose(m_download);
}

int CDownloadManager::AddTask(quint64* task, const CKelFile* entry, const QString& folder, int format,
                              const CKelTime* fileStart)
{
    if (!entry || folder.isEmpty())
        return -4;
    Task t;
    t.id = m_next++;
    t.uri = entry->source.ToByteArray();
    t.source = entry->kind == CKelFile::LocalFile ? entry->path.ToQString() : entry->name.ToQString();
    CKelString s, e;
    entry->startTime.BuildISO8601(s);
    entry->endTime.BuildISO8601(e);
    t.startIso = s.ToByteArray();
    t.endIso = e.ToByteArray();
    t.folder = folder;
    t.format = format;
    if (fileStart && !fileStart->IsEmpty() && entry->kind == CKelFile::LocalFile && !entry->startTime.IsEmpty()
        && !entry->endTime.IsEmpty()) {
        t.clipFrom = qMax<qint64>(0, CKelTime::GetTimeSpan(entry->startTime, *fileStart));
        t.clipTo = qMax<qint64>(t.clipFrom, CKelTime::GetTimeSpan(entry->endTime, *fileStart));
    }
    if (task)
        *task = t.id;
    qCDebug(lcPlayer, "AddTask");
    m_queue.push_back(std::move(t));
    if (!m_running)
        StartNext();
    return 0;
}

void CDownloadManager::StartNext()
{
    while (!m_running && !m_queue.empty()) {
        m_running = std::make_unique<Task>(std::move(m_queue.front()));
        m_queue.pop_front();
        const Task& t = *m_running;
        QDir().mkpath(t.folder);
        CKelFileDescList list(true);
        auto* desc = new CKelFileDesc;
        desc->SetUri(CKelString(t.uri));
        CKelTime start, end;
        start.ParseISO8601(t.startIso.constData());
        end.ParseISO8601(t.endIso.constData());
        desc->SetTimeS(start);
        desc->SetTimeE(end);
        list.Add(desc);
        QByteArray folder = QDir(t.folder).absolutePath().toUtf8();
        folder.replace('%', "%25");
        folder.replace('&', "%26");
        QByteArray target = "filew://local/type=rec&format=" + QByteArray(t.format == 1 ? "avi" : "dav")
            + "&pathname=" + folder;
        if (t.clipTo >= 0)
            target += "&clipfrom=" + QByteArray::number(t.clipFrom) + "&clipto=" + QByteArray::number(t.clipTo);
        int rc = KelDownloadOpenFile(&m_download, target.constData(), &list);
        if (rc == 0)
            rc = KelDownloadStart(m_download);
        if (rc != 0) {
            if (m_download)
                KelDownloadClose(m_download);
            m_download = nullptr;
            const Task failed = *m_running;
            m_running.reset();
            emit done(failed.id, rc == -22 ? 3 : 2, failed.source, QString());
            continue;
        }
        m_poll->start();
    }
}

void CDownloadManager::Poll()
{
    if (!m_running || !m_download)
        return;
    int status = 0, endCode = 0, progress = 0;
    KelDownloadGetProgress(m_download, &status, &endCode, &progress);
    if (endCode == 0 && !(status & 0x20))
        return;
    char path[1024] = {};
    KelDownloadGetFileName(m_download, path, sizeof(path));
    KelDownloadClose(m_download);
    m_download = nullptr;
    m_poll->stop();
    const Task t = *m_running;
    m_running.reset();
    const unsigned cmd = (status & 0x20) && endCode == 0 ? 1 : endCode == -22 ? 3 : 2;
    emit done(t.id, cmd, t.source, QString::fromUtf8(path));
    StartNext();
}

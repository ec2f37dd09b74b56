#include "smart/face/exportThread.h"

#include <KelCore/KelDownload.h>
#include <KelCore/KelSearch.h>
#include <SightInfra/VMSUtility.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>

Q_DECLARE_LOGGING_CATEGORY(lcFaceSearch)

exportThread::exportThread() : CKelThread(nullptr, 0, 30) {}

exportThread::~exportThread()
{
    m_stop.Set();
    ThreadStop();
}

void exportThread::StartExport(const FaceHitList& hits, int mode, const QString& folder, const CKelString& deviceUrl,
                               int kinds, int format, quint64 searchedMask, quint64 clipMask)
{
    m_hits = hits;
    m_mode = mode;
    m_folder = folder;
    m_url = deviceUrl;
    m_kinds = kinds;
    m_format = format;
    m_mask = searchedMask;
    m_clipMask = clipMask & searchedMask;
    m_success = 0;
    m_fail = 0;
    m_stop.Reset();
    ThreadStart();
}

QString exportThread::PictureName(const QString& folder, int sequence, const FaceHit& hit, int mode)
{
    // The name comes from the device: no separators, control characters or leading dots, so
    // the file stays in the folder.
    QString name = hit.Name(mode);
    VMSUtility::ReplaceSpecialCharacters(name);
    const QDateTime t = hit.Time(mode);
    const QString time = QStringLiteral("%1-%2-%3_%4%5%6")
                             .arg(t.date().year(), 4, 10, QLatin1Char('0'))
                             .arg(t.date().month(), 2, 10, QLatin1Char('0'))
                             .arg(t.date().day(), 2, 10, QLatin1Char('0'))
                             .arg(t.time().hour(), 2, 10, QLatin1Char('0'))
                             .arg(t.time().minute(), 2, 10, QLatin1Char('0'))
                             .arg(t.time().second(), 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1/%2_%3_%4_%5%6").arg(folder).arg(sequence).arg(name).arg(hit.Channel(mode) + 1).arg(time, QStringLiteral(".jpg"));
}

QByteArray exportThread::VideoTarget(const QString& folder, int format)
{
    static const char* formats[] = {"mp4", "dav", "avi"};
    const QByteArray local = QFile::encodeName(folder);
    // A folder the engine would have to cut fails instead of writing somewhere else.
    if (local.isEmpty() || local.size() > 255)
        return QByteArray();
    return QByteArray("filew://local/type=rec&format=") + formats[format >= 0 && format <= 2 ? format : 0] +
           "&pathname=" + local;
}

int exportThread::Run()
{
    int sequence = 1;
    for (const FaceHitRef& hit : m_hits) {
        if (m_stop.IsSet())
            continue;
        if (!hit)
            continue;
        const int channel = hit->Channel(m_mode);
        const quint64 bit = channel >= 0 && channel < 64 ? quint64(1) << channel : 0;
        const bool searched = (m_mask & bit) != 0;
        if ((m_kinds & 2) && !searched) {
            ++m_fail;
            ++sequence;
        } else if (m_kinds & 2) {
            const QString path = PictureName(m_folder, sequence, *hit, m_mode);
            qCDebug(lcFaceSearch) << "face export picture" << path;
            QFile file(path);
            // The name never leaves the folder; anything else is refused.
            const bool inside = QFileInfo(path).absoluteDir() == QDir(m_folder);
            if (!inside || !file.open(QIODevice::WriteOnly)) {
                ++m_fail;
                qCDebug(lcFaceSearch, "File open error = %d", int(file.error()));
            } else {
                if (file.write(hit->picture) == -1)
                    ++m_fail;
                else
                    ++m_success;
                file.close();
            }
            ++sequence;
        }
        if (m_kinds & 1) {
            if (!(m_clipMask & bit) || !ExportVideo(*hit)) {
                if (!m_stop.IsSet())
                    ++m_fail;
            }
        }
        emit progress(false, m_success, m_fail);
    }
    emit progress(true, m_success, m_fail);
    return 0;
}

// True when the clip was written (a stop request ends without counting: caller checks).
bool exportThread::ExportVideo(const FaceHit& hit)
{
    const int channel = hit.Channel(m_mode);
    m_param.Clear();
    m_param.SetMediaType(1);
    const CKelTime start(hit.Time(m_mode).addMSecs(-5000));
    const CKelTime end(hit.Time(m_mode).addMSecs(5000));
    m_param.SetTimeS(start);
    m_param.SetTimeE(end);
    m_param.SetStreamType(0);
    m_param.SetChannelMask(0, quint64(1) << channel);
    m_param.SetRecordType(0xffff);
    m_files.RemoveAll();
    KelMediaSearch(m_url.GetBuffer(), &m_param, &m_files, 0, nullptr, nullptr);
    if (m_files.GetCount() == 0)
        return false;
    const QByteArray target = VideoTarget(m_folder, m_format);
    if (target.isEmpty())
        return false;
    // Only the window around the hit is written.
    for (int i = 0; i < m_files.GetCount(); ++i) {
        CKelFileDesc* d = m_files.GetAt(i);
        if (d->GetTimeS().GetTimeMS() < start.GetTimeMS())
            d->SetTimeS(start);
        if (d->GetTimeE().GetTimeMS() > end.GetTimeMS())
            d->SetTimeE(end);
    }
    KEL_DOWNLOAD download = nullptr;
    if (KelDownloadOpenFile(&download, target.constData(), &m_files) != 0)
        return false;
    if (KelDownloadStart(download) != 0) {
        KelDownloadClose(download);
        return false;
    }
    bool ok = false;
    while (!m_stop.IsSet()) {
        int status = 0, error = 0, percent = 0;
        KelDownloadGetProgress(download, &status, &error, &percent);
        if (error < 0)
            break;
        if (status & 0x20) {
            ok = true;
            ++m_success;
            break;
        }
        m_stop.Wait(200);
    }
    KelDownloadStop(download);
    KelDownloadClose(download);
    return ok || m_stop.IsSet();
}

#include "EncryptedPackWorker.h"

#include "DownloadRecManager.h"

#include <SightInfra/NotifierManager.h>

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QStringList>

#include <thread>

EncryptedPackWorker::EncryptedPackWorker(std::vector<ZipEncryptor::Entry> entries, std::vector<int64_t> taskIds,
                                         QByteArray archivePath, QByteArray password)
    : m_entries(std::move(entries))
    , m_taskIds(std::move(taskIds))
    , m_archivePath(std::move(archivePath))
    , m_password(std::move(password))
{
}

EncryptedPackWorker::~EncryptedPackWorker()
{
    WipeBytes(m_password);
}

void EncryptedPackWorker::Start(EncryptedPackWorker* worker)
{
    std::thread([worker] {
        worker->Run();
        delete worker;
    }).detach();
}

void EncryptedPackWorker::Run()
{
    QString error;
    const int result = ZipEncryptor::CreateEncryptedZip(m_entries, m_archivePath, m_password, &error);
    WipeBytes(m_password);
    const QString archive = QString::fromUtf8(m_archivePath);
    QFile::remove(archive + QStringLiteral(".part"));
    bool removedAll = true;
    QStringList sources;
    for (const ZipEncryptor::Entry& e : m_entries)
        sources << QString::fromUtf8(e.sourcePath);
    if (result == 0) {
        for (const QString& source : sources) {
            if (!QFile::remove(source)) {
                error = source;
                removedAll = false;
                break;
            }
        }
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    const bool packed = result == 0 && removedAll && error.isEmpty();
    const std::vector<int64_t> ids = m_taskIds;
    QMetaObject::invokeMethod(app, [ids, packed] {
        if (DownloadRecManager* engine = DownloadRecManager::Existing())
            engine->MarkPacked(ids, packed);
    }, Qt::QueuedConnection);
    const int outcome = result != 0 ? 2 : (removedAll ? 0 : 3);
    QMetaObject::invokeMethod(app, [outcome, archive] { Report(outcome, archive); }, Qt::QueuedConnection);
}

void EncryptedPackWorker::Report(int outcome, const QString& archivePath)
{
    auto tr = [](const char* key) { return QCoreApplication::translate("DownloadRecManager", key); };
    INFRA::NotifierManager* n = INFRA::NotifierManager::instance();
    switch (outcome) {
    case 0:
    {
        QString text = tr("K11991_EncryptRecording_EncryptedRecordingZIPCreated");
        if (text.contains(QLatin1String("%1")))
            text = text.arg(archivePath);
        n->notify(tr("K4712_Success"), text, 0, QStringLiteral("#"));
        break;
    }
    case 1:
        n->notify(tr("K4711_Fail"), tr("K11994_EncryptRecording_ARecordingFileMissing"), 1, QStringLiteral("#"));
        break;
    case 2:
        n->notify(tr("K4711_Fail"), tr("K11993_EncryptRecording_FailedCreateEncryptedRecording"), 1, QStringLiteral("#"));
        break;
    default:
        n->notify(tr("K4711_Fail"), tr("K11992_EncryptRecording_RawRecordingFileCannotRemoved"), 1, QStringLiteral("#"));
        break;
    }
}

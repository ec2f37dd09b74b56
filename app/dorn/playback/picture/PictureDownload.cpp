#include "PictureDownload.h"

#include "CDisplayManager.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelBase.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDownload.h>
#include <SightCore/VMSDataTypes.h>

#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>

void AddSubDeviceAuth(const IVMSDataDEV* dev, CKelFileDesc* desc)
{
    if (!dev || !desc || !dev->GetSubDevPwd())
        return;
    QString password;
    if (!dev->CheckSubDevList(desc->GetChannelNum(), false, &password) || password.isEmpty())
        return;
    const QByteArray uri = desc->GetUri().ToByteArray();
    if (!uri.contains("/cloudid="))
        return;
    desc->SetUri(CKelString(CDisplayManager::WithCloudCredentials(uri, dev->GetUser(), password)));
}

// ---- slide-show downloads ----

PicDownloadThread::PicDownloadThread(QObject* target) : CKelThread(nullptr, 0, 30), m_target(target)
{
}

PicDownloadThread::~PicDownloadThread()
{
    ThreadStop();
}

int PicDownloadThread::PushPicture(const PictureDownloadItem& item)
{
    std::lock_guard<std::mutex> l(m_lock);
    m_queue.append(std::make_shared<PictureDownloadItem>(item));
    return 0;
}

void PicDownloadThread::ClearPictures()
{
    std::lock_guard<std::mutex> l(m_lock);
    m_queue.clear();
}

void PicDownloadThread::LeavePage()
{
    std::lock_guard<std::mutex> l(m_lock);
    m_queue.clear();
    ++m_serial;
}

int PicDownloadThread::QueuedCount() const
{
    std::lock_guard<std::mutex> l(m_lock);
    return m_queue.size();
}

int PicDownloadThread::Run()
{
    if (!IsRunning())
        return 0;
    while (IsRunning()) {
        if (CKelMessageT* m = KelGetMessage(1)) {
            if (m->Command == KEL_MSG_QUIT)
                break;
        }
        std::shared_ptr<PictureDownloadItem> item;
        unsigned serial = 0;
        {
            std::lock_guard<std::mutex> l(m_lock);
            if (!m_queue.isEmpty())
                item = m_queue.takeFirst();
            serial = m_serial;
        }
        if (!item) {
            KelSleepMS(100);
            continue;
        }
        CPacket* packet = nullptr;
        const int rc = Download(*item, &packet, serial);
        if (rc == 1) // not opened or not started: nothing to report
            continue;
        // A picture of a page that is no longer shown would land in a cell of the page shown now.
        bool current;
        {
            std::lock_guard<std::mutex> l(m_lock);
            current = serial == m_serial;
        }
        const QString uri = item->desc.GetUri().ToQString();
        QObject* target = m_target.data();
        if (!current || !target ||
            !QMetaObject::invokeMethod(target, "SigFileDl", Qt::DirectConnection, Q_ARG(int, rc), Q_ARG(int, item->cell),
                                      Q_ARG(QString, uri), Q_ARG(void*, packet))) {
            if (packet)
                packet->Release();
        }
    }
    return 0;
}

int PicDownloadThread::Download(const PictureDownloadItem& item, CPacket** packet, unsigned serial)
{
    CKelFileDesc copy = item.desc;
    {
        CVMSApplication* app = CVMSApplication::GetInstance();
        DORN_HANDLE h = app ? app->GetServerHandle() : nullptr;
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        if (h && DornGetDev(h, unsigned(item.desc.devId), dev.Get()) == 0)
            AddSubDeviceAuth(dev.Get(), &copy);
    }
    KEL_DOWNLOAD dl = nullptr;
    CPacket* picture = nullptr;
    if (KelDownloadOpenPicture(&dl, &picture, &copy) != 0)
        return 1;
    const char* key = item.desc.streamKey.GetBuffer();
    KelDownloadSetKey(dl, key, key, key);
    if (KelDownloadStart(dl) != 0) {
        KelDownloadClose(dl);
        return 1;
    }
    QElapsedTimer watch;
    watch.start();
    int rc = 0;
    for (;;) {
        int status = 0, end = 0, progress = 0;
        if (KelDownloadGetProgress(dl, &status, &end, &progress) != 0) {
            rc = -1;
            break;
        }
        if (end != 0) {
            rc = end;
            break;
        }
        if (status & 0x20) {
            rc = 0;
            if (picture) {
                picture->AddRef();
                *packet = picture;
            }
            break;
        }
        // Given up as soon as its page is left: the next page's pictures wait behind it.
        if (watch.elapsed() > PictureTimeoutMs || IsStopRequested() || serial != m_serial) {
            rc = -1;
            break;
        }
        KelSleepMS(50);
    }
    KelDownloadStop(dl);
    KelDownloadClose(dl);
    return rc;
}

// ---- file downloads ----

PictureFileDownloadJob::PictureFileDownloadJob(const QString& target, CKelFileDescList* files, const CKelString& key, const QString& openPath)
    : m_target(target), m_files(files), m_key(key), m_openPath(openPath)
{
}

int PictureFileDownloadJob::Run(const std::atomic<bool>* cancel, int stallMs)
{
    KEL_DOWNLOAD dl = nullptr;
    if (!m_files || KelDownloadOpenFile(&dl, QFile::encodeName(m_target).constData(), m_files.get()) != 0)
        return -1;
    const char* key = m_key.GetBuffer();
    if (KelDownloadSetKey(dl, key, key, key) != 0 || KelDownloadStart(dl) != 0) {
        KelDownloadClose(dl);
        return -1;
    }
    int rc = -1;
    int lastProgress = -1;
    QElapsedTimer stall;
    stall.start();
    for (;;) {
        int status = 0, end = 0, progress = 0;
        if (KelDownloadGetProgress(dl, &status, &end, &progress) != 0)
            break;
        if (end != 0) {
            rc = end;
            break;
        }
        if (status & 0x20) {
            rc = 0;
            break;
        }
        if (progress != lastProgress) {
            lastProgress = progress;
            stall.restart();
        }
        if ((cancel && cancel->load()) || stall.elapsed() > stallMs)
            break;
        // Short steps, so a view that closes ends the job at once.
        KelSleepMS(50);
    }
    KelDownloadStop(dl);
    KelDownloadClose(dl);
    return rc;
}

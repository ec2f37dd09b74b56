#pragma once

// The picture side's downloads. A searched picture is a PictureFileDesc: the engine's file
// descriptor plus where it is saved, the device's address and key, its result row and device.
// PicDownloadThread fetches queued pictures one after the other into memory for the slide
// show and hands each to its target's SigFileDl(int result, int cell, QString uri, void* packet)
// signal, queued to the UI thread with one packet reference. PictureFileDownloadJob saves the
// selected pictures as files into one folder and reports once.

#include <KelBase/CKelString.h>
#include <KelBase/CKelThread.h>
#include <KelFSBase/KelFSBase.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class CPacket;
class IVMSDataDEV;

class PictureFileDesc : public CKelFileDesc
{
public:
    QString localPath;     // folder + "/" + save file name
    CKelString devAddress; // the address, or the cloud id of a cloud device
    CKelString streamKey;  // the device's access key, the download key
    int row = 0;
    int devId = 0;
};

struct PictureDownloadItem
{
    int cell = 0;
    PictureFileDesc desc;
};

// Puts the sub-device credentials of the descriptor's channel into a cloud URI: "/authen=<user>&
// <password>" right before "/cloudid=", replacing an authen part there. URIs without
// "/cloudid=", devices without a sub-device password and channels without one stay as they
// are. The resulting URI goes only to the media engine, never to a log or the screen.
void AddSubDeviceAuth(const IVMSDataDEV* dev, CKelFileDesc* desc);

class PicDownloadThread : public CKelThread
{
public:
    // At most this long for one picture.
    static constexpr int PictureTimeoutMs = 10000;

    explicit PicDownloadThread(QObject* target);
    ~PicDownloadThread() override;

    int PushPicture(const PictureDownloadItem& item);
    // Drops the pictures still queued; the one being fetched still reports.
    void ClearPictures();
    // Drops the pictures still queued and the result of the one being fetched, which is given up:
    // they were asked for a page no longer shown, whose cells show others now.
    void LeavePage();
    int QueuedCount() const;

protected:
    int Run() override;

private:
    // One item: the result, and the picture (one reference) when complete.
    int Download(const PictureDownloadItem& item, CPacket** packet, unsigned serial);

    mutable std::mutex m_lock;
    QList<std::shared_ptr<PictureDownloadItem>> m_queue;
    // Counts the pages left: an item taken before the last one reports nothing.
    std::atomic<unsigned> m_serial{0};
    QPointer<QObject> m_target;
};

// Saves the pictures of one device (the descriptors, each with its URI ready for the engine)
// into target's folder with the device's key. Run reports through report's
// signalDownloadMsg(int, QString) once: 0 and the open path when done, the engine's end code,
// or -1 (open or start failed, the progress call failed, cancelled, or no progress for stallMs).
class PictureFileDownloadJob
{
public:
    PictureFileDownloadJob(const QString& target, CKelFileDescList* files, const CKelString& key, const QString& openPath);

    // The outcome, without reporting (the caller combines several devices' jobs).
    int Run(const std::atomic<bool>* cancel, int stallMs);
    const QString& OpenPath() const { return m_openPath; }

private:
    QString m_target;
    std::shared_ptr<CKelFileDescList> m_files;
    CKelString m_key;
    QString m_openPath;
};

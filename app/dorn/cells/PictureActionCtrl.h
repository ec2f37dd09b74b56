#pragma once

// The model and worker behind one picture cell: the result of one picture search over a set of
// channel requests (a list of pictures per request), the picture on show, and the blocking
// searches, fetches, steps and downloads that the cell runs as background tasks.
//
// Tasks run on pool threads while Reset runs on the UI thread, so every use of the requests,
// the lists and the current picture happens under the controller's lock; the network work itself
// runs outside it on copies, and a search only puts its result in place when no reset or newer
// search came in meanwhile.

#include "PlaybackRequest.h"

#include <KelFSBase/KelFSBase.h>

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>

#include <KelBase/CPacket.h>
class IVMSDataCHN;
class IVMSDataDEV;
class IVMSDataGRP;

// One request's picture list as it leaves the controller: borrowed from the controller (valid
// until its next search or reset), or owned by the download it is handed to.
struct PictureListEntry
{
    int index = 0;
    CKelFileDescList* list = nullptr;
    QString name;
};

class PictureActionCtrl : public QObject
{
    Q_OBJECT
public:
    explicit PictureActionCtrl(QObject* parent = nullptr);
    ~PictureActionCtrl() override;

    int OpenPictures(const PlaybackRequests& requests);
    int SearchPictures(int index);
    // A fetch without a picture (the device gave none in time) is a failure (-1), not 0.
    int PlayFile(int index, const CKelFileDesc* desc);
    int PlayFirst();
    int PlayNext();
    int PlayPrev();
    int PlayFileByUrl(int index, const QString& url);
    int GetFileLists(QVector<PictureListEntry>& out);
    int GetDownloadAddress(QString& out);
    // -1 when any list failed (each failure is also reported by sigErrorReported), else 0.
    int DownloadFiles(const QVector<PictureListEntry>& entries, const QString& target);
    int DownloadFile(int index, const CKelFileDescList* list, const QString& target);
    void Reset();
    void Stop();
    bool CheckReady(int index);

    IVMSDataDEV* GetDevice(int index);
    IVMSDataCHN* GetChannel(int index);
    IVMSDataGRP* GetGroup(int index);
    QString GetName(int index);

    // Ends a running file download early (the cell's destructor must not wait for the device).
    void CancelDownloads() { m_cancel = true; }
    // Clears an earlier cancel: called where a download is queued, so that a cancel made before
    // the worker starts still stops it.
    void ArmDownloads() { m_cancel = false; }
    // A file download that takes longer than this is given up (client setting
    // "Devices/PictureDownloadStallSeconds", 120 unless set).
    static int DownloadTimeLimitMs();

    // For checks: the URI of the picture last chosen.
    QString CurrentUri();

signals:
    void sigCloseWnd();
    void sigPlayFileDesc(int index, QString fileUrl);
    void sigPacketAlready(int status, CPacket* packet);
    void sigErrorReported(int err, QString name);

private:
    struct Access;
    bool Request(int index, PlaybackRequest* out);
    int AccessOf(int index, Access* a);
    // Makes the descriptor at (list, pos) current and shows it.
    int Show(int list, const CKelFileDesc& desc);

    QMutex m_lock{QMutex::Recursive};
    PlaybackRequests m_requests;
    CKelFileDesc m_current;
    QVector<CKelFileDescList*> m_lists;
    // Bumped by every reset and search, so that a search that was overtaken drops its result.
    quint64 m_generation = 0;
    std::atomic<bool> m_cancel{false};
};

Q_DECLARE_METATYPE(CPacket*)

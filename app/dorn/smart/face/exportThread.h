#pragma once

#include "smart/face/FaceHit.h"

#include <KelBase/CKelEvent.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelThread.h>
#include <KelFSBase/KelFSBase.h>

#include <QObject>

// Writes the hits of a face search to a folder on a worker thread: each snapshot as a .jpg,
// and the recording from 5 s before to 5 s after each hit as a clip. Counts per file.
class exportThread : public QObject, public CKelThread
{
    Q_OBJECT
public:
    exportThread();
    ~exportThread() override;

    // kinds: 1 video, 2 pictures; format 0 mp4, 1 dav, 2 avi. searchedMask: the channels of the
    // search (bit n: channel index n); a hit outside it, or at an index of 64 or more, fails.
    // clipMask: the channels whose clips may be written (the download right); others fail.
    void StartExport(const FaceHitList& hits, int mode, const QString& folder, const CKelString& deviceUrl, int kinds,
                     int format, quint64 searchedMask = ~quint64(0), quint64 clipMask = ~quint64(0));
    void RequestStop() { m_stop.Set(); }

    // The picture file name of a hit (sequence number from 1); the name text made safe for a file.
    static QString PictureName(const QString& folder, int sequence, const FaceHit& hit, int mode);
    // The write target of the clips; empty when the folder does not fit the engine's 255 bytes.
    static QByteArray VideoTarget(const QString& folder, int format);

signals:
    void progress(bool end, int success, int fail);

protected:
    int Run() override;

private:
    bool ExportVideo(const FaceHit& hit);

    FaceHitList m_hits;
    int m_mode = -1;
    int m_success = 0, m_fail = 0;
    QString m_folder;
    IKelFSSearchParam m_param{1};
    CKelFileDescList m_files{true};
    CKelString m_url;
    CKelEvent m_stop{true, false};
    int m_kinds = 0;
    int m_format = 0;
    quint64 m_mask = ~quint64(0);
    quint64 m_clipMask = ~quint64(0);
};

/*
 * Holds what a download's thread and its callers share: counters and result under mutex, the
 * notice receivers under cbMutex, and an abort flag that the FFmpeg interrupt hook reads too.
 * Account turns running byte totals into a bitrate, OutputPath builds the name to write to, and
 * End settles the result under the lock before it sends the last notice. Stop raises the flag and
 * waits for the thread, so the object outlives its run.
 */
#pragma once

// The state of one download (its source, target, progress and notices) and the runs its thread
// makes: a list of files (KelDownloadFiles.cpp), a live stream, a picture and pictures to a
// folder (KelDownload.cpp). Private to the engine's download.

#include <KelCore/KelDownload.h>

#include "KelMediaInternal.h"
#include "KelPlayerImpl.h"

#include <KelBase/CKelMsg.h>
#include <KelBase/CPacket.h>
#include <KelFSBase/KelFSBase.h>
#include <Platform/Platform.h>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kelmedia::download {

inline bool IsPictureFormat(const CKelString& format)
{
    return format.ToByteArray() == "jpg";
}

// The match is case-sensitive, and null means no muxer, as for "jpg". A "dav" target is written as
// Matroska, while OutputPath still ends the name with the target's own format.
inline const char* MuxerOf(const CKelString& format)
{
    const QByteArray f = format.ToByteArray();
    if (f == "dav")
        return "matroska";
    if (f == "avi")
        return "avi";
    if (f == "mp4")
        return "mp4";
    return nullptr;
}

enum Kind { KindFile, KindLive, KindPicture };

class DownloadImpl
{
public:
    Kind kind = KindFile;
    KelLocalTarget target;
    CKelFileDescList list{true};
    std::string url;
    CKelFileDesc pictureDesc;
    CPacket** pictureOut = nullptr;
    std::string keys[3];
    std::string targetText;
    // Test entry: fixed progress values in place of the transfer's own.
    bool injected = false;
    int injStatus = 0, injEnd = 0, injPercent = 0, injBitrate = 0;
    int64_t injBytes = 0;

    std::mutex mutex;
    int status = 0x01;
    int endCode = 0;
    int progress = 0;
    int64_t bytes = 0;
    int bitrate = 0;
    QString lastFile;

    // Recursive, so a callback that leads to another Notify on the same thread does not block
    // itself. The list must not change while Notify loops over it.
    std::recursive_mutex cbMutex;
    std::vector<std::pair<void*, KelCallbackFn>> callbacks;

    std::thread thread;
    std::atomic<bool> abort{false};
    Interrupt irq;

    DownloadImpl() { irq.abort = &abort; }
    ~DownloadImpl() { Stop(); }

    // Must not run on the download's own thread, which cannot join itself. A second call does
    // nothing more, and abort stays set afterwards.
    void Stop()
    {
        abort = true;
        if (thread.joinable())
            thread.join();
    }

    void Notify(unsigned code, int status, void* param0)
    {
        std::lock_guard<std::recursive_mutex> l(cbMutex);
        CKelMsg msg(status, param0);
        for (const auto& cb : callbacks)
            cb.second(cb.first, code, this, nullptr, &msg);
    }

    void End(int code)
    {
        {
            std::lock_guard<std::mutex> l(mutex);
            endCode = code;
            // Only bit 0x01 of the earlier status survives: 0x01 becomes 0x21 on success and 0x41
            // with any other code.
            status = (status & 0x01) | (code == 0 ? 0x20 : 0x40);
            if (code == 0 && kind != KindLive)
                progress = 100;
        }
        // Sent once mutex is released: it is not recursive, so a callback that locks it to read
        // the state would otherwise hang.
        Notify(KelNotice::DownloadEnd, code, nullptr);
    }

    // The caller keeps windowStart and windowBytes between calls; written is the total so far, not
    // an increment. 500000 new bytes in a window of 2000 ms give 500000 * 8 * 1000 / 2000 =
    // 2000000 bits per second.
    void Account(int64_t written, int64_t& windowStart, int64_t& windowBytes)
    {
        const int64_t now = NowMs();
        std::lock_guard<std::mutex> l(mutex);
        bytes = written;
        if (bitrate == 0 && now > windowStart) {
            // Until the first whole second: the rate so far.
            bitrate = int((written - windowBytes) * 8 * 1000 / (now - windowStart));
        }
        if (now - windowStart >= 1000) {
            bitrate = int((written - windowBytes) * 8 * 1000 / std::max<int64_t>(1, now - windowStart));
            windowStart = now;
            windowBytes = written;
        }
    }

    // With the file name "gate.dav", format "mp4" and segment 2, the "dav" ending is dropped and
    // the result is "gate_2.mp4" in the target's folder. Segment 0 adds no number.
    QString OutputPath(int segment, const CKelFileDesc* desc) const
    {
        CKelString name;
        CKelFileDesc d = desc ? *desc : CKelFileDesc();
        if (!desc) {
            CKelTime now(false);
            d.SetTimeS(now);
            d.SetTimeE(now);
        }
        // With the target, so that the descriptor's save name keeps the target's extension.
        KelFSFileNameBuildFile(&d, targetText.empty() ? nullptr : targetText.c_str(), nullptr, nullptr, &name);
        QString file = target.filename.IsEmpty() ? name.ToQString() : target.filename.ToQString();
        // Keeps the last path component only, so a name that carries folders still lands in the
        // target's own folder.
        file = QFileInfo(file).fileName();
        const QString ext = target.format.ToQString();
        if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String(".."))
            file = QStringLiteral("record");
        QString base = QFileInfo(file).suffix().toLower() == ext ? QFileInfo(file).completeBaseName() : file;
        if (QFileInfo(base).suffix().toLower() == QLatin1String("dav"))
            base = QFileInfo(base).completeBaseName();
        if (segment > 0)
            base += QStringLiteral("_%1").arg(segment);
        // A Windows folder ("c:/Record/...") goes to its place on this platform.
        return QDir(Platform::LocalFolder(target.pathname.ToQString())).filePath(base + QStringLiteral(".") + ext);
    }

    void RunFiles();
    void RunLive();
    void RunPicture();
    void RunPictureFiles();
    int FetchJpeg(const CKelFileDesc& desc, QByteArray* jpeg);
};

} // namespace kelmedia::download

#pragma once

// Record and event searches of one channel, against the device through the media engine and the
// recording server, and the open of the found files for playback. Results: 0; -4 a bad request;
// -11 every source failed or found nothing; the engine's codes of a playback open unchanged.
// The device's CGI search is not offered by this build's device layer: a request that asks for
// it goes on with the other sources.

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelBase/IKelCallback.h>
#include <KelCore/KelMedia.h>

#include <QByteArray>
#include <QList>
#include <QVector>

#include <functional>

class CKelFileDescList;
class IFSSearchEvtParam;
class IKelEventList;
class IKelFSSearchParam;

struct RecordSearchRequest
{
    int sources = 1;    // bit 0 the device through the engine, bit 1 the recording server
    int mediaType = 1;  // 1 recordings, 2 pictures
    int channel = 0;    // 1..256
    int streamType = 0; // 0 main, 1 sub
    bool useCgi = false;
    CKelTime start, end;
    CKelString deviceUrl;
    CKelString key1, key2, key3;
    CKelString recorderUrl;
    CKelString cgiUrl;
    CKelString recorderChannelId;
    CKelString user, password;
    void* context = nullptr;
    KelCallbackFn function = nullptr;

    int FillParam(IKelFSSearchParam* param) const;
};

struct EventSearchRequest : RecordSearchRequest
{
    int channelCount = 0;
    unsigned eventMask = 0;
    bool perMask = false;
    QVector<unsigned> masks;

    int FillParam(IFSSearchEvtParam* param) const;
    int Search(IKelEventList* out) const;
};

// A search by drawn area over the device's recordings of a day, through its CGI. mode 0 a line,
// 1 a rectangle (area: x1, y1, x2, y2 in thousandths of the picture, four little-endian 32-bit
// values), 2 the whole picture by object kind.
struct SmartSearchRequest
{
    int channel = 0; // 1-based
    int mode = 0;
    QByteArray area;
    CKelTime start;
    CKelTime end;
    CKelString cgiUrl; // with the device's account

    // marks: 86400 bytes, one per second of the start's day. Modes 0 and 1 set bit 0 of every
    // second with a hit; mode 2 sets bits 0 to 3 for any object, a human, a vehicle and a
    // bicycle. The result is that of the last search call (0 for another mode).
    int Search(unsigned char* marks) const;
};

namespace MediaHelper {
// Appends the found descriptors: 0, or -11.
int SearchRecords(const RecordSearchRequest& request, CKelFileDescList* out);
// Searches into list and plays it from the request's start, forward. The task slot is filled
// with a new task when empty. On failure a player already made is left in *player, for the
// caller to close with CloseFailedPlayback once it holds no lock that the request's callback
// takes (the player may be delivering its first notice); the task stays for its owner.
int OpenRecordPlayback(KEL_PLAYER* player, KEL_TASK* task, void* window, const RecordSearchRequest& request,
                       CKelFileDescList* list);
// Lets the request's callback go and closes the player; *player is null after.
void CloseFailedPlayback(KEL_PLAYER* player, const RecordSearchRequest& request);
// The sources of an instant playback in turn: the device first, then the recording server when
// the device found nothing (a device that keeps no recordings of the last minutes still answers
// its search). recorderUrl, when given, is asked for the server's address only when the request
// has none and the device found nothing (it may ask the store). 0 with the files in list and the
// source that found them in found (1 device, 2 recording server); -11 when no source found one.
// Blocks on the sources: never on the UI thread.
int SearchInstantRecords(const RecordSearchRequest& request, const std::function<CKelString()>& recorderUrl,
                         CKelFileDescList* list, int* found = nullptr);
// Plays found files from start, forward, in a player made beforehand in a play task of its own
// (where its window lives). On success base gets the first file's start and starts/ends each
// file's span in seconds from it; on failure the player is left for its maker to close. Blocks
// on the source: never on the UI thread.
int PlayInstantRecords(KEL_PLAYER player, CKelFileDescList* list, const char* key, const CKelTime& start,
                       CKelTime* base, QList<int>* starts, QList<int>* ends);
} // namespace MediaHelper

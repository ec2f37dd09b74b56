#pragma once

// Downloads and local recordings: remuxing (no re-encoding) of record files or a live stream
// into local files.
//
// Targets: "filew://local/type=rec&format=<dav|avi|mp4>&pathname=<folder>[&filename=<name>]
// [&time=<seconds per file>][&merge=true]"; pictures: "filew://local/type=pic&format=jpg&pathname=
// <folder>", a list of picture descriptors written as one JPEG each (named after the descriptor). "dav" is the suite's own record container: Matroska
// (written with one-second clusters). It takes every codec the engine plays, keeps the record's
// start time in its tags, and a file cut off at any point (power loss, full disk, a killed
// program) still plays up to the last complete cluster, which an mp4 without its index does not.
//
// A Windows folder ("c:/Record/Download") is mapped to its place in the user's folders
// (Platform::LocalFolder), as are snapshot targets.
//
// Files are written as "<name>.part" and renamed to "<name>" only when complete, so a partial
// file is never taken for a finished one; a failed download leaves its ".part" file. An
// existing file is never overwritten: the name gets " (1)", " (2)" ... instead.
//
// Progress (KelDownloadGetProgress(dl, &status, &endCode, &progress)), one rule for every caller:
//   status   0x01 opened, 0x10 running, 0x20 complete (every file written and renamed),
//            0x40 ended in failure
//   endCode  0 while running and after a complete end; the failure's code once it failed
//            (-22 disk full, -2 time-out, -121 stream lost, -50 write failed ...). Callers poll
//            until endCode != 0 or status has 0x20.
//   progress 0..100 (a live recording stays at 0)
// The call itself fails (-4) only for a null handle.
//
// A record file streamed from a device (rtsp playback address) whose stream ends more than two
// seconds before the span of its descriptor ends was cut short (device offline, connection
// lost): the download ends with -121 and no finished file. A device that does not answer ends
// the download (status 0x40) with its open code (-2 time-out, a refused connection ...) at the
// first progress query after the attempt; it never ends clean.
//
// Without "&filename=" the file is named after the first descriptor's save name
// (CKelFileDesc::SetSaveFileName), else after channel and times.

#include <KelCore/KelMedia.h>

class CKelFileDesc;
class CKelFileDescList;
class CPacket;

int KelDownloadOpenFile(KEL_DOWNLOAD* dl, const char* target, const CKelFileDescList* list);
// Records the live stream at url; "&time=" starts a new file every that many seconds (at the
// next key frame); the files are "<name>", "<name>_1", "<name>_2" ... A recording runs until
// KelDownloadStop. "&maxbytes=<n>" caps each file: a write past it ends the recording as a full
// disk (-22) and leaves the ".part" file as it is (it plays up to its last whole cluster).
int KelDownloadOpenLive(KEL_DOWNLOAD* dl, const char* target, const char* url);
// Fetches the picture the descriptor names (a JPEG file or the first video frame of a record
// file, as JPEG); once complete, *picture receives the packet (one reference for the caller).
int KelDownloadOpenPicture(KEL_DOWNLOAD* dl, CPacket** picture, const CKelFileDesc* desc);
int KelDownloadAttachStream(KEL_DOWNLOAD dl, void* context, KelCallbackFn fn);
int KelDownloadDetachStream(KEL_DOWNLOAD dl, void* context, KelCallbackFn fn);
int KelDownloadSetKey(KEL_DOWNLOAD dl, const char* k1, const char* k2, const char* k3);
int KelDownloadStart(KEL_DOWNLOAD dl);
// Ends the work and joins its thread; a live recording closes its file as complete, a file
// download stopped before its end ends with -121 and keeps only its ".part" file. Stop and
// Close from a notice of the same download are refused (-9).
int KelDownloadStop(KEL_DOWNLOAD dl);
// Stops when still running and frees the handle; null is accepted (-4).
int KelDownloadClose(KEL_DOWNLOAD dl);
int KelDownloadGetProgress(KEL_DOWNLOAD dl, int* status, int* endCode, int* progress);
int KelDownloadGetProgressEx(KEL_DOWNLOAD dl, int* status, int* endCode, int* percent, int64_t* bytesWritten);
int KelDownloadGetBitrate(KEL_DOWNLOAD dl, int* bps);
// Path of the (last) file written complete, empty before.
int KelDownloadGetFileName(KEL_DOWNLOAD dl, char* path, int size);

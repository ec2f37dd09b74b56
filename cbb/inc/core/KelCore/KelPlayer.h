#pragma once

// Players and play tasks of the media engine.
//
// A player plays one source: a stream URL ("rtsp://", "http(s)://", "file://", a plain path) or
// a list of record files (KelPlayerOpenFile). Demuxing, decoding (software, multi-threaded) and
// the conversion to RGB run on the player's own engine thread; the UI thread only paints the
// last converted picture.
//
// The window: a QWidget* cast to void* (KelPlayerWindow), or the native window id of a widget of
// this process (KelPlayerWindowFromNative maps it to that widget). The engine paints the picture
// through an event filter on that widget's paint events (before the widget's own paintEvent, so a
// transparent render view shows it and a cell may paint overlays on top); a null window decodes
// without showing. The widget may be destroyed before the player; the player stops painting.
//
// Calls may come from any thread. Open and OpenFile block until the source answered or the open
// time-out passed (KelCoreSettings) and return the error code; they never hang.
//
// State word (KelPlayerGetState), one rule for every caller:
//   0x01 not running (not started, stopped, or ended: then with 0x20)
//   0x02 opening (connect in progress)
//   0x10 running and not paused
//   0x20 end of data reached
//   0x40 paused (a caller asking "can I resume?" tests 0x40, not 0x20)
//   0x80 the stream failed or the source went offline (with 0x01)
//
// Close sequence: any order of KelPlayerDetachStream, KelPlayerStop, KelPlayerClose and
// KelPlayerDelete is safe. Stop ends and joins the engine thread; Close also closes the source
// (the handle stays valid and may be opened again); Delete does both and frees the handle.
// After Delete the handle is gone: Close or Delete with it again is refused (-4) and harmless
// while the address is not reused, and null is accepted everywhere (-4, nothing done).
// Stop, Close and Delete from a notice of the same player are refused (-9): a player's thread
// cannot wait for itself; Detach from a notice is fine.
//
// Speed codes: 1, 2, 4, 8, 16 = that many times; -2, -4, -8, -16 = 1/2 ... 1/16; 0 = 1.
// Play-back mode: 1 forward, -1 backward (files only; backward shows key frames at the speed).

#include <KelCore/KelMedia.h>

class CKelFileDesc;
class CKelFileDescList;
class CKelString;
class CKelTime;
class CKelFishEyeDewarper;
class QWidget;

void* KelPlayerWindow(QWidget* widget);
void* KelPlayerWindowFromNative(unsigned long long nativeId);

int KelPlayerCreate(KEL_PLAYER* player, void* window, KEL_TASK task);
// flags: 0 = transport from the settings, 1 = RTSP over TCP, 2 = RTSP over UDP.
int KelPlayerOpen(KEL_PLAYER player, const char* url, int flags);
// Plays the descriptors in order (the list is copied, the caller keeps it). "filer://" URIs are
// local files; other URIs are stream URLs.
int KelPlayerOpenFile(KEL_PLAYER player, const CKelFileDescList* list);
int KelPlayerAddFile(KEL_PLAYER player, const CKelFileDescList* list);
int KelPlayerDeleteFile(KEL_PLAYER player, const CKelFileDescList* list);
// Stream keys decrypt encrypted device streams; plain sources ignore them. Kept, never logged.
int KelPlayerSetKey(KEL_PLAYER player, const char* k1, const char* k2, const char* k3);
// Hardware decoding on or off (off at creation). The choice takes effect when the player opens a
// source, and on the source already open while the player has not started; a player that runs
// keeps its decoder until its next source. Without a usable device (KelCoreSettings::
// hwDeviceTypes) the player decodes in software; KelPlayerGetDecoderInfo tells which and why.
int KelPlayerEnableHWDecoder(KEL_PLAYER player, bool enable);
// How the open source is decoded: hardware 1 (text: the device type, e.g. "vaapi") or 0 (text:
// "software: ..." with the reason, e.g. hardware decoding off or the types that failed); text is
// UTF-8, NUL-ended and cut to size (may be null). -9 while no source is open, -4 bad handle.
int KelPlayerGetDecoderInfo(KEL_PLAYER player, int* hardware, char* text, int size);
int KelPlayerAttachStream(KEL_PLAYER player, void* context, KelCallbackFn fn);
int KelPlayerDetachStream(KEL_PLAYER player, void* context, KelCallbackFn fn);
// Draw notices (1101) come on the player's thread once for every picture presented (p1 the
// player), for callers that draw geometry over the picture; the engine draws none itself.
int KelPlayerAttachDraw(KEL_PLAYER player, void* context, KelCallbackFn fn);
int KelPlayerDetachDraw(KEL_PLAYER player, void* context, KelCallbackFn fn);
int KelPlayerStart(KEL_PLAYER player);
int KelPlayerStop(KEL_PLAYER player);
// Tells the engine thread to end and returns without waiting for it: a caller closing many
// players tells them all first, so that their threads end side by side and each Stop, Close or
// Delete after it finds its thread (nearly) gone. Only those may follow; refused (-9) from a
// notice of the same player.
int KelPlayerAbort(KEL_PLAYER player);
int KelPlayerClose(KEL_PLAYER player);
int KelPlayerDelete(KEL_PLAYER player);

// Seek to a time (absolute, the files' own times); null = the start. The first picture shown
// afterwards is the first frame at or after the time.
int KelPlayerSeekTime(KEL_PLAYER player, const CKelTime* time);
int KelPlayerSeekTime(KEL_PLAYER player, const CKelTime& time);
// Go to the file of the list whose URI equals the descriptor's.
int KelPlayerSeekFile(KEL_PLAYER player, const CKelFileDesc* desc);
int KelPlayerSetPlayBackMode(KEL_PLAYER player, int mode);
int KelPlayerPause(KEL_PLAYER player);
int KelPlayerResume(KEL_PLAYER player);
// Next frame while paused (pauses first when running).
int KelPlayerStep(KEL_PLAYER player);
// Next / previous key frame while paused.
int KelPlayerStepI(KEL_PLAYER player);
int KelPlayerStepBackI(KEL_PLAYER player);
int KelPlayerSetSpeed(KEL_PLAYER player, int speed);
// 0 single file, 1 single looped, 2 list (default), 3 list looped.
int KelPlayerSetFilePlayMode(KEL_PLAYER player, int mode);
// Sound output is not built: the choice and volume are kept; 0 when the source has audio,
// -10 when it has none.
int KelPlayerListen(KEL_PLAYER player, int on);
int KelPlayerSetVolume(KEL_PLAYER player, int volume);
// mode 0 fill the window (a square picture, a fisheye lens's circle, keeps its shape: stretched
// it would be an ellipse), 1 a fixed aspect ratio (ratio = width / height), 2 the source's
// aspect ratio, 3 the source's size centred (never larger than the window).
int KelPlayerSetDisplayScale(KEL_PLAYER player, int mode, float ratio);
int KelPlayerEnableShowSmart(KEL_PLAYER player, bool show);
// Live play mode: 1 real time (each picture at once), 2 fluent (each picture held delayMs,
// 0-10000, past its stamp's time so that uneven arrival plays evenly). Other sources ignore it.
int KelPlayerSetPlayMode(KEL_PLAYER player, int mode, int delayMs);
int KelPlayerGetPlayMode(KEL_PLAYER player, int* mode, int* delayMs);
// Main / sub stream of a live stream. stream: 0 automatic (= main), 1 main, 2 sub, 3 third, the
// numbers of the stream addresses' "ids=" item. The rule: the player's URL must hold "&ids="
// (or "?ids="); the digits after it become the stream's number and the player opens that URL
// in place (same handle, window, callbacks, running state). The same stream again: 0, nothing
// done. A URL without the item, a file list: -10. A failed open of the new stream reopens the
// old one and returns the failure. -9 for a stream outside 0..3 or from the player's own
// notice (it cannot wait for itself).
int KelPlayerSwitchStream(KEL_PLAYER player, int stream);
// The URL of another stream of a stream URL by that rule: 0 and out, or -10 without "ids=".
int KelStreamUrlOf(const char* url, int stream, CKelString* out);
// Bits per second of the source over the last second.
int KelPlayerGetBitrate(KEL_PLAYER player, int64_t* bps);
int KelPlayerGetState(KEL_PLAYER player, unsigned* state);
// Time of the picture shown last (absolute; for a stream, wall-clock time of its arrival).
int KelPlayerGetPlaybackTime(KEL_PLAYER player, CKelTime* time);
// Frame number (0-based, in the current file) of the picture shown last, -1 before the first.
int KelPlayerGetFrameIndex(KEL_PLAYER player, int64_t* index);
int KelPlayerRefresh(KEL_PLAYER player, void* window, int flags);
// Freeze painting of window while true (the last picture stays), resume with false.
int KelPlayerShowPause(KEL_PLAYER player, void* window, bool pause);
// Show or hide the picture.
int KelPlayerShow(KEL_PLAYER player, bool show);
// Saves the picture shown last. target: a path, or "filew://local/type=pic&format=jpg|bmp
// &pathname=<folder>&filename=<name>". format 3 JPEG, 35 BMP. An existing file is never
// overwritten: a new name (" (1)", " (2)" ...) is chosen; savedName gets the path written.
// -9 when no picture was shown yet, -50 when the file cannot be written.
int KelPlayerSnapshot(KEL_PLAYER player, int flags, const char* target, CKelString& savedName, int format);
int KelPlayerSnapshot(KEL_PLAYER player, int flags, const char* target, CKelString* savedName, int format);
int KelPlayerOpenFishEyeDewarp(KEL_PLAYER player, CKelFishEyeDewarper* dewarper);
int KelPlayerCloseFishEyeDewarp(KEL_PLAYER player, CKelFishEyeDewarper* dewarper);
// Control bytes through the stream to the device (PTZ of IoT devices). The message is two
// 32-bit words in host order: word 0 the PTZ command, or 4 to stop the move started last;
// word 1 reserved (0). The player's "vesk://" URL names the device (host, port, channel
// "idc=", its user and password; without them the stream key is used as access key) and the
// command goes to it as a device PTZ call. -10 for sources that are not device streams, -9 for
// a message shorter than 8 bytes, else the device's code.
int KelPlayerTransparent(KEL_PLAYER player, int channel, const void* data, int length, int p1, int p2);

// Play tasks keep their players in step. Players created with a task follow its pause, resume,
// speed and mode. With sync on (KelPlayerTaskSync) they also share one clock: every player
// shows the frame of the same instant, and a seek moves all.
int KelPlayerTaskCreate(KEL_TASK* task, int players);
// Players still bound keep playing on their own clocks.
int KelPlayerTaskDelete(KEL_TASK task);
int KelPlayerTaskPause(KEL_TASK task);
int KelPlayerTaskResume(KEL_TASK task);
// time null: keep the position of the first player. on false: players run on their own again.
int KelPlayerTaskSync(KEL_TASK task, const CKelTime* time, bool on);
int KelPlayerTaskSync(KEL_TASK task, const CKelTime& time, bool on);
int KelPlayerTaskSeekTime(KEL_TASK task, const CKelTime& time);
// Speed codes as for a player, except 0: for a task, 0 tells that one of its players closes; the
// other players keep their speed (and a synchronised task's clock goes on from the picture its
// players show). Callers that mean normal speed pass 1.
int KelPlayerTaskSetSpeed(KEL_TASK task, int speed);
// The result is the speed code (1 for a null task). The second form answers 0 and fills speed.
int KelPlayerTaskGetSpeed(KEL_TASK task);
int KelPlayerTaskGetSpeed(KEL_TASK task, int* speed);
int KelPlayerTaskSetPlayBackMode(KEL_TASK task, int mode);

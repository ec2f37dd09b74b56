#pragma once

#include "KelHwDecode.h"
#include "KelMediaInternal.h"
#include "KelPictureBands.h"

#include <KelBase/CKelUrl.h>
#include <KelFSBase/KelFSBase.h>

#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
class CPacket;
class KelFrameSink;
class KelVideoSurface;

namespace kelmedia {

class AudioOut;
class PlayerImpl;

class PlayTaskImpl
{
public:
    explicit PlayTaskImpl(int players) : m_capacity(players) {}
    void Bind(PlayerImpl* p);
    void Unbind(PlayerImpl* p);
    std::vector<PlayerImpl*> Players();
    PlayClock& SharedClock() { return m_clock; }
    bool Synced() const { return m_synced; }
    bool Paused() const { return m_paused; }
    double Rate() const { return SpeedRate(m_speed); }

    std::atomic<bool> m_synced{false};
    std::atomic<bool> m_paused{false};
    std::atomic<int> m_speed{1};

private:
    int m_capacity;
    std::mutex m_mutex;
    std::vector<PlayerImpl*> m_players;
    PlayClock m_clock;
};

std::shared_ptr<PlayTaskImpl> LookupTask(void* handle);

// Decoder threads. A setting above 0 (KelCoreSettings::decodeThreads) is taken as it is. Else a
// live stream smaller than 1280 x 720 decodes on one thread (a camera rarely sends several slices
// a picture, so slice threads would idle), and so does a file whose pictures at the rate they are
// played (`pictureRate` a second, 0 unknown) one thread makes with time to spare (up to 1080p at
// 60 pictures a second): more threads would only add their hand-overs, and a picture that moves
// from core to core finds the caches cold. A faster or larger file or a larger live stream gets
// what the open decoders leave of the cores, at most four and at least one: `held` is the threads
// the other open decoders hold (one for a decoder without threads of its own), `cores` the
// machine's. A file uses frame and slice threads, a live stream slice threads only (frame threads
// delay live pictures). So a large cell or a fast file gets four threads, a wall of cells one
// each, and the threads of all decoders stay within the cores, but for the one thread every
// decoder has.
int DecoderThreads(int setting, bool live, int pixels, int held, int cores, double pictureRate = 0);
// The picture elements a second that one decoder thread makes with time to spare.
constexpr double OneThreadPixelRate = 1920.0 * 1088 * 60;
QString FreeFileName(const QString& path);

class PlayerImpl
{
public:
    PlayerImpl(void* window, std::shared_ptr<PlayTaskImpl> task);
    ~PlayerImpl();

    int OpenUrl(const std::string& url, int flags);
    int OpenList(const CKelFileDescList* list);
    int Start();
    int Stop();
    int Abort();
    // Tells the thread to end (m_mutex held).
    void EndRunLocked();
    int Close();
    // What must be done before the handle is gone, on the caller's thread: no thread of the
    // player runs, no notice, surface call or task reaches anything of the caller's after it,
    // and its decoder's cores count as free. The rest (the decoder's and the source's
    // teardown) is the destructor's, on any thread.
    void PrepareDelete();
    bool OnOwnThread();
    bool DescAt(int index, CKelFileDesc* out);
    // Where a device's file is to be asked for again at a new rate: the picture shown last, or
    // before the first picture the place of the seek asked last or else the place the file was
    // asked from; INT64_MIN while a seek is still to come (it asks at the new rate itself) or
    // nothing was opened.
    int64_t RateRequestAt();
    int SeekTime(int64_t ms);
    int SeekFile(const CKelFileDesc* desc);
    void SetPaused(bool paused);
    int Step(int kind);
    void SetRate(double rate);
    int SetMode(int mode);
    // A file or a list of files (not a live stream): it can play backward.
    bool CanPlayBackward();
    unsigned State();
    QImage LastPicture();
    void Command(const std::function<void()>& fn);
    // Main / sub stream and control bytes (KelPlayerControl.cpp).
    int SwitchStream(int stream);
    int Transparent(const void* data, int length);

    // Guarded by m_mutex unless atomic.
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // The task the player follows; a deleted task lets go of its players (guarded by m_mutex,
    // copied before use so that it outlives the use).
    std::shared_ptr<PlayTaskImpl> m_task;
    std::shared_ptr<PlayTaskImpl> Task();
    PlayClock m_clock;
    CKelFileDescList m_list{true};
    int m_fileIndex = 0;
    // The file of the list that plays has not been named by a file notice since the list was
    // opened: the play loop names it once (a seek or the end of a file may name another first).
    bool m_fileUnreported = false;
    int m_filePlayMode = 2;
    unsigned m_state = 0x01;
    int64_t m_lastMs = 0;
    std::atomic<bool> m_live{false};
    // The current file is a device's record file played over its playback address: seeking and
    // speed reopen it from the wanted second, as the device serves such files.
    std::atomic<bool> m_remoteFile{false};
    std::atomic<int> m_speed{1};
    // The play rate changed: the player's thread sees whether its file's decoder wants other
    // threads for it (RethreadDecoder).
    std::atomic<bool> m_rethread{false};
    std::atomic<bool> m_hwDecoder{false}, m_listen{false}, m_showSmart{false}, m_hasAudio{false};
    std::atomic<int> m_volume{100};
    // Live play mode: 1 real time, 2 fluent (pictures held m_playDelayMs to even out arrival).
    std::atomic<int> m_playMode{1};
    std::atomic<int> m_playDelayMs{0};
    bool m_fluentAnchored = false; // m_mutex
    int64_t m_fluentT0 = 0, m_fluentW0 = 0;
    std::atomic<int64_t> m_bitrate{0};
    // When the last packet came (engine thread writes), and when the player was paused (m_mutex):
    // no packet for StallMs of play time is a stalled stream.
    static constexpr int64_t StallMs = 1500;
    std::atomic<int64_t> m_lastPacketMs{0};
    int64_t m_pausedAtMs = 0;
    std::string m_keys[3];
    bool m_keyOnlyOnce = false;
    bool m_kick = false; // drop the picture waiting for its time
    bool m_hadFrame = false;
    std::unique_ptr<KelVideoSurface> m_surface;
    KelFrameSink* m_dewarper = nullptr; // set under m_dewarpMutex and m_mutex
    std::mutex m_dewarpMutex;           // held while a picture goes to the dewarper; before m_mutex

    std::recursive_mutex m_cbMutex;
    std::vector<std::pair<void*, KelCallbackFn>> m_callbacks;
    std::pair<void*, KelCallbackFn> m_draw{nullptr, nullptr};
    int m_lastPtzCommand = 0; // the move a stop message ends (guarded by m_mutex)

private:
    PlayClock& Clock();
    // retrying: a live source asked again while it waits (failures are not told as 4101).
    int OpenCurrent(const std::string& url, bool retrying = false);
    // A live source whose device has no video for the channel yet: tells the status (2104) and
    // asks again until it plays (true) or the player stops (false). Engine thread.
    bool WaitForSource();
    // fromMs: where in the file to begin (a device's record file is served from there, at the
    // speed's rate); INT64_MIN its start. A device's file is asked up to toMs (INT64_MIN its
    // end), at rate when above 0.
    int OpenFileAt(int index, int64_t fromMs = INT64_MIN, int64_t toMs = INT64_MIN, int rate = 0);
    void CloseSource();
    void Run();
    void HandleFrame(AVFrame* frame);
    bool WaitFor(int64_t t);
    // Fluent live play: holds the picture until its stamp's time plus the play delay (m_mutex held).
    bool WaitFluent(std::unique_lock<std::mutex>& l, int64_t t);
    void Present(const AVFrame* frame, int64_t t);
    // Converts the frame for the surface, when it wants a picture now (player thread).
    void ShowFrame(const AVFrame* frame);
    // The surface asked for its picture again: the last frame converted for it (player thread).
    void RefreshPicture();
    // flags: the swscale filter (SWS_FAST_BILINEAR, SWS_AREA ...).
    static QImage Convert(const AVFrame* f, QSize size, SwsContext** sws, QImage* into, int flags);
    // A picture made for the surface.
    struct Picture
    {
        QImage image;
    };
    // Convert() for a surface: a cell at most half the frame's size is scaled with an area filter.
    QImage ConvertSmall(const AVFrame* f, QSize size, Picture* into);
    // A small cell's picture of a 4:2:0 frame by block averages (null for other frames).
    QImage ConvertAveraged(const AVFrame* f, QSize size, QImage* into);
    int64_t FrameMs(const AVFrame* f) const;
    bool DoSeek();
    bool PlayBackward();
    bool NextFile();
    void EndOfData();
    void EmitFrame(const AVPacket* pkt);
    // url: the message's URL in place of the source's (2116 names the file it moved to).
    void Notify(unsigned code, int status, CPacket* packet, const CKelFileDesc* desc, const CKelUrl* url = nullptr);
    // The URL text notices carry, shared by them while the source stays.
    CKelString NoticeUrlText();
    void NotifyStatus(unsigned code, int status);
    void NotifyFile(int index);

    std::thread m_thread;
    std::atomic<bool> m_abort{false};
    // While the engine thread is in a read (guarded by m_mutex): a stop, and a seek in a device's
    // file (which asks the device again anyway), end the read at once instead of at its next look.
    bool m_inRead = false;
    pthread_t m_runThread{};
    void WakeForSeekLocked();
    // Non-zero while the live source waits: the device's status for the channel (-120 its camera
    // refuses the recorder's password, -122 no camera). Stored 0 only after m_fmt is set.
    std::atomic<int> m_waitStatus{0};
    Interrupt m_irq;
    AVFormatContext* m_fmt = nullptr;
    AVCodecContext* m_dec = nullptr;
    SwsContext* m_sws = nullptr;
    int m_video = -1;
    int64_t m_startPts = 0;
    int64_t m_fileBaseMs = 0;
    std::string m_url, m_currentUrl;
    int m_openFlags = 0;
    bool m_fileMode = false;
    bool m_unpaced = false;
    bool m_ended = false;
    bool m_seekPending = false;
    int64_t m_seekTarget = 0;
    int m_seekFile = -1;
    bool m_seekKeyOnly = false;
    bool m_seekKeyForward = false;
    int64_t m_dropBefore = INT64_MIN;
    int m_stepKind = 0; // 1 show one picture (after a seek), 2 one frame step
    int m_dir = 1;
    // Backward play: the next group holds the pictures before this time (INT64_MAX: from the
    // file's end). Engine thread, set under m_mutex.
    int64_t m_revEnd = INT64_MAX;
    uint64_t m_commands = 0;
    // The sound stream and what plays it while listening (engine thread).
    int m_audio = -1;
    std::unique_ptr<AudioOut> m_audioOut;
    AVFrame* m_lastFrame = nullptr; // guarded by m_mutex
    std::atomic<bool> m_refresh{false}; // the surface wants the last frame's picture
    int m_decoderThreads = 0;           // of the open decoder, counted in the process's total
    // The threads the decoder of the stream wants at the player's rate (player thread).
    int WantedDecoderThreads(const AVStream* st, bool live);
    void RethreadDecoder();
    // The URL of the notices, parsed once (guarded by m_cbMutex).
    std::string m_noticeUrlText;
    CKelUrl m_noticeUrl;
    std::string m_noticeUrlSource;  // what m_noticeUrlString was made from (under m_cbMutex)
    CKelString m_noticeUrlString;   // the URL the notices' packets carry
    SwsContext* m_snapSws = nullptr; // guarded by m_mutex
    Picture m_ring[3];
    // ConvertAveraged's planes and counters (player thread).
    std::vector<uint8_t> m_averaged;
    AverageScratch m_averageScratch;
    // The small cell's averages of the decoder's bands, for the pictures shown as they are
    // (player thread; its decoder's thread while it does not run).
    BandAverages m_bands;
    // After a decoder opened in place of the last (m_dec, opened, before it decodes).
    void TakeBands();
    int m_ringNext = 0;

public:
    // Hardware decoding. AttachHwDecoder readies a decoder before it opens: with a device when
    // the switch is on and one works, else in software with the reason. A new choice
    // (ApplyHwDecoder) takes effect on the open decoder while the player does not run yet.
    void AttachHwDecoder(AVCodecContext* dec, const AVCodec* codec);
    int ApplyHwDecoder(bool enable);
    int DecoderInfo(int* hardware, std::string* text);

private:
    // The device of the open decoder, the frame its pictures are copied to (player thread), and
    // how the open decoder decodes (guarded by m_mutex).
    KelHwDecode m_hw;
    AVFrame* m_hwFrame = nullptr;
    bool m_decodeHw = false;
    std::string m_decodeInfo;
};

// The player of a handle (null for an unknown one).
PlayerImpl* KelPlayerImplOf(KEL_PLAYER h);
// Returns when every player deleted so far is torn down.
void FinishPlayerTeardowns();

// Frame notices' packets made and not yet released by every receiver (the test entry's count).
extern std::atomic<int> g_liveFramePackets;


} // namespace kelmedia

#pragma once

// The seam between the toolkit's video panel and a media engine. The toolkit does not link the
// engine: the application installs a factory (the cell framework installs one on the engine, see
// app/dorn/cells/VideoPanelEngine.h) and every video cell asks it for its players. Without a
// factory the cells show "no video" and PlayLive answers -10.

#include <QByteArray>

#include <functional>
#include <memory>

class QWidget;

namespace INFRA {

// One player of one cell. Calls come from the cell's (UI) thread, except Open and Close of a bound
// player (see Bind), which come from one worker thread at a time, never overlapping other calls
// but State, Handle and Hide.
class IVideoCellPlayer
{
public:
    // Stream notices of the engine (code and status, e.g. 4101 login result, 4102 offline, 2104
    // stream status, 2106 first frame after an open, 2118 end). Called on engine threads; none is
    // called after Close() returned.
    using Notice = std::function<void(unsigned code, int status)>;

    virtual ~IVideoCellPlayer() = default;
    virtual void SetNotice(Notice notice) = 0;
    // Opens url, starts it, and paints into window. key: the stream key (empty for none).
    // 0 or the engine's error code.
    virtual int Open(const QByteArray& url, QWidget* window, const QByteArray& key) = 0;
    // Main / sub stream of the open source (the engine's rule), 0 or the engine's code.
    virtual int SwitchStream(int stream) = 0;
    // Stops and releases the source; joins the engine's threads.
    virtual void Close() = 0;
    // Makes the engine's player for the window (UI thread, quick). A player bound so touches no
    // widget in Open and Close, which may then run on a worker thread; the cells do that, so an
    // open never holds the UI thread. 0 or the engine's code; a player that cannot be bound
    // answers 0 and stays unbound (Bound false), and the cell opens it on the UI thread.
    virtual int Bind(QWidget* window)
    {
        (void)window;
        return 0;
    }
    virtual bool Bound() const { return false; }
    // Stops painting into the window at once (UI thread), before a close that runs elsewhere.
    virtual void Hide() {}
    // The engine's own handle (for calls the panel does not wrap), null when closed.
    virtual void* Handle() const = 0;
    // The engine's state word (0x10 running, 0x01 not running, 0x80 failed ...).
    virtual unsigned State() const = 0;
};

using VideoPlayerFactory = std::function<std::unique_ptr<IVideoCellPlayer>()>;

// Process-wide; an empty function removes the factory. Cells created before keep theirs.
void SetVideoPlayerFactory(VideoPlayerFactory factory);
std::unique_ptr<IVideoCellPlayer> CreateVideoCellPlayer();

// The address of another stream (1 main, 2 sub, 3 third) of the same channel, in the engine's
// address form; empty when the address names no stream the engine can change. Cells with an
// automatic stream use it to choose by their size; without one they stay on the address given.
using StreamUrlRewriter = std::function<QByteArray(const QByteArray& url, int stream)>;
void SetStreamUrlRewriter(StreamUrlRewriter rewriter);
QByteArray RewriteStreamUrl(const QByteArray& url, int stream);

// Two-way talk of the cells (TalkThread): start (URL, key) and stop (URL) of the engine, each
// answering 0 or the engine's code. Called on the talk thread; they may block.
struct TalkEngine
{
    std::function<int(const QByteArray& url, const QByteArray& key)> start;
    std::function<int(const QByteArray& url)> stop;
};
void SetTalkEngine(const TalkEngine& engine);
TalkEngine GetTalkEngine();

} // namespace INFRA

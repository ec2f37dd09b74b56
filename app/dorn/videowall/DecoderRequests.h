#pragma once

// Requests to the decoders of the video walls, made on worker threads: one lane per decoder, in
// the order they were posted, so a decoder that stops answering holds up its own requests only,
// never the UI thread or another decoder. The blocking calls below are the workers' side; the
// views post their requests through DecoderRequests::Post.

#include <KelNetCGI/KelNetCGIDecoder.h>

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QVector>

#include <functional>

class DecoderRequests
{
public:
    // Runs work on a worker after the requests to the same decoder posted before it; then done on
    // the UI thread, unless context has gone by then. work gets nothing of the UI: what it needs
    // it takes by value, what it finds it leaves in what it captured. The lanes run on threads of
    // their own; at the application's end the requests still waiting are dropped and a running
    // one is waited for.
    static void Post(unsigned decoderId, std::function<void()> work, QObject* context, std::function<void()> done);
    // Requests posted and not yet answered or dropped (tests wait for them).
    static int Pending();
    // Requests of one decoder waiting or running.
    static int Pending(unsigned decoderId);
};

// The workers' side: blocking calls, never on the UI thread.
namespace DecoderCalls {

// The decoder's CGI URL with its account: empty when the store does not know it or it is
// offline. A decoder reached only through a cloud tunnel has none here: walls take no such
// decoder (the layout dialog lists none).
QByteArray CgiUrl(unsigned decoderId);
// One connection, one call, the connection closed whatever the call returned; -1 without a URL,
// the connection's own code when it could not be opened (-2: the decoder did not answer).
int On(const QByteArray& url, const std::function<int(KEL_CGI)>& call);
int On(unsigned decoderId, const std::function<int(KEL_CGI)>& call);
// The decoder's wall windows with an output.
int Windows(KEL_CGI cgi, QVector<KelCGIWallWindowEntry>* entries);
// Unbinds the windows of the configuration that show a source, except those in keep (0-based
// records); the counts are bounded by the configuration's 100 records.
int UnbindAll(KEL_CGI cgi, const KelCGIWallConfig& config, const QSet<int>& keep = QSet<int>());
// Binds a camera channel (by id, looked up in the store) to window index (1-based) of wall
// window windowId; the camera's password leaves memory with the call. -1 when the channel or its
// device is unknown or the device offline.
int BindChannel(unsigned decoderId, int windowId, int index, unsigned channelId);
// A channel as the store keeps it.
struct ChannelFacts
{
    unsigned id = 0;
    unsigned deviceId = 0;
    unsigned channelIndex = 0;
    unsigned outputId = 0;
    QByteArray name; // UTF-8
};
// The video channel channelId, or the first video channel of deviceId for channelId 0.
bool LookUpChannel(unsigned deviceId, unsigned channelId, ChannelFacts* facts);
// The id of the first video channel of a device, 0 when it has none.
unsigned FirstChannel(unsigned deviceId);

} // namespace DecoderCalls

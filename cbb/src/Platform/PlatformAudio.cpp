#include <Platform/PlatformAudio.h>

#include <QAudioDeviceInfo>

#include <atomic>
#include <mutex>

namespace Platform {
namespace {

struct FlowState
{
    std::atomic<float> level{1.0f};
    std::atomic<bool> mute{false};
};

FlowState g_flows[2];
std::atomic<int> g_openings{0};
std::mutex g_hookMutex;
AudioEndpointLookup g_lookup;

FlowState& Flow(int flow)
{
    return g_flows[flow == AudioRender ? 1 : 0];
}

} // namespace

int AudioInitialize()
{
    ++g_openings;
    return AudioOk;
}

void AudioRelease()
{
    if (g_openings.load() > 0)
        --g_openings;
}

int AudioDefaultEndpoint(int flow, QString* name)
{
    AudioEndpointLookup lookup;
    {
        std::lock_guard<std::mutex> l(g_hookMutex);
        lookup = g_lookup;
    }
    QString found;
    if (lookup) {
        found = lookup(flow);
    } else {
        const QAudioDeviceInfo info = flow == AudioRender ? QAudioDeviceInfo::defaultOutputDevice()
                                                          : QAudioDeviceInfo::defaultInputDevice();
        if (!info.isNull())
            found = info.deviceName();
    }
    if (found.isEmpty())
        return AudioNoEndpoint;
    if (name)
        *name = found;
    return AudioOk;
}

int AudioGetLevel(int flow, float* level)
{
    if (!level)
        return AudioBadArgument;
    *level = Flow(flow).level.load();
    return AudioOk;
}

int AudioSetLevel(int flow, float level)
{
    // NaN fails every comparison and reads as 0.
    if (!(level > 0.0f))
        level = 0.0f;
    if (level > 1.0f)
        level = 1.0f;
    Flow(flow).level.store(level);
    return AudioOk;
}

int AudioGetMute(int flow, bool* mute)
{
    if (!mute)
        return AudioBadArgument;
    *mute = Flow(flow).mute.load();
    return AudioOk;
}

int AudioSetMute(int flow, bool mute)
{
    Flow(flow).mute.store(mute);
    return AudioOk;
}

float AudioGain(int flow)
{
    const FlowState& s = Flow(flow);
    return s.mute.load() ? 0.0f : s.level.load();
}

AudioEndpointLookup SetAudioEndpointLookup(AudioEndpointLookup lookup)
{
    std::lock_guard<std::mutex> l(g_hookMutex);
    AudioEndpointLookup previous = std::move(g_lookup);
    g_lookup = std::move(lookup);
    return previous;
}

} // namespace Platform

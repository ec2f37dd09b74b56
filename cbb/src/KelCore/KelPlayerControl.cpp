// Stream switch and control bytes of a player.

#include <KelCore/KelDevice.h>
#include <KelCore/KelPlayer.h>

#include "KelPlayerImpl.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelUrl.h>

#include <cctype>
#include <cstring>

using namespace kelmedia;

namespace {

// Where the stream number of a stream URL starts (after "ids="), npos when it has none.
size_t StreamNumberAt(const std::string& url)
{
    // The separator is part of the key, so a parameter whose name merely ends in "ids" does not
    // match.
    for (const char* key : {"&ids=", "?ids="}) {
        const size_t at = url.find(key);
        if (at != std::string::npos)
            return at + std::strlen(key);
    }
    return std::string::npos;
}

int ReplaceStream(const std::string& url, int stream, std::string* out)
{
    const size_t at = StreamNumberAt(url);
    if (at == std::string::npos)
        return KelMediaError::NotSupported;
    // Only the digits are replaced and what follows stays: for stream 2, "?ids=1&idc=3" becomes
    // "?ids=2&idc=3". With no digits after "ids=" the number is inserted there.
    size_t end = at;
    while (end < url.size() && std::isdigit(static_cast<unsigned char>(url[end])))
        ++end;
    *out = url.substr(0, at) + std::to_string(stream) + url.substr(end);
    return 0;
}

int ChannelOf(const std::string& url)
{
    const size_t at = url.find("idc=");
    // Channels count from 1. A missing "idc=", a zero or a text that is no number all give channel
    // 1.
    return at == std::string::npos ? 1 : std::max(1, std::atoi(url.c_str() + at + 4));
}

// Speeds of the PTZ moves that the message does not carry: the middle one of the devices.
constexpr int kPtzSpeed = 4;

} // namespace

int KelStreamUrlOf(const char* url, int stream, CKelString* out)
{
    if (!url || !out)
        return KelMediaError::BadHandle;
    if (stream < 0 || stream > 3)
        return KelMediaError::BadParameter;
    std::string next;
    // Stream 0 stands for the first stream, so 0 and 1 give the same URL. On failure *out keeps
    // its old value.
    const int rc = ReplaceStream(url, stream == 0 ? 1 : stream, &next);
    if (rc == 0)
        *out = CKelString(next.c_str());
    return rc;
}

int PlayerImpl::SwitchStream(int stream)
{
    if (stream < 0 || stream > 3)
        return KelMediaError::BadParameter;
    if (OnOwnThread())
        return KelMediaError::BadParameter;
    std::string url;
    int flags;
    bool running;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        // A source that still waits has no m_fmt of this thread's to read.
        if (m_fileMode || (!m_waitStatus && !m_fmt))
            return KelMediaError::NotSupported;
        // Copied under the lock because the reopening below runs without it. Whether a thread
        // exists must also be noted before the reopening, as it decides whether to start again.
        url = m_url;
        flags = m_openFlags;
        running = m_thread.joinable();
    }
    std::string next;
    if (int rc = ReplaceStream(url, stream == 0 ? 1 : stream, &next))
        return rc;
    // The wanted stream is already open, for example stream 0 or 1 on "ids=1", so playing goes on
    // without a break.
    if (next == url)
        return 0;
    int rc = OpenUrl(next, flags);
    if (rc != 0) {
        // The stream that played before comes back; the caller learns of the failure.
        if (OpenUrl(url, flags) == 0 && running)
            Start();
        return rc;
    }
    return running ? Start() : 0;
}

int PlayerImpl::Transparent(const void* data, int length)
{
    // The message is at least two 32-bit words, of which only the first is used. It is copied out
    // because the caller's bytes need not be aligned.
    if (!data || length < 8)
        return KelMediaError::BadParameter;
    int32_t words[2];
    std::memcpy(words, data, sizeof words);
    std::string url, key;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        url = m_url;
        key = m_keys[0];
    }
    const CKelUrl u(url.c_str());
    if (m_fileMode || std::strcmp(u.GetProtocol().GetBuffer(), "vesk") != 0)
        return KelMediaError::NotSupported;
    // A stop message (first word 4) does not say which move it ends, so the last move is
    // remembered and sent again with the stop flag. First words 2 and then 4 send command 2 to
    // start and command 2 to stop.
    const bool stop = words[0] == 4;
    int command;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        if (!stop)
            m_lastPtzCommand = words[0];
        command = m_lastPtzCommand;
    }
    // Commands 0 to 3 take the speed in the second value only, 32 to 35 in both, and others go out
    // with zeros.
    int p1 = 0, p2 = 0;
    if (command >= 0 && command <= 3)
        p2 = kPtzSpeed;
    else if (command >= 32 && command <= 35)
        p1 = p2 = kPtzSpeed;
    // Without a user in the URL, the player's first key serves as both user and password.
    const bool account = !u.GetUser().IsEmpty();
    const std::string user = account ? u.GetUser().GetBuffer() : key;
    const std::string password = account ? u.GetPassword().GetBuffer() : key;
    const std::string device = std::string("vesk://") + u.GetHost().GetBuffer() + ":" + std::to_string(u.GetPort());
    KEL_DEVICE dev = nullptr;
    int rc = KelDeviceOpen(&dev, device.c_str(), user.c_str(), password.c_str());
    if (rc != 0)
        return rc;
    // The URL counts channels from 1 and this call from 0: "idc=3" is sent as 2. The device is
    // opened for this one message and closed again whatever the result.
    rc = KelDevicePTZControl(dev, command, ChannelOf(url) - 1, p1, p2, 0, stop);
    KelDeviceClose(dev);
    return rc;
}

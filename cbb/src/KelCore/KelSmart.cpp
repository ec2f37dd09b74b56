// Smart-metadata streams over the device protocol's event subscription.

#include <KelCore/KelSmart.h>

#include <KelBase/CKelMsg.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/CPacket.h>
#include <KelCore/KelDevice.h>
#include <KelFSBase/IKelSmartFrame.h>
#include <KelFSBase/KelSmartFrameCodec.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// Guards g_settings; streams take a fresh copy through KelSmartGetSettings instead of holding a
// reference.
std::mutex g_settingsMutex;
KelSmartSettings g_settings;

// One subscription with its own worker thread. Run connects, subscribes and reconnects, Receive
// waits for events, and Deliver or DeliverBinary turns each into a frame for the single attached
// listener. Three locks split the state: m_mutex for the thread, stop and key, m_cbMutex for the
// listener, m_errorMutex for the last error.
class SmartStream
{
public:
    SmartStream(const std::string& url, const std::string& user, const std::string& password)
        : m_url(url), m_parsed(url.c_str()), m_user(user), m_password(password)
    {
        // Takes the number after "idc=", so "idc=3" gives channel 3. A missing, zero, negative or
        // unreadable number gives 1.
        const size_t at = url.find("idc=");
        m_channel = at == std::string::npos ? 1 : std::max(1, std::atoi(url.c_str() + at + 4));
    }
    ~SmartStream() { Stop(); }

    int Start()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        // A second Start while the thread exists changes nothing. After a Stop the thread is no
        // longer joinable, so the stream can be started again.
        if (m_thread.joinable())
            return 0;
        m_abort = false;
        m_thread = std::thread([this] { Run(); });
        return 0;
    }

    int Stop()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            if (!m_thread.joinable())
                return 0;
            // A listener calling Stop runs on this very thread, which cannot join itself; the call
            // is refused and the stream goes on.
            if (m_thread.get_id() == std::this_thread::get_id())
                return KelMediaError::BadParameter;
            // Set under m_mutex so that Sleep cannot check the flag, miss the notification and
            // then wait its full time.
            m_abort = true;
        }
        m_cv.notify_all();
        // Joined without m_mutex, because Run takes that lock for the key and in Sleep and could
        // otherwise never finish. The wait can last about one poll interval if the thread is
        // waiting for an event.
        m_thread.join();
        return 0;
    }

    // Lets KelCoreSmartDelete refuse a deletion from inside the listener.
    bool OnOwnThread()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
    }

    // The key is read at each connection attempt, so a new one reaches a running stream only when
    // it reconnects, and only if the stream has no account of its own.
    void SetKey(const char* k)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_key = k ? k : "";
    }

    // Holds one listener; attaching another replaces the first. The lock is recursive so that a
    // listener may attach or detach from within its own notice.
    void Attach(void* context, KelCallbackFn fn)
    {
        // Taking the lock waits for a notice being delivered now.
        std::lock_guard<std::recursive_mutex> l(m_cbMutex);
        m_cb = {context, fn};
    }

    // Both context and function must match, so one owner cannot remove another's listener. Once
    // this returns on another thread, no notice to that listener is running or will follow.
    int Detach(void* context, KelCallbackFn fn)
    {
        std::lock_guard<std::recursive_mutex> l(m_cbMutex);
        if (m_cb.first != context || m_cb.second != fn)
            return KelMediaError::BadParameter;
        m_cb = {nullptr, nullptr};
        return 0;
    }

private:
    // True after the full time, false as soon as a stop is requested. The predicate also covers a
    // stop set before the wait began and spurious wakeups.
    bool Sleep(int ms)
    {
        std::unique_lock<std::mutex> l(m_mutex);
        return !m_cv.wait_for(l, std::chrono::milliseconds(ms), [this] { return m_abort.load(); });
    }

    void Run()
    {
        // Rebuilt from host and port alone; the account, path and query of the stream's address
        // are not passed to the device.
        const std::string device = std::string("vesk://") + m_parsed.GetHost().GetBuffer() + ":" + std::to_string(m_parsed.GetPort());
        bool lost = false;
        while (!m_abort) {
            std::string user = m_user, password = m_password;
            // Without an account the key serves as both user and password. It is copied under the
            // lock because SetKey may change it at any time.
            if (user.empty() && password.empty()) {
                std::lock_guard<std::mutex> l(m_mutex);
                user = password = m_key;
            }
            KEL_DEVICE dev = nullptr;
            int rc = KelDeviceOpen(&dev, device.c_str(), user.c_str(), password.c_str());
            if (rc == 0)
                rc = KelDeviceSubscribeSmart(dev, m_channel);
            if (rc == 0) {
                // Listeners hear of changes only. A first connection that works is silent, the
                // first failure sends its code, further failed attempts are silent, and the next
                // success sends 1.
                if (lost)
                    NotifyStatus(1);
                lost = false;
                rc = Receive(dev);
            }
            KelDeviceClose(dev);
            // Checked before the status goes out, so a requested stop is not reported as a loss.
            if (m_abort)
                break;
            if (!lost)
                NotifyStatus(rc ? rc : KelMediaError::StreamLost);
            lost = true;
            // Read again on each round, so a changed delay applies to streams already running.
            KelSmartSettings s = KelSmartGetSettings();
            if (!Sleep(s.reconnectMs))
                break;
        }
    }

    // Until the stop or the loss of the connection; the code of the loss.
    int Receive(KEL_DEVICE dev)
    {
        while (!m_abort) {
            KelDeviceEvent e;
            const int rc = KelDeviceWaitEvent(dev, KelSmartGetSettings().pollMs, &e);
            // A timeout is no loss; it only brings the loop back to the stop flag. pollMs
            // therefore bounds how long Stop waits here.
            if (rc == KelDeviceError::TimedOut)
                continue;
            if (rc != 0)
                return rc;
            // Events of other types or channels are dropped without an error.
            if (e.type != QLatin1String("smart") || e.channel != m_channel)
                continue;
            Deliver(e);
        }
        return 0;
    }

    // A missing field, a non-string or empty base64 all give null instead of an empty packet, so a
    // frame can tell that there is no picture.
    static CPacket* Picture(const QJsonValue& v)
    {
        const QByteArray bytes = QByteArray::fromBase64(v.toString().toLatin1());
        if (bytes.isEmpty())
            return nullptr;
        auto* p = new CPacket;
        p->SetData(bytes);
        return p;
    }

    void Deliver(const KelDeviceEvent& e)
    {
        // Takes two forms of result: an object with "frame" holds a complete binary frame,
        // otherwise the frame is built here from the JSON fields. A result that cannot be used is
        // recorded through SetError and does not end the connection.
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(e.data.toUtf8(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject()) {
            SetError(KelSmartFrameError::BadMagic, QStringLiteral("a smart result that is not JSON: %1").arg(err.errorString()));
            return;
        }
        const QJsonObject o = doc.object();
        if (o.contains(QLatin1String("frame"))) {
            DeliverBinary(o.value(QLatin1String("frame")).toString());
            return;
        }
        // A missing type reads as -1 and fails the range check, so it is not taken for the first
        // type. The check also lets the switch below treat its default as the vehicle case.
        const int type = o.value(QLatin1String("result")).toInt(-1);
        if (type < KelSmartType::Face || type > KelSmartType::VehicleShape) {
            SetError(KelSmartFrameError::BadType, QStringLiteral("result type %1 is not 0..3").arg(type));
            return;
        }
        IKelSmartFrame frame;
        // JSON numbers are doubles, which hold present-day millisecond times exactly. A missing or
        // non-positive time is replaced by the arrival time.
        const qint64 t = qint64(o.value(QLatin1String("time")).toDouble(0));
        frame.SetHead(type, m_channel, t > 0 ? t : QDateTime::currentMSecsSinceEpoch());
        frame.SetScene(Picture(o.value(QLatin1String("scene"))));
        frame.SetCompare(Picture(o.value(QLatin1String("compare"))));
        char info[512] = {};
        for (const QJsonValue& v : o.value(QLatin1String("objects")).toArray()) {
            const QJsonObject d = v.toObject();
            const QJsonArray box = d.value(QLatin1String("box")).toArray();
            // Missing box entries read as 0, so an absent box gives an empty rectangle at the
            // origin.
            const QRect rect(box.at(0).toInt(), box.at(1).toInt(), box.at(2).toInt(), box.at(3).toInt());
            IKelSmartObject* obj = nullptr;
            switch (type) {
            case KelSmartType::Face: {
                auto* f = new IKelSmartFace;
                const QString name = d.value(QLatin1String("name")).toString();
                const int similarity = d.value(QLatin1String("similarity")).toInt();
                f->SetMatch(similarity, name);
                // Tested before AddFace, so it holds for the first face alone. The name takes at
                // most 127 bytes from offset 60 and ends by 186; byte 187 stays zero as its
                // terminator, and the similarity follows at 188.
                if (frame.GetFaceNum() == 0) {
                    // The device's information block of the first face.
                    const QByteArray n = name.toUtf8().left(127);
                    std::memcpy(info + 60, n.constData(), size_t(n.size()));
                    const quint32 s = quint32(similarity);
                    std::memcpy(info + 188, &s, sizeof s);
                }
                frame.AddFace(f);
                obj = f;
                break;
            }
            case KelSmartType::LicensePlate: {
                auto* p = new IKelSmartLicensePlate;
                p->SetPlate(d.value(QLatin1String("plate")).toString(), d.value(QLatin1String("country")).toString(),
                            d.value(QLatin1String("list")).toInt());
                frame.AddLicensePlate(p);
                obj = p;
                break;
            }
            case KelSmartType::HumanShape: {
                auto* h = new IKelSmartHumanShape;
                frame.AddHumanShape(h);
                obj = h;
                break;
            }
            default: {
                auto* c = new IKelSmartVehicleShape;
                frame.AddVehicleShape(c);
                obj = c;
                break;
            }
            }
            // The fields common to all four types are set here once; each branch above has set
            // obj.
            obj->Set(d.value(QLatin1String("id")).toInt(), rect);
            obj->SetPackets(Picture(d.value(QLatin1String("picture"))), Picture(d.value(QLatin1String("extra"))));
        }
        frame.SetFrameFaceInfo(QByteArray(info, sizeof info));
        // Two zero-filled halves of 32 bytes: the host from 0, cut to 31 bytes so that a
        // terminator remains, and the channel number as decimal text from 32.
        QByteArray picInfo(64, '\0');
        const QByteArray host = QByteArray(m_parsed.GetHost().GetBuffer()).left(31);
        const QByteArray channel = QByteArray::number(m_channel);
        std::memcpy(picInfo.data(), host.constData(), size_t(host.size()));
        std::memcpy(picInfo.data() + 32, channel.constData(), size_t(channel.size()));
        frame.SetPicInfo(picInfo);
        Notify(&frame);
    }

    // A device's binary frame (base64 in the result's "frame"); a frame that does not read is
    // dropped and its reason kept for KelCoreSmartGetLastError.
    void DeliverBinary(const QString& base64)
    {
        const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // Strict decoding turns a single stray character into an error here, where the lenient
        // form would skip it and pass shifted bytes to the parser.
        if (!decoded) {
            SetError(KelSmartFrameError::BadMagic, QStringLiteral("the frame is not base64"));
            return;
        }
        IKelSmartFrame frame;
        QString why;
        if (const int rc = KelSmartFrameCodec::Parse(*decoded, &frame, &why)) {
            SetError(rc, why);
            return;
        }
        // Devices that leave them out mean the subscribed channel and the arrival time.
        frame.SetHead(frame.GetType(), frame.GetChannel() ? frame.GetChannel() : m_channel,
                      frame.GetTimeMS() > 0 ? frame.GetTimeMS() : QDateTime::currentMSecsSinceEpoch());
        Notify(&frame);
    }

    // Runs the listener on the worker thread with m_cbMutex held, so a slow listener delays
    // further events as well as Attach and Detach. The frame and message are locals of this call
    // chain and must not be kept by pointer after the callback. The message carries the frame type
    // as a pointer-sized integer.
    void Notify(IKelSmartFrame* frame)
    {
        CKelMsg msg(0, const_cast<CKelUrl*>(&m_parsed), reinterpret_cast<void*>(intptr_t(frame->GetType())));
        msg.SetUrl(m_parsed);
        std::lock_guard<std::recursive_mutex> l(m_cbMutex);
        if (m_cb.second)
            m_cb.second(m_cb.first, KelNoticeSmart::SmartFrame, this, frame, &msg);
    }

public:
    // The count grows even when the same error repeats, which lets a poller notice a new
    // occurrence. Good frames do not clear the error.
    void SetError(int code, const QString& text)
    {
        std::lock_guard<std::mutex> l(m_errorMutex);
        m_errorCode = code;
        m_errorText = text;
        ++m_errorCount;
    }
    // Code, text and count are read under one lock and so belong to the same error. Either pointer
    // may be null.
    int LastError(QString* text, int* count)
    {
        std::lock_guard<std::mutex> l(m_errorMutex);
        if (text)
            *text = m_errorText;
        if (count)
            *count = m_errorCount;
        return m_errorCode;
    }

private:
    std::mutex m_errorMutex;
    int m_errorCode = 0, m_errorCount = 0;
    QString m_errorText;

    void NotifyStatus(int status)
    {
        CKelMsg msg(status, const_cast<CKelUrl*>(&m_parsed), nullptr);
        msg.SetUrl(m_parsed);
        std::lock_guard<std::recursive_mutex> l(m_cbMutex);
        if (m_cb.second)
            m_cb.second(m_cb.first, KelNotice::StreamStatus, this, nullptr, &msg);
    }

    const std::string m_url;
    const CKelUrl m_parsed;
    const std::string m_user, m_password;
    // Set in the constructor and constant afterwards, so the worker reads it without a lock.
    int m_channel = 1;
    std::string m_key;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Atomic because Run and Receive test it in their loops without taking m_mutex.
    std::atomic<bool> m_abort{false};
    std::thread m_thread;
    std::recursive_mutex m_cbMutex;
    std::pair<void*, KelCallbackFn> m_cb{nullptr, nullptr};
};

std::mutex g_registryMutex;
// The handles that exist now. Membership is tested by address alone, so an unknown or deleted
// handle is recognised without being dereferenced.
std::set<void*> g_streams;

SmartStream* S(KEL_SMART h)
{
    std::lock_guard<std::mutex> l(g_registryMutex);
    return h && g_streams.count(h) ? static_cast<SmartStream*>(h) : nullptr;
}

} // namespace

void KelSmartSetSettings(const KelSmartSettings& settings)
{
    std::lock_guard<std::mutex> l(g_settingsMutex);
    g_settings = settings;
}

KelSmartSettings KelSmartGetSettings()
{
    std::lock_guard<std::mutex> l(g_settingsMutex);
    return g_settings;
}

// Accepts only a "vesk" address with a host, a positive port and "mode=smart" somewhere in it;
// anything else gives null. The stream stays idle until KelCoreSmartStart. A null user and
// password become empty, which makes the stream use its key.
KEL_SMART KelCoreSmartCreate(const char* url, const char* user, const char* password, int)
{
    if (!url)
        return nullptr;
    const CKelUrl u(url);
    if (std::strcmp(u.GetProtocol().GetBuffer(), "vesk") != 0 || u.GetHost().IsEmpty() || u.GetPort() <= 0 ||
        !std::strstr(url, "mode=smart"))
        return nullptr;
    auto* s = new SmartStream(url, user ? user : "", password ? password : "");
    std::lock_guard<std::mutex> l(g_registryMutex);
    g_streams.insert(s);
    return s;
}

int KelCoreSmartSetkey(KEL_SMART smart, const char* k1, const char*, const char*)
{
    SmartStream* s = S(smart);
    if (!s)
        return KelMediaError::BadHandle;
    s->SetKey(k1);
    return 0;
}

int KelCoreSmartAttach(KEL_SMART smart, void* context, KelCallbackFn fn)
{
    SmartStream* s = S(smart);
    if (!s)
        return KelMediaError::BadHandle;
    s->Attach(context, fn);
    return 0;
}

int KelCoreSmartDetach(KEL_SMART smart, void* context, KelCallbackFn fn)
{
    SmartStream* s = S(smart);
    return s ? s->Detach(context, fn) : KelMediaError::BadHandle;
}

int KelCoreSmartStart(KEL_SMART smart)
{
    SmartStream* s = S(smart);
    return s ? s->Start() : KelMediaError::BadHandle;
}

int KelCoreSmartStop(KEL_SMART smart)
{
    SmartStream* s = S(smart);
    return s ? s->Stop() : KelMediaError::BadHandle;
}

int KelCoreSmartDelete(KEL_SMART smart)
{
    {
        std::lock_guard<std::mutex> l(g_registryMutex);
        if (!smart || !g_streams.count(smart))
            return KelMediaError::BadHandle;
        // On the worker thread the destructor's Stop would be refused, and destroying a thread
        // object that is still joinable ends the program. The deletion is refused instead, before
        // the handle leaves the registry.
        if (static_cast<SmartStream*>(smart)->OnOwnThread())
            return KelMediaError::BadParameter;
        g_streams.erase(smart);
    }
    // Runs without the registry lock: the destructor waits for the worker, whose listener may be
    // calling a function here that needs that lock through S. With the handle already erased, new
    // calls get BadHandle.
    delete static_cast<SmartStream*>(smart);
    return 0;
}

int KelCoreSmartGetLastError(KEL_SMART smart, char* text, int size, int* count)
{
    SmartStream* s = S(smart);
    if (!s)
        return KelMediaError::BadHandle;
    QString why;
    const int code = s->LastError(&why, count);
    if (text && size > 0) {
        // Cut to size - 1 bytes to leave room for the terminator; a size of 1 gives an empty
        // string.
        const QByteArray u = why.toUtf8().left(size - 1);
        std::memcpy(text, u.constData(), size_t(u.size()));
        text[u.size()] = 0;
    }
    return code;
}

/*
 * Plays 16-bit PCM on a chosen sound output, or swallows it when none can play. The choice is one
 * setting for the process, read when a sink is constructed, so changing it leaves existing sinks
 * on their device. Callers of Write only append to a buffer limited to one second, while a timer
 * on the sink's own thread moves data from there to the device. The Qt audio objects are created,
 * used and destroyed on that thread alone. A sink that finds no usable device still accepts data
 * and keeps the reason.
 */
#include <KelCore/KelSoundOutput.h>

#include <Platform/PlatformAudio.h>

#include <cmath>
#include <cstdint>

#include <KelCore/KelMedia.h>

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QByteArray>
#include <QIODevice>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

QMutex g_choiceMutex;
QString g_choice; // "" the default device, "null" the null sink

const QString kNull = QStringLiteral("null");

// The output devices Qt lists, less the null entry an audio system without its server lists.
QList<QAudioDeviceInfo> Outputs()
{
    QList<QAudioDeviceInfo> all = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput);
    all.erase(std::remove_if(all.begin(), all.end(), [](const QAudioDeviceInfo& i) { return i.isNull() || i.deviceName().isEmpty(); }),
              all.end());
    return all;
}

// Cuts text that does not fit and always terminates it when there is room: "null" into 4 bytes
// gives "nul". Without a buffer the result is -4.
int CopyOut(const QByteArray& text, char* out, int size)
{
    if (!out || size <= 0)
        return -4;
    const int n = std::min(text.size(), size - 1);
    std::memcpy(out, text.constData(), size_t(n));
    out[n] = 0;
    return 0;
}

} // namespace

int KelCoreSetAudioOutput(const char* deviceName)
{
    const QString name = QString::fromUtf8(deviceName ? deviceName : "");
    // The empty name and "null" are not devices and skip the lookup. An unknown device name is
    // rejected and the earlier choice stays.
    if (!name.isEmpty() && name != kNull) {
        const QList<QAudioDeviceInfo> all = Outputs();
        if (std::none_of(all.begin(), all.end(), [&](const QAudioDeviceInfo& i) { return i.deviceName() == name; }))
            return KelMediaError::BadHandle;
    }
    QMutexLocker l(&g_choiceMutex);
    g_choice = name;
    return 0;
}

int KelCoreGetAudioOutput(char* name, int size)
{
    QMutexLocker l(&g_choiceMutex);
    return CopyOut(g_choice.toUtf8(), name, size);
}

// Returns the number of devices whether or not names is given, so a null buffer just counts them.
// A short buffer cuts the list but not the count.
int KelCoreListAudioOutputs(char* names, int size)
{
    QStringList list;
    for (const QAudioDeviceInfo& i : Outputs())
        list << i.deviceName();
    if (names)
        CopyOut(list.join(QLatin1Char('\n')).toUtf8(), names, size);
    return list.size();
}

namespace {
// The output device of the current choice (null with the reason when none plays).
QAudioDeviceInfo ChosenDevice(QString* reason)
{
    QString choice;
    {
        // Held only for the copy, so listing the devices does not block a change of the choice.
        QMutexLocker l(&g_choiceMutex);
        choice = g_choice;
    }
    if (choice == kNull) {
        *reason = QStringLiteral("the null output is chosen");
        return QAudioDeviceInfo();
    }
    QAudioDeviceInfo device;
    if (choice.isEmpty()) {
        device = QAudioDeviceInfo::defaultOutputDevice();
    } else {
        for (const QAudioDeviceInfo& i : Outputs())
            if (i.deviceName() == choice)
                device = i;
    }
    // A named device that has disappeared is not replaced by the default one; the caller gets a
    // null device and the reason.
    if (device.isNull())
        *reason = choice.isEmpty() ? QStringLiteral("this machine has no sound output device")
                                   : QStringLiteral("the sound output device \"%1\" is gone").arg(choice);
    return device;
}
} // namespace

bool KelSoundOutputDevice(QString* deviceName, QString* reason)
{
    QString why;
    const QAudioDeviceInfo device = ChosenDevice(&why);
    if (deviceName)
        *deviceName = device.isNull() ? QString() : device.deviceName();
    if (reason)
        *reason = why;
    return !device.isNull();
}

// The device side lives on the sink's thread: Qt's audio output needs an event loop.
struct KelAudioSink::Impl
{
    QAudioFormat format;
    QAudioDeviceInfo device;
    QString reason;
    // Stays true on every early exit of the constructor and turns false only once the output has
    // started.
    bool null = true;
    mutable QMutex mutex;
    QByteArray pending; // guarded by mutex
    // For 8000 Hz mono this is 8000 * 1 * 2 = 16000 bytes. It bounds both the memory and how far
    // playback can lag behind.
    qint64 limit = 0;   // bytes of one second
    std::atomic<qint64> taken{0}, dropped{0};
    std::atomic<double> volume{1.0};
    QThread thread;
    QObject* context = nullptr;    // lives on thread
    QAudioOutput* output = nullptr; // lives on thread
    QIODevice* io = nullptr;

    // Runs every 10 ms on the sink's thread. It applies the volume here, so SetVolume never has to
    // touch the output from another thread.
    void Feed()
    {
        if (!output || !io)
            return;
        output->setVolume(volume.load());
        QByteArray chunk;
        {
            QMutexLocker l(&mutex);
            const int free = output->bytesFree();
            if (free <= 0 || pending.isEmpty())
                return;
            // Takes no more than the device has room for and leaves the rest in pending. The write
            // itself happens after the lock is released, so it does not hold up Write.
            chunk = pending.left(free);
            pending.remove(0, chunk.size());
        }
        io->write(chunk);
    }
};

KelAudioSink::KelAudioSink(int sampleRate, int channels) : d(new Impl)
{
    d->format.setSampleRate(sampleRate > 0 ? sampleRate : 8000);
    d->format.setChannelCount(channels > 0 ? channels : 1);
    d->format.setSampleSize(16);
    d->format.setCodec(QStringLiteral("audio/pcm"));
    d->format.setByteOrder(QAudioFormat::LittleEndian);
    d->format.setSampleType(QAudioFormat::SignedInt);
    d->limit = qint64(d->format.sampleRate()) * d->format.channelCount() * 2;

    d->device = ChosenDevice(&d->reason);
    if (d->device.isNull())
        return;
    if (!d->device.isFormatSupported(d->format)) {
        d->reason = QStringLiteral("the sound output device \"%1\" does not take %2 Hz, %3 channels")
                        .arg(d->device.deviceName()).arg(d->format.sampleRate()).arg(d->format.channelCount());
        return;
    }
    d->thread.setObjectName(QStringLiteral("KelSoundOutput"));
    d->thread.start();
    d->context = new QObject;
    // Calls invoked on context run on its thread, so it has to be moved before the first of them.
    d->context->moveToThread(&d->thread);
    Impl* impl = d.get();
    bool started = false;
    // Blocks until the lambda is done, which keeps the reference to started valid and makes output
    // and io visible here. The output and the timer are children of context and are deleted with
    // it.
    QMetaObject::invokeMethod(d->context, [impl, &started] {
        impl->output = new QAudioOutput(impl->device, impl->format, impl->context);
        impl->io = impl->output->start();
        started = impl->io && impl->output->error() == QAudio::NoError;
        auto* timer = new QTimer(impl->context);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, impl->context, [impl] { impl->Feed(); });
        timer->start();
    }, Qt::BlockingQueuedConnection);
    if (started) {
        d->null = false;
        return;
    }
    d->reason = QStringLiteral("the sound output device \"%1\" did not start").arg(d->device.deviceName());
    // The objects are deleted on the thread they live on, before it ends. With the thread stopped,
    // the destructor has nothing left to take down.
    QMetaObject::invokeMethod(d->context, [impl] { delete impl->context; impl->context = nullptr; impl->output = nullptr; }, Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}

KelAudioSink::~KelAudioSink()
{
    if (d->thread.isRunning()) {
        Impl* impl = d.get();
        // Waits for the sink's thread, so a sink must not be destroyed on that thread: the call
        // would wait for itself.
        QMetaObject::invokeMethod(d->context, [impl] {
            if (impl->output)
                impl->output->stop();
            delete impl->context;
            impl->context = nullptr;
            impl->output = nullptr;
            impl->io = nullptr;
        }, Qt::BlockingQueuedConnection);
        d->thread.quit();
        d->thread.wait();
    }
}

bool KelAudioSink::IsNull() const
{
    return d->null;
}

QString KelAudioSink::DeviceName() const
{
    return d->null ? QString() : d->device.deviceName();
}

QString KelAudioSink::Reason() const
{
    return d->reason;
}

// Never waits for the device. The result is the number of bytes accepted, even when older bytes
// are dropped to make room or the sink is null; only null or empty input gives 0.
qint64 KelAudioSink::Write(const char* pcm, qint64 bytes)
{
    if (!pcm || bytes <= 0)
        return 0;
    d->taken += bytes;
    if (d->null)
        return bytes;
    // The playback device's level and mute apply to everything the suite plays.
    const float gain = Platform::AudioGain(Platform::AudioRender);
    // A private copy, because the gain must not alter the caller's samples.
    QByteArray scaled(pcm, int(bytes));
    if (gain < 1.0f) {
        auto* s = reinterpret_cast<int16_t*>(scaled.data());
        const int n = scaled.size() / 2;
        // A gain of 0.5 turns 1000 into 500, and a gain of 0 or less gives silence. Sound already
        // in pending keeps the gain it was written with.
        for (int i = 0; i < n; ++i)
            s[i] = gain <= 0.0f ? int16_t(0) : int16_t(std::lround(s[i] * gain));
    }
    QMutexLocker l(&d->mutex);
    d->pending.append(scaled);
    const qint64 over = d->pending.size() - d->limit;
    if (over > 0) {
        // Keep whole samples of every channel.
        const qint64 frame = qint64(d->format.channelCount()) * 2;
        // Rounds the excess up to whole frames so that the channels do not swap: in stereo a frame
        // is 4 bytes, and an excess of 6 gives (6 + 3) / 4 * 4 = 8. The oldest sound goes first.
        const qint64 cut = (over + frame - 1) / frame * frame;
        d->pending.remove(0, int(cut));
        d->dropped += cut;
    }
    return bytes;
}

qint64 KelAudioSink::BytesTaken() const
{
    return d->taken.load();
}

qint64 KelAudioSink::BytesDropped() const
{
    return d->dropped.load();
}

void KelAudioSink::SetVolume(double volume)
{
    // Values outside 0 to 1 are clamped; Feed picks the level up on its next round with data or
    // without.
    d->volume = std::clamp(volume, 0.0, 1.0);
}

double KelAudioSink::Volume() const
{
    return d->volume.load();
}

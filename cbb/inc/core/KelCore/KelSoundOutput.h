#pragma once

// Sound output of the engine: the device that listened streams and played sounds go to, chosen
// by name among the system's output devices (Qt Multimedia), "" for the system default. The
// name "null", and any machine without an output device, give the null sink: it takes the
// sound, plays nothing, counts what it was given and says why it is silent.

#include <QString>
#include <QStringList>

#include <memory>

// 0; -4 when no output device has that name (the choice stays as it was).
int KelCoreSetAudioOutput(const char* deviceName);
// The chosen name ("" the default); UTF-8, NUL-ended, cut to size. 0, -4 for a null buffer.
int KelCoreGetAudioOutput(char* name, int size);
// The names of the output devices, one a line (UTF-8, NUL-ended, cut to size; may be null);
// their count.
int KelCoreListAudioOutputs(char* names, int size);
// The device that sound goes to under the current choice: true and its name (the name of a
// QAudioDeviceInfo output device), or false and why none plays (the null output, no device, the
// chosen device gone). Every speaker of the engine opens the device this names.
bool KelSoundOutputDevice(QString* deviceName, QString* reason);

// One sound stream to the output chosen when it is made: signed 16-bit little-endian PCM of a
// rate and a channel count. Write from any thread; a thread of the sink's own feeds the device.
// At most one second waits for the device; older sound beyond that is dropped.
class KelAudioSink
{
public:
    KelAudioSink(int sampleRate, int channels);
    ~KelAudioSink();
    KelAudioSink(const KelAudioSink&) = delete;
    KelAudioSink& operator=(const KelAudioSink&) = delete;

    bool IsNull() const;
    // The device in use; empty for the null sink.
    QString DeviceName() const;
    // Why the sink is silent; empty while a device plays.
    QString Reason() const;
    // Takes the bytes (a whole number of samples); the count taken.
    qint64 Write(const char* pcm, qint64 bytes);
    // Bytes taken so far, and bytes dropped because the device fell behind.
    qint64 BytesTaken() const;
    qint64 BytesDropped() const;
    // 0 (silent) .. 1 (full).
    void SetVolume(double volume);
    double Volume() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// The test entry's capture source: a sine tone generated as it is read.

#include <test/KelAudioTest.h>

#include <QtGlobal>

#include <cmath>

namespace {

// Has no pacing and no end: each read is filled at once.
class ToneSource final : public IKelAudioSource
{
public:
    // The phase step per sample in radians; a tone at a hundredth of the sample rate repeats every
    // 100 samples.
    ToneSource(int hz, int amplitude) : m_step(2 * M_PI * hz / KelAudioProtocol::SampleRate), m_amplitude(amplitude) {}
    bool Start() override { return true; }
    qint64 Read(char* data, qint64 maxBytes) override
    {
        auto* out = reinterpret_cast<qint16*>(data);
        // Two bytes a sample: 5 bytes asked for give 2 samples, and 4 is returned.
        const qint64 samples = maxBytes / 2;
        for (qint64 i = 0; i < samples; ++i, m_phase += m_step)
            out[i] = qint16(std::lround(m_amplitude * std::sin(m_phase)));
        // The phase carries over so that blocks join smoothly; wrapping it keeps its precision.
        m_phase = std::fmod(m_phase, 2 * M_PI);
        return samples * 2;
    }

private:
    const double m_step;
    const int m_amplitude;
    double m_phase = 0;
};

} // namespace

namespace KelAudioTest {

std::unique_ptr<IKelAudioSource> ToneSource(int hz, int amplitude)
{
    // The leading :: picks the class, as the plain name means this function.
    return std::make_unique<::ToneSource>(hz, amplitude);
}

void UseTone(int hz, int amplitude, const QString& name)
{
    KelAudioRegisterSource(name, [hz, amplitude] { return ToneSource(hz, amplitude); });
    KelAudioSettings s = KelAudioGetSettings();
    s.inputDevice = name;
    KelAudioSetSettings(s);
}

} // namespace KelAudioTest

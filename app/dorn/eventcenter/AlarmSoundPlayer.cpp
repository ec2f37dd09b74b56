#include "eventcenter/AlarmSoundPlayer.h"

#include <QSound>

namespace {

class QSoundPlayer : public AlarmSoundPlayer
{
public:
    explicit QSoundPlayer(const QString& file) : m_sound(file) {}
    void Play(int loops) override
    {
        m_sound.setLoops(loops);
        m_sound.play();
    }
    void Stop() override { m_sound.stop(); }
    bool IsFinished() const override { return m_sound.isFinished(); }

private:
    QSound m_sound;
};

AlarmSoundPlayer::Factory& CurrentFactory()
{
    static AlarmSoundPlayer::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<AlarmSoundPlayer> AlarmSoundPlayer::Create(const QString& file)
{
    if (CurrentFactory())
        return CurrentFactory()(file);
    return std::make_unique<QSoundPlayer>(file);
}

void AlarmSoundPlayer::SetFactory(Factory factory)
{
    CurrentFactory() = std::move(factory);
}

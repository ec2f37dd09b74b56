/*
 * Carries the stored video and audio options over to the player and sound library, and builds the
 * relative folder of a snapshot. The player setters read the options at the moment of the call, so
 * a changed option reaches a running player when its setter is called again. They answer -4 for a
 * null player and otherwise the library's own code.
 */
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSUtility.h>

#include <KelCore/KelSoundOutput.h>
#include <KelCore/KelTalk.h>
#include <KelCore/KelPlayer.h>

namespace {

Dorn::VideoOption& Options()
{
    return DornConfiguration::GetDornConfig()->GetVideoOption();
}

} // namespace

// Device and channel 0 are left out: kind 1, device 7, channel 0 gives "Live/7".
QString VMSUtility::GetSnapshotPath(int kind, unsigned devId, int channel)
{
    QString path = kind == 1 ? QStringLiteral("Live") : kind == 2 ? QStringLiteral("Playback") : QStringLiteral("Snapshot");
    if (devId != 0)
        path += QStringLiteral("/%1").arg(devId);
    if (channel != 0)
        path += QStringLiteral("/%1").arg(channel);
    return path;
}

// Both outputs are written for every choice, and an unknown one keeps mode 0. The ratio leaves 1
// just with mode 1: choice 4 gives mode 1 and 16/9.
void VMSUtility::DisplayScaleOf(int choice, int* mode, float* ratio)
{
    *mode = 0;
    *ratio = 1.0f;
    switch (choice) {
    case 1: *mode = 2; break;                    // original size
    case 2: *mode = 3; break;                    // cover
    case 3: *mode = 1; *ratio = 4.0f / 3; break;
    case 4: *mode = 1; *ratio = 16.0f / 9; break;
    default: break;                              // adaptive
    }
}

int VMSUtility::SetDisplayScale(void* player)
{
    if (!player)
        return -4;
    int mode = 0;
    float ratio = 1.0f;
    DisplayScaleOf(Options().displayScale, &mode, &ratio);
    return KelPlayerSetDisplayScale(player, mode, ratio);
}

int VMSUtility::SetShowSmart(void* player)
{
    if (!player)
        return -4;
    return KelPlayerEnableShowSmart(player, Options().showSmartRules);
}

int VMSUtility::SetPlayMode(void* player)
{
    if (!player)
        return -4;
    const Dorn::VideoOption& o = Options();
    const int mode = o.playMode == 2 ? 2 : 1;
    // The delay counts in mode 2 alone, held within 5 to 50: a stored 80 is passed as 50, and mode
    // 1 passes 0.
    return KelPlayerSetPlayMode(player, mode, mode == 2 ? qBound(5, o.playDelay, 50) : 0);
}

int VMSUtility::SetEnableHWDecoder(void* player)
{
    if (!player)
        return -4;
    return KelPlayerEnableHWDecoder(player, Options().hardDecoder == 1);
}

int VMSUtility::SetAudioOutput()
{
    // The input device of talk and broadcast goes with the output.
    KelAudioSettings audio = KelAudioGetSettings();
    audio.inputDevice = Options().audioInput;
    KelAudioSetSettings(audio);
    const int rc = KelCoreSetAudioOutput(Options().audioOutput.toUtf8().constData());
    // The second attempt does not change the result: the caller still gets the code of the failed
    // first call.
    if (rc != 0)
        KelCoreSetAudioOutput("");
    return rc;
}

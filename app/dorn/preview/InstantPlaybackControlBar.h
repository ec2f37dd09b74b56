#pragma once

// The strip of a live cell in instant playback: play/pause, the seek bar over the played
// recordings, and close, which hands the cell back to live video. It owns the playback player
// from SetPlayer until StopPlayer and polls it every 500 ms: state bit 0x10 playing (the cursor
// follows), 0x40 paused, 0x20 at the end (closing once the position reaches the bar's end, or
// at once when the player has stopped there).

#include <KelBase/CKelTime.h>
#include <KelCore/KelMedia.h>

#include <QWidget>

#include <functional>
#include <memory>

class CKelFileDescList;
class InstantPlaybackBar;
class QPushButton;

class InstantPlaybackControlBar : public QWidget
{
    Q_OBJECT
public:
    // The engine calls of the bar; tests put scripted ones in (the default: the media engine).
    struct PlayerCalls
    {
        std::function<unsigned(KEL_PLAYER)> state;
        std::function<bool(KEL_PLAYER, CKelTime*)> time;
        std::function<void(KEL_PLAYER)> pause, resume, start, stop, destroy;
        std::function<void(KEL_PLAYER, const CKelTime&)> seek;
    };
    static void SetPlayerCalls(const PlayerCalls& calls);
    static PlayerCalls EnginePlayerCalls();

    explicit InstantPlaybackControlBar(QWidget* parentCell = nullptr);
    ~InstantPlaybackControlBar() override;

    // Copies the files (the bar's sections are rebuilt from them, in seconds from the first
    // file's start). An empty list leaves no sections and the start time as it was.
    void LoadRecordFiles(const CKelFileDescList& files);
    // Takes the player (owned from now on) and starts polling.
    void SetPlayer(KEL_PLAYER player);
    // Ends polling and the player.
    void StopPlayer();
    KEL_PLAYER GetPlayer() const { return m_player; }
    InstantPlaybackBar* Bar() const { return m_bar; }
    QPushButton* PlayButton() const { return m_playButton; }
    const CKelFileDescList* Files() const { return m_files; }
    // One poll of the player (the 500 ms timer runs it).
    void Poll();
    bool IsPolling() const { return m_timer >= 0; }

public slots:
    void OnPlay();
    void OnClose();
    void OnSeek(int curtime);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    InstantPlaybackBar* m_bar;
    QPushButton* m_playButton;
    QPushButton* m_closeButton;
    CKelFileDescList* m_files;
    KEL_PLAYER m_player = nullptr;
    CKelTime* m_start = nullptr;
    int m_timer = -1;
};

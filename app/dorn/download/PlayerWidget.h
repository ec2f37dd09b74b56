#pragma once

#include "PlayerEngine.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelFSBase/KelFSBase.h>

#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>

class IKelCallback;
class IVMSData;
class QLabel;
class QSlider;
class QTimer;

namespace INFRA {
class VideoDisplayPanel;
}
namespace Ui {
class dornplayer;
}

// Plays a list of recorded files in one video cell with an elapsed and a total read-out, a
// progress slider and play, pause, stop, slower, faster and snapshot buttons. One play task
// and one player of the media engine; a 100 ms poll drives the read-out, the seek supervision
// and the end-of-data check.
class PlayerWidget : public QWidget
{
    Q_OBJECT
public:
    enum State { StateNone = 0, StatePlaying = 1, StatePaused = 2, StateStopped = 4, StateLoaded = 8 };
    Q_ENUM(State)

    // engine: null for the media engine itself; the widget owns it.
    explicit PlayerWidget(int style, QWidget* parent = nullptr, PlayerEngine* engine = nullptr);
    ~PlayerWidget() override;

    void SetPlayMode(int mode) { m_playMode = mode; }
    int GetPlayMode() const { return m_playMode; }
    void SetKey(const char* key);
    int AddFile(CKelFileDesc* file);
    // A file row of a recording server: its descriptor (record, address, name) joins the list.
    // -4 for a row of another kind.
    int SetRecordData(IVMSData* row);
    void SetFileList(const CKelFileDescList& files);
    void ClearFiles();
    void SetFileTitle(const QString& title) { m_title = title; }
    QString GetFileTitle() const { return m_title; }
    int Play();
    void TakeProgressWidgets(QLabel** elapsed, QLabel** total, QSlider** slider);
    QWidget* TakePlayWindow();
    void HideSnapButton();
    void HideProgressBar();
    void FullScreen();
    void ExitFullScreen();

    State GetState() const { return m_state; }
    bool IsSeeking() const { return m_seeking.load(); }
    CKelTime GetSeekTarget() const { return m_seekTarget; }
    KEL_PLAYER GetPlayer() const { return m_player; }
    KEL_TASK GetTask() const { return m_task; }
    QTimer* PollTimer() const { return m_timer; }

    // Progress mapping over the files with a positive span (milliseconds).
    static int64_t TotalDuration(const CKelFileDescList& files);
    static int64_t ElapsedOf(const CKelFileDescList& files, const CKelTime& t);
    // False for an empty list, a zero total, or a list whose last file has no positive span.
    static bool TimeOfPercent(const CKelFileDescList& files, int percent, CKelTime* target);
    // "hh:mm:ss" of whole seconds; the hours are not limited.
    static QString FormatDuration(int64_t ms);
    // The caption of the first file of the list.
    static QString ComposeTitle(const CKelFileDesc* first);

signals:
    void OnSignalStopPlay();
    void OnSignalStarted();
    void SignalPanelFullScreen();
    void SignalPanelExitFullScreen();

public slots:
    void OnTimer();
    void OnStopPlay();
    void OnPause();
    void OnFaster();
    void SetSpeed(int s);
    void OnSlower();
    void OnSnap();
    void OnSetProgress(int percent);
    void OnUpdateState(PlayerWidget::State s);
    void OnUpdateState() { OnUpdateState(StateNone); }
    void OnSliderPressed();
    void OnSliderMoved(int position);
    void OnSliderReleased();
    void SetVolume(int v);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static int OnStreamNotice(void* context, unsigned code, void* p1, void* p2, void* p3);
    static int OnConfigChanged(void* context, unsigned code, void* p1, void* p2, void* p3);
    void ShowProgress(int64_t elapsed, bool moveSlider);
    void* PlayWindow() const;
    void TintButtonIcons();

    int m_playMode = 0;
    INFRA::VideoDisplayPanel* m_panel = nullptr;
    std::unique_ptr<PlayerEngine> m_engine;
    KEL_TASK m_task = nullptr;
    std::atomic<KEL_PLAYER> m_player{nullptr};
    QTimer* m_timer = nullptr;
    bool m_sliderPressed = false;
    bool m_sliderMoved = false;
    int m_sliderTarget = 0;
    std::atomic<bool> m_seeking{false};
    int m_stallCount = 0;
    int m_reseekCount = 0;
    int64_t m_totalDuration = 0;
    CKelTime m_seekTarget;
    CKelFileDescList m_files{true};
    CKelString m_key;
    std::unique_ptr<IKelCallback> m_streamCallback;
    std::unique_ptr<IKelCallback> m_configCallback;
    std::mutex m_seekLock;
    std::unique_ptr<Ui::dornplayer> ui;
    int m_style;
    QString m_title;
    State m_state = StateNone;
};

#pragma once

// The control bar of a plate record's details: the record's scene picture (save, full screen)
// or the recording of its own channel from 5 s before to 5 s after the capture (play, pause,
// stop, 0.25x-4x, volume, save the clip, full screen). UI thread only.

#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class CKelFileDescList;
class EventVideoSearch;
class IVMSDataDEV;
class IVMSEvent;
class LprInfoSnapshot;
class PlayerEngine;
class PlayerWidget;
class QLabel;
class QSlider;
class QToolButton;

// The picture of a record, scaled into its area; double-click or Escape leave full screen.
class PictureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);
    void SetPicture(const QImage& image);
    QLabel* Label() const { return m_label; }

signals:
    void sigShowFullScreen();
    void sigExitFullScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_label = nullptr;
};

class LprPlayControl : public QWidget
{
    Q_OBJECT
public:
    // engine: the media engine's player calls; null for the engine itself.
    explicit LprPlayControl(QWidget* parent = nullptr, PlayerEngine* engine = nullptr);
    ~LprPlayControl() override;

    void PlacePicture(QWidget* host);
    void PlaceVideo(QWidget* host);
    void SetRecord(LprInfoSnapshot* record);
    void SetVideoMode(bool on);
    bool IsVideoMode() const { return m_videoMode; }

    // The clip search's result (UI thread): the player takes the files and the device's key
    // and plays.
    void OnSearchResult(IVMSDataDEV* device, CKelFileDescList* files);
    int Play();
    void Pause();
    int Stop();
    void Refresh();
    void StepSpeed(bool faster);
    void SetVolume(int v);
    void ToggleMute();
    void Save();
    void ShowFullScreen();
    void ExitFullScreen();

    int Speed() const { return m_speed; }
    int Volume() const { return m_volume; }
    int PlayState() const { return m_playState; }
    bool ClipLoaded() const { return m_clipLoaded; }
    PlayerWidget* Player() const;
    PictureWidget* Picture() const { return m_picture; }

    // The event whose recording is the record's clip: its channel, capture time -5 s to +5 s.
    static IVMSEvent* BuildClipEvent(const LprInfoSnapshot* record);
    // "<channel>_<yyyy_MM_dd_hh_mm_ss>_<plate>.jpg" with the names made safe for a file name.
    static QString PictureFileName(const LprInfoSnapshot* record);
    static QString SpeedText(int code);

    // Chooses the folder of a save (tests answer it themselves).
    using FolderAsker = std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;
    void SetFolderAsker(FolderAsker asker) { m_askFolder = std::move(asker); }

signals:
    void sigSwitchVideoCover();
    void sigShowOrHideWnd(bool show);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* Button(const char* name, const char* icon, const QString& tip);
    void ResetSpeed();
    void ShowControls(bool on);
    void SearchClip();
    void OnPlayerStopped();
    static int SearchCallback(void* context, unsigned code, void* p1, void* p2, void* p3);

    LprInfoSnapshot* m_record = nullptr;
    // Placed in hosts that may go first.
    QPointer<PlayerWidget> m_player;
    QPointer<PictureWidget> m_picture;
    IKelCallback m_searchCallback;
    KelRefPtr<EventVideoSearch> m_search;
    int m_speed = 1;
    int m_volume = 30;
    bool m_videoMode = false;
    int m_playState = 0;
    bool m_clipLoaded = false;
    FolderAsker m_askFolder;

    QWidget* m_progress = nullptr;
    QToolButton *m_btnPlay = nullptr, *m_btnPause = nullptr, *m_btnStop = nullptr, *m_btnSlow = nullptr,
                *m_btnFast = nullptr, *m_btnRefresh = nullptr, *m_btnDownload = nullptr, *m_btnMax = nullptr,
                *m_btnSound = nullptr;
    QLabel* m_labSpeed = nullptr;
    QSlider* m_volumeSlider = nullptr;
};

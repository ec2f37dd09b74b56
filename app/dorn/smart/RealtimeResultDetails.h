#pragma once

// The details dialog of one smart-detection result: its scene picture (saved as a PNG or shown
// full screen), a video tab, and an information column with the channel, the capture time and
// the kind, with buttons for the previous and next result of the list. The dialog keeps its own
// copy of the result; the list panel shows it again for every result.

#include <SightInfra/FrameLessDialog.h>

#include <KelBase/CKelTime.h>
#include <KelCore/KelMedia.h>

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CKelFileDescList;
class IKelCallback;
class ISmartInfo;
class IVMSDataDEV;
namespace INFRA {
class BusyLoading;
}
class InstantPlaybackBar;
namespace INFRA {
class VideoDisplayPanel;
}
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class autoFitLabel;

class PictureViewer : public QWidget
{
    Q_OBJECT
public:
    explicit PictureViewer(QWidget* parent = nullptr);
    void SetPicture(const QPixmap& pixmap);
    QLabel* Label() const { return m_label; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* m_label;
};

class RealtimeResultDetails : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit RealtimeResultDetails(QWidget* parent = nullptr);
    ~RealtimeResultDetails() override;

    void SetResult(int index, ISmartInfo* info);
    int GetIndex() const { return m_index; }
    ISmartInfo* GetResult() const { return m_result; }
    // Capture time minus 20 s, empty before a timed result.
    const CKelTime& GetSeekStart() const { return m_seekStart; }

    QTabWidget* Tabs() const { return m_tabs; }
    QLabel* ImageLabel() const { return m_imgLbl; }
    QLabel* ChannelValue() const;
    QLabel* TimeValue() const;
    QLabel* ObjectValue() const;
    PictureViewer* Viewer() const { return m_viewer; }

    // Where OnDownImage and OnDownVideo ask for their folder; tests give their own.
    std::function<QString(QWidget*)> folderChooser;
    // Shows a warning box (text already translated); tests give their own.
    std::function<void(QWidget*, const QString&)> warn;

    // --- record playback ---
    void StartSearch(ISmartInfo* info);
    int SearchRecord(void* info);
    void StartPlay(int result);
    void FillRecordBar();
    static int OnStreamNotice(void* context, unsigned code, void* a, void* b, void* c);
    KEL_PLAYER GetPlayer() const { return m_player; }
    const CKelFileDescList* GetFiles() const { return m_files.get(); }
    int GetStreamKind() const { return m_streamKind; }
    InstantPlaybackBar* RecordBar() const { return m_bar; }
    QLabel* PlayTimeLabel() const { return m_timeLbl2; }
    QLabel* RateLabel() const { return m_rateLbl; }
    INFRA::VideoDisplayPanel* Panel() const { return m_panel; }
    bool IsExporting() const { return m_download.load() != nullptr; }
    // One refresh of the play state, as the 500 ms timer does.
    void RefreshPlayState();

    // The four channel masks of a search for channel i (from 1).
    static void ChannelMasks(int channel, uint64_t masks[4]);
    // A recorder's channel identifier as the search sends it: at most 19 characters.
    static QString RecorderCuid(const QString& cuid);
    // uri with "/authen=user&password" (both percent-encoded) placed before "/cloudid=".
    static QString WithAuthen(const QString& uri, const QString& user, const QString& password);
    static QString RateText(int streamKind, int64_t bitsPerSecond, int width, int height);
    // "filew://local/type=rec&format=mp4&merge=true&pathname=<folder>"; empty when the folder
    // takes 256 bytes or more in the local code page (refused, never cut).
    static QByteArray ExportTarget(const QString& folder);
    static QByteArray SnapshotTarget(const QString& path, int snapshotFormat, int* flag);

    static int FrameWidth();
    static int FrameHeight();

signals:
    void signalShowDetails(int index);

public slots:
    void OnShowPrev();
    void OnShowNext();
    void OnDownImage();
    void OnFullImage();
    void OnPlayPause();
    void OnPlayVideo() { OnPlayPause(); }
    void OnNextFrame();
    void OnPrevFrame();
    void OnStopVideo();
    void OnMuteVideo();
    void OnZoomVideo();
    void OnFullVideo();
    void OnGridFullScreen();
    void OnGridExitFullScreen();
    void OnDownVideo();
    void OnSnapVideo();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildForm(QWidget* main);
    void SetupVideoTab();
    void WatchDownload();
    void EndExport();

    INFRA::VideoDisplayPanel* m_panel = nullptr;
    std::unique_ptr<CKelFileDescList> m_files;
    IKelCallback* m_streamCallback = nullptr;
    KEL_PLAYER m_player = nullptr;
    KEL_TASK m_task = nullptr;
    std::atomic<void*> m_download{nullptr};
    std::thread m_watcher;
    std::atomic<bool> m_endExport{false};
    bool m_panelHovered = false, m_controlsHovered = false;
    int m_streamKind = 0;
    int m_timerId = -1;
    int m_direction = 1;
    // The running search, the record it reads (one reference held) and whether another result
    // was shown meanwhile (searched when this search returns: one search at a time).
    QPointer<INFRA::BusyLoading> m_busy;
    ISmartInfo* m_searching = nullptr;
    bool m_searchAgain = false;
    QWidget* m_controls = nullptr;
    QToolButton *m_playBtn = nullptr, *m_playBtn2 = nullptr, *m_muteBtn = nullptr, *m_zoomBtn = nullptr;

    ISmartInfo* m_result = nullptr;
    PictureViewer* m_viewer = nullptr;
    CKelTime m_seekStart;
    int m_index = -1;

    QTabWidget* m_tabs = nullptr;
    QLabel* m_imgLbl = nullptr;
    autoFitLabel *m_chnVal = nullptr, *m_timeVal = nullptr, *m_objVal = nullptr;
    QLabel* m_timeLbl2 = nullptr;
    QLabel* m_rateLbl = nullptr;
    InstantPlaybackBar* m_bar = nullptr;
    QPushButton *m_prevBtn = nullptr, *m_nextBtn = nullptr, *m_cancelBtn = nullptr;
    QToolButton *m_downBtn1 = nullptr, *m_fullBtn1 = nullptr;
};

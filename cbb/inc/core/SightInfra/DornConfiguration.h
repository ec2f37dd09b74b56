#pragma once

#include <QPair>
#include <QVector>

#include <memory>

#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include <set>

class IKelCallback;
class QSettings;

namespace Dorn {

// What the main window left open at its last end: the pages of its tabs, the current one, the
// pages in auxiliary windows with their places, and its own geometry and state. Kept with the
// common options and saved with them.
class IVMSLastRun
{
public:
    using AuxiliaryPages = QMap<int, QVariantMap>;

    // Page id of the current tab; -1 when it holds no page; 0 when recording is switched off.
    int GetCurrentPage() const { return m_currentPage; }
    void SetCurrentPage(int page) { m_currentPage = page; }
    // 2 maximised, 1 otherwise, 0 minimised.
    int GetWinState() const { return m_winState; }
    void SetWinState(int state) { m_winState = state; }
    // Page ids of all tabs, ascending.
    const std::set<int>& GetLastPages() const { return m_lastPages; }
    void SetLastPages(const std::set<int>& pages) { m_lastPages = pages; }
    // Page id -> {"isFullScreen", "isMaximized", "x", "y", "width", "height"}.
    const AuxiliaryPages& GetAuxiliaryPages() const { return m_auxiliary; }
    void SetAuxiliaryPages(const AuxiliaryPages& pages) { m_auxiliary = pages; }
    int GetMainWindX() const { return m_x; }
    void SetMainWindX(int x) { m_x = x; }
    int GetMainWindY() const { return m_y; }
    void SetMainWindY(int y) { m_y = y; }
    int GetMainWindW() const { return m_w; }
    void SetMainWindW(int w) { m_w = w; }
    int GetMainWindH() const { return m_h; }
    void SetMainWindH(int h) { m_h = h; }

    void Clear() { *this = IVMSLastRun(); }
    void Read(QSettings& s);
    void Write(QSettings& s) const;

private:
    int m_currentPage = 0;
    int m_winState = 1;
    std::set<int> m_lastPages;
    AuxiliaryPages m_auxiliary;
    int m_x = 0;
    int m_y = 0;
    int m_w = 0;
    int m_h = 0;
};

// Option records of the client. Each is kept by the option store; save() writes the record to
// the store's file (0, or -1 when it cannot be written); reset() restores the defaults in memory.
class OptionRecord
{
public:
    virtual ~OptionRecord() = default;
    int save();
    // withSave: also write the defaults to the file.
    virtual void reset(bool withSave = true) = 0;

    void SetFile(const QString& file) { m_file = file; }
    const QString& File() const { return m_file; }
    void load();

protected:
    virtual void Read(QSettings& s) = 0;
    virtual void Write(QSettings& s) const = 0;
    // After every save of a record kept in a file, with save()'s result.
    virtual void Saved(int) {}

private:
    QString m_file;
};

// General client behaviour.
class CommonOption : public OptionRecord
{
public:
    CommonOption() { reset(false); }
    void reset(bool withSave = true) override;

    int logKeepDays = 7;            // 1-7
    bool startWithSystem = false;
    bool startWithLastState = false;// "K2015"
    bool autoFullScreen = false;    // "K2017"
    bool verifyOnExit = false;      // "K10279"

    // The last-run record of the main window (saved and loaded with these options).
    IVMSLastRun* GetLastRun() { return &m_lastRun; }
    const IVMSLastRun* GetLastRun() const { return &m_lastRun; }

protected:
    void Read(QSettings& s) override;
    void Write(QSettings& s) const override;

private:
    IVMSLastRun m_lastRun;
};

// Where local recordings, downloads, pictures and snapshots go, and how they are named.
class FileSaveOption : public OptionRecord
{
public:
    FileSaveOption() { reset(false); }
    void reset(bool withSave = true) override;

    static QString DefaultRecordPath();
    static QString DefaultPicturePath();

    QString recordPath;          // local and downloaded recordings
    int videoNameRule = 0;
    QString savePath;            // downloads
    QString picturePath;
    int pictureNameRule = 0;
    QString snapshotPath;

    const QString& GetRecordPath() const { return recordPath; }
    const QString& GetSavePath() const { return savePath; }
    const QString& GetPicturePath() const { return picturePath; }
    const QString& GetSnapshotPath() const { return snapshotPath; }

protected:
    void Read(QSettings& s) override;
    void Write(QSettings& s) const override;
};

// How videos are shown, decoded, recorded and snapshotted (defaults in reset). The decoder choice lives in the
// section "[VideoOption]" under "harddecoder" (1 hardware), which the standalone player reads too.
class VideoOption : public OptionRecord
{
public:
    VideoOption() { reset(false); }
    void reset(bool withSave = true) override;

    int recordFormat;            // 3 mp4, 1 dav, 2 avi
    int pictureFormat;           // 0 JPEG, 1 BMP (also the snapshot format)
    int displayScale;            // 0 adaptive, 1 original size, 2 cover, 3 4:3, 4 16:9
    int playQuality;             // 0 smooth, 1 clear, 2 high definition
    int frameRate;               // 1-144
    int recordFileMinutes;       // 5-60
    int hardDecoder;             // 0 software, 1 hardware
    bool showSmartRules;
    int playMode;                // 1 real time, 2 fluent
    int playDelay;               // 5-50
    int snapshotInterval;        // seconds, 1-10
    int snapshotCount;           // 2-10
    // Sound output of listened streams: "" the system's default device, "null" none, else a
    // device name (VMSUtility::SetAudioOutput hands it to the engine).
    QString audioOutput;
    // Sound input of talk and broadcast: "" the system's default device, else a device name
    // (VMSUtility::SetAudioOutput hands it to the engine; a name no device has reads as "").
    QString audioInput;

    int GetSnapshotFormat() const { return pictureFormat; }

protected:
    void Read(QSettings& s) override;
    void Write(QSettings& s) const override;
};

// Where recordings are searched and how recorded video is played (defaults in reset).
class PlaybackOption : public OptionRecord
{
public:
    PlaybackOption() { reset(false); }
    void reset(bool withSave = true) override;

    int recordFormat;            // 3 mp4, 1 dav, 2 avi
    int mergeMode;               // 0-2
    int playbackSource;          // 0 the recording server, 1 the device
    int eventPlaySeconds;
    bool recorderPriority;
    bool previewOffDuringPlayback;
    bool smartRecordPlayback;
    bool skipNonFocus;
    int nonFocusSpeed;
    int focusSpeed;
    int leadSeconds;             // pre-play in advance, 0-600: a result's period starts this early
    int lagSeconds;              // pre-play delay, 0-600: and ends this late

protected:
    void Read(QSettings& s) override;
    void Write(QSettings& s) const override;
};

// Whether the cell tool bar shows, and which buttons the live and playback cells' tool bars carry.
// Button ids share one number space: 0 pause, 1 locate, 2 snapshot, 3 video, 4 talk, 5 magnify,
// 6 loop, 7 settings, 8 record, 9 playback, 10 download, 11 tag.
class ToolbarOption : public OptionRecord
{
public:
    ToolbarOption() { reset(false); }
    void reset(bool withSave = true) override;

    bool showToolbar;
    QVector<int> liveButtons;     // in tool bar order
    QVector<int> playbackButtons; // in tool bar order

protected:
    void Read(QSettings& s) override;
    void Write(QSettings& s) const override;
};

} // namespace Dorn

namespace Dorn {
class AlarmOption;
class EmailOption;
class PopupOption;
class EventServiceOption;
} // namespace Dorn

// Option store of the client: one ini file ("PageConfig.ini") next to the client configuration,
// in the suite's one configuration folder, which every program of the suite reads it from.
class DornConfiguration
{
public:
    static DornConfiguration* GetDornConfig();
    // Saves nothing; drops the store (at exit, and between tests).
    static void Teardown();
    static QString FilePath();

    Dorn::CommonOption& GetCommonOption() { return m_common; }
    Dorn::FileSaveOption& GetFileOption() { return m_file; }
    Dorn::VideoOption& GetVideoOption() { return m_video; }
    Dorn::PlaybackOption& GetPlaybackOption() { return m_playback; }
    Dorn::ToolbarOption& GetToolBarOption() { return m_toolbar; }
    // Alarm linkage options (SightInfra/DornEventOptions.h), loaded on first use.
    Dorn::AlarmOption& GetAlarmOption();
    Dorn::EmailOption& GetEmailOption();
    Dorn::PopupOption& GetPopupOption();
    Dorn::EventServiceOption& GetEventServiceOption();

    // Option notices: callback fn(holder, code) on the UI thread for every notice, code 2 after
    // the alarm sound list changed. Detach before the holder goes.
    using NoticeFn = int (*)(void* holder, unsigned code, void*, void*, void*);
    void Attach(void* holder, NoticeFn fn);
    void Detach(void* holder, NoticeFn fn);
    // The same through a callback holder: its function gets (context, code, null, null, null).
    void Attach(IKelCallback* callback);
    void Detach(IKelCallback* callback);
    // Told at once on the UI thread; from another thread the notice is queued to the UI thread
    // (and dropped when the store is torn down before it arrives).
    void Notify(unsigned code);

    // Notice bits: NoticeReload, every settings window refills its pages (sent when the alarm
    // sound list changed); NoticeSwitchPage, with a settings list row in the low 8 bits.
    enum NoticeBits : unsigned { NoticeReload = 0x2, NoticeSwitchPage = 0x10000 };
    // Every attached settings window brings forward the page of this list row (0-7).
    void OnSwitchConfig(int row);

private:
    DornConfiguration();
    static bool IsUiThread();
    static void PostNotice(unsigned code);

    Dorn::CommonOption m_common;
    Dorn::FileSaveOption m_file;
    Dorn::VideoOption m_video;
    Dorn::PlaybackOption m_playback;
    Dorn::ToolbarOption m_toolbar;
    struct EventOptions;
    std::shared_ptr<EventOptions> m_eventOptions;
    QVector<QPair<void*, NoticeFn>> m_noticeHolders;
};

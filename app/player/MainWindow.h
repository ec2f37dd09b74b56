#pragma once

#include <KelBase/CKelObject.h>
#include <KelBase/CKelTime.h>
#include <SightInfra/FisheyeWnd.h>

#include <array>

#include <QIcon>
#include <QMainWindow>
#include <QModelIndex>
#include <QPoint>
#include <QMenu>
#include <QPointer>
#include <QUrl>

#include <list>
#include <mutex>
#include <set>

class About;
class AddDiskFile;
class AddUrl;
class BackupManager;
class Setting;
class TamperVerificationDialog;
class CKelDownload;
class CKelFile;
class CKelFileDesc;
class CKelFileDescList;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;

namespace INFRA {
class VideoDisplayPanel;
}
namespace Player {
class PlayListWidget;
}

// The player's one top-level window: its own title bar, the play list on the left and the video
// panel with its control bar on the right. Playback goes through CPlayControler; the window
// writes the configuration only from its own close button (SaveAndClose).
class MainWindow : public QMainWindow, public CKelObject
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Opens the record file named by the first command-line argument (locale 8-bit text).
    void OpenCommandLineFile(const char* argument);
    // Files dropped on the window: each local file opens as a command-line file; other URLs
    // are ignored.
    void DropUrls(const QList<QUrl>& urls);
    void openCommandLineFile(const char* argument) { OpenCommandLineFile(argument); }
    // The folder's own accepted files (not those of its sub-folders), without playing them.
    void AddFolder(const QString& folder);
    // The accepted files (mp4, dav, avi, kelfs) go to the play list in one addition.
    void OpenLocalFiles(const QStringList& paths, bool startAtOnce);
    // Adds the descriptors to the play list and plays the first new one in the current view.
    int PlayAddFile(CKelFileDescList* list);
    // A descriptor completed by the record reader names a file the engine can play.
    static bool IsPlayable(const CKelFileDesc& desc);
    // Plays the play-list row in the view.
    int PlayRow(int row, int view);
    void SaveAndClose();
    // Closes the view and clears its row marks: the result of CloseView.
    int StopView(int view);
    // Play controls of the current view (the buttons, the information line, the progress).
    void UpdateControls(int view, int kind);
    void UpdateInfoLabel(int view);
    void HandlePlaySliderPerSec(int view);
    // Seeks the current view to second from its entry's start: 0, -7 at the end, -9 no entry.
    int SeekToSecond(int second);
    void StepView(int view, int kind);
    // 1, 4, 9 or 16 views.
    void SplitWindow(int views);
    // The rows whose name holds the parts of the filter text between "*", in order.
    void FilterRows(const QString& text);
    QString InfoText() const;
    int ViewsInUse() const { return int(m_viewsInUse); }
    // The engine's notices of the views' players (engine threads).
    static int OnPlayerNotice(void* context, unsigned code, void* sender, void* packet, void* message);
    // A view's player moved on to the file of uri (UI thread).
    void OnHandoffFile(void* sender, const QByteArray& uri);
    void SnapPlayFile(int view);
    // Queues the export of the entry's span into folder as format (0 DAV, 1 AVI).
    void ExportClip(const CKelFile* entry, const CKelTime& start, const CKelTime& end, const QString& folder, int format);
    void CutPlayFile(int view);
    bool HasCutMark(int view) const { return m_cutMarked[size_t(view & 15)]; }
    void ShowFileInfo(int view);
    void LocateByTimeStampCommand(int view);
    void LocateByAccurateTimeCommand(int view);
    About* AboutDialog() const { return m_about; }
    BackupManager* BackupDialog() const { return m_backup; }
    AddUrl* UrlDialog() const { return m_addUrl; }
    AddDiskFile* DiskDialog() const { return m_addDisk; }
    Setting* SettingDialog() const { return m_setting; }
    INFRA::FisheyeWnd* FisheyeWindow() const { return m_fisheyeWnd; }
    // The main menu while it is open.
    QMenu* MainMenu() const { return m_menuBasic; }
    void SelectLanguage(QAction* action);
    Player::PlayListWidget* PlayList() const { return m_playfileList; }
    INFRA::VideoDisplayPanel* Panel() const { return m_panel; }
    // Centres a dialog over the window, kept inside the desktop, and shows it (unless visible).
    void ShowCentred(QWidget* dialog);
    // The place of a dialog of that size centred over the window and kept within the desktop.
    static QPoint CentredPos(const QRect& window, const QSize& dialog, const QRect& desktop);

public slots:
    void on_btnStop_clicked();
    void on_btnFaster_clicked();
    void on_btnSlower_clicked();
    void on_btnFrame_clicked();
    void on_btnBackIFrame_clicked();
    void on_btnPreIFrame_clicked();
    void on_btnPlayBack_clicked();
    void on_btnSplit_clicked();
    void on_splitwindow1_clicked() { SplitWindow(1); }
    void on_splitwindow4_clicked() { SplitWindow(4); }
    void on_splitwindow9_clicked() { SplitWindow(9); }
    void on_splitwindow16_clicked() { SplitWindow(16); }
    void on_btnListMode_clicked();
    void on_btnFilter_clicked();
    void on_btnSearch_clicked();
    void on_btnVoice_clicked();
    void on_sliderVoiceValue_changed(int value);
    void on_btnFullScreen_clicked();
    void on_viewWindow_sel(int view);
    void OnPauseTimeout();
    void on_menuPlayControl_Triggered(QAction* action);
    void on_menuAspectRatio_Triggered(QAction* action);
    void on_m_playfileList_customContextMenuRequested(const QPoint& pos);
    void on_menuListRight_Triggered(QAction* action);
    void on_btnClose_clicked();
    void on_btnMin_clicked();
    void on_btnPlayorPause_clicked();
    void on_btnSnap_clicked();
    void on_btnCut_clicked();
    void on_btnBackupManager_clicked();
    // The fisheye mode chooser of the current view (a fisheye picture), or a note why not.
    void OnFisheyeClicked();
    void onFisheyeModeSet(int modeView);
    // The picture of a playing view became a fisheye picture or stopped being one: the mode
    // chooser closes; without a fisheye picture the view drops its dewarped views.
    void onFisheyeChanged(bool isFisheye);
    // Hides or shows the play list.
    void on_btnHide_clicked();
    void on_btnMax_clicked();
    void on_menuAddFiles_Triggered(QAction* action);
    // The main menu: the language submenu, the settings and the about box.
    void on_btnBasicMenu_clicked();
    void on_menuBasic_Triggered(QAction* action);
    void on_menuLang_Triggered(QAction* action);
    void on_url_add(void* url);
    void on_diskFile_add(void* list);
    void on_item_deleted(QModelIndex index);
    void on_menuViewRight_Triggered(QAction* action);
    void on_cut_done(unsigned cmd, const QString& src, const QString& path);
    // A clip export's report (the task's thread).
    int OnCutReport(CKelObject* task, unsigned code, void* path, void* outputName);

signals:
    void languageChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the integrity dialog, or brings it to the front when it is open.
    void ShowTamperVerification();
    void BuildUi();
    void BuildMenus();
    void RetranslateUi();
    void RestorePlayList();
    void AddRows(const std::list<CKelFile*>& added);
    int RowOf(const CKelFile* entry) const;
    void MarkPlaying(int view, CKelFile* entry);
    void OnTick();
    void UpdateControls();
    void ConfirmClearList();
    // 0 never on top, 1 always, 2 while a view plays (other values: 0); kept in the configuration.
    void SetStickMode(int mode);
    void ResetPlayButton();
    void ResetProgress();
    void EnablePlayControls(bool on);
    void BuildControlBar(QWidget* bar);
    void ShowViewMenu(const QPoint& pos);
    QPushButton* Button(QWidget* parent, const char* name, bool checkable = false);
    // A flat 20 x 20 button showing the glyph of the icon font (none: the caller sets a picture).
    QPushButton* SmallButton(QWidget* parent, const char* name, QChar glyph, bool checkable = false);
    // A flat 42 x 42 play button; with a checked glyph it is checkable and shows that one checked.
    QPushButton* PlayButton(QWidget* parent, const char* name, QChar glyph, QChar checkedGlyph = QChar());
    static QIcon GridIcon(int n);
    static QIcon ListModeIcon(int mode);
    void UpdateMaxButton();
    void SetFisheyeIcon(bool on);
    void OpenLocalFile(const QString& path);
    void OnPlayfileDoubleClicked(const QModelIndex& index);

    QWidget* m_titleBar = nullptr;
    QLabel* m_labelAppName = nullptr;
    QPushButton* m_btnMin = nullptr;
    QPushButton* m_btnClose = nullptr;
    QPushButton* m_btnAddFiles = nullptr;
    QPushButton* m_btnBasic = nullptr;
    QPushButton* m_btnPlayorPause = nullptr;
    QPushButton* m_btnSnap = nullptr;
    QPushButton* m_btnCut = nullptr;
    QPushButton* m_btnFisheye = nullptr;
    QLabel* m_labelListName = nullptr;
    QPointer<INFRA::FisheyeWnd> m_fisheyeWnd; // created on first use
    QPushButton* m_btnBackupManager = nullptr;
    QSlider* m_sliderProgress = nullptr;
    QLabel* m_labelTime = nullptr; // labelProgressS
    QLabel* m_labelProgressE = nullptr;
    QLabel* m_labelFileInfo = nullptr;
    QPushButton* m_btnStick = nullptr;
    QPushButton* m_btnHide = nullptr;
    QPushButton* m_btnMax = nullptr;
    QPushButton* m_btnStop = nullptr;
    QPushButton* m_btnFaster = nullptr;
    QPushButton* m_btnSlower = nullptr;
    QPushButton* m_btnFrame = nullptr;
    QPushButton* m_btnBackIFrame = nullptr;
    QPushButton* m_btnPreIFrame = nullptr;
    QPushButton* m_btnPlayBack = nullptr;
    QPushButton* m_btnSplit = nullptr;
    QPushButton* m_btnFullScreen = nullptr;
    QPushButton* m_btnVoice = nullptr;
    QSlider* m_sliderVoice = nullptr;
    QPushButton* m_btnListMode = nullptr;
    QPushButton* m_btnClearList = nullptr;
    QPushButton* m_btnFilter = nullptr;
    QPushButton* m_btnTamperVerification = nullptr;
    QWidget* m_widgetSearch = nullptr;
    class QLineEdit* m_lineEditSearchParam = nullptr;
    QPushButton* m_btnSearch = nullptr;
    QMenu* m_splitPopup = nullptr;
    class QSizeGrip* m_sizeGrip = nullptr; // the frameless window's resize handle, bottom right
    QTimer* m_pauseTimer = nullptr;
    uint32_t m_viewsInUse = 0;
    std::array<int, 16> m_aspect{};
    QMenu* m_menuAddFiles = nullptr;
    QPointer<QMenu> m_menuBasic; // the open main menu
    Player::PlayListWidget* m_playfileList = nullptr;
    INFRA::VideoDisplayPanel* m_panel = nullptr;
    QTimer* m_tick = nullptr;
    QMenu* m_menuViewRight = nullptr;
    int m_menuView = 0;
    About* m_about = nullptr;
    BackupManager* m_backup = nullptr;
    AddUrl* m_addUrl = nullptr;
    AddDiskFile* m_addDisk = nullptr;
    Setting* m_setting = nullptr;
    TamperVerificationDialog* m_tamper = nullptr;
    std::array<CKelTime, 16> m_cutMark;
    std::array<bool, 16> m_cutMarked{};
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_sliderHeld = false;
    bool m_startAtOnce = false;
    QList<class QListWidgetItem*> m_selectedItems; // the rows the list's menu acts on
    std::mutex m_cutLock;
    std::set<CKelDownload*> m_cutTasks; // exports whose report is awaited
};

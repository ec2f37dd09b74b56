#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/PageBase.h"

#include "CellLayout.h"
#include "PlaybackRequest.h"
#include "PlaybackPageData.h"
#include "TimeSeekThread.h"

#include <QPointer>
#include <QTimer>

#include <memory>

class IKelCallback;
namespace INFRA {
class BusyLoading;
class HelperContainer;
}
class PictureCellPanel;
class PlaybackCellPanel;
class QButtonGroup;
class Ui_PagePlaybackNew;
class ViewSelectWnd;
class SysConfig;
class CustomizeGrid;

// The playback page (page id 104): turns the checked channels, a day, a span, a source and a
// stream into playback requests for its playback cells, and follows the selected cell on the
// 24-hour timeline and in the record-file list, with the transport, speed, sync and seeks.
class PagePlaybackNew : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    PagePlaybackNew(int pageId, QWidget* parent = nullptr);
    ~PagePlaybackNew() override;

    void OnLoad() override;
    void OnUnload() override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // 0 toggle, 1 show, 2 hide.
    void ShowSearchPanel(int how);
    void ShowFileBar(int how);
    int OnConfigChanged(int pageId);
    void ShowSettingPopup(bool show);
    INFRA::HelperContainer* SettingPopup() const { return m_settingPopup; }

    Ui_PagePlaybackNew* Form() const { return m_ui.get(); }
    PlaybackCellPanel* VideoPanel() const { return m_playPanel; }
    PictureCellPanel* PicturePanel() const { return m_picturePanel; }
    TimeSeekThread* SeekThread() const { return m_seek; }
    const PlaybackPageData& Data() const { return m_data; }
    const CellLayout& CurrentLayout() const { return m_layout; }
    // The requests the last search built (what went to the panel).
    const PlaybackRequests& LastRequests() const { return m_lastRequests; }
    ViewSelectWnd* LayoutPicker() const { return m_layoutPicker; }

public slots:
    void OnSearch();
    void OnCloseAll();
    void OnSelectLayout(uint id);
    void OnSelectView();
    void OnSelectSavedLayout(uint number);
    void OnEditCustomLayouts();
    void ApplyLayout(const CellLayout& layout, int cell);
    void FilterDeviceTree(const QString& text);
    void SwitchMode(int mode);
    void OnClosePictures();

    void OnPlay(int direction);
    void OnPause(int direction);
    void OnStop();
    void OnNextFrame();
    void OnPrevFrame();
    void OnFaster();
    void OnSlower();
    void OnSync();
    void OnAsync();
    void OnBackward30s();
    void OnForward30s();
    void OnLocate();
    void OnTimebarSelect(int seconds, bool final);
    void OnPlayFileFromTree(const QString& url);
    void OnFullScreen(bool pictures);
    void OnCellSelected(int cell, bool forced);
    void OnCellClosed(int cell);
    void OnPollTimer();
    void UpdatePlayButtons(int cell);

    void OnRecordTypeChanged();
    void OnOpenSmart();
    void OnSmartSearch();
    void OnExitResult();
    void OnSmartTargetFilter();
    void OnEventSearchReturned(int result);
    void OnSmartSearchReturned(int result);
    void ApplySmartPlayback(int cell, int second, int state, bool inside);
    void SeekToSegment(bool exact, int cell, int second);

    void OnTreeItemChecked(int kind, uint devId, uint channelId, int state);
    void OnSourceOrStreamChanged();
    void UpdateCalendarMarks(int source, int stream);

    void OnPictureCellWorking(bool ok);
    void OnPicturePlay();
    void OnPicturePause();
    void OnPrevPicture();
    void OnNextPicture();
    void OnPlayPictureFromTree(int cell, const QString& url);
    void SetPicturePlayButtons(bool playing);
    const QTimer& SlideTimer() const { return m_slideTimer; }

signals:
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);

private:
    void InitPage();
    void InitLegend();
    void InitCombos();
    void InitCellPanels();
    void InitSettingPopup();
    void InitConnections();
    void InitDeviceTree();
    void RetranslateTexts();
    void ResetSearchPanel();
    void ResetPlayPanel();
    QDate SelectedDate() const;
    void QueueRecordDays(unsigned channelId, int source, int stream);

public:
    // The record-day word of a channel's month (pool threads): 0 and the word once asked, -1
    // when the channel, its device or its source cannot be asked.
    static int QueryRecordDays(unsigned channelId, int source, int stream, int year, int month, int* word);

private:

    void ShowSpeed(int speed);
    void SetSpeedAsync(int cell, int speed);
    void EnableControlBar(bool pictures, bool enabled);
    void UpdateTimebar(int cell, bool forced);
    void FetchRecordPeriodsAsync(int cell);
    void UpdateSmartButtons();
    void SetPlayMode(int mode);
    void PostSeek(const CKelTime& time);
    CKelTime SelectedPosition() const;
    int SeekCell(const SEEK_TIME& request);
    int SeekFunction(const SEEK_TIME& request, CKelTime& before, CKelTime& after);

    void ShowResults(int cell);
    void QueueSeekToDayStart(int cell);

    std::unique_ptr<Ui_PagePlaybackNew> m_ui;
    QPointer<INFRA::BusyLoading> m_searchBusy;
    QPointer<INFRA::BusyLoading> m_pictureBusy;
    ViewSelectWnd* m_layoutPicker = nullptr;
    INFRA::HelperContainer* m_settingPopup = nullptr;
    // Owned by the settings popup.
    SysConfig* m_settingWindow = nullptr;
    CustomizeGrid* m_layoutEditor = nullptr;
    PlaybackCellPanel* m_playPanel = nullptr;
    PictureCellPanel* m_picturePanel = nullptr;
    IKelCallback* m_configCallback = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
    CellLayout m_layout;
    TimeSeekThread* m_seek = nullptr;
    PlaybackPageData m_data;
    QTimer m_pollTimer;
    QTimer m_slideTimer;
    PlaybackRequests m_lastRequests;
};

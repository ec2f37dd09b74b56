#pragma once

#include "core/DornDispatcher.h"
#include "smart/face/FaceHit.h"

#include <KelBase/CKelObject.h>
#include <KelFSBase/KelFSBase.h>
#include <SightInfra/PageBase.h>

#include <QDateTime>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <memory>

class ComboBox;
class LineEditByLimit;
class QButtonGroup;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QTableWidgetItem;
class QTimer;
class TableWidget;
class VMSFaceSearch;
class exportThread;
class pictureWidget;
class progressWidget;
struct FaceSampleEntry;

namespace INFRA {
class BusyLoading;
class GroupTreeView;
class VideoDisplayPanel;
} // namespace INFRA

// The widgets of the face search page, by the object names they carry.
struct FaceSmartSearchUi
{
    QWidget* wLeftCtrlBox = nullptr;
    LineEditByLimit* edtsearch = nullptr;
    INFRA::GroupTreeView* m_DeviceTree = nullptr;
    QDateTimeEdit* dateTimeEditBegin = nullptr;
    QDateTimeEdit* dateTimeEditEnd = nullptr;
    ComboBox* comboBoxFilter = nullptr;
    QLabel* labelGender = nullptr;
    ComboBox* comboBoxGender = nullptr;
    QLabel* labelAge = nullptr;
    ComboBox* comboBoxAge = nullptr;
    QLabel* labelGlasses = nullptr;
    ComboBox* comboBoxGlasses = nullptr;
    QLabel* labelSimilar = nullptr;
    LineEditByLimit* editSimilar = nullptr;
    LineEditByLimit* editMaxCount = nullptr;
    QLabel* labelSrc = nullptr;
    ComboBox* comboBoxSrc = nullptr;
    QPushButton* btnAddSample = nullptr;
    QWidget* widgetSamplePic = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnShowOrHide = nullptr;
    QPushButton* btnThumbnail = nullptr;
    QPushButton* btnList = nullptr;
    QCheckBox* checkBox_Rec = nullptr;
    ComboBox* comboBox_recType = nullptr;
    QCheckBox* checkBox_Pic = nullptr;
    QPushButton* btnExportSelect = nullptr;
    QPushButton* btnExportAll = nullptr;
    TableWidget* listResult = nullptr;
    QListWidget* listWidget = nullptr;
    QCheckBox* checkBox_allSelect = nullptr;
    QPushButton* btnFirstPage = nullptr;
    QPushButton* btnPrePage = nullptr;
    QLabel* labelPageNum = nullptr;
    QPushButton* btnNextPage = nullptr;
    QPushButton* btnLastPage = nullptr;
    QWidget* widgetCompare = nullptr;
    QWidget* widgetBigPic = nullptr;
    QSlider* sliderPlay = nullptr;
    QPushButton* btnPlay = nullptr;
    QPushButton* btnPause = nullptr;
    QPushButton* btnStop = nullptr;
    QWidget* widget_2 = nullptr;
    QLabel* widgetSelectFace = nullptr;
    QLabel* similarValue = nullptr;
    QLabel* widgetSimilarSample = nullptr;
    QWidget* widgetFeature = nullptr;
    QLabel* label_Gender = nullptr;
    QLabel* label_AgeRange = nullptr;
    QLabel* label_WearGlasses = nullptr;
};

// Face search page (page id 112): searches the face snapshots one intelligent device stored, by
// sample faces or by attributes, shows the hits 50 to a page, plays and exports them.
class FaceSmartSearch : public INFRA::PageBase, public DornDispatcher, public CKelObject
{
    Q_OBJECT
public:
    static constexpr int PageSize = 50;

    FaceSmartSearch(int pageId, QWidget* parent = nullptr);
    ~FaceSmartSearch() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    const FaceSmartSearchUi* Form() const { return &m_ui; }
    VMSFaceSearch* Search() const { return m_search.get(); }
    const FaceHitList& Hits() const { return m_hits; }
    const FaceHitList& Selection() const { return m_selection; }
    int ResultMode() const { return m_resultMode; }
    int CurrentPage() const { return m_currentPage; }
    int PageCount() const { return m_pageCount; }
    const QList<FaceSampleEntry*>& Samples() const { return m_samples; }
    const QStringList& LocalSamplePaths() const { return m_localPaths; }
    // Local samples' thumbnails still being read from their files.
    bool ThumbnailsPending() const { return m_pendingThumbnails > 0; }
    void* Player() const { return m_player; }
    bool IsPaused() const { return m_paused; }
    // The record search of the last PlayHit (window and channel mask).
    const IKelFSSearchParam& PlaySearchParam() const { return m_playParam; }
    progressWidget* ExportProgressDialog() const { return m_progress; }

    // Samples from local picture files (the first five), as the file dialog would hand them.
    void SetLocalSamples(const QStringList& files);
    // Searches and plays the recording around a hit; false when the hit is not playable.
    bool PlayHit(const FaceHitRef& hit);
    void StopPlayback();
    // Starts an export of hits into folder (what the export buttons do after their dialog);
    // false when nothing was started.
    bool StartExportTo(const FaceHitList& hits, const QString& folder);
    // Whether a hit belongs to the last search's channels (index below 64, in the mask).
    bool IsSearchedChannel(const FaceHitRef& hit) const;

signals:
    void SigMediaSearchEnd();

public slots:
    void OnFaceSearch();
    void OnSearchEnd();
    void OnSignalNotify(QString str);
    void OnAddSample();
    void DeletePic(int index);
    void OnComboBoxSrcChanged(int index);
    void OnComboBoxFilterChanged(int index);
    void GroupBtnClicked(int index);
    void OnbtnFirstPage();
    void OnbtnPrePage();
    void OnbtnNextPage();
    void OnbtnLastPage();
    void OnCheckState(int picId, int state, QPixmap* pixmap, pictureWidget* widget);
    void OnCheckBoxAllSelectClicked(bool checked);
    void on_clickedListWidgetItem(QListWidgetItem* item);
    void on_clickedTableListItem(QTableWidgetItem* item);
    void on_doubleClickedListWidgetItem(QListWidgetItem* item);
    void on_doubleClickedTableListItem(QTableWidgetItem* item);
    void ExportProgress(bool end, int success, int fail);
    void OnMediaSearchEnd();
    void OnPlayBackTimeout();
    void ShowPage();

private:
    void BuildUi();
    QWidget* BuildCriteria();
    QWidget* BuildResults();
    QWidget* BuildCompare();
    void LoadGroupTree();
    void FilterTree(const QString& text);
    void RefreshSampleSlots();
    void FreeSamples();
    void ClearResults();
    void FillTable();
    void FillThumbnails();
    void UpdateAllSelect();
    void ShowDetails(const FaceHitRef& hit);
    void OnTableHeader(int state);
    void OnPlay();
    void OnPause();
    void OnExport(bool all);
    bool ReadSamples();
    FaceHitRef HitOf(QListWidgetItem* item) const;
    FaceHitRef HitOf(QTableWidgetItem* item) const;
    pictureWidget* TileOf(int row) const;

    FaceSmartSearchUi m_ui;
    std::unique_ptr<VMSFaceSearch> m_search;
    QTimer* m_playTimer = nullptr;
    QPointer<INFRA::BusyLoading> m_busy;
    int m_resultMode = 0;
    QButtonGroup* m_viewSwitch = nullptr;
    QDateTime m_defaultStart, m_defaultEnd;
    QList<FaceSampleEntry*> m_samples;
    QStringList m_localPaths;
    int m_pendingThumbnails = 0;
    QPixmap m_defaultSample, m_defaultCompare;
    QList<pictureWidget*> m_sampleSlots;
    FaceHitList m_hits;
    FaceHitList m_selection;
    IKelFSSearchParam m_playParam{1};
    CKelFileDescList m_playFiles{true};
    progressWidget* m_progress = nullptr;
    std::unique_ptr<exportThread> m_export;
    int m_currentPage = 0;
    int m_pageCount = 0;
    INFRA::VideoDisplayPanel* m_panel = nullptr;
    void* m_player = nullptr;
    void* m_playTask = nullptr;
    bool m_paused = false;
    CKelTime m_playStart, m_playEnd;
    // The granted channels of the last search, for the rights of their clips.
    struct SearchedChannel
    {
        unsigned channelId = 0, groupId = 0;
        int channelIndex = 0; // 0-based
    };
    QList<SearchedChannel> m_searchedRights;
};

#pragma once

#include "core/DornDispatcher.h"

#include <DornClient/DornClient.h>
#include <SightCore/VMSDataGRP.h>
#include <SightInfra/PageBase.h>

#include <QMap>
#include <QModelIndex>
#include <QSet>
#include <QVector>

#include <deque>

class AddHotzone;
class AutoPushButton;
class DornGroupTreeViewEmap;
class EMapImageCtrl;
class EMapItem;
class EmGalleryItem;
class EmGalleryWidget;
class IVMSList;
class MessageCenter;
class PreviewDlg;
class QLineEdit;
class TaskRun;
namespace INFRA {
class VMSTreeModel;
}

// One node of the page's map link graph: a binder, its mark while a linkability question is
// answered, and the binders whose maps hold a hot zone leading to it (one entry per zone).
struct MapLinkNode
{
    int binderId = 0;
    quint8 mark = 1;
    QVector<int> parents;
};

// Blink of one map item: the event that started it and the ticks left.
struct BlinkState
{
    int eventId = 0;
    int stepsLeft = 0;
};

// The electronic map page (page id 106): the channel groups in a filterable tree beside the map
// of the selected group (or the overview graph of all maps). It creates, edits and deletes maps,
// places cameras, alarm inputs and hot zones on them, walks between maps with a back history,
// opens up to four live previews and makes alarmed items blink.
class PageEMapCtrlView : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    static constexpr int MaxPreviews = 4;
    static constexpr int BlinkIntervalMs = 200;
    // The tick of the blink timer (200 ms); tests slow it down to step the ticks themselves.
    static void SetBlinkInterval(int ms);
    static constexpr int BlinkSteps = 30;

    PageEMapCtrlView(int pageId, QWidget* parent = nullptr);
    ~PageEMapCtrlView() override;

    static DORN_HANDLE Server();

    // --- Queries --------------------------------------------------------------------------
    int CurrentGroupId() const;
    int CurrentGroupBinderId() const;
    int ShownGroupId() const { return m_groupId; }
    bool IsEditMode() const { return m_editMode; }
    int BinderId() const { return m_binderId; }
    int MapId() const { return m_mapId; }
    const QList<int>& History() const { return m_history; }
    EMapImageCtrl* MapView() const { return m_mapView; }
    DornGroupTreeViewEmap* Tree() const { return m_tree; }
    EmGalleryWidget* Overview() const { return m_overview; }
    AddHotzone* HotzonePicker() const { return m_hotzonePicker; }
    const std::deque<PreviewDlg*>& Previews() const { return m_previews; }
    const QMap<EMapItem*, BlinkState>& Blinking() const { return m_blinking; }
    int BlinkTimerId() const { return m_blinkTimerId; }
    static const QSet<int>& FlashingBinders();
    QWidget* OverviewArea() const;
    QWidget* MapArea() const;

    // --- Records and store ----------------------------------------------------------------
    bool MapNameExists(const QString& name) const;
    bool HasGroupRight(int groupId) const;
    void BuildMapGraph();
    QSet<int> LinkableMaps(int binderId);
    bool IsLinkableMap(int binderId);
    void RemoveMapLink(int binderId);
    const QVector<MapLinkNode>& MapGraph() const { return m_mapGraph; }
    QString MapName(int mapId) const;
    QString BinderMapName(int binderId) const;
    QString GroupName(int groupId) const;
    IVMSDataGRPVideoItem* FindVideoItem(int groupId, int itemId) const;
    IVMSDataGRPAlarmInItem* FindAlarmInItem(int groupId, int itemId) const;

    // --- Display and items ----------------------------------------------------------------
    void ShowMap(int binderId, bool resetHistory);
    void ClearMap();
    int OpenMap(int binderId);
    void AddMapItem(int kind, const EMapPointItem& point, bool fromView, bool loading);
    void OnAddItem(const QPoint& pos, const QString& message);
    void RefreshItemStates(IVMSDataGRP* group);
    void RefreshItemState(IVMSDataGRPItem* item);
    void RefreshTreeItemStates(IVMSDataGRP* group);
    bool IsItemAlarming(EMapItem* item) const { return m_blinking.contains(item); }
    void SetAddResult(bool ok) { m_addResult = ok; }
    void RebuildItemMapIndex();
    const QMap<int, QSet<int>>& VideoMaps() const { return m_videoMaps; }

    // DornDispatcher
    int OnServerReady(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // INFRA::PageBase
    void OnLoad() override;
    void OnUnload() override;
    void OnUISettled() override;
    void OnUIDismissed() override;

public slots:
    void selectGroup(const QModelIndex& index);
    void OnAlarmAnimationStoped();
    bool AddPic();
    bool DeletePic();
    bool EditPic();
    void OnSave();
    void OnOverview();
    void OnOverviewNav(EmGalleryItem* Emgitm);
    void OnOverviewRefresh();
    void OnAddHotZone();
    void DeleteHotZone();
    void showPreview(int videoid, int grpid, QPoint pos);
    // Where a preview dialog of size opens for a click at pos: there, or moved in to stay whole on
    // the screen.
    static QPoint PreviewPlace(const QPoint& pos, const QSize& size);
    void showMapSlot(int binderid);
    void BacktolastMap();
    void OnClearItems();
    void OnVMSEvent(void* d);
    void OnDoTask();
    void OnTextChanged(const QString& text);
    void EnterPreviewMode();
    void EnterEditMode();

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildForm();
    void SetupPage();
    void ApplyTexts();
    void FitBarButtons();
    void LoadGroups();
    void RefreshMode();
    void ShowEditButtons(bool visible);
    void ApplyEditMode();
    void ShowMapPanel();
    void ShowOverviewPanel();
    void BuildOverview();
    EmGalleryItem* FindOverviewNode(int binderId) const;
    void MarkCurrentOverviewNode();
    void DeletePreviewDialogs();
    void ClearTreeMarks();
    void RefreshTreeItemState(IVMSDataGRPItem* item);
    QModelIndex GroupIndex(int groupId) const;
    QModelIndex NodeIndex(const IVMSData* object) const;
    bool EncodePicture(const QString& path, IVMSDataEMAP* map) const;
    void LinkGroupToBinder(IVMSDataEMAPBinder* binder);
    void Notify(const QString& title, const QString& text, int kind);

    // Alarms
    void HandleEvents(IVMSList* events);
    void StartItemAlarm(unsigned devId, int itemId, int kind, int eventId);
    void EndItemAlarm(unsigned devId, int itemId, int kind, int eventId);
    void StartBlink(EMapItem* item, int eventId);
    void StopBlink(EMapItem* item, int eventId);
    void FlashOverviewNode(int binderId);
    void StopBlinkTimer();

    EMapImageCtrl* m_mapView = nullptr;
    DornGroupTreeViewEmap* m_tree = nullptr;
    INFRA::VMSTreeModel* m_treeModel = nullptr;
    AutoPushButton* m_btnDevice = nullptr;
    QLineEdit* m_filter = nullptr;
    QWidget* m_widgetOverview = nullptr;
    QWidget* m_widgetMap = nullptr;
    AutoPushButton* m_btnPreview = nullptr;
    AutoPushButton* m_btnEdit = nullptr;
    AutoPushButton* m_btnModify = nullptr;
    AutoPushButton* m_btnDelete = nullptr;
    AutoPushButton* m_btnAddArea = nullptr;
    AutoPushButton* m_btnEditArea = nullptr;
    AutoPushButton* m_btnDelArea = nullptr;
    AutoPushButton* m_btnOverview = nullptr;
    AutoPushButton* m_btnSave = nullptr;

    QList<int> m_history;
    int m_mapId = 0;
    int m_groupId = 0;
    int m_binderId = 0;
    int m_lastBinderId = 0;
    bool m_editMode = false;
    bool m_addResult = false;
    std::deque<PreviewDlg*> m_previews;
    QVector<MapLinkNode> m_mapGraph;
    QMap<int, int> m_mapIndex;
    int m_blinkTimerId = -1;
    bool m_blinkTimerOn = false;
    QMap<EMapItem*, BlinkState> m_blinking;
    MessageCenter* m_events = nullptr;
    AddHotzone* m_hotzonePicker = nullptr;
    EmGalleryWidget* m_overview = nullptr;
    TaskRun* m_groupAddedTask = nullptr;
    TaskRun* m_groupRemovedTask = nullptr;
    QMap<int, QSet<int>> m_videoMaps;
    QMap<int, QSet<int>> m_alarmMaps;
};

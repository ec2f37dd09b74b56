#pragma once

#include "SightInfra/PageBase.h"
#include "core/DornDispatcher.h"
#include "eventcenter/EventDetailLoad.h"

#include <QModelIndex>
#include <QPointer>
#include <QWidget>
#include <QSet>
#include <QVector>

#include <functional>
#include <set>

class AutoCheckBox;
class EventDelegate;
class EventHandleDelegate;
class EventHandleModel;
class EventHandleMsgWidget;
class EventModel;
class IVMSEvent;
class IVMSLinkAgeManager;
class PagePicView;
class QAbstractItemView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class VMSPagedFilterModel;

namespace INFRA {
class BusyLoading;
class PageNavigator;
class TableHeaderView;
class VideoDisplayPanel;
} // namespace INFRA

// Real-time event list: mirrors the real-time store in its own table, filtered by device type,
// urgency and free text and paged by 20, with the selected event's details, picture, live
// preview and handling notes. The alarm centre holds one instance; the event dock its own, in
// dock mode, which alone feeds the dock's title text and the alarm popup.
class PageEventRealtime : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    // Runs a note dialog and gives its result (1 confirmed). Tests install their own.
    using DialogRunner = std::function<int(EventHandleMsgWidget* dialog, int showMode)>;
    // A row action that the next issue's recording operations will serve.
    using ActionHandler = std::function<void(IVMSEvent* event, int action)>;

    explicit PageEventRealtime(QWidget* parent = nullptr, bool dockMode = false);
    ~PageEventRealtime() override;

    bool IsDockMode() const { return m_dockMode; }
    void SetDockMode(bool on) { m_dockMode = on; }
    void SetCompactLayout();
    void ShowDetailArea(bool show);
    void ShowFilterBar(bool show);
    void ShowNavigator(bool show);
    bool IsDetailVisible() const;

    bool AcceptEvent(IVMSEvent* event) const;
    void ApplyFilter();
    static QString BuildFilterPattern(const QString& text);
    QString FormatEventText(IVMSEvent* event) const;
    int PreviewEvent(int row, int stream);
    int StopPreview();
    void ShowEventDetail(int row);
    // The row's notes (and with picture its picture), filled in once its server answered.
    void LoadNotes(int row, bool picture = false);
    void ShowDetailAnswer(const EventDetailLoad::Answer& answer);
    // The chosen event's notes or picture are still asked of its server.
    bool DetailPending() const { return m_detailLoad->Pending(); }
    // A note of the operator is on its way to the event's server.
    bool NotePending() const { return m_notePending > 0; }
    void CountHandled();
    void ShowAlarmPreview(IVMSEvent* event);
    void OpenAlarmPreview(const QString& text, const QString& title);

    // The page's models and views (for the dock and the tests).
    EventModel* GetEventModel() const { return m_model; }
    EventHandleModel* GetNoteModel() const { return m_noteModel; }
    VMSPagedFilterModel* GetProxy() const { return m_proxy; }
    QTableView* GetEventTable() const { return m_eventTable; }
    EventHandleMsgWidget* GetBatchDialog() const { return m_batchDialog; }
    const std::set<unsigned>& GetHandledIds() const { return m_handledIds; }
    unsigned GetPreviewDevice() const { return m_previewDevId; }
    int GetPreviewChannel() const { return m_previewChannel; }

    static void SetDialogRunner(DialogRunner runner);
    static void SetActionHandler(ActionHandler handler);

    // Page base.
    void OnLoad() override;
    void OnUnload() override;
    // Dispatcher.
    int OnServerReady(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

signals:
    void OnSigTableItemChecked(int rowcount);
    void OnSigEvtData(QString text);
    void OnSigBatchHandlePercent(double percent);
    void SignalRowSelected(int r);

public slots:
    void OnSendEmail();
    void OnEventLineSelected(QModelIndex index);
    void OnLinkageActionChanged(int act);
    void OnSharedEventInserted(IVMSEvent* event);
    void OnSharedEventUpdated(IVMSEvent* event);
    void OnSharedEventRemoved(IVMSEvent* event);
    void OnSharedEventsCleared();
    // A block of the store's rows: those removed go, the accepted new ones come in at the end.
    void OnSharedEventsReplaced(const QVector<IVMSEvent*>& removed, const QVector<IVMSEvent*>& inserted);
    void OnEventDetailShow();
    void OnEventFiltering(QString text);
    void OnEventClear();
    void OnStopAudio();
    void OnStopAlarmUpdate(bool bChecked);
    void OnAlarmPreview(bool bChecked);
    void OnEventRowClicked(QModelIndex index);
    void OnEventHandle();
    void OnEventBatchHandle();
    int OnEventBatchHandleLoading(void* p);
    int OnEventBatchHandleLoading2(void* p);
    void OnEventBatchHandleReturned(int recode);
    void OnEventBatchHandleConfirmed();
    void OnHeaderCheckStateChange(bool checkstate);
    void OnTableItemCheckStateChange(QAbstractItemView* table, QModelIndex index);
    void OnTableItemChecked(int rowcount);
    void OnAutoPreviewChecked(int state);
    void OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    // The title text, alarm preview and popup of a new row.
    void Announce(IVMSEvent* event);
    void EndRepaintLag();
    void EndRepaintLagIfOthersPainted();
    void RefreshPaging();
    void Refilter();
    IVMSEvent* EventAtSourceRow(int row) const;
    int SourceRow(const QModelIndex& proxyIndex) const;
    IVMSLinkAgeManager* Manager() const;

    bool m_detailShown = true;
    bool m_alarmPreviewOn = false;
    bool m_dockMode = false;
    // The dock's list repaints in the window's pass after a block's, not in the same pass as the
    // other lists.
    bool m_repaintLagging = false;
    QPointer<QWidget> m_lagWindow;
    // Rows of the last block changed and the list has not painted since.
    bool m_blockUnpainted = false;
    unsigned m_previewDevId = 0;
    int m_previewChannel = 0;

    QWidget* m_wrapper = nullptr;
    QWidget* m_filterBar = nullptr;
    QWidget* m_eventsArea = nullptr;
    QWidget* m_detail = nullptr;
    QPushButton* m_btnBatchHandle = nullptr;
    QPushButton* m_btnClear = nullptr;
    QCheckBox* m_btnCloseSound = nullptr;
    QCheckBox* m_chkIPC = nullptr;
    QCheckBox* m_chkNVR = nullptr;
    QCheckBox* m_chkUVR = nullptr;
    QCheckBox* m_chkUrgent = nullptr;
    QCheckBox* m_chkImportant = nullptr;
    QCheckBox* m_chkNormal = nullptr;
    QLineEdit* m_eventFilter = nullptr;
    QTableView* m_eventTable = nullptr;
    INFRA::PageNavigator* m_navigator = nullptr;
    QLabel* m_lblIcon = nullptr;
    QLabel* m_lblEvtName = nullptr;
    QLabel* m_lblDevice = nullptr;
    QPushButton* m_btnEmail = nullptr;
    QPushButton* m_btnHandle = nullptr;
    QPushButton* m_btnDetail = nullptr;
    QCheckBox* m_autoPreview = nullptr;
    QWidget* m_videoWidget = nullptr;
    PagePicView* m_picWidget = nullptr;
    EventDetailLoad* m_detailLoad = nullptr;
    int m_notePending = 0; // notes sent and not answered yet
    QTableView* m_handleLogTable = nullptr;

    INFRA::TableHeaderView* m_eventHeader = nullptr;
    INFRA::TableHeaderView* m_logHeader = nullptr;
    INFRA::VideoDisplayPanel* m_videoPanel = nullptr;
    EventModel* m_model = nullptr;
    EventHandleModel* m_noteModel = nullptr;
    VMSPagedFilterModel* m_proxy = nullptr;
    EventDelegate* m_delegate = nullptr;
    EventHandleDelegate* m_noteDelegate = nullptr;
    EventHandleMsgWidget* m_batchDialog = nullptr;
    QPointer<QWidget> m_alarmPreview;
    QPointer<INFRA::BusyLoading> m_busy;
    std::set<unsigned> m_handledIds;

    // What the batch worker works on, taken on the UI thread before it starts.
    struct BatchInput;
    BatchInput* m_batch = nullptr;
};

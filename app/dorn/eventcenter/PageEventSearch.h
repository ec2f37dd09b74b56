#pragma once

#include "SightInfra/PageBase.h"
#include "core/DornDispatcher.h"
#include "eventcenter/EventDetailLoad.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPointer>

#include <functional>
#include <set>

class QCheckBox;
class EventDelegate;
class EventHandleDelegate;
class EventHandleModel;
class EventHandleMsgWidget;
class EventModel;
class IVMSArray;
class IVMSData;
class IVMSEvent;
class IVMSList;
class MultiComboBox;
class PagePicView;
class PreviewForm;
class QAbstractItemView;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class VMSPagedFilterModel;

namespace INFRA {
class BusyLoading;
class DeviceTreeView;
class GroupTreeView;
class PageNavigator;
class TableHeaderView;
class VideoDisplayPanel;
} // namespace INFRA

// What a search works from, taken on the UI thread before the worker starts.
struct EventSearchConditions
{
    int alarmType = 0;                      // 0 channels and alarm inputs of groups, 1 network alarms
    QList<KelRefPtr<IVMSData>> items;       // checked tree items (770, 771, 772)
    QDateTime start;
    QDateTime end;
    QList<unsigned> codes;                  // checked event kinds
    int handled = -1;                       // -1 all, 0 unhandled, 1 handled
    unsigned priorityMask = 0;              // 1 urgent, 2 important, 4 normal
};

// Event search tab of the alarm centre: a time span, channels and alarm inputs of groups or
// network alarms of devices, event kinds, handled state and urgency go to the event service;
// the matches fill a paged, filterable table with details, picture, notes, row actions
// (preview, playback, download), handling and export to XML.
class PageEventSearch : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    // Runs a note dialog and gives its result (1 confirmed). Tests install their own.
    using DialogRunner = std::function<int(EventHandleMsgWidget* dialog, int showMode)>;
    // Asks for the export file (null text: cancelled). Tests install their own.
    using SaveFileAsker = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;

    explicit PageEventSearch(QWidget* parent = nullptr);
    ~PageEventSearch() override;

    // The search itself (worker thread): fills list and, when given, queries with the queries
    // sent; 0 or the codes -1 to -6 of ShowSearchError.
    static int SearchEvents(const EventSearchConditions& conditions, IVMSList* list, IVMSArray* queries = nullptr);
    static QString BuildFilterPattern(const QString& text);
    // An element name that XML accepts: blanks and characters a name cannot hold become "_",
    // and a name that cannot start as it is gets a "_" before it.
    static QString XmlName(const QString& text);
    // Writes the rows of model to path as the export file; false when it cannot be written.
    static bool WriteEventsXml(EventModel* model, const QString& path);
    // The searchable event kinds, code -> translated name, in code order.
    static QMap<unsigned, QString> SearchableEventNames();
    void ShowSearchError(int code);
    EventSearchConditions TakeConditions() const;

    EventModel* GetEventModel() const { return m_model; }
    EventHandleModel* GetNoteModel() const { return m_noteModel; }
    // The chosen event's notes or picture are still asked of its server.
    bool DetailPending() const { return m_detailLoad->Pending(); }
    // A note of the operator is on its way to the event's server.
    bool NotePending() const { return m_notePending > 0; }
    VMSPagedFilterModel* GetProxy() const { return m_proxy; }
    QTableView* GetEventTable() const { return m_eventTable; }
    INFRA::GroupTreeView* GetGroupTree() const { return m_groupTree; }
    INFRA::DeviceTreeView* GetDeviceTree() const { return m_devTree; }
    EventHandleMsgWidget* GetBatchDialog() const { return m_batchDialog; }
    const std::set<unsigned>& GetHandledIds() const { return m_handledIds; }
    INFRA::BusyLoading* GetBusy() const;

    static void SetDialogRunner(DialogRunner runner);
    static void SetSaveFileAsker(SaveFileAsker asker);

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
    void SignalProcessPercent(double per);
    // After every search result has been taken in (tests and the benchmark wait on it).
    void SearchFinished(int code);

public slots:
    void OnSearch();
    void OnEventQueryReturn(int code);
    void OnAlarmTypeChanged(int index);
    void OnGroupTreeSelected(QModelIndex index);
    void OnEventRowClicked(QModelIndex index);
    void OnEventLineSelected(QModelIndex index);
    void OnActionTriggered(QAbstractItemView* view, QModelIndex index, int action);
    void OnEventDetailShow();
    void OnEventFiltering(QString text);
    void OnEventClear();
    void OnHeaderCheckStateChange(bool checkstate);
    void OnTableItemCheckStateChange(QAbstractItemView* table, QModelIndex index);
    void OnTableItemChecked(int rowcount);
    void OnEventBackup();
    void OnEventHandle();
    void OnEventBatchHandle();
    void OnEventBatchHandleConfirmed();
    int OnEventBatchHandleLoading2(void* p);
    void OnEventBatchHandleReturn(int recode);
    void OnSendEmail();
    void FilterConditionTree(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void InitUi();
    void InitEventTable();
    void InitHandleLogTable();
    void LoadGroupTree();
    void LoadNetAlarmDevices();
    void ShowGroupTree();
    // The chosen event's detail; its notes (and with picture its picture) fill in once its
    // server answered.
    void ShowEventDetail(int row, bool picture = false);
    void ShowDetailAnswer(const EventDetailLoad::Answer& answer);
    void ResetDetail();
    void RefreshPaging();
    void MarkHandledRows();
    int PreviewEventChannel(int row);
    int PlayEventRecord(int row);
    int DownloadEventRecord(int row);
    int SearchWorker(void* p);
    IVMSEvent* EventAtSourceRow(int row) const;
    IVMSEvent* SelectedEvent() const;
    int SourceRow(const QModelIndex& proxyIndex) const;

    bool m_detailShown = true;

    QWidget* m_leftWidget = nullptr;
    QDateTimeEdit* m_startTime = nullptr;
    QDateTimeEdit* m_endTime = nullptr;
    QComboBox* m_comboType = nullptr;
    QLabel* m_labelAlarmName = nullptr;
    MultiComboBox* m_alarmNames = nullptr;
    QLineEdit* m_groupFilter = nullptr;
    INFRA::GroupTreeView* m_groupTree = nullptr;
    INFRA::DeviceTreeView* m_devTree = nullptr;
    QComboBox* m_comboHandle = nullptr;
    QCheckBox* m_chkUrgent = nullptr;
    QCheckBox* m_chkImportant = nullptr;
    QCheckBox* m_chkNormal = nullptr;
    QPushButton* m_btnSearch = nullptr;
    QPushButton* m_btnBatchHandle = nullptr;
    QPushButton* m_btnClear = nullptr;
    QPushButton* m_btnBackup = nullptr;
    QLineEdit* m_eventFilter = nullptr;
    QTableView* m_eventTable = nullptr;
    INFRA::PageNavigator* m_navigator = nullptr;
    QLabel* m_lblIcon = nullptr;
    QLabel* m_lblEvtName = nullptr;
    QLabel* m_lblDevice = nullptr;
    QPushButton* m_btnEmail = nullptr;
    QPushButton* m_btnHandle = nullptr;
    QPushButton* m_btnDetailOpen = nullptr;
    QWidget* m_widgetDetail = nullptr;
    QWidget* m_playback = nullptr;
    QWidget* m_playbackView = nullptr;
    PagePicView* m_picView = nullptr;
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
    IVMSList* m_result = nullptr;
    std::set<unsigned> m_handledIds;
    QMap<unsigned, QString> m_eventNames;
    QPointer<INFRA::BusyLoading> m_busy;
    EventDetailLoad* m_detailLoad = nullptr;
    int m_notePending = 0; // notes sent and not answered yet
    PreviewForm* m_preview = nullptr;

    struct SearchInput;
    SearchInput* m_search = nullptr;
    // What the batch worker works on, taken on the UI thread before it starts.
    struct BatchInput
    {
        QString text;
        QString user;
        QList<KelRefPtr<IVMSEvent>> events;
        std::set<unsigned> handled;
    };
    BatchInput* m_batch = nullptr;
};

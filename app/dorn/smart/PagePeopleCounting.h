#pragma once

#include "core/DornDispatcher.h"
#include "smart/PeopleCountingData.h"
#include "SightInfra/BusyLoading.h"
#include "SightInfra/PageBase.h"

#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class IVMSData;
class IVMSDataGRP;
class IVMSList;
class QCheckBox;
class QComboBox;
class QStandardItem;
class QTableView;
class autoFitLabel;
class AutoPushButton;

namespace INFRA {
class CustomChart;
class DateEdit2;
class GroupTreeView;
class LineEditIgnoreDrop;
} // namespace INFRA

// People counting statistics page (page id 117): the operator ticks counting cameras of the
// channel groups, chooses a report and one or two periods, and sees the people who entered and
// left as chart series and a table, which can be exported as CSV. The counts are read from the
// devices over their CGI on the busy overlay's worker.
class PagePeopleCounting : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    PagePeopleCounting(int pageId, QWidget* parent = nullptr);
    ~PagePeopleCounting() override;

    int OnServerReady(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    // --- Query (worker side). The form values and the selection are taken on the UI thread
    // when a search starts (TakeQuerySetup); the worker reads only these.
    struct QuerySetup
    {
        int displayMode = 0; // 0 by camera, 1 by device
        int reportType = 0;  // 0 day, 1 week, 2 month, 3 year, 4 custom
        int periodType = 0;  // 0 one period, 1 multiple periods
        QDate date1, date2, first, last;
        QList<PeopleCountingChannel> selection;
        QHash<unsigned, QByteArray> cgiUrls; // device id -> CGI URL with the device account
    };
    void TakeQuerySetup();
    QuerySetup& Setup() { return m_setup; }
    void BuildRequest(int period);
    void ResetQueryBuffers();
    int QueryChannel(const CKelString& url, unsigned channelIndex);
    int QueryReport(void* displayMode);
    int CheckDeviceOnline(const PeopleCountingChannel& channel);
    QString ChannelName(const PeopleCountingChannel& channel) const;
    const PeopleFlowRequest& Request() const { return m_request; }
    const QList<PeopleFlowResult>& Results() const { return m_results; }
    const QList<PeopleCountingChannel>& Succeeded() const { return m_succeeded; }

    // --- Selection.
    const QList<PeopleCountingChannel>& Selection(int mode) const { return mode == 1 ? m_byDevice : m_byCamera; }
    void OnItemClicked(int type, uint groupId, uint chnId, int state);
    void SyncTreeChecks(int mode, bool clear);
    void FilterTree(const QString& text);
    static void SetComboRowEnabled(QComboBox* combo, int row, bool enabled);

    // --- Chart and table.
    void SetupXAxis();
    void FillChart();
    void RefreshTable();
    QStringList SeriesLabels() const { return m_seriesLabels; }
    // The proposed file name of an export (empty while the table is empty).
    QString ProposedExportName() const;
    int ExportCsv(const QString& proposedName);
    // Chooses the file of an export; the file dialog unless a test puts its own in.
    using SaveFileAsker = std::function<QString(QWidget*, const QString& caption, const QString& start, const QString& filter)>;
    void SetSaveFileAsker(SaveFileAsker asker) { m_askSaveFile = std::move(asker); }
    // One CSV line of fields: each as a tab, the field and a comma, the last comma dropped; a
    // field holding a comma, a double quote, CR or LF goes in double quotes (the tab inside,
    // quotes doubled). Without the line end.
    static QString CsvLine(const QStringList& fields);
    // The overlay of the running search, null when none runs.
    INFRA::BusyLoading* RunningQuery() const { return m_busy; }
    INFRA::GroupTreeView* Tree() const { return m_tree; }

public slots:
    void on_edtSearch_textChanged(const QString& text);
    void OnReportTypeChanged(int idx);
    void OnPeriodTypeChanged(int idx);
    void OnDisplayModeChanged(int idx);
    void OnSearchReport();
    void OnEnterOrExited();
    void OnTreeItemChanged(QStandardItem* item);
    void OnBtnExportClicked();
    void OnQueryFinished();

private:
    void InitUi();
    void BuildForm();
    void InitGroupTree();
    void UpdateGroupTree(int kind, IVMSDataGRP* group, IVMSData* old);
    void UpdateHint();
    QList<PeopleCountingChannel>& SelectionOf(int mode) { return mode == 1 ? m_byDevice : m_byCamera; }
    QStandardItem* TreeItemOf(unsigned groupId, unsigned itemId) const;
    void PostFailure(const PeopleCountingChannel& channel, int code);
    void PostOffline(const PeopleCountingChannel& channel);

    // Form.
    QWidget* m_left = nullptr;
    autoFitLabel* m_labelMode = nullptr;
    QComboBox* m_displayMode = nullptr;
    autoFitLabel* m_hint = nullptr;
    INFRA::LineEditIgnoreDrop* m_search = nullptr;
    INFRA::GroupTreeView* m_tree = nullptr;
    autoFitLabel* m_labelReport = nullptr;
    QComboBox* m_reportType = nullptr;
    autoFitLabel* m_labelPeriod = nullptr;
    QComboBox* m_periodType = nullptr;
    INFRA::DateEdit2* m_date1 = nullptr;
    INFRA::DateEdit2* m_date2 = nullptr;
    AutoPushButton* m_btnCount = nullptr;
    INFRA::CustomChart* m_chart = nullptr;
    QCheckBox* m_entered = nullptr;
    QCheckBox* m_exited = nullptr;
    autoFitLabel* m_labelDetail = nullptr;
    AutoPushButton* m_btnExport = nullptr;
    QTableView* m_table = nullptr;

    PeopleCountingModel* m_model = nullptr;
    PeopleCountingDelegate* m_delegate = nullptr;
    KelRefPtr<IVMSList> m_rows;

    // Query state.
    PeopleFlowRequest m_request{};
    PeopleFlowResult m_result1{};
    PeopleFlowResult m_result2{};
    QuerySetup m_setup;
    QList<PeopleFlowResult> m_results;
    QList<PeopleCountingChannel> m_succeeded;
    QHash<unsigned, int> m_online; // one run of the worker: device id -> 1 online, -1 offline
    QPointer<INFRA::BusyLoading> m_busy;

    QList<PeopleCountingChannel> m_byCamera, m_byDevice;
    QStringList m_seriesLabels;
    QStringList m_weekdays;
    bool m_syncing = false;
    SaveFileAsker m_askSaveFile;
};

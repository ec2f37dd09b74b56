#pragma once

// The monitoring-task tab of the licence-plate page: the operator picks a channel in the group
// tree; for a camera the page lists its plate libraries with their on/off switches, for a
// recorder the monitoring tasks of the channel (their linked libraries, a modify button and a
// switch) and the "Strange Plate" switch (task 0); for any other device an empty pane. Every
// list comes from the device and every change goes straight to it; a switch moves only once
// the device accepted it. Each request opens and closes its own CGI connection on a worker.

#include "smart/anpr/LprUptMonitorTask.h"

#include "core/DornDispatcher.h"

#include <KelNetCGI/KelNetCGIPlate.h>
#include <KelNetCGI/KelNetCGIPlateTask.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/PageBase.h>

#include <QByteArray>
#include <QMap>
#include <QPointer>

#include <functional>

class GroupChanWidget;
class IVMSDataMTK;
class LprMtkModel;
class LprMtkProxyModel;
class QAbstractItemView;
class QCheckBox;
class QLabel;
class QStackedWidget;
class QTableView;
class QToolButton;
namespace INFRA {
class ToolBox;
}

// The device side of the page: the records of the current request and what the last listings
// said. Jobs on the worker touch only this; the page fills it on the UI thread before a job.
struct LprMonitorCtx
{
    KEL_CGI handle = nullptr;
    // The selected device's CGI URL with its account, resolved on the UI thread.
    QByteArray url;
    LprTaskReq taskReq{};
    LprTaskList taskList{};
    LprLibReq libReq{};
    LprLibList libList{};
    // Set when a recorder channel is loaded: the next task job lists the libraries as well.
    quint8 recorder = 0;
    // Library name -> library id, from the last library listing.
    QMap<QString, int> libraryIds;
    // Library name -> id of the task linking it, from the last task listing.
    QMap<QString, int> libraryTasks;
};

class PageLprMonitorTask : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    explicit PageLprMonitorTask(int pageId = -1, QWidget* parent = nullptr);
    ~PageLprMonitorTask() override;

    // Chooses a task's libraries: given the choices, true with the ticked names when confirmed.
    // The default runs LprUptMonitorTask; tests answer it themselves.
    using LibraryChooser = std::function<bool(const QMap<int, LibraryChoice>& choices, QStringList* ticked)>;
    void SetLibraryChooser(LibraryChooser chooser) { m_chooser = std::move(chooser); }

    // Switches a row on or off through the device; -1 when nothing was sent.
    int SwitchRow(IVMSDataMTK* row, bool enable);
    // Lets the operator choose the task's libraries and sends them; -1 when nothing was sent.
    int ModifyTask(IVMSDataMTK* row);
    // The choices the library dialog gets for a task row.
    QMap<int, LibraryChoice> ChoicesFor(const IVMSDataMTK* row) const;

    const LprMonitorCtx& Context() const { return m_ctx; }
    LprMtkModel* Model() const { return m_model; }
    LprMtkProxyModel* Proxy() const { return m_proxy; }
    GroupChanWidget* GroupTree() const { return m_groupTree; }
    QStackedWidget* Panes() const { return m_stack; }
    QTableView* CameraTable() const { return m_tableIpc; }
    QTableView* RecorderTable() const { return m_tableNvr; }
    QCheckBox* StrangeSwitch() const { return m_checkBox; }
    QLabel* StrangeLabel() const { return m_enableLabel; }
    // The running job, null when none.
    INFRA::BusyLoading* Busy() const { return m_busy; }
    int SelectedDevice() const { return m_deviceId; }
    int SelectedChannel() const { return m_chnIndex; }

public slots:
    void OnChannelSelected(int devId, int chnIndex, int chnId);
    void ToggleLeftPanel();
    void OnTableAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnStrangeStateChanged(int state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildForm();
    void SetupTable(QTableView* table, const QSet<int>& sortable);
    int RunLibraryJob(void*);
    int RunTaskJob(void* refresh);
    int ListLibraries();
    void OnLibraryReturned(int code);
    void OnTaskReturned(int code);
    void StartLibraryJob();
    void StartTaskJob(bool refresh);
    void PrepareTaskUpdate(int taskId, bool enable);
    void ShowStrangeState();
    bool ResolveUrl();
    static void Fail(int code);

    LprMonitorCtx m_ctx;
    LibraryChooser m_chooser;
    QPointer<INFRA::BusyLoading> m_busy;
    int m_deviceId = -1;
    int m_chnIndex = -1;
    int m_chnId = -1;
    bool m_leftShown = true;

    LprMtkModel* m_model = nullptr;
    LprMtkProxyModel* m_proxy = nullptr;
    INFRA::ToolBox* m_toolBox = nullptr;
    GroupChanWidget* m_groupTree = nullptr;
    QToolButton* m_btnShowOrHide = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_page1 = nullptr;
    QWidget* m_page2 = nullptr;
    QWidget* m_page3 = nullptr;
    QTableView* m_tableIpc = nullptr;
    QTableView* m_tableNvr = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QLabel* m_enableLabel = nullptr;
};

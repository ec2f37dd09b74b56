#pragma once

// The face monitoring task tab of the face page: the devices with face monitoring and their
// channels on the left; the tasks of the double-clicked channel in a table, with add, modify,
// switch, delete and copy to other channels. The tasks live on the device.

#include "core/DornDispatcher.h"

#include <KelBase/KelRefPtr.h>
#include <KelNetCGI/KelNetCGIFace.h>
#include <SightCore/IVMSData.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSTableDataModel.h>
#include <SightInfra/VMSTableDelegate.h>

#include <QMap>
#include <QModelIndex>
#include <QThreadPool>

#include <functional>

class DeviceChanWidget;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QWidget;

// One task row (object type id -1: never stored).
class IVMSDataMonitoringTask : public IVMSData
{
public:
    IVMSDataMonitoringTask();
    ~IVMSDataMonitoringTask() override;
    void Clear() override {}
    QJsonObject ToJson() const override { return {}; }
    int FromJson(const QJsonObject&) override { return 0; }
    bool Equals(const IVMSData*) const override { return false; }
    int Copy(const IVMSData*, int = 1) override { return 0; }
    IVMSData* CreateEmpty() const override { return new IVMSDataMonitoringTask; }

    void SetRecord(const FaceTaskRecord& record);
    const FaceTaskRecord& Record() const { return m_record; }
    uint32_t TaskId() const { return m_record.id; }
    QString Name() const;
    int Threshold() const { return m_record.threshold; }
    int Type() const { return m_record.type; }
    QString Memo() const;
    bool Enabled() const { return m_record.enable; }
    void SetEnabled(bool on) { m_record.enable = on; }
    QString ListsText() const { return m_listsText; }
    // The names of the lists of bits 0-15 of the mask, joined by ", " (an id without a name
    // gives an empty name).
    void BuildListsText(const QMap<uint32_t, QString>& lists);
    static QString ListsText(uint32_t mask, const QMap<uint32_t, QString>& lists);

private:
    FaceTaskRecord m_record;
    QString m_listsText;
};

// 8 columns: tick, name, threshold, face lists, type, memo, switch, operations.
class MonitoringTaskModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit MonitoringTaskModel(QObject* parent = nullptr);
    ~MonitoringTaskModel() override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    QVariant GetUserData(const QModelIndex& index) const;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
};

// Draws column 6 as a switch and turns a click on it into an enable change; column 7 holds
// modify (action 0) and delete (action 1).
class MonitoringTaskDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    MonitoringTaskDelegate(QTableView* table, QObject* parent);
    ~MonitoringTaskDelegate() override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void SignalEnabledStatusChanged(const QModelIndex& index);
};

// The device is asked on the page's worker, one request after the other: while one waits the page
// is off (IsBusy), and the table follows each answer.
class FaceMonitoringTask : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit FaceMonitoringTask(QWidget* parent = nullptr);
    ~FaceMonitoringTask() override;

    int OnDataResetEvent(VMSAppEvent* event) override;

    DeviceChanWidget* DeviceTree() const { return m_devices; }
    QTableView* Table() const { return m_table; }
    MonitoringTaskModel* Model() const { return m_model; }
    bool IsBusy() const { return m_pending > 0; }
    uint32_t Channel() const { return m_channel; }

    // The dialogs are modal; tests fill them in through these hooks (null: run the dialog).
    using TaskEditor = std::function<bool(class AddFaceTask& dialog)>;
    using CopyChooser = std::function<bool(class TaskCopyTo& dialog)>;
    static void SetTaskEditor(TaskEditor editor);
    static void SetCopyChooser(CopyChooser chooser);

public slots:
    void on_treeViewDoubleClicked(const QModelIndex& index);
    void on_btnShowOrHide();
    void on_btnAdd_clicked();
    void on_btnDelete_clicked();
    void on_btnCopyTo_clicked();
    // The hidden paging bar's controls: the table is not paged, so they do nothing.
    void on_btnPrePage_clicked();
    void on_btnNextPage_clicked();
    void on_lineEdit_PageNum_returnPressed();
    void on_cbBox_perpageNum_currentIndexChanged(int index);
    void OnTableAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnEnableStatusChanged(const QModelIndex& index);
    void OnHeaderCheckChange(bool checked);
    void OnsigItemCheckStateChange();

signals:
    // A load of a channel's tasks has been handled (0 read, -1 not).
    void LoadFinished(int ret);

private:
    void BuildPagingBar(QWidget* right, QVBoxLayout* rightLayout);
    void Load(const QModelIndex& index, bool clear);
    void OnLoadFinished(int ret, const QMap<uint32_t, QString>& lists, const std::vector<FaceTaskRecord>& tasks);
    void ModifyRow(int row);
    // Runs work on the worker queue and done with its result on the UI thread, while the page
    // still exists.
    void RunSerial(std::function<int()> work, std::function<void(int)> done);

    DeviceChanWidget* m_devices = nullptr;
    QWidget* m_left = nullptr;
    QToolButton* m_showOrHide = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_copyTo = nullptr;
    QTableView* m_table = nullptr;
    MonitoringTaskModel* m_model = nullptr;
    MonitoringTaskDelegate* m_delegate = nullptr;

    QThreadPool m_worker;
    int m_pending = 0;
    KEL_CGI m_cgi = nullptr;
    uint32_t m_channel = 1;
    KelRefPtr<IVMSDataDEV> m_device; // the device of the loaded channel (a reference of its own)
    QString m_deviceName;
    QMap<uint32_t, QString> m_lists;
};

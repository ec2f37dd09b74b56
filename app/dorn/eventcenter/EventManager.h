#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/VMSPermWidget.h"

#include <KelBase/KelRefPtr.h>

#include <QModelIndex>
#include <QPointer>
#include <QVector>

class EventConfigDelegate;
class EventConfigModel;
class IVMSData;
class IVMSEventCFG;
class PageEventLinkage;
class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
namespace INFRA {
class DeviceTreeView;
class GroupTreeView;
class HelperContainer;
class TableHeaderView;
}

// Per-channel and per-device event configuration: the operator picks a kind (channel video
// events, alarm inputs, device events), a channel or device, switches its entries, edits their
// urgency and linkage and saves; the same settings go, code by code, to every other checked
// channel or device. Embedded as a section of the maintenance page.
class EventManager : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    enum Kind { KindVideo = 0, KindAlarm = 1, KindDevice = 2 };

    // What one save needs, collected on the UI thread.
    struct SaveJob
    {
        KelRefPtr<IVMSData> object;
        int kind = KindVideo;
        QVector<KelRefPtr<IVMSData>> checked;
        QVector<KelRefPtr<IVMSEventCFG>> rows;
    };

    explicit EventManager(QWidget* parent = nullptr);
    ~EventManager() override;

    int OnServerReady(VMSAppEvent*) override { return 0; }
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // Stores one save off the UI thread (arg: a SaveJob, deleted here). 0, -5 no right on the
    // object or on any other checked one, -6 no right on some, else a failure of a store.
    int SaveWorker(void* arg);
    // Merges the rows into family entries of one device (only those of channel chn when chn is
    // not 0) and stores the result when it changed: 0 (also when nothing changed), or -1.
    static int SaveFamily(int family, unsigned devId, int chn, const QVector<KelRefPtr<IVMSEventCFG>>& rows);
    // The toast of a save result.
    void ShowSaveResult(int result);

    EventConfigModel* Model() const { return m_model; }
    PageEventLinkage* Editor() const { return m_editor; }
    // The panel the editor shows in, null until the editor was first opened.
    INFRA::HelperContainer* EditorContainer() const;

signals:
    void OnSigTableItemChecked(int rowcount);
    // After a save's result was shown (tests wait for it).
    void SignalSaved(int result);

public slots:
    void OnGroupTreeSelected(const QModelIndex& index);
    void OnDeviceTreeSelected(const QModelIndex& index);
    void OnEventTypeSelectChanged(int index);
    void OnEventConfigChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles = {});
    void OnEnableAll();
    void OnDisableAll();
    void OnConfigLinkage();
    void OnSave();
    void OnHeaderCheckStateChange(bool checked);
    void OnTableItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);
    void OnTableItemChecked(int count);
    void OnEventActConfigChanged();
    void FilterTrees(const QString& text);

private:
    void BuildForm();
    void InitTable();
    void RebuildTrees();
    void ShowKindTree();
    void LoadChannelConfigs(IVMSData* item);
    void LoadDeviceConfigs(unsigned devId, int family);
    void SetAll(bool on);
    IVMSData* FirstChannelItem() const;
    KelRefPtr<IVMSData> FilterGroup(IVMSData* group) const;

    QComboBox* m_kindBox = nullptr;
    QLineEdit* m_filter = nullptr;
    INFRA::GroupTreeView* m_groupTree = nullptr;
    INFRA::DeviceTreeView* m_devTree = nullptr;
    QPushButton* m_btnLinkage = nullptr;
    QPushButton* m_btnEnableAll = nullptr;
    QPushButton* m_btnDisableAll = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_btnSave = nullptr;

    INFRA::TableHeaderView* m_header = nullptr;
    EventConfigModel* m_model = nullptr;
    EventConfigDelegate* m_delegate = nullptr;
    PageEventLinkage* m_editor = nullptr;
    QPointer<INFRA::HelperContainer> m_container;
    bool m_initialised = false;
};

#pragma once

// The plate library tab of the licence-plate page: a plate device's libraries in a tree (added,
// renamed and deleted on a recorder), the plates of the library clicked in a table (added,
// changed, deleted, filtered, imported, exported, the expired ones cleared) and the import
// template. Nothing is kept in the client: each change is one request to the device, and
// every list shown is what the device last answered. Device requests run one at a time.

#include "smart/anpr/LprLibTask.h"
#include "smart/anpr/PlateListFile.h"

#include "core/DornDispatcher.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/PageBase.h>

#include <QPointer>
#include <QVector>

#include <deque>
#include <functional>

class IVMSDataDEV;
class IVMSDataIMP;
class IVMSDataPLIB;
class IVMSDataVLM;
class LprImportPlate;
class LprPLibModel;
class LprVlmDelegate;
class LprVlmModel;
class QAbstractItemView;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeView;
class VMSDelegate;
class VMSPagedFilterModel;
struct PlateEditRecord;
namespace INFRA {
class TableHeaderView;
}

class PageLprLibraryMgr : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    static constexpr int MaxLibraries = 16;

    explicit PageLprLibraryMgr(int pageId = -1, QWidget* parent = nullptr);
    ~PageLprLibraryMgr() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    // The filter pattern of a typed text: each word literal, any of them matching.
    static QString MakeFilterPattern(const QString& text);
    // The first of "NewLibrary1" .. "NewLibrary16" that none of names bears; empty when all do.
    static QString NextLibraryName(const QStringList& names);

    void LoadDevices();
    IVMSDataDEV* SelectedDevice() const;
    // Loads the chosen device's libraries again (nothing chosen: empties tree and table).
    void OnDeviceChanged(int index);
    void AddLibrary();
    void DeleteLibrary(const QModelIndex& index);
    // The tree's line editor closed with text; the code of the checks or of the device.
    int RenameLibrary(const QString& text, const QModelIndex& index);
    void OnLibraryClicked(const QModelIndex& index);
    void OnPlateEdited(int code, const PlateEditRecord& record);
    void EditPlate(int sourceRow);
    void DeletePlate(int sourceRow);
    void DeleteCheckedPlates();
    void ClearExpiredPlates();
    void ExportCheckedPlates();
    void OpenImportDialog();
    // The import dialog handed a file (through the import signal).
    void ImportPlates(LprImportPlate* dialog, const QString& path);

    // What tests answer in place of the operator: the delete question (true: Ok), the file
    // dialogs of export and template, and the plate and import dialogs' modal runs.
    void SetConfirm(std::function<bool()> confirm) { m_confirm = std::move(confirm); }
    void SetPathAsker(std::function<QString(QWidget*, const QString&, const QString&, const QString&)> ask)
    {
        m_ask = std::move(ask);
    }
    void SetDialogRunner(std::function<int(QDialog*)> run) { m_runDialog = std::move(run); }

    LprLibTask& Task() { return m_task; }
    LprPLibModel* LibraryModel() const { return m_libModel; }
    LprVlmModel* PlateModel() const { return m_plateModel; }
    VMSPagedFilterModel* FilterModel() const { return m_filter; }
    QComboBox* DeviceCombo() const { return m_deviceCombo; }
    QTreeView* Tree() const { return m_tree; }
    QTableView* Table() const { return m_table; }
    QLineEdit* FilterEdit() const { return m_filterEdit; }
    QPushButton* Button(const char* name) const;
    IVMSDataPLIB* DeviceNode() const;
    // True while a device request runs or waits, or an import file is being read.
    bool Busy() const;
    // Requests sent to the device since construction (runs and direct calls).
    int RequestCount() const { return m_requests; }

signals:
    void sigImportDetail(int succ, QVector<IVMSDataIMP*> data);

private:
    void BuildForm();
    void RefreshDeviceCombo();
    int LoadLibraries(void*);
    void OnLibrariesLoaded(int result);
    void ClearLibraries();
    void ClearPlates();
    void BuildDeviceNode();
    void OnLibraryAction(QAbstractItemView* view, const QModelIndex& index, int button);
    void OnPlateAction(QAbstractItemView* view, const QModelIndex& index, int button);
    void OnPlateCheckChanged();
    void OnFilterChanged(const QString& text);
    int RunPlateTask(void* reload);
    void OnPlateTaskReturned(int result);
    void FillPlateTable();
    void FailureToast(int code);
    bool Confirm();
    // The library request the run's prepare filled, on the worker.
    int RunLibraryTask(void*);
    // The rows to delete or export: checked and shown, in model order.
    QList<IVMSDataVLM*> CheckedShownPlates() const;
    // Runs work on the busy worker over widget, then done with its result on the UI thread; a
    // run asked for while another runs waits for it.
    void Queue(QWidget* widget, std::function<void()> prepare, int (PageLprLibraryMgr::*work)(void*), bool reload,
               void (PageLprLibraryMgr::*done)(int));
    void QueueThen(QWidget* widget, std::function<void()> prepare, int (PageLprLibraryMgr::*work)(void*), bool reload,
                   std::function<void(int)> done);
    void StartNext();
    int RunDialog(QDialog* dialog);
    // The rows an import file gave (read off the UI thread): checked and sent to the device.
    void SendImport(LprImportPlate* dialog, int library, const QVector<PlateImportRecord>& read);

    struct Run
    {
        QPointer<QWidget> widget;
        std::function<void()> prepare;
        int (PageLprLibraryMgr::*work)(void*);
        bool reload;
        std::function<void(int)> done;
    };

    LprLibTask m_task;
    KelRefPtr<IVMSList> m_devices;
    LprPLibModel* m_libModel = nullptr;
    LprVlmModel* m_plateModel = nullptr;
    VMSPagedFilterModel* m_filter = nullptr;
    INFRA::TableHeaderView* m_header = nullptr;
    VMSDelegate* m_treeDelegate = nullptr;
    LprVlmDelegate* m_plateDelegate = nullptr;
    QPointer<INFRA::BusyLoading> m_busy;
    std::deque<Run> m_pending;
    // The device and library a run works on, taken when it starts.
    KelRefPtr<IVMSDataDEV> m_runDevice;
    int m_runLibrary = 0;
    int m_requests = 0;
    int m_importRead = 0;
    // An import file is read off the UI thread; the page takes no second one meanwhile.
    bool m_reading = false;
    bool m_actionClick = false;
    QPointer<LprImportPlate> m_importDialog;
    std::function<bool()> m_confirm;
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> m_ask;
    std::function<int(QDialog*)> m_runDialog;

    QLabel* m_title = nullptr;
    QComboBox* m_deviceCombo = nullptr;
    QTreeView* m_tree = nullptr;
    QTableView* m_table = nullptr;
    QLineEdit* m_filterEdit = nullptr;
    QPushButton *m_btnAdd = nullptr, *m_btnDel = nullptr, *m_btnImport = nullptr, *m_btnExport = nullptr,
                *m_btnDownload = nullptr, *m_btnClearEx = nullptr;
};

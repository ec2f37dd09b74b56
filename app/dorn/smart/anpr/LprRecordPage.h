#pragma once

// The common page of the licence-plate record tabs (alarm records, pass records): a plate
// device's records searched by channels, span, plate part and maximum (and what the tab adds),
// shown a page at a time as cards or as a table (each page's pictures fetched when it is shown),
// opened in detail and exported as pictures and a CSV list into a new folder.

#include "smart/anpr/PlateSearchContext.h"

#include "core/DornDispatcher.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/PageBase.h>

#include <QPointer>
#include <QSet>
#include <QSize>

#include <functional>

class LprDevModelView;
class LprExportWidget;
class LprPassRecdPanel;
class IVMSDataDEV;
class LprPtrModel;
class QComboBox;
class QGridLayout;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableView;
class QToolButton;
class VMSPagedFilterModel;
namespace INFRA {
class PageNavigator;
class TableHeaderView;
}

// What the tab is: its object and dispatcher name, its form size and its records a page.
struct LprRecordPageKind
{
    const char* name;
    QSize size;
    int pageSize;
};

struct LprRecordPageState
{
    int deviceId = -1;
    int viewMode = 0; // 0 cards, 1 table
    bool exportSelected = false;
    int pageCount = 0;
    int pageOffset = 0;
    bool leftPanelShown = true;
    QList<int> channels;
    QSet<int> exportRows; // record id - 1
    QString exportFolder;
    QString exportFailed; // the first file the export of all pictures could not write
};

class LprRecordPage : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    LprRecordPage(const LprRecordPageKind& kind, int pageId, QWidget* parent);
    ~LprRecordPage() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    void LoadDevices();
    void OnSearch();
    void ResetCriteria();
    void SetView(int mode);
    void EnterExportMode();
    void LeaveExportMode();
    void OpenDetails();
    void Export(bool pic, bool detail);
    void ToggleLeftPanel();

    const LprRecordPageState& State() const { return m_state; }
    IVMSList* Results() const { return m_results.Get(); }
    PlateSearchContext& SearchContext() { return m_ctx; }
    LprPassRecdPanel* CardPanel() const { return m_panel; }
    LprPtrModel* RecordModel() const { return m_model; }
    INFRA::PageNavigator* Navigator() const { return m_navigator; }
    QStackedWidget* Views() const { return m_stack; }
    LprExportWidget* ExportPopup() const { return m_exportPopup; }
    // The running worker step, null when none.
    INFRA::BusyLoading* Busy() const { return m_busy; }
    // What a page picture fetch asked last (number, first), for the page's own checks.
    QPair<int, int> LastPictureRun() const { return m_lastRun; }

    // Chooses the export folder (tests answer it themselves).
    using FolderAsker = std::function<QString(const QString& caption, const QString& start)>;
    void SetFolderAsker(FolderAsker asker) { m_askFolder = std::move(asker); }

    // One line of the CSV list: fields each followed by ","; a field holding a comma, quote or
    // line break is quoted with its quotes doubled; the line ends in CR LF.
    static QByteArray CsvLine(const QStringList& fields);
    // "<channel>_<yyyy_MM_dd_hh_mm_ss>_<plate>.jpg", the names made safe for a file name.
    static QString PictureFileName(const QString& channel, const QString& captureTime, const QString& plate);

protected:
    // The list and kind selectors of a search with the tab's own choices.
    virtual PlateSearchSelectors Selectors() const = 0;
    // The device chosen in the combo (null: none).
    virtual void OnDeviceChosen(IVMSDataDEV* /*dev*/) {}
    // The CSV list's header and the fields of a record's line.
    virtual QStringList CsvHeader() const;
    virtual QStringList CsvFields(const class IVMSDataPTR* record) const;
    IVMSDataDEV* ChosenDevice() const;
    // The criteria rows: row 0 the span, row 1 plate and maximum in columns 0-3; a tab adds its
    // own choices from column 4.
    QGridLayout* Criteria() const { return m_criteriaGrid; }

private:
    void BuildForm(const LprRecordPageKind& kind);
    void FillDeviceCombo();
    void OnDeviceChanged(int index);
    void OnQuickRange();
    int RunSearch(void*);
    void OnSearchReturned(int code);
    void OnPageChanged();
    int FetchPagePictures(void*);
    void OnPicturesReturned(int code);
    void OnViewButton();
    void OnRowClicked(const QModelIndex& index);
    void OnExportItem(bool ticked, int position);
    void OnRowCheckChanged(const QModelIndex& index);
    void OnExportButton();
    // The export's files, on the page's worker: the folder, the ticked records' pictures, the
    // list file, then (all records) the whole answer's pictures fetched and written.
    int RunExport(void*);
    void OnExportReturned(int code);
    void SetViewIcons(int mode);
    void ShowPictureFailure(int code);
    // A record's first picture into folder; false when the file could not be written (a record
    // without a picture, or with one that does not decode, writes nothing and is no failure).
    static bool WritePicture(const QString& folder, const class IVMSDataPTR* record, QString* file = nullptr);
    void ShowExportFailure(const QString& file);
    template <class F>
    void RunBusy(int (LprRecordPage::*work)(void*), F done);

    // What an export writes, made on the UI thread for the worker.
    struct ExportJob
    {
        QString folder;
        QList<KelRefPtr<IVMSDataPTR>> pictures; // the ticked records whose pictures go
        bool allPictures = false;
        bool detail = false;
        QString csvPath;
        QByteArray csv;
        bool noFolder = false;
        QString failed; // the first file of the ticked pictures or the list that failed
    };
    ExportJob m_export;

    PlateSearchContext m_ctx;
    PlateSearchCriteria m_criteria;
    LprPtrModel* m_model = nullptr;
    LprPassRecdPanel* m_panel = nullptr;
    KelRefPtr<IVMSList> m_results;
    KelRefPtr<IVMSList> m_devices;
    INFRA::TableHeaderView* m_header = nullptr;
    VMSPagedFilterModel* m_paged = nullptr;
    LprExportWidget* m_exportPopup = nullptr;
    LprRecordPageState m_state;
    QPointer<INFRA::BusyLoading> m_busy;
    QPair<int, int> m_lastRun{0, 0};
    FolderAsker m_askFolder;

    QWidget* m_left = nullptr;
    QComboBox* m_deviceCombo = nullptr;
    LprDevModelView* m_tree = nullptr;
    QToolButton* m_btnShowOrHide = nullptr;
    QDateTimeEdit* m_timeS = nullptr;
    QDateTimeEdit* m_timeE = nullptr;
    QPushButton *m_btnToday = nullptr, *m_btnLast3d = nullptr, *m_btnLast7d = nullptr;
    QLineEdit* m_plate = nullptr;
    QSpinBox* m_max = nullptr;
    QGridLayout* m_criteriaGrid = nullptr;
    QPushButton *m_btnSearch = nullptr, *m_btnReset = nullptr, *m_btnExport = nullptr, *m_btnDetail = nullptr;
    QPushButton *m_btnExportSel = nullptr, *m_btnExportAll = nullptr, *m_btnCancel = nullptr;
    QToolButton *m_btnP = nullptr, *m_btnL = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTableView* m_table = nullptr;
    INFRA::PageNavigator* m_navigator = nullptr;
};

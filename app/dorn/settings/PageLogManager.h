#pragma once

#include "core/DornDispatcher.h"

#include <KelBase/KelRefPtr.h>
#include <SightInfra/BusyLoading.h>

#include <QPointer>
#include <QWidget>

#include <memory>

class IVMSList;
class MultiComboBox;
class SystemLogDelegate;
class SystemLogModel;
class VMSPagedFilterModel;
namespace Ui {
class PageLogManager;
}

// The maintenance page's log tab: searches the store's log records by span and log type
// (off the UI thread), narrows them by operation and keyword, filters, pages and sorts them,
// clears the store's records and saves the result as an XML file.
class PageLogManager : public QWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit PageLogManager(QWidget* parent = nullptr);
    ~PageLogManager() override;

    int OnServerReady(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;

    SystemLogModel* GetModel() const { return m_model; }
    VMSPagedFilterModel* GetPagedModel() const { return m_pagedModel; }
    // The running search's overlay, null when none runs.
    INFRA::BusyLoading* RunningSearch() const { return m_loading; }
    // A clear sent to the server and not answered yet (its button is off meanwhile).
    bool IsClearing() const { return m_clearing > 0; }
    // The log type mask of a log type index (0 all, 1 system, 2 operation; 0 for any other).
    static unsigned MaskOfTypeIndex(int index);
    // The operation codes offered for a log type index.
    static QList<int> OperationsOfTypeIndex(int index);
    // The live filter's expression for a filter text.
    static QString FilterPattern(const QString& text);
    // The backup file's path; empty asks the operator (tests set one).
    void SetBackupPath(const QString& path) { m_backupPath = path; }

public slots:
    void OnKeywordChanged(const QString& text);
    void OnSystemLogSearch();
    void OnSystemLogClear();
    void OnSystemLogBak();
    void OnLogFiltering(const QString& text);
    void OnLogFilterCount();
    void LogHeaderCheckChange(bool checkstate);
    void OnLogTypeCurTextChanged(const QString& text);

private:
    struct SearchRun;
    int SearchWorker(void* arg);
    void OnSearchReturned(SearchRun* run, int result);
    void RefreshPaging();

    std::unique_ptr<Ui::PageLogManager> ui;
    MultiComboBox* m_logoptcbx = nullptr;
    QString m_keyword;
    SystemLogModel* m_model = nullptr;
    VMSPagedFilterModel* m_pagedModel = nullptr;
    SystemLogDelegate* m_delegate = nullptr;
    QPointer<INFRA::BusyLoading> m_loading;
    // Moves with every clear: a search begun before a clear does not fill the table after it.
    int m_clearGeneration = 0;
    int m_clearing = 0;
    QString m_backupPath;
};

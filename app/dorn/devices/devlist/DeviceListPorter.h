#pragma once

#include "devices/devlist/DeviceListFile.h"

#include <QObject>
#include <QPointer>
#include <QVector>

#include <atomic>
#include <functional>

class QWidget;
namespace INFRA {
class BusyLoading;
}

// Export and import of the device list for the device manager page: the file dialogs, the
// checks, the busy overlay while a list is read and its devices are stored, and the messages.
// UI thread only; the import's reading and store calls run on a worker thread that touches
// nothing but the import's own members and the client library.
class DeviceListPorter : public QObject
{
    Q_OBJECT
public:
    // Asks for a file path; an empty text cancels.
    using PathProvider = std::function<QString()>;

    explicit DeviceListPorter(QWidget* page);
    ~DeviceListPorter() override;

    // Replace the file dialogs (tests, scripted runs).
    void SetSavePathProvider(PathProvider provider) { m_savePath = std::move(provider); }
    void SetOpenPathProvider(PathProvider provider) { m_openPath = std::move(provider); }

    // Writes the given devices (the page's checked rows, in table order) to a ".cfg" file the
    // user picks. Servers and cloud-account devices are left out with a notice; every other
    // device needs the device-management right for that device, else nothing is written.
    // True when a file was written.
    bool Export(const QVector<unsigned>& deviceIds);
    // Asks for a ".cfg" or ".xml" file and imports it (ImportFile).
    void Import();
    // Reads the file and stores its devices in the background under the busy overlay, which
    // shows the progress and a Cancel button. False (with a failure notice, nothing stored)
    // without the right, for a file of another suffix, or while an import still runs. A file
    // that turns out unreadable or to list no device gets its failure notice, and importFailed,
    // when the background run ends; otherwise importFinished follows. At most the store's
    // device limit is read and stored; the notice says how many rows were refused and how many
    // devices did not fit.
    bool ImportFile(const QString& path);
    bool IsImporting() const { return m_importing; }
    // Ends a running import before its next create call. The devices stored by the calls made
    // stay; the notice says how many were created.
    void CancelImport();

signals:
    // On the UI thread after the background run: devices created and device rows read.
    void importFinished(int created, int total);
    // On the UI thread when the file could not be imported at all (nothing stored).
    void importFailed(const QString& reason);

private:
    // Body of the background run; answers the result of the store calls.
    int ImportWorker(void* unused);
    void OnImportReturned(int result);
    void ImportFailed(const QString& reason);
    QWidget* Page() const;

    QPointer<QWidget> m_page;
    PathProvider m_savePath;
    PathProvider m_openPath;
    // Written by the worker, read by the UI thread only after it returned.
    QString m_path;
    QVector<DevImportRecord> m_records;
    DevListReadReport m_report;
    QString m_readError;
    bool m_readOk = false;
    int m_keepAtMost = 0;
    DORN_HANDLE m_handle = nullptr;
    QPointer<INFRA::BusyLoading> m_overlay;
    int m_created = 0;
    int m_overLimit = 0;
    std::atomic<bool> m_cancel{false};
    bool m_importing = false;
};

#pragma once

#include "devices/devlist/DeviceListFile.h"

#include <QObject>
#include <QPointer>
#include <QVector>

#include <functional>

class QWidget;
namespace INFRA {
class BusyLoading;
}

// Export and import of the device list for the device manager page: the file dialogs, the
// checks, the busy overlay while devices are stored, and the messages. UI thread only; the
// import's store calls run on a worker thread that touches nothing but the records and the
// client library.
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
    // Reads the file on this thread, then stores its devices in the background under the busy
    // overlay; importFinished follows. False (with a failure notice, nothing stored) when the
    // file cannot be read or lists no device, or while an import still runs.
    bool ImportFile(const QString& path);
    bool IsImporting() const { return m_importing; }

signals:
    // On the UI thread after the background run: devices created and devices read.
    void importFinished(int created, int total);

private:
    // Body of the background run; answers the result of the store calls.
    int ImportWorker(void* unused);
    void OnImportReturned(int result);
    void ImportFailed(const QString& reason);
    QWidget* Page() const;

    QPointer<QWidget> m_page;
    PathProvider m_savePath;
    PathProvider m_openPath;
    // Read on the UI thread, left alone by it while the worker runs.
    QVector<DevImportRecord> m_records;
    DORN_HANDLE m_handle = nullptr;
    QPointer<INFRA::BusyLoading> m_overlay;
    int m_created = 0;
    int m_total = 0;
    bool m_importing = false;
};

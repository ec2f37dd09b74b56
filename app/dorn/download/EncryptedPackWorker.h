#pragma once

#include <SightInfra/ZipEncryptor.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Packs one encrypted batch on a detached thread of its own. It works only on its own copies
// (entries, archive path, password) and on the file system; the mark-packed step and then the
// report are queued to the application object, so both run later on the UI thread.
//
// The archive name arrives reserved: "<archive>.part" was created exclusively by the engine,
// so two batches packing in the same second never share it; the worker removes the reservation
// when it is done.
class EncryptedPackWorker
{
public:
    // taskIds: the batch's tasks, handed back to the mark-packed step.
    EncryptedPackWorker(std::vector<ZipEncryptor::Entry> entries, std::vector<int64_t> taskIds, QByteArray archivePath,
                        QByteArray password);
    ~EncryptedPackWorker();

    EncryptedPackWorker(const EncryptedPackWorker&) = delete;
    EncryptedPackWorker& operator=(const EncryptedPackWorker&) = delete;

    // Starts the worker on a new detached thread, which owns and deletes it.
    static void Start(EncryptedPackWorker* worker);
    // The body of the thread.
    void Run();

    // Toasts of the packing step (UI thread): 1 a member's file was missing, 2 the archive
    // failed, 3 a source could not be removed, 0 success (with the archive path).
    static void Report(int outcome, const QString& archivePath);

private:
    std::vector<ZipEncryptor::Entry> m_entries;
    std::vector<int64_t> m_taskIds;
    QByteArray m_archivePath;
    QByteArray m_password;
};

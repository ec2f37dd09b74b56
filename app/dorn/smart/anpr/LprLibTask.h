#pragma once

// The device side of the plate library page: one connection per request, one buffer for each
// request and result, allocated and zeroed once and reused (about 7.1 MB). The context has no
// lock: the page runs one request at a time, on its busy worker or on the UI thread.

#include <KelNetCGI/KelNetCGIPlate.h>

#include <QVector>

class IVMSDataDEV;
class IVMSDataIMP;

// The plate operations of the library page.
enum LprPlateOp : int {
    LprPlateGet = 0,    // the plate list of a library
    LprPlateAdd = 1,    // one plate from the plate dialog
    LprPlateDelete = 2, // chosen plates, or the expired ones
    LprPlateUpdate = 3, // one plate
    LprPlateImport = 4, // many plates from a file (the add request and result)
};

class LprLibTask
{
public:
    LprLibTask();
    ~LprLibTask();
    LprLibTask(const LprLibTask&) = delete;
    LprLibTask& operator=(const LprLibTask&) = delete;

    // Sets the operation, clears the previous one and zeroes the buffers op uses (every plate
    // buffer for a value outside 0-4). The caller fills the request after this.
    void PrepareOp(int op);
    // -1 without a device; else the code of opening the device's CGI connection (0 open).
    int OpenConnection(IVMSDataDEV* device);
    void CloseConnection();
    // One plate request by the prepared operation on a connection of its own; the call's code
    // unchanged (0 with no call for an operation outside 0-4). The connection is closed after.
    int RunPlateOp(IVMSDataDEV* device);
    // The library request on a connection of its own; its code unchanged.
    int RunLibraryOp(IVMSDataDEV* device);
    // Takes the library with that id out of the kept list: later entries move up, the freed
    // last place is zeroed and the count drops. An id not in the list changes nothing.
    void RemoveLibrary(int id);
    // The kept list's count, within what the list holds.
    int LibraryCount() const;

    // Drops the import records (one reference held on each).
    void ReleaseImportRecords();
    // Takes over the references of records (file order).
    void SetImportRecords(const QVector<IVMSDataIMP*>& records);
    const QVector<IVMSDataIMP*>& ImportRecords() const { return m_import; }

    bool Connected() const { return m_connection != nullptr; }

    LprLibReq* libraryRequest = nullptr;
    LprLibList* libraryList = nullptr;
    int operation = -1;
    int previousOperation = -1;
    LprPlateQuery* query = nullptr;
    LprPlateAddReq* addRequest = nullptr;
    LprPlateDelReq* deleteRequest = nullptr;
    LprPlateUptReq* updateRequest = nullptr;
    LprPlateList* plateList = nullptr;
    LprPlateAddResult* addResult = nullptr;

    // The time-out of each plate request.
    static constexpr int PlateTimeoutMs = 30000;

private:
    KEL_CGI m_connection = nullptr;
    QVector<IVMSDataIMP*> m_import;
};

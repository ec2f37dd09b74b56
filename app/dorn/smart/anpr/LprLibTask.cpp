#include "smart/anpr/LprLibTask.h"

#include "smart/anpr/LprData.h"

#include "devices/DeviceUrls.h"

#include <SightCore/VMSDataTypes.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

template <class T>
T* Zeroed()
{
    auto* p = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (!p)
        throw std::bad_alloc();
    return p;
}

template <class T>
void Zero(T* p)
{
    std::memset(static_cast<void*>(p), 0, sizeof *p);
}

} // namespace

LprLibTask::LprLibTask()
    : libraryRequest(Zeroed<LprLibReq>())
    , libraryList(Zeroed<LprLibList>())
    , query(Zeroed<LprPlateQuery>())
    , addRequest(Zeroed<LprPlateAddReq>())
    , deleteRequest(Zeroed<LprPlateDelReq>())
    , updateRequest(Zeroed<LprPlateUptReq>())
    , plateList(Zeroed<LprPlateList>())
    , addResult(Zeroed<LprPlateAddResult>())
{
}

LprLibTask::~LprLibTask()
{
    CloseConnection();
    ReleaseImportRecords();
    std::free(libraryRequest);
    std::free(libraryList);
    std::free(query);
    std::free(addRequest);
    std::free(deleteRequest);
    std::free(updateRequest);
    std::free(plateList);
    std::free(addResult);
}

void LprLibTask::PrepareOp(int op)
{
    operation = op;
    previousOperation = -1;
    switch (op) {
    case LprPlateGet:
        Zero(query);
        Zero(plateList);
        break;
    case LprPlateAdd:
    case LprPlateImport:
        Zero(addRequest);
        Zero(addResult);
        break;
    case LprPlateDelete:
        Zero(deleteRequest);
        break;
    case LprPlateUpdate:
        Zero(updateRequest);
        break;
    default:
        Zero(query);
        Zero(plateList);
        Zero(addRequest);
        Zero(addResult);
        Zero(deleteRequest);
        Zero(updateRequest);
        break;
    }
}

int LprLibTask::OpenConnection(IVMSDataDEV* device)
{
    if (!device)
        return -1;
    CloseConnection();
    // The URL carries the device's password: it stays in memory and is never logged.
    const QByteArray url = CgiUrlWithAccount(DeviceCgiUrlOf(device).ToByteArray(), device->GetUser(), device->GetPwd());
    const int rc = KelCGIConfigCreate(&m_connection, url.constData());
    if (rc != 0)
        m_connection = nullptr;
    return rc;
}

void LprLibTask::CloseConnection()
{
    if (m_connection) {
        KelCGIConfigDelete(m_connection);
        m_connection = nullptr;
    }
}

int LprLibTask::RunPlateOp(IVMSDataDEV* device)
{
    const int opened = OpenConnection(device);
    if (opened != 0)
        return opened;
    int rc = 0;
    switch (operation) {
    case LprPlateGet:
        rc = KelCGIGetPlate(m_connection, query, plateList, PlateTimeoutMs);
        break;
    case LprPlateAdd:
    case LprPlateImport:
        rc = KelCGIAddPlate(m_connection, addRequest, addResult, PlateTimeoutMs);
        break;
    case LprPlateDelete:
        rc = KelCGIDelPlate(m_connection, deleteRequest, PlateTimeoutMs);
        break;
    case LprPlateUpdate:
        rc = KelCGIUptPlate(m_connection, updateRequest, PlateTimeoutMs);
        break;
    default:
        break;
    }
    CloseConnection();
    return rc;
}

int LprLibTask::RunLibraryOp(IVMSDataDEV* device)
{
    const int opened = OpenConnection(device);
    if (opened != 0)
        return opened;
    const int rc = KelCGIOptPlateLib(m_connection, libraryRequest, libraryList);
    CloseConnection();
    return rc;
}

int LprLibTask::LibraryCount() const
{
    return qBound(0, int(libraryList->count), int(LprLibList::MaxLibraries));
}

void LprLibTask::RemoveLibrary(int id)
{
    const int count = LibraryCount();
    for (int i = 0; i < count; ++i) {
        if (libraryList->entries[i].number != id)
            continue;
        std::memmove(&libraryList->entries[i], &libraryList->entries[i + 1], sizeof(LprLibItem) * size_t(count - 1 - i));
        Zero(&libraryList->entries[count - 1]);
        libraryList->count = count - 1;
        return;
    }
}

void LprLibTask::ReleaseImportRecords()
{
    for (IVMSDataIMP* r : qAsConst(m_import))
        r->Release();
    m_import.clear();
}

void LprLibTask::SetImportRecords(const QVector<IVMSDataIMP*>& records)
{
    ReleaseImportRecords();
    m_import = records;
}

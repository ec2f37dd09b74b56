#include "smart/anpr/PlateLibraryContext.h"

#include "smart/anpr/LprData.h"

#include "devices/DeviceUrls.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

template <class T>
T* Zeroed()
{
    auto* p = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (!p)
        throw std::bad_alloc();
    return p;
}

QString TextOf(const char* field, size_t width)
{
    const void* end = std::memchr(field, 0, width);
    return QString::fromUtf8(field, end ? int(static_cast<const char*>(end) - field) : int(width));
}

} // namespace

PlateLibraryContext::PlateLibraryContext()
    : libraryQuery(Zeroed<PlateLibraryQuery>())
    , libraryList(Zeroed<PlateLibraryList>())
    , addRecord(Zeroed<PlateAddRecord>())
    , addResult(Zeroed<PlateAddResult>())
{
}

PlateLibraryContext::~PlateLibraryContext()
{
    Close();
    if (libraryTree)
        libraryTree->Release();
    std::free(libraryQuery);
    std::free(libraryList);
    std::free(addRecord);
    std::free(addResult);
}

int PlateLibraryContext::Open()
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    const int rc = DornGetDev(Server(), unsigned(deviceId), dev.Get());
    if (rc != 0)
        return rc;
    deviceName = CKelString(dev->GetName());
    // The URL carries the device's password: it stays in memory and is never logged.
    const QByteArray url = CgiUrlWithAccount(DeviceCgiUrlOf(dev.Get()).ToByteArray(), dev->GetUser(), dev->GetPwd());
    return KelCGIConfigCreate(&m_connection, url.constData());
}

void PlateLibraryContext::Close()
{
    if (m_connection) {
        KelCGIConfigDelete(m_connection);
        m_connection = nullptr;
    }
}

int PlateLibraryContext::QueryLibraries()
{
    int rc = Open();
    if (rc == 0)
        rc = KelCGIOptPlateLib(m_connection, libraryQuery, libraryList);
    Close();
    return rc;
}

int PlateLibraryContext::BuildLibraryTree()
{
    if (libraryTree) {
        libraryTree->Release();
        libraryTree = nullptr;
    }
    Reset();
    libraryQuery->operation = 0;
    const int rc = QueryLibraries();
    if (rc != 0)
        return rc;
    auto* root = IVMSDataPLIB::CreateObject();
    auto* device = IVMSDataPLIB::CreateObject();
    device->SetName(deviceName.GetBuffer());
    const int count = qBound(0, int(libraryList->count), int(PlateLibraryList::MaxLibraries));
    for (int i = 0; i < count; ++i) {
        const PlateLibraryEntry& e = libraryList->entries[i];
        auto* lib = IVMSDataPLIB::CreateObject();
        lib->SetName(TextOf(e.name, sizeof e.name).toUtf8().constData());
        lib->SetLibraryId(e.number);
        lib->SetActionMask(1);
        device->AddChild(lib);
        lib->Release();
    }
    root->AddChild(device);
    device->Release();
    libraryTree = root;
    return 0;
}

int PlateLibraryContext::FillAddRecord()
{
    const QByteArray bytes = plate.ToByteArray();
    PlateAddEntry& e = addRecord->entries[0];
    if (bytes.size() > int(sizeof e.plate))
        return -1;
    addRecord->count = 1;
    e.inUse = 1;
    std::memcpy(e.validity, "false", 5);
    std::memcpy(e.plate, bytes.constData(), size_t(bytes.size()));
    return 0;
}

int PlateLibraryContext::AddPlate()
{
    firstFailure = 0;
    firstRefusal = 0;
    sentTo.clear();
    int rc = Open();
    if (rc != 0) {
        Close();
        firstFailure = rc;
        return rc;
    }
    int result = 0;
    for (int id : qAsConst(libraryIds)) {
        addRecord->library = uint32_t(id);
        sentTo.append(id);
        rc = KelCGIAddPlate(m_connection, addRecord, addResult, 5000);
        const bool problemSeen = firstFailure != 0 || firstRefusal != 0;
        if (rc != 0 && !problemSeen) {
            firstFailure = rc;
            result = rc;
        } else if (rc == 0 && addResult->refused > 0 && !problemSeen) {
            firstRefusal = addResult->refusals[0].code;
        }
    }
    Close();
    return result;
}

void PlateLibraryContext::Reset()
{
    std::memset(static_cast<void*>(libraryQuery), 0, sizeof *libraryQuery);
    std::memset(static_cast<void*>(libraryList), 0, sizeof *libraryList);
    std::memset(static_cast<void*>(addRecord), 0, sizeof *addRecord);
    std::memset(static_cast<void*>(addResult), 0, sizeof *addResult);
}

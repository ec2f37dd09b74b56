#include "smart/face/VMSFaceSearch.h"

#include "smart/face/FaceDeviceUrl.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelNetSDK/KelFaceSearchShared.h>
#include "smart/face/FaceWork.h"
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QtConcurrent>

#include <cstdlib>
#include <cstring>
#include <map>

Q_LOGGING_CATEGORY(lcFaceSearch, "dorn.smart.facesearch")

namespace {

// The texts of this class (not a QObject: its own translation context).
QString Text(const char* key)
{
    return QCoreApplication::translate("VMSFaceSearch", key);
}

DORN_HANDLE Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

} // namespace

void FaceSearchQuery::Reset()
{
    FreeSamples();
    channels.clear();
    sampleFiles.clear();
    std::memset(&attr, 0, sizeof attr);
    std::memset(&sample, 0, sizeof sample);
}

bool FaceSearchQuery::SetSample(int i, const QByteArray& bytes)
{
    if (i < 0 || i >= 5 || bytes.isEmpty())
        return false;
    FaceSampleSlot& slot = sample.samples[i];
    std::free(reinterpret_cast<void*>(uintptr_t(slot.picture)));
    void* copy = std::malloc(size_t(bytes.size()));
    if (!copy) {
        slot = FaceSampleSlot{};
        return false;
    }
    std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    slot.picture = uint64_t(uintptr_t(copy));
    slot.length = uint32_t(bytes.size());
    slot.zero = 0;
    return true;
}

void FaceSearchQuery::FreeSamples()
{
    for (FaceSampleSlot& slot : sample.samples) {
        std::free(reinterpret_cast<void*>(uintptr_t(slot.picture)));
        slot.picture = 0;
    }
}

VMSFaceSearch::VMSFaceSearch(FaceSmartSearch*) : m_relay(new SignalObj) {}

VMSFaceSearch::~VMSFaceSearch()
{
    CloseHandle();
    delete m_relay;
    m_query.FreeSamples();
}

FaceHitList VMSFaceSearch::GetResults() const
{
    QMutexLocker lock(&m_mutex);
    return m_results;
}

void VMSFaceSearch::ClearResults()
{
    QMutexLocker lock(&m_mutex);
    m_results.clear();
}

void VMSFaceSearch::CloseHandle()
{
    if (!m_handle)
        return;
    KelFaceSearchDetach(m_handle, this, &VMSFaceSearch::OnFaceSearchCallback);
    KelFaceSearchDelete(m_handle);
    m_handle = nullptr;
}

int VMSFaceSearch::StartSearch()
{
    // Devices in ascending id, each with the mask of its selected channels.
    std::map<unsigned, quint64> devices;
    for (auto group = m_query.channels.cbegin(); group != m_query.channels.cend(); ++group) {
        for (const auto& pair : group.value()) {
            quint64& mask = devices[pair.first];
            // Channel numbers above 64 have no bit in the mask.
            if (pair.second >= 1 && pair.second <= 64)
                mask |= quint64(1) << (pair.second - 1);
        }
    }
    if (devices.size() >= 2) {
        emit m_relay->SignalNotify(Text("K8326_SelectedDeferentDevChns"));
        return -1;
    }
    if (devices.empty()) {
        emit m_relay->SignalNotify(Text("K4765_ErrMsgSelectChn"));
        return -1;
    }
    m_deviceId = devices.begin()->first;
    const quint64 mask = devices.begin()->second;
    ClearResults();
    {
        // Room for the most hits the device may send, so the list grows without moving.
        int most = 0;
        if (m_query.mode == 2)
            most = qMax(qMax(m_query.attr.maxResults[0], m_query.attr.maxResults[1]), m_query.attr.maxResults[2]);
        else
            most = qMax(m_query.sample.maxResults[0], m_query.sample.maxResults[1]);
        QMutexLocker lock(&m_mutex);
        m_results.reserve(qBound(0, most, 100000));
    }

    auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Handle(), 257, m_deviceId));
    auto* device = dynamic_cast<IVMSDataDEV*>(dev.Get());
    if (!device)
        return 0;
    if (device->GetCloud() != 0 && device->GetCloudLoginType() != 4 && !device->IsEnabled()) {
        emit m_relay->SignalNotify(QStringLiteral("%1-[%2]").arg(Text("K0112_CloudDeviceDisabled"), device->GetName()));
        return 0;
    }
    m_deviceName = device->GetName();
    const QByteArray url = FaceDeviceCgiUrl(device);
    m_mask = mask;
    m_query.attr.channelMask = mask;
    m_query.sample.channelMask = mask;

    CloseHandle();
    // The query goes with the start (the samples' bytes too): the page may fill the next one
    // before this connection is open.
    auto start = std::make_shared<PendingStart>();
    start->mode = m_query.mode;
    start->attr = m_query.attr;
    start->sample = m_query.sample;
    for (FaceSampleSlot& slot : m_query.sample.samples)
        slot.picture = 0;
    start->files = m_query.sampleFiles;
    m_query.sampleFiles.clear();
    const int generation = ++m_generation;
    const unsigned deviceId = m_deviceId;
    m_connecting = true;
    FaceWork::Run<std::shared_ptr<PendingStart>>(
        m_relay,
        [start, url] {
            // The operator's sample files, in slot order: one over the limit stops the start.
            for (int i = 0; i < start->files.size() && i < 5; ++i) {
                QFile file(start->files[i]);
                QByteArray bytes;
                if (file.open(QIODevice::ReadOnly))
                    bytes = file.read(KelFaceSampleMaxBytes + 1);
                if (bytes.size() > int(KelFaceSampleMaxBytes)) {
                    start->tooLarge = true;
                    continue;
                }
                FaceSampleSlot& slot = start->sample.samples[i];
                void* copy = bytes.isEmpty() ? nullptr : std::malloc(size_t(bytes.size()));
                if (!copy)
                    continue;
                std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
                std::free(reinterpret_cast<void*>(uintptr_t(slot.picture)));
                slot.picture = uint64_t(uintptr_t(copy));
                slot.length = uint32_t(bytes.size());
                slot.zero = 0;
            }
            if (start->tooLarge)
                return start;
            void* handle = nullptr;
            start->code = KelFaceSearchCreate(&handle, url.constData());
            start->handle = start->code == 0 ? handle : nullptr;
            return start;
        },
        [this, generation, deviceId](const std::shared_ptr<PendingStart>& opened) {
            if (generation != m_generation)
                return; // a later start replaced this one: its connection closes with the record
            m_connecting = false;
            if (opened->tooLarge) {
                emit m_relay->SampleTooLarge();
                emit m_relay->SearchFailed();
                return;
            }
            if (!opened->handle) {
                qCWarning(lcFaceSearch, "face search: no connection to device %u (%d)", deviceId, opened->code);
                emit m_relay->SearchFailed();
                return;
            }
            m_handle = opened->handle;
            opened->handle = nullptr;
            if (KelFaceSearchAttach(m_handle, this, &VMSFaceSearch::OnFaceSearchCallback) != 0) {
                KelFaceSearchDelete(m_handle);
                m_handle = nullptr;
                emit m_relay->SearchFailed();
                return;
            }
            if (opened->mode == 2)
                KelFaceSearchPictureAttr(m_handle, &opened->attr);
            else
                KelFaceSearchPictureExt(m_handle, &opened->sample);
        });
    return 1;
}

VMSFaceSearch::PendingStart::~PendingStart()
{
    if (handle)
        KelFaceSearchDelete(handle);
    for (FaceSampleSlot& slot : sample.samples)
        std::free(reinterpret_cast<void*>(uintptr_t(slot.picture)));
}

int VMSFaceSearch::OnFaceSearchCallback(void* context, intptr_t, int message, int kind, const void* record)
{
    auto* self = static_cast<VMSFaceSearch*>(context);
    if (!self)
        return 0;
    if (message == 0 && (kind == 0 || kind == 1) && record) {
        FaceHitRef hit = CopyFaceHit(*static_cast<const FaceSearchHit*>(record), KelFaceSearchDeliveredPicture());
        QMutexLocker lock(&self->m_mutex);
        // The first page's tiles are decoded while the rest of the hits still comes.
        if (self->m_results.size() < FirstPageTiles)
            hit->thumbnail = QtConcurrent::run(&FaceThumbnail, hit->picture);
        self->m_results.append(std::move(hit));
    } else if (message == 1) {
        emit self->m_relay->SearchEnd();
    }
    return 0;
}

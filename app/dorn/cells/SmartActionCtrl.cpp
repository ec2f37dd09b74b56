/*
 * Opens and shares smart-result streams among cells, counting the users of each address.
 * AttachCell resolves the cell to a stream address and keys, derives the smart address from it and
 * either opens a stream or raises the count of the open one. DetachCell takes back one attach of
 * the channel and lets Release lower the count, closing the stream at zero. m_streams holds the
 * open handles by smart address, and m_attached remembers which addresses each channel took, so
 * the two change together on an attach or a detach.
 */
#include "SmartActionCtrl.h"

#include "CellDataAccess.h"
#include "core/CVMSApplication.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>

#include <cstdio>

namespace {

// The number after "idc=" of an address; false when there is none.
bool ChannelItem(const QByteArray& text, unsigned* idc)
{
    const int at = text.indexOf("idc=");
    return at >= 0 && std::sscanf(text.constData() + at, "idc=%u", idc) == 1;
}

} // namespace

SmartActionCtrl::SmartActionCtrl(QObject* parent) : QObject(parent) {}

SmartActionCtrl::~SmartActionCtrl()
{
    // Streams are closed whatever their count, since cells may still be attached at this point.
    for (auto it = m_streams.begin(); it != m_streams.end(); ++it)
        MediaHelper::SmartStreamClose(&it.value().handle);
    m_streams.clear();
}

// Without a source function and an application the result is empty, which GetCellStreamUrl turns
// into -4.
QString SmartActionCtrl::AccessUrl(unsigned devId) const
{
    if (accessUrlSource)
        return accessUrlSource(devId);
    CKelString url;
    if (CVMSApplication* app = CVMSApplication::GetInstance())
        app->GetDeviceAccessUrl(devId, url);
    return url.ToQString();
}

// Device 12 with index 3 gives "d12:3"; a cell that lacks either gives "c" and its channel id. The
// key has to be the same at attach and detach, or the recorded address is not found.
QString SmartActionCtrl::CellKey(const PreviewCellInfo& info)
{
    // The cell's controller fills in the channel object id once it found the channel by index,
    // so a channel named by device and index is known by those.
    if (info.deviceId != 0 && info.channelIndex != 0)
        return QStringLiteral("d%1:%2").arg(info.deviceId).arg(info.channelIndex);
    return QStringLiteral("c%1").arg(info.channelId);
}

int SmartActionCtrl::GetCellStreamUrl(const PreviewCellInfo& info, QString& url)
{
    url.clear();
    KelRefPtr<IVMSDataDEV> dev;
    if (info.deviceId != 0)
        dev = KelRefPtr<IVMSDataDEV>::Adopt(CellData::Lookup<IVMSDataDEV>(VMSType::Device, info.deviceId));
    KelRefPtr<IVMSDataCHN> chn;
    if (info.channelId != 0)
        chn = KelRefPtr<IVMSDataCHN>::Adopt(CellData::Lookup<IVMSDataCHN>(VMSType::Channel, info.channelId));
    // A cell may name its channel only by device and index, so that pair is looked up when the
    // channel id is zero or finds nothing.
    if (!chn && info.deviceId != 0 && info.channelIndex != 0) {
        IVMSDataCHN* found = nullptr;
        DornQueryChanByIDX(CellData::Server(), info.deviceId, info.channelIndex, &found);
        chn = KelRefPtr<IVMSDataCHN>::Adopt(found);
    }
    if (!dev || !chn)
        return -4;
    if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4) {
        // Through the device's tunnel: the channel's number from its stream address.
        QString access = AccessUrl(info.deviceId);
        if (access.isEmpty())
            return -4;
        CKelString stream;
        dev->GetStreamURL(stream, info.channelIndex, 0, 1);
        unsigned idc = 0;
        // Only the channel number is taken from this address: "idc=3" in it yields
        // "mode=smart&idc=3&ap=2" behind the tunnel address.
        if (!ChannelItem(stream.ToByteArray(), &idc))
            return -4;
        if (!access.endsWith(QLatin1Char('/')))
            access += QLatin1Char('/');
        url = access + QStringLiteral("mode=smart&idc=%1&ap=2").arg(int(idc));
    } else {
        // The channel's main stream with the device's credentials. A channel served over RTSP
        // has no device-protocol address of its own; its device's live address of the channel
        // is where the smart results come from.
        QString stream = chn->GetStreamURL(0);
        // The address is rebuilt only if the device's own URL has the vesk scheme; otherwise the
        // channel's address is used as it is. For channel index 3 the rebuilt one ends in
        // "/mode=real&idc=3&ids=1".
        if (!stream.startsWith(QLatin1String("vesk://"), Qt::CaseInsensitive)) {
            const QString base = CellData::DeviceUrl(dev.Get());
            if (base.startsWith(QLatin1String("vesk://"), Qt::CaseInsensitive))
                stream = base + (base.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                         QStringLiteral("mode=real&idc=%1&ids=1").arg(chn->GetChnIndex());
        }
        CKelString full;
        if (!CKelUrl::BuildURL(full, stream.toUtf8().constData(), dev->GetUser().toUtf8().constData(),
                               dev->GetPwd().toUtf8().constData()))
            return -4;
        url = full.ToQString();
    }
    return url.isEmpty() ? -9 : 0;
}

int SmartActionCtrl::GetCellKeys(const PreviewCellInfo& info, QString& key1, QString& key2, QString& key3)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(info.deviceId ? CellData::Lookup<IVMSDataDEV>(VMSType::Device, info.deviceId) : nullptr);
    if (!dev)
        return -4;
    // No default key here: a device without a key of its own opens with empty keys.
    key1 = key2 = key3 = dev->GetAccessKey();
    return 0;
}

int SmartActionCtrl::AttachCell(const PreviewCellInfo& info)
{
    QString url;
    int rc = GetCellStreamUrl(info, url);
    if (rc != 0)
        return rc;
    SmartStreamSpec spec;
    MediaHelper::BuildSmartStreamUrl(url.toUtf8().constData(), &spec);
    // The callback is fixed when the stream opens. A cell that joins an open stream later does not
    // change where its frames go, even after SetCallback.
    spec.context = m_callback;
    spec.function = &IKelCallback::OnSignal;
    QString k1, k2, k3;
    // The keys are fetched before anything is opened or counted, so a failure here leaves nothing
    // to undo.
    rc = GetCellKeys(info, k1, k2, k3);
    if (rc != 0)
        return rc;
    spec.key1 = CKelString(k1);
    spec.key2 = CKelString(k2);
    spec.key3 = CKelString(k3);
    const QString smartUrl = spec.url.ToQString();
    auto it = m_streams.find(smartUrl);
    if (it == m_streams.end()) {
        KEL_SMART handle = nullptr;
        rc = MediaHelper::OpenSmartStream(&handle, spec);
        if (rc != 0) {
            // A failed open may leave a handle behind, so it is closed here; neither map has been
            // touched yet.
            MediaHelper::SmartStreamClose(&handle);
            return rc;
        }
        m_streams.insert(smartUrl, SharedSmartStream{handle, 1});
    } else {
        ++it.value().count;
    }
    // One entry is added per attach, so two cells on the same channel leave two entries and need
    // two detaches.
    m_attached[CellKey(info)].append(smartUrl);
    return 0;
}

void SmartActionCtrl::Release(const QString& smartUrl)
{
    auto it = m_streams.find(smartUrl);
    if (it == m_streams.end())
        return;
    if (--it.value().count > 0)
        return;
    MediaHelper::SmartStreamClose(&it.value().handle);
    m_streams.erase(it);
}

int SmartActionCtrl::DetachCell(const PreviewCellInfo& info)
{
    QString url;
    const int rc = GetCellStreamUrl(info, url);
    QString smartUrl;
    const auto taken = m_attached.find(CellKey(info));
    // The recorded address comes first, even if the address step above failed. The latest attach
    // is taken back first, and an empty list is removed from the map.
    if (taken != m_attached.end() && !taken.value().isEmpty()) {
        smartUrl = taken.value().takeLast();
        if (taken.value().isEmpty())
            m_attached.erase(taken);
    } else if (rc == 0) {
        // With no attach on record the address is derived again as in AttachCell; Release ignores
        // it when no stream is open under it.
        SmartStreamSpec spec;
        MediaHelper::BuildSmartStreamUrl(url.toUtf8().constData(), &spec);
        smartUrl = spec.url.ToQString();
    }
    if (!smartUrl.isEmpty())
        Release(smartUrl);
    // This is the result of the address step alone, so it can be a failure although a stream was
    // released.
    return rc;
}

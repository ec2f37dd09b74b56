#include "VMSMediaSearch.h"

#include "core/CVMSApplication.h"
#include "core/DornLogging.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelSearch.h>
#include <SightCore/VMSDataTypes.h>

VMSMediaSearch::VMSMediaSearch(QObject* parent) : QObject(parent) {}

VMSMediaSearch::~VMSMediaSearch() = default;

VMSMediaSearch::Masks VMSMediaSearch::BuildMasks(const MediaSearchRequest& request)
{
    Masks masks;
    for (const auto& group : request.channels) {
        for (const QPair<int, int>& pair : group.second) {
            auto& words = masks.emplace(unsigned(pair.first), std::array<uint64_t, 4>{{0, 0, 0, 0}}).first->second;
            const int n = pair.second;
            if (n >= 1 && n <= 256)
                words[size_t((n - 1) / 64)] |= uint64_t(1) << ((n - 1) % 64);
        }
    }
    return masks;
}

int VMSMediaSearch::Search(int kind)
{
    const Masks masks = BuildMasks(m_request);
    m_results.clear();
    m_failed = 0;
    m_lastError = 0;
    CVMSApplication* app = CVMSApplication::GetInstance();
    DORN_HANDLE h = app ? app->GetServerHandle() : nullptr;
    int count = 0;
    for (const auto& entry : masks) {
        const unsigned devId = entry.first;
        auto obj = KelRefPtr<IVMSData>::Adopt(h ? DornGetVMSObject(h, VMSType::Device, devId) : nullptr);
        auto* dev = dynamic_cast<IVMSDataDEV*>(obj.Get());
        if (!dev || dev->IsIOTDev())
            continue;
        if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4 && !dev->IsEnabled()) {
            emit SignalNotify(QStringLiteral("%1-[%2]").arg(tr("K0112_CloudDeviceDisabled"), dev->GetName()));
            continue;
        }
        const CKelString url(dev->GetDeviceURL());
        IKelFSSearchParam& p = m_request.param;
        const int stream = p.GetStreamType();
        p.SetChannelMask(stream, entry.second[0]);
        p.SetChannelMaskEx128(stream, entry.second[1]);
        p.SetChannelMaskEx192(stream, entry.second[2]);
        p.SetChannelMaskEx256(stream, entry.second[3]);
        auto& files = m_results[devId];
        files.reset(new CKelFileDescList(true));
        const QByteArray key = dev->GetAccessKey().toUtf8();
        const int rc = MediaSearch(url.GetBuffer(), &p, files.get(), key.isEmpty() ? nullptr : key.constData());
        qCDebug(lcDornPlayback, "VMSMediaSearch::Search ret=%d,type= %d", rc, kind);
        if (rc != 0) {
            ++m_failed;
            m_lastError = rc;
        }
        ++count;
    }
    return count;
}

int VMSMediaSearch::MediaSearch(const char* url, IKelFSSearchParam* param, CKelFileDescList* out, const char* key)
{
    return KelMediaSearch(url, param, out, 0, key, key);
}

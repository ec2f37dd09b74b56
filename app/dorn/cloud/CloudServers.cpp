#include "cloud/CloudServers.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelGuard.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSDataTypes.h>

namespace {

DORN_HANDLE ServerHandle()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

KelRefPtr<IVMSList> CloudConfigs()
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (DORN_HANDLE h = ServerHandle())
        DornGetVMSObjectAll(h, VMSType::CloudConfig, list.Get());
    return list;
}

} // namespace

void InitCloudServers()
{
    static CKelMutex mutex;
    static bool started = false;
    CKelGuard guard(mutex);
    if (started)
        return;
    started = true;
    const KelRefPtr<IVMSList> configs = CloudConfigs();
    for (int i = 0; i < configs->GetCount(); ++i) {
        if (const auto* config = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(i)))
            VMSCloudAccount::InitServer(config->GetType(), config);
    }
}

VMSCloudConfig* GetCloudConfig(int platformType)
{
    const KelRefPtr<IVMSList> configs = CloudConfigs();
    for (int i = 0; i < configs->GetCount(); ++i) {
        auto* config = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(i));
        if (config && config->GetType() == platformType)
            return KelRefPtr<VMSCloudConfig>::Retain(config).Detach();
    }
    return nullptr;
}

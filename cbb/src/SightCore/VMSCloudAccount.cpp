#include <SightCore/VMSCloudAccount.h>

#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>

#include <map>
#include <mutex>

namespace {

struct CloudState
{
    std::mutex mutex;
    std::string clientNo;
    std::map<int, KelRefPtr<VMSCloudConfig>> servers; // platform type -> its configuration
};

CloudState& TheState()
{
    // Never destroyed: accounts may still be asked from other static destructors at exit.
    static CloudState* state = new CloudState();
    return *state;
}

} // namespace

void VMSCloudAccount::SetClientNo(const char* utf8)
{
    CloudState& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.clientNo = utf8 ? utf8 : "";
}

std::string VMSCloudAccount::GetClientNo()
{
    CloudState& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.clientNo;
}

int VMSCloudAccount::InitServer(int platformType, const VMSCloudConfig* config)
{
    if (!config || config->GetType() != platformType)
        return -1;
    auto copy = KelRefPtr<VMSCloudConfig>::Adopt(static_cast<VMSCloudConfig*>(config->Duplicate()));
    CloudState& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.servers[platformType] = std::move(copy);
    return 0;
}

void VMSCloudAccount::UninServer()
{
    std::map<int, KelRefPtr<VMSCloudConfig>> stopped;
    {
        CloudState& s = TheState();
        std::lock_guard<std::mutex> lock(s.mutex);
        stopped.swap(s.servers);
    }
    // The configurations go outside the lock.
}

QList<int> VMSCloudAccount::RunningServers()
{
    CloudState& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    QList<int> types;
    for (const auto& entry : s.servers)
        types.append(entry.first);
    return types;
}

VMSCloudConfig* VMSCloudAccount::ServerConfig(int platformType)
{
    CloudState& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto it = s.servers.find(platformType);
    return it == s.servers.end() ? nullptr : static_cast<VMSCloudConfig*>(it->second->Duplicate());
}

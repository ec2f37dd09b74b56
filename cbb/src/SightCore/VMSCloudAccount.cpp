#include <SightCore/VMSCloudAccount.h>

#include <mutex>

namespace {

struct ClientNo
{
    std::mutex mutex;
    std::string value;
};

ClientNo& TheClientNo()
{
    static ClientNo* no = new ClientNo();
    return *no;
}

} // namespace

void VMSCloudAccount::SetClientNo(const char* utf8)
{
    ClientNo& no = TheClientNo();
    std::lock_guard<std::mutex> lock(no.mutex);
    no.value = utf8 ? utf8 : "";
}

std::string VMSCloudAccount::GetClientNo()
{
    ClientNo& no = TheClientNo();
    std::lock_guard<std::mutex> lock(no.mutex);
    return no.value;
}

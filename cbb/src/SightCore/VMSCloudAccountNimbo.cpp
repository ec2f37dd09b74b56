#include <SightCore/VMSCloudAccountNimbo.h>

#include <mutex>

namespace {

struct CloudIds
{
    std::mutex mutex;
    QStringList ids;
    int queries = 0;
};

CloudIds& TheIds()
{
    static CloudIds* ids = new CloudIds();
    return *ids;
}

} // namespace

int VMSCloudAccountNimbo::CloudidAddList(const char* cloudId)
{
    return CloudidAddList(cloudId ? QString::fromUtf8(cloudId) : QString());
}

int VMSCloudAccountNimbo::CloudidAddList(const QString& cloudId)
{
    const QString id = cloudId.trimmed();
    if (id.isEmpty())
        return -1;
    CloudIds& c = TheIds();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.ids.contains(id))
        return 1;
    c.ids.append(id);
    return 0;
}

int VMSCloudAccountNimbo::QueryCloudidList()
{
    CloudIds& c = TheIds();
    std::lock_guard<std::mutex> lock(c.mutex);
    ++c.queries;
    return c.ids.size();
}

QStringList VMSCloudAccountNimbo::CloudidList()
{
    CloudIds& c = TheIds();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.ids;
}

int VMSCloudAccountNimbo::QueryCount()
{
    CloudIds& c = TheIds();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.queries;
}

void VMSCloudAccountNimbo::ClearCloudidList()
{
    CloudIds& c = TheIds();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.ids.clear();
}

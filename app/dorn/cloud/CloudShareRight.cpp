#include "cloud/CloudShareRight.h"

#include <SightCore/VMSDataTypes.h>

#include <mutex>

namespace {

std::mutex g_lock;
CloudShareQuery g_query;

} // namespace

void SetCloudShareQuery(CloudShareQuery query)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_query = std::move(query);
}

int CheckShareRecord(const CloudShareRecord& record, int right, const QDateTime& now)
{
    if (!record.rights.contains(right))
        return CloudShareResult::NoRight;
    if (!record.weekdays.contains(now.date().dayOfWeek()))
        return CloudShareResult::OutsidePeriod;
    if (record.periods.isEmpty())
        return CloudShareResult::Allowed;
    const int second = now.time().msecsSinceStartOfDay() / 1000;
    for (const auto& p : record.periods) {
        const bool inside = p.first <= p.second ? (second >= p.first && second < p.second)
                                                : (second >= p.first || second < p.second);
        if (inside)
            return CloudShareResult::Allowed;
    }
    return CloudShareResult::OutsidePeriod;
}

int CheckShareRight(const QString& user, const QString& password, int right, IVMSData* device, int channel)
{
    auto* dev = VMSDataCast<IVMSDataDEV>(device);
    if (!dev)
        return CloudShareResult::NoDevice;
    CloudShareQuery query;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        query = g_query;
    }
    if (!query)
        return CloudShareResult::QueryFailed;
    CloudShareRecord record;
    const int rc = query(user, password, dev->GetCloudID(), channel, &record);
    if (rc != 0)
        return rc;
    return CheckShareRecord(record, right, QDateTime::currentDateTime());
}

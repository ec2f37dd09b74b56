#pragma once

// Whether the operator may use a device that another cloud account shares with them: the share's
// rights, weekdays and time periods, as the cloud service tells them for the operator's account.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class IVMSData;

// What the cloud service tells of one share (of the whole device, or of one channel).
struct CloudShareRecord
{
    QList<int> rights;             // right numbers the share grants
    QList<int> weekdays;           // 1 Monday .. 7 Sunday
    QList<QPair<int, int>> periods; // seconds of the day [from, to); to < from runs over midnight;
                                    // none: the whole day
};

namespace CloudShareResult {
enum : int { Allowed = 0, NoDevice = -4, NoRight = -45, OutsidePeriod = -46, QueryFailed = -1 };
}

// The share record of a device (its cloud id; channel 1-based or -1 for the whole device) for an
// account; 0, or non-zero when the query failed.
using CloudShareQuery = std::function<int(const QString& user, const QString& password, const QString& cloudId,
                                          int channel, CloudShareRecord* record)>;
// The cloud service's query (replaced by the cloud module when a platform serves shares; without
// one every query fails).
void SetCloudShareQuery(CloudShareQuery query);

// 0 allowed; -45 the share lacks the right; -46 now lies outside its weekdays or periods; -4 no
// device; any other non-zero value is a failed query.
int CheckShareRight(const QString& user, const QString& password, int right, IVMSData* device, int channel);
// The check of a record at a local time.
int CheckShareRecord(const CloudShareRecord& record, int right, const QDateTime& now);

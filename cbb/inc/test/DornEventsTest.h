#pragma once
// Test-only: fills the embedded event service's store with many events at once (benchmarks
// and tests of the search). Product code never uses it.
#include <DornClient/DornClient.h>

#include <QString>

namespace DornTest {
// Stores every IVMSEvent of list as it is (ids set by the caller), with the device GUID guid,
// in one transaction; the number stored or a negative result.
int StoreEvents(DORN_EVT_HANDLE e, IVMSList* list, const QString& guid);

// The intake of the devices' own events so far: read from the sessions, stored, dropped because
// the queue was full, waiting now, and the writer's time in its transactions (ns).
struct EventIntakeStats
{
    qint64 read = 0;
    qint64 stored = 0;
    qint64 dropped = 0;
    qint64 pending = 0;
    qint64 storeNs = 0;
};
EventIntakeStats EventIntake(DORN_EVT_HANDLE e);
} // namespace DornTest

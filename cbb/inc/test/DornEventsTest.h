#pragma once
// Test-only: fills the embedded event service's store with many events at once (benchmarks
// and tests of the search). Product code never uses it.
#include <DornClient/DornClient.h>

#include <QString>

namespace DornTest {
// Stores every IVMSEvent of list as it is (ids set by the caller), with the device GUID guid,
// in one transaction; the number stored or a negative result.
int StoreEvents(DORN_EVT_HANDLE e, IVMSList* list, const QString& guid);
} // namespace DornTest

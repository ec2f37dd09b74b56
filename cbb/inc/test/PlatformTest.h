#pragma once

// Test entry of the platform layer: tests make every volume look as full as they need.

#include <QtGlobal>

namespace PlatformTest {

// Every volume reports this many free bytes; a negative value gives the real figures again.
void SetFreeDiskBytes(qint64 bytes);

} // namespace PlatformTest

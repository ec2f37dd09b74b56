#pragma once

// Test-only entry of the remote-configuration module. Product code never calls it.

namespace KelRemoteConfigTest {
// While set, a started connection never reports (a device that hangs).
void SetSilent(bool silent);
// Connections started since the process began.
int StartCount();
// True while a device session is open.
bool SessionOpen();
}

#pragma once

// Test-only entry of the cloud tunnels: notices injected as the library's thread would send them,
// and the tunnels open now. Product code never calls these.

#include <QString>

#include <cstdint>

namespace KelNetSDKTest {

// Sends a notice to every callback attached to the tunnel's client, on the library's thread,
// and waits until it was delivered: 100 with the tunnel's port (or port, when given), or 600.
void Notify(int64_t tunnel, int code, int port = -1);
// Local port of a tunnel (0 before it is up, -1 for an unknown handle).
int TunnelPort(int64_t tunnel);
// Tunnels open now, of every client.
int TunnelCount();

} // namespace KelNetSDKTest

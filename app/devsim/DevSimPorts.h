#pragma once

// Ports for the servers a test or a benchmark starts, held so that no other process can take them
// between the moment the number is known and the moment the server listens.
//
// A held port is bound on 127.0.0.1 by a socket of this process that never listens: connections
// to it are refused until a listener of this process binds the same port over it (address reuse
// on, as QTcpServer and the RTSP server set it), and again once that listener has closed (a device
// gone offline keeps its ports). The socket is bound without address reuse, so the port was in
// use by nobody at that moment, and the system then hands it to no other bind to port 0 and to no
// outgoing connection. A process that binds a held port by its number, with address reuse, still
// could: nothing of the suite binds ports by number but the default world's fixed ones.
//
// Thread-safe. Ports stay held until Release or the process's end.

#include <initializer_list>

namespace DevSimPorts {

// A TCP port chosen by the system; 0 when none could be bound.
int Reserve();
// A UDP port held the same way: a socket of this process that binds it later (address reuse on,
// as QUdpSocket's ShareAddress mode sets it; its default mode does not) takes every datagram
// sent to it.
int ReserveUdp();
// A port p such that p + each offset is held too (all or none); 0 when no such block was found.
// For worlds that give a device only its service port (HTTP and RTSP at fixed offsets).
int ReserveWithOffsets(std::initializer_list<int> offsets);
// A TCP port from 10000 to limit - 1 (for programs that keep ports as signed 16-bit values),
// held the same way; the bind by number is exclusive, so nobody had it. 0 when none was found.
int ReserveBelow(int limit);
// Whether this process holds the port (TCP or UDP).
bool Held(int port);
// The port is free again, TCP and UDP (for a process that needs many in turn).
void Release(int port);

} // namespace DevSimPorts

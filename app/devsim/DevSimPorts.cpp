/*
 * Holds ports by keeping a bound socket for each, with the sockets listed by port number in two
 * process-wide maps, TCP and UDP. The Reserve functions differ in how they choose the number, but
 * each binds through Hold first and enters the socket in its map afterwards. A socket in a map
 * stays open until Release closes it, and one mutex guards both maps.
 */
#include "DevSimPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <vector>

namespace {

std::mutex g_mutex;
std::map<int, int> g_held;    // TCP port -> socket
std::map<int, int> g_heldUdp; // UDP port -> socket

// Binds 127.0.0.1:port (0: any) exclusively, then lets this process's sockets share it.
// The socket, or -1.
int Hold(int port, int* bound, int type = SOCK_STREAM)
{
    // Close-on-exec keeps the hold within this process: a program it starts does not inherit the
    // socket and can't keep the port after Release.
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    const int on = 1;
    // The order matters. Binding without address reuse fails if another socket has the port;
    // turning reuse on afterwards lets a later listener bind over it. Set first, the option could
    // let the bind succeed on a shared port. The name is read back because port 0 leaves the
    // choice to the system.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *bound = ntohs(a.sin_port);
    return fd;
}

// The first port of the system's range for outgoing connections (32768 when unknown).
int EphemeralLow()
{
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0;
    if (!(range >> low) || low <= 0)
        low = 32768;
    return low;
}

} // namespace

namespace DevSimPorts {

int Reserve()
{
    int port = 0;
    const int fd = Hold(0, &port);
    if (fd < 0)
        return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_held[port] = fd;
    return port;
}

int ReserveUdp()
{
    int port = 0;
    const int fd = Hold(0, &port, SOCK_DGRAM);
    if (fd < 0)
        return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_heldUdp[port] = fd;
    return port;
}

int ReserveBelow(int limit)
{
    if (limit <= 10000)
        return 0;
    // Start where the process id points, so that parallel test programs rarely meet.
    const int span = std::min(limit, 65536) - 10000;
    // With limit 32768 the span is 22768, so process id 1000 starts at port 28504 and goes on in
    // steps of 37, wrapping at the end of the span.
    const int start = int(::getpid() * 7919 % span);
    for (int i = 0; i < span; ++i) {
        const int p = 10000 + (start + i * 37) % span;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            if (g_held.count(p))
                continue;
        }
        int bound = 0;
        const int fd = Hold(p, &bound);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(g_mutex);
        g_held[p] = fd;
        return p;
    }
    return 0;
}

int ReserveWithOffsets(std::initializer_list<int> offsets)
{
    // Blocks are sought below the range the system hands out for outgoing connections first:
    // there, a busy machine's closed connections (waiting out their time, port by port) leave
    // few runs of free ports.
    int widest = 0;
    for (int offset : offsets)
        widest = std::max(widest, offset);
    const int lo = 10000;
    // Leaves room for the widest offset: with a low end of 32768 and an offset of 10, the base is
    // at most 32757 and the block ends at 32767.
    const int hi = EphemeralLow() - widest - 1;
    std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 400; ++attempt) {
        int base = 0;
        int first = -1;
        // The first 200 attempts draw a random base below the system's range; the others, or all
        // if there is no room there, take a base from the system.
        if (attempt < 200 && hi > lo) {
            first = Hold(std::uniform_int_distribution<int>(lo, hi)(random), &base);
            if (first < 0)
                continue;
        } else {
            first = Hold(0, &base);
            if (first < 0)
                return 0;
        }
        std::vector<std::pair<int, int>> block{{base, first}};
        bool ok = true;
        for (int offset : offsets) {
            const int p = base + offset;
            int bound = 0;
            const int fd = (p > 0 && p < 65536 && offset != 0) ? Hold(p, &bound) : -1;
            if (fd < 0) {
                // Offset 0 is the base, which is held already and must not be bound again. Any
                // other port that can't be held spoils the block.
                ok = offset == 0;
                if (!ok)
                    break;
                continue;
            }
            block.emplace_back(p, fd);
        }
        if (ok) {
            std::lock_guard<std::mutex> lock(g_mutex);
            for (const auto& b : block)
                g_held[b.first] = b.second;
            return base;
        }
        // A failed block is given back whole before the next attempt, so no port of it stays bound
        // without an entry in the map.
        for (const auto& b : block)
            ::close(b.second);
    }
    return 0;
}

bool Held(int port)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_held.count(port) > 0 || g_heldUdp.count(port) > 0;
}

void Release(int port)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (std::map<int, int>* held : {&g_held, &g_heldUdp}) {
        auto it = held->find(port);
        if (it != held->end()) {
            ::close(it->second);
            held->erase(it);
        }
    }
}

} // namespace DevSimPorts

#include "TerminateSignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_termPipe[2] = {-1, -1};

void OnTerminateSignal(int)
{
    const char byte = 1;
    (void)!::write(g_termPipe[1], &byte, 1);
}

} // namespace

namespace TerminateSignals {

void Catch()
{
    if (g_termPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_termPipe) != 0)
        return;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void Connect(QObject* receiver, std::function<void()> onSignal)
{
    if (g_termPipe[0] < 0 || !receiver)
        return;
    auto* notifier = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, receiver);
    QObject::connect(notifier, &QSocketNotifier::activated, receiver, [onSignal = std::move(onSignal)] {
        char byte;
        (void)!::read(g_termPipe[0], &byte, 1);
        onSignal();
    });
}

} // namespace TerminateSignals

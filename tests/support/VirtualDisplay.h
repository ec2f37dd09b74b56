#pragma once

// A virtual X server of a test's own (Xvfb on a display number of its own, said once it is up):
// Start sets DISPLAY and the xcb platform for this process and what it starts; the server ends
// with the test, also when that dies.

#include <QString>

#include <csignal>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

struct VirtualDisplay
{
    pid_t pid = -1;
    QString error;

    bool Start()
    {
        // Each try takes a display number of its own, spread by the process id: two test programs
        // starting their servers at the same moment would otherwise race for the lowest free
        // number, and the loser of that race can be left half up on the winner's display.
        for (int attempt = 0; attempt < 6; ++attempt) {
            const int display = 200 + int((unsigned(::getpid()) * 7u + unsigned(attempt) * 131u) % 700u);
            if (StartOn(display))
                return true;
        }
        if (error.isEmpty())
            error = QStringLiteral("Xvfb did not start (scripts/install-deps.sh installs it)");
        return false;
    }
    bool StartOn(int display)
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = QStringLiteral("no pipe");
            return false;
        }
        pid = ::fork();
        if (pid == 0) {
            // The server ends with this program, also when it dies, so that nothing is left
            // holding the test's output.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string name = ":" + std::to_string(display);
            // -noreset: by default the server starts over whenever its last client leaves, and a
            // client coming at that moment (the next xdotool call of a test) finds no display.
            ::execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
                     "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            error = QStringLiteral("no fork");
            return false;
        }
        // Xvfb writes the display number once it accepts clients; a number already taken ends it.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty() || number != std::to_string(display) || ::waitpid(pid, nullptr, WNOHANG) != 0) {
            Stop();
            return false;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    void Stop()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};


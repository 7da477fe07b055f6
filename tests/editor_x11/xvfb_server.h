// A private X server for a test suite: Xvfb on a display number it picks
// itself, with DISPLAY pointing at it while it runs. Suites skip where Xvfb
// is not installed and fail where it is but does not come up.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

extern char** environ;

class XvfbServer {
public:
    static std::string findXvfb() {
        const char* path = std::getenv("PATH");
        std::istringstream dirs(path ? path : "/usr/bin");
        for (std::string dir; std::getline(dirs, dir, ':');)
            if (access((dir + "/Xvfb").c_str(), X_OK) == 0) return dir + "/Xvfb";
        return {};
    }

    // Starts the server; running() tells whether it came up, and failure
    // why not.
    XvfbServer() {
        const std::string xvfb = findXvfb();
        if (xvfb.empty()) {
            failure = "Xvfb is not installed";
            return;
        }
        installed = true;
        int fds[2];
        if (pipe(fds) != 0) {
            failure = std::string("no pipe to read the display number from: ") + std::strerror(errno);
            return;
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(fds[1]);
        // -noreset: the server would otherwise reset each time its last
        // client leaves, refusing whoever connects meanwhile, as the next
        // test does right after the last one disconnected.
        const char* argv[] = {xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "640x520x24",
                              "-nolisten", "tcp", "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&pid, xvfb.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid = 0;
            close(fds[0]);
            failure = xvfb + " could not be started: " + std::strerror(rc);
            return;
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        bool timedOut = false;
        for (char c;;) {
            pollfd ready{fds[0], POLLIN, 0};
            if (poll(&ready, 1, kStartTimeoutMs) != 1) {
                timedOut = true;
                break;
            }
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (timedOut) {
            failure = xvfb + " named no display within " + std::to_string(kStartTimeoutMs / 1000) + " s";
            return;
        }
        if (number.empty()) {
            // It closed its end of the pipe: it is ending.
            int status = 0;
            waitpid(pid, &status, 0);
            pid = 0;
            failure = xvfb + " ended before it named its display (" +
                      (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                         : "signal " + std::to_string(WTERMSIG(status))) +
                      ")";
            return;
        }
        display = ":" + number;
        const char* old = std::getenv("DISPLAY");
        hadDisplay = old != nullptr;
        if (old) oldDisplay = old;
        setenv("DISPLAY", display.c_str(), 1);
    }

    ~XvfbServer() {
        if (hadDisplay)
            setenv("DISPLAY", oldDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status;
            waitpid(pid, &status, 0);
        }
    }

    bool running() const { return !display.empty(); }

    bool installed = false;
    std::string failure;  // why it is not running
    std::string display;

private:
    static constexpr int kStartTimeoutMs = 60000;

    pid_t pid = 0;
    bool hadDisplay = false;
    std::string oldDisplay;
};

// A private X server for a test suite: Xvfb on a display number it picks
// itself, with DISPLAY pointing at it while it runs.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

    // Starts the server; running() tells whether it came up.
    XvfbServer() {
        const std::string xvfb = findXvfb();
        if (xvfb.empty()) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "640x520x24",
                              "-nolisten", "tcp", nullptr};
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
            return;
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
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

    std::string display;

private:
    pid_t pid = 0;
    bool hadDisplay = false;
    std::string oldDisplay;
};

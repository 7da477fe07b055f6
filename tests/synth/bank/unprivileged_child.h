// Runs a piece of a test as a user whose file permissions are checked. Root
// reads and writes whatever it likes, so when the tests run as root the work
// runs in a forked child that has dropped to the unprivileged user "nobody";
// otherwise it runs in the test itself, as the user the tests run as.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

struct UnprivilegedUser {
    uid_t uid;
    gid_t gid;
};

inline UnprivilegedUser unprivilegedUser() {
    if (geteuid() != 0) return {geteuid(), getegid()};
    if (const passwd* nobody = getpwnam("nobody")) return {nobody->pw_uid, nobody->pw_gid};
    return {65534, 65534};
}

// Gives folder to the unprivileged user and lets that user pass through the
// folders above it.
inline void letUnprivilegedUserIn(const std::filesystem::path& folder) {
    if (geteuid() != 0) return;
    const UnprivilegedUser user = unprivilegedUser();
    if (chown(folder.c_str(), user.uid, user.gid) != 0) return;
    for (std::filesystem::path p = folder.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        struct stat st {};
        if (stat(p.c_str(), &st) == 0 && (st.st_mode & S_IXOTH) == 0) chmod(p.c_str(), (st.st_mode & 07777) | S_IXOTH);
    }
}

// Runs work as the unprivileged user and answers the text work returned, or
// "ended with status n" when the child did not finish. nullopt when the
// privileges could not be dropped: the caller reports the case skipped.
inline std::optional<std::string> runUnprivileged(const std::function<std::string()>& work) {
    if (geteuid() != 0) return work();
    const UnprivilegedUser user = unprivilegedUser();
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    constexpr int kCannotDrop = 77;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(fds[0]);
        if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0 || geteuid() == 0)
            _exit(kCannotDrop);
        const std::string answer = work();
        for (size_t done = 0; done < answer.size();) {
            const ssize_t n = write(fds[1], answer.data() + done, answer.size() - done);
            if (n <= 0) _exit(1);
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string answer;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) answer.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "ended with status " + std::to_string(status);
    return answer;
}

// The single-instance guard's socket.
#include "platform/kit/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <algorithm>

namespace kit {
namespace {

int gSocket = -1;

}  // namespace

bool ClaimSingleInstance(const std::string& name) {
    if (gSocket >= 0) return true;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Abstract name: a NUL byte first, then "<name>-<uid>-<home>", the home
    // folder as a hash: one instance for each user and home.
    const char* home = std::getenv("HOME");
    char homeHash[17];
    std::snprintf(homeHash, sizeof homeHash, "%016zx", std::hash<std::string>{}(home ? home : ""));
    const std::string id = name + "-" + std::to_string(::getuid()) + "-" + homeHash;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t length = std::min(id.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, id.data(), length);
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        ::close(fd);
        return false;
    }
    gSocket = fd;
    return true;
}

void ReleaseSingleInstance() {
    if (gSocket < 0) return;
    ::close(gSocket);
    gSocket = -1;
}

}  // namespace kit

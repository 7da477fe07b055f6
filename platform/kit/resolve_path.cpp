// ResolvePath: each part of a path found whatever its case.
#include "platform/kit/resolve_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace kit {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals part ignoring case, the first in
// sorted order; empty when there is none.
std::string FindIgnoringCase(const std::string& folder, const std::string& part) {
    // An empty folder stands for the current folder, where a relative path's first part is looked
    // up.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return {};
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, part.c_str()) == 0) matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (matches.empty()) return {};
    // The smallest name in byte order wins, so the choice does not depend on readdir's order;
    // "Data" comes before "data".
    return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string ResolvePath(const std::string& path) {
    std::string rest = path;
    while (rest.compare(0, 2, "./") == 0) rest.erase(0, 2);
    // A path that exists as given skips the part-by-part lookup.
    if (rest.empty() || Exists(rest)) return rest;

    std::string resolved;
    size_t start = 0;
    if (rest[0] == '/') {
        resolved = "/";
        start = 1;
    }
    // The <= takes the last part when there is no trailing slash. For "a/b", "a" ends at 1 and "b"
    // at npos, which becomes 3; start then reaches 4 and the loop ends.
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        std::string part = rest.substr(start, end - start);
        start = end + 1;
        // Empty parts from doubled slashes are skipped, and so are "." parts, so "a//./b" resolves
        // like "a/b".
        if (part.empty() || part == ".") continue;
        std::string candidate = resolved + part;
        // ".." is kept as written. A part that exists with its own spelling is used before any
        // search.
        if (part != ".." && !Exists(candidate)) {
            std::string found = FindIgnoringCase(resolved, part);
            // If any one part has no match, the whole path is answered unchanged.
            if (found.empty()) return rest;
            candidate = resolved + found;
        }
        resolved = candidate;
        // A slash is added only when one followed the part, so a trailing slash survives.
        if (end < rest.size()) resolved += '/';
    }
    return resolved;
}

}  // namespace kit

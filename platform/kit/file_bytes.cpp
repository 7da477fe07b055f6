// ReadFileBytes: a data file, found whatever the case of its name, read whole.
#include "platform/kit/file_bytes.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "platform/kit/resolve_path.h"

namespace kit {

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(ResolvePath(path).c_str(), "rb"),
                                                               std::fclose);
    struct stat st;
    if (!file || fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    bytes.clear();
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
    return !std::ferror(file.get());
}

}  // namespace kit

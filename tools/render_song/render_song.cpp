// render-song [--plugin PATH] SONG OUT.wav SECONDS
//
// Compiles an MML song file, plays it through eight instances of the
// synthesizer plug-in (by default the one built beside this tool), its
// sampled voices and the mixer, and writes SECONDS of the master output to a
// 16-bit stereo 44,100 Hz WAV file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "music/playing/offline_render.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: render-song [--plugin PATH] SONG OUT.wav SECONDS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string plugin = QUORBEL_SO_PATH;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plugin") {
            if (++i == argc) return usage();
            plugin = argv[i];
        } else {
            args.push_back(arg);
        }
    }
    if (args.size() != 3) return usage();
    char* end = nullptr;
    const double seconds = std::strtod(args[2].c_str(), &end);
    if (end == args[2].c_str() || *end != '\0') {
        std::fprintf(stderr, "render-song: '%s' is not a number of seconds\n", args[2].c_str());
        return 2;
    }
    const std::string error = RenderSongOffline(args[0], plugin, args[1], seconds);
    if (!error.empty()) {
        std::fprintf(stderr, "render-song: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

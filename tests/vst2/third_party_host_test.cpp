// A third-party VST 2 host from Debian's packages, Ardour's plug-in scanner,
// loads the built plug-in in its own process and indexes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Where the Debian ardour package installs its scanner.
const char* const kScanner = "/usr/lib/ardour7/ardour-vst-scanner";

// Returns everything the command printed. A nonzero exit status is prefixed to the output, and a
// failed popen gives empty output, so each expectation below fails and shows why.
std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    return pclose(pipe) == 0 ? output : "exit status not 0:\n" + output;
}

TEST(ThirdPartyHost, ArdoursScannerIndexesTheInstrument) {
#ifdef QUORBEL_SANITIZED
    GTEST_SKIP() << "a sanitizer build of the plug-in cannot load into an uninstrumented host";
#endif
    ASSERT_TRUE(std::filesystem::exists(kScanner)) << "the test command installs the ardour package";
    // HOME points at a folder under the test's own HOME, so the scanner keeps its files there.
    const std::string home = std::string(std::getenv("HOME")) + "/ardour-scan";
    std::filesystem::create_directories(home);
    const std::string output =
        run("HOME='" + home + "' LD_LIBRARY_PATH=/usr/lib/ardour7 " + kScanner + " -f -v '" QUORBEL_SO_PATH "' 2>&1");
    // The id 1515148865 is the uniqueID 0x5A4F5641 that the record test checks, written in
    // decimal.
    for (const char* expected :
         {"id=\"1515148865\"", "name=\"Quorbel\"", "creator=\"ZOVA.lum\"", "category=\"Instrument\"",
          "n_inputs=\"2\"", "n_outputs=\"2\"", "n_midi_inputs=\"1\"", "is_instrument=\"1\"",
          "can_process_replace=\"1\"", "has_editor=\"1\""})
        EXPECT_NE(output.find(expected), std::string::npos) << expected << " in:\n" << output;
}

}  // namespace

// Test entry: every suite runs with HOME and XDG_CONFIG_HOME in a fresh
// temporary folder, so no test ever reads or writes the real user's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quorbel-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 2;
    setenv("HOME", tmpl.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tmpl + "/.config").c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return rc;
}

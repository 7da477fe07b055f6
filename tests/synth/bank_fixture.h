// A fresh documents folder for each test (HOME points at it), the bank back
// at its initial programs, and a recording UI service in place of windows.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gui/recording_ui_service.h"
#include "synth/bank/bank_paths.h"
#include "synth/bank/program_bank.h"

using Bytes = std::vector<unsigned char>;

// A missing or unreadable file reads as no bytes.
inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies the whole bank struct, header included, under the bank lock so no writer changes it
// during the copy.
inline Bytes bankBytes() {
    std::lock_guard<std::mutex> bank(programBankLock());
    const auto* p = reinterpret_cast<const unsigned char*>(&gProgramBank);
    return Bytes(p, p + sizeof gProgramBank);
}

// The caller must supply at least sizeof gProgramBank bytes; exactly that many are copied.
inline void setBankBytes(const Bytes& bytes) {
    std::lock_guard<std::mutex> bank(programBankLock());
    std::memcpy(&gProgramBank, bytes.data(), sizeof gProgramBank);
}

class BankTest : public ::testing::Test {
protected:
    // Each test gets a new folder made by mkdtemp under the previous HOME, and HOME and
    // XDG_CONFIG_HOME point into it. The bank is reset to its initial programs and the snapshot
    // program is reset too, then the UI service is installed.
    void SetUp() override {
        const char* oldHome = std::getenv("HOME");
        savedHome = oldHome ? oldHome : "";
        std::string tmpl = savedHome + "/docs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        home = tmpl;
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        bankPath = home + "/Quorbel.patch";
        // This check makes sure the path the tests inspect is the one the bank code itself uses.
        ASSERT_EQ(documentsBankPath(), bankPath);
        initProgramBank();
        initSnapshotProgram();
        installUiService(&ui);
    }
    void TearDown() override {
        installUiService(nullptr);
        // Write permission is restored first, since a test may leave the folder at 0555 and block
        // removal.
        chmod(home.c_str(), 0755);
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
        // HOME and XDG_CONFIG_HOME are put back from the saved value; an unset HOME comes back as
        // an empty string.
        setenv("HOME", savedHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (savedHome + "/.config").c_str(), 1);
    }

    // Files in the documents folder other than the bank file.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(home))
            if (e.path().filename() != "Quorbel.patch") found.push_back(e.path().filename().string());
        return found;
    }

    std::string savedHome, home, bankPath;
    RecordingUiService ui;
};

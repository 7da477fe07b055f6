// The playthrough: a stage's input script read and played, and the game folder's
// pictures and maps loaded.
#include "tests/game_data/playthrough.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/shell/screen_assets.h"
#include "platform/kit/dik_keys.h"

// A missing file leaves the stream failed, so the loop never runs and the script is empty.
InputScript ReadStageScript(int stage) {
    std::ifstream in(std::filesystem::path(SCRIPTS_DIR) / ("stage" + std::to_string(stage) + ".txt"));
    InputScript script;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int steps = 0;
        std::string keys;
        // A line such as "3 LZ" gives (3, "LZ"); lines lacking the count or the keys word are
        // skipped, and extra words are ignored.
        if (words >> steps >> keys) script.emplace_back(steps, keys);
    }
    return script;
}

// Unknown characters add nothing, so "-" gives no codes and "LZ" gives DIK_LEFT, then DIK_Z.
std::vector<int> KeyCodes(const std::string& keys) {
    std::vector<int> codes;
    for (char k : keys) {
        switch (k) {
        case 'L': codes.push_back(kit::DIK_LEFT); break;
        case 'R': codes.push_back(kit::DIK_RIGHT); break;
        case 'Z': codes.push_back(kit::DIK_Z); break;
        case 'X': codes.push_back(kit::DIK_X); break;
        default: break;
        }
    }
    return codes;
}

void LoadGeneratedData(GameRecord& game) {
    // The game folder is the parent of GAME_DATA_DIR.
    const std::string gameFolder = std::filesystem::path(GAME_DATA_DIR).parent_path().string();
    char previous[4096];
    // If the current folder can't be read or changed, nothing is loaded; LoadScreenAssets reads
    // paths relative to the working folder.
    if (!getcwd(previous, sizeof previous) || chdir(gameFolder.c_str()) != 0) return;
    LoadScreenAssets(game);
    if (chdir(previous) != 0) return;
}

void PlayScript(Replay& replay, const InputScript& script) {
    for (const auto& [steps, keys] : script) {
        const std::vector<int> codes = KeyCodes(keys);
        // Each logic step is two frames: "3 R" at frame 10 holds right for frames 11 to 16, then
        // runs to 16.
        replay.Hold(replay.frame() + 1, 2 * steps, codes);
        replay.RunTo(replay.frame() + 2 * steps);
    }
}

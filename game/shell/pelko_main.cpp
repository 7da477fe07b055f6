// pelko: the game's program entry.
#include <cstdint>

#include "game/record/game_record.h"
#include "game/shell/main_loop.h"
#include "game/shell/start_up.h"

int main() {
    // keys lives for the whole run, since StartUp hands its address to gGame.
    uint8_t keys[256] = {};
    if (StartUp(keys) != 0) return -1;
    RunMainLoop(gGame, keys);
    ShutDown();
    return 0;
}

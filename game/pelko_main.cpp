// pelko: the game's program entry.
#include <cstdint>

#include "game/game_record.h"
#include "game/main_loop.h"
#include "game/start_up.h"

int main() {
    uint8_t keys[256] = {};
    if (StartUp(keys) != 0) return -1;
    RunMainLoop(gGame, keys);
    ShutDown();
    return 0;
}

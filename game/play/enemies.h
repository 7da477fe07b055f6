// The enemies of the current stage: walking with random pauses and jumps,
// hurting the player on contact, taking hits from the thrown weapon, and
// falling out of the stage once defeated, leaving items behind.
#pragma once

#include "game/record/game_record.h"

// Values of enemyState.
enum EnemyState {
    ENEMY_ALIVE = 0,
    ENEMY_DEFEATED = 1,  // falling out of the stage, harmless
    ENEMY_GONE = 2,
};

// One logic step of every enemy of the current stage.
void UpdateEnemies(GameRecord& game);

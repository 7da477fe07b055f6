// GameRecord: the whole state of the game in one statically allocated record
// (gGame): pictures, camera, player, weapon, items, enemies, the per-stage
// start and placement tables, the seven stage maps, the mode and the texts of
// the scenes. UpdateGame steps it once a frame, DrawGame reads it.
//
// World coordinates are ints in pixels, x to the right and y downwards; tile
// (column, row) covers x from 16 * column and y from 16 * row. Speeds are in
// half pixels per logic step: a position moves by speed / 2, rounding towards
// zero.
#pragma once

#include <cstdint>

constexpr int HP_MAX = 14;
constexpr int STAGE_COUNT = 7;  // stages 0 to 6; 6 is the last
constexpr int TILE_SIZE = 16;   // pixels
constexpr int MAP_STRIDE = 101;
constexpr int SCREEN_SIZE = 256;

constexpr int kMapTiles = 64;            // columns and rows read from a map file
constexpr int kStageEnemyMax = 5;        // live enemy slots
constexpr int kEnemyTableRows = 7;       // rows of enemyTable per stage
constexpr int kEnemyTableColumns = 50;   // of which the first six are used
constexpr int kPlacementFields = 6;      // x, y, direction, kind, hp, speed class
constexpr int kItemSlots = 3;
constexpr int kSparkCount = 4;
constexpr int kWeaponTrail = 5;          // weaponX/Y: 0 now, 1 and 2 the trail
constexpr int kTextLineBytes = 256;

enum GameMode : int {
    MODE_NEW_GAME = 1,
    MODE_PLAY = 2,
    MODE_DEATH = 3,
    MODE_STAGE_CLEAR = 4,
    MODE_TITLE = 5,  // opening scene and title screen
    MODE_GAME_OVER = 6,
    MODE_ENDING = 7,
    MODE_LOGO = 8,
};

enum WeaponState : int {
    WEAPON_HELD = 0,    // carried by the player
    WEAPON_FLYING = 1,  // thrown; hurts enemies
    WEAPON_LOOSE = 2,   // landed or lying; waits to be picked up
};

// Also an offset into the hero's picture cells.
enum Facing : int {
    FACING_RIGHT = 0,
    FACING_LEFT = 2,
};

// Item slots.
enum ItemSlot : int {
    ITEM_HEAL = 0,
    ITEM_POWER = 1,
    ITEM_SPECIAL = 2,
};

struct GameRecord {
    // Pictures: kit picture handles, -1 when a file failed to load.
    int picLogo, picBack, picBar, picBoss, picClear, picEnding1, picEnding2, picHero, picItems,
        picMapChip, picMonsters, picOpening, picTitle, picFrame, picTutorial;

    // Camera and player.
    int cameraX, cameraY;  // world position of the view's top-left corner
    int playerX, playerY;  // top-left of the player's 16 x 16 body
    int playerVy;          // -16 .. 13
    int throwCooldown;     // logic steps until the throw key acts again, 0 .. 4
    int weaponVx, weaponVy;
    int weaponState;       // WeaponState
    int hp;                // 0 .. HP_MAX
    int knockback;         // logic steps of being pushed back, 0 .. 6
    int deathFrame;        // 256 + the hero cell shown while dying
    int frameCounter;      // frames of the current timed sequence
    int animCounter;       // frame changes of the death animation so far
    int sceneStep;         // step of the current timed sequence
    int jumpsLeft;         // 1 when the player may jump
    int walkFrame;         // 0 or 1
    int facing;            // Facing
    int throwPower;        // 16 .. 20
    int weaponX[kWeaponTrail], weaponY[kWeaponTrail];
    int invulnerability;   // displayed frames without contact damage, 0 .. 60
    bool specialItemHeld;
    bool jumpLatch;        // the jump key has not been released since the last jump

    // Per-stage start positions, indexed by stage.
    int playerStartX[STAGE_COUNT], playerStartY[STAGE_COUNT];
    int cameraStartX[STAGE_COUNT], cameraStartY[STAGE_COUNT];
    int weaponStartX[STAGE_COUNT], weaponStartY[STAGE_COUNT];

    // Items, by ItemSlot.
    int itemState[kItemSlots];  // 0 absent, 1 shown, 2 hidden in the blink phase
    int itemX[kItemSlots], itemY[kItemSlots], itemVy[kItemSlots];
    int itemTimer[kItemSlots];  // logic steps left; heal and power items only

    // Pick-up flash: the sparks fly while flash > 0.
    int sparkX[kSparkCount], sparkY[kSparkCount];
    int flash;

    // Enemies.
    int enemyCount[STAGE_COUNT];
    // Per stage and enemy: x, y, direction, kind, hp, speed class (first six).
    int enemyTable[STAGE_COUNT][kEnemyTableRows][kEnemyTableColumns];
    // The live enemies of the current stage; the first enemyCount[stage] are in use.
    int enemyX[kStageEnemyMax], enemyY[kStageEnemyMax];
    int enemySpeed[kStageEnemyMax];  // horizontal, signed
    int enemyVy[kStageEnemyMax];
    int enemyHp[kStageEnemyMax];
    int enemyKind[kStageEnemyMax];   // row of its picture cells
    int enemyDir[kStageEnemyMax];    // 0 moving left, 1 moving right
    int enemyWalkToggle[kStageEnemyMax];
    int enemyOnGround[kStageEnemyMax];
    int enemyPause[kStageEnemyMax];  // logic steps of standing still
    int enemyStun[kStageEnemyMax];   // logic steps of being pushed back
    int enemyState[kStageEnemyMax];  // 0 alive, 1 defeated and falling, 2 gone
    // Placement list of each stage: enemyCount[stage] rows of the six fields.
    int enemyPlacements[STAGE_COUNT][kStageEnemyMax][kPlacementFields];

    // Tiles by [stage][column][row]; columns and rows from 64 on stay 0.
    uint8_t maps[STAGE_COUNT][MAP_STRIDE][MAP_STRIDE];

    int stage;
    int viewWidth, viewHeight;  // pixels
    int mode;                   // GameMode
    bool dead;                  // the player's hit points reached 0
    int tutorialCounter;        // frames the tutorial has been shown, 0 .. 270
    const uint8_t* keys;        // the 256 key states by DirectInput code; null until set
    int bannerOffset, bannerSpeed;
    // NUL-terminated UTF-8 texts: line 1 for the opening and title, 2 and 3 the ending.
    char textLine1[kTextLineBytes], textLine2[kTextLineBytes], textLine3[kTextLineBytes];
    int logoCounter, logoAlpha;
};

extern GameRecord gGame;

// Lets the play logic run on every second frame; 0 at program start and
// carried over between modes.
extern int gLogicPhase;

// Gives game its start values: everything 0, then jumpsLeft 1, the 256 x 256
// view, MODE_LOGO, the start tables, enemyCount and the placement lists. Also
// sets the window scale to 1 and clears the exit request. gGame gets them
// before the program starts.
void InitGameRecord(GameRecord& game);

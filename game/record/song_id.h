// The song slot each of the game's songs is compiled into; slot 9 is never
// filled.
#pragma once

enum SongId : int {
    SONG_OPENING = 0,
    SONG_TITLE = 1,
    SONG_STAGE1 = 2,
    SONG_STAGE2 = 3,  // stages 1 to 5
    SONG_BOSS = 4,    // stage 6
    SONG_GAME_OVER = 5,
    SONG_STAGE_CLEAR = 6,
    SONG_GAME_CLEAR = 7,
    SONG_ENDING = 8,
};

// The music driver as the game sees it, silent: these tests watch bodies, not songs.
#include "music/sequencer.h"

int PlaySong(int) { return 0; }

void StopAllMusic() {}

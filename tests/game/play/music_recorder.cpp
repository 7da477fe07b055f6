// The music driver as the game sees it, recording each call in place of
// playing.
#include "music/playing/sequencer.h"

#include <string>
#include <vector>

#include "tests/game/play/play_fixture.h"

std::vector<std::string>& RecordedMusic() {
    static std::vector<std::string> calls;
    return calls;
}

int PlaySong(int slot) {
    RecordedMusic().push_back("play " + std::to_string(slot));
    return 0;
}

void StopAllMusic() { RecordedMusic().push_back("stop"); }

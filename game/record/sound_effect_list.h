// The game's sound effects: the list file that names them ("data/SELIST.wavlist")
// and how one is played. The list is a 9-byte header whose first byte is 'W'
// or 'w', then entries "<file> <volume>" separated by white space; entry n is
// sound effect n, volume 256 is full.
#pragma once

#include <string>

constexpr int SE_MAX = 64;

// List positions the game plays.
enum SoundEffectId : int {
    SE_DEATH = 0,
    SE_CATCH = 1,
    SE_THROW = 2,
    SE_ENEMY_DEFEATED = 3,
    SE_ITEM = 4,
    SE_SPECIAL_ITEM = 5,
    SE_PLAYER_HIT = 6,
};

// Kit sound handles of the list's entries, in list order; -1 where no sound
// is loaded (so an unset entry never plays).
extern int gSeHandles[SE_MAX];
// Each entry's volume as written in the list.
extern int gSeVolumes[SE_MAX];
// Entries read.
extern int gSeCount;

// Reads the list at path (looked up without regard to case) and loads each
// named sound to play up to 3 copies at once. A missing list or a wrong
// header reads nothing. Reading stops at the first incomplete entry (a name
// without a volume, a volume that is no number, a name longer than 255
// bytes) and after 64 entries.
void LoadSoundEffectList(const std::string& path);

// The kit volume (0 .. 255) of a list volume: volume * (1/256) * 255,
// truncated, clamped into the kit's range.
int SoundEffectKitVolume(int listVolume);

// Plays sound effect n once from its start, in the background, at its list
// volume. An id outside the list, or an entry without a sound, plays nothing.
void PlaySoundEffect(int n);

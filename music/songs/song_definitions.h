// The parts of a song file that define things rather than emit events: FM
// voices, effect presets, the sample file, the title, track selection and the
// octave swap.
#pragma once

#include "music/songs/compile_context.h"
#include "music/songs/song_text.h"

// Whether "(" followed by byte starts a definition: "(@" a voice by operator,
// "(V" a voice table, "(x" or "(:" an effect preset.
bool IsDefinitionSelector(int byte);

// Reads one definition, up to and including its ")"; the "(" and the
// selector byte are read. A voice or preset number outside the tables is
// read and dropped.
void ReadDefinition(SongText& text, CompileContext& ctx, int selector);

// Reads the directive that "." and selector start: ".A" the sample file,
// ".c" the title, ".s" track selection (which ends reading), ".O" the octave
// swap; any other selector is dropped.
void ReadDirective(SongText& text, CompileContext& ctx, int selector);
